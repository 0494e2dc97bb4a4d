// The gun bias window against the fake library: its start, the status
// events, the automatic sequence driven tick by tick with scripted finish
// events, Stop and All in its course, the stored and judged result lines,
// Preset, the Set buttons, the bias and target spin buttons, the voltage list
// and AGC.
#include "column_workbench/forms/tests/list_lines.h"
#include "column_workbench/yarrow32/bias_form.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <tuple>

using namespace halvorn;
using column_workbench::BIAS_FORM;

namespace {

// A bias window on a scripted library. The answers are set before the window is made, and coarse
// 120 differs from fine 60 so that a mix-up of the two shows in the tests.
struct Fixture : test::WindowFixture {
    std::unique_ptr<BIAS_FORM> form;

    explicit Fixture(double accv = 30000) {
        colctl.setResult("sem_GetAccv", accv);
        colctl.setResult("sem_GetLoadCurrent", 100);
        colctl.setResult("sem_GetGunBiasCrs", 120);
        colctl.setResult("sem_GetGunBiasFine", 60);
        colctl.setResult("sem_GetHT", 1);
        form = std::make_unique<BIAS_FORM>(services());
        drive(*form);
    }

    // Loaded, with the clock in the test's hand.
    void load() {
        // Loading starts the timer and makes library calls of its own. Stopping the timer and
        // clearing the calls and beeps afterwards leaves a test with nothing but what it causes
        // itself.
        form->Form_Load();
        form->Timer1.stop();
        form->show();
        colctl.clearCalls();
        beep.reset();
    }

    // Calls of the sequence's own functions only.
    QStringList sequenceCalls() const {
        // The bias reads of each tick and the reads and stores of each finish are left out, so
        // that a test can compare just the order of starts, stops and voltage switches.
        QStringList calls;
        for (const QString& call : colctl.callTexts()) {
            if (call.startsWith("sem_StartAGB") || call.startsWith("sem_StopAGB") ||
                call.startsWith("sem_SetAccvAbs"))
                calls << call;
        }
        return calls;
    }

    // One scripted action: "all", "stop", "tick", "finish" (EV_AGB 0) or the
    // name of a start button.
    void act(const QString& action) {
        // Clicks go through the real buttons and a finish through the status event, while a tick
        // is called directly because load() has stopped the timer. Another word is taken as a
        // button name, such as Command9.
        if (action == "all")
            click("Command1");
        else if (action == "stop")
            click("Command3");
        else if (action == "tick")
            form->Timer1_Timer();
        else if (action == "finish")
            semProc(link::EV_AGB, 0);
        else
            click(action);
    }
};

// Saves writing out long scripts: {"tick", "finish"} five times gives ten actions, which take the
// sequence through its first five rows.
QStringList repeated(const QStringList& actions, int times) {
    QStringList all;
    for (int i = 0; i < times; ++i)
        all << actions;
    return all;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data". Each run makes
// its own Fixture, so no window state or scripted answer passes from one row to the next.
class TestBiasForm : public QObject {
    Q_OBJECT
private slots:
    // The rows lie on both sides of the limit: 2500 V is above 2000 and steps coarse too, while
    // exactly 2000 V is not and steps fine only.
    void start_data() {
        QTest::addColumn<double>("accv");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("accvText");
        QTest::newRow("30 kV steps coarse and fine")
            << 30000.0
            << QStringList{"sem_SetGunBiasCrsRel(1)", "sem_SetGunBiasCrsRel(-1)",
                           "sem_SetGunBiasFineRel(1)", "sem_SetGunBiasFineRel(-1)"}
            << "30kV";
        QTest::newRow("2500 V steps coarse and fine")
            << 2500.0
            << QStringList{"sem_SetGunBiasCrsRel(1)", "sem_SetGunBiasCrsRel(-1)",
                           "sem_SetGunBiasFineRel(1)", "sem_SetGunBiasFineRel(-1)"}
            << "2.5kV";
        QTest::newRow("2000 V steps fine only")
            << 2000.0 << QStringList{"sem_SetGunBiasFineRel(1)", "sem_SetGunBiasFineRel(-1)"}
            << "2.0kV";
    }
    void start() {
        QFETCH(double, accv);
        QFETCH(QStringList, steps);
        QFETCH(QString, accvText);
        Fixture f(accv);
        // Values left over from an earlier state. A new window has 0 in all three, so without
        // these lines the checks for 0 below would prove nothing about Form_Load.
        f.form->AutoStep = 5;
        f.form->StopFlag = 1;
        f.form->StopRequest = 1;
        // Called directly and not through load(), which would stop the timer and clear the calls
        // that are checked here.
        f.form->Form_Load();
        // The voltage is read twice: first for the box and last to decide whether coarse is
        // stepped.
        QCOMPARE(f.colctl.callTexts(),
                 QStringList({"sem_GetAccv()", "sem_GetLoadCurrent()", "sem_GetGunBiasCrs()",
                              "sem_GetGunBiasFine()", "sem_GetAccv()"}) +
                     steps);
        QCOMPARE(f.text("Text1"), accvText);
        QCOMPARE(f.text("Text2"), QStringLiteral("100"));
        // Each bias value shows in two boxes, one in the monitor and one in the manual frame.
        for (const char* box : {"Text3", "Text16"})
            QCOMPARE(f.text(box), QStringLiteral("120"));
        for (const char* box : {"Text4", "Text17"})
            QCOMPARE(f.text(box), QStringLiteral("60"));
        QCOMPARE(f.form->AutoStep, int16_t(0));
        QCOMPARE(f.form->StopFlag, uint8_t(0));
        QCOMPARE(f.form->StopRequest, uint8_t(0));
        QVERIFY(f.form->Timer1.isActive());
        QCOMPARE(f.form->Timer1.interval(), 1000);
        QCOMPARE(f.beep.count(), 0);
        QCOMPARE(f.text("BIAS_FORM"), QStringLiteral("BIAS ADJUST"));
        // The first and the last row stand for the target texts taken from the table.
        QCOMPARE(f.text("Text5"), QStringLiteral("100"));
        QCOMPARE(f.text("Text15"), QStringLiteral("40"));
        QCOMPARE(f.text("Combo1"), QStringLiteral("Accv"));
    }

    // Without the library the window still comes up, with what it showed
    // before; the refused steps beep.
    void startWithoutLibrary() {
        Fixture f;
        // Set after the window is made but before it is loaded, so every read in Form_Load fails.
        f.colctl.setLibraryMissing();
        f.form->Form_Load();
        QCOMPARE(f.text("Text1"), QStringLiteral("30KV"));
        QCOMPARE(f.text("Text2"), QStringLiteral("100 uA"));
        // The fields keep their initial 0, and showBias writes it over the 128 that buildControls
        // put into the monitor.
        for (const char* box : {"Text3", "Text4", "Text16", "Text17"})
            QCOMPARE(f.text(box), QStringLiteral("0"));
        QCOMPARE(f.beep.count(), 2); // fine +1 and -1: no voltage reads as 0 V
        f.form->Timer1_Timer();
        // With the voltage unread, CheckBiasAccv compares 0 with the table, finds no row and lets
        // Preset end at the label.
        f.click("Command2");
        QCOMPARE(f.text("Label9"), QStringLiteral("Accv Error"));
    }

    void events_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>(
            "boxes"); // Text1, Text2, Text3, Text4, Text16, Text17, Text20
        QTest::addColumn<QStringList>("calls");
        // What the boxes show after load(), with no message yet. Each row below changes only the
        // places its event should change, so a box written by mistake fails the comparison.
        const QStringList loaded{"30kV", "100", "120", "60", "120", "60", ""};
        auto with = [&](int index, const QString& text) {
            QStringList boxes = loaded;
            boxes[index] = text;
            return boxes;
        };
        // 9001 V has to appear in the form that AccvText gives it, 09kV, and not as the bare
        // number.
        QTest::newRow("voltage") << int(link::EV_ACCV) << 9001 << with(0, "09kV") << QStringList{};
        // A value beyond 16 bits shows that the box takes the event's 32-bit number and is not cut
        // to the size of the BiasCrs field. Index 4 is Text16, the manual twin of Text3 at index
        // 2.
        QStringList coarse = with(2, "-70000");
        coarse[4] = "-70000";
        QTest::newRow("coarse") << int(link::EV_GUN_BIAS_COARSE) << -70000 << coarse
                                << QStringList{};
        QStringList fine = with(3, "100000");
        // Index 5 is Text17, which follows Text4 at index 3.
        fine[5] = "100000";
        QTest::newRow("fine") << int(link::EV_GUN_BIAS_FINE) << 100000 << fine << QStringList{};
        QTest::newRow("load current")
            << int(link::EV_LOAD_CURRENT) << 75 << with(1, "75") << QStringList{};
        QTest::newRow("voltage settled")
            << int(link::EV_CODE_36) << 0 << loaded
            << QStringList{"sem_SetGunBiasCrsRel(1)", "sem_SetGunBiasCrsRel(-1)",
                           "sem_SetGunBiasFineRel(1)", "sem_SetGunBiasFineRel(-1)"};
        // Only the value 0 steps the bias; with 1 neither a box changes nor a call goes out.
        QTest::newRow("voltage settling") << int(link::EV_CODE_36) << 1 << loaded << QStringList{};
        QTest::newRow("AGC running")
            << int(link::EV_AGC) << 1 << with(6, "AGC Running!") << QStringList{};
        QTest::newRow("AGC complete")
            << int(link::EV_AGC) << 0 << with(6, "AGC Complete!") << QStringList{};
        // A value other than 1 reads as complete for AGC, while the same 2 changes nothing for AGB
        // further down.
        QTest::newRow("AGC 2") << int(link::EV_AGC) << 2 << with(6, "AGC Complete!")
                               << QStringList{};
        QTest::newRow("AGB running")
            << int(link::EV_AGB) << 1 << with(6, "AGBC Running!") << QStringList{};
        QTest::newRow("AGB 2") << int(link::EV_AGB) << 2 << loaded << QStringList{};
        // SemProc has no case for this code, so it stands for the events that the window ignores.
        QTest::newRow("AFD") << int(link::EV_AFD) << 0 << loaded << QStringList{};
    }
    void events() {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, calls);
        Fixture f;
        f.load();
        f.semProc(static_cast<int16_t>(code), value);
        QStringList shown;
        for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text16", "Text17", "Text20"})
            shown << f.text(box);
        QCOMPARE(shown, boxes);
        // For most rows the expected list is empty, which shows that the event fills the box from
        // its own value and asks the library nothing.
        QCOMPARE(f.colctl.callTexts(), calls);
        // None of the rows is an AGB finish, the one event that adds a result line.
        QVERIFY(test::listLines(f).isEmpty());
        // The boxes follow the event, the fields only the library.
        QCOMPARE(f.form->BiasCrs, int16_t(120));
    }

    // Over the window's program-wide connection.
    void eventOverTheConnection() {
        Fixture f;
        f.load();
        // Sent over the connection that Form_Load opened, so it arrives some time later. The
        // outcome of the wait is dropped because the comparison after it reports the text found if
        // the time runs out.
        f.sendStatus(link::EV_LOAD_CURRENT, 42);
        (void)QTest::qWaitFor([&] { return f.text("Text2") == "42"; }, test::WaitTimeout);
        QCOMPARE(f.text("Text2"), QStringLiteral("42"));
    }

    void tickRefreshesBias() {
        Fixture f;
        f.load();
        // Coarse gets a new answer and fine none at all, so one tick shows both the refresh and
        // the failed read.
        f.colctl.setResult("sem_GetGunBiasCrs", 7);
        f.colctl.setUnbound("sem_GetGunBiasFine");
        f.form->Timer1_Timer();
        // AutoStep is 0 here, so the tick makes these two reads and nothing else.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_GetGunBiasCrs()", "sem_GetGunBiasFine()"}));
        QCOMPARE(f.text("Text3"), QStringLiteral("7"));
        QCOMPARE(f.text("Text16"), QStringLiteral("7"));
        // A failed read keeps the last value.
        QCOMPARE(f.text("Text4"), QStringLiteral("60"));
        QCOMPARE(f.text("Text17"), QStringLiteral("60"));
    }

    // The whole sequence, one tick and one finish at a time.
    void fullSequence() {
        Fixture f;
        f.load();
        f.act("all");
        // The click only arms the first step; the first start goes out with the tick in the loop.
        QCOMPARE(f.form->AutoStep, int16_t(1));
        QCOMPARE(f.form->AgbPending, uint8_t(1));
        QStringList expected;
        for (int row = 0; row < BIAS_FORM::Rows; ++row) {
            const auto& v = BIAS_FORM::Voltages[row];
            f.act("tick");
            expected << QStringLiteral("sem_StartAGB(%1, %2)").arg(v.volts).arg(v.target);
            QCOMPARE(f.sequenceCalls(), expected);
            // The step has already moved on when the tick returns: after row 0 it is 2, and after
            // row 10 it is 12, the step that switches the voltage back.
            QCOMPARE(f.form->AutoStep, int16_t(row + 2));
            QCOMPARE(f.form->AgbPending, uint8_t(1));
            // Waiting for the finish: ticks start nothing.
            f.act("tick");
            QCOMPARE(f.sequenceCalls(), expected);
            f.act("finish");
            QCOMPARE(f.form->AgbPending, uint8_t(0));
            // One result line per finish, so row 0 leaves one line and row 10 leaves eleven.
            QCOMPARE(test::listLines(f).size(), row + 1);
        }
        // The finish at 1000 V has cleared AgbPending, so this tick runs step 12.
        f.act("tick");
        expected << "sem_SetAccvAbs(30000)";
        QCOMPARE(f.sequenceCalls(), expected);
        QCOMPARE(f.form->AutoStep, int16_t(0));
        // AgbPending is 1 even though the sequence is over. It is AutoStep at 0 that keeps it
        // idle: the finish below clears the flag, and the ticks after it still start nothing.
        QCOMPARE(f.form->AgbPending, uint8_t(1));
        // Idle: a further finish only adds its line.
        f.act("finish");
        f.act("tick");
        f.act("tick");
        QCOMPARE(f.sequenceCalls(), expected);
        QCOMPARE(test::listLines(f).size(), BIAS_FORM::Rows + 1);
        // The eleven runs and the further finish make twelve stores, as the bias of 120 and 60 is
        // not the pair that StoreData leaves out.
        QCOMPARE(f.colctl.callCount("sem_StoreGunBiasData"), BIAS_FORM::Rows + 1);
        QCOMPARE(f.beep.count(), 0);
    }

    // Each row gives the actions, the targets typed beforehand, the sequence calls expected in
    // order, and AutoStep and AgbPending after the last action.
    void script_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("targets"); // "Text6=abc"
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("autoStep");
        QTest::addColumn<int>("pending");
        const QString at30 = "sem_StartAGB(30000, 100)";
        const QString at25 = "sem_StartAGB(25000, 100)";
        // The first tick leaves step 2, the finish clears AgbPending, and the second tick starts
        // 25 kV and leaves step 3 with a finish awaited.
        QTest::newRow("finish after the tick moves on")
            << QStringList{"all", "tick", "finish", "tick"} << QStringList{}
            << QStringList{at30, at25} << 3 << 1;
        // The finish sets AgbPending to 0 before step 1 has run. Step 1 runs only while the flag
        // is 1, so both ticks pass without a start and AutoStep stays at 1.
        QTest::newRow("finish before the tick holds step 1")
            << QStringList{"all", "finish", "tick", "tick"} << QStringList{} << QStringList{} << 1
            << 0;
        // The second All sets AgbPending back to 1, which lets the next tick run step 1.
        QTest::newRow("held step 1 until All")
            << QStringList{"all", "finish", "tick", "all", "tick"} << QStringList{}
            << QStringList{at30} << 2 << 1;
        // The tick after Stop sets AutoStep to 0 and AgbPending to 1, so the last tick has nothing
        // to run.
        QTest::newRow("held step 1 until Stop")
            << QStringList{"all", "finish", "tick", "stop", "tick", "tick"} << QStringList{}
            << QStringList{"sem_StopAGB()"} << 0 << 1;
        // The tick that takes up the stop sets AgbPending to 1 and the late finish clears it to 0.
        // The last tick would be free to go on, but AutoStep is 0.
        QTest::newRow("Stop during a run")
            << QStringList{"all", "tick", "stop", "tick", "finish", "tick"} << QStringList{}
            << QStringList{at30, "sem_StopAGB()"} << 0 << 0;
        // The stop command goes out even with no run under way, and the tick still takes up the
        // request.
        QTest::newRow("Stop when idle") << QStringList{"stop", "tick"} << QStringList{}
                                        << QStringList{"sem_StopAGB()"} << 0 << 1;
        // All sets the step from 3 back to 1 while the 25 kV run is still awaited. The next tick
        // starts 30 kV at once, with no stop sent in between.
        QTest::newRow("All during a run restarts at 30 kV")
            << QStringList{"all", "tick", "finish", "tick", "all", "tick"} << QStringList{}
            << QStringList{at30, at25, at30} << 2 << 1;
        // Five pairs of tick and finish complete rows 0 to 4, and the next tick starts row 5 at
        // 5000 V. All then goes back to the first row without waiting for that run.
        QTest::newRow("All while waiting at step 6")
            << QStringList{"all"} + repeated({"tick", "finish"}, 5) +
                   QStringList{"tick", "all", "tick"}
            << QStringList{}
            << QStringList{at30,
                           at25,
                           "sem_StartAGB(20000, 90)",
                           "sem_StartAGB(15000, 90)",
                           "sem_StartAGB(10000, 80)",
                           "sem_StartAGB(5000, 60)",
                           at30}
            << 2 << 1;
        // Command9 is row 5, so it sends 5000 V with target 60. Its finish clears the same
        // AgbPending that the 30 kV step set, and the next tick goes on to 25 kV.
        QTest::newRow("a single start's finish moves the sequence on")
            << QStringList{"all", "tick", "Command9", "finish", "tick"} << QStringList{}
            << QStringList{at30, "sem_StartAGB(5000, 60)", at25} << 3 << 1;
        // AgbPending stays 1 without a finish, so the second and third tick start nothing.
        QTest::newRow("a start without finish waits")
            << QStringList{"all", "tick", "tick", "tick"} << QStringList{} << QStringList{at30} << 2
            << 1;
        // Text6 belongs to row 1. Its tick sends no start but still raises AutoStep to 3 and sets
        // AgbPending, so the last tick waits.
        QTest::newRow("a target that is no number skips its start")
            << QStringList{"all", "tick", "finish", "tick", "tick"} << QStringList{"Text6=abc"}
            << QStringList{at30} << 3 << 1;
        // 40000 is above 32767, the largest 16-bit value, so the row is skipped as it is for a
        // text that is no number.
        QTest::newRow("a target beyond 16 bits skips its start")
            << QStringList{"all", "tick"} << QStringList{"Text5=40000"} << QStringList{} << 2 << 1;
        // 98.5 lies halfway between 98 and 99 and goes to the even one, 98.
        QTest::newRow("a target rounds half to even")
            << QStringList{"all", "tick"} << QStringList{"Text5=98.5"}
            << QStringList{"sem_StartAGB(30000, 98)"} << 2 << 1;
        // A single start falls back on target 0 where the sequence would skip the row.
        QTest::newRow("a single start with no number sends 0")
            << QStringList{"Command4"} << QStringList{"Text5=x"}
            << QStringList{"sem_StartAGB(30000, 0)"} << 0 << 0;
        // Command14 is row 10 and so reads Text15; 12.5 goes to the even 12. AutoStep and
        // AgbPending stay 0, since a single start touches neither.
        QTest::newRow("a single start takes its row's target")
            << QStringList{"Command14"} << QStringList{"Text15=12.5"}
            << QStringList{"sem_StartAGB(1000, 12)"} << 0 << 0;
    }
    void script() {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, targets);
        QFETCH(QStringList, calls);
        QFETCH(int, autoStep);
        QFETCH(int, pending);
        Fixture f;
        f.load();
        // Each entry is split at its equals sign into box and text. A start reads its box at that
        // moment, so the targets have to be typed before the first action.
        for (const QString& target : targets)
            f.enter(target.section('=', 0, 0), target.section('=', 1));
        for (const QString& action : actions)
            f.act(action);
        QCOMPARE(f.sequenceCalls(), calls);
        QCOMPARE(f.form->AutoStep, int16_t(autoStep));
        QCOMPARE(f.form->AgbPending, uint8_t(pending));
        // Reading a target for a start is silent even when the text is no number; the beep belongs
        // to the Set buttons and the spin buttons.
        QCOMPARE(f.beep.count(), 0);
    }

    // A stopped run stores nothing and ends in "Stop"; the next is judged
    // again; bias at 255 and 255 is never stored and judged NG.
    void finishLines_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("bias"); // coarse and fine
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("stores");
        QTest::addColumn<int>("stopFlag");
        // The first arg fills both places marked %1, which is why one number stands for coarse and
        // fine, and the second arg fills the verdict.
        const QString line = "Accv=30kV   L.C=100uA   Bias C=%1   Bias F=%1   %2";
        QTest::newRow("finished") << QStringList{"finish"} << 77
                                  << QStringList{line.arg(77).arg("OK")} << 1 << 0;
        // The first finish uses the stop up without storing, and the second is stored and judged
        // OK: two lines but one store.
        QTest::newRow("stopped, then finished")
            << QStringList{"stop", "finish", "finish"} << 77
            << QStringList{line.arg(77).arg("Stop"), line.arg(77).arg("OK")} << 1 << 0;
        // NG is decided before the stop is looked at, so the flag is still 1 at the end.
        QTest::newRow("at 255 after Stop") << QStringList{"stop", "finish"} << 255
                                           << QStringList{line.arg(255).arg("NG")} << 0 << 1;
        // The start button clears StopFlag before the finish arrives, so this run is stored and
        // judged like one that was never stopped.
        QTest::newRow("a start clears the stop") << QStringList{"stop", "Command5", "finish"} << 77
                                                 << QStringList{line.arg(77).arg("OK")} << 1 << 0;
        QTest::newRow("All clears the stop") << QStringList{"stop", "all", "finish"} << 77
                                             << QStringList{line.arg(77).arg("OK")} << 1 << 0;
    }
    void finishLines() {
        QFETCH(QStringList, actions);
        QFETCH(int, bias);
        QFETCH(QStringList, lines);
        QFETCH(int, stores);
        QFETCH(int, stopFlag);
        Fixture f;
        f.load();
        // Changed after load(), so that the values in the line can only come from reads made at
        // the finish.
        f.colctl.setResult("sem_GetGunBiasCrs", bias);
        f.colctl.setResult("sem_GetGunBiasFine", bias);
        // Puts the running text into the message box first, so the four blanks checked at the end
        // must have been written by a finish.
        f.semProc(link::EV_AGB, 1);
        for (const QString& action : actions)
            f.act(action);
        QCOMPARE(test::listLines(f), lines);
        QCOMPARE(f.colctl.callCount("sem_StoreGunBiasData"), stores);
        QCOMPARE(f.form->StopFlag, uint8_t(stopFlag));
        QCOMPARE(f.text("Text20"), QStringLiteral("    "));
    }

    void resultLine() {
        Fixture f(2500);
        f.load();
        f.colctl.setResult("sem_GetLoadCurrent", 55);
        // A value below 0 shows that the line repeats what the library returns and applies no
        // range.
        f.colctl.setResult("sem_GetGunBiasCrs", -3);
        f.colctl.setResult("sem_GetGunBiasFine", 200);
        f.act("finish");
        QCOMPARE(test::listLines(f),
                 QStringList{"Accv=2.5kV   L.C=55uA   Bias C=-3   Bias F=200   OK"});
        // The bias pair is read three times: by StoreData, for the line itself and by JudgeBias.
        // The store stands ahead of the line's reads, the order that keeps StopFlag alive for
        // StoreData.
        QCOMPARE(
            f.colctl.callTexts(),
            (QStringList{"sem_GetGunBiasCrs()", "sem_GetGunBiasFine()", "sem_StoreGunBiasData()",
                         "sem_GetAccv()", "sem_GetLoadCurrent()", "sem_GetGunBiasCrs()",
                         "sem_GetGunBiasFine()", "sem_GetGunBiasCrs()", "sem_GetGunBiasFine()"}));
    }

    void preset_data() {
        QTest::addColumn<double>("accv");
        QTest::addColumn<QList<double>>("presetResults"); // sem_PresetGunBias, queued
        QTest::addColumn<double>("dataResult");
        QTest::addColumn<int>("bias");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("lines");
        // The calls of a preset in two parts: "reads" are the values fetched after the preset, and
        // "line" is what building the result line reads, ending with the pair that JudgeBias
        // fetches.
        const QStringList reads{"sem_GetAccv()", "sem_GetGunBiasCrs()", "sem_GetGunBiasFine()"};
        const QStringList line{"sem_GetAccv()",       "sem_GetLoadCurrent()",
                               "sem_GetGunBiasCrs()", "sem_GetGunBiasFine()",
                               "sem_GetGunBiasCrs()", "sem_GetGunBiasFine()"};
        // 4000 V has no row in the table, so the click ends after one voltage read and sends no
        // preset.
        QTest::newRow("4000 V") << 4000.0 << QList<double>{} << 1.0 << 77
                                << QStringList{"sem_GetAccv()"} << "Accv Error" << QStringList{};
        // The full course: voltage check, preset, fresh reads, handing over the data, the store
        // with its own two reads, and the result line.
        QTest::newRow("2500 V") << 2500.0 << QList<double>{} << 1.0 << 77
                                << QStringList{"sem_GetAccv()", "sem_PresetGunBias()"} + reads +
                                       QStringList{"sem_PresetGunBiasData(2500, 77, 77)"} +
                                       QStringList{"sem_GetGunBiasCrs()", "sem_GetGunBiasFine()",
                                                   "sem_StoreGunBiasData()"} +
                                       line
                                << "Preset OK"
                                << QStringList{
                                       "Accv=2.5kV   L.C=100uA   Bias C=77   Bias F=77   OK"};
        // Both answers to sem_PresetGunBias are 0, and the call is seen twice although the window
        // asks for one preset. The window goes on all the same, and the label follows from the 0
        // of sem_PresetGunBiasData alone.
        QTest::newRow("preset refused once")
            << 1000.0 << QList<double>{0, 0} << 0.0 << 77
            << QStringList{"sem_GetAccv()", "sem_PresetGunBias()", "sem_PresetGunBias()"} + reads +
                   QStringList{"sem_PresetGunBiasData(1000, 77, 77)"}
            << "Preset NG" << QStringList{};
        // The library accepts the data, so the label reads OK, but the pair at 255 keeps StoreData
        // from storing and gives the line the verdict NG.
        QTest::newRow("bias at 255")
            << 30000.0 << QList<double>{} << 1.0 << 255
            << QStringList{"sem_GetAccv()", "sem_PresetGunBias()"} + reads +
                   QStringList{"sem_PresetGunBiasData(30000, 255, 255)", "sem_GetGunBiasCrs()",
                               "sem_GetGunBiasFine()"} +
                   line
            << "Preset OK" << QStringList{"Accv=30kV   L.C=100uA   Bias C=255   Bias F=255   NG"};
    }
    void preset() {
        QFETCH(double, accv);
        QFETCH(QList<double>, presetResults);
        QFETCH(double, dataResult);
        QFETCH(int, bias);
        QFETCH(QStringList, calls);
        QFETCH(QString, label);
        QFETCH(QStringList, lines);
        Fixture f(accv);
        f.load();
        f.colctl.setResult("sem_GetGunBiasCrs", bias);
        f.colctl.setResult("sem_GetGunBiasFine", bias);
        for (double r : presetResults)
            f.colctl.queueResults("sem_PresetGunBias", {r});
        f.colctl.setResult("sem_PresetGunBiasData", dataResult);
        // Stands for an earlier Stop. The handler clears it before it checks the voltage, so it
        // must be 0 afterwards in the 4000 V row too.
        f.form->StopFlag = 1;
        f.click("Command2");
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text("Label9"), label);
        QCOMPARE(test::listLines(f), lines);
        QCOMPARE(f.form->StopFlag, uint8_t(0));
        QCOMPARE(f.beep.count(), 0);
    }

    void setButtons_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("result");
        QTest::addColumn<QString>("sent"); // the value sent, empty for none
        QTest::addColumn<int>("beeps");
        QTest::newRow("0") << "0" << 1.0 << "0" << 0;
        QTest::newRow("255") << "255" << 1.0 << "255" << 0;
        // 256 and -1 lie just outside the accepted range of 0 to 255 and are dropped without a
        // beep, as they are numbers.
        QTest::newRow("256") << "256" << 1.0 << "" << 0;
        QTest::newRow("-1") << "-1" << 1.0 << "" << 0;
        QTest::newRow("12.5 rounds to even") << "12.5" << 1.0 << "12" << 0;
        // The rounding comes first: 255.5 becomes 256 and is then out of range.
        QTest::newRow("255.5 rounds out") << "255.5" << 1.0 << "" << 0;
        QTest::newRow("blanks around") << " 17 " << 1.0 << "17" << 0;
        QTest::newRow("beyond 16 bits") << "70000" << 1.0 << "" << 0;
        QTest::newRow("no number") << "abc" << 1.0 << "" << 1;
        // The whole text has to be a number; leading digits are not enough.
        QTest::newRow("number then text") << "12x" << 1.0 << "" << 1;
        QTest::newRow("empty") << "" << 1.0 << "" << 1;
        // Here the value is sent, and the beep comes from the library's refusal and not from the
        // text.
        QTest::newRow("refused") << "100" << 0.0 << "100" << 1;
    }
    void setButtons() {
        QFETCH(QString, text);
        QFETCH(double, result);
        QFETCH(QString, sent);
        QFETCH(int, beeps);
        // The voltage is not checked.
        Fixture f(4000);
        f.load();
        // Both Set buttons go through the same row in one window, so the calls and beeps are
        // cleared on each pass to keep the first button's out of the second's count.
        for (const auto& [box, button, function] :
             {std::tuple{"Text18", "Command16", "sem_SetGunBiasCrsAbs"},
              std::tuple{"Text19", "Command17", "sem_SetGunBiasFineAbs"}}) {
            f.colctl.clearCalls();
            f.beep.reset();
            f.colctl.setResult(function, result);
            f.enter(box, text);
            f.click(button);
            // An empty text stands for no call at all; a sent zero is the text "0" and so is still
            // expected as a call.
            QCOMPARE(f.colctl.callTexts(), sent.isEmpty()
                                               ? QStringList{}
                                               : QStringList{QStringLiteral("%1(%2)").arg(
                                                     QString::fromLatin1(function), sent)});
            QCOMPARE(f.beep.count(), beeps);
            // The typed text stays as it was: 12.5 is sent as 12 but remains 12.5 in the box.
            QCOMPARE(f.text(box), text);
        }
    }

    // Each step is preceded by one voltage read, and at a voltage without a row that read is the
    // only call.
    void biasSpins_data() {
        QTest::addColumn<double>("accv");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("label");
        QTest::newRow("coarse up") << 30000.0 << "upd12" << true
                                   << QStringList{"sem_GetAccv()", "sem_SetGunBiasCrsRel(1)"} << "";
        QTest::newRow("coarse down")
            << 1500.0 << "upd12" << false
            << QStringList{"sem_GetAccv()", "sem_SetGunBiasCrsRel(-1)"} << "";
        QTest::newRow("fine up") << 1000.0 << "upd13" << true
                                 << QStringList{"sem_GetAccv()", "sem_SetGunBiasFineRel(1)"} << "";
        QTest::newRow("fine down at 4 kV")
            << 4000.0 << "upd13" << false << QStringList{"sem_GetAccv()"} << "Accv Error";
        // One volt off the table value is enough to refuse the step.
        QTest::newRow("coarse up at 29999 V")
            << 29999.0 << "upd12" << true << QStringList{"sem_GetAccv()"} << "Accv Error";
    }
    void biasSpins() {
        QFETCH(double, accv);
        QFETCH(QString, spin);
        QFETCH(bool, up);
        QFETCH(QStringList, calls);
        QFETCH(QString, label);
        Fixture f(accv);
        f.load();
        if (up)
            f.stepUp(spin);
        else
            f.stepDown(spin);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text("Label9"), label);
    }

    void targetSpins_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("typed"); // "*": the first text
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        // The star leaves the first text alone, so this steps from 100 to 101.
        QTest::newRow("30 kV first up") << "Text5"
                                        << "upd1"
                                        << "*" << true << "101" << 0;
        QTest::newRow("30 kV 130 up") << "Text5"
                                      << "upd1"
                                      << "130" << true << "130" << 0;
        // 129.5 + 1 is 130.5, which is past the upper limit of 130, so the limit itself is shown.
        QTest::newRow("30 kV 129.5 up") << "Text5"
                                        << "upd1"
                                        << "129.5" << true << "130" << 0;
        // 128.5 + 1 is 129.5, still below the limit, so the half is kept.
        QTest::newRow("30 kV 128.5 up") << "Text5"
                                        << "upd1"
                                        << "128.5" << true << "129.5" << 0;
        QTest::newRow("30 kV 70 down") << "Text5"
                                       << "upd1"
                                       << "70" << false << "70" << 0;
        QTest::newRow("30 kV 70.5 down") << "Text5"
                                         << "upd1"
                                         << "70.5" << false << "69.5" << 0;
        // Down takes one step from where the text stands and does not pull 200 to the upper limit.
        QTest::newRow("30 kV 200 down") << "Text5"
                                        << "upd1"
                                        << "200" << false << "199" << 0;
        // Up compares 201 with the limit and so brings a typed value above it down to 130.
        QTest::newRow("30 kV 200 up") << "Text5"
                                      << "upd1"
                                      << "200" << true << "130" << 0;
        // 10 is already below the lower limit of 70, so down leaves it alone and does not lift it.
        QTest::newRow("30 kV 10 down") << "Text5"
                                       << "upd1"
                                       << "10" << false << "10" << 0;
        // Going up only the upper limit is looked at, so a value below the lower one rises by a
        // single step.
        QTest::newRow("30 kV 10 up") << "Text5"
                                     << "upd1"
                                     << "10" << true << "11" << 0;
        // The lower limit of this row is 30 and not 70, so 31 may still go down.
        QTest::newRow("25 kV 31 down") << "Text6"
                                       << "upd2"
                                       << "31" << false << "30" << 0;
        QTest::newRow("25 kV 30 down") << "Text6"
                                       << "upd2"
                                       << "30" << false << "30" << 0;
        QTest::newRow("1 kV first down") << "Text15"
                                         << "upd11"
                                         << "*" << false << "39" << 0;
        QTest::newRow("1 kV 69 up") << "Text15"
                                    << "upd11"
                                    << "69" << true << "70" << 0;
        QTest::newRow("1 kV 11 down") << "Text15"
                                      << "upd11"
                                      << "11" << false << "10" << 0;
        QTest::newRow("no number up") << "Text9"
                                      << "upd5"
                                      << "abc" << true << "abc" << 1;
        QTest::newRow("empty down") << "Text9"
                                    << "upd5"
                                    << "" << false << "" << 1;
        // A lone sign does not count as a number, so it beeps and stays in the box.
        QTest::newRow("a sign alone down") << "Text9"
                                           << "upd5"
                                           << "-" << false << "-" << 1;
    }
    void targetSpins() {
        QFETCH(QString, box);
        QFETCH(QString, spin);
        QFETCH(QString, typed);
        QFETCH(bool, up);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        if (typed != "*")
            f.enter(box, typed);
        if (up)
            f.stepUp(spin);
        else
            f.stepDown(spin);
        QCOMPARE(f.text(box), shown);
        QCOMPARE(f.beep.count(), beeps);
        // Stepping a target changes only its text; the library hears of it at the next start.
        QVERIFY(f.colctl.callTexts().isEmpty());
    }

    // Each spin button keeps to its own row's limits.
    void targetLimits() {
        Fixture f;
        f.load();
        for (int row = 0; row < BIAS_FORM::Rows; ++row) {
            const auto& v = BIAS_FORM::Voltages[row];
            const QString box = QStringLiteral("Text%1").arg(row + 5);
            const QString spin = QStringLiteral("upd%1").arg(row + 1);
            // 200 steps are more than any row needs: the widest range, 25 kV from 30 to 130, takes
            // 100.
            for (int i = 0; i < 200; ++i)
                f.stepUp(spin);
            QCOMPARE(f.text(box), QString::number(v.upper));
            for (int i = 0; i < 200; ++i)
                f.stepDown(spin);
            QCOMPARE(f.text(box), QString::number(v.lower));
        }
    }

    void voltageList_data() {
        // The first, a middle and the last item show that the list index is used as the row of the
        // table.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("sent");
        QTest::newRow("30kv") << 0 << "sem_SetAccvAbs(30000)";
        QTest::newRow("5.0kv") << 5 << "sem_SetAccvAbs(5000)";
        QTest::newRow("1.0kv") << 10 << "sem_SetAccvAbs(1000)";
    }
    void voltageList() {
        QFETCH(int, index);
        QFETCH(QString, sent);
        Fixture f;
        f.load();
        f.pick("Combo1", index);
        // The second pick chooses the voltage already shown and has to send the switch again.
        f.pick("Combo1", index);
        QCOMPARE(f.colctl.callTexts(), (QStringList{sent, sent}));
    }

    void typedVoltageIsNoPick() {
        Fixture f;
        f.load();
        // The first text matches no item and the second is the caption of one. Neither may switch
        // the voltage when Enter is pressed, because only a pick from the list counts.
        f.enter("Combo1", "7kv");
        f.pressEnter("Combo1");
        f.enter("Combo1", "5.0kv");
        f.pressEnter("Combo1");
        QVERIFY(f.colctl.callTexts().isEmpty());
    }

    void agc_data() {
        QTest::addColumn<double>("ht");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("high tension on") << 1.0 << QStringList{"sem_GetHT()", "sem_StartAGC()"};
        // Switching the high tension on comes between the check and the start, so AGC is not
        // started ahead of it.
        QTest::newRow("high tension off")
            << 0.0 << QStringList{"sem_GetHT()", "sem_SetHT(1)", "sem_StartAGC()"};
    }
    void agc() {
        QFETCH(double, ht);
        QFETCH(QStringList, calls);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetHT", ht);
        f.click("Command15");
        QCOMPARE(f.colctl.callTexts(), calls);
    }

    // Closing calls nothing.
    void close() {
        Fixture f;
        f.load();
        // The timer is already stopped and the calls are cleared, so a call found afterwards could
        // only come from closing.
        f.form->close();
        QVERIFY(f.colctl.callTexts().isEmpty());
    }
};

// The window needs a widget application, which this macro sets up before it runs the slots.
QTEST_MAIN(TestBiasForm)
#include "test_bias_form.moc"
