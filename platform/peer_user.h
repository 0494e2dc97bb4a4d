// Who is at the other end of a connected local socket. Every local socket of
// the suite (library to manager, window messages, test commands) runs between
// processes of one user; a socket file another user managed to put in our
// place, or a connection another user made, is refused. Plain C++ (no Qt) so
// that the stand-in library can use it too.
#pragma once

#include <optional>
#include <sys/types.h>

namespace halvorn::platform {

// The user id of the process at the other end of a connected local socket
// (as it was when the connection was made); empty when it cannot be told.
std::optional<uid_t> peerUserId(int fd);

// Whether the other end runs as this process's own user. A peer that cannot
// be told counts as foreign.
bool peerIsOwnUser(int fd);

namespace detail {
// For tests, where no second user can be made: from now on every peer seems
// to run as `uid`; empty goes back to asking the kernel.
void fakePeerUserId(std::optional<uid_t> uid);

// The fake for as long as it lives.
class FakePeerUser {
public:
    explicit FakePeerUser(uid_t uid) { fakePeerUserId(uid); }
    ~FakePeerUser() { fakePeerUserId(std::nullopt); }
    FakePeerUser(const FakePeerUser&) = delete;
    FakePeerUser& operator=(const FakePeerUser&) = delete;
};
} // namespace detail

} // namespace halvorn::platform
