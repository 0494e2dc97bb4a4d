/*
 * One table of eight voltages drives the whole window: it gives the buttons, the voltage each one
 * sends, the text of the result line and the limits for judging. A button press only writes its
 * line and sends the voltage; the readout follows when the instrument's status event reaches
 * SemProc. Judging asks the instrument for its voltage afresh and looks up the limits in the same
 * table, so no pressed button is remembered.
 */
#include "accv_form.h"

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

// The voltage is in volts but the limits are in kilovolts, as the engineer types them. The window
// text is only displayed, so it has to be changed together with the limits.
struct AccvSetting {
    const char* button;
    const char* caption;
    const char* name;
    const char* window;
    int16_t volts;
    Limits limits;
};

// 2 % either side from 30 kV to 3 kV, 4 % at 2, 1 and 0.5 kV; in the order
// of the buttons, two rows of four.
const std::array<AccvSetting, 8> Settings{{
    {"Command1", "30kv", "Accv 30kv", "29.4kv--30.6kv", 30000, {29.4, 30.6}},
    {"Command2", "20kv", "Accv 20kv", "19.6kv--20.4kv", 20000, {19.6, 20.4}},
    {"Command3", "10kv ", "Accv 10kv", "9.8kv--10.2kv", 10000, {9.8, 10.2}},
    {"Command9", "5kv ", "Accv 5kv", "4.9kv--5.1kv", 5000, {4.9, 5.1}},
    {"Command4", "3.0kv", "Accv 3.0kv", "2.94kv--3.06kv", 3000, {2.94, 3.06}},
    {"Command5", "2.0kv", "Accv 2.0kv", "1.92kv--2.08kv", 2000, {1.92, 2.08}},
    {"Command6", "1.0KV", "Accv 1.0kv", "0.96kv--1.04kv", 1000, {0.96, 1.04}},
    {"Command7", "0.5kv", "Accv 0.5kv", "0.48kv--0.52kv", 500, {0.48, 0.52}},
}};

// Only an exact match counts: 5000 finds the 5 kV entry, while 4999 or 0 gives a null pointer that
// callers must check.
const AccvSetting* settingAt(int16_t volts) {
    for (const AccvSetting& setting : Settings)
        if (setting.volts == volts)
            return &setting;
    return nullptr;
}

} // namespace

ACCV_FORM::ACCV_FORM(const link::WindowServices& services, Receiver receiver)
    : CheckForm(services, receiver, {4, QStringLiteral("Kv"), 5, QStringLiteral(" Input Error")}) {
    platform::setUpForm(*this, "ACCV_FORM", QStringLiteral("Acc.v Adust"), 3165, 4200);
    // Has to come before the connect, since it creates Command8.
    buildControls();
    connect(Command8, &QPushButton::clicked, this, &ACCV_FORM::Command8_Click);
}

ACCV_FORM::~ACCV_FORM() = default;

void ACCV_FORM::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = WorkbenchLooks::Green,
                               .backColor = WorkbenchLooks::Black};

    Frame2 = form.frame("Frame2", QStringLiteral("Monitor "), {60, 0, 3045, 630});
    Text1 = form.inside(*Frame2).textBox("Text1", {120, 240, 1200, 285}, shown);
    Text1->setText(QStringLiteral("30kv"));

    Frame1 = form.frame("Frame1", QStringLiteral("Measurement Of Accv"), {60, 660, 3045, 1080});
    platform::FormBuilder buttons = form.inside(*Frame1);
    for (size_t i = 0; i < Settings.size(); ++i) {
        // Four buttons to a row: index 5 lands in column 1, at 120 + 720 = 840, in the second row
        // at 660.
        const int left = 120 + int(i % 4) * 720;
        const int top = i < 4 ? 270 : 660;
        QPushButton* button = buttons.button(
            Settings[i].button, QString::fromLatin1(Settings[i].caption), {left, top, 660, 330});
        // The index is captured by value because the loop variable is gone when the click comes.
        connect(button, &QPushButton::clicked, this, [this, i] { setting(i); });
    }

    Frame3 = form.frame("Frame3", QStringLiteral("Input Accv Data"), {60, 1770, 3045, 630});
    platform::FormBuilder input = form.inside(*Frame3);
    Text2 = input.textBox("Text2", {120, 240, 1500, 285}, shown);
    Text2->setText(QStringLiteral("30.256"));
    Command8 = input.button("Command8", QStringLiteral("Judge"), {1800, 210, 1125, 330});

    Label1 = form.label("Label1", QStringLiteral("Results List"), {60, 2430, 1500, 225});
    List1 =
        form.listBox("List1", {60, 2670, 3045, 1470}, {.backColor = WorkbenchLooks::LightGreen});
}

void ACCV_FORM::Form_Load() {
    platform::makeTopmost(*this);
    connectStatus();
    // If the read fails, the box keeps the "30kv" set in buildControls until an event arrives.
    if (const auto volts = colctl_.sem_GetAccv())
        Text1->setText(sem_func::AccvText(*volts));
}

// The line is written before the voltage is sent, so it appears whatever the outcome.
void ACCV_FORM::setting(size_t index) {
    const AccvSetting& s = Settings[index];
    addStepLine(QString::fromLatin1(s.name), QStringLiteral("    "), QString::fromLatin1(s.window));
    semFunc_.SetAccvAbs(s.volts);
}

// A failed read counts as 0, which matches no entry and so gives false.
bool ACCV_FORM::IsAccvVoltage() const {
    return settingAt(colctl_.sem_GetAccv().value_or(0)) != nullptr;
}

QString ACCV_FORM::JudgeAccv(float value) const {
    // The window of the voltage the instrument stands at, not of the last button.
    const AccvSetting* s = settingAt(colctl_.sem_GetAccv().value_or(0));
    // Without a matching entry, verdict gets no limits at all. At 5000 volts a typed 4.95 is
    // compared with 4.9 and 5.1.
    return verdict(value, s ? std::optional<Limits>(s->limits) : std::nullopt);
}

// At any other voltage the click does nothing, and the input isn't even read. JudgeAccv reads the
// voltage again, so it handles a missing match itself.
void ACCV_FORM::Command8_Click() {
    if (!IsAccvVoltage())
        return;
    judge(Text2, [this](float value) { return JudgeAccv(value); });
}

void ACCV_FORM::SemProc(int32_t& lval, int16_t& ival) {
    if (ival == link::EV_ACCV)
        Text1->setText(sem_func::AccvText(lval));
}

} // namespace halvorn::column_workbench
