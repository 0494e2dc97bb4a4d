// The preset file of a program (stigma.ini, afcalin.ini): one section per
// voltage row, two keys per working distance ("WD15-X", "WD15-Y"), decimal
// values. The preset window reads it at start-up and writes the cells of a
// Store in one batch; the data window reads it on each load and Refresh. Each
// of these reads the file once, however many cells it reads.
#pragma once

#include "platform/profile.h"
#include "stigmator_presets/preset_tables.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace halvorn::stigmator_presets {

// Which value of a cell.
enum class Axis { X, Y };

// A key that is missing, a file that does not exist, and a value that does
// not fit 16 bits read as this.
inline constexpr int16_t MissingValue = 2048;

// The key of a working distance: "WD" mm "-X".
QString presetKey(const WdRow& wd, Axis axis);

// One value of a cell, read with the profile's integer rules from the
// program's file read once.
int16_t readPresetValue(const platform::ProfileReader& file, const PresetProfile& program,
                        Cell cell, Axis axis);

// Adds the writes of a cell to a batch: its X key, then its Y key, in decimal.
void addPresetCell(std::vector<platform::ProfileWrite>& batch, const PresetProfile& program,
                   Cell cell, int16_t x, int16_t y);

} // namespace halvorn::stigmator_presets
