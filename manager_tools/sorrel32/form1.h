// The valve table as adjust.ini [LV] holds it: for each of the 50 steps the
// pressure datum ("Vac") and the valve position ("Pos"), in five grids of ten
// steps. No border, no title bar, not in the task bar; Refresh reads the file
// again.
#pragma once

#include "platform/profile.h"

#include <QMainWindow>
#include <QString>
#include <array>

class QLabel;
class QTableWidget;

namespace halvorn::sorrel32 {

// The step names in table order: "10Pa" to "130Pa" by 5, "140Pa" to "270Pa"
// by 10, then "User1" to "User11".
const std::array<QString, 50>& stepNames();

// A window without border or title bar, not in the task bar; its client area
// below its menu bar. Returns the client area.
QWidget* setUpBarelessWindow(QMainWindow& window, const char* name, const QString& caption,
                             int clientWidth, int clientHeight);
// Topmost at the design's place, and a close request ends the program when
// no other window is left.
void placeAtDesign(QMainWindow& window, int left, int top);

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(const platform::Profile& profile, QWidget* parent = nullptr);
    ~Form1() override;

    // Sets the grids up, places the window and fills it; run whenever the
    // window is asked for while it is not shown (first, or after a close).
    void Form_Load();
    // Fills the value rows of the grids from adjust.ini [LV].
    void RefreshData();

    QLabel* Label7;
    std::array<QTableWidget*, 5> Grid1{};

private:
    const platform::Profile& profile_;
};

} // namespace halvorn::sorrel32
