// The working distances that thistle32 interpolates in Mode1 instead of
// letting the engineer adjust them (preset_tables.cpp names them).
#pragma once

#include <array>
#include <cstdint>

namespace halvorn::stigmator_presets {

// WD rows `low` and `high` are adjusted; a Store at either computes the rows
// between them, rows[k] at (k + 1) / parts of the way, for k < rowCount.
struct InterpolatedSpan {
    int low;
    int high;
    int parts;
    std::array<int, 2> rows;
    int rowCount;
};

// The value `step` parts of `parts` of the way from `low` to `high`, rounded
// to the nearest integer, an exact half to the even neighbour. The result
// always lies between the two, so it fits 16 bits whatever they are.
int16_t interpolate(int16_t low, int16_t high, int step, int parts);

} // namespace halvorn::stigmator_presets
