/*
 * Shows a preset profile as a read-only grid, with one heading row and one heading column around
 * the value cells. The constructor creates the empty grid and the Refresh action. Form_Load then
 * places the window, has InitGrid set the dimensions and headings, and has ReadData fill the
 * cells, in that order, because ReadData needs the rows and columns to exist. Refresh runs
 * ReadData alone, so layout and headings stay. The profile and the settings are held by reference
 * and must outlive the window.
 */
#include "stigmator_presets/frm_data.h"

#include "platform/controls.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/window_places.h"
#include "stigmator_presets/preset_file.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace halvorn::stigmator_presets {

namespace {

// Design place of the window, and the grid's sizes, in twips.
constexpr int DesignLeft = platform::places::StigmaData.left;
constexpr int DesignTop = platform::places::StigmaData.top;
constexpr int HeadingWidth = 1000;
// 25 twips wider than the design's 600, so that "-32768" fits a column in
// the suite font.
constexpr int ColumnWidth = 625;
constexpr int RowHeight = 500;

constexpr uint32_t White = 0x00FFFFFF;

// Grid texts break their lines at a carriage return, as the design's grid
// does; Qt's views break only at a line feed.
class CarriageReturnLines final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return QStyledItemDelegate::displayText(value, locale).replace(u'\r', QChar::LineSeparator);
    }
};

} // namespace

// cellText(2048, -7) gives "2048", a carriage return and "-7", which the grid's delegate draws as
// two lines.
QString cellText(int16_t x, int16_t y) {
    return QString::number(x) + u'\r' + QString::number(y);
}

frmData::frmData(const PresetProfile& profile, const platform::Profile& settings)
    : profile_(profile), settings_(settings) {
    QWidget* client =
        platform::setUpFixedWindow(*this, "frmData", QStringLiteral("Preset data"),
                                   profile_.data.clientWidth, profile_.data.clientHeight);
    // Requires the window to be created with new, as mnuToolData_Click does, since Qt deletes it
    // after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the preset window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    platform::applyLook(*this, {.backColor = White});

    Refresh = menuBar()->addAction(QStringLiteral("Refresh"));
    Refresh->setObjectName(QStringLiteral("Refresh"));
    connect(Refresh, &QAction::triggered, this, &frmData::ReadData);

    grid = platform::FormBuilder(*client).add(
        new QTableWidget(client), profile_.data.gridName,
        {0, 0, profile_.data.gridWidth, profile_.data.gridHeight});
    // A view does not own its delegate, so the grid is also made its parent and deletes it.
    grid->setItemDelegate(new CarriageReturnLines(grid));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With wrapping off, a line breaks only where the text holds a separator, not because a column
    // is narrow.
    grid->setWordWrap(false);
}

void frmData::Form_Load() {
    platform::placeAtDesign(*this, DesignLeft, DesignTop);
    InitGrid();
    ReadData();
}

void frmData::InitGrid() {
    // One column and one row more than the tables, for the headings. thistle32's 8 voltages and 7
    // distances give 9 columns and 8 rows: 1000 + 8 * 625 = 6000 twips wide and 8 * 500 = 4000
    // high, which fits its 6015 by 4095 grid. There are no scroll bars, so a longer table needs a
    // larger design.
    const int columns = int(profile_.voltages.size()) + 1;
    const int rows = int(profile_.wds.size()) + 1;
    grid->setColumnCount(columns);
    grid->setRowCount(rows);
    const qreal dpiX = grid->logicalDpiX();
    const qreal dpiY = grid->logicalDpiY();
    grid->setColumnWidth(0, platform::twipsToPixels(HeadingWidth, dpiX));
    for (int c = 1; c < columns; ++c)
        grid->setColumnWidth(c, platform::twipsToPixels(ColumnWidth, dpiX));
    for (int r = 0; r < rows; ++r)
        grid->setRowHeight(r, platform::twipsToPixels(RowHeight, dpiY));

    const auto heading = [](const char* text) {
        return platform::gridCell(QString::fromLatin1(text), platform::GridCell::Heading);
    };
    grid->setItem(0, 0, heading(GridCorner));
    for (size_t k = 0; k < profile_.voltages.size(); ++k)
        grid->setItem(0, int(k) + 1, heading(profile_.voltages[k].header));
    for (size_t w = 0; w < profile_.wds.size(); ++w)
        grid->setItem(int(w) + 1, 0, heading(profile_.wds[w].header));
}

void frmData::ReadData() {
    const platform::ProfileReader file(settings_, QString::fromLatin1(profile_.file));
    for (size_t w = 0; w < profile_.wds.size(); ++w)
        for (size_t k = 0; k < profile_.voltages.size(); ++k) {
            const Cell cell{int(w), int(k)};
            const int16_t x = readPresetValue(file, profile_, cell, Axis::X);
            const int16_t y = readPresetValue(file, profile_, cell, Axis::Y);
            // The + 1 skips the headings. setItem deletes the item it replaces, so repeated
            // Refreshes do not pile up cells.
            grid->setItem(int(w) + 1, int(k) + 1, platform::gridCell(cellText(x, y)));
        }
}

} // namespace halvorn::stigmator_presets
