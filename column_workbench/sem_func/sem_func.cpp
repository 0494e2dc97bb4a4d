/*
 * Wraps instrument library calls for the workbench windows and holds their shared text and number
 * checks. Most SemFunc procedures make one call and hand its optional result to beepOnZero, so a
 * refusal reaches the operator as a beep and the caller gets no result back. The free functions
 * keep no state: typed text passes through TypedNumber, then JudgeNumber narrows it to single
 * precision, ready for withinSingle.
 */
#include "sem_func.h"

#include "link/colctl.h"
#include "platform/beep.h"

#include <QLocale>
#include <cfloat>
#include <cmath>

namespace halvorn::sem_func {

void SemFunc::beepOnZero(const std::optional<int16_t>& result) {
    // A call that could not be made leaves the 0 it started with.
    if (result.value_or(0) == 0)
        beep_.beep();
}

void SemFunc::OLCLReset() {
    beepOnZero(colctl_.sem_OLCLReset());
}
void SemFunc::SetOLFineRel(int16_t step) {
    beepOnZero(colctl_.sem_SetOLFineRel(step));
}
void SemFunc::SetOLCrsRel(int16_t step) {
    beepOnZero(colctl_.sem_SetOLCrsRel(step));
}
void SemFunc::SetOLCrsAbs(int16_t value) {
    beepOnZero(colctl_.sem_SetOLCrsAbs(value));
}
void SemFunc::SetOLFineAbs(int16_t value) {
    beepOnZero(colctl_.sem_SetOLFineAbs(value));
}
// The 16-bit parameter ends at 32767, so 30000 V fits but 40000 V would not.
void SemFunc::SetAccvAbs(int16_t volts) {
    beepOnZero(colctl_.sem_SetAccvAbs(volts));
}
void SemFunc::SetHTOn() {
    beepOnZero(colctl_.sem_SetHT(1));
}
void SemFunc::SetMagAbs(int32_t mag) {
    beepOnZero(colctl_.sem_SetMagAbs(mag));
}
void SemFunc::SetCLAbsEx(int16_t value) {
    beepOnZero(colctl_.sem_SetCLAbsEx(value));
}
void SemFunc::SetScanSpeed(int16_t speed) {
    (void)colctl_.sem_SetScanSpeed(speed);
}
void SemFunc::SetZsensorGainAbs(int16_t gain) {
    beepOnZero(colctl_.sem_SetZsensorGainAbs(gain));
}

void SemFunc::ToggleOLWobbler() {
    // Any state but 0 counts as on: 1 and 2 both send 0, while 0 or a failed read sends 1.
    const int16_t state = colctl_.sem_GetOLWobb().value_or(0);
    beepOnZero(colctl_.sem_SetOLWobb(state == 0 ? 1 : 0));
}

void SemFunc::SetGunBiasCrsAbs(int16_t value) {
    beepOnZero(colctl_.sem_SetGunBiasCrsAbs(value));
}
void SemFunc::SetGunBiasFineAbs(int16_t value) {
    beepOnZero(colctl_.sem_SetGunBiasFineAbs(value));
}
void SemFunc::SetGunBiasCrsRel(int16_t step) {
    beepOnZero(colctl_.sem_SetGunBiasCrsRel(step));
}
void SemFunc::SetGunBiasFineRel(int16_t step) {
    beepOnZero(colctl_.sem_SetGunBiasFineRel(step));
}
void SemFunc::PresetGunBias() {
    // A call that could not be made is retried just like a refusal; the second result is dropped,
    // so even a double failure stays silent.
    if (colctl_.sem_PresetGunBias().value_or(0) == 0)
        (void)colctl_.sem_PresetGunBias();
}

uint8_t IsJudgeText(const QString& text) {
    // Whole-text comparisons in code-unit order, as the check has always
    // compared: only texts that sort within a single letter range are refused.
    if (text.isEmpty())
        return 0;
    if (QStringLiteral("a") <= text && text <= QStringLiteral("z"))
        return 0;
    if (QStringLiteral("A") <= text && text <= QStringLiteral("Z"))
        return 0;
    // A 1 does not promise a number: "#" passes as well, so the text still has to be parsed.
    return 1;
}

namespace {

// volts / divisor rounded to a whole number, halves away from zero; volts is
// not negative here.
int64_t roundedQuotient(int64_t volts, int64_t divisor) {
    // Adding half the divisor before the truncating division rounds halves up: 10500 by 1000 gives
    // 11000 / 1000 = 11, 10499 gives 10.
    return (volts + divisor / 2) / divisor;
}

} // namespace

QString AccvText(int32_t volts) {
    // Widened so that adding the half cannot overflow near the 32-bit maximum.
    const int64_t v = volts;
    // The branch is chosen before rounding: 9001 gives "09kV", but 9000 falls through to "9kV".
    if (v > 9000)
        return QStringLiteral("%1kV").arg(roundedQuotient(v, 1000), 2, 10, QLatin1Char('0'));
    if (v > 3000)
        return QStringLiteral("%1kV").arg(roundedQuotient(v, 1000));
    if (v >= 500) {
        // Counts tenths of a kilovolt: 1550 becomes 16 and shows "1.6kV"; 3000 still lands here
        // and shows "3.0kV".
        const int64_t tenths = roundedQuotient(v, 100);
        return QStringLiteral("%1.%2kV").arg(tenths / 10).arg(tenths % 10);
    }
    return QStringLiteral("0kV");
}

std::optional<double> TypedNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QLocale c = QLocale::c();
    // "1,000" is not a number an engineer types for a current.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(trimmed, &ok);
    // QLocale also reads "inf" and "nan" as numbers, so ok alone would let them through.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<float> JudgeNumber(const QString& text) {
    const auto value = TypedNumber(text);
    // The range is checked while still a double, since converting a value beyond float's range is
    // undefined.
    if (!value || std::fabs(*value) > double(FLT_MAX))
        return std::nullopt;
    return static_cast<float>(*value);
}

bool withinSingle(float value, double low, double high) {
    // Narrowing the bounds keeps equality at the edge: a float 0.1 lies slightly above the double
    // 0.1 and would otherwise fail a high bound of 0.1.
    return static_cast<float>(low) <= value && value <= static_cast<float>(high);
}

} // namespace halvorn::sem_func
