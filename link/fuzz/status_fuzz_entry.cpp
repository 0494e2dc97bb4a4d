#include "link/fuzz/status_fuzz_entry.h"

#include "link/fuzz/receiver_harness.h"
#include "link/status_message.h"

namespace halvorn::link::fuzz {

std::string checkStatusReceiver(const uint8_t* data, size_t size) {
    if (size == 0)
        return {};
    uint32_t seed = data[0];
    const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);

    ReceiverRig whole;
    whole.arrive(stream);

    ReceiverRig split;
    for (size_t at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const size_t chunk = std::min<size_t>(1 + (seed >> 16) % 16, stream.size() - at);
        split.arrive(stream.substr(at, chunk));
        at += chunk;
    }

    if (whole.queue.overreads || split.queue.overreads)
        return "read past the queued bytes";
    if (whole.log.events != split.log.events)
        return "events depend on the arrivals";
    if (whole.queue.size() != split.queue.size())
        return "leftover bytes depend on the arrivals";

    // Whatever stays queued must be something the receiver has to wait on:
    // fewer than 6 bytes, a Length beyond them, or a STAT message not yet whole.
    const size_t left = whole.queue.size();
    if (left >= 6) {
        char head[6];
        whole.queue.peek(head, 6);
        const int16_t length = decodeInt16(head);
        const bool stat = std::string(head + 2, 4) == "STAT";
        if (static_cast<int64_t>(left) >= length && !(stat && left < 12))
            return "stopped with a readable message queued";
    }
    return {};
}

} // namespace halvorn::link::fuzz
