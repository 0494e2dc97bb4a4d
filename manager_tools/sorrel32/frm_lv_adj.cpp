/*
 * Drives a valve adjustment from two sides: the buttons send requests through colctl_, and SemProc
 * turns the events that come back into log text, mode text and button states. A click therefore
 * leaves the buttons as they are; the EV_LV_ADJ report switches them. A log line is built over
 * several events, with lineOpen and lastPressureTime carrying its state from one to the next.
 * Form_Load has to follow the constructor, because it sets the stopped state and then opens the
 * status connection.
 */
#include "frm_lv_adj.h"

#include "link/colctl.h"
#include "link/event_code.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <cmath>

namespace halvorn::sorrel32 {

namespace {

constexpr int DesignLeft = platform::places::SorrelAdjust.left;
constexpr int DesignTop = platform::places::SorrelAdjust.top;

// The bytes run blue, green, red from the high end, so 0x00C0FFFF is full red and green with blue
// at C0, a light yellow.
constexpr uint32_t LightYellow = 0x00C0FFFF;
constexpr uint32_t Blue = 0x00FF0000;
constexpr uint32_t Black = 0x00000000;
// The blink phases: red, green, blue.
constexpr std::array<uint32_t, 3> BlinkColors{0x000000FF, 0x0000FF00, 0x00FF0000};

// A font of Debian's that has the Japanese texts, in place of the design's.
const QString JapaneseFont = QStringLiteral("IPAGothic");

} // namespace

QString elapsedText(const std::optional<QDateTime>& from, const QDateTime& to) {
    if (!from)
        return QStringLiteral("00:00:00");
    const qint64 ms = from->msecsTo(to);
    if (ms <= 0)
        return QStringLiteral("00:00:00");
    // Adding half a second before the division rounds to nearest: 1499 ms gives 1 s, 1500 ms gives
    // 2 s.
    const qint64 seconds = (ms + 500) / 1000;
    // 3725 s splits into 1 h, 62 % 60 = 2 min and 5 s, shown as "01:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

frmLvAdj::frmLvAdj(const link::WindowServices& services, QWidget* parent)
    : QMainWindow(parent), Winsock1(services.messageBox, *this, services.status),
      colctl_(services.colctl), profile_(services.profile) {
    QWidget* client =
        setUpBarelessWindow(*this, "frmLvAdj", QStringLiteral("LV Valve Adjust"), 4710, 2880);
    QMenu* tool = menuBar()->addMenu(QStringLiteral("Tool"));
    tool->setObjectName(QStringLiteral("Tool"));
    Data = tool->addAction(QStringLiteral("Data"));
    Data->setObjectName(QStringLiteral("Data"));

    platform::FormBuilder form(*client);
    txtStatus = form.add(new QPlainTextEdit, "txtStatus", {120, 120, 2715, 2655},
                         {.foreColor = Blue, .backColor = LightYellow, .fontPoints = 10});
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAdjMode = form.textBox("txtAdjMode", {3120, 180, 1395, 375}, {.fontPoints = 10});
    // The mode texts are Japanese, so that family goes first; the box's own family stays behind it
    // as the fallback.
    QFont japanese = txtAdjMode->font();
    japanese.setFamilies({JapaneseFont, japanese.family()});
    txtAdjMode->setFont(japanese);
    cmdStart = form.button("cmdStart", QStringLiteral("Start"), {3120, 780, 675, 495});
    cmdStop = form.button("cmdStop", QStringLiteral("Stop"), {3840, 780, 675, 495});
    chkHv =
        form.checkBox("chkHv", QStringLiteral("HV"), {3180, 2100, 1335, 270}, {.fontPoints = 10});
    // Checked from the start, so a stop report switches the vacuum mode unless the operator clears
    // the box.
    chkHv->setChecked(true);
    cmdTable = form.button("cmdTable", QStringLiteral("Send Table"), {3120, 2400, 1395, 315});

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &frmLvAdj::Timer1_Timer);
    connect(cmdStart, &QPushButton::clicked, this, &frmLvAdj::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmLvAdj::cmdStop_Click);
    connect(cmdTable, &QPushButton::clicked, this, &frmLvAdj::cmdTable_Click);
    connect(Data, &QAction::triggered, this, &frmLvAdj::Data_Click);
}

frmLvAdj::~frmLvAdj() = default;

// Connecting comes last, so that the stopped state set here cannot overwrite a state the
// instrument has reported.
void frmLvAdj::Form_Load() {
    placeAtDesign(*this, DesignLeft, DesignTop);
    txtAdjMode->setText(Stopped);
    cmdStop->setEnabled(false);
    Winsock1.connectToService();
}

void frmLvAdj::closeEvent(QCloseEvent* event) {
    // The program ends with this window; the data window goes with it.
    event->accept();
    Timer1.stop();
    // The data window is made without a parent, so it would stay open by itself; data_ is empty if
    // the menu was never used.
    if (data_)
        data_->close();
}

// ---------------------------------------------------------------------------
// Buttons

void frmLvAdj::cmdStart_Click() {
    // Monitoring goes on before the adjustment, and cmdStop_Click takes the two back in reverse
    // order.
    colctl_.sem_SetValveMonMode(1);
    colctl_.sem_SetValveAdjMode(1);
    // The buttons wait for the instrument's report that the adjustment runs.
    txtStatus->clear();
}

void frmLvAdj::cmdStop_Click() {
    colctl_.sem_SetValveAdjMode(0);
    colctl_.sem_SetValveMonMode(0);
}

void frmLvAdj::cmdTable_Click() {
    colctl_.sem_SetLvAdjTable();
}

void frmLvAdj::Data_Click() {
    // A closed data window is loaded again when it is shown, and so reads
    // the table as the file holds it now.
    if (!data_)
        data_ = std::make_unique<Form1>(profile_);
    // A window still in view is not reloaded: it keeps its values until its own Refresh and is
    // just raised.
    if (!data_->isVisible())
        data_->Form_Load();
    data_->show();
    data_->raise();
}

// ---------------------------------------------------------------------------
// Status log

void frmLvAdj::append(const QString& piece) {
    // Added at the end, so that a long log is neither copied nor laid out
    // again. CR LF shows as one line break in the box; the pieces carry it
    // whole.
    QTextCursor end(txtStatus->document());
    // A separate cursor leaves the box's own cursor and selection alone while text is added.
    end.movePosition(QTextCursor::End);
    end.insertText(QString(piece).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The newest entry stays in sight.
    txtStatus->verticalScrollBar()->setValue(txtStatus->verticalScrollBar()->maximum());
}

void frmLvAdj::setAdjModeColor(uint32_t designColor) {
    platform::applyLook(*txtAdjMode, {.foreColor = designColor});
}

// Both arguments are only read here. Pressure 10, 5 s, pressure 15, 7 s, then EV_CODE_6 with 0
// logs " 10 Pa ", a line break and " 15 Pa 00:00:07".
void frmLvAdj::SemProc(int32_t& lval, int16_t& ival) {
    switch (ival) {
    case link::EV_PRESSURE:
        if (lineOpen == 1)
            append(QStringLiteral("\r\n"));
        append(platform::numberText(lval) + QStringLiteral(" Pa "));
        // Each pressure restarts the clock, so a step cut off by the next pressure gets no time of
        // its own.
        lastPressureTime = now();
        lineOpen = 1;
        break;
    case link::EV_CODE_6:
        // A value other than 0 leaves the line open and its time running.
        if (lval != 0)
            break;
        append(elapsedText(lastPressureTime, now()) + QStringLiteral("\r\n"));
        lineOpen = 0;
        break;
    case link::EV_LV_ADJ_NG:
        append(QStringLiteral(" NG "));
        append(elapsedText(lastPressureTime, now()) + QStringLiteral("\r\n"));
        lineOpen = 0;
        break;
    case link::EV_LV_ADJ:
        if (lval == 1) {
            txtAdjMode->setText(Adjusting);
            cmdStart->setEnabled(false);
            cmdStop->setEnabled(true);
            cmdTable->setEnabled(false);
            // A repeated report must not start the blink's second over.
            if (!Timer1.isActive())
                Timer1.start();
        } else {
            // Every value but 1 lands here, 2 and -1 included, and a repeated stop report sends
            // the vacuum call again.
            txtAdjMode->setText(Stopped);
            if (chkHv->isChecked())
                colctl_.sem_SetVacuumMode(0);
            cmdStart->setEnabled(true);
            cmdStop->setEnabled(false);
            cmdTable->setEnabled(true);
            Timer1.stop();
            // Without this the text would keep the last blink colour. blinkPhase is left alone, so
            // the next run goes on with the following colour.
            setAdjModeColor(Black);
        }
        break;
    default:
        break;
    }
}

void frmLvAdj::Timer1_Timer() {
    setAdjModeColor(BlinkColors[size_t(blinkPhase)]);
    blinkPhase = blinkPhase + 1 == 3 ? 0 : blinkPhase + 1;
}

} // namespace halvorn::sorrel32
