// The address of a socket file (the library's, the manager's and the
// windows' local sockets), for bind and connect. Plain C++: the library uses
// it too.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace halvorn::platform {

// Empty when the path is too long for a socket address.
inline std::optional<sockaddr_un> localAddress(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
        return std::nullopt;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

} // namespace halvorn::platform
