// The workbench programs' way of calling the instrument: one library call per
// procedure, errors ignored, one beep when the instrument refuses (answers 0)
// or the call cannot be made at all; and the two texts that the windows share:
// the judge-box test and the accelerating voltage in kilovolts.
//
// The workbench, its single-task programs, the gun bias program and the
// stigmator wobbler all link this one library.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace halvorn::link {
class Colctl;
}
namespace halvorn::platform {
class Beep;
}

namespace halvorn::sem_func {

class SemFunc {
public:
    SemFunc(link::Colctl& colctl, platform::Beep& beep) : colctl_(colctl), beep_(beep) {}

    void OLCLReset();
    void SetOLFineRel(int16_t step);
    void SetOLCrsRel(int16_t step);
    void SetOLCrsAbs(int16_t value);
    void SetOLFineAbs(int16_t value);
    void SetAccvAbs(int16_t volts);
    // High tension on.
    void SetHTOn();
    void SetMagAbs(int32_t mag);
    void SetCLAbsEx(int16_t value);
    // The one procedure that never beeps: its result is not looked at.
    void SetScanSpeed(int16_t speed);
    void SetZsensorGainAbs(int16_t gain);

    // Switches the objective-lens wobbler to the opposite of what the
    // instrument reports; a state that cannot be read counts as off.
    void ToggleOLWobbler();

    // The gun bias program's own procedures: one call each, a beep on 0.
    void SetGunBiasCrsAbs(int16_t value);
    void SetGunBiasFineAbs(int16_t value);
    void SetGunBiasCrsRel(int16_t step);
    void SetGunBiasFineRel(int16_t step);
    // Presets the gun bias; a refusal is tried once more, silently.
    void PresetGunBias();

    // The family's answer to a library result: one beep for a refusal (0) or
    // a call that could not be made. For a program's own call procedures.
    void beepOnZero(const std::optional<int16_t>& result);

private:
    link::Colctl& colctl_;
    platform::Beep& beep_;
};

// 1 when a judge box's text may be judged: not empty and, compared as a whole
// text in code-unit order, neither within "a".."z" nor within "A".."Z", both
// bounds included. So "abc" and "Y2" give 0, but "z1" and "Zx" sort above the
// single letter and give 1.
uint8_t IsJudgeText(const QString& text);

// The accelerating voltage in kilovolts as the windows show it: "30kV",
// "09kV" (two digits above 9000 V), "5kV", "1.5kV", and "0kV" below 500 V;
// halves round away from zero.
QString AccvText(int32_t volts);

// A typed text that is wholly a number, read with "." whatever the locale;
// blanks around it are allowed. Empty for any other text and for numbers
// beyond double precision.
std::optional<double> TypedNumber(const QString& text);

// A judge text that IsJudgeText accepted, as the single-precision number it
// is judged as, read with "." whatever the locale; blanks around it are
// allowed. Empty when the text is not wholly a number or does not fit single
// precision, so that the window can refuse it as an input error.
std::optional<float> JudgeNumber(const QString& text);

// Single-precision judging: the value passes when low <= value <= high, the
// bounds taken as single-precision numbers.
bool withinSingle(float value, double low, double high);

} // namespace halvorn::sem_func
