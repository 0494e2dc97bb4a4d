// The preset data window: headings, adjust.ini's values in their cells with
// the defaults for what is missing, and Refresh.
#include "scan_magnification_steps/form1.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace halvorn;
using larkspur4::Form1;

namespace {

// A missing item gives "(none)" and not an empty text, so the "empty value" case below can't pass
// on a cell that was never filled.
QString cell(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QStringLiteral("(none)");
}

// Goes row by row from row 1, column 1, leaving out the heading row and column: a 5 by 13 grid
// gives 48 texts, a 5 by 5 grid 16.
QStringList valueCells(const QTableWidget& grid) {
    QStringList out;
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.columnCount(); ++c)
            out << cell(grid, r, c);
    return out;
}

} // namespace

// Qt Test runs the private slots in turn; a slot whose name ends in _data fills the rows for the
// slot of the same name without it.
class TestForm1 : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    // Runs before each test and each data row. The defaults case needs a folder without
    // adjust.ini, so what another case wrote there must not stay.
    void init() { QVERIFY(windir_.reset()); }

    void withoutFileShowsDefaultsUnderHeadings() {
        test::WindowFixture f;
        Form1 form(f.profile);
        form.Form_Load();
        const QStringList headings = {"H off", "H gain", "V off", "V gain"};
        // Grids 0 and 1 hold three speeds of four columns with the default 2048; grid 2 holds one
        // block of four columns with the default 128.
        for (int g = 0; g < 3; ++g) {
            const QTableWidget& grid = *form.Grid1[size_t(g)];
            QCOMPARE(grid.rowCount(), 5);
            QCOMPARE(grid.columnCount(), g < 2 ? 13 : 5);
            const QStringList values = valueCells(grid);
            // The expected list repeats one default as often as there are cells, so a single
            // comparison checks them all.
            QCOMPARE(values, QStringList(values.size(), g < 2 ? "2048" : "128"));
            // The four headings repeat per speed: column 6 gives (6 - 1) % 4 = 1, "H gain".
            for (int c = 1; c < grid.columnCount(); ++c)
                QCOMPARE(cell(grid, 0, c), headings[(c - 1) % 4]);
            QCOMPARE((QStringList{cell(grid, 1, 0), cell(grid, 2, 0), cell(grid, 3, 0),
                                  cell(grid, 4, 0)}),
                     (QStringList{"x1", "x10", "x100", "x1000"}));
        }
        QCOMPARE(form.windowTitle(), QStringLiteral("Preset data"));
    }

    // The fixed row and column are shaded in the button face, the values are
    // not, whatever the window's own background.
    void headingsAreShaded() {
        test::WindowFixture f;
        Form1 form(f.profile);
        form.Form_Load();
        const QColor face = QGuiApplication::palette().color(QPalette::Button);
        // Were both colours the same, a heading in the face colour would tell nothing, so the
        // palette is checked first.
        QVERIFY(face != form.palette().color(QPalette::Base));
        for (const QTableWidget* grid : form.Grid1)
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c) {
                    const QBrush brush = grid->item(r, c)->background();
                    if (r == 0 || c == 0)
                        QCOMPARE(brush.color(), face);
                    else
                        QCOMPARE(brush.style(), Qt::NoBrush);
                }
    }

    // Each speed's name is drawn clear of the grid's title beside it.
    void speedNamesClearOfTheTitle() {
        test::WindowFixture f;
        Form1 form(f.profile);
        // Takes the left edge of the text as aligned inside the label, not of the label itself,
        // which may start earlier. The result is in the parent's coordinates.
        const auto drawnLeft = [&](const char* name) {
            const auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
            const QRect drawn =
                QFontMetrics(label->font())
                    .boundingRect(label->contentsRect(), int(label->alignment()), label->text());
            return label->x() + drawn.left();
        };
        const auto* title = form.findChild<QLabel*>(QStringLiteral("Label7"));
        const int titleEnd =
            title->x() + QFontMetrics(title->font()).horizontalAdvance(title->text());
        QVERIFY2(drawnLeft("Label1") > titleEnd + 3, "SCAN1 runs into SCAN GEN");
        QVERIFY2(drawnLeft("Label4") > titleEnd + 3, "PHOTO1 runs into SCAN GEN");
    }

    // The key's number gives the row (1 to 1000 are rows 1 to 4) and the speed gives the block of
    // four columns. VERTGAIN100 of the second speed is row 3, column 4 + 4 = 8.
    void valuesInTheirCells_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown");
        QTest::newRow("SLOW2 VERTGAIN100") << "SLOW2"
                                           << "VERTGAIN100"
                                           << "1999" << 0 << 3 << 8 << "1999";
        QTest::newRow("PHOTO3 HOROFFSET1") << "PHOTO3"
                                           << "HOROFFSET1"
                                           << "10" << 1 << 1 << 9 << "10";
        QTest::newRow("MAG HORGAIN1000") << "MAG"
                                         << "HORGAIN1000"
                                         << "130" << 2 << 4 << 2 << "130";
        // A key that is present but empty shows an empty cell; the default stands in for a missing
        // key.
        QTest::newRow("empty value") << "SLOW1"
                                     << "HORGAIN10"
                                     << "" << 0 << 2 << 2 << "";
        QTest::newRow("35 characters, 30 shown") << "MAG"
                                                 << "VERTOFFSET1"
                                                 << "12345678901234567890123456789012345" << 2 << 1
                                                 << 3 << "123456789012345678901234567890";
        QTest::newRow("not a number") << "PHOTO1"
                                      << "VERTGAIN1"
                                      << "abc" << 1 << 1 << 4 << "abc";
    }
    void valuesInTheirCells() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, grid);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, shown);
        QVERIFY(windir_.write(
            "adjust.ini", QStringLiteral("[%1]\r\n%2=%3\r\n").arg(section, key, value).toUtf8()));
        test::WindowFixture f;
        Form1 form(f.profile);
        form.Form_Load();
        QCOMPARE(cell(*form.Grid1[size_t(grid)], row, column), shown);
        // Every other value cell keeps its default.
        int others = 0;
        // Counts the cells that still hold their grid's default. This works because no data row
        // shows 2048 or 128 itself; such a row would make the count one too high.
        for (int g = 0; g < 3; ++g)
            for (const QString& v : valueCells(*form.Grid1[size_t(g)]))
                others += v == (g < 2 ? "2048" : "128");
        // Two grids of 12 by 4 and one of 4 by 4 make 112 values; less the one from the file, 111.
        QCOMPARE(others, 12 * 4 * 2 + 4 * 4 - 1);
    }

    // The file is written after Form_Load, so the first look must still find the default. Column 6
    // is the second speed's H gain.
    void fileChangesShowOnlyAfterRefresh() {
        test::WindowFixture f;
        Form1 form(f.profile);
        f.drive(form);
        form.Form_Load();
        QVERIFY(windir_.write("adjust.ini", "[PHOTO2]\r\nHORGAIN1=77\r\n"));
        QCOMPARE(cell(*form.Grid1[1], 1, 6), QStringLiteral("2048"));
        f.click("REFRESH");
        QCOMPARE(cell(*form.Grid1[1], 1, 6), QStringLiteral("77"));
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
