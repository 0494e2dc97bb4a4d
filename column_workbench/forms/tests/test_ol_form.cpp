// The objective lens check window against the fake library: the button set
// by model type, each check point's line and calls, the judge by voltage and
// working-distance end (and the type 5 set's own windows), the preconditions,
// input errors, the monitor events and the condenser lens at close.
#include "column_workbench/forms/ol_form.h"
#include "column_workbench/forms/tests/list_lines.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::OL_FORM;
using column_workbench::Receiver;

namespace {

// Working distance is counted in tenths of a millimetre, so 475 shows as 47.5. That is just short
// of the 48 mm end, and a test that wants a verdict has to change it.
struct Fixture : test::WindowFixture {
    std::unique_ptr<OL_FORM> form;

    explicit Fixture(int semType = 0) {
        colctl.setResult("sem_GetSemType", semType);
        colctl.setResult("sem_GetAccv", 30000);
        colctl.setResult("sem_GetWD", 475);
        form = std::make_unique<OL_FORM>(services(), Receiver::InForm);
        drive(*form);
    }

    // Opening also sets the condenser lens to 0. Clearing the calls keeps that out of the lists
    // the other tests compare.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }
};

} // namespace

// Every slot and every data row starts from a new fixture, so list lines, beeps and message boxes
// are counted from zero each time.
class TestOlForm : public QObject {
    Q_OBJECT
private slots:
    void start_data() {
        QTest::addColumn<int>("semType");
        QTest::addColumn<bool>("secondSet");
        QTest::newRow("type 1") << 1 << false;
        QTest::newRow("type 5") << 5 << true;
    }
    // Uses Form_Load without clearing, so the opening calls can be compared in order: the two
    // reads, the condenser lens to 0, and the model type last. The type only decides which of the
    // two frames is shown.
    void start() {
        QFETCH(int, semType);
        QFETCH(bool, secondSet);
        Fixture f(semType);
        f.form->Form_Load();
        f.form->show();
        QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_GetAccv()", "sem_GetWD()",
                                                    "sem_SetCLAbsEx(0)", "sem_GetSemType()"}));
        QCOMPARE(f.isVisible("Frame1"), !secondSet);
        QCOMPARE(f.isVisible("Frame6"), secondSet);
        QCOMPARE(f.text("Text1"), QStringLiteral("30kV"));
        QCOMPARE(f.text("Text2"), QStringLiteral("47.5"));
        // The number comes from the form and not from the fake, which has no such answer set.
        QCOMPARE(f.text("Text3"), QStringLiteral("25.365"));
        QCOMPARE(f.text("OL_FORM"), QStringLiteral("OL Current"));
    }

    void checkPoints_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("calls");
        // Builds the expected calls in the order the form makes them: coarse, fine, then voltage.
        const auto calls = [](int coarse, int fine, int volts) {
            return QStringList{QStringLiteral("sem_SetOLCrsAbs(%1)").arg(coarse),
                               QStringLiteral("sem_SetOLFineAbs(%1)").arg(fine),
                               QStringLiteral("sem_SetAccvAbs(%1)").arg(volts)};
        };
        QTest::newRow("Max 30kv") << "Command1"
                                  << "OL Max 30kv    931.2--969.2mA" << calls(2457, 4095, 30000);
        QTest::newRow("Max 9.0kv") << "Command2"
                                   << "OL Max 9.0kv    498.5--518.9mA" << calls(2457, 4095, 9000);
        QTest::newRow("Max 1.5kv") << "Command3"
                                   << "OL Max 1.5kv    197.6--205.8mA" << calls(2457, 4095, 1500);
        QTest::newRow("Max 0.5kv") << "Command7"
                                   << "OL Max 0.5kv    106.0--110.3mA" << calls(2457, 4095, 500);
        // Both lens values are 0 at the minimum, in either button set. The limits are 2 % around a
        // nominal current: 380 mA gives 372.40 to 387.60.
        QTest::newRow("Min 30kv") << "Command4"
                                  << "OL Min 30kv    372.40--387.60mA" << calls(0, 0, 30000);
        QTest::newRow("Min 9.0kv") << "Command5"
                                   << "OL Min 9.0kv    199.36--207.50mA" << calls(0, 0, 9000);
        QTest::newRow("Min 1.5kv") << "Command6"
                                   << "OL Min 1.5kv    79.01--82.23mA" << calls(0, 0, 1500);
        QTest::newRow("Min 0.5kv") << "Command8"
                                   << "OL Min 0.5kv    42.39--44.13mA" << calls(0, 0, 500);
        // At the maximum the type 5 set drives the coarse value to 4095 instead of 2457, while the
        // fine value is 4095 in both sets.
        QTest::newRow("type 5 Max 30kv")
            << "Command10"
            << "OL Max 30kv    980.14--1020.15mA" << calls(4095, 4095, 30000);
        QTest::newRow("type 5 Max 0.5kv")
            << "Command11"
            << "OL Max 0.5kv    116.15--120.89mA" << calls(4095, 4095, 500);
        QTest::newRow("type 5 Min 30kv") << "Command12"
                                         << "OL Min 30kv    392.00--408.00mA" << calls(0, 0, 30000);
        QTest::newRow("type 5 Min 0.5kv") << "Command13"
                                          << "OL Min 0.5kv    45.98--48.82mA" << calls(0, 0, 500);
    }
    void checkPoints() {
        QFETCH(QString, button);
        QFETCH(QString, line);
        QFETCH(QStringList, calls);
        // The type 5 buttons have two-digit numbers: Command10 has nine characters and Command8
        // has eight. A two-digit button added to the first set would be opened with the wrong type
        // here.
        Fixture f(button.size() == 9 ? 5 : 0);
        f.load();
        f.click(button);
        QCOMPARE(test::listLines(f), QStringList{line});
        QCOMPARE(f.colctl.callTexts(), calls);
        // A check point's line stays when its calls then fail.
        f.colctl.setLibraryMissing();
        f.click(button);
        QCOMPARE(test::listLines(f), (QStringList{line, line}));
        // One beep for each of the three calls, so a refusal does not stop the calls after it.
        QCOMPARE(f.beep.count(), 3);
    }

    // No check point is pressed in these rows. Voltage and working distance alone choose the
    // window: 80 or less takes the Max limits, 480 or more the Min limits.
    void judge_data() {
        QTest::addColumn<int>("semType");
        QTest::addColumn<int>("volts");
        QTest::addColumn<int>("wd");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("931.2 at 30 kV, 8 mm") << 0 << 30000 << 80 << "931.2"
                                              << "OK";
        // One tenth under the lower limit of 931.2 fails, while the rows at 931.2 and 969.2 show
        // that the limits themselves pass.
        QTest::newRow("931.1 at 30 kV, 8 mm") << 0 << 30000 << 80 << "931.1"
                                              << "NG";
        QTest::newRow("969.2 at 30 kV, 8 mm") << 0 << 30000 << 80 << "969.2"
                                              << "OK";
        QTest::newRow("199.36 at 9 kV, 48 mm") << 0 << 9000 << 480 << "199.36"
                                               << "OK";
        // The end is a threshold and not an exact position: 50 mm is past 48 mm and still judged
        // as minimum, where 380 lies in 372.40 to 387.60.
        QTest::newRow("380 at 30 kV, min") << 0 << 30000 << 500 << "380"
                                           << "OK";
        QTest::newRow("type 5 1000 at 30 kV, max") << 5 << 30000 << 50 << "1000"
                                                   << "OK";
        // 950 would pass in the first set, 931.2 to 969.2, but lies under the 980.14 at which the
        // type 5 window starts.
        QTest::newRow("type 5 950 at 30 kV, max") << 5 << 30000 << 50 << "950"
                                                  << "NG";
        QTest::newRow("type 5 48.82 at 0.5 kV, min") << 5 << 500 << 480 << "48.82"
                                                     << "OK";
        // The voltage is accepted for judging but has no window in the type 5 set, so the line
        // appears with nothing after the current.
        QTest::newRow("type 5 at 9 kV") << 5 << 9000 << 480 << "200"
                                        << "";
    }
    void judge() {
        QFETCH(int, semType);
        QFETCH(int, volts);
        QFETCH(int, wd);
        QFETCH(QString, typed);
        QFETCH(QString, verdict);
        Fixture f(semType);
        f.load();
        // The instrument changes after loading without any event, so the window's boxes still show
        // the old values. Judge has to read voltage and distance anew to reach the expected
        // verdict.
        f.colctl.setResult("sem_GetAccv", volts);
        f.colctl.setResult("sem_GetWD", wd);
        f.enter("Text3", typed);
        f.click("Command9");
        QCOMPARE(test::listLines(f),
                 QStringList{QStringLiteral("Results   %1mA     %2").arg(typed, verdict)});
        QCOMPARE(f.boxes.count(), 0);
    }

    void preconditions_data() {
        QTest::addColumn<int>("volts");
        QTest::addColumn<int>("wd");
        // 479 and 81 are the nearest values inside the gap between the two ends. The last row has
        // a valid distance of 8 mm and fails on the voltage alone.
        QTest::newRow("47.9 mm") << 9000 << 479;
        QTest::newRow("8.1 mm") << 9000 << 81;
        QTest::newRow("20 kV") << 20000 << 80;
    }
    void preconditions() {
        QFETCH(int, volts);
        QFETCH(int, wd);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetAccv", volts);
        f.colctl.setResult("sem_GetWD", wd);
        // An empty text raises a box once the preconditions hold, so no box here means the text
        // was not looked at.
        f.enter("Text3", "");
        f.click("Command9");
        QCOMPARE(test::listLines(f), QStringList{});
        QCOMPARE(f.boxes.count(), 0);
    }

    void inputErrors_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("abc") << "abc";
        // A number followed by other characters is refused as a whole and not read as 12.
        QTest::newRow("12x") << "12x";
        QTest::newRow("zz") << "zz";
    }
    // Only the distance needs changing, since the fixture already stands at the check voltage of
    // 30 kV. With both conditions met, the text is the one thing left to refuse.
    void inputErrors() {
        QFETCH(QString, typed);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetWD", 80);
        f.enter("Text3", typed);
        f.click("Command9");
        QCOMPARE(test::listLines(f), QStringList{});
        QCOMPARE(f.boxes.texts(), QStringList{"Input error"});
    }

    // The distance is sent last and waited for, so the voltage text should be there too. Tenths
    // are dropped when they are zero: 200 shows as 20, while 475 showed as 47.5.
    void events() {
        Fixture f;
        f.load();
        f.sendStatus(link::EV_ACCV, 1500);
        f.sendStatus(link::EV_WD, 200);
        (void)QTest::qWaitFor([&] { return f.text("Text2") == "20"; }, test::WaitTimeout);
        QCOMPARE(f.text("Text1"), QStringLiteral("1.5kV"));
        QCOMPARE(f.text("Text2"), QStringLiteral("20"));
        // A negative distance keeps its sign even when the whole part is zero: -5 becomes -0.5.
        f.semProc(link::EV_WD, -5);
        QCOMPARE(f.text("Text2"), QStringLiteral("-0.5"));
    }

    // Opening put the condenser lens at 0, and closing moves it to the fixed value 2000. No
    // earlier setting is read or restored.
    void closeSetsTheCondenserLens() {
        Fixture f;
        f.load();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetCLAbsEx(2000)"});
    }
};

QTEST_MAIN(TestOlForm)
#include "test_ol_form.moc"
