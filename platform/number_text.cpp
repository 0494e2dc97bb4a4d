/*
 * Reads numbers out of typed text, rounds them into small integer types and writes them back as
 * text, independent of the desktop's locale. Reading first filters the characters into a plain
 * string and only then converts it; the integer conversions share one rounding step and one range
 * check.
 */
#include "number_text.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace halvorn::platform {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// strtod in the C locale: the point is the separator whatever the desktop says.
double parseC(const std::string& s) {
    // Created on the first call and kept for the life of the process, so later calls reuse it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(s.c_str(), nullptr, c);
}

// The range is tested after rounding and before the cast, because casting a double that does not
// fit is undefined. For int16, 32767.4 gives 32767, while 32767.5 rounds to 32768 and gives empty.
template <typename T> std::optional<T> rounded(double value, double lowest, double highest) {
    const double r = roundHalfEven(value);
    if (!(r >= lowest && r <= highest)) // NaN fails too
        return std::nullopt;
    return static_cast<T>(r);
}

} // namespace

double leadingNumber(QStringView text) {
    std::string number; // what has been read so far, blanks left out
    std::string exponent;
    bool digits = false;
    bool point = false;
    enum { Start, Mantissa, Exponent } state = Start;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        // Only the first character that is not blank may be a sign; any other falls through to be
        // read as mantissa. "5-3" therefore stops at the minus and gives 5.
        if (state == Start) {
            state = Mantissa;
            if (c == u'+' || c == u'-') {
                if (c == u'-')
                    number += '-';
                continue;
            }
        }
        if (state == Mantissa) {
            if (isDigit(c)) {
                number += static_cast<char>(c);
                digits = true;
            } else if (c == u'.' && !point) {
                number += '.';
                point = true;
            } else if ((c == u'e' || c == u'E') && digits) {
                state = Exponent;
                exponent.assign(1, 'e');
            } else {
                break;
            }
            continue;
        }
        // An exponent counts only once it has a digit: "1e" reads as 1.
        if (isDigit(c))
            exponent += static_cast<char>(c);
        else if ((c == u'+' || c == u'-') && exponent == "e")
            exponent += static_cast<char>(c);
        else
            break;
    }
    // A lone sign or point ends here, as does "e5", whose "e" is refused without a digit before
    // it.
    if (!digits)
        return 0.0;
    if (!exponent.empty() && isDigit(static_cast<char16_t>(exponent.back())))
        number += exponent;
    return parseC(number) + 0.0; // "-0" reads as 0, not as negative zero
}

double roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below; // exact
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    // For -2.5, below is -3 and fmod gives -1, so the result is -2. Infinity also arrives here,
    // its fraction being NaN, and stays infinite.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::optional<std::int16_t> toInt16(double value) {
    return rounded<std::int16_t>(value, -32768.0, 32767.0);
}

std::optional<std::uint8_t> toByte(double value) {
    return rounded<std::uint8_t>(value, 0.0, 255.0);
}

QString numberText(double value) {
    if (value == 0.0)
        return QStringLiteral(" 0"); // negative zero too
    const QString digits = QString::number(value, 'g', 15);
    return value < 0.0 ? digits : u' ' + digits;
}

} // namespace halvorn::platform
