/*
 * Turns clicks, key presses and timer ticks in a small window into calls through colctl_, and
 * shows the sizes read back. The constructor builds the controls and then wires them; the
 * instrument is first addressed in Form_Load, which therefore has to run once before the window is
 * used. Sizes come back through sizeOf, which feeds both the polled labels and the two edit boxes.
 * SizeTimer1 polls from load to unload, while CurTimer repeats the step held in MoveDirection as
 * long as an arrow is down. Form_Unload stops both timers before it switches the cursor off.
 */
#include "form1.h"

#include "beam_signal/common/adjuster_support.h"
#include "link/colctl.h"
#include "platform/beep.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace halvorn::vetch32 {

using beam_signal::doneOrBeep;

namespace {

// The bytes run blue, green, red from the high end: read that way 0x00FFFF80 is cyan, read as red,
// green, blue it would be yellow. The other three values are the same in either order.
constexpr uint32_t LightGreen = 0x0080FF80;
constexpr uint32_t LightCyan = 0x00FFFF80;
constexpr uint32_t Black = 0x00000000;
constexpr uint32_t Grey = 0x00C0C0C0;

// The highest size has exactly SizeTextLength characters, "9999.99", so the cut in sizeText leaves
// it whole.
constexpr double SizeHighest = 9999.99; // um
constexpr int SizeTextLength = 7;

// The arrow repeat: the first repeat after 500 ms, then every 10 ms.
constexpr int FirstRepeatMs = 500;
constexpr int RepeatMs = 10;

} // namespace

// Cuts and does not round: 12.3456789 becomes "12.3456", where rounding would give "12.3457".
QString sizeText(double um) {
    return beam_signal::plainNumberText(um).left(SizeTextLength);
}

Form1::Form1(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), colctl_(services.colctl), beep_(services.beep) {
    platform::setUpForm(*this, "Form1", QStringLiteral("CURSOR"), platform::places::Vetch.width,
                        platform::places::Vetch.height);
    platform::removeMaximizeButton(*this);
    // The controls must exist before connectHandlers, which uses their pointers as signal senders.
    buildControls();
    connectHandlers();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    platform::FormBuilder form(*this);
    Frmcursor = form.frame("Frmcursor", QString(),
                           {0, 0, platform::places::Vetch.width, platform::places::Vetch.height},
                           {.backColor = Grey});
    platform::FormBuilder in = form.inside(*Frmcursor);

    const platform::Look live{.foreColor = LightGreen, .backColor = Black, .border = true};
    // The positions of the X, Y and R labels below count from this frame's corner, not from
    // Frmcursor's.
    fraSize = in.frame("fraSize", QString(), {120, 240, 3732, 612});
    platform::FormBuilder size = in.inside(*fraSize);
    Label14 = size.label("Label14", QStringLiteral("X"), {120, 255, 210, 240});
    LblX = size.label("LblX", QStringLiteral("0"), {330, 225, 840, 285}, live);
    Label15 = size.label("Label15", QStringLiteral("Y"), {1290, 255, 210, 240});
    LblY = size.label("LblY", QStringLiteral("0"), {1500, 225, 840, 285}, live);
    Label18 = size.label("Label18", QStringLiteral("R"), {2460, 255, 210, 240});
    LblR = size.label("LblR", QStringLiteral("0"), {2670, 225, 840, 285}, live);

    const platform::Look entry{.foreColor = LightCyan, .backColor = Black, .bold = true};
    Label1 = in.label("Label1", QStringLiteral("X"), {240, 990, 240, 240});
    TxtX = in.textBox("TxtX", {480, 960, 840, 315}, entry);
    UpDown1 = in.upDown("UpDown1", {1320, 960, 240, 315});
    Label2 = in.label("Label2", QStringLiteral("Y"), {240, 1350, 240, 240});
    TxtY = in.textBox("TxtY", {480, 1320, 840, 315}, entry);
    UpDown2 = in.upDown("UpDown2", {1320, 1320, 240, 315});

    ChkCUR = in.checkBox("ChkCUR", QStringLiteral("CURSOR"), {1680, 900, 1380, 255});
    ChkKeep = in.checkBox("ChkKeep", QStringLiteral("KEEP ASPECT"), {1680, 1170, 1380, 255});
    Chkscal = in.checkBox("Chkscal", QStringLiteral("SCALE MODE"), {1680, 1440, 1380, 255});
    cmdPrd = in.button("cmdPrd", QStringLiteral("PRD"), {3090, 900, 765, 300});
    cmdClAlin = in.button("cmdClAlin", QStringLiteral("Alin Pos"), {3090, 1320, 765, 300});

    Label4 = in.label("Label4", QStringLiteral("MAG"), {600, 1710, 720, 210});
    Label5 = in.label("Label5", QStringLiteral("SIZE"), {1380, 1710, 720, 210});
    const std::array<int, 4> rowTop{1920, 2160, 2400, 2640};
    for (size_t i = 0; i < 4; ++i) {
        const int top = rowTop[i];
        // Control names count from 1 and the arrays from 0. For i = 0 the row gets Cmdcur1,
        // Label6, Lblcur1mag, Lblcur1size and Label10; for i = 3 it gets Cmdcur4, Label9 and
        // Label13.
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        Cmdcur[i] = in.button(("Cmdcur" + n).constData(), QString(), {120, top, 252, 240});
        in.label(("Label" + QByteArray::number(qulonglong(i + 6))).constData(), QStringLiteral("x"),
                 {420, top, 180, 240});
        Lblcurmag[i] =
            in.label(("Lblcur" + n + "mag").constData(), QString(), {600, top, 720, 240});
        Lblcursize[i] =
            in.label(("Lblcur" + n + "size").constData(), QString(), {1380, top, 720, 240});
        in.label(("Label" + QByteArray::number(qulonglong(i + 10))).constData(),
                 QStringLiteral("um"), {2130, top, 360, 240});
    }

    // The arrows in a cross around "C".
    CmdcorU = in.button("CmdcorU", QStringLiteral("U"), {3012, 1800, 372, 372});
    CmdcorL = in.button("CmdcorL", QStringLiteral("L"), {2640, 2172, 372, 372});
    CmdcorC = in.button("CmdcorC", QStringLiteral("C"), {3012, 2172, 372, 372});
    CmdcorR = in.button("CmdcorR", QStringLiteral("R"), {3384, 2172, 372, 372});
    CmdcorD = in.button("CmdcorD", QStringLiteral("D"), {3012, 2544, 372, 372});

    SizeTimer1.setObjectName(QStringLiteral("SizeTimer1"));
    SizeTimer1.setInterval(500);
    CurTimer.setObjectName(QStringLiteral("CurTimer"));
    CurTimer.setInterval(0);
}

void Form1::connectHandlers() {
    // The clicked signal comes from the user's action and not from setChecked, so changing a box
    // in code would not reach the instrument.
    connect(ChkCUR, &QCheckBox::clicked, this, &Form1::ChkCUR_Click);
    connect(ChkKeep, &QCheckBox::clicked, this, &Form1::ChkKeep_Click);
    connect(Chkscal, &QCheckBox::clicked, this, &Form1::Chkscal_Click);
    connect(cmdClAlin, &QPushButton::clicked, this, &Form1::cmdClAlin_Click);
    connect(cmdPrd, &QPushButton::clicked, this, &Form1::cmdPrd_Click);
    for (int16_t i = 1; i <= 4; ++i)
        connect(Cmdcur[size_t(i - 1)], &QPushButton::clicked, this, [this, i] { Cmdcur_Click(i); });
    connect(CmdcorC, &QPushButton::clicked, this, &Form1::CmdcorC_Click);
    connect(&CurTimer, &QTimer::timeout, this, &Form1::CurTimer_Timer);
    connect(&SizeTimer1, &QTimer::timeout, this, &Form1::SizeTimer1_Timer);

    const std::array<QLineEdit*, 2> boxes{TxtX, TxtY};
    const std::array<platform::UpDown*, 2> spins{UpDown1, UpDown2};
    for (int axis = 0; axis < 2; ++axis) {
        connect(boxes[size_t(axis)], &QLineEdit::returnPressed, this, [this, axis] {
            // Size_KeyPress takes the key by reference, so it needs a variable; 13 is the carriage
            // return it acts on.
            int16_t key = 13;
            Size_KeyPress(axis, key);
        });
        connect(spins[size_t(axis)], &platform::UpDown::changed, this,
                [this, axis] { Size_Change(axis); });
    }

    auto* arrows = new beam_signal::PressAndHold(this);
    // The index that comes back with a press is looked up in this array, so the buttons must be
    // added in the array's order. The lambda keeps its own copy because the local one is gone when
    // a press arrives.
    const std::array<std::pair<QPushButton*, int16_t>, 4> directions{
        {{CmdcorU, Up}, {CmdcorD, Down}, {CmdcorR, Right}, {CmdcorL, Left}}};
    for (const auto& [button, direction] : directions)
        arrows->add(button);
    // Any mouse button: each press steps and starts the repeat.
    connect(arrows, &beam_signal::PressAndHold::pressed, this,
            [this, directions](int index, Qt::MouseButton) {
                Arrow_MouseDown(directions[size_t(index)].second);
            });
    connect(arrows, &beam_signal::PressAndHold::released, this, &Form1::Arrow_MouseUp);
}

// ---------------------------------------------------------------------------
// Start and end

void Form1::Form_Load() {
    platform::makeTopmost(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    colctl_.sem_SetLarkspurAdjCur(1);
    colctl_.sem_SetLarkspurAdjCurAspectMode(0);
    colctl_.sem_SetLarkspurAdjCurScaleMode(0);
    colctl_.sem_SetLarkspurAdjCurMode(0);

    // The boxes are filled first because the sizes sent next are parsed from their text. Setting
    // text in code does not emit returnPressed, so the two calls have to be made here.
    TxtX->setText(QStringLiteral("0"));
    TxtY->setText(QStringLiteral("0"));
    colctl_.sem_SetLarkspurAdjXcurAbs(platform::leadingNumber(TxtX->text()));
    colctl_.sem_SetLarkspurAdjYcurAbs(platform::leadingNumber(TxtY->text()));
    for (QLabel* l : {LblX, LblY, LblR})
        l->setText(QStringLiteral("0"));

    // The library fills the caller's four packed records; a call that could
    // not be made leaves the rows empty.
    if (colctl_.sem_GetLarkspurAdjPresetCurInfo(PresetCursors.data())) {
        // The record count also indexes the label arrays, which have four entries, so
        // PresetCursorCount must not grow beyond 4 without them.
        for (size_t i = 0; i < PresetCursors.size(); ++i) {
            // Copied out of the packed record: its double may be misaligned.
            const int32_t mag = PresetCursors[i].Magnification;
            const double um = PresetCursors[i].Size;
            Lblcurmag[i]->setText(QString::number(mag));
            Lblcursize[i]->setText(beam_signal::plainNumberText(um));
        }
    }
    // Matches the modes sent as 0 above: the preset buttons wait for ChkCUR and cmdClAlin waits
    // for Chkscal.
    for (QPushButton* b : Cmdcur)
        b->setEnabled(false);
    cmdClAlin->setEnabled(false);
    SizeTimer1.start();
}

void Form1::Form_Unload() {
    // With both timers stopped first, no size poll or arrow repeat can follow the calls that
    // switch the mode and then the cursor off.
    SizeTimer1.stop();
    stopRepeat();
    colctl_.sem_SetLarkspurAdjCurMode(0);
    colctl_.sem_SetLarkspurAdjCur(0);
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Modes

void Form1::ChkCUR_Click() {
    const bool on = ChkCUR->isChecked();
    // The result is kept so that the preset buttons are updated before any beep; they follow the
    // check box whether or not the call succeeded.
    const auto result = colctl_.sem_SetLarkspurAdjCurMode(on ? 1 : 0);
    for (QPushButton* b : Cmdcur)
        b->setEnabled(on);
    doneOrBeep(beep_, result);
}

void Form1::ChkKeep_Click() {
    doneOrBeep(beep_, colctl_.sem_SetLarkspurAdjCurAspectMode(ChkKeep->isChecked() ? 1 : 0));
}

void Form1::Chkscal_Click() {
    const bool on = Chkscal->isChecked();
    const auto result = colctl_.sem_SetLarkspurAdjCurScaleMode(on ? 1 : 0);
    cmdClAlin->setEnabled(on);
    doneOrBeep(beep_, result);
}

void Form1::cmdClAlin_Click() {
    // Sends the state about to be entered, so the flag flips after the call. The first click sends
    // 1 and changes the caption to "Inv Pos"; the second sends 0 and restores "Alin Pos".
    colctl_.sem_SetClAlinPos(AlignPosOn ? 0 : 1);
    AlignPosOn = !AlignPosOn;
    cmdClAlin->setText(AlignPosOn ? QStringLiteral("Inv Pos") : QStringLiteral("Alin Pos"));
}

void Form1::cmdPrd_Click() {
    doneOrBeep(beep_, colctl_.sem_SetLarkspurAdjPrdCurAddr());
}

void Form1::Cmdcur_Click(int16_t i) {
    // Buttons count 1 to 4, the instrument's presets 0 to 3. The boxes are then refilled from the
    // instrument, and a size that can't be read leaves its box as it was.
    colctl_.sem_SetLarkspurAdjPresetCur(static_cast<int16_t>(i - 1));
    if (const auto x = sizeOf(0))
        TxtX->setText(*x);
    if (const auto y = sizeOf(1))
        TxtY->setText(*y);
}

// ---------------------------------------------------------------------------
// Cursor moves

void Form1::stepCursor(int16_t direction) {
    // Vertical steps are +1 for up and -1 for down, horizontal ones +1 for right and -1 for left.
    // Another value, such as MoveDirection's initial 0, sends nothing.
    switch (direction) {
    case Up:
        doneOrBeep(beep_, colctl_.sem_SetLarkspurAdjCurVert(1));
        break;
    case Down:
        doneOrBeep(beep_, colctl_.sem_SetLarkspurAdjCurVert(-1));
        break;
    case Right:
        doneOrBeep(beep_, colctl_.sem_SetLarkspurAdjCurHor(1));
        break;
    case Left:
        doneOrBeep(beep_, colctl_.sem_SetLarkspurAdjCurHor(-1));
        break;
    default:
        break;
    }
}

void Form1::stopRepeat() {
    // Stopping comes first, since an active timer with interval 0 would fire on each pass of the
    // event loop.
    CurTimer.stop();
    CurTimer.setInterval(0);
}

// Steps at once, then arms the repeat. Held for 300 ms an arrow gives one step; held for 600 ms it
// gives nominally twelve: one at the press, one at 500 ms and ten more from 510 to 600 ms.
void Form1::Arrow_MouseDown(int16_t direction) {
    MoveDirection = direction;
    stepCursor(direction);
    CurTimer.setInterval(FirstRepeatMs);
    CurTimer.start();
}

void Form1::CurTimer_Timer() {
    stepCursor(MoveDirection);
    // Changing the interval of a running timer restarts it, so the long first wait gives way to
    // the short one without another start().
    CurTimer.setInterval(RepeatMs);
}

void Form1::Arrow_MouseUp() {
    stopRepeat();
}

void Form1::CmdcorC_Click() {
    stopRepeat();
    doneOrBeep(beep_, colctl_.sem_SetLarkspurAdjCurCenter());
}

// ---------------------------------------------------------------------------
// Sizes

std::optional<QString> Form1::sizeOf(int16_t which) {
    if (const auto um = colctl_.sem_GetLarkspurAdjCurSize(which))
        return sizeText(*um);
    return std::nullopt;
}

void Form1::SizeTimer1_Timer() {
    const std::array<QLabel*, 3> labels{LblX, LblY, LblR};
    // A failed read keeps the label's previous text and makes no beep, which would otherwise recur
    // with each poll.
    for (int16_t i = 0; i < 3; ++i)
        if (const auto text = sizeOf(i))
            labels[size_t(i)]->setText(*text);
}

void Form1::Size_KeyPress(int axis, int16_t& KeyAscii) {
    if (KeyAscii != 13)
        return;
    QLineEdit* box = axis == 0 ? TxtX : TxtY;
    const double um = platform::leadingNumber(box->text());
    // Both limits are allowed: 0 and 9999.99 are sent, while -1 or 10000 returns with the text
    // left in the box and nothing sent.
    if (um < 0 || um > SizeHighest)
        return;
    const auto result =
        axis == 0 ? colctl_.sem_SetLarkspurAdjXcurAbs(um) : colctl_.sem_SetLarkspurAdjYcurAbs(um);
    // A refused size is cleared so that the box does not show a value the instrument did not take.
    if (!doneOrBeep(beep_, result))
        box->clear();
}

void Form1::Size_Change(int axis) {
    QLineEdit* box = axis == 0 ? TxtX : TxtY;
    platform::UpDown* spin = axis == 0 ? UpDown1 : UpDown2;
    const double shown = platform::leadingNumber(box->text());
    // A spin value of 1 means up and any other value down.
    const bool up = spin->value() == 1;
    // The limit is tested against the number in the box, not a fresh reading: at 9999.99 up does
    // nothing, at 0 down does nothing.
    if (up ? shown >= SizeHighest : shown <= 0)
        return;
    const int16_t step = up ? 1 : -1;
    const auto result = axis == 0 ? colctl_.sem_SetLarkspurAdjXcurRel(step)
                                  : colctl_.sem_SetLarkspurAdjYcurRel(step);
    if (!doneOrBeep(beep_, result))
        box->clear();
    // Runs after a refused step too, so a box just cleared is filled again if the size can still
    // be read.
    if (const auto text = sizeOf(static_cast<int16_t>(axis)))
        box->setText(*text);
}

} // namespace halvorn::vetch32
