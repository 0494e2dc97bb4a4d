/*
 * Asks for one of two mains frequencies and keeps it as the text "50" or "60" under a single key.
 * CreateDialog turns the text into index 0 or 1, DoDataExchange passes the index between the
 * member and the radio group, and WriteSettings turns it back into text.
 */
#include "freq_setup.h"

namespace halvorn::setup {

namespace {

const QString SettingsFile = QStringLiteral("adjust.ini");
const QString Section = QStringLiteral("POWERSYNC");
const QString Key = QStringLiteral("FEQ");

const SetupText Text{"CFreqSetupDlg", QStringLiteral("linden"),
                     QStringLiteral("Power supply frequency Setup2"),
                     QStringLiteral("Frequency setup was completed."), QSize(122, 63)};

} // namespace

CFreqSetupDlg::CFreqSetupDlg(platform::MessageBox& messageBox, QWidget* parent)
    : SetupDialog(Text, messageBox, parent),
      group_(new platform::OptionGroup(platform::SelectRun::OnChange, this)) {
    placeButtons({15, 40, 40, 15}, {65, 40, 40, 15});
    const char* const names[] = {"IDC_50HZ", "IDC_60HZ"};
    const char* const texts[] = {"50Hz", "60Hz"};
    // The index i is also the value of m_nFrequency, so 50 Hz has to come first; the left edges
    // are 20 and 70.
    for (int i = 0; i < 2; ++i) {
        QRadioButton* button = formBuilder().option(names[i], QString::fromLatin1(texts[i]),
                                                    {20 + 50 * i, 10, 30, 10});
        group_->add(button, {});
        frequencies[std::size_t(i)] = button;
    }
}

void CFreqSetupDlg::DoDataExchange(bool save) {
    exchangeRadio(*group_, m_nFrequency, save);
}

CFreqSetupApp::CFreqSetupApp(const link::WindowServices& services, DialogRunner runner)
    : SetupApp(Text, SettingsFile, services, std::move(runner)) {}

// A missing key reads as "50" and selects index 0, while a stored "50Hz" is a different text and
// selects index 1.
std::unique_ptr<SetupDialog> CFreqSetupApp::CreateDialog() {
    auto dialog = std::make_unique<CFreqSetupDlg>(messageBox());
    // Only the exact text "50" is 50 Hz; anything else selects 60 Hz.
    dialog->m_nFrequency =
        profile().readString(SettingsFile, Section, Key, QStringLiteral("50")) == u"50" ? 0 : 1;
    return dialog;
}

// The unchecked cast needs the dialog that CreateDialog built.
void CFreqSetupApp::WriteSettings(SetupDialog& dialog, SettingsWriter& writer) {
    const auto& frequency = static_cast<const CFreqSetupDlg&>(dialog);
    writer.write(SettingsFile, Section, Key,
                 frequency.m_nFrequency == 0 ? QStringLiteral("50") : QStringLiteral("60"));
}

} // namespace halvorn::setup
