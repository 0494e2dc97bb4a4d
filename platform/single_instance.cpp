#include "single_instance.h"

#include "file_lock.h"
#include "windows_dir.h"

#include <QDebug>
#include <cstring>
#include <stdexcept>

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
    lock_ = std::make_unique<FileLock>(path, FileLock::Mode::Try);
    anotherRunning_ = lock_->busy();
    if (!lock_->held() && !lock_->busy())
        qWarning("single instance check skipped: %s: %s", path.c_str(),
                 std::strerror(lock_->error()));
}

SingleInstance::~SingleInstance() = default;

} // namespace halvorn::platform
