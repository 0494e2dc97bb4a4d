#include "form1.h"

#include "link/colctl.h"
#include "link/manager_messages.h"
#include "platform/beep.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/profile.h"
#include "platform/window_places.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>

namespace halvorn::mallow32 {

namespace {

constexpr int DesignLeft = platform::places::FineShift.left;
constexpr int DesignTop = platform::places::FineShift.top;
constexpr int DesignWidth = platform::places::FineShift.width;
constexpr int DesignHeight = platform::places::FineShift.height;

// The manager's requests and replies on WM_COLMGR_FINESHIFT.
constexpr int32_t StartCalibration = 11;
constexpr int32_t FrontEndCloses = 12;
constexpr int32_t ClickMin = 0;
constexpr int32_t ClickMax = 1;
constexpr int32_t Complete = 2;

// The widths are read into 16-character buffers: 15 characters and the end.
constexpr int WidthLength = 15;

QString readWidth(const platform::ProfileReader& adjust, const QString& key) {
    return adjust.readString(QStringLiteral("FINESHIFT"), key, QStringLiteral("0.02"))
        .left(WidthLength);
}

} // namespace

Lamp::Lamp(QWidget* parent) : QWidget(parent) {}

void Lamp::setFillColor(uint32_t designColor) {
    color_ = designColor;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(platform::designColor(color_).value_or(Qt::black));
    // A circle shape draws a circle of the shorter side, in the middle of its place.
    const qreal side = std::min(width(), height()) - 1.0;
    painter.drawEllipse(
        QRectF(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
}

Form1::Form1(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), WinHook2([this](uint32_t msg, int32_t wParam, int32_t) {
          WinHook2_Message(msg, wParam);
          return 0;
      }),
      colctl_(services.colctl), beep_(services.beep), windowMessages_(services.windowMessages),
      profile_(services.profile) {
    platform::setUpForm(*this, "Form1", QStringLiteral("FineShift adj"), DesignWidth, DesignHeight);
    buildControls();
    // The window keeps the place of its design.
    platform::setTwipsGeometry(*this, DesignLeft, DesignTop, DesignWidth, DesignHeight);
}

Form1::~Form1() = default;

void Form1::buildControls() {
    platform::FormBuilder form(*this);
    Frame1 = form.frame("Frame1", QString(), {0, 0, 2295, 1755});
    platform::FormBuilder in = form.inside(*Frame1);
    Shape1 = in.add(new Lamp, "Shape1(0)", {1740, 420, 435, 195});
    Shape1->setFillColor(LightGreen);
    Command6 = in.button("Command6", QStringLiteral("START"), {120, 180, 675, 435});
    // Locked: the prompts and the result are the manager's, not the engineer's.
    Text3 = in.add(new QPlainTextEdit, "Text3", {120, 720, 2055, 915}, {.fontPoints = 10});
    Text3->setReadOnly(true);
    // The design's box has no scroll bars: the line break that ends a result
    // makes an empty fourth line, which must not bring one up. A line too
    // long for the box runs past its edge rather than onto the next row,
    // which would push the last line of a result out of sight.
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text3->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text starts right inside the border, as in the design's text box,
    // so that the three lines of a result fit.
    Text3->document()->setDocumentMargin(1);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(600);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
}

void Form1::Form_Load() {
    platform::makeTopmost(*this);
    // Only the low 16 bits are kept, widened with their sign when sent to.
    if (const auto handle = colctl_.sem_GetManagerHandle())
        hWndMgr = static_cast<int16_t>(*handle);
}

bool Form1::tellManager(int32_t wParam, int32_t lParam) {
    return hWndMgr != 0 &&
           windowMessages_.send(hWndMgr, link::WM_COLMGR_FINESHIFT, wParam, lParam).has_value();
}

void Form1::Command6_Click() {
    // Calibrating before the request goes: the manager may answer from
    // inside it.
    Timer1.start();
    Command6->setEnabled(false);
    if (!tellManager(StartCalibration, hWnd())) {
        // No manager window took the request: nothing would ever end the
        // blinking, so the window stays ready for another START.
        Timer1.stop();
        Command6->setEnabled(true);
        beep_.beep();
    }
}

void Form1::Timer1_Timer() {
    if (lampState == 0) {
        Shape1->setFillColor(BrightGreen);
        lampState = 1;
    } else {
        Shape1->setFillColor(LightGreen);
        lampState = 0;
    }
}

void Form1::WinHook2_Message(uint32_t msg, int32_t wParam) {
    if (msg != link::WM_COLMGR_FINESHIFT)
        return;
    switch (wParam) {
    case ClickMin:
        Text3->setPlainText(QStringLiteral("Click Min position"));
        break;
    case ClickMax:
        Text3->setPlainText(QStringLiteral("Click Max position"));
        break;
    case Complete: {
        const platform::ProfileReader adjust(profile_, QStringLiteral("adjust.ini"));
        strXWidth = readWidth(adjust, QStringLiteral("XWIDTH"));
        strYWidth = readWidth(adjust, QStringLiteral("YWIDTH"));
        // The lamp stays in the colour it has.
        Timer1.stop();
        Command6->setEnabled(true);
        // Three lines, each ended by CR LF; the box shows each end as one line break.
        Text3->setPlainText(QStringLiteral("Complete\nX = ") + strXWidth +
                            QStringLiteral(" mm\nY = ") + strYWidth + QStringLiteral(" mm\n"));
        break;
    }
    default:
        break;
    }
}

void Form1::Form_Unload() {
    Timer1.stop();
    tellManager(FrontEndCloses, 0);
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

} // namespace halvorn::mallow32
