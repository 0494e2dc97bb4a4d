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
#include <span>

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
    const char* window; // program and window, for messages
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

namespace places {

inline constexpr WindowPlace SedgeImage{
    "sedge image window", Anchor::TopLeft, 0, 0, 5100, 8415, true, true};
inline constexpr WindowPlace SedgeVideo{
    "sedge video settings", Anchor::BesideAtTop, 0, 0, 2775, 5400, true, false, &SedgeImage};
// The file dialog has no place of its own design: it opens over the image
// window it belongs to, in the top-left corner.
inline constexpr WindowPlace SedgeFileDialog{
    "sedge file dialog", Anchor::TopLeft, 0, 0, 8400, 6000, true, false};
inline constexpr WindowPlace SedgeStart{
    "sedge start window", Anchor::Centre, 0, 0, 4320, 1695, true, false};
inline constexpr WindowPlace SorrelAdjust{
    "sorrel32 valve adjustment", Anchor::Design, 4200, 2325, 4710, 2880, false, true};
inline constexpr WindowPlace SorrelData{
    "sorrel32 valve data", Anchor::Design, 2700, 5715, 6870, 5220, false, true};
inline constexpr WindowPlace Preset{
    "thistle32 and fescue32 preset window", Anchor::Design, 4410, 4350, 2730, 5190, true, true};
inline constexpr WindowPlace StigmaData{
    "thistle32 preset data", Anchor::Design, 5310, 6450, 6015, 4095, true, true};
inline constexpr WindowPlace AfcData{
    "fescue32 preset data", Anchor::Design, 5310, 6450, 2880, 2025, true, true};
inline constexpr WindowPlace FineShift{"mallow32", Anchor::Design, 6975, 8895,
                                       2325,       1800,           true, false};
// The design's outer size, 2955 x 690: the client area below the menu bar
// takes what the frame and the menu bar leave (none).
inline constexpr WindowPlace ServiceMenu{"bracken32 menu",
                                         Anchor::TopRight,
                                         0,
                                         0,
                                         2955 - FrameTwipsAcross,
                                         690 - FrameTwipsDown - MenuBarTwips,
                                         true,
                                         true};

} // namespace places

// Every window of the suite that places itself, the bottom-right corner's too.
std::span<const WindowPlace> suiteWindowPlaces();

// Where the window stands on a screen of that available area and logical
// resolution, frame included; `frame` is what the window manager puts round
// a framed window.
QRect placeOnScreen(const WindowPlace& place, const QRect& available, qreal dpiX, qreal dpiY,
                    const QMargins& frame);
QList<QRect> suiteWindowsOnScreen(const QRect& available, qreal dpiX, qreal dpiY,
                                  const QMargins& frame);

} // namespace halvorn::platform
