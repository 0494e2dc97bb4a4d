/*
 * Checks how settings files are read and written, by working on real files in temporary folders
 * and comparing their bytes, modes, owners and directory listings afterwards. Tables of cases
 * cover the text format, and the remaining tests cover links, odd file kinds, size and memory
 * limits, and the lock beside a file. Where several writers matter, threads or a separate writer
 * program compete for the same file, and some of those processes are stopped or killed on purpose.
 * A write is expected to prepare a hidden temporary file, take the lock and rename the result into
 * place, so many tests end by looking for leftovers.
 */
#include "platform/file_lock.h"
#include "platform/profile.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <future>
#include <malloc.h>
#include <memory>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using halvorn::platform::FileLock;
using halvorn::platform::MaxProfileBytes;
using halvorn::platform::Profile;
using halvorn::platform::ProfileReader;
using halvorn::platform::ProfileWrite;
using Writes = std::vector<ProfileWrite>;

namespace {

Profile in(const QString& dir) {
    return Profile(QFile::encodeName(dir).toStdString());
}

// Opening for writing alone truncates, so put() replaces the whole content of an existing file in
// place; the file keeps its mode, owner and identity.
void put(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// The text "<missing>" stands for a file that cannot be opened, so that a comparison tells it
// apart from a file that is empty.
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
    // lstat() looks at the path itself. stat() would follow a link and the link would be reported
    // as the file behind it.
    if (::lstat(name.constData(), &st) != 0)
        return "<missing>";
    // Calls itself for the target, so a chain is spelled out: a link to a link to a file holding
    // "K=1" gives "<link><link>K=1". A link that leads nowhere gives "<link><missing>".
    if (S_ISLNK(st.st_mode))
        return "<link>" + describe(QFileInfo(path).symLinkTarget());
    // Has to be settled before get() is reached, because opening a pipe for reading blocks until
    // some process opens it for writing.
    if (S_ISFIFO(st.st_mode))
        return "<pipe>";
    if (S_ISDIR(st.st_mode))
        return "<folder>";
    return get(path);
}

// The files a listing shows, without our hidden lock and temporary files.
QStringList visibleFiles(const QString& dir) {
    // Names that begin with a dot count as hidden, and entryList() leaves them out unless
    // QDir::Hidden is given.
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// One text for most rows of readString_data, each line being a case of its own. The literal is
// broken after \xb0 because a hexadecimal escape takes in as many hex digits as follow, and the C
// of the unit would become part of it.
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

// Counts the files renamed into place in a folder while it lives.
class RenameCounter {
public:
    // Watching starts here, so the counter has to be made after the test files are in place and
    // before the write to be counted. Non-blocking mode lets count() read what is there and come
    // back.
    explicit RenameCounter(const QString& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(dir).constData(), IN_MOVED_TO);
    }
    ~RenameCounter() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    RenameCounter(const RenameCounter&) = delete;
    RenameCounter& operator=(const RenameCounter&) = delete;

    // The renames into `name` so far; -1 when the folder cannot be watched.
    int count(const QByteArray& name) {
        if (fd_ < 0)
            return -1;
        // The buffer is read as inotify_event records, so it needs their alignment, which a plain
        // char array does not promise.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            // One read can bring several events of different lengths. Each is a fixed header
            // followed by len bytes of name, and the step at the end of the loop skips both.
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // The name is padded with null bytes up to len, and building the QByteArray from
                // the pointer stops at the first of them. len is 0 for events that carry no name.
                if (e->len > 0 && QByteArray(e->name) == name)
                    ++count_;
                p += sizeof(inotify_event) + e->len;
            }
        }
        // Reading takes the events out of the queue, so the total is kept in count_ and a later
        // call adds to it.
        return count_;
    }

private:
    // Negative when inotify could not be started; the destructor then has nothing to close and
    // count() answers -1, which no test takes for a number of renames.
    int fd_;
    int count_ = 0;
};

// A sparse file: its size costs no disk.
void sparse(const QString& path, const QByteArray& head, qint64 size) {
    // The head goes in first, and truncate() then extends the file to size. The added part reads
    // as null bytes, so the head is the only settings text in it.
    put(path, head);
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), size), 0);
}

// ReadWrite and ReadOnly say how the holder opened the lock file. StoppedWriter is a writer halted
// in the middle of its work, and Brief a holder that lets go by itself.
enum class Holder { ReadWrite, ReadOnly, StoppedWriter, Brief };
enum class Change { Append, SameSize, Replace };

// How long a write of a small file may take when someone else holds its lock,
// as the README says: the lock's wait and some time to spare on a busy machine.
constexpr auto HeldUpWriteEnds = std::chrono::seconds(3);
// Ties the tests' patience to the lock's own limit. Should MaxWait grow to three seconds or more,
// the build stops here, where otherwise correct writes would be reported as hanging.
static_assert(FileLock::MaxWait < HeldUpWriteEnds);

// Whether the process is stopped (SIGSTOP has taken effect).
bool stopped(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The process name stands in parentheses and may itself hold blanks or a ')', so the search
    // runs from the end. The state letter is two characters on: in "12 (ab) T" the last ')' is at
    // 6 and the T at 8.
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) == "T";
}

// Stops a writer that writes for ever at a moment it holds the lock.
bool stopWhileHolding(QProcess& writer, const std::filesystem::path& lock) {
    if (!writer.waitForReadyRead(30000)) // its first write is done
        return false;
    const auto pid = pid_t(writer.processId());
    // Whether the writer holds the lock at the moment it stops is chance, so it is stopped,
    // examined and let go again up to 1000 times. On success it is left stopped, and the caller
    // has to kill it.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        ::kill(pid, SIGSTOP);
        // kill() returns before the signal has necessarily taken effect. Testing the lock while
        // the writer still runs could see it held and have it released a moment later.
        const QDeadlineTimer deadline(30000);
        while (!stopped(pid)) {
            if (deadline.hasExpired())
                return false;
            QThread::usleep(200);
        }
        // A try that finds the lock busy means the stopped writer has it. If the try gets the lock
        // instead, the temporary object gives it back at the end of the condition, before the
        // writer goes on.
        if (FileLock(lock, FileLock::Mode::Try).busy())
            return true;
        ::kill(pid, SIGCONT);
        // A random pause below two milliseconds lets the next stop fall at another point of the
        // write loop, so the attempts do not keep hitting the same moment.
        QThread::usleep(QRandomGenerator::global()->bounded(2000));
    }
    return false;
}

// The heap's bytes in use: they do not depend on the machine's speed.
std::size_t heapBytes() {
    const struct mallinfo2 m = ::mallinfo2();
    // Large blocks are mapped separately and counted in hblkhd, smaller ones in uordblks. Without
    // the first, a buffer of many megabytes would not show.
    return m.uordblks + m.hblkhd;
}

} // namespace

Q_DECLARE_METATYPE(FileKind)
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Writes)
Q_DECLARE_METATYPE(std::vector<uid_t>)

class TestProfile : public QObject {
    Q_OBJECT
private slots:
    void readString_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The quotes are taken off after the blanks around the value, so the blank inside them
        // survives. The unquoted value two rows further on loses its blanks.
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
        // Quotes come off as a matching pair. A single one at the start is part of the value.
        QTest::newRow("unpaired quote kept") << sample << "POWERSYNC"
                                             << "Half"
                                             << "\"x";
        // An empty value is returned as it is. The default is for keys that are not there, which
        // readInt treats differently.
        QTest::newRow("empty value is a value") << sample << "POWERSYNC"
                                                << "Empty"
                                                << "";
        // The names Dup, dup and DUP are the same key, and the line that comes first in the file
        // decides.
        QTest::newRow("first duplicate wins") << sample << "POWERSYNC"
                                              << "DUP"
                                              << "first";
        QTest::newRow("comment holds no key") << sample << "POWERSYNC"
                                              << "Hidden"
                                              << "dflt";
        QTest::newRow("line without '='") << sample << "POWERSYNC"
                                          << "NoValue"
                                          << "dflt";
        // Each byte is one character with the same number: 0xb0 becomes U+00B0. Read as UTF-8,
        // that byte on its own would be invalid.
        QTest::newRow("Latin-1 bytes") << sample << "POWERSYNC"
                                       << "Unit"
                                       << "\u00b0C";
        QTest::newRow("section name trimmed") << sample << "Spaced"
                                              << "K"
                                              << "v";
        // The second header differs from the first just in case, so it has the same name, and its
        // keys are out of reach rather than merged into the first section.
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
        // Between the two carriage returns lies an empty line, which is passed over. Taking "\r\r"
        // or "\r\n" for anything but line ends would hide Y.
        QTest::newRow("line ends mixed") << QByteArray("[A]\r\nX=1\r\rY=2\nZ=3") << "A"
                                         << "Y"
                                         << "2";
        // A header begins with '[' as the first character that is not blank. Here '[' comes after
        // "X=" and after "Y ", so section A goes on and K still belongs to it.
        QTest::newRow("'[' within a line is no header")
            << QByteArray("[A]\nX=[B]\n  Y [B]=2\nK=1\n") << "A"
            << "K"
            << "1";
        QTest::newRow("'[' without ']' starts a key") << QByteArray("[A]\n [x=1\n") << "A"
                                                      << "[x"
                                                      << "1";
        // Blanks before a header and text after its ']' are ignored. The answer is 2, the K of
        // section B, and not the 1 of section A.
        QTest::newRow("header after blanks and a lone carriage return")
            << QByteArray("[A]\rK=1\r \t[B] ; note\rK=2") << "b"
            << "K"
            << "2";
        QTest::newRow("a section ends at the next header")
            << QByteArray("[A]\r\n \t[B]\r\nK=2\r\n") << "A"
            << "K"
            << "dflt";
        // The empty brackets count as a header with no name, so K no longer belongs to A.
        QTest::newRow("an empty header ends a section") << QByteArray("[A]\n[]\nK=1\n") << "A"
                                                        << "K"
                                                        << "dflt";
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
        // The default is a word that no row's file contains, so a result of "dflt" means the key
        // was not found and not that it held that value.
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
        // The line ends tell which style a write used: an added key copies those of the file, and
        // a file made anew gets carriage return and line feed.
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
    // Each kind is set up at adjust.ini, read in two ways, written once, and then described from
    // outside, so a pipe or link turned into a plain file would show.
    void fileKinds() {
        QFETCH(FileKind, kind);
        QFETCH(QString, read);
        QFETCH(bool, written);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString file = dir.filePath("adjust.ini");
        // The file that holds the settings: adjust.ini, or the link's target.
        QString holder = file;
        // The user the profile acts for, at first the one running the test; the case of another
        // user's file may change it below.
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
            // From here holder is the link's target, since mode and owner have to be compared on
            // the file with the settings. The link's text is relative and is resolved from the
            // folder the link lies in.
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
        // Leaves out the pipe, the folder and the missing file, for which keeping a mode is not
        // tested.
        if (QFileInfo(holder).isFile())
            QCOMPARE(::chmod(QFile::encodeName(holder).constData(), mode), 0);
        if (kind == FileKind::OtherOwner) {
            // Root gives the file away; anyone else writes as another user.
            if (::geteuid() == 0)
                QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
            else
                writer = ::geteuid() + 1;
        }
        // Taken after the mode and owner were set, so it is the state the write must preserve. For
        // a missing file stat() fails, and the comparison below is left out.
        struct stat before {};
        const bool hadHolder = ::stat(QFile::encodeName(holder).constData(), &before) == 0;

        Profile profile(QFile::encodeName(dir.path()).toStdString(), writer);
        // Profile and ProfileReader must agree on each kind, so both are asked; the reader gets
        // the names in lower case to show that it ignores case as well.
        QCOMPARE(profile.readString("adjust.ini", "A", "K", "dflt"), read);
        QCOMPARE(
            halvorn::platform::ProfileReader(profile, "adjust.ini").readString("a", "k", "dflt"),
            read);
        QCOMPARE(profile.writeString("adjust.ini", "A", "N", "9"), written);
        QCOMPARE(describe(file), after);
        struct stat now {};
        // Where the folder's rights allow it, a file can be replaced by renaming a new one over
        // it, and the new one would have its maker's mode and owner. These checks see whether the
        // old ones were carried over.
        if (hadHolder && S_ISREG(before.st_mode)) {
            QCOMPARE(::stat(QFile::encodeName(holder).constData(), &now), 0);
            QCOMPARE(now.st_mode, before.st_mode);
            QCOMPARE(now.st_uid, before.st_uid);
            QCOMPARE(now.st_gid, before.st_gid);
        }
        // The names begin with a dot, so QDir::Hidden is needed, or the list would be empty
        // whatever was left behind. Refused writes must leave no temporary file either.
        QCOMPARE(QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), {});
    }

    // A batch leaves what the same writes one by one leave, with one rewrite.
    void writeStrings_data() {
        // There is no column for the expected bytes. The same writes done one at a time give the
        // model the batch is compared with.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Writes>("writes");
        // Holds a repeated key and a repeated section, spelled in another case, so that a batch
        // picking the wrong one gives other bytes than the single writes.
        const QByteArray file = "; top\r\n"
                                "[A]\r\n"
                                "X = 1\r\n"
                                "dup=first\r\n"
                                "DUP=second\r\n"
                                "\r\n"
                                "[B]\r\n"
                                "Y=2\r\n"
                                "[a]\r\n"
                                "X=later\r\n";
        QTest::newRow("edits in two sections")
            << file << Writes{{"A", "x", "10"}, {"B", "Y", "20"}, {"a", "DUP", "d"}};
        // N1 and N3 go to section A with a write to B between them. They must still follow one
        // another as N1, N3 in A.
        QTest::newRow("keys added to one section keep their order")
            << file << Writes{{"A", "N1", "1"}, {"B", "N2", "2"}, {"A", "N3", "3"}};
        // The third write names "c", which is the section C that the first one added. L belongs
        // under it, before section D, and not into a third new section.
        QTest::newRow("new sections after the last line, in order")
            << file << Writes{{"C", "K", "1"}, {"D", "K", "2"}, {"c", "L", "3"}};
        // A later write must find what an earlier one in the batch did: X ends as b, and New is
        // one line holding d, not two lines.
        QTest::newRow("a key written twice")
            << file
            << Writes{{"A", "X", "a"}, {"A", "x", "b"}, {"A", "New", "c"}, {"A", "NEW", "d"}};
        QTest::newRow("blanks before a value rewritten")
            << file
            << Writes{{"A", "X", "  a"}, {"A", "X", "b"}, {"E", "K", " c"}, {"E", "K", "d"}};
        // The unfinished last line has to be ended before Y can follow it. X is changed after
        // those insertions, so its place in the text must not have been lost.
        QTest::newRow("last line without a line end")
            << QByteArray("[A]\nX=1") << Writes{{"A", "Y", "2"}, {"B", "Z", "3"}, {"A", "X", "0"}};
        QTest::newRow("header as the last line")
            << QByteArray("[B]\n[A]") << Writes{{"A", "Y", "2"}, {"B", "Z", "3"}};
        QTest::newRow("lone carriage returns")
            << QByteArray("[A]\rX=1\r[B]\rY=2\r") << Writes{{"A", "Z", "3"}, {"B", "Y", "4"}};
        QTest::newRow("empty file")
            << QByteArray()
            << Writes{
                   {"LV", "1Pa_Data", "11"}, {"LV", "1Pa_Pos", "3988"}, {"POWERSYNC", "FEQ", "50"}};
        QTest::newRow("keys before any section")
            << QByteArray("K=top\n[A]\nX=1\n") << Writes{{"A", "K", "in"}, {"A", "X", "2"}};
    }
    void writeStrings() {
        QFETCH(QByteArray, before);
        QFETCH(Writes, writes);
        QTemporaryDir one;
        // Two folders with the same starting file: one takes the writes singly, the other as a
        // batch.
        QTemporaryDir batch;
        put(one.filePath("adjust.ini"), before);
        put(batch.filePath("adjust.ini"), before);
        Profile byOne = in(one.path());
        for (const ProfileWrite& w : writes)
            QVERIFY(byOne.writeString("adjust.ini", w.section, w.key, w.value));

        // Watches the batch folder from after its file was put there, so the renames seen are
        // those of the batch.
        RenameCounter renames(batch.path());
        QVERIFY(in(batch.path()).writeStrings("adjust.ini", writes));
        // A single rename means readers see the old file or the finished one, and no state with
        // part of the batch in it.
        QCOMPARE(renames.count("adjust.ini"), 1);
        QCOMPARE(get(batch.filePath("adjust.ini")), get(one.filePath("adjust.ini")));
    }

    // A batch is stored whole or not at all.
    void writeStringsAllOrNothing() {
        QTemporaryDir dir;
        const QByteArray before = "[A]\r\nK=0\r\n";
        put(dir.filePath("x.ini"), before);
        Profile profile = in(dir.path());
        // The first entry is valid and the second has a line feed in its value. K must stay 0, so
        // nothing may be stored before the whole batch has been checked.
        QVERIFY(!profile.writeStrings("x.ini", {{"A", "K", "1"}, {"A", "L", "two\nlines"}}));
        QCOMPARE(get(dir.filePath("x.ini")), before);
        // Now both entries could be stored, but the file is read-only; the second would also need
        // a new section, and neither may appear.
        QVERIFY(QFile::setPermissions(dir.filePath("x.ini"), QFile::ReadOwner));
        QVERIFY(!profile.writeStrings("x.ini", {{"A", "K", "1"}, {"B", "L", "2"}}));
        QCOMPARE(get(dir.filePath("x.ini")), before);
        // A batch without entries succeeds and makes no file.
        QVERIFY(profile.writeStrings("none.ini", {}));
        QVERIFY(!QFileInfo::exists(dir.filePath("none.ini")));
    }

    // A file larger than a settings file is (a sparse one costs no disk)
    // reads as missing, at once and without holding it in memory, and is
    // never written, nor a file that a write would make that large.
    void tooLarge_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("exists");
        const auto max = qint64(MaxProfileBytes);
        // At the limit the file can still be read. K=1 becoming K=22 would add one byte and a new
        // key N a whole line, so both writes below are refused for the size they would lead to.
        QTest::newRow("at the limit, a write would pass it") << max << "1" << true;
        QTest::newRow("one byte over") << max + 1 << "dflt" << false;
        QTest::newRow("100 GB") << (qint64(100) << 30) << "dflt" << false;
    }
    void tooLarge() {
        QFETCH(qint64, size);
        QFETCH(QString, read);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        // Spelled with a capital while the profile is asked for adjust.ini, so finding the name
        // without regard to case is part of these rows too.
        const QString file = dir.filePath("Adjust.ini");
        sparse(file, "[A]\nK=1\n", size);
        Profile profile = in(dir.path());
        QCOMPARE(profile.readString("adjust.ini", "A", "K", "dflt"), read);
        QCOMPARE(ProfileReader(profile, "adjust.ini").readString("A", "K", "dflt"), read);
        QCOMPARE(profile.exists("adjust.ini"), exists);
        QVERIFY(!profile.writeString("adjust.ini", "A", "K", "22"));
        QVERIFY(!profile.writeStrings("adjust.ini", {{"A", "K", "2"}, {"A", "N", "9"}}));
        // Size and first bytes are compared instead of the content, which for the largest row
        // would be about 107 thousand million bytes. The head "[A]\nK=1\n" is 8 bytes long.
        QCOMPARE(QFileInfo(file).size(), size);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(8), QByteArray("[A]\nK=1\n"));
        QCOMPARE(QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), {});
    }

    // A file of millions of short sections or keys, within the size limit,
    // reads as any other: the reader holds about one copy of its bytes, and of
    // its names only the ones asked.
    void manyNamesHeldOnce_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("line"); // %1: its number
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("key"); // in [A]
        QTest::addColumn<QString>("read");
        QTest::newRow("short sections")
            << QByteArray() << QByteArray("[S%1]\r\n") << QByteArray("[A]\r\nK=1\r\n") << "K"
            << "1";
        QTest::newRow("short keys in the section read")
            << QByteArray("[A]\r\n") << QByteArray("K%1=1\r\n") << QByteArray("K=2\r\n") << "k"
            << "2";
        QTest::newRow("short keys, the one read missing")
            << QByteArray("[A]\r\n") << QByteArray("K%1=1\r\n") << QByteArray() << "K"
            << "dflt";
    }
    void manyNamesHeldOnce() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, tail);
        QFETCH(QString, key);
        QFETCH(QString, read);
        {
            // Allocates a mebibyte and looks whether the count grows by it. Under another
            // allocator, such as a memory checker's, it may not, and the later measurement would
            // pass without meaning anything.
            const std::size_t before = heapBytes();
            const std::vector<char> probe(std::size_t(1) << 20, 'x');
            if (heapBytes() < before + probe.size())
                QSKIP("the heap in use cannot be measured here");
        }
        constexpr qsizetype Size = 16 * 1024 * 1024;
        QByteArray content = head;
        // Reserved at once, so that building 16 MiB from lines of a few bytes does not copy the
        // text again and again.
        content.reserve(Size + tail.size());
        // QByteArray has no arg(), so the number is put in by hand: "[S%1]\r\n" has its mark at 2,
        // which gives "[S", the number and, from 4 on, "]\r\n".
        const qsizetype mark = line.indexOf("%1");
        for (int i = 0; content.size() < Size; ++i)
            content += line.left(mark) + QByteArray::number(i) + line.mid(mark + 2);
        content += tail;
        QTemporaryDir dir;
        put(dir.filePath("adjust.ini"), content);
        const Profile profile = in(dir.path());

        // content is already on the heap and stays there, so the difference measured below is what
        // the reader holds and not the test's own copy.
        const std::size_t before = heapBytes();
        const ProfileReader reader(profile, "adjust.ini");
        QCOMPARE(reader.readString("a", key, "dflt"), read);
        // S1 exists in the first row, without a key K, and does not exist in the others. Both ways
        // lead to the default, and the lookup itself must not make the reader keep much more.
        QCOMPARE(reader.readString("S1", "K", "dflt"), "dflt");
        const qint64 held = qint64(heapBytes()) - qint64(before);
        // One copy and half of another are allowed: for 16 MiB that is 24 MiB. Holding the text
        // twice would take 32 MiB and fail, and so would an entry for each of the many names.
        QVERIFY2(
            held < content.size() * 3 / 2,
            qPrintable(
                QStringLiteral("%1 bytes held for a file of %2").arg(held).arg(content.size())));
    }

    // A symbolic link is followed only when it belongs to the profile's user
    // or to root, every link of a chain; another user's link reads as missing
    // and is never written through. Needs root to give links away.
    void linkOwners_data() {
        QTest::addColumn<uid_t>("writer");
        QTest::addColumn<std::vector<uid_t>>("links"); // owners, from adjust.ini on
        QTest::addColumn<bool>("followed");
        const uid_t user = 1000;
        const uid_t other = 65534;
        QTest::newRow("the user's") << user << std::vector<uid_t>{user} << true;
        QTest::newRow("root's") << user << std::vector<uid_t>{0} << true;
        QTest::newRow("another user's") << user << std::vector<uid_t>{other} << false;
        QTest::newRow("another user's, root writes")
            << uid_t(0) << std::vector<uid_t>{other} << false;
        // The first owner is the link at adjust.ini and the next the one it leads to. Checking the
        // first link alone would accept this row, and checking the last alone would accept the one
        // after it.
        QTest::newRow("the user's, then another's")
            << user << std::vector<uid_t>{user, other} << false;
        QTest::newRow("another's, then the user's")
            << user << std::vector<uid_t>{other, user} << false;
        QTest::newRow("the user's, then root's") << user << std::vector<uid_t>{user, 0} << true;
    }
    void linkOwners() {
        if (::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        QFETCH(uid_t, writer);
        QFETCH(std::vector<uid_t>, links);
        QFETCH(bool, followed);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("private"));
        const QString target = dir.filePath("private/settings.ini");
        const QByteArray before = "[A]\r\nK=1\r\n";
        put(target, before);
        // The file itself belongs to the profile's user in each row, so the owners of the links
        // are what decides.
        QCOMPARE(::chown(QFile::encodeName(target).constData(), writer, writer), 0);
        // adjust.ini -> link1 -> ... -> private/settings.ini
        QString next = "private/settings.ini";
        // Goes backwards, because each link needs the name of the one after it. With two links,
        // link1 is made first and leads to the settings, then adjust.ini leads to link1. The test
        // before the decrement ends the loop at 0 without the unsigned index wrapping.
        for (std::size_t i = links.size(); i-- > 0;) {
            const QString name = i == 0 ? "adjust.ini" : QString("link%1").arg(i);
            QVERIFY(QFile::link(next, dir.filePath(name)));
            // lchown() changes the link itself, where chown() would follow it and change the
            // settings file.
            QCOMPARE(
                ::lchown(QFile::encodeName(dir.filePath(name)).constData(), links[i], links[i]), 0);
            next = name;
        }

        Profile profile(QFile::encodeName(dir.path()).toStdString(), writer);
        QCOMPARE(profile.readString("adjust.ini", "A", "K", "dflt"), followed ? "1" : "dflt");
        QCOMPARE(profile.exists("adjust.ini"), followed);
        // One write: the replacement belongs to the process, not to `writer`.
        QCOMPARE(profile.writeStrings("adjust.ini", {{"A", "N", "9"}, {"A", "M", "8"}}), followed);
        // One "<link>" per link shows that the chain is intact after a write, and the text behind
        // it shows whether the write went through.
        QCOMPARE(describe(dir.filePath("adjust.ini")),
                 QByteArray("<link>").repeated(qsizetype(links.size())) +
                     (followed ? before + "N=9\r\nM=8\r\n" : before));
    }

    // The lock beside a settings file is never opened through a link, which
    // another user could plant in a folder that others can write.
    void lockIsNotTakenThroughALink() {
        QTemporaryDir dir;
        put(dir.filePath("adjust.ini"), "[A]\r\nK=1\r\n");
        // The link's target does not exist. An open that followed the link and created the file
        // would make "elsewhere", which the check after the write looks for.
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath(".adjust.ini.lock")));
        Profile profile = in(dir.path());
        QVERIFY(!profile.writeString("adjust.ini", "A", "K", "2"));
        QVERIFY(!QFileInfo::exists(dir.filePath("elsewhere")));
        // Reading does not depend on the lock: the value is available although no write can get
        // through.
        QCOMPARE(profile.readString("adjust.ini", "A", "K", "dflt"), "1");
    }

    // Whoever holds a file's lock, and for however long, a write waits for
    // it a bounded time and then fails, leaving the file as it was; the
    // holder may be any user who can open the lock file, even read-only, or
    // our own program stopped in the middle of its write. A holder that lets
    // go within the wait is waited for.
    void heldLockBoundsTheWrite_data() {
        QTest::addColumn<Holder>("holder");
        QTest::addColumn<bool>("written");
        QTest::newRow("read-write descriptor") << Holder::ReadWrite << false;
        QTest::newRow("read-only descriptor") << Holder::ReadOnly << false;
        QTest::newRow("stopped writer") << Holder::StoppedWriter << false;
        QTest::newRow("lets go within the wait") << Holder::Brief << true;
    }
    void heldLockBoundsTheWrite() {
        QFETCH(Holder, holder);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString file = dir.filePath("adjust.ini");
        put(file, "[A]\r\nK=1\r\n");
        Profile profile = in(dir.path());
        QVERIFY(profile.writeString("adjust.ini", "A", "K", "1")); // makes the lock file
        const QString lock = QFile::decodeName(profile.lockPath("adjust.ini").c_str());

        // Declared before the guard, so the guard runs first on leaving and the holder is dead
        // before its QProcess is destroyed. SIGKILL also ends a process that is stopped.
        QProcess p;
        const auto release = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(30000);
        });
        if (holder == Holder::StoppedWriter) {
            p.start(PROFILE_WRITER, {"flip", file, "VIDEO", "V", "200000"});
            QVERIFY(p.waitForStarted(30000));
            // The writer runs in a loop, and this returns once it is stopped with the lock in its
            // hands. The loop has added a section VIDEO by then.
            QVERIFY(stopWhileHolding(p, profile.lockPath("adjust.ini")));
        } else {
            p.start(PROFILE_WRITER, {"hold", lock, holder == Holder::ReadOnly ? "ro" : "rw",
                                     holder == Holder::Brief ? "300" : "0"});
            // The holder prints its line when it has the lock. Starting the write without waiting
            // for that could let the write get in first.
            QVERIFY(p.waitForReadyRead(30000));
            QCOMPARE(p.readLine(), "held\n");
        }
        // Read after the holder is in place, since the stopped writer has changed the file from
        // what the test put there.
        const QByteArray before = get(file);

        // In a thread of its own: a write that waits for ever fails the test
        // rather than hanging it.
        auto write = std::async(std::launch::async,
                                [&] { return profile.writeString("adjust.ini", "A", "K", "2"); });
        // Remembered here and checked later. Leaving the test now would destroy the future, and
        // one made by std::async waits in its destructor for the write to end.
        const bool returned = write.wait_for(HeldUpWriteEnds) == std::future_status::ready;
        if (!returned) {
            p.kill(); // lets go of the lock, so that the write can end
            QVERIFY(p.waitForFinished(30000));
        }
        // Fetched before the checks, so the thread is done before any of them can leave the test.
        const bool ok = write.get();
        QVERIFY2(returned, "the write waited for the holder");
        QCOMPARE(ok, written);
        if (written)
            QCOMPARE(get(file), "[A]\r\nK=2\r\n");
        else
            QCOMPARE(get(file), before);
    }

    // A writer reads the file and makes its replacement without the lock: a
    // change of the file in the meantime, by an editor writing into it or
    // saving another file in its place, has it read the file again and write
    // into what it now holds, losing nothing of the change.
    void changedFileIsReadAgain_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("grown in place")
            << Change::Append << QByteArray("[A]\r\nK=2\r\nL=1\r\nM=1\r\n");
        // The size stays the same, so a writer that compared sizes alone would miss this change
        // and put the old L=1 back.
        QTest::newRow("same size, written in place")
            << Change::SameSize << QByteArray("[A]\r\nK=2\r\nL=9\r\n");
        QTest::newRow("another file in its place")
            << Change::Replace << QByteArray("[A]\r\nK=2\r\nL=5\r\n");
    }
    void changedFileIsReadAgain() {
        QFETCH(Change, change);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath("adjust.ini");
        put(file, "[A]\r\nK=1\r\nL=1\r\n");
        Profile profile = in(dir.path());
        // Holds the writer at the lock until the file has changed.
        auto held = std::make_unique<FileLock>(profile.lockPath("adjust.ini"), FileLock::Mode::Try);
        // The lock has to be in the test's hands before the write starts; otherwise the write
        // could finish before the file is changed.
        QVERIFY(held->held());
        auto write = std::async(std::launch::async,
                                [&] { return profile.writeString("adjust.ini", "A", "K", "2"); });
        // Its replacement is made after it read the file.
        const QDeadlineTimer deadline(30000);
        // The temporary file shows that the writer has read the old content and prepared its
        // replacement. A change made before that would simply be read, and reading again would not
        // be tested.
        while (QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden).isEmpty()) {
            QVERIFY(!deadline.hasExpired());
            QThread::msleep(1);
        }
        QThread::msleep(20); // a later time stamp, however coarse the file system's clock
        QFile edited(file);
        switch (change) {
        case Change::Append:
            QVERIFY(edited.open(QIODevice::Append));
            QCOMPARE(edited.write("M=1\r\n"), 5);
            break;
        case Change::SameSize:
            QVERIFY(edited.open(QIODevice::ReadWrite));
            // "[A]\r\n" takes bytes 0 to 4 and "K=1\r\n" 5 to 9, so L is at 10, '=' at 11 and its
            // value at 12. Opening for reading and writing keeps the rest of the file.
            QVERIFY(edited.seek(12));
            QCOMPARE(edited.write("9"), 1);
            break;
        case Change::Replace:
            // Written beside the file and renamed over it, as many editors save. The path then
            // names another file, though its size is that of the old one.
            put(file + ".new", "[A]\r\nK=1\r\nL=5\r\n");
            QVERIFY(std::rename(QFile::encodeName(file + ".new"), QFile::encodeName(file)) == 0);
            break;
        }
        // Closing writes out what QFile has buffered, so it must come before the lock is released,
        // or the writer could look at the file before the change is in it. In the Replace case
        // nothing was opened and this does nothing.
        edited.close();
        // Lets the waiting writer go on, which now has to notice that its replacement is out of
        // date.
        held.reset();
        QVERIFY(write.get());
        // K carries the writer's value and L or M the editor's. Losing either change would give
        // other bytes.
        QCOMPARE(get(file), expected);
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), {});
    }

    // A lock file that we may read but not write (in a shared folder, one
    // that another engineer's program made) still serialises our writes; a
    // named pipe in its place does not hold the write up.
    void lockFileWeMayOnlyReadIsTaken_data() {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("file") << false;
        QTest::newRow("named pipe") << true;
    }
    void lockFileWeMayOnlyReadIsTaken() {
        QFETCH(bool, pipe);
        // Permissions do not hold root back, so the lock file would not be one it may only read.
        if (geteuid() == 0)
            QSKIP("root opens any file for writing");
        QTemporaryDir dir;
        put(dir.filePath("adjust.ini"), "[A]\r\nK=1\r\n");
        Profile profile = in(dir.path());
        const QString lock = QFile::decodeName(profile.lockPath("adjust.ini").c_str());
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        else
            put(lock, {});
        // Read permission alone, set after the file or pipe was made, so that opening it for
        // writing fails for the test's user.
        QVERIFY(
            QFile::setPermissions(lock, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        auto write = std::async(std::launch::async,
                                [&] { return profile.writeString("adjust.ini", "A", "K", "2"); });
        if (write.wait_for(HeldUpWriteEnds) != std::future_status::ready) {
            // A writer lets the open go on.
            QVERIFY(QFile::setPermissions(lock, QFile::ReadOwner | QFile::WriteOwner));
            // Opening the pipe for writing releases an open for reading that is blocked on it.
            // Without this the thread would not end, and neither would the test.
            QFile unblock(lock);
            QVERIFY(unblock.open(QIODevice::WriteOnly));
            write.wait();
            QFAIL("the write waited for the pipe");
        }
        QVERIFY(write.get());
        QCOMPARE(get(dir.filePath("adjust.ini")), "[A]\r\nK=2\r\n");
        if (pipe)
            return;

        // The second half shows that the read-only lock file is really used: while another process
        // holds it, a write has to fail and leave K at 2.
        QProcess holder;
        holder.start(PROFILE_WRITER, {"hold", lock, "ro", "0"});
        QVERIFY(holder.waitForReadyRead(30000));
        QVERIFY(!profile.writeString("adjust.ini", "A", "K", "3"));
        holder.kill();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(get(dir.filePath("adjust.ini")), "[A]\r\nK=2\r\n");
    }

    // The default Windows directory, made by the suite for one engineer, is
    // theirs alone; one that exists, and one the engineer chose, keep the
    // rights they have or would have.
    void defaultWindowsDirectoryIsPrivate_data() {
        // The first three columns choose the place, whether it is there beforehand, and which call
        // makes it; mode is the permission bits expected afterwards.
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("existed");
        QTest::addColumn<bool>("byWrite"); // else made for the sockets
        QTest::addColumn<int>("mode");
        QTest::newRow("default, made by a write") << false << false << true << 0700;
        QTest::newRow("default, made for the sockets") << false << false << false << 0700;
        QTest::newRow("default that exists") << false << true << true << 0755;
        QTest::newRow("chosen, made by a write") << true << false << true << 0755;
        QTest::newRow("chosen, made for the sockets") << true << false << false << 0755;
    }
    void defaultWindowsDirectoryIsPrivate() {
        QFETCH(bool, chosen);
        QFETCH(bool, existed);
        QFETCH(bool, byWrite);
        QFETCH(int, mode);
        QTemporaryDir home;
        const QString windir = chosen ? home.filePath("chosen") : home.filePath(".config/halvorn");
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldWindir = qgetenv("HALVORN_WINDIR");
        // Fixes what a folder made without special care gets: 0777 without 022 is 0755. The 0700
        // of the default folder must therefore come from the code that makes it.
        const mode_t oldMask = ::umask(022);
        // Mask and environment belong to the process, so they are put back on every way out of the
        // test, a failed check included.
        const auto restore = qScopeGuard([&] {
            ::umask(oldMask);
            qputenv("HOME", oldHome);
            qputenv("HALVORN_WINDIR", oldWindir);
        });
        qputenv("HOME", QFile::encodeName(home.path()));
        if (chosen)
            qputenv("HALVORN_WINDIR", QFile::encodeName(windir));
        else
            qunsetenv("HALVORN_WINDIR");
        if (existed)
            QVERIFY(QDir().mkpath(windir));

        if (byWrite) {
            // A Profile made without a folder takes it from the environment set above, so the
            // object is made here and not earlier.
            QVERIFY(Profile().writeString("adjust.ini", "A", "K", "1"));
            QCOMPARE(get(windir + "/adjust.ini"), "[A]\r\nK=1\r\n");
        } else {
            // Asking for the runtime directory is enough to create it. It lies inside the Windows
            // directory, which is made on the way and whose mode is compared below.
            QCOMPARE(halvorn::platform::runtimeDirectory(),
                     std::filesystem::path(QFile::encodeName(windir + "/.run").toStdString()));
        }
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(windir).constData(), &st), 0);
        // st_mode also holds the file type; the mask leaves the permission bits and the three
        // special bits above them.
        QCOMPARE(int(st.st_mode & 07777), mode);
    }

    void missingFileReadsDefaults() {
        QTemporaryDir dir;
        const Profile profile = in(dir.filePath("no such folder"));
        QCOMPARE(profile.readString("colmgr.ini", "OKB", "PORT", "COM2"), "COM2");
        // Blanks at the end of the default are cut off, as they are from a value in a file.
        QCOMPARE(profile.readString("colmgr.ini", "OKB", "PORT", "COM2  "), "COM2");
        QCOMPARE(profile.readInt("stigma.ini", "30kV", "WD6-X", 2048), 2048);
        QVERIFY(!profile.exists("colmgr.ini"));
    }

    void readInt_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << QByteArray("K=42") << 42;
        QTest::newRow("digits then letters") << QByteArray("K=42A") << 42;
        // A value that is there but does not start with a number counts as 0. The default of 7 is
        // for a missing key or an empty value, as the last two rows show.
        QTest::newRow("no digits") << QByteArray("K=abc") << 0;
        QTest::newRow("negative") << QByteArray("K=-17") << -17;
        QTest::newRow("plus") << QByteArray("K=+5") << 5;
        // The digits must follow the sign directly, so "- 5" has no number and gives 0.
        QTest::newRow("blank after sign") << QByteArray("K=- 5") << 0;
        QTest::newRow("fraction cut") << QByteArray("K=3.9") << 3;
        QTest::newRow("quoted and blank") << QByteArray("K=\" 33\"") << 33;
        // 4294967295 is 2^32 - 1, all 32 bits set, which is -1 in a signed int. The value wraps
        // and is neither limited nor refused.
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
        // Made from the original by one replacement, so all other bytes are expected back, among
        // them the key's own spelling, the blanks around '=' and the PORT of section STAGE.
        QByteArray edited = colmgr;
        edited.replace("PORT = COM1", "PORT = COM4");
        QTest::newRow("edit in place keeps the rest") << colmgr << "okb"
                                                      << "port"
                                                      << "COM4" << edited;
        // The line changed is the one a read would return. Changing the second would leave the old
        // value in force.
        QTest::newRow("first duplicate replaced") << QByteArray("[A]\nK=1\nk=2\n") << "A"
                                                  << "K"
                                                  << "9" << QByteArray("[A]\nK=9\nk=2\n");
        // The quotes belong to the old value and go with it.
        QTest::newRow("quoted value replaced")
            << QByteArray("[POWERSYNC]\r\nFEQ=\" 50\"\r\n") << "POWERSYNC"
            << "FEQ"
            << "60" << QByteArray("[POWERSYNC]\r\nFEQ=60\r\n");
        // Z goes right after X, before the blank line and the comment, which stay with section B
        // that they introduce.
        QTest::newRow("key added after the section's last key")
            << QByteArray("[A]\r\nX=1\r\n\r\n; b\r\n[B]\r\nY=2\r\n") << "A"
            << "Z"
            << "3" << QByteArray("[A]\r\nX=1\r\nZ=3\r\n\r\n; b\r\n[B]\r\nY=2\r\n");
        QTest::newRow("key added to an empty section") << QByteArray("[A]\n[B]\nY=2\n") << "A"
                                                       << "Z"
                                                       << "3" << QByteArray("[A]\nZ=3\n[B]\nY=2\n");
        // The last line is ended first, or the result would be "X=1Y=2" on one line. The added
        // line gets a line end too.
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
        // The later section [a] does have a K, but a read would not look there, so the key is
        // added to the first section and the later one stays as it is.
        QTest::newRow("only the first section of a name")
            << QByteArray("[A]\nX=1\n[a]\nK=1\n") << "A"
            << "K"
            << "2" << QByteArray("[A]\nX=1\nK=2\n[a]\nK=1\n");
        // The new value is stored as the single byte 0xe9, and the 0xb0 of another line passes
        // through unchanged. Converting the file to UTF-8 would turn both into two bytes.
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
        // Reads the value back through the same profile, so what a write stores is also what the
        // next read finds.
        QCOMPARE(profile.readString("colmgr.ini", section, key, {}), value);
    }

    void writeCreatesFolderFileAndSection() {
        QTemporaryDir dir;
        // Neither "new" nor "windows" exists, so the write has to make both levels before it can
        // make the file.
        const QString windir = dir.filePath("new/windows");
        qputenv("HALVORN_WINDIR", QFile::encodeName(windir));
        Profile profile;
        QCOMPARE(profile.directory(), halvorn::platform::windowsDirectory());
        QVERIFY(!profile.exists("adjust.ini"));
        QVERIFY(profile.writeString("adjust.ini", "POWERSYNC", "FEQ", "60"));
        QVERIFY(profile.exists("adjust.ini"));
        QCOMPARE(get(windir + "/adjust.ini"), QByteArray("[POWERSYNC]\r\nFEQ=60\r\n"));
        // Nothing else visible may lie in the new folder; the lock file is hidden and not counted.
        QCOMPARE(visibleFiles(windir), QStringList{"adjust.ini"});
    }

    void fileNameMatchedWithoutCase() {
        QTemporaryDir dir;
        put(dir.filePath("Adjust.ini"), "[VIDEO]\r\nBRIGHTNESS=120\r\n");
        Profile profile = in(dir.path());
        QVERIFY(profile.exists("adjust.ini"));
        // path() answers with the spelling found on disk, so a write goes into that file and does
        // not make a second one beside it.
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
        // A full path is used where it points and not looked up in the profile's folder. Its last
        // part is still matched without case: borage.ini finds Borage.ini.
        const QString path = current.filePath("borage.ini");
        QCOMPARE(profile.readInt(path, "System", "Count", 1), 2);
        QVERIFY(profile.writeString(path, "List", "Name1", "/usr/bin/true"));
        QCOMPARE(profile.readString(current.filePath("BORAGE.INI"), "list", "name1", {}),
                 "/usr/bin/true");
        QVERIFY(visibleFiles(windir.path()).isEmpty());
    }

    void existsOnlyForFiles() {
        QTemporaryDir dir;
        // A folder may have the name of a settings file, and exists() must not take it for one.
        QVERIFY(QDir(dir.path()).mkdir("colmgr.ini"));
        QVERIFY(!in(dir.path()).exists("colmgr.ini"));
    }

    void unstorableWriteRefused_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Stored as it is, this value would add a second line, X=2, and so set a key nobody asked
        // for.
        QTest::newRow("line feed in value") << "A"
                                            << "K"
                                            << "1\nX=2";
        QTest::newRow("carriage return in value") << "A"
                                                  << "K"
                                                  << "1\rX";
        // U+03A9 lies above 0xFF and has no byte in Latin-1. Writing a substitute would change the
        // value silently.
        QTest::newRow("not Latin-1") << "A"
                                     << "K"
                                     << "\u03a9";
        QTest::newRow("line feed in section") << "A]\n[B"
                                              << "K"
                                              << "1";
        // The name is blank, and nothing is left of it once the blanks are trimmed.
        QTest::newRow("empty section") << " "
                                       << "K"
                                       << "1";
        QTest::newRow("empty key") << "A"
                                   << ""
                                   << "1";
        // The line would be K=L=1, which reads back as key K with the value L=1.
        QTest::newRow("'=' in key") << "A"
                                    << "K=L"
                                    << "1";
        // A line that starts with ';' is a comment, so the key could be written but not read
        // again.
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
        // "plain" is a file, so no folder of that name can be made and x.ini cannot be created
        // under it.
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
        // The file itself could be written, but no temporary file can be made beside it without
        // write permission for the folder. The write must fail and not fall back to writing into
        // the file.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const bool written = in(folder).writeString("adjust.ini", "POWERSYNC", "FEQ", "60");
        // Put back before the checks, which may leave the test early; the temporary folder could
        // not be deleted while its subfolder allows no changes.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written);
        QCOMPARE(get(folder + "/adjust.ini"), "[POWERSYNC]\r\nFEQ=50\r\n");
    }

    // Writers in processes of their own, each writing its keys one by one, at
    // once: every write succeeds and no key is lost. Without the lock writers
    // read the same old file and each drops the others' keys; with a write of
    // a large file under the lock throughout, they gave up waiting for each
    // other. Half of them spell the name with a capital.
    void concurrentWritersLoseNothing_data() {
        QTest::addColumn<QByteArray>("initial");
        QTest::addColumn<int>("writers");
        QTest::addColumn<int>("count");
        QTest::newRow("new file") << QByteArray() << 4 << 40;
        QByteArray large = "[MAG]\r\n";
        // The 64 bytes of room are for the last line, which may pass the limit: with a six-digit
        // number it has 4 + 6 + 6 + 40 + 2 = 58 bytes.
        large.reserve(50'000'000 + 64);
        for (int i = 0; large.size() < 50'000'000; ++i)
            large += "STEP" + QByteArray::number(i) + "_Data=" + QByteArray(40, '7') + "\r\n";
        QTest::newRow("50 MB file") << large << 3 << 5;
    }
    void concurrentWritersLoseNothing() {
        QFETCH(QByteArray, initial);
        QFETCH(int, writers);
        QFETCH(int, count);
        QTemporaryDir dir;
        const QString file = dir.filePath("adjust.ini");
        if (!initial.isEmpty())
            put(file, initial);
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < writers; ++w) {
            auto& p = processes.emplace_back(std::make_unique<QProcess>());
            // Key names carry the writer's number, so no two processes write the same key and a
            // missing one can be traced. Odd writers use the spelling with the capital, which must
            // lead to the same file and lock.
            p->start(PROFILE_WRITER, {"keys", dir.filePath(w % 2 ? "Adjust.ini" : "adjust.ini"),
                                      "LV", QString("W%1_").arg(w), QString::number(count)});
        }
        // The processes already run side by side; waiting for them in turn does not put them in
        // order.
        for (auto& p : processes)
            p->waitForFinished(240000);
        for (auto& p : processes) {
            QCOMPARE(p->state(), QProcess::NotRunning);
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0); // every write reported success
        }
        // One visible file means the two spellings did not end up as two files.
        QCOMPARE(visibleFiles(dir.path()).size(), 1);
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), {});
        const QByteArray written = get(file);
        QVERIFY(written.startsWith(initial)); // the added section follows
        const ProfileReader reader(in(dir.path()), "adjust.ini");
        for (int w = 0; w < writers; ++w) {
            // With 4 writers of 40 keys these are 160 lookups, W0_0 to W3_39, each with the value
            // v and its key number. One ProfileReader serves them all.
            for (int i = 0; i < count; ++i)
                QCOMPARE(reader.readString("LV", QString("W%1_%2").arg(w).arg(i), {}),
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
        // V is the last key, after 2000 others and in a section of its own. The expected files
        // thus differ at the end alone, and a file cut short anywhere matches none of them.
        head += "[VIDEO]\r\nV=";
        const QByteArray initial = head + "start\r\n";
        put(file, initial);
        const int size = 100000;
        const QByteArray withA = head + QByteArray(size, 'A') + "\r\n";
        const QByteArray withB = head + QByteArray(size, 'B') + "\r\n";
        // Stands in for the function of the same name above: a failure reports the round and the
        // size, not more than 100 thousand bytes of content.
        const auto describe = [](int round, const QByteArray& seen) {
            return QString("round %1: %2 bytes").arg(round).arg(seen.size()).toLocal8Bit();
        };

        for (int round = 0; round < 10; ++round) {
            QProcess p;
            p.start(PROFILE_WRITER, {"flip", file, "VIDEO", "V", QString::number(size)});
            QVERIFY(p.waitForStarted(30000));
            // Between 2 and 5 completed writes are awaited, so the kill comes after a varying
            // number of them.
            const int wanted = 2 + QRandomGenerator::global()->bounded(4);
            const QDeadlineTimer deadline(60000);
            for (int writes = 0; writes < wanted;) {
                const QByteArray seen = get(file);
                // The starting content is allowed here because the first write of the first round
                // may not be done yet. A half-written or mixed file equals none of the three.
                QVERIFY2(seen == withA || seen == withB || seen == initial,
                         describe(round, seen).constData());
                QCOMPARE(p.state(), QProcess::Running);
                QVERIFY(!deadline.hasExpired());
                // Each line the writer prints stands for a finished write. The wait is one
                // millisecond at most, so the file is read again and again while the writer works
                // on it.
                if (p.waitForReadyRead(1))
                    writes += int(p.readAllStandardOutput().count('\n'));
            }
            // Somewhere inside the next write.
            QTest::qSleep(QRandomGenerator::global()->bounded(5));
            // SIGKILL cannot be caught, so the writer gets no chance to tidy up or release its
            // lock.
            p.kill();
            QVERIFY(p.waitForFinished(30000));
            const QByteArray seen = get(file);
            // The starting content is no longer accepted: at least two writes were reported, so
            // the file must hold one of the two long values whole.
            QVERIFY2(seen == withA || seen == withB, describe(round, seen).constData());
        }
        Profile profile = in(dir.path());
        // A write after ten kills must still get the lock, and no temporary file of the dead
        // writers may be left once it is done.
        QVERIFY(profile.writeString("adjust.ini", "VIDEO", "V", "end"));
        QCOMPARE(get(file), head + "end\r\n");
        QCOMPARE(QDir(dir.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), {});
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
