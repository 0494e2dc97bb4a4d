#include "link/status_receiver.h"

#include "link/status_message.h"

#include <cstring>

namespace halvorn::link {

namespace {

constexpr int HeaderSize = 6; // Length and Tag
constexpr int EventSize = 6;  // Code and Value

} // namespace

bool ReadStatusEvent(ByteQueue& queue, SemProcTarget& target) {
    char b[EventSize];
    if (queue.bytesAvailable() < EventSize || queue.read(b, EventSize) != EventSize)
        return false;
    int16_t Code = decodeInt16(b);
    int32_t Value = decodeInt32(b + 2);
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
        const int16_t Length = decodeInt16(head);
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
