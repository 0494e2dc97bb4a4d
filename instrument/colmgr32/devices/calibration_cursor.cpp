// The calibration cursor of the scan magnification: its X and Y size in um,
// set, stepped and read, and the four preset cursors that the instrument
// defines, handed out as the library's packed records.
#include "device_support.h"

#include <array>
#include <cmath>
#include <cstring>

namespace halvorn::instrument {

using namespace device;

namespace {

// The four preset cursors that the instrument defines.
constexpr std::array<PresetCursorRecord, link::PresetCursorCount> presetCursors{
    {{1000, 100.0}, {3000, 30.0}, {10000, 10.0}, {30000, 3.0}}};
constexpr double CursorMaxSize = 9999.99;
// The unit of a relative step, in um.
constexpr double CursorStep = 0.01;

} // namespace

// Setting, stepping, presets and reading all share cursorSize_, with X at index 0 and Y at 1. A
// refused call leaves both sizes as they were.
void Instrument::addCalibrationCursor(Handlers& h) {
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
            // The argument counts hundredths: 250 from a size of 10.00 gives 12.50.
            const double v = cursorSize_[axis] + static_cast<double>(intArg(a, 0)) * CursorStep;
            // A hundredth has no exact binary form, so a step meant to end on 0 or on the maximum
            // can miss it by a tiny amount. The margin lets such a step through, and the rounding
            // below puts the value right.
            if (!(v >= -1e-9 && v <= CursorMaxSize + 1e-9))
                return done(false);
            // Rounding to hundredths keeps errors from adding up over many steps, and max turns a
            // value just below 0 into 0. A size set to 1.234 loses its third decimal at the first
            // step: one step up gives 1.24.
            cursorSize_[axis] = std::round(std::max(v, 0.0) * 100.0) / 100.0;
            return done(true);
        };
    };
    h.insert(h.end(),
             {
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
                          // The diagonal: a cursor of 3 by 4 um answers 5.
                          return Answer{
                              wire::Value::real(std::hypot(cursorSize_[0], cursorSize_[1])), {}};
                      default:
                          return Answer{wire::Value::real(0.0), {}};
                      }
                  }},
                 {F::sem_SetLarkspurAdjPresetCur,
                  [this](const Args& a) {
                      const auto i = intArg(a, 0);
                      if (i < 0 || i >= link::PresetCursorCount)
                          return done(false);
                      // A preset has one size for both axes, so the cursor becomes square: index 1
                      // gives 30 by 30 um.
                      cursorSize_[0] = cursorSize_[1] = presetCursors[static_cast<size_t>(i)].Size;
                      return done(true);
                  }},
                 {F::sem_GetLarkspurAdjPresetCurInfo,
                  [](const Args& a) {
                      Answer answer = done(true);
                      // The records go out only when the caller offers a buffer of exactly the
                      // table's size; otherwise the answer carries no data.
                      if (!a.empty() && a[0].type == wire::Type::Buffer &&
                          a[0].i == static_cast<int64_t>(sizeof(presetCursors))) {
                          answer.extra.resize(sizeof(presetCursors));
                          // Copied as raw bytes, so the layout of PresetCursorRecord is what the
                          // caller receives and must not change on one side alone.
                          std::memcpy(answer.extra.data(), presetCursors.data(),
                                      sizeof(presetCursors));
                      }
                      return answer;
                  }},
                 {F::sem_SetLarkspurAdjCurCenter,
                  resetHandler({Q::LarkspurAdjCurHor, Q::LarkspurAdjCurVert})},
             });
}

} // namespace halvorn::instrument
