// The objective lens current check: buttons set the objective lens to its
// "OL Max" or "OL Min" point at a check voltage; the engineer types the
// measured current and judges it against the window of the voltage and of
// the working-distance end the instrument stands at. A type 5 instrument has
// its own button set, judged against that set's own windows.
#pragma once

#include "column_workbench/forms/check_form.h"

#include <cstdint>

class QGroupBox;

namespace halvorn::column_workbench {

class OL_FORM : public CheckForm {
    Q_OBJECT
public:
    OL_FORM(const link::WindowServices& services, Receiver receiver);
    ~OL_FORM() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    void Command9_Click();

    bool IsOLVoltage() const;
    bool IsWDEnd() const;
    QString OLRangeName() const;
    QString JudgeOL(float current) const;

    QGroupBox* Frame5;
    QLabel* Label2;
    QLineEdit* Text1;
    QLabel* Label3;
    QLineEdit* Text2;
    QGroupBox* Frame1;
    QGroupBox* Frame6;
    QGroupBox* Frame4;
    QLineEdit* Text3;
    QPushButton* Command9;
    QLabel* Label1;

protected:
    void unloadSteps() override;

private:
    void buildControls();
    void measure(size_t step);

    // Chosen at load: the buttons and judge windows of a type 5 instrument.
    bool secondSet_ = false;
};

} // namespace halvorn::column_workbench
