// The scan magnification window against the fake library: what it sends to the
// instrument, what it shows, and which panels it enables.
#include "link/event_code.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "scan_magnification/form2.h"
#include "tests/support/fake_colctl.h"
#include "tests/support/recorders.h"
#include "tests/support/status_server.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace halvorn;
using larkspur::Form2;
using larkspur::Quantity;

namespace {

// The order follows the numbers of Quantity, so an index here also serves as the quantity argument
// of magValue and scanValue, and each name completes a library function name such as
// sem_GetMagHorGain.
const QStringList QuantityNames = {"HorGain", "HorOffset", "VertGain", "VertOffset"};

// What the fake instrument holds: every value tells where it was read from.
int magValue(int quantity, int range) {
    // VertOffset of x10 gives 100 + 30 + 1 = 131. These values stay below 1000, so a box that
    // shows a circuit value cannot be mistaken for one that shows a generator value.
    return 100 + 10 * quantity + range;
}
int scanValue(int quantity, int range, int speed) {
    // VertOffset of x10 at speed 4 gives 1000 + 300 + 10 + 4 = 1314: the last three digits name
    // quantity, range and speed, so a read with one wrong argument shows up as another number.
    return 1000 + 100 * quantity + 10 * range + speed;
}

// Expected texts go through the platform's number text, which puts a blank before 0 and positive
// numbers: 500 is shown as " 500" and -3 as "-3".
QString num(double value) {
    return platform::numberText(value);
}

// The window fixture driving a Form2 against a fake instrument that answers
// from `mag`, `speed` and the value tables above.
struct Fixture : test::WindowFixture {
    std::unique_ptr<Form2> form;
    int32_t mag = 500;
    int16_t speed = 4;

    Fixture() {
        // The handlers look up mag and speed at each call, so a test can change the instrument's
        // answer at any time by assigning to the members, also long after the window has started.
        colctl.setHandler("sem_GetMag", [this](const auto&) { return double(mag); });
        colctl.setHandler("sem_GetScanSpeedEx", [this](const auto&) { return double(speed); });
        for (int q = 0; q < 4; ++q) {
            // q is captured by value because the loop variable is gone by the time the window
            // calls.
            colctl.setHandler("sem_GetMag" + QuantityNames[q], [q](const auto& call) {
                return double(magValue(q, int(call.args[0])));
            });
            colctl.setHandler("sem_GetScan" + QuantityNames[q], [q](const auto& call) {
                return double(scanValue(q, int(call.args[0]), int(call.args[1])));
            });
        }
        form = std::make_unique<Form2>(services());
        drive(*form);
    }

    // Started and shown; the calls of the start forgotten.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }

    // The engineer selects a mode; the calls of the selection forgotten.
    void enterMode(int mode) {
        // Options are named from 1 and modes from 0, so mode 2 clicks Optmode3. A test that
        // compares the calls of the entry itself selects through modeOptions() instead, since they
        // are cleared here.
        click(QStringLiteral("Optmode%1").arg(mode + 1));
        colctl.clearCalls();
    }
};

// The calls of one range selection (Part of every mode entry too).
QStringList rangeCalls(int mode, int range, int speed) {
    // For mode 1 and range 2 this gives sem_SetMagRange(2), sem_GetMag() and the four circuit
    // getters with argument 2. The first two calls can be cut off with mid(2), which leaves the
    // four reads alone; speed matters only for the scan generator.
    QStringList calls{QString("sem_SetMagRange(%1)").arg(range), "sem_GetMag()"};
    for (const QString& q : QuantityNames)
        calls << (mode == 1 ? QString("sem_GetMag%1(%2)").arg(q).arg(range)
                            : QString("sem_GetScan%1(%2, %3)").arg(q).arg(range).arg(speed));
    return calls;
}

QStringList mode1Calls() {
    // Twelve calls. The generator is read at speed 4 (Photo2) whatever speed the instrument runs
    // at, and both targets at range 1 (x10), the range that the entry into Mode1 selects. The
    // instrument's speed is asked last.
    QStringList calls{"sem_SetLarkspurAdjMode(0)", "sem_SetMagRange(1)", "sem_GetMag()"};
    for (const QString& q : QuantityNames)
        calls << QString("sem_GetScan%1(1, 4)").arg(q);
    for (const QString& q : QuantityNames)
        calls << QString("sem_GetMag%1(1)").arg(q);
    return calls << "sem_GetScanSpeedEx()";
}

// The enabled ones among the panels that the mode shows.
QStringList enabledSet(const Form2& form) {
    // Only the panels of the present mode are looked at, so a panel the mode hides does not count.
    // The names come in a fixed order, which lets the tests compare them with RangeTable or
    // Mode1Panels directly.
    QStringList names;
    const std::vector<QWidget*> panels =
        form.AdjMode == 0
            ? std::vector<QWidget*>{form.FraWaveAdj, form.FraMagAdj}
            : std::vector<QWidget*>{form.Frmvert, form.Frmhor, form.Cmdpreset, form.Cmdcansel};
    for (QWidget* w : panels)
        if (w->isEnabled())
            names << w->objectName();
    return names;
}

const QStringList RangeTable{"Frmvert", "Frmhor", "Cmdpreset", "Cmdcansel"};
const QStringList Mode1Panels{"FraWaveAdj", "FraMagAdj"};

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a test once for each
// row that the slot with the same name plus _data adds. Each test builds its own Fixture, so no
// window state or recorded call passes from one row to the next.
class TestForm2 : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void colours();

    void startEntersAdjustmentInMode1();
    void startAtAnotherSpeedReadsPhoto2Values();
    void startWithSpeedOutsideListSendsNoSpeed();
    void startWithoutLibraryRunsOn();
    void startPlacesFrameAtBottomRight();
    void closingLeavesAdjustment();

    void modeEntryCalls_data();
    void modeEntryCalls();
    void modeEntryArrangesWindow();
    void mode1EntryAtPhoto1();
    void modeEntryAtHighMagnificationDisables();
    void rangeSelectionCalls_data();
    void rangeSelectionCalls();

    void panelRule_data();
    void panelRule();
    void magnificationEventSetsText();
    void scanSpeedEventInMode1();
    void scanSpeedEventRefreshesRangeModes();
    void scanSpeedEventOutsideListChangesNothing();
    void statusEventsReachWindow();

    void chosenMagnification_data();
    void chosenMagnification();
    void enterInMagnificationBoxSendsNothing();
    void scanSpeedChoice();

    void presetAndCancel_data();
    void presetAndCancel();
    void mode1Preset_data();
    void mode1Preset();
    void mode1Cancel();
    void cancelThatCannotBeCalledRefreshesNothing();
    void scanResetAndAdjust();

    void enterInBox_data();
    void enterInBox();
    void enterRefused_data();
    void enterRefused();
    void otherKeysAndMode1SendNothing();
    void spinStep_data();
    void spinStep();
    void spinWorkValueSharedByQuantity();
};

// ---------------------------------------------------------------------------
// Layout

void TestForm2::layout_data() {
    // The rectangles are in twips, 1440 to the inch, so a width of 2892 is 192.8 pixels at 96 dots
    // per inch; the rounding is left to twipsToPixels. Frmvert and FraWaveAdj start at the same
    // point because they are shown in different modes.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("FrmAdjmode") << "FrmAdjmode"
                                << "Adj Mode" << QRect(0, 15, 2892, 492);
    QTest::newRow("Frmrange") << "Frmrange"
                              << "Range" << QRect(0, 480, 2892, 492);
    QTest::newRow("Frmmag") << "Frmmag"
                            << "Mag" << QRect(0, 960, 1212, 852);
    QTest::newRow("Magmode") << "Magmode"
                             << "Adjust" << QRect(1200, 1080, 612, 732);
    QTest::newRow("Frmscan") << "Frmscan"
                             << "Scan" << QRect(1800, 960, 1092, 852);
    QTest::newRow("Frmvert") << "Frmvert"
                             << "VERT" << QRect(0, 1830, 2892, 2292);
    QTest::newRow("Frmhor") << "Frmhor"
                            << "HOR" << QRect(0, 4170, 2892, 2292);
    QTest::newRow("FraWaveAdj") << "FraWaveAdj"
                                << "Wave form Adj" << QRect(0, 1830, 2892, 2652);
    QTest::newRow("FraMagAdj") << "FraMagAdj"
                               << "Mag Adj" << QRect(0, 4470, 2892, 2412);
    QTest::newRow("Cmdpreset") << "Cmdpreset"
                               << "PRESET" << QRect(120, 6480, 1212, 372);
    QTest::newRow("Cmdcansel") << "Cmdcansel"
                               << "CANCEL" << QRect(1560, 6480, 1212, 372);
}

void TestForm2::layout() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    Fixture f;
    QWidget* w = &f.control(name);
    // Geometry is relative to the parent, so the rectangles hold only while the controls are
    // direct children of the window. The expected pixels are worked out from the screen's own
    // resolution, which keeps the test independent of the machine's scaling.
    QCOMPARE(w->parentWidget(), f.form.get());
    const qreal dpiX = w->screen()->logicalDotsPerInchX();
    const qreal dpiY = w->screen()->logicalDotsPerInchY();
    QCOMPARE(w->geometry(), platform::twipsToPixels(twips.x(), twips.y(), twips.width(),
                                                    twips.height(), dpiX, dpiY));
    if (auto* box = qobject_cast<QGroupBox*>(w))
        QCOMPARE(box->title(), caption);
    else
        QCOMPARE(qobject_cast<QPushButton*>(w)->text(), caption);
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Larkspur ADJ"));
}

void TestForm2::colours() {
    Fixture f;
    f.load();
    const QColor green(128, 255, 128), cyan(128, 255, 255), blue(0, 0, 128);
    for (const auto& entry : f.form->entries()) {
        // The Active colour group is named in each check, so the result does not depend on whether
        // the window has the focus or the control is enabled at that moment.
        QCOMPARE(entry.box->palette().color(QPalette::Active, QPalette::Text), green);
        QCOMPARE(entry.box->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
    }
    QCOMPARE(f.form->CmbMag->palette().color(QPalette::Active, QPalette::Text), green);
    QCOMPARE(f.form->cmbscan->palette().color(QPalette::Active, QPalette::ButtonText), green);
    QCOMPARE(f.form->Lblhoroff100->palette().color(QPalette::Active, QPalette::WindowText), cyan);
    QCOMPARE(f.form->Frmvert->palette().color(QPalette::Active, QPalette::WindowText), blue);
    // The selected mode is dark blue, the others black.
    QCOMPARE(f.form->Optmode1->palette().color(QPalette::Active, QPalette::WindowText), blue);
    QCOMPARE(f.form->Optmode2->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(Qt::black));
    // The row of the selected range: headings dark blue and enabled; others black, greyed.
    f.enterMode(2);
    f.click("Optx100");
    QCOMPARE(f.form->Label8->palette().color(QPalette::Active, QPalette::WindowText), blue);
    QCOMPARE(f.form->Label5->palette().color(QPalette::Active, QPalette::WindowText), blue);
    QCOMPARE(f.form->Label10->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(Qt::black));
    QCOMPARE(f.form->Optx100->palette().color(QPalette::Active, QPalette::WindowText), blue);
    // Enabled state is asked relative to the frame: Mode3 at speed 4 (Photo2) leaves the frames
    // themselves disabled, so plain isEnabled() would be false for the selected row as well.
    QVERIFY(f.form->Lblvertoff100->isEnabledTo(f.form->Frmvert));
    QVERIFY(f.form->Label5->isEnabledTo(f.form->Frmhor));
    QVERIFY(!f.form->Lblvertoff1->isEnabledTo(f.form->Frmvert));
    QVERIFY(!f.form->Label3->isEnabledTo(f.form->Frmhor));
}

// ---------------------------------------------------------------------------
// Start and end

void TestForm2::startEntersAdjustmentInMode1() {
    Fixture f;
    // The window is topmost and its status connection under way before the
    // instrument enters the adjustment mode.
    bool topmost = false;
    bool connecting = false;
    // The handler takes its samples at the moment of the call, which shows the order of the steps:
    // checked after Form_Load, both conditions would hold even if they had been set up later.
    f.colctl.setHandler("sem_SetLarkspurAdj", [&](const auto&) {
        topmost = f.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        connecting = f.form->Winsock1.socket().state() != QAbstractSocket::UnconnectedState;
        return 1.0;
    });
    f.form->Form_Load();
    QVERIFY(topmost);
    QVERIFY(connecting);
    // The option's own click, the speed sent back as the list's selection
    // changed, then the Mode1 selection once more.
    const QStringList expected = QStringList{"sem_SetLarkspurAdj(1)", "sem_SetLarkspurAdjMode(0)"} +
                                 mode1Calls() + QStringList{"sem_SetScanSpeedEx(4)"} + mode1Calls();
    // This makes 2 + 12 + 1 + 12 = 27 calls. In the second Mode1 pass the list already shows 4, so
    // no second sem_SetScanSpeedEx follows.
    QCOMPARE(f.colctl.callTexts(), expected);

    QCOMPARE(f.form->AdjMode, int16_t{0});
    QCOMPARE(f.form->MagRange, int16_t{1});
    QCOMPARE(f.form->ScanSpeedIndex, int16_t{4});
    QVERIFY(f.isChecked("Optmode1"));
    QVERIFY(f.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(f.text("CmbMag"), QStringLiteral(" 500"));
    // The x10 range has 32 texts, from 140 to 1300. The box text is separate from them: it is the
    // number text " 500" with its leading blank, where the list holds "500".
    QCOMPARE(f.form->CmbMag->count(), 32);
    QCOMPARE(f.form->CmbMag->itemText(0), QStringLiteral("140"));
    QCOMPARE(f.text("cmbscan"), QStringLiteral("Photo2"));
    QCOMPARE(f.text("TxtWaveVERToff"), num(scanValue(3, 1, 4)));
    QCOMPARE(f.text("TxtMagHORgain"), num(magValue(0, 1)));
    QCOMPARE(enabledSet(*f.form), Mode1Panels);
    // The window is never shown in this test, so the check asks isHidden(), which a child of an
    // unshown parent answers by its own state; isVisible() would be false for every control and
    // prove nothing.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{f.form->Frmrange, f.form->Frmvert, f.form->Frmhor,
                                         f.form->Cmdpreset, f.form->Cmdcansel})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    QVERIFY(!f.isHidden("FraWaveAdj"));
    QVERIFY(!f.isHidden("FraMagAdj"));
    // The status connection is opened by the start.
    QVERIFY(f.server.waitForClients(1));
}

void TestForm2::startAtAnotherSpeedReadsPhoto2Values() {
    Fixture f;
    f.speed = 1;
    f.form->Form_Load();
    QVERIFY(f.colctl.callTexts().contains("sem_SetScanSpeedEx(1)"));
    // One read per Mode1 pass. scanValue(0, 1, 4) is 1014; a read at the instrument's speed 1
    // would have shown 1011 in the box.
    QCOMPARE(f.colctl.callCount("sem_GetScanHorGain"), 2);
    QCOMPARE(f.colctl.callTexts("sem_GetScanHorGain").first(),
             QStringLiteral("sem_GetScanHorGain(1, 4)"));
    QCOMPARE(f.text("TxtWaveHORgain"), num(scanValue(0, 1, 4)));
    QCOMPARE(f.form->ScanSpeedIndex, int16_t{1});
    QCOMPARE(enabledSet(*f.form), QStringList{});
}

void TestForm2::startWithSpeedOutsideListSendsNoSpeed() {
    Fixture f;
    f.speed = 7;
    f.form->Form_Load();
    // Speed 7 has no entry in the list, so nothing is selected, and without a selection there is
    // no change that would send a speed back. ScanSpeedIndex keeps its initial 0, which here does
    // not mean the list's first entry.
    QCOMPARE(f.colctl.callCount("sem_SetScanSpeedEx"), 0);
    QCOMPARE(f.form->cmbscan->currentIndex(), -1);
    QCOMPARE(f.form->ScanSpeedIndex, int16_t{0});
    QCOMPARE(enabledSet(*f.form), QStringList{});
}

void TestForm2::startWithoutLibraryRunsOn() {
    Fixture f;
    // With every read failing, the boxes show SemResult's initial 0 as " 0". The list of
    // magnifications is built from the window's own table, so it is complete without the library.
    f.colctl.setLibraryMissing();
    f.form->Form_Load();
    // Every statement was tried; nothing read means nothing selected or sent.
    QCOMPARE(f.colctl.callCount("sem_GetScanSpeedEx"), 2);
    QCOMPARE(f.colctl.callCount("sem_SetScanSpeedEx"), 0);
    QCOMPARE(f.text("CmbMag"), QStringLiteral(" 0"));
    QCOMPARE(f.text("TxtMagVERToff"), QStringLiteral(" 0"));
    QCOMPARE(f.form->CmbMag->count(), 32);
}

void TestForm2::startPlacesFrameAtBottomRight() {
    Fixture f;
    f.form->Form_Load();
    f.form->show();
    // The frame, not only the client area, ends at the screen's corner.
    const QRect available = f.form->screen()->availableGeometry();
    (void)QTest::qWaitFor(
        [&] { return f.form->frameGeometry().bottomRight() == available.bottomRight(); },
        test::WaitTimeout);
    QCOMPARE(f.form->frameGeometry().bottomRight(), available.bottomRight());
    QCOMPARE(f.form->size(),
             platform::twipsToPixels(0, 0, 2910, 6915, f.form->screen()->logicalDotsPerInchX(),
                                     f.form->screen()->logicalDotsPerInchY())
                 .size());
}

void TestForm2::closingLeavesAdjustment() {
    Fixture f;
    f.load();
    // load() has cleared the calls of the start, so the single call left is the one made by
    // closing.
    f.form->close();
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetLarkspurAdj(0)"});
}

// ---------------------------------------------------------------------------
// Modes and ranges

void TestForm2::modeEntryCalls_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("speed");
    // The instrument's speed when the mode is entered.
    QTest::addColumn<int>("entrySpeed");
    // The second value is the speed the list shows from the start, the third the speed the
    // instrument reports on the later entry. The last two rows let them differ, which adds one
    // sem_SetScanSpeedEx call at the end.
    QTest::newRow("Mode2 at Photo2") << 1 << 4 << 4;
    QTest::newRow("Mode3 at Scan2") << 2 << 1 << 1;
    QTest::newRow("Mode3, instrument moved to Photo1") << 2 << 1 << 3;
    QTest::newRow("Mode2, instrument moved to Photo2") << 1 << 0 << 4;
}

void TestForm2::modeEntryCalls() {
    QFETCH(int, mode);
    QFETCH(int, speed);
    QFETCH(int, entrySpeed);
    Fixture f;
    f.speed = int16_t(speed);
    f.load();
    // This first entry walks through all ranges and ends on x1. When the mode is entered again
    // below, x10, x100, x1000 and x1 are therefore each unselected at their turn, and selecting
    // them runs their click.
    f.enterMode(mode);

    // Back to Mode1: the x10 range, the Mode1 values, the speed already shown.
    f.click("Optmode1");
    QCOMPARE(f.colctl.callTexts(), mode1Calls());

    f.colctl.clearCalls();
    f.speed = int16_t(entrySpeed);
    f.form->modeOptions().select(mode);
    QStringList expected{QString("sem_SetLarkspurAdjMode(%1)").arg(mode)};
    // Each range costs 6 + 6 + 4 = 16 calls, so the four take 64. x1 comes last and stays
    // selected, which is why the closing box reads use range 0.
    for (const int range : {1, 2, 3, 0}) {
        // The option's click, the range selection once more, the range's labels.
        expected += rangeCalls(mode, range, speed) + rangeCalls(mode, range, speed) +
                    rangeCalls(mode, range, speed).mid(2);
    }
    expected << "sem_GetMag()";
    // These reads use the speed shown before the entry, since the instrument is asked for its
    // speed only after them: in the third row they carry speed 1 although the instrument is at 3.
    expected += rangeCalls(mode, 0, speed).mid(2);
    expected << "sem_GetScanSpeedEx()";
    // A speed the list does not show yet goes back to the instrument; the values
    // at it follow the instrument's event.
    if (entrySpeed != speed)
        expected << QString("sem_SetScanSpeedEx(%1)").arg(entrySpeed);
    QCOMPARE(f.colctl.callTexts(), expected);
    QCOMPARE(f.form->ScanSpeedIndex, int16_t(entrySpeed));
}

void TestForm2::modeEntryArrangesWindow() {
    Fixture f;
    f.mag = 50;
    f.load();
    f.enterMode(1);
    QCOMPARE(f.form->AdjMode, int16_t{1});
    // Entering Mode2 ends on x1, so 50 lies within 18 to 130 and, with Photo2 as the speed, the
    // range table is enabled. The labels hold values of all ranges while the boxes hold those of
    // x1: Lblhorgain1000 shows 103 and Txtvertgain 120.
    QCOMPARE(f.form->MagRange, int16_t{0});
    QVERIFY(f.isChecked("Optx1"));
    QCOMPARE(f.form->Optx1->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(0, 0, 128));
    QVERIFY(!f.isEnabled("Optx10"));
    QCOMPARE(f.form->CmbMag->itemText(0), QStringLiteral("18"));
    QCOMPARE(f.text("CmbMag"), QStringLiteral(" 50"));
    QCOMPARE(f.text("Lblhorgain1000"), num(magValue(0, 3)));
    QCOMPARE(f.text("Lblvertoff10"), num(magValue(3, 1)));
    QCOMPARE(f.text("Txtvertgain"), num(magValue(2, 0)));
    QVERIFY(f.isHidden("FraWaveAdj"));
    QVERIFY(!f.isHidden("Frmvert"));
    QCOMPARE(enabledSet(*f.form), RangeTable);

    // Mode3 frees x10 again and shows the scan generator at the selected speed.
    f.enterMode(2);
    QVERIFY(f.isEnabled("Optx10"));
    QCOMPARE(f.text("Lblhoroff100"), num(scanValue(1, 2, 4)));
    QCOMPARE(f.text("Txthorgain"), num(scanValue(0, 0, 4)));
    // Mode3 needs any speed but Photo2, so the table that Mode2 enabled is now disabled.
    QCOMPARE(enabledSet(*f.form), QStringList{});

    // Back in Mode1 the range options keep their state while hidden.
    f.enterMode(0);
    // Mode1 works on x10 through MagRange alone; the hidden option still says x1, so the option
    // and MagRange differ until a range mode is entered again.
    QCOMPARE(f.form->MagRange, int16_t{1});
    QVERIFY(f.isChecked("Optx1"));
    f.enterMode(1);
    QVERIFY(!f.isEnabled("Optx10"));
}

void TestForm2::mode1EntryAtPhoto1() {
    Fixture f;
    f.speed = 3;
    f.load();
    QCOMPARE(enabledSet(*f.form), QStringList{});
    // Photo2 enables both panels without a magnification test.
    f.mag = 5000;
    f.semProc(link::EV_MAGNIFICATION, 5000);
    f.pick("cmbscan", 4);
    QCOMPARE(f.colctl.callTexts().last(), QStringLiteral("sem_SetScanSpeedEx(4)"));
    // 5000 is well above the x10 limit of 1300, so only the picked speed can have enabled them;
    // the next magnification event applies the full rule again.
    QCOMPARE(enabledSet(*f.form), Mode1Panels);
}

void TestForm2::modeEntryAtHighMagnificationDisables() {
    Fixture f;
    // One above the upper bound of x1, the range on which the entry ends. The speed is Photo2, so
    // the magnification alone keeps the table disabled.
    f.mag = 131;
    f.load();
    f.enterMode(1);
    QCOMPARE(enabledSet(*f.form), QStringList{});
}

void TestForm2::rangeSelectionCalls_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("mag");
    QTest::addColumn<bool>("enabled");
    // Mode2 needs Photo2 and Mode3 any other speed, both together with a magnification inside the
    // selected range, ends included. The x10 range appears only under Mode3, because Mode2
    // disables that option and a click on it would do nothing.
    QTest::newRow("Mode2 x1 at 18") << 1 << 4 << 0 << 18 << true;
    QTest::newRow("Mode2 x100 in range") << 1 << 4 << 2 << 5000 << true;
    QTest::newRow("Mode2 x1000 below") << 1 << 4 << 3 << 13000 << false;
    QTest::newRow("Mode2 x100 at Photo1") << 1 << 3 << 2 << 5000 << false;
    QTest::newRow("Mode3 x1 above") << 2 << 2 << 0 << 131 << false;
    QTest::newRow("Mode3 x10 at Photo2") << 2 << 4 << 1 << 500 << false;
    QTest::newRow("Mode3 x10 at Photo3") << 2 << 5 << 1 << 1300 << true;
    QTest::newRow("Mode3 x1000 in range") << 2 << 0 << 3 << 300000 << true;
    QTest::newRow("Mode3 x100 above") << 2 << 5 << 2 << 14000 << false;
}

void TestForm2::rangeSelectionCalls() {
    QFETCH(int, mode);
    QFETCH(int, speed);
    QFETCH(int, range);
    QFETCH(int, mag);
    QFETCH(bool, enabled);
    Fixture f;
    f.speed = int16_t(speed);
    f.load();
    f.enterMode(mode);
    QRadioButton* options[] = {f.form->Optx1, f.form->Optx10, f.form->Optx100, f.form->Optx1000};
    // The mode entry leaves x1 selected; leave it for another range first.
    if (range == 0) {
        f.click("Optx100");
        f.colctl.clearCalls();
    }
    f.mag = mag;
    f.form->HorGainSpin = 9;
    // The engineer's click runs the range selection once.
    options[range]->click();
    QCOMPARE(f.colctl.callTexts(), rangeCalls(mode, range, speed));
    QCOMPARE(f.form->MagRange, int16_t(range));
    QCOMPARE(f.text("CmbMag"), num(mag));
    QCOMPARE(f.form->CmbMag->itemText(0), larkspur::MagTable().rangeList(range).first());
    QCOMPARE(f.text("Txtvertoff"),
             num(mode == 1 ? magValue(3, range) : scanValue(3, range, speed)));
    QCOMPARE(enabledSet(*f.form), enabled ? RangeTable : QStringList{});
    // A range change does not start the spin work values again.
    QCOMPARE(f.form->HorGainSpin, int16_t{9});
    // The engineer's click on the selected option runs nothing.
    f.colctl.clearCalls();
    options[range]->click();
    QCOMPARE(f.colctl.callTexts(), QStringList{});
}

// ---------------------------------------------------------------------------
// Status events and the panel enabling rule

void TestForm2::panelRule_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("mag");
    QTest::addColumn<QStringList>("enabled");
    const QStringList none;
    // Mode1 tests against x10 (140 to 1300) and wants Photo2. 130 and 1400 are the nearest
    // magnifications of the neighbouring ranges, so the ends of the range and the first offered
    // values outside it are all covered.
    QTest::newRow("Mode1 1000 Photo2") << 0 << 1 << 4 << 1000 << Mode1Panels;
    QTest::newRow("Mode1 140 Photo2") << 0 << 1 << 4 << 140 << Mode1Panels;
    QTest::newRow("Mode1 1300 Photo2") << 0 << 1 << 4 << 1300 << Mode1Panels;
    QTest::newRow("Mode1 130 Photo2") << 0 << 1 << 4 << 130 << none;
    QTest::newRow("Mode1 1400 Photo2") << 0 << 1 << 4 << 1400 << none;
    QTest::newRow("Mode1 1000 Photo1") << 0 << 1 << 3 << 1000 << none;
    // In Mode2 the same magnification can pass or fail by range: 13000 is the upper end of x100
    // and so enables the table there, but lies under the 14000 at which x1000 begins.
    QTest::newRow("Mode2 x10 1300 Photo2") << 1 << 1 << 4 << 1300 << RangeTable;
    QTest::newRow("Mode2 x10 1400 Photo2") << 1 << 1 << 4 << 1400 << none;
    QTest::newRow("Mode2 x10 140 Photo2") << 1 << 1 << 4 << 140 << RangeTable;
    QTest::newRow("Mode2 x10 1000 Photo3") << 1 << 1 << 5 << 1000 << none;
    QTest::newRow("Mode2 x1 18 Photo2") << 1 << 0 << 4 << 18 << RangeTable;
    QTest::newRow("Mode2 x1 17 Photo2") << 1 << 0 << 4 << 17 << none;
    QTest::newRow("Mode2 x1 130 Photo2") << 1 << 0 << 4 << 130 << RangeTable;
    QTest::newRow("Mode2 x100 13000 Photo2") << 1 << 2 << 4 << 13000 << RangeTable;
    QTest::newRow("Mode2 x1000 13000 Photo2") << 1 << 3 << 4 << 13000 << none;
    QTest::newRow("Mode2 x1000 14000 Photo2") << 1 << 3 << 4 << 14000 << RangeTable;
    // Mode3 turns the speed condition round: Photo2 disables the table, every other speed allows
    // it. 300000 is the last magnification of x1000, and 300001 already fails.
    QTest::newRow("Mode3 x1000 300000 Scan1") << 2 << 3 << 0 << 300000 << RangeTable;
    QTest::newRow("Mode3 x1000 300001 Scan1") << 2 << 3 << 0 << 300001 << none;
    QTest::newRow("Mode3 x1000 300000 Photo2") << 2 << 3 << 4 << 300000 << none;
    QTest::newRow("Mode3 x100 5000 Scan2") << 2 << 2 << 1 << 5000 << RangeTable;
    QTest::newRow("Mode3 x100 5000 Photo2") << 2 << 2 << 4 << 5000 << none;
    QTest::newRow("Mode3 x1 18 Photo3") << 2 << 0 << 5 << 18 << RangeTable;
}

void TestForm2::panelRule() {
    QFETCH(int, mode);
    QFETCH(int, range);
    QFETCH(int, speed);
    QFETCH(int, mag);
    QFETCH(QStringList, enabled);
    Fixture f;
    f.load();
    f.enterMode(mode);
    // Selection goes through the option group rather than a click because Mode2 disables the x10
    // option, which a click could not reach. Mode1 is left out: its range is x10 whatever the
    // hidden options say.
    if (mode != 0)
        f.form->rangeOptions().select(range);
    f.form->scanSelection().select(speed);
    // Leave the opposite state behind, so the rule must set every control.
    f.semProc(link::EV_MAGNIFICATION, 1);
    // Magnification 1 lies below 18, the lowest bound of all, so everything is disabled at this
    // point. The event that follows should record no call, since the rule works on the reported
    // number without asking the library.
    f.colctl.clearCalls();
    f.semProc(link::EV_MAGNIFICATION, mag);
    QCOMPARE(enabledSet(*f.form), enabled);
    QCOMPARE(f.colctl.callTexts(), QStringList{});
}

void TestForm2::magnificationEventSetsText() {
    Fixture f;
    f.load();
    f.semProc(link::EV_MAGNIFICATION, 1000);
    QCOMPARE(f.text("CmbMag"), QStringLiteral(" 1000"));
    // Other codes are not this window's.
    f.semProc(link::EV_SCAN_SPEED, 2);
    f.semProc(link::EV_WD, 100);
    QCOMPARE(f.text("CmbMag"), QStringLiteral(" 1000"));
    QCOMPARE(f.form->cmbscan->currentIndex(), 4);
    QCOMPARE(f.colctl.callTexts(), QStringList{});
}

void TestForm2::scanSpeedEventInMode1() {
    Fixture f;
    f.speed = 3;
    f.load();
    f.semProc(link::EV_MAGNIFICATION, 1000);
    // The event changes the list's entry from 3 to 4, which runs the list's handling and sends the
    // speed back once. The 1000 of the event before it lies within x10, so both conditions are met
    // and the panels open.
    f.semProc(link::EV_SCAN_SPEED_INDEX, 4);
    QCOMPARE(enabledSet(*f.form), Mode1Panels);
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetScanSpeedEx(4)"});
    QCOMPARE(f.form->ScanSpeedIndex, int16_t{4});

    f.colctl.clearCalls();
    const QString shown = f.text("TxtWaveHORgain");
    f.semProc(link::EV_SCAN_SPEED_INDEX, 3);
    QCOMPARE(enabledSet(*f.form), QStringList{});
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetScanSpeedEx(3)"});
    QCOMPARE(f.text("TxtWaveHORgain"), shown);

    // The speed already shown is not sent back again.
    f.colctl.clearCalls();
    f.semProc(link::EV_SCAN_SPEED_INDEX, 3);
    QCOMPARE(f.colctl.callTexts(), QStringList{});
}

void TestForm2::scanSpeedEventRefreshesRangeModes() {
    Fixture f;
    f.mag = 5000;
    f.load();
    f.enterMode(2);
    f.click("Optx100");
    f.form->HorOffSpin = 9;
    f.colctl.clearCalls();

    f.semProc(link::EV_SCAN_SPEED_INDEX, 1);
    QStringList expected{"sem_SetScanSpeedEx(1)"};
    // The refresh takes the vertical quantities first, unlike the range selection, which begins
    // with the horizontal ones. For each it reads the selected range for the box and then all four
    // for the labels: 4 * 5 + 1 = 21 calls in all.
    for (const char* q : {"VertGain", "VertOffset", "HorGain", "HorOffset"}) {
        expected << QString("sem_GetScan%1(2, 1)").arg(q);
        for (int r = 0; r < 4; ++r)
            expected << QString("sem_GetScan%1(%2, 1)").arg(q).arg(r);
    }
    QCOMPARE(f.colctl.callTexts(), expected);
    QCOMPARE(f.text("Txthoroff"), num(scanValue(1, 2, 1)));
    QCOMPARE(f.text("Lblvertgain1000"), num(scanValue(2, 3, 1)));
    QCOMPARE(f.form->HorOffSpin, int16_t{0});
    QCOMPARE(enabledSet(*f.form), RangeTable);
}

void TestForm2::scanSpeedEventOutsideListChangesNothing() {
    Fixture f;
    f.load();
    f.enterMode(1);
    const QStringList enabled = enabledSet(*f.form);
    // 6 is one past the last entry, -1 is the index a combo box uses for no selection, and 65540
    // is 65536 + 4, which would name an entry once cut to 16 bits. Such an event must leave the
    // list, the stored index and the panels as they are.
    for (const int32_t value : {6, -1, 65540}) {
        f.semProc(link::EV_SCAN_SPEED_INDEX, value);
        QCOMPARE(f.colctl.callTexts(), QStringList{});
        QCOMPARE(f.form->cmbscan->currentIndex(), 4);
        QCOMPARE(f.form->ScanSpeedIndex, int16_t{4});
        QCOMPARE(enabledSet(*f.form), enabled);
    }
}

void TestForm2::statusEventsReachWindow() {
    Fixture f;
    f.load();
    f.sendStatus(link::EV_MAGNIFICATION, 1200);
    f.sendStatus(link::EV_SCAN_SPEED_INDEX, 2);
    (void)QTest::qWaitFor([&] { return f.form->cmbscan->currentIndex() == 2; }, test::WaitTimeout);
    // The magnification was sent first, so the wait on the list's entry covers both events. The
    // last check shows that the window only listens on this connection: the speed goes back
    // through the library, not through the socket.
    QCOMPARE(f.form->cmbscan->currentIndex(), 2);
    QCOMPARE(f.text("CmbMag"), QStringLiteral(" 1200"));
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetScanSpeedEx(2)"});
    QVERIFY(f.server.received().isEmpty());
}

// ---------------------------------------------------------------------------
// Magnification and scan-speed lists

void TestForm2::chosenMagnification_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("result");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("enabled");
    // Mode2 and Mode3 test only the speed here: the instrument reports the new
    // magnification with its own event.
    QTest::newRow("Mode2 Photo2 done") << 1 << 4 << 1.0 << 0 << "27" << RangeTable;
    QTest::newRow("Mode3 Photo2 done") << 2 << 4 << 1.0 << 0 << "27" << QStringList{};
    QTest::newRow("Mode3 Scan1 done") << 2 << 0 << 1.0 << 0 << "27" << RangeTable;
    // Result 0 counts as refused: one beep, and the box goes back to the number text of the
    // magnification before. The table stays enabled although 500 is outside x1, because only the
    // speed is tested here. A result of 2, in the next row, is taken like 1.
    QTest::newRow("Mode2 refused") << 1 << 4 << 0.0 << 1 << " 500" << RangeTable;
    QTest::newRow("Mode2 other result") << 1 << 4 << 2.0 << 0 << "27" << RangeTable;
}

void TestForm2::chosenMagnification() {
    QFETCH(int, mode);
    QFETCH(int, speed);
    QFETCH(double, result);
    QFETCH(int, beeps);
    QFETCH(QString, text);
    QFETCH(QStringList, enabled);
    Fixture f;
    f.speed = int16_t(speed);
    f.load();
    f.enterMode(mode);
    f.colctl.setResult("sem_SetMagAbs", result);
    // The mode entry leaves the x1 list in the box, where 27 is entry 6; a result above 0 also
    // rules out the -1 of a text not found.
    const int index = f.form->CmbMag->findText("27");
    QVERIFY(index > 0);
    f.pick("CmbMag", index);
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetMagAbs(27)"});
    QCOMPARE(f.beep.count(), beeps);
    QCOMPARE(f.text("CmbMag"), text);
    QCOMPARE(enabledSet(*f.form), enabled);
}

void TestForm2::enterInMagnificationBoxSendsNothing() {
    Fixture f;
    f.load();
    // A typed magnification is never sent, even one the list offers: neither
    // on Enter nor when the box loses the focus.
    f.form->CmbMag->lineEdit()->clear();
    f.type("CmbMag", "140");
    f.pressEnter("CmbMag");
    QCOMPARE(f.colctl.callTexts(), QStringList{});
    f.key("CmbMag", Qt::Key_Backspace);
    f.key("CmbMag", Qt::Key_0);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.form->CmbMag, &focusOut);
    QCOMPARE(f.colctl.callTexts(), QStringList{});
    QCOMPARE(f.form->CmbMag->count(), 32);
    QCOMPARE(f.text("CmbMag"), QStringLiteral("140"));
    // Out of the range's bounds: no call, no beep.
    f.form->CmbMag->setCurrentIndex(0);
    f.form->CmbMag->setEditText("1400");
    // Entry 0 is 140, but the handler goes by the box's text: 1400 is above the 1300 of x10, so it
    // is dropped before any library call. The signal is emitted by hand, since a pick would
    // replace the text.
    emit f.form->CmbMag->activated(0);
    QCOMPARE(f.colctl.callTexts(), QStringList{});
    QCOMPARE(f.beep.count(), 0);
}

void TestForm2::scanSpeedChoice() {
    Fixture f;
    f.load();
    f.enterMode(2);
    // The table was disabled at Photo2; the pick of speed 1 opens it although 500 lies outside x1,
    // the range the entry leaves selected.
    f.pick("cmbscan", 1);
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetScanSpeedEx(1)"});
    QCOMPARE(f.form->ScanSpeedIndex, int16_t{1});
    // No magnification test and no values read: those follow the event.
    QCOMPARE(enabledSet(*f.form), RangeTable);
    // Picking the shown entry again sends it again.
    f.colctl.clearCalls();
    f.pick("cmbscan", 1);
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetScanSpeedEx(1)"});
}

// ---------------------------------------------------------------------------
// PRESET, CANCEL, reset and Adjust

void TestForm2::presetAndCancel_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("preset");
    QTest::addColumn<QStringList>("cancel");
    // The argument names the target: 1 for the magnification circuit, 0 for the scan generator.
    // After the cancel call come 4 * 5 = 20 reads, for each quantity the selected range for its
    // box and then the four ranges for its labels.
    QStringList mode2Refresh{"sem_CancelLarkspurAdjData(1)"};
    QStringList mode3Refresh{"sem_CancelLarkspurAdjData(0)"};
    for (const char* q : {"VertGain", "VertOffset", "HorGain", "HorOffset"}) {
        mode2Refresh << QString("sem_GetMag%1(0)").arg(q);
        mode3Refresh << QString("sem_GetScan%1(0, 4)").arg(q);
        for (int r = 0; r < 4; ++r) {
            mode2Refresh << QString("sem_GetMag%1(%2)").arg(q).arg(r);
            mode3Refresh << QString("sem_GetScan%1(%2, 4)").arg(q).arg(r);
        }
    }
    QTest::newRow("Mode1") << 0 << QStringList{"sem_PresetLarkspurAdjData(0)"} << QStringList{};
    QTest::newRow("Mode2") << 1 << QStringList{"sem_PresetLarkspurAdjData(1)"} << mode2Refresh;
    QTest::newRow("Mode3") << 2 << QStringList{"sem_PresetLarkspurAdjData(0)"} << mode3Refresh;
}

void TestForm2::presetAndCancel() {
    QFETCH(int, mode);
    QFETCH(QStringList, preset);
    QFETCH(QStringList, cancel);
    Fixture f;
    f.mag = 50;
    f.load();
    f.enterMode(mode);
    f.colctl.setResult("sem_PresetLarkspurAdjData", 0);
    // Called directly, because the button is hidden in Mode1 and disabled in Mode3 at Photo2. The
    // result 0 set before it shows that a refused preset is passed over without a beep.
    f.form->Cmdpreset_Click();
    QCOMPARE(f.colctl.callTexts(), preset);
    QCOMPARE(f.beep.count(), 0);

    f.colctl.clearCalls();
    f.enter("Txtvertgain", "77");
    // 77 and 5 mark the state before CANCEL. Mode2 replaces them with 120 and 0, Mode3 with 1204
    // and 0; Mode1 leaves the text alone.
    f.form->VertGainSpin = 5;
    f.form->Cmdcansel_Click();
    QCOMPARE(f.colctl.callTexts(), cancel);
    if (mode != 0) {
        QCOMPARE(f.text("Txtvertgain"), num(mode == 1 ? magValue(2, 0) : scanValue(2, 0, 4)));
        QCOMPARE(f.form->VertGainSpin, int16_t{0});
    } else {
        QCOMPARE(f.text("Txtvertgain"), QStringLiteral("77"));
    }
}

void TestForm2::mode1Preset_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("mag");
    QTest::addColumn<bool>("sent");
    // The bounds of x10 count as inside, so 140 and 1300 are sent and 1400 is not. At Photo1 even
    // a fitting magnification is not enough.
    QTest::newRow("Photo2 1000") << 4 << 1000 << true;
    QTest::newRow("Photo2 140") << 4 << 140 << true;
    QTest::newRow("Photo2 1300") << 4 << 1300 << true;
    QTest::newRow("Photo2 1400") << 4 << 1400 << false;
    QTest::newRow("Photo1 1000") << 3 << 1000 << false;
}

void TestForm2::mode1Preset() {
    QFETCH(int, speed);
    QFETCH(int, mag);
    QFETCH(bool, sent);
    Fixture f;
    f.speed = int16_t(speed);
    f.load();
    f.semProc(link::EV_MAGNIFICATION, mag);
    // The handlers run directly, so it is their own check of speed and magnification that stops
    // the call, not the disabled state of the panel around the button.
    f.form->CmdMagPRE_Click();
    f.form->CmdWavePRE_Click();
    const QStringList both{"sem_PresetLarkspurAdjData(1)", "sem_PresetLarkspurAdjData(0)"};
    QCOMPARE(f.colctl.callTexts(), sent ? both : QStringList{});
}

void TestForm2::mode1Cancel() {
    Fixture f;
    f.speed = 4;
    f.load();
    f.form->HorGainSpin = 3;
    f.form->VertOffSpin = 4;
    // A value is shown as it comes: a blank before 0, a minus before -3.
    f.colctl.setHandler("sem_GetMagVertGain", [](const auto&) { return 0.0; });
    f.colctl.setHandler("sem_GetMagVertOffset", [](const auto&) { return -3.0; });
    f.click("CmdMagCAN");
    // The read-back uses range 1 (x10), and the vertical values come first here too. Each quantity
    // is read once, because the Mode1 panels have no labels for the other ranges.
    QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_CancelLarkspurAdjData(1)",
                                                "sem_GetMagVertGain(1)", "sem_GetMagVertOffset(1)",
                                                "sem_GetMagHorGain(1)", "sem_GetMagHorOffset(1)"}));
    QCOMPARE(f.text("TxtMagHORoff"), num(magValue(1, 1)));
    QCOMPARE(f.text("TxtMagVERTgain"), QStringLiteral(" 0"));
    QCOMPARE(f.text("TxtMagVERToff"), QStringLiteral("-3"));
    QCOMPARE(f.form->HorGainSpin, int16_t{0});
    QCOMPARE(f.form->VertOffSpin, int16_t{0});

    // The scan generator's values are read back at the list's speed.
    f.colctl.clearCalls();
    // The index is changed without the list, so the reads below can only have taken their speed
    // from ScanSpeedIndex and not from the fixed Photo2 of the Mode1 entry: the vertical gain
    // becomes 1000 + 200 + 10 + 2 = 1212.
    f.form->ScanSpeedIndex = 2;
    f.enter("TxtWaveVERTgain", "x");
    f.click("CmdWaveCAN");
    QCOMPARE(f.colctl.callTexts(),
             (QStringList{"sem_CancelLarkspurAdjData(0)", "sem_GetScanVertGain(1, 2)",
                          "sem_GetScanVertOffset(1, 2)", "sem_GetScanHorGain(1, 2)",
                          "sem_GetScanHorOffset(1, 2)"}));
    QCOMPARE(f.text("TxtWaveVERTgain"), num(scanValue(2, 1, 2)));
}

void TestForm2::cancelThatCannotBeCalledRefreshesNothing() {
    Fixture f;
    f.mag = 50;
    f.load();
    f.enterMode(1);
    // An unbound function gives no result at all, which differs from a result of 0. The attempt is
    // still recorded, but nothing is read after it, so the typed 9 stays in the box.
    f.colctl.setUnbound("sem_CancelLarkspurAdjData");
    f.enter("Txthorgain", "9");
    f.click("Cmdcansel");
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_CancelLarkspurAdjData(1)"});
    QCOMPARE(f.text("Txthorgain"), QStringLiteral("9"));
}

void TestForm2::scanResetAndAdjust() {
    Fixture f;
    f.load();
    f.speed = 2;
    f.click("Cmdscanreset");
    QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_GetScanSpeedEx()", "sem_SetScanSpeedEx(2)"}));
    // Nothing on the window changes until the instrument reports the speed.
    QCOMPARE(f.form->cmbscan->currentIndex(), 4);
    QCOMPARE(f.form->ScanSpeedIndex, int16_t{4});
    f.colctl.clearCalls();
    f.click("Magmode");
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetLarkspurAdjPresetMode()"});
}

// ---------------------------------------------------------------------------
// Gain and offset entry

void TestForm2::enterInBox_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("label");
    // 300 is above 255, so box and call both take the limit. The box then keeps "255" although the
    // read-back returns 102 for this range: the value read does not replace the text.
    QTest::newRow("main above limit") << 1 << 2 << "Txthorgain"
                                      << "300"
                                      << "255"
                                      << "sem_SetMagHorGainAbs(255)"
                                      << "sem_GetMagHorGain(2)"
                                      << "Lblhorgain100";
    QTest::newRow("main negative") << 2 << 0 << "Txthoroff"
                                   << "-12"
                                   << "0"
                                   << "sem_SetScanHorOffsetAbs(0)"
                                   << "sem_GetScanHorOffset(0, 4)"
                                   << "Lblhoroff1";
    QTest::newRow("main no number") << 2 << 3 << "Txtvertgain"
                                    << "abc"
                                    << "0"
                                    << "sem_SetScanVertGainAbs(0)"
                                    << "sem_GetScanVertGain(3, 4)"
                                    << "Lblvertgain1000";
    // The text stays as typed while the sent number is rounded half to even: 12.5 goes out as 12
    // and, in the next row, 13.5 as 14.
    QTest::newRow("main half to even") << 1 << 0 << "Txtvertoff"
                                       << "12.5"
                                       << "12.5"
                                       << "sem_SetMagVertOffsetAbs(12)"
                                       << "sem_GetMagVertOffset(0)"
                                       << "Lblvertoff1";
    QTest::newRow("main half up to even") << 1 << 0 << "Txtvertoff"
                                          << " 13.5"
                                          << " 13.5"
                                          << "sem_SetMagVertOffsetAbs(14)"
                                          << "sem_GetMagVertOffset(0)"
                                          << "Lblvertoff1";
    QTest::newRow("main below one") << 2 << 2 << "Txthorgain"
                                    << "0.3"
                                    << "0.3"
                                    << "sem_SetScanHorGainAbs(0)"
                                    << "sem_GetScanHorGain(2, 4)"
                                    << "Lblhorgain100";
    QTest::newRow("main scan limit") << 2 << 2 << "Txthorgain"
                                     << "4095.2"
                                     << "4095"
                                     << "sem_SetScanHorGainAbs(4095)"
                                     << "sem_GetScanHorGain(2, 4)"
                                     << "Lblhorgain100";
    QTest::newRow("wave above limit") << 0 << 1 << "TxtWaveVERToff"
                                      << "5000"
                                      << "4095"
                                      << "sem_SetScanVertOffsetAbs(4095)"
                                      << "sem_GetScanVertOffset(1, 4)"
                                      << "";
    QTest::newRow("mag panel above limit") << 0 << 1 << "TxtMagHORgain"
                                           << "256"
                                           << "255"
                                           << "sem_SetMagHorGainAbs(255)"
                                           << "sem_GetMagHorGain(1)"
                                           << "";
    QTest::newRow("mag panel in range") << 0 << 1 << "TxtMagVERToff"
                                        << "7 V"
                                        << "7 V"
                                        << "sem_SetMagVertOffsetAbs(7)"
                                        << "sem_GetMagVertOffset(1)"
                                        << "";
    QTest::newRow("main at limit") << 1 << 0 << "Txthoroff"
                                   << "255.0"
                                   << "255"
                                   << "sem_SetMagHorOffsetAbs(255)"
                                   << "sem_GetMagHorOffset(0)"
                                   << "Lblhoroff1";
    QTest::newRow("main at zero") << 2 << 3 << "Txtvertoff"
                                  << " 0"
                                  << "0"
                                  << "sem_SetScanVertOffsetAbs(0)"
                                  << "sem_GetScanVertOffset(3, 4)"
                                  << "Lblvertoff1000";
    QTest::newRow("main just above zero") << 2 << 3 << "Txtvertoff"
                                          << "0.5"
                                          << "0.5"
                                          << "sem_SetScanVertOffsetAbs(0)"
                                          << "sem_GetScanVertOffset(3, 4)"
                                          << "Lblvertoff1000";
    QTest::newRow("wave exponent") << 0 << 1 << "TxtWaveHORoff"
                                   << "1e2"
                                   << "1e2"
                                   << "sem_SetScanHorOffsetAbs(100)"
                                   << "sem_GetScanHorOffset(1, 4)"
                                   << "";
    // A panel keeps its target in every mode and reads back the selected range.
    QTest::newRow("mag panel in Mode3") << 2 << 2 << "TxtMagHORoff"
                                        << "4000"
                                        << "255"
                                        << "sem_SetMagHorOffsetAbs(255)"
                                        << "sem_GetMagHorOffset(2)"
                                        << "";
    // 300 stays because a wave box is limited by 4095 even in Mode2, whose own boxes stop at 255.
    QTest::newRow("wave panel in Mode2") << 1 << 3 << "TxtWaveVERTgain"
                                         << "300"
                                         << "300"
                                         << "sem_SetScanVertGainAbs(300)"
                                         << "sem_GetScanVertGain(3, 4)"
                                         << "";
}

void TestForm2::enterInBox() {
    QFETCH(int, mode);
    QFETCH(int, range);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, set);
    QFETCH(QString, read);
    QFETCH(QString, label);
    Fixture f;
    f.mag = int32_t(larkspur::rangeBounds(range)->lo);
    f.load();
    f.enterMode(mode);
    if (mode != 0) {
        f.form->rangeOptions().select(range);
        // Work on the panel of the range, whatever the speed rule says.
        f.form->Frmvert->setEnabled(true);
        f.form->Frmhor->setEnabled(true);
    }
    f.form->FraMagAdj->setEnabled(true);
    f.form->FraWaveAdj->setEnabled(true);
    f.colctl.clearCalls();
    auto* edit = &f.control<QLineEdit>(box);
    QVERIFY(f.isEnabled(box));
    // The pattern takes the labels whose names begin with Lbl, the value labels among them, and
    // leaves out the row headings (Label3 to Label10). With "-" in each, a write to a wrong label
    // is seen at the end.
    for (QLabel* l : f.form->findChildren<QLabel*>(QRegularExpression("^Lbl")))
        l->setText("-");
    f.form->HorGainSpin = f.form->HorOffSpin = f.form->VertGainSpin = f.form->VertOffSpin = 9;

    f.enter(box, typed);
    f.pressEnter(box);
    QCOMPARE(f.text(box), shown);
    QCOMPARE(f.colctl.callTexts(), (QStringList{set, read}));
    QCOMPARE(f.beep.count(), 0);
    // Only the quantity's work value starts again from 0.
    const auto& entry = *std::find_if(f.form->entries().begin(), f.form->entries().end(),
                                      [&](const auto& e) { return e.box == edit; });
    const int16_t works[] = {f.form->HorGainSpin, f.form->HorOffSpin, f.form->VertGainSpin,
                             f.form->VertOffSpin};
    for (int q = 0; q < 4; ++q)
        QCOMPARE(works[q], int16_t(q == int(entry.quantity) ? 0 : 9));
    // A main box copies its text, as it stands, into the range's label.
    for (QLabel* l : f.form->findChildren<QLabel*>(QRegularExpression("^Lbl")))
        QCOMPARE(l->text(), l->objectName() == label ? shown : QStringLiteral("-"));
}

void TestForm2::enterRefused_data() {
    QTest::addColumn<bool>("bound");
    QTest::addColumn<double>("result");
    // For these setters only 1 means accepted; 0, 2, -1 and a function that cannot be called are
    // all handled as refused. That is stricter than for sem_SetMagAbs, where 2 passes.
    QTest::newRow("0") << true << 0.0;
    QTest::newRow("2") << true << 2.0;
    QTest::newRow("-1") << true << -1.0;
    QTest::newRow("no function") << false << 0.0;
}

void TestForm2::enterRefused() {
    QFETCH(bool, bound);
    QFETCH(double, result);
    Fixture f;
    f.mag = 2000;
    f.load();
    f.enterMode(1);
    f.click("Optx100");
    f.form->Lblhorgain100->setText("old");
    f.form->HorGainSpin = 9;
    f.colctl.clearCalls();
    if (bound)
        f.colctl.setResult("sem_SetMagHorGainAbs", result);
    else
        f.colctl.setUnbound("sem_SetMagHorGainAbs");

    f.enter("Txthorgain", "300");
    f.key("Txthorgain", Qt::Key_Enter);
    // The limit is applied before the call, so 255 is sent and stays in the box. After the refusal
    // nothing is read back: no getter follows in the list.
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetMagHorGainAbs(255)"});
    QCOMPARE(f.beep.count(), 1);
    QCOMPARE(f.text("Txthorgain"), QStringLiteral("255"));
    QCOMPARE(f.text("Lblhorgain100"), QStringLiteral("old"));
    QCOMPARE(f.form->HorGainSpin, int16_t{9});

    // A refused step beeps the same way and keeps the stepped text.
    f.colctl.clearCalls();
    if (bound)
        f.colctl.setResult("sem_SetMagHorGainRel", result);
    else
        f.colctl.setUnbound("sem_SetMagHorGainRel");
    f.stepDown("updHorgain");
    QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetMagHorGainRel(-1)"});
    QCOMPARE(f.beep.count(), 2);
    QCOMPARE(f.text("Txthorgain"), QStringLiteral(" 254"));
    QCOMPARE(f.text("Lblhorgain100"), QStringLiteral("old"));
}

void TestForm2::otherKeysAndMode1SendNothing() {
    Fixture f;
    f.load();
    f.enterMode(1);
    f.form->Frmhor->setEnabled(true);
    f.type("Txthoroff", "12");
    QCOMPARE(f.colctl.callTexts(), QStringList{});

    // In Mode1 the main boxes and spin buttons send nothing.
    f.enterMode(0);
    for (const auto& entry : f.form->entries()) {
        if (entry.group != Form2::Group::Main)
            continue;
        entry.box->setText("12");
        // 13 is the carriage return code of the Enter key. The handlers are called directly
        // because the main boxes are hidden in Mode1.
        int16_t key = 13;
        f.form->Entry_KeyPress(entry, key);
        entry.spin->setValue(1);
        f.form->Entry_Change(entry);
        QCOMPARE(entry.box->text(), QStringLiteral("12"));
    }
    int16_t key = 'a';
    f.form->Entry_KeyPress(f.form->entries()[4], key);
    QCOMPARE(f.colctl.callTexts(), QStringList{});
    QCOMPARE(f.beep.count(), 0);
}

void TestForm2::spinStep_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("label");
    QTest::newRow("mag up below limit") << 0 << "updMagHORgain" << true << "254"
                                        << " 255"
                                        << "sem_SetMagHorGainRel(1)"
                                        << "sem_GetMagHorGain(1)"
                                        << "";
    // 255 + 1 is cut back to 255. The step of 1 is sent all the same, so the box limit does not
    // stop the call.
    QTest::newRow("mag up at limit") << 0 << "updMagHORgain" << true << "255"
                                     << " 255"
                                     << "sem_SetMagHorGainRel(1)"
                                     << "sem_GetMagHorGain(1)"
                                     << "";
    QTest::newRow("mag down at 0") << 0 << "updMagVERToff" << false << "0"
                                   << " 0"
                                   << "sem_SetMagVertOffsetRel(-1)"
                                   << "sem_GetMagVertOffset(1)"
                                   << "";
    // A down step is bounded only at 0, so 300, which is above the limit and was not sent with
    // Enter, goes to 299.
    QTest::newRow("down has no upper test") << 0 << "updMagHORoff" << false << "300"
                                            << " 299"
                                            << "sem_SetMagHorOffsetRel(-1)"
                                            << "sem_GetMagHorOffset(1)"
                                            << "";
    // An up step is bounded only at the top, so -5 moves to -4 and stays negative.
    QTest::newRow("up has no lower test") << 0 << "updWaveVERTgain" << true << "-5"
                                          << "-4"
                                          << "sem_SetScanVertGainRel(1)"
                                          << "sem_GetScanVertGain(1, 4)"
                                          << "";
    QTest::newRow("wave up at limit") << 0 << "updWaveHORoff" << true << "4095"
                                      << " 4095"
                                      << "sem_SetScanHorOffsetRel(1)"
                                      << "sem_GetScanHorOffset(1, 4)"
                                      << "";
    // 11.5 + 1 = 12.5, which rounds to the even 12.
    QTest::newRow("fraction rounds half to even") << 0 << "updWaveHORgain" << true << "11.5"
                                                  << " 12"
                                                  << "sem_SetScanHorGainRel(1)"
                                                  << "sem_GetScanHorGain(1, 4)"
                                                  << "";
    QTest::newRow("main Mode2 typed, no Enter") << 1 << "updHorgain" << true << "100"
                                                << " 101"
                                                << "sem_SetMagHorGainRel(1)"
                                                << "sem_GetMagHorGain(0)"
                                                << "Lblhorgain1";
    QTest::newRow("main Mode3 down") << 2 << "updVertoff" << false << "4000"
                                     << " 3999"
                                     << "sem_SetScanVertOffsetRel(-1)"
                                     << "sem_GetScanVertOffset(0, 0)"
                                     << "Lblvertoff1";
    QTest::newRow("main Mode3 up to limit") << 2 << "updHoroff" << true << "4100"
                                            << " 4095"
                                            << "sem_SetScanHorOffsetRel(1)"
                                            << "sem_GetScanHorOffset(0, 0)"
                                            << "Lblhoroff1";
    QTest::newRow("main Mode2 down to 0") << 1 << "updVertgain" << false << "1"
                                          << " 0"
                                          << "sem_SetMagVertGainRel(-1)"
                                          << "sem_GetMagVertGain(0)"
                                          << "Lblvertgain1";
    // 0.4 - 1 = -0.6 rounds to -1, which the lower bound lifts to 0.
    QTest::newRow("main Mode2 down below 0") << 1 << "updVertoff" << false << "0.4"
                                             << " 0"
                                             << "sem_SetMagVertOffsetRel(-1)"
                                             << "sem_GetMagVertOffset(0)"
                                             << "Lblvertoff1";
    QTest::newRow("main Mode3 up, no lower test") << 2 << "updHorgain" << true << "-7"
                                                  << "-6"
                                                  << "sem_SetScanHorGainRel(1)"
                                                  << "sem_GetScanHorGain(0, 0)"
                                                  << "Lblhorgain1";
}

void TestForm2::spinStep() {
    QFETCH(int, mode);
    QFETCH(QString, spin);
    QFETCH(bool, up);
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(QString, step);
    QFETCH(QString, read);
    QFETCH(QString, label);
    Fixture f;
    // The entries into Mode2 and Mode3 end on x1 and Mode1 on x10, so 50 and 500 put the
    // magnification inside the right range; with speed 0 for Mode3 and 4 otherwise, the panel rule
    // enables the spin button under test.
    f.mag = mode == 0 ? 500 : 50;
    f.speed = mode == 2 ? 0 : 4;
    f.load();
    f.enterMode(mode);
    auto* updown = &f.control<platform::UpDown>(spin);
    QVERIFY(f.isEnabled(spin));
    const auto& entry = *std::find_if(f.form->entries().begin(), f.form->entries().end(),
                                      [&](const auto& e) { return e.spin == updown; });
    for (QLabel* l : f.form->findChildren<QLabel*>(QRegularExpression("^Lbl")))
        l->setText("-");
    entry.box->setText(before);
    f.colctl.clearCalls();

    if (up)
        f.stepUp(spin);
    else
        f.stepDown(spin);
    QCOMPARE(entry.box->text(), shown);
    QCOMPARE(f.colctl.callTexts(), (QStringList{step, read}));
    QCOMPARE(f.beep.count(), 0);
    for (QLabel* l : f.form->findChildren<QLabel*>(QRegularExpression("^Lbl")))
        QCOMPARE(l->text(), l->objectName() == label ? shown : QStringLiteral("-"));
    // The spin control's own value stays small, 1 after an up step and 0 after a down step; the
    // number in the box is worked out from the box's text.
    QCOMPARE(f.value(spin), up ? 1 : 0);
}

void TestForm2::spinWorkValueSharedByQuantity() {
    Fixture f;
    f.load();
    // A step the box cannot give (40000 + 1 does not fit 16 bits) shows the
    // quantity's last work value, from whichever spin button of it.
    f.enter("TxtWaveHORgain", "57");
    f.stepUp("updWaveHORgain");
    // 58 is kept in the work value of the horizontal gain, which the generator's and the circuit's
    // spin buttons share.
    QCOMPARE(f.form->HorGainSpin, int16_t{58});
    f.enter("TxtMagHORgain", "40000");
    // 40001 does not fit 16 bits, so the work value keeps the 58 left by the other spin button,
    // and the box shows that.
    f.stepUp("updMagHORgain");
    QCOMPARE(f.text("TxtMagHORgain"), QStringLiteral(" 58"));
    // ... limited at the top for an up step.
    f.form->HorGainSpin = 300;
    // The kept 300 is still held against the circuit's upper bound, so 255 is shown.
    f.enter("TxtMagHORgain", "40000");
    f.stepUp("updMagHORgain");
    QCOMPARE(f.text("TxtMagHORgain"), QStringLiteral(" 255"));
    // After an accepted Enter the work value is 0.
    f.enter("TxtMagHORgain", "20");
    f.pressEnter("TxtMagHORgain");
    f.enter("TxtMagHORgain", "-40000");
    // -40001 does not fit either; the 0 left by the accepted Enter is kept and shown.
    f.stepDown("updMagHORgain");
    QCOMPARE(f.text("TxtMagHORgain"), QStringLiteral(" 0"));
    // All three steps reach the library, also those whose box number could not be used, because
    // the call carries only the direction.
    QCOMPARE(f.colctl.callTexts("sem_SetMagHorGainRel"),
             (QStringList{"sem_SetMagHorGainRel(1)", "sem_SetMagHorGainRel(1)",
                          "sem_SetMagHorGainRel(-1)"}));
}

// QTEST_MAIN supplies main() with the QApplication that widgets need. The generated file is
// included because a Q_OBJECT class defined in a source file has no header for moc to work from.
QTEST_MAIN(TestForm2)
#include "test_form2.moc"
