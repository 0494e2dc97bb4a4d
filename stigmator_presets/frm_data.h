// The preset data window: the whole preset file as a read-only grid, a
// voltage per column and a working distance per row, each cell its X over its
// Y. It reads the file (not the preset window's table) when it loads and on
// Refresh; a Store in the preset window shows after Refresh.
#pragma once

#include "stigmator_presets/preset_tables.h"

#include <QMainWindow>

class QAction;
class QTableWidget;

namespace halvorn::platform {
class Profile;
}

namespace halvorn::stigmator_presets {

class frmData final : public QMainWindow {
    Q_OBJECT
public:
    // Closing the window unloads (deletes) it; the program goes on.
    frmData(const PresetProfile& profile, const platform::Profile& settings);

    // Topmost, the grid's layout, the file's values.
    void Form_Load();
    // ReadStigData in thistle32, ReadAfcData in fescue32: the value cells
    // from the file.
    void ReadData();
    void InitGrid();

    QTableWidget* grid;
    QAction* Refresh;

private:
    const PresetProfile& profile_;
    const platform::Profile& settings_;
};

// The text of a value cell: X, a carriage return, Y.
QString cellText(int16_t x, int16_t y);

} // namespace halvorn::stigmator_presets
