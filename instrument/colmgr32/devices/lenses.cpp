// Lenses, magnification and scan: the magnification range and the two
// numberings of the scan speed, the lens reset, and the stigmator and AFC
// alignment presets per working distance and accelerating voltage.
#include "device_support.h"

#include <algorithm>
#include <array>

namespace halvorn::instrument {

using namespace device;

namespace {

// Magnification ranges x1, x10, x100, x1000.
constexpr std::array<std::pair<int32_t, int32_t>, 4> magBounds{
    {{18, 130}, {140, 1300}, {1400, 13000}, {14000, 300000}}};

// Scan speed of sem_GetScanSpeed (SCAN1..SCAN4) for each index of
// sem_GetScanSpeedEx (Scan1, Scan2, Scan3, Photo1, Photo2, Photo3), and the
// index that sem_SetScanSpeed selects for each speed.
constexpr std::array<int32_t, 6> speedOfIndexTable{0, 1, 2, 3, 3, 3};
constexpr std::array<int32_t, 4> indexOfSpeed{0, 1, 2, 4};

} // namespace

int32_t device::rangeOf(int32_t mag) {
    if (mag < 1400)
        return mag < 140 ? 0 : 1;
    return mag < 14000 ? 2 : 3;
}

int32_t device::speedOfIndex(int32_t index) {
    return speedOfIndexTable[static_cast<size_t>(index)];
}

void Instrument::addLenses(Handlers& h) {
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

    h.insert(
        h.end(),
        {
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
            {F::sem_OLCLReset, resetHandler({Q::OLCrs, Q::OLFine, Q::CL})},
            // The working distance from here on reads what the Z sensor
            // reads, in 0.1 mm.
            {F::sem_PresetOLWDOffset,
             [this](const Args&) {
                 const int32_t offset = value(Q::WDOffset) + value(Q::Zsensor) * 10 - value(Q::WD);
                 assign(Q::WDOffset, std::clamp(offset, -1000, 1000));
                 return done(true);
             }},
            {F::sem_SetStigmaPos, choosePresetCell(stigmaCell_)},
            {F::sem_PresetStigma, storePreset(stigmaCell_, stigmaPresets_, Q::StigX, Q::StigY)},
            {F::sem_ResetStigma, resetHandler({Q::StigX, Q::StigY})},
            {F::sem_SetAfcAlinPos, choosePresetCell(afcCell_)},
            {F::sem_PresetAfcAlin, storePreset(afcCell_, afcPresets_, Q::AfcAlinX, Q::AfcAlinY)},
        });
}

} // namespace halvorn::instrument
