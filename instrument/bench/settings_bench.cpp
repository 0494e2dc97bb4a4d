// Benchmark of the settings files against their size (not a test), with an
// empty adjust.ini beside large ones whose scan magnification keys stand at
// their end: one of 50 MB after a large section of other keys, and two at the
// size limit after millions of short section headers, or of short keys in the
// first section read:
// - the manager's start: the time until colmgr32 answers, the CPU time it
//   spent and its peak memory by then (its own managers on scratch Windows
//   directories and free ports);
// - the 112 scan magnification values read one by one and from one reading
//   of the file;
// - the valve table's 78 keys written one by one and in one batch;
// - writers in processes of their own writing keys one by one at once, as
//   programs of the suite may: how long they take in all and how many of
//   their writes failed (none should) or are missing from the file.
#include "instrument/standin.h"
#include "platform/profile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace halvorn;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Rounds = 3;
constexpr qint64 LargeSize = 50 * 1024 * 1024;

// The manager's user and system CPU time so far, in seconds.
double cpuSeconds(qint64 pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold blanks, in its parentheses.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    if (fields.size() < 13)
        return -1;
    // utime and stime: fields 14 and 15 of the line, 12 and 13 after the name.
    return double(std::stoll(fields[11]) + std::stoll(fields[12])) / double(::sysconf(_SC_CLK_TCK));
}

// The keys that the manager reads at start and larkspur4_32's data window shows.
std::vector<std::pair<QString, QString>> scanMagKeys() {
    std::vector<std::pair<QString, QString>> keys;
    for (const char* section : {"MAG", "SLOW1", "SLOW2", "SLOW3", "PHOTO1", "PHOTO2", "PHOTO3"})
        for (const char* key : {"HORGAIN", "HOROFFSET", "VERTGAIN", "VERTOFFSET"})
            for (const char* range : {"1", "10", "100", "1000"})
                keys.emplace_back(QString::fromLatin1(section), QString::fromLatin1(key) + range);
    return keys;
}

// `open` (its last section `section`), up to `size` bytes with lines that
// `line(i)` gives, and then the scan magnification keys.
QByteArray adjustOf(const QByteArray& open, QString section, qint64 size,
                    const std::function<QByteArray(int)>& line) {
    QByteArray data = open;
    data.reserve(size + 8192);
    for (int i = 0; data.size() < size; ++i)
        data += line(i);
    for (const auto& [in, key] : scanMagKeys()) {
        if (in != section)
            data += '[' + in.toLatin1() + "]\r\n";
        section = in;
        data += key.toLatin1() + "=100\r\n";
    }
    return data;
}

QByteArray largeAdjust() {
    return adjustOf("[LV]\r\n", QStringLiteral("LV"), LargeSize, [](int i) {
        return "STEP" + QByteArray::number(i) + "_Data=" + QByteArray(40, '7') + "\r\n";
    });
}

// Room for the scan magnification keys below the size limit.
constexpr qint64 FullSize = qint64(platform::MaxProfileBytes) - 8192;

QByteArray manySections() {
    return adjustOf({}, {}, FullSize, [](int i) { return "[S" + QByteArray::number(i) + "]\r\n"; });
}

QByteArray manyKeys() {
    return adjustOf("[MAG]\r\n", QStringLiteral("MAG"), FullSize,
                    [](int i) { return "K" + QByteArray::number(i) + "=1\r\n"; });
}

bool putAdjust(const QTemporaryDir& windir, const QByteArray& adjust) {
    QFile file(windir.filePath(QStringLiteral("adjust.ini")));
    return file.open(QIODevice::WriteOnly) && file.write(adjust) == adjust.size();
}

// The manager's peak resident memory so far, in MB.
double peakMegabytes(qint64 pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return double(std::stoll(line.substr(6))) / 1024; // in kB
    }
    return -1;
}

struct Start {
    double seconds = 0; // until the manager answers
    double cpu = 0;     // the manager's CPU time by then
    double peak = 0;    // and its peak memory, in MB
};

bool startOnce(const QByteArray& adjust, Start& result) {
    QTemporaryDir windir;
    if (!putAdjust(windir, adjust))
        return false;
    qputenv("HALVORN_WINDIR", windir.path().toLocal8Bit());
    instrument::StandIn standIn;
    const auto t0 = Clock::now();
    if (!standIn.start(600000)) {
        std::fprintf(stderr, "cannot start colmgr32: %s\n", qPrintable(standIn.errorString()));
        return false;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    result.cpu = cpuSeconds(standIn.process().processId());
    result.peak = peakMegabytes(standIn.process().processId());
    standIn.stop();
    return true;
}

bool report(const char* name, const QByteArray& adjust) {
    std::vector<Start> starts;
    for (int i = 0; i < Rounds; ++i) {
        Start s;
        if (!startOnce(adjust, s))
            return false;
        starts.push_back(s);
    }
    std::sort(starts.begin(), starts.end(),
              [](const Start& a, const Start& b) { return a.seconds < b.seconds; });
    const Start& median = starts[starts.size() / 2];
    std::printf("%-28s %10lld bytes: answers after %.3f s, CPU %.3f s, peak %.0f MB (median of "
                "%d)\n",
                name, static_cast<long long>(adjust.size()), median.seconds, median.cpu,
                median.peak, Rounds);
    return true;
}

double secondsOf(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The valve table as the manager writes it after its valve adjustment.
std::vector<platform::ProfileWrite> valveTable() {
    std::vector<platform::ProfileWrite> table;
    for (int pa = 10; table.size() < 78; pa += 10) {
        const QString step = QString::number(pa) + QStringLiteral("Pa");
        table.push_back(
            {QStringLiteral("LV"), step + QStringLiteral("_Data"), QString::number(pa)});
        table.push_back({QStringLiteral("LV"), step + QStringLiteral("_Pos"), QString::number(pa)});
    }
    return table;
}

// One by one, only the first `few` keys: each costs as much as all of them
// from one reading.
constexpr size_t Few = 8;

bool reportReads(const char* name, const QByteArray& adjust) {
    QTemporaryDir windir;
    if (!putAdjust(windir, adjust))
        return false;
    const platform::Profile profile(QFile::encodeName(windir.path()).toStdString());
    const auto keys = scanMagKeys();
    int sum = 0;
    const double one = secondsOf([&] {
        for (size_t i = 0; i < Few; ++i)
            sum += profile.readInt(QStringLiteral("adjust.ini"), keys[i].first, keys[i].second, 0);
    });
    const double batch = secondsOf([&] {
        const platform::ProfileReader reader(profile, QStringLiteral("adjust.ini"));
        for (const auto& [section, key] : keys)
            sum += reader.readInt(section, key, 0);
    });
    std::printf("%-28s %zu values read one by one: %.3f s a value; all %zu from one reading: "
                "%.3f s (sum %d)\n",
                name, Few, one / Few, keys.size(), batch, sum);
    return true;
}

bool reportWrites(const char* name, const QByteArray& adjust) {
    QTemporaryDir windir;
    if (!putAdjust(windir, adjust))
        return false;
    platform::Profile profile(QFile::encodeName(windir.path()).toStdString());
    const auto table = valveTable();
    bool written = true;
    const double one = secondsOf([&] {
        for (size_t i = 0; i < Few; ++i)
            written = profile.writeString(QStringLiteral("adjust.ini"), table[i].section,
                                          table[i].key, table[i].value) &&
                      written;
    });
    const double batch = secondsOf(
        [&] { written = profile.writeStrings(QStringLiteral("adjust.ini"), table) && written; });
    if (!written)
        return false;
    std::printf("%-28s %zu keys written one by one: %.3f s a key; all %zu in one batch: %.3f s\n",
                name, Few, one / Few, table.size(), batch);
    return true;
}

constexpr int Writers = 3;
constexpr int KeysEach = 5;

QString writerKey(int writer, int i) {
    return QStringLiteral("W%1_%2").arg(writer).arg(i);
}

// One of the writers that reportConcurrentWrites starts, in a process of its
// own: its keys written one by one; the number of writes that failed.
int writeKeys(const QString& windir, int writer) {
    platform::Profile profile(QFile::encodeName(windir).toStdString());
    int failed = 0;
    for (int i = 0; i < KeysEach; ++i) {
        if (!profile.writeString(QStringLiteral("adjust.ini"), QStringLiteral("LV"),
                                 writerKey(writer, i), QString::number(i)))
            ++failed;
    }
    return failed;
}

bool reportConcurrentWrites(const char* name, const QByteArray& adjust) {
    QTemporaryDir windir;
    if (!putAdjust(windir, adjust))
        return false;
    std::vector<std::unique_ptr<QProcess>> writers;
    int failed = 0;
    const double seconds = secondsOf([&] {
        for (int w = 0; w < Writers; ++w) {
            auto& p = writers.emplace_back(std::make_unique<QProcess>());
            p->setProcessChannelMode(QProcess::ForwardedChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--write-keys"), windir.path(), QString::number(w)});
        }
        for (auto& p : writers) {
            const bool ended = p->waitForFinished(-1) && p->exitStatus() == QProcess::NormalExit;
            failed += ended ? p->exitCode() : KeysEach;
        }
    });
    const platform::ProfileReader reader(
        platform::Profile(QFile::encodeName(windir.path()).toStdString()),
        QStringLiteral("adjust.ini"));
    int missing = 0;
    for (int w = 0; w < Writers; ++w) {
        for (int i = 0; i < KeysEach; ++i)
            missing += reader.readString(QStringLiteral("LV"), writerKey(w, i), {}).isEmpty();
    }
    std::printf("%-28s %d writers of %d keys each at once: %.3f s in all, %d writes failed, "
                "%d keys missing\n",
                name, Writers, KeysEach, seconds, failed, missing);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && std::string(argv[1]) == "--write-keys")
        return writeKeys(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    if (!report("empty adjust.ini", {}))
        return 1;
    const std::pair<const char*, QByteArray (*)()> files[] = {
        {"50 MB adjust.ini", largeAdjust},
        {"64 MiB of section headers", manySections},
        {"64 MiB of keys", manyKeys},
    };
    for (const auto& [name, make] : files) {
        const QByteArray adjust = make();
        if (!report(name, adjust) || !reportReads(name, adjust) || !reportWrites(name, adjust) ||
            !reportConcurrentWrites(name, adjust))
            return 1;
    }
    return 0;
}
