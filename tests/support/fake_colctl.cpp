/*
 * Each function in the HALVORN_COLCTL_FUNCTIONS list gets a generated body here that takes one
 * path: makeCall() packs the arguments into a Call, answer() records it and picks a double, and
 * convert() turns that double into the function's return type. Setters and answer() share maps
 * keyed by function name, so a result must be set before the call it is meant for. An empty answer
 * passes through unchanged, and then no records are copied out.
 */
#include "fake_colctl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

namespace halvorn::test {

namespace {

// Shortest text that reads back as the same value of the argument's own type,
// so a float step of 0.1 records as "0.1", not as its double widening.
template <typename T> QString argText(T value) {
    if constexpr (std::is_pointer_v<T>) {
        // An address differs from run to run, so a fixed word keeps the recorded text comparable.
        return QStringLiteral("records");
    } else {
        char buf[64];
        // to_chars() writes no terminating zero, so the length comes from the end pointer it
        // returns.
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
    }
}

template <typename T> double argValue(T value) {
    if constexpr (std::is_pointer_v<T>)
        return 0;
    else
        return static_cast<double>(value);
}

// Both packs expand in argument order, so args[i] and argTexts[i] describe the same argument.
template <typename... A> FakeColctl::Call makeCall(const char* name, A... a) {
    return {QString::fromLatin1(name), {argValue(a)...}, {argText(a)...}};
}

template <typename R> std::optional<R> convert(std::optional<double> v) {
    if (!v)
        return std::nullopt;
    // Integer results round to the nearest, halves away from zero: a set result of 2.5 arrives as
    // 3, and -2.5 as -3.
    if constexpr (std::is_floating_point_v<R>)
        return static_cast<R>(*v);
    else
        return static_cast<R>(std::llround(*v));
}

// The one function with an output argument: the caller's array of records.
template <typename... A>
void fillRecords(const std::array<link::PresetCursorRecord, link::PresetCursorCount>& from,
                 A... a) {
    // Tries every argument; only a non-null PresetCursorRecord* is written to, and it must have
    // room for PresetCursorCount records.
    [[maybe_unused]] auto one = [&](auto arg) {
        if constexpr (std::is_same_v<decltype(arg), PresetCursorRecord*>)
            if (arg)
                std::copy(from.begin(), from.end(), arg);
    };
    (one(a), ...);
}

} // namespace

QStringList FakeColctl::callTexts() const {
    QStringList out;
    for (const auto& c : calls_)
        out << c.text();
    return out;
}

QStringList FakeColctl::callTexts(const QString& name) const {
    QStringList out;
    for (const auto& c : calls_)
        if (c.name == name)
            out << c.text();
    return out;
}

int FakeColctl::callCount(const QString& name) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

void FakeColctl::setResult(const QString& name, double value) {
    fixed_[name] = value;
}

void FakeColctl::queueResults(const QString& name, std::initializer_list<double> values) {
    auto& q = queued_[name];
    // Adds behind results still waiting, so two calls in a row queue up rather than replace.
    q.insert(q.end(), values.begin(), values.end());
}

void FakeColctl::setHandler(const QString& name, Handler handler) {
    handlers_[name] = std::move(handler);
}

void FakeColctl::setUnbound(const QString& name, bool unbound) {
    unbound_[name] = unbound;
}

std::optional<double> FakeColctl::answer(const Call& call) {
    // Recorded before any result is chosen, so calls to an unbound function count too and use up
    // no queued result.
    calls_.push_back(call);
    if (libraryMissing_ || unbound_[call.name])
        return std::nullopt;
    // An empty std::function counts as no handler. A handler that returns nullopt makes the call
    // answer empty, without falling through to the queue.
    if (auto h = handlers_.find(call.name); h != handlers_.end() && h->second)
        return h->second(call);
    if (auto q = queued_.find(call.name); q != queued_.end() && !q->second.empty()) {
        const double v = q->second.front();
        q->second.pop_front();
        return v;
    }
    if (auto f = fixed_.find(call.name); f != fixed_.end())
        return f->second;
    return call.name.startsWith(QLatin1String("sem_Get")) ? 0.0 : 1.0;
}

#define HALVORN_COLCTL_FAKE_DEFINE(file, ret, name, params, args)                                  \
    std::optional<ret> FakeColctl::name params {                                                   \
        auto result = convert<ret>(answer(makeCall(#name HALVORN_FAKE_ARGS args)));                \
        if (result)                                                                                \
            fillRecords(presetCursors HALVORN_FAKE_ARGS args);                                     \
        return result;                                                                             \
    }
// Turns "(a, b)" into ", a, b" and "()" into nothing.
#define HALVORN_FAKE_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
HALVORN_COLCTL_FUNCTIONS(HALVORN_COLCTL_FAKE_DEFINE)
#undef HALVORN_FAKE_ARGS
#undef HALVORN_COLCTL_FAKE_DEFINE

} // namespace halvorn::test
