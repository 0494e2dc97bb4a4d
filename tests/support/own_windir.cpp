#include "own_windir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <unistd.h>

namespace halvorn::test {

namespace {

// A socket's path holds at most 107 characters, so a Windows directory must
// stay within about 85 for the sockets in its .run/ folder.
constexpr std::size_t MaxFolderLength = 80;

class OwnFolder {
public:
    OwnFolder() : maker_(getpid()) {
        std::error_code ec;
        // A deep temporary folder ($TMPDIR) gives way to /tmp.
        std::string name =
            (std::filesystem::temp_directory_path(ec) / "halvorn-test-XXXXXX").string();
        if (ec || name.size() > MaxFolderLength)
            name = "/tmp/halvorn-test-XXXXXX";
        if (!mkdtemp(name.data())) {
            std::fprintf(stderr, "no folder for the Windows directory: %s\n", std::strerror(errno));
            std::abort();
        }
        path_ = name;
        setenv("HALVORN_WINDIR", path_.c_str(), 1);
    }
    ~OwnFolder() {
        // Only the process that made it; a forked child leaves it alone.
        if (getpid() != maker_)
            return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    pid_t maker_;
    std::filesystem::path path_;
};

// Made before main, whichever file-scope object asks first.
[[maybe_unused]] const bool madeAtStart = (ownWindowsDirectory(), true);

} // namespace

const std::filesystem::path& ownWindowsDirectory() {
    static const OwnFolder folder;
    return folder.path();
}

} // namespace halvorn::test
