// The manager's end of the library's local socket (per user, mode 0600):
// takes request frames, answers each through the dispatcher. A client that
// sends a malformed frame is disconnected. A request that arrives after its
// deadline (the manager was stopped or too busy) is answered as expired and
// not carried out: its caller has already been told that the call failed.
#pragma once

#include <QObject>
#include <filesystem>
#include <string>

namespace halvorn::instrument {

class CallDispatcher;
class Listener;
class Peer;

class CallServer : public QObject {
    Q_OBJECT
public:
    explicit CallServer(CallDispatcher& dispatcher, QObject* parent = nullptr);

    // Replaces a socket file left at path (the caller holds the instance lock).
    bool listen(const std::filesystem::path& path, std::string* error);

private:
    void received(Peer* peer, std::string& buffer, std::string_view data);

    CallDispatcher& dispatcher_;
    Listener* listener_;
};

} // namespace halvorn::instrument
