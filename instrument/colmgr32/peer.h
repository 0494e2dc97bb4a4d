// One connected socket of the manager's servers, on the event loop: what it
// receives goes to a callback, what is sent to it goes out at once or waits
// in its buffer. A peer that lets its buffer grow beyond the limit (a client
// that has stopped reading) is closed, so it never holds up the others.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace halvorn::instrument {

class Peer : public QObject {
    Q_OBJECT
public:
    // Takes ownership of fd (non-blocking).
    Peer(int fd, size_t maxBuffered, QObject* parent = nullptr);
    ~Peer() override;

    std::function<void(std::string_view)> onData;
    // Called once when the peer is gone (closed by the other side, an error,
    // or too far behind); the peer deletes itself later.
    std::function<void(Peer*)> onClosed;

    // False when the peer is closed or has just been closed for falling behind.
    bool send(std::string_view bytes);
    // Like send, but the bytes wait for flush(): many small messages then
    // leave in one write.
    bool queue(std::string_view bytes);
    void flush();
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    void readable();
    void writable();
    void writeOut();

    int fd_;
    size_t maxBuffered_;
    std::string out_;
    QSocketNotifier* reader_;
    QSocketNotifier* writer_;
};

} // namespace halvorn::instrument
