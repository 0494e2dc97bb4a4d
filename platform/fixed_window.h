// Windows with a fixed single border (moved and minimised, never sized or
// maximised), and those among them with a menu bar above the design's client
// area at the design's place on the screen.
#pragma once

#include <QString>
#include <Qt>

class QMainWindow;
class QWidget;

namespace halvorn::platform {

// The title-bar buttons of a window's design. None has a maximise button.
enum class TitleButtons {
    MinimizeAndClose,
    CloseOnly,
};

// The title bar of a window of the given kind (Qt::Window, Qt::Dialog,
// Qt::Tool) as its design draws it: caption, close button, system menu (but
// on a tool window) and a minimise button where the design has one. A window
// manager may offer maximising, or minimising, whatever the window asks for:
// such a change is turned back, so that the window keeps its frame. A
// window minimised along with the window it belongs to stays so.
void setTitleButtons(QWidget& window, Qt::WindowType kind, TitleButtons buttons);

// No maximise button: the window keeps its caption, system menu, minimise
// and close buttons.
void removeMaximizeButton(QWidget& window);

// No border and no title bar, and no task-bar entry. Qt's idea of where such
// a window stands on the screen is kept to where the window system has it,
// so that its menus drop down under their titles.
void removeFrame(QWidget& window);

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
