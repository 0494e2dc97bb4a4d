// The manager's local sockets and the library's connection to them: who is at
// the other end (no second user can be made here, so the peer check's answer
// is faked), and what the manager does with a request whose caller has
// already given up.
#include "instrument/colctl32/manager_connection.h"
#include "instrument/colmgr32/call_dispatcher.h"
#include "instrument/colmgr32/call_server.h"
#include "instrument/colmgr32/control_server.h"
#include "instrument/colmgr32/instrument_model.h"
#include "instrument/colmgr32/manager_window.h"
#include "instrument/colmgr32/status_server.h"
#include "platform/local_address.h"
#include "instrument/standin.h"
#include "platform/peer_user.h"
#include "platform/windows_dir.h"
#include "test_support.h"

#include <QtTest>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

using namespace halvorn;
using namespace halvorn::instrument;

namespace {

// A connected client of a local socket of this process's own servers: what it
// receives arrives while the event loop runs.
class Client {
public:
    explicit Client(const std::filesystem::path& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const auto addr = platform::localAddress(path.string());
        if (!addr || ::connect(fd_, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0)
            closeFd();
    }
    ~Client() { closeFd(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Reads until the server closes the connection or `enough` says so.
    template <class F> void readUntil(F enough) {
        (void)QTest::qWaitFor(
            [&] {
                char chunk[4096];
                for (;;) {
                    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
                    if (n > 0) {
                        received.append(chunk, size_t(n));
                    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                        return enough();
                    } else {
                        closed = true; // end of stream, or reset
                        return true;
                    }
                }
            },
            test::WaitMs);
    }
    // True when the server closed the connection, whatever came before.
    bool closedByServer() {
        readUntil([] { return false; });
        return closed;
    }

    std::string received;
    bool closed = false;

private:
    void closeFd() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

std::optional<wire::Reply> firstReply(const std::string& bytes) {
    const auto length = wire::payloadLength(bytes);
    if (!length || bytes.size() < 4 + size_t{*length})
        return std::nullopt;
    return wire::decodeReply(std::string_view(bytes).substr(4, *length));
}

// The manager's servers, in this process, on socket files of their own.
struct Manager {
    Manager()
        : instrument(options(),
                     [this](int16_t code, int32_t value) { status.sendEvent(code, value); }),
          dispatcher(instrument), calls(dispatcher), window(instrument, {}, Ms(100)),
          control(dispatcher, instrument, status, window, [] {}) {
        std::string error;
        QString controlError;
        listening = calls.listen(callPath, &error) && control.listen(controlPath, &controlError);
    }

    using Ms = std::chrono::milliseconds;
    static InstrumentOptions options() {
        InstrumentOptions o;
        o.initTime = Ms(0);
        o.windowsDirectory = platform::windowsDirectory();
        return o;
    }

    std::filesystem::path callPath = platform::runtimeDirectory() / "test-calls.sock";
    std::filesystem::path controlPath = platform::runtimeDirectory() / "test-control.sock";
    StatusServer status;
    Instrument instrument;
    CallDispatcher dispatcher;
    CallServer calls;
    ManagerWindow window;
    ControlServer control;
    bool listening = false;
};

std::string request(const char* name, std::vector<wire::Value> args, int64_t deadline) {
    return wire::encodeRequest({name, std::move(args), deadline});
}

} // namespace

class TestManagerSockets : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir scratch_;

private slots:
    // A socket of another user at the manager's address (put there by a user
    // who could write the Windows directory) receives no call.
    void libraryCallsNoForeignManager() {
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        const wire::Request step{"sem_SetOLCrsRel", {wire::Value::integer(5)}};
        {
            // Every peer of this process seems to run as another user.
            const platform::detail::FakePeerUser foreign(::geteuid() + 1);
            QVERIFY(!ManagerConnection::instance().call(step));
            QVERIFY(!ManagerConnection::instance().call(step));
        }
        QVERIFY(standIn.calls().isEmpty());
        QCOMPARE(standIn.get("OLCrs"), std::optional<qint64>(2048));
        // Our own manager is reached as ever.
        const auto reply = ManagerConnection::instance().call(step);
        QVERIFY(reply);
        QCOMPARE(int(reply->status), int(wire::Status::Answered));
        QCOMPARE(standIn.get("OLCrs"), std::optional<qint64>(2053));
    }

    // A process of another user that connects to the manager's library or
    // control socket is cut off before anything it sends is read.
    void managerRefusesForeignClients_data() {
        QTest::addColumn<bool>("control");
        QTest::newRow("library socket") << false;
        QTest::newRow("control socket") << true;
    }

    void managerRefusesForeignClients() {
        QFETCH(bool, control);
        Manager manager;
        QVERIFY(manager.listening);
        const auto path = control ? manager.controlPath : manager.callPath;
        const std::string bytes = control
                                      ? std::string("set OLCrs 100\n")
                                      : request("sem_SetOLCrsAbs", {wire::Value::integer(100)}, 0);
        {
            // Every peer of this process seems to run as another user.
            const platform::detail::FakePeerUser foreign(::geteuid() + 1);
            Client client(path);
            QVERIFY(client.connected());
            client.send(bytes);
            QVERIFY(client.closedByServer());
            QCOMPARE(client.received, std::string());
        }
        QVERIFY(manager.dispatcher.calls().empty());
        QCOMPARE(manager.instrument.value(Q::OLCrs), 2048);

        // The user's own clients are served.
        Client own(path);
        QVERIFY(own.send(bytes));
        own.readUntil([&] {
            return control ? own.received.ends_with('\n') : firstReply(own.received).has_value();
        });
        QVERIFY(!own.closed);
        QCOMPARE(manager.instrument.value(Q::OLCrs), 100);
    }

    // A request that arrives after its deadline (the manager was stopped, or
    // busy) is answered as expired and not carried out; its caller has been
    // told that it failed.
    void lateRequestIsNotCarriedOut_data() {
        QTest::addColumn<qint64>("deadlineFromNow"); // ns; 0: no deadline
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("olCrs");
        QTest::newRow("long past") << qint64(-60e9) << int(wire::Status::Expired) << 2048;
        QTest::newRow("just past") << qint64(-1) << int(wire::Status::Expired) << 2048;
        QTest::newRow("ahead") << qint64(60e9) << int(wire::Status::Answered) << 2050;
        QTest::newRow("none") << qint64(0) << int(wire::Status::Answered) << 2050;
    }

    void lateRequestIsNotCarriedOut() {
        QFETCH(qint64, deadlineFromNow);
        QFETCH(int, status);
        QFETCH(int, olCrs);
        Manager manager;
        QVERIFY(manager.listening);
        Client client(manager.callPath);
        const int64_t deadline = deadlineFromNow ? wire::monotonicNow() + deadlineFromNow : 0;
        QVERIFY(client.send(request("sem_SetOLCrsRel", {wire::Value::integer(2)}, deadline)));
        client.readUntil([&] { return firstReply(client.received).has_value(); });
        const auto reply = firstReply(client.received);
        QVERIFY(reply);
        QCOMPARE(int(reply->status), status);
        QCOMPARE(manager.instrument.value(Q::OLCrs), olCrs);
        QCOMPARE(manager.dispatcher.calls().size(), size_t(olCrs == 2048 ? 0 : 1));
    }
};

QTEST_GUILESS_MAIN(TestManagerSockets)
#include "test_manager_sockets.moc"
