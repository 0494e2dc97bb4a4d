/*
 * Turns clicks in a small fixed window into calls on the control library and shows the answers.
 * Loading enters the adjustment mode first and then selects rotation 0, whose handler tells the
 * instrument the rotation and reads both corrections back. The window keeps no copy of a
 * correction: the labels hold what the last successful call returned. Mode, rotation, Preset and
 * Cancel calls beep when refused, while reads and spin steps fail silently.
 */
#include "frm_adj_srt.h"

#include "beam_signal/common/adjuster_support.h"
#include "link/colctl.h"
#include "platform/beep.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace halvorn::comfrey32 {

using beam_signal::doneOrBeep;

namespace {

constexpr uint32_t Yellow = 0x0000FFFF;
constexpr uint32_t Black = 0x00000000;

constexpr float Step = 0.1f;

} // namespace

// The single is widened before rounding, so 0.1f, which is 0.100000001490116 as a double, becomes
// 10 hundredths and shows as "0.1".
QString correctionText(float value) {
    return beam_signal::plainNumberText(platform::roundHalfEven(double(value) * 100.0) / 100.0);
}

frmAdjSrt::frmAdjSrt(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), colctl_(services.colctl), beep_(services.beep) {
    platform::setUpForm(*this, "frmAdjSrt", QStringLiteral("SRT Adjust"),
                        platform::places::Comfrey.width, platform::places::Comfrey.height);
    // A fixed dialog frame: no minimise or maximise button, no task-bar entry.
    platform::setTitleButtons(*this, Qt::Dialog, platform::TitleButtons::CloseOnly);
    // Freezes the size the window has now, so it must come after setUpForm.
    setFixedSize(size());
    beam_signal::useBoldFont(*this);
    buildControls();

    rotationGroup_ = new platform::OptionGroup(platform::SelectRun::OnChange, this);
    // The index is captured by value and doubles as the rotation number sent to the instrument: 0
    // to 3 for 0, 90, 180 and 270 degrees.
    for (int16_t i = 0; i < 4; ++i)
        rotationGroup_->add(optDeg[size_t(i)], [this, i] { optDeg_Click(i); });
    connect(updHor, &platform::UpDown::changed, this, &frmAdjSrt::updHor_Change);
    connect(updVert, &platform::UpDown::changed, this, &frmAdjSrt::updVert_Change);
    connect(cmdPreset, &QPushButton::clicked, this, &frmAdjSrt::cmdPreset_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAdjSrt::cmdCancel_Click);
}

frmAdjSrt::~frmAdjSrt() = default;

void frmAdjSrt::buildControls() {
    platform::FormBuilder form(*this);
    const std::array<const char*, 4> names{"optDeg(0)", "optDeg(1)", "optDeg(2)", "optDeg(3)"};
    // Padded with leading blanks to equal width, as designed.
    const std::array<QString, 4> captions{QStringLiteral("  0 deg"), QStringLiteral(" 90 deg"),
                                          QStringLiteral("180 deg"), QStringLiteral("270 deg")};
    for (size_t i = 0; i < 4; ++i)
        optDeg[i] = form.option(names[i], captions[i], {120, 120 + 360 * int(i), 1200, 255});

    const platform::Look value{
        .foreColor = Yellow, .backColor = Black, .border = true, .alignment = Qt::AlignCenter};
    Label1 = form.label("Label1", QStringLiteral("H"), {1440, 120, 240, 255});
    Label2 = form.label("Label2", QStringLiteral("V"), {1440, 600, 240, 255});
    // Both value labels start empty and stay so until a read succeeds.
    lblHor = form.label("lblHor", QString(), {1680, 120, 735, 255}, value);
    lblVert = form.label("lblVert", QString(), {1680, 600, 735, 255}, value);
    updHor = form.upDown("updHor", {2430, 120, 240, 255});
    updVert = form.upDown("updVert", {2430, 600, 240, 255});
    cmdPreset = form.button("cmdPreset", QStringLiteral("Preset"), {3000, 120, 855, 375});
    cmdCancel = form.button("cmdCancel", QStringLiteral("Cancel"), {3000, 600, 855, 375});
}

void frmAdjSrt::Form_Load() {
    platform::makeTopmost(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    // A refusal beeps; the window stays for the engineer all the same.
    doneOrBeep(beep_, colctl_.sem_SetSrtAdj(1));
    // Runs optDeg_Click(0), which sends the rotation and fills the labels; the adjustment mode
    // must have been requested before.
    rotationGroup_->select(0);
}

void frmAdjSrt::Form_Unload() {
    doneOrBeep(beep_, colctl_.sem_SetSrtAdj(0));
}

// The event is accepted before the mode is left, so a refusal there beeps but does not keep the
// window open.
void frmAdjSrt::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void frmAdjSrt::showCorrection(QLabel* label, std::optional<float> value) {
    // A call that failed leaves the label as it is.
    if (value)
        label->setText(correctionText(*value));
}

void frmAdjSrt::readCorrections() {
    showCorrection(lblHor, colctl_.sem_GetSrtAdjHor());
    showCorrection(lblVert, colctl_.sem_GetSrtAdjVert());
}

// When the rotation is refused the labels keep the values read before, although the new option
// stays selected.
void frmAdjSrt::optDeg_Click(int16_t index) {
    if (doneOrBeep(beep_, colctl_.sem_SetSrtAdjMode(index)))
        readCorrections();
}

// Each click is handled to its end before the next: the label then always
// shows the value of the latest step.
void frmAdjSrt::updHor_Change() {
    // The spin button reports 1 for up; anything else counts as down. The call returns the new
    // correction, so no separate read is needed.
    showCorrection(lblHor, colctl_.sem_SetSrtAdjHorRel(updHor->value() == 1 ? Step : -Step));
}

void frmAdjSrt::updVert_Change() {
    showCorrection(lblVert, colctl_.sem_SetSrtAdjVertRel(updVert->value() == 1 ? Step : -Step));
}

// The labels are not read again here, unlike after Cancel, which can change the corrections they
// show.
void frmAdjSrt::cmdPreset_Click() {
    doneOrBeep(beep_, colctl_.sem_PresetSrtAdjData());
}

void frmAdjSrt::cmdCancel_Click() {
    if (doneOrBeep(beep_, colctl_.sem_CancelSrtAdjData()))
        readCorrections();
}

} // namespace halvorn::comfrey32
