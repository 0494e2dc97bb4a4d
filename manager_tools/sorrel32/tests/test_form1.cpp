// The valve table data window: the step names, the rows "Vac" and "Pos", and
// the values from adjust.ini [LV] with their defaults and their cut.
#include "manager_tools/sorrel32/form1.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/text_fit.h"
#include "tests/support/window_fixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

using namespace halvorn;
using sorrel32::Form1;

namespace {

// A cell without an item reads "(none)", so a comparison fails with a readable text instead of
// dereferencing null.
QString cell(const Form1& form, int grid, int row, int column) {
    const QTableWidgetItem* item = form.Grid1[size_t(grid)]->item(row, column);
    return item ? item->text() : QStringLiteral("(none)");
}

} // namespace

class TestValveDataWindow : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    // Qt Test runs this before each test function and each data row, so an adjust.ini written by
    // one case does not reach the next.
    void init() { QVERIFY(windir_.reset()); }

    // Checks both ends of each run of names: 10 + 24 * 5 = 130 puts "130Pa" at index 24, 140 + 13
    // * 10 = 270 puts "270Pa" at 38, and the eleven user steps fill 39 to 49.
    void steps() {
        const auto& names = sorrel32::stepNames();
        QCOMPARE(names[0], QStringLiteral("10Pa"));
        QCOMPARE(names[24], QStringLiteral("130Pa"));
        QCOMPARE(names[25], QStringLiteral("140Pa"));
        QCOMPARE(names[38], QStringLiteral("270Pa"));
        QCOMPARE(names[39], QStringLiteral("User1"));
        QCOMPARE(names[49], QStringLiteral("User11"));
    }

    // Row 0 holds step names and column 0 the row names, so step i sits in grid i / 10 at column i
    // % 10 + 1. "140Pa" is index 25, hence grid 2, column 6; "User2" is index 40, hence grid 4,
    // column 1.
    void layout() {
        test::WindowFixture f;
        Form1 form(f.profile);
        form.Form_Load();
        for (int g = 0; g < 5; ++g) {
            QCOMPARE(form.Grid1[size_t(g)]->rowCount(), 3);
            QCOMPARE(form.Grid1[size_t(g)]->columnCount(), 11);
            QCOMPARE(cell(form, g, 1, 0), QStringLiteral("Vac"));
            QCOMPARE(cell(form, g, 2, 0), QStringLiteral("Pos"));
            for (int c = 1; c <= 10; ++c)
                QCOMPARE(cell(form, g, 0, c), sorrel32::stepNames()[size_t(g * 10 + c - 1)]);
        }
        QCOMPARE(cell(form, 2, 0, 6), QStringLiteral("140Pa"));
        QCOMPARE(cell(form, 4, 0, 1), QStringLiteral("User2"));
        QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    // As the shown window draws them: the step names and "Vac"/"Pos" on the
    // button face, the values on the grid's own field, in every grid.
    void headingsAreShaded() {
        test::WindowFixture f;
        Form1 form(f.profile);
        form.Form_Load();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QColor face = QGuiApplication::palette().color(QPalette::Button);
        for (const QTableWidget* grid : form.Grid1) {
            const QColor field = grid->palette().color(QPalette::Base);
            // If the two colours were equal, the pixel checks below would pass without any
            // shading.
            QVERIFY(face != field);
            const QImage drawn = test::shownPicture(form);
            // visualRect counts from the grid's viewport while the picture covers the whole form,
            // so each cell has to be shifted by the viewport's place in the form.
            const QPoint viewport = grid->viewport()->mapTo(&form, QPoint());
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c) {
                    // Inside the cell, clear of its grid lines and its text.
                    const QRect cell = grid->visualRect(grid->model()->index(r, c));
                    const QColor shown = drawn.pixelColor(viewport + cell.topLeft() + QPoint(2, 2));
                    // The corner cell counts as a heading too, though it belongs to neither the
                    // step names nor the row names.
                    const bool heading = r == 0 || c == 0;
                    QVERIFY2(shown == (heading ? face : field),
                             qPrintable(QStringLiteral("%1 row %2 column %3: %4")
                                            .arg(grid->objectName())
                                            .arg(r)
                                            .arg(c)
                                            .arg(shown.name())));
                }
        }
    }

    // Every name shows whole ("User10", not "User..."): its text, the cell's
    // margins and the grid line fit its column, and the columns fit the grid.
    void namesFitTheirColumns() {
        test::WindowFixture f;
        Form1 form(f.profile);
        form.Form_Load();
        for (const QTableWidget* grid : form.Grid1) {
            const QFontMetrics metrics(grid->font());
            // Qt's item delegate keeps the focus frame margin plus one pixel free on either side
            // of the text, hence the doubling. The further 1 in the comparison is the grid line.
            const int margins =
                2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            int total = 0;
            for (int c = 0; c < grid->columnCount(); ++c) {
                total += grid->columnWidth(c);
                for (int r = 0; r < grid->rowCount(); ++r) {
                    const QString text = grid->item(r, c)->text();
                    QVERIFY2(metrics.horizontalAdvance(text) + margins + 1 <= grid->columnWidth(c),
                             qPrintable(text));
                }
            }
            // The frame takes its width on both sides, so the columns have that much less room
            // than the widget; a wider total would not fit in view.
            QVERIFY(total <= grid->width() - 2 * grid->frameWidth());
        }
    }

    // What [LV] holds, to the cells: grid, column, "Vac" and "Pos".
    void values_data() {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("vac");
        QTest::addColumn<QString>("pos");
        // One file serves three rows: a plain pair, a step with "_Data" but no "_Pos", and a step
        // whose datum is 35 characters long and whose position has blanks around it.
        const QByteArray table = "[LV]\r\n10Pa_Data=83\r\n10Pa_Pos=3880\r\n"
                                 "User11_Data=12345678901234567890123456789012345\r\n"
                                 "User11_Pos= 7 \r\n270Pa_Data=2163\r\n";
        QTest::newRow("no file") << QByteArray() << 0 << 1 << "0"
                                 << "0";
        QTest::newRow("first step") << table << 0 << 1 << "83"
                                    << "3880";
        // "270Pa" is index 38, so grid 3, column 9. Its absent position key falls back to "0"
        // while the datum beside it is still read.
        QTest::newRow("missing key") << table << 3 << 9 << "2163"
                                     << "0";
        // "User11" is index 49, so grid 4, column 10. The datum is cut to its first 30 characters,
        // and the position " 7 " loses its blanks.
        QTest::newRow("35 characters") << table << 4 << 10 << "123456789012345678901234567890"
                                       << "7";
        // The section name has to match whole: a key under [LV2] must not be found when [LV] is
        // read.
        QTest::newRow("other section") << QByteArray("[LV2]\r\n10Pa_Data=5\r\n") << 0 << 1 << "0"
                                       << "0";
    }
    void values() {
        QFETCH(QByteArray, file);
        QFETCH(int, grid);
        QFETCH(int, column);
        QFETCH(QString, vac);
        QFETCH(QString, pos);
        test::WindowFixture f;
        // The file has to be in place before Form_Load, which fills the cells; an empty array
        // leaves the directory without one.
        if (!file.isEmpty())
            QVERIFY(windir_.write(QStringLiteral("adjust.ini"), file));
        Form1 form(f.profile);
        form.Form_Load();
        QCOMPARE(cell(form, grid, 1, column), vac);
        QCOMPARE(cell(form, grid, 2, column), pos);
    }

    // Refresh reads the file again.
    void refresh() {
        test::WindowFixture f;
        Form1 form(f.profile);
        form.Form_Load();
        // "80Pa" is index (80 - 10) / 5 = 14, so grid 1, column 5; with no file yet it shows the
        // default.
        QCOMPARE(cell(form, 1, 1, 5), QStringLiteral("0"));
        QVERIFY(f.profile.writeString("adjust.ini", "LV", "80Pa_Data", "643"));
        // Still the old value: writing the file does not touch a loaded window, so the change seen
        // at the end comes from the Refresh action.
        QCOMPARE(cell(form, 1, 1, 5), QStringLiteral("0"));
        QAction* refresh = form.findChild<QAction*>(QStringLiteral("REFRESH"));
        QVERIFY(refresh);
        refresh->trigger();
        QCOMPARE(cell(form, 1, 1, 5), QStringLiteral("643"));
    }
};

QTEST_MAIN(TestValveDataWindow)
#include "test_form1.moc"
