// Bitmap handles: an image stored under a handle is read back as it was by
// any process of the same user until it is freed; handles never collide.
#include "link/dib_files.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

using namespace halvorn;

class TestDibFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // One temporary folder serves the whole test object and is removed with it. Tests that pass it
    // never touch the default folder, which only filesAreTheOwnersOnly uses.
    std::filesystem::path directory() const { return dir_.path().toStdString(); }

private slots:
    void storedImageReadsBackUntilFreed() {
        QImage image(1280, 960, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        // A single odd pixel at unequal coordinates shows up swapped or flipped axes, which a
        // plain fill would hide. The later look at (1279, 959) covers the last pixel of the last
        // row.
        image.setPixel(5, 7, qRgb(200, 100, 0));
        const int32_t handle = link::storeDib(image, directory());
        QVERIFY(handle > 0);
        const QImage got = link::loadDib(handle, directory());
        QCOMPARE(got.size(), image.size());
        QCOMPARE(got.pixel(5, 7), image.pixel(5, 7));
        QCOMPARE(got.pixel(1279, 959), image.pixel(1279, 959));

        link::freeDib(handle, directory());
        QVERIFY(link::loadDib(handle, directory()).isNull());
        link::freeDib(handle, directory()); // twice: nothing happens
    }

    void eachStoreHasItsOwnHandle() {
        QImage image(16, 16, QImage::Format_Grayscale8);
        image.fill(0);
        std::set<int32_t> handles;
        // Nothing is freed inside the loop, so all 50 handles are in use at once. insert() gives
        // false in second for a handle already in the set, which fails the test at the first
        // repeat.
        for (int i = 0; i < 50; ++i)
            QVERIFY(handles.insert(link::storeDib(image, directory())).second);
        // storeDib returns 0 for an empty image, so 0 must not name a stored one.
        QVERIFY(!handles.count(0));
        for (const int32_t h : handles)
            link::freeDib(h, directory());
    }

    void noImageHasNoHandle_data() {
        QTest::addColumn<int>("handle");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        QTest::newRow("never stored") << 12345;
    }

    void noImageHasNoHandle() {
        QFETCH(int, handle);
        QVERIFY(link::loadDib(handle, directory()).isNull());
        // There is no result to compare: freeing a handle without an image passes if it simply
        // returns.
        link::freeDib(handle, directory());
    }

    void emptyImageIsNotStored() { QCOMPARE(link::storeDib(QImage(), directory()), 0); }

    void filesAreTheOwnersOnly() {
        // The folder has to exist by the time dibDirectory() returns, since its permissions are
        // read before this test stores anything.
        const auto dir = link::dibDirectory();
        QCOMPARE(std::filesystem::status(dir).permissions(), std::filesystem::perms::owner_all);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::black);
        const int32_t handle = link::storeDib(image);
        QVERIFY(handle > 0);
        // The file is named by the handle in decimal, so handle 42 would be 42.bmp.
        const auto file = dir / (std::to_string(handle) + ".bmp");
        QCOMPARE(std::filesystem::status(file).permissions(),
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        link::freeDib(handle);
        QVERIFY(!std::filesystem::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestDibFiles)
#include "test_dib_files.moc"
