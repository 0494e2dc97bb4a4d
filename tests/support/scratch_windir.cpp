/*
 * Gives a test its Windows directory through HALVORN_WINDIR: the constructor sets the variable,
 * and the other methods resolve the path afresh through platform::windowsDirectory() on each call.
 * A change of the variable therefore takes effect on objects that already exist.
 */
#include "scratch_windir.h"

#include "platform/profile.h"
#include "platform/windows_dir.h"
#include "tests/support/own_windir.h"

#include <QDir>
#include <QFile>

namespace halvorn::test {

ScratchWindowsDir::ScratchWindowsDir() {
    qputenv("HALVORN_WINDIR", QFile::encodeName(QString::fromStdString(ownWindowsDirectory())));
}

QString ScratchWindowsDir::path() const {
    return QFile::decodeName(platform::windowsDirectory().c_str());
}

QString ScratchWindowsDir::filePath(const QString& name) const {
    return QDir(path()).filePath(name);
}

bool ScratchWindowsDir::reset() const {
    // Only the folder this program made: one named from outside is the
    // engineer's.
    if (platform::windowsDirectory().lexically_normal() != ownWindowsDirectory().lexically_normal())
        return false;
    QDir dir(path());
    // removeRecursively() deletes the folder itself as well, so mkpath(".") makes it again.
    return dir.removeRecursively() && dir.mkpath(QStringLiteral("."));
}

bool ScratchWindowsDir::write(const QString& name, const QByteArray& bytes) const {
    QFile file(filePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray ScratchWindowsDir::read(const QString& name) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // readAll() may give a null array for an empty file, which callers would take for a missing
    // one.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

QStringList ScratchWindowsDir::entries() const {
    return QDir(path()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool ScratchWindowsDir::failWrites(const QString& name) const {
    // Creates the folder at the lock file's path; reset() clears it away again with the rest.
    return QDir().mkpath(QFile::decodeName(platform::Profile().lockPath(name).c_str()));
}

} // namespace halvorn::test
