// Automatic functions as timed runs: each raises its running flag (and so its
// status event) at the start, moves its quantities in steps, reports the
// values it settled on, and lowers the flag at the end or when stopped.
#include "device_support.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace halvorn::instrument {

using namespace device;

// Each start answers at once whether the run began; the work then goes on in timer ticks. AGC also
// needs HT to be 1, which is tested first so that no run starts without it.
void Instrument::addAutomaticFunctions(Handlers& h) {
    h.insert(
        h.end(),
        {
            {F::sem_StartAGC,
             [this](const Args&) { return done(value(Q::HT) == 1 && startRun(Q::AGC, 5, {})); }},
            {F::sem_StartAFD, [this](const Args&) { return done(startRun(Q::AFD, 5, {})); }},
            {F::sem_StartACB,
             [this](const Args&) {
                 return done(startRun(
                     Q::ACB, 5, moveTo({{Q::Cont, initial(Q::Cont)}, {Q::Brt, initial(Q::Brt)}})));
             }},
            {F::sem_StartASD,
             [this](const Args&) {
                 return done(startRun(
                     Q::ASD, 5,
                     moveTo({{Q::StigX, initial(Q::StigX)}, {Q::StigY, initial(Q::StigY)}})));
             }},
            {F::sem_StartAutoADAdj,
             [this](const Args&) {
                 return done(
                     startRun(Q::VideoAdAdj, 5,
                              moveTo({{Q::AutoVideoGain, 128}, {Q::AutoVideoOffset, 128}})));
             }},
            {F::sem_StartZsensorAdj,
             [this](const Args& a) {
                 const auto height = intArg(a, 0);
                 // The running flag is tested here as well as in startRun, because the height is
                 // assigned in between and a refused call must leave it alone.
                 if (height < 1 || height > info(Q::SampleHeight).max || value(Q::ZsensorAdj) == 1)
                     return done(false);
                 // The engineer has put the reference at that height.
                 assign(Q::SampleHeight, static_cast<int32_t>(height));
                 return done(startRun(Q::ZsensorAdj, 5,
                                      moveTo({{Q::ZsensorGain, 153}, {Q::ZsensorOffset, 128}})));
             }},
        });
}

// Notes the present values when the step is built and moves each in a straight line to its target
// as f goes to 1. From 100 to 128 in five ticks gives 106, 111, 117, 122 and 128.
Instrument::Step Instrument::moveTo(std::initializer_list<std::pair<Q, int32_t>> targets) {
    std::vector<std::tuple<Q, int32_t, int32_t>> moves;
    for (const auto& [q, target] : targets)
        moves.emplace_back(q, value(q), target);
    return [this, moves](double f) {
        for (const auto& [q, from, to] : moves) {
            if (f >= 1.0)
                settle(q, to);
            else
                assign(q, static_cast<int32_t>(std::lround(from + (to - from) * f)));
        }
    };
}

bool Instrument::startRun(Q flag, int ticks, Step step, std::function<void()> finish) {
    if (value(flag) == 1 || runs_.count(flag))
        return false;
    auto run = std::make_unique<Run>();
    run->ticks = std::max(ticks, 1);
    run->step = std::move(step);
    run->done = std::move(finish);
    run->timer = new QTimer(this);
    // A run time of 1000 ms in 5 ticks gives 200 ms each. The lower bound keeps a very short run
    // from getting an interval of 0.
    run->timer->setInterval(std::max<std::chrono::milliseconds>(options_.runTime / run->ticks,
                                                                std::chrono::milliseconds(1)));
    connect(run->timer, &QTimer::timeout, this, [this, flag] {
        // Looked up by flag at each tick, since stopRun may have removed the run.
        const auto it = runs_.find(flag);
        if (it == runs_.end())
            return;
        Run& r = *it->second;
        ++r.tick;
        if (r.step)
            r.step(static_cast<double>(r.tick) / r.ticks);
        if (r.tick >= r.ticks)
            stopRun(flag, true);
    });
    // Kept aside because run is empty once moved into the map.
    QTimer* timer = run->timer;
    runs_.emplace(flag, std::move(run));
    assign(flag, 1);
    timer->start();
    return true;
}

// Removes the run from the map first, so a further call for the same flag finds nothing to do. A
// run stopped early leaves its quantities where the last tick put them and skips done.
void Instrument::stopRun(Q flag, bool completed) {
    const auto it = runs_.find(flag);
    if (it == runs_.end())
        return;
    const auto run = std::move(it->second);
    runs_.erase(it);
    run->timer->stop();
    // The call may come from this timer's own timeout, where deleting it at once would destroy an
    // object still sending its signal.
    run->timer->deleteLater();
    if (completed && run->done)
        run->done();
    assign(flag, 0);
}

} // namespace halvorn::instrument
