// The option program itself, run through its dialog by the UI driver, which
// confirms every modal window: OK with the stage installed writes the flags
// and starts harrow, found beside option before the search path and never in
// the current folder.
#include "tests/support/program_file.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/ui_driver_client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// The programs started inherit it.
const halvorn::test::ScratchWindowsDir windir;

class TestOptionProcess : public QObject {
    Q_OBJECT
private slots:
    void startsHarrowBesideItself();
};

namespace {

// A harrow that only tells who it is, in the Windows directory.
void writeFakeHarrow(const QString& folder, const QByteArray& who) {
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(halvorn::test::writeProgram(
        QDir(folder).filePath(QStringLiteral("harrow")),
        "#!/bin/sh\necho " + who +
            " > \"$HALVORN_WINDIR/harrow.part\" && "
            "mv \"$HALVORN_WINDIR/harrow.part\" \"$HALVORN_WINDIR/harrow-started\"\n"));
}

} // namespace

void TestOptionProcess::startsHarrowBesideItself() {
    QVERIFY(windir.reset());
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString installed = root.filePath(QStringLiteral("installed"));
    const QString current = root.filePath(QStringLiteral("current"));
    const QString onPath = root.filePath(QStringLiteral("path"));

    // option copied into a folder with a harrow beside it; other harrows in
    // the current folder and on the search path.
    QVERIFY(QDir().mkpath(installed));
    const QString option = QDir(installed).filePath(QStringLiteral("option"));
    QVERIFY(QFile::copy(QStringLiteral(HALVORN_OPTION_PROGRAM), option));
    QVERIFY(QFile::setPermissions(option, QFile::ReadOwner | QFile::ExeOwner));
    writeFakeHarrow(installed, "beside");
    writeFakeHarrow(current, "current");
    writeFakeHarrow(onPath, "path");

    QVERIFY(windir.write(QStringLiteral("colmgr.ini"), "[STAGE]\r\nSTAGE=ON\r\nPORT=COM4\r\n"));

    halvorn::test::UiDriverClient driver(option);
    QProcess& process = driver.process();
    QProcessEnvironment env = process.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PATH"), onPath + u':' + env.value(QStringLiteral("PATH")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(current);
    QVERIFY2(driver.start(), qPrintable(driver.errorString()));
    QVERIFY(driver.confirmModalWindows());
    QVERIFY2(process.waitForFinished(60000), "option did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QCOMPARE(halvorn::test::waitForWrittenFile(windir.filePath(QStringLiteral("harrow-started"))),
             QByteArray("beside\n"));

    const QByteArray manager = windir.read(QStringLiteral("colmgr.ini"));
    QVERIFY2(manager.startsWith("[STAGE]\r\nSTAGE=ON\r\nPORT=COM4\r\n"), manager.constData());
    QVERIFY2(manager.endsWith("LVSE=OFF\r\n"), manager.constData());
    QCOMPARE(windir.read(QStringLiteral("colctl.ini")),
             QByteArray("[Option]\r\nVGP=OFF\r\nQLV=OFF\r\n"));
}

QTEST_GUILESS_MAIN(TestOptionProcess)
#include "test_option_process.moc"
