/*
 * Shows the values of adjust.ini in three read-only grids, two for the scan generator and one for
 * the magnification circuit. The constructor builds the window with empty grids, and Form_Load
 * then gives them their rows, columns and headings before it calls RefreshData. That order
 * matters, because a cell can be set only where its row and column exist. The Refresh menu entry
 * calls RefreshData again, which replaces the value cells and leaves the headings alone.
 */
#include "form1.h"

#include "platform/controls.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/profile.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>

namespace halvorn::larkspur4 {

namespace {

// Tied to the grid sizes in the constructor: 13 columns make 7800 twips within 7830, and 5 rows of
// 250 make 1250 within 1280. The scroll bars are off, so larger cells would be cut off unless the
// places grow too.
constexpr int ColumnWidth = 600; // twips
constexpr int RowHeight = 250;
// What a read can hold: a 31-place buffer with its terminating zero.
constexpr int ValueLength = 30;

// The order sets the position: the first three sections go to the first grid, the others to the
// second, each in its own group of four columns. SLOW1 to SLOW3 appear under the labels SCAN1 to
// SCAN3.
const char* const Sections[6] = {"SLOW1", "SLOW2", "SLOW3", "PHOTO1", "PHOTO2", "PHOTO3"};
// Four keys per range, in the same order as Headings and Ranges. RefreshData works out row and
// column from the index, so reordering one array alone would put values under wrong headings.
const char* const Keys[16] = {"HOROFFSET1",    "HORGAIN1",    "VERTOFFSET1",    "VERTGAIN1",
                              "HOROFFSET10",   "HORGAIN10",   "VERTOFFSET10",   "VERTGAIN10",
                              "HOROFFSET100",  "HORGAIN100",  "VERTOFFSET100",  "VERTGAIN100",
                              "HOROFFSET1000", "HORGAIN1000", "VERTOFFSET1000", "VERTGAIN1000"};
const char* const Headings[4] = {"H off", "H gain", "V off", "V gain"};
const char* const Ranges[4] = {"x1", "x10", "x100", "x1000"};

void setCell(QTableWidget& grid, int row, int column, const QString& text,
             platform::GridCell kind = platform::GridCell::Value) {
    // The grid takes ownership of the item and deletes the one it replaces, so repeated refreshes
    // do not pile up cells.
    grid.setItem(row, column, platform::gridCell(text, kind));
}

} // namespace

// The profile is kept by reference and read at each refresh, so it must outlive the window.
Form1::Form1(const platform::Profile& profile) : profile_(profile) {
    platform::setUpForm(*this, "Form1", QStringLiteral("Preset data"));
    // Closing deletes the object, so it must be created with new, and pointers to it are invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the step window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    platform::setTwipsSize(*client, 8220, 5280);
    client->setFixedSize(client->size());
    platform::applyLook(*client, {});

    REFRESH = menuBar()->addAction(QStringLiteral("Refresh"));
    REFRESH->setObjectName(QStringLiteral("REFRESH"));
    connect(REFRESH, &QAction::triggered, this, &Form1::RefreshData);

    platform::FormBuilder form(*client);
    form.label("Label7", QStringLiteral("SCAN GEN"), {45, 225, 1230, 240});
    // Each speed's name stands in the middle of its column group, clear of
    // the grid's title at the left.
    const platform::Look centred{.alignment = Qt::AlignHCenter | Qt::AlignBottom};
    form.label("Label1", QStringLiteral("SCAN1"), {675, 270, 2430, 210}, centred);
    form.label("Label2", QStringLiteral("SCAN2"), {3150, 270, 2430, 210}, centred);
    form.label("Label3", QStringLiteral("SCAN3"), {5580, 270, 2430, 210}, centred);
    form.label("Label4", QStringLiteral("PHOTO1"), {675, 1845, 2430, 210}, centred);
    form.label("Label6", QStringLiteral("PHOTO2"), {3120, 1845, 2430, 210}, centred);
    form.label("Label5", QStringLiteral("PHOTO3"), {5580, 1845, 2430, 210}, centred);
    form.label("Label8", QStringLiteral("SCAN DRIVE"), {45, 3600, 1230, 240});
    // Two twips more per side than the cells, for the grid's own border.
    const platform::DesignRect places[3] = {
        {45, 480, 7830, 1280}, {30, 2055, 7830, 1280}, {45, 3870, 3030, 1280}};
    const char* names[3] = {"Grid1(0)", "Grid1(1)", "Grid1(2)"};
    for (size_t g = 0; g < 3; ++g) {
        auto* grid = form.add(new QTableWidget(client), names[g], places[g]);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setFocusPolicy(Qt::NoFocus);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setWordWrap(false);
        Grid1[g] = grid;
    }
}

void Form1::Form_Load() {
    platform::makeTopmost(*this);
    platform::fixToMenuAndClient(*this);
    for (size_t g = 0; g < 3; ++g) {
        QTableWidget& grid = *Grid1[g];
        // One heading column plus three speeds of four quantities make 13; the magnification
        // circuit has no speeds, so 1 + 4 = 5.
        const int columns = g < 2 ? 13 : 5;
        grid.setColumnCount(columns);
        grid.setRowCount(5);
        for (int c = 0; c < columns; ++c)
            grid.setColumnWidth(c, platform::twipsToPixels(ColumnWidth, grid.logicalDpiX()));
        for (int r = 0; r < 5; ++r)
            grid.setRowHeight(r, platform::twipsToPixels(RowHeight, grid.logicalDpiY()));
        for (int r = 1; r <= 4; ++r)
            setCell(grid, r, 0, QString::fromLatin1(Ranges[r - 1]), platform::GridCell::Heading);
        setCell(grid, 0, 0, QString(), platform::GridCell::Heading);
        // The four headings repeat for each speed: column 7 gives (7 - 1) % 4 = 2, "V off".
        for (int c = 1; c < columns; ++c)
            setCell(grid, 0, c, QString::fromLatin1(Headings[(c - 1) % 4]),
                    platform::GridCell::Heading);
    }
    RefreshData();
}

void Form1::RefreshData() {
    const platform::ProfileReader adjust(profile_, QStringLiteral("adjust.ini"));
    const auto read = [&](const char* section, int k, const char* fallback) {
        // The value stays text and is never parsed, so what the file holds is shown as it stands,
        // cut to 30 characters.
        return adjust
            .readString(QString::fromLatin1(section), QString::fromLatin1(Keys[k]),
                        QString::fromLatin1(fallback))
            .left(ValueLength);
    };
    for (int s = 0; s < 6; ++s) {
        QTableWidget& grid = *Grid1[s < 3 ? 0 : 1];
        const int group = s % 3;
        // For PHOTO2 (s = 4) and VERTOFFSET10 (k = 6), the second grid is used with group 1: row 6
        // / 4 + 1 = 2, the x10 row, and column 4 + 2 + 1 = 7. The + 1 skips the headings.
        for (int k = 0; k < 16; ++k)
            setCell(grid, k / 4 + 1, 4 * group + k % 4 + 1, read(Sections[s], k, "2048"));
    }
    for (int k = 0; k < 16; ++k)
        setCell(*Grid1[2], k / 4 + 1, k % 4 + 1, read("MAG", k, "128"));
}

} // namespace halvorn::larkspur4
