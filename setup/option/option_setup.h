// option: which hardware options, detectors and software option are
// installed, as "ON"/"OFF" flags in colmgr.ini and colctl.ini; starts harrow
// after a save with the keyboard or the stage installed.
#pragma once

#include "setup/setup_dialog.h"

#include <vector>

namespace halvorn::setup {

class COptionSetupDlg : public SetupDialog {
    Q_OBJECT
public:
    COptionSetupDlg(platform::MessageBox& messageBox, QWidget* parent = nullptr);

    // One member per check box: 1 checked, 0 not.
    int m_bOperationKeyboard = 0;
    int m_bBackscatteredDetector = 0;
    int m_bPhotoRecordingDevice = 0;
    int m_bCentaurus = 0;
    int m_bRobinson = 0;
    int m_bYag = 0;
    int m_bCathodoluminescence = 0;
    int m_bEmfAmplifier = 0;
    int m_bScanRotation = 0;
    int m_bMotorDriveStage = 0;
    int m_bCryoUnit = 0;
    int m_bTensileStage = 0;
    int m_bSignalSwitchingUnit = 0;
    int m_bHeatingStage = 0;
    int m_bInfraredCathodoluminescence = 0;
    int m_bLowVacuumDetector = 0;
    int m_bVideoGraphicPrinter = 0;
    int m_bQuilletView = 0;
    int m_bSpecimenHolderIc = 0;

    // Without the signal switching unit at most one signal detector: the
    // first checked one in the order of priority stays, the others are
    // cleared. False when no detector is checked.
    bool KeepFirstDetector();

    // Click handlers.
    void OnSignalSwitchingUnit();
    void OnCentaurus();
    void OnRobinson();
    void OnYag();
    void OnCathodoluminescence();
    void OnEmfAmplifier();
    void OnInfraredCathodoluminescence();
    void OnLowVacuumDetector();

protected:
    void DoDataExchange(bool save) override;

private:
    // Clears every signal detector but this one.
    void keepOnly(int COptionSetupDlg::*detector);
    // A click on a signal detector: once checked, without the signal switching
    // unit it is the only one; with the unit only `excluded` is cleared.
    void onSignalDetector(int COptionSetupDlg::*clicked, int COptionSetupDlg::*excluded = nullptr);

    std::vector<QCheckBox*> boxes_; // in the order of the table of options
};

class COptionSetupApp : public SetupApp {
public:
    explicit COptionSetupApp(const link::WindowServices& services, DialogRunner runner = {});

protected:
    std::unique_ptr<SetupDialog> CreateDialog() override;
    void WriteSettings(SetupDialog& dialog, SettingsWriter& writer) override;
    void AfterWrite(SetupDialog& dialog) override;

private:
    StartProgram startProgram_;
};

} // namespace halvorn::setup
