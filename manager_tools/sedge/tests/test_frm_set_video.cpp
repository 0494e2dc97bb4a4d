// The video settings dialog opened from the image window: what it sends to
// the overlay at load and on each control, what OK stores in Adjust.ini
// [VIDEO], Reset, and the menu check that follows the dialog.
#include "manager_tools/sedge/frm_image.h"
#include "manager_tools/sedge/frm_set_video.h"
#include "manager_tools/sedge/overlay_device.h"
#include "tests/support/window_fixture.h"

#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

using namespace halvorn;
using sedge::frmImage;
using sedge::frmSetVideo;

namespace {

// Runs the real image window over a recording overlay, with Adjust.ini written before anything
// reads it. The member order matters: image is given the address of overlay, so overlay is
// declared first and destroyed last. dialog is only borrowed from the image window, is null until
// open(), and is not cleared when the dialog closes; after that, tests ask image->videoDialog()
// instead.
struct Fixture : test::WindowFixture {
    sedge::SuiteOverlay overlay;
    std::unique_ptr<frmImage> image;
    frmSetVideo* dialog = nullptr;

    explicit Fixture(const QByteArray& ini = "[VIDEO]\r\n") {
        std::filesystem::remove(profile.path("Adjust.ini"));
        QFile file(QString::fromStdString((profile.directory() / "Adjust.ini").string()));
        if (file.open(QIODevice::WriteOnly))
            file.write(ini);
        file.close();
        image = std::make_unique<frmImage>(services(), &overlay,
                                           [](const auto&) { return std::nullopt; });
        image->Form_Load();
        // Drops whatever Form_Load() sent, so that the log read after open() holds the dialog's
        // own commands and no others.
        overlay.clearLog();
    }

    // Opens the dialog through its menu action, as a user does, so the menu check is exercised
    // too. drive() then points the fixture's helpers at the dialog, which is why text(), click()
    // and isChecked() take the names of its controls.
    void open() {
        image->mnuS_Video->trigger();
        dialog = image->videoDialog();
        drive(*dialog);
    }

    // The default "(none)" tells a key that was never written from one stored with a value, 0
    // included.
    QString stored(const char* key) {
        return profile.readString("Adjust.ini", "VIDEO", key, "(none)");
    }
};

} // namespace

// Each test slot builds its own Fixture, so no ini content or overlay setting carries over between
// slots or data rows. Qt Test pairs a slot with the _data slot of the same name and runs it once
// per row.
class TestFrmSetVideo : public QObject {
    Q_OBJECT
private slots:
    void load_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("labels"); // lblBrt, lblCnt, lblRed, lblGreen, lblBlue
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QList<bool>>("inputsEnabled");
        // With no keys present the defaults show: brightness 130, contrast 170, key colour
        // 255/0/255, type 0 and input 1.
        QTest::newRow("no keys") << QByteArray("[VIDEO]\r\n")
                                 << QStringList{"set ov BRIGHTNESS 130", "set ov CONTRAST 170",
                                                "set ov TYPE 0", "set ov SOURCE 1"}
                                 << QStringList{"130", "170", "255", "0", "255"} << "optType(0)"
                                 << "optInput(1)" << QList<bool>{true, true, true};
        // Contrast 0 appears in the label but in no command; the out of range row, where -4
        // becomes 0, expects the same. Type 4 leaves only input 3 enabled.
        QTest::newRow("RS170 as OK stores it")
            << QByteArray("[VIDEO]\r\nBRIGHTNESS=20\r\nCONTRAST=0\r\nCOLOR_R=1\r\nCOLOR_G=2\r\n"
                          "COLOR_B=3\r\nTYPE=4\r\nSOURCE=3\r\n")
            << QStringList{"set ov BRIGHTNESS 20", "set ov TYPE 4", "set ov SOURCE 3"}
            << QStringList{"20", "0", "1", "2", "3"} << "optType(4)"
            << "optInput(3)" << QList<bool>{false, false, true};
        // Type 2 is no option of the dialog; input 0 is none.
        QTest::newRow("type 2, input 0")
            << QByteArray("[VIDEO]\r\nTYPE=2\r\nSOURCE=0\r\n")
            << QStringList{"set ov BRIGHTNESS 130", "set ov CONTRAST 170", "set ov TYPE 0",
                           "set ov SOURCE 1"}
            << QStringList{"130", "170", "255", "0", "255"} << "optType(0)"
            << "optInput(1)" << QList<bool>{true, true, true};
        // Outside the sliders' range: the nearest bound.
        QTest::newRow("out of range")
            << QByteArray("[VIDEO]\r\nBRIGHTNESS=300\r\nCONTRAST=-4\r\nSOURCE=2\r\n")
            << QStringList{"set ov BRIGHTNESS 255", "set ov TYPE 0", "set ov SOURCE 2"}
            << QStringList{"255", "0", "255", "0", "255"} << "optType(0)"
            << "optInput(2)" << QList<bool>{true, true, true};
    }
    void load() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, labels);
        QFETCH(QString, type);
        QFETCH(QString, input);
        QFETCH(QList<bool>, inputsEnabled);
        Fixture f(ini);
        f.open();
        // Compares the whole log, so the order of the commands counts and an extra one fails the
        // row.
        QCOMPARE(f.overlay.log(), sent);
        QCOMPARE((QStringList{f.text("lblBrt"), f.text("lblCnt"), f.text("lblRed"),
                              f.text("lblGreen"), f.text("lblBlue")}),
                 labels);
        QVERIFY(f.isChecked(type));
        QVERIFY(f.isChecked(input));
        QCOMPARE((QList<bool>{f.isEnabled("optInput(1)"), f.isEnabled("optInput(2)"),
                              f.isEnabled("optInput(3)")}),
                 inputsEnabled);
        // Labels 2 to 4 double as the expected swatch colour: the RS170 row gives QColor(1, 2, 3).
        QCOMPARE(f.dialog->lblColor->palette().color(QPalette::Window),
                 QColor(labels[2].toInt(), labels[3].toInt(), labels[4].toInt()));
        QVERIFY(f.image->mnuS_Video->isChecked());
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Video Adjustments"));
    }

    // The clicks build on each other: each step starts from the type and input that the step
    // before left selected, so they cannot be reordered without changing the expected commands.
    void typeOptions() {
        Fixture f;
        f.open();
        f.overlay.clearLog();
        f.click("optType(1)");
        QCOMPARE(f.overlay.log(), (QStringList{"set ov TYPE 1"})); // input 1 was selected
        QVERIFY(f.isChecked("optInput(1)"));
        QVERIFY(f.isEnabled("optInput(1)"));
        QVERIFY(!f.isEnabled("optInput(2)"));
        QVERIFY(!f.isEnabled("optInput(3)"));
        f.overlay.clearLog();
        // Type 4 allows input 3 alone. Input 1 was selected, so the selection has to move, and a
        // SOURCE command follows the TYPE command.
        f.click("optType(4)");
        QCOMPARE(f.overlay.log(), (QStringList{"set ov TYPE 4", "set ov SOURCE 3"}));
        QVERIFY(f.isChecked("optInput(3)"));
        QVERIFY(!f.isEnabled("optInput(1)"));
        QVERIFY(!f.isEnabled("optInput(2)"));
        QVERIFY(f.isEnabled("optInput(3)"));
        f.overlay.clearLog();
        // Type 0 allows all three inputs, so input 3 stays selected and no SOURCE is sent.
        f.click("optType(0)");
        QCOMPARE(f.overlay.log(), (QStringList{"set ov TYPE 0"}));
        QVERIFY(f.isEnabled("optInput(1)") && f.isEnabled("optInput(2)") &&
                f.isEnabled("optInput(3)"));
        f.click("optInput(2)");
        QCOMPARE(f.overlay.log().last(), QStringLiteral("set ov SOURCE 2"));
        QCOMPARE(f.overlay.setting("SOURCE"), std::optional<int>(2));
    }

    void sliders() {
        Fixture f;
        f.open();
        f.overlay.clearLog();
        // Both values differ from the defaults 130 and 170; a scroll bar signals only a real
        // change, so setting the same value would log nothing.
        f.dialog->hsbBrt->setValue(200);
        f.dialog->hsbCnt->setValue(10);
        QCOMPARE(f.overlay.log(), (QStringList{"set ov BRIGHTNESS 200", "set ov CONTRAST 10"}));
        QCOMPARE(f.text("lblBrt"), QStringLiteral("200"));
        QCOMPARE(f.text("lblCnt"), QStringLiteral("10"));
        f.overlay.clearLog();
        // The key colour is only shown.
        f.dialog->hsbGreen->setValue(128);
        QVERIFY(f.overlay.log().isEmpty());
        QCOMPARE(f.text("lblGreen"), QStringLiteral("128"));
        QCOMPARE(f.dialog->lblColor->palette().color(QPalette::Window), QColor(255, 128, 255));
    }

    void ok() {
        Fixture f;
        f.open();
        f.dialog->hsbBrt->setValue(7);
        f.dialog->hsbRed->setValue(9);
        // Selecting type 4 also moves the input to 3, which is why SOURCE is expected as 3 below
        // without a click on an input.
        f.click("optType(4)");
        f.click("OKButton");
        // The dialog may go only once events have run, so this waits for it. f.dialog must not be
        // used from here on.
        QTRY_VERIFY(!f.image->videoDialog());
        QVERIFY(!f.image->mnuS_Video->isChecked());
        QCOMPARE(f.stored("BRIGHTNESS"), QStringLiteral("7"));
        // OK stores untouched settings as well: contrast was never moved, yet its default 170 is
        // written.
        QCOMPARE(f.stored("CONTRAST"), QStringLiteral("170"));
        QCOMPARE(f.stored("COLOR_R"), QStringLiteral("9"));
        QCOMPARE(f.stored("COLOR_G"), QStringLiteral("0"));
        QCOMPARE(f.stored("COLOR_B"), QStringLiteral("255"));
        QCOMPARE(f.stored("TYPE"), QStringLiteral("4"));
        QCOMPARE(f.stored("SOURCE"), QStringLiteral("3"));
        for (const char* key : {"SATURATION", "SHARPNESS", "HUE", "STANDARD"})
            QCOMPARE(f.stored(key), QStringLiteral("(none)"));
        // The next start of the image window sends RS170 as 0.
        f.overlay.clearLog();
        f.image->InitVideo();
        QVERIFY(f.overlay.log().contains("set ov TYPE 0"));
    }

    // What OK could not store is said, not lost without a word; the dialog
    // closes all the same and the file stays as it was.
    void okSaysWhatItCouldNotStore_data() {
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a writable file") << "file" << true;
        QTest::newRow("a read-only file") << "read-only" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("a file too large to be one") << "100 GB" << false;
    }
    void okSaysWhatItCouldNotStore() {
        QFETCH(QString, inPlace);
        QFETCH(bool, saved);
        Fixture f("[VIDEO]\r\nBRIGHTNESS=90\r\n");
        const std::filesystem::path file = f.profile.directory() / "Adjust.ini";
        // The cast comes before the shift because 100 << 30 is 107374182400, too large for a
        // 32-bit int.
        const auto huge = std::uintmax_t(100) << 30;
        // The file is swapped before open(), so the dialog has to load from the odd entry as well
        // as fail to store into it.
        if (inPlace == "read-only") {
            std::filesystem::permissions(file, std::filesystem::perms::owner_read);
        } else if (inPlace == "100 GB") {
            std::filesystem::resize_file(file, huge); // sparse: costs no disk
        } else if (inPlace != "file") {
            std::filesystem::remove(file);
            // Opening a FIFO normally blocks until its other end is opened, so this row would hang
            // if load or OK simply waited on it.
            QVERIFY(inPlace == "folder" ? std::filesystem::create_directory(file)
                                        : ::mkfifo(file.c_str(), 0600) == 0);
        }
        f.open();
        f.dialog->hsbBrt->setValue(7);
        f.click("OKButton");
        QTRY_VERIFY(!f.image->videoDialog());
        const QString path = QString::fromStdString(f.profile.path("Adjust.ini").string());
        QCOMPARE(f.boxes.texts(),
                 saved ? QStringList{} : QStringList{platform::writeFailedText(path)});
        // Only these two rows are read back as ini text, 90 being the value from before OK. The
        // others are checked by kind or size.
        if (inPlace == "read-only" || inPlace == "file")
            QCOMPARE(f.stored("BRIGHTNESS"), saved ? QStringLiteral("7") : QStringLiteral("90"));
        QCOMPARE(std::filesystem::is_directory(file), inPlace == "folder");
        QCOMPARE(std::filesystem::is_fifo(file), inPlace == "fifo");
        if (inPlace == "100 GB")
            QCOMPARE(std::filesystem::file_size(file), huge);
        std::filesystem::remove(file);
    }

    // Slider moves reach the overlay at once and the ini only through OK, so closing leaves 7 in
    // the overlay and no key in the file.
    void closeStoresNothing() {
        Fixture f;
        f.open();
        f.dialog->hsbBrt->setValue(7);
        f.dialog->close();
        QTRY_VERIFY(!f.image->videoDialog());
        QVERIFY(!f.image->mnuS_Video->isChecked());
        QCOMPARE(f.stored("BRIGHTNESS"), QStringLiteral("(none)"));
        QCOMPARE(f.overlay.setting("BRIGHTNESS"), std::optional<int>(7)); // stays in effect
    }

    void reset_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("input"); // selected after Reset
        // Both rows store SOURCE=2. Type 0 can take it, whereas type 1 allows input 1 only, so
        // there the stored input is not selected.
        QTest::newRow("Composite reads the input") << 0 << "optInput(2)";
        QTest::newRow("S-Video keeps it") << 1 << "optInput(1)";
    }
    void reset() {
        QFETCH(int, type);
        QFETCH(QString, input);
        Fixture f(QStringLiteral("[VIDEO]\r\nBRIGHTNESS=40\r\nTYPE=%1\r\nSOURCE=2\r\n")
                      .arg(type)
                      .toLatin1());
        f.open();
        f.dialog->hsbBrt->setValue(99);
        // Moves type and input away from the stored ones, type first because type 1 would keep the
        // other inputs disabled. Reset then has something to restore.
        f.click("optType(0)");
        f.click("optInput(1)");
        f.overlay.clearLog();
        // CancelButton is the control that resets: it reads the file again, taking brightness from
        // 99 back to 40, and leaves the dialog open.
        f.click("CancelButton");
        QCOMPARE(f.text("lblBrt"), QStringLiteral("40"));
        QCOMPARE(f.overlay.log().first(), QStringLiteral("set ov BRIGHTNESS 40"));
        QVERIFY(f.isChecked(input));
        // CONTRAST is missing from this ini, so a Reset that wrote the settings out would show up
        // here.
        QCOMPARE(f.stored("CONTRAST"), QStringLiteral("(none)")); // nothing written
    }

    void placedBesideTheImageWindow() {
        Fixture f;
        f.open();
        const QRect image = f.image->frameGeometry();
        QCOMPARE(f.dialog->y(), image.y());
        const int right = image.x() + image.width();
        // The dialog either starts at the image window's right edge or ends at it. Frame sizes are
        // used because x() and y() of a window include its frame.
        QVERIFY(f.dialog->x() == right ||
                f.dialog->x() == right - f.dialog->frameGeometry().width());
    }
};

QTEST_MAIN(TestFrmSetVideo)
#include "test_frm_set_video.moc"
