#include "manager_connection.h"

#include "instrument/protocol/local_address.h"
#include "platform/windows_dir.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halvorn::instrument {

ManagerConnection& ManagerConnection::instance() {
    // Never destroyed: a program may still call the library from its own
    // static destructors while the process ends.
    static auto* connection = new ManagerConnection;
    return *connection;
}

std::optional<wire::Reply> ManagerConnection::call(const std::string& requestFrame) {
    if (requestFrame.empty())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + ReplyTimeout;
    const bool reused = fd_ >= 0;
    if (!reused && !connectLocked())
        return std::nullopt;
    if (!sendLocked(requestFrame)) {
        closeLocked();
        // A kept connection may have been closed by a manager that has since
        // restarted; nothing of this request reached it, so one retry is safe.
        if (!reused || !connectLocked() || !sendLocked(requestFrame)) {
            closeLocked();
            return std::nullopt;
        }
    }
    auto reply = receiveLocked(deadline);
    // After a timeout or a broken frame a late reply could be taken for the
    // next call's: start afresh.
    if (!reply)
        closeLocked();
    return reply;
}

bool ManagerConnection::connectLocked() {
    std::string path;
    try {
        path = (platform::runtimeDirectory() / wire::CallSocketName).string();
    } catch (...) {
        return false;
    }
    const auto addr = localAddress(path);
    if (!addr)
        return false;
    // Non-blocking, so that a manager that does not accept cannot hold us.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0) {
        ::close(fd);
        return false;
    }
    // From here blocking, each send and receive bounded by the reply timeout:
    // the fewest system calls per call.
    const int flags = ::fcntl(fd, F_GETFL);
    const timeval timeout{ReplyTimeout.count() / 1000, (ReplyTimeout.count() % 1000) * 1000};
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout)) != 0) {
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
}

bool ManagerConnection::sendLocked(const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            return false; // broken, or the timeout passed
    }
    return true;
}

std::optional<wire::Reply> ManagerConnection::receiveLocked(Deadline deadline) {
    char chunk[1024];
    for (;;) {
        if (const auto length = wire::payloadLength(buffer_)) {
            if (*length > wire::MaxPayload)
                return std::nullopt;
            if (buffer_.size() >= 4 + size_t{*length}) {
                auto reply = wire::decodeReply(std::string_view(buffer_).substr(4, *length));
                buffer_.erase(0, 4 + size_t{*length});
                return reply;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
        if (n > 0)
            buffer_.append(chunk, static_cast<size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            return std::nullopt; // closed by the manager, an error, or the timeout passed
    }
}

} // namespace halvorn::instrument
