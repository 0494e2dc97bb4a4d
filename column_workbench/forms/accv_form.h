// The accelerating voltage check: eight buttons set the voltage from 30 kV
// down to 0.5 kV; the engineer types the measured kilovolts and judges them
// against the window of the voltage the instrument stands at.
#pragma once

#include "column_workbench/forms/check_form.h"

#include <cstdint>

class QGroupBox;

namespace halvorn::column_workbench {

class ACCV_FORM : public CheckForm {
    Q_OBJECT
public:
    ACCV_FORM(const link::WindowServices& services, Receiver receiver);
    ~ACCV_FORM() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    void Command8_Click();

    bool IsAccvVoltage() const;
    QString JudgeAccv(float value) const;

    QGroupBox* Frame2;
    QLineEdit* Text1;
    QGroupBox* Frame1;
    QGroupBox* Frame3;
    QLineEdit* Text2;
    QPushButton* Command8;
    QLabel* Label1;

private:
    void buildControls();
    void setting(size_t index);
};

} // namespace halvorn::column_workbench
