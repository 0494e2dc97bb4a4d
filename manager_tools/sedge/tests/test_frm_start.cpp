// The manager start window against the fakes: where the manager program is
// looked for, which program it refuses to run, its start, the wait on sem_CheckInit (with a clock
// of the test's own), Cancel, and the progress bar.
#include "link/manager_messages.h"
#include "manager_tools/sedge/frm_start.h"
#include "tests/support/program_file.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace halvorn;
using sedge::frmStart;
using Outcome = frmStart::Outcome;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(frmStart::Outcome)

namespace {

struct Fixture : test::WindowFixture {
    QTemporaryDir folder;
    std::chrono::milliseconds now{0};
    std::unique_ptr<frmStart> form;

    // `program`: the manager program file made in the folder, none when empty.
    explicit Fixture(const QString& program = QStringLiteral("colmgr32")) {
        if (!program.isEmpty()) {
            QFile file(folder.filePath(program));
            (void)file.open(QIODevice::WriteOnly);
        }
        (void)profile.writeString("colctl.ini", "System", "Path", folder.path());
        form = std::make_unique<frmStart>(services(), [this] { return now; });
        drive(*form);
    }

    // Each poll takes `step` of the test's clock and answers `result`.
    void pollsTake(std::chrono::milliseconds step, int16_t result) {
        colctl.setHandler("sem_CheckInit", [this, step, result](const auto&) {
            now += step;
            return std::optional<double>(result);
        });
    }
};

bool makeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// A shell script that only its owner may change.
bool writeScript(const QString& path, const QString& body) {
    return test::writeProgram(path, "#!/bin/sh\n" + QFile::encodeName(body));
}

// The lines of a file that a started program writes whole, once it has.
QStringList waitForLines(const QString& path) {
    return QString::fromLocal8Bit(test::waitForWrittenFile(path)).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestFrmStart : public QObject {
    Q_OBJECT
private slots:
    void managerPath_data() {
        QTest::addColumn<QString>("folder"); // "<tmp>" stands for a scratch folder
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no separator") << "<tmp>" << QStringList{"colmgr32"} << "<tmp>/colmgr32";
        // The separator is not doubled.
        QTest::newRow("trailing separator")
            << "<tmp>/" << QStringList{"colmgr32"} << "<tmp>/colmgr32";
        QTest::newRow("Windows name")
            << "<tmp>" << QStringList{"COLMGR32.EXE"} << "<tmp>/COLMGR32.EXE";
        QTest::newRow("mixed case") << "<tmp>/" << QStringList{"ColMgr32"} << "<tmp>/ColMgr32";
        QTest::newRow("both names, the plain one wins")
            << "<tmp>" << QStringList{"colmgr32.exe", "COLMGR32"} << "<tmp>/COLMGR32";
        QTest::newRow("other files only")
            << "<tmp>" << QStringList{"colmgr32.ini", "colmgr"} << "<tmp>/colmgr32";
        QTest::newRow("missing folder")
            << "<tmp>/nothing" << QStringList{} << "<tmp>/nothing/colmgr32";
        // Never looked for relative to the current folder.
        QTest::newRow("relative") << "SEM" << QStringList{} << "";
        QTest::newRow("Windows default") << "C:\\SEM" << QStringList{} << "";
        QTest::newRow("empty") << "" << QStringList{} << "";
    }
    void managerPath() {
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& file : files)
            QVERIFY(makeFile(dir.filePath(file)));
        folder.replace("<tmp>", dir.path());
        expected.replace("<tmp>", dir.path());
        QCOMPARE(sedge::managerProgramPath(folder), expected);
    }

    void startsManagerFromColctlIni_data() {
        QTest::addColumn<bool>("writePath");
        QTest::addColumn<bool>("trailing");
        QTest::newRow("Path") << true << false;
        QTest::newRow("Path with separator") << true << true;
        // The default C:\SEM is no folder here: the manager is not found
        // without anything being started.
        QTest::newRow("no key") << false << false;
    }
    void startsManagerFromColctlIni() {
        QFETCH(bool, writePath);
        QFETCH(bool, trailing);
        Fixture f(QStringLiteral("COLMGR32.EXE"));
        if (writePath)
            QVERIFY(f.profile.writeString("colctl.ini", "System", "Path",
                                          f.folder.path() + (trailing ? "/" : "")));
        else {
            QFile ini(QString::fromStdString(f.profile.path("colctl.ini").string()));
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write("[System]\r\nOther=x\r\n");
        }
        f.colctl.queueResults("sem_CheckInit", {2});
        const Outcome outcome = f.form->Form_Load();
        if (!writePath) {
            QCOMPARE(outcome, Outcome::NotFound);
            QVERIFY(f.programStart.starts.empty());
            QCOMPARE(f.boxes.texts(), QStringList{"Manager is not Found."});
            return;
        }
        QCOMPARE(outcome, Outcome::Ready);
        QCOMPARE(f.programStart.starts.size(), size_t(1));
        const auto& start = f.programStart.starts[0];
        QCOMPARE(start.program, f.folder.path() + "/COLMGR32.EXE");
        QVERIFY(start.arguments.isEmpty());
        QCOMPARE(start.state, platform::WindowState::MinimizedNoFocus);
    }

    // Only a program that no other user can have put or changed is started:
    // <tmp>/parent/folder/colmgr32, with one entry changed on the way.
    void startsOnlyATrustedProgram_data() {
        QTest::addColumn<QString>("entry"); // parent, folder, file; link or target:
                                            // the file is a link to elsewhere/target
        QTest::addColumn<int>("mode");      // its new mode, -1 to keep it
        QTest::addColumn<bool>("foreign");  // given to another user (needs root)
        QTest::addColumn<bool>("started");
        QTest::newRow("own program") << "file" << -1 << false << true;
        QTest::newRow("file writable by the group") << "file" << 0775 << false << false;
        QTest::newRow("file writable by all") << "file" << 0757 << false << false;
        QTest::newRow("file of another user") << "file" << -1 << true << false;
        QTest::newRow("folder writable by the group") << "folder" << 0775 << false << false;
        QTest::newRow("folder writable by all, sticky") << "folder" << 01777 << false << false;
        QTest::newRow("folder of another user") << "folder" << -1 << true << false;
        QTest::newRow("parent writable by all") << "parent" << 0777 << false << false;
        QTest::newRow("parent writable by all, sticky") << "parent" << 01777 << false << true;
        QTest::newRow("parent of another user") << "parent" << -1 << true << false;
        QTest::newRow("link to an own program") << "link" << -1 << false << true;
        QTest::newRow("link of another user") << "link" << -1 << true << false;
        QTest::newRow("link to a program of another user") << "target" << -1 << true << false;
        QTest::newRow("link to a program writable by all") << "target" << 0777 << false << false;
        QTest::newRow("folder in the program's place") << "directory" << -1 << false << false;
    }
    void startsOnlyATrustedProgram() {
        QFETCH(QString, entry);
        QFETCH(int, mode);
        QFETCH(bool, foreign);
        QFETCH(bool, started);
        if (foreign && geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        Fixture f(QString{});
        const QDir root(f.folder.path());
        QVERIFY(root.mkpath("parent/folder") && root.mkpath("elsewhere"));
        const QString folder = root.filePath("parent/folder");
        const QString program = folder + "/colmgr32";
        if (entry == "directory") {
            QVERIFY(QDir(folder).mkdir("colmgr32"));
        } else if (entry == "link" || entry == "target") {
            QVERIFY(makeFile(root.filePath("elsewhere/target")));
            QVERIFY(QFile::link(root.filePath("elsewhere/target"), program));
        } else {
            QVERIFY(makeFile(program));
        }
        const QString changed = entry == "parent"   ? root.filePath("parent")
                                : entry == "folder" ? folder
                                : entry == "target" ? root.filePath("elsewhere/target")
                                                    : program;
        const QByteArray path = QFile::encodeName(changed);
        if (mode >= 0)
            QVERIFY(chmod(path.constData(), mode_t(mode)) == 0);
        if (foreign)
            QVERIFY(lchown(path.constData(), 65534, 65534) == 0);
        QVERIFY(f.profile.writeString("colctl.ini", "System", "Path", folder));
        f.colctl.queueResults("sem_CheckInit", {2});

        const Outcome outcome = f.form->Form_Load();
        QCOMPARE(sedge::openTrustedProgram(program).isOpen(), started);
        if (started) {
            QCOMPARE(outcome, Outcome::Ready);
            QCOMPARE(f.programStart.starts.size(), size_t(1));
            // A link is started as named, holding the file it leads to.
            QCOMPARE(f.programStart.starts[0].program, program);
            struct stat target {};
            QVERIFY(::stat(QFile::encodeName(program).constData(), &target) == 0);
            QVERIFY(f.programStart.starts[0].file ==
                    (test::ProgramStartRecorder::FileId{target.st_dev, target.st_ino}));
            QVERIFY(f.boxes.texts().isEmpty());
        } else {
            QCOMPARE(outcome, Outcome::NotFound);
            QVERIFY(f.programStart.starts.empty());
            QCOMPARE(f.boxes.texts(), QStringList{"Manager is not Found."});
        }
    }

    // The file started is the file checked, however Path is written and
    // whatever happens to it between the check and the start; it is started
    // by Path as written. In <tmp>: parent/folder/colmgr32 (own), its links
    // mine -> elsewhere/sub and theirs -> other/sub; elsewhere/colmgr32
    // (own), other/colmgr32 (given to another user with other/ when
    // `foreign`); parent/linked/colmgr32 -> elsewhere/colmgr32. As scripts,
    // really started, each colmgr32 (and the replacement) runs the "manager"
    // in the folder of its $0 as a site's wrapper does, then
    // records which file it is and its $0 in <tmp>/ran; a manager records
    // which it is and the $0 it was given in <tmp>/seen.
    void startsTheFileItChecked_data() {
        QTest::addColumn<QString>("path");   // Path below <tmp>
        QTest::addColumn<QString>("change"); // at the start: "link" points
                                             // parent/linked/colmgr32 to other/,
                                             // "file" renames another file over
                                             // parent/folder/colmgr32
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("runs"); // below <tmp>, as before the change; "" none
        QTest::addColumn<bool>("scripts");
        QTest::addColumn<bool>("knowsItsPath"); // the script's $0 is Path's program,
                                                // else the open file (/dev/fd/N)
        QTest::newRow("as named") << "parent/folder"
                                  << "" << false << "parent/folder/colmgr32" << false << false;
        QTest::newRow("./") << "parent/./folder/./"
                            << "" << false << "parent/folder/colmgr32" << false << false;
        QTest::newRow("doubled slashes")
            << "parent//folder//"
            << "" << false << "parent/folder/colmgr32" << false << false;
        QTest::newRow("../ back") << "parent/folder/../folder"
                                  << "" << false << "parent/folder/colmgr32" << false << false;
        // Tidied, Path names parent/folder; walked, the folder above the link's.
        QTest::newRow("link into an own folder, then ..")
            << "parent/folder/mine/.."
            << "" << false << "elsewhere/colmgr32" << false << false;
        QTest::newRow("link into another user's folder, then ..")
            << "parent/folder/theirs/.."
            << "" << true << "" << false << false;
        QTest::newRow("the same with ./ and doubled slashes") << "parent/folder//theirs/./..//"
                                                              << "" << true << "" << false << false;
        QTest::newRow("link swapped after the check")
            << "parent/linked"
            << "link" << true << "elsewhere/colmgr32" << false << false;
        QTest::newRow("program replaced after the check")
            << "parent/folder"
            << "file" << false << "parent/folder/colmgr32" << false << false;
        QTest::newRow("wrapper script") << "parent/folder"
                                        << "" << false << "parent/folder/colmgr32" << true << true;
        QTest::newRow("wrapper script, ./ and doubled slashes")
            << "parent/.//folder//"
            << "" << false << "parent/folder/colmgr32" << true << true;
        // Its $0 leads, as the system walks it, to its own folder.
        QTest::newRow("wrapper script, link into an own folder, then ..")
            << "parent/folder/mine/.."
            << "" << false << "elsewhere/colmgr32" << true << true;
        // The folder of its $0 is the link's, as in a start by that path.
        QTest::newRow("wrapper script behind a link")
            << "parent/linked"
            << "" << false << "elsewhere/colmgr32" << true << true;
        QTest::newRow("script replaced after the check")
            << "parent/folder"
            << "file" << false << "parent/folder/colmgr32" << true << false;
        QTest::newRow("script behind a link swapped after the check")
            << "parent/linked"
            << "link" << false << "elsewhere/colmgr32" << true << false;
    }
    void startsTheFileItChecked() {
        QFETCH(QString, path);
        QFETCH(QString, change);
        QFETCH(bool, foreign);
        QFETCH(QString, runs);
        QFETCH(bool, scripts);
        QFETCH(bool, knowsItsPath);
        if (foreign && geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        Fixture f(QString{});
        const QDir root(f.folder.path());
        for (const char* folder : {"parent/folder", "parent/linked", "elsewhere/sub", "other/sub"})
            QVERIFY(root.mkpath(folder));
        const auto record = [](const QString& file, const QString& name, const QString& what) {
            return "printf '%s\\n' '" + name + "' \"" + what + "\" > '" + file + ".part' && mv '" +
                   file + ".part' '" + file + "'\n";
        };
        for (const char* file : {"parent/folder/colmgr32", "parent/folder/replacement",
                                 "elsewhere/colmgr32", "other/colmgr32"}) {
            QVERIFY(makeFile(root.filePath(file)));
            if (scripts)
                QVERIFY(
                    writeScript(root.filePath(file), "\"$(dirname \"$0\")/manager\" \"$0\"\n" +
                                                         record(root.filePath("ran"), file, "$0")));
        }
        for (const char* file : {"parent/folder/manager", "parent/linked/manager",
                                 "elsewhere/manager", "other/manager"})
            QVERIFY(writeScript(root.filePath(file), record(root.filePath("seen"), file, "$1")));
        QVERIFY(QFile::link(root.filePath("elsewhere/sub"), root.filePath("parent/folder/mine")));
        QVERIFY(QFile::link(root.filePath("other/sub"), root.filePath("parent/folder/theirs")));
        QVERIFY(QFile::link(root.filePath("elsewhere/colmgr32"),
                            root.filePath("parent/linked/colmgr32")));
        if (foreign) {
            for (const char* entry : {"other", "other/sub", "other/colmgr32"})
                QVERIFY(lchown(QFile::encodeName(root.filePath(entry)).constData(), 65534, 65534) ==
                        0);
        }
        const QString expected =
            runs.isEmpty() ? QString() : QFileInfo(root.filePath(runs)).canonicalFilePath();
        struct stat checked {};
        QVERIFY(runs.isEmpty() || stat(QFile::encodeName(expected).constData(), &checked) == 0);
        // One entry moved over another at once, as `mv` does.
        const auto moveOver = [&](const char* from, const char* to) {
            std::error_code ec;
            std::filesystem::rename(QFile::encodeName(root.filePath(from)).toStdString(),
                                    QFile::encodeName(root.filePath(to)).toStdString(), ec);
            return !ec;
        };
        f.programStart.onStart = [&](const auto&) {
            if (change == "link") {
                QVERIFY(QFile::link(root.filePath("other/colmgr32"),
                                    root.filePath("parent/linked/swapped")));
                QVERIFY(moveOver("parent/linked/swapped", "parent/linked/colmgr32"));
            } else if (change == "file") {
                QVERIFY(moveOver("parent/folder/replacement", "parent/folder/colmgr32"));
            }
        };
        f.programStart.startsFiles = scripts;
        QVERIFY(f.profile.writeString("colctl.ini", "System", "Path", root.path() + '/' + path));
        f.colctl.queueResults("sem_CheckInit", {2});

        const Outcome outcome = f.form->Form_Load();
        if (runs.isEmpty()) {
            QCOMPARE(outcome, Outcome::NotFound);
            QVERIFY(f.programStart.starts.empty());
            QCOMPARE(f.boxes.texts(), QStringList{"Manager is not Found."});
            return;
        }
        QCOMPARE(outcome, Outcome::Ready);
        QCOMPARE(f.programStart.starts.size(), size_t(1));
        const auto& start = f.programStart.starts[0];
        const test::ProgramStartRecorder::FileId file{checked.st_dev, checked.st_ino};
        QVERIFY(start.file == file);
        // Known by Path's program, as a start by that path names it.
        const QString named =
            root.path() + '/' + path + (path.endsWith('/') ? "" : "/") + "colmgr32";
        QCOMPARE(start.program, named);
        if (!scripts)
            return;

        const QStringList ran = waitForLines(root.filePath("ran"));
        QCOMPARE(ran.value(0), runs);
        if (knowsItsPath) {
            QCOMPARE(ran.value(1), named);
            // Beside the program as Path names it, the system walking Path.
            const QString manager =
                QDir(root.canonicalPath())
                    .relativeFilePath(QFileInfo(root.filePath(path)).canonicalFilePath()) +
                "/manager";
            QCOMPARE(waitForLines(root.filePath("seen")), (QStringList{manager, named}));
        } else {
            // The file checked, read through the open file: it cannot find
            // its neighbours, and nothing put in its place runs.
            QVERIFY2(ran.value(1).startsWith("/dev/fd/"), qPrintable(ran.value(1)));
            QVERIFY(!QFile::exists(root.filePath("seen")));
        }
    }

    void notFound() {
        Fixture f;
        f.programStart.result = {0, QStringLiteral("No such file or directory")};
        QCOMPARE(f.form->Form_Load(), Outcome::NotFound);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().text, QStringLiteral("Manager is not Found."));
        QCOMPARE(f.boxes.last().icon, platform::MessageBox::Critical);
        QCOMPARE(f.boxes.last().buttons, platform::MessageBox::OkOnly);
        QVERIFY(f.colctl.callTexts().isEmpty()); // no wait, no library
        QVERIFY(!f.form->tmrStart.isActive());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void wait_data() {
        QTest::addColumn<QList<int>>("results"); // sem_CheckInit answers in turn
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("polls");
        QTest::newRow("ready at once") << QList<int>{2} << Outcome::Ready << 1;
        QTest::newRow("ready later") << QList<int>{0, 1, 1, 2} << Outcome::Ready << 4;
        // Above 1 but not 2: a silent end at once.
        QTest::newRow("3") << QList<int>{1, 3} << Outcome::NotReady << 2;
        QTest::newRow("negative keeps waiting") << QList<int>{-1, 2} << Outcome::Ready << 2;
    }
    void wait() {
        QFETCH(QList<int>, results);
        QFETCH(Outcome, outcome);
        QFETCH(int, polls);
        Fixture f;
        f.colctl.setHandler("sem_CheckInit", [&, i = 0](const auto&) mutable {
            return std::optional<double>(results.at(std::min<int>(i++, results.size() - 1)));
        });
        f.colctl.setResult("sem_GetManagerHandle", 70000);
        QCOMPARE(f.form->Form_Load(), outcome);
        QCOMPARE(f.colctl.callCount("sem_CheckInit"), polls);
        QVERIFY(f.boxes.texts().isEmpty());
        QVERIFY(!f.form->tmrStart.isActive());
        QVERIFY(!QGuiApplication::overrideCursor() || outcome == Outcome::Ready);
        if (outcome == Outcome::Ready) {
            QCOMPARE(f.form->prgStart->value(), 30);
            QCOMPARE(f.colctl.callTexts().last(), QStringLiteral("sem_GetManagerHandle()"));
            QCOMPARE(f.form->managerHandle(), 70000); // all 32 bits
        } else {
            QCOMPARE(f.colctl.callCount("sem_GetManagerHandle"), 0);
            QCOMPARE(f.form->managerHandle(), 0);
        }
        QVERIFY(f.windowMessages.messages.empty());
    }

    void waitEndsAfterSixtySeconds_data() {
        QTest::addColumn<int>("stepSeconds");
        QTest::addColumn<int>("polls");
        // 20, 40, 60 (not yet more than 60), 80.
        QTest::newRow("20 s a poll") << 20 << 4;
        QTest::newRow("25 s a poll") << 25 << 3;
        QTest::newRow("61 s at once") << 61 << 1;
    }
    void waitEndsAfterSixtySeconds() {
        QFETCH(int, stepSeconds);
        QFETCH(int, polls);
        Fixture f;
        f.pollsTake(std::chrono::seconds(stepSeconds), 1);
        QCOMPARE(f.form->Form_Load(), Outcome::NotReady);
        QCOMPARE(f.colctl.callCount("sem_CheckInit"), polls);
        QVERIFY(f.boxes.texts().isEmpty());
        QCOMPARE(f.colctl.callCount("sem_GetManagerHandle"), 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void failedCallKeepsWaiting() {
        Fixture f;
        // A call that fails answers nothing: it counts as not ready.
        f.colctl.setHandler("sem_CheckInit", [&](const auto&) {
            f.now += 30s;
            return std::optional<double>();
        });
        QCOMPARE(f.form->Form_Load(), Outcome::NotReady);
        QCOMPARE(f.colctl.callCount("sem_CheckInit"), 3);
    }

    void cancel_data() {
        QTest::addColumn<int>("handle"); // what sem_GetManagerHandle answers at Cancel
        QTest::newRow("manager has a window") << 4321;
        // Never sent to handle 0.
        QTest::newRow("no window yet") << 0;
    }
    void cancel() {
        QFETCH(int, handle);
        Fixture f;
        f.colctl.setResult("sem_GetManagerHandle", handle);
        // The engineer clicks Cancel between the second and the third poll;
        // the manager would have been ready at the third.
        f.colctl.setHandler("sem_CheckInit", [&, i = 0](const auto&) mutable {
            if (++i == 2)
                QTimer::singleShot(0, [&] { f.click("cmdCancel"); });
            return std::optional<double>(i >= 3 ? 2 : 1);
        });
        QCOMPARE(f.form->Form_Load(), Outcome::Cancelled);
        QCOMPARE(f.colctl.callCount("sem_CheckInit"), 2);
        QCOMPARE(f.colctl.callCount("sem_GetManagerHandle"), 1);
        QCOMPARE(f.form->managerHandle(), 0); // nothing of the hand-over ran
        QVERIFY(!f.form->tmrStart.isActive());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(f.boxes.texts().isEmpty());
        using Message = test::WindowMessagesRecorder::Message;
        const std::vector<Message> expected =
            handle ? std::vector<Message>{{handle, link::WM_COLMGR_CONTROL, 2, 0}}
                   : std::vector<Message>{};
        QCOMPARE(f.windowMessages.messages.size(), expected.size());
        QVERIFY(f.windowMessages.messages == expected);
    }

    void closeButtonCancels() {
        Fixture f;
        f.colctl.setHandler("sem_CheckInit", [&](const auto&) {
            QTimer::singleShot(0, [&] { f.form->close(); });
            return std::optional<double>(1);
        });
        QCOMPARE(f.form->Form_Load(), Outcome::Cancelled);
        QCOMPARE(f.colctl.callCount("sem_CheckInit"), 1);
    }

    void cancelOutsideTheWaitDoesNothing() {
        Fixture f;
        f.click("cmdCancel");
        QVERIFY(f.colctl.callTexts().isEmpty());
        QVERIFY(f.windowMessages.messages.empty());
    }

    void barFillsInThirtyTicks() {
        Fixture f;
        f.form->tmrStart.start();
        for (int tick = 1; tick <= 30; ++tick) {
            f.form->tmrStart_Timer();
            QCOMPARE(f.form->prgStart->value(), tick);
        }
        QVERIFY(f.form->tmrStart.isActive());
        f.form->tmrStart_Timer();
        QCOMPARE(f.form->prgStart->value(), 30);
        QVERIFY(!f.form->tmrStart.isActive());
    }

    void design() {
        Fixture f;
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Starting Halvorn SEM"));
        QCOMPARE(f.text("Label1"), QStringLiteral("Initializing ....."));
        QCOMPARE(f.text("cmdCancel"), QStringLiteral("Cancel"));
        QCOMPARE(f.form->prgStart->minimum(), 0);
        QCOMPARE(f.form->prgStart->maximum(), 30);
        QCOMPARE(f.form->tmrStart.interval(), 1000);
        QVERIFY(!f.form->tmrStart.isActive());
        QVERIFY(!(f.form->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    }
};

QTEST_MAIN(TestFrmStart)
#include "test_frm_start.moc"
