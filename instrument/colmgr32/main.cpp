// colmgr32: the stand-in instrument manager. Serves the status service, the
// instrument-control library's calls, the manager window and the test
// commands, for one Windows directory at a time.
#include "call_dispatcher.h"
#include "call_server.h"
#include "control_server.h"
#include "instrument_model.h"
#include "link/dib_files.h"
#include "link/video_frames.h"
#include "logging.h"
#include "manager_window.h"
#include "platform/single_instance.h"
#include "platform/windows_dir.h"
#include "status_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace halvorn;
using namespace halvorn::instrument;

namespace {

// The way from a signal into the event loop: onSignal writes to [1], a notifier in main watches
// [0]. Both stay -1 until pipe2 succeeds, and the handlers are installed only after that.
int signalPipe[2] = {-1, -1};

// May interrupt the program at any instruction, so it calls only write(), which POSIX allows in a
// signal handler, and leaves quitting to the notifier. The result is ignored: if the pipe is full,
// the bytes already in it wake the loop just as well.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// Every status client, library connection and test-command connection takes
// a descriptor; the usual soft limit of 1024 is far below what the system
// allows, so take what it allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without privileges: with 1024 and 4096
    // it asks for 4096. A failure is ignored, and the program runs on with the old limit.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int fail(const QString& text) {
    std::fprintf(stderr, "colmgr32: %s\n", qPrintable(text));
    return 1;
}

// Gives the number only when the whole text is an integer within min and max, both included. For
// the port, 0 and 65535 pass, while 65536, "abc" and an empty text give nullopt, which main turns
// into exit code 1.
std::optional<int> intOption(const QCommandLineParser& p, const QString& name, int min, int max) {
    bool good = false;
    const int v = p.value(name).toInt(&good);
    if (!good || v < min || v > max)
        return std::nullopt;
    return v;
}

} // namespace

int main(int argc, char* argv[]) {
    // Comes first, before any socket is opened.
    raiseDescriptorLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("colmgr32"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in instrument manager: status service, library calls, manager "
                       "window and test commands."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"),
         QStringLiteral("Status service port on 127.0.0.1; 0 takes a free one (default 22301)."),
         QStringLiteral("port"), QString::number(StatusServer::DefaultPort)},
        {QStringLiteral("sem-type"), QStringLiteral("Model type that sem_GetSemType answers."),
         QStringLiteral("type"), QStringLiteral("0")},
        {QStringLiteral("init-ms"),
         QStringLiteral("Time until sem_CheckInit answers 2 (default 1000)."), QStringLiteral("ms"),
         QStringLiteral("1000")},
        {QStringLiteral("run-ms"),
         QStringLiteral("Duration of an automatic function and of each fine-shift prompt "
                        "(default 1500)."),
         QStringLiteral("ms"), QStringLiteral("1500")},
        {{QStringLiteral("v"), QStringLiteral("verbose")},
         QStringLiteral("Log every call and every event.")},
    });
    // Ends the process itself for --help and for an unknown option, so neither gets as far as the
    // lock or the sockets.
    parser.process(app);

    const auto port = intOption(parser, QStringLiteral("port"), 0, 65535);
    const auto semType = intOption(parser, QStringLiteral("sem-type"), INT16_MIN, INT16_MAX);
    const auto initMs = intOption(parser, QStringLiteral("init-ms"), 0, 600000);
    const auto runMs = intOption(parser, QStringLiteral("run-ms"), 1, 600000);
    if (!port || !semType || !initMs || !runMs)
        return fail(QStringLiteral("bad option value (see --help)"));
    if (parser.isSet(QStringLiteral("verbose")))
        QLoggingCategory::setFilterRules(QStringLiteral("halvorn.colmgr.*.info=true"));

    std::filesystem::path runtime;
    try {
        runtime = platform::runtimeDirectory();
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }

    // One manager per Windows directory: a second one would take the sockets
    // away from the first.
    const platform::SingleInstance instance(QStringLiteral("colmgr32"));
    // The instance object lives until main returns and, being declared before the servers, is
    // destroyed after them: the lock outlasts the sockets it protects.
    if (instance.anotherInstanceRunning())
        return fail(QStringLiteral("another colmgr32 is already running for %1")
                        .arg(QString::fromStdString(platform::windowsDirectory().string())));

    // Declared before the instrument, whose event sink holds a reference to it. Locals are
    // destroyed in reverse order, so the status server is still there for an event sent while the
    // instrument goes away.
    StatusServer status;
    InstrumentOptions options;
    options.semType = static_cast<int16_t>(*semType);
    options.initTime = std::chrono::milliseconds(*initMs);
    options.runTime = std::chrono::milliseconds(*runMs);
    options.windowsDirectory = platform::windowsDirectory();
    options.imageDirectory = link::dibDirectory();
    options.videoFrameFile = link::videoFramePath();
    Instrument instrument(options, [&status](int16_t code, int32_t value) {
        qCInfo(lcColmgrEvents, "event %d value %d", code, value);
        status.sendEvent(code, value);
    });
    CallDispatcher dispatcher(instrument);

    // Shared by the status service and the library socket; each failure returns at once, so it
    // holds the message of the call that failed.
    std::string error;
    if (!status.listen(static_cast<uint16_t>(*port), &error))
        return fail(QStringLiteral("status service: %1").arg(QString::fromStdString(error)));
    CallServer calls(dispatcher);
    if (!calls.listen(runtime / wire::CallSocketName, &error))
        return fail(QStringLiteral("library socket: %1").arg(QString::fromStdString(error)));

    ManagerWindow window(instrument, options.windowsDirectory, options.runTime);
    // The window needs the instrument and the instrument needs the window's handle, so the handle
    // is handed over afterwards. That is before app.exec() starts the event loop.
    instrument.setManagerHandle(window.handle());
    if (window.handle() == 0)
        std::fprintf(stderr, "colmgr32: no manager window handle; manager messages are off\n");

    ControlServer control(dispatcher, instrument, status, window, [] { QCoreApplication::quit(); });
    QString controlError;
    if (!control.listen(runtime / wire::ControlSocketName, &controlError))
        return fail(QStringLiteral("control socket: %1").arg(controlError));

    // A client that goes away mid-write must not end the manager.
    std::signal(SIGPIPE, SIG_IGN);
    // End cleanly on SIGTERM and SIGINT, so the sockets are taken away.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        // One byte is enough to quit, so the pipe is not read out.
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app,
                         [] { QCoreApplication::quit(); });
    }
    // After quit() control comes back here and the locals are destroyed, which a signal's default
    // action would not do.
    return app.exec();
}
