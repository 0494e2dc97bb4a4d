// What run.sh writes before it starts anything (scripts/write-settings.sh):
// on a fresh Windows directory colctl.ini, colmgr.ini and adjust.ini, with
// which harrow, option and linden open their dialogs instead of saying that
// the system is not installed, and the launcher's list with a task title per
// built program; files an engineer wrote stay as they are, byte for byte.
#include "tests/support/scratch_windir.h"
#include "tests/support/ui_driver_client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using halvorn::test::ScratchWindowsDir;
using halvorn::test::UiDriverClient;

namespace {

const ScratchWindowsDir windir;

const QString Script = QStringLiteral(HALVORN_SOURCE_DIR "/scripts/write-settings.sh");

// A folder of built programs: empty executables of these names.
bool makeBin(const QTemporaryDir& bin, const QStringList& programs) {
    for (const QString& program : programs) {
        QFile file(bin.filePath(program));
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
    }
    return true;
}

bool writeSettings(const QString& bin, QString* report) {
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {Script, bin});
    const bool ended = script.waitForFinished(60000);
    *report = QString::fromLocal8Bit(script.readAll());
    return ended && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWriteSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(windir.reset()); }

    void freshWindowsDirectory() {
        QTemporaryDir bin;
        QVERIFY(makeBin(bin, {"harrow", "larkspur", "sedge"}));
        QString report;
        QVERIFY2(writeSettings(bin.path(), &report), qPrintable(report));

        QCOMPARE(windir.entries(), (QStringList{"adjust.ini", "colctl.ini", "colmgr.ini"}));
        QCOMPARE(windir.read("colctl.ini"),
                 "[System]\r\nPath=" + QFile::encodeName(bin.path()) + "\r\n");
        QCOMPARE(
            windir.read("colmgr.ini"),
            QByteArray("[OKB]\r\nOKB=ON\r\nPORT=COM2\r\n[PRD]\r\nPRD=OFF\r\n[SRT]\r\nSRT=ON\r\n"
                       "[STAGE]\r\nSTAGE=ON\r\nPORT=COM3\r\n[TSLD]\r\nTSLD=OFF\r\n"
                       "[HS]\r\nHS=OFF\r\n[CRU]\r\nCRU=OFF\r\n[SHIC]\r\nSHIC=OFF\r\n"
                       "[SSU]\r\nSSU=OFF\r\n[DETECTOR]\r\nBEIW=ON\r\nBEIC=OFF\r\n"
                       "BEIR=OFF\r\nBEIY=OFF\r\nCLD=OFF\r\nCLDIR=OFF\r\nEMF=OFF\r\n"
                       "LVSE=OFF\r\n"));
        // The mains frequency of the installation, and no adjusted data.
        QCOMPARE(windir.read("adjust.ini"), QByteArray("[POWERSYNC]\r\nFEQ=50\r\n"));
        // The built programs only, in the suite's order, each with its task.
        const QByteArray folder = QFile::encodeName(bin.path());
        QCOMPARE(bytesOf(bin.filePath("borage.ini")),
                 "; written by run.sh\n[System]\nCount=3\n[List]\n"
                 "Name1=\"\"" +
                     folder +
                     "/larkspur\"\"\nTitle1=Scan magnification\n"
                     "Name2=\"\"" +
                     folder +
                     "/sedge\"\"\nTitle2=Manager and images\n"
                     "Name3=\"\"" +
                     folder + "/harrow\"\"\nTitle3=Serial ports\n");
    }

    // Without $HALVORN_WINDIR, the default Windows directory it makes is the
    // engineer's alone, as the programs make it.
    void defaultWindowsDirectoryIsPrivate() {
        QTemporaryDir home;
        QTemporaryDir bin;
        QVERIFY(makeBin(bin, {"harrow"}));
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.remove(QStringLiteral("HALVORN_WINDIR"));
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), {Script, bin.path()});
        QVERIFY(script.waitForFinished(60000));
        QVERIFY2(script.exitCode() == 0, script.readAll().constData());
        const QString folder = home.filePath(QStringLiteral(".config/halvorn"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/colctl.ini")));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0700);
    }

    // The setup programs on the fresh set-up: their dialogs open, harrow with
    // both devices' ports to choose, linden with 50 Hz chosen.
    void setupProgramsDoTheirJob_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("checked");
        QTest::newRow("harrow") << "harrow"
                                << "colmgr.ini"
                                << QStringList{"IDC_KEYBOARD_COM2", "IDC_STAGE_COM3"} << QString();
        QTest::newRow("option") << "option"
                                << "colmgr.ini" << QStringList{"IDC_OPERATION_KEYBOARD"}
                                << QString();
        QTest::newRow("linden") << "linden"
                                << "adjust.ini" << QStringList{"IDC_60HZ"} << "IDC_50HZ";
    }
    void setupProgramsDoTheirJob() {
        QFETCH(QString, program);
        QFETCH(QString, file);
        QFETCH(QStringList, enabled);
        QFETCH(QString, checked);
        QTemporaryDir bin;
        QString report;
        QVERIFY2(writeSettings(bin.path(), &report), qPrintable(report));
        const QByteArray before = windir.read(file);

        UiDriverClient setup(program);
        QVERIFY2(setup.start(), qPrintable(setup.errorString()));
        QVERIFY(QTest::qWaitFor([&] { return setup.isVisible("IDOK") == true; },
                                UiDriverClient::Timeout));
        for (const QString& control : enabled)
            QCOMPARE(setup.isEnabled(control), true);
        if (!checked.isEmpty())
            QCOMPARE(setup.isChecked(checked), true);
        QVERIFY(setup.trigger("IDCANCEL"));
        QVERIFY(setup.process().waitForFinished(UiDriverClient::Timeout));
        QCOMPARE(windir.read(file), before);
    }

    // Whatever stands at adjust.ini's name is left as it is: nothing is
    // written through a link nor into a pipe, where the script would wait.
    void leavesWhatStandsAtAdjustIni_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to nothing") << "link";
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("folder") << "folder";
    }
    void leavesWhatStandsAtAdjustIni() {
        QFETCH(QString, kind);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("adjust.ini"));
        const QByteArray path = QFile::encodeName(windir.filePath(QStringLiteral("adjust.ini")));
        if (kind == u"link")
            QVERIFY(QFile::link(target, windir.filePath(QStringLiteral("adjust.ini"))));
        else if (kind == u"pipe")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else
            QVERIFY(QDir(windir.path()).mkdir(QStringLiteral("adjust.ini")));
        struct stat before {};
        QCOMPARE(::lstat(path.constData(), &before), 0);

        QTemporaryDir bin;
        QString report;
        QVERIFY2(writeSettings(bin.path(), &report), qPrintable(report));
        struct stat after {};
        QCOMPARE(::lstat(path.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QVERIFY(!QFile::exists(target));
    }

    // What an engineer wrote, in any case of the name, is left alone; a
    // list the script wrote is brought up to date, one written by hand is not.
    void keepsWhatTheEngineerWrote() {
        QTemporaryDir bin;
        QVERIFY(makeBin(bin, {"linden"}));
        QVERIFY(windir.write("COLCTL.INI", "[System]\r\nPath=/opt/sem\r\n"));
        QVERIFY(windir.write("Colmgr.ini", "[OKB]\r\nOKB=OFF\r\n"));
        // An instrument's grown file, as sedge spells it, without a last line end.
        const QByteArray adjust = "[POWERSYNC]\nFEQ=60\n[LV]\r\n10Pa_Data=812";
        QVERIFY(windir.write("Adjust.ini", adjust));
        QString report;
        QVERIFY2(writeSettings(bin.path(), &report), qPrintable(report));
        QCOMPARE(windir.entries(), (QStringList{"Adjust.ini", "COLCTL.INI", "Colmgr.ini"}));
        QCOMPARE(windir.read("COLCTL.INI"), QByteArray("[System]\r\nPath=/opt/sem\r\n"));
        QCOMPARE(windir.read("Colmgr.ini"), QByteArray("[OKB]\r\nOKB=OFF\r\n"));
        QCOMPARE(windir.read("Adjust.ini"), adjust);

        QVERIFY(makeBin(bin, {"option"}));
        QVERIFY2(writeSettings(bin.path(), &report), qPrintable(report));
        QVERIFY(bytesOf(bin.filePath("borage.ini")).contains("Count=2\n"));

        const QByteArray own = "[System]\r\nCount=1\r\n[List]\r\nName1=/opt/x\r\n";
        QFile list(bin.filePath("borage.ini"));
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                list.write(own) == own.size());
        list.close();
        QVERIFY2(writeSettings(bin.path(), &report), qPrintable(report));
        QCOMPARE(bytesOf(bin.filePath("borage.ini")), own);
    }
};

QTEST_MAIN(TestWriteSettings)
#include "test_write_settings.moc"
