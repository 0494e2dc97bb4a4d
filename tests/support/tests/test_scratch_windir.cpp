// A test's Windows directory is a folder the test program made: a Windows
// directory named from outside (a test run by hand in the engineer's shell)
// keeps every file, also when the test clears its own; the program's own
// folder goes when it ends. The hand run is a child copy of this program.
#include "platform/profile.h"
#include "tests/support/scratch_windir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using halvorn::test::ScratchWindowsDir;

namespace {

const QByteArray Settings = "[POWERSYNC]\r\nFEQ=60\r\n";

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestScratchWindir : public QObject {
    Q_OBJECT
private slots:
    // What a test does with its Windows directory: writes through the
    // profile and the scratch folder, and clears it.
    void writesAndClears() {
        ScratchWindowsDir windir;
        qInfo("Windows directory: %s", qPrintable(windir.path()));
        QVERIFY(halvorn::platform::Profile().writeString("adjust.ini", "POWERSYNC", "FEQ", "50"));
        QVERIFY(windir.write(QStringLiteral("colmgr.ini"), "[OKB]\r\n"));
        QCOMPARE(windir.entries().contains(QStringLiteral("adjust.ini")), true);
        QVERIFY(windir.reset());
        QCOMPARE(windir.entries(), QStringList());
        QVERIFY(windir.write(QStringLiteral("colctl.ini"), "[System]\r\n"));
    }

    // Run by hand with HALVORN_WINDIR set: that folder stays as it was, and
    // the folder the test used instead is gone once it has ended.
    void inheritedFolderUntouched() {
        QTemporaryDir engineers;
        QVERIFY(engineers.isValid());
        QVERIFY(writeFile(engineers.filePath(QStringLiteral("adjust.ini")), Settings));
        const QStringList before = entriesOf(engineers.path());

        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HALVORN_WINDIR"), engineers.path());
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("writesAndClears")});
        QVERIFY(run.waitForFinished(60000));
        const QString report = QString::fromLocal8Bit(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(report));

        QCOMPARE(entriesOf(engineers.path()), before);
        QCOMPARE(bytesOf(engineers.filePath(QStringLiteral("adjust.ini"))), Settings);
        const QString used = QRegularExpression(QStringLiteral("Windows directory: (\\S+)"))
                                 .match(report)
                                 .captured(1);
        QVERIFY2(!used.isEmpty(), qPrintable(report));
        QVERIFY(QDir::cleanPath(used) != QDir::cleanPath(engineers.path()));
        QVERIFY2(!QFileInfo::exists(used), qPrintable(used));
    }

    // A folder that a test names later is not the program's own: clearing
    // refuses it.
    void clearsOnlyItsOwnFolder() {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        QVERIFY(writeFile(other.filePath(QStringLiteral("stigma.ini")), Settings));
        ScratchWindowsDir windir;
        const QString own = windir.path();
        qputenv("HALVORN_WINDIR", QFile::encodeName(other.path()));
        const bool cleared = windir.reset();
        ScratchWindowsDir again; // the program's own folder once more
        QVERIFY(!cleared);
        QCOMPARE(entriesOf(other.path()), QStringList{QStringLiteral("stigma.ini")});
        QCOMPARE(again.path(), own);
        QVERIFY(again.reset());
    }
};

QTEST_GUILESS_MAIN(TestScratchWindir)
#include "test_scratch_windir.moc"
