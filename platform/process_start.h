// Starting another program, in place of the Windows program start: a program
// and its arguments, never through a shell, detached from the caller (the
// started program outlives it and is never waited for).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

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

// Starts `program` with `arguments`, each passed verbatim (no shell, no
// expansion of variables, quotes or wildcards). A bare file name (no "/") is
// looked up first in the folder of the running program, then on PATH.
StartResult startProgram(const QString& program, const QStringList& arguments = {},
                         WindowState state = WindowState::NormalFocus);

// What a window that starts programs receives: startProgram in production, a
// recorder in tests.
using StartProgram = std::function<StartResult(const QString& program, const QStringList& arguments,
                                               WindowState state)>;

// A command line taken apart without a shell: blanks separate the words,
// double quotes group blanks into a word, three double quotes in a row stand
// for one literal quote; nothing is expanded.
struct CommandLine {
    QString program; // empty when the line holds no word
    QStringList arguments;
};

CommandLine splitCommandLine(const QString& line);

} // namespace halvorn::platform
