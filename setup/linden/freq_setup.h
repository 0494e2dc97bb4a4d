// linden: the mains frequency, 50 or 60 Hz, in adjust.ini.
#pragma once

#include "setup/setup_dialog.h"

#include <QRadioButton>
#include <array>

namespace halvorn::setup {

// Holds the choice as one index, which CFreqSetupApp sets before it hands the dialog over and
// reads again when it writes the settings.
class CFreqSetupDlg : public SetupDialog {
    Q_OBJECT
public:
    explicit CFreqSetupDlg(platform::MessageBox& messageBox, QWidget* parent = nullptr);

    // 0 = 50 Hz, 1 = 60 Hz, -1 none.
    int m_nFrequency = -1;

    // IDC_50HZ (1000) and IDC_60HZ (1001).
    std::array<QRadioButton*, 2> frequencies{};

protected:
    void DoDataExchange(bool save) override;

private:
    platform::OptionGroup* group_;
};

// Translates between the stored text and the dialog's index, so the dialog itself needs no access
// to the settings file.
class CFreqSetupApp : public SetupApp {
public:
    explicit CFreqSetupApp(const link::WindowServices& services,
                  DialogRunner runner = {});

protected:
    std::unique_ptr<SetupDialog> CreateDialog() override;
    void WriteSettings(SetupDialog& dialog, SettingsWriter& writer) override;
};

} // namespace halvorn::setup
