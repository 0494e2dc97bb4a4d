/*
 * Accepts clients on the loopback address and keeps them in a list that the sending, counting and
 * dropping methods walk. Everything is driven by signals, so connections and incoming bytes arrive
 * only while an event loop runs, as in waitForClients(). A client that disconnects deletes itself,
 * and its QPointer in the list turns null.
 */
#include "tests/support/status_server.h"

#include <QHostAddress>
#include <QTest>

namespace halvorn::test {

StatusServer::StatusServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &StatusServer::onNewConnection);
}

StatusServer::~StatusServer() {
    // Sockets already gone are null here, and deleting null does nothing.
    for (const auto& client : clients_)
        delete client.data();
}

bool StatusServer::listen(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

int StatusServer::clientCount() const {
    int count = 0;
    for (const auto& client : clients_)
        if (client && client->state() == QAbstractSocket::ConnectedState)
            ++count;
    return count;
}

bool StatusServer::waitForClients(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return clientCount() >= count; }, timeoutMs);
}

void StatusServer::sendRaw(const QByteArray& bytes) {
    for (const auto& client : clients_)
        if (client && client->state() == QAbstractSocket::ConnectedState) {
            client->write(bytes);
            // Hands the bytes to the socket now rather than at the next turn of the event loop.
            client->flush();
        }
}

void StatusServer::send(const link::StatusMessage& message) {
    sendRaw(encode(message));
}

void StatusServer::dropClients() {
    for (const auto& client : clients_)
        if (client)
            client->disconnectFromHost();
}

QByteArray StatusServer::encode(const link::StatusMessage& message) {
    const auto bytes = message.encode();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), link::StatusMessage::Size);
}

void StatusServer::onNewConnection() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        // Takes the socket away from server_, its parent until now; from here it is freed on
        // disconnect or by the destructor.
        client->setParent(nullptr);
        ++accepted_;
        clients_.append(client);
        // With this as context, the connection ends when the server object goes.
        connect(client, &QTcpSocket::readyRead, this,
                [this, client] { received_ += client->readAll(); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

} // namespace halvorn::test
