#include "instrument_model.h"

#include "link/dib_files.h"
#include "platform/profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

namespace halvorn::instrument {

namespace {

using Answer = Instrument::Answer;
using Args = std::vector<wire::Value>;

// The arguments fit the function's parameters (the dispatcher sees to it);
// one beyond them reads as 0.
int64_t intArg(const Args& args, size_t i) {
    return i < args.size() ? args[i].i : 0;
}

double realArg(const Args& args, size_t i) {
    return i < args.size() ? args[i].d : 0.0;
}

Answer integer(int64_t v) {
    return {wire::Value::integer(v), {}};
}
Answer done(bool ok) {
    return integer(ok ? 1 : 0);
}

int32_t initial(Q q) {
    return info(q).initial;
}

bool inRange(Q q, int64_t v) {
    return v >= info(q).min && v <= info(q).max;
}

// Magnification ranges x1, x10, x100, x1000.
constexpr std::array<std::pair<int32_t, int32_t>, 4> magBounds{
    {{18, 130}, {140, 1300}, {1400, 13000}, {14000, 300000}}};

int32_t rangeOf(int32_t mag) {
    if (mag < 1400)
        return mag < 140 ? 0 : 1;
    return mag < 14000 ? 2 : 3;
}

// Scan speed of sem_GetScanSpeed (SCAN1..SCAN4) for each index of
// sem_GetScanSpeedEx (Scan1, Scan2, Scan3, Photo1, Photo2, Photo3), and the
// index that sem_SetScanSpeed selects for each speed.
constexpr std::array<int32_t, 6> speedOfIndex{0, 1, 2, 3, 3, 3};
constexpr std::array<int32_t, 4> indexOfSpeed{0, 1, 2, 4};

// Which part of the scan magnification data a Preset or Cancel kind covers:
// 1 and 0 are the free-form program's magnification circuit and scan
// generator; 10..20 are the steps of the step procedure.
struct KindPart {
    int kind;
    bool scan;
    uint8_t quantities; // bit per ScanMagQuantity
};
constexpr uint8_t bit(Instrument::ScanMagQuantity q) {
    return static_cast<uint8_t>(1u << q);
}
constexpr uint8_t AllFour = 0x0f;
constexpr KindPart kindParts[] = {
    {0, true, AllFour},
    {1, false, AllFour},
    {10, false, bit(Instrument::HorOffset) | bit(Instrument::VertOffset)},
    {11, false, bit(Instrument::HorGain)},
    {12, false, bit(Instrument::VertGain)},
    {13, true, bit(Instrument::HorGain)},
    {14, true, bit(Instrument::HorOffset)},
    {15, false, bit(Instrument::VertGain)},
    {16, true, bit(Instrument::VertGain)},
    {17, true, bit(Instrument::VertOffset)},
    {18, true, bit(Instrument::HorGain) | bit(Instrument::HorOffset)},
    {19, true, AllFour},
    {20, false, bit(Instrument::HorGain) | bit(Instrument::VertGain)},
};

// Getter, absolute setter and step of each quantity of the data, for the
// magnification circuit and for the scan generator.
struct ScanMagFunctions {
    bool scan;
    Instrument::ScanMagQuantity quantity;
    link::ColctlFunction get, abs, rel;
};
using F = link::ColctlFunction;
constexpr ScanMagFunctions scanMagFunctions[] = {
    {false, Instrument::HorGain, F::sem_GetMagHorGain, F::sem_SetMagHorGainAbs,
     F::sem_SetMagHorGainRel},
    {false, Instrument::HorOffset, F::sem_GetMagHorOffset, F::sem_SetMagHorOffsetAbs,
     F::sem_SetMagHorOffsetRel},
    {false, Instrument::VertGain, F::sem_GetMagVertGain, F::sem_SetMagVertGainAbs,
     F::sem_SetMagVertGainRel},
    {false, Instrument::VertOffset, F::sem_GetMagVertOffset, F::sem_SetMagVertOffsetAbs,
     F::sem_SetMagVertOffsetRel},
    {true, Instrument::HorGain, F::sem_GetScanHorGain, F::sem_SetScanHorGainAbs,
     F::sem_SetScanHorGainRel},
    {true, Instrument::HorOffset, F::sem_GetScanHorOffset, F::sem_SetScanHorOffsetAbs,
     F::sem_SetScanHorOffsetRel},
    {true, Instrument::VertGain, F::sem_GetScanVertGain, F::sem_SetScanVertGainAbs,
     F::sem_SetScanVertGainRel},
    {true, Instrument::VertOffset, F::sem_GetScanVertOffset, F::sem_SetScanVertOffsetAbs,
     F::sem_SetScanVertOffsetRel},
};
// adjust.ini keys of the stored data, without the range suffix.
constexpr const char* scanMagKeys[4] = {"HORGAIN", "HOROFFSET", "VERTGAIN", "VERTOFFSET"};
constexpr const char* rangeSuffix[4] = {"1", "10", "100", "1000"};
constexpr const char* speedSections[6] = {"SLOW1", "SLOW2", "SLOW3", "PHOTO1", "PHOTO2", "PHOTO3"};

QString scanMagKey(size_t range, size_t q) {
    return QString::fromLatin1(scanMagKeys[q]) + QString::fromLatin1(rangeSuffix[range]);
}

// The four preset cursors that the instrument defines.
constexpr std::array<PresetCursorRecord, link::PresetCursorCount> presetCursors{
    {{1000, 100.0}, {3000, 30.0}, {10000, 10.0}, {30000, 3.0}}};
constexpr double CursorMaxSize = 9999.99;
constexpr double CursorStep = 0.01;

constexpr float SrtLimit = 10.0f;

// Pressure steps of the low-vacuum valve table.
std::vector<int> valvePressures() {
    std::vector<int> p;
    for (int pa = 10; pa <= 130; pa += 5)
        p.push_back(pa);
    for (int pa = 140; pa <= 270; pa += 10)
        p.push_back(pa);
    return p;
}

QImage testPattern() {
    QImage image(640, 480, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - 320;
            const int dy = y - 240;
            const bool ring = ((dx * dx + dy * dy) / 1600) % 2 == 0;
            line[x] = static_cast<uchar>((x * 255 / 639 + (ring ? 40 : 0)) % 256);
        }
    }
    return image;
}

} // namespace

struct Instrument::Run {
    QTimer* timer = nullptr;
    int tick = 0;
    int ticks = 1;
    Step step;
    std::function<void()> done;
};

Instrument::Instrument(InstrumentOptions options, EventSink sink, QObject* parent)
    : QObject(parent), options_(std::move(options)), sink_(std::move(sink)) {
    values_.resize(QuantityCount);
    for (const auto& s : quantityTable())
        values_[static_cast<size_t>(index(s.id))] = s.initial;
    values_[index(Q::SemType)] = options_.semType;
    values_[index(Q::MagRange)] = rangeOf(value(Q::Mag));
    bcxStored_ = {value(Q::BcxHorOffset), value(Q::BcxVertGain), value(Q::BcxVertOffset)};
    loadScanMagPresets();
    // Nobody listens yet: the derived values start without events.
    EventSink quiet;
    std::swap(quiet, sink_);
    updateDerived();
    std::swap(quiet, sink_);

    settleTimer_.setSingleShot(true);
    connect(&settleTimer_, &QTimer::timeout, this, [this] { assign(Q::Code36, 0); });

    if (options_.initTime.count() <= 0)
        ready_ = true;
    else
        QTimer::singleShot(options_.initTime, this, [this] { ready_ = true; });

    buildHandlers();
}

Instrument::~Instrument() {
    if (!options_.imageDirectory.empty())
        link::freeDib(image_, options_.imageDirectory);
}

Answer Instrument::call(link::ColctlFunction function, const std::vector<wire::Value>& args) {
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
    if (slot == v)
        return;
    slot = v;
    if (const auto code = info(q).event)
        emitEvent(*code, v);
    react(q);
    updateDerived();
}

void Instrument::react(Q q) {
    switch (q) {
    case Q::Accv:
        // The high tension settles after a change; EV_CODE_36 with 0 says it has.
        assign(Q::Code36, 1);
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
    assignDerived(Q::WD, std::clamp(static_cast<int32_t>(std::lround(500.0 - ol * 440.0 / 43407.0)),
                                    30, 500));
    // Spot size 0..99 over the condenser-lens scale (0 = lens maximum).
    assignDerived(Q::SpotSize, static_cast<int32_t>(std::lround(value(Q::CL) * 99.0 / 9999.0)));
    const double bias = value(Q::GunBiasCrs) * 256.0 + value(Q::GunBiasFine);
    assignDerived(Q::LoadCurrent,
                  value(Q::HT) ? static_cast<int32_t>(std::lround(bias * 200.0 / 65535.0)) : 0);
    assignDerived(Q::ScanSpeed, speedOfIndex[static_cast<size_t>(value(Q::ScanSpeedEx))]);
    assignDerived(Q::Zsensor, static_cast<int32_t>(std::lround(
                                  value(Q::SampleHeight) * value(Q::ZsensorGain) / 153.0 +
                                  (value(Q::ZsensorOffset) - 128) / 4.0)));
    assignDerived(Q::VideoAD, std::clamp(static_cast<int32_t>(
                                             std::lround(127.0 + (value(Q::AutoVideoGain) - 128) +
                                                         (value(Q::AutoVideoOffset) - 128) / 2.0)),
                                         0, 255));
}

void Instrument::assignDerived(Q q, int32_t v) {
    auto& slot = values_[static_cast<size_t>(index(q))];
    if (slot == v)
        return;
    slot = v;
    // The Z sensor and the video A/D output are reported only on request.
    if ((q == Q::Zsensor && !zsensorReports_) || (q == Q::VideoAD && !videoReports_))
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
    handlers_.resize(link::ColctlFunctionCount);
    const auto give = [this](link::ColctlFunction f, Handler h) {
        Handler& slot = handlers_[static_cast<size_t>(f)];
        // Two behaviours for one function: the second would silently win.
        if (slot)
            qFatal("colmgr32: %s has two behaviours", link::functionName(f).data());
        slot = std::move(h);
    };
    for (auto& [function, handler] : specialHandlers())
        give(function, std::move(handler));
    for (const auto& b : functionBindings())
        give(b.function, bindingHandler(b.quantity, b.access));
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

std::vector<std::pair<link::ColctlFunction, Instrument::Handler>> Instrument::specialHandlers() {
    std::vector<std::pair<link::ColctlFunction, Handler>> specials;
    // Scan magnification adjustment data: magnification circuit per range,
    // scan generator per range and scan speed; setters act on the current
    // range and speed while the adjustment mode is on.
    for (const auto& [scan, q, get, abs, rel] : scanMagFunctions) {
        specials.emplace_back(get, [this, scan, q](const Args& a) {
            const auto range = intArg(a, 0);
            const auto speed = intArg(a, 1);
            if (range < 0 || range > 3)
                return integer(0);
            const auto r = static_cast<size_t>(range);
            if (!scan)
                return integer(live_.mag[r][q]);
            if (speed < 0 || speed > 5)
                return integer(0);
            return integer(live_.scan[r][static_cast<size_t>(speed)][q]);
        });
        specials.emplace_back(abs, [this, scan, q](const Args& a) {
            return done(larkspurSet(scan, q, intArg(a, 0), false));
        });
        specials.emplace_back(rel, [this, scan, q](const Args& a) {
            return done(larkspurSet(scan, q, intArg(a, 0), true));
        });
    }

    // The calibration cursor's X (0) and Y (1) size in um.
    const auto cursorAbs = [this](size_t axis) -> Handler {
        return [this, axis](const Args& a) {
            const double v = realArg(a, 0);
            if (!(v >= 0.0 && v <= CursorMaxSize)) // NaN too
                return done(false);
            cursorSize_[axis] = v;
            return done(true);
        };
    };
    const auto cursorRel = [this](size_t axis) -> Handler {
        return [this, axis](const Args& a) {
            const double v = cursorSize_[axis] + static_cast<double>(intArg(a, 0)) * CursorStep;
            if (!(v >= -1e-9 && v <= CursorMaxSize + 1e-9))
                return done(false);
            cursorSize_[axis] = std::round(std::max(v, 0.0) * 100.0) / 100.0;
            return done(true);
        };
    };
    // The scan rotation's horizontal (0) and vertical (1) correction of the
    // rotation selected; a step answers the new value.
    const auto srtGet = [this](size_t axis) -> Handler {
        return [this, axis](const Args&) {
            return Answer{
                wire::Value::single(srtLive_[static_cast<size_t>(value(Q::SrtAdjMode))][axis]), {}};
        };
    };
    const auto srtStep = [this](size_t axis) -> Handler {
        return [this, axis](const Args& a) {
            float& v = srtLive_[static_cast<size_t>(value(Q::SrtAdjMode))][axis];
            const float next = v + static_cast<float>(realArg(a, 0));
            if (std::fabs(next) <= SrtLimit)
                v = next;
            return Answer{wire::Value::single(v), {}};
        };
    };

    // Back to the values at power-on.
    const auto reset = [this](std::initializer_list<Q> quantities) -> Handler {
        return [this, qs = std::vector<Q>(quantities)](const Args&) {
            for (const Q q : qs)
                assign(q, initial(q));
            return done(true);
        };
    };
    // Presets per working distance (mm) and accelerating voltage: the cell is
    // chosen first, then the present X and Y are stored in it.
    const auto choosePresetCell = [](PresetCell& cell) -> Handler {
        return [&cell](const Args& a) {
            const auto wd = intArg(a, 0);
            const auto volts = intArg(a, 1);
            if (wd < 1 || wd > 60 || !inRange(Q::Accv, volts))
                return done(false);
            cell = {static_cast<int>(wd), static_cast<int>(volts)};
            return done(true);
        };
    };
    const auto storePreset = [this](const PresetCell& cell, PresetTable& table, Q x,
                                    Q y) -> Handler {
        return [this, &cell, &table, x, y](const Args&) {
            if (!cell)
                return done(false);
            table[*cell] = {value(x), value(y)};
            return done(true);
        };
    };

    // A report that runs from its request, which sends the present value at
    // once, until its stop.
    const auto reports = [this](Q q, bool& on, bool request) -> Handler {
        return [this, q, &on, request](const Args&) {
            on = request;
            if (const auto code = info(q).event; request && code)
                emitEvent(*code, value(q));
            return done(true);
        };
    };

    using F = link::ColctlFunction;
    const std::pair<F, Handler> others[] = {
        {F::sem_CheckInit, [this](const Args&) { return integer(ready_ ? 2 : 1); }},
        {F::sem_GetManagerHandle, [this](const Args&) { return integer(managerHandle_); }},
        {F::sem_GetDIBHandle, [this](const Args&) { return dibHandle(); }},
        {F::sem_SetDIBHandle, [this](const Args& a) { return setDibHandle(intArg(a, 0)); }},
        {F::sem_SetMagRange,
         [this](const Args& a) {
             const auto range = intArg(a, 0);
             if (range < 0 || range > 3)
                 return done(false);
             assign(Q::MagRange, static_cast<int32_t>(range));
             const auto [lo, hi] = magBounds[static_cast<size_t>(range)];
             assign(Q::Mag, std::clamp(value(Q::Mag), lo, hi));
             return done(true);
         }},
        {F::sem_SetScanSpeed,
         [this](const Args& a) {
             const auto speed = intArg(a, 0);
             if (speed < 0 || speed > 3)
                 return done(false);
             if (value(Q::ScanSpeed) != speed)
                 assign(Q::ScanSpeedEx, indexOfSpeed[static_cast<size_t>(speed)]);
             return done(true);
         }},
        {F::sem_SetLarkspurAdjMode,
         [this](const Args& a) {
             const auto mode = intArg(a, 0);
             if (!(mode >= 0 && mode <= 2) && !(mode >= 10 && mode <= 20))
                 return done(false);
             return done(setValue(Q::LarkspurAdjMode, mode));
         }},
        {F::sem_PresetLarkspurAdjData,
         [this](const Args& a) {
             return done(larkspurPresetOrCancel(static_cast<int>(intArg(a, 0)), true));
         }},
        {F::sem_CancelLarkspurAdjData,
         [this](const Args& a) {
             return done(larkspurPresetOrCancel(static_cast<int>(intArg(a, 0)), false));
         }},

        // Calibration cursor of the scan magnification.
        {F::sem_SetLarkspurAdjXcurAbs, cursorAbs(0)},
        {F::sem_SetLarkspurAdjYcurAbs, cursorAbs(1)},
        {F::sem_SetLarkspurAdjXcurRel, cursorRel(0)},
        {F::sem_SetLarkspurAdjYcurRel, cursorRel(1)},
        {F::sem_GetLarkspurAdjCurSize,
         [this](const Args& a) {
             switch (intArg(a, 0)) {
             case 0:
                 return Answer{wire::Value::real(cursorSize_[0]), {}};
             case 1:
                 return Answer{wire::Value::real(cursorSize_[1]), {}};
             case 2:
                 return Answer{wire::Value::real(std::hypot(cursorSize_[0], cursorSize_[1])), {}};
             default:
                 return Answer{wire::Value::real(0.0), {}};
             }
         }},
        {F::sem_SetLarkspurAdjPresetCur,
         [this](const Args& a) {
             const auto i = intArg(a, 0);
             if (i < 0 || i >= link::PresetCursorCount)
                 return done(false);
             cursorSize_[0] = cursorSize_[1] = presetCursors[static_cast<size_t>(i)].Size;
             return done(true);
         }},
        {F::sem_GetLarkspurAdjPresetCurInfo,
         [](const Args& a) {
             Answer answer = done(true);
             if (!a.empty() && a[0].type == wire::Type::Buffer &&
                 a[0].i == static_cast<int64_t>(sizeof(presetCursors))) {
                 answer.extra.resize(sizeof(presetCursors));
                 std::memcpy(answer.extra.data(), presetCursors.data(), sizeof(presetCursors));
             }
             return answer;
         }},
        {F::sem_SetLarkspurAdjCurCenter, reset({Q::LarkspurAdjCurHor, Q::LarkspurAdjCurVert})},

        // Scan rotation corrections, per rotation; the steps answer the new value.
        {F::sem_GetSrtAdjHor, srtGet(0)},
        {F::sem_GetSrtAdjVert, srtGet(1)},
        {F::sem_SetSrtAdjHorRel, srtStep(0)},
        {F::sem_SetSrtAdjVertRel, srtStep(1)},
        {F::sem_PresetSrtAdjData,
         [this](const Args&) {
             srtStored_ = srtLive_;
             return done(true);
         }},
        {F::sem_CancelSrtAdjData,
         [this](const Args&) {
             srtLive_ = srtStored_;
             return done(true);
         }},

        // BCX adjustment.
        {F::sem_SetBcxAdjBeamMode,
         [this](const Args&) {
             assign(Q::BcxAdj, 1);
             return done(true);
         }},
        {F::sem_ResetBcxAdjBeamMode,
         [this](const Args&) {
             assign(Q::BcxAdj, 0);
             return done(true);
         }},
        {F::sem_SetBcxAdjCurCenter, reset({Q::BcxAdjCurHor, Q::BcxAdjCurVert})},
        {F::sem_SetBcxAdjPos,
         [this](const Args& a) {
             const auto i = intArg(a, 0);
             if (i != 0 && i != 1)
                 return done(false);
             assign(Q::BcxAdjCurHor, i == 0 ? 256 : 768);
             assign(Q::BcxAdjCurVert, initial(Q::BcxAdjCurVert));
             return done(true);
         }},
        {F::sem_PresetBcxAdjData,
         [this](const Args&) {
             bcxStored_ = {value(Q::BcxHorOffset), value(Q::BcxVertGain), value(Q::BcxVertOffset)};
             return done(true);
         }},
        {F::sem_CancelBcxAdjData,
         [this](const Args&) {
             assign(Q::BcxHorOffset, bcxStored_[0]);
             assign(Q::BcxVertGain, bcxStored_[1]);
             assign(Q::BcxVertOffset, bcxStored_[2]);
             return done(true);
         }},
        {F::sem_CloseBeiAdjustMode,
         [this](const Args&) {
             assign(Q::BeiAdjustMode, 0);
             return done(true);
         }},

        // Stigmator and AFC alignment presets per working distance and voltage.
        {F::sem_SetStigmaPos, choosePresetCell(stigmaCell_)},
        {F::sem_PresetStigma, storePreset(stigmaCell_, stigmaPresets_, Q::StigX, Q::StigY)},
        {F::sem_ResetStigma, reset({Q::StigX, Q::StigY})},
        {F::sem_SetAfcAlinPos, choosePresetCell(afcCell_)},
        {F::sem_PresetAfcAlin, storePreset(afcCell_, afcPresets_, Q::AfcAlinX, Q::AfcAlinY)},
        {F::sem_OLCLReset, reset({Q::OLCrs, Q::OLFine, Q::CL})},

        // Reports that run between their request and their stop.
        {F::sem_ReqZsensorAD, reports(Q::Zsensor, zsensorReports_, true)},
        {F::sem_StopZsensorAD, reports(Q::Zsensor, zsensorReports_, false)},
        {F::sem_ReqVideoAD, reports(Q::VideoAD, videoReports_, true)},
        {F::sem_StopVideoAD, reports(Q::VideoAD, videoReports_, false)},

        // Automatic functions.
        {F::sem_StartAGB,
         [this](const Args& a) { return done(startAgb(intArg(a, 0), intArg(a, 1))); }},
        {F::sem_StopAGB,
         [this](const Args&) {
             stopRun(Q::AGB);
             return done(true);
         }},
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
             return done(
                 startRun(Q::ASD, 5,
                          moveTo({{Q::StigX, initial(Q::StigX)}, {Q::StigY, initial(Q::StigY)}})));
         }},
        {F::sem_StartAutoADAdj,
         [this](const Args&) {
             return done(startRun(Q::VideoAdAdj, 5,
                                  moveTo({{Q::AutoVideoGain, 128}, {Q::AutoVideoOffset, 128}})));
         }},
        {F::sem_StartZsensorAdj,
         [this](const Args& a) {
             const auto height = intArg(a, 0);
             if (height < 1 || height > info(Q::SampleHeight).max || value(Q::ZsensorAdj) == 1)
                 return done(false);
             // The engineer has put the reference at that height.
             assign(Q::SampleHeight, static_cast<int32_t>(height));
             return done(startRun(Q::ZsensorAdj, 5,
                                  moveTo({{Q::ZsensorGain, 153}, {Q::ZsensorOffset, 128}})));
         }},
        {F::sem_PresetGunBiasData,
         [this](const Args& a) {
             const auto volts = intArg(a, 0);
             const auto coarse = intArg(a, 1);
             const auto fine = intArg(a, 2);
             if (!inRange(Q::Accv, volts) || !inRange(Q::GunBiasCrs, coarse) ||
                 !inRange(Q::GunBiasFine, fine))
                 return done(false);
             gunBiasPresets_[static_cast<int>(volts)] = {static_cast<int32_t>(coarse),
                                                         static_cast<int32_t>(fine)};
             return done(true);
         }},
        {F::sem_SetValveAdjMode,
         [this](const Args& a) {
             switch (intArg(a, 0)) {
             case 1: {
                 const auto pressures = valvePressures();
                 auto next = std::make_shared<size_t>(0);
                 return done(startRun(
                     Q::LvAdj, static_cast<int>(pressures.size()),
                     [this, pressures, next](double) {
                         assign(Q::Pressure, pressures[std::min((*next)++, pressures.size() - 1)]);
                         // Each pressure step ends with EV_CODE_6, value 0.
                         emitEvent(link::EV_CODE_6, 0);
                     },
                     [this] { writeValveTable(); }));
             }
             case 0:
                 stopRun(Q::LvAdj);
                 return done(true);
             default:
                 return done(false);
             }
         }},
    };
    specials.insert(specials.end(), std::begin(others), std::end(others));
    return specials;
}

Instrument::Step Instrument::moveTo(std::initializer_list<std::pair<Q, int32_t>> targets) {
    std::vector<std::tuple<Q, int32_t, int32_t>> moves;
    for (const auto& [q, target] : targets)
        moves.emplace_back(q, value(q), target);
    return [this, moves](double f) {
        for (const auto& [q, from, to] : moves)
            assign(q, static_cast<int32_t>(std::lround(from + (to - from) * f)));
    };
}

// ---- scan magnification adjustment ---------------------------------------

bool Instrument::larkspurSet(bool scan, ScanMagQuantity q, int64_t v, bool relative) {
    if (value(Q::LarkspurAdj) != 1)
        return false;
    const auto range = static_cast<size_t>(value(Q::MagRange));
    const auto speed = static_cast<size_t>(value(Q::ScanSpeedEx));
    int32_t& slot = scan ? live_.scan[range][speed][q] : live_.mag[range][q];
    const int64_t next = relative ? slot + v : v;
    if (next < 0 || next > (scan ? 4095 : 255))
        return false;
    slot = static_cast<int32_t>(next);
    return true;
}

bool Instrument::larkspurPresetOrCancel(int kind, bool preset) {
    if (value(Q::LarkspurAdj) != 1)
        return false;
    const KindPart* part = nullptr;
    for (const auto& p : kindParts)
        if (p.kind == kind)
            part = &p;
    if (!part)
        return false;
    const ScanMagData before = stored_;
    ScanMagData& to = preset ? stored_ : live_;
    const ScanMagData& from = preset ? live_ : stored_;
    for (size_t r = 0; r < 4; ++r) {
        for (size_t q = 0; q < 4; ++q) {
            if (!(part->quantities & (1u << q)))
                continue;
            if (part->scan) {
                for (size_t s = 0; s < 6; ++s)
                    to.scan[r][s][q] = from.scan[r][s][q];
            } else {
                to.mag[r][q] = from.mag[r][q];
            }
        }
    }
    if (preset)
        writeScanMagPresets(before);
    return true;
}

void Instrument::loadScanMagPresets() {
    const platform::Profile profile(options_.windowsDirectory);
    const auto read = [&](const char* section, size_t r, size_t q, int fallback, int max) {
        return std::clamp(profile.readInt(QStringLiteral("adjust.ini"),
                                          QString::fromLatin1(section), scanMagKey(r, q), fallback),
                          0, max);
    };
    for (size_t r = 0; r < 4; ++r) {
        for (size_t q = 0; q < 4; ++q) {
            stored_.mag[r][q] = read("MAG", r, q, 128, 255);
            for (size_t s = 0; s < 6; ++s)
                stored_.scan[r][s][q] = read(speedSections[s], r, q, 2048, 4095);
        }
    }
    live_ = stored_;
}

void Instrument::writeScanMagPresets(const ScanMagData& before) {
    platform::Profile profile(options_.windowsDirectory);
    const auto write = [&](const char* section, size_t r, size_t q, int32_t v) {
        const QString key = scanMagKey(r, q);
        if (!profile.writeString(QStringLiteral("adjust.ini"), QString::fromLatin1(section), key,
                                 QString::number(v)))
            qWarning("colmgr32: cannot write adjust.ini [%s] %s", section, qPrintable(key));
    };
    for (size_t r = 0; r < 4; ++r) {
        for (size_t q = 0; q < 4; ++q) {
            if (stored_.mag[r][q] != before.mag[r][q])
                write("MAG", r, q, stored_.mag[r][q]);
            for (size_t s = 0; s < 6; ++s)
                if (stored_.scan[r][s][q] != before.scan[r][s][q])
                    write(speedSections[s], r, q, stored_.scan[r][s][q]);
        }
    }
}

// ---- automatic functions -------------------------------------------------

bool Instrument::startRun(Q flag, int ticks, Step step, std::function<void()> finish) {
    if (value(flag) == 1 || runs_.count(flag))
        return false;
    auto run = std::make_unique<Run>();
    run->ticks = std::max(ticks, 1);
    run->step = std::move(step);
    run->done = std::move(finish);
    run->timer = new QTimer(this);
    run->timer->setInterval(std::max<std::chrono::milliseconds>(options_.runTime / run->ticks,
                                                                std::chrono::milliseconds(1)));
    connect(run->timer, &QTimer::timeout, this, [this, flag] {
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
    QTimer* timer = run->timer;
    runs_.emplace(flag, std::move(run));
    assign(flag, 1);
    timer->start();
    return true;
}

void Instrument::stopRun(Q flag, bool completed) {
    const auto it = runs_.find(flag);
    if (it == runs_.end())
        return;
    const auto run = std::move(it->second);
    runs_.erase(it);
    run->timer->stop();
    run->timer->deleteLater();
    if (completed && run->done)
        run->done();
    assign(flag, 0);
}

bool Instrument::startAgb(int64_t volts, int64_t targetMicroamps) {
    const auto& lc = info(Q::LoadCurrent);
    if (!inRange(Q::Accv, volts) || targetMicroamps < 1 || targetMicroamps > lc.max ||
        value(Q::HT) != 1 || value(Q::AGB) == 1)
        return false;
    assign(Q::Accv, static_cast<int32_t>(volts));
    // Bias coarse and fine together as one 16-bit setting that the load current follows.
    const int32_t from = value(Q::GunBiasCrs) * 256 + value(Q::GunBiasFine);
    const auto to = static_cast<int32_t>(std::clamp<int64_t>(
        std::llround(static_cast<double>(targetMicroamps) * 65535.0 / lc.max), 0, 65535));
    return startRun(Q::AGB, 8, [this, from, to](double f) {
        const auto bias = static_cast<int32_t>(std::lround(from + (to - from) * f));
        assign(Q::GunBiasCrs, bias / 256);
        assign(Q::GunBiasFine, bias % 256);
    });
}

void Instrument::writeValveTable() {
    platform::Profile profile(options_.windowsDirectory);
    for (const int pa : valvePressures()) {
        const QString step = QString::number(pa) + QStringLiteral("Pa");
        // The pressure datum the gauge reads at this step, and the valve position reached.
        profile.writeString(QStringLiteral("adjust.ini"), QStringLiteral("LV"),
                            step + QStringLiteral("_Data"), QString::number(pa * 8 + 3));
        profile.writeString(QStringLiteral("adjust.ini"), QStringLiteral("LV"),
                            step + QStringLiteral("_Pos"), QString::number(4000 - pa * 12));
    }
}

// ---- bitmaps ---------------------------------------------------------------

Answer Instrument::dibHandle() {
    if (options_.imageDirectory.empty())
        return integer(0);
    if (image_ == 0 || link::loadDib(image_, options_.imageDirectory).isNull())
        image_ = link::storeDib(testPattern(), options_.imageDirectory);
    return integer(image_);
}

Answer Instrument::setDibHandle(int64_t handle) {
    if (options_.imageDirectory.empty() || handle <= 0 || handle > INT32_MAX)
        return done(false);
    const QImage image = link::loadDib(static_cast<int32_t>(handle), options_.imageDirectory);
    const QSize size = image.size();
    if (size != QSize(640, 480) && size != QSize(1280, 960) && size != QSize(2560, 1920))
        return done(false);
    // The caller frees its handle after the call: keep a copy of our own.
    const int32_t copy = link::storeDib(image, options_.imageDirectory);
    if (copy == 0)
        return done(false);
    link::freeDib(image_, options_.imageDirectory);
    image_ = copy;
    return done(true);
}

} // namespace halvorn::instrument
