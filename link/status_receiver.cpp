#include "link/status_receiver.h"

#include "link/status_message.h"

#include <cstring>

namespace halvorn::link {

namespace {

int16_t be16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int16_t>(static_cast<uint16_t>((b[0] << 8) | b[1]));
}

int32_t be32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                                (uint32_t{b[2]} << 8) | uint32_t{b[3]});
}

constexpr int HeaderSize = 6; // Length and Tag
constexpr int EventSize = 6;  // Code and Value

} // namespace

bool ReadStatusEvent(ByteQueue& queue, SemProcTarget& target) {
    char b[EventSize];
    if (queue.bytesAvailable() < EventSize || queue.read(b, EventSize) != EventSize)
        return false;
    int16_t Code = be16(b);
    int32_t Value = be32(b + 2);
    target.SemProc(Value, Code);
    return true;
}

void StatusReceiver::dataArrival(int32_t bytesTotal) {
    int32_t n = bytesTotal;
    while (n > 5) {
        // Decide on what is already queued before consuming anything, so a
        // message is never read past the bytes that have arrived.
        char head[StatusMessage::Size];
        const int64_t queued = queue_.peek(head, StatusMessage::Size);
        if (queued < HeaderSize)
            return;
        const int16_t Length = be16(head);
        if (n < Length)
            return;
        const bool stat = std::memcmp(head + 2, "STAT", 4) == 0;
        // Length only governs the wait; a STAT message is read whole or not at all.
        if (stat && (n < StatusMessage::Size || queued < StatusMessage::Size))
            return;

        char header[HeaderSize];
        queue_.read(header, HeaderSize); // Length and Tag, as peeked
        n -= HeaderSize;
        if (!stat)
            continue; // what follows the tag is taken as the next message
        ReadStatusEvent(queue_, target_);
        n -= EventSize;
    }
}

} // namespace halvorn::link
