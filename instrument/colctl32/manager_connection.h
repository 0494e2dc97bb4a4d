// The stand-in library's one connection to the manager program: opened on the
// first call, kept open for speed, opened again after a failure. Every call
// either gets the manager's reply or gives up within a short time, so a program
// never hangs on a missing or stuck manager.
#pragma once

#include "instrument/protocol/call_wire.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace halvorn::instrument {

class ManagerConnection {
public:
    // How long a call waits for the manager's reply.
    static constexpr std::chrono::milliseconds ReplyTimeout{2000};

    static ManagerConnection& instance();

    // Sends one request frame and waits for the reply. Empty when there is no
    // manager, the connection broke, or no reply came in time.
    std::optional<wire::Reply> call(const std::string& requestFrame);

private:
    using Deadline = std::chrono::steady_clock::time_point;

    bool connectLocked();
    void closeLocked();
    bool sendLocked(const std::string& data);
    std::optional<wire::Reply> receiveLocked(Deadline deadline);

    std::mutex mutex_;
    int fd_ = -1;
    std::string buffer_;
};

} // namespace halvorn::instrument
