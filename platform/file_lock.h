// An exclusive lock on a lock file, shared by every process of the user. The
// kernel drops it when the holder ends in any way, so a crash or a kill never
// leaves a stale lock behind. Plain C++, no Qt.
#pragma once

#include <filesystem>
#include <sys/types.h>

namespace halvorn::platform {

class FileLock {
public:
    enum class Mode { Wait, Try };

    // Creates the lock file when missing (with the given permissions, less the
    // umask), close-on-exec, so that programs started by the holder do not
    // inherit the lock.
    explicit FileLock(const std::filesystem::path& path, Mode mode = Mode::Wait,
                      mode_t permissions = 0600);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Try mode: another holder has it.
    bool busy() const { return busy_; }
    // The errno of the failure when the lock is neither held nor busy.
    int error() const { return error_; }

private:
    int fd_ = -1;
    bool busy_ = false;
    int error_ = 0;
};

} // namespace halvorn::platform
