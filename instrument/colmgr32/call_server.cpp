/*
 * Cuts the byte stream of each connected client into length-prefixed request frames and answers
 * them in the order they arrive. A connection has its own buffer, held by the peer's data
 * callback, where a frame split over several reads waits for its rest. The replies to all frames
 * completed by one read go out in a single send.
 */
#include "call_server.h"

#include "call_dispatcher.h"
#include "listener.h"
#include "peer.h"
#include "platform/unread_limit.h"

#include <memory>

namespace halvorn::instrument {

CallServer::CallServer(CallDispatcher& dispatcher, QObject* parent)
    : QObject(parent), dispatcher_(dispatcher), listener_(new Listener(this)) {
    listener_->onClient = [this](int fd) {
        auto* peer = new Peer(fd, platform::MaxUnreadBytes, this);
        auto buffer = std::make_shared<std::string>();
        peer->onData = [this, peer, buffer](std::string_view data) {
            received(peer, *buffer, data);
        };
    };
}

bool CallServer::listen(const std::filesystem::path& path, std::string* error) {
    return listener_->listenLocal(path, error);
}

void CallServer::received(Peer* peer, std::string& buffer, std::string_view data) {
    buffer.append(data);
    size_t pos = 0;
    std::string replies;
    for (;;) {
        const std::string_view rest(buffer.data() + pos, buffer.size() - pos);
        const auto length = wire::payloadLength(rest);
        if (!length)
            break;
        // Checked before waiting for the payload, so an oversized length ends the connection
        // instead of letting the buffer grow towards it.
        if (*length > wire::MaxPayload) {
            peer->close();
            return;
        }
        // The length does not count its own four bytes: a payload of 10 needs 14 in rest.
        if (rest.size() < 4 + *length)
            break;
        const auto request = wire::decodeRequest(rest.substr(4, *length));
        if (!request) {
            peer->close();
            return;
        }
        // A deadline of 0 means that the request has none.
        if (request->deadline != 0 && wire::monotonicNow() >= request->deadline) {
            wire::Reply expired;
            expired.status = wire::Status::Expired;
            replies += wire::encodeReply(expired);
        } else {
            replies += wire::encodeReply(dispatcher_.dispatch(*request));
        }
        pos += 4 + *length;
    }
    buffer.erase(0, pos);
    if (!replies.empty())
        peer->send(replies);
}

} // namespace halvorn::instrument
