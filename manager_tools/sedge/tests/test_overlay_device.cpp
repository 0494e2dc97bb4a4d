// The suite's own overlay device: which command strings it carries out, with
// which error numbers it refuses the rest, what it keeps, and what it shows:
// the live frame file (a small fixture frame here) with brightness and
// contrast applied, no signal without a frame, the last frame while the file
// cannot be read.
#include "link/video_frames.h"
#include "manager_tools/sedge/overlay_device.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace halvorn;
using sedge::SuiteOverlay;

namespace {

// A fixture frame: the left half at `left`, the right half at `right`.
QImage fixtureFrame(int left, int right) {
    QImage image(8, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = static_cast<uchar>(x < 4 ? left : right);
    return image;
}

// An open overlay showing its video in a window of its own.
struct Shown {
    explicit Shown(const std::filesystem::path& frameFile) : overlay(frameFile) {
        window.resize(320, 240);
        (void)overlay.sendString("open overlay alias ov");
        (void)overlay.sendString(
            QStringLiteral("window ov handle %1").arg(sedge::videoWindowHandle(window)));
    }
    SuiteOverlay overlay;
    QWidget window;
};

} // namespace

class TestOverlayDevice : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::filesystem::path frameFile() const {
        return dir_.filePath(QStringLiteral("video-frame.bmp")).toStdString();
    }

private slots:
    void init() { QFile::remove(QString::fromStdString(frameFile().string())); }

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
        QVERIFY(link::writeVideoFrame(fixtureFrame(20, 240).scaled(320, 240), frameFile()));
        SuiteOverlay overlay(frameFile());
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

    // Each point of the frame: (v - 128) * contrast / 170 + 128 + brightness - 130,
    // within 0..255; the defaults leave it as it is.
    void showsTheFrameWithBrightnessAndContrast_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("defaults") << QStringList{} << 20 << 240;
        QTest::newRow("brighter") << QStringList{"set ov BRIGHTNESS 180"} << 70 << 255;
        QTest::newRow("darker") << QStringList{"set ov BRIGHTNESS 30"} << 0 << 140;
        QTest::newRow("half the contrast") << QStringList{"set ov CONTRAST 85"} << 74 << 184;
        QTest::newRow("both") << QStringList{"set ov CONTRAST 85", "set ov BRIGHTNESS 120"} << 64
                              << 174;
    }
    void showsTheFrameWithBrightnessAndContrast() {
        QFETCH(QStringList, settings);
        QFETCH(int, left);
        QFETCH(int, right);
        QVERIFY(link::writeVideoFrame(fixtureFrame(20, 240), frameFile()));
        Shown shown(frameFile());
        for (const QString& command : settings)
            QCOMPARE(shown.overlay.sendString(command), 0);
        QCOMPARE(shown.overlay.sendString("set ov video on"), 0);
        const QImage frame = shown.overlay.frame(); // read as the video goes on
        QCOMPARE(frame.size(), QSize(8, 4));
        QCOMPARE(qGray(frame.pixel(0, 0)), left);
        QCOMPARE(qGray(frame.pixel(7, 3)), right);
        // What the window shows.
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        const QImage grabbed = shown.window.grab().toImage();
        QCOMPARE(qGray(grabbed.pixel(10, 120)), left);
        QCOMPARE(qGray(grabbed.pixel(310, 120)), right);
    }

    // The overlay follows the file: a new frame appears within a few frame
    // intervals; no frame is no signal; a frame that cannot be read (cut off,
    // garbled) leaves the last one; an old one (its writer stopped) is no signal.
    void followsTheFrameFile() {
        const QString file = QString::fromStdString(frameFile().string());
        Shown shown(frameFile());
        QCOMPARE(shown.overlay.sendString("set ov video on"), 0);
        QVERIFY(shown.overlay.frame().isNull()); // no frame yet: no signal
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QCOMPARE(qGray(shown.window.grab().toImage().pixel(5, 5)), 0); // black

        const auto shows = [&](int value) {
            return QTest::qWaitFor(
                [&] {
                    const QImage f = shown.overlay.frame();
                    return !f.isNull() && qGray(f.pixel(0, 0)) == value;
                },
                5000);
        };
        QVERIFY(link::writeVideoFrame(fixtureFrame(50, 50), frameFile()));
        QVERIFY(shows(50));
        QVERIFY(link::writeVideoFrame(fixtureFrame(90, 90), frameFile()));
        QVERIFY(shows(90));

        QFile garbled(file);
        QVERIFY(garbled.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbled.write("BM this is not a picture");
        garbled.close();
        QTest::qWait(3 * SuiteOverlay::FrameIntervalMs);
        QVERIFY(shows(90));

        QVERIFY(QFile::remove(file));
        QVERIFY(QTest::qWaitFor([&] { return shown.overlay.frame().isNull(); }, 5000));

        QVERIFY(link::writeVideoFrame(fixtureFrame(90, 90), frameFile()));
        QVERIFY(shows(90));
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                QFileDevice::FileModificationTime));
        old.close();
        QVERIFY(QTest::qWaitFor([&] { return shown.overlay.frame().isNull(); }, 5000));
    }
};

QTEST_MAIN(TestOverlayDevice)
#include "test_overlay_device.moc"
