// Loaded into a program under test with LD_PRELOAD (see ui_driver_client.h),
// so that a process test can work the real program's windows by control name.
// It listens on the local socket named by $HALVORN_UI_DRIVER and answers each
// command line with one line:
//
//   text <name>          "ok <text>": a box's, label's, button's, menu item's
//                        or frame's caption, a combo box's current text
//   value <name>         "ok <n>": a scroll bar's value
//   count <name>         "ok <n>": the number of a list's lines
//   line <name> <n>      "ok <text>": a list's line n, counted from 0
//   checked <name>       "ok 1"/"ok 0": a menu item's or button's check mark
//   enabled <name>       "ok 1"/"ok 0"
//   visible <name>       "ok 1"/"ok 0": whether a control or window is shown
//   enter <name> <text>  "ok": types the text into a box and presses Enter
//   trigger <name>       "ok": clicks a menu item or a button
//   close <name>         "ok": closes the control's window
//   confirm              "ok": from now on every modal window the program
//                        shows is answered with its default button (a message
//                        box's, a dialog's OK), as if the engineer confirmed
//                        everything; the window already shown too
//
// "none" when no control has the name, "error <why>" when the command does
// not fit it. A text's backslashes and line breaks come as \\, \n and \r, so
// that every answer stays one line. Commands run at once, in the program's
// own thread: a command that opens a modal window answers when it closes.
// Without the variable the driver does nothing.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>

namespace {

// Readings are the controls' own properties: the first one a control has.
struct Reading {
    const char* command;
    std::array<const char*, 4> properties; // unused places are null
};

const Reading readings[] = {
    {"text", {"currentText", "text", "title", "plainText"}},
    {"value", {"value"}},
    {"count", {"count"}},
    {"checked", {"checked"}},
    {"enabled", {"enabled"}},
    {"visible", {"visible"}},
};

QObject* findControl(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            return top;
        if (auto* widget = top->findChild<QWidget*>(name))
            return widget;
        if (auto* action = top->findChild<QAction*>(name))
            return action;
    }
    return nullptr;
}

QString oneLine(QString text) {
    return text.replace(u'\\', QLatin1String("\\\\"))
        .replace(u'\n', QLatin1String("\\n"))
        .replace(u'\r', QLatin1String("\\r"));
}

QString read(const QObject* control, const Reading& reading) {
    for (const char* property : reading.properties) {
        if (!property)
            break;
        const QVariant value = control->property(property);
        if (!value.isValid())
            continue;
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("ok 1") : QStringLiteral("ok 0");
        return QStringLiteral("ok ") + oneLine(value.toString());
    }
    return QStringLiteral("error not readable");
}

void pressEnter(QLineEdit* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(box, &release);
}

// The button Enter would press: a message box's default button, else the
// window's default push button.
QPushButton* defaultButton(QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal); box && box->defaultButton())
        return box->defaultButton();
    for (QPushButton* button : modal.findChildren<QPushButton*>())
        if (button->isDefault())
            return button;
    return nullptr;
}

void confirmModalWindows() {
    static bool started = false;
    if (started)
        return;
    started = true;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [answered = QPointer<QWidget>()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == answered)
            return; // each window is answered once
        answered = modal;
        // Queued, so that this handler has returned before the click opens
        // the next modal window (a timer does not fire inside its own handler).
        if (QPushButton* button = defaultButton(*modal))
            QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
    });
    timer->start(50);
}

QString run(const QString& line) {
    const QString command = line.section(u' ', 0, 0);
    const QString name = line.section(u' ', 1, 1);
    if (command == u"confirm") {
        confirmModalWindows();
        return QStringLiteral("ok");
    }
    QObject* control = findControl(name);
    if (!control)
        return QStringLiteral("none");
    for (const Reading& reading : readings) {
        if (command == QLatin1String(reading.command))
            return read(control, reading);
    }
    if (command == u"line") {
        auto* list = qobject_cast<QListWidget*>(control);
        if (!list)
            return QStringLiteral("error not a list");
        const QListWidgetItem* item = list->item(line.section(u' ', 2, 2).toInt());
        if (!item)
            return QStringLiteral("error no such line");
        return QStringLiteral("ok ") + oneLine(item->text());
    }
    if (command == u"enter") {
        auto* box = qobject_cast<QLineEdit*>(control);
        if (!box)
            return QStringLiteral("error not a box");
        box->setText(line.section(u' ', 2));
        pressEnter(box);
        return QStringLiteral("ok");
    }
    if (command == u"trigger") {
        if (auto* action = qobject_cast<QAction*>(control))
            action->trigger();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->click();
        else
            return QStringLiteral("error not clickable");
        return QStringLiteral("ok");
    }
    if (command == u"close") {
        auto* widget = qobject_cast<QWidget*>(control);
        if (!widget)
            return QStringLiteral("error not a window");
        widget->window()->close();
        return QStringLiteral("ok");
    }
    return QStringLiteral("error unknown command");
}

void listen(const QString& name) {
    auto* server = new QLocalServer(qApp);
    // Only the user running the test may work the program.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* client = server->nextPendingConnection()) {
            // A command that opens a modal window runs an event loop of its
            // own, in which the client may go. Its socket is deleted only once
            // no command of it runs any more: deleted inside that loop, it
            // would be gone under its own readyRead signal.
            auto running = std::make_shared<int>(0);
            QObject::connect(client, &QLocalSocket::disconnected, client, [client, running] {
                if (*running == 0)
                    client->deleteLater();
            });
            QObject::connect(client, &QLocalSocket::readyRead, client, [client, running] {
                ++*running;
                while (client->state() == QLocalSocket::ConnectedState && client->canReadLine()) {
                    QString line = QString::fromUtf8(client->readLine());
                    // Only the line end: an entered text keeps its blanks.
                    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
                        line.chop(1);
                    // Closing the last window ends the program only once
                    // control is back in its event loop, after this answer.
                    const QByteArray answer = run(line).toUtf8() + '\n';
                    // A client gone meanwhile: the answer goes nowhere.
                    if (client->state() != QLocalSocket::ConnectedState)
                        break;
                    client->write(answer);
                    client->flush();
                }
                if (--*running == 0 && client->state() == QLocalSocket::UnconnectedState)
                    client->deleteLater();
            });
        }
    });
    if (!server->listen(name))
        qWarning("UI driver: cannot listen on %s: %s", qPrintable(name),
                 qPrintable(server->errorString()));
}

void startDriver() {
    const QString name = qEnvironmentVariable("HALVORN_UI_DRIVER");
    if (name.isEmpty())
        return;
    // Programs this one starts inherit the preload, not the socket.
    qunsetenv("HALVORN_UI_DRIVER");
    // Once the program's event loop runs, its windows exist.
    QTimer::singleShot(0, qApp, [name] { listen(name); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
