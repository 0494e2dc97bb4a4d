// The objective lens axis check: at opening the instrument goes to 30 kV and
// fixed observation conditions; the engineer sends three RS-485 commands in
// turn, resets the lenses, switches the wobbler and ticks the two criteria.
// Closing puts the voltage (where the window changed it) and the
// magnification back.
#pragma once

#include "column_workbench/forms/workbench_form.h"

#include <cstdint>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace halvorn::column_workbench {

class OL_AXIS : public WorkbenchForm {
    Q_OBJECT
public:
    OL_AXIS(const link::WindowServices& services, Receiver receiver);
    ~OL_AXIS() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QGroupBox* Frame1;
    QLabel* Label3;
    QCheckBox* Check1;
    QLabel* Label4;
    QCheckBox* Check2;

protected:
    void unloadSteps() override;

private:
    void buildControls();
    // Magnification 10000, scan speed 1, condenser lens 3000.
    void sendStartValues();
    void rs485(int16_t word1, int16_t word2);

    // As read at opening; a value that could not be read is not put back.
    std::optional<int16_t> savedAccv_;
    std::optional<int32_t> savedMag_;
    bool startValuesSent_ = false;
};

} // namespace halvorn::column_workbench
