// The status connection against a real local status service (the scripted
// server on a free port): events, socket errors, the peer closing, and
// failures inside SemProc.
#include "link/event_code.h"
#include "link/status_connection.h"
#include "link/tests/test_status_events.h"
#include "tests/support/recorders.h"
#include "tests/support/status_server.h"

#include <QList>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace halvorn;
using link::StatusConnection;
using link::StatusEndpoint;
using link::StatusMessage;
using test::StatusServer;

namespace {

constexpr int Timeout = 20000;

class Window final : public link::SemProcTarget {
public:
    void SemProc(int32_t& lval, int16_t& ival) override {
        events.emplace_back(lval, ival);
        if (onEvent)
            onEvent(ival);
    }
    Events events;
    std::function<void(int16_t code)> onEvent;
};

// A window's connection to a scripted service on a free port.
struct Rig {
    StatusServer server;
    test::MessageBoxRecorder boxes;
    Window window;
    std::unique_ptr<StatusConnection> connection;
    quint16 port = 0;
    QList<QAbstractSocket::SocketError> errors;

    // Connects to the scripted service; with listen false, to a port where nothing listens.
    bool connect(bool listen = true) {
        if (!server.listen())
            return false;
        port = server.port();
        if (!listen)
            server.stopListening();
        connection =
            std::make_unique<StatusConnection>(boxes, window, StatusEndpoint{"127.0.0.1", port});
        QObject::connect(&connection->socket(), &QAbstractSocket::errorOccurred,
                         [this](QAbstractSocket::SocketError e) { errors << e; });
        connection->connectToService();
        return !listen || server.waitForClients(1, Timeout);
    }
    const QTcpSocket& socket() const { return connection->socket(); }
};

QByteArray bytes(int16_t code, int32_t value) {
    return StatusServer::encode(StatusMessage::stat(code, value));
}

} // namespace

class StatusConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void eventsReachSemProcAndNothingIsSent();
    void noServiceShowsTheErrorOnceAndNeverReconnects();
    void peerClosingShowsNothing();
    void semProcFailureIsContained();
    void bytesArrivingDuringSemProcAreRead();
};

void StatusConnectionTest::eventsReachSemProcAndNothingIsSent() {
    Rig rig;
    QVERIFY(rig.connect());

    rig.server.sendRaw(bytes(link::EV_MAGNIFICATION, 1000) + bytes(link::EV_SCAN_SPEED, 2));
    (void)QTest::qWaitFor([&] { return rig.window.events.size() == size_t(2); }, Timeout);
    QCOMPARE(rig.window.events.size(), size_t(2));
    // One message in two writes: read once the rest has come.
    const QByteArray wd = bytes(link::EV_WD, 100);
    rig.server.sendRaw(wd.left(7));
    rig.server.sendRaw(wd.mid(7));
    rig.server.sendStat(link::EV_SUPPRESS_OFFSET, -1);
    (void)QTest::qWaitFor([&] { return rig.window.events.size() == size_t(4); }, Timeout);
    QCOMPARE(rig.window.events.size(), size_t(4));
    QCOMPARE(rig.window.events, (Events{{1000, link::EV_MAGNIFICATION},
                                        {2, link::EV_SCAN_SPEED},
                                        {100, link::EV_WD},
                                        {-1, link::EV_SUPPRESS_OFFSET}}));

    // Anything the client wrote would have reached the server before the
    // client sees the server's close.
    rig.server.dropClients();
    (void)QTest::qWaitFor([&] { return rig.socket().state() == QAbstractSocket::UnconnectedState; },
                          Timeout);
    QCOMPARE(rig.socket().state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(rig.server.received(), QByteArray());
    QCOMPARE(rig.server.connectionsAccepted(), 1);
}

void StatusConnectionTest::noServiceShowsTheErrorOnceAndNeverReconnects() {
    Rig rig;
    QVERIFY(rig.connect(false));

    (void)QTest::qWaitFor([&] { return rig.boxes.count() == 1; }, Timeout);
    QCOMPARE(rig.boxes.count(), 1);
    QCOMPARE(rig.errors, QList{QAbstractSocket::ConnectionRefusedError});
    QVERIFY(!rig.boxes.last().modal);
    QVERIFY(!rig.boxes.last().text.isEmpty());
    QCOMPARE(rig.boxes.last().text, rig.socket().errorString());
    QCOMPARE(rig.socket().state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!rig.socket().isOpen());

    // The service coming up later, or the window asking again, connects nothing.
    QVERIFY(rig.server.listen(rig.port));
    rig.connection->connectToService();
    QTest::qWait(500);
    QCOMPARE(rig.server.connectionsAccepted(), 0);
    QCOMPARE(rig.boxes.count(), 1);
    QVERIFY(rig.window.events.empty());
}

void StatusConnectionTest::peerClosingShowsNothing() {
    Rig rig;
    QVERIFY(rig.connect());

    rig.server.sendStat(link::EV_HT, 1);
    (void)QTest::qWaitFor([&] { return rig.window.events.size() == size_t(1); }, Timeout);
    QCOMPARE(rig.window.events.size(), size_t(1));
    rig.server.dropClients();
    (void)QTest::qWaitFor([&] { return rig.socket().state() == QAbstractSocket::UnconnectedState; },
                          Timeout);
    QCOMPARE(rig.socket().state(), QAbstractSocket::UnconnectedState);
    QTest::qWait(200);
    QCOMPARE(rig.boxes.count(), 0);
    QCOMPARE(rig.server.connectionsAccepted(), 1);
    QCOMPARE(rig.window.events, (Events{{1, link::EV_HT}}));
}

// The window goes on: the connection stays up and later events arrive, the
// one after the failing message included.
void StatusConnectionTest::semProcFailureIsContained() {
    Rig rig;
    rig.window.onEvent = [](int16_t code) {
        if (code == link::EV_STIG_X)
            throw std::runtime_error("window failed");
    };
    QVERIFY(rig.connect());

    QTest::ignoreMessage(QtWarningMsg, "status event handler failed: window failed");
    rig.server.sendRaw(bytes(link::EV_STIG_X, 1) + bytes(link::EV_STIG_Y, 2));
    (void)QTest::qWaitFor([&] { return rig.window.events.size() == size_t(1); }, Timeout);
    QCOMPARE(rig.window.events.size(), size_t(1));
    rig.server.sendStat(link::EV_AFC, 3);
    (void)QTest::qWaitFor([&] { return rig.window.events.size() == size_t(3); }, Timeout);
    QCOMPARE(rig.window.events.size(), size_t(3));
    QCOMPARE(rig.window.events,
             (Events{{1, link::EV_STIG_X}, {2, link::EV_STIG_Y}, {3, link::EV_AFC}}));
    QCOMPARE(rig.socket().state(), QAbstractSocket::ConnectedState);
    QCOMPARE(rig.boxes.count(), 0);
}

// A SemProc that lets the event loop run while the next message comes in: no
// new arrival is signalled for it, yet it must not wait for a later message.
void StatusConnectionTest::bytesArrivingDuringSemProcAreRead() {
    Rig rig;
    rig.window.onEvent = [&rig](int16_t code) {
        if (code != link::EV_CONTRAST)
            return;
        rig.server.sendStat(link::EV_BRIGHTNESS, 7);
        QVERIFY(QTest::qWaitFor([&] { return rig.socket().bytesAvailable() >= 12; }, Timeout));
    };
    QVERIFY(rig.connect());

    rig.server.sendStat(link::EV_CONTRAST, 6);
    (void)QTest::qWaitFor([&] { return rig.window.events.size() == size_t(2); }, Timeout);
    QCOMPARE(rig.window.events.size(), size_t(2));
    QCOMPARE(rig.window.events, (Events{{6, link::EV_CONTRAST}, {7, link::EV_BRIGHTNESS}}));
}

QTEST_GUILESS_MAIN(StatusConnectionTest)
#include "test_status_connection.moc"
