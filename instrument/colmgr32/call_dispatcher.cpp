/*
 * Answers the requests that arrive from the library. A request must name a known function and fit
 * its signature; it is then answered by an override, if one is set, or else by the instrument, and
 * recorded last. A rejected request is not recorded and uses up no override. The signatures are
 * generated from the function table that also generates the library's exports, so both sides agree
 * on types.
 */
#include "call_dispatcher.h"

#include "logging.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>
#include <type_traits>

namespace halvorn::instrument {

namespace {

// What the library sends for one parameter: the wire type, and for integers
// the range of the parameter's own type.
struct Parameter {
    wire::Type type;
    int64_t min = 0;
    int64_t max = 0;
};

// An integer parameter gets the limits of its own type, such as -32768 to 32767 for a 16-bit one.
// For a pointer the checked number is the buffer size.
template <class T> constexpr Parameter parameter() {
    if constexpr (std::is_pointer_v<T>)
        return {wire::Type::Buffer, 0, wire::MaxPayload};
    else if constexpr (std::is_same_v<T, float>)
        return {wire::Type::Float};
    else if constexpr (std::is_same_v<T, double>)
        return {wire::Type::Double};
    else
        return {wire::Type::Int, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
}

template <class F> struct Signature;
// Takes a function type apart: int(short, float) yields an integer result and two parameters. The
// array is static, so the spans in the table below stay valid.
template <class R, class... P> struct Signature<R(P...)> {
    static constexpr bool realResult = std::is_floating_point_v<R>;
    static constexpr std::array<Parameter, sizeof...(P)> parameters{parameter<P>()...};
};

struct FunctionSignature {
    bool realResult;
    std::span<const Parameter> parameters;
};

const FunctionSignature signatures[] = {
#define HALVORN_SIGNATURE(file, ret, name, params, args)                                           \
    {Signature<ret params>::realResult, Signature<ret params>::parameters},
    HALVORN_COLCTL_FUNCTIONS(HALVORN_SIGNATURE)
#undef HALVORN_SIGNATURE
};
// The function's enum value is the index into this array, so the table and the enum must also
// agree in order, which the count alone does not show.
static_assert(std::size(signatures) == link::ColctlFunctionCount);

// The wire type must match exactly: an integer is not accepted for a double parameter. A finite
// 1e39 sent as a float is refused, since it exceeds the float range.
bool fits(const wire::Value& v, const Parameter& p) {
    if (v.type != p.type)
        return false;
    switch (p.type) {
    case wire::Type::Int:
    case wire::Type::Buffer:
        return v.i >= p.min && v.i <= p.max;
    case wire::Type::Float:
        // Any single-precision value, NaN and infinities included.
        return !std::isfinite(v.d) || std::fabs(v.d) <= std::numeric_limits<float>::max();
    case wire::Type::Double:
        return true;
    }
    return false;
}

// Only what the library itself can send reaches the instrument, so that no
// handler meets a missing argument or a value beyond its parameter's type.
bool fitsSignature(const std::vector<wire::Value>& args, const FunctionSignature& signature) {
    // The sizes are compared first because std::equal takes its length from args alone and would
    // read past a shorter parameter list.
    return args.size() == signature.parameters.size() &&
           std::equal(args.begin(), args.end(), signature.parameters.begin(), fits);
}

// A value as short text: integers plainly, floating point values exactly
// enough to read back the same value.
std::string valueText(const wire::Value& v) {
    if (!v.isReal())
        return std::to_string(v.i);
    std::ostringstream s;
    s.precision(v.type == wire::Type::Float ? 9 : 17);
    s << v.d;
    return s.str();
}

} // namespace

CallDispatcher::CallDispatcher(Instrument& instrument) : instrument_(instrument) {}

wire::Reply CallDispatcher::dispatch(const wire::Request& request) {
    wire::Reply reply;
    const auto function = link::functionByName(request.name);
    if (!function) {
        reply.status = wire::Status::UnknownFunction;
        qCWarning(lcColmgrCalls, "unknown function %s", request.name.c_str());
        return reply;
    }
    const FunctionSignature& signature = signatures[static_cast<size_t>(*function)];
    if (!fitsSignature(request.args, signature)) {
        reply.status = wire::Status::BadArguments;
        qCWarning(lcColmgrCalls, "%s: arguments do not fit its parameters", request.name.c_str());
        return reply;
    }
    // An override bypasses the instrument, so its state does not change, and extra stays empty, so
    // the library leaves the caller's records alone.
    if (const auto it = overrides_.find(*function); it != overrides_.end()) {
        const double v = it->second.value;
        reply.result = signature.realResult
                           ? wire::Value::real(v)
                           : wire::Value::integer(static_cast<int64_t>(std::llround(v)));
        // A count of 2 serves two calls and is then erased. A negative count is never reduced and
        // lasts until it is replaced or cleared.
        if (it->second.remaining > 0 && --it->second.remaining == 0)
            overrides_.erase(it);
    } else {
        auto answer = instrument_.call(*function, request.args);
        reply.result = answer.result;
        reply.extra = std::move(answer.extra);
    }
    record(request, reply.result);
    return reply;
}

void CallDispatcher::record(const wire::Request& request, const wire::Value& result) {
    // The text is built only when it will be logged; the call is kept in calls_ either way.
    if (lcColmgrCalls().isInfoEnabled()) {
        std::string text = request.name + "(";
        for (size_t a = 0; a < request.args.size(); ++a)
            text += (a ? ", " : "") + valueText(request.args[a]);
        text += ") = " + valueText(result);
        qCInfo(lcColmgrCalls, "%s", text.c_str());
    }
    // Dropping the oldest entry first keeps the list within MaxRecordedCalls.
    if (calls_.size() >= MaxRecordedCalls)
        calls_.pop_front();
    calls_.push_back({request.name, request.args, result});
}

// Replaces an earlier override together with its remaining count. A count of 0 is refused because
// dispatch() would treat it as unlimited.
bool CallDispatcher::setResult(std::string_view function, double value, int count) {
    const auto f = link::functionByName(function);
    if (!f || count == 0)
        return false;
    overrides_[*f] = {value, count};
    return true;
}

// Answers 0, the same value the library returns when it gets no answer.
bool CallDispatcher::refuse(std::string_view function, int count) {
    return setResult(function, 0, count);
}

// False only for an unknown name; clearing a function without an override succeeds.
bool CallDispatcher::clearOverride(std::string_view function) {
    const auto f = link::functionByName(function);
    if (!f)
        return false;
    overrides_.erase(*f);
    return true;
}

} // namespace halvorn::instrument
