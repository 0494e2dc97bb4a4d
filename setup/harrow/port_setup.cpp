/*
 * Lets the user pick one of four serial ports for each of two devices and keeps the choice as text
 * in the settings file. CreateDialog turns the stored texts into indices on the dialog's members,
 * DoDataExchange passes them between the members and the radio groups, and WriteSettings turns
 * them back into texts. The two Device constants give the shared helpers their section, flag and
 * controls, so both devices take the same path.
 */
#include "port_setup.h"

#include <QGroupBox>
#include <QStringList>

namespace halvorn::setup {

namespace {

const QString SettingsFile = QStringLiteral("colmgr.ini");

const SetupText Text{"CPortSetupDlg", QStringLiteral("harrow"), QStringLiteral("COM Port Setting"),
                     QStringLiteral("COM Port setup was completed."), QSize(162, 113)};

// A port's position here is the index used throughout, and it has to match the order of the radio
// buttons: COM3 is index 2, the third button.
const QStringList PortTexts{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                            QStringLiteral("COM4")};

// Exact text only; anything else counts as the key's default.
int portIndex(const QString& text, int fallback) {
    // The comparison is case-sensitive and gives -1 when nothing matches: "COM3" returns 2, "com3"
    // or "COM5" the fallback.
    const auto i = PortTexts.indexOf(text);
    return i >= 0 ? int(i) : fallback;
}

// One device: its section, the flag that says it is installed, its default
// port, its group box and the ids of its radio buttons.
struct Device {
    const char* section;
    const char* flag;
    const char* defaultPort;
    const char* frameText;
    int frameTop;
    const char* idPrefix;
};

// Each frame is 35 units high, so the two span 5 to 40 and 45 to 80 and end above the push buttons
// at 92.
constexpr Device Keyboard{"OKB", "OKB", "COM2", "Operation Keyboard", 5, "IDC_KEYBOARD_COM"};
constexpr Device Stage{"STAGE", "STAGE", "COM3", "Motor Drive Stage", 45, "IDC_STAGE_COM"};

// The group box and the four radio buttons of one device, at their template
// places (dialog units); the frame lies below every other control.
void buildGroup(platform::FormBuilder form, const Device& device,
                std::array<QRadioButton*, 4>& buttons, platform::OptionGroup& group) {
    form.frame("", QString::fromLatin1(device.frameText), {5, device.frameTop, 150, 35})->lower();
    // Ids and captions count from 1, i from 0: i = 2 gives the id ending in COM3, the caption "COM
    // 3" and the left edge 80.
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = device.idPrefix + QByteArray::number(i + 1);
        QRadioButton* button = form.option(name.constData(), QStringLiteral("COM %1").arg(i + 1),
                                           {10 + 35 * i, device.frameTop + 15, 35, 10});
        group.add(button, {});
        buttons[i] = button;
    }
}

bool installed(const platform::ProfileReader& settings, const Device& device) {
    return settings.readString(QString::fromLatin1(device.section),
                               QString::fromLatin1(device.flag), QStringLiteral("OFF")) == u"ON";
}

// The default serves twice, for a missing key and for an unknown text: a keyboard port stored as
// "COM9" gives 1, the index of COM2.
int readPort(const platform::ProfileReader& settings, const Device& device) {
    const QString fallback = QString::fromLatin1(device.defaultPort);
    return portIndex(
        settings.readString(QString::fromLatin1(device.section), QStringLiteral("PORT"), fallback),
        portIndex(fallback, -1));
}

// An index of -1, no port chosen, writes nothing.
void writePort(SettingsWriter& writer, const Device& device, int index) {
    if (index >= 0 && index < PortTexts.size())
        writer.write(SettingsFile, QString::fromLatin1(device.section), QStringLiteral("PORT"),
                     PortTexts[index]);
}

} // namespace

CPortSetupDlg::CPortSetupDlg(platform::Profile& profile, platform::MessageBox& messageBox,
                             QWidget* parent)
    : SetupDialog(Text, messageBox, parent), profile_(profile),
      keyboardGroup_(new platform::OptionGroup(platform::SelectRun::OnChange, this)),
      stageGroup_(new platform::OptionGroup(platform::SelectRun::OnChange, this)) {
    placeButtons({31, 92, 42, 14}, {89, 92, 42, 14});
    buildGroup(formBuilder(), Keyboard, keyboardPorts, *keyboardGroup_);
    buildGroup(formBuilder(), Stage, stagePorts, *stageGroup_);
}

void CPortSetupDlg::DoDataExchange(bool save) {
    exchangeRadio(*keyboardGroup_, m_nKeyboardPort, save);
    exchangeRadio(*stageGroup_, m_nStagePort, save);
}

void CPortSetupDlg::OnInitDialog() {
    SetupDialog::OnInitDialog();
    // A device's port can be chosen only when the device is installed.
    const platform::ProfileReader settings(profile_, SettingsFile);
    // Disabling a button leaves its check mark alone, so the port of a device not installed still
    // reaches WriteSettings.
    const bool keyboard = installed(settings, Keyboard);
    for (auto* button : keyboardPorts)
        button->setEnabled(keyboard);
    const bool stage = installed(settings, Stage);
    for (auto* button : stagePorts)
        button->setEnabled(stage);
}

CPortSetupApp::CPortSetupApp(const link::WindowServices& services, DialogRunner runner)
    : SetupApp(Text, SettingsFile, services, std::move(runner)) {}

std::unique_ptr<SetupDialog> CPortSetupApp::CreateDialog() {
    auto dialog = std::make_unique<CPortSetupDlg>(profile(), messageBox());
    const platform::ProfileReader settings(profile(), SettingsFile);
    dialog->m_nKeyboardPort = readPort(settings, Keyboard);
    dialog->m_nStagePort = readPort(settings, Stage);
    return dialog;
}

// The cast is not checked at run time: the dialog has to be the one CreateDialog built.
void CPortSetupApp::WriteSettings(SetupDialog& dialog, SettingsWriter& writer) {
    // Both ports after every OK, installed or not.
    const auto& ports = static_cast<CPortSetupDlg&>(dialog);
    writePort(writer, Keyboard, ports.m_nKeyboardPort);
    writePort(writer, Stage, ports.m_nStagePort);
}

} // namespace halvorn::setup
