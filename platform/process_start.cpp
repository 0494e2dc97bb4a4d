#include "process_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// What the new process tells the caller through the start pipe: the started
// program's process id, or the system's error of a start that failed.
struct StartReport {
    char kind; // 'p' process id, 'e' error
    int32_t value;
};

void report(int pipe, char kind, int32_t value) {
    const StartReport message{kind, value};
    (void)!::write(pipe, &message, sizeof message);
}

void closeDescriptor(int descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace

ProgramFile::ProgramFile(const std::filesystem::path& path, Links links,
                         const std::filesystem::path& name)
    : path_(name.empty() ? path : name) {
    // O_PATH: a program that may be run but not read is opened all the same.
    descriptor_ =
        path.empty()
            ? -1
            : ::open(path.c_str(), O_PATH | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
    error_ = descriptor_ >= 0 ? 0 : path.empty() ? ENOENT : errno;
}

ProgramFile::ProgramFile(ProgramFile&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)),
      error_(std::exchange(other.error_, ENOENT)) {}

ProgramFile& ProgramFile::operator=(ProgramFile&& other) noexcept {
    if (this != &other) {
        closeDescriptor(descriptor_);
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        error_ = std::exchange(other.error_, ENOENT);
    }
    return *this;
}

ProgramFile::~ProgramFile() {
    closeDescriptor(descriptor_);
}

std::optional<struct stat> ProgramFile::status() const {
    struct stat st {};
    if (descriptor_ < 0 || ::fstat(descriptor_, &st) != 0)
        return std::nullopt;
    return st;
}

StartResult startProgram(const QString& program, const QStringList& arguments, WindowState state) {
    const QString path = program.isEmpty() ? QString() : resolveProgram(program);
    if (path.isEmpty())
        return {0, systemErrorText(ENOENT)};
    return startProgramFile(ProgramFile(QFile::encodeName(path).toStdString()), arguments, state);
}

StartResult startProgramFile(const ProgramFile& program, const QStringList& arguments,
                             WindowState /*state*/) {
    if (!program.isOpen())
        return {0, systemErrorText(program.error() ? program.error() : ENOENT)};

    // All that the new process needs is made before the fork: after it, a
    // copy of a process with threads may only make system calls.
    std::vector<QByteArray> words{QByteArray(program.path().c_str())};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    char** const envp = environ;
    const int file = program.descriptor();

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {0, systemErrorText(errno)};
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return {0, systemErrorText(error)};
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Detached: a session of its own, and no child of ours once the
        // middle process has ended; nobody has to wait for it.
        ::setsid();
        const pid_t started = ::fork();
        if (started != 0) {
            report(pipeEnds[1], started < 0 ? 'e' : 'p', started < 0 ? errno : started);
            ::_exit(0);
        }
        // A new program begins with no signal blocked and SIGPIPE as the
        // system has it, whatever this program set for itself.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        ::execveat(file, "", argv.data(), envp, AT_EMPTY_PATH);
        // The system refuses a script held by a descriptor that closes on
        // the start (its interpreter could not read it). A script finds its
        // neighbours through $0: started by its path, as a shell would, when
        // that path still names the file held open. What might be put in its
        // place from here to the interpreter's open could as well have been
        // put there before the caller's look at it: whoever may change the
        // path may change the file. Else the interpreter reads the file held
        // open, through /dev/fd/<file>, which then stays open.
        if (errno == ENOENT) {
            struct stat held {};
            struct stat named {};
            if (::fstat(file, &held) == 0 && ::stat(argv[0], &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                ::execve(argv[0], argv.data(), envp);
            else if (::fcntl(file, F_SETFD, 0) == 0)
                ::execveat(file, "", argv.data(), envp, AT_EMPTY_PATH);
        }
        report(pipeEnds[1], 'e', errno);
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends when the started program runs (it closes on the start)
    // or has given up.
    pid_t pid = 0;
    int error = 0;
    StartReport message{};
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], &message, sizeof message);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != ssize_t(sizeof message))
            break;
        if (message.kind == 'e')
            error = message.value;
        else
            pid = message.value;
    }
    ::close(pipeEnds[0]);
    if (error != 0 || pid <= 0)
        return {0, systemErrorText(error != 0 ? error : ECHILD)};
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
