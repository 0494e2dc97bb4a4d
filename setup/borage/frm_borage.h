// borage: the launcher, one toolbar button per program listed in borage.ini
// of the current folder; a click starts the program.
#pragma once

#include "link/window_services.h"
#include "platform/message_box.h"
#include "platform/process_start.h"

#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace halvorn::setup {

// A toolbar whose buttons, all as large as the largest, wrap into further rows
// when the toolbar is too narrow for one row.
class ProgramToolbar : public QWidget {
    Q_OBJECT
public:
    explicit ProgramToolbar(QWidget* parent = nullptr);

    // Adds a button at the end; `entry` is the list entry it starts.
    // `program`, the file name of what it starts, goes into its tip.
    QToolButton* addButton(const QPixmap& image, const QString& title, const QString& program,
                           int entry);

    int buttonCount() const { return int(buttons_.size()); }
    // The buttons numbered from 1, in the order they were added.
    QToolButton* button(int index) const;
    static int entryOf(const QToolButton* button);

    QSize buttonSize() const;
    int heightForWidth(int width) const override;

signals:
    void buttonClicked(QToolButton* button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();

    std::vector<QToolButton*> buttons_;
};

// The launcher's place, frame included, on the screen's available area
// beside the windows `taken` there: the topmost place where it covers none of
// them and stands on the area, there as far right as it goes, with its
// `count` buttons of `button` size in as few rows as fit. `frame` is what the
// window manager puts round it. Where no place is free: the area's top-right
// corner, in rows as wide as the area.
QRect launcherPlace(const QRect& available, const QList<QRect>& taken, QSize button, int count,
                    const QMargins& frame);

class frmBorage : public QWidget {
    Q_OBJECT
public:
    // `currentDirectory` is where borage.ini is read: the process's current
    // folder at start.
    frmBorage(const link::WindowServices& services, QString currentDirectory,
              QWidget* parent = nullptr);

    // Reads the list, builds the buttons, sizes and places the window. False
    // when the window has closed itself instead: the program ends.
    bool Form_Load();
    // Keeps the window no wider than one row of every button and as high as
    // the toolbar, within the screen.
    void Form_Resize();
    void tlbAdjust_ButtonClick(QToolButton* Button);

    // The number of list entries and the program of each (index 0 unused).
    int16_t ProgramCount = 0;
    std::vector<QString> ProgramPath;

    ProgramToolbar* tlbAdjust;
    QList<QPixmap> iltAdjust; // one picture per button, in the order of the buttons
    QLabel* picIcon;          // hidden surface that turns an icon into a picture
    QLabel* imgIcon;          // the picture of the entry being added
    QLabel* imgDef;           // the picture of a program without an icon

    // The size of the pictures of the buttons.
    static constexpr int ImageSize = 16;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Width of the rows of buttons at the window's place, and height of the
    // window with the toolbar at `width`, both within the screen.
    int fullWidth() const;
    int heightFor(int width) const;
    // The most the window's inside may take of its screen's available area.
    QSize screenRoom() const;
    // Its place, frame included, clear of the places of the suite's windows.
    QRect freePlace() const;
    // The width of the window's inside at `place`, frame and all.
    int insideWidth(const QRect& place) const;
    // False while the window is minimised, maximised or full screen, or
    // before its list is loaded: its size is then not the launcher's to set.
    bool sizedFreely() const;
    // Sizes the window to the rows its place takes and the toolbar's height,
    // moves it there and fits the toolbar.
    void applyPlace();
    // The toolbar as wide as the window, as high as its rows.
    void fitToolbar();
    // Fits and places the window again, once, when its frame first becomes
    // known.
    void fitOnceFramed();
    // False, and the window closed, after the error's message.
    bool loadFailed(const QString& text);

    platform::MessageBox& messageBox_;
    platform::StartProgram startProgram_;
    QString currentDirectory_;
    bool placedWithFrame_ = false;
};

} // namespace halvorn::setup
