#include "link/form_status_receiver.h"

#include <utility>

namespace halvorn::link {

// One connection from connect to close. Once closed it hands nothing on, so
// bytes it still had queued never reach a window that has unloaded, nor one
// that has loaded again on a fresh connection.
class FormStatusReceiver::Session final : public QObject, public SemProcTarget {
public:
    explicit Session(FormStatusReceiver& owner)
        : QObject(&owner), window_(owner.window_),
          connection_(owner.messageBox_, *this, owner.endpoint_, this) {}

    void SemProc(int32_t& lval, int16_t& ival) override {
        if (open_)
            window_.SemProc(lval, ival);
    }

    link::StatusConnection& connection() { return connection_; }

    void close() {
        open_ = false;
        // Later, not now: the connection may be the caller, in the middle of a read.
        deleteLater();
    }

private:
    SemProcTarget& window_;
    link::StatusConnection connection_;
    bool open_ = true;
};

FormStatusReceiver::FormStatusReceiver(QObject& window, SemProcTarget& semProc,
                                       platform::MessageBox& messageBox,
                                       StatusEndpoint endpoint)
    : QObject(&window), window_(semProc), messageBox_(messageBox), endpoint_(std::move(endpoint)) {
    setObjectName(QStringLiteral("Winsock1"));
}

FormStatusReceiver::~FormStatusReceiver() = default;

void FormStatusReceiver::connectToService() {
    if (session_)
        return;
    session_ = new Session(*this);
    session_->connection().connectToService();
}

void FormStatusReceiver::close() {
    if (!session_)
        return;
    session_->close();
    session_ = nullptr;
}

const QTcpSocket* FormStatusReceiver::socket() const {
    return session_ ? &session_->connection().socket() : nullptr;
}

} // namespace halvorn::link
