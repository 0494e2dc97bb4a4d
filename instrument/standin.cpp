/*
 * Runs a colmgr32 process for a test and talks to it over a local socket, one line per command and
 * one line per answer. start() launches a child and attach() takes over a manager that already
 * runs; both ask for its pid again and again until it answers, then fetch its port and handle. The
 * test commands go through ok() and command() to connectControl(), which opens the connection when
 * it is needed and opens it again after a loss. stop() ends either kind of manager and also runs
 * from the destructor. The calls block the test's thread until an answer or a timeout.
 */
#include "standin.h"

#include "instrument/protocol/call_wire.h"
#include "platform/peer_user.h"
#include "platform/windows_dir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

namespace halvorn::instrument {

StandIn::StandIn() : StandIn(Options{}) {}

StandIn::StandIn(Options options) : options_(std::move(options)) {
    // The manager's output goes straight to the test's, so a full pipe can
    // never hold it up.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // The manager ends with the test, however the test ends: one left behind
    // would hold the test's output (and CTest waiting for it) and the status
    // port. SIGKILL, as a stopped manager takes no other signal.
    const pid_t test = ::getpid();
    const rlim_t soft = rlim_t(options_.descriptorSoftLimit);
    const rlim_t hard = rlim_t(options_.descriptorHardLimit);
    // Runs in the child between fork and exec, so it captures plain copies and makes only system
    // calls.
    process_.setChildProcessModifier([test, soft, hard] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != test) // the test ended before the line above
            ::_exit(1);
        rlimit limit{};
        // Reading the limits first lets a 0 option write back the inherited value: with soft 256
        // and hard 0, rlim_cur becomes 256 and rlim_max stays as it was.
        if ((soft || hard) && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            limit.rlim_cur = soft ? soft : limit.rlim_cur;
            limit.rlim_max = hard ? hard : limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

StandIn::~StandIn() {
    stop();
}

QString StandIn::program() {
    const QString bin = qEnvironmentVariable("HALVORN_BIN_DIR");
    // A variable that is set but empty counts as unset.
    const QString dir = bin.isEmpty() ? QCoreApplication::applicationDirPath() : bin;
    return QDir(dir).filePath(QStringLiteral("colmgr32"));
}

// timeoutMs bounds the launch and then, counted anew, the wait for an answer. After a timeout the
// child is still running; stop() or the destructor ends it.
bool StandIn::start(int timeoutMs) {
    error_.clear();
    QStringList args{QStringLiteral("--port"),     QString::number(options_.port),
                     QStringLiteral("--sem-type"), QString::number(options_.semType),
                     QStringLiteral("--init-ms"),  QString::number(options_.initMs),
                     QStringLiteral("--run-ms"),   QString::number(options_.runMs)};
    args += options_.extraArguments;
    process_.start(program(), args);
    if (!process_.waitForStarted(timeoutMs)) {
        error_ = QStringLiteral("colmgr32 did not start: ") + process_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // A manager that ended will never answer, so report its exit code now instead of waiting
        // out the deadline.
        if (process_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("colmgr32 ended with exit code %1").arg(process_.exitCode());
            return false;
        }
        QString pid;
        // Make sure it is our manager that answers, not one left running.
        if (connectControl() && ok(QStringLiteral("pid"), &pid) &&
            pid.toLongLong() == process_.processId()) {
            QString text;
            // 0 stands for a port the manager did not give, or gave as something other than a
            // number; the handle below works the same way.
            port_ = ok(QStringLiteral("port"), &text) ? text.toInt() : 0;
            handle_ = ok(QStringLiteral("handle"), &text) ? text.toInt() : 0;
            return true;
        }
        // Drop the connection, as it may lead to another manager; the next round then connects
        // afresh. The wait is the pause between rounds, cut short if the child ends.
        control_.abort();
        process_.waitForFinished(50);
    }
    error_ = QStringLiteral("colmgr32 did not answer within %1 ms").arg(timeoutMs);
    return false;
}

bool StandIn::attach(int timeoutMs) {
    error_.clear();
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QString pid;
        // There is no child to compare with here, so any positive pid is accepted.
        if (connectControl() && ok(QStringLiteral("pid"), &pid) && pid.toLongLong() > 0) {
            // From here on stop() takes its first branch and ends this process by pid, since
            // process_ knows nothing of it.
            attachedPid_ = pid.toLongLong();
            QString text;
            port_ = ok(QStringLiteral("port"), &text) ? text.toInt() : 0;
            handle_ = ok(QStringLiteral("handle"), &text) ? text.toInt() : 0;
            return true;
        }
        control_.abort();
        QThread::msleep(50);
    }
    error_ = QStringLiteral("no colmgr32 answered within %1 ms").arg(timeoutMs);
    return false;
}

void StandIn::stop() {
    if (attachedPid_ > 0) {
        // Not our child: ask it to end and wait until its process is gone.
        const auto pid = static_cast<pid_t>(attachedPid_);
        // Cleared before the work, so that a second stop() does not signal this pid again.
        attachedPid_ = 0;
        if (control_.state() == QLocalSocket::ConnectedState)
            command(QStringLiteral("quit"), 5000);
        control_.abort();
        const QDeadlineTimer deadline(10000);
        // Signal 0 delivers nothing and only tells whether the process exists. After ten seconds
        // of that, SIGKILL follows.
        while (::kill(pid, 0) == 0 && !deadline.hasExpired())
            QThread::msleep(20);
        if (::kill(pid, 0) == 0)
            ::kill(pid, SIGKILL);
    }
    // This is also the way out for a manager that was only attached, as process_ was never started
    // then.
    if (process_.state() == QProcess::NotRunning)
        return;
    if (control_.state() == QLocalSocket::ConnectedState)
        command(QStringLiteral("quit"), 5000);
    control_.abort();
    // Three steps, each given up to ten seconds: the quit command, then SIGTERM, then SIGKILL for
    // a manager that reacts to neither.
    if (!process_.waitForFinished(10000)) {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
}

bool StandIn::connectControl() {
    if (control_.state() == QLocalSocket::ConnectedState)
        return true;
    std::filesystem::path path;
    // An exception while the path is found becomes a plain "not connected", so the loops in
    // start() and attach() simply try again.
    try {
        path = platform::runtimeDirectory() / wire::ControlSocketName;
    } catch (...) {
        return false;
    }
    // Back to the unconnected state first: a socket still closing or connecting could not begin a
    // new connection.
    control_.abort();
    control_.connectToServer(QString::fromStdString(path.string()));
    if (!control_.waitForConnected(1000))
        return false;
    // Commands only to a manager of our own user.
    if (!platform::peerIsOwnUser(int(control_.socketDescriptor()))) {
        control_.abort();
        return false;
    }
    return true;
}

QString StandIn::command(const QString& line, int timeoutMs) {
    // A connection the manager has closed (after a refused line) may still
    // look open here: then connect again and ask once more. A command the
    // manager has taken is always answered, so it never runs twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connectControl())
            return {};
        control_.write(line.toUtf8() + '\n');
        control_.waitForBytesWritten(timeoutMs);
        // One deadline for the whole answer, which may arrive in pieces: each wait gets only the
        // time that is left.
        const QDeadlineTimer deadline(timeoutMs);
        while (!control_.canReadLine()) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0 || !control_.waitForReadyRead(static_cast<int>(left)))
                break;
        }
        // Looked at before the connection's state, because a manager may answer and close at once,
        // and the line already buffered still counts.
        if (control_.canReadLine())
            return QString::fromUtf8(control_.readLine()).trimmed();
        if (control_.state() == QLocalSocket::ConnectedState)
            return {}; // no answer in time
        // The connection was lost without an answer; the second round opens a new one and sends
        // the line again.
        control_.abort();
    }
    return {};
}

// "ok" gives an empty result and "ok 42" gives "42". With any other answer, or none, the result is
// left untouched.
bool StandIn::ok(const QString& line, QString* result) {
    const QString answer = command(line);
    if (answer == QLatin1String("ok")) {
        if (result)
            result->clear();
        return true;
    }
    if (!answer.startsWith(QLatin1String("ok ")))
        return false;
    if (result)
        *result = answer.mid(3);
    return true;
}

bool StandIn::setResult(const QString& function, double value, int count) {
    // 17 significant digits bring any finite double back unchanged: 0.1 goes out as
    // 0.10000000000000001.
    QString line = QStringLiteral("result %1 %2").arg(function).arg(value, 0, 'g', 17);
    // A count of 0 or less, such as the default -1, is left out of the command.
    if (count > 0)
        line += QStringLiteral(" %1").arg(count);
    return ok(line);
}

bool StandIn::refuse(const QString& function, int count) {
    QString line = QStringLiteral("refuse ") + function;
    if (count > 0)
        line += QStringLiteral(" %1").arg(count);
    return ok(line);
}

bool StandIn::unset(const QString& function) {
    return ok(function.isEmpty() ? QStringLiteral("unset") : QStringLiteral("unset ") + function);
}

bool StandIn::set(const QString& quantity, qint64 value) {
    return ok(QStringLiteral("set %1 %2").arg(quantity).arg(value));
}

// Empty both when the command fails and when the answer is not a whole number, so a real 0 stays
// distinct from a failure.
std::optional<qint64> StandIn::get(const QString& quantity) {
    QString text;
    if (!ok(QStringLiteral("get ") + quantity, &text))
        return std::nullopt;
    bool good = false;
    const qint64 v = text.toLongLong(&good);
    return good ? std::optional<qint64>(v) : std::nullopt;
}

bool StandIn::sendEvent(int code, qint64 value) {
    return ok(QStringLiteral("event %1 %2").arg(code).arg(value));
}

bool StandIn::sendRaw(const QByteArray& bytes) {
    // Hex keeps the command on one line whatever the bytes are: 0A FF goes out as "raw 0aff",
    // where a bare 0A would end the command early.
    return ok(QStringLiteral("raw ") + QString::fromLatin1(bytes.toHex()));
}

int StandIn::clientCount() {
    QString text;
    // -1 for a failed command keeps it apart from 0 clients, so waitForClients(0) still needs a
    // real answer.
    return ok(QStringLiteral("clients"), &text) ? text.toInt() : -1;
}

bool StandIn::waitForClients(int count, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Asked before the deadline is checked, so even a timeout of 0 gets one try.
        if (clientCount() >= count)
            return true;
        if (deadline.hasExpired())
            return false;
        // Let the test's own sockets progress meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

int StandIn::dropClients() {
    QString text;
    return ok(QStringLiteral("drop"), &text) ? text.toInt() : -1;
}

// An empty list means either that no call matched or that the command failed; a test that must
// tell them apart can use ok("calls") itself.
QList<StandIn::Call> StandIn::calls(const QString& function) {
    QString text;
    QList<Call> out;
    if (!ok(QStringLiteral("calls"), &text))
        return out;
    // The answer is an array of objects: [{"f":"sem_SetHT","a":[1],"r":1}] becomes one Call with
    // that function, args {1} and result 1. Text that is no JSON array gives no calls.
    const QJsonArray all = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const auto& item : all) {
        const QJsonObject o = item.toObject();
        Call c;
        c.function = o.value(QStringLiteral("f")).toString();
        if (!function.isEmpty() && c.function != function)
            continue;
        for (const auto& a : o.value(QStringLiteral("a")).toArray())
            c.args.append(a.toDouble());
        c.result = o.value(QStringLiteral("r")).toDouble();
        out.append(c);
    }
    return out;
}

bool StandIn::clearCalls() {
    return ok(QStringLiteral("clear-calls"));
}

} // namespace halvorn::instrument
