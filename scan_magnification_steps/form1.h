// The preset data window: the scan magnification preset data that adjust.ini
// holds, the scan generator per scan speed and range and the magnification
// circuit per range, read-only, read again on Refresh.
#pragma once

#include <QMainWindow>
#include <array>

class QAction;
class QTableWidget;

namespace halvorn::platform {
class Profile;
}

namespace halvorn::larkspur4 {

class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    // Closing the window deletes it; the program goes on.
    explicit Form1(const platform::Profile& profile);

    // Topmost, the grids' layout and headings, the file's values.
    void Form_Load();
    // All 112 values from adjust.ini into the grids.
    void RefreshData();

    std::array<QTableWidget*, 3> Grid1{};
    QAction* REFRESH;

private:
    const platform::Profile& profile_;
};

} // namespace halvorn::larkspur4
