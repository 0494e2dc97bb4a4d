// harrow: the serial ports of the operation keyboard and the motor drive
// stage, in colmgr.ini.
#pragma once

#include "setup/setup_dialog.h"

#include <QRadioButton>
#include <array>

namespace halvorn::setup {

class CPortSetupDlg : public SetupDialog {
    Q_OBJECT
public:
    CPortSetupDlg(platform::Profile& profile, platform::MessageBox& messageBox,
                  QWidget* parent = nullptr);

    // Index of the checked port of each group (0 = COM 1 ... 3 = COM 4), -1 for none.
    int m_nKeyboardPort = -1;
    int m_nStagePort = -1;

    void OnInitDialog() override;

    // Controls, named by their ids: IDC_KEYBOARD_COM1..4 (1000-1003),
    // IDC_STAGE_COM1..4 (1004-1007).
    std::array<QRadioButton*, 4> keyboardPorts{};
    std::array<QRadioButton*, 4> stagePorts{};

protected:
    void DoDataExchange(bool save) override;

private:
    platform::Profile& profile_;
    platform::OptionGroup* keyboardGroup_;
    platform::OptionGroup* stageGroup_;
};

class CPortSetupApp : public SetupApp {
public:
    explicit CPortSetupApp(const link::WindowServices& services, DialogRunner runner = {});

protected:
    std::unique_ptr<SetupDialog> CreateDialog() override;
    void WriteSettings(SetupDialog& dialog, SettingsWriter& writer) override;
};

} // namespace halvorn::setup
