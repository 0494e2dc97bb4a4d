// The stand-in library's one connection to the manager program: opened on the
// first call, kept open for speed, opened again after a failure. Every call
// either gets the manager's reply or gives up within a short time, so a program
// never hangs on a missing or stuck manager; a call that gave up is never
// carried out later (its deadline travels with it), and after one that timed
// out the calls fail at once until the manager is heard from again. There is
// one per process, in a library of its own that both library files use, so
// that both files' calls share the connection and its back-off.
#pragma once

#include "instrument/protocol/call_wire.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace halvorn::instrument {

class __attribute__((visibility("default"))) ManagerConnection {
public:
    // How long a call waits for the manager's reply. A healthy manager
    // answers within a millisecond; this leaves room for a heavily loaded
    // machine, and is short enough that one stop is noticed, not endured.
    static constexpr std::chrono::milliseconds ReplyTimeout{2000};
    // The manager carries out a request only up to this long before the
    // caller gives up, so that the reply of a call made at the last moment is
    // still read: a call reported as failed has not been made.
    static constexpr std::chrono::milliseconds ReplyMargin{500};
    // After a call timed out, every call fails at once (answers 0) for this
    // long, unless the manager is heard from sooner: it answers the timed-out
    // request (not carrying it out), or its connection ends. A program then
    // freezes once for ReplyTimeout, not for every one of its calls.
    static constexpr std::chrono::milliseconds BackOff{10000};

    static ManagerConnection& instance();

    // Sends one request (the deadline is set here) and waits for the reply.
    // Empty when there is no manager (or a socket of another user is in its
    // place), the connection broke, no reply came in time, or the back-off
    // after a timeout is running.
    std::optional<wire::Reply> call(wire::Request request);

private:
    enum class Outcome { Done, Broken, TimedOut };

    bool connectLocked();
    void closeLocked();
    bool managerHeardLocked(int64_t now);
    Outcome sendLocked(const std::string& data, int64_t giveUp);
    Outcome receiveLocked(int64_t giveUp, std::optional<wire::Reply>& reply);

    std::mutex mutex_;
    int fd_ = -1;
    std::string buffer_;
    // Set while backing off: the end of the back-off (wire::monotonicNow()).
    std::optional<int64_t> backOffUntil_;
};

} // namespace halvorn::instrument
