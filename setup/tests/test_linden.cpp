// linden: only the exact text "50" is 50 Hz; OK writes "50" or "60".
#include "setup/linden/freq_setup.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QTest>

using namespace halvorn;
using namespace halvorn::setup;
using test::Ending;

// Emptied before each case.
const test::ScratchWindowsDir windir;

// Each row seeds adjust.ini and names the button that must be checked, an optional click and the
// file expected after OK. The same row is run again with Cancel, where the file must keep its
// original bytes.
class TestLinden : public QObject {
    Q_OBJECT
private slots:
    // This runs once for each row, not for each of the two passes inside frequency().
    void init() { QVERIFY(windir.reset()); }
    void frequency_data();
    void frequency();
};

void TestLinden::frequency_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("checked"); // 0 = 50Hz, 1 = 60Hz
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QByteArray>("after"); // after OK

    // A missing value counts as 50 Hz, and OK writes it out even though nothing was clicked. The
    // unrelated [LV] section stays as it was.
    QTest::newRow("no section: 50, written")
        << QByteArray("[LV]\r\nA=1\r\n") << 0 << QString()
        << QByteArray("[LV]\r\nA=1\r\n[POWERSYNC]\r\nFEQ=50\r\n");
    QTest::newRow("empty file") << QByteArray("") << 0 << QString()
                                << QByteArray("[POWERSYNC]\r\nFEQ=50\r\n");
    QTest::newRow("section without the key: 50") << QByteArray("[POWERSYNC]\r\n") << 0 << QString()
                                                 << QByteArray("[POWERSYNC]\r\nFEQ=50\r\n");
    QTest::newRow("50") << QByteArray("[POWERSYNC]\r\nFEQ=50\r\n") << 0 << QString()
                        << QByteArray("[POWERSYNC]\r\nFEQ=50\r\n");
    // The quotes are dropped on reading, so the value equals 50; the save writes it back without
    // them.
    QTest::newRow("50 in quotes") << QByteArray("[POWERSYNC]\r\nFEQ=\"50\"\r\n") << 0 << QString()
                                  << QByteArray("[POWERSYNC]\r\nFEQ=50\r\n");
    // A blank inside the quotes is part of the value, so " 50" does not match and OK replaces it
    // with 60.
    QTest::newRow("blank and 50 in quotes is not 50")
        << QByteArray("[POWERSYNC]\r\nFEQ=\" 50\"\r\n") << 1 << QString()
        << QByteArray("[POWERSYNC]\r\nFEQ=60\r\n");
    // The value is compared as text, not parsed as a number: a parse that stops at the first
    // letter would have found 50 here.
    QTest::newRow("50Hz with the unit is not 50")
        << QByteArray("[POWERSYNC]\r\nFEQ=50Hz\r\n") << 1 << QString()
        << QByteArray("[POWERSYNC]\r\nFEQ=60\r\n");
    // Section and key are found whatever their case, and the save keeps the file's own spelling
    // instead of adding a second [POWERSYNC].
    QTest::newRow("60") << QByteArray("[powersync]\r\nfeq=60\r\n") << 1 << QString()
                        << QByteArray("[powersync]\r\nfeq=60\r\n");
    QTest::newRow("abc reads as 60") << QByteArray("[POWERSYNC]\r\nFEQ=abc\r\n") << 1 << QString()
                                     << QByteArray("[POWERSYNC]\r\nFEQ=60\r\n");
    QTest::newRow("60 chosen") << QByteArray("[POWERSYNC]\r\nFEQ=50\r\n") << 0 << "IDC_60HZ"
                               << QByteArray("[POWERSYNC]\r\nFEQ=60\r\n");
    QTest::newRow("50 chosen") << QByteArray("[POWERSYNC]\r\nFEQ=abc\r\n") << 1 << "IDC_50HZ"
                               << QByteArray("[POWERSYNC]\r\nFEQ=50\r\n");
}

void TestLinden::frequency() {
    QFETCH(QByteArray, before);
    QFETCH(int, checked);
    QFETCH(QString, choose);
    QFETCH(QByteArray, after);

    // Both endings share one row, so the seed file must be written again in each pass; otherwise
    // Cancel would start from what OK had saved.
    for (const Ending ending : {Ending::Ok, Ending::Cancel}) {
        QVERIFY(windir.write(QStringLiteral("adjust.ini"), before));
        test::WindowFixture f;
        CFreqSetupApp app(f.services(),
                          f.driveDialog<SetupDialog>(
                              [&](SetupDialog& dialog) {
                                  QCOMPARE(dialog.windowTitle(),
                                           QStringLiteral("Power supply frequency Setup2"));
                                  // Both buttons are compared, so a dialog with both or neither
                                  // checked fails too.
                                  QCOMPARE(f.isChecked("IDC_50HZ"), checked == 0);
                                  QCOMPARE(f.isChecked("IDC_60HZ"), checked == 1);
                                  if (!choose.isEmpty())
                                      f.click(choose);
                              },
                              ending));
        app.InitInstance();
        // With Cancel even an unusual value stays: FEQ=abc is still abc after 50 was clicked.
        QCOMPARE(windir.read(QStringLiteral("adjust.ini")), ending == Ending::Ok ? after : before);
    }
}

QTEST_MAIN(TestLinden)
#include "test_linden.moc"
