// Preset files that the instrument reads itself: the AFC alignment presets of
// afcalin.ini, which the instrument takes over on sem_LoadAfcAlinData after
// the preset program has written the file.
#include "device_support.h"
#include "platform/profile.h"

#include <QStringList>
#include <array>

namespace halvorn::instrument {

using namespace device;

namespace {

struct AfcSection {
    int volts;
    const char* section;
};

constexpr std::array<AfcSection, 3> AfcSections{{{30000, "30kV"}, {5000, "5kV"}, {1000, "1.0kV"}}};
constexpr std::array<int, 3> AfcWorkingDistances{6, 20, 48}; // mm

// What the preset programs read for a key that is missing.
constexpr int MissingValue = 2048;

} // namespace

void Instrument::addPresetFiles(Handlers& h) {
    h.push_back({F::sem_LoadAfcAlinData, [this](const Args&) { return done(loadAfcPresets()); }});
}

bool Instrument::loadAfcPresets() {
    const platform::Profile profile(options_.windowsDirectory);
    const QString file = QStringLiteral("afcalin.ini");
    // Without the file the instrument keeps the presets it has.
    if (!profile.exists(file))
        return false;
    // One reading of the file for all its values: it may be large.
    const platform::ProfileReader afc(profile, file);
    for (const AfcSection& s : AfcSections)
        for (const int wd : AfcWorkingDistances) {
            const QString section = QString::fromLatin1(s.section);
            const QString key = QStringLiteral("WD%1-").arg(wd);
            const int x = afc.readInt(section, key + u'X', MissingValue);
            const int y = afc.readInt(section, key + u'Y', MissingValue);
            // A value beyond the alignment's range is not a preset the
            // instrument can hold: that cell keeps its old one.
            if (!inRange(Q::AfcAlinX, x) || !inRange(Q::AfcAlinY, y))
                continue;
            afcPresets_[{wd, s.volts}] = {x, y};
        }
    return true;
}

} // namespace halvorn::instrument
