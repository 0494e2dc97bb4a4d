// The in-form receiver against scripted status services: each window hears
// its own connection only, and a window that unloads hears nothing more.
#include "link/form_status_receiver.h"
#include "tests/support/recorders.h"
#include "tests/support/status_server.h"

#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

using namespace halvorn;
using link::FormStatusReceiver;
using test::StatusServer;

namespace {

// An upper limit in milliseconds; qWaitFor returns as soon as its condition holds. Its result is
// dropped on purpose, because the QCOMPARE after each wait fails with the actual count.
constexpr int Timeout = 20000;

using Event = std::pair<int32_t, int16_t>; // value, code

class Window final : public QObject, public link::SemProcTarget {
public:
    // The window is passed twice, as the QObject parent that owns the receiver and as the target
    // of its events. The port is taken here, so a server must be listening before its window is
    // built. No connection starts until connectToService().
    Window(platform::MessageBox& boxes, quint16 port)
        : Winsock1(
              new FormStatusReceiver(*this, *this, boxes, {QStringLiteral("127.0.0.1"), port})) {}

    // Both arguments are references, so their values are copied into the list. The order is value
    // then code, the reverse of stat(): stat(50, 1000) arrives as Event(1000, 50).
    void SemProc(int32_t& lval, int16_t& ival) override { events.emplace_back(lval, ival); }

    FormStatusReceiver* const Winsock1;
    std::vector<Event> events;
};

QByteArray stat(int16_t code, int32_t value) {
    return StatusServer::encode(link::StatusMessage::stat(code, value));
}

} // namespace

class FormStatusReceiverTest : public QObject {
    Q_OBJECT

private slots:
    void readsItsOwnConnectionInOrder() {
        StatusServer server;
        QVERIFY(server.listen());
        test::MessageBoxRecorder boxes;
        Window window(boxes, server.port());
        QCOMPARE(window.Winsock1->parent(), &window);
        // Window sets no name itself, so this one has to come from the receiver.
        QCOMPARE(window.Winsock1->objectName(), QStringLiteral("Winsock1"));
        QVERIFY(!window.Winsock1->socket());

        window.Winsock1->connectToService();
        // The client must be accepted before anything is sent, or there would be no connection to
        // carry the bytes.
        QVERIFY(server.waitForClients(1, Timeout));

        // Two whole messages, then a message in two parts.
        const QByteArray third = stat(56, 85);
        // A message is 12 bytes, so this sends 32: two whole messages and 8 bytes of the third,
        // which reach through its Length, tag and code but stop before the value. Only two events
        // may come out.
        server.sendRaw(stat(50, 1000) + stat(51, -1) + third.left(8));
        (void)QTest::qWaitFor([&] { return window.events.size() == size_t(2); }, Timeout);
        QCOMPARE(window.events.size(), size_t(2));
        QCOMPARE(window.events[0], Event(1000, 50));
        QCOMPARE(window.events[1], Event(-1, 51));
        // The last 4 bytes complete the message; the 8 sent earlier must still be queued for it to
        // be read as value 85, code 56.
        server.sendRaw(third.mid(8));
        (void)QTest::qWaitFor([&] { return window.events.size() == size_t(3); }, Timeout);
        QCOMPARE(window.events.size(), size_t(3));
        QCOMPARE(window.events[2], Event(85, 56));
        // The client only listens: the server has received no bytes from it.
        QVERIFY(server.received().isEmpty());
        QCOMPARE(boxes.count(), 0);
    }

    void eachWindowHearsOnlyItsOwnConnection() {
        StatusServer serverA, serverB;
        QVERIFY(serverA.listen());
        QVERIFY(serverB.listen());
        test::MessageBoxRecorder boxes;
        Window a(boxes, serverA.port());
        Window b(boxes, serverB.port());
        a.Winsock1->connectToService();
        b.Winsock1->connectToService();
        QVERIFY(serverA.waitForClients(1, Timeout));
        QVERIFY(serverB.waitForClients(1, Timeout));

        // The two services send different codes and values, so an event delivered to the wrong
        // window would show in the comparisons below.
        serverA.sendStat(64, 11);
        serverB.sendStat(65, 22);
        (void)QTest::qWaitFor([&] { return a.events.size() == size_t(1); }, Timeout);
        QCOMPARE(a.events.size(), size_t(1));
        (void)QTest::qWaitFor([&] { return b.events.size() == size_t(1); }, Timeout);
        QCOMPARE(b.events.size(), size_t(1));
        QCOMPARE(a.events[0], Event(11, 64));
        QCOMPARE(b.events[0], Event(22, 65));
    }

    // A window that unloads and loads again hears its new connection only.
    void closeEndsTheConnectionAndReloadConnectsAfresh() {
        StatusServer server;
        QVERIFY(server.listen());
        test::MessageBoxRecorder boxes;
        Window window(boxes, server.port());
        window.Winsock1->connectToService();
        QVERIFY(server.waitForClients(1, Timeout));
        server.sendStat(50, 1);
        (void)QTest::qWaitFor([&] { return window.events.size() == size_t(1); }, Timeout);
        QCOMPARE(window.events.size(), size_t(1));

        window.Winsock1->close();
        // The socket is gone as soon as close() returns, before the event loop runs again. The
        // server learns of it only through the event loop, hence the wait that follows.
        QVERIFY(!window.Winsock1->socket());
        (void)QTest::qWaitFor([&] { return server.clientCount() == 0; }, Timeout);
        QCOMPARE(server.clientCount(), 0);

        window.Winsock1->connectToService();
        QVERIFY(server.waitForClients(1, Timeout));
        // The server's total includes the closed connection, so 2 means exactly one new
        // connection. The window's event list is not cleared either, which is why the new event is
        // at index 1.
        QCOMPARE(server.connectionsAccepted(), 2);
        server.sendStat(51, 2);
        (void)QTest::qWaitFor([&] { return window.events.size() == size_t(2); }, Timeout);
        QCOMPARE(window.events.size(), size_t(2));
        QCOMPARE(window.events[1], Event(2, 51));
    }

    // Closing from inside SemProc, as a window that unloads on an event
    // would: the bytes already queued behind that event are not handed on.
    void closeInsideSemProcStopsTheRest() {
        StatusServer server;
        QVERIFY(server.listen());
        test::MessageBoxRecorder boxes;
        struct Closing final : public QObject, public link::SemProcTarget {
            explicit Closing(platform::MessageBox& b, quint16 port)
                : receiver(new FormStatusReceiver(*this, *this, b,
                                                  {QStringLiteral("127.0.0.1"), port})) {}
            void SemProc(int32_t& lval, int16_t&) override {
                values.push_back(lval);
                // This runs while the receiver is still delivering the event, so close() has to
                // work from inside its own call to SemProc. The value is stored first, so the
                // event that caused the close is still counted.
                receiver->close();
            }
            FormStatusReceiver* receiver;
            std::vector<int32_t> values;
        } window(boxes, server.port());
        window.receiver->connectToService();
        QVERIFY(server.waitForClients(1, Timeout));

        // Both messages go out in one write, so the second can already be queued when SemProc
        // closes the connection on the first.
        server.sendRaw(stat(50, 1) + stat(50, 2));
        (void)QTest::qWaitFor([&] { return window.values.size() == size_t(1); }, Timeout);
        QCOMPARE(window.values.size(), size_t(1));
        (void)QTest::qWaitFor([&] { return server.clientCount() == 0; }, Timeout);
        QCOMPARE(server.clientCount(), 0);
        // The first wait ends at one event and could miss a second arriving just after. Waiting
        // for the disconnect lets the event loop run on, and only then is the whole list compared.
        QCOMPARE(window.values, std::vector<int32_t>{1});
    }

    void noServiceReportsOnceAndTheWindowGoesOn() {
        quint16 closedPort = 0;
        {
            // The server is used just to obtain a free port number. It is destroyed at the end of
            // this block, so nothing of its own listens there when the window connects.
            StatusServer gone;
            QVERIFY(gone.listen());
            closedPort = gone.port();
        }
        test::MessageBoxRecorder boxes;
        Window window(boxes, closedPort);
        window.Winsock1->connectToService();
        (void)QTest::qWaitFor([&] { return boxes.count() == 1; }, Timeout);
        QCOMPARE(boxes.count(), 1);
        // The box must not be modal, so that the window can go on while the error is showing.
        QVERIFY(!boxes.last().modal);
        QVERIFY(window.events.empty());
    }
};

QTEST_MAIN(FormStatusReceiverTest)
#include "test_form_status_receiver.moc"
