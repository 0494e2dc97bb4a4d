/*
 * Keeps the simulated instrument's state in one array of quantity values and answers each call
 * through a table with a handler per function. Bound setters pass a range check on the way into
 * assign, which stores the value, sends its event, lets react make follow-up changes and then
 * recomputes the values derived from others. Derived values refuse direct setting. The constructor
 * has to fill the array first, because later set-up steps read it. Events leave through one sink,
 * which may be empty.
 */
#include "instrument_model.h"

#include "devices/device_support.h"
#include "link/dib_files.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halvorn::instrument {

using namespace device;

Instrument::Instrument(InstrumentOptions options, EventSink sink, QObject* parent)
    : QObject(parent), options_(std::move(options)), sink_(std::move(sink)) {
    values_.resize(QuantityCount);
    for (const auto& s : quantityTable())
        values_[static_cast<size_t>(index(s.id))] = s.initial;
    // Written straight into the array, because assign would send events here. The range must agree
    // with the initial magnification from the start: 1400 gives range 2.
    values_[index(Q::SemType)] = options_.semType;
    values_[index(Q::MagRange)] = rangeOf(value(Q::Mag));
    bcxStored_ = {value(Q::BcxHorOffset), value(Q::BcxVertGain), value(Q::BcxVertOffset)};
    loadScanMagPresets();
    // Nobody listens yet: the derived values start without events.
    EventSink quiet;
    std::swap(quiet, sink_);
    updateDerived();
    // Puts the real sink back; without this, emitEvent would find an empty one and drop every
    // later event.
    std::swap(quiet, sink_);

    settleTimer_.setSingleShot(true);
    connect(&settleTimer_, &QTimer::timeout, this, [this] { assign(Q::Code36, 0); });

    if (options_.initTime.count() <= 0)
        ready_ = true;
    else
        QTimer::singleShot(options_.initTime, this, [this] { ready_ = true; });

    buildHandlers();
    startVideoFrames();
}

Instrument::~Instrument() {
    stopVideoFrames();
    // The handle refers to a copy that this object had stored for itself, so it is freed here;
    // without a directory none was stored.
    if (!options_.imageDirectory.empty())
        link::freeDib(image_, options_.imageDirectory);
}

Answer Instrument::call(link::ColctlFunction function, const std::vector<wire::Value>& args) {
    // buildHandlers leaves no slot empty, so the lookup needs no test for a missing handler.
    return handlers_[static_cast<size_t>(function)](args);
}

// ---- quantities ----------------------------------------------------------

bool Instrument::setValue(Q q, int64_t v) {
    const auto& s = info(q);
    if (s.derived)
        return false;
    if (!inRange(q, v)) {
        if (s.outOfRange == OutOfRange::Refuse)
            return false;
        // Clamped while still 64 bits wide, so the narrowing below cannot wrap. The answer is true
        // even though another value than the requested one is stored.
        v = std::clamp<int64_t>(v, s.min, s.max);
    }
    assign(q, static_cast<int32_t>(v));
    return true;
}

bool Instrument::step(Q q, int64_t delta) {
    return setValue(q, int64_t{value(q)} + delta);
}

void Instrument::assign(Q q, int32_t v) {
    auto& slot = values_[static_cast<size_t>(index(q))];
    // This also ends the recursion through react: choosing range 2 at magnification 50 raises it
    // to 1400, react assigns range 2 again, and that call stops here.
    if (slot == v)
        return;
    slot = v;
    // The sink sees the new value already stored, but derived values still old; they follow after
    // react's own changes.
    if (const auto code = info(q).event)
        emitEvent(*code, v);
    react(q);
    updateDerived();
}

// Sends the event even for an unchanged value, for runs whose result is that event. The unchanged
// case skips react, so the high tension does not settle anew.
void Instrument::settle(Q q, int32_t v) {
    if (value(q) != v) {
        assign(q, v);
        return;
    }
    if (const auto code = info(q).event)
        emitEvent(*code, v);
}

void Instrument::react(Q q) {
    switch (q) {
    case Q::Accv:
        // The high tension settles after a change; EV_CODE_36 with 0 says it has.
        assign(Q::Code36, 1);
        // Starting a running timer begins its wait again, so quick successive voltage changes end
        // in a single 0, after the last of them.
        settleTimer_.start(std::max<std::chrono::milliseconds>(options_.runTime / 5,
                                                               std::chrono::milliseconds(1)));
        break;
    case Q::Mag:
        assign(Q::MagRange, rangeOf(value(Q::Mag)));
        break;
    default:
        break;
    }
}

void Instrument::updateDerived() {
    // Working distance in 0.1 mm: the stronger the objective lens, the shorter.
    const double ol = value(Q::OLCrs) * 16.0 + value(Q::OLFine);
    // Both lens settings at 0 give 500, and ol = 43407 gives 60. The offset comes on top, and the
    // clamp holds the sum within 3 to 50 mm.
    assignDerived(Q::WD,
                  std::clamp(static_cast<int32_t>(std::lround(500.0 - ol * 440.0 / 43407.0)) +
                                 value(Q::WDOffset),
                             30, 500));
    // Spot size 0..99 over the condenser-lens scale (0 = lens maximum).
    assignDerived(Q::SpotSize, static_cast<int32_t>(std::lround(value(Q::CL) * 99.0 / 9999.0)));
    const double bias = value(Q::GunBiasCrs) * 256.0 + value(Q::GunBiasFine);
    // Coarse 128 with fine 0 is a bias of 32768 and gives 100; without high tension the current is
    // 0 whatever the bias.
    assignDerived(Q::LoadCurrent,
                  value(Q::HT) ? static_cast<int32_t>(std::lround(bias * 200.0 / 65535.0)) : 0);
    assignDerived(Q::ScanSpeed, speedOfIndex(value(Q::ScanSpeedEx)));
    // An offset of 128 adds nothing, and 4 counts more add 1: height 30, gain 153 and offset 136
    // give 32.
    assignDerived(Q::Zsensor, static_cast<int32_t>(std::lround(
                                  value(Q::SampleHeight) * value(Q::ZsensorGain) / 153.0 +
                                  (value(Q::ZsensorOffset) - 128) / 4.0)));
    assignDerived(Q::VideoAD, std::clamp(static_cast<int32_t>(
                                             std::lround(127.0 + (value(Q::AutoVideoGain) - 128) +
                                                         (value(Q::AutoVideoOffset) - 128) / 2.0)),
                                         0, 255));
}

// Calls neither react nor updateDerived, so a recomputation cannot set off another.
void Instrument::assignDerived(Q q, int32_t v) {
    auto& slot = values_[static_cast<size_t>(index(q))];
    if (slot == v)
        return;
    // Stored even while reports are off, so that getters and the first report request read the
    // present value.
    slot = v;
    // The Z sensor and the video A/D output are reported only on request.
    if ((q == Q::Zsensor && zsensorReports_ == 0) || (q == Q::VideoAD && videoReports_ == 0))
        return;
    if (const auto code = info(q).event)
        emitEvent(*code, v);
}

void Instrument::emitEvent(link::EventCode code, int32_t v) {
    if (sink_)
        sink_(code, v);
}

// ---- functions -----------------------------------------------------------

void Instrument::buildHandlers() {
    Handlers specials{
        {F::sem_CheckInit, [this](const Args&) { return integer(ready_ ? 2 : 1); }},
        {F::sem_GetManagerHandle, [this](const Args&) { return integer(managerHandle_); }},
    };
    addVacuumAndGun(specials);
    addLenses(specials);
    addScanMagnification(specials);
    addCalibrationCursor(specials);
    addAdjustmentModes(specials);
    addAutomaticFunctions(specials);
    addDetectors(specials);
    addPresetFiles(specials);

    handlers_.resize(link::ColctlFunctionCount);
    const auto give = [this](link::ColctlFunction f, Handler h) {
        Handler& slot = handlers_[static_cast<size_t>(f)];
        // Two behaviours for one function: the second would silently win.
        if (slot)
            qFatal("colmgr32: %s has two behaviours", link::functionName(f).data());
        slot = std::move(h);
    };
    for (auto& [function, handler] : specials)
        give(function, std::move(handler));
    for (const auto& b : functionBindings())
        give(b.function, bindingHandler(b.quantity, b.access));
    // Has to come last: give stops the program on a filled slot, so the generic handlers take just
    // what is left.
    for (int i = 0; i < link::ColctlFunctionCount; ++i) {
        const auto function = static_cast<link::ColctlFunction>(i);
        if (!handlers_[static_cast<size_t>(i)]) {
            give(function, genericHandler(link::functionName(function)));
            generic_.push_back(function);
        }
    }
}

Instrument::Handler Instrument::bindingHandler(Q q, Access access) {
    switch (access) {
    case Access::Get:
        return [this, q](const Args&) { return integer(value(q)); };
    case Access::Abs:
        return [this, q](const Args& a) { return done(setValue(q, intArg(a, 0))); };
    case Access::Rel:
        return [this, q](const Args& a) { return done(step(q, intArg(a, 0))); };
    }
    return {};
}

Instrument::Handler Instrument::genericHandler(std::string_view name) {
    // A function without a behaviour of its own: a getter reads nothing, every
    // action (Preset, Store, Reset, RS-485 commands, ...) is done.
    if (name.starts_with("sem_Get"))
        return [](const Args&) { return integer(0); };
    return [](const Args&) { return done(true); };
}

Instrument::Handler Instrument::resetHandler(std::initializer_list<Q> quantities) {
    // The list's elements do not outlive the caller's expression, so the handler keeps its own
    // copy.
    return [this, qs = std::vector<Q>(quantities)](const Args&) {
        for (const Q q : qs)
            assign(q, initial(q));
        return done(true);
    };
}

} // namespace halvorn::instrument
