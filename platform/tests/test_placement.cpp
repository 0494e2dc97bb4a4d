/*
 * Checks the conversion of design units to pixels, the placing of windows, the topmost flag and
 * the reading of design colours. The calculations are tested through tables with fixed numbers,
 * and the window tests then use some of those functions to work out where a real window belongs. A
 * window manager may move or frame a window some time after the call, so these tests wait for the
 * expected state. The result of such a wait is dropped on purpose: the QCOMPARE after it decides,
 * and prints both values when they differ.
 */
#include "platform/placement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtTest>

using namespace halvorn::platform;

namespace {

// Every colour of the palette different, so that a test sees which role a
// system colour was taken from.
QPalette distinctPalette() {
    QPalette palette;
    // Red tells the group and green the role: role 1 in group 2 is (101, 11, 3). Green stays
    // within 255 up to role 28.
    for (int group = 0; group < 3; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             QColor(group * 50 + 1, role * 9 + 2, 3));
    return palette;
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    // A twip is 1/1440 inch, so pixels are twips * dpi / 1440, rounded to the nearest: at 96 dpi
    // 15 twips make a pixel, 7 give 0.47 and so 0, 8 give 0.53 and so 1. At 144 dpi, 2892 gives
    // 289.2 and so 289.
    void twipsToPixels_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("one pixel at 96") << 15 << 96.0 << 1;
        QTest::newRow("an inch at 96") << 1440 << 96.0 << 96;
        QTest::newRow("window width at 96") << 2910 << 96.0 << 194;
        QTest::newRow("under half a pixel") << 7 << 96.0 << 0;
        QTest::newRow("over half a pixel") << 8 << 96.0 << 1;
        QTest::newRow("an inch at 120") << 1440 << 120.0 << 120;
        QTest::newRow("frame width at 144") << 2892 << 144.0 << 289;
        QTest::newRow("negative") << -150 << 96.0 << -10;
    }
    void twipsToPixels() {
        QFETCH(int, twips);
        QFETCH(qreal, dpi);
        QFETCH(int, pixels);
        QCOMPARE(halvorn::platform::twipsToPixels(twips, dpi), pixels);
    }

    // The design lists left, top, width and height. For the first row the right edge is 2892 / 15
    // = 192.8, so 193, and the bottom edge is (1830 + 2292) / 15 = 274.8, so 275; less the top at
    // 122 that leaves a height of 153.
    void twipsRectangles_data() {
        QTest::addColumn<QList<int>>("design");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("VERT frame") << QList<int>{0, 1830, 2892, 2292} << QRect(0, 122, 193, 153);
        QTest::newRow("whole pixels") << QList<int>{120, 6480, 1215, 375} << QRect(8, 432, 81, 25);
        QTest::newRow("spin button") << QList<int>{2040, 240, 240, 315} << QRect(136, 16, 16, 21);
    }
    void twipsRectangles() {
        QFETCH(QList<int>, design);
        QFETCH(QRect, pixels);
        QCOMPARE(
            halvorn::platform::twipsToPixels(design[0], design[1], design[2], design[3], 96, 96),
            pixels);
    }

    // Controls that touch in the design touch on the screen, whatever the
    // rounding of each one's own size.
    void touchingControlsStayTouching() {
        for (const qreal dpi : {96.0, 120.0, 144.0}) {
            // Steps of 7 share no factor with the 15 twips of a pixel at 96 dpi, so every
            // remainder occurs. With left at 98, the left edge 6.53 becomes 7 and the shared edge
            // 471 / 15 = 31.4 becomes 31, so the width must be 24. Rounding the width by itself,
            // 373 / 15 = 24.9, would give 25 and overlap the neighbour by a pixel.
            for (int left = 0; left < 400; left += 7) {
                const QRect a = halvorn::platform::twipsToPixels(left, 0, 373, 100, dpi, dpi);
                const QRect b = halvorn::platform::twipsToPixels(left + 373, 0, 100, 100, dpi, dpi);
                // QRect::right() is the last column inside the rectangle, hence the + 1.
                QCOMPARE(a.right() + 1, b.left());
            }
        }
    }

    void geometryAtTheScreensResolution() {
        QWidget window;
        QWidget control(&window);
        setTwipsGeometry(control, 1200, 1080, 612, 732);
        const QScreen* screen = window.screen();
        QVERIFY(screen);
        // The expected values come from the screen's own resolution, horizontal and vertical
        // apart, so the test holds on any display.
        QCOMPARE(control.geometry(), halvorn::platform::twipsToPixels(
                                         1200, 1080, 612, 732, screen->logicalDotsPerInchX(),
                                         screen->logicalDotsPerInchY()));
        setTwipsSize(window, 2910, 6915);
        QCOMPARE(window.size(),
                 QSize(halvorn::platform::twipsToPixels(2910, screen->logicalDotsPerInchX()),
                       halvorn::platform::twipsToPixels(6915, screen->logicalDotsPerInchY())));
    }

    // Corners are taken from the available area with its origin, not from 0, 0. On the second
    // screen the right-hand x is 1920 + 1280 - 194 = 3006 and the lower y is 1024 - 461 = 563. The
    // centred y would be 281.5 and is expected as 282.
    void corners_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("bottomRight");
        QTest::addColumn<QPoint>("topRight");
        QTest::addColumn<QPoint>("centre");
        QTest::newRow("full screen") << QRect(0, 0, 1920, 1080) << QSize(200, 300)
                                     << QPoint(1720, 780) << QPoint(1720, 0) << QPoint(860, 390);
        QTest::newRow("panel at top and left")
            << QRect(64, 32, 1856, 1048) << QSize(200, 300) << QPoint(1720, 780) << QPoint(1720, 32)
            << QPoint(892, 406);
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QSize(194, 461)
                                       << QPoint(3006, 563) << QPoint(3006, 0) << QPoint(2463, 282);
    }
    void corners() {
        QFETCH(QRect, available);
        QFETCH(QSize, frame);
        QFETCH(QPoint, bottomRight);
        QFETCH(QPoint, topRight);
        QCOMPARE(bottomRightCorner(available, frame), bottomRight);
        QCOMPARE(topRightCorner(available, frame), topRight);
        QFETCH(QPoint, centre);
        QCOMPARE(centred(available, frame), centre);
    }

    void besideAnotherAtTop_data() {
        QTest::addColumn<QRect>("other");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<int>("width");
        QTest::addColumn<QPoint>("place");
        // The window goes to the right end of the other one if it fits there, at the same top. 831
        // + 193 = 1024 just fits; 900 + 193 does not, so the window's right end is laid on the
        // other's: 900 - 193 = 707.
        QTest::newRow("room on the right")
            << QRect(0, 0, 348, 600) << QRect(0, 0, 1024, 768) << 193 << QPoint(348, 0);
        QTest::newRow("just room")
            << QRect(0, 0, 831, 600) << QRect(0, 0, 1024, 768) << 193 << QPoint(831, 0);
        QTest::newRow("no room: over its right end")
            << QRect(0, 10, 900, 600) << QRect(0, 0, 1024, 768) << 193 << QPoint(707, 10);
        QTest::newRow("second screen")
            << QRect(1920, 0, 348, 600) << QRect(1920, 0, 1280, 1024) << 193 << QPoint(2268, 0);
        QTest::newRow("second screen, no room")
            << QRect(2900, 0, 250, 600) << QRect(1920, 0, 1280, 1024) << 193 << QPoint(2957, 0);
        // An empty area has no room, so this takes the same way as a full screen: 348 - 193 = 155.
        QTest::newRow("no screen") << QRect(0, 0, 348, 600) << QRect() << 193 << QPoint(155, 0);
    }
    void besideAnotherAtTop() {
        QFETCH(QRect, other);
        QFETCH(QRect, available);
        QFETCH(int, width);
        QFETCH(QPoint, place);
        QCOMPARE(besideAtTop(other, available, width), place);
    }

    void movesAShownWindowIntoTheCorners() {
        QWidget window;
        window.resize(194, 461);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Asked for after the window is exposed, when it is settled which screen it is on.
        const QRect available = window.screen()->availableGeometry();

        placeInCorner(window, Corner::BottomRight);
        (void)QTest::qWaitFor(
            [&] { return window.frameGeometry().bottomRight() == available.bottomRight(); });
        // The frame, not the client area, has to touch the corner. Both rectangles count their
        // last pixel as inside, so the corners compare without an offset.
        QCOMPARE(window.frameGeometry().bottomRight(), available.bottomRight());
        QCOMPARE(window.size(), QSize(194, 461));

        placeInCorner(window, Corner::TopRight);
        (void)QTest::qWaitFor(
            [&] { return window.frameGeometry().topRight() == available.topRight(); });
        QCOMPARE(window.frameGeometry().topRight(), available.topRight());
        QCOMPARE(window.size(), QSize(194, 461));
    }

    // A window that places itself again from its own move handler (as the
    // launcher does once its frame is known) while a placement is pending.
    void placesAgainFromItsOwnMove() {
        class Window : public QWidget {
        protected:
            void moveEvent(QMoveEvent* event) override {
                QWidget::moveEvent(event);
                // Moves before the show are ignored. The counter allows four placements from
                // within the handler, since each may cause another move event and the chain would
                // otherwise have no sure end.
                if (isVisible() && ++moves_ < 5)
                    placeInCorner(*this, Corner::TopRight);
            }

        private:
            int moves_ = 0;
        } window;
        window.resize(300, 80);
        placeInCorner(window, Corner::TopRight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect available = window.screen()->availableGeometry();
        (void)QTest::qWaitFor(
            [&] { return window.frameGeometry().topRight() == available.topRight(); });
        QCOMPARE(window.frameGeometry().topRight(), available.topRight());
    }

    void movesAWindowNotShownYet() {
        QWidget window;
        window.resize(194, 461);
        placeInCorner(window, Corner::BottomRight);
        const QRect available = window.screen()->availableGeometry();
        // No frame is known before the first show, so the plain size counts as the outer size. The
        // position must be right at once, without waiting for events.
        QCOMPARE(window.pos(), bottomRightCorner(available, QSize(194, 461)));
    }

    // The outer size may change between the placement and the first show (the
    // frame becomes known): the first show places the window again, by its
    // size then; later shows leave it where it is.
    void placesAgainAtTheFirstShowOnly_data() {
        QTest::addColumn<QList<Corner>>("placements");
        QTest::newRow("bottom right") << QList<Corner>{Corner::BottomRight};
        QTest::newRow("top right") << QList<Corner>{Corner::TopRight};
        QTest::newRow("the last placement counts")
            << QList<Corner>{Corner::TopRight, Corner::BottomRight};
    }
    void placesAgainAtTheFirstShowOnly() {
        QFETCH(QList<Corner>, placements);
        // The earlier placements must leave no trace; the list has at least one entry in each row,
        // which last() needs.
        const Corner corner = placements.last();
        // Knows two corners: whatever is not TopRight is taken as BottomRight, so a row with
        // another corner needs a branch here.
        const auto cornerOf = [corner](const QRect& available, const QSize& frame) {
            return corner == Corner::TopRight ? topRightCorner(available, frame)
                                              : bottomRightCorner(available, frame);
        };
        QWidget window;
        window.resize(194, 461);
        for (const Corner placement : placements)
            placeInCorner(window, placement);
        const QRect available = window.screen()->availableGeometry();
        QCOMPARE(window.pos(), cornerOf(available, QSize(194, 461)));

        // The new size must not move the window yet: it keeps the place worked out for 194 x 461
        // until it is shown.
        window.resize(300, 200);
        QCOMPARE(window.pos(), cornerOf(available, QSize(194, 461)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        (void)QTest::qWaitFor([&] {
            // Worked out afresh on each poll, because the frame size itself may still change while
            // the window manager adds its borders.
            return window.frameGeometry().topLeft() ==
                   cornerOf(available, window.frameGeometry().size());
        });
        QCOMPARE(window.frameGeometry().topLeft(),
                 cornerOf(available, window.frameGeometry().size()));
        QCOMPARE(window.size(), QSize(300, 200));

        // The second show must not place the window again. Moving it away from the corner while
        // hidden makes a repeated placement visible.
        window.hide();
        window.move(40, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        (void)QTest::qWaitFor([&] { return window.pos() == QPoint(40, 50); });
        QCOMPARE(window.pos(), QPoint(40, 50));
    }

    void topmostKeepsFlagsPlaceAndVisibility_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("before show") << false;
        QTest::newRow("shown") << true;
    }
    void topmostKeepsFlagsPlaceAndVisibility() {
        QFETCH(bool, shown);
        const Qt::WindowFlags flags =
            Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        QWidget window(nullptr, flags);
        const Qt::WindowFlags before = window.windowFlags(); // with what Qt adds to them
        window.setGeometry(40, 50, 200, 300);
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // Read after the window is exposed, as the window manager may have chosen another place
        // than the one asked for.
        const QPoint place = window.pos();

        makeTopmost(window);
        // Comparing the whole set catches a lost flag as well as a missing new one. Changing the
        // flags of a visible QWidget hides it, which is why visibility and place are checked next.
        QCOMPARE(window.windowFlags(), before | Qt::WindowStaysOnTopHint);
        QCOMPARE(window.isVisible(), shown);
        (void)QTest::qWaitFor([&] { return window.pos() == place; });
        QCOMPARE(window.pos(), place);
        QCOMPARE(window.size(), QSize(200, 300));

        makeTopmost(window); // already topmost: nothing changes
        QCOMPARE(window.windowFlags(), before | Qt::WindowStaysOnTopHint);
        QCOMPARE(window.isVisible(), shown);
    }

    // A topmost modal window over an owner that is not topmost is shown as
    // the program's, not its owner's (a window manager raises a modal window
    // by raising its owner, in the owner's layer); any other keeps its owner.
    void topmostModalWindowsOwner_data() {
        QTest::addColumn<bool>("ownerTopmost");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("keepsOwner");
        QTest::newRow("modal over a plain window") << false << true << false;
        QTest::newRow("modal over a topmost window") << true << true << true;
        QTest::newRow("not modal") << false << false << true;
    }
    void topmostModalWindowsOwner() {
        QFETCH(bool, ownerTopmost);
        QFETCH(bool, modal);
        QFETCH(bool, keepsOwner);
        QWidget owner;
        if (ownerTopmost)
            makeTopmost(owner);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QWidget window(&owner, Qt::Dialog);
        // Modality is set after this call, so the owner cannot be settled inside makeTopmost(); it
        // has to follow the window's state when it is shown.
        makeTopmost(window);
        if (modal)
            window.setWindowModality(Qt::ApplicationModal);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The native window's transient parent is what the window manager sees, and it exists as a
        // handle once shown. The QWidget parent below must stay in any case, as it governs
        // ownership and deletion.
        QCOMPARE(window.windowHandle()->transientParent(),
                 keepsOwner ? owner.windowHandle() : nullptr);
        QCOMPARE(window.parentWidget(), &owner);
    }

    void designColors_data() {
        // Built the same way as the palette in the test slot, so the expected colours match those
        // looked up there.
        const QPalette p = distinctPalette();
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color"); // invalid: no colour
        // The lowest byte is red, then green, then blue: 0x0080FF80 has red 0x80, green 0xFF and
        // blue 0x80, so (128, 255, 128).
        QTest::newRow("light green") << 0x0080FF80u << "&H0080FF80&" << QColor(128, 255, 128);
        QTest::newRow("dark blue") << 0x00800000u << "&H00800000&" << QColor(0, 0, 128);
        QTest::newRow("red byte is lowest") << 0x000000FFu << "&H000000FF&" << QColor(255, 0, 0);
        QTest::newRow("light cyan") << 0x00FFFF80u << "&H00FFFF80&" << QColor(128, 255, 255);
        QTest::newRow("black") << 0x0u << "&H0&" << QColor(0, 0, 0);
        // With 0x80 in the top byte the rest is an index into the system colours, looked up in the
        // palette.
        QTest::newRow("button face")
            << 0x8000000Fu << "&H8000000F&" << p.color(QPalette::Active, QPalette::Button);
        QTest::newRow("button text")
            << 0x80000012u << "&H80000012&" << p.color(QPalette::Active, QPalette::ButtonText);
        QTest::newRow("window background")
            << 0x80000005u << "&H80000005&" << p.color(QPalette::Active, QPalette::Base);
        QTest::newRow("window text")
            << 0x80000008u << "&H80000008&" << p.color(QPalette::Active, QPalette::Text);
        // The text may have a small h, small digits and no closing &.
        QTest::newRow("control background")
            << 0x8000000Fu << "&h8000000f" << p.color(QPalette::Active, QPalette::Button);
        QTest::newRow("grey text")
            << 0x80000011u << "&H80000011&" << p.color(QPalette::Disabled, QPalette::Text);
        QTest::newRow("highlight")
            << 0x8000000Du << "&H8000000D&" << p.color(QPalette::Active, QPalette::Highlight);
        QTest::newRow("no such system colour") << 0x8000001Fu << "&H8000001F&" << QColor();
        // The index must be checked in full: cut to its low byte, 0x112 would pass for 0x12, the
        // button text.
        QTest::newRow("system index too wide") << 0x80000112u << "&H80000112&" << QColor();
        QTest::newRow("palette-relative") << 0x0100FF00u << "&H0100FF00&" << QColor();
    }
    void designColors() {
        QFETCH(quint32, value);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const QPalette palette = distinctPalette();
        const auto fromValue = designColor(value, palette);
        const auto fromText = designColor(QStringView(text), palette);
        // Number and text must agree on whether there is a colour; this is settled before either
        // optional is read.
        QCOMPARE(fromValue.has_value(), color.isValid());
        QCOMPARE(fromText.has_value(), color.isValid());
        if (color.isValid()) {
            QCOMPARE(*fromValue, color);
            QCOMPARE(*fromText, color);
        }
    }

    void colorTextsThatAreNotColours_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no &H") << "0080FF80";
        QTest::newRow("no digits") << "&H&";
        QTest::newRow("not hexadecimal") << "&H00XYZ0&";
        // Common number parsers such as strtoul accept a leading sign, so it has to be refused
        // explicitly.
        QTest::newRow("sign") << "&H+FF&";
        QTest::newRow("too many digits") << "&H1000000000&";
        // As a number this is 0x808080 and would be a valid colour; without &H the text must still
        // be refused.
        QTest::newRow("decimal") << "8421504";
    }
    void colorTextsThatAreNotColours() {
        QFETCH(QString, text);
        QVERIFY(!designColor(QStringView(text), distinctPalette()).has_value());
    }

    void colorTextMayCarryBlanks() {
        // An empty optional turns into an invalid QColor, so a refused text fails the comparison
        // instead of being dereferenced.
        QCOMPARE(designColor(u" &H00C0FFC0& ", distinctPalette()).value_or(QColor()),
                 QColor(192, 255, 192));
    }
};

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
