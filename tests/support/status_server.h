// A scripted status service for window tests: listens on 127.0.0.1, sends
// what the test gives it to every connected client, and can drop them.
#pragma once

#include "link/status_message.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace halvorn::test {

class StatusServer : public QObject {
    Q_OBJECT
public:
    explicit StatusServer(QObject* parent = nullptr);
    ~StatusServer() override;

    // Port 0 takes any free port; port() tells which.
    bool listen(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    // Stops accepting; connected clients stay.
    void stopListening() { server_.close(); }

    int clientCount() const;
    // Runs the event loop until at least count clients are connected.
    bool waitForClients(int count = 1, int timeoutMs = 20000);
    // Every connection accepted so far, dropped ones included.
    int connectionsAccepted() const { return accepted_; }

    // To every connected client.
    void sendRaw(const QByteArray& bytes);
    void send(const link::StatusMessage& message);
    void sendStat(int16_t code, int32_t value) { send(link::StatusMessage::stat(code, value)); }

    // Closes every client connection from the server's side.
    void dropClients();

    // Every byte any client has sent (the status service expects none).
    QByteArray received() const { return received_; }

    static QByteArray encode(const link::StatusMessage& message);

private:
    void onNewConnection();

    QTcpServer server_;
    QList<QPointer<QTcpSocket>> clients_;
    QByteArray received_;
    int accepted_ = 0;
};

} // namespace halvorn::test
