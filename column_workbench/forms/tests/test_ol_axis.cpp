// The objective lens axis window against the fake library: 30 kV and the
// start values at opening (at once, or on the first settled voltage), the
// RS-485 words, Lens Reset and the wobbler, and what closing puts back.
#include "column_workbench/forms/ol_axis.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::OL_AXIS;
using column_workbench::Receiver;

namespace {

// The order matters, because whole call lists are compared. The same list serves for start values
// sent at opening and for those sent on the settled voltage.
const QStringList StartValues{"sem_SetMagAbs(10000)", "sem_SetScanSpeed(1)",
                              "sem_SetCLAbsEx(3000)"};

// The magnification 250000 differs from the start value 10000, so a closing test can tell the
// value being put back from the one the window set. The voltage is a parameter because opening at
// 30 kV takes another path.
struct Fixture : test::WindowFixture {
    std::unique_ptr<OL_AXIS> form;

    explicit Fixture(int accv = 10000) {
        colctl.setResult("sem_GetAccv", accv);
        colctl.setResult("sem_GetMag", 250000);
        form = std::make_unique<OL_AXIS>(services(), Receiver::InForm);
        drive(*form);
    }

    // Discards the reads and settings of the opening, but leaves the form holding the voltage and
    // magnification it read, which closing needs.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }
};

} // namespace

class TestOlAxis : public QObject {
    Q_OBJECT
private slots:
    void opening_data() {
        QTest::addColumn<int>("accv");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("firstSettle");
        QTest::addColumn<QStringList>("secondSettle");
        const QStringList reads{"sem_GetAccv()", "sem_GetMag()"};
        // Away from 30 kV the window only asks for the voltage at opening. The start values wait
        // for the first settled report, and a second report sends nothing more.
        QTest::newRow("at 10 kV") << 10000 << reads + QStringList{"sem_SetAccvAbs(30000)"}
                                  << StartValues << QStringList{};
        // At 30 kV there is no voltage to wait for, so the start values go out during opening. The
        // first settled report still sends them once again.
        QTest::newRow("at 30 kV") << 30000 << reads + StartValues << StartValues << QStringList{};
    }
    // Drives the event handler directly, one report at a time, and clears the calls between
    // reports so that each list belongs to one of them.
    void opening() {
        QFETCH(int, accv);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, firstSettle);
        QFETCH(QStringList, secondSettle);
        Fixture f(accv);
        f.form->Form_Load();
        QCOMPARE(f.colctl.callTexts(), calls);
        f.colctl.clearCalls();
        // Neither code 36 with a value other than 0 nor a plain voltage event counts as settled;
        // both must leave the call list empty.
        f.semProc(link::EV_CODE_36, 1);
        f.semProc(link::EV_ACCV, 0);
        QCOMPARE(f.colctl.callTexts(), QStringList{});
        f.semProc(link::EV_CODE_36, 0);
        QCOMPARE(f.colctl.callTexts(), firstSettle);
        f.colctl.clearCalls();
        f.semProc(link::EV_CODE_36, 0);
        QCOMPARE(f.colctl.callTexts(), secondSettle);
        QCOMPARE(f.text("OL_AXIS"), QStringLiteral("OL Axis"));
    }

    // The settled voltage over the window's own connection.
    void settleOverTheConnection() {
        // Sends the report as a status message instead of calling the handler, so the answer has
        // to be waited for. Three is the length of StartValues; the comparison then checks content
        // and order.
        Fixture f;
        f.load();
        f.sendStatus(link::EV_CODE_36, 0);
        (void)QTest::qWaitFor([&] { return f.colctl.callTexts().size() == 3; }, test::WaitTimeout);
        QCOMPARE(f.colctl.callTexts(), StartValues);
    }

    void commands_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("first") << "Command1"
                               << "2900 0003" << QStringList{"RS485Long(10496, 3)"};
        // The caption shows the two words in hexadecimal while the call takes them as numbers:
        // 2900 is 10496 and 00FA is 250.
        QTest::newRow("second") << "Command2"
                                << "2900 00FA" << QStringList{"RS485Long(10496, 250)"};
        QTest::newRow("third") << "Command3"
                               << "2900 0003" << QStringList{"RS485Long(10496, 3)"};
        QTest::newRow("Lens Reset") << "Command4"
                                    << "Lens Reset" << QStringList{"sem_OLCLReset()"};
        // The button works as a toggle: it reads the present state, which the test sets to 1, and
        // sends the opposite, 0.
        QTest::newRow("Wob On/Off")
            << "Command5"
            << "Wob On/Off" << QStringList{"sem_GetOLWobb()", "sem_SetOLWobb(0)"};
    }
    void commands() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QStringList, calls);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetOLWobb", 1);
        // The result is forced to 0 so that the silent beeper below really shows the form ignoring
        // it.
        f.colctl.setResult("RS485Long", 0);
        f.click(button);
        QCOMPARE(f.text(button), caption);
        QCOMPARE(f.colctl.callTexts(), calls);
        // RS-485 results are not looked at.
        QCOMPARE(f.beep.count(), 0);
    }

    void closing_data() {
        QTest::addColumn<int>("accv");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("calls");
        // The voltage is put back only when opening changed it, and it goes before the
        // magnification. Opened at 30 kV, the window has no voltage to restore and sends the
        // magnification alone.
        QTest::newRow("opened at 10 kV")
            << 10000 << true << QStringList{"sem_SetAccvAbs(10000)", "sem_SetMagAbs(250000)"};
        QTest::newRow("opened at 30 kV") << 30000 << true << QStringList{"sem_SetMagAbs(250000)"};
        // Nothing that could not be read is written back.
        QTest::newRow("unreadable") << 10000 << false << QStringList{};
    }
    // The getters are unbound before loading because the values to put back are read at opening.
    // If both reads fail, closing must stay silent and not write a made-up number to the
    // instrument.
    void closing() {
        QFETCH(int, accv);
        QFETCH(bool, readable);
        QFETCH(QStringList, calls);
        Fixture f(accv);
        f.colctl.setUnbound("sem_GetAccv", !readable);
        f.colctl.setUnbound("sem_GetMag", !readable);
        f.load();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), calls);
    }
};

QTEST_MAIN(TestOlAxis)
#include "test_ol_axis.moc"
