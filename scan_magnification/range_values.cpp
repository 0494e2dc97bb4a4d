/*
 * Reads, sets and steps the four gains and offsets through one table of library member functions.
 * functions() picks the row by quantity and the target picks the column, so the callers hold no
 * code per function. The two show routines build on readValue and stop at its first failure; the
 * two box routines turn a box's text into a bounded 16-bit number and call no library function.
 */
#include "range_values.h"

#include "link/colctl.h"
#include "platform/number_text.h"

#include <QLabel>
#include <QLineEdit>

namespace halvorn::larkspur {

namespace {

using RangeGetter = std::optional<int16_t> (link::Colctl::*)(int16_t);
using SpeedGetter = std::optional<int16_t> (link::Colctl::*)(int16_t, int16_t);
using Setter = std::optional<int16_t> (link::Colctl::*)(int16_t);

// The scan generator's getter also takes a speed, which is why it has its own pointer type; the
// four setters share one.
struct Functions {
    RangeGetter magGet;
    Setter magAbs;
    Setter magRel;
    SpeedGetter scanGet;
    Setter scanAbs;
    Setter scanRel;
};

// Indexed by Quantity.
constexpr std::array<Functions, 4> Table = {{
    {&link::Colctl::sem_GetMagHorGain, &link::Colctl::sem_SetMagHorGainAbs,
     &link::Colctl::sem_SetMagHorGainRel, &link::Colctl::sem_GetScanHorGain,
     &link::Colctl::sem_SetScanHorGainAbs, &link::Colctl::sem_SetScanHorGainRel},
    {&link::Colctl::sem_GetMagHorOffset, &link::Colctl::sem_SetMagHorOffsetAbs,
     &link::Colctl::sem_SetMagHorOffsetRel, &link::Colctl::sem_GetScanHorOffset,
     &link::Colctl::sem_SetScanHorOffsetAbs, &link::Colctl::sem_SetScanHorOffsetRel},
    {&link::Colctl::sem_GetMagVertGain, &link::Colctl::sem_SetMagVertGainAbs,
     &link::Colctl::sem_SetMagVertGainRel, &link::Colctl::sem_GetScanVertGain,
     &link::Colctl::sem_SetScanVertGainAbs, &link::Colctl::sem_SetScanVertGainRel},
    {&link::Colctl::sem_GetMagVertOffset, &link::Colctl::sem_SetMagVertOffsetAbs,
     &link::Colctl::sem_SetMagVertOffsetRel, &link::Colctl::sem_GetScanVertOffset,
     &link::Colctl::sem_SetScanVertOffsetAbs, &link::Colctl::sem_SetScanVertOffsetRel},
}};

const Functions& functions(Quantity quantity) {
    return Table[static_cast<size_t>(quantity)];
}

} // namespace

bool readValue(link::Colctl& colctl, Target target, Quantity quantity, int16_t range, int16_t speed,
               int16_t& result) {
    const Functions& f = functions(quantity);
    const auto value = target == Target::MagCircuit ? (colctl.*f.magGet)(range)
                                                    : (colctl.*f.scanGet)(range, speed);
    if (!value)
        return false;
    result = *value;
    return true;
}

std::optional<int16_t> setValue(link::Colctl& colctl, Target target, Quantity quantity,
                                int16_t value) {
    const Functions& f = functions(quantity);
    return (colctl.*(target == Target::MagCircuit ? f.magAbs : f.scanAbs))(value);
}

std::optional<int16_t> stepValue(link::Colctl& colctl, Target target, Quantity quantity,
                                 int16_t step) {
    const Functions& f = functions(quantity);
    return (colctl.*(target == Target::MagCircuit ? f.magRel : f.scanRel))(step);
}

bool showRangeValues(link::Colctl& colctl, Target target, int16_t range, int16_t speed,
                     std::span<const QuantityDisplay> quantities, int16_t& result) {
    // Tested first because range also indexes the label array.
    if (range < 0 || range >= RangeCount)
        return false;
    for (const QuantityDisplay& q : quantities) {
        if (!readValue(colctl, target, q.quantity, range, speed, result))
            return false;
        q.labels[static_cast<size_t>(range)]->setText(platform::numberText(result));
    }
    return true;
}

bool showAllValues(link::Colctl& colctl, Target target, int16_t range, int16_t speed,
                   std::span<const QuantityDisplay> quantities, int16_t& result) {
    for (const QuantityDisplay& q : quantities) {
        *q.spinValue = 0;
        if (!readValue(colctl, target, q.quantity, range, speed, result))
            return false;
        q.box->setText(platform::numberText(result));
        // The selected range is read a second time here, so every quantity costs five library
        // calls, and result ends as the x1000 value.
        for (int16_t r = 0; r < RangeCount; ++r) {
            if (!readValue(colctl, target, q.quantity, r, speed, result))
                return false;
            q.labels[static_cast<size_t>(r)]->setText(platform::numberText(result));
        }
    }
    return true;
}

// With limit 255, "300" becomes "255" and gives 255, while "12.5" keeps its text and gives 12. The
// number is taken from the box again after the limiting, so the result fits what the box shows.
int16_t limitTypedValue(QLineEdit& box, int16_t limit) {
    const double typed = platform::leadingNumber(box.text());
    if (typed >= limit)
        box.setText(QString::number(limit));
    else if (typed <= 0)
        box.setText(QStringLiteral("0"));
    // Within 0 .. limit now, so it fits.
    return platform::toInt16(platform::leadingNumber(box.text())).value_or(0);
}

// With limit 255, 254 steps up to 255, and 255 + 1 = 256 is cut back to 255. 300 steps down to
// 299, since a down step has no upper bound. 40000 + 1 does not fit, so work keeps its earlier
// value, which is then bounded and shown instead.
void stepBoxValue(QLineEdit& box, bool up, int16_t limit, int16_t& work) {
    const double shown = platform::leadingNumber(box.text());
    if (const auto next = platform::toInt16(shown + (up ? 1 : -1)))
        work = *next;
    if (up && work >= limit)
        work = limit;
    if (!up && work <= 0)
        work = 0;
    box.setText(platform::numberText(work));
}

} // namespace halvorn::larkspur
