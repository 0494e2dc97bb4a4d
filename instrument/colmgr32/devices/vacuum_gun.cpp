// Vacuum and gun: the gun bias presets per voltage, the automatic gun bias
// (the load current brought to a target), and the low-vacuum valve adjustment
// that steps through the pressures and writes the valve table.
#include "device_support.h"
#include "platform/profile.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace halvorn::instrument {

using namespace device;

namespace {

// Pressure steps of the low-vacuum valve table.
std::vector<int> valvePressures() {
    std::vector<int> p;
    for (int pa = 10; pa <= 130; pa += 5)
        p.push_back(pa);
    for (int pa = 140; pa <= 270; pa += 10)
        p.push_back(pa);
    return p;
}

} // namespace

void Instrument::addVacuumAndGun(Handlers& h) {
    h.insert(h.end(),
             {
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
                 {F::sem_StartAGB,
                  [this](const Args& a) { return done(startAgb(intArg(a, 0), intArg(a, 1))); }},
                 {F::sem_StopAGB,
                  [this](const Args&) {
                      stopRun(Q::AGB);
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
                                  const size_t step = std::min((*next)++, pressures.size() - 1);
                                  // A step's pressure is its result, also where
                                  // the valve stood at it already.
                                  settle(Q::Pressure, pressures[step]);
                                  // Each pressure step ends with EV_CODE_6, value 0, or
                                  // with EV_LV_ADJ_NG when its valve cannot be set.
                                  if (value(Q::LvAdjNgStep) == static_cast<int32_t>(step) + 1)
                                      emitEvent(link::EV_LV_ADJ_NG, 1);
                                  else
                                      emitEvent(link::EV_CODE_6, 0);
                              },
                              [this] {
                                  // A table that could not be stored ends the
                                  // run as a failed step would.
                                  if (!writeValveTable())
                                      emitEvent(link::EV_LV_ADJ_NG, 1);
                              }));
                      }
                      case 0:
                          stopRun(Q::LvAdj);
                          return done(true);
                      default:
                          return done(false);
                      }
                  }},
             });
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
        const auto set = f >= 1.0 ? &Instrument::settle : &Instrument::assign;
        (this->*set)(Q::GunBiasCrs, bias / 256);
        (this->*set)(Q::GunBiasFine, bias % 256);
    });
}

bool Instrument::writeValveTable() {
    platform::Profile profile(options_.windowsDirectory);
    std::vector<platform::ProfileWrite> table;
    for (const int pa : valvePressures()) {
        const QString step = QString::number(pa) + QStringLiteral("Pa");
        // The pressure datum the gauge reads at this step, and the valve position reached.
        table.push_back(
            {QStringLiteral("LV"), step + QStringLiteral("_Data"), QString::number(pa * 8 + 3)});
        table.push_back(
            {QStringLiteral("LV"), step + QStringLiteral("_Pos"), QString::number(4000 - pa * 12)});
    }
    // One rewrite for the whole table: the file may be large.
    if (profile.writeStrings(QStringLiteral("adjust.ini"), table))
        return true;
    qWarning("colmgr32: cannot write adjust.ini [LV]");
    return false;
}

} // namespace halvorn::instrument
