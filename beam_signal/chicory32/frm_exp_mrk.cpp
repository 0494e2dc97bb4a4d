/*
 * Lets two small signed values be stepped while the scan speed is 0, and follows the instrument's
 * state. Form_Load opens the status connection and reads the starting values; after that, events
 * arrive in SemProc, which sets the scan label and enables or disables the two frames. The button
 * only asks for speed 0 and leaves the display to the event that follows. Both spin buttons go
 * through step, which takes the current value from the label and rewrites it only after the setter
 * has succeeded.
 */
#include "frm_exp_mrk.h"

#include "beam_signal/common/adjuster_support.h"
#include "link/call_result.h"
#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/beep.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

namespace halvorn::chicory32 {

namespace {

constexpr uint32_t LightCyan = 0x00FFFF00;
constexpr uint32_t Black = 0x00000000;
constexpr uint32_t Grey = 0x00C0C0C0;

constexpr int Lowest = -8;
constexpr int Highest = 8;

// Indexed by the scan speed, which counts from 0: speed 2 is "SCAN3".
const std::array<QString, 4> ScanNames{QStringLiteral("SCAN1"), QStringLiteral("SCAN2"),
                                       QStringLiteral("SCAN3"), QStringLiteral("SCAN4")};

} // namespace

// The status connection receives this window as its target but is not opened here; Form_Load does
// that once the controls exist.
FrmExpMrk::FrmExpMrk(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), Winsock1(services.messageBox, *this, services.status),
      colctl_(services.colctl), beep_(services.beep) {
    platform::setUpForm(*this, "FrmExpMrk", QStringLiteral("EXP Marker"),
                        platform::places::Chicory.width, platform::places::Chicory.height);
    platform::removeMaximizeButton(*this);
    beam_signal::useBoldFont(*this);
    Winsock1.setObjectName(QStringLiteral("Winsock1"));
    buildControls();
    // The connections must come after buildControls, since the control pointers have no value
    // before it.
    connect(CmdScan1, &QPushButton::clicked, this, &FrmExpMrk::CmdScan1_Click);
    connect(updCont, &platform::UpDown::changed, this, &FrmExpMrk::updCont_Change);
    connect(updBrt, &platform::UpDown::changed, this, &FrmExpMrk::updBrt_Change);
}

FrmExpMrk::~FrmExpMrk() = default;

void FrmExpMrk::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = LightCyan, .backColor = Black, .border = true};

    FrmScan = form.frame("FrmScan", QStringLiteral("Scan"), {120, 120, 2050, 610});
    platform::FormBuilder scan = form.inside(*FrmScan);
    CmdScan1 =
        scan.button("CmdScan1", QStringLiteral("SCAN1"), {120, 240, 730, 250}, {.backColor = Grey});
    LblScan = scan.label("LblScan", QString(), {1320, 240, 610, 250}, shown);

    FrmCont = form.frame("FrmCont", QStringLiteral("Contrast"), {120, 840, 2050, 850});
    platform::FormBuilder cont = form.inside(*FrmCont);
    Label3 = cont.label("Label3", QStringLiteral("UP"), {120, 240, 600, 240});
    Label4 = cont.label("Label4", QStringLiteral("DOWN"), {120, 480, 600, 240});
    // The spin button runs from 225 to 720, beside both captions, which cover 240 to 720.
    updCont = cont.upDown("updCont", {750, 225, 240, 495});
    LblCont = cont.label("LblCont", QString(), {1320, 360, 610, 250}, shown);

    FrmBrt = form.frame("FrmBrt", QStringLiteral("Brightness"), {120, 1800, 2050, 850});
    platform::FormBuilder brt = form.inside(*FrmBrt);
    Label2 = brt.label("Label2", QStringLiteral("UP"), {120, 240, 600, 240});
    Label6 = brt.label("Label6", QStringLiteral("DOWN"), {120, 480, 600, 240});
    updBrt = brt.upDown("updBrt", {750, 225, 240, 495});
    LblBrt = brt.label("LblBrt", QString(), {1320, 360, 610, 250}, shown);
    // A bordered label's text starts right inside its border, as the design
    // draws it, so that "SCAN1" to "SCAN4" fit whole.
    for (QLabel* label : {LblScan, LblCont, LblBrt})
        label->setIndent(0);
}

void FrmExpMrk::Form_Load() {
    platform::makeTopmost(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    // From here on, changes of speed and view mode reach SemProc; the reads below give only the
    // state at start.
    Winsock1.connectToService();
    if (const auto speed = colctl_.sem_GetScanSpeed())
        showScanSpeed(*speed);
    // Both values are read and shown at any scan speed, even with their frames disabled. A read
    // without a value leaves its label blank.
    if (const auto cont = colctl_.sem_GetExpAdjContData())
        LblCont->setText(QString::number(*cont));
    if (const auto brt = colctl_.sem_GetExpAdjBrtData())
        LblBrt->setText(QString::number(*brt));
}

void FrmExpMrk::showScanSpeed(int32_t speed) {
    // The check must come before the array access, and the negative case before the cast to
    // size_t, which would turn -1 into a huge index.
    if (speed < 0 || speed >= int32_t(ScanNames.size()))
        return;
    LblScan->setText(ScanNames[size_t(speed)]);
    // Disabling a group box also disables the controls in it, so this alone blocks the spin
    // buttons.
    FrmCont->setEnabled(speed == 0);
    FrmBrt->setEnabled(speed == 0);
}

// Here ival is the event code and lval its value; neither is changed.
void FrmExpMrk::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_SCAN_SPEED:
        showScanSpeed(lval);
        break;
    case link::EV_VIEW_MODE:
        // Other view modes change nothing, so "VIEW" and the disabled frames stay until a scan
        // speed of 0 to 3 is reported.
        if (lval == 1) {
            LblScan->setText(QStringLiteral("VIEW"));
            FrmCont->setEnabled(false);
            FrmBrt->setEnabled(false);
        }
        break;
    default:
        break;
    }
}

void FrmExpMrk::CmdScan1_Click() {
    // The frames follow the instrument's report of the new speed.
    beam_signal::doneOrBeep(beep_, colctl_.sem_SetScanSpeed(0));
}

void FrmExpMrk::step(QLabel* label, platform::UpDown* spin,
                     std::optional<int16_t> (link::Colctl::*set)(int16_t)) {
    // The label is the only store of the value. A spin value of 1 means up; at 8 a step up sends 8
    // again.
    const int value = beam_signal::stepWithin(label->text(), spin->value() == 1, Lowest, Highest);
    // Only exactly 1 is done; anything else leaves the label, silently.
    if (link::isExactlyOne((colctl_.*set)(static_cast<int16_t>(value))))
        label->setText(QString::number(value));
}

// This handler and the next differ only in the label, spin button and setter they give to step.
void FrmExpMrk::updCont_Change() {
    step(LblCont, updCont, &link::Colctl::sem_SetExpAdjContData);
}

void FrmExpMrk::updBrt_Change() {
    step(LblBrt, updBrt, &link::Colctl::sem_SetExpAdjBrtData);
}

} // namespace halvorn::chicory32
