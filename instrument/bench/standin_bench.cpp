// Benchmark of the stand-in instrument (not a test):
// 1. the round trip of a library call through libcolctl32.so to colmgr32,
//    beside a raw echo of the same frames over the same kind of local socket;
// 2. 20 status clients receiving 10,000 events per second for 5 seconds:
//    events lost and the delay from the call to each client's receipt.
// Runs its own manager on a scratch Windows directory and a free port, so it
// never meets the manager of a running demo.
#include "instrument/protocol/call_wire.h"
#include "platform/local_address.h"
#include "instrument/standin.h"
#include "link/colctl.h"
#include "link/status_message.h"
#include "platform/windows_dir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace halvorn;
namespace wire = halvorn::instrument::wire;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Calls = 20000;
constexpr int Warmup = 200;
constexpr int Rounds = 10;
constexpr int Clients = 20;
constexpr int EventsPerSecond = 10000;
constexpr int Seconds = 5;

constexpr int Marker = 999; // a code no window handles

int64_t monotonicMicros() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Stats {
    double median = 0;
    double p99 = 0;
};

Stats stats(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) {
        return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    };
    return {at(0.5), at(0.99)};
}

bool readExactly(int fd, char* data, size_t n) {
    while (n > 0) {
        const ssize_t r = ::recv(fd, data, n, 0);
        if (r <= 0)
            return false;
        data += r;
        n -= size_t(r);
    }
    return true;
}

// Answers every frame with a frame of a reply's size, like the manager does,
// but with nothing behind it: in a process of its own, as the manager is.
void serveEcho(int listenFd) {
    const int fd = ::accept(listenFd, nullptr, nullptr);
    if (fd < 0)
        return;
    const std::string reply = wire::encodeReply({});
    std::vector<char> payload(wire::MaxPayload);
    for (;;) {
        char header[4];
        if (!readExactly(fd, header, 4))
            break;
        const uint32_t n = *wire::payloadLength(std::string_view(header, 4));
        if (n > wire::MaxPayload || !readExactly(fd, payload.data(), n))
            break;
        if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != ssize_t(reply.size()))
            break;
    }
    ::close(fd);
}

// The echo side, run as a process of its own started like the manager is.
int runEcho(const std::string& path) {
    ::unlink(path.c_str());
    const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto addr = platform::localAddress(path);
    if (!addr || ::bind(listenFd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0 ||
        ::listen(listenFd, 1) != 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    serveEcho(listenFd);
    ::unlink(path.c_str());
    return 0;
}

class EchoClient {
public:
    explicit EchoClient(const std::string& path)
        : request_(wire::encodeRequest({"sem_GetAccv", {}})), reply_(wire::encodeReply({}).size()) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto addr = platform::localAddress(path);
        if (!addr ||
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~EchoClient() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void roundTrip() {
        ::send(fd_, request_.data(), request_.size(), MSG_NOSIGNAL);
        readExactly(fd_, reply_.data(), reply_.size());
    }

private:
    int fd_ = -1;
    std::string request_;
    std::vector<char> reply_;
};

// A status client that notes when each whole message arrived.
class TimedClient {
public:
    explicit TimedClient(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        arrivals_.reserve(EventsPerSecond * Seconds + 16);
        thread_ = std::thread([this] { run(); });
    }
    ~TimedClient() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return arrivals_.size();
    }
    struct Arrival {
        int64_t delay; // us
    };
    std::vector<Arrival> arrivals() const {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }

private:
    void run() {
        char buffer[65536];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            const int64_t now = monotonicMicros();
            pending_.append(buffer, size_t(n));
            std::lock_guard lock(mutex_);
            size_t at = 0;
            for (; pending_.size() - at >= 12; at += 12) {
                const auto value =
                    static_cast<uint32_t>(link::decodeInt32(pending_.data() + at + 8));
                // Both stamps are CLOCK_MONOTONIC, modulo 2^31 us.
                arrivals_.push_back({(now - int64_t(value)) & 0x7fffffff});
            }
            pending_.erase(0, at);
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string pending_;
    std::vector<Arrival> arrivals_;
    std::thread thread_;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--echo") == 0)
        return runEcho(argv[2]);
    // The round trips are compared with the library, the manager and the echo
    // on one CPU: where two processes land on different CPUs each wake-up
    // crosses between them, which on some machines (virtual ones above all)
    // costs more than everything else and falls to one side or the other by
    // chance. The processes started below inherit this.
    cpu_set_t allCpus;
    CPU_ZERO(&allCpus);
    ::sched_getaffinity(0, sizeof(allCpus), &allCpus);
    cpu_set_t oneCpu;
    CPU_ZERO(&oneCpu);
    CPU_SET(::sched_getcpu(), &oneCpu);
    ::sched_setaffinity(0, sizeof(oneCpu), &oneCpu);

    QTemporaryDir windir;
    if (!windir.isValid())
        return 1;
    qputenv("HALVORN_WINDIR", windir.path().toLocal8Bit());
    QCoreApplication app(argc, argv);

    const std::string echoAddress = (platform::runtimeDirectory() / "bench-echo.sock").string();
    QProcess echoProcess;
    echoProcess.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--echo"), QString::fromStdString(echoAddress)});
    if (!echoProcess.waitForReadyRead(30000)) {
        std::fprintf(stderr, "the echo process did not start\n");
        return 1;
    }

    instrument::StandIn standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "cannot start colmgr32: %s\n", qPrintable(standIn.errorString()));
        return 1;
    }
    link::ColctlLibrary lib;

    // 1. Call round trip against the raw echo, in alternating rounds, so that
    // both meet the machine in the same state.
    auto echoClient = std::make_unique<EchoClient>(echoAddress);
    if (!echoClient->ok()) {
        std::fprintf(stderr, "cannot reach the echo process\n");
        return 1;
    }
    std::vector<double> callTimes;
    std::vector<double> echoTimes;
    for (int round = 0; round < Rounds; ++round) {
        for (int i = 0; i < Warmup + Calls / Rounds; ++i) {
            const auto t0 = Clock::now();
            const auto accv = lib.sem_GetAccv();
            const auto t = micros(Clock::now() - t0);
            if (!accv || *accv == 0) {
                std::fprintf(stderr, "the library call failed\n");
                return 1;
            }
            if (i >= Warmup)
                callTimes.push_back(t);
        }
        for (int i = 0; i < Warmup + Calls / Rounds; ++i) {
            const auto t0 = Clock::now();
            echoClient->roundTrip();
            if (i >= Warmup)
                echoTimes.push_back(micros(Clock::now() - t0));
        }
    }
    echoClient.reset();
    echoProcess.waitForFinished(10000);
    const Stats call = stats(callTimes);
    const Stats echo = stats(echoTimes);
    std::printf("library call round trip (sem_GetAccv, %d calls): median %.1f us, p99 %.1f us\n",
                Calls, call.median, call.p99);
    std::printf("raw echo round trip, same kind of local socket:    median %.1f us, p99 %.1f us\n",
                echo.median, echo.p99);
    std::printf("ratio call/echo (all on one CPU): median %.2f, p99 %.2f (goal: within 2)\n",
                call.median / echo.median, call.p99 / echo.p99);

    // 2. Status events to 20 clients, on every CPU again (the manager stays).
    ::sched_setaffinity(0, sizeof(allCpus), &allCpus);
    std::vector<std::unique_ptr<TimedClient>> clients;
    for (int i = 0; i < Clients; ++i)
        clients.push_back(std::make_unique<TimedClient>(uint16_t(standIn.statusPort())));
    if (!standIn.waitForClients(Clients)) {
        std::fprintf(stderr, "status clients did not connect\n");
        return 1;
    }
    const int total = EventsPerSecond * Seconds;
    // The manager sends them itself, each stamped with its sending time.
    const auto start = Clock::now();
    if (!standIn.ok(QStringLiteral("flood %1 %2 %3").arg(Marker).arg(total).arg(EventsPerSecond))) {
        std::fprintf(stderr, "the manager did not take the flood command\n");
        return 1;
    }
    const auto deadline = start + std::chrono::seconds(Seconds + 10);
    while (Clock::now() < deadline &&
           std::any_of(clients.begin(), clients.end(),
                       [&](const auto& c) { return c->count() < size_t(total); }))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    size_t lost = 0;
    std::vector<double> delays;
    delays.reserve(size_t(total) * Clients);
    for (const auto& c : clients) {
        const auto arrivals = c->arrivals();
        lost += size_t(total) - std::min(arrivals.size(), size_t(total));
        for (const auto& a : arrivals)
            delays.push_back(double(a.delay));
    }
    const Stats delay = stats(delays);
    std::printf("status events: %d clients, %d events at %d/s for %d s (all received in %.1f s)\n",
                Clients, total, EventsPerSecond, Seconds, seconds);
    std::printf("events lost: %zu (goal 0)\n", lost);
    std::printf("delay from sending to receipt: median %.0f us, p99 %.0f us\n", delay.median,
                delay.p99);
    return 0;
}
