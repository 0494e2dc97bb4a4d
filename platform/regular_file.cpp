#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace halvorn::platform {

std::optional<std::string> readRegularFile(const std::filesystem::path& path, Links links,
                                           const std::function<bool(const struct stat&)>& accept) {
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> data;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!accept || accept(st))) {
        data.emplace();
        data->reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                data.reset();
            if (n <= 0)
                break;
            data->append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return data;
}

} // namespace halvorn::platform
