#include "form1.h"

#include "platform/controls.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>

namespace halvorn::sorrel32 {

namespace {

constexpr int DesignLeft = platform::places::SorrelData.left;
constexpr int DesignTop = platform::places::SorrelData.top;
constexpr uint32_t Background = 0x00E0E0E0;
constexpr uint32_t TableHeading = 0x00C0C000;

constexpr int Columns = 11;
constexpr int Rows = 3;
// The design gives every column 600 twips; "User10" and "User11" need a
// little more in the suite font, so the heading column ("Vac", "Pos") gives
// up what the others take, the grid's own frame stays clear of the last
// column, and the last two columns, which hold the longest names, are a
// little wider than the rest, as are the last columns by the pixels left over.
constexpr int HeadingWidth = 390; // twips
constexpr int LongNameExtra = 2;  // pixels
constexpr int RowHeight = 250;
constexpr std::array<int, 5> GridTops{420, 1395, 2355, 3360, 4320};

// Each value is read into a 31-character buffer: 30 characters and the end.
constexpr int ValueLength = 30;

} // namespace

const std::array<QString, 50>& stepNames() {
    static const std::array<QString, 50> names = [] {
        std::array<QString, 50> n;
        size_t k = 0;
        for (int pa = 10; pa <= 130; pa += 5)
            n[k++] = QString::number(pa) + QStringLiteral("Pa");
        for (int pa = 140; pa <= 270; pa += 10)
            n[k++] = QString::number(pa) + QStringLiteral("Pa");
        for (int user = 1; user <= 11; ++user)
            n[k++] = QStringLiteral("User") + QString::number(user);
        return n;
    }();
    return names;
}

QWidget* setUpBarelessWindow(QMainWindow& window, const char* name, const QString& caption,
                             int clientWidth, int clientHeight) {
    QWidget* client = platform::setUpFixedWindow(window, name, caption, clientWidth, clientHeight);
    platform::removeFrame(window);
    return client;
}

void placeAtDesign(QMainWindow& window, int left, int top) {
    platform::placeAtDesign(window, left, top);
    // Qt lets a tool window close without ending the program; set after the
    // last change of the window's flags, which resets it.
    window.setAttribute(Qt::WA_QuitOnClose, true);
}

Form1::Form1(const platform::Profile& profile, QWidget* parent)
    : QMainWindow(parent), profile_(profile) {
    QWidget* client =
        setUpBarelessWindow(*this, "Form1", QStringLiteral("Valve Adjust data"), 6870, 5220);
    platform::applyLook(*client, {.backColor = Background});
    QAction* refresh = menuBar()->addAction(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("REFRESH"));
    connect(refresh, &QAction::triggered, this, &Form1::RefreshData);

    platform::FormBuilder form(*client);
    Label7 = form.label("Label7", QStringLiteral("Table"), {120, 180, 6600, 240},
                        {.backColor = TableHeading, .alignment = Qt::AlignCenter});
    for (size_t g = 0; g < Grid1.size(); ++g) {
        const QByteArray name = "Grid1(" + QByteArray::number(qulonglong(g)) + ")";
        auto* grid = form.add(new QTableWidget, name.constData(), {120, GridTops[g], 6600, 750});
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A display only: no current cell, nothing to select.
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setFocusPolicy(Qt::NoFocus);
        Grid1[g] = grid;
    }
}

Form1::~Form1() = default;

void Form1::Form_Load() {
    placeAtDesign(*this, DesignLeft, DesignTop);
    for (size_t g = 0; g < Grid1.size(); ++g) {
        QTableWidget* grid = Grid1[g];
        grid->setRowCount(Rows);
        grid->setColumnCount(Columns);
        const int heading = platform::twipsToPixels(HeadingWidth, grid->logicalDpiX());
        const int steps = Columns - 1;
        const int shared = grid->width() - 2 * grid->frameWidth() - heading - 2 * LongNameExtra;
        grid->setColumnWidth(0, heading);
        for (int c = 1; c < Columns; ++c)
            grid->setColumnWidth(c, shared / steps + (c > Columns - 1 - shared % steps ? 1 : 0) +
                                        (c >= Columns - 2 ? LongNameExtra : 0));
        for (int r = 0; r < Rows; ++r)
            grid->setRowHeight(r, platform::twipsToPixels(RowHeight, grid->logicalDpiY()));
        // The fixed row and column: the step names, "Vac" and "Pos".
        constexpr auto Heading = platform::GridCell::Heading;
        grid->setItem(0, 0, platform::gridCell(QString(), Heading));
        grid->setItem(1, 0, platform::gridCell(QStringLiteral("Vac"), Heading));
        grid->setItem(2, 0, platform::gridCell(QStringLiteral("Pos"), Heading));
        for (int c = 1; c < Columns; ++c)
            grid->setItem(0, c, platform::gridCell(stepNames()[g * 10 + size_t(c - 1)], Heading));
    }
    RefreshData();
}

void Form1::RefreshData() {
    const platform::ProfileReader adjust(profile_, QStringLiteral("adjust.ini"));
    for (size_t k = 0; k < stepNames().size(); ++k) {
        QTableWidget* grid = Grid1[k / 10];
        const int column = int(k % 10) + 1;
        for (const auto& [row, suffix] :
             {std::pair{1, QStringLiteral("_Data")}, std::pair{2, QStringLiteral("_Pos")}}) {
            const QString value = adjust.readString(QStringLiteral("LV"), stepNames()[k] + suffix,
                                                    QStringLiteral("0"));
            grid->setItem(row, column, platform::gridCell(value.left(ValueLength)));
        }
    }
}

} // namespace halvorn::sorrel32
