// The preset file of a program (stigma.ini, afcalin.ini): one section per
// voltage row, two keys per working distance ("WD15-X", "WD15-Y"), decimal
// values. The preset window reads it at start-up and writes it one key at a
// time; the data window reads it on each load and Refresh.
#pragma once

#include "stigmator_presets/preset_tables.h"

#include <QString>
#include <cstdint>

namespace halvorn::platform {
class Profile;
}

namespace halvorn::stigmator_presets {

// Which value of a cell.
enum class Axis { X, Y };

// A key that is missing, a file that does not exist, and a value that does
// not fit 16 bits read as this.
inline constexpr int16_t MissingValue = 2048;

// The key of a working distance: "WD" mm "-X".
QString presetKey(const WdRow& wd, Axis axis);

// One value of a cell, read with the profile's integer rules.
int16_t readPresetValue(const platform::Profile& profile, const PresetProfile& program, Cell cell,
                        Axis axis);

// Writes the cell's X key, then its Y key, in decimal. False when the file
// could not be written.
bool writePresetCell(platform::Profile& profile, const PresetProfile& program, Cell cell, int16_t x,
                     int16_t y);

} // namespace halvorn::stigmator_presets
