// An exclusive lock on a lock file, shared by every process of the user. The
// kernel drops it when the holder ends in any way, so a crash or a kill never
// leaves a stale lock behind. Plain C++, no Qt.
#pragma once

#include <chrono>
#include <filesystem>
#include <sys/types.h>

namespace halvorn::platform {

class FileLock {
public:
    // Wait: for at most MaxWait, then give up as busy. Anyone who can open the
    // lock file can hold it for as long as they like (another user through a
    // shared folder, our own program stopped in a debugger), and the caller is
    // often a program's only thread: it must go on answering. Try: not at all.
    enum class Mode { Wait, Try };

    // Far longer than any of our programs holds a lock: a settings write holds
    // it only to check and rename its new file, milliseconds at any size (its
    // reading and rewrite of the file go before, without the lock). Short
    // enough that an action held up by someone else stays short: such a write
    // of a small settings file fails within 3 seconds of its start (the README
    // says so; a file of tens of MB adds the time that its rewrite takes).
    static constexpr std::chrono::milliseconds MaxWait{1000};

    // Creates the lock file when missing (with the given permissions, less the
    // umask), close-on-exec, so that programs started by the holder do not
    // inherit the lock. A lock file that we may read but not write (one that
    // another user made in a shared folder) is taken all the same: the lock
    // needs no write access.
    explicit FileLock(const std::filesystem::path& path, Mode mode = Mode::Wait,
                      mode_t permissions = 0600);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another holder has it (Wait mode: still, at the end of the wait).
    bool busy() const { return busy_; }
    // The errno of the failure when the lock is neither held nor busy.
    int error() const { return error_; }

private:
    int fd_ = -1;
    bool busy_ = false;
    int error_ = 0;
};

} // namespace halvorn::platform
