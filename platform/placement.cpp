#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cmath>

namespace halvorn::platform {

namespace {

constexpr qreal TwipsPerInch = 1440.0;

QScreen* screenOf(const QWidget& widget) {
    if (QScreen* screen = widget.screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

QRect availableArea(const QWidget& window) {
    const QScreen* screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

// The outer size of the window: once shown, with the frame the window system
// put around it; before that the frame is not known and counts as none.
QSize outerSize(const QWidget& window) {
    return window.frameGeometry().size();
}

void moveToCorner(QWidget& window, Corner corner) {
    const QRect available = availableArea(window);
    const QSize frame = outerSize(window);
    switch (corner) {
    case Corner::TopRight:
        window.move(topRightCorner(available, frame));
        break;
    case Corner::BottomRight:
        window.move(bottomRightCorner(available, frame));
        break;
    case Corner::TopLeft:
        window.move(available.topLeft());
        break;
    case Corner::Centre:
        window.move(centred(available, frame));
        break;
    }
}

// Keeps a window in its corner until it stands there with its frame. On X11
// the window manager puts the frame around a window only after it is shown,
// and Qt learns the frame's size later still: the window is placed again at
// its first show, by its size then, and again whenever its frame turns out
// other than the one it was placed with. Once placed with a frame it goes, so
// that a window the engineer moves stays where it was put.
class CornerKeeper final : public QObject {
public:
    CornerKeeper(QWidget& window, Corner corner)
        : QObject(&window), corner_(corner), shown_(window.isVisible()),
          placedWith_(frameMargins(window)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto& window = *static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (!shown_) {
                shown_ = true;
                place(window);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (shown_ && window.isVisible() && frameMargins(window) != placedWith_)
                place(window);
            break;
        default:
            break;
        }
        return false;
    }

    // A newer placement takes over: this one stops and goes.
    void retire() {
        retired_ = true;
        if (auto* window = qobject_cast<QWidget*>(parent()))
            window->removeEventFilter(this);
        deleteLater();
    }
    bool retired() const { return retired_; }

private:
    void place(QWidget& window) {
        // Moving the window runs its own handlers, which may place it anew.
        moveToCorner(window, corner_);
        if (retired_)
            return;
        placedWith_ = frameMargins(window);
        if (!placedWith_.isNull())
            retire();
    }

    const Corner corner_;
    bool shown_;
    QMargins placedWith_;
    bool retired_ = false;
};

// Window managers keep a window that another owns in its owner's layer and
// raise a modal one by raising its owner (openbox does both): a topmost modal
// window over an owner that is not topmost, once another topmost window has
// come over it, could never be brought in front again by a click. Such a
// window is shown as the program's own instead, not its owner's: the window
// system then raises it itself. Qt keeps it modal and its owner still owns it.
class ModalOwnerLeaver final : public QObject {
public:
    explicit ModalOwnerLeaver(QWidget& window) : QObject(&window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before the window system shows the window: it reads the owner then.
        if (event->type() == QEvent::Show) {
            auto& window = *static_cast<QWidget*>(watched);
            const QWidget* owner = window.parentWidget();
            QWindow* handle = window.windowHandle();
            if (owner && handle && window.isModal() &&
                !owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                handle->setTransientParent(nullptr);
        }
        return false;
    }
};

int roundedPixels(qreal twips, qreal dpi) {
    return static_cast<int>(std::lround(twips * dpi / TwipsPerInch));
}

struct Dpi {
    qreal x = 96;
    qreal y = 96;
};

Dpi dpiOf(const QWidget& widget) {
    if (const QScreen* screen = screenOf(widget))
        return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
    return {};
}

// Windows colour index -> palette colour. The roles are those a Qt style uses
// for the same parts of a window.
struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr std::array<std::optional<SystemRole>, 31> SystemRoles{{
    SystemRole{QPalette::Active, QPalette::Mid},               // 0 scroll bar
    SystemRole{QPalette::Active, QPalette::Dark},              // 1 desktop
    SystemRole{QPalette::Active, QPalette::Highlight},         // 2 active caption
    SystemRole{QPalette::Inactive, QPalette::Highlight},       // 3 inactive caption
    SystemRole{QPalette::Active, QPalette::Window},            // 4 menu
    SystemRole{QPalette::Active, QPalette::Base},              // 5 window background
    SystemRole{QPalette::Active, QPalette::Shadow},            // 6 window frame
    SystemRole{QPalette::Active, QPalette::WindowText},        // 7 menu text
    SystemRole{QPalette::Active, QPalette::Text},              // 8 window text
    SystemRole{QPalette::Active, QPalette::HighlightedText},   // 9 caption text
    SystemRole{QPalette::Active, QPalette::Window},            // 10 active border
    SystemRole{QPalette::Inactive, QPalette::Window},          // 11 inactive border
    SystemRole{QPalette::Active, QPalette::Dark},              // 12 application workspace
    SystemRole{QPalette::Active, QPalette::Highlight},         // 13 highlight
    SystemRole{QPalette::Active, QPalette::HighlightedText},   // 14 highlighted text
    SystemRole{QPalette::Active, QPalette::Button},            // 15 button face
    SystemRole{QPalette::Active, QPalette::Dark},              // 16 button shadow
    SystemRole{QPalette::Disabled, QPalette::Text},            // 17 grey text
    SystemRole{QPalette::Active, QPalette::ButtonText},        // 18 button text
    SystemRole{QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    SystemRole{QPalette::Active, QPalette::Light},             // 20 button highlight
    SystemRole{QPalette::Active, QPalette::Shadow},            // 21 3D dark shadow
    SystemRole{QPalette::Active, QPalette::Midlight},          // 22 3D light
    SystemRole{QPalette::Active, QPalette::ToolTipText},       // 23 tooltip text
    SystemRole{QPalette::Active, QPalette::ToolTipBase},       // 24 tooltip background
    std::nullopt,                                              // 25 not used by Windows
    SystemRole{QPalette::Active, QPalette::Link},              // 26 hot-tracked item
    SystemRole{QPalette::Active, QPalette::Highlight},         // 27 active caption gradient
    SystemRole{QPalette::Inactive, QPalette::Highlight},       // 28 inactive caption gradient
    SystemRole{QPalette::Active, QPalette::Highlight},         // 29 menu highlight
    SystemRole{QPalette::Active, QPalette::Window},            // 30 menu bar
}};

constexpr uint32_t SystemColorFlag = 0x80000000u;

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QMargins frameMargins(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void makeTopmost(QWidget& window) {
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing the flags of a shown window hides it; show it again in place.
    const bool wasVisible = window.isVisible();
    const QPoint place = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    new ModalOwnerLeaver(window);
    if (wasVisible) {
        window.move(place);
        window.show();
    }
}

void bringToFront(QWidget& window) {
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

QPoint bottomRightCorner(const QRect& available, const QSize& frame) {
    return {available.x() + available.width() - frame.width(),
            available.y() + available.height() - frame.height()};
}

QPoint topRightCorner(const QRect& available, const QSize& frame) {
    return {available.x() + available.width() - frame.width(), available.y()};
}

QPoint centred(const QRect& available, const QSize& frame) {
    return {available.x() + available.width() / 2 - frame.width() / 2,
            available.y() + available.height() / 2 - frame.height() / 2};
}

QPoint besideAtTop(const QRect& other, const QRect& available, int width) {
    const int right = other.left() + other.width();
    const int left = available.left() + available.width() - width >= right ? right : right - width;
    return {left, other.top()};
}

void placeInCorner(QWidget& window, Corner corner) {
    // A placement still waiting for the window's frame gives way to this one.
    // Not deleted here: the call may come from inside that keeper's own move.
    for (QObject* child : window.children())
        if (auto* keeper = dynamic_cast<CornerKeeper*>(child); keeper && !keeper->retired())
            keeper->retire();
    moveToCorner(window, corner);
    if (!window.isVisible() || frameMargins(window).isNull())
        new CornerKeeper(window, corner);
}

int twipsToPixels(int twips, qreal dpi) {
    return roundedPixels(twips, dpi);
}

QRect twipsToPixels(int left, int top, int width, int height, qreal dpiX, qreal dpiY) {
    const int x = roundedPixels(left, dpiX);
    const int y = roundedPixels(top, dpiY);
    const int right = roundedPixels(qreal(left) + width, dpiX);
    const int bottom = roundedPixels(qreal(top) + height, dpiY);
    return {x, y, right - x, bottom - y};
}

void setTwipsGeometry(QWidget& widget, int left, int top, int width, int height) {
    const Dpi dpi = dpiOf(widget);
    widget.setGeometry(twipsToPixels(left, top, width, height, dpi.x, dpi.y));
}

void setTwipsSize(QWidget& widget, int width, int height) {
    const Dpi dpi = dpiOf(widget);
    widget.resize(twipsToPixels(width, dpi.x), twipsToPixels(height, dpi.y));
}

std::optional<QColor> systemColor(int index, const QPalette& palette) {
    if (index < 0 || index >= int(SystemRoles.size()) || !SystemRoles[index])
        return std::nullopt;
    return palette.color(SystemRoles[index]->group, SystemRoles[index]->role);
}

std::optional<QColor> designColor(uint32_t value, const QPalette& palette) {
    if ((value & 0xFF000000u) == SystemColorFlag) {
        if (value & 0x00FFFF00u)
            return std::nullopt;
        return systemColor(int(value & 0xFFu), palette);
    }
    if (value & 0xFF000000u)
        return std::nullopt;
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

std::optional<QColor> designColor(uint32_t value) {
    return designColor(value, QGuiApplication::palette());
}

std::optional<QColor> designColor(QStringView text, const QPalette& palette) {
    text = text.trimmed();
    if (!text.startsWith(u"&H", Qt::CaseInsensitive))
        return std::nullopt;
    text = text.mid(2);
    if (text.endsWith(u'&'))
        text.chop(1);
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + uint32_t(digit);
    }
    return designColor(value, palette);
}

std::optional<QColor> designColor(QStringView text) {
    return designColor(text, QGuiApplication::palette());
}

} // namespace halvorn::platform
