// The gun alignment check window against the fake library: what it saves and
// centres at opening, each step's line and calls, the judge of typed currents
// per step, input errors, the monitor events, and what it puts back at close.
#include "column_workbench/forms/al_form.h"
#include "column_workbench/forms/tests/list_lines.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::AL_FORM;
using column_workbench::Receiver;

namespace {

// The four alignment values all differ, so a mixed-up axis or a tilt taken for a shift shows in
// the calls at close. The voltage of 30 kV keeps opening from setting it.
struct Fixture : test::WindowFixture {
    std::unique_ptr<AL_FORM> form;

    Fixture() {
        colctl.setResult("sem_GetGunAlinTiltX", 101);
        colctl.setResult("sem_GetGunAlinTiltY", 102);
        colctl.setResult("sem_GetGunAlinShiftX", 103);
        colctl.setResult("sem_GetGunAlinShiftY", 104);
        colctl.setResult("sem_GetAccv", 30000);
        form = std::make_unique<AL_FORM>(services(), Receiver::InForm);
        drive(*form);
    }

    // Opening already centres both shifts, and those calls are cleared so that they are not taken
    // for the calls of a step.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }
};

} // namespace

class TestAlForm : public QObject {
    Q_OBJECT
private slots:
    // The voltage is set only when it is not already 30 kV. The last row keeps 30000 as the
    // prepared result, so it is the failed reading that leads to the request.
    void start_data() {
        QTest::addColumn<int>("accv");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("asksFor30kV");
        QTest::newRow("at 30 kV") << 30000 << true << false;
        QTest::newRow("at 10 kV") << 10000 << true << true;
        // A voltage that cannot be read counts as 0.
        QTest::newRow("unreadable") << 30000 << false << true;
    }
    void start() {
        QFETCH(int, accv);
        QFETCH(bool, readable);
        QFETCH(bool, asksFor30kV);
        Fixture f;
        f.colctl.setResult("sem_GetAccv", accv);
        f.colctl.setUnbound("sem_GetAccv", !readable);
        f.form->Form_Load();
        // The order matters: all four values are read before the shifts are centred. Read
        // afterwards, the shifts would be saved as 128 and the original setting lost.
        QStringList calls{"sem_GetGunAlinTiltX()",
                          "sem_GetGunAlinTiltY()",
                          "sem_GetGunAlinShiftX()",
                          "sem_GetGunAlinShiftY()",
                          "sem_SetGunAlinShiftXAbs(128)",
                          "sem_SetGunAlinShiftYAbs(128)",
                          "sem_GetAccv()"};
        if (asksFor30kV)
            calls << "sem_SetAccvAbs(30000)";
        QCOMPARE(f.colctl.callTexts(), calls);
        // The boxes show the centre value and not the 101 to 104 that were read, the tilt boxes
        // included, although opening sends no tilt.
        for (const char* box : {"Text1", "Text2", "Text3", "Text4"})
            QCOMPARE(f.text(box), QStringLiteral("128"));
        QCOMPARE(f.text("Text5"), QStringLiteral("36.32"));
        QCOMPARE(f.text("AL_FORM"), QStringLiteral("Gun Alignment"));
    }

    // AL1 and AL2 buttons of the same axis and end send the same tilt, 0 for Min and 255 for Max;
    // only the line and the expected current differ. The limits are 10 % either side: 500 gives
    // 450 to 550, and 314.5 gives 283.05 to 345.95. The sign turns round between the two: AL1 is
    // negative at Min, AL2 at Max.
    void steps_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tilt");
        QTest::newRow("AL1 X Min") << "Command13"
                                   << "Min  "
                                   << "AL1 X  Min  (-)450.0--(-)550.0mA"
                                   << "sem_SetGunAlinTiltXAbs(0)";
        QTest::newRow("AL1 Y Min") << "Command14"
                                   << "Min"
                                   << "AL1 Y  Min    (-)450.0-- (-)550.0mA"
                                   << "sem_SetGunAlinTiltYAbs(0)";
        QTest::newRow("AL1 X Max") << "Command11"
                                   << "Max  "
                                   << "AL1 X  Max    450.0--550.0mA"
                                   << "sem_SetGunAlinTiltXAbs(255)";
        QTest::newRow("AL1 Y Max") << "Command12"
                                   << "Max "
                                   << "AL1 Y  Max    450.0--550.0mA"
                                   << "sem_SetGunAlinTiltYAbs(255)";
        QTest::newRow("AL2 X Min") << "Command17"
                                   << "Min "
                                   << "AL2 X  Min    283.05--345.95 mA"
                                   << "sem_SetGunAlinTiltXAbs(0)";
        QTest::newRow("AL2 Y Min") << "Command18"
                                   << "Min "
                                   << "AL2 Y Min    283.05--345.95 mA"
                                   << "sem_SetGunAlinTiltYAbs(0)";
        QTest::newRow("AL2 X Max") << "Command15"
                                   << "Max "
                                   << "AL2 X  Max    (-)283.05--(-)345.95mA"
                                   << "sem_SetGunAlinTiltXAbs(255)";
        QTest::newRow("AL2 Y Max") << "Command16"
                                   << "Max "
                                   << "AL2 Y  Max    (-)283.05--(-)345.95mA"
                                   << "sem_SetGunAlinTiltYAbs(255)";
    }
    // Checks that a button writes its line without depending on any answer from the library.
    void steps() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, line);
        QFETCH(QString, tilt);
        Fixture f;
        f.load();
        // The line stays even when the calls fail.
        f.colctl.setLibraryMissing();
        f.click(button);
        QCOMPARE(f.text(button), caption);
        QCOMPARE(test::listLines(f), QStringList{line});
        // Calls are recorded although they fail, and a failure does not stop the ones after it.
        // Both shifts are centred again before each tilt, so a step starts from the same shift
        // whatever happened before.
        QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_SetGunAlinShiftXAbs(128)",
                                                    "sem_SetGunAlinShiftYAbs(128)", tilt}));
        // Failed calls make no sound in this window.
        QCOMPARE(f.beep.count(), 0);
    }

    // The step pressed last chooses the window, so the same 300 is "OK" at step 5, with 283.05 to
    // 345.95, and "NG" at step 7, where the window is negative. Limits count as inside: 450, -450
    // and 345.95 all pass, while 449.9 and -449 fail.
    void judge_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::newRow("450 at step 3") << "Command11"
                                       << "450"
                                       << "Results      450mA    OK";
        QTest::newRow("449.9 at step 3") << "Command11"
                                         << "449.9"
                                         << "Results      449.9mA    NG";
        QTest::newRow("-450 at step 1") << "Command13"
                                        << "-450"
                                        << "Results      -450mA    OK";
        QTest::newRow("-449 at step 1") << "Command13"
                                        << "-449"
                                        << "Results      -449mA    NG";
        QTest::newRow("300 at step 7") << "Command15"
                                       << "300"
                                       << "Results      300mA    NG";
        QTest::newRow("300 at step 5") << "Command17"
                                       << "300"
                                       << "Results      300mA    OK";
        QTest::newRow("bound at step 5") << "Command17"
                                         << "345.95"
                                         << "Results      345.95mA    OK";
        // The text is judged as the number 500 but written to the line unchanged, with its leading
        // zero.
        QTest::newRow("as typed") << "Command11"
                                  << "0500"
                                  << "Results      0500mA    OK";
        // A leading blank does not prevent reading the number. It is kept in the line, which
        // therefore has seven blanks before the 7 instead of six.
        QTest::newRow("blank before") << "Command12"
                                      << " 7"
                                      << "Results       7mA    NG";
    }
    void judge() {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        Fixture f;
        f.load();
        f.click(button);
        f.enter("Text5", typed);
        f.click("Command1");
        // Pressed twice on purpose: judging does not use up the step, so the same current gives
        // the same line again.
        f.click("Command1");
        // The line written by the step button is skipped.
        QCOMPARE(test::listLines(f).mid(1), (QStringList{line, line}));
        QCOMPARE(f.boxes.count(), 0);
    }

    // Without a step there is no window to judge against, and the button does nothing. "abc" would
    // bring the message box after a step, so its absence shows that the step is checked before the
    // text.
    void judgeBeforeAnyStep() {
        Fixture f;
        f.load();
        f.enter("Text5", "abc");
        f.click("Command1");
        QCOMPARE(test::listLines(f), QStringList{});
        QCOMPARE(f.boxes.count(), 0);
    }

    // Every text here has to end in the same message, whichever check refuses it.
    void inputErrors_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("abc") << "abc";
        QTest::newRow("X1") << "X1";
        // Passes the text test but is no number.
        QTest::newRow("12x") << "12x";
        QTest::newRow("zz") << "zz";
        // The largest single-precision value is about 3.4e38, so 1e39 is a well-formed number that
        // still cannot be held.
        QTest::newRow("beyond single precision") << "1e39";
    }
    void inputErrors() {
        QFETCH(QString, typed);
        Fixture f;
        f.load();
        // A step has to be chosen first; otherwise the button would do nothing and no message
        // would appear.
        f.click("Command11");
        f.enter("Text5", typed);
        f.click("Command1");
        // The one line is that of the step; the refused text adds none.
        QCOMPARE(test::listLines(f).size(), 1);
        QCOMPARE(f.boxes.texts(), QStringList{" Input Error"});
        QCOMPARE(f.boxes.last().buttons, platform::MessageBox::OkOnly);
    }

    // The value 7 differs from the 128 that opening puts in every box, so the one box that changed
    // stands out. Each gun code moves its own box alone, and the last two codes must leave all
    // four as they were, the voltage among them because this window does not show it.
    void events_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("tilt X") << int(link::EV_GUN_TILT_X)
                                << QStringList{"7", "128", "128", "128"};
        QTest::newRow("tilt Y") << int(link::EV_GUN_TILT_Y)
                                << QStringList{"128", "7", "128", "128"};
        QTest::newRow("shift X") << int(link::EV_GUN_SHIFT_X)
                                 << QStringList{"128", "128", "7", "128"};
        QTest::newRow("shift Y") << int(link::EV_GUN_SHIFT_Y)
                                 << QStringList{"128", "128", "128", "7"};
        QTest::newRow("36") << int(link::EV_CODE_36) << QStringList{"128", "128", "128", "128"};
        QTest::newRow("17") << int(link::EV_ACCV) << QStringList{"128", "128", "128", "128"};
    }
    void events() {
        QFETCH(int, code);
        QFETCH(QStringList, boxes);
        Fixture f;
        f.load();
        // Given to the form directly, so the boxes can be compared at once without waiting for the
        // connection.
        f.semProc(int16_t(code), 7);
        const QStringList shown{f.text("Text1"), f.text("Text2"), f.text("Text3"), f.text("Text4")};
        QCOMPARE(shown, boxes);
    }

    // The test above goes past the connection; this one shows that opening the window really
    // connects it to the status events.
    void eventOverTheConnection() {
        Fixture f;
        f.load();
        f.sendStatus(link::EV_GUN_TILT_Y, 200);
        (void)QTest::qWaitFor([&] { return f.text("Text2") == "200"; }, test::WaitTimeout);
        QCOMPARE(f.text("Text2"), QStringLiteral("200"));
    }

    void closePutsBack() {
        Fixture f;
        f.load();
        // One AL1 and one AL2 step leave tilt X at 255 and tilt Y at 0, both away from the values
        // read at opening.
        f.click("Command11");
        f.click("Command18");
        // Only the calls made by closing are of interest from here on.
        f.colctl.clearCalls();
        f.form->close();
        // The shifts go back first and then the tilts, each to the value read at opening and not
        // to the centre. The voltage is not among the calls.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetGunAlinShiftXAbs(103)", "sem_SetGunAlinShiftYAbs(104)",
                              "sem_SetGunAlinTiltXAbs(101)", "sem_SetGunAlinTiltYAbs(102)"}));
    }

    // A value that could not be read at opening is not written back as 0.
    void closeRestoresOnlyWhatWasRead() {
        // One tilt and one shift fail, on different axes, so each of the four values must remember
        // for itself whether it was read. The failures are set before load(), since that is when
        // the values are saved.
        Fixture f;
        f.colctl.setUnbound("sem_GetGunAlinTiltY");
        f.colctl.setUnbound("sem_GetGunAlinShiftX");
        f.load();
        f.form->close();
        // The two that were read are still put back, in the usual order; a missing value does not
        // hold up the rest.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetGunAlinShiftYAbs(104)", "sem_SetGunAlinTiltXAbs(101)"}));
    }
};

QTEST_MAIN(TestAlForm)
#include "test_al_form.moc"
