// option: nineteen flags over colmgr.ini and colctl.ini, the signal detector
// rules, and harrow started after a save with the keyboard or the stage.
#include "setup/option/option_setup.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QTest>
#include <iterator>

using namespace halvorn;
using namespace halvorn::setup;
using test::Ending;

// Emptied before each case.
const test::ScratchWindowsDir windir;

// The cases write the two ini files into the scratch directory, let Run open and close the dialog,
// then look at the boxes, the saved flags, the messages and the programs started. Places ties each
// box to its flag, and flag() reads saved values back. What the boxes show has to be collected
// while the dialog is open, while the files are compared after it has closed.
class TestOption : public QObject {
    Q_OBJECT
private slots:
    // The directory is emptied before every data row, so a colctl.ini from one row cannot turn up
    // in a row that needs it absent.
    void init() { QVERIFY(windir.reset()); }
    void eachFlag_data();
    void eachFlag();
    void flagsRead_data();
    void flagsRead();
    void flagsWrittenInOrder();
    void detectorClicks_data();
    void detectorClicks();
    void harrowStarted_data();
    void harrowStarted();
    void failingWrite_data();
    void failingWrite();
};

namespace {

const QString Manager = QStringLiteral("colmgr.ini");
const QString Control = QStringLiteral("colctl.ini");

// The names of the checked boxes, sorted.
QStringList checkedBoxes(const SetupDialog& dialog) {
    // The boxes come in the order of the dialog's object tree, so the names are sorted to keep the
    // comparisons independent of the layout.
    QStringList names;
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (box->isChecked())
            names << box->objectName();
    names.sort();
    return names;
}

// Rows list their boxes in a readable order; this brings them into the order checkedBoxes()
// returns.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// The default text keeps an absent key apart from OFF, so a flag that was never saved fails a
// comparison with OFF.
QString flag(const QString& file, const QString& section, const QString& key) {
    return platform::Profile().readString(file, section, key, QStringLiteral("(missing)"));
}

// The window fixture running the option program's start routine.
struct Run : test::WindowFixture {
    // The colmgr.ini of the moment each program was started.
    QList<QByteArray> managerFileAtStart;

    // Starting a program is answered by the fixture with a fixed result. The callback captures
    // this, so a Run must stay where it was built; it copies colmgr.ini at that moment, which lets
    // harrowStarted() check that saving came first.
    Run() {
        programStart.result = {4242, {}};
        programStart.onStart = [this](const auto&) { managerFileAtStart << windir.read(Manager); };
    }

    // The programs started, with their arguments.
    QStringList started() const { return programStart.commandLines(); }

    // The app exists only during this call, so the steps must copy out whatever a test compares
    // later. They may be empty when only the ending matters.
    void run(std::function<void(SetupDialog&)> steps, Ending ending) {
        COptionSetupApp app(services(), driveDialog<SetupDialog>(std::move(steps), ending));
        app.InitInstance();
    }
};

// Every check box with its text and the place of its flag.
struct FlagPlace {
    // The object name of the check box, used both to find it and to compare it with
    // checkedBoxes().
    const char* box;
    const char* text;
    const char* file;
    // Not always the same as the key: the detectors share DETECTOR, and the two flags in
    // colctl.ini share Option.
    const char* section;
    // Unique over the whole table, which is why it can also serve as the name of the data row.
    const char* key;
};

// The table drives eachFlag() in both directions: one entry is seeded as ON, and all entries are
// read back after OK. A flag missing here is neither seeded nor checked by that test.
constexpr FlagPlace Places[] = {
    {"IDC_OPERATION_KEYBOARD", "Operation Keyboard", "colmgr.ini", "OKB", "OKB"},
    {"IDC_BACKSCATTERED_DETECTOR", "Backscattered Electron Detector", "colmgr.ini", "DETECTOR",
     "BEIW"},
    {"IDC_PHOTO_RECORDING_DEVICE", "Photo Recording Device", "colmgr.ini", "PRD", "PRD"},
    {"IDC_CENTAURUS", "Centaurus", "colmgr.ini", "DETECTOR", "BEIC"},
    {"IDC_ROBINSON", "Robinson", "colmgr.ini", "DETECTOR", "BEIR"},
    {"IDC_YAG", "YAG", "colmgr.ini", "DETECTOR", "BEIY"},
    {"IDC_CATHODOLUMINESCENCE", "Cathodoluminescence", "colmgr.ini", "DETECTOR", "CLD"},
    {"IDC_EMF_AMPLIFIER", "Electromotive Force Amplifier", "colmgr.ini", "DETECTOR", "EMF"},
    {"IDC_SCAN_ROTATION", "Scan Rotation", "colmgr.ini", "SRT", "SRT"},
    {"IDC_MOTOR_DRIVE_STAGE", "Motor Drive Stage", "colmgr.ini", "STAGE", "STAGE"},
    {"IDC_CRYO_UNIT", "Cryo Unit", "colmgr.ini", "CRU", "CRU"},
    {"IDC_TENSILE_STAGE", "Tensile Stage", "colmgr.ini", "TSLD", "TSLD"},
    {"IDC_SIGNAL_SWITCHING_UNIT", "Signal Switching Unit", "colmgr.ini", "SSU", "SSU"},
    {"IDC_HEATING_STAGE", "Heating Stage", "colmgr.ini", "HS", "HS"},
    {"IDC_INFRARED_CATHODOLUMINESCENCE", "Infrared Cathodoluminescence", "colmgr.ini", "DETECTOR",
     "CLDIR"},
    {"IDC_LOW_VACUUM_DETECTOR", "Low Vacuum Secondary Electron Detector", "colmgr.ini", "DETECTOR",
     "LVSE"},
    {"IDC_VIDEO_GRAPHIC_PRINTER", "Video Graphic Printer", "colctl.ini", "Option", "VGP"},
    {"IDC_QUILLET_VIEW", "Quillet View", "colctl.ini", "Option", "QLV"},
    {"IDC_SPECIMEN_HOLDER_IC", "Specimen Holder for IC", "colmgr.ini", "SHIC", "SHIC"},
};

} // namespace

void TestOption::eachFlag_data() {
    QTest::addColumn<int>("row");
    // Only the index is passed, so an entry added to Places gets its own case without further
    // changes.
    for (int i = 0; i < int(std::size(Places)); ++i)
        QTest::newRow(Places[i].key) << i;
}

// One flag ON: only its box is checked, with its text, and OK writes it ON
// and every other flag OFF.
void TestOption::eachFlag() {
    QFETCH(int, row);
    const FlagPlace& place = Places[row];
    const QString file = QString::fromLatin1(place.file);
    // colmgr.ini is created empty first, so it also exists when the flag under test belongs to
    // colctl.ini. For the other flags the next write replaces it.
    QVERIFY(windir.write(Manager, ""));
    // The first entry gives [OKB] followed by OKB=ON. The QByteArray in the middle makes each + a
    // byte array concatenation.
    QVERIFY(windir.write(file, "[" + QByteArray(place.section) + "]\r\n" + place.key + "=ON\r\n"));

    Run run;
    QString text;
    run.run(
        [&](SetupDialog& dialog) {
            // This holds for detectors as well: a single one is allowed without the signal
            // switching unit.
            QCOMPARE(checkedBoxes(dialog), QStringList{QString::fromLatin1(place.box)});
            text = run.text(QString::fromLatin1(place.box));
        },
        Ending::Ok);

    // The text is still empty if the dialog never opened, so this also catches a run without a
    // dialog.
    QCOMPARE(text, QString::fromLatin1(place.text));
    // The entry under test is recognised by its address, so both names must stay references into
    // Places; a copy would never match and ON would be expected nowhere.
    for (const FlagPlace& other : Places)
        QCOMPARE(flag(QString::fromLatin1(other.file), QString::fromLatin1(other.section),
                      QString::fromLatin1(other.key)),
                 &other == &place ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void TestOption::flagsRead_data() {
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<QByteArray>("control"); // null: no colctl.ini
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("writtenOn"); // DETECTOR keys ON after OK

    QTest::newRow("nothing installed, no colctl.ini")
        << QByteArray("") << QByteArray() << QStringList{} << QStringList{};
    QTest::newRow("each file's flags")
        << QByteArray("[OKB]\r\nOKB=ON\r\n[SHIC]\r\nSHIC=ON\r\n[DETECTOR]\r\nBEIW=ON\r\n")
        << QByteArray("[Option]\r\nVGP=OFF\r\nQLV=ON\r\n")
        << QStringList{"IDC_OPERATION_KEYBOARD", "IDC_SPECIMEN_HOLDER_IC",
                       "IDC_BACKSCATTERED_DETECTOR", "IDC_QUILLET_VIEW"}
        << QStringList{"BEIW"};
    // "on", "On" and an empty value do not count. HS does, because its quotes are dropped on
    // reading and leave the exact ON.
    QTest::newRow("only the exact ON is installed")
        << QByteArray("[PRD]\r\nPRD=on\r\n[SRT]\r\nSRT=\r\n[HS]\r\nHS=\"ON\"\r\n")
        << QByteArray("[Option]\r\nVGP=On\r\n") << QStringList{"IDC_HEATING_STAGE"}
        << QStringList{};
    // Only one detector may stay without the unit: Robinson is kept, EMF is not shown, and OK then
    // saves EMF as OFF although nobody clicked it.
    QTest::newRow("without the switching unit the first detector wins")
        << QByteArray("[SSU]\r\nSSU=OFF\r\n[DETECTOR]\r\nBEIR=ON\r\nEMF=ON\r\n") << QByteArray()
        << QStringList{"IDC_ROBINSON"} << QStringList{"BEIR"};
    QTest::newRow("infrared cathodoluminescence before EMF and LVSE")
        << QByteArray("[DETECTOR]\r\nEMF=ON\r\nLVSE=ON\r\nCLDIR=ON\r\n") << QByteArray()
        << QStringList{"IDC_INFRARED_CATHODOLUMINESCENCE"} << QStringList{"CLDIR"};
    // BEIY comes last in the file but wins over CLDIR and LVSE, so the choice follows a fixed
    // ranking and not the position of the keys.
    QTest::newRow("priority over the file's order")
        << QByteArray("[DETECTOR]\r\nLVSE=ON\r\nCLDIR=ON\r\nBEIY=ON\r\n") << QByteArray()
        << QStringList{"IDC_YAG"} << QStringList{"BEIY"};
    // SSU=ON lifts the limit of one detector, so all three are shown and all three are saved
    // again.
    QTest::newRow("the switching unit keeps every detector")
        << QByteArray("[SSU]\r\nSSU=ON\r\n[DETECTOR]\r\nBEIC=ON\r\nBEIY=ON\r\nLVSE=ON\r\n")
        << QByteArray()
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_CENTAURUS", "IDC_YAG",
                       "IDC_LOW_VACUUM_DETECTOR"}
        << QStringList{"BEIC", "BEIY", "LVSE"};
    QTest::newRow("with CLD installed CLDIR is not read")
        << QByteArray("[DETECTOR]\r\nCLD=ON\r\nCLDIR=ON\r\n") << QByteArray()
        << QStringList{"IDC_CATHODOLUMINESCENCE"} << QStringList{"CLD"};
    // CLD and CLDIR exclude each other even with the unit, while EMF is free to stay beside CLD.
    // After OK the file has CLDIR=OFF.
    QTest::newRow("with CLD installed CLDIR is not read, switching unit or not")
        << QByteArray("[SSU]\r\nSSU=ON\r\n[DETECTOR]\r\nCLD=ON\r\nCLDIR=ON\r\nEMF=ON\r\n")
        << QByteArray()
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_CATHODOLUMINESCENCE", "IDC_EMF_AMPLIFIER"}
        << QStringList{"CLD", "EMF"};
    QTest::newRow("CLDIR alone") << QByteArray("[DETECTOR]\r\nCLD=OFF\r\nCLDIR=ON\r\n")
                                 << QByteArray() << QStringList{"IDC_INFRARED_CATHODOLUMINESCENCE"}
                                 << QStringList{"CLDIR"};
}

void TestOption::flagsRead() {
    QFETCH(QByteArray, manager);
    QFETCH(QByteArray, control);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, writtenOn);

    QVERIFY(windir.write(Manager, manager));
    // A null array means the file must not exist; QByteArray("") is empty but not null and would
    // create an empty file.
    if (!control.isNull())
        QVERIFY(windir.write(Control, control));
    Run run;
    run.run(
        [&](SetupDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Option Setup"));
            QCOMPARE(checkedBoxes(dialog), sorted(checked));
        },
        Ending::Ok);

    QStringList on;
    // The order of this list is the order in which "on" is filled, so writtenOn must follow it, as
    // in BEIC, BEIY, LVSE; it is not sorted like the box names.
    for (const char* key : {"BEIW", "BEIC", "BEIR", "BEIY", "CLD", "CLDIR", "EMF", "LVSE"}) {
        const QString value = flag(Manager, QStringLiteral("DETECTOR"), QString::fromLatin1(key));
        // Any other text, "(missing)" included, fails and names the key, so every detector key has
        // to be written on every OK.
        QVERIFY2(value == u"ON" || value == u"OFF", key);
        if (value == u"ON")
            on << QString::fromLatin1(key);
    }
    QCOMPARE(on, writtenOn);
}

// Every key after every OK, in order: a new file shows the order.
void TestOption::flagsWrittenInOrder() {
    QVERIFY(windir.write(Manager, ""));
    Run run;
    // No steps are needed: the boxes stay as loaded, all unchecked.
    run.run({}, Ending::Ok);
    // colctl.ini did not exist before, so OK creates it even when both of its flags are off.
    QCOMPARE(windir.read(Control), QByteArray("[Option]\r\nVGP=OFF\r\nQLV=OFF\r\n"));
    QCOMPARE(windir.read(Manager),
             QByteArray("[OKB]\r\nOKB=OFF\r\n[PRD]\r\nPRD=OFF\r\n[SRT]\r\nSRT=OFF\r\n"
                        "[STAGE]\r\nSTAGE=OFF\r\n[TSLD]\r\nTSLD=OFF\r\n[HS]\r\nHS=OFF\r\n"
                        "[CRU]\r\nCRU=OFF\r\n[SHIC]\r\nSHIC=OFF\r\n[SSU]\r\nSSU=OFF\r\n"
                        "[DETECTOR]\r\nBEIW=OFF\r\nBEIC=OFF\r\nBEIR=OFF\r\nBEIY=OFF\r\n"
                        "CLD=OFF\r\nCLDIR=OFF\r\nEMF=OFF\r\nLVSE=OFF\r\n"));
    // Keyboard and stage are both off, so nothing is started after the save.
    QVERIFY(run.started().isEmpty());
}

void TestOption::detectorClicks_data() {
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("checked");

    const QByteArray ssu = "[SSU]\r\nSSU=ON\r\n";
    QTest::newRow("switching unit: YAG and Centaurus both stay")
        << ssu << QStringList{"IDC_YAG", "IDC_CENTAURUS"}
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_YAG", "IDC_CENTAURUS"};
    // Clicking the unit off brings back the limit of one detector. Two are checked at that moment;
    // Centaurus, the later click, stays and YAG is unchecked.
    QTest::newRow("then without the unit only Centaurus")
        << ssu << QStringList{"IDC_YAG", "IDC_CENTAURUS", "IDC_SIGNAL_SWITCHING_UNIT"}
        << QStringList{"IDC_CENTAURUS"};
    // BEIW is stored under DETECTOR but does not take part in the rule of one detector, so its box
    // stays checked.
    QTest::newRow("unit off with no detector changes nothing")
        << QByteArray(ssu + "[DETECTOR]\r\nBEIW=ON\r\n") << QStringList{"IDC_SIGNAL_SWITCHING_UNIT"}
        << QStringList{"IDC_BACKSCATTERED_DETECTOR"};
    // The unit is off at first and YAG is the one detector. Once the unit is clicked on, the low
    // vacuum detector joins YAG instead of replacing it.
    QTest::newRow("unit on again keeps the detectors")
        << QByteArray("[DETECTOR]\r\nBEIY=ON\r\n")
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_LOW_VACUUM_DETECTOR"}
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_YAG", "IDC_LOW_VACUUM_DETECTOR"};
    // The unit allows many detectors but not this pair: the click removes CLD, and Robinson stays.
    QTest::newRow("switching unit: CLDIR unchecks CLD and nothing else")
        << QByteArray(ssu + "[DETECTOR]\r\nCLD=ON\r\nBEIR=ON\r\n")
        << QStringList{"IDC_INFRARED_CATHODOLUMINESCENCE"}
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_ROBINSON",
                       "IDC_INFRARED_CATHODOLUMINESCENCE"};
    QTest::newRow("switching unit: CLD unchecks CLDIR")
        << QByteArray(ssu + "[DETECTOR]\r\nCLDIR=ON\r\nEMF=ON\r\n")
        << QStringList{"IDC_CATHODOLUMINESCENCE"}
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_EMF_AMPLIFIER", "IDC_CATHODOLUMINESCENCE"};
    // Without the unit a newly checked detector takes the place of the old one; the backscattered
    // detector lies outside the rule and stays.
    QTest::newRow("one detector: Robinson replaces YAG")
        << QByteArray("[DETECTOR]\r\nBEIY=ON\r\nBEIW=ON\r\n") << QStringList{"IDC_ROBINSON"}
        << QStringList{"IDC_ROBINSON", "IDC_BACKSCATTERED_DETECTOR"};
    QTest::newRow("one detector: CLD replaces Centaurus")
        << QByteArray("[DETECTOR]\r\nBEIC=ON\r\n") << QStringList{"IDC_CATHODOLUMINESCENCE"}
        << QStringList{"IDC_CATHODOLUMINESCENCE"};
    QTest::newRow("one detector: LVSE replaces CLDIR")
        << QByteArray("[DETECTOR]\r\nCLDIR=ON\r\n") << QStringList{"IDC_LOW_VACUUM_DETECTOR"}
        << QStringList{"IDC_LOW_VACUUM_DETECTOR"};
    // The rule is applied after each click: EMF is checked first, then CLDIR replaces it.
    QTest::newRow("one detector: EMF then CLDIR")
        << QByteArray("") << QStringList{"IDC_EMF_AMPLIFIER", "IDC_INFRARED_CATHODOLUMINESCENCE"}
        << QStringList{"IDC_INFRARED_CATHODOLUMINESCENCE"};
    // Both boxes start checked, so these clicks turn them off. Centaurus must not be affected, and
    // CLDIR must not come on in place of CLD.
    QTest::newRow("unchecking a detector changes no other box")
        << QByteArray(ssu + "[DETECTOR]\r\nBEIC=ON\r\nCLD=ON\r\nEMF=ON\r\n")
        << QStringList{"IDC_CATHODOLUMINESCENCE", "IDC_EMF_AMPLIFIER"}
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_CENTAURUS"};
    // Having no detector at all is a valid state; no other one is checked in its place.
    QTest::newRow("unchecking the only detector")
        << QByteArray("[DETECTOR]\r\nBEIR=ON\r\n") << QStringList{"IDC_ROBINSON"} << QStringList{};
    QTest::newRow("boxes without a handler leave the detectors alone")
        << QByteArray(ssu + "[DETECTOR]\r\nBEIC=ON\r\nBEIR=ON\r\n")
        << QStringList{"IDC_BACKSCATTERED_DETECTOR", "IDC_MOTOR_DRIVE_STAGE"}
        << QStringList{"IDC_SIGNAL_SWITCHING_UNIT", "IDC_CENTAURUS", "IDC_ROBINSON",
                       "IDC_BACKSCATTERED_DETECTOR", "IDC_MOTOR_DRIVE_STAGE"};
}

void TestOption::detectorClicks() {
    QFETCH(QByteArray, manager);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, checked);

    QVERIFY(windir.write(Manager, manager));
    Run run;
    QStringList shown;
    run.run(
        [&](SetupDialog& dialog) {
            // The clicks are applied in the order of the row, since a later one may undo the
            // effect of an earlier one; only the final state is kept.
            for (const QString& name : clicks)
                run.click(name);
            shown = checkedBoxes(dialog);
        },
        Ending::Cancel);
    // The dialog was cancelled, so this test is about the boxes alone and leaves saving to the
    // others.
    QCOMPARE(shown, sorted(checked));
}

void TestOption::harrowStarted_data() {
    QTest::addColumn<QByteArray>("manager");
    QTest::addColumn<QString>("click");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("started");

    QTest::newRow("neither keyboard nor stage")
        << QByteArray("") << QString() << Ending::Ok << false;
    // The file has no STAGE flag; the start depends on the box as it stands at OK, not on what was
    // loaded.
    QTest::newRow("stage only") << QByteArray("") << "IDC_MOTOR_DRIVE_STAGE" << Ending::Ok << true;
    QTest::newRow("keyboard only")
        << QByteArray("[OKB]\r\nOKB=ON\r\n") << QString() << Ending::Ok << true;
    // The reverse case: the flag was ON in the file, but the box is off at OK, so nothing is
    // started.
    QTest::newRow("keyboard unchecked")
        << QByteArray("[OKB]\r\nOKB=ON\r\n") << "IDC_OPERATION_KEYBOARD" << Ending::Ok << false;
    // The stage is installed here, so only the Cancel keeps harrow from starting.
    QTest::newRow("Cancel starts nothing")
        << QByteArray("[STAGE]\r\nSTAGE=ON\r\n") << QString() << Ending::Cancel << false;
}

void TestOption::harrowStarted() {
    QFETCH(QByteArray, manager);
    QFETCH(QString, click);
    QFETCH(Ending, ending);
    QFETCH(bool, started);

    QVERIFY(windir.write(Manager, manager));
    Run run;
    run.run(
        [&](SetupDialog&) {
            if (!click.isEmpty())
                run.click(click);
        },
        ending);

    // The whole list is compared, so harrow must be started exactly once and without arguments.
    QCOMPARE(run.started(), started ? QStringList{QStringLiteral("harrow")} : QStringList{});
    // The comparison above has already ended the test if nothing was started, so front() has an
    // entry here.
    if (started) {
        // Started once every key is written: the last one is there.
        QVERIFY(run.managerFileAtStart.front().endsWith("LVSE=OFF\r\n"));
        // Equal bytes show that colmgr.ini was not written again after the start.
        QCOMPARE(run.managerFileAtStart.front(), windir.read(Manager));
    }
}

void TestOption::failingWrite_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("written");
    QTest::newRow("colctl.ini") << Control << Manager;
    QTest::newRow("colmgr.ini") << Manager << Control;
}

// A file that cannot be written is named after the completion message; the
// other file is still written whole.
void TestOption::failingWrite() {
    QFETCH(QString, failing);
    QFETCH(QString, written);

    // The stage flag is on so that the start of harrow can be checked at the end, whichever file
    // fails.
    QVERIFY(windir.write(Manager, "[STAGE]\r\nSTAGE=ON\r\n"));
    QVERIFY(windir.write(Control, "[Option]\r\nQLV=ON\r\n"));
    // The bytes are taken after seeding, and failWrites() comes after that: it must not block the
    // two writes above.
    const QByteArray before = windir.read(failing);
    QVERIFY(windir.failWrites(failing));
    Run run;
    // The click changes a flag of colmgr.ini, so a saved file can be told from one left alone.
    run.run([&](SetupDialog&) { run.click(QStringLiteral("IDC_CRYO_UNIT")); }, Ending::Ok);

    const QString path = windir.filePath(failing);
    QCOMPARE(run.boxes.texts(),
             (QStringList{QStringLiteral("Option setup was completed."), writeFailedText(path)}));
    // A failed save must leave the old content complete, with no partly written keys.
    QCOMPARE(windir.read(failing), before);
    // CRU shows that the click was saved, and LVSE, the last key in the writing order, that the
    // save ran to its end.
    if (written == Manager) {
        QCOMPARE(flag(Manager, QStringLiteral("CRU"), QStringLiteral("CRU")), QStringLiteral("ON"));
        QCOMPARE(flag(Manager, QStringLiteral("DETECTOR"), QStringLiteral("LVSE")),
                 QStringLiteral("OFF"));
    } else {
        // QLV keeps its place and the missing VGP is added behind it, unlike in a new file, where
        // VGP comes first.
        QCOMPARE(windir.read(Control), QByteArray("[Option]\r\nQLV=ON\r\nVGP=OFF\r\n"));
    }
    // The serial port setup still follows, as after every confirmed OK.
    QCOMPARE(run.started(), QStringList{QStringLiteral("harrow")});
}

QTEST_MAIN(TestOption)
#include "test_option.moc"
