// The condenser lens current check: measurement buttons put the condenser
// lens at an end of its range at a fixed voltage; the engineer types the
// measured current and judges it against the window of the voltage and lens
// end the instrument stands at. A type 5 instrument has its own button set,
// judged against that set's own windows.
#pragma once

#include "column_workbench/forms/check_form.h"

#include <cstdint>

class QGroupBox;

namespace halvorn::column_workbench {

class CL_FORM : public CheckForm {
    Q_OBJECT
public:
    CL_FORM(const link::WindowServices& services, Receiver receiver);
    ~CL_FORM() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    void Command1_Click();

    uint8_t IsCLVoltage() const;
    uint8_t IsSpotEnd() const;
    QString JudgeCL(float value) const;

    QGroupBox* Frame7;
    QLabel* Label2;
    QLineEdit* Text1;
    QLabel* Label3;
    QLineEdit* Text2;
    // The first button set, and the set of a type 5 instrument in its place.
    QGroupBox* Frame6;
    QGroupBox* Frame11;
    QGroupBox* Frame1;
    QLineEdit* Text3;
    QPushButton* Command1;
    QLabel* Label1;

protected:
    void unloadSteps() override;

private:
    void buildControls();
    void measure(size_t step);

    uint8_t CL2Step = 0;
    // Chosen at load: the buttons and judge windows of a type 5 instrument.
    bool secondSet_ = false;
};

} // namespace halvorn::column_workbench
