// Window messages between real processes: a receiver helper in another
// process, and windows of this test that other processes send to.
#include "helper_process.h"
#include "platform/file_lock.h"
#include "platform/local_address.h"
#include "platform/peer_user.h"
#include "platform/window_messages.h"
#include "platform/windows_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>
#include <QtTest>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace halvorn::platform;
using namespace halvorn::test;
using namespace std::chrono_literals;

namespace {

QByteArray request(uint32_t msg, int32_t wParam, int32_t lParam) {
    return detail::encodeRequest(msg, wParam, lParam);
}

// An answered request: status 0, then the result.
QByteArray reply(int32_t result) {
    QByteArray bytes(8, '\0');
    qToLittleEndian<int32_t>(result, bytes.data() + 4);
    return bytes;
}

QString socketFile(WindowHandle handle) {
    return QFile::decodeName((runtimeDirectory() / ("wm-" + std::to_string(handle))).c_str());
}

// A connected socket to a window, for a peer that behaves as no sender of the
// suite does; -1 when it cannot connect.
int connectRaw(WindowHandle handle) {
    const auto address = localAddress(QFile::encodeName(socketFile(handle)).toStdString());
    if (!address)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The resident memory of a process in KiB; 0 when it cannot be read.
qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line; !(line = status.readLine()).isEmpty();) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// A helper process with a receiving window; its handle once it has one.
WindowHandle startReceiver(QProcess& process) {
    startHelper(process, {QStringLiteral("receiver")});
    const QString line = readHelperLine(process);
    if (!line.startsWith(QLatin1String("handle ")))
        return 0;
    return line.mid(7).toInt();
}

struct Call {
    uint32_t msg;
    int32_t wParam;
    int32_t lParam;
    bool onUiThread;
};

// A window of this process that records what reaches it.
struct RecordingWindow {
    QList<Call> calls;
    MessageWindow window{[this](uint32_t msg, int32_t wParam, int32_t lParam) {
        calls.append({msg, wParam, lParam,
                      QThread::currentThread() == QCoreApplication::instance()->thread()});
        return int32_t(wParam * 2);
    }};
};

} // namespace

class TestWindowMessages : public QObject {
    Q_OBJECT
private:
    QProcess shared_; // a receiver for the tests that keep no state in it
    WindowHandle sharedHandle_ = 0;

private slots:
    void initTestCase() {
        sharedHandle_ = startReceiver(shared_);
        QVERIFY(sharedHandle_ != 0);
    }

    void cleanupTestCase() { killHelper(shared_); }

    void resultComesBack_data() {
        QTest::addColumn<uint>("msg");
        QTest::addColumn<int>("wParam");
        QTest::addColumn<int>("lParam");
        QTest::addColumn<int>("result");

        // Message 1 answers lParam - wParam, others their message number.
        QTest::newRow("parameters in place") << 1u << 5 << 12 << 7;
        QTest::newRow("negative") << 1u << 12 << 5 << -7;
        QTest::newRow("32-bit wrap") << 1u << 1 << INT_MIN << INT_MAX;
        QTest::newRow("manager message number") << 1227u << 9 << 1 << 1227;
        QTest::newRow("high message number") << 0x80000001u << 0 << 0 << int(0x80000001u);
    }

    void resultComesBack() {
        QFETCH(uint, msg);
        QFETCH(int, wParam);
        QFETCH(int, lParam);
        QFETCH(int, result);
        QCOMPARE(sendWindowMessage(sharedHandle_, msg, wParam, lParam, 30s),
                 std::optional<int32_t>(result));
    }

    void messagesAreHandledInOrder() {
        QProcess receiver;
        const WindowHandle handle = startReceiver(receiver);
        QVERIFY(handle != 0);
        uint32_t expected = 0;
        for (int32_t i = 1; i <= 20; ++i) {
            expected = expected * 31 + uint32_t(i);
            QCOMPARE(sendWindowMessage(handle, 2, i, 0, 30s), std::optional(int32_t(expected)));
        }
        killHelper(receiver);
    }

    void handlesAreDistinctAndSurvive16Bits() {
        std::vector<std::unique_ptr<MessageWindow>> windows;
        QSet<WindowHandle> handles{sharedHandle_};
        for (int i = 0; i < 20; ++i) {
            windows.push_back(
                std::make_unique<MessageWindow>([](uint32_t, int32_t, int32_t) { return 0; }));
            handles.insert(windows.back()->handle());
        }
        QCOMPARE(handles.size(), 21);
        for (const WindowHandle handle : std::as_const(handles)) {
            QVERIFY2(handle >= 1 && handle <= 32767, qPrintable(QString::number(handle)));
            QCOMPARE(WindowHandle(int16_t(handle)), handle);
        }
        // A caller that kept the low 16 bits, sign-extended, still reaches it.
        const WindowHandle kept = int16_t(sharedHandle_ & 0xFFFF);
        QCOMPARE(sendWindowMessage(kept, 1, 2, 3, 30s), std::optional(1));
    }

    void socketIsPrivateAndGoesWithTheWindow() {
        auto window = std::make_unique<RecordingWindow>();
        const WindowHandle handle = window->window.handle();
        QVERIFY(handle != 0);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(socketFile(handle)).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & 0777, 0600u);
        window.reset();
        QVERIFY(!QFile::exists(socketFile(handle)));
        QCOMPARE(sendWindowMessage(handle, 1, 2, 3), std::nullopt);
    }

    void unknownHandleFailsAtOnce_data() {
        QTest::addColumn<int>("handle");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("above 16 bits") << 32768;
        QTest::newRow("never registered") << -2; // found below
    }

    void unknownHandleFailsAtOnce() {
        QFETCH(int, handle);
        if (handle == -2) {
            handle = 1;
            while (QFile::exists(socketFile(handle)))
                ++handle;
        }
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sendWindowMessage(handle, 1, 2, 3, 60s), std::nullopt);
        QVERIFY2(clock.elapsed() < 30000, "waited for the timeout");
    }

    void goneReceiverFailsAndItsHandleIsReused() {
        QProcess receiver;
        const WindowHandle handle = startReceiver(receiver);
        QVERIFY(handle != 0);
        receiver.kill(); // SIGKILL: its socket file stays behind
        QVERIFY(receiver.waitForFinished(30000));
        QVERIFY(QFile::exists(socketFile(handle)));

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sendWindowMessage(handle, 1, 2, 3, 60s), std::nullopt);
        QVERIFY2(clock.elapsed() < 30000, "waited for the timeout");

        detail::setNextHandleCandidate(handle);
        RecordingWindow window;
        QCOMPARE(window.window.handle(), handle);
        QProcess sender;
        startHelper(sender, {QStringLiteral("send"), QString::number(handle), QStringLiteral("4"),
                             QStringLiteral("21"), QStringLiteral("0"), QStringLiteral("30000")});
        QVERIFY(QTest::qWaitFor([&] { return sender.canReadLine(); }, 30000));
        QCOMPARE(readHelperLine(sender), QStringLiteral("result 42"));
    }

    void liveHandleIsNotTaken() {
        detail::setNextHandleCandidate(sharedHandle_);
        RecordingWindow window;
        QVERIFY(window.window.handle() != 0);
        QVERIFY(window.window.handle() != sharedHandle_);
        QCOMPARE(sendWindowMessage(sharedHandle_, 1, 2, 3, 30s), std::optional(1));
    }

    // A program stopped while it takes a handle (here: this test, holding
    // the registration lock) keeps another program's window from its handle
    // only for a bounded time; the window then gets one and answers.
    void heldRegistrationLockDelaysOtherWindowsOnlyBriefly() {
        QProcess receiver;
        WindowHandle handle = 0;
        {
            const FileLock lock(runtimeDirectory() / "wm.lock", FileLock::Mode::Try);
            QVERIFY(lock.held());
            startHelper(receiver, {QStringLiteral("receiver")});
            const QString line = readHelperLine(
                receiver, int((FileLock::MaxWait + std::chrono::seconds(10)).count()));
            QVERIFY2(line.startsWith(QLatin1String("handle ")), qPrintable(line));
            handle = line.mid(7).toInt();
        }
        QVERIFY(handle != 0);
        QCOMPARE(sendWindowMessage(handle, 1, 2, 10, 30s), std::optional(8));
        killHelper(receiver);
    }

    // The receiver's handler is busy for longer than the sender waits; it
    // answers into a closed connection afterwards and must live on.
    void busyReceiverTimesOutAndLivesOn() {
        QProcess receiver;
        const WindowHandle handle = startReceiver(receiver);
        QVERIFY(handle != 0);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sendWindowMessage(handle, 3, 1500, 0, 300ms), std::nullopt);
        QVERIFY(clock.elapsed() >= 300);

        QCOMPARE(sendWindowMessage(handle, 1, 2, 10, 30s), std::optional(8));
        QCOMPARE(receiver.state(), QProcess::Running);
        killHelper(receiver);
    }

    void stoppedReceiverTimesOut() {
        QProcess receiver;
        const WindowHandle handle = startReceiver(receiver);
        QVERIFY(handle != 0);
        ::kill(pid_t(receiver.processId()), SIGSTOP);
        QCOMPARE(sendWindowMessage(handle, 1, 2, 3, 300ms), std::nullopt);
        ::kill(pid_t(receiver.processId()), SIGCONT);
        QCOMPARE(sendWindowMessage(handle, 1, 2, 3, 30s), std::optional(1));
        killHelper(receiver);
    }

    // A request that reaches a stopped or busy receiver after its sender gave
    // up is answered as expired when the receiver goes on: its handler never
    // runs. Message 2 answers from every message it has had.
    void lateMessageIsNotCarriedOut_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("receiver stopped") << true;
        QTest::newRow("receiver busy") << false;
    }

    void lateMessageIsNotCarriedOut() {
        QFETCH(bool, stopped);
        QProcess receiver;
        const WindowHandle handle = startReceiver(receiver);
        QVERIFY(handle != 0);
        const auto pid = pid_t(receiver.processId());
        if (stopped)
            QCOMPARE(::kill(pid, SIGSTOP), 0);
        else // busy for 6 s, longer than both sends here wait; the first is
             // given time enough to reach a receiver on a loaded machine
            QCOMPARE(sendWindowMessage(handle, 3, 6000, 0, 3s), std::nullopt);
        QCOMPARE(sendWindowMessage(handle, 2, 7, 0, 300ms), std::nullopt);
        if (stopped)
            QCOMPARE(::kill(pid, SIGCONT), 0);
        QCOMPARE(sendWindowMessage(handle, 2, 5, 0, 30s), std::optional(5));
        killHelper(receiver);
    }

    // A receiver held because its program was found not answering by another
    // way: sends to it fail at once, and go through again as soon as it is
    // heard from, long before the hold would end by itself. Neither the
    // failed send nor the request that tells of the receiver is carried out.
    void heldReceiverFailsAtOnceUntilHeardFrom() {
        QProcess receiver;
        const WindowHandle handle = startReceiver(receiver);
        QVERIFY(handle != 0);
        const auto pid = pid_t(receiver.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        holdWindowMessages(handle);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sendWindowMessage(handle, 2, 7, 0, 30s), std::nullopt);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));

        QCOMPARE(::kill(pid, SIGCONT), 0);
        clock.restart();
        std::optional<int32_t> result;
        while (!result && clock.elapsed() < 8000) {
            result = sendWindowMessage(handle, 2, 5, 0, 30s);
            QTest::qWait(20);
        }
        // Message 2 answers from every message it has had: only this one came.
        QCOMPARE(result, std::optional(5));
        killHelper(receiver);
    }

    // A queue sends without waiting, one message after the other in the order
    // posted, each with the outcome a send would have had; a receiver that
    // does not answer holds up only the messages behind it.
    void queueSendsInOrderWithoutWaiting() {
        QProcess stoppedReceiver;
        const WindowHandle stoppedHandle = startReceiver(stoppedReceiver);
        QVERIFY(stoppedHandle != 0);
        const auto pid = pid_t(stoppedReceiver.processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        RecordingWindow own;

        // Time enough for a running receiver to answer on a loaded machine.
        WindowMessageQueue queue(3s);
        QList<std::optional<int32_t>> results;
        const auto record = [&](std::optional<int32_t> result) { results.append(result); };
        queue.post(stoppedHandle, 2, 7, 0, record);
        queue.post(sharedHandle_, 1, 2, 10, record);
        queue.post(own.window.handle(), 1236, 3, 0, record);
        queue.post(0, 1, 2, 3, record);
        queue.post(sharedHandle_, 1, 5, 4, record);
        QVERIFY(results.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return results.size() == 5; }, 30000));
        QCOMPARE(results, (QList<std::optional<int32_t>>{std::nullopt, 8, 6, std::nullopt, -1}));
        QCOMPARE(own.calls.size(), 1);

        // The message that timed out was not carried out when its receiver
        // went on; the receiver's messages keep their order.
        QCOMPARE(::kill(pid, SIGCONT), 0);
        results.clear();
        uint32_t expected = 0;
        QList<std::optional<int32_t>> sequence;
        for (int32_t i = 1; i <= 5; ++i) {
            queue.post(stoppedHandle, 2, i, 0, record);
            expected = expected * 31 + uint32_t(i);
            sequence.append(int32_t(expected));
        }
        QVERIFY(QTest::qWaitFor([&] { return results.size() == 5; }, 30000));
        QCOMPARE(results, sequence);
        killHelper(stoppedReceiver);
    }

    // A failure inside the handler fails the send at once and ends nothing:
    // the same window answers the next message.
    void failingHandlerFailsTheSend() {
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(sendWindowMessage(sharedHandle_, 4, 0, 0, 60s), std::nullopt);
        QVERIFY2(clock.elapsed() < 30000, "waited for the timeout");
        QCOMPARE(sendWindowMessage(sharedHandle_, 1, 2, 3, 30s), std::optional(1));
        QCOMPARE(shared_.state(), QProcess::Running);

        MessageWindow own([](uint32_t msg, int32_t, int32_t) -> int32_t {
            if (msg == 4)
                throw std::runtime_error("handler failed");
            return 7;
        });
        QTest::ignoreMessage(QtWarningMsg, "window message 4 failed: handler failed");
        QCOMPARE(sendWindowMessage(own.handle(), 4, 0, 0), std::nullopt);
        QCOMPARE(sendWindowMessage(own.handle(), 1, 0, 0), std::optional(7));
    }

    void ownWindowIsCalledDirectly() {
        RecordingWindow window;
        QCOMPARE(sendWindowMessage(window.window.handle(), 1236, 11, -5), std::optional(22));
        QCOMPARE(window.calls.size(), 1); // before any event loop ran
        QCOMPARE(window.calls[0].msg, 1236u);
        QCOMPARE(window.calls[0].lParam, -5);
    }

    void otherProcessReachesHandlerOnUiThread() {
        RecordingWindow window;
        QProcess sender;
        startHelper(sender, {QStringLiteral("send"), QString::number(window.window.handle()),
                             QStringLiteral("1236"), QStringLiteral("-3"), QStringLiteral("70000"),
                             QStringLiteral("30000")});
        QVERIFY(QTest::qWaitFor([&] { return sender.canReadLine(); }, 30000));
        QCOMPARE(readHelperLine(sender), QStringLiteral("result -6"));
        QCOMPARE(window.calls.size(), 1);
        QCOMPARE(window.calls[0].msg, 1236u);
        QCOMPARE(window.calls[0].wParam, -3);
        QCOMPARE(window.calls[0].lParam, 70000);
        QVERIFY(window.calls[0].onUiThread);
    }

    // Another process calls our window; its handler calls the receiver, which
    // calls our window back from inside its own handler. Each waiting sender
    // serves the messages sent to it, so nobody waits out a timeout.
    void answerFromInsideAHandlerReachesTheWaitingSender() {
        QList<uint32_t> calls;
        MessageWindow window([&](uint32_t msg, int32_t wParam, int32_t) {
            calls.append(msg);
            if (msg == 8) // the receiver answers 2 * 21 + 1
                return sendWindowMessage(sharedHandle_, 5, wParam, window.handle(), 30s)
                    .value_or(-1);
            return wParam * 2;
        });
        QProcess caller;
        startHelper(caller,
                    {QStringLiteral("send"), QString::number(window.handle()), QStringLiteral("8"),
                     QStringLiteral("21"), QStringLiteral("0"), QStringLiteral("30000")});
        QVERIFY(QTest::qWaitFor([&] { return caller.canReadLine(); }, 30000));
        QCOMPARE(readHelperLine(caller), QStringLiteral("result 43"));
        QCOMPARE(calls, (QList<uint32_t>{8, 6}));
    }

    void badBytesFromAPeer_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("closeFirst");
        QTest::addColumn<QByteArray>("replies");
        QTest::addColumn<bool>("cutOff");

        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false << QByteArray()
                                 << true;
        QTest::newRow("short garbage") << QByteArray("xy") << false << QByteArray() << false;
        QTest::newRow("request then garbage")
            << request(1, 4, 0) + QByteArray(16, '\xff') << false << reply(8) << true;
        QTest::newRow("two requests at once")
            << request(1, 4, 0) + request(1, 5, 0) << false << reply(8) + reply(10) << false;
        QTest::newRow("part of a request, then gone")
            << request(1, 4, 0).left(10) << true << QByteArray() << false;
    }

    void badBytesFromAPeer() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, closeFirst);
        QFETCH(QByteArray, replies);
        QFETCH(bool, cutOff);

        RecordingWindow window;
        QLocalSocket peer;
        peer.connectToServer(socketFile(window.window.handle()));
        QVERIFY(peer.waitForConnected(30000));
        peer.write(bytes);
        QVERIFY(peer.waitForBytesWritten(30000));
        if (closeFirst)
            peer.disconnectFromServer();
        if (cutOff) {
            (void)QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; },
                                  30000);
            QCOMPARE(peer.state(), QLocalSocket::UnconnectedState);
        }
        if (!replies.isEmpty()) {
            (void)QTest::qWaitFor([&] { return peer.bytesAvailable() == qint64(replies.size()); },
                                  30000);
            QCOMPARE(peer.bytesAvailable(), qint64(replies.size()));
        }
        QCOMPARE(peer.readAll(), replies);

        // The window serves the next peer as ever, and nothing else reached it.
        QLocalSocket next;
        next.connectToServer(socketFile(window.window.handle()));
        QVERIFY(next.waitForConnected(30000));
        next.write(request(1, 50, 0));
        (void)QTest::qWaitFor([&] { return next.bytesAvailable() == qint64(8); }, 30000);
        QCOMPARE(next.bytesAvailable(), qint64(8));
        QCOMPARE(next.readAll(), reply(100));
        QCOMPARE(window.calls.size(), replies.size() / 8 + 1);
    }

    // A peer that sends requests as fast as it can and never reads the
    // replies is dropped once a bounded amount of them waits for it: the
    // receiver does not grow without end, and answers another sender
    // meanwhile and afterwards.
    void peerThatNeverReadsIsDropped() {
        QProcess receiver;
        const WindowHandle handle = startReceiver(receiver);
        QVERIFY(handle != 0);
        // Settled: the first answer has been sent.
        QCOMPARE(sendWindowMessage(handle, 1, 2, 10, 30s), std::optional(8));
        const qint64 before = residentKiB(receiver.processId());
        QVERIFY(before > 0);

        const int fd = connectRaw(handle);
        QVERIFY(fd >= 0);
        const QByteArray requests = request(1, 2, 10).repeated(512);
        QProcess other;
        bool dropped = false;
        qint64 written = 0;
        QElapsedTimer clock;
        clock.start();
        // Far longer than a receiver takes to reach the bound on a loaded
        // machine; one without a bound grows all the while.
        while (!dropped && clock.elapsed() < 30000) {
            const qint64 offset = written % requests.size();
            const ssize_t n = ::send(fd, requests.constData() + offset,
                                     size_t(requests.size() - offset), MSG_NOSIGNAL);
            if (n > 0)
                written += n;
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
            } else if (!(n < 0 && errno == EINTR))
                dropped = true;
            if (other.state() == QProcess::NotRunning && written > 100 * requests.size())
                startHelper(other,
                            {QStringLiteral("send"), QString::number(handle), QStringLiteral("1"),
                             QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("30000")});
        }
        const qint64 after = residentKiB(receiver.processId());
        ::close(fd);
        QVERIFY2(dropped, qPrintable(QStringLiteral("%1 bytes of requests sent").arg(written)));
        QVERIFY2(after - before < 32 * 1024,
                 qPrintable(QStringLiteral("grew from %1 to %2 KiB").arg(before).arg(after)));

        QCOMPARE(readHelperLine(other), QStringLiteral("result -1"));
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(sendWindowMessage(handle, 1, 2, 10, 30s), std::optional(8));
        QCOMPARE(receiver.state(), QProcess::Running);
        killHelper(receiver);
    }

    // A process of another user can neither reach our window nor answer in
    // place of the window we send to.
    void foreignPeerGetsNoMessage() {
        RecordingWindow window;
        QProcess receiver;
        const WindowHandle handle = startReceiver(receiver);
        QVERIFY(handle != 0);
        {
            // Every peer of this process seems to run as another user.
            const detail::FakePeerUser foreign(::geteuid() + 1);
            QProcess sender;
            startHelper(sender, {QStringLiteral("send"), QString::number(window.window.handle()),
                                 QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("30000")});
            QVERIFY(QTest::qWaitFor([&] { return sender.canReadLine(); }, 30000));
            QCOMPARE(readHelperLine(sender), QStringLiteral("none"));
            QCOMPARE(sendWindowMessage(handle, 2, 1, 0, 30s), std::nullopt);
        }
        QVERIFY(window.calls.isEmpty());
        // Message 2 answers from every message it has had: only the second came.
        QCOMPARE(sendWindowMessage(handle, 2, 2, 0, 30s), std::optional(2));
        killHelper(receiver);
    }

    // A handler that runs a nested event loop (a message box, say) sees the
    // next message only after it has returned.
    void oneMessageAtATime() {
        QList<int32_t> order;
        int depth = 0;
        int deepest = 0;
        std::unique_ptr<QProcess> second;
        MessageWindow window([&](uint32_t, int32_t wParam, int32_t) {
            deepest = std::max(deepest, ++depth);
            order.append(wParam);
            if (wParam == 1) {
                second = std::make_unique<QProcess>();
                startHelper(*second,
                            {QStringLiteral("rawsend"), QString::number(window.handle()),
                             QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("0")});
                if (!QTest::qWaitFor([&] { return second->canReadLine(); }, 30000))
                    return -1;
                readHelperLine(*second); // "written": the request is on its way
                QTest::qWait(300);       // events run; the request waits
            }
            --depth;
            return wParam * 10;
        });

        QProcess first;
        startHelper(first, {QStringLiteral("rawsend"), QString::number(window.handle()),
                            QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("0")});
        QVERIFY(QTest::qWaitFor([&] { return second && second->state() == QProcess::NotRunning; },
                                30000));
        QCOMPARE(readHelperLine(second ? *second : first), QStringLiteral("result 20"));
        QVERIFY(QTest::qWaitFor([&] { return first.state() == QProcess::NotRunning; }, 30000));
        QCOMPARE(readHelperLine(first), QStringLiteral("written"));
        QCOMPARE(readHelperLine(first), QStringLiteral("result 10"));
        QCOMPARE(order, (QList<int32_t>{1, 2}));
        QCOMPARE(deepest, 1);
    }
};

QTEST_GUILESS_MAIN(TestWindowMessages)
#include "test_window_messages.moc"
