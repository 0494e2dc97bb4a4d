// The preset window of both preset programs: the engineer sets the instrument
// to a table voltage and working distance, adjusts X and Y (spin buttons or
// typed values), and Store records them in the window's table, in the preset
// file and as the instrument's preset of that cell. frmStig (thistle32,
// stigmator) and frmAfc (fescue32, AFC alignment) are this window with their
// profiles (preset_tables.h).
//
// Store is enabled only at a table voltage with the measured working distance
// inside the selected row's window; it is disabled from start-up until the
// first voltage or working-distance event or an action of the engineer.
// Selections the window makes in code (the 6 mm option at load, the voltage
// option that follows the instrument's voltage) run the option's click, so a
// voltage option selected by the instrument's report sends that voltage back.
#pragma once

#include "link/status_connection.h"
#include "link/status_receiver.h"
#include "link/window_services.h"
#include "platform/controls.h"
#include "platform/profile.h"
#include "stigmator_presets/preset_tables.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace halvorn::stigmator_presets {

class frmData;

class PresetWindow : public QMainWindow, public link::SemProcTarget {
    Q_OBJECT
public:
    PresetWindow(const PresetProfile& profile, const link::WindowServices& services);
    ~PresetWindow() override;

    const PresetProfile& profile() const { return profile_; }

    // The start routine, but for the single-instance test, which the program
    // makes before the window exists.
    void Form_Load();

    void InitData();
    void ReadIniData();
    void DisplayData(int16_t intWdMode);
    void DisplayCheck(int16_t intWdMode);
    void CheckZsensor();
    void CheckAccv();
    void CheckStore();
    // thistle32's interpolation after a Store (Mode1 only).
    void CalcData();
    void SemProc(int32_t& lval, int16_t& ival) override;

    // Handlers.
    void optWd_Click(int index);
    void optAccv_Click(int index);
    void txtX_KeyPress(int16_t& KeyAscii);
    void txtY_KeyPress(int16_t& KeyAscii);
    void UpDown1_Change();
    void UpDown2_Change();
    void cmdStore_Click();
    void mnuModeMode1_Click();
    void mnuModeMode2_Click();
    void mnuToolData_Click();
    void cmdOLWobb_Click();
    void cmdOLReset_Click();
    void cmdStigReset_Click();
    void cmdAfcWobb_Click();

    // The preset table: X, Y and the stored flag of each cell, by WD row and
    // voltage row.
    struct PresetCell {
        int16_t X = 0;
        int16_t Y = 0;
        int16_t Stored = 0;
    };
    PresetCell& intPreset(int wd, int voltage);

    // Window state.
    int16_t intWdIndex = 0;
    int16_t intAccvIndex = 0;
    // Kept in 32 bits: a reported value beyond 16 bits must not wrap onto a
    // table voltage.
    int32_t intAccv = 0;
    int16_t intCurX = 0;
    int16_t intCurY = 0;
    int32_t intWdMeasured = 0;
    int16_t intMode = 0; // 0 Mode1, 1 Mode2
    int16_t hWndMgr = 0; // the low 16 bits of the manager's handle, sign-extended

    // Controls.
    std::array<QPushButton*, 3> topButtons{};
    QLabel* Label2;
    QLabel* lblAccv;
    QLabel* Label1;
    QLabel* lblWD;
    QGroupBox* fraWd;
    std::vector<QRadioButton*> optWd;
    QLabel* lblStigX;
    QLabel* lblStigY;
    std::vector<QRadioButton*> optAccv;
    std::vector<QLabel*> lblX;
    std::vector<QLabel*> lblY;
    std::vector<QCheckBox*> chkStore;
    QLineEdit* txtX;
    QLineEdit* txtY;
    platform::UpDown* UpDown1;
    platform::UpDown* UpDown2;
    QPushButton* cmdStore;
    QAction* mnuModeMode1 = nullptr;
    QAction* mnuModeMode2 = nullptr;
    QAction* mnuToolData;

    link::StatusConnection Winsock1;

    // The data window while it is loaded.
    frmData* dataWindow() const;
    platform::OptionGroup& wdOptions() { return *wdGroup_; }
    platform::OptionGroup& accvOptions() { return *accvGroup_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls(QWidget& client);
    void buildMenus();
    void connectHandlers();

    // Enter in a box: clamps the typed number to 0..4095 and sends it.
    void sendTyped(QLineEdit* box, Setter set);
    void step(const platform::UpDown* spin, Setter set);
    // The objective-lens wobbler through the manager's window.
    void switchOLWobbler();
    void topButton_Click(TopAction action);
    // Mode1 or Mode2: the check marks, the options of the interpolated rows
    // and the Store rule.
    void setMode(int16_t mode);
    // Writes a cell into the table (stored) and the file, as Store and
    // CalcData do: the file's writes wait for writeCells, which makes all of
    // a Store's in one rewrite.
    void recordCell(Cell cell, int16_t x, int16_t y);
    void writeCell(Cell cell, int16_t x, int16_t y);
    void writeCells();
    void presetCell(Cell cell);
    void afterStore();

    const PresetProfile& profile_;
    link::Colctl& colctl_;
    platform::Beep& beep_;
    platform::MessageBox& messageBox_;
    platform::WindowMessages& windowMessages_;
    platform::Profile& settings_;
    std::vector<PresetCell> preset_;
    platform::OptionGroup* wdGroup_;
    platform::OptionGroup* accvGroup_;
    QPointer<frmData> data_;
    // Events that arrive after the window has closed are dropped.
    bool closed_ = false;
    // Whether every write of the running Store reached the file.
    bool written_ = true;
    std::vector<platform::ProfileWrite> unwritten_;
};

// thistle32's window.
class frmStig final : public PresetWindow {
    Q_OBJECT
public:
    explicit frmStig(const link::WindowServices& services);
};

// fescue32's window.
class frmAfc final : public PresetWindow {
    Q_OBJECT
public:
    explicit frmAfc(const link::WindowServices& services);
};

} // namespace halvorn::stigmator_presets
