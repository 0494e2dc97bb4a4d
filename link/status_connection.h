// A window's connection to the status service: receive only, connected once
// when the window loads, closed for good on a socket error.
#pragma once

#include "link/status_message.h"
#include "link/status_receiver.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>

namespace halvorn::platform {
class MessageBox;
}

namespace halvorn::link {

// Where the status service listens. Tests pass a port of their own.
struct StatusEndpoint {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = StatusServicePort;
};

// Owns the socket and runs the receiver on every arrival of data, handing the
// events to the target's SemProc on the UI thread. Nothing is ever sent. A
// socket error shows its text once, without blocking the window, and closes
// the socket; there is no reconnection. The peer closing the connection shows
// nothing. A failure inside SemProc is logged and does not end the program.
// SemProc must not destroy the connection (use deleteLater).
class StatusConnection : public QObject {
    Q_OBJECT
public:
    StatusConnection(platform::MessageBox& messageBox, SemProcTarget& target,
                     StatusEndpoint endpoint = {}, QObject* parent = nullptr);

    // The connect steps of the window's start routine. Only the first call
    // connects; a failure is reported through the error handling.
    void connectToService();

    // For tests: the state of the connection.
    const QTcpSocket& socket() const { return socket_; }

private:
    // The socket's unread bytes as the receiver's queue, counting what it consumes.
    class SocketQueue final : public ByteQueue {
    public:
        explicit SocketQueue(QTcpSocket& socket) : socket_(socket) {}
        // A socket closed in the middle of a run (an error while SemProc let
        // the event loop run) reads as empty.
        int64_t bytesAvailable() const override;
        int64_t peek(char* data, int64_t size) override;
        int64_t read(char* data, int64_t size) override;
        int64_t consumed = 0;

    private:
        QTcpSocket& socket_;
    };

    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);

    platform::MessageBox& messageBox_;
    StatusEndpoint endpoint_;
    QTcpSocket socket_;
    SocketQueue queue_{socket_};
    StatusReceiver receiver_;
    bool started_ = false;
    bool closed_ = false;
};

} // namespace halvorn::link
