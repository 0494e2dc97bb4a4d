/*
 * Runs the window that adjusts BCX offsets and gain and moves the beam cursor, by turning user
 * actions into Colctl calls and showing what the instrument answers. Form_Load switches the
 * adjustment on and starts the position poll, and closing the window goes through Form_Unload,
 * which switches it off. Sliders and boxes are two views of one value, and the Updating flag marks
 * slider moves that must not be sent back. SET and RESET only send commands; the Adjust frame
 * opens when SemProc receives the beam adjust event, which shuts the Cursor and Spot frames in
 * exchange.
 */
#include "frm_bcx.h"

#include "beam_signal/common/adjuster_support.h"
#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/beep.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace halvorn::teasel32 {

using beam_signal::doneOrBeep;
using link::Colctl;

namespace {

// Green sits in the middle byte, so the value reads the same whether red or blue comes first.
constexpr uint32_t Green = 0x0000FF00;
constexpr uint32_t Black = 0x00000000;
const platform::Look Readout{
    .foreColor = Green, .backColor = Black, .border = true, .alignment = Qt::AlignCenter};

// Bounds for both the sliders and typed entries. They fit int16_t, so the casts before the Abs
// setters lose nothing.
constexpr int AdjustLowest = 0;
constexpr int AdjustHighest = 4095;
// The lowest size is also what Form_Load sends, so the sliders and the instrument start from the
// same number.
constexpr int CursorSizeLowest = 15;
constexpr int CursorSizeHighest = 240;

// Index of the LINE option in optType, and the type number sent for it. Only this type uses the
// vertical gain.
constexpr int16_t Line = 2;

// The window's largest size: its design client area (the instrument
// program's cap of 2790 x 6105 twips was the frame around it).
constexpr int DesignWidth = platform::places::Teasel.width;
constexpr int DesignHeight = platform::places::Teasel.height;

} // namespace

// Makes no instrument call: a window can be built and dropped again without touching the
// adjustment, which begins in Form_Load.
frmBCX::frmBCX(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), Winsock1(services.messageBox, *this, services.status),
      colctl_(services.colctl), beep_(services.beep) {
    // Sets the design size first, because buildControls ends by taking the current size as the
    // maximum.
    platform::setUpForm(*this, "frmBCX", QStringLiteral("BCX Adjust"), DesignWidth, DesignHeight);
    platform::removeMaximizeButton(*this);
    beam_signal::useBoldFont(*this);
    Winsock1.setObjectName(QStringLiteral("Winsock1"));
    // The controls get their initial checks and slider values before any handler is connected, so
    // building the window sends nothing to the instrument.
    buildControls();
    connectHandlers();
}

// Does not switch the adjustment off; that happens in Form_Unload when the window closes. A form
// whose start was refused is therefore destroyed without the unload call.
frmBCX::~frmBCX() = default;

// Rectangles are left, top, width, height, and those of controls in a frame count from that
// frame's corner. Neighbouring frames overlap by 15 units: Type ends at 0 + 495 = 495 and SPOT Adj
// Point begins at 480.
void frmBCX::buildControls() {
    platform::FormBuilder form(*this);

    fraType = form.frame("fraType", QStringLiteral("Type"), {0, 0, 2655, 495});
    platform::FormBuilder type = form.inside(*fraType);
    optType[0] = type.option("optType(0)", QStringLiteral("AREA"), {120, 195, 780, 240});
    optType[1] = type.option("optType(1)", QStringLiteral("SPOT"), {960, 195, 780, 240});
    optType[2] = type.option("optType(2)", QStringLiteral("LINE"), {1800, 195, 780, 240});

    fraSpot = form.frame("fraSpot", QStringLiteral("SPOT Adj Point"), {0, 480, 2655, 495});
    platform::FormBuilder spot = form.inside(*fraSpot);
    optSpot[0] = spot.option("optSpot(0)", QStringLiteral("SPOT1"), {120, 195, 900, 240});
    optSpot[1] = spot.option("optSpot(1)", QStringLiteral("SPOT2"), {1320, 195, 900, 240});

    fraAdjust = form.frame("fraAdjust", QStringLiteral("Adjust"), {0, 960, 2655, 1815});
    platform::FormBuilder adjust = form.inside(*fraAdjust);
    // Builds one label, box and slider line and stores the pointers through the reference
    // parameters, so each call fills three members. The slider starts at 0 with an empty box; the
    // text comes with the first read.
    const auto row = [&](int top, const char* label, const QString& caption, const char* box,
                         const char* slider, QLabel*& l, QLineEdit*& b, QScrollBar*& s) {
        l = adjust.label(label, caption, {120, top + 30, 600, 240});
        b = adjust.textBox(box, {720, top, 660, 285});
        b->setAlignment(Qt::AlignCenter);
        s = adjust.scrollBar(slider, {1440, top + 15, 1095, 255}, Qt::Horizontal);
        s->setRange(AdjustLowest, AdjustHighest);
        s->setPageStep(15);
        s->setSingleStep(1);
    };
    row(240, "Label1", QStringLiteral("H Off"), "txtHor", "hsbHor", Label1, txtHor, hsbHor);
    row(630, "Label2", QStringLiteral("V Off"), "txtVert", "hsbVert", Label2, txtVert, hsbVert);
    row(1020, "Label3", QStringLiteral("V Gain"), "txtGain", "hsbGain", Label3, txtGain, hsbGain);
    cmdPreset = adjust.button("cmdPreset", QStringLiteral("PRESET"), {120, 1410, 1155, 315});
    cmdCancel = adjust.button("cmdCancel", QStringLiteral("CANCEL"), {1380, 1410, 1155, 315});
    // AREA is checked at the start without its handler running, so the gain controls are disabled
    // here by hand. The whole frame stays disabled until SemProc sees a nonzero beam adjust event.
    txtGain->setEnabled(false);
    hsbGain->setEnabled(false);
    fraAdjust->setEnabled(false);

    fraBeam = form.frame("fraBeam", QStringLiteral("Beam"), {0, 2760, 2655, 615});
    platform::FormBuilder beam = form.inside(*fraBeam);
    cmdSet = beam.button("cmdSet", QStringLiteral("SET"), {120, 225, 1155, 300});
    cmdReset = beam.button("cmdReset", QStringLiteral("RESET"), {1380, 225, 1155, 300});

    fraCursor = form.frame("fraCursor", QStringLiteral("Cursor"), {0, 3360, 2655, 1815});
    platform::FormBuilder cursor = form.inside(*fraCursor);
    Label4 = cursor.label("Label4", QStringLiteral("X"), {120, 270, 240, 240});
    lblX = cursor.label("lblX", QString(), {360, 240, 615, 255}, Readout);
    Label5 = cursor.label("Label5", QStringLiteral("Y"), {120, 630, 240, 240});
    lblY = cursor.label("lblY", QString(), {360, 600, 615, 255}, Readout);
    cmdPos[0] = cursor.button("cmdPos(0)", QStringLiteral("Pos1"), {1035, 240, 555, 270});
    cmdPos[1] = cursor.button("cmdPos(1)", QStringLiteral("Pos2"), {1035, 600, 555, 270});
    // The arrows in a cross around "C".
    cmdVert[1] = cursor.button("cmdVert(1)", QStringLiteral("U"), {1935, 225, 255, 255});
    cmdHor[1] = cursor.button("cmdHor(1)", QStringLiteral("L"), {1680, 480, 255, 255});
    cmdCenter = cursor.button("cmdCenter", QStringLiteral("C"), {1935, 480, 255, 255});
    cmdHor[0] = cursor.button("cmdHor(0)", QStringLiteral("R"), {2190, 480, 255, 255});
    cmdVert[0] = cursor.button("cmdVert(0)", QStringLiteral("D"), {1935, 735, 255, 255});
    // The caption "15" must match CursorSizeLowest, since nothing rewrites the label until a size
    // change is accepted.
    const auto sizeRow = [&](int top, const char* label, const QString& caption, const char* value,
                             const char* slider, QLabel*& l, QLabel*& v, QScrollBar*& s) {
        l = cursor.label(label, caption, {120, top + 30, 360, 240});
        v = cursor.label(value, QStringLiteral("15"), {480, top, 555, 255}, Readout);
        s = cursor.scrollBar(slider, {1095, top, 1440, 255}, Qt::Horizontal);
        s->setRange(CursorSizeLowest, CursorSizeHighest);
        s->setPageStep(10);
        s->setValue(CursorSizeLowest);
    };
    sizeRow(1110, "Label8", QStringLiteral("XW"), "lblXW", "hsbXW", Label8, lblXW, hsbXW);
    sizeRow(1440, "Label9", QStringLiteral("YW"), "lblYW", "hsbYW", Label9, lblYW, hsbYW);

    cmdClose = form.button("cmdClose", QStringLiteral("CLOSE"), {1920, 5280, 735, 375});

    optType[0]->setChecked(true);
    optSpot[0]->setChecked(true);

    // The slow timer polls the cursor position ten times a second; the fast one repeats an arrow
    // step while the button is held. Neither starts here.
    tmrBCX.setObjectName(QStringLiteral("tmrBCX"));
    tmrBCX.setInterval(100);
    tmrCursor.setObjectName(QStringLiteral("tmrCursor"));
    tmrCursor.setInterval(10);

    // The order must follow the Adjust enum, because the rows are looked up as rows_[which]. Each
    // row ties a box and slider to its getter and setter, so one set of handlers serves all three
    // values.
    rows_ = {{
        {txtHor, hsbHor, &Colctl::sem_GetBcxHorOffset, &Colctl::sem_SetBcxHorOffsetAbs},
        {txtVert, hsbVert, &Colctl::sem_GetBcxVertOffset, &Colctl::sem_SetBcxVertOffsetAbs},
        {txtGain, hsbGain, &Colctl::sem_GetBcxVertGain, &Colctl::sem_SetBcxVertGainAbs},
    }};
    // Larger than designed it has nothing more to show.
    setMaximumSize(size());
}

void frmBCX::connectHandlers() {
    typeGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    for (int16_t i = 0; i < 3; ++i)
        typeGroup_->add(optType[size_t(i)], [this, i] { optType_Click(i); });
    spotGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    for (int16_t i = 0; i < 2; ++i)
        spotGroup_->add(optSpot[size_t(i)], [this, i] { optSpot_Click(i); });

    // The row number is captured by value because the handlers outlive the loop.
    for (const Adjust which : {HorOffset, VertOffset, VertGain}) {
        const AdjustRow& r = rows_[which];
        // Change and scroll notifications alike: every value the slider takes.
        connect(r.slider, &QScrollBar::valueChanged, this, [this, which] { Adjust_Change(which); });
        // Return is passed on as key code 13, the one code Adjust_KeyPress acts on.
        connect(r.box, &QLineEdit::returnPressed, this, [this, which] {
            int16_t key = 13;
            Adjust_KeyPress(which, key);
        });
    }
    connect(cmdSet, &QPushButton::clicked, this, &frmBCX::cmdSet_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmBCX::cmdReset_Click);
    connect(cmdPreset, &QPushButton::clicked, this, &frmBCX::cmdPreset_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBCX::cmdCancel_Click);
    connect(cmdCenter, &QPushButton::clicked, this, &frmBCX::cmdCenter_Click);
    for (int16_t i = 0; i < 2; ++i)
        connect(cmdPos[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdPos_Click(i); });
    connect(hsbXW, &QScrollBar::valueChanged, this, &frmBCX::hsbXW_Change);
    connect(hsbYW, &QScrollBar::valueChanged, this, &frmBCX::hsbYW_Change);
    // Goes through closeEvent, so the button runs the same unload steps as closing the window from
    // its frame.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(&tmrBCX, &QTimer::timeout, this, &frmBCX::tmrBCX_Timer);
    connect(&tmrCursor, &QTimer::timeout, this, &frmBCX::tmrCursor_Timer);

    auto* arrows = new beam_signal::PressAndHold(this);
    // PressAndHold reports a button by its index, which is looked up in this same array. The
    // buttons must therefore be added in array order.
    const std::array<std::pair<QPushButton*, uint8_t>, 4> directions{
        {{cmdVert[1], Up}, {cmdVert[0], Down}, {cmdHor[0], Right}, {cmdHor[1], Left}}};
    for (const auto& [button, direction] : directions)
        arrows->add(button);
    connect(arrows, &beam_signal::PressAndHold::pressed, this,
            [this, directions](int index, Qt::MouseButton button) {
                Arrow_MouseDown(directions[size_t(index)].second, button);
            });
    connect(arrows, &beam_signal::PressAndHold::released, this,
            [this](int, Qt::MouseButton button) { Arrow_MouseUp(button); });
}

// ---------------------------------------------------------------------------
// Start and end

bool frmBCX::Form_Load() {
    platform::makeTopmost(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    Winsock1.connectToService();
    // A refusal leaves before any value is read and before the poll starts. The caller must then
    // drop the window rather than show it.
    if (!doneOrBeep(beep_, colctl_.sem_SetBcxAdj(1)))
        return false;
    Reload();
    showCursorPosition();
    // Sent explicitly because the size sliders have stood at 15 since they were built and so
    // report no change. The results are ignored, without a beep.
    colctl_.sem_SetBcxAdjCurHorWidth(CursorSizeLowest);
    colctl_.sem_SetBcxAdjCurVertWidth(CursorSizeLowest);
    tmrBCX.start();
    return true;
}

// Both timers stop first, so no poll or arrow step follows the call that leaves the adjustment. A
// refusal beeps but changes nothing else.
void frmBCX::Form_Unload() {
    tmrBCX.stop();
    tmrCursor.stop();
    doneOrBeep(beep_, colctl_.sem_SetBcxAdj(0));
}

// Accepted whatever the instrument answers: a refused switch-off cannot keep the window open.
void frmBCX::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

// ---------------------------------------------------------------------------
// Adjust values

void frmBCX::readInto(Adjust which) {
    // The caller must have set Updating, or a moved slider would send the value just read back to
    // the instrument. A failed read, or one such as 5000 that is above the slider's range, leaves
    // both slider and box as they were.
    const AdjustRow& r = rows_[which];
    const std::optional<int16_t> v = (colctl_.*r.get)();
    // A value the slider cannot show is left out rather than clamped.
    if (v && platform::writeScrollValue(*r.slider, *v))
        r.box->setText(QString::number(*v)); // also when the slider did not move
}

// The flag is a plain bool and is cleared at the end, so this must not be called from a section
// that still needs the guard.
void frmBCX::Reload() {
    Updating = true;
    readInto(HorOffset);
    readInto(VertOffset);
    readInto(VertGain);
    Updating = false;
}

// Touches only the box, so no slider handler runs and no guard is needed. If the read fails too,
// the typed text stays.
void frmBCX::restoreBox(Adjust which) {
    const AdjustRow& r = rows_[which];
    if (const auto v = (colctl_.*r.get)())
        r.box->setText(QString::number(*v));
}

// Under the guard the slider is following the instrument, so only the box is updated. Otherwise
// the user moved it: the value is sent, and the box takes it only once accepted. After a refusal
// the box keeps its old text while the slider stays where it was put.
void frmBCX::Adjust_Change(Adjust which) {
    const AdjustRow& r = rows_[which];
    const int value = r.slider->value();
    if (Updating) {
        r.box->setText(QString::number(value));
        return;
    }
    if (doneOrBeep(beep_, (colctl_.*r.set)(static_cast<int16_t>(value))))
        r.box->setText(QString::number(value));
}

void frmBCX::Adjust_KeyPress(Adjust which, int16_t& KeyAscii) {
    if (KeyAscii != 13)
        return;
    const AdjustRow& r = rows_[which];
    const double typed = platform::leadingNumber(r.box->text());
    // The range is tested before rounding: 4095.5 is rejected instead of becoming 4096, and -0.4
    // is rejected although it would round to 0.
    if (typed < AdjustLowest || typed > AdjustHighest) {
        beep_.beep();
        restoreBox(which);
        return;
    }
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const auto value = static_cast<int16_t>(platform::roundHalfEven(typed));
    // Sent before the slider moves, so a refusal only has to restore the box.
    if (!doneOrBeep(beep_, (colctl_.*r.set)(value))) {
        restoreBox(which);
        return;
    }
    // The value has already been sent; without the guard the slider move would send it a second
    // time.
    Updating = true;
    r.slider->setValue(value);
    // The box shows the value sent, also when the slider was already there.
    r.box->setText(QString::number(value));
    Updating = false;
}

// ---------------------------------------------------------------------------
// Options and buttons

void frmBCX::optType_Click(int16_t index) {
    // A refused type leaves the frame, the boxes and the gain controls untouched.
    if (!doneOrBeep(beep_, colctl_.sem_SetBcxAdjType(index)))
        return;
    // The frame stays shut after a type change until the next nonzero beam adjust event opens it
    // again.
    fraAdjust->setEnabled(false);
    Updating = true;
    readInto(HorOffset);
    readInto(VertOffset);
    // For AREA and SPOT the gain box is emptied, but the slider keeps its last position, which
    // SemProc later compares with the gain it reads.
    const bool line = index == Line;
    txtGain->setEnabled(line);
    hsbGain->setEnabled(line);
    if (line)
        readInto(VertGain);
    else
        txtGain->clear();
    Updating = false;
}

// The offsets belong to the chosen spot point, so they are read again once the instrument has
// taken it.
void frmBCX::optSpot_Click(int16_t index) {
    if (doneOrBeep(beep_, colctl_.sem_SetBcxAdjSpotPosType(index)))
        Reload();
}

// Leaves the frames alone; they change when the instrument reports the mode through SemProc.
void frmBCX::cmdSet_Click() {
    doneOrBeep(beep_, colctl_.sem_SetBcxAdjBeamMode());
}

void frmBCX::cmdReset_Click() {
    if (doneOrBeep(beep_, colctl_.sem_ResetBcxAdjBeamMode()))
        Reload();
}

// The boxes keep their values here, unlike after CANCEL, which reads them back.
void frmBCX::cmdPreset_Click() {
    doneOrBeep(beep_, colctl_.sem_PresetBcxAdjData());
}

void frmBCX::cmdCancel_Click() {
    if (doneOrBeep(beep_, colctl_.sem_CancelBcxAdjData()))
        Reload();
}

// ---------------------------------------------------------------------------
// Status event

void frmBCX::SemProc(int32_t& lval, int16_t& ival) {
    if (ival != link::EV_BCX_ADJ)
        return;
    // Zero means the mode is off, and any other value, 5 as well as 1, means it is on. Adjust is
    // enabled exactly when Cursor and Spot are not.
    if (lval == 0) {
        fraAdjust->setEnabled(false);
        fraCursor->setEnabled(true);
        fraSpot->setEnabled(true);
        return;
    }
    fraAdjust->setEnabled(true);
    fraCursor->setEnabled(false);
    fraSpot->setEnabled(false);
    Updating = true;
    readInto(HorOffset);
    readInto(VertOffset);
    Updating = false;
    // With the slider at 300, a gain of 777 moves it and is sent once through Adjust_Change, which
    // also fills the box. A gain of 300 moves nothing and sends nothing.
    if (optType[size_t(Line)]->isChecked()) {
        // Written without the guard: the slider's handler sends the gain read
        // back to the instrument when it differs from the slider's position.
        if (const auto gain = colctl_.sem_GetBcxVertGain())
            platform::writeScrollValue(*hsbGain, *gain);
    } else {
        txtGain->clear();
    }
}

// ---------------------------------------------------------------------------
// Cursor

void frmBCX::showCursorPosition() {
    // A failed read keeps the last number and does not beep; with the poll running it would
    // otherwise sound ten times a second.
    if (const auto x = colctl_.sem_GetBcxAdjCurHor())
        lblX->setText(QString::number(*x));
    if (const auto y = colctl_.sem_GetBcxAdjCurVert())
        lblY->setText(QString::number(*y));
}

void frmBCX::tmrBCX_Timer() {
    showCursorPosition();
}

// Only records the direction and starts the timer. The first step comes one interval later, so a
// click shorter than 10 ms may move nothing.
void frmBCX::Arrow_MouseDown(uint8_t direction, Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    MoveDirection = direction;
    tmrCursor.start();
}

void frmBCX::Arrow_MouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        tmrCursor.stop();
}

// Each tick asks for a step of one relative to the present position, with up as -1 and down as +1.
// A refused step beeps and the repeat goes on until release. The default case covers direction 0,
// the value before any press.
void frmBCX::tmrCursor_Timer() {
    switch (MoveDirection) {
    case Up:
        doneOrBeep(beep_, colctl_.sem_SetBcxAdjCurVert(-1));
        break;
    case Down:
        doneOrBeep(beep_, colctl_.sem_SetBcxAdjCurVert(1));
        break;
    case Right:
        doneOrBeep(beep_, colctl_.sem_SetBcxAdjCurHor(1));
        break;
    case Left:
        doneOrBeep(beep_, colctl_.sem_SetBcxAdjCurHor(-1));
        break;
    default:
        break;
    }
}

// The X and Y labels are not touched here; the position poll shows the new place on its next tick.
void frmBCX::cmdCenter_Click() {
    doneOrBeep(beep_, colctl_.sem_SetBcxAdjCurCenter());
}

void frmBCX::cmdPos_Click(int16_t index) {
    doneOrBeep(beep_, colctl_.sem_SetBcxAdjPos(index));
}

// The label shows the last accepted width, so after a refusal it can differ from the slider.
void frmBCX::hsbXW_Change() {
    if (doneOrBeep(beep_, colctl_.sem_SetBcxAdjCurHorWidth(static_cast<int16_t>(hsbXW->value()))))
        lblXW->setText(QString::number(hsbXW->value()));
}

void frmBCX::hsbYW_Change() {
    if (doneOrBeep(beep_, colctl_.sem_SetBcxAdjCurVertWidth(static_cast<int16_t>(hsbYW->value()))))
        lblYW->setText(QString::number(hsbYW->value()));
}

} // namespace halvorn::teasel32
