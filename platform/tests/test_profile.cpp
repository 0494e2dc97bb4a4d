#include "platform/profile.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using halvorn::platform::Profile;

namespace {

Profile in(const QString& dir) {
    return Profile(QFile::encodeName(dir).toStdString());
}

void put(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

enum class FileKind { Plain, LoneCr, Pipe, ReadOnly, OtherOwner, Link, Folder, Missing };

// What a path is: a regular file's bytes, "<pipe>", "<folder>", "<missing>",
// or "<link>" and what the link leads to. Never opens a pipe.
QByteArray describe(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return "<missing>";
    if (S_ISLNK(st.st_mode))
        return "<link>" + describe(QFileInfo(path).symLinkTarget());
    if (S_ISFIFO(st.st_mode))
        return "<pipe>";
    if (S_ISDIR(st.st_mode))
        return "<folder>";
    return get(path);
}

// The files a listing shows, without our hidden lock and temporary files.
QStringList visibleFiles(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

const QByteArray sample = "; written by hand\r\n"
                          "[POWERSYNC]\r\n"
                          "FEQ=\" 50\"\r\n"
                          "Name = plain value  \r\n"
                          "Single='x'\r\n"
                          "Half=\"x\r\n"
                          "Empty=\r\n"
                          "Dup=first\r\n"
                          "dup=second\r\n"
                          ";Hidden=comment\r\n"
                          "NoValue\r\n"
                          "Unit=\xb0"
                          "C\r\n"
                          "[ Spaced ]\r\n"
                          "K=v\r\n"
                          "[powersync]\r\n"
                          "Later=not seen\r\n";

} // namespace

Q_DECLARE_METATYPE(FileKind)

class TestProfile : public QObject {
    Q_OBJECT
private slots:
    void readString_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quotes stripped, blank inside kept") << sample << "POWERSYNC"
                                                            << "FEQ"
                                                            << " 50";
        QTest::newRow("names without case") << sample << "powerSync"
                                            << "feq"
                                            << " 50";
        QTest::newRow("value trimmed") << sample << "POWERSYNC"
                                       << "Name"
                                       << "plain value";
        QTest::newRow("single quotes stripped") << sample << "POWERSYNC"
                                                << "Single"
                                                << "x";
        QTest::newRow("unpaired quote kept") << sample << "POWERSYNC"
                                             << "Half"
                                             << "\"x";
        QTest::newRow("empty value is a value") << sample << "POWERSYNC"
                                                << "Empty"
                                                << "";
        QTest::newRow("first duplicate wins") << sample << "POWERSYNC"
                                              << "DUP"
                                              << "first";
        QTest::newRow("comment holds no key") << sample << "POWERSYNC"
                                              << "Hidden"
                                              << "dflt";
        QTest::newRow("line without '='") << sample << "POWERSYNC"
                                          << "NoValue"
                                          << "dflt";
        QTest::newRow("Latin-1 bytes") << sample << "POWERSYNC"
                                       << "Unit"
                                       << "\u00b0C";
        QTest::newRow("section name trimmed") << sample << "Spaced"
                                              << "K"
                                              << "v";
        QTest::newRow("only the first section of a name") << sample << "POWERSYNC"
                                                          << "Later"
                                                          << "dflt";
        QTest::newRow("missing key") << sample << "POWERSYNC"
                                     << "PORT"
                                     << "dflt";
        QTest::newRow("missing section") << sample << "OKB"
                                         << "FEQ"
                                         << "dflt";
        QTest::newRow("line feeds, no final one") << QByteArray("[A]\n X = 1 \nY=2") << "a"
                                                  << "y"
                                                  << "2";
        QTest::newRow("lone carriage returns") << QByteArray("[A]\rX=1\rY=2\r") << "A"
                                               << "Y"
                                               << "2";
        QTest::newRow("line ends mixed") << QByteArray("[A]\r\nX=1\r\rY=2\nZ=3") << "A"
                                         << "Y"
                                         << "2";
        QTest::newRow("key before any section") << QByteArray("K=top\n[A]\nX=1\n") << "A"
                                                << "K"
                                                << "dflt";
    }
    void readString() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        put(dir.filePath("adjust.ini"), content);
        QCOMPARE(in(dir.path()).readString("adjust.ini", section, key, "dflt"), expected);
    }

    // A settings file of each kind, read and written: lone carriage returns
    // read as line ends; what is no regular file reads as missing, at once,
    // and is never replaced; a write is refused where writing into the file
    // would be; a link is written through and stays a link; the mode stays.
    void fileKinds_data() {
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<QString>("read");     // [A] K, "dflt" when missing
        QTest::addColumn<bool>("written");     // [A] N=9
        QTest::addColumn<QByteArray>("after"); // what adjust.ini shows (see describe)
        const QByteArray plain = "[A]\r\nK=1\r\n";
        QTest::newRow("plain") << FileKind::Plain << "1" << true << plain + "N=9\r\n";
        QTest::newRow("lone carriage returns")
            << FileKind::LoneCr << "1" << true << QByteArray("[A]\rK=1\rN=9\r");
        QTest::newRow("named pipe") << FileKind::Pipe << "dflt" << false << QByteArray("<pipe>");
        QTest::newRow("read-only") << FileKind::ReadOnly << "1" << false << plain;
        QTest::newRow("another user's") << FileKind::OtherOwner << "1" << false << plain;
        QTest::newRow("symbolic link")
            << FileKind::Link << "1" << true << "<link>" + plain + "N=9\r\n";
        QTest::newRow("folder") << FileKind::Folder << "dflt" << false << QByteArray("<folder>");
        QTest::newRow("missing") << FileKind::Missing << "dflt" << true
                                 << QByteArray("[A]\r\nN=9\r\n");
    }
    void fileKinds() {
        QFETCH(FileKind, kind);
        QFETCH(QString, read);
        QFETCH(bool, written);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString file = dir.filePath("adjust.ini");
        // The file that holds the settings: adjust.ini, or the link's target.
        QString holder = file;
        uid_t writer = ::geteuid();
        switch (kind) {
        case FileKind::Plain:
        case FileKind::ReadOnly:
        case FileKind::OtherOwner:
            put(file, "[A]\r\nK=1\r\n");
            break;
        case FileKind::LoneCr:
            put(file, "[A]\rK=1\r");
            break;
        case FileKind::Pipe:
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
            break;
        case FileKind::Link:
            QVERIFY(QDir(dir.path()).mkdir("shared"));
            holder = dir.filePath("shared/target.ini");
            put(holder, "[A]\r\nK=1\r\n");
            QVERIFY(QFile::link("shared/target.ini", file));
            break;
        case FileKind::Folder:
            QVERIFY(QDir(dir.path()).mkdir("adjust.ini"));
            break;
        case FileKind::Missing:
            break;
        }
        // Modes that show they are kept; no write permission for the owner
        // makes a file read-only, also for root, which access() would not show.
        const mode_t mode = kind == FileKind::ReadOnly ? 0444 : 0640;
        if (QFileInfo(holder).isFile())
            QCOMPARE(::chmod(QFile::encodeName(holder).constData(), mode), 0);
        if (kind == FileKind::OtherOwner) {
            // Root gives the file away; anyone else writes as another user.
            if (::geteuid() == 0)
                QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
            else
                writer = ::geteuid() + 1;
        }
        struct stat before {};
        const bool hadHolder = ::stat(QFile::encodeName(holder).constData(), &before) == 0;

        Profile profile(QFile::encodeName(dir.path()).toStdString(), writer);
        QCOMPARE(profile.readString("adjust.ini", "A", "K", "dflt"), read);
        QCOMPARE(
            halvorn::platform::ProfileReader(profile, "adjust.ini").readString("a", "k", "dflt"),
            read);
        QCOMPARE(profile.writeString("adjust.ini", "A", "N", "9"), written);
        QCOMPARE(describe(file), after);
        struct stat now {};
        if (hadHolder && S_ISREG(before.st_mode)) {
            QCOMPARE(::stat(QFile::encodeName(holder).constData(), &now), 0);
            QCOMPARE(now.st_mode, before.st_mode);
            QCOMPARE(now.st_uid, before.st_uid);
            QCOMPARE(now.st_gid, before.st_gid);
        }
        QCOMPARE(QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), {});
    }

    void missingFileReadsDefaults() {
        QTemporaryDir dir;
        const Profile profile = in(dir.filePath("no such folder"));
        QCOMPARE(profile.readString("colmgr.ini", "OKB", "PORT", "COM2"), "COM2");
        QCOMPARE(profile.readString("colmgr.ini", "OKB", "PORT", "COM2  "), "COM2");
        QCOMPARE(profile.readInt("stigma.ini", "30kV", "WD6-X", 2048), 2048);
        QVERIFY(!profile.exists("colmgr.ini"));
    }

    void readInt_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << QByteArray("K=42") << 42;
        QTest::newRow("digits then letters") << QByteArray("K=42A") << 42;
        QTest::newRow("no digits") << QByteArray("K=abc") << 0;
        QTest::newRow("negative") << QByteArray("K=-17") << -17;
        QTest::newRow("plus") << QByteArray("K=+5") << 5;
        QTest::newRow("blank after sign") << QByteArray("K=- 5") << 0;
        QTest::newRow("fraction cut") << QByteArray("K=3.9") << 3;
        QTest::newRow("quoted and blank") << QByteArray("K=\" 33\"") << 33;
        QTest::newRow("wraps at 32 bits") << QByteArray("K=4294967295") << -1;
        QTest::newRow("empty value") << QByteArray("K=") << 7;
        QTest::newRow("missing key") << QByteArray("L=1") << 7;
    }
    void readInt() {
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        QTemporaryDir dir;
        put(dir.filePath("stigma.ini"), "[30kV]\r\n" + content + "\r\n");
        QCOMPARE(in(dir.path()).readInt("stigma.ini", "30KV", "k", 7), expected);
    }

    void writeString_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        const QByteArray colmgr = "; ports\r\n"
                                  "[OKB]\r\n"
                                  "OKB=ON\r\n"
                                  "PORT = COM1\r\n"
                                  "Extra=kept\r\n"
                                  "\r\n"
                                  "; the stage\r\n"
                                  "[STAGE]\r\n"
                                  "PORT=COM3\r\n";
        QByteArray edited = colmgr;
        edited.replace("PORT = COM1", "PORT = COM4");
        QTest::newRow("edit in place keeps the rest") << colmgr << "okb"
                                                      << "port"
                                                      << "COM4" << edited;
        QTest::newRow("first duplicate replaced") << QByteArray("[A]\nK=1\nk=2\n") << "A"
                                                  << "K"
                                                  << "9" << QByteArray("[A]\nK=9\nk=2\n");
        QTest::newRow("quoted value replaced")
            << QByteArray("[POWERSYNC]\r\nFEQ=\" 50\"\r\n") << "POWERSYNC"
            << "FEQ"
            << "60" << QByteArray("[POWERSYNC]\r\nFEQ=60\r\n");
        QTest::newRow("key added after the section's last key")
            << QByteArray("[A]\r\nX=1\r\n\r\n; b\r\n[B]\r\nY=2\r\n") << "A"
            << "Z"
            << "3" << QByteArray("[A]\r\nX=1\r\nZ=3\r\n\r\n; b\r\n[B]\r\nY=2\r\n");
        QTest::newRow("key added to an empty section") << QByteArray("[A]\n[B]\nY=2\n") << "A"
                                                       << "Z"
                                                       << "3" << QByteArray("[A]\nZ=3\n[B]\nY=2\n");
        QTest::newRow("key added at the end without final line feed")
            << QByteArray("[A]\nX=1") << "A"
            << "Y"
            << "2" << QByteArray("[A]\nX=1\nY=2\n");
        QTest::newRow("section added right after the last line")
            << QByteArray("[A]\nX=1\n") << "B"
            << "Y"
            << "2" << QByteArray("[A]\nX=1\n[B]\nY=2\n");
        QTest::newRow("section added, no final line feed")
            << QByteArray("[A]\r\nX=1") << "B"
            << "Y"
            << "2" << QByteArray("[A]\r\nX=1\r\n[B]\r\nY=2\r\n");
        QTest::newRow("section added after a blank line keeps it")
            << QByteArray("[A]\r\nX=1\r\n\r\n") << "B"
            << "Y"
            << "2" << QByteArray("[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n");
        QTest::newRow("lone carriage returns kept")
            << QByteArray("[A]\rX=1\r[B]\rY=2\r") << "A"
            << "Z"
            << "3" << QByteArray("[A]\rX=1\rZ=3\r[B]\rY=2\r");
        QTest::newRow("only the first section of a name")
            << QByteArray("[A]\nX=1\n[a]\nK=1\n") << "A"
            << "K"
            << "2" << QByteArray("[A]\nX=1\nK=2\n[a]\nK=1\n");
        QTest::newRow("Latin-1 bytes kept and written") << QByteArray("[A]\r\nT=\xb0"
                                                                      "C\r\nK=1\r\n")
                                                        << "A"
                                                        << "K"
                                                        << "\u00e9"
                                                        << QByteArray("[A]\r\nT=\xb0"
                                                                      "C\r\nK=\xe9\r\n");
        QTest::newRow("empty file") << QByteArray() << "POWERSYNC"
                                    << "FEQ"
                                    << "50" << QByteArray("[POWERSYNC]\r\nFEQ=50\r\n");
    }
    void writeString() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        put(dir.filePath("colmgr.ini"), before);
        Profile profile = in(dir.path());
        QVERIFY(profile.writeString("colmgr.ini", section, key, value));
        QCOMPARE(get(dir.filePath("colmgr.ini")), after);
        QCOMPARE(profile.readString("colmgr.ini", section, key, {}), value);
    }

    void writeCreatesFolderFileAndSection() {
        QTemporaryDir dir;
        const QString windir = dir.filePath("new/windows");
        qputenv("HALVORN_WINDIR", QFile::encodeName(windir));
        Profile profile;
        QCOMPARE(profile.directory(), halvorn::platform::windowsDirectory());
        QVERIFY(!profile.exists("adjust.ini"));
        QVERIFY(profile.writeString("adjust.ini", "POWERSYNC", "FEQ", "60"));
        QVERIFY(profile.exists("adjust.ini"));
        QCOMPARE(get(windir + "/adjust.ini"), QByteArray("[POWERSYNC]\r\nFEQ=60\r\n"));
        QCOMPARE(visibleFiles(windir), QStringList{"adjust.ini"});
    }

    void fileNameMatchedWithoutCase() {
        QTemporaryDir dir;
        put(dir.filePath("Adjust.ini"), "[VIDEO]\r\nBRIGHTNESS=120\r\n");
        Profile profile = in(dir.path());
        QVERIFY(profile.exists("adjust.ini"));
        QCOMPARE(profile.path("ADJUST.INI").filename().string(), "Adjust.ini");
        QCOMPARE(profile.readInt("adjust.ini", "VIDEO", "BRIGHTNESS", 130), 120);
        QVERIFY(profile.writeString("adjust.ini", "VIDEO", "CONTRAST", "90"));
        QCOMPARE(visibleFiles(dir.path()), QStringList{"Adjust.ini"});
        QCOMPARE(get(dir.filePath("Adjust.ini")), "[VIDEO]\r\nBRIGHTNESS=120\r\nCONTRAST=90\r\n");
    }

    void pathUsedAsGiven() {
        QTemporaryDir windir;
        QTemporaryDir current;
        put(current.filePath("Borage.ini"), "[System]\r\nCount=2\r\n");
        Profile profile = in(windir.path());
        const QString path = current.filePath("borage.ini");
        QCOMPARE(profile.readInt(path, "System", "Count", 1), 2);
        QVERIFY(profile.writeString(path, "List", "Name1", "/usr/bin/true"));
        QCOMPARE(profile.readString(current.filePath("BORAGE.INI"), "list", "name1", {}),
                 "/usr/bin/true");
        QVERIFY(visibleFiles(windir.path()).isEmpty());
    }

    void existsOnlyForFiles() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("colmgr.ini"));
        QVERIFY(!in(dir.path()).exists("colmgr.ini"));
    }

    void unstorableWriteRefused_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed in value") << "A"
                                            << "K"
                                            << "1\nX=2";
        QTest::newRow("carriage return in value") << "A"
                                                  << "K"
                                                  << "1\rX";
        QTest::newRow("not Latin-1") << "A"
                                     << "K"
                                     << "\u03a9";
        QTest::newRow("line feed in section") << "A]\n[B"
                                              << "K"
                                              << "1";
        QTest::newRow("empty section") << " "
                                       << "K"
                                       << "1";
        QTest::newRow("empty key") << "A"
                                   << ""
                                   << "1";
        QTest::newRow("'=' in key") << "A"
                                    << "K=L"
                                    << "1";
        QTest::newRow("comment key") << "A"
                                     << ";K"
                                     << "1";
    }
    void unstorableWriteRefused() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QByteArray before = "[A]\r\nK=0\r\n";
        put(dir.filePath("x.ini"), before);
        QVERIFY(!in(dir.path()).writeString("x.ini", section, key, value));
        QCOMPARE(get(dir.filePath("x.ini")), before);
    }

    void failedWriteReported() {
        QTemporaryDir dir;
        put(dir.filePath("plain"), "not a folder");
        QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
        Profile profile = in(dir.path());
        QVERIFY(!profile.writeString(dir.filePath("plain/x.ini"), "A", "K", "1"));
        QVERIFY(!profile.writeString("folder.ini", "A", "K", "1"));
        QVERIFY(QFileInfo(dir.filePath("folder.ini")).isDir());
    }

    void readOnlyFolderFails() {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        const QString folder = dir.filePath("ro");
        QVERIFY(QDir(dir.path()).mkdir("ro"));
        put(folder + "/adjust.ini", "[POWERSYNC]\r\nFEQ=50\r\n");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const bool written = in(folder).writeString("adjust.ini", "POWERSYNC", "FEQ", "60");
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written);
        QCOMPARE(get(folder + "/adjust.ini"), "[POWERSYNC]\r\nFEQ=50\r\n");
    }

    // Without the lock, writers read the same old file and each drops the
    // others' keys; half of them spell the name with a capital.
    void concurrentWritersLoseNothing() {
        QTemporaryDir dir;
        const int writers = 4;
        const int count = 40;
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < writers; ++w) {
            auto& p = processes.emplace_back(std::make_unique<QProcess>());
            p->start(PROFILE_WRITER, {"keys", dir.filePath(w % 2 ? "Adjust.ini" : "adjust.ini"),
                                      "LV", QString("W%1_").arg(w), QString::number(count)});
        }
        for (auto& p : processes) {
            QVERIFY(p->waitForFinished(90000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QCOMPARE(visibleFiles(dir.path()).size(), 1);
        const Profile profile = in(dir.path());
        for (int w = 0; w < writers; ++w) {
            for (int i = 0; i < count; ++i)
                QCOMPARE(
                    profile.readString("adjust.ini", "LV", QString("W%1_%2").arg(w).arg(i), {}),
                    QString("v%1").arg(i));
        }
    }

    // A writer killed at a random moment of its write loop leaves one of the
    // two whole files, never a truncated or mixed one; and while it writes, a
    // reader never sees anything else either.
    void killedWriterLeavesWholeFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath("adjust.ini");
        QByteArray head = "[MAG]\r\n";
        for (int i = 0; i < 2000; ++i)
            head += "GAIN" + QByteArray::number(i) + "=" + QByteArray(40, 'x') + "\r\n";
        head += "[VIDEO]\r\nV=";
        const QByteArray initial = head + "start\r\n";
        put(file, initial);
        const int size = 100000;
        const QByteArray withA = head + QByteArray(size, 'A') + "\r\n";
        const QByteArray withB = head + QByteArray(size, 'B') + "\r\n";
        const auto describe = [](int round, const QByteArray& seen) {
            return QString("round %1: %2 bytes").arg(round).arg(seen.size()).toLocal8Bit();
        };

        for (int round = 0; round < 10; ++round) {
            QProcess p;
            p.start(PROFILE_WRITER, {"flip", file, "VIDEO", "V", QString::number(size)});
            QVERIFY(p.waitForStarted(30000));
            const int wanted = 2 + QRandomGenerator::global()->bounded(4);
            const QDeadlineTimer deadline(60000);
            for (int writes = 0; writes < wanted;) {
                const QByteArray seen = get(file);
                QVERIFY2(seen == withA || seen == withB || seen == initial,
                         describe(round, seen).constData());
                QCOMPARE(p.state(), QProcess::Running);
                QVERIFY(!deadline.hasExpired());
                if (p.waitForReadyRead(1))
                    writes += int(p.readAllStandardOutput().count('\n'));
            }
            // Somewhere inside the next write.
            QTest::qSleep(QRandomGenerator::global()->bounded(5));
            p.kill();
            QVERIFY(p.waitForFinished(30000));
            const QByteArray seen = get(file);
            QVERIFY2(seen == withA || seen == withB, describe(round, seen).constData());
        }
        Profile profile = in(dir.path());
        QVERIFY(profile.writeString("adjust.ini", "VIDEO", "V", "end"));
        QCOMPARE(get(file), head + "end\r\n");
        QCOMPARE(QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), {});
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
