// What the device files of the simulated instrument share: reading the
// arguments of a call, answering it, and the ranges of the quantities.
#pragma once

#include "instrument/colmgr32/instrument_model.h"

#include <cstdint>
#include <vector>

namespace halvorn::instrument {

// A running automatic function (automatic_functions.cpp).
struct Instrument::Run {
    QTimer* timer = nullptr;
    int tick = 0;
    int ticks = 1;
    Step step;
    std::function<void()> done;
};

namespace device {

using Answer = Instrument::Answer;
using Args = std::vector<wire::Value>;
using F = link::ColctlFunction;

// The arguments fit the function's parameters (the dispatcher sees to it);
// one beyond them reads as 0.
inline int64_t intArg(const Args& args, size_t i) {
    return i < args.size() ? args[i].i : 0;
}

inline double realArg(const Args& args, size_t i) {
    return i < args.size() ? args[i].d : 0.0;
}

inline Answer integer(int64_t v) {
    return {wire::Value::integer(v), {}};
}

inline Answer done(bool ok) {
    return integer(ok ? 1 : 0);
}

inline int32_t initial(Q q) {
    return info(q).initial;
}

inline bool inRange(Q q, int64_t v) {
    return v >= info(q).min && v <= info(q).max;
}

// The magnification range (0..3 = x1..x1000) of a magnification (lenses.cpp).
int32_t rangeOf(int32_t mag);

// The scan speed of sem_GetScanSpeed (SCAN1..SCAN4) for an index of
// sem_GetScanSpeedEx (lenses.cpp).
int32_t speedOfIndex(int32_t index);

} // namespace device

} // namespace halvorn::instrument
