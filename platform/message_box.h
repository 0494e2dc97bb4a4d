// Message boxes, as a service a window receives, so tests can record them and
// answer them in advance instead of blocking on a modal box.
#pragma once

#include <QString>

namespace halvorn::platform {

class MessageBox {
public:
    // The answers keep the numbers a Windows message box returns.
    enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
    enum Buttons { OkOnly, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
    enum Icon { NoIcon, Critical, Question, Exclamation, Information };

    virtual ~MessageBox() = default;

    // The answer of a box's first button, its default: Enter answers it.
    static Answer defaultAnswer(Buttons buttons);

    // Modal: returns when the engineer has answered.
    virtual Answer show(const QString& text, const QString& title = {}, Buttons buttons = OkOnly,
                        Icon icon = NoIcon) = 0;

    // Shown without blocking the caller (a control's own report, such as a
    // socket error): the window goes on while the box is up.
    virtual void notify(const QString& text, const QString& title = {}, Icon icon = NoIcon) = 0;
};

// Real boxes on the desktop.
class SystemMessageBox final : public MessageBox {
public:
    Answer show(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    void notify(const QString& text, const QString& title, Icon icon) override;
};

} // namespace halvorn::platform
