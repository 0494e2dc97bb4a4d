/*
 * Opens the path once, decides by the open descriptor's status whether to read, then gathers the
 * bytes in blocks until end of file.
 */
#include "regular_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace halvorn::platform {

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           Links links,
                                           const std::function<bool(const struct stat&)>& accept) {
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> data;
    struct stat st {};
    // `accept` is asked last, so it sees only regular files within the limit.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        static_cast<std::uintmax_t>(st.st_size) <= maxBytes && (!accept || accept(st))) {
        // An empty file gets here too and returns an empty string, which a caller can tell from
        // nothing.
        data.emplace();
        data->reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // Checked before the append: with maxBytes 100 and 90 bytes held, a block of 10 is
            // kept, while 11 drops everything read so far.
            if (n < 0 || (n > 0 && data->size() + static_cast<std::size_t>(n) > maxBytes))
                data.reset();
            if (n <= 0 || !data)
                break;
            data->append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return data;
}

} // namespace halvorn::platform
