/*
 * Runs the Z sensor window on four state fields that status events keep up to date. Form_Load
 * connects, sets the gain, fills the boxes by direct reads, requests the reports and resets the
 * run mode; unloadSteps stops the reports. SemProc then writes each reported value to its boxes
 * and to state_. Two buttons start a run and note it in runMode, by which the finished event picks
 * its line and limits; the other two write a line from state_ at once.
 */
#include "z_form.h"

#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace halvorn::column_workbench {

namespace {

// The heading's words stand over their buttons by the blanks between them,
// drawn for the design's font. In the window's font the blanks are widened
// until the last word ends where the last button ends (within the heading),
// which puts each word over its button.
void spreadOver(QLabel& heading, const QWidget& lastButton) {
    const QString words = heading.text().trimmed();
    // Keeps the leading blanks, which shift the words too, and drops the trailing ones, which lie
    // behind the last word.
    const QString upToLast = heading.text().left(heading.text().indexOf(words) + words.size());
    const auto blanks = upToLast.count(u' ');
    // Without a blank there is nothing to widen, and the division below would be by zero.
    if (blanks == 0)
        return;
    // right() is the last pixel inside a rectangle, hence the + 1. Both rectangles must be in the
    // same parent's coordinates, as they are for two controls of one frame.
    const int end = std::min(lastButton.geometry().right() + 1, heading.geometry().right() + 1) -
                    heading.x() - heading.margin();
    const QFontMetricsF metrics(heading.font());
    QFont font = heading.font();
    // The missing width is shared equally: 60 pixels over 20 blanks adds 3 to each. A negative
    // rest narrows them instead.
    font.setWordSpacing((end - metrics.horizontalAdvance(upToLast)) / qreal(blanks));
    heading.setFont(font);
}

} // namespace

// state is kept by reference and must outlive the window.
Z_FORM::Z_FORM(const link::WindowServices& services, Receiver receiver, State& state)
    : WorkbenchForm(services, receiver), state_(state) {
    platform::setUpForm(*this, "Z_FORM", QStringLiteral("Z Sensor Adjust "), 3150, 4035);
    // Must come before the connects, since the control pointers have no value until then.
    buildControls();
    connect(Command1, &QPushButton::clicked, this, &Z_FORM::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Z_FORM::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Z_FORM::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Z_FORM::Command4_Click);
    connect(updGain, &platform::UpDown::changed, this, &Z_FORM::updGain_Change);
    connect(updOffset, &platform::UpDown::changed, this, &Z_FORM::updOffset_Change);
}

Z_FORM::Z_FORM(const link::WindowServices& services, Receiver receiver)
    : Z_FORM(services, receiver, *new State) {
    // state_ already refers to the new State; ownState_ takes it over and frees it with the
    // window.
    ownState_.reset(&state_);
}

Z_FORM::~Z_FORM() = default;

void Z_FORM::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = WorkbenchLooks::Green,
                               .backColor = WorkbenchLooks::Black};

    Frame1 = form.frame("Frame1", QStringLiteral("Monitor"), {60, 0, 3015, 1095});
    platform::FormBuilder monitor = form.inside(*Frame1);
    Label2 = monitor.label("Label2", QStringLiteral("Z"), {120, 270, 600, 225});
    Text1 = monitor.textBox("Text1", {720, 240, 735, 255}, shown);
    Label3 = monitor.label("Label3", QStringLiteral("Gain"), {120, 540, 600, 225});
    Text2 = monitor.textBox("Text2", {720, 510, 735, 255}, shown);
    Label4 = monitor.label("Label4", QStringLiteral("Offset"), {120, 810, 600, 225});
    Text3 = monitor.textBox("Text3", {720, 780, 735, 255}, shown);
    Label10 = monitor.label("Label10", QString(), {1560, 510, 1335, 255});

    Frame3 = form.frame("Frame3", QStringLiteral("Auto"), {60, 1110, 3015, 855});
    platform::FormBuilder autoRun = form.inside(*Frame3);
    Label7 = autoRun.label("Label7",
                           QStringLiteral("  Set               Preset           Confirm        "),
                           {120, 210, 2820, 195});
    Command1 = autoRun.button("Command1", QStringLiteral("Z20 "), {120, 450, 540, 330});
    Label6 = autoRun.label("Label6", QStringLiteral("====>"), {675, 510, 630, 195});
    Command2 = autoRun.button("Command2", QStringLiteral("Z48"), {1320, 450, 540, 330});
    Label5 = autoRun.label("Label5", QStringLiteral("====>"), {1875, 510, 615, 195});
    // Clear of the frame's line on the right.
    Command3 = autoRun.button("Command3", QStringLiteral("Z20"), {2490, 450, 450, 330});
    // Reads the button's geometry, so Command3 has to be in place first.
    spreadOver(*Label7, *Command3);

    Frame2 = form.frame("Frame2", QStringLiteral("Manual"), {60, 1980, 3015, 1020});
    platform::FormBuilder manual = form.inside(*Frame2);
    Label8 = manual.label("Label8", QStringLiteral("Gain"), {120, 270, 600, 225});
    Text4 = manual.textBox("Text4", {720, 240, 735, 285}, shown);
    updGain = manual.upDown("updGain", {1470, 225, 240, 315});
    Label9 = manual.label("Label9", QStringLiteral("Offset"), {120, 630, 600, 225});
    Text5 = manual.textBox("Text5", {720, 600, 735, 285}, shown);
    updOffset = manual.upDown("updOffset", {1470, 585, 240, 315});
    Command4 = manual.button("Command4", QStringLiteral("Preset"), {1920, 390, 975, 360});

    Label1 = form.label("Label1", QStringLiteral("Results List"), {60, 3030, 1500, 225});
    List1 = form.listBox("List1", {60, 3270, 3015, 705}, {.backColor = WorkbenchLooks::LightGreen});
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5})
        box->setText(QStringLiteral("0"));
}

// The values read here go to the boxes only. state_.gain and state_.offset change with events
// alone, so until one arrives the result lines use what the State held before this opening.
void Z_FORM::Form_Load() {
    platform::makeTopmost(*this);
    connectStatus();
    semFunc_.SetZsensorGainAbs(153);
    Text1->setText(QStringLiteral("0"));
    // Four reads, one per box: a failed read leaves the box with its "0".
    if (const auto gain = colctl_.sem_GetZsensorGain())
        Text2->setText(QString::number(*gain));
    if (const auto offset = colctl_.sem_GetZsensorOffset())
        Text3->setText(QString::number(*offset));
    if (const auto gain = colctl_.sem_GetZsensorGain())
        Text4->setText(QString::number(*gain));
    if (const auto offset = colctl_.sem_GetZsensorOffset())
        Text5->setText(QString::number(*offset));
    (void)colctl_.sem_ReqZsensorAD();
    // A mode left from an earlier opening would let a finished event add a line for a run this
    // window did not start.
    state_.runMode = 0;
}

void Z_FORM::unloadSteps() {
    (void)colctl_.sem_StopZsensorAD();
}

// Both limits are excluded: 18 to 21 is OK, 17 and 22 are NG.
QString Z_FORM::JudgeZ20(int32_t z) {
    return z > 17 && z < 22 ? QStringLiteral("OK") : QStringLiteral("NG");
}

// Likewise 47 to 49 is OK, 46 and 50 are NG.
QString Z_FORM::JudgeZ48(int32_t z) {
    return z > 46 && z < 50 ? QStringLiteral("OK") : QStringLiteral("NG");
}

// Ends in two blanks, so that the next part can follow directly, as in "Z Sen=48  NG".
QString Z_FORM::zLine() const {
    return QStringLiteral("Z Sen=%1  ").arg(state_.z);
}

void Z_FORM::Command1_Click() {
    // Noted before the command goes out, so that SemProc can already match the run's events to it.
    state_.runMode = 1;
    (void)colctl_.sem_StartZsensorAdj(20);
}

void Z_FORM::Command2_Click() {
    state_.runMode = 2;
    (void)colctl_.sem_StartZsensorAdj(48);
}

void Z_FORM::Command3_Click() {
    // The confirmation always judges against 20 mm.
    addLine(List1, zLine() + JudgeZ20(state_.z));
}

// Takes the last reported gain and offset from state_, not the text of the boxes.
void Z_FORM::Command4_Click() {
    addLine(List1,
            QStringLiteral("Preset OK    Gain=%1  Offset=%2").arg(state_.gain).arg(state_.offset));
}

// The control's value serves only as a direction: 1 after a step up, otherwise down. The boxes are
// not touched here; they follow with the gain event.
void Z_FORM::updGain_Change() {
    (void)colctl_.sem_SetZsensorGainRel(updGain->value() == 1 ? 1 : -1);
}

void Z_FORM::updOffset_Change() {
    (void)colctl_.sem_SetZsensorOffsetRel(updOffset->value() == 1 ? 1 : -1);
}

// ival is the event code and lval its value.
void Z_FORM::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_ZSENSOR_OFFSET:
        // The Monitor and Manual frames show the same offset, so both boxes change together; the
        // gain is handled alike.
        Text3->setText(QString::number(lval));
        Text5->setText(QString::number(lval));
        state_.offset = lval;
        break;
    case link::EV_ZSENSOR_GAIN:
        Text2->setText(QString::number(lval));
        Text4->setText(QString::number(lval));
        state_.gain = lval;
        break;
    case link::EV_ZSENSOR:
        Text1->setText(QString::number(lval));
        state_.z = lval;
        break;
    case link::EV_ZSENSOR_ADJ:
        if (lval == 1) {
            Label10->setText(QStringLiteral("Adjusting!"));
        } else if (lval == 0 && state_.runMode == 1) {
            // Judges the Z value of the last EV_ZSENSOR, which must therefore arrive before the
            // finished event.
            addLine(List1, zLine() + JudgeZ20(state_.z));
            Label10->clear();
        } else if (lval == 0 && state_.runMode == 2) {
            // With Z 48, gain 90 and offset -12 this gives "Z Sen=48  Gain=90  Offset=-12  OK".
            addLine(List1,
                    zLine() +
                        QStringLiteral("Gain=%1  Offset=%2  ").arg(state_.gain).arg(state_.offset) +
                        JudgeZ48(state_.z));
            Label10->clear();
        }
        // runMode is kept, so another finished event adds another line. Other values, or a 0 with
        // no run started, leave list and label alone.
        break;
    default:
        break;
    }
}

} // namespace halvorn::column_workbench
