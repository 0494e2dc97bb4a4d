// The BEIW detector adjustment window: adjust mode, signal, filter channel,
// gain range, suppress value and offset, shadow level, spot size, a fixed
// contrast, and Preset of the adjusted detector data. It follows the
// instrument through the status events of its codes.
#pragma once

#include "link/status_connection.h"
#include "link/status_receiver.h"
#include "link/window_services.h"
#include "platform/controls.h"

#include <QWidget>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace halvorn::madder32 {

// The suppress offset as the window writes it: upper-case hexadecimal without
// leading zeros followed by "h", a negative value as "-", the digits of its
// magnitude and "h" (0 "0h", 255 "FFh", -256 "-100h").
QString suppressText(int32_t value);

// What a mode option does after it has set the mode (in the order of the
// members): which frames it enables, what it presses, and the signal and
// channel it selects.
struct ModeStep {
    int16_t mode;         // sem_SetBeiAdjustMode, and AdjustMode
    bool shadow;          // fraShadow enabled
    bool gain;            // fragain enabled
    bool pressRangeH;     // Range H pressed, its full handler
    bool suppressLabels;  // "500h" and "B00h" enabled
    bool pressB00;        // "B00h" pressed, its full handler
    bool presetOff;       // cmdPreset disabled (else left as it is)
    bool signalFrame;     // FraSig1 enabled (after the signal selection)
    int16_t signal;       // sem_SetIms argument: 2 TOPO, 3 COMPO, 4 SHADOW
    bool selectBeforeIms; // the signal option is selected before sem_SetIms
    bool filterFrame;     // Frafilter enabled
    bool readFilter;      // the instrument's channel read and selected
};
// Mode1 .. Mode4, then Normal (the options Option1 .. Option5).
extern const std::array<ModeStep, 5> ModeSteps;

class frmBeiwAdj : public QWidget, public link::SemProcTarget {
    Q_OBJECT
public:
    explicit frmBeiwAdj(const link::WindowServices& services, QWidget* parent = nullptr);
    ~frmBeiwAdj() override;

    // The start routine.
    void Form_Load();
    // Closes the detector adjustment mode; run when the window closes.
    void Form_Unload();

    void SemProc(int32_t& lval, int16_t& ival) override;

    // Mode options: Option1 .. Option4 are Mode1 .. Mode4 (index 0..3),
    // Option5 Normal (index 4).
    void Mode_Click(int index);
    // Signal options TOPO, COMPO, SHADOW (index 0..2).
    void Signal_Click(int index);
    // Channel options CH1 .. CH4 (index 0..3).
    void Optch_Click(int index);
    void cmdRangeH_Click();
    void cmdRangeL_Click();
    void cmdSupp500_Click();
    void cmdSuppB00_Click();
    void hsbSpr_Change();
    void hsbspot_Change();
    void updShadow_Change();
    void cmdCont_Click();
    void cmdPreset_Click();
    void cmdClose_Click();

    int16_t AdjustMode = 0;

    QGroupBox* fraAdjust;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QRadioButton* Option5;
    QGroupBox* FraSig1;
    QRadioButton* Option6;
    QRadioButton* Option7;
    QRadioButton* Option8;
    QGroupBox* Frafilter;
    std::array<QRadioButton*, 4> Optch{};
    QGroupBox* fraShadow;
    QLineEdit* txtShadow;
    platform::UpDown* updShadow;
    QGroupBox* fragain;
    QLabel* lblrengeL;
    QLabel* lblrengeH;
    QPushButton* cmdRangeL;
    QPushButton* cmdRangeH;
    QGroupBox* fraSuppress;
    QLabel* Lbl500h;
    QLabel* LblB00h;
    QPushButton* cmdSupp500;
    QPushButton* cmdSuppB00;
    QLineEdit* txtSprText;
    QScrollBar* hsbSpr;
    QGroupBox* fraSpot;
    QLabel* lblspot;
    QScrollBar* hsbspot;
    QGroupBox* fraCont;
    QPushButton* cmdCont;
    QPushButton* cmdPreset;
    QPushButton* cmdClose;

    link::StatusConnection Winsock1;

    platform::OptionGroup& modeOptions() { return *modeGroup_; }
    platform::OptionGroup& signalOptions() { return *signalGroup_; }
    platform::OptionGroup& channelOptions() { return *channelGroup_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    // The instrument's channel selected: 1, 2, 3 CH2..CH4, any other CH1. A
    // failed read selects nothing.
    void readAndSelectFilter(bool mode1PresetRule);
    void highlightOnly(std::initializer_list<QWidget*> group, QWidget* selected);

    link::Colctl& colctl_;
    platform::Beep& beep_;
    platform::OptionGroup* modeGroup_;
    platform::OptionGroup* signalGroup_;
    platform::OptionGroup* channelGroup_;
};

} // namespace halvorn::madder32
