// Works a window by its controls' names, as the engineer does: types into a
// box, presses Enter, picks a list entry, clicks, steps a spin button, and
// reads back what the window shows.
//
// A name the window does not have (or a control of another kind, a list
// entry the list lacks) fails the test at once, naming the control and the
// window, at the line of the test that asked. Qt Test cannot leave a test
// function from a helper without an exception, which would end the whole
// test program, so the body goes on: a driver on a missing control does
// nothing, a reading gives an empty value, control() a blank stand-in. The
// test never crashes on a missing control and is failed all the same.
// Drivers on a window act on its children, QActions included, and on the
// window itself by its own name.
//
//     test::WindowDriver window(form);
//     window.enter("Txtvertgain", "200");
//     window.pressEnter("Txtvertgain");
//     QCOMPARE(window.text("Lblvertgain1"), QStringLiteral("200"));
//
// Waiting: QTest::qWaitFor with test::WaitTimeout, then compare, so that a
// failure shows both sides:
//
//     (void)QTest::qWaitFor([&] { return window.text("CmbMag") == " 1200"; }, test::WaitTimeout);
//     QCOMPARE(window.text("CmbMag"), QStringLiteral(" 1200"));
#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <type_traits>
#include <vector>

namespace halvorn::test {

// How long a test waits for what another party does (a socket, a process,
// the window manager): generous, as a loaded CI machine is slow.
inline constexpr int WaitTimeout = 20000;

using Where = std::source_location;

// How a test ends a dialog: by its OK (IDOK) or Cancel (IDCANCEL) button,
// its close box, the Escape key, or not at all.
enum class Ending { Ok, Cancel, CloseBox, Escape, None };

class WindowDriver {
public:
    WindowDriver() = default;
    explicit WindowDriver(QWidget& window) { drive(window); }
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;
    virtual ~WindowDriver();

    // The window the drivers work on from now on.
    void drive(QWidget& window) { window_ = &window; }
    // Fails the test when there is none, or it has been destroyed.
    QWidget& window(Where where = Where::current()) const;

    // A control by name, of the kind the test expects.
    template <typename Control = QWidget>
    Control& control(const QString& name, Where where = Where::current()) const {
        QObject* found = lookUp(name, where);
        if (auto* typed = dynamic_cast<Control*>(found))
            return *typed;
        if (found)
            wrongKind(*found, name, kindName<Control>(), where);
        return standIn<Control>();
    }
    // Whether the window has a control of that name; for tests of a control's
    // absence only.
    bool has(const QString& name) const;

    // Replaces a box's text (an editable list's edit text), as typed over it.
    void enter(const QString& name, const QString& text, Where where = Where::current()) const;
    // Types key by key into the control that has the name.
    void type(const QString& name, const QString& keys, Where where = Where::current()) const;
    void key(const QString& name, Qt::Key key, Where where = Where::current()) const;
    void pressEnter(const QString& name, Where where = Where::current()) const {
        key(name, Qt::Key_Return, where);
    }
    // Picks a list entry as the engineer does: the entry is selected and the
    // list reports it activated. An entry the list does not have fails.
    void pick(const QString& name, int index, Where where = Where::current()) const;
    void pick(const QString& name, const QString& entry, Where where = Where::current()) const;
    // Clicks a button, an option, a check box or a menu item. A disabled
    // control takes no click, as on the screen.
    void click(const QString& name, Where where = Where::current()) const;
    // Clicks a check box, an option or a menu item when its check mark differs.
    void setChecked(const QString& name, bool checked, Where where = Where::current()) const;
    // The up or down button of a spin button.
    void stepUp(const QString& name, Where where = Where::current()) const;
    void stepDown(const QString& name, Where where = Where::current()) const;
    // A slider's action, as its arrows and track give it.
    void slide(const QString& name, QAbstractSlider::SliderAction action,
               Where where = Where::current()) const;

    // The text a control shows: a box's or label's text, a button's or menu
    // item's caption, a list's current text, a frame's title, a window's title.
    QString text(const QString& name, Where where = Where::current()) const;
    // A slider's or spin button's value.
    int value(const QString& name, Where where = Where::current()) const;
    bool isChecked(const QString& name, Where where = Where::current()) const;
    bool isEnabled(const QString& name, Where where = Where::current()) const;
    // Shown on the screen (the window too).
    bool isVisible(const QString& name, Where where = Where::current()) const;
    // Hidden by the window itself, whether or not the window is shown.
    bool isHidden(const QString& name, Where where = Where::current()) const;

    // A status event straight into the window's SemProc(value, code).
    void semProc(int16_t code, int32_t value, Where where = Where::current()) const;

    // Ends the window as told (see Ending).
    void end(Ending ending, Where where = Where::current()) const;

    // Runs the deferred deletions, as the event loop does once a handler has
    // ended: a closed window that deletes itself goes now.
    static void runDeferredDeletes();

private:
    QObject* lookUp(const QString& name, Where where) const;
    void wrongKind(const QObject& found, const QString& name, const char* kind, Where where) const;
    QString windowName() const;
    QComboBox* listOf(const QString& name, Where where) const;

    template <typename Control> static const char* kindName() {
        static_assert(std::is_base_of_v<QObject, Control>, "controls are QObjects");
        return Control::staticMetaObject.className();
    }

    // A blank control of the kind asked for, owned by the driver, for a test
    // that goes on after a failed look-up.
    template <typename Control> Control& standIn() const {
        using Made = std::conditional_t<
            std::is_same_v<Control, QAbstractButton>, QPushButton,
            std::conditional_t<std::is_same_v<Control, QAbstractSlider>, QScrollBar, Control>>;
        static_assert(std::is_default_constructible_v<Made>, "no stand-in for this kind");
        auto made = std::make_unique<Made>();
        Made& kept = *made;
        standIns_.push_back(std::move(made));
        return kept;
    }

    QPointer<QWidget> window_;
    mutable std::vector<std::unique_ptr<QObject>> standIns_;
};

// Runs `action` on the modal window once the code under test has opened one
// (inside its event loop); a dialog still open after `action` is rejected,
// so a failing test never hangs on it.
void whenModal(std::function<void(QWidget&)> action);

} // namespace halvorn::test
