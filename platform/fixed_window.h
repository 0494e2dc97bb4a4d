// Windows with a fixed single border (moved and minimised, never sized or
// maximised), and those among them with a menu bar above the design's client
// area at the design's place on the screen.
#pragma once

#include <QString>

class QMainWindow;
class QWidget;

namespace halvorn::platform {

// No maximise button: the window keeps its caption, system menu, minimise
// and close buttons.
void removeMaximizeButton(QWidget& window);

// Sets the window up as a form with a fixed border, and gives it a client
// area of the design's size (twips) below its menu bar; returns the client
// area, on which the controls are placed.
QWidget* setUpFixedWindow(QMainWindow& window, const char* name, const QString& caption,
                          int clientWidth, int clientHeight);

// Fixes the window's size to its menu bar above its client area. Run once the
// menu bar is complete.
void fixToMenuAndClient(QMainWindow& window);

// Topmost, sized to its menu bar and client area, at the design's left and
// top (twips). Run at load, once the menu bar is complete.
void placeAtDesign(QMainWindow& window, int left, int top);

} // namespace halvorn::platform
