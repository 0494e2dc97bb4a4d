#include "scratch_windir.h"

#include "platform/profile.h"
#include "platform/windows_dir.h"

#include <QDir>
#include <QFile>

namespace halvorn::test {

namespace {

const char WindowsDirVariable[] = "HALVORN_WINDIR";

} // namespace

ScratchWindowsDir::ScratchWindowsDir() {
    if (!qEnvironmentVariableIsEmpty(WindowsDirVariable))
        return;
    own_ = std::make_unique<QTemporaryDir>();
    if (own_->isValid())
        qputenv(WindowsDirVariable, QFile::encodeName(own_->path()));
    else
        qFatal("no temporary folder for the Windows directory: %s",
               qPrintable(own_->errorString()));
}

ScratchWindowsDir::~ScratchWindowsDir() {
    if (own_)
        qunsetenv(WindowsDirVariable);
}

QString ScratchWindowsDir::path() const {
    return QFile::decodeName(platform::windowsDirectory().c_str());
}

QString ScratchWindowsDir::filePath(const QString& name) const {
    return QDir(path()).filePath(name);
}

bool ScratchWindowsDir::reset() const {
    QDir dir(path());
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
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

QStringList ScratchWindowsDir::entries() const {
    return QDir(path()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool ScratchWindowsDir::failWrites(const QString& name) const {
    return QDir().mkpath(QFile::decodeName(platform::Profile().lockPath(name).c_str()));
}

} // namespace halvorn::test
