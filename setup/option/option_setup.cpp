/*
 * Shows a check box for each optional device and keeps the answers as ON or OFF in two settings
 * files. The Flags table drives it all: the constructor builds the boxes from it, CreateDialog
 * reads the flags into the dialog's members, DoDataExchange passes them between members and boxes,
 * and WriteSettings writes them out. The click handlers change the members and then refresh the
 * boxes, so that the detectors keep to their rule about which may stand together. After the write,
 * the port setup is started if a device that uses a port is installed.
 */
#include "option_setup.h"

#include <QGroupBox>
#include <array>
#include <map>

namespace halvorn::setup {

namespace {

using Dlg = COptionSetupDlg;

// One option: its check box and where its flag is kept.
struct OptionFlag {
    // Ties the row to its place in DialogOrder, so it has to be unique in the table.
    int id;
    const char* name; // the check box's object name
    const char* text;
    // Points at the dialog's member for this flag, so that one loop can read or set all the
    // options.
    int Dlg::*member;
    const char* file;
    const char* section;
    const char* key;
    // Dialog units; a few boxes are wider or higher than drawn, so that their
    // texts fit in the suite font.
    int left, top, width, height;
    void (Dlg::*onClick)(); // null for the boxes without a handler
};

const QString ManagerFile = QStringLiteral("colmgr.ini");

const SetupText Text{"COptionSetupDlg", QStringLiteral("option"), QStringLiteral("Option Setup"),
                     QStringLiteral("Option setup was completed."), QSize(277, 213)};

// In the order the flags are written.
constexpr std::array<OptionFlag, 19> Flags{{
    {1020, "IDC_VIDEO_GRAPHIC_PRINTER", "Video Graphic Printer", &Dlg::m_bVideoGraphicPrinter,
     "colctl.ini", "Option", "VGP", 105, 50, 85, 10, nullptr},
    {1021, "IDC_QUILLET_VIEW", "Quillet View", &Dlg::m_bQuilletView, "colctl.ini", "Option", "QLV",
     105, 75, 55, 10, nullptr},
    {1000, "IDC_OPERATION_KEYBOARD", "Operation Keyboard", &Dlg::m_bOperationKeyboard, "colmgr.ini",
     "OKB", "OKB", 10, 10, 80, 8, nullptr},
    {1002, "IDC_PHOTO_RECORDING_DEVICE", "Photo Recording Device", &Dlg::m_bPhotoRecordingDevice,
     "colmgr.ini", "PRD", "PRD", 105, 10, 95, 10, nullptr},
    {1008, "IDC_SCAN_ROTATION", "Scan Rotation", &Dlg::m_bScanRotation, "colmgr.ini", "SRT", "SRT",
     210, 10, 62, 8, nullptr},
    {1009, "IDC_MOTOR_DRIVE_STAGE", "Motor Drive Stage", &Dlg::m_bMotorDriveStage, "colmgr.ini",
     "STAGE", "STAGE", 10, 30, 75, 8, nullptr},
    {1011, "IDC_TENSILE_STAGE", "Tensile Stage", &Dlg::m_bTensileStage, "colmgr.ini", "TSLD",
     "TSLD", 105, 30, 60, 8, nullptr},
    {1015, "IDC_HEATING_STAGE", "Heating Stage", &Dlg::m_bHeatingStage, "colmgr.ini", "HS", "HS",
     210, 30, 62, 8, nullptr},
    {1010, "IDC_CRYO_UNIT", "Cryo Unit", &Dlg::m_bCryoUnit, "colmgr.ini", "CRU", "CRU", 10, 50, 45,
     8, nullptr},
    {1024, "IDC_SPECIMEN_HOLDER_IC", "Specimen Holder for IC", &Dlg::m_bSpecimenHolderIc,
     "colmgr.ini", "SHIC", "SHIC", 210, 45, 62, 16, nullptr},
    {1014, "IDC_SIGNAL_SWITCHING_UNIT", "Signal Switching Unit", &Dlg::m_bSignalSwitchingUnit,
     "colmgr.ini", "SSU", "SSU", 10, 95, 85, 8, &Dlg::OnSignalSwitchingUnit},
    {1001, "IDC_BACKSCATTERED_DETECTOR", "Backscattered Electron Detector",
     &Dlg::m_bBackscatteredDetector, "colmgr.ini", "DETECTOR", "BEIW", 10, 70, 80, 16, nullptr},
    {1003, "IDC_CENTAURUS", "Centaurus", &Dlg::m_bCentaurus, "colmgr.ini", "DETECTOR", "BEIC", 10,
     114, 55, 8, &Dlg::OnCentaurus},
    {1004, "IDC_ROBINSON", "Robinson", &Dlg::m_bRobinson, "colmgr.ini", "DETECTOR", "BEIR", 105,
     116, 50, 8, &Dlg::OnRobinson},
    {1005, "IDC_YAG", "YAG", &Dlg::m_bYag, "colmgr.ini", "DETECTOR", "BEIY", 210, 115, 30, 8,
     &Dlg::OnYag},
    {1006, "IDC_CATHODOLUMINESCENCE", "Cathodoluminescence", &Dlg::m_bCathodoluminescence,
     "colmgr.ini", "DETECTOR", "CLD", 10, 135, 88, 8, &Dlg::OnCathodoluminescence},
    {1016, "IDC_INFRARED_CATHODOLUMINESCENCE", "Infrared Cathodoluminescence",
     &Dlg::m_bInfraredCathodoluminescence, "colmgr.ini", "DETECTOR", "CLDIR", 105, 135, 120, 8,
     &Dlg::OnInfraredCathodoluminescence},
    {1007, "IDC_EMF_AMPLIFIER", "Electromotive Force Amplifier", &Dlg::m_bEmfAmplifier,
     "colmgr.ini", "DETECTOR", "EMF", 10, 150, 80, 20, &Dlg::OnEmfAmplifier},
    {1018, "IDC_LOW_VACUUM_DETECTOR", "Low Vacuum Secondary Electron Detector",
     &Dlg::m_bLowVacuumDetector, "colmgr.ini", "DETECTOR", "LVSE", 105, 155, 155, 10,
     &Dlg::OnLowVacuumDetector},
}};

// The order of the controls in the dialog (and of the focus through them).
constexpr std::array<int, 19> DialogOrder{1000, 1002, 1008, 1009, 1011, 1015, 1010,
                                          1020, 1024, 1021, 1001, 1014, 1003, 1004,
                                          1005, 1006, 1016, 1007, 1018};

// The signal detectors, in their order of priority: without the signal
// switching unit only one may be installed.
constexpr std::array<int Dlg::*, 7> Detectors{&Dlg::m_bCentaurus,
                                              &Dlg::m_bRobinson,
                                              &Dlg::m_bYag,
                                              &Dlg::m_bCathodoluminescence,
                                              &Dlg::m_bInfraredCathodoluminescence,
                                              &Dlg::m_bEmfAmplifier,
                                              &Dlg::m_bLowVacuumDetector};

// The id has to be in Flags. Running past the loop is undefined behaviour, so an id added to
// DialogOrder needs its row in the table as well.
const OptionFlag& flagOf(int id) {
    for (const OptionFlag& flag : Flags)
        if (flag.id == id)
            return flag;
    Q_UNREACHABLE();
}

} // namespace

COptionSetupDlg::COptionSetupDlg(platform::MessageBox& messageBox, QWidget* parent)
    : SetupDialog(Text, messageBox, parent) {
    placeButtons({80, 195, 50, 14}, {146, 195, 50, 14});
    // The frame round the signal detectors, below every other control.
    platform::FormBuilder form = formBuilder();
    form.frame("IDC_DETECTORS", QString(), {5, 100, 265, 80})->lower();
    // Sized beforehand because the boxes are made in dialog order but stored by table row: id 1000
    // is made first and goes to index 2.
    boxes_.resize(Flags.size());
    for (const int id : DialogOrder) {
        // This has to stay a reference into Flags: the row index below is the distance of its
        // address from the start of the table, which a copy would not give.
        const OptionFlag& flag = flagOf(id);
        auto* box = form.add(new CheckBox(QString::fromLatin1(flag.text), this), flag.name,
                             {flag.left, flag.top, flag.width, flag.height});
        // The clicked signal comes from the user's click and not from setChecked, so a handler
        // that refreshes the boxes does not set off further handlers.
        if (flag.onClick)
            connect(box, &QCheckBox::clicked, this, [this, on = flag.onClick] { (this->*on)(); });
        boxes_[std::size_t(&flag - Flags.data())] = box;
    }
}

// Box i belongs to row i of Flags. Saving stores exactly 0 or 1, which the comparisons with 1 in
// KeepFirstDetector and WriteSettings rely on.
void COptionSetupDlg::DoDataExchange(bool save) {
    for (std::size_t i = 0; i < Flags.size(); ++i) {
        int& value = this->*Flags[i].member;
        if (save)
            value = boxes_[i]->isChecked() ? 1 : 0;
        else
            boxes_[i]->setChecked(value != 0);
    }
}

// Changes the members only; the boxes show it after the caller's UpdateData(false).
void COptionSetupDlg::keepOnly(int Dlg::*detector) {
    for (int Dlg::*other : Detectors)
        if (other != detector)
            this->*other = 0;
}

// The order of Detectors decides: with Robinson and YAG both set, Robinson stays and YAG is
// cleared. True means that a detector was found, even if no other had to be cleared; false means
// that none is set.
bool COptionSetupDlg::KeepFirstDetector() {
    for (int Dlg::*first : Detectors) {
        if (this->*first == 1) {
            keepOnly(first);
            return true;
        }
    }
    return false;
}

// Here the detector just clicked wins, whatever its priority. Without the switching unit, checking
// YAG while Robinson is checked clears Robinson; with the unit both stay, and only the excluded
// detector, if one is given, is cleared.
void COptionSetupDlg::onSignalDetector(int Dlg::*clicked, int Dlg::*excluded) {
    // The members have to take over the boxes first, or the tests below would judge the state
    // before the click.
    UpdateData(true);
    // Unchecking a detector cannot break the rule, so there is nothing to clear.
    if (!(this->*clicked))
        return;
    if (!m_bSignalSwitchingUnit)
        keepOnly(clicked);
    else if (excluded)
        this->*excluded = 0;
    UpdateData(false);
}

// Checking the unit only loosens the rule. Unchecking it may leave several detectors set, and then
// the first in priority is kept, as no detector was clicked that could decide.
void COptionSetupDlg::OnSignalSwitchingUnit() {
    UpdateData(true);
    if (m_bSignalSwitchingUnit)
        return;
    if (KeepFirstDetector())
        UpdateData(false);
}

void COptionSetupDlg::OnCentaurus() {
    onSignalDetector(&Dlg::m_bCentaurus);
}

void COptionSetupDlg::OnRobinson() {
    onSignalDetector(&Dlg::m_bRobinson);
}

void COptionSetupDlg::OnYag() {
    onSignalDetector(&Dlg::m_bYag);
}

void COptionSetupDlg::OnEmfAmplifier() {
    onSignalDetector(&Dlg::m_bEmfAmplifier);
}

void COptionSetupDlg::OnLowVacuumDetector() {
    onSignalDetector(&Dlg::m_bLowVacuumDetector);
}

// The two cathodoluminescence detectors exclude each other, with the signal
// switching unit too.
void COptionSetupDlg::OnCathodoluminescence() {
    onSignalDetector(&Dlg::m_bCathodoluminescence, &Dlg::m_bInfraredCathodoluminescence);
}

// Between these two the last click wins, while CreateDialog prefers the other one when the file
// has both ON.
void COptionSetupDlg::OnInfraredCathodoluminescence() {
    onSignalDetector(&Dlg::m_bInfraredCathodoluminescence, &Dlg::m_bCathodoluminescence);
}

COptionSetupApp::COptionSetupApp(const link::WindowServices& services, DialogRunner runner)
    : SetupApp(Text, ManagerFile, services, std::move(runner)),
      startProgram_(services.startProgram) {}

std::unique_ptr<SetupDialog> COptionSetupApp::CreateDialog() {
    auto dialog = std::make_unique<COptionSetupDlg>(messageBox());
    // Each file read once for all of its flags.
    std::map<QString, platform::ProfileReader> files;
    for (const OptionFlag& flag : Flags) {
        const QString name = QString::fromLatin1(flag.file);
        // A reader is made only when its file name first turns up, so the 19 rows need two.
        // References into a map stay valid when more entries are added.
        const platform::ProfileReader& file =
            files.try_emplace(name, profile(), name).first->second;
        // Only the exact text "ON" counts as installed; a missing key reads as OFF.
        const bool on =
            file.readString(QString::fromLatin1(flag.section), QString::fromLatin1(flag.key),
                            QStringLiteral("OFF")) == u"ON";
        dialog.get()->*flag.member = on ? 1 : 0;
    }
    // With the cathodoluminescence detector installed the infrared one counts
    // as not installed: the two exclude each other.
    if (dialog->m_bCathodoluminescence)
        dialog->m_bInfraredCathodoluminescence = 0;
    // The files may hold a combination that the dialog would not allow, so the rule is applied
    // before the boxes are filled: with YAG and EMF both ON and no unit, YAG stays.
    if (!dialog->m_bSignalSwitchingUnit)
        dialog->KeepFirstDetector();
    return dialog;
}

// Writes every flag, changed or not, so a cleared option is stored as OFF rather than left at its
// former text.
void COptionSetupApp::WriteSettings(SetupDialog& dialog, SettingsWriter& writer) {
    const auto& options = static_cast<const COptionSetupDlg&>(dialog);
    for (const OptionFlag& flag : Flags)
        writer.write(QString::fromLatin1(flag.file), QString::fromLatin1(flag.section),
                     QString::fromLatin1(flag.key),
                     options.*flag.member == 1 ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void COptionSetupApp::AfterWrite(SetupDialog& dialog) {
    // The serial port setup reads the keyboard and stage flags just written.
    // Whether it starts is not reported.
    const auto& options = static_cast<const COptionSetupDlg&>(dialog);
    // One of the two devices is enough. With neither installed, the port setup would have all its
    // port buttons disabled.
    if (options.m_bOperationKeyboard == 1 || options.m_bMotorDriveStage != 0)
        startProgram_(QStringLiteral("harrow"), {}, platform::WindowState::Show);
}

} // namespace halvorn::setup
