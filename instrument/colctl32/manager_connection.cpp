#include "manager_connection.h"

#include "platform/local_address.h"
#include "platform/peer_user.h"
#include "platform/windows_dir.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halvorn::instrument {

namespace {

int64_t nanoseconds(std::chrono::milliseconds ms) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(ms).count();
}

// Waits until fd is ready for `events` or the time is up, rounding the wait up
// to whole milliseconds so that it never ends just short of the time.
void waitFor(int fd, short events, int64_t until) {
    const int64_t left = until - wire::monotonicNow();
    if (left <= 0)
        return;
    pollfd p{fd, events, 0};
    ::poll(&p, 1, static_cast<int>(std::min<int64_t>((left + 999999) / 1000000, 60000)));
}

} // namespace

ManagerConnection& ManagerConnection::instance() {
    // Never destroyed: a program may still call the library from its own
    // static destructors while the process ends.
    static auto* connection = new ManagerConnection;
    return *connection;
}

std::optional<wire::Reply> ManagerConnection::call(wire::Request request) {
    std::lock_guard lock(mutex_);
    const int64_t now = wire::monotonicNow();
    if (backOffUntil_ && !managerHeardLocked(now))
        return std::nullopt;
    const int64_t giveUp = now + nanoseconds(ReplyTimeout);
    request.deadline = giveUp - nanoseconds(ReplyMargin);
    const std::string frame = wire::encodeRequest(request);
    if (frame.empty())
        return std::nullopt;

    const bool reused = fd_ >= 0;
    if (!reused && !connectLocked())
        return std::nullopt;
    Outcome sent = sendLocked(frame, giveUp);
    if (sent == Outcome::Broken) {
        closeLocked();
        // A kept connection may have been closed by a manager that has since
        // restarted; nothing of this request reached it, so one retry is safe.
        if (!reused || !connectLocked())
            return std::nullopt;
        sent = sendLocked(frame, giveUp);
    }
    std::optional<wire::Reply> reply;
    const Outcome received = sent == Outcome::Done ? receiveLocked(giveUp, reply) : sent;
    switch (received) {
    case Outcome::Done:
        break;
    case Outcome::TimedOut:
        // The connection stays: the manager's answer to this request, when it
        // comes, tells that the manager is back.
        backOffUntil_ = wire::monotonicNow() + nanoseconds(BackOff);
        break;
    case Outcome::Broken:
        closeLocked();
        break;
    }
    return reply;
}

// While backing off: whether to try the manager again, because it has
// answered the request that timed out, its connection has ended, or the
// back-off is over. Ends the back-off then.
bool ManagerConnection::managerHeardLocked(int64_t now) {
    std::optional<wire::Reply> stale;
    const Outcome outcome = fd_ >= 0 ? receiveLocked(0, stale) : Outcome::Broken;
    if (outcome == Outcome::TimedOut && now < *backOffUntil_)
        return false;
    if (outcome != Outcome::Done)
        closeLocked(); // a late answer must not be taken for the next call's
    backOffUntil_.reset();
    return true;
}

bool ManagerConnection::connectLocked() {
    std::string path;
    try {
        path = (platform::runtimeDirectory() / wire::CallSocketName).string();
    } catch (...) {
        return false;
    }
    const auto addr = platform::localAddress(path);
    if (!addr)
        return false;
    // Non-blocking throughout, so that a manager that does not accept or
    // read cannot hold us beyond the time we give it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0 ||
        !platform::peerIsOwnUser(fd)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    buffer_.clear();
    return true;
}

void ManagerConnection::closeLocked() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

ManagerConnection::Outcome ManagerConnection::sendLocked(const std::string& data, int64_t giveUp) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wire::monotonicNow() >= giveUp)
                return Outcome::TimedOut;
            waitFor(fd_, POLLOUT, giveUp);
        } else if (!(n < 0 && errno == EINTR)) {
            return Outcome::Broken;
        }
    }
    return Outcome::Done;
}

// Reads until one reply frame is complete. giveUp 0: only what has arrived.
ManagerConnection::Outcome ManagerConnection::receiveLocked(int64_t giveUp,
                                                            std::optional<wire::Reply>& reply) {
    char chunk[1024];
    for (;;) {
        if (const auto length = wire::payloadLength(buffer_)) {
            if (*length > wire::MaxPayload)
                return Outcome::Broken;
            if (buffer_.size() >= 4 + size_t{*length}) {
                reply = wire::decodeReply(std::string_view(buffer_).substr(4, *length));
                buffer_.erase(0, 4 + size_t{*length});
                return reply ? Outcome::Done : Outcome::Broken;
            }
        }
        // Waiting first: a reply is hardly ever there the moment we ask.
        if (giveUp != 0)
            waitFor(fd_, POLLIN, giveUp);
        const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
        if (n > 0) {
            buffer_.append(chunk, static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wire::monotonicNow() >= giveUp)
                return Outcome::TimedOut;
        } else if (!(n < 0 && errno == EINTR)) {
            return Outcome::Broken; // closed by the manager, or an error
        }
    }
}

} // namespace halvorn::instrument
