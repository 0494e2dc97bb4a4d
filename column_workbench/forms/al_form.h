// The gun alignment coil current check: eight steps drive the tilt of AL1
// or AL2 to an end of its range with the shift centred; the engineer types
// the measured current and judges it against the step's window. The window
// puts the gun alignment back as it found it when it closes.
#pragma once

#include "column_workbench/forms/check_form.h"

#include <array>
#include <cstdint>
#include <optional>

class QGroupBox;

namespace halvorn::column_workbench {

class AL_FORM : public CheckForm {
    Q_OBJECT
public:
    AL_FORM(const link::WindowServices& services, Receiver receiver);
    ~AL_FORM() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    // A measurement step, by its number 1..8.
    void measure(uint8_t stepNo);
    void Command1_Click();

    QString JudgeAL(float value) const;

    QGroupBox* Frame8;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QGroupBox* Frame7;
    QGroupBox* Frame9;
    QGroupBox* Frame10;
    QGroupBox* Frame3;
    QLineEdit* Text5;
    QPushButton* Command1;
    QLabel* Label1;

protected:
    void unloadSteps() override;

private:
    void buildControls();

    uint8_t StepNo = 0;
    // What the window read at opening; a value it could not read is not
    // written back.
    std::optional<int16_t> SavedTiltX, SavedTiltY, SavedShiftX, SavedShiftY;
};

} // namespace halvorn::column_workbench
