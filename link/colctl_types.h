// Types that cross the instrument-control library's interface besides plain
// integers and floating point values.
#pragma once

#include <cstdint>

namespace halvorn::link {

#pragma pack(push, 1)
// One of the four preset cursors the instrument defines: packed, 12 bytes,
// as the library fills a caller-owned array of four.
struct PresetCursorRecord {
    int32_t Magnification;
    double Size; // um
};
#pragma pack(pop)
static_assert(sizeof(PresetCursorRecord) == 12);

constexpr int PresetCursorCount = 4;

} // namespace halvorn::link

// The library's C interface names the type without a namespace.
using halvorn::link::PresetCursorRecord;
