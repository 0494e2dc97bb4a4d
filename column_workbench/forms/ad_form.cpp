/*
 * Commands go out from the buttons and spin controls, and their effects come back as status
 * events: SemProc is where the reported values enter both the boxes and the shared State. Result
 * lines are built from that State and not from the boxes. Loading the window requests the A/D
 * reports, and unloading stops them again.
 */
#include "ad_form.h"

#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace halvorn::column_workbench {

// The window keeps a reference to the caller's State, so that object must outlive it. ownState_
// stays empty here and nothing is deleted.
AD_FORM::AD_FORM(const link::WindowServices& services, Receiver receiver, State& state)
    : WorkbenchForm(services, receiver), state_(state) {
    platform::setUpForm(*this, "AD_FORM", QStringLiteral("Auto A/D Adjust"), 3060, 3615);
    buildControls();
    connect(Command1, &QPushButton::clicked, this, &AD_FORM::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &AD_FORM::Command2_Click);
    connect(updGain, &platform::UpDown::changed, this, &AD_FORM::updGain_Change);
    connect(updOffset, &platform::UpDown::changed, this, &AD_FORM::updOffset_Change);
}

// For use without a caller's State: a new one is passed by reference to the other constructor and
// then handed to ownState_, which frees it with the window.
AD_FORM::AD_FORM(const link::WindowServices& services, Receiver receiver)
    : AD_FORM(services, receiver, *new State) {
    ownState_.reset(&state_);
}

AD_FORM::~AD_FORM() = default;

void AD_FORM::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = WorkbenchLooks::Green,
                               .backColor = WorkbenchLooks::Black};

    Frame1 = form.frame("Frame1", QStringLiteral("Monitor"), {60, 0, 2925, 1095});
    platform::FormBuilder monitor = form.inside(*Frame1);
    Label1 = monitor.label("Label1", QStringLiteral(" OutPut"), {120, 270, 720, 225});
    Text1 = monitor.textBox("Text1", {840, 240, 735, 255}, shown);
    Label2 = monitor.label("Label2", QStringLiteral("Gain"), {120, 540, 720, 225});
    Text2 = monitor.textBox("Text2", {840, 510, 735, 255}, shown);
    Label3 = monitor.label("Label3", QStringLiteral("Offset"), {120, 810, 720, 225});
    Text3 = monitor.textBox("Text3", {840, 780, 735, 255}, shown);

    Frame2 = form.frame("Frame2", QStringLiteral("Auto"), {60, 1110, 2925, 570});
    platform::FormBuilder autoRun = form.inside(*Frame2);
    Command1 = autoRun.button("Command1", QStringLiteral("Adjust"), {120, 210, 975, 300});
    Label5 = autoRun.label("Label5", QString(), {1320, 255, 1335, 225});

    Frame3 = form.frame("Frame3", QStringLiteral("Manual"), {60, 1695, 2925, 900});
    platform::FormBuilder manual = form.inside(*Frame3);
    Label6 = manual.label("Label6", QStringLiteral("Gain"), {120, 255, 720, 225});
    Text4 = manual.textBox("Text4", {840, 225, 735, 285}, shown);
    updGain = manual.upDown("updGain", {1590, 210, 240, 315});
    Label7 = manual.label("Label7", QStringLiteral("Offset"), {120, 585, 720, 225});
    Text5 = manual.textBox("Text5", {840, 555, 735, 285}, shown);
    updOffset = manual.upDown("updOffset", {1590, 540, 240, 315});
    Command2 = manual.button("Command2", QStringLiteral("Preset"), {1950, 360, 855, 360});

    Label4 = form.label("Label4", QStringLiteral("Results List"), {60, 2610, 1500, 225});
    List1 = form.listBox("List1", {60, 2850, 2925, 705}, {.backColor = WorkbenchLooks::LightGreen});
    // Form_Load relies on these zeros for any value it can't read.
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5})
        box->setText(QStringLiteral("0"));
}

void AD_FORM::Form_Load() {
    connectStatus();
    platform::makeTopmost(*this);
    // The A/D output is not read here; its first value comes with an EV_VIDEO_AD event. The reads
    // below fill only the boxes, and state_ is left as it was.
    Text1->setText(QStringLiteral("0"));
    // Four reads, one per box: a failed read leaves the box with its "0".
    if (const auto gain = colctl_.sem_GetAutoVideoGain())
        Text2->setText(QString::number(*gain));
    if (const auto offset = colctl_.sem_GetAutoVideoOffset())
        Text3->setText(QString::number(*offset));
    if (const auto gain = colctl_.sem_GetAutoVideoGain())
        Text4->setText(QString::number(*gain));
    if (const auto offset = colctl_.sem_GetAutoVideoOffset())
        Text5->setText(QString::number(*offset));
    (void)colctl_.sem_ReqVideoAD();
}

// Ends the reports that Form_Load asked for.
void AD_FORM::unloadSteps() {
    (void)colctl_.sem_StopVideoAD();
}

// Both bounds are exclusive: 126 to 129 give OK, while 125 and 130 give NG.
QString AD_FORM::JudgeAD(int32_t ad) {
    return ad > 125 && ad < 130 ? QStringLiteral("OK") : QStringLiteral("NG");
}

// With ad 127, gain 90 and offset 140 the line reads "AD=127  Gain=90  Offset=140  OK".
QString AD_FORM::resultLine() const {
    return QStringLiteral("AD=%1  Gain=%2  Offset=%3  ")
               .arg(state_.ad)
               .arg(state_.gain)
               .arg(state_.offset) +
           JudgeAD(state_.ad);
}

// Only starts the run. Its progress text and its result line come from the EV_VIDEO_AD_ADJ events.
void AD_FORM::Command1_Click() {
    (void)colctl_.sem_StartAutoADAdj();
}

// Sends nothing to the instrument; it records the values last reported.
void AD_FORM::Command2_Click() {
    addLine(List1, resultLine());
}

// A control value of 1 steps up, and any other value steps down. The boxes aren't touched here:
// they change when the new gain is reported. The offset works the same way.
void AD_FORM::updGain_Change() {
    (void)colctl_.sem_SetAutoVideoGainRel(updGain->value() == 1 ? 1 : -1);
}

void AD_FORM::updOffset_Change() {
    (void)colctl_.sem_SetAutoVideoOffsetRel(updOffset->value() == 1 ? 1 : -1);
}

void AD_FORM::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_VIDEO_AD_OFFSET:
        // Gain and offset each appear twice, in the Monitor and in the Manual frame, so both boxes
        // are kept in step with state_.
        Text3->setText(QString::number(lval));
        Text5->setText(QString::number(lval));
        state_.offset = lval;
        break;
    case link::EV_VIDEO_AD_GAIN:
        Text2->setText(QString::number(lval));
        Text4->setText(QString::number(lval));
        state_.gain = lval;
        break;
    case link::EV_VIDEO_AD:
        Text1->setText(QString::number(lval));
        state_.ad = lval;
        break;
    case link::EV_VIDEO_AD_ADJ:
        // 1 marks a run in progress and 0 its end; other values are ignored.
        if (lval == 1) {
            Label5->setText(QStringLiteral("Adjusting!"));
        } else if (lval == 0) {
            // The line takes whatever state_ holds now, so it shows the run's final values only if
            // their events came before this one.
            addLine(List1, resultLine());
            Label5->clear();
        }
        break;
    default:
        break;
    }
}

} // namespace halvorn::column_workbench
