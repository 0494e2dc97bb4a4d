// The step procedure window against the fake library: the start, the step
// sequence with its texts and values, the enabling per step, the value entry
// and the calculator, status events, and the data window.
#include "link/event_code.h"
#include "platform/number_text.h"
#include "scan_magnification_steps/form2.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <memory>
#include <tuple>

using namespace halvorn;
using larkspur4::Form2;

namespace {

// The order is the quantity index used by magValue and scanValue, and each name completes a
// library function's name, such as sem_GetMag + HorGain. Reordering it would change every expected
// value.
const QStringList QuantityNames = {"HorGain", "HorOffset", "VertGain", "VertOffset"};

// What the fake instrument holds: every value tells where it was read from.
int magValue(int quantity, int range) {
    // VertOffset (3) at range 1 gives 100 + 30 + 1 = 131. With ranges 0 to 3 no two results are
    // equal, so a box filled from the wrong read shows it.
    return 100 + 10 * quantity + range;
}
// VertGain (2) at range 1 and speed 4 gives 1000 + 200 + 10 + 4 = 1214. The values start at 1000,
// well above those of magValue, so the two families of reads can't be mistaken for each other.
int scanValue(int quantity, int range, int speed) {
    return 1000 + 100 * quantity + 10 * range + speed;
}
// Expected texts go through the program's own number formatting, so a case compares the value and
// not a second idea of how numbers are written.
QString num(double value) {
    return platform::numberText(value);
}

// Prepares the fake library first and builds the window after it, which is why the window is held
// by pointer. The handlers read mag and speed when they are called, so a test may change them
// between construction and load().
struct Fixture : test::WindowFixture {
    std::unique_ptr<Form2> form;
    int32_t mag = 1000;
    int16_t speed = 4;

    // With a font path that names no file the window takes the English texts, whatever fonts the
    // machine has.
    explicit Fixture(const QString& fontFile = QStringLiteral("/nonexistent/font.ttc")) {
        // The handlers keep a pointer to this fixture, so it has to stay where it was built; a
        // copy or a move would leave them reading the old object.
        colctl.setHandler("sem_GetMag", [this](const auto&) { return double(mag); });
        colctl.setHandler("sem_GetScanSpeedEx", [this](const auto&) { return double(speed); });
        // The quantity is captured by value, since each handler outlives its turn of the loop. The
        // Mag functions take the range alone, the Scan functions the range and then the speed.
        for (int q = 0; q < 4; ++q) {
            colctl.setHandler("sem_GetMag" + QuantityNames[q], [q](const auto& call) {
                return double(magValue(q, int(call.args[0])));
            });
            colctl.setHandler("sem_GetScan" + QuantityNames[q], [q](const auto& call) {
                return double(scanValue(q, int(call.args[0]), int(call.args[1])));
            });
        }
        colctl.setResult("sem_SetLarkspurAdjMode", 1);
        form = std::make_unique<Form2>(services(), fontFile);
        drive(*form);
    }

    // Started and shown, the timer left to the test; the start's calls forgotten.
    void load() {
        // Form_Load starts the timer, whose tick reads the cursor size from the library. It is
        // stopped at once so that no such read mixes with the recorded calls, and the calls are
        // cleared last so that a test sees just what it causes itself.
        form->Form_Load();
        form->Timer1.stop();
        form->show();
        colctl.clearCalls();
    }

    // The setting of a step's enabling rule, written as the window keeps it.
    void setting(int16_t step, int listIndex, int16_t scanSpeed, int16_t range, const QString& m,
                 bool srt) {
        // Sets the fields directly, so a case can combine values that clicks would keep in step,
        // such as list index 0 with ScanSpeed 4. CheckAdjustEn comes last because it judges all
        // the settings above.
        form->StepNo = step;
        form->CmbScan->setCurrentIndex(listIndex);
        form->ScanSpeed = scanSpeed;
        form->MagRange = range;
        form->CmbMag->setEditText(m);
        form->ChkSrt->setChecked(srt);
        form->CheckAdjustEn();
    }
};

QString infoText(const Form2& form) {
    return form.Info->toPlainText();
}

} // namespace

// Each test builds its own Fixture, so neither window state nor recorded calls pass from one case
// to the next.
class TestForm2 : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    void init() { QVERIFY(windir_.reset()); }

    // Doesn't use load(), which would forget the very calls compared here. The adjustment is
    // switched on first, the speed read is sent back to the instrument, and the mode and range are
    // set before any value is read. The mode is the step index plus 10.
    void startEntersStepOne() {
        Fixture f;
        f.form->Form_Load();
        f.form->Timer1.stop();
        QCOMPARE(
            f.colctl.callTexts(),
            (QStringList{"sem_SetLarkspurAdj(1)", "sem_GetScanSpeedEx()", "sem_SetScanSpeedEx(4)",
                         "sem_SetLarkspurAdjMode(10)", "sem_SetMagRange(1)", "sem_GetMag()",
                         "sem_GetMagHorOffset(1)", "sem_GetMagVertOffset(1)"}));
        // Speed 4 selects the list entry with index 4, Photo2. The leading blank of " 1000" is the
        // place of the sign in the number text.
        QCOMPARE(f.form->ScanSpeed, int16_t(4));
        QCOMPARE(f.text("CmbScan"), QStringLiteral("Photo2"));
        QCOMPARE(f.text("CmbMag"), QStringLiteral(" 1000"));
        QCOMPARE(f.text("Step1_hoff"), num(magValue(1, 1)));
        QCOMPARE(f.text("Step1_voff"), num(magValue(3, 1)));
        QVERIFY(!f.isHidden("frame1(0)"));
        // Frames are indexed from 0, so this covers steps 2 to 11; just the current step's frame
        // may show.
        for (int i = 1; i < 11; ++i)
            QVERIFY(f.isHidden(QStringLiteral("frame1(%1)").arg(i)));
        QVERIFY(!f.isEnabled("CmdBack"));
        QVERIFY(f.isEnabled("CmdNext"));
        // Photo2 at 1000 is step 1's setting.
        QVERIFY(f.isEnabled("CmdStore(0)"));
        // In milliseconds. The interval can still be read after the timer is stopped.
        QVERIFY(f.form->Timer1.interval() == 1000);
        QCOMPARE(f.text("Form2"), QStringLiteral("Larkspur ADJ"));
    }

    // An unknown speed leaves the list without a selection and ScanSpeed at -1, and nothing is
    // sent to the instrument: there is no valid speed to send back.
    void startWithSpeedOutsideList() {
        Fixture f;
        f.speed = 9;
        f.form->Form_Load();
        f.form->Timer1.stop();
        QCOMPARE(f.form->ScanSpeed, int16_t(-1));
        QCOMPARE(f.form->CmbScan->currentIndex(), -1);
        QVERIFY(f.colctl.callTexts("sem_SetScanSpeedEx").isEmpty());
    }

    void languageByFontFile_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("font file present: Japanese") << true;
        QTest::newRow("font file missing: English") << false;
    }
    // Just the presence of the file counts, so an empty temporary file stands for the font. It
    // exists as long as the font object lives, which is to the end of the test.
    void languageByFontFile() {
        QFETCH(bool, present);
        QTemporaryFile font;
        QVERIFY(font.open());
        const QString path = present ? font.fileName() : font.fileName() + ".missing";
        Fixture f(path);
        f.load();
        QCOMPARE(f.form->JpText, int16_t(present ? 1 : 0));
        // The box shows each CR LF as one line break.
        QCOMPARE(infoText(*f.form), larkspur4::stepText(0, present).replace("\r\n", "\n"));
        // The English text is a single line, so a line break in the box appears exactly when the
        // Japanese text was chosen.
        QCOMPARE(infoText(*f.form).contains(u'\n'), present);
        QCOMPARE(f.form->Info->font().pointSize(), 8);
    }

    void stepTexts() {
        // English: one line; Japanese: lines each ended by CR LF.
        for (int16_t s = 0; s < larkspur4::StepCount; ++s) {
            QVERIFY(!larkspur4::stepText(s, false).contains(u'\n'));
            QVERIFY(larkspur4::stepText(s, true).endsWith("\r\n"));
        }
        QCOMPARE(larkspur4::stepText(1, true).split("\r\n").at(4),
                 QStringLiteral("   x1      250mA"));
        QCOMPARE(larkspur4::stepText(9, true).split("\r\n").at(5),
                 QStringLiteral("        VERT（x10レンジ）のPOSIを調整"));
        QCOMPARE(
            larkspur4::stepText(10, true),
            QStringLiteral(
                "PHOTO2の x1レンジ MAG調整（画像）\r\n\r\n(SRT装着時の x1レンジ 倍率微調整）\r\n"));
        QCOMPARE(larkspur4::stepText(6, false),
                 QStringLiteral("VERT gain adjustment of photo2.(with image)"));
        // StepCount is 11, so 11 is the first index past the end and must give an empty text
        // instead of reading beyond the table.
        QVERIFY(larkspur4::stepText(11, false).isEmpty());
        QCOMPARE(larkspur4::japaneseFontWindowsPath(2),
                 QStringLiteral("c:\\winnt\\fonts\\msgothic.ttc"));
        QCOMPARE(larkspur4::japaneseFontWindowsPath(1),
                 QStringLiteral("c:\\windows\\fonts\\msgothic.ttc"));
        // The lookup ignores case, as Windows paths do; a font it doesn't know gives an empty
        // path.
        QVERIFY(!larkspur4::localFontFile("C:\\WINNT\\Fonts\\msgothic.ttc").isEmpty());
        QVERIFY(larkspur4::localFontFile("c:\\winnt\\fonts\\arial.ttf").isEmpty());
    }

    // The calls are compared whole and in order: cancel the data of the step being left (10, from
    // step 1), set the new step's mode, set range 1, read the magnification, then read the step's
    // values. Item is the step index, one less than the number on the menu.
    void stepEntry_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("shown"); // name=text
        // Selecting "x10" runs its click: range, labels and box, read again by the step.
        QTest::newRow("Step2") << 1
                               << QStringList{"sem_CancelLarkspurAdjData(10)",
                                              "sem_SetLarkspurAdjMode(11)",
                                              "sem_SetMagRange(1)",
                                              "sem_GetMag()",
                                              "sem_SetMagRange(1)",
                                              "sem_GetMag()",
                                              "sem_GetMagHorGain(0)",
                                              "sem_GetMagHorGain(1)",
                                              "sem_GetMagHorGain(2)",
                                              "sem_GetMagHorGain(3)",
                                              "sem_GetMagHorGain(1)",
                                              "sem_GetMagHorGain(0)",
                                              "sem_GetMagHorGain(1)",
                                              "sem_GetMagHorGain(2)",
                                              "sem_GetMagHorGain(3)",
                                              "sem_GetMagHorGain(1)"}
                               << QStringList{"Step2_hgain=" + num(magValue(0, 1)),
                                              "Step2_hgain1000=" + num(magValue(0, 3))};
        // The arguments are range 1 and speed 4. The expected box text is 1000 + 0 + 10 + 4 =
        // 1014.
        QTest::newRow("Step4") << 3
                               << QStringList{"sem_CancelLarkspurAdjData(10)",
                                              "sem_SetLarkspurAdjMode(13)", "sem_SetMagRange(1)",
                                              "sem_GetMag()", "sem_GetScanHorGain(1, 4)"}
                               << QStringList{"Step4_hgain=" + num(scanValue(0, 1, 4))};
        QTest::newRow("Step6") << 5
                               << QStringList{"sem_CancelLarkspurAdjData(10)",
                                              "sem_SetLarkspurAdjMode(15)", "sem_SetMagRange(1)",
                                              "sem_GetMag()", "sem_GetMagVertGain(1)"}
                               << QStringList{"Step6_vgain=" + num(magValue(2, 1))};
        // The gain also goes to lblStep7_1, from which the calculator takes the present data
        // value.
        QTest::newRow("Step7 copies its value")
            << 6
            << QStringList{"sem_CancelLarkspurAdjData(10)", "sem_SetLarkspurAdjMode(16)",
                           "sem_SetMagRange(1)", "sem_GetMag()", "sem_GetScanVertGain(1, 4)"}
            << QStringList{"Step7_vgain=" + num(scanValue(2, 1, 4)),
                           "lblStep7_1=" + num(scanValue(2, 1, 4))};
        // Step 9 reads at speed 3, although the window's own speed is 4 in this case. A read at
        // the current speed would give 1014 for the gain where 1013 is expected.
        QTest::newRow("Step9 at Photo1") << 8 << QStringList{"sem_CancelLarkspurAdjData(10)",
                                                             "sem_SetLarkspurAdjMode(18)",
                                                             "sem_SetMagRange(1)",
                                                             "sem_GetMag()",
                                                             "sem_GetScanHorGain(1, 3)",
                                                             "sem_GetScanHorOffset(1, 3)"}
                                         << QStringList{"Step9_hgain=" + num(scanValue(0, 1, 3)),
                                                        "Step9_hoff=" + num(scanValue(1, 1, 3))};
    }
    // The menu names count from 1 and StepNo from 0, so item 3 clicks "STEP4" and expects StepNo 3
    // with frame1(3) showing.
    void stepEntry() {
        QFETCH(int, item);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, shown);
        Fixture f;
        f.load();
        f.click(QStringLiteral("STEP%1").arg(item + 1));
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.form->StepNo, int16_t(item));
        QVERIFY(!f.isHidden(QStringLiteral("frame1(%1)").arg(item)));
        QVERIFY(f.isHidden("frame1(0)"));
        for (const QString& s : shown) {
            const auto parts = s.split('=');
            QCOMPARE(f.text(parts[0]), parts[1]);
        }
        QCOMPARE(infoText(*f.form), larkspur4::stepText(int16_t(item), false));
    }

    // Step 10's range table: "HOR gain" heads the gain column and "HOR offset"
    // the offset column, above the rows; each column's box stands below them.
    void stepTenHeadingsStandOverTheirColumns() {
        Fixture f;
        const auto place = [&](const char* name) {
            // The labels and boxes may lie in different parents, so each place is mapped to the
            // window's coordinates before two of them are compared.
            const auto* w = f.form->findChild<QWidget*>(QString::fromLatin1(name));
            return QRect(w->mapTo(f.form.get(), QPoint(0, 0)), w->size());
        };
        // Looks at the horizontal position alone; the vertical order is checked separately below.
        const auto centreOver = [](const QRect& over, const QRect& column) {
            return over.center().x() >= column.left() && over.center().x() <= column.right();
        };
        // The name with a range suffix is a label in the table, and the bare name is the entry
        // box, which is why column and box hold the same text.
        for (const auto& [heading, column, box] :
             {std::tuple{"Label33", "Step10_hgain", "Step10_hgain"},
              std::tuple{"Label32", "Step10_hoff", "Step10_hoff"}}) {
            const QRect top = place(heading);
            QVERIFY(f.form->findChild<QLabel*>(QString::fromLatin1(heading))
                        ->text()
                        .startsWith(u"HOR "));
            for (const char* suffix : {"1", "10", "100", "1000"}) {
                const QRect cell = place(qPrintable(QString::fromLatin1(column) + suffix));
                QVERIFY2(centreOver(top, cell), heading);
                QVERIFY2(top.bottom() < cell.top(), heading);
                QVERIFY2(place(box).top() > cell.bottom(), box);
                // Either may be the wider one, so it is enough that the centre of one lies within
                // the other.
                QVERIFY2(centreOver(cell, place(box)) || centreOver(place(box), cell), box);
            }
        }
    }

    // Unlike step 4 or step 9, step 10 reads at the speed the window holds. The speed is changed
    // before load(), because the start takes it over. Step10_hoff100 then expects 1000 + 100 + 20
    // + 1 = 1121, which is HorOffset, range 2, speed 1.
    void stepTenReadsAtTheWindowsSpeed() {
        Fixture f;
        f.speed = 1;
        f.load();
        f.click("STEP10");
        const QStringList calls = f.colctl.callTexts();
        QVERIFY(calls.contains("sem_SetLarkspurAdjMode(19)"));
        QVERIFY(calls.contains("sem_GetScanHorGain(3, 1)"));
        QCOMPARE(f.text("Step10_voff"), num(scanValue(3, 1, 1)));
        QCOMPARE(f.text("Step10_hoff100"), num(scanValue(1, 2, 1)));
        QVERIFY(f.isChecked("Step10_opt(1)"));
    }

    // Ticking SRT at step 10 opens the way to step 11. There range 0 is set, where the other steps
    // tested here start at range 1, and both gains are read at that range. The cancel call carries
    // 19, the code of the step being left.
    void stepElevenSelectsRangeX1() {
        Fixture f;
        f.load();
        f.click("STEP10");
        f.click("ChkSrt");
        f.colctl.clearCalls();
        f.click("CmdNext");
        QCOMPARE(f.form->StepNo, int16_t(10));
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_CancelLarkspurAdjData(19)", "sem_SetLarkspurAdjMode(20)",
                              "sem_SetMagRange(0)", "sem_GetMag()", "sem_GetMagHorGain(0)",
                              "sem_GetMagVertGain(0)"}));
        // Step 11 is the last one, so NEXT is off even with SRT ticked.
        QVERIFY(!f.isEnabled("CmdNext"));
    }

    // Moves as a state table: the actions, then step, BACK, NEXT.
    void moves_data() {
        // Actions are names of controls, clicked in order from step 1. The row titles count steps
        // from 1 and the expected step from 0, so "NEXT to 10" expects 9.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("next");
        QTest::newRow("start") << QStringList{} << 0 << false << true;
        QTest::newRow("NEXT from 1") << QStringList{"CmdNext"} << 1 << true << true;
        QTest::newRow("BACK from 2") << QStringList{"CmdNext", "CmdBack"} << 0 << false << true;
        QTest::newRow("BACK at 1 does nothing") << QStringList{"CmdBack"} << 0 << false << true;
        // Step 11 is for SRT, so step 10 without the tick is the end of the way.
        QTest::newRow("NEXT to 10 without SRT")
            << QStringList{"STEP9", "CmdNext"} << 9 << true << false;
        // SRT can be ticked after a visit to step 10 and keeps its state at step 9, so arriving by
        // NEXT finds NEXT enabled.
        QTest::newRow("NEXT to 10 with SRT")
            << QStringList{"STEP10", "ChkSrt", "STEP9", "CmdNext"} << 9 << true << true;
        QTest::newRow("NEXT to 11")
            << QStringList{"STEP10", "ChkSrt", "CmdNext"} << 10 << true << false;
        QTest::newRow("BACK from 11 with SRT")
            << QStringList{"STEP10", "ChkSrt", "CmdNext", "CmdBack"} << 9 << true << true;
        QTest::newRow("BACK from 10 to 9") << QStringList{"STEP10", "CmdBack"} << 8 << true << true;
        // Entering step 10 from its menu item leaves NEXT off although SRT is ticked; arriving by
        // NEXT or BACK turns it on. The next row shows that the tick itself stays: two more clicks
        // untick and tick it, and NEXT is on again.
        QTest::newRow("STEP10 with SRT ticked")
            << QStringList{"STEP10", "ChkSrt", "STEP10"} << 9 << true << false;
        QTest::newRow("ticking off and on")
            << QStringList{"STEP10", "ChkSrt", "STEP10", "ChkSrt", "ChkSrt"} << 9 << true << true;
        QTest::newRow("unticking")
            << QStringList{"STEP10", "ChkSrt", "ChkSrt"} << 9 << true << false;
        QTest::newRow("STEP1 from 5") << QStringList{"STEP5", "STEP1"} << 0 << false << true;
        QTest::newRow("STEP5") << QStringList{"STEP5"} << 4 << true << true;
    }
    void moves() {
        QFETCH(QStringList, actions);
        QFETCH(int, step);
        QFETCH(bool, back);
        QFETCH(bool, next);
        Fixture f;
        f.load();
        for (const QString& a : actions)
            f.click(a);
        QCOMPARE(f.form->StepNo, int16_t(step));
        QCOMPARE(f.isEnabled("CmdBack"), back);
        QCOMPARE(f.isEnabled("CmdNext"), next);
        QVERIFY(!f.isHidden(QStringLiteral("frame1(%1)").arg(step)));
    }

    // Choosing the current step again is a full entry and not a no-op: the step's own data is
    // cancelled, its mode set anew, and range 3, chosen in between, goes back to 1.
    void sameStepFromMenuEntersItAgain() {
        Fixture f;
        f.load();
        f.click("STEP2");
        f.click("Step2_opt(3)");
        f.colctl.clearCalls();
        f.click("STEP2");
        const QStringList calls = f.colctl.callTexts();
        QCOMPARE(calls.mid(0, 2),
                 (QStringList{"sem_CancelLarkspurAdjData(11)", "sem_SetLarkspurAdjMode(11)"}));
        QVERIFY(f.isChecked("Step2_opt(1)"));
        QCOMPARE(f.form->MagRange, int16_t(1));
    }

    // The enabling rule: step, list index, ScanSpeed, range, magnification,
    // SRT, then the controls expected enabled among those looked at.
    void enabling_data() {
        // Looked names the controls to check, and enabled must list them in the same order, since
        // the test gathers its result by going through looked. Controls left out of looked are not
        // checked at all.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("mag");
        QTest::addColumn<bool>("srt");
        QTest::addColumn<QStringList>("looked");
        QTest::addColumn<QStringList>("enabled");
        const QStringList s1{"CmdStore(0)", "CmdReset(0)",     "Step1_hoff",
                             "Step1_voff",  "Step1HoffUpDown", "Step1VoffUpDown"};
        // Step 1 takes magnifications from 140 to 1300, both included; 130 and 1400 in the rows
        // below are out. A leading blank doesn't keep the text from being read as a number.
        QTest::newRow("1 at 140") << 0 << 4 << 0 << 3 << " 140" << false << s1 << s1;
        QTest::newRow("1 at 1300") << 0 << 4 << 0 << 0 << "1300" << false << s1 << s1;
        QTest::newRow("1 at 130") << 0 << 4 << 4 << 1 << "130" << false << s1 << QStringList{};
        QTest::newRow("1 at 1400") << 0 << 4 << 4 << 1 << "1400" << false << s1 << QStringList{};
        // List index 3 with ScanSpeed 4 is refused, while index 4 with ScanSpeed 0 is accepted
        // above: for this step the selected entry decides, not the field.
        QTest::newRow("1 at Photo1") << 0 << 3 << 4 << 1 << "1000" << false << s1 << QStringList{};
        QTest::newRow("1 not a number")
            << 0 << 4 << 4 << 1 << "abc" << false << s1 << QStringList{};
        // Again the list selection decides, as the two fields are deliberately set against each
        // other in both rows.
        const QStringList s4{"CmdStore(3)", "Step4_hgain", "Step4HgainUpDown"};
        QTest::newRow("4 Photo2") << 3 << 4 << 0 << 1 << "500" << false << s4 << s4;
        QTest::newRow("4 Photo1") << 3 << 3 << 4 << 1 << "500" << false << s4 << QStringList{};
        const QStringList s6{"CmdStore(5)", "Step6_vgain"};
        // 1000 is accepted and 1100 is not, so the upper limit is lower than that of step 1.
        QTest::newRow("6 at 1000") << 5 << 4 << 0 << 1 << "1000" << false << s6 << s6;
        QTest::newRow("6 at 1100") << 5 << 4 << 0 << 1 << "1100" << false << s6 << QStringList{};
        // Step 9 belongs to Photo1: list index 3 enables it even with ScanSpeed 4, and index 4
        // does not even with ScanSpeed 3.
        const QStringList s9{"CmdReset(8)", "Step9_hgain", "Step9HoffUpDown"};
        QTest::newRow("9 Photo1") << 8 << 3 << 4 << 1 << "500" << false << s9 << s9;
        QTest::newRow("9 Photo2") << 8 << 4 << 3 << 1 << "500" << false << s9 << QStringList{};
        // Step 11 needs both magnification 100 and range x1. Each of the two rows below breaks one
        // of these conditions.
        const QStringList s11{"CmdStore(10)", "Step11_hgain", "Step11VgainUpDown"};
        QTest::newRow("11 at 100 x1") << 10 << 4 << 0 << 0 << "100" << false << s11 << s11;
        QTest::newRow("11 at 100 x10")
            << 10 << 4 << 0 << 1 << "100" << false << s11 << QStringList{};
        QTest::newRow("11 at 110 x1")
            << 10 << 4 << 0 << 0 << "110" << false << s11 << QStringList{};
        // Steps 2 and 3 are looked at together: with step 2 current, step 3's box is enabled as
        // well, and of the labels per range those of the selected range. CmdStore(1) is step 2's
        // own button.
        const QStringList s23{
            "CmdStore(1)",  "CmdReset(1)",   "Step2_hgain",    "Step3_vgain",   "Step2HgainUpDown",
            "Step2_hgain1", "Step2_hgain10", "Step2_hgain100", "Step3_vgain10", "Step3_vgain1000"};
        QTest::newRow("2 at 1000 x10")
            << 1 << 4 << 0 << 1 << "1000" << false << s23
            << QStringList{"CmdStore(1)",      "CmdReset(1)",   "Step2_hgain",  "Step3_vgain",
                           "Step2HgainUpDown", "Step2_hgain10", "Step3_vgain10"};
        // The same 1000 that passes at x10 is refused at x1: the magnification must suit the
        // range.
        QTest::newRow("2 at 1000 x1")
            << 1 << 4 << 0 << 0 << "1000" << false << s23 << QStringList{};
        QTest::newRow("2 at 100000 x1000")
            << 1 << 4 << 0 << 3 << "100000" << false << s23
            << QStringList{"CmdStore(1)", "CmdReset(1)",      "Step2_hgain",
                           "Step3_vgain", "Step2HgainUpDown", "Step3_vgain1000"};
        QTest::newRow("2 at Scan1") << 1 << 0 << 4 << 1 << "1000" << false << s23 << QStringList{};
        // For step 10 the ScanSpeed field decides and not the list: the Scan1 rows have list index
        // 4 with ScanSpeed 0. The option buttons are looked at too, as the ranges offered depend
        // on the speed.
        const QStringList s10{"CmdStore(9)",       "Step10_hgain",     "Step10HoffUpDown",
                              "Step10_voff",       "Step10VoffUpDown", "Step10_vgain",
                              "Step10VgainUpDown", "Step10_hgain1",    "Step10_hoff10",
                              "Step10_hgain100",   "Step10_opt(0)",    "Step10_opt(1)",
                              "Step10_opt(2)",     "Step10_opt(3)"};
        // At x10 the VERT offset is open but the VERT gain is not.
        QTest::newRow("10 Scan1 x10 500")
            << 9 << 4 << 0 << 1 << "500" << false << s10
            << QStringList{"CmdStore(9)",      "Step10_hgain",  "Step10HoffUpDown", "Step10_voff",
                           "Step10VoffUpDown", "Step10_hoff10", "Step10_opt(0)",    "Step10_opt(1)",
                           "Step10_opt(2)",    "Step10_opt(3)"};
        // At x1 without SRT both VERT entries are off; the next row differs in the tick alone and
        // opens the two of them.
        QTest::newRow("10 Scan1 x1 100")
            << 9 << 4 << 0 << 0 << "100" << false << s10
            << QStringList{"CmdStore(9)",   "Step10_hgain",  "Step10HoffUpDown", "Step10_hgain1",
                           "Step10_opt(0)", "Step10_opt(1)", "Step10_opt(2)",    "Step10_opt(3)"};
        QTest::newRow("10 Scan1 x1 100 SRT")
            << 9 << 4 << 0 << 0 << "100" << true << s10
            << QStringList{"CmdStore(9)",       "Step10_hgain",     "Step10HoffUpDown",
                           "Step10_voff",       "Step10VoffUpDown", "Step10_vgain",
                           "Step10VgainUpDown", "Step10_hgain1",    "Step10_opt(0)",
                           "Step10_opt(1)",     "Step10_opt(2)",    "Step10_opt(3)"};
        // ScanSpeed 2 offers ranges x1 and x10, so two options are enabled. Range x100, which the
        // case sets all the same, leaves the entries off.
        QTest::newRow("10 Scan3 x100") << 9 << 0 << 2 << 2 << "5000" << false << s10
                                       << QStringList{"Step10_opt(0)", "Step10_opt(1)"};
        // The options stay enabled while a magnification unfit for x1000 turns the entries off:
        // 13000 is refused here and 300000 accepted in the next row.
        QTest::newRow("10 x1000 at 13000")
            << 9 << 0 << 1 << 3 << "13000" << false << s10
            << QStringList{"Step10_opt(0)", "Step10_opt(1)", "Step10_opt(2)", "Step10_opt(3)"};
        QTest::newRow("10 x1000 at 300000")
            << 9 << 0 << 1 << 3 << "300000" << false << s10
            << QStringList{"CmdStore(9)",   "Step10_hgain",  "Step10HoffUpDown", "Step10_opt(0)",
                           "Step10_opt(1)", "Step10_opt(2)", "Step10_opt(3)"};
        // ScanSpeed 4 has no part in step 10, so even the range options go off, and neither SRT
        // nor the selected Scan1 entry changes that.
        QTest::newRow("10 Photo2 SRT") << 9 << 0 << 4 << 0 << "100" << true << s10 << QStringList{};
    }
    void enabling() {
        QFETCH(int, step);
        QFETCH(int, list);
        QFETCH(int, speed);
        QFETCH(int, range);
        QFETCH(QString, mag);
        QFETCH(bool, srt);
        QFETCH(QStringList, looked);
        QFETCH(QStringList, enabled);
        Fixture f;
        f.load();
        f.colctl.clearCalls();
        f.setting(int16_t(step), list, int16_t(speed), int16_t(range), mag, srt);
        QStringList got;
        for (const QString& name : looked)
            if (f.isEnabled(name))
                got << name;
        QCOMPARE(got, enabled);
        // The rule only enables: it calls nothing.
        QVERIFY(f.colctl.callTexts().isEmpty());
    }

    // The second setting would switch step 1's boxes off if it were judged as step 1. With index
    // 11, one past the last step, the rule leaves every state as it found it.
    void stepOutsideRangeChangesNothing() {
        Fixture f;
        f.load();
        f.setting(0, 4, 4, 1, "500", false);
        QVERIFY(f.isEnabled("Step1_hoff"));
        f.setting(11, 0, 0, 1, "abc", false);
        QVERIFY(f.isEnabled("Step1_hoff"));
    }

    // Value entry: box, typed text, result, then text shown, call, beeps.
    void typedEntry_data() {
        // The value sent is limited to the quantity's range, 0 to 255 for the Mag values and 0 to
        // 4095 for the Scan values. The box is rewritten when the limit changed the value;
        // otherwise the typed text stays.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("beeps");
        QTest::newRow("300 in a byte") << 1 << "Step2_hgain"
                                       << "300" << 1 << "255"
                                       << "sem_SetMagHorGainAbs(255)" << 0;
        QTest::newRow("5000 in a DAC") << 3 << "Step4_hgain"
                                       << "5000" << 1 << "4095"
                                       << "sem_SetScanHorGainAbs(4095)" << 0;
        // The box keeps 254.6 although the rounded 255 is sent.
        QTest::newRow("254.6") << 0 << "Step1_hoff"
                               << "254.6" << 1 << "254.6"
                               << "sem_SetMagHorOffsetAbs(255)" << 0;
        QTest::newRow("-7") << 0 << "Step1_voff"
                            << "-7" << 1 << "0"
                            << "sem_SetMagVertOffsetAbs(0)" << 0;
        // Text that isn't a number counts as 0, which is both shown and sent.
        QTest::newRow("abc") << 7 << "Step8_voff"
                             << "abc" << 1 << "0"
                             << "sem_SetScanVertOffsetAbs(0)" << 0;
        // Halves go to the even neighbour: 12.5 sends 12, and 13.5 in the next row sends 14.
        // Rounding halves up would send 13 here.
        QTest::newRow("12.5") << 4 << "Step5_hoff"
                              << "12.5" << 1 << "12.5"
                              << "sem_SetScanHorOffsetAbs(12)" << 0;
        QTest::newRow("13.5") << 10 << "Step11_vgain"
                              << "13.5" << 1 << "13.5"
                              << "sem_SetMagVertGainAbs(14)" << 0;
        // A refused value stays in the box; the beep is the one sign of the refusal.
        QTest::newRow("refused 0") << 5 << "Step6_vgain"
                                   << "20" << 0 << "20"
                                   << "sem_SetMagVertGainAbs(20)" << 1;
        // Result 2 beeps like 0, so the window must compare with 1 and not merely with zero.
        QTest::newRow("result 2") << 9 << "Step10_vgain"
                                  << "20" << 2 << "20"
                                  << "sem_SetScanVertGainAbs(20)" << 1;
    }
    void typedEntry() {
        QFETCH(int, step);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QString, shown);
        QFETCH(QString, call);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        // Step 11 can't be reached this way, so index 10 is cut to 9 and StepNo and the frame are
        // set by hand below. That gives every row the same ground without ticking SRT.
        f.form->STEP_Click(int16_t(std::min(step, 9)));
        if (step == 10)
            f.form->CmdNext_Click(); // not enabled: stays
        f.form->StepNo = int16_t(step);
        f.form->frame1[size_t(step)]->show();
        f.form->CmbScan->setCurrentIndex(-1);
        // The enabling rule may hold the step's entries off at this setting, as with step 9 at
        // Photo2, and a disabled box takes no typing. The case is about the entry, so they are
        // switched on directly.
        for (auto& e : f.form->entries())
            if (e.step == step) {
                e.box->setEnabled(true);
                e.spin->setEnabled(true);
            }
        f.colctl.clearCalls();
        // Cuts the function's name from the expected call: "sem_SetMagAbs(140)" would give
        // "sem_SetMagAbs".
        f.colctl.setResult(call.section('(', 0, 0), result);
        f.enter(box, typed);
        f.pressEnter(box);
        QCOMPARE(f.text(box), shown);
        // Exactly one call is expected, so typing must not send by itself and Enter must not send
        // twice.
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        QCOMPARE(f.beep.count(), beeps);
    }

    void spinStep_data() {
        // The call is a relative step of 1 even where the box already stands at its limit; the
        // limit acts on the shown text. Numbers of 0 and above are written with a leading blank,
        // negative ones without it.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("call");
        QTest::newRow("up at 255") << "Step2_hgain"
                                   << " 255" << true << " 255"
                                   << "sem_SetMagHorGainRel(1)";
        QTest::newRow("down at 0") << "Step1_hoff"
                                   << "0" << false << " 0"
                                   << "sem_SetMagHorOffsetRel(-1)";
        // Stepping down watches the lower limit alone: 300 goes to 299 and is not pulled to 255.
        // In the next row stepping up from -3 gives -2 for the same reason.
        QTest::newRow("down from 300") << "Step3_vgain"
                                       << "300" << false << " 299"
                                       << "sem_SetMagVertGainRel(-1)";
        QTest::newRow("up from -3") << "Step9_hgain"
                                    << "-3" << true << "-2"
                                    << "sem_SetScanHorGainRel(1)";
        // The box ends up with a whole number: 12.6 and one step up shows 14.
        QTest::newRow("up from 12.6") << "Step10_hoff"
                                      << "12.6" << true << " 14"
                                      << "sem_SetScanHorOffsetRel(1)";
        QTest::newRow("up at 4095") << "Step7_vgain"
                                    << "4095" << true << " 4095"
                                    << "sem_SetScanVertGainRel(1)";
    }
    void spinStep() {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(bool, up);
        QFETCH(QString, after);
        QFETCH(QString, call);
        Fixture f;
        f.load();
        // The rows touch boxes of several steps while step 1 is current, so all entries are
        // enabled without regard to the rule.
        for (auto& e : f.form->entries()) {
            e.box->setEnabled(true);
            e.spin->setEnabled(true);
        }
        // Each step is refused on purpose. The box shows the new value all the same, and the
        // refusal gives one beep.
        f.colctl.setResult(call.section('(', 0, 0), 0);
        f.enter(box, before);
        // Finds the spin control through the entry that owns the box, so the table needs no second
        // name. An unknown box gives an empty name.
        const QString spin = f.form->findChild<QLineEdit*>(box) ? [&] {
            for (auto& e : f.form->entries())
                if (e.box->objectName() == box)
                    return e.spin->objectName();
            return QString();
        }() : QString();
        f.colctl.clearCalls();
        if (up)
            f.stepUp(spin);
        else
            f.stepDown(spin);
        QCOMPARE(f.text(box), after);
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        QCOMPARE(f.beep.count(), 1); // refused
        // The calculator's copy follows the box when it is stepped, and not just when the step is
        // entered.
        if (box == "Step7_vgain")
            QCOMPARE(f.text("lblStep7_1"), after);
    }

    // Checks the rule of step 7's Japanese text: wanted data = present data × present size ÷
    // wanted size. 3528 × 57.2 ÷ 51.0 is about 3956.89, written with 15 significant digits.
    void calculator() {
        Fixture f;
        f.load();
        QCOMPARE(f.text("txtSize"), QStringLiteral("51.0"));
        f.form->lblStep7_1->setText("3528");
        f.form->lblStep7_2->setText("57.2");
        // The frame belongs to step 7 while the window is at step 1, so it is shown by hand to
        // make the button clickable.
        f.form->frame1[6]->show();
        f.click("cmdCalc");
        QCOMPARE(f.text("lblStep7_3"), QString::number(3528 * 57.2 / 51.0, 'g', 15));
        QVERIFY(f.colctl.callTexts().isEmpty());
        // A wanted size of 0 would divide by zero; the result is emptied so that the former one
        // doesn't stay.
        f.enter("txtSize", "0");
        f.click("cmdCalc");
        QCOMPARE(f.text("lblStep7_3"), QString());
    }

    void sizeSteps_data() {
        // The size moves in steps of 1 between 0 and 100: 99.5 up stops at 100, and 0.4 down stops
        // at 0 where plain subtraction would give -0.6.
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::newRow("51.0 up") << "51.0" << true << " 52";
        QTest::newRow("99.5 up") << "99.5" << true << " 100";
        QTest::newRow("100 up") << "100" << true << " 100";
        QTest::newRow("0.4 down") << "0.4" << false << " 0";
    }
    // The size is the calculator's own input, so unlike the spins of the data boxes this one calls
    // no library function and can't be refused.
    void sizeSteps() {
        QFETCH(QString, before);
        QFETCH(bool, up);
        QFETCH(QString, after);
        Fixture f;
        f.load();
        f.form->frame1[6]->show();
        f.enter("txtSize", before);
        up ? f.stepUp("Step7CalcUpDown") : f.stepDown("Step7CalcUpDown");
        QCOMPARE(f.text("txtSize"), after);
        QVERIFY(f.colctl.callTexts().isEmpty());
        QCOMPARE(f.beep.count(), 0);
    }

    void cursorSizeText_data() {
        // The number text is cut after seven characters, the sign's place included, and not
        // rounded: 51.23456 gives 51.234 where rounding would give 51.235, and -1.23456 gives
        // -1.2345 and not -1.2346.
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("shown");
        QTest::newRow("57.2") << 57.2 << " 57.2";
        QTest::newRow("51.23456") << 51.23456 << " 51.234";
        QTest::newRow("-1.23456") << -1.23456 << "-1.2345";
        QTest::newRow("0") << 0.0 << " 0";
    }
    // Calls the tick directly, as load() has stopped the timer. One tick makes one read.
    void cursorSizeText() {
        QFETCH(double, size);
        QFETCH(QString, shown);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetLarkspurAdjCurSize", size);
        f.form->Timer1_Timer();
        QCOMPARE(f.text("lblStep7_2"), shown);
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_GetLarkspurAdjCurSize(1)"});
    }

    // Needs Form_Load itself, because load() stops the timer. The first tick comes after a second,
    // so the test waits for the text; the wait's result is dropped since the comparison after it
    // reports a failure with the text found.
    void timerRunsFromTheStart() {
        Fixture f;
        f.colctl.setResult("sem_GetLarkspurAdjCurSize", 42.5);
        f.form->Form_Load();
        (void)QTest::qWaitFor([&] { return f.text("lblStep7_2") == " 42.5"; }, test::WaitTimeout);
        QCOMPARE(f.text("lblStep7_2"), QStringLiteral(" 42.5"));
    }

    // Goes through both kinds of event at step 4, calling the event procedure directly so that the
    // effects can be checked at once.
    void statusEvents() {
        Fixture f;
        f.load();
        f.form->STEP_Click(3);
        f.colctl.clearCalls();
        f.semProc(link::EV_MAGNIFICATION, 2500);
        QCOMPARE(f.text("CmbMag"), QStringLiteral(" 2500"));
        // The event brings the magnification with it, so the window only updates its text and the
        // enabling and reads nothing back.
        QVERIFY(f.colctl.callTexts().isEmpty());
        // 2500 is too high for step 4, so its box goes off; 500 brings it back.
        QVERIFY(!f.isEnabled("Step4_hgain"));
        f.semProc(link::EV_MAGNIFICATION, 500);
        QVERIFY(f.isEnabled("Step4_hgain"));

        // A new speed is sent on and the step's value read again, still at speed 4, as step 4
        // adjusts Photo2. Its box then goes off because the list now stands at Photo1.
        f.semProc(link::EV_SCAN_SPEED_INDEX, 3);
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetScanSpeedEx(3)", "sem_GetScanHorGain(1, 4)"}));
        QCOMPARE(f.form->ScanSpeed, int16_t(3));
        QVERIFY(!f.isEnabled("Step4_hgain"));

        // A speed the list lacks keeps selection and speed, reads nothing.
        f.colctl.clearCalls();
        f.semProc(link::EV_SCAN_SPEED_INDEX, 6);
        QCOMPARE(f.form->ScanSpeed, int16_t(3));
        QCOMPARE(f.text("CmbScan"), QStringLiteral("Photo1"));
        QVERIFY(f.colctl.callTexts().isEmpty());
    }

    // Sends the event by the connection and not by a direct call, so it arrives later, through the
    // event loop, and has to be waited for.
    void statusOverTheConnection() {
        Fixture f;
        f.load();
        f.sendStatus(link::EV_MAGNIFICATION, 1200);
        (void)QTest::qWaitFor([&] { return f.text("CmbMag") == " 1200"; }, test::WaitTimeout);
        QCOMPARE(f.text("CmbMag"), QStringLiteral(" 1200"));
    }

    void magnificationChoice_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("shown");
        // After success the text stays as picked; after a refusal it returns to " 1000". No
        // sem_GetMag is among the calls, so the former value comes from what the window remembers.
        QTest::newRow("140 done") << "140" << 1 << QStringList{"sem_SetMagAbs(140)"} << 0 << "140";
        QTest::newRow("140 refused")
            << "140" << 0 << QStringList{"sem_SetMagAbs(140)"} << 1 << " 1000";
    }
    void magnificationChoice() {
        QFETCH(QString, entry);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        QFETCH(int, beeps);
        QFETCH(QString, shown);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_SetMagAbs", result);
        f.pick("CmbMag", entry);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.beep.count(), beeps);
        QCOMPARE(f.text("CmbMag"), shown);
    }

    void magnificationOutsideRangeSendsNothing() {
        Fixture f;
        f.load();
        // The range is changed behind the window's back, so an entry fit for x10 is picked at
        // x1000. It is dropped before the library is asked, hence neither a call nor a beep.
        f.form->MagRange = 3; // the list still holds x10's magnifications
        f.pick("CmbMag", "1300");
        QVERIFY(f.colctl.callTexts().isEmpty());
        QCOMPARE(f.beep.count(), 0);
    }

    void storeAndReset_data() {
        // Storing reads values again at steps 2 and 10, which have a label per range to bring up
        // to date, and not at steps 1 and 8. Resetting reads again at all four, since the boxes
        // must show what is left after the cancel.
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("storeRefreshes");
        QTest::newRow("Step1") << 0 << false;
        QTest::newRow("Step2") << 1 << true;
        QTest::newRow("Step8") << 7 << false;
        QTest::newRow("Step10") << 9 << true;
    }
    void storeAndReset() {
        QFETCH(int, step);
        QFETCH(bool, storeRefreshes);
        Fixture f;
        f.load();
        f.form->STEP_Click(int16_t(step));
        f.form->CmbScan->setCurrentIndex(-1);
        f.colctl.clearCalls();
        f.form->CmdStore_Click(int16_t(step));
        QStringList calls = f.colctl.callTexts();
        // Store and reset use the same code as the step's mode, index plus 10: step 10 has index 9
        // and gives 19.
        QCOMPARE(calls.first(), QStringLiteral("sem_PresetLarkspurAdjData(%1)").arg(step + 10));
        QCOMPARE(calls.size() > 1, storeRefreshes);
        f.colctl.clearCalls();
        f.form->CmdReset_Click(int16_t(step));
        calls = f.colctl.callTexts();
        QCOMPARE(calls.first(), QStringLiteral("sem_CancelLarkspurAdjData(%1)").arg(step + 10));
        QVERIFY(calls.size() > 1);
    }

    // The gain is read before the offset. When the gain's read fails, DisplayData returns false
    // and touches neither box, so the marks x and y must survive.
    void displayDataStopsAtAFailingRead() {
        Fixture f;
        f.load();
        f.form->STEP_Click(8);
        f.enter("Step9_hgain", "x");
        f.enter("Step9_hoff", "y");
        f.colctl.setUnbound("sem_GetScanHorGain");
        QVERIFY(!f.form->DisplayData(8));
        QCOMPARE(f.text("Step9_hgain"), QStringLiteral("x"));
        QCOMPARE(f.text("Step9_hoff"), QStringLiteral("y"));
        // InitStep goes on past it.
        f.form->STEP_Click(8);
        // Entering the step is more lenient: the failed gain doesn't keep the offset from being
        // read. It shows 1000 + 100 + 10 + 3 = 1113.
        QCOMPARE(f.text("Step9_hoff"), num(scanValue(1, 1, 3)));
    }

    // The 14 calls are the range, the magnification, eight reads for the labels (gain and offset
    // at four ranges) and four for the boxes. So the labels start at index 2 and the boxes at
    // index 10, and these last reads use the new range 3.
    void rangeOptionRefreshesLabelsThenBoxes() {
        Fixture f;
        f.speed = 1;
        f.load();
        f.form->STEP_Click(9);
        f.colctl.clearCalls();
        f.click("Step10_opt(3)");
        const QStringList calls = f.colctl.callTexts();
        QCOMPARE(calls.size(), 14);
        QCOMPARE(calls.first(), QStringLiteral("sem_SetMagRange(3)"));
        QCOMPARE(calls.mid(2, 2),
                 (QStringList{"sem_GetScanHorGain(0, 1)", "sem_GetScanHorOffset(0, 1)"}));
        QCOMPARE(calls.mid(10),
                 (QStringList{"sem_GetScanHorGain(3, 1)", "sem_GetScanHorOffset(3, 1)",
                              "sem_GetScanVertGain(3, 1)", "sem_GetScanVertOffset(3, 1)"}));
        QCOMPARE(f.text("Step10_vgain"), num(scanValue(2, 3, 1)));
        QCOMPARE(f.text("Step10_hgain1000"), num(scanValue(0, 3, 1)));
    }

    // The fake instrument goes on reporting speed 4 after being set to 1. The scan reset asks for
    // the speed and sends that answer back, so ScanSpeed ends at 4, whatever the button chose
    // before.
    void scanButtonsAndAdjust() {
        Fixture f;
        f.load();
        f.form->CmdScan1_Click(1);
        f.click("CmdAdjust");
        f.click("CmdScanReset");
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetScanSpeedEx(1)", "sem_SetLarkspurAdjPresetMode()",
                              "sem_GetScanSpeedEx()", "sem_SetScanSpeedEx(4)"}));
        QCOMPARE(f.form->ScanSpeed, int16_t(4));
    }

    void dataWindowFromTheMenu() {
        // Has to be written before DATA is clicked, as the data window takes its values from the
        // file when it loads.
        QVERIFY(windir_.write("adjust.ini", "[MAG]\r\nHORGAIN1000=130\r\n"));
        Fixture f;
        f.load();
        f.click("DATA");
        QVERIFY(f.form->dataWindow());
        QCOMPARE(f.form->dataWindow()->Grid1[2]->item(4, 2)->text(), QStringLiteral("130"));
        // A second click on DATA must give the same window and not open another one.
        auto* first = f.form->dataWindow();
        f.click("DATA");
        QCOMPARE(f.form->dataWindow(), first);
        first->close();
        // Closing leaves the deletion to the event loop, so it is run here by hand; after that
        // dataWindow() gives null, and the pointer in first must not be used.
        test::WindowDriver::runDeferredDeletes();
        QVERIFY(!f.form->dataWindow());
    }

    // Switches off what the start switched on with sem_SetLarkspurAdj(1). It is the one call on
    // closing: the current step's data is not cancelled.
    void closeLeavesTheAdjustment() {
        Fixture f;
        f.load();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetLarkspurAdj(0)"});
    }
};

QTEST_MAIN(TestForm2)
#include "test_form2.moc"
