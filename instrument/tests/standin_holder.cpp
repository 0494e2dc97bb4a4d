// A test's stand-in user that can be killed: starts a manager through StandIn,
// prints "manager <pid>", and waits until its input closes.
#include "instrument/standin.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    halvorn::instrument::StandIn standIn;
    if (!standIn.start()) {
        std::printf("error %s\n", qPrintable(standIn.errorString()));
        return 1;
    }
    std::printf("manager %lld\n", standIn.process().processId());
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}
