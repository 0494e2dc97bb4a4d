// The shape the three installation dialogs share: the start routine tests that
// the settings file exists, reads it into the dialog, runs the dialog modally
// and writes only after OK; the OK button hides the dialog and shows the
// completion message before the dialog's values are taken.
#pragma once

#include "link/window_services.h"
#include "platform/controls.h"
#include "platform/form_builder.h"
#include "platform/message_box.h"
#include "platform/process_start.h"
#include "platform/profile.h"

#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPushButton;

namespace halvorn::setup {

// The results of a modal dialog, numbered as the dialogs' own buttons.
enum DialogResult { IDOK = 1, IDCANCEL = 2 };

using platform::StartProgram;

using platform::DialogUnits;

// A check box whose text wraps within the box's width, as the dialog's
// multi-line check boxes do; a click anywhere on it toggles it.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// The index of the checked button of a radio group, -1 for none, exchanged
// with the member bound to the group.
void exchangeRadio(platform::OptionGroup& group, int& value, bool save);

// What one setup program shows and says.
struct SetupText {
    const char* dialogName; // the dialog's class name, as its object name
    QString appName;        // the program's name: title of its message boxes
    QString caption;        // the dialog's caption
    QString completedText;  // the message after OK
    QSize sizeUnits;        // the dialog's client size in dialog units
};

// The modal dialog of a setup program: caption, fixed size, the OK and Cancel
// buttons. Subclasses add their controls and the exchange of their members
// with them.
class SetupDialog : public QDialog {
    Q_OBJECT
public:
    SetupDialog(const SetupText& text, platform::MessageBox& messageBox, QWidget* parent = nullptr);

    // Runs the dialog modally: IDOK after OK, IDCANCEL after Cancel, Escape or
    // the close box.
    int DoModal();

    // The same without blocking, for tests that drive the dialog themselves:
    // Open() initialises and shows it, Result() tells how it ended (IDCANCEL
    // while it is still open).
    void Open();
    int Result() const;

    // Shows the members in the controls.
    virtual void OnInitDialog();
    // Hides the dialog, shows the completion message, then takes the controls
    // into the members and ends with OK.
    virtual void OnOK();

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    // Controls into members (save) or members into controls.
    virtual void DoDataExchange(bool save) = 0;
    void UpdateData(bool save) { DoDataExchange(save); }

    // Builds the dialog's controls at their template places (dialog units).
    platform::FormBuilder formBuilder() { return platform::FormBuilder(*this, units_); }
    // Places the OK and Cancel buttons (dialog units).
    void placeButtons(const QRect& ok, const QRect& cancel);

private:
    platform::MessageBox& messageBox_;
    SetupText text_;
    DialogUnits units_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Writes settings, file after file: the keys given to a file are written
// together in one rewrite by commit, so that a file that cannot be written is
// left wholly as it was.
class SettingsWriter {
public:
    explicit SettingsWriter(platform::Profile& profile) : profile_(profile) {}

    void write(const QString& file, const QString& section, const QString& key,
               const QString& value);
    // Writes each file's keys, the files in the order of their first key.
    void commit();

    // The paths of the files that could not be written, in the order of failure.
    const QStringList& failedFiles() const { return failed_; }

private:
    platform::Profile& profile_;
    // The files' names as first given (matched without regard to case) and their keys.
    std::vector<std::pair<QString, std::vector<platform::ProfileWrite>>> files_;
    QStringList failed_;
};

// The start routine of a setup program.
class SetupApp {
public:
    // How the start routine runs its dialog (DoModal unless told otherwise):
    // returns IDOK or IDCANCEL.
    using DialogRunner = std::function<int(SetupDialog&)>;

    // Reads and writes through the services' profile; shows its messages in
    // their message boxes.
    SetupApp(SetupText text, QString settingsFile, const link::WindowServices& services,
             DialogRunner runner = {});
    virtual ~SetupApp() = default;

    // Tests the settings file, reads, runs the dialog, writes after OK.
    // Returns false in every case: the program ends when it returns.
    bool InitInstance();

protected:
    // Constructs the dialog and reads the settings into its members.
    virtual std::unique_ptr<SetupDialog> CreateDialog() = 0;
    // Writes the members after OK.
    virtual void WriteSettings(SetupDialog& dialog, SettingsWriter& writer) = 0;
    // Runs after the written settings have been reported.
    virtual void AfterWrite(SetupDialog& /*dialog*/) {}

    platform::Profile& profile() { return profile_; }
    platform::MessageBox& messageBox() { return messageBox_; }

private:
    SetupText text_;
    QString settingsFile_;
    platform::Profile& profile_;
    platform::MessageBox& messageBox_;
    DialogRunner runner_;
};

// The messages all three programs share.
inline constexpr char NotInstalledText[] = "System is not installed.";
// After the completion message, for each file that could not be written.
using platform::writeFailedText;

} // namespace halvorn::setup
