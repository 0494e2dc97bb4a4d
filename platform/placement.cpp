#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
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
    window.move(corner == Corner::TopRight ? topRightCorner(available, frame)
                                           : bottomRightCorner(available, frame));
}

// Moves a window not shown yet into its corner once more when it is first
// shown, with the size it has then; and once more when the window manager's
// frame becomes known after the show (on X11 it comes with a later move), so
// that the whole frame lies on the screen. Then it goes; a frame that never
// comes ends the wait after a while, so the engineer's own moves stay.
class PlaceAtFirstShow final : public QObject {
public:
    PlaceAtFirstShow(QWidget& window, Corner corner) : QObject(&window), corner_(corner) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto& window = *static_cast<QWidget*>(watched);
        const auto type = event->type();
        if (type == QEvent::Show && !shown_) {
            shown_ = true;
            moveToCorner(window, corner_);
            if (frameKnown(window))
                done(window);
            else
                QTimer::singleShot(FrameWaitMs, this, [this, &window] { done(window); });
        } else if (shown_ && (type == QEvent::Move || type == QEvent::Resize) &&
                   frameKnown(window)) {
            moveToCorner(window, corner_);
            done(window);
        }
        return false;
    }

private:
    static constexpr int FrameWaitMs = 2000;

    static bool frameKnown(const QWidget& window) {
        return window.frameGeometry().size() != window.geometry().size();
    }

    void done(QWidget& window) {
        window.removeEventFilter(this);
        deleteLater();
    }

    const Corner corner_;
    bool shown_ = false;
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

void makeTopmost(QWidget& window) {
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing the flags of a shown window hides it; show it again in place.
    const bool wasVisible = window.isVisible();
    const QPoint place = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (wasVisible) {
        window.move(place);
        window.show();
    }
}

QPoint bottomRightCorner(const QRect& available, const QSize& frame) {
    return {available.x() + available.width() - frame.width(),
            available.y() + available.height() - frame.height()};
}

QPoint topRightCorner(const QRect& available, const QSize& frame) {
    return {available.x() + available.width() - frame.width(), available.y()};
}

void placeInCorner(QWidget& window, Corner corner) {
    // A placement still waiting for the first show gives way to this one.
    for (QObject* child : window.children())
        delete dynamic_cast<PlaceAtFirstShow*>(child);
    moveToCorner(window, corner);
    if (!window.isVisible())
        new PlaceAtFirstShow(window, corner);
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
