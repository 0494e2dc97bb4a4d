#include "call_dispatcher.h"

#include "logging.h"

#include <cmath>
#include <sstream>
#include <type_traits>

namespace halvorn::instrument {

namespace {

constexpr bool realResult[] = {
#define HALVORN_REAL_RESULT(file, ret, name, params, args) std::is_floating_point_v<ret>,
    HALVORN_COLCTL_FUNCTIONS(HALVORN_REAL_RESULT)
#undef HALVORN_REAL_RESULT
};

} // namespace

std::string valueText(const wire::Value& v) {
    if (!v.isReal())
        return std::to_string(v.i);
    std::ostringstream s;
    s.precision(v.type == wire::Type::Float ? 9 : 17);
    s << v.d;
    return s.str();
}

CallDispatcher::CallDispatcher(Instrument& instrument) : instrument_(instrument) {
    for (int i = 0; i < link::ColctlFunctionCount; ++i) {
        const auto f = static_cast<link::ColctlFunction>(i);
        byName_.emplace(std::string(link::functionName(f)), f);
    }
}

std::optional<link::ColctlFunction> CallDispatcher::find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    if (it == byName_.end())
        return std::nullopt;
    return it->second;
}

wire::Reply CallDispatcher::dispatch(const wire::Request& request) {
    wire::Reply reply;
    const auto function = find(request.name);
    if (!function) {
        reply.status = wire::Status::UnknownFunction;
        qCWarning(lcColmgrCalls, "unknown function %s", request.name.c_str());
        return reply;
    }
    const int i = static_cast<int>(*function);
    if (const auto it = overrides_.find(i); it != overrides_.end()) {
        const double v = it->second.value;
        reply.result = realResult[i] ? wire::Value::real(v)
                                     : wire::Value::integer(static_cast<int64_t>(std::llround(v)));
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
    if (lcColmgrCalls().isInfoEnabled()) {
        std::string text = request.name + "(";
        for (size_t a = 0; a < request.args.size(); ++a)
            text += (a ? ", " : "") + valueText(request.args[a]);
        text += ") = " + valueText(result);
        qCInfo(lcColmgrCalls, "%s", text.c_str());
    }
    if (calls_.size() >= MaxRecordedCalls)
        calls_.pop_front();
    calls_.push_back({request.name, request.args, result});
}

bool CallDispatcher::setResult(std::string_view function, double value, int count) {
    const auto f = find(function);
    if (!f || count == 0)
        return false;
    overrides_[static_cast<int>(*f)] = {value, count};
    return true;
}

bool CallDispatcher::refuse(std::string_view function, int count) {
    return setResult(function, 0, count);
}

bool CallDispatcher::clearOverride(std::string_view function) {
    const auto f = find(function);
    if (!f)
        return false;
    overrides_.erase(static_cast<int>(*f));
    return true;
}

} // namespace halvorn::instrument
