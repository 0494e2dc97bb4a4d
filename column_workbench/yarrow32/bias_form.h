// The gun bias adjustment window: the monitor of accelerating voltage, load
// current and bias; the automatic gun bias at one of eleven voltages, each
// with its target load current, or at all of them in turn (the sequence that
// the one-second timer advances); bias coarse and fine set or stepped by
// hand; the voltage switch, AGC and Preset; a result line for every preset and
// every finished automatic gun bias.
#pragma once

#include "column_workbench/forms/workbench_form.h"
#include "platform/controls.h"

#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace halvorn::column_workbench {

class BIAS_FORM : public WorkbenchForm {
    Q_OBJECT
public:
    explicit BIAS_FORM(const link::WindowServices& services);
    ~BIAS_FORM() override;

    // The eleven adjustment voltages, in the order of the sequence and of the
    // voltage list, with the target box's first text and the limits of its
    // spin button.
    struct Row {
        int16_t volts;
        const char* caption;
        const char* target;
        int upper;
        int lower;
    };
    static constexpr int Rows = 11;
    static const std::array<Row, Rows> Voltages;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;
    void Timer1_Timer();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // The start buttons Command4..Command14: row 0 is 30 kV.
    void Start_Click(int row);
    void Command15_Click();
    void Command16_Click();
    void Command17_Click();
    void Combo1_Click();
    // The target spin buttons upd1..upd11: row 0 is 30 kV.
    void Target_Change(int row);
    void upd12_Change();
    void upd13_Change();

    void StoreData();
    uint8_t CheckBiasAccv();
    void CheckHT();
    QString JudgeBias();

    int16_t BiasCrs = 0;
    int16_t BiasFine = 0;
    // 0 idle, 1..12 the step of the sequence that the next tick may run.
    int16_t AutoStep = 0;
    uint8_t AgbPending = 0;
    uint8_t StopRequest = 0;
    uint8_t StopFlag = 0;

    QTimer Timer1;

    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label3;
    QLineEdit* Text3;
    QLabel* Label4;
    QLineEdit* Text4;
    QLabel* Label11;
    QLineEdit* Text20;
    QGroupBox* Frame2;
    // Command4..Command14, Text5..Text15, upd1..upd11.
    std::array<QPushButton*, Rows> startButtons{};
    std::array<QLineEdit*, Rows> targetBoxes{};
    std::array<platform::UpDown*, Rows> targetSpins{};
    QPushButton* Command1;
    QPushButton* Command3;
    QGroupBox* Frame3;
    QLabel* Label10;
    QComboBox* Combo1;
    QLabel* Label6;
    QLineEdit* Text16;
    platform::UpDown* upd12;
    QLineEdit* Text18;
    QPushButton* Command16;
    QLabel* Label7;
    QLineEdit* Text17;
    platform::UpDown* upd13;
    QLineEdit* Text19;
    QPushButton* Command17;
    QPushButton* Command15;
    QPushButton* Command2;
    QLabel* Label5;
    QListWidget* List1;
    QLabel* Label9;

private:
    void buildControls();
    void showBias();
    // Bias coarse (when told) and fine one step up and one back.
    void stepBiasBothWays(bool coarseToo);
    // A bias spin button's step, only at an adjustment voltage.
    void stepBias(const platform::UpDown* spin, void (sem_func::SemFunc::*setRel)(int16_t));
    void finishAgb();
    QString resultLine();
    // The bias that a Set button sends; a text that is no number beeps.
    std::optional<int16_t> setValue(const QLineEdit* box);
};

} // namespace halvorn::column_workbench
