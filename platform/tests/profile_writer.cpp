// Test helper: writes profile keys from a process of its own.
//   keys <file> <section> <prefix> <count>  writes <prefix><i>=v<i>, i = 0 .. count-1
//   flip <file> <section> <key> <size>      writes <size> 'A's, then 'B's, and so on for
//                                           ever; prints a line after each write
//   hold <lock file> rw|ro <ms>             takes the lock through a read-write or
//                                           read-only descriptor, prints "held", and
//                                           lets go after <ms> (0: when stdin closes)
#include "platform/profile.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using halvorn::platform::Profile;

namespace {

int hold(const char* path, bool readWrite, int ms) {
    const int fd = ::open(path, readWrite ? O_RDWR | O_CREAT : O_RDONLY, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        return 1;
    std::puts("held");
    std::fflush(stdout);
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else {
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "hold") == 0)
        return hold(argv[2], std::strcmp(argv[3], "rw") == 0, std::atoi(argv[4]));
    if (argc != 6)
        return 64;
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QString section = QString::fromLocal8Bit(argv[3]);
    const QString name = QString::fromLocal8Bit(argv[4]);
    const int n = std::atoi(argv[5]);
    Profile profile;
    if (std::strcmp(argv[1], "keys") == 0) {
        for (int i = 0; i < n; ++i) {
            if (!profile.writeString(file, section, name + QString::number(i),
                                     u'v' + QString::number(i)))
                return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "flip") == 0) {
        for (bool a = true;; a = !a) {
            if (!profile.writeString(file, section, name, QString(n, a ? u'A' : u'B')))
                return 1;
            std::puts("w");
            std::fflush(stdout);
        }
    }
    return 64;
}
