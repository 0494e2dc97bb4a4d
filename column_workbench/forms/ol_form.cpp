/*
 * Runs the objective lens current check, with steps and judge windows held in tables. Form_Load
 * reads the instrument type, which picks both the visible button set and the window table. A step
 * button goes through measure, which lists the step and sends coarse, fine and voltage. The Judge
 * button does not look at which step was pressed: it reads voltage and WD afresh, takes the lens
 * end from WD and compares the typed current with that window. SemProc only refreshes the two
 * monitor boxes.
 */
#include "ol_form.h"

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
#include <array>

namespace halvorn::column_workbench {

namespace {

// One measurement button with its list texts and the settings it sends. The window text is for
// display; JudgeOL takes its limits from the OlWindows tables, so the two have to be kept equal.
struct OlStep {
    const char* button;
    const char* caption;
    const char* name;
    const char* window;
    // The first set's maximum is coarse 2457 and the type 5 set's is 4095, both with fine 4095;
    // the minimum is 0 and 0 in both sets.
    int16_t coarse;
    int16_t fine;
    int16_t volts;
};

// The first set, "OL Max" then "OL Min" left to right, then the type 5 set.
constexpr size_t FirstSetSize = 8;
// The index of a row decides its frame and position in buildControls, so moving a row moves its
// button.
const std::array<OlStep, 12> Steps{{
    {"Command1", "30kv", "OL Max 30kv", "931.2--969.2mA", 2457, 4095, 30000},
    {"Command2", "9.0kv", "OL Max 9.0kv", "498.5--518.9mA", 2457, 4095, 9000},
    {"Command3", "1.5kv", "OL Max 1.5kv", "197.6--205.8mA", 2457, 4095, 1500},
    {"Command7", "0.5KV", "OL Max 0.5kv", "106.0--110.3mA", 2457, 4095, 500},
    {"Command4", "30kv", "OL Min 30kv", "372.40--387.60mA", 0, 0, 30000},
    {"Command5", "9.0kv", "OL Min 9.0kv", "199.36--207.50mA", 0, 0, 9000},
    {"Command6", "1.5kv", "OL Min 1.5kv", "79.01--82.23mA", 0, 0, 1500},
    {"Command8", "0.5kv", "OL Min 0.5kv", "42.39--44.13mA", 0, 0, 500},
    {"Command10", "30kv", "OL Max 30kv", "980.14--1020.15mA", 4095, 4095, 30000},
    {"Command11", "0.5kv", "OL Max 0.5kv", "116.15--120.89mA", 4095, 4095, 500},
    {"Command12", "30kv", "OL Min 30kv", "392.00--408.00mA", 0, 0, 30000},
    {"Command13", "0.5kv", "OL Min 0.5kv", "45.98--48.82mA", 0, 0, 500},
}};

// Judge windows by voltage: the maximum's and the minimum's.
struct OlWindows {
    // Compared for equality with the voltage read, so a reading between two steps finds no row.
    int16_t volts;
    Limits max;
    Limits min;
};

// One row per voltage serves both ends of the lens; JudgeOL picks the pair by WD.
const std::array<OlWindows, 4> FirstSetWindows{{
    {30000, {931.2, 969.2}, {372.4, 387.6}},
    {9000, {498.5, 518.9}, {199.36, 207.5}},
    {1500, {197.6, 205.8}, {79.01, 82.23}},
    {500, {106.0, 110.3}, {42.39, 44.13}},
}};

// The windows that the type 5 set's lines state.
const std::array<OlWindows, 2> SecondSetWindows{{
    {30000, {980.14, 1020.15}, {392.00, 408.00}},
    {500, {116.15, 120.89}, {45.98, 48.82}},
}};

} // namespace

// With this format a typed 950 is listed as "Results", three spaces, "950mA", five spaces and the
// verdict.
OL_FORM::OL_FORM(const link::WindowServices& services, Receiver receiver)
    : CheckForm(services, receiver, {3, QStringLiteral("mA"), 5, QStringLiteral("Input error")}) {
    platform::setUpForm(*this, "OL_FORM", QStringLiteral("OL Current"), 3165, 4980);
    // Creates Command9, so it has to run before the connect below.
    buildControls();
    connect(Command9, &QPushButton::clicked, this, &OL_FORM::Command9_Click);
}

OL_FORM::~OL_FORM() = default;

void OL_FORM::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = WorkbenchLooks::Green,
                               .backColor = WorkbenchLooks::Black};

    Frame5 = form.frame("Frame5", QStringLiteral("Monitor"), {60, 0, 3045, 630});
    platform::FormBuilder monitor = form.inside(*Frame5);
    Label2 = monitor.label("Label2", QStringLiteral("Acc.v"), {120, 270, 600, 225});
    Text1 = monitor.textBox("Text1", {720, 240, 840, 285}, shown);
    Label3 = monitor.label("Label3", QStringLiteral("Wd"), {1680, 270, 480, 225});
    Text2 = monitor.textBox("Text2", {2160, 240, 780, 285}, shown);

    // The two sets lie on top of each other in this rectangle; Form_Load shows exactly one of
    // them.
    const platform::DesignRect measurement{60, 660, 3045, 1830};
    Frame1 = form.frame("Frame1", QStringLiteral("Measurement Of OL Current"), measurement);
    Frame6 = form.frame("Frame6", QStringLiteral("Measurement Of OL Current"), measurement);
    platform::FormBuilder first = form.inside(*Frame1);
    platform::FormBuilder second = form.inside(*Frame6);
    const std::array<QGroupBox*, 4> groups{
        first.frame("Frame2", QStringLiteral("OL Max"), {120, 240, 2805, 720}),
        first.frame("Frame3", QStringLiteral("OL Min"), {120, 1020, 2805, 720}),
        second.frame("Frame7", QStringLiteral("OL Max"), {120, 240, 2805, 720}),
        second.frame("Frame8", QStringLiteral("OL Min"), {120, 1020, 2805, 720}),
    };
    for (size_t i = 0; i < Steps.size(); ++i) {
        const bool firstSet = i < FirstSetSize;
        // Index 5 (Command5) gives groups[5 / 4] = groups[1], Frame3, at x 120 + 1 * 660 = 780.
        // Index 11 (Command13) gives groups[2 + 3 / 2] = groups[3], Frame8, at x 120 + 1 * 1320 =
        // 1440.
        QGroupBox* group = firstSet ? groups[i / 4] : groups[2 + (i - FirstSetSize) / 2];
        const platform::DesignRect place =
            firstSet
                ? platform::DesignRect{120 + int(i % 4) * 660, 300, 600, 300}
                : platform::DesignRect{120 + int((i - FirstSetSize) % 2) * 1320, 300, 1260, 300};
        QPushButton* button = form.inside(*group).button(
            Steps[i].button, QString::fromLatin1(Steps[i].caption), place);
        // Each button keeps its own copy of the index, which is also its row in Steps.
        connect(button, &QPushButton::clicked, this, [this, i] { measure(i); });
    }
    Frame6->hide();

    Frame4 = form.frame("Frame4", QStringLiteral("Input OL Data"), {60, 2520, 3045, 630});
    platform::FormBuilder input = form.inside(*Frame4);
    Text3 = input.textBox("Text3", {120, 240, 1500, 285}, shown);
    Text3->setText(QStringLiteral("25.365"));
    Command9 = input.button("Command9", QStringLiteral("Judge"), {1800, 210, 1125, 330});

    Label1 =
        form.label("Label1", QStringLiteral("Results List"), {60, 3180, 1500, 225}, {.bold = true});
    List1 =
        form.listBox("List1", {60, 3420, 3045, 1500}, {.backColor = WorkbenchLooks::LightGreen});
    // The "OL Max" and "OL Min" frames inside keep the regular weight.
    for (QGroupBox* frame : {Frame5, Frame1, Frame6, Frame4})
        platform::makeCaptionBold(*frame);
}

void OL_FORM::Form_Load() {
    platform::makeTopmost(*this);
    connectStatus();
    // The monitor boxes are built without text, so after a failed read at the first opening a box
    // stays empty until an event fills it.
    if (const auto volts = colctl_.sem_GetAccv())
        Text1->setText(sem_func::AccvText(*volts));
    if (const auto wd = colctl_.sem_GetWD())
        Text2->setText(tenthsText(*wd));
    // Puts the condenser lens at its maximum, which is what 0 means in the CL steps of
    // cl_form.cpp. The OL steps leave that lens alone, so this holds for all of them.
    semFunc_.SetCLAbsEx(0);
    // A type that cannot be read counts as 0.
    secondSet_ = colctl_.sem_GetSemType().value_or(0) == 5;
    Frame1->setVisible(!secondSet_);
    Frame6->setVisible(secondSet_);
}

// Lists the step first, so that a judged line comes below the step it belongs to. Nothing about
// the step is stored; JudgeOL has to find the lens end from the instrument.
void OL_FORM::measure(size_t step) {
    const OlStep& s = Steps[step];
    addStepLine(QString::fromLatin1(s.name), QStringLiteral("    "), QString::fromLatin1(s.window));
    semFunc_.SetOLCrsAbs(s.coarse);
    semFunc_.SetOLFineAbs(s.fine);
    semFunc_.SetAccvAbs(s.volts);
}

// Accepts the four step voltages and nothing between them; an unreadable voltage becomes 0 and is
// refused. The test is the same for both sets, so a type 5 instrument at 1500 V passes, finds no
// row in SecondSetWindows and gets a line with an empty verdict.
bool OL_FORM::IsOLVoltage() const {
    const int16_t volts = colctl_.sem_GetAccv().value_or(0);
    return volts == 30000 || volts == 9000 || volts == 1500 || volts == 500;
}

// Both bounds count as an end: 80 and 480 pass, 81 to 479 do not.
bool OL_FORM::IsWDEnd() const {
    const int16_t wd = colctl_.sem_GetWD().value_or(0);
    return wd <= 80 || wd >= 480;
}

// Uses the same bounds as IsWDEnd, and the two have to change together. JudgeOL compares the
// returned text with "OL Max", so that wording matters to the judging too.
QString OL_FORM::OLRangeName() const {
    const int16_t wd = colctl_.sem_GetWD().value_or(0);
    if (wd <= 80)
        return QStringLiteral("OL Max");
    if (wd >= 480)
        return QStringLiteral("OL Min");
    return QStringLiteral("ERR");
}

// Expects IsWDEnd to hold, as Command9_Click makes sure beforehand, because any name other than
// "OL Max" selects the minimum. On a first set instrument at 9000 V and WD 480 the window is
// 199.36 to 207.5: a value of 203 gives "OK", 210 gives "NG".
QString OL_FORM::JudgeOL(float current) const {
    const int16_t volts = colctl_.sem_GetAccv().value_or(0);
    const bool max = OLRangeName() == QStringLiteral("OL Max");
    const auto match = [&](const auto& table) -> std::optional<Limits> {
        for (const OlWindows& w : table)
            if (w.volts == volts)
                return max ? w.max : w.min;
        return std::nullopt;
    };
    return verdict(current, secondSet_ ? match(SecondSetWindows) : match(FirstSetWindows));
}

void OL_FORM::Command9_Click() {
    // Both preconditions are asked before either decides.
    const bool voltage = IsOLVoltage();
    const bool wdEnd = IsWDEnd();
    if (!voltage || !wdEnd)
        return;
    // Passed as a function so that voltage and WD are read again only after the text has proved to
    // be a number.
    judge(Text3, [this](float current) { return JudgeOL(current); });
}

// lval carries the voltage or the WD, depending on the code in ival; other codes are ignored here.
void OL_FORM::SemProc(int32_t& lval, int16_t& ival) {
    if (ival == link::EV_ACCV)
        Text1->setText(sem_func::AccvText(lval));
    else if (ival == link::EV_WD)
        Text2->setText(tenthsText(lval));
}

// Takes the condenser lens off the maximum set in Form_Load, to the same fixed 2000 that CL_FORM
// leaves behind.
void OL_FORM::unloadSteps() {
    semFunc_.SetCLAbsEx(2000);
}

} // namespace halvorn::column_workbench
