// Where the suite keeps what a Windows installation keeps in the Windows
// directory: the INI files, and beside them our per-user runtime sockets.
// Plain C++ (no Qt) so that the stand-in library can use it too.
#pragma once

#include <filesystem>
#include <system_error>

namespace halvorn::platform {

// $HALVORN_WINDIR when set and not empty, else ~/.config/halvorn.
// Not created here: a missing directory reads as missing files.
std::filesystem::path windowsDirectory();

// Makes `folder` and the missing folders above it. The default Windows
// directory, when made here, is private (0700): it is one engineer's, and
// others could otherwise hold the locks of its settings files. A folder that
// exists keeps its rights (the suite did not necessarily make it), and every
// other folder, $HALVORN_WINDIR among them, gets the usual ones (the umask's),
// as several engineers may share it.
std::error_code createFolder(const std::filesystem::path& folder);

// <Windows directory>/.run: the per-user folder of the local sockets (mode
// 0700, created when missing). Throws std::runtime_error when it cannot be
// created or is not a private folder of the current user.
std::filesystem::path runtimeDirectory();

} // namespace halvorn::platform
