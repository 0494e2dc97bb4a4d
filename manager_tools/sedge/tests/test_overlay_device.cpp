// The suite's own overlay device: which command strings it carries out, with
// which error numbers it refuses the rest, what it keeps, and what it shows.
#include "manager_tools/sedge/overlay_device.h"

#include <QTest>
#include <QWidget>

using namespace halvorn;
using sedge::SuiteOverlay;

class TestOverlayDevice : public QObject {
    Q_OBJECT
private slots:
    void commands_data() {
        QTest::addColumn<QStringList>("before"); // sent first, results not looked at
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("result");
        const QStringList open{"open overlay alias ov"};
        QTest::newRow("open") << QStringList{} << "open overlay alias ov" << 0;
        QTest::newRow("open twice") << open << "open overlay alias ov" << 289;
        QTest::newRow("other device") << QStringList{} << "open waveaudio alias ov" << 261;
        QTest::newRow("set before open") << QStringList{} << "set ov VIDEO on" << 263;
        QTest::newRow("other alias") << open << "set tv VIDEO on" << 263;
        QTest::newRow("keywords in any case") << open << "SET OV video ON" << 0;
        QTest::newRow("set a number") << open << "set ov BRIGHTNESS 255" << 0;
        QTest::newRow("number too large") << open << "set ov BRIGHTNESS 256" << 273;
        QTest::newRow("no number") << open << "set ov HUE x" << 273;
        QTest::newRow("video neither on nor off") << open << "set ov video 1" << 273;
        QTest::newRow("setmisc") << open << "setmisc ov adjust 7 value 1" << 0;
        QTest::newRow("no such window") << open << "window ov handle 999999" << 294;
        QTest::newRow("close") << open << "close ov" << 0;
        QTest::newRow("close twice") << (open + QStringList{"close ov"}) << "close ov" << 263;
        QTest::newRow("nonsense") << open << "play ov" << 261;
        QTest::newRow("empty") << open << "" << 261;
    }
    void commands() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(int, result);
        SuiteOverlay overlay;
        for (const QString& line : before)
            (void)overlay.sendString(line);
        QCOMPARE(overlay.sendString(command), result);
        QCOMPARE(overlay.log(), before + QStringList{command}); // every command, as sent
    }

    void keepsSettingsAndShowsVideo() {
        SuiteOverlay overlay;
        QWidget window;
        window.resize(320, 240);
        const int32_t handle = sedge::videoWindowHandle(window);
        QCOMPARE(sedge::videoWindowHandle(window), handle); // the same while it lives
        QCOMPARE(overlay.sendString("open overlay alias ov"), 0);
        QCOMPARE(overlay.sendString(QStringLiteral("window ov handle %1").arg(handle)), 0);
        QCOMPARE(overlay.window(), &window);
        QVERIFY(overlay.frame().isNull()); // video off
        QCOMPARE(overlay.sendString("set ov CONTRAST 0"), 0);
        QCOMPARE(overlay.sendString("set ov BRIGHTNESS 200"), 0);
        QCOMPARE(overlay.sendString("set ov VIDEO on"), 0);
        QCOMPARE(overlay.setting("contrast"), std::optional<int>(0));
        QVERIFY(!overlay.setting("HUE"));
        // No contrast: every point at the brightness' level.
        const QImage frame = overlay.frame();
        QCOMPARE(frame.size(), QSize(320, 240));
        QCOMPARE(qGray(frame.pixel(0, 0)), 128 + 70);
        QCOMPARE(qGray(frame.pixel(300, 200)), 128 + 70);
        QCOMPARE(overlay.sendString("set ov video off"), 0);
        QVERIFY(overlay.frame().isNull());
        QCOMPARE(overlay.sendString("close ov"), 0);
        QVERIFY(!overlay.isOpen());
        QVERIFY(!overlay.window());
    }

    void forgetsAWindowThatEnds() {
        SuiteOverlay overlay;
        auto window = std::make_unique<QWidget>();
        const int32_t handle = sedge::videoWindowHandle(*window);
        (void)overlay.sendString("open overlay alias ov");
        (void)overlay.sendString(QStringLiteral("window ov handle %1").arg(handle));
        (void)overlay.sendString("set ov video on");
        window.reset();
        QVERIFY(!overlay.window());
        QVERIFY(overlay.frame().isNull());
        QCOMPARE(overlay.sendString(QStringLiteral("window ov handle %1").arg(handle)), 294);
    }
};

QTEST_MAIN(TestOverlayDevice)
#include "test_overlay_device.moc"
