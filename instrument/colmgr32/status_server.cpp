#include "status_server.h"

#include "link/status_message.h"
#include "peer.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace halvorn::instrument {

StatusServer::StatusServer(QObject* parent) : QObject(parent) {}

StatusServer::~StatusServer() {
    for (Peer* p : std::set<Peer*>(peers_))
        p->close();
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

bool StatusServer::listen(uint16_t port, std::string* error) {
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
    // The loopback address only: the service is for programs on this machine.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(fd, 128) != 0) {
        *error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listenFd_ = fd;
    auto* acceptor = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(acceptor, &QSocketNotifier::activated, this, &StatusServer::acceptClients);
    return true;
}

void StatusServer::acceptClients() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        auto* peer = new Peer(fd, MaxBuffered, this);
        // Whatever a client sends is read and dropped.
        peer->onData = [](std::string_view) {};
        peer->onClosed = [this](Peer* p) { peers_.erase(p); };
        peers_.insert(peer);
    }
}

void StatusServer::sendEvent(int16_t code, int32_t value) {
    const auto bytes = link::StatusMessage::stat(code, value).encode();
    sendRaw(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void StatusServer::sendRaw(std::string_view bytes) {
    // A peer that falls too far behind closes, which takes it out of the set.
    const std::vector<Peer*> peers(peers_.begin(), peers_.end());
    for (Peer* p : peers)
        p->queue(bytes);
    // The events of one pass of the event loop (a call's, a timer's) leave
    // together at its end: one write per client, not one per event.
    if (!flushPending_) {
        flushPending_ = true;
        QMetaObject::invokeMethod(this, &StatusServer::flush, Qt::QueuedConnection);
    }
}

void StatusServer::flush() {
    flushPending_ = false;
    const std::vector<Peer*> peers(peers_.begin(), peers_.end());
    for (Peer* p : peers)
        p->flush();
}

int StatusServer::dropClients() {
    const std::vector<Peer*> peers(peers_.begin(), peers_.end());
    for (Peer* p : peers)
        p->close();
    return static_cast<int>(peers.size());
}

} // namespace halvorn::instrument
