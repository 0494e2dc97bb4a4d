// An in-memory byte queue and an event log for driving the status receiver
// without a socket: used by the fuzzer, its corpus replay and the receiver tests.
#pragma once

#include "link/status_receiver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace halvorn::link::fuzz {

// Counts every attempt to consume bytes that have not arrived.
class MemoryByteQueue final : public ByteQueue {
public:
    void append(const char* data, size_t size) { bytes_.append(data, size); }
    void append(const std::string& data) { bytes_ += data; }

    int64_t bytesAvailable() const override { return static_cast<int64_t>(size()); }

    int64_t peek(char* data, int64_t size) override {
        const size_t n = std::min(static_cast<size_t>(std::max<int64_t>(size, 0)), this->size());
        std::memcpy(data, bytes_.data() + front_, n);
        return static_cast<int64_t>(n);
    }

    int64_t read(char* data, int64_t size) override {
        if (size > bytesAvailable())
            ++overreads;
        const int64_t n = peek(data, size);
        front_ += static_cast<size_t>(n);
        return n;
    }

    size_t size() const { return bytes_.size() - front_; }

    int overreads = 0;

private:
    std::string bytes_;
    size_t front_ = 0;
};

using StatusEvent = std::pair<int32_t, int16_t>; // (value, code)

class EventLog final : public SemProcTarget {
public:
    void SemProc(int32_t& lval, int16_t& ival) override { events.emplace_back(lval, ival); }
    std::vector<StatusEvent> events;
};

// A receiver fed in arrivals, each run with the count of all queued bytes, as
// the connection does.
struct ReceiverRig {
    MemoryByteQueue queue;
    EventLog log;
    StatusReceiver receiver{queue, log};

    void arrive(const std::string& bytes) {
        queue.append(bytes);
        receiver.dataArrival(static_cast<int32_t>(queue.bytesAvailable()));
    }
};

} // namespace halvorn::link::fuzz
