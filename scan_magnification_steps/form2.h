// The scan magnification step procedure window: eleven steps, one frame each,
// leading the engineer through the scan magnification adjustment; each step
// selects its own adjustment mode (step index + 10), shows its instruction
// text and values, and enables its controls only in the setting it calls for.
#pragma once

#include "form1.h"
#include "link/status_connection.h"
#include "link/window_services.h"
#include "platform/controls.h"
#include "scan_magnification/mag_table.h"
#include "scan_magnification/range_values.h"
#include "step_texts.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace halvorn::platform {
class Beep;
class Profile;
} // namespace halvorn::platform

namespace halvorn::larkspur4 {

using larkspur::Quantity;
using larkspur::Target;

class Form2 : public QMainWindow, public link::SemProcTarget {
    Q_OBJECT
public:
    // fontFile: the file whose presence chooses Japanese instruction texts.
    explicit Form2(const link::WindowServices& services, QString fontFile = japaneseFontFile());
    ~Form2() override;

    void Form_Load();
    void Form_Unload();

    // Public methods of the window.
    void Range10MagList();
    void SetMagRange(int16_t range);
    void InitStep(int16_t step);
    void CheckAdjustEn();
    // False when a read failed and ended it.
    bool DisplayData(int16_t step);
    void SemProc(int32_t& lval, int16_t& ival) override;

    // Handlers.
    void CmbMag_Click();
    void CmbScan_Click();
    void ChkSrt_Click();
    void CmdAdjust_Click();
    void CmdScan1_Click(int16_t index);
    void CmdStore_Click(int16_t index);
    void CmdReset_Click(int16_t index);
    void CmdScanReset_Click();
    void DATA_Click();
    void STEP_Click(int16_t index);
    void CmdBack_Click();
    void CmdNext_Click();
    void Timer1_Timer();
    // The range options of steps 2, 3 and 10 (step index 1, 2 or 9).
    void StepOpt_Click(int16_t step, int16_t index);
    void cmdCalc_Click();
    void Step7CalcUpDown_Change();

    // The seventeen value boxes with their spin buttons.
    struct Entry {
        int16_t step;
        QLineEdit* box;
        platform::UpDown* spin;
        Target target;
        Quantity quantity;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    void Entry_KeyPress(const Entry& entry, int16_t& KeyAscii);
    void Entry_Change(const Entry& entry);

    // The preset data window while it is open.
    Form1* dataWindow() const { return data_; }

    // Window state.
    int16_t StepNo = 0;
    int16_t JpText = 0;
    int16_t MagRange = 0;
    int16_t ScanSpeed = 0;
    int32_t MagValue = 0;
    int16_t LastResult = 0;
    double CurSize = 0;
    int16_t HorGainValue = 0;
    int16_t HorOffsetValue = 0;
    int16_t VertGainValue = 0;
    int16_t VertOffsetValue = 0;
    int16_t CalcValue = 0;

    // Controls.
    QComboBox* CmbMag;
    QComboBox* CmbScan;
    QPushButton* CmdScanReset;
    QPushButton* CmdAdjust;
    std::array<QGroupBox*, StepCount> frame1{};
    std::array<QPushButton*, StepCount> CmdStore{};
    std::array<QPushButton*, StepCount> CmdReset{};
    QPlainTextEdit* Info;
    QPushButton* CmdBack;
    QPushButton* CmdNext;
    QCheckBox* ChkSrt;
    std::array<QPushButton*, 3> CmdScan1{};
    QLabel* lblStep7_1;
    QLabel* lblStep7_2;
    QLabel* lblStep7_3;
    QLineEdit* txtSize;
    platform::UpDown* Step7CalcUpDown;
    QPushButton* cmdCalc;
    std::array<QAction*, 10> STEP{};
    QAction* DATA;
    QTimer Timer1;
    link::StatusConnection Winsock1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A step's frame of controls, built by buildFrame.
    struct RangeRow {
        platform::OptionGroup* options = nullptr;
        // Per range: the labels of the quantities the step shows per range.
        std::array<QLabel*, larkspur::RangeCount> gain{};
        std::array<QLabel*, larkspur::RangeCount> offset{};
    };
    // One value the step shows: read with the quantity's getter at a range and
    // speed, into a box or label.
    struct Read {
        QWidget* into;
        Target target;
        Quantity quantity;
        int16_t range;
        int16_t speed;
    };

    void buildMenus();
    void buildControls(QWidget& client);
    void buildStepFrame(int16_t step, QWidget& client);
    void connectHandlers();

    // The trigger's move to step t: discard, frame, InitStep.
    void changeStep(int16_t t);
    // The values a step shows, in order; its per-range labels first.
    std::vector<Read> stepReads(int16_t step) const;
    std::vector<Read> rangeLabelReads(int16_t step) const;
    // Runs the reads; a failing one ends them when stopOnFailure, else leaves
    // its control and the next runs. False when one failed.
    bool runReads(const std::vector<Read>& reads, bool stopOnFailure);
    // The result of an entry's set or step: kept, a beep unless exactly 1.
    void entryDone(const Entry& entry, std::optional<int16_t> result);
    // Copies Step7_vgain into lblStep7_1.
    void copyStep7Value();

    double shownMag() const;
    void enable(const std::vector<QWidget*>& controls, bool enabled);
    // The step's boxes, spin buttons, Store and Reset.
    std::vector<QWidget*> adjustSet(int16_t step) const;
    QLineEdit* box(const char* name) const;
    platform::UpDown* spin(const char* name) const;
    int16_t& stepped(Quantity quantity);

    link::Colctl& colctl_;
    platform::Beep& beep_;
    const platform::Profile& profile_;
    QString fontFile_;
    std::optional<larkspur::MagTable> magTable_;
    platform::ComboSelection* scanSelection_ = nullptr;
    std::array<RangeRow, StepCount> rangeRows_{};
    std::vector<Entry> entries_;
    QPointer<Form1> data_;
};

} // namespace halvorn::larkspur4
