#include "controls.h"

#include "placement.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidgetItem>
#include <QToolButton>

namespace halvorn::platform {

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // The spin button as a whole takes the focus, not its arrows.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

class ReturnClicks final : public QObject {
public:
    explicit ReturnClicks(QAbstractButton& button) : QObject(&button), button_(button) {
        button.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &button_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // Holding the key must not start a program again and again.
        if (!key->isAutoRepeat())
            button_.click();
        return true;
    }

private:
    QAbstractButton& button_;
};

} // namespace

void clickOnReturn(QAbstractButton& button) {
    // Once: a second filter would click twice.
    static const char Marker[] = "halvornClicksOnReturn";
    if (button.property(Marker).toBool())
        return;
    button.setProperty(Marker, true);
    new ReturnClicks(button);
}

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(arrowButton(Qt::UpArrow, this)),
      down_(arrowButton(Qt::DownArrow, this)) {
    setFocusPolicy(Qt::StrongFocus);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(0); });
}

QAbstractButton* UpDown::upButton() const {
    return up_;
}

QAbstractButton* UpDown::downButton() const {
    return down_;
}

void UpDown::step(int value) {
    value_ = value;
    emit changed();
}

void UpDown::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        step(1);
        break;
    case Qt::Key_Down:
        step(0);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void UpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int upHeight = height() / 2;
    up_->setGeometry(0, 0, width(), upHeight);
    down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

OptionGroup::OptionGroup(SelectRun run, QObject* parent) : QObject(parent), run_(run) {}

int OptionGroup::add(QRadioButton* button, Handler handler) {
    Q_ASSERT(button && indexOf(button) < 0);
    button->setAutoExclusive(false);
    options_.push_back({button, std::move(handler), (button->focusPolicy() & Qt::TabFocus) != 0});
    button->installEventFilter(this);
    // Whatever changes the selection, also a write that bypasses the group.
    connect(button, &QAbstractButton::toggled, this, &OptionGroup::updateTabStop);
    // clicked() comes only from the engineer (mouse or keyboard), never from
    // setChecked(). Without auto-exclusivity a click on the selected option
    // unchecks it: that click changed nothing, so it is checked again.
    connect(button, &QAbstractButton::clicked, this, [this, button](bool checked) {
        const int index = indexOf(button);
        if (index < 0)
            return;
        check(index);
        if (checked)
            run(index);
    });
    updateTabStop();
    return int(options_.size()) - 1;
}

bool OptionGroup::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        updateTabStop();
        break;
    case QEvent::KeyPress: {
        const int from = indexOf(qobject_cast<QRadioButton*>(watched));
        if (from < 0)
            break;
        int step = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            step = 1;
            break;
        default:
            return false;
        }
        // The keys stay in the group, also where there is no other choice.
        const int to = nextChoosable(from, step);
        if (to >= 0) {
            QRadioButton* button = options_[to].button;
            button->setFocus(Qt::OtherFocusReason);
            // Last: its handler may do anything, even close the window.
            button->click();
        }
        return true;
    }
    default:
        break;
    }
    return false;
}

bool OptionGroup::choosable(int index) const {
    const QRadioButton* candidate = button(index);
    return candidate && candidate->isEnabled() && candidate->isVisibleTo(candidate->window());
}

int OptionGroup::nextChoosable(int from, int step) const {
    for (int i = 1; i < count(); ++i) {
        const int index = ((from + step * i) % count() + count()) % count();
        if (choosable(index))
            return index;
    }
    return -1;
}

void OptionGroup::updateTabStop() {
    int entry = selectedIndex();
    if (!choosable(entry)) {
        entry = 0;
        while (entry < count() && !choosable(entry))
            ++entry;
    }
    for (int i = 0; i < count(); ++i) {
        QRadioButton* option = options_[i].button;
        if (!option)
            continue;
        Qt::FocusPolicy policy = option->focusPolicy();
        if (i == entry && options_[i].tabStop)
            policy = Qt::FocusPolicy(policy | Qt::TabFocus);
        else
            policy = Qt::FocusPolicy(policy & ~Qt::TabFocus);
        option->setFocusPolicy(policy);
    }
}

void OptionGroup::select(QRadioButton* button) {
    select(indexOf(button));
}

void OptionGroup::select(int index) {
    if (!button(index))
        return;
    const bool changed = check(index);
    if (changed || run_ == SelectRun::Always)
        run(index);
}

void OptionGroup::unselect(QRadioButton* button) {
    if (button && indexOf(button) >= 0)
        button->setChecked(false);
}

void OptionGroup::clear() {
    for (const Option& option : options_)
        if (option.button)
            option.button->setChecked(false);
}

QRadioButton* OptionGroup::selected() const {
    return button(selectedIndex());
}

int OptionGroup::selectedIndex() const {
    for (int i = 0; i < count(); ++i)
        if (options_[i].button && options_[i].button->isChecked())
            return i;
    return -1;
}

QRadioButton* OptionGroup::button(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return options_[index].button;
}

int OptionGroup::indexOf(const QRadioButton* button) const {
    for (int i = 0; i < count(); ++i)
        if (options_[i].button == button)
            return i;
    return -1;
}

bool OptionGroup::check(int index) {
    QRadioButton* chosen = options_[index].button;
    const bool wasChecked = chosen->isChecked();
    chosen->setChecked(true);
    for (const Option& option : options_)
        if (option.button && option.button != chosen)
            option.button->setChecked(false);
    return !wasChecked;
}

void OptionGroup::run(int index) {
    // Copied: the handler may add to the group and move the vector.
    const Handler handler = options_[index].handler;
    if (handler)
        handler();
}

ComboSelection::ComboSelection(QComboBox* combo, SelectRun run, Handler handler, QObject* parent)
    : QObject(parent), combo_(combo), run_(run), handler_(std::move(handler)) {
    Q_ASSERT(combo);
    // activated() comes only from the engineer, never from code.
    connect(combo, &QComboBox::activated, this, [this] {
        if (handler_ && !finishingEdit_)
            handler_();
    });
    if (QLineEdit* editor = combo->lineEdit()) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        // The box hands Enter and the loss of the focus on to its editor, which
        // then finishes the edit. The filters mark such an event; any other
        // input, an editingFinished() (this connection comes after the box's
        // own, which reports the match), or a queued reset ends the mark.
        for (QObject* watched : {static_cast<QObject*>(combo), static_cast<QObject*>(editor),
                                 static_cast<QObject*>(combo->view()),
                                 static_cast<QObject*>(combo->view()->viewport())})
            watched->installEventFilter(this);
        connect(editor, &QLineEdit::editingFinished, this, [this] { finishingEdit_ = false; });
    }
}

QComboBox* ComboSelection::combo() const {
    return qobject_cast<QComboBox*>(combo_.data());
}

bool ComboSelection::eventFilter(QObject* watched, QEvent* event) {
    QComboBox* combo = nullptr;
    bool finishes = false;
    switch (event->type()) {
    case QEvent::FocusOut:
        // Not while its list is open: the box then loses the focus to the
        // list, on the way to a pick.
        combo = this->combo();
        finishes = combo && (watched == combo || watched == combo->lineEdit()) &&
                   !combo->view()->isVisible();
        break;
    case QEvent::KeyPress: {
        combo = this->combo();
        const int key = static_cast<QKeyEvent*>(event)->key();
        finishes = combo && (watched == combo || watched == combo->lineEdit()) &&
                   (key == Qt::Key_Return || key == Qt::Key_Enter);
        finishingEdit_ = false;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        finishingEdit_ = false;
        break;
    default:
        break;
    }
    if (finishes) {
        finishingEdit_ = true;
        QMetaObject::invokeMethod(
            this, [this] { finishingEdit_ = false; }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

bool ComboSelection::select(int index) {
    QComboBox* combo = this->combo();
    if (!combo || index < 0 || index >= combo->count())
        return false;
    const bool changed = combo->currentIndex() != index;
    combo->setCurrentIndex(index);
    if ((changed || run_ == SelectRun::Always) && handler_)
        handler_();
    return true;
}

bool writeScrollValue(QAbstractSlider& bar, long long value) {
    if (value < bar.minimum() || value > bar.maximum())
        return false;
    bar.setValue(int(value));
    return true;
}

// System colour 15, the face of buttons and of a grid's fixed cells.
constexpr uint32_t ButtonFaceColour = 0x8000000F;

QTableWidgetItem* gridCell(const QString& text, GridCell kind) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    if (kind == GridCell::Heading)
        // The application's palette: the grid's own may carry the window's
        // background in its button role.
        item->setBackground(designColor(ButtonFaceColour).value_or(QColor(Qt::lightGray)));
    return item;
}

void makeCaptionBold(QGroupBox& frame) {
    QFont regular = frame.font();
    regular.setBold(false);
    // A control with a font of its own keeps it; the rest keep the regular weight.
    for (QWidget* child : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_SetFont))
            child->setFont(regular);
    QFont bold = frame.font();
    bold.setBold(true);
    frame.setFont(bold);
}

} // namespace halvorn::platform
