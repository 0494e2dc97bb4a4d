/*
 * Puts a program on disk for a test to start, and collects the file that such a program leaves
 * behind.
 */
#include "program_file.h"

#include <QFile>
#include <QTest>

namespace halvorn::test {

bool writeProgram(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text) == text.size() &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray waitForWrittenFile(const QString& path) {
    // qWaitFor() keeps the event loop running meanwhile, so the test's own timers and sockets
    // still work.
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 30000))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace halvorn::test
