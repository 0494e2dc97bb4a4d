/*
 * Turns window places given in twips into pixel rectangles on a given screen. One function
 * computes a single window's outer rectangle from its anchor, and the other runs it over the table
 * of suite windows. A window that places itself must be in that table, or the combined list leaves
 * it out.
 */
#include "window_places.h"

#include "placement.h"

#include <array>

namespace halvorn::platform {

namespace {

// Every window of the suite that places itself, the bottom-right corner's too.
constexpr std::array SuiteWindowPlaces{
    places::SedgeImage,     places::SedgeVideo,    places::SedgeFileDialog, places::SedgeStart,
    places::SorrelAdjust,   places::SorrelData,    places::Preset,          places::StigmaData,
    places::AfcData,        places::FineShift,     places::ServiceMenu,     places::Larkspur,
    places::LarkspurSteps,  places::Madder,        places::Teasel,          places::Vetch,
    places::Burdock,        places::Chicory,       places::Comfrey,         places::Sainfoin,
    places::ServiceOL,      places::ServiceCL,     places::ServiceGun,      places::ServiceLC,
    places::ServiceStigma,  places::ServiceFShift, places::ServiceTone,     places::ServiceAFC,
    places::ServiceZSensor,
};

} // namespace

QRect placeOnScreen(const WindowPlace& place, const QRect& available, qreal dpiX, qreal dpiY,
                    const QMargins& frame) {
    const QMargins around = place.framed ? frame : QMargins();
    const int menu = place.menuBar ? twipsToPixels(MenuBarTwips, dpiY) : 0;
    // The stored size is the client area, so the menu bar and frame are added to it. At 96 dpi,
    // SedgeImage (5100 x 8415 twips, menu bar 285) becomes 340 x 580 pixels plus the frame.
    const QSize outer(twipsToPixels(place.width, dpiX) + around.left() + around.right(),
                      twipsToPixels(place.height, dpiY) + menu + around.top() + around.bottom());
    switch (place.anchor) {
    case Anchor::Design:
        // Not offset by the available area, unlike the other anchors.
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
        // The neighbour's rectangle is computed by recursion, so a chain of `beside` pointers must
        // end and never loop. Without a neighbour, an empty rectangle at the area's top-left
        // stands in.
        const QRect other = place.beside
                                ? placeOnScreen(*place.beside, available, dpiX, dpiY, frame)
                                : QRect(available.topLeft(), QSize(0, 0));
        return {besideAtTop(other, available, outer.width()), outer};
    }
    }
    return {};
}

QList<QRect> suiteWindowsOnScreen(const QRect& available, qreal dpiX, qreal dpiY,
                                  const QMargins& frame) {
    QList<QRect> windows;
    // Results keep the table's order, one rectangle per entry, overlaps included.
    for (const WindowPlace& place : SuiteWindowPlaces)
        windows.append(placeOnScreen(place, available, dpiX, dpiY, frame));
    return windows;
}

} // namespace halvorn::platform
