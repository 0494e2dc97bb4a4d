/*
 * Opens a listening socket, either a local one or TCP on loopback, and hands out the connections
 * that arrive on it. Both listen functions end in start(), which ties the descriptor to a read
 * notifier; from then on the event loop calls acceptClients(), which empties the backlog in one
 * go. A shortage of descriptors or memory turns the notifier off and starts resume_, whose timeout
 * turns it on again and tries at once. short_ remembers the shortage between attempts.
 */
#include "listener.h"

#include "platform/local_address.h"
#include "platform/peer_user.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halvorn::instrument {

Listener::Listener(QObject* parent) : QObject(parent) {
    resume_.setSingleShot(true);
    resume_.setInterval(Pause);
    connect(&resume_, &QTimer::timeout, this, [this] {
        notifier_->setEnabled(true);
        acceptClients();
    });
}

Listener::~Listener() {
    // Still -1 when no listen call succeeded, so there is neither a socket nor a file to remove.
    if (fd_ < 0)
        return;
    ::close(fd_);
    if (local_) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

bool Listener::listenLocal(const std::filesystem::path& path, std::string* error) {
    const std::string p = path.string();
    const auto addr = platform::localAddress(p);
    if (!addr) {
        *error = "socket path too long: " + p;
        return false;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    // Only the user may connect, from the moment the file exists.
    const mode_t old = ::umask(0177);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr));
    ::umask(old);
    if (bound != 0 || ::listen(fd, 64) != 0) {
        *error = p + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::chmod(p.c_str(), 0600);
    // Set only after bind and listen succeeded, so that the destructor removes just a socket file
    // this object made.
    local_ = true;
    path_ = path;
    return start(fd);
}

bool Listener::listenLoopback(uint16_t port, std::string* error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(fd, 128) != 0) {
        *error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // With port 0 the system picks the port at bind, so the real number is read back here: asked
    // for 0 and given 40000, port_ becomes 40000.
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return start(fd);
}

bool Listener::start(int fd) {
    fd_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &Listener::acceptClients);
    return true;
}

void Listener::acceptClients() {
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            switch (errno) {
            case EINTR:
            case ECONNABORTED: // a client that gave up while waiting
                // Neither case says anything about the next client in the backlog, so the loop
                // goes on.
                continue;
            case EMFILE:
            case ENFILE:
            case ENOBUFS:
            case ENOMEM:
                // Told once per shortage, not at every pause.
                if (!short_)
                    std::fprintf(stderr, "colmgr32: cannot take connections for now: %s\n",
                                 std::strerror(errno));
                short_ = true;
                // The notifier goes off before the pause starts; resume_ alone turns it on again.
                notifier_->setEnabled(false);
                resume_.start();
                return;
            default: // EAGAIN: no more waiting
                return;
            }
        }
        // A connection was taken, so the shortage is over and the next one is reported again.
        short_ = false;
        if (local_ && !platform::peerIsOwnUser(fd)) {
            ::close(fd);
            continue;
        }
        if (onClient)
            onClient(fd);
        else
            ::close(fd);
    }
}

} // namespace halvorn::instrument
