#include "window_places.h"

#include "placement.h"

#include <array>

namespace halvorn::platform {

namespace {

// A window whose design gives its outer size: the client area is what the
// Windows frame leaves of it.
constexpr WindowPlace bottomRight(const char* window, int outerWidth, int outerHeight) {
    return {window,
            Anchor::BottomRight,
            0,
            0,
            outerWidth - FrameTwipsAcross,
            outerHeight - FrameTwipsDown,
            true,
            false};
}

constexpr std::array Places{
    places::SedgeImage,
    places::SedgeVideo,
    places::SedgeFileDialog,
    places::SedgeStart,
    places::SorrelAdjust,
    places::SorrelData,
    places::Preset,
    places::StigmaData,
    places::AfcData,
    places::FineShift,
    places::ServiceMenu,
    WindowPlace{"larkspur", Anchor::BottomRight, 0, 0, 2910, 6915, true, false},
    WindowPlace{"larkspur4_32 step window", Anchor::BottomRight, 0, 0, 3075, 6165, true, true},
    WindowPlace{"madder32", Anchor::BottomRight, 0, 0, 2670, 6525, true, false},
    bottomRight("teasel32", 2790, 6105),
    WindowPlace{"vetch32", Anchor::BottomRight, 0, 0, 3975, 2970, true, false},
    WindowPlace{"burdock32", Anchor::BottomRight, 0, 0, 3015, 1740, true, false},
    WindowPlace{"chicory32", Anchor::BottomRight, 0, 0, 2295, 2670, true, false},
    bottomRight("comfrey32", 4080, 1935),
    WindowPlace{"sainfoin32", Anchor::BottomRight, 0, 0, 3600, 1905, true, false},
    bottomRight("bracken32 OL", 2175, 1890),
    bottomRight("bracken32 CL", 1815, 1710),
    bottomRight("bracken32 GUN Alignment", 2445, 2445),
    bottomRight("bracken32 L.C / Filament", 2355, 1710),
    bottomRight("bracken32 STIGMATOR", 2235, 1410),
    bottomRight("bracken32 FINE Shift", 2055, 1470),
    bottomRight("bracken32 CONT / BRIT", 2340, 1440),
    bottomRight("bracken32 AFC", 1560, 945),
    bottomRight("bracken32 Z - Sensor", 2175, 1020),
};

} // namespace

std::span<const WindowPlace> suiteWindowPlaces() {
    return Places;
}

QRect placeOnScreen(const WindowPlace& place, const QRect& available, qreal dpiX, qreal dpiY,
                    const QMargins& frame) {
    const QMargins around = place.framed ? frame : QMargins();
    const int menu = place.menuBar ? twipsToPixels(MenuBarTwips, dpiY) : 0;
    const QSize outer(twipsToPixels(place.width, dpiX) + around.left() + around.right(),
                      twipsToPixels(place.height, dpiY) + menu + around.top() + around.bottom());
    switch (place.anchor) {
    case Anchor::Design:
        return {QPoint(twipsToPixels(place.left, dpiX), twipsToPixels(place.top, dpiY)), outer};
    case Anchor::TopLeft:
        return {available.topLeft(), outer};
    case Anchor::TopRight:
        return {topRightCorner(available, outer), outer};
    case Anchor::BottomRight:
        return {bottomRightCorner(available, outer), outer};
    case Anchor::Centre:
        return {centred(available, outer), outer};
    case Anchor::BesideAtTop: {
        const QRect other = place.beside
                                ? placeOnScreen(*place.beside, available, dpiX, dpiY, frame)
                                : QRect(available.topLeft(), QSize(0, 0));
        // Beside it where the screen has room, else over its right end.
        const int right = other.left() + other.width();
        const int left = available.left() + available.width() - outer.width() >= right
                             ? right
                             : right - outer.width();
        return {QPoint(left, other.top()), outer};
    }
    }
    return {};
}

QList<QRect> suiteWindowsOnScreen(const QRect& available, qreal dpiX, qreal dpiY,
                                  const QMargins& frame) {
    QList<QRect> windows;
    for (const WindowPlace& place : suiteWindowPlaces())
        windows.append(placeOnScreen(place, available, dpiX, dpiY, frame));
    return windows;
}

} // namespace halvorn::platform
