/*
 * Runs the life that all panels share: it builds the controls from the design table, fills them at
 * load, writes status events into them and sends the engineer's input to the instrument. The
 * constructor only builds; Form_Load() then connects, raises the open flag and reads the first
 * values. Input handlers call the setter named in the control's table row and beep when it is not
 * done. Closing unloads once and then destroys the panel, later if a handler still holds it.
 */
#include "service_panels/service_panel.h"

#include "link/call_result.h"
#include "link/form_status_receiver.h"
#include "platform/beep.h"
#include "platform/controls.h"
#include "platform/form_builder.h"
#include "platform/number_text.h"
#include "platform/placement.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace halvorn::service_panels {

namespace {

constexpr uint32_t DisplayForeColor = 0x0000FF00; // green
constexpr uint32_t DisplayBackColor = 0x00000000; // black

bool isEnterKey(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    // The cast is valid only after the type check above. Return and the keypad's Enter are
    // different keys in Qt, so both are tested.
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Whole millimetres from tenths, a half away from zero: 85 -> 9, -85 -> -9.
int32_t wholeMillimetres(int32_t tenths) {
    const int64_t t = tenths;
    // Division drops the fraction, so 5 is added with the sign of the value: 84 gives 89 / 10 = 8,
    // and -85 gives -90 / 10 = -9. The 64-bit sum cannot overflow at the ends of the int32_t
    // range.
    return static_cast<int32_t>((t + (t < 0 ? -5 : 5)) / 10);
}

} // namespace

QString showText(design::Show show, int32_t value) {
    switch (show) {
    case design::Show::WorkingDistance:
        return QString::number(wholeMillimetres(value)) + QStringLiteral("mm");
    case design::Show::LoadCurrent:
        return QString::number(value) + QStringLiteral("uA");
    case design::Show::Number:
    case design::Show::EmptyWhenZero:
        break;
    }
    return QString::number(value);
}

void limitToDesignSize(QWidget& window, QSize designSize) {
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QSize size = window.size();
    // boundedTo() limits width and height separately: 500 x 100 against a design of 300 x 200
    // becomes 300 x 100.
    if (size.width() > designSize.width() || size.height() > designSize.height())
        window.resize(size.boundedTo(designSize));
}

ServicePanel::Hold::Hold(ServicePanel& panel) : panel_(panel) {
    ++panel_.holds_;
}

ServicePanel::Hold::~Hold() {
    // Handlers can nest, since running pending events may start another one, so only the last Hold
    // to end carries out a postponed destruction.
    if (--panel_.holds_ == 0 && panel_.destroyPending_)
        panel_.deleteLater();
}

ServicePanel::ServicePanel(const design::Panel& panelDesign, const PanelServices& services,
                           QAction* toolsItem)
    : Winsock1(new link::FormStatusReceiver(*this, *this, services.window.messageBox,
                                            services.window.status)),
      colctl_(services.window.colctl), beep_(services.window.beep), design_(panelDesign),
      openFlag_(services.openFlags.*panelDesign.openFlag), toolsItem_(toolsItem) {
    platform::setUpForm(*this, design_.name, QString::fromLatin1(design_.caption));
    // Only the menu window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControls();
}

ServicePanel::~ServicePanel() = default;

void ServicePanel::buildControls() {
    platform::FormBuilder form(*this);
    // The handlers and valueBoxes_ keep references to these table rows, not copies, so the design
    // must outlive the panel.
    for (const design::Control& c : design_.controls) {
        const platform::DesignRect rect{c.left, c.top, c.width, c.height};
        switch (c.kind) {
        case design::Kind::Caption:
            form.label(c.name, QString::fromLatin1(c.text), rect);
            break;
        case design::Kind::Display:
            form.label(c.name, QString(), rect,
                       {.foreColor = DisplayForeColor, .backColor = DisplayBackColor});
            break;
        case design::Kind::ValueBox: {
            QLineEdit* box = form.textBox(c.name, rect);
            box->installEventFilter(this);
            valueBoxes_.emplace_back(box, &c);
            break;
        }
        case design::Kind::UpDown: {
            platform::UpDown* upd = form.upDown(c.name, rect);
            connect(upd, &platform::UpDown::changed, this,
                    [this, upd, &c] { UpDown_Change(*upd, c); });
            break;
        }
        case design::Kind::Slider: {
            QScrollBar* bar = form.scrollBar(c.name, rect, Qt::Horizontal);
            // Range and steps are set before the signals are connected, so nothing is sent to the
            // instrument while the panel is being built.
            bar->setRange(c.range.min, c.range.max);
            bar->setSingleStep(c.range.smallStep);
            bar->setPageStep(c.range.largeStep);
            // As the scroll bar control did: a scroll event for each step of a
            // drag, and a change event once the value is set.
            bar->setTracking(false);
            auto handler = [this, bar, &c] { Slider_Change(*bar, c); };
            connect(bar, &QScrollBar::sliderMoved, this, handler);
            connect(bar, &QScrollBar::valueChanged, this, handler);
            break;
        }
        case design::Kind::Button:
            form.button(c.name, QString::fromLatin1(c.text), rect);
            break;
        }
    }
}

void ServicePanel::Form_Load() {
    if (loaded_)
        return;
    loaded_ = true;
    platform::makeTopmost(*this);
    platform::setTwipsSize(*this, design_.place.width, design_.place.height);
    designSize_ = size();
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    Winsock1->connectToService();
    openFlag_ = true;
    loadValues();
}

void ServicePanel::loadValues() {
    for (const design::LoadRead& read : design_.loads) {
        // The reads are independent: one that fails is skipped and the rest still run.
        const std::optional<int16_t> value = (colctl_.*read.get)();
        if (!value)
            continue;
        writeValue(read.target, read.show, *value);
        if (read.slider)
            writeValue(read.slider, read.show, *value);
    }
}

void ServicePanel::writeValue(const char* target, design::Show show, int32_t value) {
    QWidget* widget = control<QWidget>(target);
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        // Setting the bar's value can emit valueChanged, which runs Slider_Change(). The flag
        // makes that handler return, so a value just read is not sent back as a new setting.
        Updating = true;
        platform::writeScrollValue(*bar, value);
        Updating = false;
        return;
    }
    QString text;
    if (show == design::Show::EmptyWhenZero) {
        // Zero leaves the text empty, and the setText() below then clears the control.
        if (value != 0)
            return;
    } else {
        text = showText(show, value);
    }
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        box->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
}

void ServicePanel::SemProc(int32_t& lval, int16_t& ival) {
    // The loop goes on after a match, so one code may feed several controls.
    for (const design::Route& route : design_.routes)
        if (route.code == ival)
            writeValue(route.target, route.show, lval);
}

void ServicePanel::letPendingEventsRun() {
    QCoreApplication::processEvents();
}

void ServicePanel::ValueBox_KeyPress(QLineEdit& box, const design::Control& c) {
    // Must come before the events run: the panel may be closed meanwhile, and box and the members
    // used below have to survive until this handler ends.
    Hold hold(*this);
    std::optional<int16_t> result;
    // A number that does not fit 16 bits is not sent and counts as refused.
    if (const auto value = platform::toInt16(platform::leadingNumber(box.text())))
        result = (colctl_.*c.set)(*value);
    letPendingEventsRun();
    if (link::isDone(result))
        return;
    beep_.beep();
    if (unloaded_)
        return;
    // The instrument's value again; when it cannot be read either, none at
    // all rather than the refused one.
    const std::optional<int16_t> value = (colctl_.*c.get)();
    box.setText(value ? showText(design::Show::Number, *value) : QString());
}

void ServicePanel::UpDown_Change(platform::UpDown& upd, const design::Control& c) {
    Hold hold(*this);
    // The control reports a direction, not an amount: 1 steps up and any other value steps down.
    const int16_t step = upd.value() == 1 ? 1 : -1;
    const std::optional<int16_t> result = (colctl_.*c.set)(step);
    letPendingEventsRun();
    if (!link::isDone(result))
        beep_.beep();
}

void ServicePanel::Slider_Change(QScrollBar& bar, const design::Control& c) {
    // Set while writeValue() moves the bar; only changes that come from elsewhere are sent.
    if (Updating)
        return;
    // While the thumb is dragged its position is the value the engineer sees.
    const std::optional<int16_t> result =
        (colctl_.*c.set)(static_cast<int16_t>(bar.sliderPosition()));
    if (!link::isDone(result))
        beep_.beep();
}

bool ServicePanel::eventFilter(QObject* watched, QEvent* event) {
    if (isEnterKey(*event)) {
        // The one filter serves every value box, so the watched object is matched to its table row
        // to find the right setter and getter.
        for (const auto& [box, c] : valueBoxes_)
            if (box == watched)
                ValueBox_KeyPress(*static_cast<QLineEdit*>(watched), *c);
    }
    // The key goes on to the box unchanged.
    return QWidget::eventFilter(watched, event);
}

void ServicePanel::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
    destroyWhenIdle();
}

void ServicePanel::Form_Unload() {
    if (unloaded_)
        return;
    // Set before the steps below, so a second close during them does not repeat the unload.
    unloaded_ = true;
    openFlag_ = false;
    // The item may be null from the start, and the QPointer also becomes null if the action is
    // deleted before the panel.
    if (toolsItem_)
        toolsItem_->setChecked(false);
    unloadSteps();
    Winsock1->close();
}

void ServicePanel::destroyWhenIdle() {
    // With a handler still running, the destruction is left to the last Hold.
    if (holds_ > 0)
        destroyPending_ = true;
    else
        deleteLater();
}

void ServicePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (loaded_)
        limitToDesignSize(*this, designSize_);
}

} // namespace halvorn::service_panels
