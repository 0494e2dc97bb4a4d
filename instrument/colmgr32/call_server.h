// The manager's end of the library's local socket (per user, mode 0600):
// takes request frames, answers each through the dispatcher. A client that
// sends a malformed frame is disconnected.
#pragma once

#include <QObject>
#include <filesystem>
#include <string>

namespace halvorn::instrument {

class CallDispatcher;
class Peer;

class CallServer : public QObject {
    Q_OBJECT
public:
    explicit CallServer(CallDispatcher& dispatcher, QObject* parent = nullptr);
    ~CallServer() override;

    // Replaces a socket file left at path (the caller holds the instance lock).
    bool listen(const std::filesystem::path& path, std::string* error);

private:
    void acceptClients();
    void received(Peer* peer, std::string& buffer, std::string_view data);

    CallDispatcher& dispatcher_;
    std::filesystem::path path_;
    int listenFd_ = -1;
};

} // namespace halvorn::instrument
