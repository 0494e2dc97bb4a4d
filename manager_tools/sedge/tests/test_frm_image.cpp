// The image window against the fakes and the suite's own overlay device: the
// overlay commands from Adjust.ini [VIDEO], resize and minimise, the image
// taken from and handed to the instrument, files, H T and its event, unload.
#include "link/dib_files.h"
#include "link/event_code.h"
#include "manager_tools/sedge/frm_image.h"
#include "manager_tools/sedge/overlay_device.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

using namespace halvorn;
using sedge::frmImage;

namespace {

// The form is declared last and so destroyed first: it holds a pointer to the overlay, and its
// dialog function writes to `requests` and reads `chosenFile`.
struct Fixture : test::WindowFixture {
    sedge::SuiteOverlay overlay;
    std::vector<sedge::OpenFileRequest> requests;
    std::optional<QString> chosenFile;
    std::unique_ptr<frmImage> form;

    Fixture() {
        // Stands in for the file dialog: it records what the window asked for and answers at once.
        // An empty `chosenFile` means the dialog was cancelled.
        form = std::make_unique<frmImage>(services(), &overlay, [this](const auto& request) {
            requests.push_back(request);
            return chosenFile;
        });
        drive(*form);
    }

    // Forgets what loading itself sent, so a test sees only the calls and commands it causes.
    // Results that loading reads, such as sem_GetHT, must be set before this.
    void load() {
        form->Form_Load();
        colctl.clearCalls();
        overlay.clearLog();
    }

    // What InitVideo sent: the log from the opening command on.
    QStringList initCommands() const {
        const QStringList& log = overlay.log();
        // The expected sequence has 13 commands: open, window, two setmisc, eight settings and
        // video on. Taking up to 14 lets one command too many show up and fail the comparison.
        return log.mid(log.indexOf("open overlay alias ov"), 14);
    }

    // An image of the instrument's, as sem_GetDIBHandle gives it.
    void instrumentHas(const QImage& image) {
        // A null image becomes handle 0, the instrument's answer for having none.
        colctl.setResult("sem_GetDIBHandle", image.isNull() ? 0 : link::storeDib(image));
    }
};

// Stored images are files in this folder, so equal counts before and after an action show that it
// left none behind.
int dibCount() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(link::dibDirectory()))
        n += entry.is_regular_file() ? 1 : 0;
    return n;
}

// The grey differs from the white around the picture and from the black of the image files, so one
// pixel tells which of them is shown.
QImage grey(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 90, 90));
    return image;
}

} // namespace

// Each test builds its own fixture, but the window handle table belongs to the process. Handles
// are therefore looked up, and image files counted against an earlier count, instead of being
// compared with fixed numbers.
class TestFrmImage : public QObject {
    Q_OBJECT
private slots:
    // A missing key and a value out of range lead to different results: without the key BRIGHTNESS
    // becomes 130 and STANDARD 0, while BRIGHTNESS=300 gives 0 and STANDARD=7 gives 1. The order
    // of the commands is part of what is tested.
    void initVideo_data() {
        QTest::addColumn<QByteArray>("ini");   // Adjust.ini; empty: no file
        QTest::addColumn<QStringList>("sets"); // the set commands after the two setmisc
        const QStringList defaults{"set ov SATURATION 0",   "set ov SHARPNESS 0", "set ov HUE 0",
                                   "set ov STANDARD 0",     "set ov TYPE 0",      "set ov SOURCE 1",
                                   "set ov BRIGHTNESS 130", "set ov CONTRAST 170"};
        QTest::newRow("no file") << QByteArray() << defaults;
        QTest::newRow("no keys") << QByteArray("[VIDEO]\r\n") << defaults;
        // Takes in the limits 0 and 255, which must go through unchanged.
        QTest::newRow("in range")
            << QByteArray("[VIDEO]\r\nSATURATION=255\r\nSHARPNESS=1\r\nHUE=128\r\nSTANDARD=1\r\n"
                          "TYPE=2\r\nSOURCE=3\r\nBRIGHTNESS=0\r\nCONTRAST=255\r\n")
            << QStringList{"set ov SATURATION 255", "set ov SHARPNESS 1", "set ov HUE 128",
                           "set ov STANDARD 1",     "set ov TYPE 2",      "set ov SOURCE 3",
                           "set ov BRIGHTNESS 0",   "set ov CONTRAST 255"};
        // Outside the range: the fixed replacement, not the nearest bound.
        QTest::newRow("out of range")
            << QByteArray("[video]\r\nSATURATION=256\r\nSHARPNESS=-1\r\nHUE=999\r\nSTANDARD=7\r\n"
                          "TYPE=4\r\nSOURCE=0\r\nBRIGHTNESS=300\r\nCONTRAST=-5\r\n")
            << QStringList{"set ov SATURATION 0", "set ov SHARPNESS 0", "set ov HUE 0",
                           "set ov STANDARD 1",   "set ov TYPE 0",      "set ov SOURCE 1",
                           "set ov BRIGHTNESS 0", "set ov CONTRAST 0"};
        // Values just past the limits: SOURCE 4 falls back to 1 and STANDARD -1 to 1. TYPE 1 is
        // kept, and the keys left out take their defaults, so one bad value does not affect the
        // others.
        QTest::newRow("SOURCE 4, STANDARD -1")
            << QByteArray("[VIDEO]\r\nSOURCE=4\r\nSTANDARD=-1\r\nTYPE=1\r\n")
            << QStringList{"set ov SATURATION 0",   "set ov SHARPNESS 0", "set ov HUE 0",
                           "set ov STANDARD 1",     "set ov TYPE 1",      "set ov SOURCE 1",
                           "set ov BRIGHTNESS 130", "set ov CONTRAST 170"};
    }
    void initVideo() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, sets);
        Fixture f;
        // Any Adjust.ini already in the profile folder goes first, so that the row with an empty
        // text really runs without the file.
        std::filesystem::remove(f.profile.path("Adjust.ini"));
        if (!ini.isEmpty()) {
            QFile file(QString::fromStdString((f.profile.directory() / "Adjust.ini").string()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        // Set before loading, because Form_Load asks for the state once and shows it in lblHT; 1
        // must appear as ON.
        f.colctl.setResult("sem_GetHT", 1);
        f.form->Form_Load();
        // Asking again gives the number the window itself sent, since the table keeps one handle
        // for a living window.
        const int handle = sedge::videoWindowHandle(*f.form->picVideo);
        const QStringList expected =
            QStringList{"open overlay alias ov", QStringLiteral("window ov handle %1").arg(handle),
                        "setmisc ov adjust 7 value 1", "setmisc ov adjust 8 value 1"} +
            sets + QStringList{"set ov VIDEO on"};
        QCOMPARE(f.initCommands(), expected);
        QVERIFY(f.overlay.isOpen());
        QVERIFY(f.overlay.isVideoOn());
        QCOMPARE(f.overlay.window(), f.form->picVideo);
        // Loading makes exactly these two calls, in this order: the window's handle is given to
        // the instrument control before the H T state is asked for.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{QStringLiteral("sem_SetGuiHandle(%1)").arg(f.form->handle()),
                              "sem_GetHT()"}));
        QVERIFY(f.form->handle() > 0);
        QCOMPARE(f.text("lblHT"), QStringLiteral("ON"));
        // The wait pointer must be gone once loading ends; an override cursor left behind would
        // stay over the whole program.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void minimiseAndRestore() {
        Fixture f;
        f.load();
        // The size after loading is the largest allowed: doubling it is cut back, halving it is
        // kept.
        const QSize largest = f.form->size();
        f.form->resize(largest * 2);
        QCOMPARE(f.form->size(), largest); // cut back
        f.form->resize(largest / 2);
        QCOMPARE(f.form->size(), largest / 2); // smaller is allowed
        // Resizing sends "video" in lower case, unlike the opening sequence; the device takes
        // either.
        QCOMPARE(f.overlay.log().last(), QStringLiteral("set ov video on"));
        f.overlay.clearLog();
        f.form->setWindowState(Qt::WindowMinimized);
        QCOMPARE(f.overlay.log(), QStringList{"set ov video off"});
        QVERIFY(!f.overlay.isVideoOn());
        f.overlay.clearLog();
        f.form->setWindowState(Qt::WindowNoState);
        QVERIFY(!f.overlay.log().isEmpty());
        // Restoring may send the command more than once, as resize events come, so the test asks
        // only that there is at least one command and that all are "video on".
        QCOMPARE(f.overlay.log().count("set ov video on"), f.overlay.log().size());
        QVERIFY(f.overlay.isVideoOn());
    }

    void unload() {
        Fixture f;
        f.load();
        QVERIFY(f.form->close());
        // The video goes off while the alias is still open; after "close ov" the device would
        // answer NotOpen to it. Unloading calls nothing in the instrument control.
        QCOMPARE(f.overlay.log(), (QStringList{"set ov video off", "close ov"}));
        QVERIFY(!f.overlay.isOpen());
        QVERIFY(f.colctl.callTexts().isEmpty());
    }

    void getImage() {
        Fixture f;
        f.load();
        const QImage image = grey(640, 480);
        f.instrumentHas(image);
        // Fetching the handle through the fake is itself recorded as a call, which is why the
        // calls are cleared before the click.
        const int32_t handle = *f.colctl.sem_GetDIBHandle();
        f.colctl.clearCalls();
        f.click("cmdGetImage");
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_GetDIBHandle()"});
        QCOMPARE(f.beep.count(), 0);
        QCOMPARE(f.form->image().size(), QSize(640, 480));
        // The 640 x 480 image is drawn at half size, 320 x 240. Point (10, 10) therefore lies in
        // the picture and (322, 242) just past its lower right corner.
        const QImage shown = f.form->picImage->pixmap().toImage();
        QCOMPARE(shown.pixelColor(10, 10), QColor(90, 90, 90));  // inside 320 x 240
        QCOMPARE(shown.pixelColor(322, 242), QColor(Qt::white)); // outside
        // The library's handle is left alone.
        QVERIFY(!link::loadDib(handle).isNull());
        QVERIFY(!QGuiApplication::overrideCursor());

        // Clear must leave the label with no pixmap at all, not with a white one.
        f.click("cmdClear");
        QVERIFY(f.form->picImage->pixmap().isNull());
    }

    void getImageWithoutOne() {
        Fixture f;
        f.load();
        f.instrumentHas(grey(640, 480));
        f.click("cmdGetImage");
        // The first Get Image succeeds and the second finds handle 0, so the test can tell a kept
        // image from one that was never there.
        f.instrumentHas({});
        f.click("cmdGetImage");
        QCOMPARE(f.beep.count(), 1);
        // The last image stays.
        QCOMPARE(f.form->image().size(), QSize(640, 480));
        QVERIFY(!f.form->picImage->pixmap().isNull());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The sizes handed over are 640 x 480 and its double and quadruple, 1280 x 960 and 2560 x
    // 1920. 800 x 600 can be fetched but is refused with a beep, and so is a click with no image
    // held.
    void setImage_data() {
        QTest::addColumn<QSize>("size"); // empty: no image held
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("640x480") << QSize(640, 480) << true;
        QTest::newRow("800x600") << QSize(800, 600) << false;
        QTest::newRow("1280x960") << QSize(1280, 960) << true;
        QTest::newRow("2560x1920") << QSize(2560, 1920) << true;
        QTest::newRow("none") << QSize() << false;
    }
    void setImage() {
        QFETCH(QSize, size);
        QFETCH(bool, handedOver);
        Fixture f;
        f.load();
        // QSize() is not valid, so the "none" row skips Get Image and the window holds nothing.
        if (size.isValid()) {
            f.instrumentHas(grey(size.width(), size.height()));
            f.click("cmdGetImage");
        }
        QSize seen;
        // The image is read inside the call, the only time its handle is sure to exist: the window
        // removes it afterwards.
        f.colctl.setHandler("sem_SetDIBHandle", [&](const auto& call) {
            seen = link::loadDib(int32_t(call.args[0])).size();
            return std::optional<double>(1);
        });
        // Counted after Get Image, so the instrument's own stored image is in both counts and only
        // the window's handle can make a difference.
        const int before = dibCount();
        f.colctl.clearCalls();
        f.click("cmdSetImage");
        QCOMPARE(f.colctl.callCount("sem_SetDIBHandle"), handedOver ? 1 : 0);
        QCOMPARE(f.beep.count(), handedOver ? 0 : 1);
        if (handedOver)
            QCOMPARE(seen, size);
        // Whatever happened, the window's own handle is gone again.
        QCOMPARE(dibCount(), before);
    }

    // A click that arrives while an exchange lets window messages run starts
    // no second one.
    void exchangesAreNotEnteredTwice() {
        Fixture f;
        f.load();
        f.instrumentHas(grey(640, 480));
        f.click("cmdGetImage");
        f.colctl.clearCalls();
        // The clicks come from inside the call, as they would if the call let waiting messages
        // run. Both buttons are tried, since an exchange in either direction must block the other
        // too.
        f.colctl.setHandler("sem_SetDIBHandle", [&](const auto&) {
            f.click("cmdSetImage");
            f.click("cmdGetImage");
            return std::optional<double>(1);
        });
        f.click("cmdSetImage");
        // The handle number is not known beforehand, so it is taken from the recorded call; the
        // comparison then proves that there was just one.
        QCOMPARE(f.colctl.callTexts(),
                 QStringList{"sem_SetDIBHandle(" + f.colctl.calls().at(0).argTexts.at(0) + ")"});
        // The ignored clicks are dropped silently.
        QCOMPARE(f.beep.count(), 0);
        f.colctl.clearCalls();
        f.colctl.setHandler("sem_GetDIBHandle", [&](const auto&) {
            f.click("cmdGetImage");
            f.click("cmdSetImage");
            // Handle 0 makes the outer exchange beep once; a nested one that got through would add
            // a call and a beep.
            return std::optional<double>(0);
        });
        f.click("cmdGetImage");
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_GetDIBHandle()"});
        QCOMPARE(f.beep.count(), 1); // the handle 0 only
    }

    // The button asks for the present state and sends its opposite: 0 leads to sem_SetHT(1), and
    // anything else, such as 5, to sem_SetHT(0). A refusal and a call that cannot be made both end
    // in one beep.
    void ht_data() {
        QTest::addColumn<int>("on");     // sem_GetHT
        QTest::addColumn<int>("result"); // sem_SetHT; -1 unbound
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("beeps");
        QTest::newRow("off to on") << 0 << 1 << "sem_SetHT(1)" << 0;
        QTest::newRow("on to off") << 5 << 1 << "sem_SetHT(0)" << 0;
        QTest::newRow("refused") << 1 << 0 << "sem_SetHT(0)" << 1;
        QTest::newRow("call fails") << 0 << -1 << "sem_SetHT(1)" << 1;
    }
    void ht() {
        QFETCH(int, on);
        QFETCH(int, result);
        QFETCH(QString, call);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetHT", on);
        if (result < 0)
            f.colctl.setUnbound("sem_SetHT");
        else
            f.colctl.setResult("sem_SetHT", result);
        // Taken before the click, because the label must stay as it is even when the command
        // succeeds.
        const QString label = f.text("lblHT");
        f.click("cmdHT");
        QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_GetHT()", call}));
        QCOMPARE(f.beep.count(), beeps);
        QCOMPARE(f.text("lblHT"), label); // only the event moves it
    }

    // Zero shows OFF and any other value ON, negative ones included. The label starts at ON, so
    // the row with 17 and 0 would turn it OFF if the code were not looked at.
    void htEvent_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("16, 0") << int(link::EV_HT) << 0 << "OFF";
        QTest::newRow("16, 5") << int(link::EV_HT) << 5 << "ON";
        QTest::newRow("16, -1") << int(link::EV_HT) << -1 << "ON";
        QTest::newRow("other code") << 17 << 0 << "ON";
    }
    void htEvent() {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, shown);
        Fixture f;
        // Must come before load(), which reads the state that the label starts from.
        f.colctl.setResult("sem_GetHT", 1);
        f.load();
        f.semProc(int16_t(code), value);
        QCOMPARE(f.text("lblHT"), shown);
    }

    void htEventOverTheConnection() {
        Fixture f;
        f.load();
        QCOMPARE(f.text("lblHT"), QStringLiteral("OFF"));
        // The event travels over the connection and arrives later, through the event loop; htEvent
        // hands it to the window directly.
        f.sendStatus(link::EV_HT, 1);
        (void)QTest::qWaitFor([&] { return f.text("lblHT") == "ON"; }, test::WaitTimeout);
        // The result of the wait is dropped because this comparison reports the text actually
        // shown if the time ran out.
        QCOMPARE(f.text("lblHT"), QStringLiteral("ON"));
    }

    void openFile_data() {
        QTest::addColumn<QString>("format"); // written file; empty: cancelled; "junk": no image
        QTest::addColumn<bool>("loaded");
        QTest::newRow("BMP") << "BMP" << true;
        QTest::newRow("TIFF") << "TIF" << true;
        QTest::newRow("cancelled") << "" << false;
        QTest::newRow("not an image") << "junk" << false;
    }
    void openFile() {
        QFETCH(QString, format);
        QFETCH(bool, loaded);
        Fixture f;
        QTemporaryDir dir;
        // Written before loading; the folder must come back unchanged in the request to the
        // dialog.
        QVERIFY(f.profile.writeString("colmgr.ini", "File Dialog", "InitDir", dir.path()));
        f.load();
        // An image is held first, so that a cancelled dialog or an unreadable file can be seen to
        // leave it in place.
        f.instrumentHas(grey(640, 480));
        f.click("cmdGetImage");
        f.colctl.clearCalls();
        if (!format.isEmpty()) {
            const QString path = dir.filePath("image." + format);
            if (format == "junk") {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not an image at all");
            } else {
                // Differs from the held image in both size and colour, so the stored image and the
                // drawn one are each checked.
                QImage image(1280, 960, QImage::Format_RGB32);
                image.fill(Qt::black);
                // The file's suffix is TIF, but Qt's name for the format is TIFF.
                QVERIFY(image.save(path, qPrintable(format == "TIF" ? "TIFF" : format)));
            }
            f.chosenFile = path;
        }
        f.form->mnuF_Open->trigger();
        QCOMPARE(f.requests.size(), size_t(1));
        QCOMPARE(f.requests[0].initialFolder, dir.path());
        QCOMPARE(f.requests[0].title, QStringLiteral("Open Image File"));
        QCOMPARE(f.requests[0].defaultSuffix, QStringLiteral("BMP"));
        QCOMPARE(f.requests[0].filter,
                 QStringLiteral(
                     "Bitmap File (*.BMP)|*.BMP|Tiff File (*.TIF)|*.TIF|All Files (*.*)|*.*|"));
        // The instrument's text data is cleared only once a file has loaded; cancelling or failing
        // must not touch it.
        QCOMPARE(f.colctl.callTexts(), loaded ? QStringList{"sem_ClearTextData()"} : QStringList{});
        QCOMPARE(f.form->image().size(), loaded ? QSize(1280, 960) : QSize(640, 480));
        QCOMPARE(f.form->picImage->pixmap().toImage().pixelColor(10, 10),
                 loaded ? QColor(Qt::black) : QColor(90, 90, 90));
        // Cancelling is silent. Only a file that cannot be read brings up a message, and it names
        // the file.
        QCOMPARE(f.boxes.count(), format == "junk" ? 1 : 0);
        if (format == "junk")
            QVERIFY(f.boxes.last().text.contains("image.junk"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void openFileDefaultFolder() {
        Fixture f;
        QFile ini(QString::fromStdString(f.profile.path("colmgr.ini").string()));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The section is there but without InitDir, so the built-in folder must be used.
        ini.write("[File Dialog]\r\n");
        ini.close();
        f.load();
        f.form->mnuF_Open->trigger();
        QCOMPARE(f.requests.at(0).initialFolder, QStringLiteral("C:\\SEM\\IMAGE"));
    }

    // The dialog for the folder read from colmgr.ini: a folder of this
    // system as it is; anything else opens the home folder. The name box
    // starts empty, and the dialog stands over the image window, in the
    // top-left corner of the screen and above the suite's topmost windows.
    void openFileDialog_data() {
        // The temporary folder's name is not known when the table is built, so "<dir>" holds its
        // place until the test replaces it.
        QTest::addColumn<QString>("initDir"); // "<dir>": the test's folder
        QTest::addColumn<bool>("opensThere");
        QTest::newRow("folder") << "<dir>" << true;
        QTest::newRow("folder with a slash") << "<dir>/" << true;
        QTest::newRow("the design's default") << "C:\\SEM\\IMAGE" << false;
        QTest::newRow("missing folder") << "<dir>/missing" << false;
        QTest::newRow("a file") << "<dir>/file.bmp" << false;
        QTest::newRow("empty") << "" << false;
    }
    void openFileDialog() {
        QFETCH(QString, initDir);
        QFETCH(bool, opensThere);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("file.bmp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Fixture f;
        // The dialog is built and returned without being run, so its settings can be examined
        // without anyone to close it.
        const auto dialog =
            sedge::openFileDialog({initDir.replace(QStringLiteral("<dir>"), dir.path()),
                                   QStringLiteral("Open Image File"),
                                   QStringLiteral("Bitmap File (*.BMP)|*.BMP|All Files (*.*)|*.*|"),
                                   QStringLiteral("BMP")},
                                  f.form.get());
        // A path that names a file counts as no folder: the home folder opens, not the one the
        // file is in.
        QCOMPARE(dialog->directory().absolutePath(),
                 opensThere ? QDir(dir.path()).absolutePath() : QDir::homePath());
        // This is the object name inside Qt's own file dialog; finding it also shows that the
        // widgets of that dialog are in use and not the system's.
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QString());
        QCOMPARE(dialog->parentWidget(), f.form.get());
        // Having a parent must not turn the dialog into a child widget drawn inside the image
        // window.
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->pos(), dialog->screen()->availableGeometry().topLeft());
        QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void design() {
        Fixture f;
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Image Adjust"));
        QCOMPARE(f.text("cmdHT"), QStringLiteral("H T"));
        QCOMPARE(f.text("cmdSetImage"), QStringLiteral("Set Image"));
        QCOMPARE(f.text("cmdGetImage"), QStringLiteral("Get Image"));
        QCOMPARE(f.text("cmdClear"), QStringLiteral("Clear"));
        // No maximise button, in line with the limit that minimiseAndRestore tests: the window
        // never grows past its loaded size.
        QVERIFY(!(f.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    }
};

// Supplies the QApplication that widgets need. The .moc file below it is required because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrmImage)
#include "test_frm_image.moc"
