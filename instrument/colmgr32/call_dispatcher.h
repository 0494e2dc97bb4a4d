// Takes each library call, answers it from the simulated instrument unless a
// test has set the function's result or told it to refuse, and keeps a record
// of the calls received.
#pragma once

#include "instrument/protocol/call_wire.h"
#include "instrument_model.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halvorn::instrument {

class CallDispatcher {
public:
    explicit CallDispatcher(Instrument& instrument);

    wire::Reply dispatch(const wire::Request& request);

    // Test commands. count < 0: until cleared; otherwise for the next count
    // calls. False for a name that is not a library function.
    bool setResult(std::string_view function, double value, int count = -1);
    bool refuse(std::string_view function, int count = -1);
    bool clearOverride(std::string_view function);
    void clearOverrides() { overrides_.clear(); }

    struct Call {
        std::string name;
        std::vector<wire::Value> args;
        wire::Value result;
    };
    // The most recent calls, oldest first.
    const std::deque<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    static constexpr size_t MaxRecordedCalls = 100000;

private:
    struct Override {
        double value = 0;
        int remaining = -1;
    };

    void record(const wire::Request& request, const wire::Value& result);

    Instrument& instrument_;
    std::unordered_map<link::ColctlFunction, Override> overrides_;
    std::deque<Call> calls_;
};

} // namespace halvorn::instrument
