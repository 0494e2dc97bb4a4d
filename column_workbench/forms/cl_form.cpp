/*
 * Runs the condenser lens current check from one table of steps and two tables of judge windows.
 * Form_Load reads the instrument type and with it picks the button set and the window table. A
 * step button goes through measure, which lists the step, stores its CL2Step and drives lens and
 * voltage. Command1_Click then judges the typed current against the voltage and spot size the
 * instrument reports at that moment, plus the CL2Step left by the last button. SemProc keeps the
 * monitor boxes current; judging does not read them.
 */
#include "cl_form.h"

#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

namespace halvorn::column_workbench {

namespace {

// One measurement button and what pressing it does. The window text is only shown in the results
// list; the limits that decide the verdict stand in the ClWindow tables, so a changed limit has to
// be changed in both places.
struct ClStep {
    const char* button;
    const char* caption;
    const char* name;
    const char* window;
    // Copied to CL2Step. CL1 Max and CL2 Max drive the same cl and the same voltages, so this
    // value is what tells their windows apart.
    uint8_t cl2;
    int16_t cl; // 0 lens maximum, 9999 minimum
    int16_t volts;
};

// The first set, three frames of four, then the type 5 set, two of two.
constexpr size_t FirstSetSize = 12;
// Row order is layout: buildControls works out frame and position from the index, and FirstSetSize
// marks where the type 5 rows begin.
const std::array<ClStep, 16> Steps{{
    {"Command15", "30kv", "CL1 Max 30kv", "416.5--433.5mA", 0, 0, 30000},
    {"Command16", "9.0kv", "CL1 Max 9.0kv", "223.0--232.1mA", 0, 0, 9000},
    {"Command17", "1.5kv", "CL1 Max 1.5kv", "88.4--92.0mA", 0, 0, 1500},
    {"Command18", "0.5kv", "CL1 Max 0.5kv", "47.4--49.4mA", 0, 0, 500},
    {"Command19", "30kv", "CL1 Min 30kv", "99.96--104.04mA", 0, 9999, 30000},
    {"Command20", "9.0kv", "CL1 Min 9.0kv", "53.51--55.70mA", 0, 9999, 9000},
    {"Command21", "1.5kv", "CL1 Min 1.5kv", "21.21--22.07mA", 0, 9999, 1500},
    {"Command22", "0.5kv", "CL1 Min 0.5kv", "11.38--11.84mA", 0, 9999, 500},
    {"Command23", "30kv", "CL2 Max 30kv", "361.6--376.4mA", 1, 0, 30000},
    {"Command24", "9.0kv", "CL2 Max 9.0kv", "193.6--201.5mA", 1, 0, 9000},
    {"Command25", "1.5kv", "CL2 Max 1.5kv", "76.7--79.9mA", 1, 0, 1500},
    {"Command26", "0.5kv", "CL2 Max 0.5kv", "41.2--42.9mA", 1, 0, 500},
    {"Command27", "30kv", "CL Max 30kv", "539.00--561.00mA", 0, 0, 30000},
    {"Command28", "0.5kv", "CL Max 0.5kv", "67.90--72.10mA", 0, 0, 500},
    {"Command29", "30kv", "CL Min 30kv", "264.60--275.40mA", 0, 9999, 30000},
    {"Command30", "0.5kv", "CL Min 0.5kv", "33.33--35.39mA", 0, 9999, 500},
}};

// Judge windows by voltage, spot size (0 lens maximum, 99 minimum) and, for
// the maximum of the first set, CL2Step; -1 takes any CL2Step.
struct ClWindow {
    int16_t volts;
    int16_t spot;
    int cl2;
    Limits limits;
};

// A voltage, spot size and CL2Step fit at most one row, so the order of the rows does not matter.
const std::array<ClWindow, 12> FirstSetWindows{{
    {30000, 0, 0, {416.5, 433.5}},
    {30000, 0, 1, {361.6, 376.4}},
    {9000, 0, 0, {223.0, 232.1}},
    {9000, 0, 1, {193.6, 201.5}},
    {1500, 0, 0, {88.4, 92.0}},
    {1500, 0, 1, {76.7, 79.9}},
    {500, 0, 0, {47.4, 49.4}},
    {500, 0, 1, {41.2, 42.9}},
    {30000, 99, -1, {99.96, 104.04}},
    {9000, 99, -1, {53.51, 55.70}},
    {1500, 99, -1, {21.21, 22.07}},
    {500, 99, -1, {11.38, 11.84}},
}};

// The windows that the type 5 set's lines state.
const std::array<ClWindow, 4> SecondSetWindows{{
    {30000, 0, -1, {539.00, 561.00}},
    {500, 0, -1, {67.90, 72.10}},
    {30000, 99, -1, {264.60, 275.40}},
    {500, 99, -1, {33.33, 35.39}},
}};

} // namespace

// With this format a typed 425 is listed as "Results", six spaces, "425mA", four spaces and the
// verdict.
CL_FORM::CL_FORM(const link::WindowServices& services, Receiver receiver)
    : CheckForm(services, receiver, {6, QStringLiteral("mA"), 4, QStringLiteral(" Input Error")}) {
    platform::setUpForm(*this, "CL_FORM", QStringLiteral("CL Current"), 3405, 5100);
    // Has to come before the connect below, because it creates Command1.
    buildControls();
    connect(Command1, &QPushButton::clicked, this, &CL_FORM::Command1_Click);
}

CL_FORM::~CL_FORM() = default;

void CL_FORM::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = WorkbenchLooks::Green,
                               .backColor = WorkbenchLooks::Black};

    // Each heading stands over its box.
    Frame7 = form.frame("Frame7", QStringLiteral("Monitor"), {60, 0, 3285, 870});
    platform::FormBuilder monitor = form.inside(*Frame7);
    Label2 = monitor.label("Label2", QStringLiteral("Acc.v"), {720, 225, 900, 225});
    Text1 = monitor.textBox("Text1", {720, 480, 900, 285}, shown);
    Text1->setText(QStringLiteral("30kv"));
    Label3 = monitor.label("Label3", QStringLiteral("Spot"), {2340, 225, 840, 225});
    Text2 = monitor.textBox("Text2", {2340, 480, 840, 285}, shown);
    Text2->setText(QStringLiteral("20"));

    // Both button sets take this same rectangle, so only one of their frames may be visible at a
    // time.
    const platform::DesignRect measurement{60, 900, 3285, 2070};
    Frame6 = form.frame("Frame6", QStringLiteral("Measurement Of CL Current"), measurement);
    Frame11 = form.frame("Frame11", QStringLiteral("Measurement Of CL Current"), measurement);
    platform::FormBuilder first = form.inside(*Frame6);
    platform::FormBuilder second = form.inside(*Frame11);
    const std::array<QGroupBox*, 5> groups{
        first.frame("Frame8", QStringLiteral("CL1 Max"), {120, 240, 3045, 570}),
        first.frame("Frame9", QStringLiteral("CL1 Min"), {120, 840, 3045, 570}),
        first.frame("Frame10", QStringLiteral("CL2 Max"), {120, 1440, 3045, 570}),
        second.frame("Frame12", QStringLiteral("CL Max"), {120, 240, 3045, 870}),
        second.frame("Frame13", QStringLiteral("CL Min"), {120, 1140, 3045, 870}),
    };
    for (size_t i = 0; i < Steps.size(); ++i) {
        const bool firstSet = i < FirstSetSize;
        // Four buttons to a frame in the first set, two in the second. Index 5 (Command20) gives
        // groups[1], Frame9, at x 120 + 1 * 720 = 840; index 15 (Command30) gives groups[3 + 3 /
        // 2] = groups[4], Frame13, at x 120 + 1 * 1440 = 1560.
        QGroupBox* group = firstSet ? groups[i / 4] : groups[3 + (i - FirstSetSize) / 2];
        const platform::DesignRect place =
            firstSet
                ? platform::DesignRect{120 + int(i % 4) * 720, 240, 660, 270}
                : platform::DesignRect{120 + int((i - FirstSetSize) % 2) * 1440, 360, 1380, 330};
        QPushButton* button = form.inside(*group).button(
            Steps[i].button, QString::fromLatin1(Steps[i].caption), place);
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, i] { measure(i); });
    }
    // The first set shows until Form_Load has read the instrument type.
    Frame11->hide();

    Frame1 = form.frame("Frame1", QStringLiteral("Input CL Data"), {60, 3000, 3285, 630});
    platform::FormBuilder input = form.inside(*Frame1);
    Text3 = input.textBox("Text3", {120, 240, 1500, 285}, shown);
    Text3->setText(QStringLiteral("263.25"));
    Command1 = input.button("Command1", QStringLiteral("Judge"), {1800, 210, 1365, 330});

    Label1 = form.label("Label1", QStringLiteral("Results List"), {60, 3660, 1500, 225});
    List1 =
        form.listBox("List1", {60, 3900, 3285, 1140}, {.backColor = WorkbenchLooks::LightGreen});
}

void CL_FORM::Form_Load() {
    platform::makeTopmost(*this);
    connectStatus();
    // A failed read leaves the box with the text it already has.
    if (const auto volts = colctl_.sem_GetAccv())
        Text1->setText(sem_func::AccvText(*volts));
    if (const auto spot = colctl_.sem_GetSpotSize())
        Text2->setText(QString::number(*spot));
    // Until a step button is pressed, a lens maximum in the first set is judged by the CL1
    // windows.
    CL2Step = 0;
    // A type that cannot be read counts as 0.
    secondSet_ = colctl_.sem_GetSemType().value_or(0) == 5;
    Frame11->setVisible(secondSet_);
    Frame6->setVisible(!secondSet_);
    // These are the coarse and fine values that the OL Max steps of ol_form.cpp use for the same
    // instrument type.
    semFunc_.SetOLCrsAbs(secondSet_ ? 4095 : 2457);
    semFunc_.SetOLFineAbs(4095);
}

// The line goes into the list before the instrument is driven, so the judged line that follows
// stands under its step. CL2Step changes only here and in Form_Load.
void CL_FORM::measure(size_t step) {
    const ClStep& s = Steps[step];
    addStepLine(QString::fromLatin1(s.name), QStringLiteral("    "), QString::fromLatin1(s.window));
    CL2Step = s.cl2;
    semFunc_.SetCLAbsEx(s.cl);
    semFunc_.SetAccvAbs(s.volts);
}

// Only the four exact step voltages count. A voltage that cannot be read becomes 0 and is refused.
uint8_t CL_FORM::IsCLVoltage() const {
    const int16_t volts = colctl_.sem_GetAccv().value_or(0);
    return volts == 30000 || volts == 9000 || volts == 1500 || volts == 500 ? 1 : 0;
}

uint8_t CL_FORM::IsSpotEnd() const {
    const int16_t spot = colctl_.sem_GetImsSpotSize(0).value_or(0);
    return spot == 0 || spot == 99 ? 1 : 0;
}

// Takes the first row that fits and leaves the verdict empty when none does. At 30000 V, spot size
// 0 and CL2Step 1, a value of 370 lies within 361.6 to 376.4 and gives "OK"; with CL2Step 0 the
// window is 416.5 to 433.5 and the same value gives "NG". A type 5 instrument at 9000 V passes
// IsCLVoltage but has no row, so its line ends without a verdict.
QString CL_FORM::JudgeCL(float value) const {
    const int16_t volts = colctl_.sem_GetAccv().value_or(0);
    const int16_t spot = colctl_.sem_GetSpotSize().value_or(0);
    const auto match = [&](const auto& windows) -> std::optional<Limits> {
        for (const ClWindow& w : windows)
            if (w.volts == volts && w.spot == spot && (w.cl2 < 0 || w.cl2 == CL2Step))
                return w.limits;
        return std::nullopt;
    };
    return verdict(value, secondSet_ ? match(SecondSetWindows) : match(FirstSetWindows));
}

void CL_FORM::Command1_Click() {
    // Both preconditions are asked, in this order, before either decides.
    const uint8_t voltage = IsCLVoltage();
    const uint8_t spotEnd = IsSpotEnd();
    if (voltage != 1 || spotEnd != 1)
        return;
    // JudgeCL runs only once the text has proved to be a number, so its instrument reads are not
    // made for a refused input.
    judge(Text3, [this](float value) { return JudgeCL(value); });
}

// The event code in ival decides what lval means: a voltage in volts or a spot size. Other events
// change nothing here.
void CL_FORM::SemProc(int32_t& lval, int16_t& ival) {
    if (ival == link::EV_ACCV)
        Text1->setText(sem_func::AccvText(lval));
    else if (ival == link::EV_SPOT_SIZE)
        Text2->setText(QString::number(lval));
}

// Leaves the condenser lens at a fixed 2000, whichever step was pressed last; no earlier lens
// value is kept to go back to.
void CL_FORM::unloadSteps() {
    semFunc_.SetCLAbsEx(2000);
}

} // namespace halvorn::column_workbench
