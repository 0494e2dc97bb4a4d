// The receiver of the status connection: turns the queued bytes of the status
// service into status events for a window's SemProc. It works on an abstract
// byte queue, so it runs the same over a socket, in tests and under the fuzzer.
#pragma once

#include <cstdint>

namespace halvorn::link {

// The unread bytes of a connection, front first.
class ByteQueue {
public:
    // How many bytes are queued and unread.
    virtual int64_t bytesAvailable() const = 0;
    // Copies up to size bytes from the front without consuming them; returns how many.
    virtual int64_t peek(char* data, int64_t size) = 0;
    // Consumes up to size bytes from the front; returns how many.
    virtual int64_t read(char* data, int64_t size) = 0;

protected:
    ~ByteQueue() = default;
};

// Implemented by every window with a status connection. lval is the event
// value, ival the event code (an EventCode); a window ignores the codes it
// does not handle. The caller does not look at either after the call.
class SemProcTarget {
public:
    virtual void SemProc(int32_t& lval, int16_t& ival) = 0;

protected:
    ~SemProcTarget() = default;
};

// Reads one event's Code (2 bytes) and Value (4 bytes), both big-endian, and
// calls target.SemProc(Value, Code). With fewer than 6 bytes queued it reads
// nothing and returns false.
bool ReadStatusEvent(ByteQueue& queue, SemProcTarget& target);

// The data-arrival handler of a status connection.
class StatusReceiver {
public:
    StatusReceiver(ByteQueue& queue, SemProcTarget& target) : queue_(queue), target_(target) {}

    // Reads every whole message that bytesTotal (the count reported with the
    // arrival) covers, in order, and hands each STAT event to SemProc. What is
    // not read stays queued for the next arrival. An exception thrown by
    // SemProc passes through; the bytes after that message stay queued.
    void dataArrival(int32_t bytesTotal);

private:
    ByteQueue& queue_;
    SemProcTarget& target_;
};

} // namespace halvorn::link
