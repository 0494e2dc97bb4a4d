// How much a server of the suite keeps waiting for a peer that does not read
// what it is sent (replies, status events). They are a few bytes each, so a
// peer with this much unread has stopped reading: it is dropped, so that it
// neither grows the server without bound nor holds up the others.
#pragma once

#include <cstddef>

namespace halvorn::platform {

inline constexpr std::size_t MaxUnreadBytes = std::size_t(1) << 20;

} // namespace halvorn::platform
