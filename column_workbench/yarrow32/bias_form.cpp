/*
 * Runs the gun bias adjustment at eleven accelerating voltages through the instrument library.
 * Clicks and spin steps send commands, and results come back by two paths: status events handled
 * in SemProc and a poll of the bias pair on each timer tick. AutoStep and AgbPending carry the
 * automatic sequence: a click arms them, the tick advances them and the finish event releases the
 * next step. StopFlag carries a Stop click over to the next result, where storing and judging look
 * at it. Form_Load has to follow the constructor, since it connects the status events, reads the
 * first values and starts the timer.
 */
#include "bias_form.h"

#include "link/call_result.h"
#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/controls.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace halvorn::column_workbench {

// The row index is shared by the start buttons, the target boxes, their spin buttons and the
// voltage list, and the sequence step is the row plus one, so a moved row moves in all of them.
// CheckBiasAccv also compares against these volts.
const std::array<BIAS_FORM::Row, BIAS_FORM::Rows> BIAS_FORM::Voltages{{
    {30000, "30kv", "100", 130, 70},
    // The 25 kV target may go down to 30.
    {25000, "25kv", "100", 130, 30},
    {20000, "20kv", "90", 120, 60},
    {15000, "15kv", "90", 120, 60},
    {10000, "10kv", "80", 110, 50},
    {5000, "5.0kv", "60", 90, 30},
    {3000, "3.0kv", "50", 80, 20},
    {2500, "2.5kv", "50", 80, 20},
    {2000, "2.0kv", "45", 75, 15},
    {1500, "1.5kv", "45", 75, 15},
    {1000, "1.0kv", "40", 70, 10},
}};

namespace {

// The sequence's last step sets this voltage back.
constexpr int16_t HomeVolts = 30000;
// With eleven rows this is 12: steps 1 to 11 start the runs of rows 0 to 10, and step 12 only
// switches the voltage.
constexpr int LastStep = BIAS_FORM::Rows + 1;

// A box's text as the 16-bit whole number the instrument takes; empty when it
// is no number or does not fit.
std::optional<int16_t> wholeNumber(const QString& text) {
    const auto number = sem_func::TypedNumber(text);
    // "40000" is a number but exceeds 32767, so it comes back empty just as "abc" does.
    return number ? platform::toInt16(*number) : std::nullopt;
}

// A target written back as a plain decimal number: 101, 130.5.
QString plainNumber(double value) {
    // The g format drops trailing zeros, so 101.0 is written as 101, while 15 digits keep a half
    // such as 129.5 exact.
    return QString::number(value, 'g', 15);
}

} // namespace

BIAS_FORM::BIAS_FORM(const link::WindowServices& services)
    : WorkbenchForm(services, Receiver::ProgramWide) {
    platform::setUpForm(*this, "BIAS_FORM", QStringLiteral("BIAS ADJUST"), 4335, 5265);
    // The connections below use the pointers that this call fills in, and the single control
    // pointers have no initial value in the class, so it has to come first.
    buildControls();
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &BIAS_FORM::Timer1_Timer);

    connect(Command1, &QPushButton::clicked, this, &BIAS_FORM::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &BIAS_FORM::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &BIAS_FORM::Command3_Click);
    // The row is captured by value, so each button keeps its own number after the loop has ended.
    for (int row = 0; row < Rows; ++row) {
        connect(startButtons[row], &QPushButton::clicked, this, [this, row] { Start_Click(row); });
        connect(targetSpins[row], &platform::UpDown::changed, this,
                [this, row] { Target_Change(row); });
    }
    connect(Command15, &QPushButton::clicked, this, &BIAS_FORM::Command15_Click);
    connect(Command16, &QPushButton::clicked, this, &BIAS_FORM::Command16_Click);
    connect(Command17, &QPushButton::clicked, this, &BIAS_FORM::Command17_Click);
    connect(upd12, &platform::UpDown::changed, this, &BIAS_FORM::upd12_Change);
    connect(upd13, &platform::UpDown::changed, this, &BIAS_FORM::upd13_Change);
    // Every pick runs the switch, the voltage already shown included; typed
    // text is no pick.
    new platform::ComboSelection(
        Combo1, platform::SelectRun::Always, [this] { Combo1_Click(); }, this);
}

BIAS_FORM::~BIAS_FORM() = default;

// Creates the controls with the texts they show until the instrument has been read. If reading the
// voltage or the load current fails, those first texts stay on view.
void BIAS_FORM::buildControls() {
    platform::FormBuilder form(*this);
    const platform::Look shown{.foreColor = WorkbenchLooks::Green,
                               .backColor = WorkbenchLooks::Black};
    const platform::Look grey{.backColor = 0x00C0C0C0};

    Frame1 = form.frame("Frame1", QStringLiteral("Monitor"), {60, 0, 4215, 1050}, grey);
    platform::FormBuilder monitor = form.inside(*Frame1);
    // The boxes of the first column start 3 px after their labels, so that
    // "Message" stands clear of its box; they end where the design has them.
    Label1 = monitor.label("Label1", QStringLiteral("Acc.v"), {120, 240, 660, 195});
    // Fifteen units make a pixel here: the label ends at 120 + 660 = 780 and the box starts at
    // 825, which is the gap of 3 px.
    Text1 = monitor.textBox("Text1", {825, 210, 1095, 255}, shown);
    Label2 = monitor.label("Label2", QStringLiteral("L.C"), {2040, 240, 540, 195});
    Text2 = monitor.textBox("Text2", {2580, 210, 1515, 255}, shown);
    Label3 = monitor.label("Label3", QStringLiteral("Bias C"), {120, 510, 660, 195});
    Text3 = monitor.textBox("Text3", {825, 480, 1095, 255}, shown);
    Label4 = monitor.label("Label4", QStringLiteral("Bias F"), {2040, 510, 540, 195});
    Text4 = monitor.textBox("Text4", {2580, 480, 1515, 255}, shown);
    Label11 = monitor.label("Label11", QStringLiteral("Message"), {120, 780, 660, 195});
    Text20 = monitor.textBox("Text20", {825, 750, 3270, 255}, shown);
    Text1->setText(QStringLiteral("30KV"));
    Text2->setText(QStringLiteral("100 uA"));
    Text3->setText(QStringLiteral("128"));
    Text4->setText(QStringLiteral("128"));

    Frame2 = form.frame("Frame2", QStringLiteral(" Auto"), {60, 1065, 4215, 2070});
    platform::FormBuilder autoRun = form.inside(*Frame2);
    // Six rows in the first column, five in the second.
    for (int row = 0; row < Rows; ++row) {
        // Row 5 closes the first column at top 225 + 5 * 300 = 1725, and row 6 opens the second at
        // left 1620 and top 225 again.
        const int left = row < 6 ? 120 : 1620;
        const int top = 225 + (row % 6) * 300;
        // The numbers are offset because Command1 to Command3 and Text1 to Text4 name other
        // controls: row 0 gets Command4, Text5 and upd1, row 10 gets Command14, Text15 and upd11.
        const QByteArray button = "Command" + QByteArray::number(row + 4);
        const QByteArray box = "Text" + QByteArray::number(row + 5);
        const QByteArray spin = "upd" + QByteArray::number(row + 1);
        startButtons[row] = autoRun.button(
            button.constData(), QString::fromLatin1(Voltages[row].caption), {left, top, 645, 270});
        // Wide enough for a stepped half such as 129.5.
        targetBoxes[row] = autoRun.textBox(box.constData(), {left + 660, top, 540, 270}, shown);
        targetBoxes[row]->setText(QString::fromLatin1(Voltages[row].target));
        targetSpins[row] = autoRun.upDown(spin.constData(), {left + 1200, top, 240, 270});
    }
    Command1 = autoRun.button("Command1", QStringLiteral("All"), {3180, 225, 915, 420});
    Command3 = autoRun.button("Command3", QStringLiteral("Stop"), {3180, 720, 915, 420});

    Frame3 = form.frame("Frame3", QStringLiteral("Manual "), {60, 3150, 4215, 1110}, grey);
    platform::FormBuilder manual = form.inside(*Frame3);
    Label10 = manual.label("Label10", QStringLiteral("Accv Change"), {120, 255, 1020, 195});
    Combo1 = manual.comboBox("Combo1", {1140, 195, 1000, 315}, true);
    // The items follow the table order because Combo1_Click uses the list index as the row.
    for (const Row& row : Voltages)
        Combo1->addItem(QString::fromLatin1(row.caption));
    // Clearing the index also empties the edit text of an editable combo box, so the word shown at
    // the start has to be set after it.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QStringLiteral("Accv"));
    Command15 = manual.button("Command15", QStringLiteral("AGC"), {2280, 195, 855, 330});
    Command2 = manual.button("Command2", QStringLiteral("Preset"), {3240, 195, 855, 330});
    Label6 = manual.label("Label6", QStringLiteral("Bias Coarse UP/DN"), {120, 585, 1900, 195});
    Text16 = manual.textBox("Text16", {120, 795, 555, 270}, shown);
    upd12 = manual.upDown("upd12", {675, 780, 240, 300});
    Text18 = manual.textBox("Text18", {1005, 795, 555, 270}, shown);
    Command16 = manual.button("Command16", QString(), {1560, 795, 330, 270});
    Label7 = manual.label("Label7", QStringLiteral("Bias Fine  UP/DN"), {2160, 585, 1935, 195});
    Text17 = manual.textBox("Text17", {2160, 795, 555, 270}, shown);
    upd13 = manual.upDown("upd13", {2715, 780, 240, 300});
    Text19 = manual.textBox("Text19", {3045, 795, 555, 270}, shown);
    Command17 = manual.button("Command17", QString(), {3600, 795, 330, 270});
    for (QLineEdit* box : {Text16, Text17, Text18, Text19})
        box->setText(QStringLiteral("0"));

    Label5 = form.label("Label5", QStringLiteral("Preset Data"), {60, 4290, 1200, 195});
    Label9 = form.label("Label9", QString(), {1320, 4290, 2955, 195});
    // The small type of the design keeps a whole result line across the window.
    List1 = form.listBox(
        "List1", {60, 4500, 4215, 705},
        {.foreColor = WorkbenchLooks::Black, .backColor = 0x0080FF80, .fontPoints = 7});
    for (QGroupBox* frame : {Frame1, Frame2, Frame3})
        platform::makeCaptionBold(*frame);
}

// Each read that fails leaves its box or field as it was, so the window comes up even when the
// library gives no answer.
void BIAS_FORM::Form_Load() {
    platform::makeTopmost(*this);
    connectStatus();
    if (const auto accv = colctl_.sem_GetAccv())
        Text1->setText(sem_func::AccvText(*accv));
    if (const auto current = colctl_.sem_GetLoadCurrent())
        Text2->setText(QString::number(*current));
    link::keepOnFailure(BiasCrs, colctl_.sem_GetGunBiasCrs());
    link::keepOnFailure(BiasFine, colctl_.sem_GetGunBiasFine());
    showBias();
    StopFlag = 0;
    StopRequest = 0;
    AutoStep = 0;
    // Below 2000 V and at it only the fine one. A voltage that cannot be read
    // counts as 0.
    stepBiasBothWays(colctl_.sem_GetAccv().value_or(0) > 2000);
    Timer1.start();
}

void BIAS_FORM::stepBiasBothWays(bool coarseToo) {
    // A step up and back wakes the bias settings up.
    if (coarseToo) {
        semFunc_.SetGunBiasCrsRel(1);
        semFunc_.SetGunBiasCrsRel(-1);
    }
    semFunc_.SetGunBiasFineRel(1);
    semFunc_.SetGunBiasFineRel(-1);
}

// Shows the two fields in the monitor and in the manual boxes. SemProc writes these boxes without
// touching the fields, so the next tick replaces an event's value with the one last read from the
// library.
void BIAS_FORM::showBias() {
    Text3->setText(QString::number(BiasCrs));
    Text4->setText(QString::number(BiasFine));
    Text16->setText(QString::number(BiasCrs));
    Text17->setText(QString::number(BiasFine));
}

// A tick refreshes the bias, takes up a requested stop and then runs at most one step. After All,
// AutoStep and AgbPending are both 1: the tick starts 30000 V and leaves 2 and 1. Further ticks
// wait until finishAgb sets AgbPending to 0, and the next one starts 25000 V.
void BIAS_FORM::Timer1_Timer() {
    link::keepOnFailure(BiasCrs, colctl_.sem_GetGunBiasCrs());
    link::keepOnFailure(BiasFine, colctl_.sem_GetGunBiasFine());
    showBias();
    // Handled ahead of the step check, so that the tick that sees the request cannot start another
    // run.
    if (StopRequest == 1) {
        AutoStep = 0;
        AgbPending = 1;
        StopRequest = 0;
    }
    if (AutoStep < 1 || AutoStep > LastStep)
        return;
    // Step 1 runs right after All; every later step waits for the finish of
    // the run before it.
    const uint8_t runsWhen = AutoStep == 1 ? 1 : 0;
    if (AgbPending != runsWhen)
        return;
    if (AutoStep == LastStep) {
        // This step also waits for AgbPending to be 0, so the voltage is not switched while the
        // run at 1000 V is still awaited.
        semFunc_.SetAccvAbs(HomeVolts);
        AutoStep = 0;
    } else {
        // Steps count from 1 and rows from 0: step 6 starts row 5, which is 5000 V.
        const int row = AutoStep - 1;
        // A target that is no number skips the start; the sequence goes on.
        if (const auto target = wholeNumber(targetBoxes[row]->text()))
            (void)colctl_.sem_StartAGB(Voltages[row].volts, *target);
        ++AutoStep;
    }
    // Marks a finish as awaited, which holds back the ticks until finishAgb clears it.
    AgbPending = 1;
}

// Sends nothing itself; the next tick starts the first run. Both values are needed, as step 1 runs
// only while AgbPending is 1. Clicked in the middle of a sequence, it goes back to 30 kV.
void BIAS_FORM::Command1_Click() {
    StopFlag = 0;
    AutoStep = 1;
    AgbPending = 1;
}

void BIAS_FORM::Command3_Click() {
    (void)colctl_.sem_StopAGB();
    // The two marks serve different readers: StopRequest lets the next tick end the sequence,
    // while StopFlag stays set for the result, which then is not stored.
    StopRequest = 1;
    StopFlag = 1;
}

void BIAS_FORM::Start_Click(int row) {
    StopFlag = 0;
    // A text that gives no 16-bit number still starts the run here, with target 0, whereas the
    // sequence skips such a row.
    const int16_t target = wholeNumber(targetBoxes[row]->text()).value_or(0);
    (void)colctl_.sem_StartAGB(Voltages[row].volts, target);
}

// Serves the finish of a sequence step and of a single start alike, since the event does not tell
// them apart here. Clearing AgbPending lets the next tick take the following step.
void BIAS_FORM::finishAgb() {
    Text20->setText(QStringLiteral("    "));
    // Storing has to come before the result line: building the line runs JudgeBias, which clears
    // StopFlag, and StoreData needs that flag to leave out a stopped run.
    StoreData();
    addLine(List1, resultLine());
    AgbPending = 0;
}

// Reads the four values anew instead of taking them from the boxes. As JudgeBias may clear
// StopFlag, a line is built once per result; a second call after a Stop would read OK.
QString BIAS_FORM::resultLine() {
    // A value that cannot be read shows as 0.
    const int32_t accv = colctl_.sem_GetAccv().value_or(0);
    const int32_t current = colctl_.sem_GetLoadCurrent().value_or(0);
    const int32_t coarse = colctl_.sem_GetGunBiasCrs().value_or(0);
    const int32_t fine = colctl_.sem_GetGunBiasFine().value_or(0);
    return QStringLiteral("Accv=%1   L.C=%2uA   Bias C=%3   Bias F=%4   %5")
        .arg(sem_func::AccvText(accv))
        .arg(current)
        .arg(coarse)
        .arg(fine)
        .arg(JudgeBias());
}

void BIAS_FORM::StoreData() {
    const int16_t coarse = colctl_.sem_GetGunBiasCrs().value_or(0);
    const int16_t fine = colctl_.sem_GetGunBiasFine().value_or(0);
    // Only the pair counts: 255 with 255 is left out, while 255 with 60 is stored.
    if ((coarse == 255 && fine == 255) || StopFlag == 1)
        return;
    (void)colctl_.sem_StoreGunBiasData();
}

QString BIAS_FORM::JudgeBias() {
    const int16_t coarse = colctl_.sem_GetGunBiasCrs().value_or(0);
    const int16_t fine = colctl_.sem_GetGunBiasFine().value_or(0);
    // Tested ahead of the stop, so a stopped run that ended at 255 and 255 reads NG and leaves
    // StopFlag set.
    if (coarse == 255 && fine == 255)
        return QStringLiteral("NG");
    if (StopFlag == 1) {
        StopFlag = 0;
        return QStringLiteral("Stop");
    }
    return QStringLiteral("OK");
}

// The match is exact: 29999 V fails although 30000 V has a row. A failed read counts as 0, which
// no row has, and so gives 0 as well.
uint8_t BIAS_FORM::CheckBiasAccv() {
    const int16_t accv = colctl_.sem_GetAccv().value_or(0);
    for (const Row& row : Voltages) {
        if (row.volts == accv)
            return 1;
    }
    return 0;
}

void BIAS_FORM::CheckHT() {
    // A failed read counts as off, so the switch-on is sent in that case too.
    if (colctl_.sem_GetHT().value_or(0) == 0)
        semFunc_.SetHTOn();
}

void BIAS_FORM::Command2_Click() {
    // Cleared first, since a flag left by an earlier Stop would keep StoreData from storing this
    // preset.
    StopFlag = 0;
    if (CheckBiasAccv() == 0) {
        Label9->setText(QStringLiteral("Accv Error"));
        return;
    }
    semFunc_.PresetGunBias();
    // These reads follow the preset, so the library is handed the bias as it stands afterwards.
    const int16_t accv = colctl_.sem_GetAccv().value_or(0);
    const int16_t coarse = colctl_.sem_GetGunBiasCrs().value_or(0);
    const int16_t fine = colctl_.sem_GetGunBiasFine().value_or(0);
    // No answer counts the same as a 0: the label says so, and neither the store nor a result line
    // follows.
    if (colctl_.sem_PresetGunBiasData(accv, coarse, fine).value_or(0) == 0) {
        Label9->setText(QStringLiteral("Preset NG"));
        return;
    }
    StoreData();
    Label9->setText(QStringLiteral("Preset OK"));
    addLine(List1, resultLine());
}

void BIAS_FORM::Command15_Click() {
    // The high tension is seen to first, so the switch-on goes out before the AGC start.
    CheckHT();
    (void)colctl_.sem_StartAGC();
}

std::optional<int16_t> BIAS_FORM::setValue(const QLineEdit* box) {
    const auto number = sem_func::TypedNumber(box->text());
    if (!number) {
        beep_.beep();
        return std::nullopt;
    }
    // Beyond 0..255 nothing is sent, without a word.
    const auto value = platform::toInt16(*number);
    // Rounding comes before the range check: 255.5 becomes 256 and is dropped, 12.5 goes out as
    // 12.
    if (!value || *value < 0 || *value > 255)
        return std::nullopt;
    return value;
}

// The Set buttons send at whatever voltage is present; only the spin buttons go through the check
// in stepBias.
void BIAS_FORM::Command16_Click() {
    if (const auto value = setValue(Text18))
        semFunc_.SetGunBiasCrsAbs(*value);
}

void BIAS_FORM::Command17_Click() {
    if (const auto value = setValue(Text19))
        semFunc_.SetGunBiasFineAbs(*value);
}

void BIAS_FORM::stepBias(const platform::UpDown* spin, void (sem_func::SemFunc::*setRel)(int16_t)) {
    // The spin button's value serves as a direction: 1 is a step up, and other values are a step
    // down.
    const int16_t step = spin->value() == 1 ? 1 : -1;
    if (CheckBiasAccv() == 1)
        (semFunc_.*setRel)(step);
    else
        Label9->setText(QStringLiteral("Accv Error"));
}

void BIAS_FORM::upd12_Change() {
    stepBias(upd12, &sem_func::SemFunc::SetGunBiasCrsRel);
}

void BIAS_FORM::upd13_Change() {
    stepBias(upd13, &sem_func::SemFunc::SetGunBiasFineRel);
}

// Changes only the text, which the next start of this row reads; nothing is sent to the
// instrument.
void BIAS_FORM::Target_Change(int row) {
    QLineEdit* box = targetBoxes[row];
    const auto number = sem_func::TypedNumber(box->text());
    if (!number) {
        beep_.beep();
        return;
    }
    const Row& limits = Voltages[row];
    if (targetSpins[row]->value() == 1) {
        // At 30 kV, 128.5 goes to 129.5, but 129.5 would reach 130.5 and is shown as 130.
        const double up = *number + 1;
        // Up stops at the upper limit; a typed value above it comes down to it.
        box->setText(up >= limits.upper ? QString::number(limits.upper) : plainNumber(up));
    } else if (*number > limits.lower) {
        // Down never steps below the lower limit, nor lifts a typed value below it.
        box->setText(plainNumber(*number - 1));
    }
}

void BIAS_FORM::Combo1_Click() {
    const int index = Combo1->currentIndex();
    // Without a picked item the index is -1, which must not reach the table.
    if (index < 0 || index >= Rows)
        return;
    semFunc_.SetAccvAbs(Voltages[index].volts);
}

// Takes the event code in ival and its value in lval and leaves both unchanged. The boxes show the
// full 32-bit value, while BiasCrs and BiasFine are left to the timer's reads.
void BIAS_FORM::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_ACCV:
        Text1->setText(sem_func::AccvText(lval));
        break;
    case link::EV_GUN_BIAS_COARSE:
        Text3->setText(QString::number(lval));
        Text16->setText(QString::number(lval));
        break;
    case link::EV_GUN_BIAS_FINE:
        Text4->setText(QString::number(lval));
        Text17->setText(QString::number(lval));
        break;
    case link::EV_LOAD_CURRENT:
        Text2->setText(QString::number(lval));
        break;
    case link::EV_CODE_36:
        // The voltage has settled.
        if (lval == 0)
            stepBiasBothWays(true);
        break;
    case link::EV_AGC:
        // Values other than 1 count as complete here, whereas EV_AGB below finishes on 0 alone and
        // ignores a value such as 2.
        Text20->setText(lval == 1 ? QStringLiteral("AGC Running!")
                                  : QStringLiteral("AGC Complete!"));
        break;
    case link::EV_AGB:
        if (lval == 1)
            Text20->setText(QStringLiteral("AGBC Running!"));
        else if (lval == 0)
            finishAgb();
        break;
    default:
        break;
    }
}

} // namespace halvorn::column_workbench
