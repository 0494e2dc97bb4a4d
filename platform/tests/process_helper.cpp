// A small program that the process tests start in other processes: it holds
// the single-instance lock, starts programs, writes what it was given, and
// receives or sends window messages.
//
//   lock <name>                 "first" and wait for stdin to close, or "another"
//   lock-spawn <name> <prog>... hold the lock, start <prog>, "child <pid>", exit
//   sleep <seconds>             sleep, then exit
//   write <file> <args>...      write its arguments and parent to <file> (JSON)
//   receiver                    "handle <n>", serve messages until stdin closes
//   send <h> <msg> <w> <l> [ms] "result <r>" or "none"
//   rawsend <h> <msg> <w> <l>   write a request, "written", then "result <r>"
#include "platform/process_start.h"
#include "platform/single_instance.h"
#include "platform/window_messages.h"
#include "platform/windows_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QThread>
#include <QtEndian>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

using namespace halvorn::platform;

namespace {

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

void waitForStdinToClose() {
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
    }
}

int32_t receive(uint32_t msg, int32_t wParam, int32_t lParam) {
    static uint32_t sequence = 0;
    switch (msg) {
    case 1: // both parameters, in their places
        return int32_t(uint32_t(lParam) - uint32_t(wParam));
    case 2: // a result that depends on the order of all earlier messages
        sequence = sequence * 31 + uint32_t(wParam);
        return int32_t(sequence);
    case 3: // a busy handler
        QThread::msleep(wParam);
        return wParam;
    case 4: // a handler that fails
        throw std::runtime_error("handler failed");
    case 5: { // ask the caller's window back from inside the handler
        const auto answer = sendWindowMessage(lParam, 6, wParam, 0);
        return answer ? *answer + 1 : -1;
    }
    default:
        return int32_t(msg);
    }
}

int receiver(QCoreApplication& app) {
    MessageWindow window(receive);
    say(QStringLiteral("handle %1").arg(window.handle()));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}

int rawSend(WindowHandle target, uint32_t msg, int32_t wParam, int32_t lParam) {
    QLocalSocket socket;
    const auto path = runtimeDirectory() / ("wm-" + std::to_string(target));
    socket.connectToServer(QFile::decodeName(path.c_str()));
    if (!socket.waitForConnected(30000)) {
        say(QStringLiteral("none"));
        return 1;
    }
    socket.write(detail::encodeRequest(msg, wParam, lParam));
    socket.waitForBytesWritten(30000);
    say(QStringLiteral("written"));
    // Status, then the result.
    while (socket.bytesAvailable() < 8) {
        if (!socket.waitForReadyRead(30000)) {
            say(QStringLiteral("none"));
            return 1;
        }
    }
    char reply[8];
    socket.read(reply, 8);
    say(QStringLiteral("result %1").arg(qFromLittleEndian<int32_t>(reply + 4)));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);

    if (mode == QLatin1String("lock")) {
        SingleInstance instance(args.value(1));
        if (instance.anotherInstanceRunning()) {
            say(QStringLiteral("another"));
            return 3;
        }
        say(QStringLiteral("first"));
        waitForStdinToClose();
        return 0;
    }
    if (mode == QLatin1String("lock-spawn")) {
        SingleInstance instance(args.value(1));
        if (instance.anotherInstanceRunning())
            return 3;
        const StartResult started = startProgram(args.value(2), args.mid(3));
        say(started ? QStringLiteral("child %1").arg(started.processId)
                    : QStringLiteral("error %1").arg(started.errorText));
        return 0;
    }
    if (mode == QLatin1String("sleep")) {
        std::this_thread::sleep_for(std::chrono::seconds(args.value(1).toInt()));
        return 0;
    }
    if (mode == QLatin1String("write")) {
        QSaveFile file(args.value(1));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        const QJsonObject written{{"args", QJsonArray::fromStringList(args.mid(2))},
                                  {"ppid", qint64(::getppid())}};
        file.write(QJsonDocument(written).toJson());
        return file.commit() ? 0 : 1;
    }
    if (mode == QLatin1String("receiver"))
        return receiver(app);
    if (mode == QLatin1String("send")) {
        const auto timeout =
            std::chrono::milliseconds(args.value(5, QStringLiteral("2000")).toInt());
        const auto result =
            sendWindowMessage(args.value(1).toInt(), args.value(2).toUInt(), args.value(3).toInt(),
                              args.value(4).toInt(), timeout);
        say(result ? QStringLiteral("result %1").arg(*result) : QStringLiteral("none"));
        return 0;
    }
    if (mode == QLatin1String("rawsend"))
        return rawSend(args.value(1).toInt(), args.value(2).toUInt(), args.value(3).toInt(),
                       args.value(4).toInt());
    std::cerr << "unknown mode\n";
    return 2;
}
