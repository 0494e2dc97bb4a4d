/*
 * Connects to a port on the loopback address and gathers what arrives on a reader thread. That
 * thread appends to one buffer, and the test's thread copies, marks or parses it under the same
 * mutex. Parsing happens only on request, so the raw bytes stay available.
 */
#include "status_client.h"

#include "link/status_message.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halvorn::test {

StatusClient::StatusClient(uint16_t port, bool reading, int receiveBuffer) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return;
    }
    // Set only once connected, which isConnected() relies on, and before the thread starts, as
    // readLoop() uses it.
    fd_ = fd;
    if (reading)
        reader_ = std::thread([this] { readLoop(); });
}

StatusClient::~StatusClient() {
    // Join before closing, so the thread never polls a closed descriptor. It sees the flag within
    // about 50 ms, its poll timeout.
    stop_ = true;
    if (reader_.joinable())
        reader_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

// A partial send counts as failure, and MSG_NOSIGNAL turns a closed peer into an error instead of
// SIGPIPE.
bool StatusClient::send(const QByteArray& bytes) {
    return fd_ >= 0 && ::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()),
                              MSG_NOSIGNAL) == bytes.size();
}

void StatusClient::readLoop() {
    char buffer[65536];
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            closed_ = true;
            return;
        }
        std::lock_guard lock(mutex_);
        received_.append(buffer, n);
    }
}

QByteArray StatusClient::bytes() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void StatusClient::mark() {
    std::lock_guard lock(mutex_);
    mark_ = received_.size();
}

std::optional<std::vector<StatusClient::Event>> StatusClient::parse(const QByteArray& bytes) {
    // 24 bytes can be two events and 30 bytes give nullopt; no bytes give an empty list.
    if (bytes.size() % 12 != 0)
        return std::nullopt;
    std::vector<Event> events;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); i += 12, b += 12) {
        const auto* m = reinterpret_cast<const char*>(b);
        if (link::decodeInt16(m) != 12 || std::string_view(m + 2, 4) != "STAT")
            return std::nullopt;
        events.push_back({link::decodeInt16(m + 6), link::decodeInt32(m + 8)});
    }
    return events;
}

std::optional<std::vector<StatusClient::Event>> StatusClient::events() const {
    return parse(bytes());
}

std::optional<std::vector<StatusClient::Event>> StatusClient::eventsSinceMark() const {
    // Locks here instead of calling bytes(), so mark_ and the buffer are read together; the mutex
    // is not recursive.
    std::lock_guard lock(mutex_);
    return parse(received_.mid(mark_));
}

} // namespace halvorn::test
