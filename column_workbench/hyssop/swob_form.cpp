#include "swob_form.h"

#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace halvorn::column_workbench {

namespace {

constexpr int16_t Accv30kV = 30000;

// The design's small type for the texts, its bold type for the frame captions.
constexpr int TextPoints = 7;
const platform::Look Caption{.bold = true};
const platform::Look Text{.fontPoints = TextPoints};

const QString PushXStop = QStringLiteral("Error! Please Push X Stop Bottan.");
const QString PushYStop = QStringLiteral("Error! Please Push Y Stop Bottan.");

// The status line's running text per event.
QString runningText(int16_t code) {
    switch (code) {
    case link::EV_AFD:
        return QStringLiteral("AFD Running.");
    case link::EV_ASD:
        return QStringLiteral("ASD Running.");
    case link::EV_ACB:
        return QStringLiteral("ACB Running.");
    case link::EV_STIG_X_WOBB:
        return QStringLiteral("Stig X Wobbler  Running ");
    case link::EV_STIG_Y_WOBB:
        return QStringLiteral("Stig Y Wobbler  Running ");
    default:
        return {};
    }
}

} // namespace

Swob_FORM::Swob_FORM(const link::WindowServices& services)
    : WorkbenchForm(services, Receiver::InForm) {
    platform::setUpForm(*this, "Swob_FORM", QStringLiteral("Stiga Alignmemt"), 2655, 4740);
    buildControls();
    connect(Command1, &QPushButton::clicked, this, &Swob_FORM::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Swob_FORM::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Swob_FORM::Command3_Click);
    connect(Command7, &QPushButton::clicked, this, &Swob_FORM::Command7_Click);
    // Their progress arrives as status events; a refusal shows only as the
    // running text that never comes.
    connect(Command4, &QPushButton::clicked, this, [this] { (void)colctl_.sem_StartAFD(); });
    connect(Command5, &QPushButton::clicked, this, [this] { (void)colctl_.sem_StartACB(); });
    connect(Command6, &QPushButton::clicked, this, [this] { (void)colctl_.sem_StartASD(); });
}

Swob_FORM::~Swob_FORM() = default;

void Swob_FORM::buildControls() {
    platform::FormBuilder form(*this);

    Frame4 = form.frame("Frame4", QStringLiteral("Monitor"), {60, 0, 2535, 600}, Caption);
    Text1 = form.inside(*Frame4).textBox("Text1", {60, 240, 2415, 285},
                                         {.foreColor = WorkbenchLooks::Green,
                                          .backColor = WorkbenchLooks::Black,
                                          .fontPoints = TextPoints});

    Frame1 = form.frame("Frame1", QStringLiteral("Contorol"), {60, 660, 2535, 1035}, Caption);
    platform::FormBuilder control = form.inside(*Frame1);
    Command1 = control.button("Command1", QStringLiteral("X Start"), {120, 240, 1095, 330}, Text);
    Command3 = control.button("Command3", QStringLiteral("X Stop"), {1320, 240, 1095, 330}, Text);
    Command2 = control.button("Command2", QStringLiteral("Y Start"), {120, 630, 1095, 330}, Text);
    Command7 = control.button("Command7", QStringLiteral("Y Stop"), {1320, 630, 1095, 330}, Text);

    Frame3 = form.frame("Frame3", QStringLiteral("Image Tool"), {60, 1755, 2535, 660}, Caption);
    platform::FormBuilder tool = form.inside(*Frame3);
    Command4 = tool.button("Command4", QStringLiteral("AFD"), {120, 240, 705, 330}, Text);
    Command5 = tool.button("Command5", QStringLiteral("ACB"), {915, 240, 705, 330}, Text);
    Command6 = tool.button("Command6", QStringLiteral("ASD"), {1710, 240, 705, 330}, Text);

    Frame2 = form.frame("Frame2", QStringLiteral("Set Condition"), {60, 2475, 2535, 2205}, Caption);
    platform::FormBuilder condition = form.inside(*Frame2);
    // The conditions the engineer sets for the alignment, one a line; the
    // blanks line the values up as on the printed procedure.
    QLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7};
    const char* names[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"};
    const QString captions[] = {QStringLiteral("1 Acc.V               30kv "),
                                QStringLiteral("2 WD                  10mm"),
                                QStringLiteral("3 Spot                 30"),
                                QStringLiteral("4 Mag                  x10000"),
                                QStringLiteral("5 Scan                  2"),
                                QStringLiteral("7 Sample              Zno"),
                                QString()};
    for (int i = 0; i < 7; ++i)
        *labels[i] = condition.label(names[i], captions[i], {120, 270 + i * 270, 2295, 225}, Text);
}

void Swob_FORM::Form_Load() {
    platform::makeTopmost(*this);
    connectStatus();
    // A voltage that cannot be read skips the step, as any failing step.
    if (const auto accv = colctl_.sem_GetAccv(); accv && *accv != Accv30kV)
        semFunc_.SetAccvAbs(Accv30kV);
    semFunc_.SetMagAbs(10000);
    semFunc_.SetCLAbsEx(3000);
    semFunc_.SetScanSpeed(1);
}

int16_t Swob_FORM::stigXWobb() {
    return colctl_.sem_GetStigXWobb().value_or(0);
}
int16_t Swob_FORM::stigYWobb() {
    return colctl_.sem_GetStigYWobb().value_or(0);
}

// A wobbler starts only while neither runs; Y is looked at first.
void Swob_FORM::Command1_Click() {
    const int16_t x = stigXWobb();
    const int16_t y = stigYWobb();
    if (x == 0 && y == 0)
        SetStigXWobbOn();
    else if (y == 1)
        Text1->setText(PushYStop);
    else if (x == 1)
        Text1->setText(PushXStop);
}

// The same for Y, X looked at first; its messages are worded as they always
// have been.
void Swob_FORM::Command2_Click() {
    const int16_t x = stigXWobb();
    const int16_t y = stigYWobb();
    if (x == 0 && y == 0)
        SetStigYWobbOn();
    else if (x == 1)
        Text1->setText(QStringLiteral("Error!  Please Push X Stop Bottan."));
    else if (y == 1)
        Text1->setText(QStringLiteral(" Error! Please Push Y Stop Bottan."));
}

// A stop is refused only while the other wobbler runs; with neither running
// the off command still goes out.
void Swob_FORM::Command3_Click() {
    if (stigYWobb() == 1)
        Text1->setText(PushYStop);
    else
        SetStigXWobbOff();
}

void Swob_FORM::Command7_Click() {
    if (stigXWobb() == 1)
        Text1->setText(PushXStop);
    else
        SetStigYWobbOff();
}

void Swob_FORM::SetStigXWobbOn() {
    semFunc_.beepOnZero(colctl_.sem_SetStigXWobb(1));
}
void Swob_FORM::SetStigXWobbOff() {
    semFunc_.beepOnZero(colctl_.sem_SetStigXWobb(0));
}
void Swob_FORM::SetStigYWobbOn() {
    semFunc_.beepOnZero(colctl_.sem_SetStigYWobb(1));
}
void Swob_FORM::SetStigYWobbOff() {
    semFunc_.beepOnZero(colctl_.sem_SetStigYWobb(0));
}

void Swob_FORM::SemProc(int32_t& lval, int16_t& ival) {
    const QString running = runningText(ival);
    if (running.isEmpty())
        return;
    Text1->setText(lval == 1 ? running : QString());
}

// Whatever the wobblers' states; the observation conditions stay as they are.
void Swob_FORM::unloadSteps() {
    SetStigXWobbOff();
    SetStigYWobbOff();
}

} // namespace halvorn::column_workbench
