// The stigmator wobbler window: starts and stops the stigmator X and Y
// wobblers, one at a time, and starts AFD, ACB and ASD. Opening brings the
// instrument to the observation conditions listed on the window; closing
// switches both wobblers off. One status line shows which wobbler or
// automatic function runs, or why a wobbler button was refused.
#pragma once

#include "column_workbench/forms/workbench_form.h"

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace halvorn::column_workbench {

class Swob_FORM : public WorkbenchForm {
    Q_OBJECT
public:
    explicit Swob_FORM(const link::WindowServices& services);
    ~Swob_FORM() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    void Command1_Click(); // X Start
    void Command2_Click(); // Y Start
    void Command3_Click(); // X Stop
    void Command7_Click(); // Y Stop

    QGroupBox* Frame4;
    QLineEdit* Text1;
    QGroupBox* Frame1;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* Command7;
    QGroupBox* Frame3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QGroupBox* Frame2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;

protected:
    void unloadSteps() override;

private:
    void buildControls();

    // The program's own call procedures: a beep when the instrument refuses.
    void SetStigXWobbOn();
    void SetStigXWobbOff();
    void SetStigYWobbOn();
    void SetStigYWobbOff();

    // A wobbler state as read at a press; one that cannot be read counts as
    // off, as the workbench's wobbler toggle counts it.
    int16_t stigXWobb();
    int16_t stigYWobb();
};

} // namespace halvorn::column_workbench
