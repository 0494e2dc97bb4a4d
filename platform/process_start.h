// Starting another program, in place of the Windows program start: a program
// and its arguments, never through a shell, detached from the caller (the
// started program outlives it and is never waited for).
#pragma once

#include "platform/regular_file.h"

#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace halvorn::platform {

// The window state that Windows callers pass with a program start. Accepted
// and ignored here: the desktop places the new program's window.
enum class WindowState {
    NormalFocus,      // normal window with focus
    MinimizedNoFocus, // minimised, focus stays with the caller
    Show,             // shown in its current state
};

struct StartResult {
    int64_t processId = 0; // 0 when the program could not be started
    QString errorText;     // the system's text for the failure, empty on success

    explicit operator bool() const { return processId != 0; }
};

// A program file held open: what startProgramFile starts is this file, the
// one a caller has looked at through status(), whatever becomes of its path
// in the meantime (a link pointed elsewhere, another file renamed into its
// place). The started program is known by its path, as one started by path
// is: its argv[0], and a script's $0.
//
//     const ProgramFile file(path, Links::Refuse);
//     if (file.isOpen() && file.status() && file.status()->st_uid == getuid())
//         startProgramFile(file, {});
class ProgramFile {
public:
    ProgramFile() = default;
    // Opens the file that `path` names now, without reading or running it;
    // with Links::Refuse a link in the last place is opened as the link
    // itself, which no start runs. `name`, when given, is the path the
    // program is known by in place of `path`: the path as the caller had it
    // (links and ".." in it), of which `path` is the form walked to the file.
    explicit ProgramFile(const std::filesystem::path& path, Links links = Links::Follow,
                         const std::filesystem::path& name = {});
    ProgramFile(ProgramFile&& other) noexcept;
    ProgramFile& operator=(ProgramFile&& other) noexcept;
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;
    ~ProgramFile();

    bool isOpen() const { return descriptor_ >= 0; }
    // The path it is known by (its name, else the path it was opened by);
    // empty for a file never opened.
    const std::filesystem::path& path() const { return path_; }
    // The open file's own status (owner, mode, device and inode), not the
    // path's; nothing when it is not open.
    std::optional<struct stat> status() const;
    // The system's error of a failed open, 0 when open.
    int error() const { return error_; }
    int descriptor() const { return descriptor_; }

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    int error_ = ENOENT;
};

// Starts `program` with `arguments`, each passed verbatim (no shell, no
// expansion of variables, quotes or wildcards). A bare file name (no "/") is
// looked up first in the folder of the running program, then on PATH.
StartResult startProgram(const QString& program, const QStringList& arguments = {},
                         WindowState state = WindowState::NormalFocus);

// Starts the open `program` as startProgram does; its path is the started
// program's name (argv[0]). A script's interpreter is given that path to read
// the script by, when the path still names the file held open at the start;
// else it reads the open file itself (as /dev/fd/N). A file that is not open
// gives the error of its open.
StartResult startProgramFile(const ProgramFile& program, const QStringList& arguments = {},
                             WindowState state = WindowState::NormalFocus);

// What a window that starts programs receives: startProgram and
// startProgramFile in production, recorders in tests.
using StartProgram = std::function<StartResult(const QString& program, const QStringList& arguments,
                                               WindowState state)>;
using StartProgramFile = std::function<StartResult(
    const ProgramFile& program, const QStringList& arguments, WindowState state)>;

// A command line taken apart without a shell: blanks separate the words,
// double quotes group blanks into a word, three double quotes in a row stand
// for one literal quote; nothing is expanded.
struct CommandLine {
    QString program; // empty when the line holds no word
    QStringList arguments;
};

CommandLine splitCommandLine(const QString& line);

} // namespace halvorn::platform
