// The Z sensor adjustment window: the automatic adjustment at 20 mm and
// 48 mm, the confirmation at 20 mm, gain and offset stepped by hand, each
// outcome a judged line in the results list.
#pragma once

#include "column_workbench/forms/workbench_form.h"
#include "platform/controls.h"

#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace halvorn::column_workbench {

class Z_FORM : public WorkbenchForm {
    Q_OBJECT
public:
    // The fields that outlive the window in the workbench.
    struct State {
        int32_t z = 0;
        int32_t offset = 0;
        int32_t gain = 0;
        // 0 no run started here, 1 the 20 mm run, 2 the 48 mm run.
        int32_t runMode = 0;
    };

    // A window on the workbench's state.
    Z_FORM(const link::WindowServices& services, Receiver receiver, State& state);
    // A window that owns its state (the single-task program).
    Z_FORM(const link::WindowServices& services, Receiver receiver);
    ~Z_FORM() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void updGain_Change();
    void updOffset_Change();

    static QString JudgeZ20(int32_t z);
    static QString JudgeZ48(int32_t z);

    QGroupBox* Frame1;
    QLabel* Label2;
    QLineEdit* Text1;
    QLabel* Label3;
    QLineEdit* Text2;
    QLabel* Label4;
    QLineEdit* Text3;
    QLabel* Label10;
    QGroupBox* Frame3;
    QLabel* Label7;
    QPushButton* Command1;
    QLabel* Label6;
    QPushButton* Command2;
    QLabel* Label5;
    QPushButton* Command3;
    QGroupBox* Frame2;
    QLabel* Label8;
    QLineEdit* Text4;
    platform::UpDown* updGain;
    QLabel* Label9;
    QLineEdit* Text5;
    platform::UpDown* updOffset;
    QPushButton* Command4;
    QLabel* Label1;
    QListWidget* List1;

protected:
    void unloadSteps() override;

private:
    void buildControls();
    QString zLine() const;

    std::unique_ptr<State> ownState_;
    State& state_;
};

} // namespace halvorn::column_workbench
