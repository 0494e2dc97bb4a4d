#include "window_messages.h"

#include "file_lock.h"
#include "local_address.h"
#include "peer_user.h"
#include "unread_limit.h"
#include "windows_dir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <deque>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace halvorn::platform {

namespace {

constexpr WindowHandle MaxHandle = 32767;

// Request: tag, message, wParam, lParam, deadline; reply: status, result.
// Little-endian. The deadline is a time on the monotonic clock that every
// process of the machine shares, in nanoseconds (0: none).
constexpr std::array<char, 4> RequestTag{'H', 'W', 'M', '2'};
constexpr qint64 RequestSize = 24;
constexpr qint64 ReplySize = 8;
enum ReplyStatus : uint32_t { Answered = 0, Expired = 1 };

// How long registration gives a live-looking socket to accept a probe.
constexpr int ProbeTimeoutMs = 1000;

WindowHandle nextCandidate = 0;

int64_t monotonicNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The deadline of a request whose sender waits `timeout` from now. The
// receiver runs no handler after it; it lies a little before the sender gives
// up, so that the answer of a handler run at the last moment is still read: a
// send that failed has not been carried out.
int64_t requestDeadline(std::chrono::milliseconds timeout) {
    const auto margin =
        std::min<std::chrono::milliseconds>(timeout / 4, std::chrono::milliseconds(500));
    return monotonicNow() + std::chrono::nanoseconds(timeout - margin).count();
}

QByteArray encodeReply(ReplyStatus status, int32_t result) {
    QByteArray frame(ReplySize, Qt::Uninitialized);
    qToLittleEndian<uint32_t>(status, frame.data());
    qToLittleEndian<int32_t>(result, frame.data() + 4);
    return frame;
}

// The result of a complete reply; empty when the request expired.
std::optional<int32_t> decodeReply(const char* frame) {
    if (qFromLittleEndian<uint32_t>(frame) != Answered)
        return std::nullopt;
    return qFromLittleEndian<int32_t>(frame + 4);
}

std::filesystem::path socketPath(const std::filesystem::path& dir, WindowHandle handle) {
    return dir / ("wm-" + std::to_string(handle));
}

QString qtPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

// The socket of a window of another process; empty when there is none to try.
std::optional<std::filesystem::path> targetPath(WindowHandle target) {
    if (target < 1 || target > MaxHandle)
        return std::nullopt;
    try {
        return socketPath(runtimeDirectory(), target);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::optional<QString> targetSocket(WindowHandle target) {
    const auto path = targetPath(target);
    if (!path)
        return std::nullopt;
    return qtPath(*path);
}

// For the waitFor* calls and poll: -1 waits without end.
int remainingMs(const QDeadlineTimer& deadline) {
    if (deadline.isForever())
        return -1;
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}

enum class SocketState { Missing, Live, Stale };

SocketState probe(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return SocketState::Missing;
    QLocalSocket socket;
    socket.connectToServer(qtPath(path));
    if (socket.waitForConnected(ProbeTimeoutMs)) {
        socket.abort();
        return SocketState::Live;
    }
    switch (socket.error()) {
    case QLocalSocket::ConnectionRefusedError: // nobody listens: left by a crash
        return SocketState::Stale;
    case QLocalSocket::ServerNotFoundError:
        return SocketState::Missing;
    default: // busy or unknown: leave it to its owner
        return SocketState::Live;
    }
}

// Runs a window's handler. A failure inside it never ends the program: it is
// logged, and the sender's send fails as it does for a window that is gone.
std::optional<int32_t> callHandler(const MessageWindow::Handler& handler, uint32_t msg,
                                   int32_t wParam, int32_t lParam) {
    try {
        return handler(msg, wParam, lParam);
    } catch (const std::exception& e) {
        qWarning("window message %u failed: %s", msg, e.what());
    } catch (...) {
        qWarning("window message %u failed", msg);
    }
    return std::nullopt;
}

// How long a hold lasts at most: as long as the library's back-off.
constexpr std::chrono::seconds HoldTime{10};

// The receivers held by holdWindowMessages: the connection on which each is
// heard from again, and when its hold ends.
struct Hold {
    int fd;
    int64_t until;
};

QHash<WindowHandle, Hold>& holds() {
    static QHash<WindowHandle, Hold> map;
    return map;
}

void endHold(WindowHandle target) {
    const auto it = holds().constFind(target);
    if (it == holds().constEnd())
        return;
    ::close(it->fd);
    holds().erase(it);
}

// Whether sends to `target` still fail at once.
bool isHeld(WindowHandle target) {
    const auto it = holds().constFind(target);
    if (it == holds().constEnd())
        return false;
    // Anything on the connection (the answer, its end, an error) is a sign of life.
    pollfd p{it->fd, POLLIN, 0};
    if (::poll(&p, 1, 0) == 0 && monotonicNow() < it->until)
        return true;
    endHold(target);
    return false;
}

// A connected, non-blocking socket to a window's socket file; -1 when none
// answers at once or it is another user's.
int connectNow(const std::filesystem::path& path) {
    const auto address = localAddress(path.string());
    if (!address)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        !peerIsOwnUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends a reply. A peer that lets its replies pile up unread has stopped
// reading (it may go on sending): it is dropped before it grows this program.
void sendReply(QLocalSocket& connection, ReplyStatus status, int32_t result) {
    connection.write(encodeReply(status, result));
    connection.flush();
    if (size_t(connection.bytesToWrite()) > MaxUnreadBytes)
        connection.abort();
}

} // namespace

struct MessageWindow::Impl {
    MessageWindow* q = nullptr;
    Handler handler;
    WindowHandle handle = 0;
    std::unique_ptr<QLocalServer> server;
    QList<QPointer<QLocalSocket>> connections;
    bool busy = false;

    void accept();
    void ingestNow();
    void serve(bool reentrant);
    QLocalSocket* nextRequest();
};

// The windows of this process by handle, and the send that uses them.
class WindowRegistry {
public:
    static QHash<WindowHandle, MessageWindow::Impl*>& windows() {
        static QHash<WindowHandle, MessageWindow::Impl*> map;
        return map;
    }

    static WindowHandle registerWindow(MessageWindow::Impl& window);
    static std::optional<int32_t> callDirectly(WindowHandle target, uint32_t msg, int32_t wParam,
                                               int32_t lParam);
    static void waitServingOwnWindows(QLocalSocket& socket, int timeoutMs);
};

void MessageWindow::Impl::accept() {
    while (QLocalSocket* connection = server->nextPendingConnection()) {
        // A message from a process of another user is never handled.
        if (!peerIsOwnUser(int(connection->socketDescriptor()))) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        connections.append(connection);
        QObject::connect(connection, &QLocalSocket::readyRead, q, [this] { serve(false); });
        QObject::connect(connection, &QLocalSocket::disconnected, connection,
                         &QObject::deleteLater);
    }
}

// Takes in what has arrived, outside the event loop (while this process waits
// in a send).
void MessageWindow::Impl::ingestNow() {
    server->waitForNewConnection(0);
    accept();
    const auto current = connections;
    for (const QPointer<QLocalSocket>& connection : current) {
        if (connection && connection->state() == QLocalSocket::ConnectedState)
            connection->waitForReadyRead(0);
    }
}

// The connection whose next request is complete; a peer that sends anything
// but a request is cut off.
QLocalSocket* MessageWindow::Impl::nextRequest() {
    connections.removeAll(nullptr);
    for (const QPointer<QLocalSocket>& connection : std::as_const(connections)) {
        if (connection->bytesAvailable() >= qint64(RequestTag.size())) {
            char tag[RequestTag.size()];
            connection->peek(tag, sizeof tag);
            if (std::memcmp(tag, RequestTag.data(), sizeof tag) != 0) {
                connection->abort();
                continue;
            }
        }
        if (connection->bytesAvailable() >= RequestSize)
            return connection;
    }
    return nullptr;
}

// One request at a time from the event loop; a handler that runs a nested
// event loop does not see a second message until it returns. Serving from a
// waiting send is reentrant, as Windows is.
void MessageWindow::Impl::serve(bool reentrant) {
    if (busy && !reentrant)
        return;
    const QPointer<MessageWindow> alive(q);
    const bool wasBusy = busy;
    busy = true;
    while (QLocalSocket* next = nextRequest()) {
        char frame[RequestSize];
        next->read(frame, RequestSize);
        const QPointer<QLocalSocket> connection(next);
        // A request whose sender has given up (this program was stopped or
        // busy) is not carried out: the sender has reported it as failed.
        const int64_t deadline = qFromLittleEndian<int64_t>(frame + 16);
        if (deadline != 0 && monotonicNow() >= deadline) {
            if (connection->state() == QLocalSocket::ConnectedState)
                sendReply(*connection, Expired, 0);
            continue;
        }
        // A copy: the handler may close the window that owns it.
        const Handler call = handler;
        const std::optional<int32_t> result = callHandler(
            call, qFromLittleEndian<uint32_t>(frame + 4), qFromLittleEndian<int32_t>(frame + 8),
            qFromLittleEndian<int32_t>(frame + 12));
        if (!alive)
            return;
        if (!connection || connection->state() != QLocalSocket::ConnectedState)
            continue;
        if (!result) {
            connection->abort();
            continue;
        }
        sendReply(*connection, Answered, *result);
    }
    busy = wasBusy;
}

WindowHandle WindowRegistry::registerWindow(MessageWindow::Impl& window) {
    std::filesystem::path dir;
    try {
        dir = runtimeDirectory();
    } catch (const std::runtime_error& e) {
        qWarning("no window handle: %s", e.what());
        return 0;
    }
    // Serialises handle registration across processes, so that two programs
    // never both take a stale handle (one removing the other's fresh socket).
    // Waited for a bounded time only: a program stopped while it registers
    // (in a debugger, say) must not keep every other window from starting.
    // Going on without it, as when it cannot be had at all, risks only that
    // rare race.
    const FileLock lock(dir / "wm.lock");
    WindowHandle start = nextCandidate;
    nextCandidate = 0;
    if (start < 1 || start > MaxHandle)
        start = WindowHandle(QRandomGenerator::global()->bounded(1, MaxHandle + 1));

    for (WindowHandle i = 0; i < MaxHandle; ++i) {
        const WindowHandle handle = (start - 1 + i) % MaxHandle + 1;
        if (windows().contains(handle))
            continue;
        const auto path = socketPath(dir, handle);
        switch (probe(path)) {
        case SocketState::Live:
            continue;
        case SocketState::Stale:
            ::unlink(path.c_str());
            break;
        case SocketState::Missing:
            break;
        }
        // No socket options: with them Qt binds elsewhere and renames the
        // socket into place, replacing a live one. A plain bind fails on an
        // existing name, and the folder already keeps everyone else out.
        if (window.server->listen(qtPath(path))) {
            ::chmod(path.c_str(), 0600);
            return handle;
        }
        if (window.server->serverError() != QAbstractSocket::AddressInUseError) {
            qWarning("no window handle: %s", qPrintable(window.server->errorString()));
            return 0;
        }
    }
    qWarning("no window handle: all are in use");
    return 0;
}

std::optional<int32_t> WindowRegistry::callDirectly(WindowHandle target, uint32_t msg,
                                                    int32_t wParam, int32_t lParam) {
    const auto it = windows().constFind(target);
    if (it == windows().constEnd())
        return std::nullopt;
    const MessageWindow::Handler call = (*it)->handler;
    return callHandler(call, msg, wParam, lParam);
}

// Waits until `socket` has something to read or the time is up, serving the
// messages that arrive for this process's windows meanwhile.
void WindowRegistry::waitServingOwnWindows(QLocalSocket& socket, int timeoutMs) {
    std::vector<pollfd> fds{{int(socket.socketDescriptor()), POLLIN, 0}};
    QList<WindowHandle> owners; // the window of each further entry of fds
    for (auto it = windows().cbegin(); it != windows().cend(); ++it) {
        fds.push_back({int(it.value()->server->socketDescriptor()), POLLIN, 0});
        owners.append(it.key());
        for (const QPointer<QLocalSocket>& connection : std::as_const(it.value()->connections)) {
            if (connection && connection->socketDescriptor() >= 0) {
                fds.push_back({int(connection->socketDescriptor()), POLLIN, 0});
                owners.append(it.key());
            }
        }
    }
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return; // interrupted or timed out: the caller looks at the clock
    if (fds[0].revents != 0)
        socket.waitForReadyRead(0);

    QList<WindowHandle> ready;
    for (qsizetype i = 1; i < qsizetype(fds.size()); ++i) {
        if (fds[i].revents != 0 && !ready.contains(owners[i - 1]))
            ready.append(owners[i - 1]);
    }
    // A handler may close windows: look each one up again.
    for (const WindowHandle handle : ready) {
        if (MessageWindow::Impl* window = windows().value(handle)) {
            window->ingestNow();
            if ((window = windows().value(handle)))
                window->serve(true);
        }
    }
}

MessageWindow::MessageWindow(Handler handler, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()) {
    d->q = this;
    d->handler = std::move(handler);
    d->server = std::make_unique<QLocalServer>();
    d->handle = WindowRegistry::registerWindow(*d);
    if (d->handle == 0)
        return;
    WindowRegistry::windows().insert(d->handle, d.get());
    connect(d->server.get(), &QLocalServer::newConnection, this, [this] { d->accept(); });
}

MessageWindow::~MessageWindow() {
    if (d->handle != 0)
        WindowRegistry::windows().remove(d->handle);
    for (const QPointer<QLocalSocket>& connection : std::as_const(d->connections)) {
        if (connection)
            connection->disconnect();
    }
    d->server.reset(); // closes the connections and removes the socket file
}

WindowHandle MessageWindow::handle() const {
    return d->handle;
}

namespace detail {
QByteArray encodeRequest(uint32_t msg, int32_t wParam, int32_t lParam, int64_t deadline) {
    QByteArray frame(RequestSize, Qt::Uninitialized);
    std::memcpy(frame.data(), RequestTag.data(), RequestTag.size());
    qToLittleEndian<uint32_t>(msg, frame.data() + 4);
    qToLittleEndian<int32_t>(wParam, frame.data() + 8);
    qToLittleEndian<int32_t>(lParam, frame.data() + 12);
    qToLittleEndian<int64_t>(deadline, frame.data() + 16);
    return frame;
}
} // namespace detail

void holdWindowMessages(WindowHandle target) {
    if (WindowRegistry::windows().contains(target))
        return; // called directly: nothing to wait for
    const auto path = targetPath(target);
    if (!path)
        return;
    endHold(target);
    const int fd = connectNow(*path);
    if (fd < 0)
        return;
    // Its deadline has passed already: the receiver only answers it, as expired.
    const QByteArray request = detail::encodeRequest(0, 0, 0, 1);
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
        ::close(fd);
        return;
    }
    holds().insert(target, {fd, monotonicNow() + std::chrono::nanoseconds(HoldTime).count()});
}

std::optional<int32_t> sendWindowMessage(WindowHandle target, uint32_t msg, int32_t wParam,
                                         int32_t lParam, std::chrono::milliseconds timeout) {
    // Sending to ourselves through the socket would wait for our own answer.
    if (WindowRegistry::windows().contains(target))
        return WindowRegistry::callDirectly(target, msg, wParam, lParam);
    if (isHeld(target))
        return std::nullopt;
    const std::optional<QString> path = targetSocket(target);
    if (!path)
        return std::nullopt;

    const QDeadlineTimer deadline(timeout);
    const QByteArray request = detail::encodeRequest(msg, wParam, lParam, requestDeadline(timeout));
    QLocalSocket socket;
    socket.connectToServer(*path);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return std::nullopt; // no such window, or its program has gone
    // A socket of another user in our window's place gets nothing.
    if (!peerIsOwnUser(int(socket.socketDescriptor())))
        return std::nullopt;
    if (socket.write(request) != request.size())
        return std::nullopt;
    socket.flush();
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(remainingMs(deadline)))
        return std::nullopt;

    while (socket.bytesAvailable() < ReplySize) {
        if (socket.state() != QLocalSocket::ConnectedState || deadline.hasExpired())
            return std::nullopt;
        WindowRegistry::waitServingOwnWindows(socket, remainingMs(deadline));
    }
    char reply[ReplySize];
    socket.read(reply, ReplySize);
    return decodeReply(reply);
}

struct WindowMessageQueue::Impl {
    struct Message {
        WindowHandle target;
        uint32_t msg;
        int32_t wParam;
        int32_t lParam;
        Done done;
    };

    WindowMessageQueue* q = nullptr;
    std::chrono::milliseconds timeout;
    std::deque<Message> queue;
    // The connection of the message at the front while it is under way.
    std::unique_ptr<QLocalSocket> socket;
    QTimer giveUp;

    void sendNext();
    void finish(std::optional<int32_t> result);
};

WindowMessageQueue::WindowMessageQueue(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()) {
    d->q = this;
    d->timeout = timeout;
    d->giveUp.setSingleShot(true);
    connect(&d->giveUp, &QTimer::timeout, this, [this] { d->finish(std::nullopt); });
}

WindowMessageQueue::~WindowMessageQueue() {
    if (d->socket)
        d->socket->disconnect(this);
}

void WindowMessageQueue::post(WindowHandle target, uint32_t msg, int32_t wParam, int32_t lParam,
                              Done done) {
    d->queue.push_back({target, msg, wParam, lParam, std::move(done)});
    if (d->queue.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { d->sendNext(); }, Qt::QueuedConnection);
}

void WindowMessageQueue::Impl::sendNext() {
    if (socket || queue.empty())
        return;
    const Message& m = queue.front();
    if (WindowRegistry::windows().contains(m.target))
        return finish(WindowRegistry::callDirectly(m.target, m.msg, m.wParam, m.lParam));
    const std::optional<QString> path = targetSocket(m.target);
    if (!path)
        return finish(std::nullopt);

    socket = std::make_unique<QLocalSocket>();
    QLocalSocket* s = socket.get();
    const QByteArray request =
        detail::encodeRequest(m.msg, m.wParam, m.lParam, requestDeadline(timeout));
    connect(s, &QLocalSocket::connected, q, [this, s, request] {
        // A socket of another user in our window's place gets nothing.
        if (!peerIsOwnUser(int(s->socketDescriptor())) || s->write(request) != request.size())
            return finish(std::nullopt);
        s->flush();
    });
    connect(s, &QLocalSocket::readyRead, q, [this, s] {
        if (s->bytesAvailable() < ReplySize)
            return;
        char reply[ReplySize];
        s->read(reply, ReplySize);
        finish(decodeReply(reply));
    });
    connect(s, &QLocalSocket::disconnected, q, [this] { finish(std::nullopt); });
    connect(s, &QLocalSocket::errorOccurred, q, [this] { finish(std::nullopt); });
    giveUp.start(timeout);
    s->connectToServer(*path);
}

void WindowMessageQueue::Impl::finish(std::optional<int32_t> result) {
    giveUp.stop();
    if (socket) {
        // Possibly from inside one of its own signals: deleted later.
        socket->disconnect(q);
        socket->abort();
        socket.release()->deleteLater();
    }
    Message done = std::move(queue.front());
    queue.pop_front();
    if (!queue.empty())
        QMetaObject::invokeMethod(
            q, [this] { sendNext(); }, Qt::QueuedConnection);
    // Last: it may end this queue's owner.
    if (done.done)
        done.done(result);
}

namespace detail {
void setNextHandleCandidate(WindowHandle handle) {
    nextCandidate = handle;
}
} // namespace detail

} // namespace halvorn::platform
