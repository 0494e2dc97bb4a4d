// The scan magnification adjustment window: gain and offset of the
// magnification circuit and of the scan generator, per magnification range, on
// both axes, adjusted in the instrument's scan magnification adjustment mode.
#pragma once

#include "link/status_connection.h"
#include "link/status_receiver.h"
#include "link/window_services.h"
#include "mag_table.h"
#include "platform/controls.h"
#include "range_values.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace halvorn::link {
class Colctl;
}
namespace halvorn::platform {
class Beep;
class MessageBox;
} // namespace halvorn::platform

namespace halvorn::larkspur {

class Form2 : public QWidget, public link::SemProcTarget {
    Q_OBJECT
public:
    explicit Form2(const link::WindowServices& services, QWidget* parent = nullptr);
    ~Form2() override;

    // The start routine, but for the single-instance test, which the program
    // makes before the window exists.
    void Form_Load();
    // Leaves the adjustment mode and ends the program; run when the window closes.
    void Form_Unload();

    void SemProc(int32_t& lval, int16_t& ival) override;

    // Buttons.
    void Cmdpreset_Click();
    void Cmdcansel_Click();
    void CmdMagPRE_Click();
    void CmdWavePRE_Click();
    void CmdMagCAN_Click();
    void CmdWaveCAN_Click();
    void Cmdscanreset_Click();
    void Magmode_Click();

    // Selections.
    void Optmode1_Click();
    void Optmode2_Click();
    void Optmode3_Click();
    // The click of the range options Optx1, Optx10, Optx100, Optx1000 (range 0..3).
    void Optx_Click(int16_t range);
    void CmbMag_Click();
    void cmbscan_Click();

    // The twelve entry boxes with their spin buttons, by box (Txthorgain ..
    // TxtWaveVERToff, in the order of entries()): Enter sends the typed value,
    // a spin button's change one step.
    enum class Group { Main, MagPanel, WavePanel };
    struct Entry {
        QLineEdit* box;
        platform::UpDown* spin;
        Group group;
        Quantity quantity;
    };
    const std::array<Entry, 12>& entries() const { return entries_; }
    void Entry_KeyPress(const Entry& entry, int16_t& KeyAscii);
    void Entry_Change(const Entry& entry);

    // The magnification table, and the range list of the range (Range1MagList ..
    // Range1000MagList).
    void MakeMagTable();
    void RangeMagList(int range);

    // The range data display (ShowMagData1 .. ShowScanData1000): selects the
    // range's option (running its click when it was not selected), runs the
    // range selection once more and shows the range's values of the target in
    // its labels. False when a library call failed and ended it.
    bool ShowRangeData(int16_t range, Target target);
    // The four boxes and all sixteen labels of the mode.
    bool ShowAllData();

    // Window state.
    int16_t AdjMode = 0; // 0 Mode1, 1 Mode2 (magnification circuit), 2 Mode3 (scan generator)
    int16_t MagRange = 0;
    int16_t ScanSpeedIndex = 0;
    int16_t SemResult = 0;
    int32_t LastMag = 0;
    int16_t HorGainSpin = 0;
    int16_t HorOffSpin = 0;
    int16_t VertGainSpin = 0;
    int16_t VertOffSpin = 0;

    // Controls.
    QGroupBox* FrmAdjmode;
    QRadioButton* Optmode1;
    QRadioButton* Optmode2;
    QRadioButton* Optmode3;
    QGroupBox* Frmrange;
    QRadioButton* Optx1;
    QRadioButton* Optx10;
    QRadioButton* Optx100;
    QRadioButton* Optx1000;
    QGroupBox* Frmmag;
    QComboBox* CmbMag;
    QPushButton* Magmode;
    QGroupBox* Frmscan;
    QComboBox* cmbscan;
    QPushButton* Cmdscanreset;

    QGroupBox* Frmvert;
    QLineEdit* Txtvertgain;
    QLineEdit* Txtvertoff;
    platform::UpDown* updVertgain;
    platform::UpDown* updVertoff;
    // Row headings x1, x10, x100, x1000.
    QLabel* Label10;
    QLabel* Label9;
    QLabel* Label8;
    QLabel* Label7;
    QLabel* Lblvertgain1;
    QLabel* Lblvertgain10;
    QLabel* Lblvertgain100;
    QLabel* Lblvertgain1000;
    QLabel* Lblvertoff1;
    QLabel* Lblvertoff10;
    QLabel* Lblvertoff100;
    QLabel* Lblvertoff1000;

    QGroupBox* Frmhor;
    QLineEdit* Txthorgain;
    QLineEdit* Txthoroff;
    platform::UpDown* updHorgain;
    platform::UpDown* updHoroff;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Lblhorgain1;
    QLabel* Lblhorgain10;
    QLabel* Lblhorgain100;
    QLabel* Lblhorgain1000;
    QLabel* Lblhoroff1;
    QLabel* Lblhoroff10;
    QLabel* Lblhoroff100;
    QLabel* Lblhoroff1000;

    QGroupBox* FraWaveAdj;
    QPushButton* CmdWavePRE;
    QPushButton* CmdWaveCAN;
    QGroupBox* FraWaveHOR;
    QLineEdit* TxtWaveHORgain;
    QLineEdit* TxtWaveHORoff;
    platform::UpDown* updWaveHORgain;
    platform::UpDown* updWaveHORoff;
    QGroupBox* FraWaveVERT;
    QLineEdit* TxtWaveVERTgain;
    QLineEdit* TxtWaveVERToff;
    platform::UpDown* updWaveVERTgain;
    platform::UpDown* updWaveVERToff;
    QLabel* Lblmess;

    QGroupBox* FraMagAdj;
    QPushButton* CmdMagPRE;
    QPushButton* CmdMagCAN;
    QGroupBox* FraMagHOR;
    QLineEdit* TxtMagHORgain;
    QLineEdit* TxtMagHORoff;
    platform::UpDown* updMagHORgain;
    platform::UpDown* updMagHORoff;
    QGroupBox* FraMagVERT;
    QLineEdit* TxtMagVERTgain;
    QLineEdit* TxtMagVERToff;
    platform::UpDown* updMagVERTgain;
    platform::UpDown* updMagVERToff;

    QPushButton* Cmdpreset;
    QPushButton* Cmdcansel;

    link::StatusConnection Winsock1;

    // Code selections that run the control's click handling.
    platform::OptionGroup& modeOptions() { return *modeGroup_; }
    platform::OptionGroup& rangeOptions() { return *rangeGroup_; }
    platform::ComboSelection& scanSelection() { return *scanSelection_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();

    // The entry into Mode2 (1) or Mode3 (2).
    void enterRangeMode(int16_t mode);

    // Reads a value into SemResult and shows SemResult in the box; a failed
    // read shows the value SemResult held before.
    void readIntoBox(QLineEdit* box, Target target, Quantity quantity, int16_t range,
                     int16_t speed);
    // The four boxes of the range table, for the mode.
    void fillRangeBoxes();
    // The instrument's scan-speed index into the list, running its click
    // handling when the entry changes.
    void selectInstrumentScanSpeed();

    // Magnification as the magnification box shows it.
    double shownMag() const;
    // Whether it lies within the range the mode adjusts: x10 in Mode1, the
    // selected range otherwise.
    bool shownMagInAdjustedRange() const;
    bool scanAtPhoto2() const;
    // Enabled state of the Mode1 panels, and of the range table with PRESET
    // and CANCEL.
    void enableMode1Panels(bool enabled);
    void enableRangeTable(bool enabled);
    // The panel enabling rule for the mode: the magnification test magOk (true
    // where a handler leaves it to the instrument's report) and the scan speed
    // index speed.
    void applyPanelRule(bool magOk, int speed);

    void highlightModeOption(QRadioButton* selected);

    // The target of an entry in the present mode; empty when it sends nothing.
    std::optional<Target> entryTarget(const Entry& entry) const;
    QLineEdit* entryBox(Group group, Quantity quantity) const;
    int16_t& spinValue(Quantity quantity);
    RangeLabels& rangeLabels(Quantity quantity);
    // The quantity's label of the selected range.
    QLabel* rangeLabel(Quantity quantity);
    std::array<QuantityDisplay, 4> rangeTable(std::array<Quantity, 4> order);

    link::Colctl& colctl_;
    platform::Beep& beep_;
    std::optional<MagTable> magTable_;
    platform::OptionGroup* modeGroup_;
    platform::OptionGroup* rangeGroup_;
    platform::ComboSelection* scanSelection_;
    std::array<Entry, 12> entries_{};
    // The value labels of each quantity by range, indexed by Quantity.
    std::array<RangeLabels, 4> rangeLabels_{};
};

} // namespace halvorn::larkspur
