// The BCX adjustment window against the fake library: its start, the guarded
// reloads, typed values and sliders, the type and spot options, the beam
// adjust event and the arrow repeat, driven tick by tick.
#include "beam_signal/teasel32/frm_bcx.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace halvorn;
using teasel32::frmBCX;

namespace {

// Builds the window on the fake library without starting it, so a test can change the answers
// before Form_Load. As a member of the derived struct the form is destroyed before the base whose
// services it uses.
struct Fixture : test::WindowFixture {
    std::unique_ptr<frmBCX> form;
    // What the fake instrument currently holds. The three numbers differ, so a value landing in
    // the wrong row shows up.
    int16_t hor = 100;
    int16_t vert = 200;
    int16_t gain = 300;

    Fixture() {
        // The handlers read the members at call time, so a test that sets hor later changes the
        // next read. They capture this, so the fixture has to stay where it was built.
        colctl.setHandler("sem_GetBcxHorOffset", [this](const auto&) { return double(hor); });
        colctl.setHandler("sem_GetBcxVertOffset", [this](const auto&) { return double(vert); });
        colctl.setHandler("sem_GetBcxVertGain", [this](const auto&) { return double(gain); });
        // X and Y get different numbers, so swapped labels would be noticed.
        colctl.setResult("sem_GetBcxAdjCurHor", 512);
        colctl.setResult("sem_GetBcxAdjCurVert", 510);
        form = std::make_unique<frmBCX>(services());
        drive(*form);
    }

    // Started; the poll stopped so that only the test's own steps call.
    void load() {
        // The calls and beeps of the start are wiped, so a test's counts begin at zero. The
        // sliders then hold 100, 200 and 300 unless the test changed them first.
        QVERIFY(form->Form_Load());
        form->tmrBCX.stop();
        colctl.clearCalls();
        beep.reset();
    }

    // Opens the Adjust frame the way the instrument does, by the event, and forgets the reads it
    // caused. With AREA chosen this also empties the gain box.
    void beamModeOn() {
        semProc(link::EV_BCX_ADJ, 1);
        colctl.clearCalls();
    }
};

} // namespace

// Every test builds its own Fixture, so no slider position, call record or beep count carries over
// to the next.
class TestBcx : public QObject {
    Q_OBJECT
private slots:
    // Calls Form_Load directly, because load() would clear the very calls that are compared here.
    void startsTheAdjustment() {
        Fixture f;
        f.hor = 0; // the slider's own value: the box shows it all the same
        QVERIFY(f.form->Form_Load());
        // The comparison covers the order as well: the adjustment is switched on before anything
        // is read, and the cursor sizes follow last. No Abs setter appears although two sliders
        // move, which shows the guard working.
        QCOMPARE(
            f.colctl.callTexts(),
            (QStringList{"sem_SetBcxAdj(1)", "sem_GetBcxHorOffset()", "sem_GetBcxVertOffset()",
                         "sem_GetBcxVertGain()", "sem_GetBcxAdjCurHor()", "sem_GetBcxAdjCurVert()",
                         "sem_SetBcxAdjCurHorWidth(15)", "sem_SetBcxAdjCurVertWidth(15)"}));
        QCOMPARE(f.value("hsbHor"), 0);
        QCOMPARE(f.text("txtHor"), QStringLiteral("0"));
        QCOMPARE(f.value("hsbVert"), 200);
        QCOMPARE(f.text("txtVert"), QStringLiteral("200"));
        QCOMPARE(f.text("txtGain"), QStringLiteral("300"));
        QCOMPARE(f.text("lblX"), QStringLiteral("512"));
        QCOMPARE(f.text("lblY"), QStringLiteral("510"));
        QCOMPARE(f.text("lblXW"), QStringLiteral("15"));
        // Until the first beam adjust event the cursor can be moved but the values cannot be
        // adjusted.
        QVERIFY(!f.isEnabled("fraAdjust"));
        QVERIFY(f.isEnabled("fraCursor"));
        QVERIFY(f.isChecked("optType(0)"));
        QVERIFY(f.isChecked("optSpot(0)"));
        QVERIFY(f.form->tmrBCX.isActive());
        QCOMPARE(f.form->tmrBCX.interval(), 100);
        QVERIFY(!f.form->tmrCursor.isActive());
    }

    // A refusal by the instrument and a missing library must look the same to the user.
    void refusedStartEndsAfterOneBeep_data() {
        QTest::addColumn<bool>("unbound");
        QTest::newRow("refused") << false;
        QTest::newRow("library missing") << true;
    }
    void refusedStartEndsAfterOneBeep() {
        QFETCH(bool, unbound);
        Fixture f;
        if (unbound)
            f.colctl.setLibraryMissing();
        else
            f.colctl.setResult("sem_SetBcxAdj", 0);
        QVERIFY(!f.form->Form_Load());
        QCOMPARE(f.beep.count(), 1);
        // No read follows the refusal, so Form_Load returned before its reload.
        QCOMPARE(f.colctl.callCount("sem_GetBcxHorOffset"), 0);
        QVERIFY(!f.form->tmrBCX.isActive());
    }

    // A value the slider cannot show is not written: the slider stays, and
    // nothing goes back to the instrument, not even the LINE gain.
    void outOfRangeReadsLeaveTheSliders() {
        // The horizontal offset of 5000 is above 4095, so the slider stays at its initial 0 and
        // the box stays empty. Choosing LINE then reads the valid gain 300, and the event reads
        // -1, which the slider cannot take. No sem_SetBcxVertGainAbs follows, and 300 remains.
        Fixture f;
        f.hor = 5000;
        f.load();
        QCOMPARE(f.value("hsbHor"), 0);
        QCOMPARE(f.text("txtHor"), QString());
        f.click("optType(2)");
        f.gain = -1;
        f.colctl.clearCalls();
        f.semProc(link::EV_BCX_ADJ, 1);
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_GetBcxHorOffset()", "sem_GetBcxVertOffset()",
                              "sem_GetBcxVertGain()"}));
        QCOMPARE(f.value("hsbGain"), 300);
    }

    // The result column is what the fake setter returns, 1 for accepted and 0 for refused. A row
    // whose only call is the getter was rejected before sending, and its box is refilled with the
    // instrument's 100.
    void typedValues_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("beeps");
        QTest::newRow("4095") << "4095" << 1 << QStringList{"sem_SetBcxHorOffsetAbs(4095)"}
                              << "4095" << 4095 << 0;
        // Half a step above the limit: rounding first would give 4096, so the test of the range
        // has to come before it.
        QTest::newRow("4095.5 above")
            << "4095.5" << 1 << QStringList{"sem_GetBcxHorOffset()"} << "100" << 100 << 1;
        // Would round to 0 and pass if the range were tested after rounding.
        QTest::newRow("-0.4 below")
            << "-0.4" << 1 << QStringList{"sem_GetBcxHorOffset()"} << "100" << 100 << 1;
        // Rounding halves up would send 3 here; the next row would send 3 if the fraction were
        // just cut off.
        QTest::newRow("2.5 to even")
            << "2.5" << 1 << QStringList{"sem_SetBcxHorOffsetAbs(2)"} << "2" << 2 << 0;
        QTest::newRow("3.5 to even")
            << "3.5" << 1 << QStringList{"sem_SetBcxHorOffsetAbs(4)"} << "4" << 4 << 0;
        // Text without a leading number counts as 0, which is in range, so it is sent without a
        // beep.
        QTest::newRow("letters send 0")
            << "abc" << 1 << QStringList{"sem_SetBcxHorOffsetAbs(0)"} << "0" << 0 << 0;
        // 100.2 rounds to 100, where the slider already stands, so no slider change is reported.
        // The box must still turn from "100.2" into "100".
        QTest::newRow("the slider's value")
            << "100.2" << 1 << QStringList{"sem_SetBcxHorOffsetAbs(100)"} << "100" << 100 << 0;
        // The value is sent first and refused; the getter then restores the box. The slider was
        // never moved.
        QTest::newRow("refused") << "50" << 0
                                 << QStringList{"sem_SetBcxHorOffsetAbs(50)",
                                                "sem_GetBcxHorOffset()"}
                                 << "100" << 100 << 1;
    }
    void typedValues() {
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        QFETCH(QString, shown);
        QFETCH(int, slider);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        // The H Off box lies in the Adjust frame, which is disabled until the event.
        f.beamModeOn();
        f.colctl.setResult("sem_SetBcxHorOffsetAbs", result);
        f.enter("txtHor", typed);
        f.pressEnter("txtHor");
        // An accepted entry shows one setter call even though the slider moves as well, so the
        // guarded move did not send the value again.
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text("txtHor"), shown);
        QCOMPARE(f.value("hsbHor"), slider);
        QCOMPARE(f.beep.count(), beeps);
    }

    // Each row names the slider, the box beside it and the setter they share; the last one repeats
    // V Off with a refusing setter.
    void sliders_data() {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("result");
        QTest::newRow("H Off") << "hsbHor"
                               << "txtHor"
                               << "sem_SetBcxHorOffsetAbs" << 1;
        QTest::newRow("V Off") << "hsbVert"
                               << "txtVert"
                               << "sem_SetBcxVertOffsetAbs" << 1;
        QTest::newRow("V Off refused") << "hsbVert"
                                       << "txtVert"
                                       << "sem_SetBcxVertOffsetAbs" << 0;
    }
    void sliders() {
        QFETCH(QString, slider);
        QFETCH(QString, box);
        QFETCH(QString, setter);
        QFETCH(int, result);
        Fixture f;
        f.load();
        f.beamModeOn();
        // Kept because a refusal must leave exactly this text in the box.
        const QString before = f.text(box);
        f.colctl.setResult(setter, result);
        // Set from outside the guard, this acts like the user's own scrolling: one valueChanged
        // and one setter call.
        f.control<QScrollBar>(slider).setValue(1234);
        QCOMPARE(f.colctl.callTexts(), QStringList{setter + "(1234)"});
        QCOMPARE(f.text(box), result ? QStringLiteral("1234") : before);
        // The slider keeps the new position even when the instrument refused it; only the box
        // stays behind.
        QCOMPARE(f.value(slider), 1234);
        QCOMPARE(f.beep.count(), result ? 0 : 1);
    }

    // The gain is read for LINE alone. For SPOT its box must be empty and its controls disabled.
    void typeOptions_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("gainEnabled");
        QTest::addColumn<QString>("gainText");
        QTest::newRow("SPOT") << "optType(1)"
                              << QStringList{"sem_SetBcxAdjType(1)", "sem_GetBcxHorOffset()",
                                             "sem_GetBcxVertOffset()"}
                              << false << "";
        QTest::newRow("LINE") << "optType(2)"
                              << QStringList{"sem_SetBcxAdjType(2)", "sem_GetBcxHorOffset()",
                                             "sem_GetBcxVertOffset()", "sem_GetBcxVertGain()"}
                              << true << "999";
    }
    void typeOptions() {
        QFETCH(QString, option);
        QFETCH(QStringList, calls);
        QFETCH(bool, gainEnabled);
        QFETCH(QString, gainText);
        Fixture f;
        f.load();
        f.beamModeOn();
        // Differs from the 100 already shown, so the slider really moves and an unguarded reload
        // would leave a setter call in the list.
        f.hor = 11;
        f.gain = 999;
        f.click(option);
        // Reloaded under the guard: nothing goes back to the instrument.
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text("txtHor"), QStringLiteral("11"));
        // The frame was open before the click, so this shows the type change shutting it.
        QVERIFY(!f.isEnabled("fraAdjust"));
        // Their own state: the Adjust frame around them is disabled.
        QCOMPARE(f.form->txtGain->isEnabledTo(f.form->fraAdjust), gainEnabled);
        QCOMPARE(f.form->hsbGain->isEnabledTo(f.form->fraAdjust), gainEnabled);
        QCOMPARE(f.text("txtGain"), gainText);
    }

    // The handler returns at the refusal, ahead of any read and before the frame is disabled, so
    // the frame opened by the event is still enabled.
    void refusedTypeBeepsOnly() {
        Fixture f;
        f.load();
        f.beamModeOn();
        f.colctl.setResult("sem_SetBcxAdjType", 0);
        f.click("optType(2)");
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetBcxAdjType(2)"});
        QCOMPARE(f.beep.count(), 1);
        QVERIFY(f.isEnabled("fraAdjust"));
    }

    // The call column holds the command expected first, and reloads tells whether the three
    // getters follow it. A refused command must never be followed by a reload.
    void buttonsReload_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("SET") << "cmdSet"
                             << "sem_SetBcxAdjBeamMode()" << 1 << false;
        QTest::newRow("SET refused") << "cmdSet"
                                     << "sem_SetBcxAdjBeamMode()" << 0 << false;
        QTest::newRow("RESET") << "cmdReset"
                               << "sem_ResetBcxAdjBeamMode()" << 1 << true;
        QTest::newRow("RESET refused") << "cmdReset"
                                       << "sem_ResetBcxAdjBeamMode()" << 0 << false;
        QTest::newRow("SPOT2") << "optSpot(1)"
                               << "sem_SetBcxAdjSpotPosType(1)" << 1 << true;
        QTest::newRow("SPOT2 refused") << "optSpot(1)"
                                       << "sem_SetBcxAdjSpotPosType(1)" << 0 << false;
        // Refused on purpose: the cursor commands do nothing but beep, so a single row covers both
        // the call and the beep.
        QTest::newRow("C") << "cmdCenter"
                           << "sem_SetBcxAdjCurCenter()" << 0 << false;
        QTest::newRow("Pos2") << "cmdPos(1)"
                              << "sem_SetBcxAdjPos(1)" << 0 << false;
    }
    void buttonsReload() {
        QFETCH(QString, button);
        QFETCH(QString, call);
        QFETCH(int, result);
        QFETCH(bool, reloads);
        Fixture f;
        // The event is not sent here, because it would disable the Spot and Cursor frames that
        // hold some of these buttons.
        f.load();
        // The fake is keyed by the bare name, so the text is cut at the bracket:
        // "sem_SetBcxAdjPos(1)" gives "sem_SetBcxAdjPos".
        f.colctl.setResult(call.section('(', 0, 0), result);
        // The box shows 7 only if the values were read again; otherwise it still has the 100 from
        // the start.
        f.hor = 7;
        f.click(button);
        QStringList calls{call};
        if (reloads)
            calls << "sem_GetBcxHorOffset()"
                  << "sem_GetBcxVertOffset()"
                  << "sem_GetBcxVertGain()";
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text("txtHor"), reloads ? QStringLiteral("7") : QStringLiteral("100"));
        QCOMPARE(f.beep.count(), result ? 0 : 1);
    }

    // Both buttons sit in the Adjust frame, so the mode is switched on first. PRESET adds one call
    // and no read; the changed vertical offset shows up only through CANCEL's reload.
    void presetAndCancel() {
        Fixture f;
        f.load();
        f.beamModeOn();
        f.click("cmdPreset");
        f.vert = 5;
        f.click("cmdCancel");
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_PresetBcxAdjData()", "sem_CancelBcxAdjData()",
                              "sem_GetBcxHorOffset()", "sem_GetBcxVertOffset()",
                              "sem_GetBcxVertGain()"}));
        QCOMPARE(f.text("txtVert"), QStringLiteral("5"));
    }

    // The line column says whether LINE is chosen before the event, and adjust is the expected
    // state of the Adjust frame. The other two frames must be its opposite.
    void beamEvent_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("line");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("adjust");
        QTest::addColumn<QString>("gainText");
        QTest::newRow("on, AREA") << 1 << false
                                  << QStringList{"sem_GetBcxHorOffset()", "sem_GetBcxVertOffset()"}
                                  << true << "";
        // The value is a flag, not a number to compare with 1: whatever is not zero switches the
        // mode on.
        QTest::newRow("5 is on") << 5 << false
                                 << QStringList{"sem_GetBcxHorOffset()", "sem_GetBcxVertOffset()"}
                                 << true << "";
        // The gain read goes back through the slider's handler.
        QTest::newRow("on, LINE, gain changed")
            << 1 << true
            << QStringList{"sem_GetBcxHorOffset()", "sem_GetBcxVertOffset()",
                           "sem_GetBcxVertGain()", "sem_SetBcxVertGainAbs(777)"}
            << true << "777";
        // Switching off reads nothing and leaves the gain box alone, so it still shows the 300
        // from the start and not the 777 now held.
        QTest::newRow("off") << 0 << false << QStringList{} << false << "300";
    }
    void beamEvent() {
        QFETCH(int, value);
        QFETCH(bool, line);
        QFETCH(QStringList, calls);
        QFETCH(bool, adjust);
        QFETCH(QString, gainText);
        Fixture f;
        f.load();
        if (line) {
            // Choosing LINE moves no slider here, since the values are unchanged, but it does make
            // calls, which are cleared so that only the event's own remain.
            f.click("optType(2)");
            f.colctl.clearCalls();
        }
        // The slider still stands at 300, so for LINE the difference makes its handler send 777
        // back. For AREA the new gain is never read.
        f.gain = 777;
        f.semProc(link::EV_BCX_ADJ, value);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.isEnabled("fraAdjust"), adjust);
        QCOMPARE(f.isEnabled("fraCursor"), !adjust);
        QCOMPARE(f.isEnabled("fraSpot"), !adjust);
        QCOMPARE(f.text("txtGain"), gainText);
    }

    // The value 1 would open the Adjust frame if the event code were not checked first.
    void otherEventsIgnored() {
        Fixture f;
        f.load();
        f.semProc(link::EV_SCAN_SPEED, 1);
        QVERIFY(!f.isEnabled("fraAdjust"));
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }

    void eventArrivesOverTheConnection() {
        Fixture f;
        f.load();
        // Travels through the window's status connection, so it arrives some time later and the
        // test waits for the frame to open. The check after the wait is what reports a timeout.
        f.sendStatus(link::EV_BCX_ADJ, 1);
        (void)QTest::qWaitFor([&] { return f.isEnabled("fraAdjust"); }, test::WaitTimeout);
        QVERIFY(f.isEnabled("fraAdjust"));
    }

    // The test is the clock: each tmrCursor_Timer() call is one 10 ms tick.
    void arrowRepeats_data() {
        // Up and left step by -1, down and right by +1, and vertical arrows must use only the
        // vertical setter.
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("step");
        QTest::newRow("U") << "cmdVert(1)"
                           << "sem_SetBcxAdjCurVert(-1)";
        QTest::newRow("D") << "cmdVert(0)"
                           << "sem_SetBcxAdjCurVert(1)";
        QTest::newRow("R") << "cmdHor(0)"
                           << "sem_SetBcxAdjCurHor(1)";
        QTest::newRow("L") << "cmdHor(1)"
                           << "sem_SetBcxAdjCurHor(-1)";
    }
    void arrowRepeats() {
        QFETCH(QString, arrow);
        QFETCH(QString, step);
        Fixture f;
        f.load();
        f.form->show();
        QWidget& button = f.control(arrow);
        // The press merely starts the timer; the steps come from its ticks.
        QTest::mousePress(&button, Qt::LeftButton);
        // Nothing at the press itself.
        QCOMPARE(f.colctl.callTexts(), QStringList{});
        QVERIFY(f.form->tmrCursor.isActive());
        QCOMPARE(f.form->tmrCursor.interval(), 10);
        // The setter refuses from here on, to show that a failing step does not end the repeat.
        f.colctl.setResult(step.section('(', 0, 0), 0);
        // Called by hand, so the number of steps does not depend on real time: three ticks, three
        // calls, three beeps.
        for (int i = 0; i < 3; ++i)
            f.form->tmrCursor_Timer();
        QCOMPARE(f.colctl.callTexts(), (QStringList{step, step, step}));
        QCOMPARE(f.beep.count(), 3); // refused steps beep, the repeat goes on
        // The release ends the repeat even though each step was refused.
        QTest::mouseRelease(&button, Qt::LeftButton);
        QVERIFY(!f.form->tmrCursor.isActive());
    }

    // Only the left button may start or stop a move. With both buttons in play, the hold ends at
    // the left release.
    void rightButtonMovesNothing() {
        Fixture f;
        f.load();
        f.form->show();
        QWidget& button = f.control("cmdHor(0)");
        QTest::mousePress(&button, Qt::RightButton);
        QVERIFY(!f.form->tmrCursor.isActive());
        QTest::mouseRelease(&button, Qt::RightButton);
        QCOMPARE(f.colctl.callTexts(), QStringList{});
        // A right release does not stop a left hold either.
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::RightButton);
        QVERIFY(f.form->tmrCursor.isActive());
        QTest::mouseRelease(&button, Qt::LeftButton);
        QVERIFY(!f.form->tmrCursor.isActive());
    }

    void positionPoll() {
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetBcxAdjCurHor", 600);
        // This read now fails while the other one succeeds, so the two labels must be updated
        // independently.
        f.colctl.setUnbound("sem_GetBcxAdjCurVert");
        f.form->tmrBCX_Timer();
        QCOMPARE(f.text("lblX"), QStringLiteral("600"));
        QCOMPARE(f.text("lblY"), QStringLiteral("510")); // a failed read keeps the last
    }

    // One accepted and one refused size, each at the slider's upper limit of 240.
    void cursorSize_data() {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("result");
        QTest::newRow("XW 240") << "hsbXW"
                                << "lblXW"
                                << "sem_SetBcxAdjCurHorWidth" << 1;
        QTest::newRow("YW refused") << "hsbYW"
                                    << "lblYW"
                                    << "sem_SetBcxAdjCurVertWidth" << 0;
    }
    void cursorSize() {
        QFETCH(QString, slider);
        QFETCH(QString, label);
        QFETCH(QString, setter);
        QFETCH(int, result);
        Fixture f;
        f.load();
        f.colctl.setResult(setter, result);
        // The slider leaves its initial 15, which was already sent at the start and cleared by
        // load(), so just one call is expected.
        f.control<QScrollBar>(slider).setValue(240);
        QCOMPARE(f.colctl.callTexts(), QStringList{setter + "(240)"});
        // After a refusal the label still shows 15, the size last accepted, while the slider stays
        // at 240.
        QCOMPARE(f.text(label), result ? QStringLiteral("240") : QStringLiteral("15"));
        QCOMPARE(f.value(slider), 240);
    }

    void closeLeavesTheAdjustment() {
        Fixture f;
        f.load();
        f.form->show();
        // Set after load(), because the start uses the same call and has to succeed. Only the
        // switch-off is refused.
        f.colctl.setResult("sem_SetBcxAdj", 0);
        f.click("cmdClose");
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetBcxAdj(0)"});
        QCOMPARE(f.beep.count(), 1);
        // The refusal costs one beep, but the window closes and the poll stops all the same.
        QVERIFY(!f.form->isVisible());
        QVERIFY(!f.form->tmrBCX.isActive());
    }

    // The maximum size is fixed when the controls are built: growing by 200 is cut back to the
    // design size, while shrinking by 50 is allowed.
    void cannotGrowBeyondItsDesign() {
        Fixture f;
        f.load();
        f.form->show();
        const QSize design = f.form->size();
        f.form->resize(design.width() + 200, design.height() + 200);
        QCOMPARE(f.form->size(), design);
        f.form->resize(design.width() - 50, design.height() - 50);
        QCOMPARE(f.form->size(), QSize(design.width() - 50, design.height() - 50));
    }
};

// The tests create real widgets, which need the full application object that this macro sets up.
QTEST_MAIN(TestBcx)
#include "test_frm_bcx.moc"
