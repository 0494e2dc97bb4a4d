// The instruction text of each step of the procedure, in English and in
// Japanese, and how the window chooses between them: by whether the Japanese
// system font is installed.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

namespace halvorn::larkspur4 {

constexpr int16_t StepCount = 11;

// The step's instruction text: English as one line without a line break;
// Japanese as a title, an empty line and the instruction lines, each line
// ended by CR LF. Empty for a step outside 0..10.
QString stepText(int16_t step, bool japanese);

// The Windows path of the Japanese system font that decides the language:
// platform identifier 2 (the NT family) looks in winnt, any other in windows.
QString japaneseFontWindowsPath(int platformId);

// The file of this platform that stands for a Windows font path (a CJK font
// from Debian's font packages); empty for a path that names no known font.
QString localFontFile(const QString& windowsPath);

// The platform identifier the version query gives on this system: this is a
// system of the NT family's kind (2).
constexpr int ThisPlatformId = 2;

// The font file whose presence chooses Japanese texts on this system.
QString japaneseFontFile();

// The instruction box's font, 8 points: the Japanese system font, or Century
// (a close face where Century itself is missing) for English.
QFont instructionFont(bool japanese);

} // namespace halvorn::larkspur4
