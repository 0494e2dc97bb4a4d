// The automatic video A/D adjustment window: one button starts the
// instrument's run, spin buttons step gain and offset by hand, and each
// finished run or "Preset" adds a judged line of A/D output, gain and offset.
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

class AD_FORM : public WorkbenchForm {
    Q_OBJECT
public:
    // The fields that outlive the window in the workbench.
    struct State {
        int32_t ad = 0;
        int32_t offset = 0;
        int32_t gain = 0;
    };

    AD_FORM(const link::WindowServices& services, Receiver receiver, State& state);
    AD_FORM(const link::WindowServices& services, Receiver receiver);
    ~AD_FORM() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    void Command1_Click();
    void Command2_Click();
    void updGain_Change();
    void updOffset_Change();

    static QString JudgeAD(int32_t ad);

    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label3;
    QLineEdit* Text3;
    QGroupBox* Frame2;
    QPushButton* Command1;
    QLabel* Label5;
    QGroupBox* Frame3;
    QLabel* Label6;
    QLineEdit* Text4;
    platform::UpDown* updGain;
    QLabel* Label7;
    QLineEdit* Text5;
    platform::UpDown* updOffset;
    QPushButton* Command2;
    QLabel* Label4;
    QListWidget* List1;

protected:
    void unloadSteps() override;

private:
    void buildControls();
    QString resultLine() const;

    std::unique_ptr<State> ownState_;
    State& state_;
};

} // namespace halvorn::column_workbench
