// The scan magnification adjustment: gain and offset of the magnification
// circuit per range and of the scan generator per range and scan speed, with
// Preset (into the instrument and adjust.ini) and Cancel per step of the
// procedure.
#include "device_support.h"
#include "platform/profile.h"

#include <algorithm>
#include <array>

namespace halvorn::instrument {

using namespace device;

namespace {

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

} // namespace

void Instrument::addScanMagnification(Handlers& h) {
    // Magnification circuit per range, scan generator per range and scan
    // speed; setters act on the current range and speed while the adjustment
    // mode is on.
    for (const auto& [scan, q, get, abs, rel] : scanMagFunctions) {
        h.emplace_back(get, [this, scan, q](const Args& a) {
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
        h.emplace_back(abs, [this, scan, q](const Args& a) {
            return done(larkspurSet(scan, q, intArg(a, 0), false));
        });
        h.emplace_back(rel, [this, scan, q](const Args& a) {
            return done(larkspurSet(scan, q, intArg(a, 0), true));
        });
    }

    h.insert(h.end(),
             {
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
             });
}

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
    // Preset is a store: when adjust.ini cannot take it, nothing is stored
    // and the call fails, so that the program does not take it as saved.
    if (preset && !writeScanMagPresets(before)) {
        stored_ = before;
        return false;
    }
    return true;
}

void Instrument::loadScanMagPresets() {
    // One reading of the file for all 112 values: it may be large.
    const platform::ProfileReader adjust(platform::Profile(options_.windowsDirectory),
                                         QStringLiteral("adjust.ini"));
    const auto read = [&](const char* section, size_t r, size_t q, int fallback, int max) {
        return std::clamp(adjust.readInt(QString::fromLatin1(section), scanMagKey(r, q), fallback),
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

bool Instrument::writeScanMagPresets(const ScanMagData& before) {
    platform::Profile profile(options_.windowsDirectory);
    std::vector<platform::ProfileWrite> changed;
    const auto write = [&](const char* section, size_t r, size_t q, int32_t v) {
        changed.push_back({QString::fromLatin1(section), scanMagKey(r, q), QString::number(v)});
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
    // One rewrite for all the changed values: the file may be large.
    if (profile.writeStrings(QStringLiteral("adjust.ini"), changed))
        return true;
    qWarning("colmgr32: cannot write adjust.ini");
    return false;
}

} // namespace halvorn::instrument
