#include "call_server.h"

#include "call_dispatcher.h"
#include "instrument/protocol/local_address.h"
#include "peer.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halvorn::instrument {

namespace {
// Replies are small; a library client that stops reading is dropped long before this.
constexpr size_t MaxBuffered = 1 << 20;
} // namespace

CallServer::CallServer(CallDispatcher& dispatcher, QObject* parent)
    : QObject(parent), dispatcher_(dispatcher) {}

CallServer::~CallServer() {
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

bool CallServer::listen(const std::filesystem::path& path, std::string* error) {
    const std::string p = path.string();
    const auto addr = localAddress(p);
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
    listenFd_ = fd;
    path_ = path;
    auto* acceptor = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(acceptor, &QSocketNotifier::activated, this, &CallServer::acceptClients);
    return true;
}

void CallServer::acceptClients() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto* peer = new Peer(fd, MaxBuffered, this);
        auto buffer = std::make_shared<std::string>();
        peer->onData = [this, peer, buffer](std::string_view data) {
            received(peer, *buffer, data);
        };
    }
}

void CallServer::received(Peer* peer, std::string& buffer, std::string_view data) {
    buffer.append(data);
    size_t pos = 0;
    std::string replies;
    for (;;) {
        const std::string_view rest(buffer.data() + pos, buffer.size() - pos);
        const auto length = wire::payloadLength(rest);
        if (!length)
            break;
        if (*length > wire::MaxPayload) {
            peer->close();
            return;
        }
        if (rest.size() < 4 + *length)
            break;
        const auto request = wire::decodeRequest(rest.substr(4, *length));
        if (!request) {
            peer->close();
            return;
        }
        replies += wire::encodeReply(dispatcher_.dispatch(*request));
        pos += 4 + *length;
    }
    buffer.erase(0, pos);
    if (!replies.empty())
        peer->send(replies);
}

} // namespace halvorn::instrument
