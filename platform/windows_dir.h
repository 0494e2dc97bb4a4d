// Where the suite keeps what a Windows installation keeps in the Windows
// directory: the INI files, and beside them our per-user runtime sockets.
// Plain C++ (no Qt) so that the stand-in library can use it too.
#pragma once

#include <filesystem>

namespace halvorn::platform {

// $HALVORN_WINDIR when set and not empty, else ~/.config/halvorn.
// Not created here: a missing directory reads as missing files.
std::filesystem::path windowsDirectory();

// <Windows directory>/.run: the per-user folder of the local sockets (mode
// 0700, created when missing). Throws std::runtime_error when it cannot be
// created or is not a private folder of the current user.
std::filesystem::path runtimeDirectory();

} // namespace halvorn::platform
