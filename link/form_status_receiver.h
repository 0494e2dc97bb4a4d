// The status receiver that runs inside one window: the window's own
// connection to the status service, whose events go to that same window's
// SemProc. Any number of windows receive at once, each only its own events.
// The service panels, the workbench's windows and the stigmator wobbler use it.
#pragma once

#include "link/status_connection.h"
#include "link/status_receiver.h"

#include <QObject>
#include <QPointer>

class QTcpSocket;

namespace halvorn::platform {
class MessageBox;
}

namespace halvorn::link {

class FormStatusReceiver final : public QObject {
    Q_OBJECT
public:
    // The receiver is a child of the window, so it ends with the window.
    // messageBox shows the socket's own error report.
    FormStatusReceiver(QObject& window, SemProcTarget& semProc,
                       platform::MessageBox& messageBox, StatusEndpoint endpoint = {});
    ~FormStatusReceiver() override;

    // The connect steps of the window's load. A window loaded again after
    // close() gets a fresh connection.
    void connectToService();

    // The window unloads: the connection ends and no further event reaches
    // the window, also none already queued. Safe to call from inside SemProc.
    void close();

    // The socket of the current connection; null before connectToService()
    // and after close().
    const QTcpSocket* socket() const;

private:
    class Session;

    SemProcTarget& window_;
    platform::MessageBox& messageBox_;
    StatusEndpoint endpoint_;
    QPointer<Session> session_;
};

} // namespace halvorn::link
