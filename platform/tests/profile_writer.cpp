// Test helper: writes profile keys from a process of its own.
//   keys <file> <section> <prefix> <count>  writes <prefix><i>=v<i>, i = 0 .. count-1
//   flip <file> <section> <key> <size>      writes <size> 'A's, then 'B's, and so on for
//                                           ever; prints a line after each write
#include "platform/profile.h"

#include <QString>
#include <cstdio>
#include <cstring>

using halvorn::platform::Profile;

int main(int argc, char** argv) {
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
