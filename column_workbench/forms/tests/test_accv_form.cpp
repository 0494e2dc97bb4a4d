// The accelerating voltage check window against the fake library: the
// settings' lines and voltages, the judge against the window of the voltage
// the instrument stands at, input errors and the voltage event.
#include "column_workbench/forms/accv_form.h"
#include "column_workbench/forms/tests/list_lines.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::ACCV_FORM;
using column_workbench::Receiver;

namespace {

// The library answers 30 kV before the form is built, so a test that sets nothing else starts
// inside the 30 kV window.
struct Fixture : test::WindowFixture {
    std::unique_ptr<ACCV_FORM> form;

    Fixture() {
        colctl.setResult("sem_GetAccv", 30000);
        form = std::make_unique<ACCV_FORM>(services(), Receiver::InForm);
        drive(*form);
    }

    // Opens the window and then forgets the calls made by opening, so that a test compares only
    // the calls of its own action.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }
};

} // namespace

class TestAccvForm : public QObject {
    Q_OBJECT
private slots:
    // Form_Load is called directly because load() would clear the very calls compared here. The
    // voltage is read once and nothing is set.
    void start() {
        Fixture f;
        f.colctl.setResult("sem_GetAccv", 1500);
        f.form->Form_Load();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_GetAccv()"});
        QCOMPARE(f.text("Text1"), QStringLiteral("1.5kV"));
        // The typed box starts with this text and not with a reading. It lies within 29.4 to 30.6,
        // as the "initial text" row of judge_data relies on.
        QCOMPARE(f.text("Text2"), QStringLiteral("30.256"));
        QCOMPARE(f.text("ACCV_FORM"), QStringLiteral("Acc.v Adust"));
    }

    // The limits in the lines are 2 % either side from 3 kV up and 4 % below that: 30 kV gives
    // 0.6, so 29.4 to 30.6, and 2 kV gives 0.08, so 1.92 to 2.08. The captions are compared
    // exactly, with the trailing blanks of "10kv " and "5kv ".
    void settings_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("volts");
        QTest::newRow("30kv") << "Command1"
                              << "30kv"
                              << "Accv 30kv    29.4kv--30.6kv" << 30000;
        QTest::newRow("20kv") << "Command2"
                              << "20kv"
                              << "Accv 20kv    19.6kv--20.4kv" << 20000;
        QTest::newRow("10kv") << "Command3"
                              << "10kv "
                              << "Accv 10kv    9.8kv--10.2kv" << 10000;
        QTest::newRow("5kv") << "Command9"
                             << "5kv "
                             << "Accv 5kv    4.9kv--5.1kv" << 5000;
        QTest::newRow("3.0kv") << "Command4"
                               << "3.0kv"
                               << "Accv 3.0kv    2.94kv--3.06kv" << 3000;
        QTest::newRow("2.0kv") << "Command5"
                               << "2.0kv"
                               << "Accv 2.0kv    1.92kv--2.08kv" << 2000;
        QTest::newRow("1.0KV") << "Command6"
                               << "1.0KV"
                               << "Accv 1.0kv    0.96kv--1.04kv" << 1000;
        QTest::newRow("0.5kv") << "Command7"
                               << "0.5kv"
                               << "Accv 0.5kv    0.48kv--0.52kv" << 500;
    }
    void settings() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, line);
        QFETCH(int, volts);
        Fixture f;
        f.load();
        // A result of 0 stands for a refused setting and leads to the beep expected below.
        f.colctl.setResult("sem_SetAccvAbs", 0);
        f.click(button);
        QCOMPARE(f.text(button), caption);
        QCOMPARE(test::listLines(f), QStringList{line});
        // The button sends one setting and does not read the voltage back.
        QCOMPARE(f.colctl.callTexts(),
                 QStringList{QStringLiteral("sem_SetAccvAbs(%1)").arg(volts)});
        // A refused voltage beeps; the line stays.
        QCOMPARE(f.beep.count(), 1);
    }

    // The rows sit on and just past the limits: 30.6 passes at 30 kV and 30.61 fails, 2.08 passes
    // at 2 kV and 2.09 fails. An empty line means that no result is added, as at 15 kV, which has
    // no window. The -1 of the last row marks a voltage that cannot be read.
    void judge_data() {
        QTest::addColumn<int>("volts");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::newRow("29.4 at 30 kV") << 30000 << "29.4"
                                       << "Results    29.4Kv     OK";
        QTest::newRow("30.6 at 30 kV") << 30000 << "30.6"
                                       << "Results    30.6Kv     OK";
        QTest::newRow("30.61 at 30 kV") << 30000 << "30.61"
                                        << "Results    30.61Kv     NG";
        QTest::newRow("initial text at 30 kV") << 30000 << "30.256"
                                               << "Results    30.256Kv     OK";
        QTest::newRow("2.08 at 2 kV") << 2000 << "2.08"
                                      << "Results    2.08Kv     OK";
        QTest::newRow("2.09 at 2 kV") << 2000 << "2.09"
                                      << "Results    2.09Kv     NG";
        QTest::newRow("3.07 at 3 kV") << 3000 << "3.07"
                                      << "Results    3.07Kv     NG";
        QTest::newRow("0.52 at 0.5 kV") << 500 << "0.52"
                                        << "Results    0.52Kv     OK";
        QTest::newRow("15 kV") << 15000 << "15"
                               << "";
        QTest::newRow("unreadable") << -1 << "30"
                                    << "";
    }
    void judge() {
        QFETCH(int, volts);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        Fixture f;
        f.load();
        // The last button does not choose the window; the voltage does.
        f.click("Command7");
        f.colctl.setResult("sem_GetAccv", volts);
        // A negative voltage makes the call itself fail, so the -1 set above never reaches the
        // form as a reading.
        f.colctl.setUnbound("sem_GetAccv", volts < 0);
        f.enter("Text2", typed);
        f.click("Command8");
        // The first line is the one that Command7 wrote, so it is skipped.
        QCOMPARE(test::listLines(f).mid(1), line.isEmpty() ? QStringList{} : QStringList{line});
        // Even where no window fits the voltage, the form stays silent; the message box is kept
        // for text that is no number.
        QCOMPARE(f.boxes.count(), 0);
    }

    // The whole text has to be a number with a decimal point. "12x" is refused although it begins
    // with digits, and "30,1" because of its comma.
    void inputErrors_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("kv") << "kv";
        QTest::newRow("12x") << "12x";
        QTest::newRow("decimal comma") << "30,1";
    }
    void inputErrors() {
        QFETCH(QString, typed);
        Fixture f;
        f.load();
        f.enter("Text2", typed);
        f.click("Command8");
        // No setting was pressed, so even one line here would come from the refused judging.
        QCOMPARE(test::listLines(f), QStringList{});
        QCOMPARE(f.boxes.texts(), QStringList{" Input Error"});
    }

    // Both events carry 9001, so only the code can decide which of them reaches the voltage box.
    void events() {
        Fixture f;
        f.load();
        f.sendStatus(link::EV_SPOT_SIZE, 9001);
        f.sendStatus(link::EV_ACCV, 9001);
        (void)QTest::qWaitFor([&] { return f.text("Text1") == "09kV"; }, test::WaitTimeout);
        QCOMPARE(f.text("Text1"), QStringLiteral("09kV"));
        // Handed straight to the form with a different value: had the spot size been taken for a
        // voltage, the box would no longer read "09kV".
        f.semProc(link::EV_SPOT_SIZE, 500);
        QCOMPARE(f.text("Text1"), QStringLiteral("09kV"));
    }

    // The window has no library call to make at close, neither to stop reports nor to put a
    // voltage back.
    void closeChangesNothing() {
        Fixture f;
        f.load();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }
};

QTEST_MAIN(TestAccvForm)
#include "test_accv_form.moc"
