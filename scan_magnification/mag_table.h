// The magnifications the scan magnification windows offer, grouped by range,
// and the range bounds that the windows' enabling rules compare against.
#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>

class QComboBox;

namespace halvorn::larkspur {

// Magnification ranges as the library numbers them (sem_SetMagRange, the
// range argument of the gain and offset getters).
enum MagRangeIndex : int16_t { RangeX1 = 0, RangeX10 = 1, RangeX100 = 2, RangeX1000 = 3 };
constexpr int RangeCount = 4;

// Both ends included.
struct RangeBounds {
    int32_t lo;
    int32_t hi;
};

// Empty for a number that names no range.
std::optional<RangeBounds> rangeBounds(int range);

// Whether mag lies within the bounds of range; false for no range.
bool magWithinRange(double mag, int range);

// The table of magnification texts ("18" .. "300000"), ascending and grouped by
// range; each range's list holds exactly the values of that range.
class MagTable {
public:
    // Builds the table (MakeMagTable).
    MagTable();

    // All texts in order, x1 first.
    const QStringList& texts() const { return texts_; }
    // The texts of one range in ascending order; empty for no range.
    QStringList rangeList(int range) const;

private:
    QStringList texts_;
    // First index of each range in texts_, and one past the last range.
    int start_[RangeCount + 1] = {};
};

// Empties the list and the text of the magnification box and adds the range's
// magnifications in ascending order (Range1MagList .. Range1000MagList); the
// box is left without a selected entry. Runs no click handling. A number that
// names no range leaves the box as it is.
void fillRangeList(QComboBox& box, const MagTable& table, int range);

} // namespace halvorn::larkspur
