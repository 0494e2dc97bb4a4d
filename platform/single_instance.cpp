#include "single_instance.h"

#include "windows_dir.h"

#include <QDebug>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace halvorn::platform {

namespace {

// Program names are ours, but keep whatever is passed inside the folder.
QString lockFileName(const QString& programName) {
    QString name;
    for (const QChar c : programName)
        name += (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') ? c : u'_';
    return QStringLiteral("instance-%1.lock").arg(name);
}

} // namespace

SingleInstance::SingleInstance(const QString& programName) {
    std::filesystem::path path;
    try {
        path = runtimeDirectory() / lockFileName(programName).toStdString();
    } catch (const std::runtime_error& e) {
        qWarning("single instance check skipped: %s", e.what());
        return;
    }
    // Close-on-exec: a program started by this one must not inherit the lock,
    // or it would keep this program from starting again while it runs.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        qWarning("single instance check skipped: %s: %s", path.c_str(), std::strerror(errno));
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return;
    if (errno == EWOULDBLOCK)
        anotherRunning_ = true;
    else
        qWarning("single instance check skipped: %s: %s", path.c_str(), std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
}

SingleInstance::~SingleInstance() {
    // The lock file stays: removing it would race with a program starting now.
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace halvorn::platform
