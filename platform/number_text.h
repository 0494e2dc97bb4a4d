// Numbers typed into boxes and shown in them, read and written the same way
// in every window whatever the desktop's regional settings.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace halvorn::platform {

// The number at the start of the text. Blanks, tabs and line feeds are ignored
// wherever they stand; an optional sign, digits with a point as the decimal
// separator, and an optional exponent ("1e3") are read up to the first
// character that cannot continue the number. A text that does not begin with
// a number reads as 0. " 1 2" gives 12, "7 mm" gives 7.
double leadingNumber(QStringView text);

// The nearest whole number, an exact half going to the even neighbour
// (12.5 gives 12, 13.5 gives 14, -2.5 gives -2).
double roundHalfEven(double value);

// The value rounded as above; empty when the result does not fit the type.
std::optional<std::int16_t> toInt16(double value);
std::optional<std::uint8_t> toByte(double value);

// Decimal text with one leading blank for zero and positive values and a minus
// sign in that place for negative ones: 128 gives " 128", -5 gives "-5",
// 12.5 gives " 12.5". Up to 15 significant digits.
QString numberText(double value);

} // namespace halvorn::platform
