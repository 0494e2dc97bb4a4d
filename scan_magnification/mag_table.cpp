/*
 * Builds the ascending magnification texts from one 32-value decade and answers which values
 * belong to a range. MagTable's constructor appends the ranges in order and notes each start
 * index; rangeList cuts a range's slice between two neighbouring starts, and fillRangeList puts
 * that slice into a combo box.
 */
#include "mag_table.h"

#include <QComboBox>
#include <array>

namespace halvorn::larkspur {

namespace {

// The base series of every decade; the ranges are its multiples.
constexpr std::array<int32_t, 32> Base = {14, 15, 16, 17, 18, 19, 20,  22,  23,  25, 27,
                                          30, 33, 35, 37, 40, 43, 45,  50,  55,  60, 65,
                                          70, 75, 80, 85, 90, 95, 100, 110, 120, 130};

// Neighbouring ranges do not touch: 131 to 139, for example, lie in no range, so magWithinRange is
// false there for every range.
constexpr std::array<RangeBounds, RangeCount> Bounds = {
    RangeBounds{18, 130}, RangeBounds{140, 1300}, RangeBounds{1400, 13000},
    RangeBounds{14000, 300000}};

} // namespace

std::optional<RangeBounds> rangeBounds(int range) {
    if (range < 0 || range >= RangeCount)
        return std::nullopt;
    return Bounds[static_cast<size_t>(range)];
}

bool magWithinRange(double mag, int range) {
    const auto b = rangeBounds(range);
    return b && mag >= b->lo && mag <= b->hi;
}

MagTable::MagTable() {
    auto add = [this](int32_t factor, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            texts_ << QString::number(Base[i] * factor);
    };
    // x1 starts at 18; x1000 runs on into the next decade up to 300000.
    start_[RangeX1] = 0;
    // Index 4 of the series is 18, so x1 gets 28 texts.
    add(1, 4, Base.size());
    start_[RangeX10] = static_cast<int>(texts_.size());
    add(10, 0, Base.size());
    start_[RangeX100] = static_cast<int>(texts_.size());
    add(100, 0, Base.size());
    start_[RangeX1000] = static_cast<int>(texts_.size());
    add(1000, 0, Base.size());
    // The first 12 values end at 30, and 30 * 10000 gives 300000.
    add(10000, 0, 12);
    start_[RangeCount] = static_cast<int>(texts_.size());
}

QStringList MagTable::rangeList(int range) const {
    if (!rangeBounds(range))
        return {};
    return texts_.mid(start_[range], start_[range + 1] - start_[range]);
}

void fillRangeList(QComboBox& box, const MagTable& table, int range) {
    if (!rangeBounds(range))
        return;
    box.clear();
    box.addItems(table.rangeList(range));
    box.setCurrentIndex(-1);
    box.setEditText(QString());
}

} // namespace halvorn::larkspur
