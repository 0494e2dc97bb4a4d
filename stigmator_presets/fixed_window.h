// What both windows of the preset programs share of their frame: a fixed
// single border (moved and minimised, never sized), a menu bar above the
// design's client area, and the place of the design on the screen.
#pragma once

#include <QString>

class QMainWindow;
class QWidget;

namespace halvorn::stigmator_presets {

// Sets the window up as a form with a fixed border, and gives it a client
// area of the design's size (twips) below its menu bar; returns the client
// area, on which the controls are placed.
QWidget* setUpFixedWindow(QMainWindow& window, const char* name, const QString& caption,
                          int clientWidth, int clientHeight);

// Topmost, sized to its menu bar and client area, at the design's left and
// top (twips). Run at load, once the menu bar is complete.
void placeAtDesign(QMainWindow& window, int left, int top);

} // namespace halvorn::stigmator_presets
