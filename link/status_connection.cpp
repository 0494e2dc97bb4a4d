#include "link/status_connection.h"

#include "platform/message_box.h"

#include <QLoggingCategory>
#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace halvorn::link {

Q_LOGGING_CATEGORY(lcStatus, "halvorn.link.status")

int64_t StatusConnection::SocketQueue::bytesAvailable() const {
    return socket_.isOpen() ? socket_.bytesAvailable() : 0;
}

int64_t StatusConnection::SocketQueue::peek(char* data, int64_t size) {
    return socket_.isOpen() ? socket_.peek(data, size) : 0;
}

int64_t StatusConnection::SocketQueue::read(char* data, int64_t size) {
    if (!socket_.isOpen())
        return 0;
    const int64_t got = socket_.read(data, size);
    if (got > 0)
        consumed += got;
    return got;
}

StatusConnection::StatusConnection(platform::MessageBox& messageBox, SemProcTarget& target,
                                   StatusEndpoint endpoint, QObject* parent)
    : QObject(parent), messageBox_(messageBox), endpoint_(std::move(endpoint)),
      receiver_(queue_, target) {
    connect(&socket_, &QTcpSocket::readyRead, this, &StatusConnection::onReadyRead);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &StatusConnection::onError);
}

void StatusConnection::connectToService() {
    if (started_)
        return;
    started_ = true;
    // Read-only: nothing is ever sent to the status service.
    socket_.connectToHost(endpoint_.host, endpoint_.port, QIODevice::ReadOnly);
}

void StatusConnection::onReadyRead() {
    for (;;) {
        if (closed_)
            return;
        const qint64 queued = socket_.bytesAvailable();
        queue_.consumed = 0;
        try {
            receiver_.dataArrival(static_cast<int32_t>(
                std::min<qint64>(queued, std::numeric_limits<int32_t>::max())));
        } catch (const std::exception& e) {
            // The rest stays queued for the next arrival; the window goes on.
            qCWarning(lcStatus) << "status event handler failed:" << e.what();
            return;
        } catch (...) {
            qCWarning(lcStatus) << "status event handler failed";
            return;
        }
        // Bytes that arrived while a SemProc let the event loop run raise no
        // arrival of their own: take them as a new one, or they would wait
        // for the next message.
        if (closed_ || socket_.bytesAvailable() <= queued - queue_.consumed)
            return;
    }
}

void StatusConnection::onError(QAbstractSocket::SocketError error) {
    if (closed_)
        return;
    closed_ = true;
    const QString text = socket_.errorString();
    socket_.abort();
    // The service going away is no error of ours: the window just hears nothing more.
    if (error != QAbstractSocket::RemoteHostClosedError)
        messageBox_.notify(text);
}

} // namespace halvorn::link
