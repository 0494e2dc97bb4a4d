// The Windows directory a test runs with, and its files as bytes: the folder
// the test program made for itself (own_windir.h), never one it inherited.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace halvorn::test {

class ScratchWindowsDir {
public:
    // Points HALVORN_WINDIR at the program's own folder again, should a test
    // have named another one.
    ScratchWindowsDir();
    ScratchWindowsDir(const ScratchWindowsDir&) = delete;
    ScratchWindowsDir& operator=(const ScratchWindowsDir&) = delete;

    // The directory as the programs resolve it, and a file in it.
    QString path() const;
    QString filePath(const QString& name) const;

    // Empties the directory, hidden entries included, and creates it when
    // missing. Not while a program keeps its sockets there (the stand-in).
    // False, touching nothing, when HALVORN_WINDIR names another folder than
    // the program's own.
    bool reset() const;

    // Creates or replaces the file with exactly these bytes.
    bool write(const QString& name, const QByteArray& bytes) const;
    // The file's bytes: a null array when it does not exist, an empty one when
    // it is empty.
    QByteArray read(const QString& name) const;
    // Everything in the directory, hidden entries included, sorted by name.
    QStringList entries() const;

    // Makes every later write of the settings file through the profile fail,
    // also for root, whom file modes do not stop: a writer first locks a file
    // beside it, and a folder stands in that file's place.
    bool failWrites(const QString& name) const;
};

} // namespace halvorn::test
