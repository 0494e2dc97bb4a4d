// The status service: a TCP server on 127.0.0.1 only, each client sent every
// status event as a 12-byte STAT message. Clients never need to send
// anything; what they send is read and ignored. A client that stops reading is
// dropped once it is far behind, so it never holds up the others. Any local
// user can connect, so the clients are capped (see clientLimit()): a flood of
// connections is refused and cannot take the descriptors that the library's
// and the test commands' sockets need.
#pragma once

#include "link/status_message.h"
#include "platform/unread_limit.h"

#include <QObject>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace halvorn::instrument {

class Listener;
class Peer;

class StatusServer : public QObject {
    Q_OBJECT
public:
    // Default port of the status service.
    static constexpr uint16_t DefaultPort = link::StatusServicePort;
    // About 85,000 events waiting for one client.
    static constexpr size_t MaxBuffered = platform::MaxUnreadBytes;
    // Each program of the suite is one client; a service engineer runs a
    // handful at a time.
    static constexpr int MaxClients = 64;

    explicit StatusServer(QObject* parent = nullptr);
    ~StatusServer() override;

    // Port 0 takes any free port; port() then tells which.
    bool listen(uint16_t port, std::string* error);
    uint16_t port() const;

    void sendEvent(int16_t code, int32_t value);
    // Bytes as they are, to every client (a test command).
    void sendRaw(std::string_view bytes);
    // Closes every client connection; returns how many there were.
    int dropClients();
    int clientCount() const { return static_cast<int>(peers_.size()); }
    // MaxClients, or a quarter of the descriptors this process may open when
    // that is fewer; a client beyond it is closed at once.
    int clientLimit() const { return clientLimit_; }

private:
    void addClient(int fd);
    void flush();

    Listener* listener_;
    int clientLimit_;
    std::set<Peer*> peers_;
    bool flushPending_ = false;
};

} // namespace halvorn::instrument
