// The shape the three setup programs share: the settings file must exist,
// OK hides the dialog and shows the completion message before anything is
// written, any other ending writes nothing, a failing write is reported.
#include "setup/harrow/port_setup.h"
#include "setup/linden/freq_setup.h"
#include "setup/option/option_setup.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QGroupBox>
#include <QTest>
#include <map>

using namespace halvorn;
using namespace halvorn::setup;
using test::Ending;

// Emptied before each case.
const test::ScratchWindowsDir windir;

// Most cases follow one path: a _data function adds a row for each program, the body looks up that
// program's entry in programs(), writes its settings file into windir, builds the app with makeApp
// on a fresh WindowFixture and calls InitInstance. The checks then compare the files left in
// windir and the message boxes the fixture recorded. Only controlTexts brings its own expected
// values in its rows.
class TestSetupShape : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every data row, not once per function, so no file from one row
    // reaches the next. If the reset fails, the row's body is not run.
    void init() { QVERIFY(windir.reset()); }
    void controlTexts_data();
    void controlTexts();
    void missingSettingsFile_data();
    void missingSettingsFile();
    void endingWithoutOk_data();
    void endingWithoutOk();
    void completionBeforeWrite_data();
    void completionBeforeWrite();
    void failingWrite_data();
    void failingWrite();
    void modalRun_data();
    void modalRun();
};

namespace {

// What a row knows of each program.
struct Program {
    QString settingsFile; // must exist, and is written
    QString completedText;
    QString otherFile;    // another settings file that is not the test
    // Holds a "; keep" line, which completionBeforeWrite looks for after the write.
    QByteArray installed; // settings in which every control is enabled
    // Must name a value that installed does not already have: linden starts at FEQ=50 and clicks
    // 60 Hz. Otherwise OK would leave the file equal and the Cancel rows would prove nothing.
    QString change;       // a control whose click changes a value
};

// Built on the first call and kept until exit, so the references the tests take from it stay
// valid. at() throws for a name that is not a key, so row names must match the keys exactly.
const std::map<QString, Program>& programs() {
    static const std::map<QString, Program> table{
        {QStringLiteral("harrow"),
         {QStringLiteral("colmgr.ini"), QStringLiteral("COM Port setup was completed."),
          QStringLiteral("adjust.ini"),
          "[OKB]\r\nOKB=ON\r\nPORT=COM1\r\n; keep\r\n[STAGE]\r\nSTAGE=ON\r\nPORT=COM2\r\n",
          QStringLiteral("IDC_KEYBOARD_COM3")}},
        {QStringLiteral("option"),
         {QStringLiteral("colmgr.ini"), QStringLiteral("Option setup was completed."),
          QStringLiteral("colctl.ini"), "[DETECTOR]\r\nBEIR=ON\r\n; keep\r\nEMF=OFF\r\n",
          QStringLiteral("IDC_YAG")}},
        {QStringLiteral("linden"),
         {QStringLiteral("adjust.ini"), QStringLiteral("Frequency setup was completed."),
          QStringLiteral("colmgr.ini"), "[POWERSYNC]\r\n; keep\r\nFEQ=50\r\n",
          QStringLiteral("IDC_60HZ")}},
    };
    return table;
}

// The named program's start routine on the fixture's services.
std::unique_ptr<SetupApp> makeApp(const QString& name, test::WindowFixture& f,
                                  SetupApp::DialogRunner runner) {
    f.programStart.result = {4242, {}};
    if (name == u"harrow")
        return std::make_unique<CPortSetupApp>(f.services(), std::move(runner));
    if (name == u"linden")
        return std::make_unique<CFreqSetupApp>(f.services(), std::move(runner));
    // Every name but harrow and linden ends here, so a new entry in programs() needs its own
    // branch above or its rows would test option instead.
    return std::make_unique<COptionSetupApp>(f.services(), std::move(runner));
}

// Goes through the map in key order: harrow, linden, option. Call it after the columns are added,
// because the callback adds rows.
void addProgramRows(const std::function<void(const QString&)>& add) {
    for (const auto& [name, program] : programs())
        add(name);
}

} // namespace

void TestSetupShape::controlTexts_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("texts"); // of buttons and frames, sorted

    // Each label goes in twice, once for the keyboard's ports and once for the stage's: eight
    // entries, twelve with the four added below.
    QStringList ports;
    for (const char* port : {"COM 1", "COM 2", "COM 3", "COM 4"})
        ports << QString::fromLatin1(port) << QString::fromLatin1(port);
    QTest::newRow("harrow") << "harrow"
                            << "COM Port Setting"
                            << ports + QStringList{"OK", "Cancel", "Operation Keyboard",
                                                   "Motor Drive Stage"};
    QTest::newRow("linden") << "linden"
                            << "Power supply frequency Setup2"
                            << QStringList{"50Hz", "60Hz", "OK", "Cancel"};
    QTest::newRow("option") << "option"
                            << "Option Setup"
                            << QStringList{"OK",
                                           "Cancel",
                                           "", // the frame round the signal detectors
                                           "Operation Keyboard",
                                           "Backscattered Electron Detector",
                                           "Photo Recording Device",
                                           "Centaurus",
                                           "Robinson",
                                           "YAG",
                                           "Cathodoluminescence",
                                           "Electromotive Force Amplifier",
                                           "Scan Rotation",
                                           "Motor Drive Stage",
                                           "Cryo Unit",
                                           "Tensile Stage",
                                           "Signal Switching Unit",
                                           "Heating Stage",
                                           "Infrared Cathodoluminescence",
                                           "Low Vacuum Secondary Electron Detector",
                                           "Video Graphic Printer",
                                           "Quillet View",
                                           "Specimen Holder for IC"};
}

// Compares every caption as a sorted list, so duplicates count: a missing second "COM 4" fails,
// while the order of the controls does not matter.
void TestSetupShape::controlTexts() {
    QFETCH(QString, program);
    QFETCH(QString, caption);
    QFETCH(QStringList, texts);
    // An empty file is enough here, since only its existence decides whether the dialog opens.
    QVERIFY(windir.write(programs().at(program).settingsFile, ""));

    test::WindowFixture f;
    QString shownCaption;
    QStringList shown;
    auto app = makeApp(program, f,
                       f.driveDialog<SetupDialog>(
                           [&](SetupDialog& dialog) {
                               shownCaption = dialog.windowTitle();
                               // The search goes through all levels and includes hidden and
                               // disabled buttons, so an extra control fails the comparison too.
                               for (const QAbstractButton* button :
                                    dialog.findChildren<QAbstractButton*>())
                                   shown << button->text();
                               // A QGroupBox is not a QAbstractButton, so the frames need a search
                               // of their own. An untitled frame adds an empty string, which
                               // option's row expects.
                               for (const QGroupBox* frame : dialog.findChildren<QGroupBox*>())
                                   shown << frame->title();
                           },
                           Ending::Cancel));
    app->InitInstance();

    QCOMPARE(shownCaption, caption);
    shown.sort();
    texts.sort();
    QCOMPARE(shown, texts);
}

void TestSetupShape::missingSettingsFile_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("folderInstead");
    addProgramRows([](const QString& name) {
        QTest::addRow("%s, no file", qPrintable(name)) << name << false;
        QTest::addRow("%s, a folder of that name", qPrintable(name)) << name << true;
    });
}

void TestSetupShape::missingSettingsFile() {
    QFETCH(QString, program);
    QFETCH(bool, folderInstead);
    const Program& p = programs().at(program);
    // The other files are there: only the program's own file counts.
    QVERIFY(windir.write(p.otherFile, "[Option]\r\nVGP=ON\r\n"));
    // A folder has the right name but cannot hold settings, so a test for the bare name would not
    // be enough to pass this row.
    if (folderInstead)
        QVERIFY(QDir(windir.path()).mkdir(p.settingsFile));
    // Taken after the folder is made, so that the folder counts as already there.
    const QStringList filesBefore = windir.entries();

    test::WindowFixture f;
    bool opened = false;
    // This runner stands in for the modal run. It answers IDOK so that a dialog opened by mistake
    // would carry on down the OK path, where the checks on boxes and files could notice it as
    // well.
    auto app = makeApp(program, f, [&](SetupDialog&) {
        opened = true;
        return int(IDOK);
    });
    QCOMPARE(app->InitInstance(), false);

    QVERIFY(!opened);
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("System is not installed.")});
    QCOMPARE(f.boxes.last().title, program);
    QCOMPARE(windir.entries(), filesBefore);
    QCOMPARE(windir.read(p.otherFile), QByteArray("[Option]\r\nVGP=ON\r\n"));
    QVERIFY(f.programStart.starts.empty());
}

void TestSetupShape::endingWithoutOk_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<Ending>("ending");
    addProgramRows([](const QString& name) {
        QTest::addRow("%s, Cancel", qPrintable(name)) << name << Ending::Cancel;
        QTest::addRow("%s, close box", qPrintable(name)) << name << Ending::CloseBox;
        QTest::addRow("%s, Escape", qPrintable(name)) << name << Ending::Escape;
    });
}

// The click comes before the ending, so the dialog holds a changed value that must be dropped. The
// file is compared byte for byte, and no completion box may appear.
void TestSetupShape::endingWithoutOk() {
    QFETCH(QString, program);
    QFETCH(Ending, ending);
    const Program& p = programs().at(program);
    QVERIFY(windir.write(p.settingsFile, p.installed));
    const QStringList filesBefore = windir.entries();

    test::WindowFixture f;
    auto app = makeApp(
        program, f, f.driveDialog<SetupDialog>([&](SetupDialog&) { f.click(p.change); }, ending));
    app->InitInstance();

    QCOMPARE(windir.read(p.settingsFile), p.installed);
    QCOMPARE(windir.entries(), filesBefore);
    QCOMPARE(f.boxes.count(), 0);
    QVERIFY(f.programStart.starts.empty());
}

void TestSetupShape::completionBeforeWrite_data() {
    QTest::addColumn<QString>("program");
    addProgramRows([](const QString& name) { QTest::newRow(qPrintable(name)) << name; });
}

void TestSetupShape::completionBeforeWrite() {
    QFETCH(QString, program);
    const Program& p = programs().at(program);
    QVERIFY(windir.write(p.settingsFile, p.installed));

    test::WindowFixture f;
    // Filled in when the dialog opens and read by onShow. While it is null, a box counts as shown
    // too early.
    SetupDialog* dialog = nullptr;
    bool shownWhileDialogHidden = false;
    QByteArray fileWhileShown;
    // Runs while the box is up, which is the only moment to see both that the dialog is hidden and
    // that the file is still the old one. A second box would overwrite these values, but the exact
    // list of texts below allows just one.
    f.boxes.onShow = [&](const QString&) {
        shownWhileDialogHidden = dialog && !dialog->isVisible();
        fileWhileShown = windir.read(p.settingsFile);
    };
    auto app = makeApp(program, f,
                       f.driveDialog<SetupDialog>(
                           [&](SetupDialog& opened) {
                               dialog = &opened;
                               f.click(p.change);
                           },
                           Ending::Ok));
    app->InitInstance();

    QCOMPARE(f.boxes.texts(), QStringList{p.completedText});
    QCOMPARE(f.boxes.last().title, program);
    QVERIFY(shownWhileDialogHidden);
    QCOMPARE(fileWhileShown, p.installed);
    const QByteArray after = windir.read(p.settingsFile);
    // Without this, a program that never writes would pass the check above.
    QVERIFY(after != p.installed);
    QVERIFY2(after.contains("; keep\r\n"), after.constData()); // edited, not rewritten
}

void TestSetupShape::failingWrite_data() {
    QTest::addColumn<QString>("program");
    addProgramRows([](const QString& name) { QTest::newRow(qPrintable(name)) << name; });
}

void TestSetupShape::failingWrite() {
    QFETCH(QString, program);
    const Program& p = programs().at(program);
    QVERIFY(windir.write(p.settingsFile, p.installed));
    // Comes after the write above, which has to put the original content in place first.
    QVERIFY(windir.failWrites(p.settingsFile));

    test::WindowFixture f;
    auto app =
        makeApp(program, f,
                f.driveDialog<SetupDialog>([&](SetupDialog&) { f.click(p.change); }, Ending::Ok));
    app->InitInstance();

    QCOMPARE(windir.read(p.settingsFile), p.installed);
    const QString path = windir.filePath(p.settingsFile);
    // Both boxes are expected, in this order, because the completion message is shown before the
    // write is tried.
    QCOMPARE(f.boxes.texts(), (QStringList{p.completedText, writeFailedText(path)}));
    // The comparison above uses writeFailedText itself, so it would still pass if that text left
    // out the path.
    QVERIFY(f.boxes.texts().last().contains(path));
    QCOMPARE(f.boxes.last().title, program);
}

void TestSetupShape::modalRun_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("ok");
    addProgramRows([](const QString& name) {
        QTest::addRow("%s, OK", qPrintable(name)) << name << true;
        QTest::addRow("%s, Cancel", qPrintable(name)) << name << false;
    });
}

// The start routine's own modal run, as the program runs it.
void TestSetupShape::modalRun() {
    QFETCH(QString, program);
    QFETCH(bool, ok);
    const Program& p = programs().at(program);
    QVERIFY(windir.write(p.settingsFile, p.installed));

    test::WindowFixture f;
    // The empty runner leaves the app to its own modal run, which the other cases replace.
    auto app = makeApp(program, f, {});
    bool seen = false;
    // Must be set up before InitInstance, which does not return until the modal dialog has ended.
    f.whenModal([&](QWidget& modal) {
        QVERIFY(qobject_cast<SetupDialog*>(&modal));
        seen = true;
        f.click(p.change);
        f.end(ok ? Ending::Ok : Ending::Cancel);
    });
    app->InitInstance();

    // Without this, a Cancel row would pass even if no dialog had opened: the file would be
    // unchanged and no box shown.
    QVERIFY(seen);
    // One flag covers both rows: OK needs a changed file and one box, Cancel an unchanged file and
    // none.
    QCOMPARE(windir.read(p.settingsFile) != p.installed, ok);
    QCOMPARE(f.boxes.count(), ok ? 1 : 0);
}

QTEST_MAIN(TestSetupShape)
#include "test_setup_shape.moc"
