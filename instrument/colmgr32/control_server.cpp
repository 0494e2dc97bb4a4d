/*
 * Runs text commands from local clients against the simulated instrument, the call dispatcher, the
 * status server and the manager window. Bytes gather in a buffer per connection; received cuts
 * them into lines, and execute turns each line into one answer, sent before the next line is
 * looked at. A flood command only stores its settings and starts a timer, and floodTick then sends
 * the events from the event loop, so other commands are served meanwhile. The server has a single
 * flood state, shared by its clients.
 */
#include "control_server.h"

#include "call_dispatcher.h"
#include "instrument_model.h"
#include "listener.h"
#include "manager_window.h"
#include "peer.h"
#include "status_server.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

namespace halvorn::instrument {

namespace {

// In bytes, without the line end. For a raw command this leaves 65532 hex digits after the word
// and its space, which is 32766 bytes to send.
constexpr qsizetype MaxLine = 64 * 1024;
// The answer to "calls" can be long; a client that stops reading is dropped
// beyond this.
constexpr size_t MaxBuffered = 64 << 20;
// The most events of one flood: the pacing (nanoseconds elapsed times the
// rate) then stays within 64 bits however long it runs.
constexpr qint64 MaxFlood = 1000000000;

QString ok(const QString& result = {}) {
    return result.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + result;
}

QString error(const QString& reason) {
    return QStringLiteral("error ") + reason;
}

std::optional<double> number(const QString& text) {
    bool good = false;
    const double v = text.toDouble(&good);
    if (!good || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// An integer in min..max; empty for anything else.
std::optional<qint64> integer(const QString& text, qint64 min, qint64 max) {
    bool good = false;
    const qint64 v = text.toLongLong(&good);
    if (!good || v < min || v > max)
        return std::nullopt;
    return v;
}

// The optional count of calls at words[at]: -1 (until unset) when absent.
std::optional<int> count(const QStringList& words, qsizetype at) {
    if (words.size() <= at)
        return -1;
    const auto n = integer(words[at], 1, INT_MAX);
    if (!n)
        return std::nullopt;
    return static_cast<int>(*n);
}

} // namespace

ControlServer::ControlServer(CallDispatcher& dispatcher, Instrument& instrument,
                             StatusServer& status, ManagerWindow& window,
                             std::function<void()> quit, QObject* parent)
    : QObject(parent), dispatcher_(dispatcher), instrument_(instrument), status_(status),
      window_(window), quit_(std::move(quit)), listener_(new Listener(this)) {
    listener_->onClient = [this](int fd) { addClient(fd); };
    floodTimer_.setTimerType(Qt::PreciseTimer);
    // A late tick does no harm to the rate, since floodTick works from the time elapsed and not
    // from the number of ticks.
    floodTimer_.setInterval(1);
    connect(&floodTimer_, &QTimer::timeout, this, &ControlServer::floodTick);
}

// Catches up with the schedule: at 5000 events per second, a tick 10 ms after the start finds 50
// due and sends those of them not sent yet. Capping the number due at the count makes the run end
// exactly there.
void ControlServer::floodTick() {
    const qint64 due =
        std::min(flood_.count, flood_.clock.nsecsElapsed() * flood_.perSecond / 1000000000);
    timespec now{};
    for (; flood_.sent < due; ++flood_.sent) {
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // The clock is read anew for each event, so events sent in one tick still carry their own
        // times. The mask keeps the value from being negative as an int32_t; it starts again from
        // 0 about every 2147 seconds, so a reader must take differences modulo 2^31.
        const qint64 micros = qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
        status_.sendEvent(flood_.code, static_cast<int32_t>(micros & 0x7fffffff));
    }
    // A flood with a count of 0 ends here on its first tick, with nothing sent.
    if (flood_.sent >= flood_.count)
        floodTimer_.stop();
}

bool ControlServer::listen(const std::filesystem::path& path, QString* error) {
    std::string text;
    if (listener_->listenLocal(path, &text))
        return true;
    *error = QString::fromStdString(text);
    return false;
}

void ControlServer::addClient(int fd) {
    auto* peer = new Peer(fd, MaxBuffered, this);
    // The callback holds the buffer, so an unfinished line is still there when the next data
    // arrives, and clients never mix their input.
    auto buffer = std::make_shared<QByteArray>();
    peer->onData = [this, peer, buffer](std::string_view data) { received(peer, *buffer, data); };
}

void ControlServer::received(Peer* peer, QByteArray& buffer, std::string_view data) {
    buffer.append(data.data(), static_cast<qsizetype>(data.size()));
    qsizetype end = 0;
    // The peer is looked at before each line because it may have been closed while the previous
    // answer was sent.
    while (peer->isOpen() && (end = buffer.indexOf('\n')) >= 0) {
        if (end > MaxLine)
            break;
        const QByteArray line = buffer.left(end);
        buffer.remove(0, end + 1);
        const QString answer = execute(QString::fromUtf8(line).trimmed());
        peer->send((answer.toUtf8() + '\n').toStdString());
    }
    // Covers two cases: a complete line beyond the limit, where the loop broke off with end set,
    // and a line still without its end, where end is -1 and the whole buffer is the unfinished
    // line.
    if (peer->isOpen() && (end > MaxLine || (end < 0 && buffer.size() > MaxLine))) {
        peer->send("error line too long\n");
        peer->close();
    }
}

// Matches the command word together with its number of arguments, so a known command with too few
// or too many falls through to the unknown command answer. Runs of spaces count as one, and no
// argument can contain a space.
QString ControlServer::execute(const QString& line) {
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return error(QStringLiteral("empty command"));
    const QString& cmd = w[0];
    const auto arity = [&](qsizetype min, qsizetype max) {
        return w.size() - 1 >= min && w.size() - 1 <= max;
    };

    if (cmd == QLatin1String("ping") && arity(0, 0))
        return ok();
    if (cmd == QLatin1String("pid") && arity(0, 0))
        return ok(QString::number(QCoreApplication::applicationPid()));
    if (cmd == QLatin1String("port") && arity(0, 0))
        return ok(QString::number(status_.port()));
    if (cmd == QLatin1String("handle") && arity(0, 0))
        return ok(QString::number(window_.handle()));
    if (cmd == QLatin1String("result") && arity(2, 3)) {
        const auto v = number(w[2]);
        const auto n = count(w, 3);
        if (!v || !n)
            return error(QStringLiteral("bad number"));
        return dispatcher_.setResult(w[1].toStdString(), *v, *n)
                   ? ok()
                   : error(QStringLiteral("no function ") + w[1]);
    }
    if (cmd == QLatin1String("refuse") && arity(1, 2)) {
        const auto n = count(w, 2);
        if (!n)
            return error(QStringLiteral("bad count"));
        return dispatcher_.refuse(w[1].toStdString(), *n)
                   ? ok()
                   : error(QStringLiteral("no function ") + w[1]);
    }
    if (cmd == QLatin1String("unset") && arity(0, 1)) {
        if (w.size() == 1) {
            dispatcher_.clearOverrides();
            return ok();
        }
        return dispatcher_.clearOverride(w[1].toStdString())
                   ? ok()
                   : error(QStringLiteral("no function ") + w[1]);
    }
    if ((cmd == QLatin1String("set") && arity(2, 2)) ||
        (cmd == QLatin1String("get") && arity(1, 1))) {
        const auto q = quantityByKey(w[1].toStdString());
        if (!q)
            return error(QStringLiteral("no quantity ") + w[1]);
        if (cmd == QLatin1String("get"))
            return ok(QString::number(instrument_.value(*q)));
        // Any 64-bit number passes here; the quantity's own range is left to setValue, which has a
        // different error answer.
        const auto v = integer(w[2], LLONG_MIN, LLONG_MAX);
        if (!v)
            return error(QStringLiteral("bad number"));
        // Refused because a value set directly could contradict the quantities that it is
        // calculated from.
        if (info(*q).derived)
            return error(w[1] + QStringLiteral(" follows from other quantities"));
        return instrument_.setValue(*q, *v) ? ok() : error(QStringLiteral("out of range"));
    }
    if (cmd == QLatin1String("event") && arity(2, 2)) {
        // The limits are those of the types cast to below, so the casts cannot change a value:
        // 40000 is answered as a bad number instead of going out as -25536.
        const auto code = integer(w[1], INT16_MIN, INT16_MAX);
        const auto value = integer(w[2], INT32_MIN, INT32_MAX);
        if (!code || !value)
            return error(QStringLiteral("bad number"));
        status_.sendEvent(static_cast<int16_t>(*code), static_cast<int32_t>(*value));
        return ok();
    }
    if (cmd == QLatin1String("raw") && arity(1, 1)) {
        // fromHex skips characters that are not hex digits, so the text has to be checked first. A
        // character outside Latin-1 becomes a question mark here and fails that check.
        const QByteArray hex = w[1].toLatin1();
        const auto valid = std::all_of(hex.begin(), hex.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        });
        if (!valid || hex.size() % 2 != 0)
            return error(QStringLiteral("bad hex"));
        const QByteArray bytes = QByteArray::fromHex(hex);
        status_.sendRaw(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        return ok();
    }
    if (cmd == QLatin1String("flood") && arity(3, 3)) {
        const auto code = integer(w[1], INT16_MIN, INT16_MAX);
        const auto n = integer(w[2], 0, MaxFlood);
        const auto rate = integer(w[3], 1, 1000000);
        if (!code || !n || !rate)
            return error(QStringLiteral("bad number"));
        // A new flood replaces one still running: settings, number sent and clock all start
        // afresh. They must change together, because floodTick compares the number sent with the
        // time on this clock.
        flood_.code = static_cast<int16_t>(*code);
        flood_.count = *n;
        flood_.perSecond = *rate;
        flood_.sent = 0;
        flood_.clock.start();
        floodTimer_.start();
        return ok();
    }
    if (cmd == QLatin1String("clients") && arity(0, 0))
        return ok(QString::number(status_.clientCount()));
    if (cmd == QLatin1String("drop") && arity(0, 0))
        return ok(QString::number(status_.dropClients()));
    if (cmd == QLatin1String("calls") && arity(0, 0)) {
        QJsonArray calls;
        for (const auto& c : dispatcher_.calls()) {
            QJsonArray args;
            for (const auto& a : c.args)
                args.append(a.number());
            calls.append(QJsonObject{{QStringLiteral("f"), QString::fromStdString(c.name)},
                                     {QStringLiteral("a"), args},
                                     {QStringLiteral("r"), c.result.number()}});
        }
        // Compact output has no line breaks, which keeps the answer to one line however many calls
        // it lists.
        return ok(QString::fromUtf8(QJsonDocument(calls).toJson(QJsonDocument::Compact)));
    }
    if (cmd == QLatin1String("clear-calls") && arity(0, 0)) {
        dispatcher_.clearCalls();
        return ok();
    }
    if (cmd == QLatin1String("quit") && arity(0, 0)) {
        // Answer first; end once the answer is out.
        QTimer::singleShot(0, this, [this] { quit_(); });
        return ok();
    }
    // Only the first 200 characters are echoed, as the line may be up to MaxLine long.
    return error(QStringLiteral("unknown command: ") + line.left(200));
}

} // namespace halvorn::instrument
