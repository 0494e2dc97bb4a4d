// The gains and offsets that the scan magnification windows adjust: which
// library function reads, sets and steps each of them, and the routines that
// show them per range.
#pragma once

#include "mag_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class QLabel;
class QLineEdit;

namespace halvorn::link {
class Colctl;
}

namespace halvorn::larkspur {

// Where a value is held: the magnification circuit keeps one byte per range,
// the scan generator one 12-bit value per range and scan speed.
enum class Target { MagCircuit, ScanGenerator };

enum class Quantity { HorGain, HorOffset, VertGain, VertOffset };

// The largest value the target takes; the smallest is 0.
constexpr int16_t upperLimit(Target target) {
    return target == Target::MagCircuit ? 255 : 4095;
}

// The scan-speed index at which magnification-circuit data are adjusted
// ("Photo2" in the scan-speed list).
constexpr int16_t Photo2 = 4;

// The quantity's getter (sem_GetMagHorGain(range), sem_GetScanHorGain(range,
// speed), ...); the magnification circuit takes no speed. The value goes to
// result; a call that fails leaves result as it was and gives false.
bool readValue(link::Colctl& colctl, Target target, Quantity quantity, int16_t range, int16_t speed,
               int16_t& result);

// The quantity's absolute setter (sem_SetMagHorGainAbs, ...) and its step
// function (sem_SetMagHorGainRel, ...); neither takes a range or speed.
std::optional<int16_t> setValue(link::Colctl& colctl, Target target, Quantity quantity,
                                int16_t value);
std::optional<int16_t> stepValue(link::Colctl& colctl, Target target, Quantity quantity,
                                 int16_t step);

// The value labels of one quantity, one per range (x1, x10, x100, x1000).
using RangeLabels = std::array<QLabel*, RangeCount>;

// A quantity as the range table shows it: the entry box of the selected range,
// the value labels of all ranges, and the spin work value that a read-back
// starts again from 0.
struct QuantityDisplay {
    Quantity quantity;
    QLineEdit* box;
    RangeLabels labels;
    int16_t* spinValue;
};

// Reads the range's value of each quantity, in the order given, into result
// and shows it in the quantity's label of that range. A failing read ends the
// routine (false); what was shown before it stays.
bool showRangeValues(link::Colctl& colctl, Target target, int16_t range, int16_t speed,
                     std::span<const QuantityDisplay> quantities, int16_t& result);

// For each quantity in the order given: sets its spin work value to 0, reads
// its value of `range` into result and shows it in the box, then reads the
// value of each range x1 .. x1000 and shows it in that range's label. A failing
// read ends the routine (false).
bool showAllValues(link::Colctl& colctl, Target target, int16_t range, int16_t speed,
                   std::span<const QuantityDisplay> quantities, int16_t& result);

// Enter in a value box: a number at or above `limit` is replaced by the limit,
// one at or below 0 by "0" (both without a blank), others stay as typed; gives
// the box's number then, rounded half to even.
int16_t limitTypedValue(QLineEdit& box, int16_t limit);

// A spin step of a value box: `work` becomes the box's number plus or minus
// 1, bounded only on the side of the step (0 down, `limit` up), and the box
// shows it as number text. A step whose result leaves 16 bits keeps `work`.
void stepBoxValue(QLineEdit& box, bool up, int16_t limit, int16_t& work);

} // namespace halvorn::larkspur
