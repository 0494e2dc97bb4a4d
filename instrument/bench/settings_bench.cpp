// Benchmark of the manager's start against the size of adjust.ini (not a
// test): the time until colmgr32 answers and the CPU time it spent by then,
// with an empty adjust.ini beside one of 50 MB whose scan magnification keys
// stand at its end, after a large section of other keys.
// Runs its own managers on scratch Windows directories and free ports.
#include "instrument/standin.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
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

QByteArray largeAdjust() {
    QByteArray data = "[LV]\r\n";
    data.reserve(LargeSize + 8192);
    for (int i = 0; data.size() < LargeSize; ++i)
        data += "STEP" + QByteArray::number(i) + "_Data=" + QByteArray(40, '7') + "\r\n";
    const char* sections[] = {"MAG", "SLOW1", "SLOW2", "SLOW3", "PHOTO1", "PHOTO2", "PHOTO3"};
    const char* keys[] = {"HORGAIN", "HOROFFSET", "VERTGAIN", "VERTOFFSET"};
    const char* ranges[] = {"1", "10", "100", "1000"};
    for (const char* section : sections) {
        data += QByteArray("[") + section + "]\r\n";
        for (const char* key : keys)
            for (const char* range : ranges)
                data += QByteArray(key) + range + "=100\r\n";
    }
    return data;
}

struct Start {
    double seconds = 0; // until the manager answers
    double cpu = 0;     // the manager's CPU time by then
};

bool startOnce(const QByteArray& adjust, Start& result) {
    QTemporaryDir windir;
    QFile file(windir.filePath(QStringLiteral("adjust.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(adjust) != adjust.size())
        return false;
    file.close();
    qputenv("HALVORN_WINDIR", windir.path().toLocal8Bit());
    instrument::StandIn standIn;
    const auto t0 = Clock::now();
    if (!standIn.start(600000)) {
        std::fprintf(stderr, "cannot start colmgr32: %s\n", qPrintable(standIn.errorString()));
        return false;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    result.cpu = cpuSeconds(standIn.process().processId());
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
    std::printf("%-28s %10lld bytes: answers after %.3f s, CPU %.3f s (median of %d)\n", name,
                static_cast<long long>(adjust.size()), median.seconds, median.cpu, Rounds);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (!report("empty adjust.ini", {}) || !report("50 MB adjust.ini", largeAdjust()))
        return 1;
    return 0;
}
