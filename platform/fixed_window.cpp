#include "platform/fixed_window.h"

#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>

namespace halvorn::platform {

namespace {

// Turns back the window states that the window's title bar has no button
// for. Openbox, for one, takes the maximise and minimise hints for
// decoration only and carries such a request out.
class TitleButtonKeeper final : public QObject {
public:
    TitleButtonKeeper(QWidget& window, Qt::WindowStates refused)
        : QObject(&window), refused_(refused) {
        window.installEventFilter(this);
    }

    void setRefused(Qt::WindowStates refused) { refused_ = refused; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange &&
            (static_cast<QWidget*>(watched)->windowState() & refused_))
            // Not from inside the change itself, which Qt is still making.
            QMetaObject::invokeMethod(this, &TitleButtonKeeper::turnBack, Qt::QueuedConnection);
        return false;
    }

private:
    void turnBack() {
        auto& window = *static_cast<QWidget*>(parent());
        Qt::WindowStates refused = window.windowState() & refused_;
        // Minimised with the window it belongs to: it comes back with it.
        if (const QWidget* owner = window.parentWidget(); owner && owner->window()->isMinimized())
            refused &= ~Qt::WindowMinimized;
        if (refused)
            window.setWindowState(window.windowState() & ~refused);
    }

    Qt::WindowStates refused_;
};

// Where the window system has the window: its top-left corner on the
// screen. Nothing without an X screen.
std::optional<QPoint> placeOnScreen(const QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window.windowHandle() || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    // The offscreen platform answers as X11 without a connection.
    if (!connection || xcb_connection_has_error(connection))
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, xcb_window_t(window.winId()), root, 0, 0),
        nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint place(reply->dst_x, reply->dst_y);
    std::free(reply);
    return place;
}

// A window without a frame is taken into the window manager's own frame
// without a move that the window manager reports, and Qt may keep the place
// it saw before (the screen's corner). Told the place again, the window
// manager confirms it, and Qt takes it. The place is checked again before any
// press reaches the window, since that may open a menu: a busy machine can
// frame the window only after it has been shown.
class PlaceKeeper final : public QObject {
public:
    explicit PlaceKeeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
            if (watched == &window_)
                keepPlace();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &window_)
                keepPlace();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void keepPlace() {
        if (const auto place = placeOnScreen(window_); place && *place != window_.pos())
            window_.move(*place);
    }

    QWidget& window_;
};

} // namespace

void setTitleButtons(QWidget& window, Qt::WindowType kind, TitleButtons buttons) {
    Qt::WindowFlags flags =
        kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (kind != Qt::Tool)
        flags |= Qt::WindowSystemMenuHint;
    Qt::WindowStates refused = Qt::WindowMaximized;
    if (buttons == TitleButtons::MinimizeAndClose)
        flags |= Qt::WindowMinimizeButtonHint;
    else
        refused |= Qt::WindowMinimized;
    window.setWindowFlags(flags);
    for (QObject* child : window.children())
        if (auto* keeper = dynamic_cast<TitleButtonKeeper*>(child)) {
            keeper->setRefused(refused);
            return;
        }
    new TitleButtonKeeper(window, refused);
}

void removeMaximizeButton(QWidget& window) {
    setTitleButtons(window, Qt::Window, TitleButtons::MinimizeAndClose);
}

void removeFrame(QWidget& window) {
    // A tool window is left out of the task bar.
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    for (QObject* child : window.children())
        if (dynamic_cast<PlaceKeeper*>(child))
            return;
    new PlaceKeeper(window);
}

QWidget* setUpFixedWindow(QMainWindow& window, const char* name, const QString& caption,
                          int clientWidth, int clientHeight) {
    setUpForm(window, name, caption);
    removeMaximizeButton(window);
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("client"));
    window.setCentralWidget(client);
    setTwipsSize(*client, clientWidth, clientHeight);
    client->setFixedSize(client->size());
    return client;
}

void fixToMenuAndClient(QMainWindow& window) {
    const QWidget* client = window.centralWidget();
    window.setFixedSize(client->width(), client->height() + window.menuBar()->sizeHint().height());
}

void placeAtDesign(QMainWindow& window, int left, int top) {
    makeTopmost(window);
    fixToMenuAndClient(window);
    if (const QScreen* s = window.screen())
        window.move(twipsToPixels(left, s->logicalDotsPerInchX()),
                    twipsToPixels(top, s->logicalDotsPerInchY()));
}

} // namespace halvorn::platform
