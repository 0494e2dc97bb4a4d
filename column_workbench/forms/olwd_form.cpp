/*
 * Status events keep the monitor boxes and the window's Z and WD values current, and the three
 * step buttons judge those values and add a line to the results list. A step first checks the last
 * reported Z against its band; outside it, the step ends with "Z error" and makes no library call.
 * Opening asks for the Z sensor reports that feed this check, and unloading stops them. The coarse
 * and fine buttons and the lens reset only send commands; the boxes follow when the events come
 * back.
 */
#include "olwd_form.h"

#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/controls.h"
#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace halvorn::column_workbench {

// The state is held by reference, so the caller's State must outlive the window. The controls are
// built before the connects because buildControls assigns the pointers that the connects use.
OLWD_FORM::OLWD_FORM(const link::WindowServices& services, Receiver receiver, State& state)
    : WorkbenchForm(services, receiver), state_(state) {
    platform::setUpForm(*this, "OLWD_FORM", QStringLiteral("OL _WD "), 3345, 3960);
    buildControls();
    connect(Command5, &QPushButton::clicked, this, &OLWD_FORM::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &OLWD_FORM::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &OLWD_FORM::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &OLWD_FORM::Command4_Click);
    connect(updCrs, &platform::UpDown::changed, this, &OLWD_FORM::updCrs_Change);
    connect(updFine, &platform::UpDown::changed, this, &OLWD_FORM::updFine_Change);
}

// For a caller without a State of its own: a new one is bound to the reference first and then
// handed to ownState_, so it lives as long as the window. Its Z starts at 0, which no step's band
// accepts, so each step answers "Z error" until a Z report arrives.
OLWD_FORM::OLWD_FORM(const link::WindowServices& services, Receiver receiver)
    : OLWD_FORM(services, receiver, *new State) {
    ownState_.reset(&state_);
}

OLWD_FORM::~OLWD_FORM() = default;

void OLWD_FORM::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = WorkbenchLooks::Green,
                               .backColor = WorkbenchLooks::Black};

    Frame1 = form.frame("Frame1", QStringLiteral("Monitor"), {60, 0, 3225, 1050});
    // Positions given to an inside builder count from the frame's corner, not the window's.
    platform::FormBuilder monitor = form.inside(*Frame1);
    monitor.label("Label1", QStringLiteral("Acc.v"), {120, 255, 720, 225});
    Text1 = monitor.textBox("Text1", {840, 225, 900, 255}, shown);
    monitor.label("Label2", QStringLiteral("Z Sen"), {120, 510, 720, 225});
    Text2 = monitor.textBox("Text2", {840, 480, 900, 255}, shown);
    monitor.label("Label3", QStringLiteral(" WD"), {120, 765, 720, 225});
    Text3 = monitor.textBox("Text3", {840, 735, 900, 255}, shown);

    Frame4 = form.frame("Frame4", QStringLiteral("Contorol"), {60, 1080, 3225, 1470});
    platform::FormBuilder control = form.inside(*Frame4);
    control.label("Label5", QStringLiteral("OL C Up/Dn"), {120, 270, 1020, 225});
    Text4 = control.textBox("Text4", {1140, 240, 780, 285}, shown);
    updCrs = control.upDown("updCrs", {1950, 225, 240, 315});
    control.label("Label6", QStringLiteral("OL F Up/Dn"), {120, 630, 1020, 225});
    Text5 = control.textBox("Text5", {1140, 600, 780, 285}, shown);
    updFine = control.upDown("updFine", {1950, 585, 240, 315});
    // The boxes stand a little to the left, so that "Lens Reset" has its width.
    Command4 = control.button("Command4", QStringLiteral("Lens Reset"), {2220, 240, 960, 645});
    // The steps left to right: preset at 48 mm, confirm at 20 mm and 8 mm.
    // The arrows in the design's small type, so that the three steps share
    // one row.
    const platform::Look arrow{.fontPoints = 6};
    control.label("Label9", QStringLiteral("Preset"), {120, 975, 720, 195});
    control.label("Label10", QStringLiteral("Confirm"), {1410, 975, 720, 195});
    control.label("Label11", QStringLiteral("Confirm"), {2595, 975, 600, 195});
    Command5 = control.button("Command5", QStringLiteral("Z48"), {120, 1170, 540, 270});
    control.label("Label4", QStringLiteral("======>"), {690, 1215, 690, 195}, arrow);
    Command1 = control.button("Command1", QStringLiteral("Z20"), {1410, 1170, 540, 270});
    control.label("Label7", QStringLiteral("======>"), {1965, 1215, 630, 195}, arrow);
    Command2 = control.button("Command2", QStringLiteral("Z8"), {2595, 1170, 540, 270});

    form.label("Label8", QStringLiteral("Results List"), {60, 2580, 1500, 225}, {.bold = true});
    List1 =
        form.listBox("List1", {60, 2820, 3225, 1080}, {.backColor = WorkbenchLooks::LightGreen});
    for (QGroupBox* frame : {Frame1, Frame4})
        platform::makeCaptionBold(*frame);
}

void OLWD_FORM::Form_Load() {
    // The status connection comes first, then the request for Z sensor reports. A request that
    // fails is ignored and the window still opens.
    connectStatus();
    (void)colctl_.sem_ReqZsensorAD();
    platform::makeTopmost(*this);
    // In this and the readings below, a value that cannot be read leaves its box as it was.
    if (const auto volts = colctl_.sem_GetAccv())
        Text1->setText(sem_func::AccvText(*volts));
    // The Z value of the previous opening: it is not read again.
    Text2->setText(QString::number(state_.z));
    if (const auto wd = colctl_.sem_GetWD())
        Text3->setText(tenthsText(*wd));
    // A second reading for the stored value. If it fails, the result lines go on with the working
    // distance of the previous opening until an EV_WD event replaces it.
    if (const auto wd = colctl_.sem_GetWD())
        state_.wd = *wd;
    if (const auto coarse = colctl_.sem_GetOLCrs())
        Text4->setText(QString::number(*coarse));
    if (const auto fine = colctl_.sem_GetOLFine())
        Text5->setText(QString::number(*fine));
}

// The counterpart of the request made in Form_Load.
void OLWD_FORM::unloadSteps() {
    (void)colctl_.sem_StopZsensorAD();
}

QString OLWD_FORM::resultLine(const QString& outcome) const {
    // The window's working distance, not the fresh reading of the verdict.
    return QStringLiteral("Z=%1     WD=%2     ").arg(state_.z).arg(tenthsText(state_.wd)) + outcome;
}

void OLWD_FORM::Command5_Click() {
    // Both ends belong to the band: 46 and 50 go on to the preset, 45 and 51 stop here with
    // nothing stored.
    if (state_.z < 46 || state_.z > 50) {
        addLine(List1, QStringLiteral("Z error"));
        return;
    }
    // Only the low byte counts; a call that cannot be made stored nothing.
    const auto result = colctl_.sem_PresetOLWDOffset();
    // For example, 257 (0x101) has the low byte 1 and is "SET OK", while 256 (0x100) has 0 and is
    // "Preset Error".
    if (result && (*result & 0xFF) == 1)
        addLine(List1, resultLine(QStringLiteral("SET OK")));
    else
        addLine(List1, QStringLiteral("Preset Error"));
}

// Z decides whether there is a verdict at all; only then is the working distance judged. The
// limits are inclusive in both checks.
void OLWD_FORM::confirm(int32_t zLow, int32_t zHigh, int32_t wdLow, int32_t wdHigh) {
    if (state_.z < zLow || state_.z > zHigh) {
        addLine(List1, QStringLiteral("Z error"));
        return;
    }
    // JudgeWD: the working distance read anew; one that cannot be read is 0.
    const int32_t wd = colctl_.sem_GetWD().value_or(0);
    // A failed reading, taken as 0, lies below both callers' lower limits of 180 and 60 and so
    // gives "NG".
    addLine(List1,
            resultLine(wd >= wdLow && wd <= wdHigh ? QStringLiteral("OK") : QStringLiteral("NG")));
}

void OLWD_FORM::Command1_Click() {
    // In tenths, 180 to 220 is 18.0 to 22.0 mm, the same span as the Z band.
    confirm(18, 22, 180, 220);
}

void OLWD_FORM::Command2_Click() {
    // Again the same span in both units: Z 6 to 10 mm, working distance 6.0 to 10.0 mm.
    confirm(6, 10, 60, 100);
}

void OLWD_FORM::Command4_Click() {
    semFunc_.OLCLReset();
}

void OLWD_FORM::updCrs_Change() {
    // The control's value tells the direction: 1 is up, anything else is down. Text4 is not
    // touched here; it changes with the EV_OL_COARSE event.
    semFunc_.SetOLCrsRel(updCrs->value() == 1 ? 1 : -1);
}

// The fine value moves four units a press.
void OLWD_FORM::updFine_Change() {
    semFunc_.SetOLFineRel(updFine->value() == 1 ? 4 : -4);
}

// The event code comes in ival and the new value in lval. Neither is changed, and codes not listed
// are ignored.
void OLWD_FORM::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_ACCV:
        Text1->setText(sem_func::AccvText(lval));
        break;
    case link::EV_OL_COARSE:
        Text4->setText(QString::number(lval));
        break;
    case link::EV_OL_FINE:
        Text5->setText(QString::number(lval));
        break;
    // Box and stored value change together, so the next result line shows the working distance
    // that the monitor shows.
    case link::EV_WD:
        Text3->setText(tenthsText(lval));
        state_.wd = lval;
        break;
    // The stored Z is what the step buttons check, so a report can open or close a step without
    // any other action.
    case link::EV_ZSENSOR:
        Text2->setText(QString::number(lval));
        state_.z = lval;
        break;
    default:
        break;
    }
}

} // namespace halvorn::column_workbench
