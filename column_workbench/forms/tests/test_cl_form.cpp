// The condenser lens check window against the fake library: the button set
// and objective lens by model type, each step's line and calls, the judge by
// voltage, spot size and CL2 step (and the type 5 set's own windows), the
// preconditions, input errors, the monitor events and the lens at close.
#include "column_workbench/forms/cl_form.h"
#include "column_workbench/forms/tests/list_lines.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::CL_FORM;
using column_workbench::Receiver;

namespace {

// Each test builds its own fixture, so nothing carries over between rows. The canned answers are
// set before the form exists, because Form_Load reads them: 30000 V shows as 30kV and spot size 20
// as 20. Spot 20 lies at neither end of the lens, so a test that wants a verdict must move the
// instrument first.
struct Fixture : test::WindowFixture {
    std::unique_ptr<CL_FORM> form;

    explicit Fixture(int semType = 0) {
        colctl.setResult("sem_GetSemType", semType);
        colctl.setResult("sem_GetAccv", 30000);
        colctl.setResult("sem_GetSpotSize", 20);
        colctl.setResult("sem_GetImsSpotSize", 20);
        form = std::make_unique<CL_FORM>(services(), Receiver::InForm);
        drive(*form);
    }

    // Opens the window and then drops the calls that opening made, so a test compares only what
    // its own clicks cause. Tests of the opening itself call Form_Load directly instead.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }

    // The instrument as a step leaves it.
    void standAt(int volts, int spot) {
        // Only the fake's answers change here; no event is sent to the form. Both spot size
        // getters get the same value because Judge asks sem_GetImsSpotSize when it checks its
        // preconditions and sem_GetSpotSize when it picks the window.
        colctl.setResult("sem_GetAccv", volts);
        colctl.setResult("sem_GetSpotSize", spot);
        colctl.setResult("sem_GetImsSpotSize", spot);
    }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The QFETCH names must match the column names and types exactly, or the run stops at
// the fetch.
class TestClForm : public QObject {
    Q_OBJECT
private slots:
    // Type 5 alone gets the second button set and the coarse value 4095; types 0 and 4 get the
    // first set and 2457. The unreadable row keeps 5 as its type, so a form that ignored the
    // failed read would show the wrong set. It must fall back to the first set.
    void start_data() {
        QTest::addColumn<int>("semType");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("secondSet");
        QTest::addColumn<int>("coarse");
        QTest::newRow("type 0") << 0 << true << false << 2457;
        QTest::newRow("type 4") << 4 << true << false << 2457;
        QTest::newRow("type 5") << 5 << true << true << 4095;
        QTest::newRow("type unreadable") << 5 << false << false << 2457;
    }
    // The type getter is unbound after the form is built but before Form_Load, which is where the
    // type is read.
    void start() {
        QFETCH(int, semType);
        QFETCH(bool, readable);
        QFETCH(bool, secondSet);
        QFETCH(int, coarse);
        Fixture f(semType);
        f.colctl.setUnbound("sem_GetSemType", !readable);
        f.form->Form_Load();
        f.form->show();
        // The list covers construction and loading together and fixes the order: the type has to
        // be read before the coarse value that depends on it. An unbound function is still
        // recorded as a call, so the unreadable row expects the same list.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_GetAccv()", "sem_GetSpotSize()", "sem_GetSemType()",
                              QStringLiteral("sem_SetOLCrsAbs(%1)").arg(coarse),
                              "sem_SetOLFineAbs(4095)"}));
        QCOMPARE(f.isVisible("Frame6"), !secondSet);
        QCOMPARE(f.isVisible("Frame11"), secondSet);
        QCOMPARE(f.text("Text1"), QStringLiteral("30kV"));
        QCOMPARE(f.text("Text2"), QStringLiteral("20"));
        // No answer of the fake holds this number: the current box starts with the form's own
        // text, to be overtyped with a measured value.
        QCOMPARE(f.text("Text3"), QStringLiteral("263.25"));
        QCOMPARE(f.text("CL_FORM"), QStringLiteral("CL Current"));
    }

    // Lens value 0 goes with the Max steps and 9999 with the Min steps, so a larger number means
    // less current. The 30 kV limits are a nominal current with 2 % either way: 425 mA gives 416.5
    // to 433.5, and 550 mA gives 539 to 561. The last 0.5 kV pair is wider, 70 mA with 3 % giving
    // 67.90 to 72.10.
    void steps_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("cl");
        QTest::addColumn<int>("volts");
        QTest::newRow("CL1 Max 30kv") << "Command15"
                                      << "CL1 Max 30kv    416.5--433.5mA" << 0 << 30000;
        QTest::newRow("CL1 Max 9.0kv") << "Command16"
                                       << "CL1 Max 9.0kv    223.0--232.1mA" << 0 << 9000;
        QTest::newRow("CL1 Max 1.5kv") << "Command17"
                                       << "CL1 Max 1.5kv    88.4--92.0mA" << 0 << 1500;
        QTest::newRow("CL1 Max 0.5kv") << "Command18"
                                       << "CL1 Max 0.5kv    47.4--49.4mA" << 0 << 500;
        QTest::newRow("CL1 Min 30kv") << "Command19"
                                      << "CL1 Min 30kv    99.96--104.04mA" << 9999 << 30000;
        QTest::newRow("CL1 Min 9.0kv") << "Command20"
                                       << "CL1 Min 9.0kv    53.51--55.70mA" << 9999 << 9000;
        QTest::newRow("CL1 Min 1.5kv") << "Command21"
                                       << "CL1 Min 1.5kv    21.21--22.07mA" << 9999 << 1500;
        QTest::newRow("CL1 Min 0.5kv") << "Command22"
                                       << "CL1 Min 0.5kv    11.38--11.84mA" << 9999 << 500;
        // This step sends the same two calls as CL1 Max 30kv and differs only in its line. The
        // instrument therefore cannot tell the two apart afterwards, and the form has to remember
        // which was pressed for Judge.
        QTest::newRow("CL2 Max 30kv") << "Command23"
                                      << "CL2 Max 30kv    361.6--376.4mA" << 0 << 30000;
        QTest::newRow("CL2 Max 9.0kv") << "Command24"
                                       << "CL2 Max 9.0kv    193.6--201.5mA" << 0 << 9000;
        QTest::newRow("CL2 Max 1.5kv") << "Command25"
                                       << "CL2 Max 1.5kv    76.7--79.9mA" << 0 << 1500;
        QTest::newRow("CL2 Max 0.5kv") << "Command26"
                                       << "CL2 Max 0.5kv    41.2--42.9mA" << 0 << 500;
        QTest::newRow("CL Max 30kv") << "Command27"
                                     << "CL Max 30kv    539.00--561.00mA" << 0 << 30000;
        QTest::newRow("CL Max 0.5kv") << "Command28"
                                      << "CL Max 0.5kv    67.90--72.10mA" << 0 << 500;
        QTest::newRow("CL Min 30kv") << "Command29"
                                     << "CL Min 30kv    264.60--275.40mA" << 9999 << 30000;
        QTest::newRow("CL Min 0.5kv") << "Command30"
                                      << "CL Min 0.5kv    33.33--35.39mA" << 9999 << 500;
    }
    void steps() {
        QFETCH(QString, button);
        QFETCH(QString, line);
        QFETCH(int, cl);
        QFETCH(int, volts);
        // Command27 to Command30 belong to the type 5 set. The comparison is by text, which works
        // only because every name in the table ends in two digits; Command9 would also sort after
        // Command27 and be taken for type 5.
        Fixture f(button >= "Command27" ? 5 : 0);
        f.load();
        f.click(button);
        QCOMPARE(test::listLines(f), QStringList{line});
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{QStringLiteral("sem_SetCLAbsEx(%1)").arg(cl),
                              QStringLiteral("sem_SetAccvAbs(%1)").arg(volts)}));
        // Refusals beep once each; the line stays.
        f.colctl.setLibraryMissing();
        f.click(button);
        QCOMPARE(test::listLines(f).size(), 2);
        // Two beeps for one click mean that the voltage call is still tried after the lens call
        // was refused.
        QCOMPARE(f.beep.count(), 2);
    }

    // Spot 0 selects the Max windows and spot 99 the Min windows. An empty verdict stands for a
    // result line without OK or NG.
    void judge_data() {
        QTest::addColumn<int>("semType");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("volts");
        QTest::addColumn<int>("spot");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("416.5 after CL1 Max 30kv") << 0 << "Command15" << 30000 << 0 << "416.5"
                                                  << "OK";
        // Both limits belong to the window: 416.5 and 433.5 pass, and 433.6 is the first tenth
        // outside.
        QTest::newRow("433.5 after CL1 Max 30kv") << 0 << "Command15" << 30000 << 0 << "433.5"
                                                  << "OK";
        QTest::newRow("433.6 after CL1 Max 30kv") << 0 << "Command15" << 30000 << 0 << "433.6"
                                                  << "NG";
        // The same 370 mA at the same voltage and spot passes here, inside 361.6 to 376.4, and
        // fails in the next row, where CL1 was the last step and 416.5 to 433.5 applies.
        QTest::newRow("370 after CL2 Max 30kv") << 0 << "Command23" << 30000 << 0 << "370"
                                                << "OK";
        QTest::newRow("370 after CL1 Max 30kv") << 0 << "Command15" << 30000 << 0 << "370"
                                                << "NG";
        // At the minimum the last step makes no difference: 102 lies in 99.96 to 104.04, the
        // window stated by CL1 Min 30kv, although a CL2 button was pressed.
        QTest::newRow("102 at the minimum after CL2") << 0 << "Command23" << 30000 << 99 << "102"
                                                      << "OK";
        QTest::newRow("41.2 after CL2 Max 0.5kv") << 0 << "Command26" << 500 << 0 << "41.2"
                                                  << "OK";
        QTest::newRow("55.70 at 9 kV minimum") << 0 << "Command20" << 9000 << 99 << "55.70"
                                               << "OK";
        // The type 5 set: the windows its lines state.
        QTest::newRow("type 5 550 at max 30kv") << 5 << "Command27" << 30000 << 0 << "550"
                                                << "OK";
        // 425 is the middle of the first set's CL1 window at 30 kV, so this row fails if type 5 is
        // judged by the wrong set. Its own window starts at 539.
        QTest::newRow("type 5 425 at max 30kv") << 5 << "Command27" << 30000 << 0 << "425"
                                                << "NG";
        QTest::newRow("type 5 35.39 at min 0.5kv") << 5 << "Command30" << 500 << 99 << "35.39"
                                                   << "OK";
        // 9 kV passes the precondition, so a line is written, but the type 5 set has no window for
        // that voltage and the verdict stays blank.
        QTest::newRow("type 5 at 9 kV") << 5 << "Command27" << 9000 << 0 << "225"
                                        << "";
    }
    // The step is clicked first because it decides between the CL1 and CL2 windows. The instrument
    // is then placed at the row's state, and the calls are cleared so that only Judge's own reads
    // remain.
    void judge() {
        QFETCH(int, semType);
        QFETCH(QString, button);
        QFETCH(int, volts);
        QFETCH(int, spot);
        QFETCH(QString, typed);
        QFETCH(QString, verdict);
        Fixture f(semType);
        f.load();
        f.click(button);
        f.standAt(volts, spot);
        f.enter("Text3", typed);
        f.colctl.clearCalls();
        f.click("Command1");
        // The first list line is the step's own and is skipped. The current is echoed as typed, so
        // 55.70 keeps its last zero.
        QCOMPARE(test::listLines(f).mid(1),
                 QStringList{QStringLiteral("Results      %1mA    %2").arg(typed, verdict)});
        // The first pair of reads checks the preconditions, and the second pair, made only once
        // they hold, selects the window.
        QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_GetAccv()", "sem_GetImsSpotSize(0)",
                                                    "sem_GetAccv()", "sem_GetSpotSize()"}));
        QCOMPARE(f.boxes.count(), 0);
    }

    // Judge depends on the instrument's state: away from the check voltages
    // or the lens ends nothing happens, not even for a wrong text.
    void preconditions_data() {
        // Each row breaks one condition and keeps the other: 30 kV with the lens between its ends,
        // the lens at 0 with a voltage that has no check, and spot 98, one short of the minimum
        // end.
        QTest::addColumn<int>("volts");
        QTest::addColumn<int>("spot");
        QTest::newRow("lens at neither end") << 30000 << 20;
        QTest::newRow("20 kV") << 20000 << 0;
        QTest::newRow("spot 98") << 500 << 98;
    }
    // The text abc would raise the input error box if it were parsed, so the absence of a box
    // shows that the instrument is checked first.
    void preconditions() {
        QFETCH(int, volts);
        QFETCH(int, spot);
        Fixture f;
        f.load();
        f.standAt(volts, spot);
        f.enter("Text3", "abc");
        f.click("Command1");
        QCOMPARE(test::listLines(f), QStringList{});
        QCOMPARE(f.boxes.count(), 0);
        // Both values are read even when the voltage alone already rules the judgement out, as in
        // the 20 kV row.
        QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_GetAccv()", "sem_GetImsSpotSize(0)"}));
    }

    void inputErrors_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "mA";
        QTest::newRow("zebra") << "zebra";
    }
    // The instrument stands at a valid check point, 30 kV and spot 0, so Judge gets as far as the
    // text. The one line left in the list is the step's; a refused text adds none.
    void inputErrors() {
        QFETCH(QString, typed);
        Fixture f;
        f.load();
        f.click("Command15");
        f.standAt(30000, 0);
        f.enter("Text3", typed);
        f.click("Command1");
        QCOMPARE(test::listLines(f).size(), 1);
        // The leading space is part of the box text, and the comparison is exact.
        QCOMPARE(f.boxes.texts(), QStringList{" Input Error"});
    }

    // The voltage is sent last and waited for, so the spot size is expected to be in its box by
    // then. The wait's result is dropped because the comparison after it fails with the actual
    // text on a timeout.
    void events() {
        Fixture f;
        f.load();
        f.sendStatus(link::EV_SPOT_SIZE, 99);
        f.sendStatus(link::EV_ACCV, 500);
        (void)QTest::qWaitFor([&] { return f.text("Text1") == "0.5kV"; }, test::WaitTimeout);
        QCOMPARE(f.text("Text1"), QStringLiteral("0.5kV"));
        QCOMPARE(f.text("Text2"), QStringLiteral("99"));
        // An event with code 49 must not reach the spot size box, so the text stays 99 and does
        // not become 7.
        f.semProc(49, 7);
        QCOMPARE(f.text("Text2"), QStringLiteral("99"));
    }

    // The step leaves the lens at 9999. Closing sends the fixed value 2000, neither that setting
    // nor the spot size found at opening.
    void closeSetsTheLens() {
        Fixture f;
        f.load();
        f.click("Command19");
        f.colctl.clearCalls();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetCLAbsEx(2000)"});
    }
};

// The moc include below has to stay, since the Q_OBJECT class is defined in this source file and
// its meta-object code is compiled in from there.
QTEST_MAIN(TestClForm)
#include "test_cl_form.moc"
