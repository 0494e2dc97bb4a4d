// borage: buttons from borage.ini, the window's size and corner, and the
// start of a clicked button's program.
#include "platform/placement.h"
#include "platform/window_places.h"
#include "setup/borage/frm_borage.h"
#include "tests/support/program_file.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace halvorn;
using namespace halvorn::setup;

// Qt Test runs the private slots in the order declared and feeds a test the rows of the slot with
// its name and _data. Each test or row builds a Launcher of its own, so no list, window or
// recorded start carries over from one to the next.
class TestBorage : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void listThatIsNoFile();
    void pictures();
    void place_data();
    void place();
    void placedClearOfTheSuitesWindows_data();
    void placedClearOfTheSuitesWindows();
    void manyButtonsStayOnScreen();
    void resize_data();
    void resize();
    void clickStartsTheEntrysProgram();
    void keyStartsTheFocusedButtonsProgram_data();
    void keyStartsTheFocusedButtonsProgram();
    void commandLines_data();
    void commandLines();
    void failedStart();
    void clickStartsRealProgram();
};

namespace {

// One recorded start. The cursor is copied at the moment of the start, because the form's pointer
// has changed back by the time a test can look at it.
struct Started {
    QString program;
    QStringList arguments;
    Qt::CursorShape cursor; // the window's pointer during the start
};

// A launcher on a folder of its own, with recorded boxes and starts (or
// real starts through `start`), driven by the window fixture.
struct Launcher : test::WindowFixture {
    QTemporaryDir folder;
    QList<Started> started;
    std::unique_ptr<frmBorage> form;

    // A null list writes no borage.ini at all, while an empty but non-null one would create an
    // empty file. The file is written before the form is built, and Form_Load is left to the test,
    // so that it can check the result or prepare the folder further.
    explicit Launcher(const QByteArray& list, platform::StartProgram start = {}) {
        if (!list.isNull()) {
            QFile file(folder.filePath(QStringLiteral("borage.ini")));
            if (file.open(QIODevice::WriteOnly))
                file.write(list);
        }
        programStart.result = {4242, {}};
        // form is still null here. The handler reads it only when a program is started, which
        // takes a button of the finished form.
        programStart.onStart = [this](const test::ProgramStartRecorder::Start& start) {
            started.append({start.program, start.arguments, form->cursor().shape()});
        };
        link::WindowServices s = services();
        // A start function given by the test replaces the recorder, so started stays empty in such
        // a test and it has to look at the boxes or at what the program did.
        if (start)
            s.startProgram = std::move(start);
        form = std::make_unique<frmBorage>(s, folder.path());
        drive(*form);
    }

    // Buttons are counted from 1, so the loop runs up to and including buttonCount().
    QStringList titles() const {
        QStringList texts;
        for (int i = 1; i <= form->tlbAdjust->buttonCount(); ++i)
            texts << form->tlbAdjust->button(i)->text();
        return texts;
    }
    // The number in borage.ini that each button stands for. It differs from the button's position
    // after a skipped entry: with Name2 missing, buttons 1 and 2 give {1, 3}.
    QList<int> entries() const {
        QList<int> list;
        for (int i = 1; i <= form->tlbAdjust->buttonCount(); ++i)
            list << ProgramToolbar::entryOf(form->tlbAdjust->button(i));
        return list;
    }
    int buttonWidth() const { return form->tlbAdjust->buttonSize().width(); }
};

// Brings a button's picture to a fixed size and pixel format, since two QImages of different
// formats do not compare equal even when they look the same.
QImage imageOf(const QToolButton* button) {
    return button->icon()
        .pixmap(frmBorage::ImageSize)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Rows fall into three outcomes: loaded, ended with a message, and ended silently. An empty
// message column means that no box may appear.
void TestBorage::load_data() {
    QTest::addColumn<QByteArray>("list"); // null: no borage.ini
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<int>("widthInButtons");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("no borage.ini")
        << QByteArray() << QStringList{} << QList<int>{} << 0 << "Error" << false;
    QTest::newRow("Count=0 ends without a message")
        << QByteArray("[System]\r\nCount=0\r\n[List]\r\nName1=/opt/a\r\n") << QStringList{}
        << QList<int>{} << 0 << QString() << false;
    QTest::newRow("a Count that is no number reads as 0")
        << QByteArray("[System]\r\nCount=many\r\n[List]\r\nName1=/opt/a\r\n") << QStringList{}
        << QList<int>{} << 0 << QString() << false;
    // Without Count the list is one entry long, so Name2 is ignored although it names a program.
    QTest::newRow("no Count: one entry")
        << QByteArray("[List]\r\nName1=/opt/a\r\nTitle1=Alpha\r\nName2=/opt/b\r\n")
        << QStringList{"Alpha"} << QList<int>{1} << 1 << QString() << true;
    // Count says 3, but the window is to be two buttons wide: an entry without a program gets
    // neither a button nor a gap, even if it has a title.
    QTest::newRow("an empty last entry takes no width")
        << QByteArray("[System]\r\nCount=3\r\n[List]\r\nName1=/opt/a\r\nTitle1=Alpha\r\n"
                      "Name2=/opt/b\r\nTitle2=Beta\r\nName3=\r\nTitle3=Gamma\r\n")
        << QStringList{"Alpha", "Beta"} << QList<int>{1, 2} << 2 << QString() << true;
    // Name2 is absent here rather than empty, with the same effect. The second button keeps entry
    // number 3, so its title is Gamma and its tip names c.
    QTest::newRow("an empty entry before a named one is skipped")
        << QByteArray("[System]\r\nCount=3\r\n[List]\r\nName1=/opt/a\r\nTitle1=Alpha\r\n"
                      "Title2=Beta\r\nName3=/opt/c\r\nTitle3=Gamma\r\n")
        << QStringList{"Alpha", "Gamma"} << QList<int>{1, 3} << 2 << QString() << true;
    // 32767 is the highest value of a signed 16-bit number and must still be accepted; the row
    // after next but two goes beyond it. The missing title becomes "Menu" and the entry's number.
    QTest::newRow("the largest Count with one entry")
        << QByteArray("[System]\r\nCount=32767\r\n[List]\r\nName1=/opt/a\r\n")
        << QStringList{"Menu1"} << QList<int>{1} << 1 << QString() << true;
    // Section and key names are in lower case here, so this row also shows that they are matched
    // without regard to case.
    QTest::newRow("an entry without a title")
        << QByteArray("[system]\r\ncount=2\r\n[list]\r\nname1=/opt/a\r\nname2=/opt/b\r\n"
                      "title1=Alpha\r\n")
        << QStringList{"Alpha", "Menu2"} << QList<int>{1, 2} << 2 << QString() << true;
    // A title alone makes no button. Unlike Count=0, which ends silently, a list that promises
    // entries and names none is reported.
    QTest::newRow("no named entry")
        << QByteArray("[System]\r\nCount=2\r\n[List]\r\nTitle1=Alpha\r\n") << QStringList{}
        << QList<int>{} << 0 << "Error" << false;
    QTest::newRow("a negative Count")
        << QByteArray("[System]\r\nCount=-1\r\n[List]\r\nName1=/opt/a\r\n") << QStringList{}
        << QList<int>{} << 0 << "Subscript out of range" << false;
    // 40000 is a valid number but above 32767, so it has a message of its own instead of being
    // read as 0 as the text "many" is.
    QTest::newRow("a Count beyond 16 bits")
        << QByteArray("[System]\r\nCount=40000\r\n[List]\r\nName1=/opt/a\r\n") << QStringList{}
        << QList<int>{} << 0 << "Overflow" << false;
}

void TestBorage::load() {
    QFETCH(QByteArray, list);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, entries);
    QFETCH(int, widthInButtons);
    QFETCH(QString, message);
    QFETCH(bool, loaded);

    Launcher launcher(list);
    QCOMPARE(launcher.form->Form_Load(), loaded);
    QCOMPARE(launcher.titles(), titles);
    QCOMPARE(launcher.entries(), entries);
    // The tip names the program too: /opt/a is "a".
    for (int i = 1; i <= launcher.form->tlbAdjust->buttonCount(); ++i)
        QCOMPARE(launcher.form->tlbAdjust->button(i)->toolTip(),
                 QStringLiteral("%1 (%2)").arg(titles[i - 1], QChar(u'a' + entries[i - 1] - 1)));
    // Compares the whole list of boxes, so a second message or an unexpected one fails the row
    // too.
    QCOMPARE(launcher.boxes.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(launcher.boxes.last().title, QStringLiteral("borage"));
    // Form_Load only prepares the window. Tests that need it on the screen call show() themselves.
    QVERIFY(!launcher.form->isVisible());
    if (loaded) {
        QCOMPARE(launcher.form->windowTitle(), QStringLiteral("KLV-Alder/LV Adjust Menu"));
        // One row exactly: no spare width beside the buttons and, by the next check, no spare
        // height below them.
        QCOMPARE(launcher.form->width(), widthInButtons * launcher.buttonWidth());
        QCOMPARE(launcher.form->height(), launcher.form->tlbAdjust->buttonSize().height());
        QVERIFY(launcher.form->windowFlags() & Qt::WindowStaysOnTopHint);
    }
}

// A borage.ini that is a named pipe reads as missing, at once: no start that
// waits for ever for a writer.
void TestBorage::listThatIsNoFile() {
    // QByteArray{} is null, so the constructor writes no file and the name is free for the pipe;
    // mkfifo fails on a name that exists.
    Launcher launcher(QByteArray{});
    const QByteArray list = QFile::encodeName(launcher.folder.filePath("borage.ini"));
    QCOMPARE(::mkfifo(list.constData(), 0644), 0);
    QVERIFY(!launcher.form->Form_Load());
    // The same message as for a folder without borage.ini.
    QCOMPARE(launcher.boxes.texts(), QStringList{"Error"});
}

// Each button carries the picture file of its program, or the default
// picture, also after a skipped entry.
void TestBorage::pictures() {
    QTemporaryDir programs;
    QImage red(16, 16, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    QVERIFY(red.save(programs.filePath(QStringLiteral("tool.png"))));
    // Entry 2 is left out, so the red picture belongs on button 2 although its program is entry 3.
    // The argument --verbose must not become part of the picture's file name: tool.png is found by
    // the program's path alone.
    const QByteArray list =
        "[System]\r\nCount=4\r\n[List]\r\nName1=" +
        programs.filePath(QStringLiteral("plain")).toUtf8() +
        "\r\nName3=" + programs.filePath(QStringLiteral("tool")).toUtf8() +
        " --verbose\r\nName4=" + programs.filePath(QStringLiteral("plain")).toUtf8() + "\r\n";
    Launcher launcher(list);
    QVERIFY(launcher.form->Form_Load());
    QCOMPARE(launcher.form->tlbAdjust->buttonCount(), 3);

    // Takes the default picture through the same size and format as imageOf, so that the two can
    // be compared pixel by pixel.
    const QImage fallback = launcher.form->imgDef->pixmap()
                                .scaled(frmBorage::ImageSize, frmBorage::ImageSize)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage tool = imageOf(launcher.form->tlbAdjust->button(2));
    QCOMPARE(imageOf(launcher.form->tlbAdjust->button(1)), fallback);
    QCOMPARE(tool.pixelColor(8, 8), QColor(Qt::red));
    QVERIFY(tool != fallback);
    QCOMPARE(imageOf(launcher.form->tlbAdjust->button(3)), fallback);
    // One picture for each button, not for each of the four entries counted.
    QCOMPARE(launcher.form->iltAdjust.size(), 3);
}

// Makes the type known to Qt's meta-type system, through which addColumn and QFETCH pass their
// values.
Q_DECLARE_METATYPE(QList<QRect>)

// The place, frame included, for the buttons beside windows on the screen:
// the topmost free place, as far right as it goes, in as few rows as fit.
void TestBorage::place_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<int>("count");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("place");

    // openbox's frame on a 1280x1024 screen at 96 DPI, the suite's 24
    // programs: three a row between sorrel32's window (to 594) and
    // bracken32's menu (from 1089), over no window of the suite.
    const QRect screen(0, 0, 1280, 1024);
    const QMargins openbox(1, 24, 1, 1);
    // The gap from 594 to 1089 is 495 wide. Four buttons with the frame need 4 * 159 + 2 = 638,
    // three need 479, so 24 buttons take 8 rows. The right edge touches the menu: 610 + 479 =
    // 1089. The height adds the frame's 24 + 1 to the rows.
    QTest::newRow("the suite's windows, 24 buttons")
        << screen << platform::suiteWindowsOnScreen(screen, 96, 96, openbox) << QSize(159, 23) << 24
        << openbox << QRect(610, 0, 3 * 159 + 2, 8 * 23 + 25);
    // A single button is 159 + 2 wide and 23 + 25 high with its frame, and stands directly left of
    // the menu at 928.
    QTest::newRow("the suite's windows, one button")
        << screen << platform::suiteWindowsOnScreen(screen, 96, 96, openbox) << QSize(159, 23) << 1
        << openbox << QRect(1089 - 161, 0, 161, 48);
    QTest::newRow("no window: the top-right corner, one row")
        << QRect(0, 0, 1000, 800) << QList<QRect>{} << QSize(100, 20) << 4 << QMargins()
        << QRect(600, 0, 400, 20);
    // The right edge of the area is 10 + 1000 = 1010, so 400 of buttons start at 610, and the top
    // is the area's 30, not 0.
    QTest::newRow("an area that does not start at 0")
        << QRect(10, 30, 1000, 800) << QList<QRect>{} << QSize(100, 20) << 4 << QMargins()
        << QRect(610, 30, 400, 20);
    // The window covers rows 0 to 99, so 100 is the first free one; touching edges do not count as
    // overlapping.
    QTest::newRow("a window across the top: below it")
        << QRect(0, 0, 1000, 800) << QList<QRect>{{0, 0, 1000, 100}} << QSize(100, 20) << 4
        << QMargins() << QRect(600, 100, 400, 20);
    // Height goes before the right edge: at y 30 the buttons could reach x 600, but y 0 is free
    // further left, at 900 - 400 = 500.
    QTest::newRow("against a window in the top-right corner")
        << QRect(0, 0, 1000, 800) << QList<QRect>{{900, 0, 100, 30}} << QSize(100, 20) << 4
        << QMargins() << QRect(500, 0, 400, 20);
    // The gap at the top runs from 550 to 900, room for three buttons of 100, so four need two
    // rows. From y 30 down one row of four would fit, but the higher place wins over fewer rows.
    QTest::newRow("wrapped where one row does not fit")
        << QRect(0, 0, 1000, 800) << QList<QRect>{{900, 0, 100, 30}, {0, 0, 550, 800}}
        << QSize(100, 20) << 4 << QMargins() << QRect(600, 0, 300, 40);
    // The frame takes 2 of the 402, which leaves four buttons a row, so nine need three rows. With
    // nothing free the place covers the window rather than leaving the area.
    QTest::newRow("no free place: the top-right corner, rows as wide as the area")
        << QRect(0, 0, 402, 300) << QList<QRect>{{0, 0, 402, 300}} << QSize(100, 20) << 9
        << QMargins(1, 24, 1, 1) << QRect(0, 0, 402, 3 * 20 + 25);
}

void TestBorage::place() {
    QFETCH(QRect, available);
    QFETCH(QList<QRect>, taken);
    QFETCH(QSize, button);
    QFETCH(int, count);
    QFETCH(QMargins, frame);
    QFETCH(QRect, place);
    // Calls the calculation directly, so these rows do not depend on the real screen or window
    // manager.
    QCOMPARE(launcherPlace(available, taken, button, count, frame), place);
}

// Shown, the window stands on the screen's available area over none of the
// places the suite's windows take there, as high as it goes and there as far
// right, every button inside it. Read from where the window is, not from the
// function that placed it.
void TestBorage::placedClearOfTheSuitesWindows_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("one program") << 1;
    QTest::newRow("the suite's 24") << 24;
}

void TestBorage::placedClearOfTheSuitesWindows() {
    QFETCH(int, count);
    QByteArray list = "[System]\r\nCount=" + QByteArray::number(count) + "\r\n[List]\r\n";
    for (int i = 1; i <= count; ++i)
        list += "Name" + QByteArray::number(i) + "=/opt/p" + QByteArray::number(i) + "\r\nTitle" +
                QByteArray::number(i) + "=Scan magnification " + QByteArray::number(i) + "\r\n";
    // All the titles are alike in form and as long as a real one, so that the buttons are of a
    // realistic width.
    Launcher launcher(list);
    QVERIFY(launcher.form->Form_Load());
    launcher.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher.form.get()));
    const QScreen* screen = launcher.form->screen();
    const QRect available = screen->availableGeometry();
    // Worked out from the real screen's resolution and the real window's frame, so the test holds
    // on whatever screen it runs.
    const QList<QRect> suite = platform::suiteWindowsOnScreen(
        available, screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY(),
        platform::frameMargins(*launcher.form));
    // With no suite windows the checks for overlap below would pass without testing anything.
    QVERIFY(!suite.isEmpty());
    // Returns the overlapped windows as text instead of a yes or no, so that a failed comparison
    // shows which one is in the way.
    const auto covered = [&](const QRect& place) {
        QStringList windows;
        for (const QRect& window : suite)
            if (window.intersects(place))
                windows << QStringLiteral("%1,%2 %3x%4")
                               .arg(window.x())
                               .arg(window.y())
                               .arg(window.width())
                               .arg(window.height());
        return windows;
    };
    const auto free = [&](const QRect& place) {
        return available.contains(place) && covered(place).isEmpty();
    };
    (void)QTest::qWaitFor([&] { return free(launcher.form->frameGeometry()); }, test::WaitTimeout);
    // Read only after the wait, because a window manager may move or frame the window after it is
    // exposed. The wait's result is dropped on purpose: if it ran out, the checks below say what
    // is wrong with the place.
    const QRect place = launcher.form->frameGeometry();
    QVERIFY2(available.contains(place), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(place.x())
                                                       .arg(place.y())
                                                       .arg(place.width())
                                                       .arg(place.height())));
    QCOMPARE(covered(place), QStringList());
    // Moved up by one pixel, the window must leave the area or meet a suite window; otherwise it
    // was not placed as high as it goes. The next check does the same to the right.
    QVERIFY2(!free(place.translated(0, -1)), "it could stand higher");
    QVERIFY2(!free(place.translated(1, 0)), "it could stand further right");
    const QRect inside = launcher.form->rect();
    for (int i = 1; i <= count; ++i) {
        const QToolButton* b = launcher.form->tlbAdjust->button(i);
        // mapTo turns the button's corner into the form's coordinates, since its own position is
        // relative to its parent.
        QVERIFY2(inside.contains(QRect(b->mapTo(launcher.form.get(), QPoint()), b->size())),
                 qPrintable(QStringLiteral("Button%1").arg(i)));
    }
}

// More buttons than the screen holds: the window stays on the screen, its
// buttons wrap into rows as wide as the room, and the first ones can be
// clicked.
void TestBorage::manyButtonsStayOnScreen() {
    QByteArray list = "[System]\r\nCount=400\r\n[List]\r\n";
    for (int i = 1; i <= 400; ++i)
        list += "Name" + QByteArray::number(i) + "=/opt/p" + QByteArray::number(i) + "\r\n";
    Launcher launcher(list);
    QVERIFY(launcher.form->Form_Load());
    launcher.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher.form.get()));
    const QRect screen = launcher.form->screen()->availableGeometry();
    (void)QTest::qWaitFor([&] { return screen.contains(launcher.form->frameGeometry()); },
                          test::WaitTimeout);
    QVERIFY(screen.contains(launcher.form->frameGeometry()));
    const QSize button = launcher.form->tlbAdjust->buttonSize();
    // At least two buttons side by side, so the window has not shrunk to a single column.
    QVERIFY(launcher.form->width() / button.width() >= 2);
    const QRect inside = launcher.form->rect();
    // The third number is the first button of the second row: with six buttons a row it is 7. It
    // shows that the buttons wrap where the window's width ends.
    for (const int i : {1, 2, launcher.form->width() / button.width() + 1}) {
        const QToolButton* b = launcher.form->tlbAdjust->button(i);
        QVERIFY2(inside.contains(QRect(b->mapTo(launcher.form.get(), QPoint()), b->size())),
                 qPrintable(QStringLiteral("Button%1").arg(i)));
    }
    // Being inside the window is not enough; the click must also reach the right entry.
    launcher.click("Button2");
    QCOMPARE(launcher.started.size(), 1);
    QCOMPARE(launcher.started[0].program, QStringLiteral("/opt/p2"));
}

// Each row starts from three buttons in one row. The width column counts the buttons that fit side
// by side afterwards.
void TestBorage::resize_data() {
    QTest::addColumn<double>("widthInButtons"); // what the engineer sets
    QTest::addColumn<int>("width");             // in buttons, after
    QTest::addColumn<int>("rows");              // of buttons, the window's height

    QTest::newRow("wider snaps back") << 5.5 << 3 << 1;
    // Two whole buttons fit into 2.5, so three buttons need two rows.
    QTest::newRow("two per row") << 2.5 << 2 << 2;
    QTest::newRow("one per row") << 1.2 << 1 << 3;
}

void TestBorage::resize() {
    QFETCH(double, widthInButtons);
    QFETCH(int, width);
    QFETCH(int, rows);

    Launcher launcher("[System]\r\nCount=3\r\n[List]\r\nName1=/opt/a\r\nName2=/opt/b\r\n"
                      "Name3=/opt/c\r\n");
    QVERIFY(launcher.form->Form_Load());
    launcher.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher.form.get()));
    const QSize button = launcher.form->tlbAdjust->buttonSize();
    // Five rows high is more than any case ends with, so the height has to be corrected in each of
    // them.
    launcher.form->resize(int(widthInButtons * button.width()), button.height() * 5);
    // Only a window wider than its three buttons is pulled in. A narrower one keeps the width it
    // was given: with buttons of 100, 2.5 stays 250 and is not cut to 200.
    const int expectedWidth =
        width == 3 ? 3 * button.width() : int(widthInButtons * button.width());
    (void)QTest::qWaitFor(
        [&] {
            // The correction may arrive after resize() has returned, so width and height are
            // waited for together before they are compared.
            return launcher.form->width() == expectedWidth &&
                   launcher.form->height() == rows * button.height();
        },
        test::WaitTimeout);
    QCOMPARE(launcher.form->width(), expectedWidth);
    QCOMPARE(launcher.form->height(), rows * button.height());
    QCOMPARE(launcher.form->tlbAdjust->height(), rows * button.height());
}

void TestBorage::clickStartsTheEntrysProgram() {
    // Entry 2 is missing, yet the second button answers to "Button3": the name follows the entry's
    // number, not the position.
    Launcher launcher("[System]\r\nCount=3\r\n[List]\r\nName1=/opt/a\r\n"
                      "Name3=/opt/suite/c --title \"two words\" $HOME\r\n");
    QVERIFY(launcher.form->Form_Load());
    launcher.click("Button3");
    QCOMPARE(launcher.started.size(), 1);
    QCOMPARE(launcher.started[0].program, QStringLiteral("/opt/suite/c"));
    // The quotes join two words into one argument and are dropped, and $HOME arrives as written
    // because no shell is involved.
    QCOMPARE(launcher.started[0].arguments, (QStringList{"--title", "two words", "$HOME"}));
    // The wait pointer must be up while the program is being started, and the arrow must be back
    // once the click has been handled.
    QCOMPARE(launcher.started[0].cursor, Qt::WaitCursor);
    QCOMPARE(launcher.form->cursor().shape(), Qt::ArrowCursor);
    // A second click starts it again.
    launcher.click("Button1");
    // Together with the first click this makes three starts in the order c, a, c, so a program
    // that was already started is not held back.
    launcher.click("Button3");
    QCOMPARE(launcher.started.size(), 3);
    QCOMPARE(launcher.started[1].program, QStringLiteral("/opt/a"));
    QCOMPARE(launcher.started[2].program, QStringLiteral("/opt/suite/c"));
    QCOMPARE(launcher.boxes.count(), 0);
}

// A focused button starts its program on Return, and on Enter, as on Space.
void TestBorage::keyStartsTheFocusedButtonsProgram_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestBorage::keyStartsTheFocusedButtonsProgram() {
    QFETCH(int, key);
    Launcher launcher("[System]\r\nCount=2\r\n[List]\r\nName1=/opt/a\r\nName2=/opt/b\r\n");
    QVERIFY(launcher.form->Form_Load());
    launcher.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher.form.get()));
    // The second button is used so that a key handled by the first button instead would start
    // /opt/a and fail the test.
    QToolButton* button = launcher.form->tlbAdjust->button(2);
    button->setFocus(Qt::TabFocusReason);
    // The keypad's Enter carries the keypad modifier, as on a real keyboard, so a handler that
    // accepts only plain keys would be noticed.
    QTest::keyClick(button, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(launcher.started.size(), 1);
    QCOMPARE(launcher.started[0].program, QStringLiteral("/opt/b"));
}

void TestBorage::commandLines_data() {
    QTest::addColumn<QByteArray>("name"); // the value of Name1 as written in borage.ini
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("a path") << QByteArray("/opt/suite/a") << "/opt/suite/a" << QStringList{};
    // Characters that a shell would act on reach the program unchanged, each as an argument of its
    // own, and ";ls" does not begin a second command.
    QTest::newRow("nothing expanded") << QByteArray("/opt/a $HOME * ~ `id` ;ls") << "/opt/a"
                                      << QStringList{"$HOME", "*", "~", "`id`", ";ls"};
    // The profile takes one pair of quotes off the whole value, so a quoted
    // path is written with its quotes doubled.
    QTest::newRow("a path with a blank, quoted as run.sh writes it")
        << QByteArray("\"\"/opt/my suite/a\"\"") << "/opt/my suite/a" << QStringList{};
    // This value starts with a quote but ends in x, so no pair encloses the whole of it and the
    // quotes need no doubling.
    QTest::newRow("a quoted path with a quoted argument")
        << QByteArray("\"/opt/my suite/a\" \"two words\" x") << "/opt/my suite/a"
        << QStringList{"two words", "x"};
}

void TestBorage::commandLines() {
    QFETCH(QByteArray, name);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    // There is no [System] section, so the list has its default length of one entry, which is all
    // this test needs.
    Launcher launcher("[List]\r\nName1=" + name + "\r\n");
    QVERIFY(launcher.form->Form_Load());
    launcher.click("Button1");
    QCOMPARE(launcher.started.size(), 1);
    QCOMPARE(launcher.started[0].program, program);
    QCOMPARE(launcher.started[0].arguments, arguments);
}

void TestBorage::failedStart() {
    QTemporaryDir programs;
    // The path lies in a fresh temporary folder and is never created, so the start must fail on
    // any machine.
    const QString missing = programs.filePath(QStringLiteral("missing"));
    Launcher launcher("[List]\r\nName1=" + missing.toUtf8() + "\r\n", &platform::startProgram);
    QVERIFY(launcher.form->Form_Load());
    launcher.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher.form.get()));
    launcher.click("Button1");
    QCOMPARE(launcher.boxes.count(), 1);
    QCOMPARE(launcher.boxes.last().title, QStringLiteral("borage"));
    // The expected reason comes from starting the same missing program directly, so the test does
    // not depend on the system's wording.
    QCOMPARE(launcher.boxes.last().text,
             missing + QStringLiteral(": ") + platform::startProgram(missing).errorText);
    QVERIFY(!launcher.boxes.last().text.isEmpty());
    // A failed start must leave the menu usable: the window stays open and the pointer returns to
    // the arrow.
    QVERIFY(launcher.form->isVisible());
    QCOMPARE(launcher.form->cursor().shape(), Qt::ArrowCursor);
}

void TestBorage::clickStartsRealProgram() {
    QTemporaryDir programs;
    const QString script = programs.filePath(QStringLiteral("touch-marker"));
    const QString marker = programs.filePath(QStringLiteral("marker"));
    // Written whole, then renamed, so the test never reads it half-written.
    QVERIFY(test::writeProgram(
        script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n"));
    // The script gets two arguments, the marker's path and "second". It prints each on a line of
    // its own into the file named by the first, so the marker shows that both arrived separately
    // and in order.
    Launcher launcher("[List]\r\nName1=" + script.toUtf8() + " " + marker.toUtf8() + " second\r\n",
                      &platform::startProgram);
    QVERIFY(launcher.form->Form_Load());
    launcher.click("Button1");
    // Checked right after the click, as a failed start would already have shown its box.
    QCOMPARE(launcher.boxes.count(), 0);
    // The program runs on its own after the click has returned, so its file has to be waited for.
    QCOMPARE(test::waitForWrittenFile(marker), marker.toUtf8() + "\nsecond\n");
}

// Supplies main with a QApplication, which the windows need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestBorage)
#include "test_borage.moc"
