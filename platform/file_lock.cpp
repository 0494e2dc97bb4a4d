#include "file_lock.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

// glibc names the field only in the kernel's headers.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace halvorn::platform {

namespace {

using Clock = std::chrono::steady_clock;

void wakeUp(int) {}

// A real-time signal that nothing else in the process handles, caught
// without SA_RESTART so that it breaks a blocking flock; 0 when none is free.
int wakeSignal() {
    static const int signal = [] {
        const int s = SIGRTMAX - 2;
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
            old.sa_handler != SIG_DFL)
            return 0;
        struct sigaction action {};
        action.sa_handler = wakeUp;
        sigemptyset(&action.sa_mask);
        return ::sigaction(s, &action, nullptr) == 0 ? s : 0;
    }();
    return signal;
}

int flockOnce(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// Without a signal of our own: asks again and again until the deadline.
int pollForLock(int fd, Clock::time_point deadline) {
    for (;;) {
        if (const int error = flockOnce(fd, LOCK_EX | LOCK_NB); error != EWOULDBLOCK)
            return error;
        if (Clock::now() >= deadline)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

timespec asTimespec(std::chrono::nanoseconds d) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((d - seconds).count())};
}

// A blocking flock, broken off at the deadline by a timer signal to this
// thread (and every few milliseconds after it, should one come just before
// the call). Blocking rather than polling: the kernel hands the lock to a
// waiter as its holder lets go, so writers that take turns without a pause
// cannot keep a poller out past the deadline. 0 or the errno.
int waitForLock(int fd, std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    const int signal = wakeSignal();
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event.sigev_notify_thread_id = ::gettid();
    timer_t timer{};
    if (signal == 0 || ::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
        return pollForLock(fd, deadline);
    sigset_t wake, before;
    sigemptyset(&wake);
    sigaddset(&wake, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &wake, &before);
    itimerspec times{};
    times.it_value = asTimespec(wait);
    times.it_interval = asTimespec(std::chrono::milliseconds(5));
    int error;
    if (::timer_settime(timer, 0, &times, nullptr) != 0) {
        error = pollForLock(fd, deadline);
    } else {
        for (;;) {
            error = ::flock(fd, LOCK_EX) == 0 ? 0 : errno;
            if (error != EINTR)
                break;
            if (Clock::now() >= deadline) {
                error = EWOULDBLOCK;
                break;
            }
        }
    }
    // Signals still due are delivered before this returns, while unblocked.
    ::timer_delete(timer);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return error;
}

} // namespace

FileLock::FileLock(const std::filesystem::path& path, Mode mode, mode_t permissions) {
    // Never through a link: one planted by another user in a shared folder
    // would have us create or open a file of their choosing. Without
    // blocking: a named pipe in the lock file's place would hold up a
    // read-only open until someone writes to it.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, permissions);
    if (fd < 0 && errno == EACCES) {
        const int denied = errno;
        fd = ::open(path.c_str(), O_RDONLY | flags);
        if (fd < 0)
            errno = denied;
    }
    if (fd < 0) {
        error_ = errno;
        return;
    }
    int error = flockOnce(fd, LOCK_EX | LOCK_NB);
    if (error == EWOULDBLOCK && mode == Mode::Wait)
        error = waitForLock(fd, MaxWait);
    if (error == 0) {
        fd_ = fd;
        return;
    }
    if (error == EWOULDBLOCK)
        busy_ = true;
    else
        error_ = error;
    ::close(fd);
}

FileLock::~FileLock() {
    // Closing releases the lock. The file stays: removing it would race with
    // a process taking it right now.
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace halvorn::platform
