#include "process_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace halvorn::platform {

namespace {

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Windows looks for a bare file name first in the folder of the running
// program; programs of the suite start each other that way.
QString resolveProgram(const QString& program) {
    if (program.contains(u'/'))
        return program;
    if (QCoreApplication::instance()) {
        const QFileInfo besideUs(QCoreApplication::applicationDirPath() + u'/' + program);
        if (besideUs.isFile() && besideUs.isExecutable())
            return besideUs.filePath();
    }
    // Only absolute folders of the search path: an entry such as "." or an
    // empty one would make the current folder decide what runs.
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    if (folders.isEmpty())
        return {};
    return QStandardPaths::findExecutable(program, folders);
}

// QProcess names the failing call before the system's text ("execv: ...");
// the engineer is shown the system's text alone.
QString withoutCallName(const QString& text) {
    static const QRegularExpression callName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*: "));
    return QString(text).remove(callName);
}

} // namespace

StartResult startProgram(const QString& program, const QStringList& arguments,
                         WindowState /*state*/) {
    const QString path = program.isEmpty() ? QString() : resolveProgram(program);
    if (path.isEmpty())
        return {0, systemErrorText(ENOENT)};

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0) {
        const QString text = withoutCallName(process.errorString());
        return {0, text.isEmpty() ? systemErrorText(ENOEXEC) : text};
    }
    return {pid, {}};
}

CommandLine splitCommandLine(const QString& line) {
    QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty())
        return {};
    CommandLine command;
    command.program = words.takeFirst();
    command.arguments = std::move(words);
    return command;
}

} // namespace halvorn::platform
