/*
 * Works out the settings folder afresh from the environment on each call and creates folders on
 * demand. runtimeDirectory builds on the other two: its path comes from windowsDirectory,
 * createFolder makes it, and its type, owner and mode are checked before the path is returned.
 */
#include "windows_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace halvorn::platform {

namespace {

// An empty HOME counts as unset; the user's password entry comes next, and /tmp is the last
// resort.
std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

} // namespace

std::filesystem::path windowsDirectory() {
    if (const char* dir = std::getenv("HALVORN_WINDIR"); dir && *dir)
        return dir;
    return homeDirectory() / ".config" / "halvorn";
}

std::error_code createFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (const char* dir = std::getenv("HALVORN_WINDIR"); !dir || !*dir) {
        const auto own = windowsDirectory().lexically_normal();
        // The comparison is on path text alone: for own = /home/u/.config/halvorn, the folder
        // /home/u/.config/halvorn/.run gives ".run" and passes, while /home/u/.config/other gives
        // "../other" and is left to the general case.
        const auto inside = folder.lexically_normal().lexically_relative(own);
        if (!inside.empty() && *inside.begin() != "..") {
            std::filesystem::create_directories(own.parent_path(), ec);
            if (ec)
                return ec;
            if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
                return {errno, std::generic_category()};
        }
    }
    std::filesystem::create_directories(folder, ec);
    return ec;
}

std::filesystem::path runtimeDirectory() {
    const auto dir = windowsDirectory() / ".run";
    if (const std::error_code ec = createFolder(dir))
        throw std::runtime_error("cannot create " + dir.string() + ": " + ec.message());
    // The sockets in here accept instrument commands: only the owner may reach them.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link named .run fails the folder test.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        throw std::runtime_error(dir.string() + " is not a folder of the current user");
    if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + dir.string() +
                                 " private: " + std::strerror(errno));
    return dir;
}

} // namespace halvorn::platform
