// Where windows and controls go, and in what colours, from the numbers the
// window designs are written in: sizes and places in twips (1440 to the inch),
// colours as &H00BBGGRR& values.
#pragma once

#include <QColor>
#include <QMargins>
#include <QPalette>
#include <QRect>
#include <QStringView>
#include <cstdint>
#include <optional>

class QWidget;

namespace halvorn::platform {

// Keeps the window above all others, without moving or sizing it; its other
// window flags stay as they are. Shown modal over an owner that is not
// topmost, it is shown to the window manager as the program's window, not
// its owner's, so that a click brings it in front of another topmost window.
void makeTopmost(QWidget& window);

// Brings the window to the front: a minimised window is restored first.
void bringToFront(QWidget& window);

enum class Corner { TopRight, BottomRight, TopLeft, Centre };

// Moves the window, frame included, into a corner of the available area of its
// screen: left = screen width - window width, and top = 0 or screen height -
// window height (TopLeft: 0, 0; Centre: half the space left over on each side). Until the window
// manager has framed the window its frame is not known, so the window's own size stands in for it;
// the window is placed again at its first show and once more when its frame becomes known, so that
// the whole frame ends on the screen. After that it is left where it is.
void placeInCorner(QWidget& window, Corner corner);

// What the window system put round the window: none until it is framed.
QMargins frameMargins(const QWidget& window);

// The top-left point that puts a frame of `frame` size into the corner of
// `available`.
QPoint bottomRightCorner(const QRect& available, const QSize& frame);
QPoint topRightCorner(const QRect& available, const QSize& frame);
QPoint centred(const QRect& available, const QSize& frame);
// The top-left point of a frame `width` wide at the top of `other`: right of
// it where `available` has room, else over its right end.
QPoint besideAtTop(const QRect& other, const QRect& available, int width);

// Twips to pixels at a logical resolution in dots per inch: 15 twips a pixel
// at 96 DPI. Rounded to the nearest pixel.
int twipsToPixels(int twips, qreal dpi);

// A design rectangle (left, top, width, height in twips) in pixels. The edges
// are rounded, not the width and height, so that controls that touch in the
// design still touch.
QRect twipsToPixels(int left, int top, int width, int height, qreal dpiX, qreal dpiY);

// Places a control (or sizes and places a window's client area) from its
// design numbers, at the logical resolution of the widget's screen.
void setTwipsGeometry(QWidget& widget, int left, int top, int width, int height);
// Sizes a window's client area from its design size, leaving its place alone.
void setTwipsSize(QWidget& widget, int width, int height);

// Where a design gives a window's outer size (its frame included), the frame
// of a window with a caption takes this much of it, in twips: 4 pixels each
// side, and the caption bar with the borders above and below.
inline constexpr int FrameTwipsAcross = 120;
inline constexpr int FrameTwipsDown = 405;

// A colour as a window design stores it: &H00BBGGRR& is the colour with those
// blue, green and red bytes; &H800000nn& is system colour nn, taken from the
// palette. Empty for a value of neither form or an unknown system colour.
std::optional<QColor> designColor(uint32_t value, const QPalette& palette);
std::optional<QColor> designColor(uint32_t value);
// The same written as text: "&H0080FF80&", "&H80000012&" (the trailing "&"
// may be missing). Empty when the text is not such a number.
std::optional<QColor> designColor(QStringView text, const QPalette& palette);
std::optional<QColor> designColor(QStringView text);

// System colour nn (the Windows colour index) as the palette's nearest role.
std::optional<QColor> systemColor(int index, const QPalette& palette);

} // namespace halvorn::platform
