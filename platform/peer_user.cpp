#include "peer_user.h"

#include <atomic>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace halvorn::platform {

namespace {
// -1: no fake. Atomic: the library checks from whichever thread calls it.
std::atomic<int64_t> fakedUserId{-1};
} // namespace

std::optional<uid_t> peerUserId(int fd) {
    if (const int64_t faked = fakedUserId.load(); faked >= 0)
        return static_cast<uid_t>(faked);
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        len != sizeof(cred))
        return std::nullopt;
    return cred.uid;
}

bool peerIsOwnUser(int fd) {
    const auto uid = peerUserId(fd);
    // The effective user: the one the kernel reports for our own sockets.
    return uid && *uid == ::geteuid();
}

namespace detail {
void fakePeerUserId(std::optional<uid_t> uid) {
    fakedUserId.store(uid ? static_cast<int64_t>(*uid) : -1);
}
} // namespace detail

} // namespace halvorn::platform
