// A status client for process tests: a TCP connection to the status service
// that reads on a thread of its own, so it keeps up whatever the test does,
// and keeps every byte it receives. A client made with `reading` false never
// reads: it stands for a stalled window.
#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace halvorn::test {

class StatusClient {
public:
    struct Event {
        int16_t code;
        int32_t value;
        bool operator==(const Event&) const = default;
    };

    // receiveBuffer > 0 sets the socket's receive buffer before connecting.
    explicit StatusClient(uint16_t port, bool reading = true, int receiveBuffer = 0);
    ~StatusClient();
    StatusClient(const StatusClient&) = delete;
    StatusClient& operator=(const StatusClient&) = delete;

    bool isConnected() const { return fd_ >= 0; }
    // The service closed the connection (seen only by a reading client).
    bool closedByPeer() const { return closed_; }
    bool send(const QByteArray& bytes);

    QByteArray bytes() const;
    // The received bytes as STAT messages; empty when any message is not
    // exactly a 12-byte STAT message with Length 12.
    std::optional<std::vector<Event>> events() const;
    // Events received since the last mark().
    std::optional<std::vector<Event>> eventsSinceMark() const;
    void mark();

    static std::optional<std::vector<Event>> parse(const QByteArray& bytes);

private:
    void readLoop();

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closed_{false};
    mutable std::mutex mutex_;
    QByteArray received_;
    qsizetype mark_ = 0;
    std::thread reader_;
};

} // namespace halvorn::test
