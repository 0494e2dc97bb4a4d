#include "stigmator_presets/preset_file.h"

#include <limits>

namespace halvorn::stigmator_presets {

QString presetKey(const WdRow& wd, Axis axis) {
    return QStringLiteral("WD%1-").arg(wd.mm) + (axis == Axis::X ? u'X' : u'Y');
}

int16_t readPresetValue(const platform::ProfileReader& file, const PresetProfile& program,
                        Cell cell, Axis axis) {
    const int value =
        file.readInt(QString::fromLatin1(program.voltages[size_t(cell.voltage)].section),
                     presetKey(program.wds[size_t(cell.wd)], axis), MissingValue);
    // A value that does not fit would otherwise take the value of the cell read
    // before it, which belongs to another working distance or voltage.
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return MissingValue;
    return static_cast<int16_t>(value);
}

void addPresetCell(std::vector<platform::ProfileWrite>& batch, const PresetProfile& program,
                   Cell cell, int16_t x, int16_t y) {
    const QString section = QString::fromLatin1(program.voltages[size_t(cell.voltage)].section);
    const WdRow& wd = program.wds[size_t(cell.wd)];
    batch.push_back({section, presetKey(wd, Axis::X), QString::number(x)});
    batch.push_back({section, presetKey(wd, Axis::Y), QString::number(y)});
}

} // namespace halvorn::stigmator_presets
