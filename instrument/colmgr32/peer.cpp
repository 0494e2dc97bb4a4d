/*
 * Moves bytes between one non-blocking socket and its owner. What arrives goes from readable() to
 * onData; what is sent gathers in out_, and writeOut() passes it on until the buffer is empty or
 * the socket is full. An error, the end of the stream and an overfull buffer all lead to close().
 */
#include "peer.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace halvorn::instrument {

Peer::Peer(int fd, size_t maxBuffered, QObject* parent)
    : QObject(parent), fd_(fd), maxBuffered_(maxBuffered),
      reader_(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
      writer_(new QSocketNotifier(fd, QSocketNotifier::Write, this)) {
    // A socket with room counts as writable all the time, so the writer runs only while out_ holds
    // bytes.
    writer_->setEnabled(false);
    connect(reader_, &QSocketNotifier::activated, this, &Peer::readable);
    connect(writer_, &QSocketNotifier::activated, this, &Peer::writable);
}

Peer::~Peer() {
    if (fd_ >= 0)
        ::close(fd_);
}

void Peer::close() {
    if (fd_ < 0)
        return;
    reader_->setEnabled(false);
    writer_->setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    out_.clear();
    // Deferred, because close() can run inside a notifier's signal or a callback of this very
    // object.
    deleteLater();
    if (onClosed)
        onClosed(this);
}

bool Peer::send(std::string_view bytes) {
    if (!queue(bytes))
        return false;
    flush();
    return isOpen();
}

bool Peer::queue(std::string_view bytes) {
    if (fd_ < 0)
        return false;
    // With a limit of 100 and 80 bytes waiting, 20 more are taken, while 30 more close the peer.
    if (out_.size() + bytes.size() > maxBuffered_) {
        close();
        return false;
    }
    out_.append(bytes);
    return true;
}

void Peer::flush() {
    if (fd_ < 0 || out_.empty() || writer_->isEnabled())
        return; // nothing to do, or the socket is full and the writer waits
    writeOut();
}

void Peer::writable() {
    writeOut();
}

void Peer::writeOut() {
    while (!out_.empty()) {
        const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            out_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break; // the writer goes on when there is room
        } else {
            close();
            return;
        }
    }
    writer_->setEnabled(!out_.empty());
}

void Peer::readable() {
    // One read a time: the notifier comes again while more is waiting.
    char buffer[16384];
    const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (n > 0) {
        if (onData)
            onData(std::string_view(buffer, static_cast<size_t>(n)));
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    close(); // end of stream or an error
}

} // namespace halvorn::instrument
