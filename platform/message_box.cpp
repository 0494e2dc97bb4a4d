#include "message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>
#include <vector>

namespace halvorn::platform {

namespace {

using Pair = std::pair<QMessageBox::StandardButton, MessageBox::Answer>;

// The buttons of each kind of box, in the order Windows shows them; the first
// is the default button.
std::vector<Pair> buttonsOf(MessageBox::Buttons buttons) {
    switch (buttons) {
    case MessageBox::OkOnly:
        return {{QMessageBox::Ok, MessageBox::Ok}};
    case MessageBox::OkCancel:
        return {{QMessageBox::Ok, MessageBox::Ok}, {QMessageBox::Cancel, MessageBox::Cancel}};
    case MessageBox::AbortRetryIgnore:
        return {{QMessageBox::Abort, MessageBox::Abort},
                {QMessageBox::Retry, MessageBox::Retry},
                {QMessageBox::Ignore, MessageBox::Ignore}};
    case MessageBox::YesNoCancel:
        return {{QMessageBox::Yes, MessageBox::Yes},
                {QMessageBox::No, MessageBox::No},
                {QMessageBox::Cancel, MessageBox::Cancel}};
    case MessageBox::YesNo:
        return {{QMessageBox::Yes, MessageBox::Yes}, {QMessageBox::No, MessageBox::No}};
    case MessageBox::RetryCancel:
        return {{QMessageBox::Retry, MessageBox::Retry}, {QMessageBox::Cancel, MessageBox::Cancel}};
    }
    return {{QMessageBox::Ok, MessageBox::Ok}};
}

QMessageBox::Icon iconOf(MessageBox::Icon icon) {
    switch (icon) {
    case MessageBox::NoIcon:
        return QMessageBox::NoIcon;
    case MessageBox::Critical:
        return QMessageBox::Critical;
    case MessageBox::Question:
        return QMessageBox::Question;
    case MessageBox::Exclamation:
        return QMessageBox::Warning;
    case MessageBox::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A box without a title of its own carries the program's name, as on Windows.
QString titleOr(const QString& title) {
    return title.isEmpty() ? QApplication::applicationName() : title;
}

} // namespace

MessageBox::Answer MessageBox::defaultAnswer(Buttons buttons) {
    return buttonsOf(buttons).front().second;
}

MessageBox::Answer SystemMessageBox::show(const QString& text, const QString& title,
                                          Buttons buttons, Icon icon) {
    // Owned by the active window so that it stays above a topmost window.
    QMessageBox box(iconOf(icon), titleOr(title), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<Pair> pairs = buttonsOf(buttons);
    for (const auto& [standard, answer] : pairs)
        box.addButton(standard);
    box.setDefaultButton(pairs.front().first);
    const int clicked = box.exec();
    for (const auto& [standard, answer] : pairs)
        if (clicked == standard)
            return answer;
    // Closed without a button: the box's escape answer.
    return pairs.size() == 1 ? pairs.front().second : pairs.back().second;
}

void SystemMessageBox::notify(const QString& text, const QString& title, Icon icon) {
    // Parented to nothing and not modal, so the window goes on while it is up;
    // above the topmost windows of the suite, or it could not be seen. A box
    // left open must not keep the program running once its windows are closed.
    auto* box = new QMessageBox(iconOf(icon), titleOr(title), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->show();
}

} // namespace halvorn::platform
