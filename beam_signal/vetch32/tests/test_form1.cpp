// The magnification cursor calibration window against the fake library: the
// packed preset records, the start and unload calls, the modes, typed and
// stepped sizes, the arrow repeat driven tick by tick, and the size text.
#include "beam_signal/vetch32/form1.h"
#include "link/colctl_types.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QTest>
#include <cstddef>
#include <cstring>
#include <memory>

using namespace halvorn;
using vetch32::Form1;

namespace {

// Each test that needs the window builds its own Fixture, so no recorded call, beep or preset
// result carries over to the next one. The form is a member of the derived part and is therefore
// destroyed before the base's fake library and beeper that it works with.
struct Fixture : test::WindowFixture {
    std::unique_ptr<Form1> form;
    // Indexed by the argument of sem_GetLarkspurAdjCurSize: 0 is shown as X, 1 as Y and 2 as R.
    // The first value is long enough to be cut on display, the second fits, and the third has no
    // decimals to show.
    double sizes[3] = {12.3456789, 1234.5, 30.0};

    Fixture() {
        // Both the records and the size handler are in place before the form exists, so Form_Load
        // already finds them.
        colctl.presetCursors = {
            {{1000, 100.0}, {3000, 33.3333333333333}, {10000, 10.0}, {300000, 0.25}}};
        // The lambda holds this and looks the size up at call time, so the Fixture must stay where
        // it was built. The argument has to be 0, 1 or 2.
        colctl.setHandler("sem_GetLarkspurAdjCurSize",
                          [this](const auto& call) { return sizes[int(call.args[0])]; });
        form = std::make_unique<Form1>(services());
        drive(*form);
    }

    // Brings the window to its started state with a clean slate. Form_Load makes seven library
    // calls and starts the size timer, so the timer is stopped to keep its reads out of the list,
    // and the calls and beeps so far are dropped. Tests can then compare the whole call list with
    // just what they caused.
    void load() {
        form->Form_Load();
        form->SizeTimer1.stop();
        colctl.clearCalls();
        beep.reset();
    }
};

} // namespace

class TestCursorWindow : public QObject {
    Q_OBJECT
private slots:
    // The library writes four records of 12 bytes, one after another, into
    // the caller's memory: a 32-bit magnification and a double, no padding.
    void presetRecordLayout() {
        // 4 bytes plus 8 bytes gives 12. With ordinary alignment of a double to 8 bytes, Size
        // would move to offset 8 and the record would grow to 16, so the second of the four
        // records would be read from the wrong place.
        QCOMPARE(sizeof(PresetCursorRecord), size_t(12));
        QCOMPARE(offsetof(PresetCursorRecord, Magnification), size_t(0));
        QCOMPARE(offsetof(PresetCursorRecord, Size), size_t(4));
        QCOMPARE(sizeof(Form1::PresetCursors), size_t(48));

        // Builds by hand the memory the library would fill. The record with i = 2 starts at byte
        // 24 with 300, and its size 4.5 starts at byte 28. All values differ, so a shifted field
        // or record can't pass unnoticed.
        unsigned char bytes[48] = {};
        for (int i = 0; i < 4; ++i) {
            const int32_t mag = 100 * (i + 1);
            const double um = 1.5 * (i + 1);
            std::memcpy(bytes + 12 * i, &mag, 4);
            std::memcpy(bytes + 12 * i + 4, &um, 8);
        }
        std::array<PresetCursorRecord, 4> records{};
        std::memcpy(records.data(), bytes, sizeof bytes);
        for (int i = 0; i < 4; ++i) {
            // The fields are copied out first because QCOMPARE takes references, and a packed
            // double may lie at an address that doesn't suit its type, as the first Size at offset
            // 4 does.
            const int32_t mag = records[size_t(i)].Magnification;
            const double um = records[size_t(i)].Size;
            QCOMPARE(mag, 100 * (i + 1));
            QCOMPARE(um, 1.5 * (i + 1));
        }
    }

    void startsTheCursor() {
        Fixture f;
        // Form_Load is called directly and not through load(), which would clear the call list and
        // stop the timer that are checked below.
        f.form->Form_Load();
        // The list is compared as a whole, so an extra, absent or reordered call fails. The cursor
        // goes on first, the modes and both sizes are then set to 0, and the preset records are
        // read last.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetLarkspurAdjCur(1)", "sem_SetLarkspurAdjCurAspectMode(0)",
                              "sem_SetLarkspurAdjCurScaleMode(0)", "sem_SetLarkspurAdjCurMode(0)",
                              "sem_SetLarkspurAdjXcurAbs(0)", "sem_SetLarkspurAdjYcurAbs(0)",
                              "sem_GetLarkspurAdjPresetCurInfo(records)"}));
        QCOMPARE(f.text("TxtX"), QStringLiteral("0"));
        QCOMPARE(f.text("LblR"), QStringLiteral("0"));
        // The rows show the records in full, not cut.
        QCOMPARE(f.text("Lblcur1mag"), QStringLiteral("1000"));
        QCOMPARE(f.text("Lblcur2size"), QStringLiteral("33.3333333333333"));
        QCOMPARE(f.text("Lblcur4mag"), QStringLiteral("300000"));
        QCOMPARE(f.text("Lblcur4size"), QStringLiteral("0.25"));
        // The preset buttons wait for ChkCUR and cmdClAlin waits for Chkscal; checkBoxes() covers
        // how they become enabled.
        for (const char* name : {"Cmdcur1", "Cmdcur4", "cmdClAlin"})
            QVERIFY(!f.isEnabled(name));
        QVERIFY(!f.isChecked("ChkCUR"));
        QVERIFY(f.form->SizeTimer1.isActive());
        QCOMPARE(f.form->SizeTimer1.interval(), 500);
    }

    void missingLibraryLeavesThePresetRowsEmpty() {
        Fixture f;
        // Set before Form_Load, so the start itself runs without the library. It must get through
        // without a beep and leave the row texts blank, not showing zeros.
        f.colctl.setLibraryMissing();
        f.form->Form_Load();
        QCOMPARE(f.text("Lblcur1mag"), QString());
        QCOMPARE(f.beep.count(), 0);
    }

    void sizeDisplay() {
        Fixture f;
        f.load();
        // The tick is called by hand because load() has stopped the timer. One tick refreshes all
        // three labels.
        f.form->SizeTimer1_Timer();
        QCOMPARE(f.text("LblX"), QStringLiteral("12.3456"));
        QCOMPARE(f.text("LblY"), QStringLiteral("1234.5"));
        QCOMPARE(f.text("LblR"), QStringLiteral("30"));
    }

    // The text is cut to seven characters, with the point and the minus sign counted, and is not
    // rounded: 12.3456789 gives 12.3456 where rounding would give 12.3457, and -12.345678 keeps
    // one digit fewer, -12.345. A value of exactly seven characters such as 9999.99 stays whole.
    void sizeText_data() {
        QTest::addColumn<double>("um");
        QTest::addColumn<QString>("text");
        QTest::newRow("cut") << 12.3456789 << "12.3456";
        QTest::newRow("short") << 1234.5 << "1234.5";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("top") << 9999.99 << "9999.99";
        QTest::newRow("seven exactly") << 123.456 << "123.456";
        QTest::newRow("small") << 0.123456789 << "0.12345";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -12.345678 << "-12.345";
    }
    void sizeText() {
        QFETCH(double, um);
        QFETCH(QString, text);
        QCOMPARE(vetch32::sizeText(um), text);
    }

    // The third column names a button that follows the check box. It is empty for KEEP ASPECT, and
    // the test then skips the enabled checks.
    void checkBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("enables");
        QTest::newRow("CURSOR") << "ChkCUR"
                                << "sem_SetLarkspurAdjCurMode"
                                << "Cmdcur3";
        QTest::newRow("KEEP ASPECT") << "ChkKeep"
                                     << "sem_SetLarkspurAdjCurAspectMode"
                                     << "";
        QTest::newRow("SCALE MODE") << "Chkscal"
                                    << "sem_SetLarkspurAdjCurScaleMode"
                                    << "cmdClAlin";
    }
    void checkBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, call);
        QFETCH(QString, enables);
        Fixture f;
        f.load();
        f.form->show();
        f.click(box);
        if (!enables.isEmpty())
            QVERIFY(f.isEnabled(enables));
        // From here the library refuses the call, so the second click tests switching off and
        // failure together. The one beep counted is for both clicks, and the dependent button is
        // disabled although the call failed.
        f.colctl.setResult(call, 0);
        f.click(box);
        QCOMPARE(f.colctl.callTexts(), (QStringList{call + "(1)", call + "(0)"}));
        QCOMPARE(f.beep.count(), 1);
        if (!enables.isEmpty())
            QVERIFY(!f.isEnabled(enables));
    }

    void alignmentToggle() {
        Fixture f;
        f.load();
        f.form->show();
        // cmdClAlin is disabled at the start, so scale mode must be on before it can be clicked.
        // The call this makes is cleared from the list afterwards.
        f.click("Chkscal");
        f.colctl.clearCalls();
        // The caption changes with each click: sending 1 leaves "Inv Pos" on the button, and
        // sending 0 brings back "Alin Pos".
        f.click("cmdClAlin");
        QCOMPARE(f.text("cmdClAlin"), QStringLiteral("Inv Pos"));
        f.click("cmdClAlin");
        QCOMPARE(f.text("cmdClAlin"), QStringLiteral("Alin Pos"));
        QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_SetClAlinPos(1)", "sem_SetClAlinPos(0)"}));
    }

    void presetCursor() {
        Fixture f;
        f.load();
        f.form->show();
        // Enables the preset buttons, which are off after the start.
        f.click("ChkCUR");
        f.colctl.clearCalls();
        f.click("Cmdcur3");
        // Button numbers start at 1 and library indexes at 0, so Cmdcur3 sends 2. Both sizes are
        // then read back, and the boxes show them cut to seven characters, not the values of the
        // preset row.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetLarkspurAdjPresetCur(2)", "sem_GetLarkspurAdjCurSize(0)",
                              "sem_GetLarkspurAdjCurSize(1)"}));
        QCOMPARE(f.text("TxtX"), QStringLiteral("12.3456"));
        QCOMPARE(f.text("TxtY"), QStringLiteral("1234.5"));
    }

    // Sizes from 0 to 9999.99 are sent. One outside that range makes no call and no beep and stays
    // in the box. Only a refused call empties the box and beeps.
    void typedSizes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("X") << "TxtX"
                           << "12.5" << 1 << QStringList{"sem_SetLarkspurAdjXcurAbs(12.5)"}
                           << "12.5" << 0;
        QTest::newRow("top") << "TxtX"
                             << "9999.99" << 1 << QStringList{"sem_SetLarkspurAdjXcurAbs(9999.99)"}
                             << "9999.99" << 0;
        QTest::newRow("above, nothing") << "TxtX"
                                        << "10000" << 1 << QStringList{} << "10000" << 0;
        QTest::newRow("below, nothing") << "TxtY"
                                        << "-1" << 1 << QStringList{} << "-1" << 0;
        // Text that is no number counts as 0, which lies within the range, so it is sent while the
        // letters stay in the box.
        QTest::newRow("letters send 0")
            << "TxtY"
            << "um" << 1 << QStringList{"sem_SetLarkspurAdjYcurAbs(0)"} << "um" << 0;
        QTest::newRow("refused empties")
            << "TxtY"
            << "5" << 0 << QStringList{"sem_SetLarkspurAdjYcurAbs(5)"} << "" << 1;
    }
    void typedSizes() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        // Set after load(), because Form_Load itself sends 0 through these two functions. Setting
        // both lets one row serve either box.
        f.colctl.setResult("sem_SetLarkspurAdjXcurAbs", result);
        f.colctl.setResult("sem_SetLarkspurAdjYcurAbs", result);
        f.enter(box, typed);
        // The Enter key sends the size; sizeSteps() fills a box without it and expects no such
        // call.
        f.pressEnter(box);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text(box), shown);
        QCOMPARE(f.beep.count(), beeps);
    }

    // A step sends a relative change of 1 or -1 and then reads the size back, so the box shows
    // what the library reports: from 5, up gives 12.3456 and not 6. At 0 a step down, and at
    // 9999.99 a step up, make no call.
    void sizeSteps_data() {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        QTest::newRow("X up") << "UpDown1"
                              << "5" << true << 1
                              << QStringList{"sem_SetLarkspurAdjXcurRel(1)",
                                             "sem_GetLarkspurAdjCurSize(0)"}
                              << "12.3456" << 0;
        QTest::newRow("Y down") << "UpDown2"
                                << "5" << false << 1
                                << QStringList{"sem_SetLarkspurAdjYcurRel(-1)",
                                               "sem_GetLarkspurAdjCurSize(1)"}
                                << "1234.5" << 0;
        QTest::newRow("down at 0, nothing") << "UpDown1"
                                            << "0" << false << 1 << QStringList{} << "0" << 0;
        QTest::newRow("up at the top, nothing")
            << "UpDown1"
            << "9999.99" << true << 1 << QStringList{} << "9999.99" << 0;
        // A refused step beeps but still reads the size back, unlike a refused typed size, which
        // empties the box.
        QTest::newRow("refused refills")
            << "UpDown1"
            << "5" << true << 0
            << QStringList{"sem_SetLarkspurAdjXcurRel(1)", "sem_GetLarkspurAdjCurSize(0)"}
            << "12.3456" << 1;
    }
    void sizeSteps() {
        QFETCH(QString, spin);
        QFETCH(QString, shown);
        QFETCH(bool, up);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        const QString box = spin == "UpDown1" ? "TxtX" : "TxtY";
        // The limits are tested against the text in the box, so it has to be filled before the
        // step.
        f.enter(box, shown);
        f.colctl.setResult("sem_SetLarkspurAdjXcurRel", result);
        f.colctl.setResult("sem_SetLarkspurAdjYcurRel", result);
        if (up)
            f.stepUp(spin);
        else
            f.stepDown(spin);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text(box), after);
        QCOMPARE(f.beep.count(), beeps);
    }

    // The test is the clock: each CurTimer_Timer() call is one tick.
    void arrowHoldRepeats_data() {
        // Up and right step by 1, down and left by -1, each on its own axis. The last row holds
        // the right mouse button to show that the repeat isn't tied to the left one.
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("step");
        QTest::addColumn<Qt::MouseButton>("mouse");
        QTest::newRow("U") << "CmdcorU"
                           << "sem_SetLarkspurAdjCurVert(1)" << Qt::LeftButton;
        QTest::newRow("D") << "CmdcorD"
                           << "sem_SetLarkspurAdjCurVert(-1)" << Qt::LeftButton;
        QTest::newRow("R") << "CmdcorR"
                           << "sem_SetLarkspurAdjCurHor(1)" << Qt::LeftButton;
        QTest::newRow("L, right button") << "CmdcorL"
                                         << "sem_SetLarkspurAdjCurHor(-1)" << Qt::RightButton;
    }
    void arrowHoldRepeats() {
        QFETCH(QString, arrow);
        QFETCH(QString, step);
        QFETCH(Qt::MouseButton, mouse);
        Fixture f;
        f.load();
        f.form->show();
        QWidget& button = f.control(arrow);
        // Press and release are sent separately, so the arrow counts as held while the ticks are
        // driven.
        QTest::mousePress(&button, mouse);
        QCOMPARE(f.colctl.callTexts(), QStringList{step}); // one step at the press
        QVERIFY(f.form->CurTimer.isActive());
        QCOMPARE(f.form->CurTimer.interval(), 500);
        // The first tick steps and shortens the interval from the opening 500 ms to 10 ms. With
        // the two ticks after it and the step at the press, that makes four steps.
        f.form->CurTimer_Timer();
        QCOMPARE(f.form->CurTimer.interval(), 10);
        f.form->CurTimer_Timer();
        f.form->CurTimer_Timer();
        QCOMPARE(f.colctl.callTexts(), (QStringList{step, step, step, step}));
        // The release stops the timer and sets the interval to 0, so the short interval does not
        // linger after the hold.
        QTest::mouseRelease(&button, mouse);
        QVERIFY(!f.form->CurTimer.isActive());
        QCOMPARE(f.form->CurTimer.interval(), 0);
    }

    void quickClickStepsOnce() {
        Fixture f;
        f.load();
        f.form->show();
        f.colctl.setResult("sem_SetLarkspurAdjCurHor", 0);
        // The release comes before any tick, so the step made at the press is the only one. It is
        // refused here, which gives one beep and no second try.
        QTest::mouseClick(&f.control("CmdcorR"), Qt::LeftButton);
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetLarkspurAdjCurHor(1)"});
        QCOMPARE(f.beep.count(), 1);
        QVERIFY(!f.form->CurTimer.isActive());
    }

    void centreStopsTheRepeat() {
        Fixture f;
        f.load();
        f.form->show();
        // The arrow is pressed and never released, so only the click on the centre button can have
        // stopped the timer.
        QTest::mousePress(&f.control("CmdcorU"), Qt::LeftButton);
        f.click("CmdcorC");
        QVERIFY(!f.form->CurTimer.isActive());
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetLarkspurAdjCurVert(1)", "sem_SetLarkspurAdjCurCenter()"}));
    }

    void prd() {
        Fixture f;
        f.load();
        f.colctl.setResult("sem_SetLarkspurAdjPrdCurAddr", 0);
        f.click("cmdPrd");
        QCOMPARE(f.beep.count(), 1);
    }

    void closeSwitchesTheCursorOff() {
        Fixture f;
        f.load();
        f.form->show();
        f.form->close();
        // The mode is switched off before the cursor itself. load() has emptied the list, so these
        // two calls come from closing alone.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetLarkspurAdjCurMode(0)", "sem_SetLarkspurAdjCur(0)"}));
        QVERIFY(!f.form->SizeTimer1.isActive());
    }
};

// The window is made of widgets, so this test needs the application object QTEST_MAIN creates. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCursorWindow)
#include "test_form1.moc"
