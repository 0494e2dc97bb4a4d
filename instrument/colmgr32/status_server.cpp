#include "status_server.h"

#include "link/status_message.h"
#include "listener.h"
#include "peer.h"

#include <algorithm>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace halvorn::instrument {

namespace {

int clientLimitOfThisProcess() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return StatusServer::MaxClients;
    return static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 4, 1, StatusServer::MaxClients));
}

} // namespace

StatusServer::StatusServer(QObject* parent)
    : QObject(parent), listener_(new Listener(this)), clientLimit_(clientLimitOfThisProcess()) {
    listener_->onClient = [this](int fd) { addClient(fd); };
}

StatusServer::~StatusServer() {
    for (Peer* p : std::set<Peer*>(peers_))
        p->close();
}

bool StatusServer::listen(uint16_t port, std::string* error) {
    return listener_->listenLoopback(port, error);
}

uint16_t StatusServer::port() const {
    return listener_->port();
}

void StatusServer::addClient(int fd) {
    if (clientCount() >= clientLimit_) {
        ::close(fd);
        return;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    auto* peer = new Peer(fd, MaxBuffered, this);
    // Whatever a client sends is read and dropped.
    peer->onData = [](std::string_view) {};
    peer->onClosed = [this](Peer* p) { peers_.erase(p); };
    peers_.insert(peer);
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
