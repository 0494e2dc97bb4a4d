// The Z sensor window against the fake library: its start sequence and close
// procedure, the judged lines of the three buttons and of the finished runs,
// the spin buttons, and the status events over the window's own connection.
#include "column_workbench/forms/tests/list_lines.h"
#include "column_workbench/forms/z_form.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::Receiver;
using column_workbench::Z_FORM;

namespace {

// state is declared before form, so it is destroyed after the window, which holds a reference to
// it.
struct Fixture : test::WindowFixture {
    Z_FORM::State state;
    std::unique_ptr<Z_FORM> form;

    // The library's answers are set before the window exists; Form_Load is what reads them. The
    // in-form receiver is the default.
    explicit Fixture(Receiver receiver = Receiver::InForm) {
        colctl.setResult("sem_GetZsensorGain", 120);
        colctl.setResult("sem_GetZsensorOffset", -7);
        // The window gets the fixture's own State, so a test can fill the fields before Form_Load
        // and read them at any point afterwards.
        form = std::make_unique<Z_FORM>(services(), receiver, state);
        drive(*form);
    }

    // Runs the start sequence, then forgets its calls and beeps, so a test sees only what it
    // causes itself. Afterwards the boxes show 0, 120, -7, 120, -7, while the fields of a fresh
    // State are still 0.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
        beep.reset();
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table for the
// slot of the same name, which then runs once per row. Tests that need a window build their own
// Fixture, so no state passes between them.
class TestZForm : public QObject {
    Q_OBJECT
private slots:
    void start() {
        Fixture f;
        // Fields as an earlier opening could have left them, all different from 0, so that a field
        // the start sequence resets can be told from one it keeps.
        f.state = {.z = 19, .offset = 3, .gain = 4, .runMode = 2};
        f.form->Form_Load();
        // The order is part of the check: the gain is set before it is read, and the reports are
        // requested last. The reads give the prepared 120, not 153, because the fake answers with
        // the result set for it.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetZsensorGainAbs(153)", "sem_GetZsensorGain()",
                              "sem_GetZsensorOffset()", "sem_GetZsensorGain()",
                              "sem_GetZsensorOffset()", "sem_ReqZsensorAD()"}));
        // The Z box starts at 0 although state.z is 19; it changes with the first Z event.
        QCOMPARE(f.text("Text1"), QStringLiteral("0"));
        QCOMPARE(f.text("Text2"), QStringLiteral("120"));
        QCOMPARE(f.text("Text3"), QStringLiteral("-7"));
        QCOMPARE(f.text("Text4"), QStringLiteral("120"));
        QCOMPARE(f.text("Text5"), QStringLiteral("-7"));
        // The reads go to the boxes alone; only the run mode starts anew.
        QCOMPARE(f.state.gain, 4);
        QCOMPARE(f.state.offset, 3);
        QCOMPARE(f.state.z, 19);
        QCOMPARE(f.state.runMode, 0);
        QCOMPARE(f.beep.count(), 0);
        QCOMPARE(f.text("Z_FORM"), QStringLiteral("Z Sensor Adjust "));
    }

    void startWithoutLibrary() {
        Fixture f;
        f.colctl.setLibraryMissing();
        f.form->Form_Load();
        // One beep and no more: the four reads and the request for reports go straight to colctl_,
        // and the window does not beep for them.
        QCOMPARE(f.beep.count(), 1); // SetZsensorGainAbs
        for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5"})
            QCOMPARE(f.text(box), QStringLiteral("0"));
    }

    // The rows stand on both sides of each limit. 18 to 21 is OK for 20 mm and 47 to 49 for 48 mm,
    // so 17, 22, 46 and 50 show that the limits themselves are already NG.
    void judges_data() {
        QTest::addColumn<int>("z");
        QTest::addColumn<QString>("z20");
        QTest::addColumn<QString>("z48");
        QTest::newRow("17") << 17 << "NG"
                            << "NG";
        QTest::newRow("18") << 18 << "OK"
                            << "NG";
        QTest::newRow("21") << 21 << "OK"
                            << "NG";
        QTest::newRow("22") << 22 << "NG"
                            << "NG";
        QTest::newRow("46") << 46 << "NG"
                            << "NG";
        QTest::newRow("47") << 47 << "NG"
                            << "OK";
        QTest::newRow("49") << 49 << "NG"
                            << "OK";
        QTest::newRow("50") << 50 << "NG"
                            << "NG";
    }
    void judges() {
        QFETCH(int, z);
        QFETCH(QString, z20);
        QFETCH(QString, z48);
        QCOMPARE(Z_FORM::JudgeZ20(z), z20);
        QCOMPARE(Z_FORM::JudgeZ48(z), z48);
    }

    // The first two buttons each send one command and set the run mode, but add no line until a
    // finished event. The other two only add a line: no call, and the mode stays 0.
    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("runMode");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Set") << "Command1" << QStringList{"sem_StartZsensorAdj(20)"} << 1
                             << QStringList{};
        QTest::newRow("Preset") << "Command2" << QStringList{"sem_StartZsensorAdj(48)"} << 2
                                << QStringList{};
        // The confirmation judges against 20 mm, whatever the Z value.
        QTest::newRow("Confirm at 48")
            << "Command3" << QStringList{} << 0 << QStringList{"Z Sen=48  NG"};
        QTest::newRow("Manual preset")
            << "Command4" << QStringList{} << 0 << QStringList{"Preset OK    Gain=81  Offset=-3"};
    }
    void buttons() {
        QFETCH(QString, button);
        QFETCH(QStringList, calls);
        QFETCH(int, runMode);
        QFETCH(QStringList, lines);
        Fixture f;
        f.load();
        // These go in before the click, because the lines are put together from the state fields
        // at the moment of the press.
        f.semProc(link::EV_ZSENSOR, 48);
        f.semProc(link::EV_ZSENSOR_GAIN, 81);
        f.semProc(link::EV_ZSENSOR_OFFSET, -3);
        f.click(button);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.state.runMode, runMode);
        QCOMPARE(test::listLines(f), lines);
    }

    // Before any event the fields are 0, whatever the boxes show.
    void presetBeforeEvents() {
        Fixture f;
        f.load();
        f.click("Command4");
        QCOMPARE(test::listLines(f), QStringList{"Preset OK    Gain=0  Offset=0"});
    }

    void finishedRuns_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("z");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("20 mm run OK") << "Command1" << 19 << QStringList{"Z Sen=19  OK"};
        QTest::newRow("20 mm run NG") << "Command1" << 22 << QStringList{"Z Sen=22  NG"};
        QTest::newRow("48 mm run")
            << "Command2" << 48 << QStringList{"Z Sen=48  Gain=90  Offset=-12  OK"};
        // An empty name presses nothing, so the run mode is still 0 and the finished event has no
        // run to judge.
        QTest::newRow("no run started") << "" << 19 << QStringList{};
    }
    void finishedRuns() {
        QFETCH(QString, button);
        QFETCH(int, z);
        QFETCH(QStringList, lines);
        Fixture f;
        f.load();
        if (!button.isEmpty())
            f.click(button);
        // Gain, offset and Z must be in the state before the finished event, which formats its
        // line from them.
        f.semProc(link::EV_ZSENSOR_GAIN, 90);
        f.semProc(link::EV_ZSENSOR_OFFSET, -12);
        f.semProc(link::EV_ZSENSOR, z);
        // A value of 1 sets the label whatever the run mode, so this also holds for the row
        // without a run.
        f.semProc(link::EV_ZSENSOR_ADJ, 1);
        QCOMPARE(f.text("Label10"), QStringLiteral("Adjusting!"));
        // 2 is neither the running nor the finished value, so nothing changes.
        f.semProc(link::EV_ZSENSOR_ADJ, 2);
        QCOMPARE(f.text("Label10"), QStringLiteral("Adjusting!"));
        f.semProc(link::EV_ZSENSOR_ADJ, 0);
        QCOMPARE(test::listLines(f), lines);
        // Without a run of its own the label keeps its text.
        QCOMPARE(f.text("Label10"), lines.isEmpty() ? QStringLiteral("Adjusting!") : QString());
    }

    // The run mode stays: two finished events after one press add two lines.
    void twoFinishedEvents() {
        Fixture f;
        f.load();
        f.click("Command1");
        f.semProc(link::EV_ZSENSOR, 20);
        f.semProc(link::EV_ZSENSOR_ADJ, 0);
        f.semProc(link::EV_ZSENSOR_ADJ, 0);
        QCOMPARE(test::listLines(f), (QStringList{"Z Sen=20  OK", "Z Sen=20  OK"}));
    }

    // -70000 and 100000 do not fit in 16 bits; cut to that size they would show as -4464 and
    // -31072. The boxes are listed from Text1 to Text5, and gain and offset each appear in two of
    // them.
    void events_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("offset") << int(link::EV_ZSENSOR_OFFSET) << -70000
                                << QStringList{"0", "120", "-70000", "120", "-70000"};
        QTest::newRow("gain") << int(link::EV_ZSENSOR_GAIN) << 100000
                              << QStringList{"0", "100000", "-7", "100000", "-7"};
        QTest::newRow("Z") << int(link::EV_ZSENSOR) << 33
                           << QStringList{"33", "120", "-7", "120", "-7"};
        QTest::newRow("other code")
            << int(link::EV_VIDEO_AD) << 33 << QStringList{"0", "120", "-7", "120", "-7"};
    }
    void events() {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QStringList, boxes);
        Fixture f;
        f.load();
        f.sendStatus(int16_t(code), value);
        // A marker sent behind the event under test. Once the label shows it, the first event has
        // been handled too, which gives the "other code" row something to wait for although it
        // changes no box.
        f.sendStatus(link::EV_ZSENSOR_ADJ, 1);
        (void)QTest::qWaitFor([&] { return f.text("Label10") == "Adjusting!"; }, test::WaitTimeout);
        const QStringList shown{f.text("Text1"), f.text("Text2"), f.text("Text3"), f.text("Text4"),
                                f.text("Text5")};
        QCOMPARE(shown, boxes);
        // Showing an event's value must not send anything back to the library.
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }

    void spinButtons_data() {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<bool>("up");
        // Holds the whole call text. The test cuts it at the bracket to get the function's name,
        // so "sem_SetZsensorGainRel(1)" gives "sem_SetZsensorGainRel".
        QTest::addColumn<QString>("call");
        QTest::newRow("gain up") << "updGain" << true << "sem_SetZsensorGainRel(1)";
        QTest::newRow("gain down") << "updGain" << false << "sem_SetZsensorGainRel(-1)";
        QTest::newRow("offset up") << "updOffset" << true << "sem_SetZsensorOffsetRel(1)";
        QTest::newRow("offset down") << "updOffset" << false << "sem_SetZsensorOffsetRel(-1)";
    }
    void spinButtons() {
        QFETCH(QString, spin);
        QFETCH(bool, up);
        QFETCH(QString, call);
        Fixture f;
        f.load();
        // A refusal is not looked at: no beep.
        f.colctl.setResult(call.left(call.indexOf(u'(')), 0);
        // Two steps the same way: the second must send its call as well, although the control's
        // value already stands at that end.
        up ? f.stepUp(spin) : f.stepDown(spin);
        up ? f.stepUp(spin) : f.stepDown(spin);
        QCOMPARE(f.colctl.callTexts(), (QStringList{call, call}));
        QCOMPARE(f.value(spin), up ? 1 : 0);
        QCOMPARE(f.beep.count(), 0);
    }

    // The first close sets unloaded_, so the second sends no further stop command.
    void closeStopsReports() {
        Fixture f;
        f.load();
        f.form->close();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_StopZsensorAD()"});
    }
};

// The moc file is included here because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestZForm)
#include "test_z_form.moc"
