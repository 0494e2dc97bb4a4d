#include "ol_axis.h"

#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace halvorn::column_workbench {

namespace {

constexpr int16_t Accv30kV = 30000;

} // namespace

OL_AXIS::OL_AXIS(const link::WindowServices& services, Receiver receiver)
    : WorkbenchForm(services, receiver) {
    // The design's small type for every text, and a window wider than its
    // design (3090) so that the three command words and the arrows between
    // them fit side by side.
    platform::setUpForm(*this, "OL_AXIS", QStringLiteral("OL Axis"), 3480, 3165);
    QFont small = font();
    small.setPointSize(6);
    setFont(small);
    buildControls();
    connect(Command1, &QPushButton::clicked, this, [this] { rs485(0x2900, 0x0003); });
    connect(Command2, &QPushButton::clicked, this, [this] { rs485(0x2900, 0x00FA); });
    connect(Command3, &QPushButton::clicked, this, [this] { rs485(0x2900, 0x0003); });
    connect(Command4, &QPushButton::clicked, this, [this] { semFunc_.OLCLReset(); });
    connect(Command5, &QPushButton::clicked, this, [this] { semFunc_.ToggleOLWobbler(); });
}

OL_AXIS::~OL_AXIS() = default;

void OL_AXIS::buildControls() {
    platform::FormBuilder form(*this);
    // The arrows show the engineer the order of the three commands.
    Command1 = form.button("Command1", QStringLiteral("2900 0003"), {60, 120, 720, 330});
    form.label("Label1", QStringLiteral("======>"), {795, 195, 630, 195});
    Command2 = form.button("Command2", QStringLiteral("2900 00FA"), {1440, 120, 690, 330});
    form.label("Label2", QStringLiteral("=====>"), {2145, 195, 540, 195});
    Command3 = form.button("Command3", QStringLiteral("2900 0003"), {2700, 120, 720, 330});
    Command4 = form.button("Command4", QStringLiteral("Lens Reset"), {60, 600, 1200, 360});
    Command5 = form.button("Command5", QStringLiteral("Wob On/Off"), {2220, 600, 1200, 360});

    Frame1 = form.frame("Frame1", QStringLiteral("Memo"), {60, 1080, 3360, 1980});
    platform::FormBuilder memo = form.inside(*Frame1);
    Label3 =
        memo.label("Label3", QStringLiteral("1.A Quantity Of Image Shift Afte OL Reset <=0.5um"),
                   {120, 300, 2400, 600});
    Check1 = memo.checkBox("Check1", QStringLiteral("OK"), {2640, 420, 600, 285});
    Label4 =
        memo.label("Label4", QStringLiteral("2.A Quantity Of Image Shift Map  <=0.25um(0.3um)"),
                   {120, 1080, 2400, 600});
    Check2 = memo.checkBox("Check2", QStringLiteral("OK"), {2640, 1200, 600, 285});
    Label3->setWordWrap(true);
    Label4->setWordWrap(true);
}

void OL_AXIS::Form_Load() {
    startValuesSent_ = false;
    platform::makeTopmost(*this);
    connectStatus();
    savedAccv_ = colctl_.sem_GetAccv();
    savedMag_ = colctl_.sem_GetMag();
    // A voltage that cannot be read counts as 0: the window asks for 30 kV.
    if (savedAccv_.value_or(0) != Accv30kV)
        semFunc_.SetAccvAbs(Accv30kV); // the start values follow once it has settled
    else
        sendStartValues(); // the flag stays down: the next settle sends them again
}

void OL_AXIS::sendStartValues() {
    semFunc_.SetMagAbs(10000);
    semFunc_.SetScanSpeed(1);
    semFunc_.SetCLAbsEx(3000);
}

void OL_AXIS::rs485(int16_t word1, int16_t word2) {
    (void)colctl_.RS485Long(word1, word2);
}

void OL_AXIS::SemProc(int32_t& lval, int16_t& ival) {
    if (ival == link::EV_CODE_36 && lval == 0 && !startValuesSent_) {
        sendStartValues();
        startValuesSent_ = true;
    }
}

void OL_AXIS::unloadSteps() {
    if (savedAccv_ && *savedAccv_ != Accv30kV)
        semFunc_.SetAccvAbs(*savedAccv_);
    if (savedMag_)
        semFunc_.SetMagAbs(*savedMag_);
}

} // namespace halvorn::column_workbench
