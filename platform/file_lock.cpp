#include "file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace halvorn::platform {

FileLock::FileLock(const std::filesystem::path& path, Mode mode, mode_t permissions) {
    // Never through a link: one planted by another user in a shared folder
    // would have us create or open a file of their choosing.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    const int operation = mode == Mode::Try ? LOCK_EX | LOCK_NB : LOCK_EX;
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        fd_ = fd;
        return;
    }
    if (errno == EWOULDBLOCK)
        busy_ = true;
    else
        error_ = errno;
    ::close(fd);
}

FileLock::~FileLock() {
    // Closing releases the lock. The file stays: removing it would race with
    // a process taking it right now.
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace halvorn::platform
