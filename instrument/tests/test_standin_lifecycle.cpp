// The library and the manager coming and going: no manager, a stuck one, a
// stopped one, a restart, a slow start, a second manager for the same Windows
// directory, a library client that sends nonsense, and a flood of connections
// with few descriptors.
#include "instrument/protocol/call_wire.h"
#include "platform/local_address.h"
#include "instrument/standin.h"
#include "library_calls.h"
#include "link/colctl.h"
#include "link/video_frames.h"
#include "platform/windows_dir.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace halvorn;
using instrument::StandIn;
using test::num;

namespace {

namespace wire = instrument::wire;

std::string callSocketPath() {
    return (platform::runtimeDirectory() / wire::CallSocketName).string();
}

QString controlSocketPath() {
    return QString::fromStdString(
        (platform::runtimeDirectory() / wire::ControlSocketName).string());
}

// A socket at the library's address that accepts no calls: a hung manager.
class SilentListener {
public:
    SilentListener() {
        ::unlink(callSocketPath().c_str());
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto addr = platform::localAddress(callSocketPath());
        ok = addr && ::bind(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) == 0 &&
             ::listen(fd, 8) == 0;
    }
    ~SilentListener() {
        ::close(fd);
        ::unlink(callSocketPath().c_str());
    }
    // The connections made to it so far (taken now, so not counted again).
    int connectionsTaken() const {
        int count = 0;
        for (int c; (c = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
            ::close(c);
            ++count;
        }
        return count;
    }
    int fd = -1;
    bool ok = false;
};

int connectToCallSocket() {
    const auto addr = platform::localAddress(callSocketPath());
    if (!addr)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the manager closed the connection (end of stream) in time.
bool closedByManager(int fd) {
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    char c;
    return ::recv(fd, &c, 1, 0) == 0;
}

// Sends bytes on a library connection and reads one reply frame.
std::optional<wire::Reply> roundTrip(int fd, const std::string& bytes) {
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
        return std::nullopt;
    timeval tv{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    char header[4];
    if (::recv(fd, header, 4, MSG_WAITALL) != 4)
        return std::nullopt;
    const uint32_t length = *wire::payloadLength(std::string_view(header, 4));
    if (length > wire::MaxPayload)
        return std::nullopt;
    std::string payload(length, '\0');
    if (::recv(fd, payload.data(), length, MSG_WAITALL) != ssize_t(length))
        return std::nullopt;
    return wire::decodeReply(payload);
}

// The CPU time a process has used so far, in seconds (user and system).
double cpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name (which may hold spaces), from the 3rd.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) /
           double(::sysconf(_SC_CLK_TCK));
}

// The soft and hard "Max open files" of a process.
QPair<QByteArray, QByteArray> descriptorLimits(qint64 pid) {
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (line.startsWith("Max open files")) {
            const QList<QByteArray> f =
                line.mid(int(strlen("Max open files"))).simplified().split(' ');
            return {f.value(0), f.value(1)};
        }
    }
    return {};
}

// Running, stopped or asleep; not ended (nor a zombie no one has reaped).
bool isAlive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// Open connections to the status service on 127.0.0.1.
class StatusFlood {
public:
    StatusFlood(int port, int count) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
            fds_.push_back(fd);
            // In bursts the backlog holds: none waits for a retry of its SYN.
            if (i % 100 == 99)
                QTest::qWait(50);
        }
    }
    ~StatusFlood() {
        for (const int fd : fds_)
            ::close(fd);
    }
    StatusFlood(const StatusFlood&) = delete;
    StatusFlood& operator=(const StatusFlood&) = delete;

    // How many the manager has closed (refused) so far.
    int closedByManager() const {
        int closed = 0;
        for (const int fd : fds_) {
            char c;
            const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
            closed += n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        }
        return closed;
    }

private:
    std::vector<int> fds_;
};

} // namespace

class TestStandInLifecycle : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir scratch_;
    link::ColctlLibrary lib_;

private slots:
    void everyCallAnswersZeroWithoutManager() {
        for (int i = 0; i < link::ColctlFunctionCount; ++i) {
            const QString name = test::functionNameText(static_cast<link::ColctlFunction>(i));
            const auto result = test::callByName(lib_, name, {1, 1, 1, 1});
            QVERIFY2(result.has_value(), qPrintable(name)); // bound: the library is there
            QVERIFY2(*result == 0, qPrintable(name));
        }
        PresetCursorRecord records[link::PresetCursorCount];
        std::memset(records, 0x11, sizeof(records));
        QCOMPARE(lib_.sem_GetLarkspurAdjPresetCurInfo(records), std::optional<int16_t>(0));
        QCOMPARE(test::cursorFields(records[3]).magnification, 0x11111111); // untouched
    }

    void stuckManagerGivesZero() {
        SilentListener listener;
        QVERIFY(listener.ok);
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(0));
        QCOMPARE(lib_.sem_SetHT(1), std::optional<int16_t>(0));
    }

    // An action that calls both library files (a preset's Store) waits for a
    // hung manager once: the older file's calls share the connection and the
    // back-off of the first, and send nothing.
    void bothLibraryFilesShareOneWait() {
        SilentListener listener;
        QVERIFY(listener.ok);
        ::fcntl(listener.fd, F_SETFL, O_NONBLOCK);
        QCOMPARE(lib_.sem_GetStigX(), std::optional<int16_t>(0)); // the wait
        QCOMPARE(lib_.sem_PresetStigma(), std::optional<int16_t>(0));
        QCOMPARE(lib_.sem_SetStigmaPos(20, 30000), std::optional<int16_t>(0));
        QCOMPARE(listener.connectionsTaken(), 1);
    }

    // While the manager is stopped, an action of many calls ends after one
    // timeout: the calls after it fail at once. When the manager goes on, none
    // of the calls that failed is carried out late, and the library reaches
    // it again without waiting for the back-off to end.
    void stoppedManagerFailsFastAndNothingRunsLate() {
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib_.sem_GetOLCrs(), std::optional<int16_t>(2048)); // connected
        QVERIFY(standIn.clearCalls());
        const auto pid = pid_t(standIn.process().processId());

        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QElapsedTimer clock;
        clock.start();
        // One click of a window: 49 relative steps.
        for (int i = 0; i < 49; ++i)
            QCOMPARE(lib_.sem_SetOLCrsRel(1), std::optional<int16_t>(0));
        const qint64 took = clock.elapsed();
        QCOMPARE(::kill(pid, SIGCONT), 0);
        // Generous: each call waiting out its own timeout takes 49 of them.
        QVERIFY2(took < 30000, qPrintable(QStringLiteral("%1 ms").arg(took)));

        QVERIFY(test::waitUntil([&] { return lib_.sem_GetAccv() == 30000; }));
        QCOMPARE(standIn.get("OLCrs"), std::optional<qint64>(2048));
        QVERIFY(standIn.calls("sem_SetOLCrsRel").isEmpty());
        QCOMPARE(lib_.sem_SetOLCrsRel(1), std::optional<int16_t>(1));
        QCOMPARE(standIn.get("OLCrs"), std::optional<qint64>(2049));
    }

    // A dead manager's calls fail at once; a new one is reached at once.
    void killedStoppedManagerIsReplacedAtOnce() {
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib_.sem_GetOLCrs(), std::optional<int16_t>(2048));
        const auto pid = pid_t(standIn.process().processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QCOMPARE(lib_.sem_SetOLCrsRel(1), std::optional<int16_t>(0)); // the timeout
        QCOMPARE(::kill(pid, SIGKILL), 0);
        QVERIFY(standIn.process().waitForFinished(test::WaitMs));

        StandIn next;
        QVERIFY2(next.start(), qPrintable(next.errorString()));
        QCOMPARE(lib_.sem_SetOLCrsRel(1), std::optional<int16_t>(1));
        QCOMPARE(next.get("OLCrs"), std::optional<qint64>(2049));
    }

    // Connections from anyone on the machine, far more than the manager has
    // descriptors for: the status clients are capped, the rest refused, the
    // manager does not spin while it has no descriptor left, and its library
    // and control sockets serve as soon as descriptors are free again.
    void connectionFloodIsSurvived_data() {
        QTest::addColumn<int>("softLimit");
        QTest::addColumn<int>("hardLimit");
        QTest::addColumn<int>("clientLimit");
        QTest::addColumn<int>("ownConnections"); // library connections that use up the rest
        // The soft limit is raised to the hard one at start.
        QTest::newRow("usual limits") << 256 << 0 << 64 << 0;
        QTest::newRow("64 descriptors") << 64 << 64 << 16 << 100;
    }

    void connectionFloodIsSurvived() {
        QFETCH(int, softLimit);
        QFETCH(int, hardLimit);
        QFETCH(int, clientLimit);
        QFETCH(int, ownConnections);
#ifdef HALVORN_SANITIZE
        // The sanitizers' type check needs descriptors of its own (a pipe, to
        // test that memory can be read): in a manager with none left it takes a
        // sound object for a broken one and ends the manager.
        if (ownConnections > 0)
            QSKIP("a manager out of descriptors cannot run under the sanitizers");
#endif
        StandIn::Options options;
        options.descriptorSoftLimit = softLimit;
        options.descriptorHardLimit = hardLimit;
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        const qint64 pid = standIn.process().processId();
        const auto limits = descriptorLimits(pid);
        QCOMPARE(limits.first, limits.second);

        // As many as flooded the manager on an engineer's machine, where this
        // test may open that many.
        rlimit limit{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const int floodSize = int(std::min<rlim_t>(1100, limit.rlim_cur - 300));
        QVERIFY(floodSize > 200);
        StatusFlood flood(standIn.statusPort(), floodSize);
        std::vector<int> own;
        const auto callAddress = platform::localAddress(callSocketPath());
        for (int i = 0; i < ownConnections; ++i) {
            // Not waiting: the backlog fills once the manager cannot take more.
            own.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            ::connect(own.back(), reinterpret_cast<const sockaddr*>(&*callAddress),
                      sizeof(*callAddress));
        }
        QVERIFY(test::waitUntil([&] { return standIn.clientCount() == clientLimit; }));
        if (ownConnections == 0) // all taken in: the refused ones are closed
            QVERIFY(test::waitUntil(
                [&] { return flood.closedByManager() == floodSize - clientLimit; }));

        // Out of descriptors now (where few): no busy loop meanwhile. The bound
        // holds even on a loaded machine, where a spinning manager gets only
        // part of a CPU.
        const double before = cpuSeconds(pid);
        QTest::qWait(3000);
        const double used = cpuSeconds(pid) - before;
        QVERIFY(before >= 0);
        QVERIFY2(used < 0.3, qPrintable(QStringLiteral("%1 s of CPU in 3 s").arg(used)));
        QCOMPARE(standIn.command("ping"), QStringLiteral("ok")); // a connection it had
        QCOMPARE(standIn.clientCount(), clientLimit);

        for (const int fd : own)
            ::close(fd);
        QVERIFY(QFileInfo::exists(controlSocketPath()));
        // New connections to both local sockets are taken again.
        QLocalSocket control;
        control.connectToServer(controlSocketPath());
        QVERIFY(control.waitForConnected(test::WaitMs));
        control.write("ping\n");
        QVERIFY(test::waitUntil([&] { return control.canReadLine(); }));
        QCOMPARE(control.readLine(), QByteArray("ok\n"));
        QVERIFY(test::waitUntil([&] { return lib_.sem_GetAccv() == 30000; }));
    }

    // A test that dies takes the manager it started with it, even a stopped
    // one: one left behind would hold the test's output and the status port.
    void managerEndsWithItsTest_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("running") << false;
        QTest::newRow("stopped") << true;
    }

    void managerEndsWithItsTest() {
        QFETCH(bool, stopped);
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(qEnvironmentVariable("HALVORN_BIN_DIR") +
                     QStringLiteral("/halvorn_standin_holder"));
        QVERIFY(holder.waitForStarted(test::WaitMs));
        QByteArray line;
        QVERIFY(test::waitUntil([&] {
            while (holder.canReadLine() && !line.startsWith("manager "))
                line = holder.readLine().trimmed();
            return line.startsWith("manager ") || holder.state() == QProcess::NotRunning;
        }));
        const qint64 manager = line.mid(8).toLongLong();
        QVERIFY2(manager > 0, line.constData());
        // Should it stay, it must not hold up the tests after this one.
        const auto cleanup = qScopeGuard([manager] {
            if (isAlive(manager))
                ::kill(pid_t(manager), SIGKILL);
        });
        if (stopped)
            QCOMPARE(::kill(pid_t(manager), SIGSTOP), 0);
        holder.kill();
        QVERIFY(holder.waitForFinished(test::WaitMs));
        QVERIFY(test::waitUntil([&] { return !isAlive(manager); }));
    }

    void restartedManagerIsReachedAgain() {
        {
            StandIn standIn;
            QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
            QCOMPARE(lib_.sem_SetAccvAbs(20000), std::optional<int16_t>(1));
            QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(20000));
        }
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(0));
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000)); // a fresh instrument
    }

    // The live frame is there while the manager runs, and goes with it: a
    // frame left behind would look live to the overlay.
    void liveVideoFrameGoesWithTheManager() {
        const auto file = link::videoFramePath();
        {
            StandIn standIn;
            QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
            QVERIFY(QTest::qWaitFor(
                [&] { return link::readVideoFrame(file).state == link::VideoFrame::Frame; },
                test::WaitMs));
        }
        QVERIFY(!std::filesystem::exists(file));
    }

    void checkInitAnswers2OnceReady() {
        StandIn::Options options;
        options.initMs = 6000;
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib_.sem_CheckInit(), std::optional<int16_t>(1));
        (void)QTest::qWaitFor([&] { return lib_.sem_CheckInit() == std::optional<int16_t>(2); },
                              60000);
        QCOMPARE(lib_.sem_CheckInit(), std::optional<int16_t>(2));
    }

    void modelTypeIsSetAtStart() {
        StandIn::Options options;
        options.semType = 5;
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib_.sem_GetSemType(), std::optional<int16_t>(5));
    }

    void secondManagerForSameDirectoryRefuses() {
        StandIn first;
        QVERIFY2(first.start(), qPrintable(first.errorString()));

        QProcess second;
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(StandIn::program(), {"--port", "0"});
        QVERIFY(second.waitForFinished(test::WaitMs));
        QVERIFY(second.exitCode() != 0);
        QVERIFY2(second.readAll().contains("already running"), "no reason given");

        // The first one keeps its sockets.
        QCOMPARE(first.command("ping"), QStringLiteral("ok"));
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000));
    }

    void badOptionEndsAtOnce_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("port too big") << QStringList{"--port", "70000"};
        QTest::newRow("model type not a number") << QStringList{"--sem-type", "x"};
        QTest::newRow("negative run time") << QStringList{"--run-ms", "-5"};
    }

    void badOptionEndsAtOnce() {
        QFETCH(QStringList, args);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(StandIn::program(), args);
        QVERIFY(process.waitForFinished(test::WaitMs));
        QVERIFY(process.exitCode() != 0);
    }

    void malformedLibraryFrameIsDropped_data() {
        QTest::addColumn<QByteArray>("frame");
        const auto frame = [](const QByteArray& payload) {
            const auto n = static_cast<uint32_t>(payload.size());
            return QByteArray(reinterpret_cast<const char*>(&n), 4) + payload;
        };
        QTest::newRow("length beyond the limit") << QByteArray("\xff\xff\xff\x7f", 4);
        QTest::newRow("empty name") << frame(QByteArray("\x00\x00", 2));
        QTest::newRow("argument cut short") << frame(QByteArray("\x0bsem_GetAccv\x01i\x01", 15));
        QTest::newRow("unknown argument type")
            << frame(QByteArray("\x0bsem_GetAccv\x01z01234567", 22));
        QTest::newRow("bytes after the arguments") << frame(QByteArray("\x0bsem_GetAccv\x00x", 14));
        QTest::newRow("length of zero") << frame({});
        QTest::newRow("binary junk, huge length")
            << QByteArray::fromHex("deadbeef0badf00d5a5a00ff13377331c0ffee");
        QTest::newRow("binary junk, small length")
            << QByteArray::fromHex("05000000fffefdfcfb00112233");
    }

    void malformedLibraryFrameIsDropped() {
        QFETCH(QByteArray, frame);
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        const int fd = connectToCallSocket();
        QVERIFY(fd >= 0);
        QCOMPARE(::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL), frame.size());
        QVERIFY(closedByManager(fd));
        ::close(fd);
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000));
    }

    void requestThatDoesNotFitIsAnsweredWithError_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        using wire::Value;
        const auto request = [](const char* name, std::vector<Value> args) {
            const std::string frame = wire::encodeRequest({name, std::move(args)});
            return QByteArray(frame.data(), qsizetype(frame.size()));
        };
        const int unknown = int(wire::Status::UnknownFunction);
        const int bad = int(wire::Status::BadArguments);
        QTest::newRow("unknown function") << request("sem_NoSuchFunction", {}) << unknown;
        QTest::newRow("no argument") << request("sem_SetOLCrsAbs", {}) << bad;
        QTest::newRow("one argument too many")
            << request("sem_SetOLCrsAbs", {Value::integer(100), Value::integer(1)}) << bad;
        QTest::newRow("beyond 16 bits")
            << request("sem_SetOLCrsAbs", {Value::integer(65536 + 100)}) << bad;
        QTest::newRow("step of 64 bits")
            << request("sem_SetOLCrsRel", {Value::integer(std::numeric_limits<int64_t>::min())})
            << bad;
        QTest::newRow("byte parameter given 256")
            << request("sem_SetAcbAdjSeiBrt", {Value::integer(256)}) << bad;
        QTest::newRow("floating point for an integer")
            << request("sem_SetOLCrsAbs", {Value::real(100.0)}) << bad;
        QTest::newRow("buffer for an integer")
            << request("sem_SetOLCrsAbs", {Value::buffer(12)}) << bad;
        QTest::newRow("integer for a double")
            << request("sem_SetLarkspurAdjXcurAbs", {Value::integer(5)}) << bad;
        QTest::newRow("double for a single")
            << request("sem_SetSrtAdjHorRel", {Value::real(0.5)}) << bad;
        QTest::newRow("single beyond its range")
            << request("sem_SetSrtAdjHorRel", {Value{wire::Type::Float, 0, 1e300}}) << bad;
    }

    void requestThatDoesNotFitIsAnsweredWithError() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        const int fd = connectToCallSocket();
        QVERIFY(fd >= 0);
        const auto reply = roundTrip(fd, std::string(request.constData(), size_t(request.size())));
        QVERIFY(reply.has_value());
        QCOMPARE(int(reply->status), status);
        // Nothing reached the instrument.
        QVERIFY(standIn.calls().isEmpty());
        QCOMPARE(standIn.get("OLCrs"), std::optional<qint64>(2048));
        QCOMPARE(standIn.get("AcbAdjSeiBrt"), std::optional<qint64>(128));
        // The connection stays and serves the next call.
        const auto next = roundTrip(fd, wire::encodeRequest({"sem_GetOLCrs", {}}));
        QVERIFY(next.has_value());
        QCOMPARE(int(next->status), int(wire::Status::Answered));
        QCOMPARE(next->result.i, int64_t{2048});
        ::close(fd);
    }

    void stalledClientsDoNotHoldUpTheManager() {
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        // A library client that never sends, and one that stops half-way
        // through a frame.
        const int idle = connectToCallSocket();
        const int half = connectToCallSocket();
        QVERIFY(idle >= 0 && half >= 0);
        const std::string frame = wire::encodeRequest({"sem_GetAccv", {}});
        QCOMPARE(::send(half, frame.data(), 6, MSG_NOSIGNAL), ssize_t(6));
        // A control client that stops half-way through a line.
        QLocalSocket control;
        control.connectToServer(controlSocketPath());
        QVERIFY(control.waitForConnected(test::WaitMs));
        control.write("pin");
        QVERIFY(control.waitForBytesWritten(test::WaitMs));

        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000));
        QCOMPARE(standIn.command("ping"), QStringLiteral("ok"));

        // Binary junk on the control socket gets an error line.
        QLocalSocket junk;
        junk.connectToServer(controlSocketPath());
        QVERIFY(junk.waitForConnected(test::WaitMs));
        junk.write(QByteArray("\xff\xfe\x00\x01\x80junk\n", 10));
        QVERIFY(test::waitUntil([&] { return junk.canReadLine(); }));
        QVERIFY(junk.readLine().startsWith("error "));

        // The rest of the frame, however late, is answered.
        const auto reply = roundTrip(half, frame.substr(6));
        QVERIFY(reply.has_value());
        QCOMPARE(reply->result.i, int64_t{30000});
        QCOMPARE(standIn.command("ping"), QStringLiteral("ok"));
        ::close(idle);
        ::close(half);
    }

    // The library files export the functions of the table, by their names,
    // and nothing else.
    void libraryExportsExactlyTheTable_data() {
        QTest::addColumn<int>("file");
        QTest::newRow("libcolctl32.so") << int(link::ColctlFile::Colctl32);
        QTest::newRow("libcolctl.so") << int(link::ColctlFile::Colctl);
    }

    void libraryExportsExactlyTheTable() {
        QFETCH(int, file);
        std::set<QString> expected;
        for (int i = 0; i < link::ColctlFunctionCount; ++i) {
            const auto f = static_cast<link::ColctlFunction>(i);
            if (int(link::functionFile(f)) == file)
                expected.insert(test::functionNameText(f));
        }
        const QString library = QFileInfo(StandIn::program())
                                    .dir()
                                    .filePath(QString::fromLatin1(link::libraryFileName(
                                        static_cast<link::ColctlFile>(file))));
        QVERIFY2(QFileInfo::exists(library), qPrintable(library));

        QProcess nm;
        nm.start(QStringLiteral("nm"), {"-D", "--defined-only", library});
        if (!nm.waitForStarted(test::WaitMs))
            QSKIP("nm (binutils) is not installed");
        QVERIFY(nm.waitForFinished(test::WaitMs));
        QCOMPARE(nm.exitCode(), 0);
        std::set<QString> exported;
        for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() != 3)
                continue;
            QVERIFY2(fields[1] == "T", line.constData()); // code, not data
            exported.insert(QString::fromLatin1(fields[2]));
        }
        QCOMPARE(exported, expected);
    }
};

QTEST_GUILESS_MAIN(TestStandInLifecycle)
#include "test_standin_lifecycle.moc"
