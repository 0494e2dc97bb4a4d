/*
 * Works a window of the test's own process by the object names of its controls, and records a test
 * failure at the caller's place when a control is missing or unfit. Most methods start from
 * lookUp(), which has already reported the failure when it returns null, so they just stop.
 * window_ can be null, which is why it is checked even after window() has returned a reference.
 * whenModal() stands apart: it must be called before the step that opens a modal window, because
 * that step blocks.
 */
#include "tests/support/window_driver.h"

#include "link/status_receiver.h"
#include "platform/controls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVariant>

namespace halvorn::test {

namespace {

// Recording a failure does not return from the test function, so the code after a call must cope
// with the missing control itself.
void fail(const QString& message, Where where) {
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
}

} // namespace

WindowDriver::~WindowDriver() = default;

QWidget& WindowDriver::window(Where where) const {
    if (window_)
        return *window_;
    fail(QStringLiteral("no window to drive (never given, or destroyed)"), where);
    return standIn<QWidget>();
}

QString WindowDriver::windowName() const {
    if (!window_)
        return QStringLiteral("(no window)");
    const QString name = window_->objectName();
    const QString kind = QString::fromLatin1(window_->metaObject()->className());
    // The name is left out when the class already ends with it: "Form2" of class "app::Form2"
    // reads "app::Form2", while "main" of class QDialog reads "main (QDialog)".
    return name.isEmpty() || kind.endsWith(name) ? kind : name + QStringLiteral(" (") + kind + u')';
}

QObject* WindowDriver::lookUp(const QString& name, Where where) const {
    QWidget& top = window(where);
    if (!window_)
        return nullptr;
    if (top.objectName() == name)
        return &top;
    // Other objects, such as layouts, may bear the same name, so only widgets and actions count.
    // Two matches are a failure too: taking the first could work the wrong control unnoticed.
    QList<QObject*> found;
    for (QObject* child : top.findChildren<QObject*>(name))
        if (child->isWidgetType() || qobject_cast<QAction*>(child))
            found << child;
    if (found.size() == 1)
        return found.front();
    fail(found.isEmpty() ? QStringLiteral("window %1 has no control \"%2\"").arg(windowName(), name)
                         : QStringLiteral("window %1 has %2 controls named \"%3\"")
                               .arg(windowName())
                               .arg(found.size())
                               .arg(name),
         where);
    return nullptr;
}

// Matches as lookUp() does but records no failure, and is also true for a name that several
// controls share.
bool WindowDriver::has(const QString& name) const {
    if (!window_)
        return false;
    if (window_->objectName() == name)
        return true;
    for (QObject* child : window_->findChildren<QObject*>(name))
        if (child->isWidgetType() || qobject_cast<QAction*>(child))
            return true;
    return false;
}

void WindowDriver::wrongKind(const QObject& found, const QString& name, const char* kind,
                             Where where) const {
    fail(QStringLiteral("control \"%1\" of window %2 is a %3, not a %4")
             .arg(name, windowName(), QString::fromLatin1(found.metaObject()->className()),
                  QString::fromLatin1(kind)),
         where);
}

// Replaces the whole text in one step and sends no key events; type() is for code that reacts to
// keys. A combo box that is not editable is reported as the wrong kind.
void WindowDriver::enter(const QString& name, const QString& text, Where where) const {
    QObject* target = lookUp(name, where);
    if (auto* box = qobject_cast<QLineEdit*>(target))
        box->setText(text);
    else if (auto* list = qobject_cast<QComboBox*>(target); list && list->isEditable())
        list->setEditText(text);
    else if (target)
        wrongKind(*target, name, "QLineEdit", where);
}

void WindowDriver::type(const QString& name, const QString& keys, Where where) const {
    QTest::keyClicks(&control(name, where), keys);
}

void WindowDriver::key(const QString& name, Qt::Key key, Where where) const {
    QTest::keyClick(&control(name, where), key);
}

// Null means that the failure is already recorded, here or in lookUp().
QComboBox* WindowDriver::listOf(const QString& name, Where where) const {
    QObject* target = lookUp(name, where);
    auto* list = qobject_cast<QComboBox*>(target);
    if (target && !list)
        wrongKind(*target, name, "QComboBox", where);
    return list;
}

void WindowDriver::pick(const QString& name, int index, Where where) const {
    QComboBox* list = listOf(name, where);
    if (!list)
        return;
    if (index < 0 || index >= list->count()) {
        fail(QStringLiteral("list \"%1\" of window %2 has no entry %3 (it has %4)")
                 .arg(name, windowName())
                 .arg(index)
                 .arg(list->count()),
             where);
        return;
    }
    list->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so it is
    // emitted by hand, also when the entry was current already.
    emit list->activated(index);
}

void WindowDriver::pick(const QString& name, const QString& entry, Where where) const {
    QComboBox* list = listOf(name, where);
    if (!list)
        return;
    // The match is exact and case-sensitive, and the first of several equal entries is taken.
    const int index = list->findText(entry);
    if (index < 0) {
        fail(QStringLiteral("list \"%1\" of window %2 has no entry \"%3\"")
                 .arg(name, windowName(), entry),
             where);
        return;
    }
    pick(name, index, where);
}

// The handlers run before this returns: if one opens a modal window with its own event loop, the
// call lasts until that window closes. A disabled button ignores the click, and no failure is
// recorded.
void WindowDriver::click(const QString& name, Where where) const {
    QObject* target = lookUp(name, where);
    if (auto* action = qobject_cast<QAction*>(target))
        action->trigger();
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->click();
    else if (target)
        wrongKind(*target, name, "button or menu item", where);
}

void WindowDriver::setChecked(const QString& name, bool checked, Where where) const {
    // lookUp() comes first so that a missing control is reported once, not again by isChecked().
    // The state is changed by a click, so the program's handlers run, and a control already in the
    // wanted state is left alone.
    if (lookUp(name, where) && isChecked(name, where) != checked)
        click(name, where);
}

void WindowDriver::stepUp(const QString& name, Where where) const {
    control<platform::UpDown>(name, where).upButton()->click();
}

void WindowDriver::stepDown(const QString& name, Where where) const {
    control<platform::UpDown>(name, where).downButton()->click();
}

void WindowDriver::slide(const QString& name, QAbstractSlider::SliderAction action,
                         Where where) const {
    // Emits actionTriggered() as a user's step does, which setValue() would not.
    control<QAbstractSlider>(name, where).triggerAction(action);
}

QString WindowDriver::text(const QString& name, Where where) const {
    QObject* target = lookUp(name, where);
    if (!target)
        return {};
    if (target == window_.data())
        return window_->windowTitle();
    // The first property the control has decides, even when its text is empty; an unknown property
    // gives an invalid QVariant.
    for (const char* property : {"currentText", "text", "title", "plainText"}) {
        const QVariant value = target->property(property);
        if (value.isValid())
            return value.toString();
    }
    wrongKind(*target, name, "control with a text", where);
    return {};
}

int WindowDriver::value(const QString& name, Where where) const {
    QObject* target = lookUp(name, where);
    if (!target)
        return 0;
    if (auto* spin = qobject_cast<platform::UpDown*>(target))
        return spin->value();
    const QVariant value = target->property("value");
    if (value.isValid())
        return value.toInt();
    wrongKind(*target, name, "control with a value", where);
    return 0;
}

bool WindowDriver::isChecked(const QString& name, Where where) const {
    QObject* target = lookUp(name, where);
    if (!target)
        return false;
    const QVariant checked = target->property("checked");
    // After a failure the invalid value still reads as false below.
    if (!checked.isValid())
        wrongKind(*target, name, "control with a check mark", where);
    return checked.toBool();
}

bool WindowDriver::isEnabled(const QString& name, Where where) const {
    // Read as a property because widgets and actions share only QObject as a base, yet both have
    // "enabled".
    return control<QObject>(name, where).property("enabled").toBool();
}

bool WindowDriver::isVisible(const QString& name, Where where) const {
    return control<QObject>(name, where).property("visible").toBool();
}

// Not the opposite of isVisible() for a widget: one that is not hidden itself, in a window not
// shown yet, is neither visible nor hidden. An action has only its "visible" property, so there it
// is the opposite. A missing control gives false.
bool WindowDriver::isHidden(const QString& name, Where where) const {
    QObject* target = lookUp(name, where);
    if (auto* widget = qobject_cast<QWidget*>(target))
        return widget->isHidden();
    return target && !target->property("visible").toBool();
}

void WindowDriver::semProc(int16_t code, int32_t value, Where where) const {
    auto* target = dynamic_cast<link::SemProcTarget*>(&window(where));
    if (!target) {
        // Without a window, window() has recorded the failure already.
        if (window_)
            fail(QStringLiteral("window %1 takes no status events").arg(windowName()), where);
        return;
    }
    // The target takes the value first and the code second, the reverse of this method's order.
    target->SemProc(value, code);
}

// Ok and Cancel need controls named IDOK and IDCANCEL. The close box and Escape go to the window
// itself, which may refuse to close.
void WindowDriver::end(Ending ending, Where where) const {
    switch (ending) {
    case Ending::Ok:
        click(QStringLiteral("IDOK"), where);
        break;
    case Ending::Cancel:
        click(QStringLiteral("IDCANCEL"), where);
        break;
    case Ending::CloseBox:
        window(where).close();
        break;
    case Ending::Escape:
        QTest::keyClick(&window(where), Qt::Key_Escape);
        break;
    case Ending::None:
        break;
    }
}

void WindowDriver::runDeferredDeletes() {
    // Objects given to deleteLater() wait for the event loop, to which a running test function has
    // not returned; this deletes them now. window_ may be null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void whenModal(std::function<void(QWidget&)> action) {
    // A timer, because the caller will be blocked inside the modal window's event loop, where
    // timers still fire. It keeps looking until a modal window is visible.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped first, so one call serves one window. The deletion is deferred because the
        // timer's connection owns this running lambda and the action in it.
        timer->stop();
        timer->deleteLater();
        action(*modal);
        // A dialog the action left open is rejected, or the blocked caller would never go on. The
        // action must not delete the window outright, as it is used again here.
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start(10);
}

} // namespace halvorn::test
