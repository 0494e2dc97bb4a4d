// Where the suite's windows stand on the screen, for every window that places
// itself: in a corner, beside another window, or at its design's place. The
// programs take their places from here, and the launcher keeps clear of
// every one of them, so that it never stands over a window the engineer
// needs.
#pragma once

#include "placement.h"

#include <QList>
#include <QMargins>
#include <QRect>

namespace halvorn::platform {

enum class Anchor {
    Design,  // left and top from the screen's top-left corner
    TopLeft, // the screen's corners
    TopRight,
    BottomRight,
    Centre,
    BesideAtTop, // at the top of the screen, right of the window `beside`
};

struct WindowPlace {
    Anchor anchor;
    int left; // twips, for Anchor::Design
    int top;
    // The client area, twips, and what the window has round it.
    int width;
    int height;
    bool framed;  // a title bar and border from the window manager
    bool menuBar; // a menu bar above the client area
    const WindowPlace* beside = nullptr;
};

// A menu bar's height, twips: a line of the suite font with its margins.
inline constexpr int MenuBarTwips = 285;

// A framed window in the screen's bottom-right corner, by its client area.
constexpr WindowPlace bottomRight(int width, int height, bool menuBar = false) {
    return {Anchor::BottomRight, 0, 0, width, height, true, menuBar};
}

// The same, by the outer size of its design (frame included), as the service
// panels' designs give it.
constexpr WindowPlace bottomRightOuter(int outerWidth, int outerHeight) {
    return bottomRight(outerWidth - FrameTwipsAcross, outerHeight - FrameTwipsDown);
}

namespace places {

// sedge
inline constexpr WindowPlace SedgeImage{Anchor::TopLeft, 0, 0, 5100, 8415, true, true};
inline constexpr WindowPlace SedgeVideo{Anchor::BesideAtTop, 0, 0, 2775, 5400, true, false,
                                        &SedgeImage};
// The file dialog has no place of its own design: it opens over the image
// window it belongs to, in the top-left corner.
inline constexpr WindowPlace SedgeFileDialog{Anchor::TopLeft, 0, 0, 8400, 6000, true, false};
inline constexpr WindowPlace SedgeStart{Anchor::Centre, 0, 0, 4320, 1695, true, false};
// sorrel32: the valve adjustment and the valve data
inline constexpr WindowPlace SorrelAdjust{Anchor::Design, 4200, 2325, 4710, 2880, false, true};
inline constexpr WindowPlace SorrelData{Anchor::Design, 2700, 5715, 6870, 5220, false, true};
// thistle32 and fescue32: the preset window, and each one's preset data
inline constexpr WindowPlace Preset{Anchor::Design, 4410, 4350, 2730, 5190, true, true};
inline constexpr WindowPlace StigmaData{Anchor::Design, 5310, 6450, 6015, 4095, true, true};
inline constexpr WindowPlace AfcData{Anchor::Design, 5310, 6450, 2880, 2025, true, true};
// mallow32
inline constexpr WindowPlace FineShift{Anchor::Design, 6975, 8895, 2325, 1800, true, false};
// bracken32's menu: the design's outer size, 2955 x 690; the client area below
// the menu bar takes what the frame and the menu bar leave (none).
inline constexpr WindowPlace ServiceMenu{Anchor::TopRight,
                                         0,
                                         0,
                                         2955 - FrameTwipsAcross,
                                         690 - FrameTwipsDown - MenuBarTwips,
                                         true,
                                         true};
// bracken32's panels, by their designs' outer sizes.
inline constexpr WindowPlace ServiceOL = bottomRightOuter(2175, 1890);
inline constexpr WindowPlace ServiceCL = bottomRightOuter(1815, 1710);
inline constexpr WindowPlace ServiceGun = bottomRightOuter(2445, 2445);
inline constexpr WindowPlace ServiceLC = bottomRightOuter(2355, 1710);
inline constexpr WindowPlace ServiceStigma = bottomRightOuter(2235, 1410);
inline constexpr WindowPlace ServiceFShift = bottomRightOuter(2055, 1470);
inline constexpr WindowPlace ServiceTone = bottomRightOuter(2340, 1440);
inline constexpr WindowPlace ServiceAFC = bottomRightOuter(1560, 945);
inline constexpr WindowPlace ServiceZSensor = bottomRightOuter(2175, 1020);
// The one-window programs in the bottom-right corner.
inline constexpr WindowPlace Larkspur = bottomRight(2910, 6915);
inline constexpr WindowPlace LarkspurSteps = bottomRight(3075, 6165, true); // larkspur4_32
inline constexpr WindowPlace Madder = bottomRight(2670, 6525);
inline constexpr WindowPlace Teasel = bottomRight(2670, 5700);
inline constexpr WindowPlace Vetch = bottomRight(3975, 2970);
inline constexpr WindowPlace Burdock = bottomRight(3015, 1740);
inline constexpr WindowPlace Chicory = bottomRight(2295, 2670);
inline constexpr WindowPlace Comfrey = bottomRight(3960, 1530);
inline constexpr WindowPlace Sainfoin = bottomRight(3600, 1905);

} // namespace places

// Where the window stands on a screen of that available area and logical
// resolution, frame included; `frame` is what the window manager puts round
// a framed window.
QRect placeOnScreen(const WindowPlace& place, const QRect& available, qreal dpiX, qreal dpiY,
                    const QMargins& frame);
QList<QRect> suiteWindowsOnScreen(const QRect& available, qreal dpiX, qreal dpiY,
                                  const QMargins& frame);

} // namespace halvorn::platform
