// The Windows directory a test runs with, and its files as bytes.
//
// halvorn_add_test points HALVORN_WINDIR at a folder of the test's own. A test
// program started by hand, without it, would fall back to the engineer's real
// settings (~/.config/halvorn); it gets a temporary folder instead, which the
// programs it starts inherit.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace halvorn::test {

class ScratchWindowsDir {
public:
    // Make one per test program, before the code under test first asks for
    // the Windows directory (a member of the test class, or a file-scope
    // object, will do).
    ScratchWindowsDir();
    ~ScratchWindowsDir();
    ScratchWindowsDir(const ScratchWindowsDir&) = delete;
    ScratchWindowsDir& operator=(const ScratchWindowsDir&) = delete;

    // The directory as the programs resolve it, and a file in it.
    QString path() const;
    QString filePath(const QString& name) const;

    // Empties the directory, hidden entries included, and creates it when
    // missing. Not while a program keeps its sockets there (the stand-in).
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

private:
    std::unique_ptr<QTemporaryDir> own_; // only when the runner gave none
};

} // namespace halvorn::test
