// The BEIW detector adjustment window against the fake library: its start,
// the mode table, the range and suppress buttons, the shadow level steps and
// the status events, by what it sends, beeps and shows.
#include "beam_signal/madder32/frm_beiw_adj.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace halvorn;
using madder32::frmBeiwAdj;

namespace {

// The text colour that counts as highlighted. The check compares colours exactly, so another shade
// of blue reads as not highlighted.
const QColor Blue(0, 0, 255);

// Owns the window under test together with the fake library's answers. The form is a member of the
// derived struct, so it is destroyed before the base whose services it was built with. The filter
// handler keeps a pointer to this object, so a fixture must stay where it was created.
struct Fixture : test::WindowFixture {
    std::unique_ptr<frmBeiwAdj> form;
    int16_t filter = 0;

    Fixture() {
        // A handler, not a fixed result, so that a test can change the channel after the start and
        // the next read sees the new value.
        colctl.setHandler("sem_GetFilter", [this](const auto&) { return double(filter); });
        colctl.setResult("sem_GetShadowLevel", 5);
        // 16 appears in the offset box as "10h" and moves the slider away from 0. Tests that
        // expect another start value must replace these results before Form_Load runs.
        colctl.setResult("sem_GetSuppressOff", 16);
        colctl.setResult("sem_GetCL", 2000);
        colctl.setResult("sem_GetSpotSize", 20);
        form = std::make_unique<frmBeiwAdj>(services());
        drive(*form);
    }

    // Runs the start and then drops the calls and beeps it caused, so that a later comparison
    // lists only what the test itself triggers. It leaves the window in Normal mode with COMPO
    // selected and the channel taken from the filter member.
    void load() {
        form->Form_Load();
        colctl.clearCalls();
        beep.reset();
    }

    // Asks the widget for its own foreground role, because labels and push buttons draw their text
    // with different palette roles. The Active group is named explicitly, so the answer does not
    // depend on which window has the focus.
    bool highlighted(const QString& name) {
        QWidget& w = control(name);
        return w.palette().color(QPalette::Active, w.foregroundRole()) == Blue;
    }
};

} // namespace

class TestBeiwAdj : public QObject {
    Q_OBJECT
private slots:
    // Pins the complete order of calls at the start. Selecting an option or moving a slider runs
    // its handler, so values just read go back to the instrument: channel 0 is read and then sent,
    // and so is the offset -256.
    void startsInNormalMode() {
        Fixture f;
        f.colctl.setResult("sem_GetSuppressOff", -256);
        f.form->Form_Load();
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_GetShadowLevel(0)", "sem_GetSuppressOff()",
                              // Normal's handler: COMPO selected, then sent again.
                              "sem_SetBeiAdjustMode(0)", "sem_SetIms(3)", "sem_SetIms(3)",
                              "sem_SetBeiAdjustMode(0)", "sem_GetFilter()", "sem_SetFilter(0)",
                              // The slider's change handler sends the value read.
                              "sem_SetSuppressOff(-256)", "sem_GetCL()", "sem_SetCLAbsEx(2000)",
                              "sem_GetSpotSize()", "sem_SetIms(3)", "sem_SetPolarity(0)"}));
        // Silence also shows that the fake library answers calls without a set result as
        // successes, since a result of 0 from a checked setter would beep.
        QCOMPARE(f.beep.count(), 0);
        QCOMPARE(f.text("txtShadow"), QStringLiteral("5"));
        QCOMPARE(f.text("txtSprText"), QStringLiteral("-100h"));
        QCOMPARE(f.value("hsbSpr"), -256);
        QCOMPARE(f.value("hsbspot"), 2000);
        QCOMPARE(f.text("lblspot"), QStringLiteral("20"));
        QVERIFY(f.isChecked("Option5"));
        QVERIFY(f.highlighted("Option5"));
        QVERIFY(f.isChecked("Option7"));
        QVERIFY(!f.isEnabled("Frafilter"));
        QVERIFY(!f.isEnabled("fraShadow"));
        QVERIFY(f.isEnabled("FraSig1"));
        QVERIFY(f.isEnabled("fragain"));
        QVERIFY(f.isEnabled("fraSuppress"));
        // The suppress frame is enabled in Normal mode, but its two value labels are not; they are
        // tied to Mode2.
        QVERIFY(!f.isEnabled("Lbl500h"));
        QVERIFY(!f.isEnabled("LblB00h"));
    }

    // Only CH1 leaves Preset enabled at the start. A read channel outside 1 to 3 falls back to
    // CH1, so 7 selects Optch1 and enables Preset too. A status event treats such values
    // differently, as the filter event rows show.
    void presetAtStartFollowsTheChannel_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("preset");
        QTest::newRow("CH1") << 0 << "Optch1" << true;
        QTest::newRow("CH2") << 1 << "Optch2" << false;
        QTest::newRow("CH3") << 2 << "Optch3" << false;
        QTest::newRow("CH4") << 3 << "Optch4" << false;
        QTest::newRow("other reads as CH1") << 7 << "Optch1" << true;
    }
    void presetAtStartFollowsTheChannel() {
        QFETCH(int, filter);
        QFETCH(QString, channel);
        QFETCH(bool, preset);
        Fixture f;
        // Must be set before Form_Load, which reads the channel once and derives both the
        // selection and the Preset state from it.
        f.filter = int16_t(filter);
        f.form->Form_Load();
        QVERIFY(f.isChecked(channel));
        QCOMPARE(f.isEnabled("cmdPreset"), preset);
    }

    // A value outside the slider's range is not written into it, so nothing
    // goes back to the instrument.
    void outOfRangeReadsLeaveTheSliders() {
        Fixture f;
        f.colctl.setResult("sem_GetSuppressOff", 3000);
        f.colctl.setResult("sem_GetCL", -5);
        f.form->Form_Load();
        QCOMPARE(f.value("hsbSpr"), 0);
        QCOMPARE(f.value("hsbspot"), 0);
        QCOMPARE(f.colctl.callCount("sem_SetSuppressOff"), 0);
        QCOMPARE(f.colctl.callCount("sem_SetCLAbsEx"), 0);
        // The box takes the value as read, without the slider's limits: 3000 is 11 * 256 + 184,
        // shown as "BB8h", while the slider stays at 0.
        QCOMPARE(f.text("txtSprText"), QStringLiteral("BB8h"));
    }

    // Each row starts from Normal with COMPO and CH1 selected, and lists the calls of one click.
    // An option that is already selected does not run its handler again, so the number of calls
    // depends on this starting state.
    void modes_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("calls");
        // Enabled: fraShadow, fragain, "500h" label, FraSig1, Frafilter, cmdPreset.
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("signal");
        // sem_SetIms(3) appears once because COMPO was already selected, leaving only the mode's
        // own call. Channel 2 differs from the CH1 of the start, so selecting CH3 sends
        // sem_SetFilter(2).
        QTest::newRow("Mode1") << "Option1" << 2
                               << QStringList{"sem_SetBeiAdjustMode(1)", "sem_SetIms(3)",
                                              "sem_GetFilter()", "sem_SetFilter(2)"}
                               << "000011"
                               << "Option7";
        // Differs from the row above only in the channel: at 3 the last digit becomes 0, so Preset
        // is disabled while the channel frame stays enabled.
        QTest::newRow("Mode1 at CH4 disables Preset")
            << "Option1" << 3
            << QStringList{"sem_SetBeiAdjustMode(1)", "sem_SetIms(3)", "sem_GetFilter()",
                           "sem_SetFilter(3)"}
            << "000010"
            << "Option7";
        // The mode presses Range H and then "B00h", which gives sem_SetBeiRange(0) followed by
        // sem_SetSuppress(2816), where 2816 is 11 * 256 or B00h. Channel 0 is already selected, so
        // the read is not followed by sem_SetFilter.
        QTest::newRow("Mode2") << "Option2" << 0
                               << QStringList{"sem_SetBeiAdjustMode(2)", "sem_SetBeiRange(0)",
                                              "sem_SetSuppress(2816)", "sem_SetIms(3)",
                                              "sem_GetFilter()"}
                               << "011000"
                               << "Option7";
        // The signal changes from COMPO to SHADOW, so sem_SetIms(4) is sent twice: once by the
        // option's handler and once by the mode itself.
        QTest::newRow("Mode3") << "Option3" << 1
                               << QStringList{"sem_SetBeiAdjustMode(3)", "sem_SetIms(4)",
                                              "sem_SetIms(4)", "sem_GetFilter()",
                                              "sem_SetFilter(1)"}
                               << "110000"
                               << "Option8";
        // Mode4 does not read the channel, so the filter value in this row has no effect. Preset
        // was enabled by the start at CH1 and is disabled by the mode.
        QTest::newRow("Mode4") << "Option4" << 0
                               << QStringList{"sem_SetBeiAdjustMode(4)", "sem_SetIms(2)",
                                              "sem_SetIms(2)"}
                               << "010000"
                               << "Option6";
    }
    void modes() {
        QFETCH(QString, option);
        QFETCH(int, filter);
        QFETCH(QStringList, calls);
        QFETCH(QString, enabled);
        QFETCH(QString, signal);
        Fixture f;
        f.load();
        // Changed after the start, so the window still has CH1 selected and the new channel
        // reaches it only if the mode reads it.
        f.filter = int16_t(filter);
        f.click(option);
        QCOMPARE(f.colctl.callTexts(), calls);
        const QStringList names{"fraShadow", "fragain",   "Lbl500h",
                                "FraSig1",   "Frafilter", "cmdPreset"};
        // Collects the six states in one string, so a failed comparison shows the whole pattern
        // and not just the first control that differs.
        QString shown;
        for (const QString& name : names)
            shown += f.isEnabled(name) ? u'1' : u'0';
        QCOMPARE(shown, enabled);
        QVERIFY(f.isChecked(signal));
        QVERIFY(f.highlighted(option));
        QVERIFY(!f.highlighted("Option5"));
        QCOMPARE(f.beep.count(), 0);
    }

    // Coming from TOPO, COMPO has to be selected anew, so its handler sends sem_SetIms(3) before
    // the mode sends it again. No channel is read here: the read in the start sequence belongs to
    // Form_Load and not to Normal's handler.
    void backToNormalSelectsCompoFirst() {
        Fixture f;
        f.load();
        f.click("Option4"); // TOPO
        f.colctl.clearCalls();
        f.click("Option5");
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetBeiAdjustMode(0)", "sem_SetIms(3)", "sem_SetIms(3)"}));
        QVERIFY(f.isEnabled("FraSig1"));
        QVERIFY(!f.isEnabled("Frafilter"));
    }

    // A refused mode is still recorded: the instrument answers 0, the window beeps once, and
    // AdjustMode is 3 all the same. Later handlers that depend on the mode therefore follow the
    // option clicked.
    void refusedModeBeeps() {
        Fixture f;
        f.load();
        f.colctl.setResult("sem_SetBeiAdjustMode", 0);
        f.click("Option3");
        QCOMPARE(f.beep.count(), 1);
        QCOMPARE(f.form->AdjustMode, int16_t(3));
    }

    // With CH4 read, Preset is disabled before the press in each row, so true means that the press
    // enabled it. In Mode1 the effect of Range L depends on the instrument's answer; in Mode3 it
    // does not.
    void rangeButtons_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("preset");
        QTest::addColumn<int>("beeps");
        QTest::newRow("Normal, H") << "Option5"
                                   << "cmdRangeH" << 1 << false << 0;
        QTest::newRow("Normal, L") << "Option5"
                                   << "cmdRangeL" << 1 << false << 0;
        QTest::newRow("Mode1, L done") << "Option1"
                                       << "cmdRangeL" << 1 << true << 0;
        QTest::newRow("Mode1, L refused") << "Option1"
                                          << "cmdRangeL" << 0 << false << 1;
        QTest::newRow("Mode1, H refused") << "Option1"
                                          << "cmdRangeH" << 0 << true << 1;
        QTest::newRow("Mode2, L") << "Option2"
                                  << "cmdRangeL" << 1 << true << 0;
        QTest::newRow("Mode3, L refused still enables") << "Option3"
                                                        << "cmdRangeL" << 0 << true << 1;
        QTest::newRow("Mode3, H") << "Option3"
                                  << "cmdRangeH" << 1 << false << 0;
        QTest::newRow("Mode4, L") << "Option4"
                                  << "cmdRangeL" << 1 << false << 0;
    }
    void rangeButtons() {
        QFETCH(QString, mode);
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(bool, preset);
        QFETCH(int, beeps);
        Fixture f;
        f.filter = 3; // CH4: Mode1 leaves Preset disabled
        f.load();
        f.click(mode);
        // Drops what the mode change may have beeped, so the count covers the range button alone.
        f.beep.reset();
        // Set only after the mode click, because Mode2 presses Range H itself and would otherwise
        // receive the result meant for the button.
        f.colctl.setResult("sem_SetBeiRange", result);
        // Mode1 disables the GAIN frame; its rule is tested on the handlers.
        if (button == "cmdRangeH")
            f.form->cmdRangeH_Click();
        else
            f.form->cmdRangeL_Click();
        QCOMPARE(f.isEnabled("cmdPreset"), preset);
        QCOMPARE(f.beep.count(), beeps);
        // The highlight follows the button pressed even when the instrument refuses, as the rows
        // with result 0 show. The suppress buttons behave differently.
        const bool high = button == "cmdRangeH";
        QCOMPARE(f.highlighted("lblrengeH"), high);
        QCOMPARE(f.highlighted("lblrengeL"), !high);
    }

    // The labels name hexadecimal values: 500h is 5 * 256 = 1280 and B00h is 11 * 256 = 2816. A
    // refused press beeps and leaves both labels without highlight.
    void suppressButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("highlight500");
        QTest::addColumn<bool>("highlightB00");
        QTest::newRow("500h") << "cmdSupp500" << 1 << "sem_SetSuppress(1280)" << true << false;
        QTest::newRow("B00h") << "cmdSuppB00" << 1 << "sem_SetSuppress(2816)" << false << true;
        QTest::newRow("500h refused")
            << "cmdSupp500" << 0 << "sem_SetSuppress(1280)" << false << false;
    }
    void suppressButtons() {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(QString, call);
        QFETCH(bool, highlight500);
        QFETCH(bool, highlightB00);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_SetSuppress", result);
        f.click(button);
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        QCOMPARE(f.beep.count(), result ? 0 : 1);
        QCOMPARE(f.highlighted("Lbl500h"), highlight500);
        QCOMPARE(f.highlighted("LblB00h"), highlightB00);
    }

    // The step starts from the text in the box and stays within 1 to 10. At a limit the same value
    // is sent again, and an empty box counts as 0, so one step up gives 1.
    void shadowLevelSteps_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("call");
        QTest::newRow("up") << "5" << true << "6"
                            << "sem_SetShadowLevel(6)";
        QTest::newRow("down") << "5" << false << "4"
                              << "sem_SetShadowLevel(4)";
        QTest::newRow("up at 10 sends 10 again") << "10" << true << "10"
                                                 << "sem_SetShadowLevel(10)";
        QTest::newRow("down at 1 sends 1 again") << "1" << false << "1"
                                                 << "sem_SetShadowLevel(1)";
        QTest::newRow("down from 2") << "2" << false << "1"
                                     << "sem_SetShadowLevel(1)";
        QTest::newRow("empty box up") << "" << true << "1"
                                      << "sem_SetShadowLevel(1)";
    }
    void shadowLevelSteps() {
        QFETCH(QString, shown);
        QFETCH(bool, up);
        QFETCH(QString, after);
        QFETCH(QString, call);
        Fixture f;
        f.load();
        f.click("Option3"); // the SHADOW LEVEL frame is enabled in Mode3
        // The click on Mode3 sends its own calls, which would otherwise precede the one step
        // expected here.
        f.colctl.clearCalls();
        f.form->txtShadow->setText(shown);
        if (up)
            f.stepUp("updShadow");
        else
            f.stepDown("updShadow");
        QCOMPARE(f.text("txtShadow"), after);
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
    }

    // The new values must differ from the 16 and 2000 loaded at the start, because a scroll bar
    // reports no change when it is set to the value it already holds.
    void slidersSend() {
        Fixture f;
        f.load();
        f.colctl.setResult("sem_SetSuppressOff", 0);
        f.colctl.setResult("sem_SetCLAbsEx", 0);
        f.form->hsbSpr->setValue(-100);
        f.form->hsbspot->setValue(5000);
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetSuppressOff(-100)", "sem_SetCLAbsEx(5000)"}));
        // The offset beeps on 0, the spot slider's result is not looked at;
        // neither box follows the slider.
        QCOMPARE(f.beep.count(), 1);
        QCOMPARE(f.text("txtSprText"), QStringLiteral("10h"));
        QCOMPARE(f.text("lblspot"), QStringLiteral("20"));
    }

    // These events only update a display. The row with -256 also shows that the offset slider is
    // left alone: moving it would send sem_SetSuppressOff, and the test expects no call.
    void events_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("spot size") << int(link::EV_SPOT_SIZE) << 42 << "lblspot"
                                   << "42";
        QTest::newRow("shadow level") << int(link::EV_SHADOW_LEVEL) << 7 << "txtShadow"
                                      << "7";
        QTest::newRow("suppress offset") << int(link::EV_SUPPRESS_OFFSET) << 255 << "txtSprText"
                                         << "FFh";
        QTest::newRow("negative suppress offset")
            << int(link::EV_SUPPRESS_OFFSET) << -256 << "txtSprText"
            << "-100h";
        QTest::newRow("zero suppress offset") << int(link::EV_SUPPRESS_OFFSET) << 0 << "txtSprText"
                                              << "0h";
        QTest::newRow("other code ignored") << int(link::EV_CONTRAST) << 9 << "txtShadow"
                                            << "5";
    }
    void events() {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, control);
        QFETCH(QString, text);
        Fixture f;
        f.load();
        f.semProc(int16_t(code), value);
        QCOMPARE(f.text(control), text);
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }

    // Values 2, 3 and 4 select TOPO, COMPO and SHADOW. Selecting a different option runs its
    // handler, so the instrument gets its own signal back once; a signal that is already selected
    // causes no call.
    void signalEvent_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("TOPO") << 2 << "Option6" << QStringList{"sem_SetIms(2)"};
        QTest::newRow("COMPO already selected") << 3 << "Option7" << QStringList{};
        QTest::newRow("SHADOW") << 4 << "Option8" << QStringList{"sem_SetIms(4)"};
        QTest::newRow("0 changes nothing") << 0 << "Option7" << QStringList{};
        QTest::newRow("1 changes nothing") << 1 << "Option7" << QStringList{};
    }
    void signalEvent() {
        QFETCH(int, value);
        QFETCH(QString, selected);
        QFETCH(QStringList, calls);
        Fixture f;
        f.load();
        f.semProc(link::EV_SIGNAL, value);
        QVERIFY(f.isChecked(selected));
        QCOMPARE(f.colctl.callTexts(), calls);
        // The start selects COMPO without highlighting it, so for 0 and 1 the selected option is
        // still plain. Value 3 highlights it although the selection does not change, so the
        // highlight does not depend on the option's handler.
        QCOMPARE(f.highlighted(selected), value >= 2);
    }

    // An event accepts channels 0 to 3 and ignores others: 4 leaves CH1 selected and without
    // highlight. Only a channel read from the instrument falls back to CH1.
    void filterEvent_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("CH1 already selected") << 0 << "Optch1" << QStringList{};
        QTest::newRow("CH3") << 2 << "Optch3" << QStringList{"sem_SetFilter(2)"};
        QTest::newRow("out of range") << 4 << "Optch1" << QStringList{};
    }
    void filterEvent() {
        QFETCH(int, value);
        QFETCH(QString, selected);
        QFETCH(QStringList, calls);
        Fixture f;
        f.load();
        f.semProc(link::EV_FILTER, value);
        QVERIFY(f.isChecked(selected));
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.highlighted(selected), value <= 3);
    }

    // Range 0 highlights H and 1 highlights L, taking the highlight from the other label. The
    // suppress labels are enabled by this event only while AdjustMode is Mode2.
    void rangeEventEnablesSuppressLabelsInMode2Only() {
        Fixture f;
        f.load();
        f.semProc(link::EV_BEI_RANGE, 0);
        QVERIFY(f.highlighted("lblrengeH"));
        QVERIFY(!f.isEnabled("Lbl500h"));
        f.semProc(link::EV_BEI_RANGE, 1);
        QVERIFY(f.highlighted("lblrengeL"));
        QVERIFY(!f.highlighted("lblrengeH"));
        f.click("Option2");
        // Mode2 has already enabled this label, so it is disabled by hand to make the effect of
        // the event visible.
        f.form->Lbl500h->setEnabled(false);
        f.semProc(link::EV_BEI_RANGE, 0);
        QVERIFY(f.isEnabled("Lbl500h"));
        QVERIFY(f.isEnabled("LblB00h"));
        f.semProc(link::EV_BEI_RANGE, 5);
        QVERIFY(f.highlighted("lblrengeH"));
    }

    void eventsArriveOverTheConnection() {
        Fixture f;
        f.load();
        // Travels through the status connection instead of calling SemProc directly, so the text
        // changes only once the event loop has run. The result of the wait is dropped because the
        // comparison after it fails with the actual text if the time runs out.
        f.sendStatus(link::EV_SHADOW_LEVEL, 9);
        (void)QTest::qWaitFor([&] { return f.text("txtShadow") == "9"; }, test::WaitTimeout);
        QCOMPARE(f.text("txtShadow"), QStringLiteral("9"));
    }

    // Closing sends sem_CloseBeiAdjustMode twice, once from the button and once from the unload
    // that runs as the window closes. Both get 0, which gives the two beeps, and the window closes
    // in spite of the refusals.
    void buttonsAndClose() {
        Fixture f;
        f.load();
        // The window must be visible first, or the final check that it is hidden would prove
        // nothing.
        f.form->show();
        f.click("cmdCont");
        f.click("cmdPreset");
        f.colctl.setResult("sem_CloseBeiAdjustMode", 0);
        f.click("cmdClose");
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetContAbs(5119)", "sem_PresetBeiData()",
                              "sem_CloseBeiAdjustMode()", "sem_CloseBeiAdjustMode()"}));
        QCOMPARE(f.beep.count(), 2);
        QVERIFY(!f.form->isVisible());
    }

    // The level comes from the start, the arrows and the status events; a typed digit must leave
    // the 5 in place, since the next step would start from the text shown.
    void displayBoxesTakeNoTyping() {
        Fixture f;
        f.load();
        f.form->show();
        f.type("txtShadow", "3");
        QCOMPARE(f.text("txtShadow"), QStringLiteral("5"));
    }

    void suppressText_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0h";
        QTest::newRow("255") << 255 << "FFh";
        QTest::newRow("-256") << -256 << "-100h";
        QTest::newRow("2047") << 2047 << "7FFh";
        QTest::newRow("-2048") << -2048 << "-800h";
        // The magnitude of the lowest value, 80000000h, does not fit in a signed 32-bit integer.
        // The digits therefore cannot come from negating the value in its own type, which would
        // overflow.
        QTest::newRow("lowest 32-bit") << int(INT32_MIN) << "-80000000h";
    }
    void suppressText() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(madder32::suppressText(value), text);
    }
};

// Supplies a main that creates the application object, which the widgets need before a fixture can
// build the form.
QTEST_MAIN(TestBeiwAdj)
#include "test_frm_beiw_adj.moc"
