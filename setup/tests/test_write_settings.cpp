// What run.sh writes before it starts anything (scripts/write-settings.sh):
// on a fresh Windows directory colctl.ini and colmgr.ini, with which harrow
// and option open their dialogs instead of saying that the system is not
// installed, and the launcher's list with a task title per built program;
// files an engineer wrote stay as they are.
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

        QCOMPARE(windir.entries(), (QStringList{"colctl.ini", "colmgr.ini"}));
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
    // both devices' ports to choose.
    void setupProgramsDoTheirJob_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("harrow") << "harrow" << QStringList{"IDC_KEYBOARD_COM2", "IDC_STAGE_COM3"};
        QTest::newRow("option") << "option" << QStringList{"IDC_OPERATION_KEYBOARD"};
    }
    void setupProgramsDoTheirJob() {
        QFETCH(QString, program);
        QFETCH(QStringList, enabled);
        QTemporaryDir bin;
        QString report;
        QVERIFY2(writeSettings(bin.path(), &report), qPrintable(report));
        const QByteArray before = windir.read("colmgr.ini");

        UiDriverClient setup(program);
        QVERIFY2(setup.start(), qPrintable(setup.errorString()));
        QVERIFY(QTest::qWaitFor([&] { return setup.isVisible("IDOK") == true; },
                                UiDriverClient::Timeout));
        for (const QString& control : enabled)
            QCOMPARE(setup.isEnabled(control), true);
        QVERIFY(setup.trigger("IDCANCEL"));
        QVERIFY(setup.process().waitForFinished(UiDriverClient::Timeout));
        QCOMPARE(windir.read("colmgr.ini"), before);
    }

    // What an engineer wrote, in any case of the name, is left alone; a
    // list the script wrote is brought up to date, one written by hand is not.
    void keepsWhatTheEngineerWrote() {
        QTemporaryDir bin;
        QVERIFY(makeBin(bin, {"linden"}));
        QVERIFY(windir.write("COLCTL.INI", "[System]\r\nPath=/opt/sem\r\n"));
        QVERIFY(windir.write("Colmgr.ini", "[OKB]\r\nOKB=OFF\r\n"));
        QString report;
        QVERIFY2(writeSettings(bin.path(), &report), qPrintable(report));
        QCOMPARE(windir.entries(), (QStringList{"COLCTL.INI", "Colmgr.ini"}));
        QCOMPARE(windir.read("COLCTL.INI"), QByteArray("[System]\r\nPath=/opt/sem\r\n"));
        QCOMPARE(windir.read("Colmgr.ini"), QByteArray("[OKB]\r\nOKB=OFF\r\n"));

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
