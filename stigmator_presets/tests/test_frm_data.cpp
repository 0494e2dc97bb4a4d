// The preset data window of both programs: the grid's headings and sizes,
// and the preset file's values in its cells, read anew on Refresh.
#include "platform/placement.h"
#include "stigmator_presets/frm_data.h"
#include "stigmator_presets/preset_window.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QGuiApplication>
#include <QTableWidget>
#include <QTest>

using namespace halvorn;
using namespace halvorn::stigmator_presets;

namespace {

// A name other than thistle32 yields the AFC profile, so a misspelt program in a data row would
// run as fescue32 without a message.
const PresetProfile& profileOf(const QString& program) {
    return program == u"thistle32" ? stigmaProfile() : afcProfile();
}

// A cell without an item answers "(none)", which keeps a cell that was never filled apart from one
// with empty text.
QString cell(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QStringLiteral("(none)");
}

// Every value cell of the grid, row by row.
QStringList values(const QTableWidget& grid) {
    QStringList out;
    // Row 0 and column 0 hold headings, so the values start at 1. With thistle32's eight voltages,
    // grid cell (r, c) lands at index (r - 1) * 8 + (c - 1).
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.columnCount(); ++c)
            out << cell(grid, r, c);
    return out;
}

// One cell holds X and Y, parted by a carriage return. 2048 is what a missing or out-of-range
// entry shows.
const QString Default = QStringLiteral("2048\r2048");

} // namespace

class TestFrmData : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    // Qt Test runs init before every data row, so a preset file written for one row cannot reach
    // the next.
    void init() { QVERIFY(windir_.reset()); }

    void headings_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("thistle32")
            << "thistle32"
            << "grdStig"
            << QStringList{"30kV", "25kV", "20kV", "15kV", "10kV", "5kV", "1kV", "0.5kV"}
            << QStringList{"     6mm", "     8mm", "    15mm", "    20mm",
                           "    30mm", "    38mm", "    48mm"};
        // Five blanks before 20mm here, four in thistle32.
        QTest::newRow("fescue32") << "fescue32"
                                  << "grdAfc" << QStringList{"30kV", "5kV", "1kV"}
                                  << QStringList{"     6mm", "     20mm", "    48mm"};
    }
    void headings() {
        QFETCH(QString, program);
        QFETCH(QString, gridName);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, rows);
        const platform::Profile settings;
        frmData data(profileOf(program), settings);
        data.Form_Load();
        test::WindowDriver d(data);
        auto& grid = d.control<QTableWidget>(gridName);
        QCOMPARE(d.text("frmData"), QStringLiteral("Preset data"));
        QCOMPARE(grid.columnCount(), columns.size() + 1);
        QCOMPARE(grid.rowCount(), rows.size() + 1);
        QCOMPARE(cell(grid, 0, 0), QStringLiteral("    ACC(kV)\rWD (mm)"));
        for (int c = 0; c < columns.size(); ++c)
            QCOMPARE(cell(grid, 0, c + 1), columns[c]);
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(cell(grid, r + 1, 0), rows[r]);
        // The expected sizes are worked out from the grid's own resolution, so the test does not
        // depend on the screen: a twip is 1/1440 inch, which makes 1000 twips about 67 pixels at
        // 96 dpi.
        const qreal dpi = grid.logicalDpiX();
        QCOMPARE(grid.columnWidth(0), platform::twipsToPixels(1000, dpi));
        QCOMPARE(grid.columnWidth(1), platform::twipsToPixels(625, dpi));
        QCOMPARE(grid.rowHeight(1), platform::twipsToPixels(500, grid.logicalDpiY()));
        // Read-only: no cell can be edited or selected.
        QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(grid.item(1, 1)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
        // The headings keep the button face on the window's white.
        const QColor face = QGuiApplication::palette().color(QPalette::Button);
        // On a palette with white buttons the three comparisons below could not tell a heading
        // from the window's ground, so such a palette fails here.
        QVERIFY(face != QColor(Qt::white));
        QCOMPARE(grid.item(0, 0)->background().color(), face);
        QCOMPARE(grid.item(0, 1)->background().color(), face);
        QCOMPARE(grid.item(1, 0)->background().color(), face);
    }

    void fileToGrid_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("values");
        // A null byte array means that no file is written at all. 56 is seven working distances by
        // eight voltages.
        QTest::newRow("no file") << "thistle32" << QByteArray() << QStringList(56, Default);
        QStringList stig(56, Default);
        stig[0] = QStringLiteral("1900\r2100"); // 6 mm, 30 kV
        // The column is headed 1kV but reads the section [1.0kV]: the 5 under [1kV] is passed
        // over, and X, which has no key, stays 2048.
        stig[6] = QStringLiteral("2048\r7");    // 6 mm, 1.0 kV
        // 40000 is above 32767 and -32769 below -32768, so both fall back to 2048.
        stig[8] = QStringLiteral("2048\r2048"); // 8 mm, 30 kV: beyond 16 bits
        // Negative values are kept as they stand, and text that is no number ("zero") reads as 0,
        // not as the default.
        stig[55] = QStringLiteral("-1\r0");     // 48 mm, 0.5 kV
        QTest::newRow("values") << "thistle32"
                                << QByteArray("[30kV]\r\nWD6-X=1900\r\nWD6-Y=2100\r\n"
                                              "WD8-X=40000\r\nWD8-Y=-32769\r\n"
                                              "[1kV]\r\nWD6-Y=5\r\n[1.0kV]\r\nWD6-Y=7\r\n"
                                              "[0.5kV]\r\nWD48-X=-1\r\nWD48-Y=zero\r\n")
                                << stig;
        // Three working distances by three voltages; index 4 is the middle cell, 1 * 3 + 1.
        QStringList afc(9, Default);
        afc[4] = QStringLiteral("1800\r2200"); // 20 mm, 5 kV
        QTest::newRow("afc") << "fescue32" << QByteArray("[5kV]\r\nWD20-X=1800\r\nWD20-Y=2200\r\n")
                             << afc;
    }
    void fileToGrid() {
        QFETCH(QString, program);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, values);
        const PresetProfile& profile = profileOf(program);
        // The file has to be in place before Form_Load, which fills the grid from it.
        if (!file.isNull())
            QVERIFY(windir_.write(QString::fromLatin1(profile.file), file));
        const platform::Profile settings;
        frmData data(profile, settings);
        data.Form_Load();
        // The fetched column hides the helper of the same name, hence the leading colons.
        QCOMPARE(::values(*data.grid), values);
    }

    // A Store in the preset window shows after Refresh, not before.
    void refreshReadsTheFileAgain() {
        test::WindowFixture f;
        // These answers have to be set before Form_Load, which reads the voltage and the X and Y
        // that Store later records.
        f.colctl.setResult("sem_GetAccv", 30000);
        f.colctl.setResult("sem_GetStigX", 1900);
        f.colctl.setResult("sem_GetStigY", 2100);
        frmStig form(f.services());
        f.drive(form);
        form.Form_Load();
        f.click("mnuToolData");
        frmData* data = form.dataWindow();
        QVERIFY(data);
        QCOMPARE(cell(*data->grid, 1, 1), Default);
        // Store needs both reports: a measured distance inside the 6 mm row's window and a table
        // voltage.
        f.semProc(link::EV_ZSENSOR, 6);
        f.semProc(link::EV_ACCV, 30000);
        f.click("cmdStore");
        QCOMPARE(cell(*data->grid, 1, 1), Default);
        test::WindowDriver(*data).click("Refresh");
        QCOMPARE(cell(*data->grid, 1, 1), QStringLiteral("1900\r2100"));
        // The interpolated 8 mm pair of the same voltage: halfway to 2048.
        QCOMPARE(cell(*data->grid, 2, 1), QStringLiteral("1974\r2074"));
        // The 25 kV cell of the 8 mm row is untouched, since a Store interpolates only at its own
        // voltage.
        QCOMPARE(cell(*data->grid, 2, 2), Default);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the test class is declared in this source file.
QTEST_MAIN(TestFrmData)
#include "test_frm_data.moc"
