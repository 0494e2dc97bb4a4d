// A listening socket of the manager's servers on the event loop: each
// connection it takes goes to onClient. Local sockets are for the user alone:
// mode 0600, and a connection from a process of another user is refused.
//
// When the process has no descriptor left, taking connections pauses for a
// moment: the listening socket stays readable meanwhile and would otherwise be
// polled again at once, without end. The clients wait in the backlog, and the
// listening socket itself stays open: the server never goes away.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class QSocketNotifier;

namespace halvorn::instrument {

class Listener : public QObject {
    Q_OBJECT
public:
    // How long taking connections pauses when descriptors have run out.
    static constexpr std::chrono::milliseconds Pause{200};

    explicit Listener(QObject* parent = nullptr);
    // Closes the socket, and removes the socket file of a local one.
    ~Listener() override;

    // Replaces a socket file left at path (the caller holds the instance lock).
    bool listenLocal(const std::filesystem::path& path, std::string* error);
    // TCP on 127.0.0.1 only; port 0 takes a free one (see port()).
    bool listenLoopback(uint16_t port, std::string* error);
    uint16_t port() const { return port_; }

    // Takes each new connection (non-blocking, close-on-exec); it owns fd.
    std::function<void(int fd)> onClient;

private:
    bool start(int fd);
    void acceptClients();

    int fd_ = -1;
    bool local_ = false;
    std::filesystem::path path_;
    uint16_t port_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    QTimer resume_;
    bool short_ = false; // out of descriptors at the last attempt
};

} // namespace halvorn::instrument
