/*
 * Guides the measurement of two alignment currents at either end of the tilt range. Loading saves
 * the instrument's tilt and shift, centres the shift and asks for 30 kV; unloading puts the saved
 * values back. Between the two, each of eight buttons runs a step from one table, which sets one
 * tilt axis and makes that step the current one. Judge then compares the typed current with the
 * limits of the current step. The monitor boxes are filled by status events alone.
 */
#include "al_form.h"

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

namespace {

// tiltY picks the axis that moves, and tilt is the value sent to it, 0 or 255. The limits are
// signed milliamperes with the lower one first, so a negative window runs from -550 to -450. The
// window text is only displayed and must be kept in line with them.
struct AlStep {
    const char* button;
    const char* caption;
    const char* name;
    const char* gap;
    const char* window;
    bool tiltY;
    int16_t tilt;
    Limits limits;
};

// By step number 1..8. At maximum tilt the AL1 current is positive and the
// AL2 current negative; at minimum tilt the signs are reversed.
const std::array<AlStep, 8> Steps{{
    {"Command13", "Min  ", "AL1 X  Min", "  ", "(-)450.0--(-)550.0mA", false, 0, {-550.0, -450.0}},
    {"Command14", "Min", "AL1 Y  Min", "    ", "(-)450.0-- (-)550.0mA", true, 0, {-550.0, -450.0}},
    {"Command11", "Max  ", "AL1 X  Max", "    ", "450.0--550.0mA", false, 255, {450.0, 550.0}},
    {"Command12", "Max ", "AL1 Y  Max", "    ", "450.0--550.0mA", true, 255, {450.0, 550.0}},
    {"Command17", "Min ", "AL2 X  Min", "    ", "283.05--345.95 mA", false, 0, {283.05, 345.95}},
    {"Command18", "Min ", "AL2 Y Min", "    ", "283.05--345.95 mA", true, 0, {283.05, 345.95}},
    {"Command15",
     "Max ",
     "AL2 X  Max",
     "    ",
     "(-)283.05--(-)345.95mA",
     false,
     255,
     {-345.95, -283.05}},
    {"Command16",
     "Max ",
     "AL2 Y  Max",
     "    ",
     "(-)283.05--(-)345.95mA",
     true,
     255,
     {-345.95, -283.05}},
}};

} // namespace

AL_FORM::AL_FORM(const link::WindowServices& services, Receiver receiver)
    : CheckForm(services, receiver, {6, QStringLiteral("mA"), 4, QStringLiteral(" Input Error")}) {
    platform::setUpForm(*this, "AL_FORM", QStringLiteral("Gun Alignment"), 3300, 4800);
    // Has to come before the connect, since it creates Command1.
    buildControls();
    connect(Command1, &QPushButton::clicked, this, &AL_FORM::Command1_Click);
}

AL_FORM::~AL_FORM() = default;

void AL_FORM::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = WorkbenchLooks::Green,
                               .backColor = WorkbenchLooks::Black};

    Frame8 = form.frame("Frame8", QStringLiteral("Monitor"), {60, 0, 3135, 870});
    platform::FormBuilder monitor = form.inside(*Frame8);
    Label4 = monitor.label("Label4", QStringLiteral("Tilt X-Y"), {120, 240, 1380, 225});
    Text1 = monitor.textBox("Text1", {120, 480, 660, 285}, shown);
    Text2 = monitor.textBox("Text2", {840, 480, 660, 285}, shown);
    Label5 = monitor.label("Label5", QStringLiteral("Shift X-Y"), {1620, 240, 1380, 225});
    Text3 = monitor.textBox("Text3", {1620, 480, 660, 285}, shown);
    Text4 = monitor.textBox("Text4", {2340, 480, 660, 285}, shown);
    // A starting text only; the instrument's values replace it as tilt and shift events arrive.
    for (QLineEdit* box : {Text1, Text2, Text3, Text4})
        box->setText(QStringLiteral("128"));

    Frame7 =
        form.frame("Frame7", QStringLiteral("Mesurement Of AL Current"), {60, 900, 3135, 1770});
    platform::FormBuilder measurement = form.inside(*Frame7);
    Frame9 = measurement.frame("Frame9", QStringLiteral("AL1"), {120, 240, 2895, 720});
    Frame10 = measurement.frame("Frame10", QStringLiteral("AL2"), {120, 990, 2895, 720});
    platform::FormBuilder al1 = measurement.inside(*Frame9);
    platform::FormBuilder al2 = measurement.inside(*Frame10);
    al1.label("Label2(0)", QStringLiteral("----- X--------"), {120, 210, 1320, 195});
    al1.label("Label3(0)", QStringLiteral("--------Y------"), {1500, 210, 1320, 195});
    al2.label("Label2(1)", QStringLiteral("-------- X------"), {120, 210, 1320, 195});
    al2.label("Label3(1)", QStringLiteral("------Y-----"), {1500, 210, 1320, 195});
    // Min left of Max under each axis heading.
    for (uint8_t stepNo = 1; stepNo <= Steps.size(); ++stepNo) {
        // Steps count from 1 because 0 means that none has been chosen, hence the 1 taken off for
        // the table index.
        const AlStep& step = Steps[stepNo - 1];
        const bool al2Step = stepNo > 4;
        const bool max = step.tilt != 0;
        // Y steps start at 1500 and Max steps sit 690 further right: step 8, AL2 Y Max, lands at
        // 1500 + 690 = 2190 in the AL2 frame.
        const int left = (step.tiltY ? 1500 : 120) + (max ? 690 : 0);
        QPushButton* button =
            (al2Step ? al2 : al1)
                .button(step.button, QString::fromLatin1(step.caption), {left, 420, 630, 240});
        // The step number is captured by value, as the loop variable no longer exists when the
        // button is clicked.
        connect(button, &QPushButton::clicked, this, [this, stepNo] { measure(stepNo); });
    }

    Frame3 = form.frame("Frame3", QStringLiteral("Input AL Data"), {60, 2700, 3135, 630});
    platform::FormBuilder input = form.inside(*Frame3);
    Text5 = input.textBox("Text5", {120, 240, 1500, 285}, shown);
    Text5->setText(QStringLiteral("36.32"));
    Command1 = input.button("Command1", QStringLiteral("Judge"), {1800, 210, 1215, 330});

    Label1 = form.label("Label1", QStringLiteral("Results List"), {60, 3360, 1500, 225});
    List1 =
        form.listBox("List1", {60, 3600, 3135, 1140}, {.backColor = WorkbenchLooks::LightGreen});
}

void AL_FORM::Form_Load() {
    platform::makeTopmost(*this);
    connectStatus();
    // No step is current yet, so Judge does nothing until a measurement button has been pressed.
    StepNo = 0;
    // All four values are read before the shifts are set to 128 below; read later, the shifts
    // would come back as 128 and the originals would be lost. A failed read leaves its value
    // empty.
    SavedTiltX = colctl_.sem_GetGunAlinTiltX();
    SavedTiltY = colctl_.sem_GetGunAlinTiltY();
    SavedShiftX = colctl_.sem_GetGunAlinShiftX();
    SavedShiftY = colctl_.sem_GetGunAlinShiftY();
    (void)colctl_.sem_SetGunAlinShiftXAbs(128);
    (void)colctl_.sem_SetGunAlinShiftYAbs(128);
    // A voltage that cannot be read counts as 0: the window asks for 30 kV.
    if (colctl_.sem_GetAccv().value_or(0) != 30000)
        semFunc_.SetAccvAbs(30000);
}

// stepNo must be 1 to 8, since it indexes the table unchecked. The shift is centred again before
// each measurement, and then only the step's own tilt axis is set; the other keeps its present
// tilt.
void AL_FORM::measure(uint8_t stepNo) {
    const AlStep& step = Steps[stepNo - 1];
    // The line stays even when the calls after it fail.
    addStepLine(QString::fromLatin1(step.name), QString::fromLatin1(step.gap),
                QString::fromLatin1(step.window));
    (void)colctl_.sem_SetGunAlinShiftXAbs(128);
    (void)colctl_.sem_SetGunAlinShiftYAbs(128);
    if (step.tiltY)
        (void)colctl_.sem_SetGunAlinTiltYAbs(step.tilt);
    else
        (void)colctl_.sem_SetGunAlinTiltXAbs(step.tilt);
    // From here on Judge uses this step's limits, whether or not the calls above succeeded.
    StepNo = stepNo;
}

// The current has to be typed with its sign. After step 1 a value of -500 is compared with -550
// and -450, so 500 lies outside. With no step chosen the result is an empty string.
QString AL_FORM::JudgeAL(float value) const {
    if (StepNo == 0)
        return QString();
    return verdict(value, Steps[StepNo - 1].limits);
}

void AL_FORM::Command1_Click() {
    // Stops before the typed text is handled, so no result line is added when there are no limits
    // to judge by.
    if (StepNo == 0)
        return;
    judge(Text5, [this](float value) { return JudgeAL(value); });
}

// Updates the display only. The saved values stay as Form_Load read them, however often tilt and
// shift change.
void AL_FORM::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_GUN_TILT_X:
        Text1->setText(QString::number(lval));
        break;
    case link::EV_GUN_TILT_Y:
        Text2->setText(QString::number(lval));
        break;
    case link::EV_GUN_SHIFT_X:
        Text3->setText(QString::number(lval));
        break;
    case link::EV_GUN_SHIFT_Y:
        Text4->setText(QString::number(lval));
        break;
    default:
        break;
    }
}

// Each value is checked on its own, so one that couldn't be read at the start is left as it stands
// while the others are still restored.
void AL_FORM::unloadSteps() {
    if (SavedShiftX)
        (void)colctl_.sem_SetGunAlinShiftXAbs(*SavedShiftX);
    if (SavedShiftY)
        (void)colctl_.sem_SetGunAlinShiftYAbs(*SavedShiftY);
    if (SavedTiltX)
        (void)colctl_.sem_SetGunAlinTiltXAbs(*SavedTiltX);
    if (SavedTiltY)
        (void)colctl_.sem_SetGunAlinTiltYAbs(*SavedTiltY);
}

} // namespace halvorn::column_workbench
