/*
 * Shows six byte values in two frames and passes changes on to the library. Index i picks the same
 * value in CorrectionValues, boxes and spins, so the three must stay in the same order. The
 * constructor only builds the controls; Form_Load must follow to fill the boxes. A key press goes
 * through eventFilter to Value_KeyPress and a spin click to Value_Change, and both use send to
 * call the value's setter. The window keeps no number of its own: the box text is the current
 * value.
 */
#include "form1.h"

#include "beam_signal/common/adjuster_support.h"
#include "platform/beep.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QByteArray>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace halvorn::burdock32 {

using link::Colctl;

namespace {

constexpr uint32_t Navy = 0x00800000;
constexpr uint32_t DarkNavy = 0x00400000;
constexpr uint32_t LightCyan = 0x00FFFF00;
constexpr uint32_t Black = 0x00000000;

// The ends of a byte: typed numbers are pulled back to them and spin steps take them as limits.
constexpr int Lowest = 0;
constexpr int Highest = 255;

// Columns lie 960 twips apart: a box of 610 and its spin button of 240 fill 850, which leaves a
// gap of 110.
constexpr std::array<int, 3> ColumnLeft{120, 1080, 2040};
const std::array<QString, 3> ColumnCaption{QStringLiteral("SEI"), QStringLiteral("Topo"),
                                           QStringLiteral("Compo")};

// A column's heading is named after the box below it: "TxtContSei" is
// headed by "LblContSei".
QByteArray headingName(const CorrectionValue& value) {
    return "Lbl" + QByteArray(value.box).mid(3);
}

} // namespace

// clang-format off
const std::array<CorrectionValue, 6> CorrectionValues{{
    {"TxtContSei",  "updContSei",  &Colctl::sem_GetAcbAdjSeiCont,   &Colctl::sem_SetAcbAdjSeiCont,   false, 0},
    {"TxtBrtSei",   "updBrtSei",   &Colctl::sem_GetAcbAdjSeiBrt,    &Colctl::sem_SetAcbAdjSeiBrt,    true,  0},
    {"TxtContTopo", "updContTopo", &Colctl::sem_GetAcbAdjTopoCont,  &Colctl::sem_SetAcbAdjTopoCont,  false, 1},
    {"TxtBrtTopo",  "updBrtTopo",  &Colctl::sem_GetAcbAdjTopoBrt,   &Colctl::sem_SetAcbAdjTopoBrt,   true,  1},
    {"TxtContComp", "updContComp", &Colctl::sem_GetAcbAdjCompoCont, &Colctl::sem_SetAcbAdjCompoCont, false, 2},
    {"TxtBrtComp",  "updBrtComp",  &Colctl::sem_GetAcbAdjCompoBrt,  &Colctl::sem_SetAcbAdjCompoBrt,  true,  2},
}};
// clang-format on

Form1::Form1(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), colctl_(services.colctl), beep_(services.beep) {
    platform::setUpForm(*this, "Form1", QStringLiteral("ACB Correct"),
                        platform::places::Burdock.width, platform::places::Burdock.height);
    platform::removeMaximizeButton(*this);
    buildControls();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    platform::FormBuilder form(*this);
    FrmCont =
        form.frame("FrmCont", QStringLiteral("Contrast"), {0, 0, 3012, 852}, {.foreColor = Navy});
    FrmBrt = form.frame("FrmBrt", QStringLiteral("Brightness"), {0, 840, 3012, 852},
                        {.foreColor = Navy});
    const platform::Look heading{.foreColor = DarkNavy};
    const platform::Look value{.foreColor = LightCyan, .backColor = Black, .bold = true};
    for (size_t i = 0; i < CorrectionValues.size(); ++i) {
        const CorrectionValue& v = CorrectionValues[i];
        // Positions inside a frame count from that frame, so both frames use the same numbers for
        // their boxes.
        platform::FormBuilder in = form.inside(v.brightness ? *FrmBrt : *FrmCont);
        const int left = ColumnLeft[size_t(v.column)];
        // The heading over its box, one line high: the box begins 180 twips
        // below the heading's top, so the line's last pixel row lies under
        // the box's edge.
        in.label(headingName(v).constData(), ColumnCaption[size_t(v.column)], {left, 240, 610, 195},
                 heading);
        boxes[i] = in.textBox(v.box, {left, 420, 610, 315}, value);
        boxes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        boxes[i]->installEventFilter(this);
        spins[i] = in.upDown(v.spin, {left + 610, 390, 240, 375});
        // The index is captured by value because the loop variable is gone when the signal
        // arrives.
        connect(spins[i], &platform::UpDown::changed, this, [this, i] { Value_Change(int(i)); });
    }
}

void Form1::Form_Load() {
    platform::makeTopmost(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    // A getter that returns no value leaves its box empty, and the loop goes on.
    for (size_t i = 0; i < CorrectionValues.size(); ++i)
        if (const auto v = (colctl_.*CorrectionValues[i].get)())
            boxes[i]->setText(QString::number(*v));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (watched != boxes[i])
                continue;
            const int key = static_cast<QKeyEvent*>(event)->key();
            int16_t ascii = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 13 : 0;
            // Runs before the box takes the key, which it then takes as usual.
            Value_KeyPress(int(i), ascii);
        }
    }
    // The base filter returns false, so the key still goes on to the box, Enter included.
    return QWidget::eventFilter(watched, event);
}

// The clamp sees the text from before this key, so a number that the key itself pushes out of
// range stays until the next key. A fraction within the range, such as 12.5, is left as typed.
void Form1::Value_KeyPress(int i, int16_t& KeyAscii) {
    QLineEdit* box = boxes[size_t(i)];
    const double shown = platform::leadingNumber(box->text());
    if (shown < Lowest)
        box->setText(QString::number(Lowest));
    else if (shown > Highest)
        box->setText(QString::number(Highest));
    if (KeyAscii != 13)
        return;
    // The box is read again because the clamp may have replaced its text. Halves go to the even
    // number: 12.5 is sent as 12, 13.5 as 14.
    const auto value = platform::toByte(platform::leadingNumber(box->text()));
    if (value)
        send(i, *value);
}

// Steps from the box text and shows the result before sending it. A spin value of 1 means up, any
// other down; at 255 a step up sends 255 again.
void Form1::Value_Change(int i) {
    QLineEdit* box = boxes[size_t(i)];
    const int value =
        beam_signal::stepWithin(box->text(), spins[size_t(i)]->value() == 1, Lowest, Highest);
    box->setText(QString::number(value));
    send(i, static_cast<uint8_t>(value));
}

void Form1::send(int i, uint8_t value) {
    // An emptied box counts as 0 for the next step, so a step up after a refusal sends 1.
    if (!beam_signal::doneOrBeep(beep_, (colctl_.*CorrectionValues[size_t(i)].set)(value)))
        boxes[size_t(i)]->clear();
}

} // namespace halvorn::burdock32
