// The live video frame file: written whole with owner-only permissions, read
// back as it was; anything else there (nothing, an old file, a file that is
// not ours or not a plain file, a cut-off or garbled one, a huge one) is told
// apart so that the overlay can show no signal or keep its last frame.
#include "link/video_frames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace halvorn;
using link::VideoFrame;

Q_DECLARE_METATYPE(VideoFrame::State)

namespace {

QImage testFrame() {
    QImage image(32, 24, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = static_cast<uchar>(x * 8 + y);
    return image;
}

QByteArray bmpBytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    testFrame().save(&buffer, "BMP");
    return bytes;
}

} // namespace

class TestVideoFrames : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString file() const { return dir_.filePath(QStringLiteral("video-frame.bmp")); }
    std::filesystem::path path() const { return file().toStdString(); }

private slots:
    void init() { QFile::remove(file()); }

    void writtenFrameReadsBackPrivate() {
        QVERIFY(link::writeVideoFrame(testFrame(), path()));
        QCOMPARE(std::filesystem::status(path()).permissions(), // the owner's only
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const VideoFrame got = link::readVideoFrame(path());
        QCOMPARE(got.state, VideoFrame::Frame);
        QCOMPARE(got.image.convertToFormat(QImage::Format_Grayscale8), testFrame());
        // Written again over the last one; no temporary file left beside it.
        QVERIFY(link::writeVideoFrame(testFrame().mirrored(), path()));
        QCOMPARE(link::readVideoFrame(path()).image.convertToFormat(QImage::Format_Grayscale8),
                 testFrame().mirrored());
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{"video-frame.bmp"});
        QVERIFY(!link::writeVideoFrame(QImage(), path()));
        QVERIFY(!link::writeVideoFrame(testFrame(),
                                       dir_.filePath("no/such/folder/f.bmp").toStdString()));
    }

    void whatIsThere_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("foreign"); // owned, as far as the reader knows, by another user
        QTest::addColumn<VideoFrame::State>("state");
        const QByteArray bmp = bmpBytes();
        QTest::newRow("a fresh frame") << bmp << 0 << false << VideoFrame::Frame;
        QTest::newRow("nothing") << QByteArray() << 0 << false << VideoFrame::NoSignal;
        QTest::newRow("an old frame: its writer stopped")
            << bmp << 10 << false << VideoFrame::NoSignal;
        QTest::newRow("another user's frame") << bmp << 0 << true << VideoFrame::NoSignal;
        QTest::newRow("cut off") << bmp.first(bmp.size() - 40) << 0 << false
                                 << VideoFrame::Unreadable;
        QTest::newRow("garbage") << QByteArray("not a picture at all") << 0 << false
                                 << VideoFrame::Unreadable;
        QTest::newRow("empty file") << QByteArray("") << 0 << false << VideoFrame::Unreadable;
    }
    void whatIsThere() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, ageSeconds);
        QFETCH(bool, foreign);
        QFETCH(VideoFrame::State, state);
        if (!bytes.isNull()) {
            QFile f(file());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                  QFileDevice::FileModificationTime));
        }
        const VideoFrame got = link::readVideoFrame(path(), ::getuid() + (foreign ? 1 : 0));
        QCOMPARE(got.state, state);
        QCOMPARE(got.image.isNull(), state != VideoFrame::Frame);
    }

    // A link to a frame is not followed, a folder is no frame, and a huge
    // file is not read.
    void onlyAPlainFileOfModestSize() {
        const QString real = dir_.filePath(QStringLiteral("elsewhere.bmp"));
        QVERIFY(link::writeVideoFrame(testFrame(), real.toStdString()));
        QVERIFY(QFile::link(real, file()));
        QCOMPARE(link::readVideoFrame(path()).state, VideoFrame::NoSignal);
        QVERIFY(QFile::remove(file()));

        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("video-frame.bmp")));
        QCOMPARE(link::readVideoFrame(path()).state, VideoFrame::NoSignal);
        QVERIFY(QDir(dir_.path()).rmdir(QStringLiteral("video-frame.bmp")));

        QFile huge(file());
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(64 * 1024 * 1024)); // sparse: takes no room
        huge.close();
        QCOMPARE(link::readVideoFrame(path()).state, VideoFrame::NoSignal);
    }
};

QTEST_GUILESS_MAIN(TestVideoFrames)
#include "test_video_frames.moc"
