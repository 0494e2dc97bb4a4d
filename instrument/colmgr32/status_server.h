// The status service: a TCP server on 127.0.0.1 only, any number of clients,
// each sent every status event as a 12-byte STAT message. Clients never need
// to send anything; what they send is read and ignored. A client that stops
// reading is dropped once it is far behind, so it never holds up the others.
#pragma once

#include "link/status_message.h"

#include <QObject>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace halvorn::instrument {

class Peer;

class StatusServer : public QObject {
    Q_OBJECT
public:
    // Default port of the status service.
    static constexpr uint16_t DefaultPort = link::StatusServicePort;
    // About 85,000 events waiting for one client.
    static constexpr size_t MaxBuffered = 1 << 20;

    explicit StatusServer(QObject* parent = nullptr);
    ~StatusServer() override;

    // Port 0 takes any free port; port() then tells which.
    bool listen(uint16_t port, std::string* error);
    uint16_t port() const { return port_; }

    void sendEvent(int16_t code, int32_t value);
    // Bytes as they are, to every client (a test command).
    void sendRaw(std::string_view bytes);
    // Closes every client connection; returns how many there were.
    int dropClients();
    int clientCount() const { return static_cast<int>(peers_.size()); }

private:
    void acceptClients();
    void flush();

    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::set<Peer*> peers_;
    bool flushPending_ = false;
};

} // namespace halvorn::instrument
