#include "controls.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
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

} // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), m_up(arrowButton(Qt::UpArrow, this)),
      m_down(arrowButton(Qt::DownArrow, this)) {
    setFocusPolicy(Qt::StrongFocus);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(0); });
}

QAbstractButton* UpDown::upButton() const {
    return m_up;
}

QAbstractButton* UpDown::downButton() const {
    return m_down;
}

void UpDown::step(int value) {
    m_value = value;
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
    m_up->setGeometry(0, 0, width(), upHeight);
    m_down->setGeometry(0, upHeight, width(), height() - upHeight);
}

OptionGroup::OptionGroup(SelectRun run, QObject* parent) : QObject(parent), m_run(run) {}

int OptionGroup::add(QRadioButton* button, Handler handler) {
    Q_ASSERT(button && indexOf(button) < 0);
    button->setAutoExclusive(false);
    m_options.push_back({button, std::move(handler)});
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
    return int(m_options.size()) - 1;
}

void OptionGroup::select(QRadioButton* button) {
    select(indexOf(button));
}

void OptionGroup::select(int index) {
    if (!button(index))
        return;
    const bool changed = check(index);
    if (changed || m_run == SelectRun::Always)
        run(index);
}

void OptionGroup::unselect(QRadioButton* button) {
    if (button && indexOf(button) >= 0)
        button->setChecked(false);
}

void OptionGroup::clear() {
    for (const Option& option : m_options)
        if (option.button)
            option.button->setChecked(false);
}

QRadioButton* OptionGroup::selected() const {
    return button(selectedIndex());
}

int OptionGroup::selectedIndex() const {
    for (int i = 0; i < count(); ++i)
        if (m_options[i].button && m_options[i].button->isChecked())
            return i;
    return -1;
}

QRadioButton* OptionGroup::button(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return m_options[index].button;
}

int OptionGroup::indexOf(const QRadioButton* button) const {
    for (int i = 0; i < count(); ++i)
        if (m_options[i].button == button)
            return i;
    return -1;
}

bool OptionGroup::check(int index) {
    QRadioButton* chosen = m_options[index].button;
    const bool wasChecked = chosen->isChecked();
    chosen->setChecked(true);
    for (const Option& option : m_options)
        if (option.button && option.button != chosen)
            option.button->setChecked(false);
    return !wasChecked;
}

void OptionGroup::run(int index) {
    // Copied: the handler may add to the group and move the vector.
    const Handler handler = m_options[index].handler;
    if (handler)
        handler();
}

ComboSelection::ComboSelection(QComboBox* combo, SelectRun run, Handler handler, QObject* parent)
    : QObject(parent), m_combo(combo), m_run(run), m_handler(std::move(handler)) {
    Q_ASSERT(combo);
    // activated() comes only from the engineer, never from code.
    connect(combo, &QComboBox::activated, this, [this] {
        if (m_handler && !m_finishingEdit)
            m_handler();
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
        connect(editor, &QLineEdit::editingFinished, this, [this] { m_finishingEdit = false; });
    }
}

bool ComboSelection::eventFilter(QObject* watched, QEvent* event) {
    const bool byEditor = watched == m_combo || (m_combo && watched == m_combo->lineEdit());
    bool finishes = false;
    switch (event->type()) {
    case QEvent::FocusOut:
        // Not while its list is open: the box then loses the focus to the
        // list, on the way to a pick.
        finishes = byEditor && !m_combo->view()->isVisible();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        finishes = byEditor && (key == Qt::Key_Return || key == Qt::Key_Enter);
        m_finishingEdit = false;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        m_finishingEdit = false;
        break;
    default:
        break;
    }
    if (finishes) {
        m_finishingEdit = true;
        QMetaObject::invokeMethod(
            this, [this] { m_finishingEdit = false; }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

bool ComboSelection::select(int index) {
    if (!m_combo || index < 0 || index >= m_combo->count())
        return false;
    const bool changed = m_combo->currentIndex() != index;
    m_combo->setCurrentIndex(index);
    if ((changed || m_run == SelectRun::Always) && m_handler)
        m_handler();
    return true;
}

bool writeScrollValue(QAbstractSlider& bar, long long value) {
    if (value < bar.minimum() || value > bar.maximum())
        return false;
    bar.setValue(int(value));
    return true;
}

} // namespace halvorn::platform
