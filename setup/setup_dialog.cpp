/*
 * Runs a setup program from start to end: InitInstance checks the settings file, has the subclass
 * build its dialog, runs it and, after OK, hands the subclass a SettingsWriter to fill. Values
 * reach the controls through UpdateData(false) when the dialog is opened and come back through
 * UpdateData(true) in OnOK, so WriteSettings finds the user's choices in the members only after
 * IDOK. Writes are merely queued until commit, which hands each file to the profile once and
 * gathers the paths that failed for InitInstance to report.
 */
#include "setup_dialog.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <utility>

namespace halvorn::setup {

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // Tells whoever measures the text that it wraps within the box's width.
    setProperty("wordWrap", true);
}

void CheckBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // The label is kept aside because it is drawn further down with wrapping; the style gets an
    // option without text.
    option.text.clear();
    // The box, vertically centred, without its text.
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    option.rect =
        QRect(QPoint(indicator.left(), (height() - indicator.height()) / 2), indicator.size());
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    // The text beside it, wrapped into the rest of the width.
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    // right() is the last column inside the box, hence the + 1. With a box 14 wide at 0 and a
    // spacing of 6, right() is 13, the text starts at 20, and a width of 100 leaves it 80.
    const QRect textRect(option.rect.right() + 1 + spacing, 0,
                         width() - option.rect.right() - 1 - spacing, height());
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          palette(), isEnabled(), label, QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool CheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

// An index outside the group, such as 3 with three buttons, clears the group instead of being
// clamped.
void exchangeRadio(platform::OptionGroup& group, int& value, bool save) {
    if (save)
        value = group.selectedIndex();
    else if (value >= 0 && value < group.count())
        group.select(value);
    else
        group.clear();
}

// Shows no values yet: the exchange is virtual and the subclass's controls do not exist here, so
// it waits for OnInitDialog.
SetupDialog::SetupDialog(const SetupText& text, platform::MessageBox& messageBox, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      messageBox_(messageBox), text_(text), units_(platform::suiteFont()),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    platform::setUpForm(*this, text_.dialogName, text_.caption);
    setFixedSize(units_.size(text_.sizeUnits.width(), text_.sizeUnits.height()));
    ok_->setObjectName(QStringLiteral("IDOK"));
    ok_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("IDCANCEL"));
    // OK goes through the virtual OnOK, so an override runs; Cancel goes straight to reject and
    // leaves the members untouched.
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void SetupDialog::placeButtons(const QRect& ok, const QRect& cancel) {
    formBuilder().add(ok_, "", {ok.x(), ok.y(), ok.width(), ok.height()});
    formBuilder().add(cancel_, "", {cancel.x(), cancel.y(), cancel.width(), cancel.height()});
}

int SetupDialog::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void SetupDialog::Open() {
    // Clears an earlier OK, so that Result() tells IDCANCEL while a reopened dialog is still open.
    setResult(QDialog::Rejected);
    OnInitDialog();
    show();
}

int SetupDialog::Result() const {
    return result() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void SetupDialog::OnInitDialog() {
    UpdateData(false);
}

void SetupDialog::OnOK() {
    hide();
    messageBox_.show(text_.completedText, text_.appName);
    UpdateData(true);
    accept();
}

void SettingsWriter::write(const QString& file, const QString& section, const QString& key,
                           const QString& value) {
    // "COLMGR.INI" after "colmgr.ini" joins the first entry, so one file is not rewritten twice in
    // a commit.
    auto at = std::find_if(files_.begin(), files_.end(), [&](const auto& f) {
        return f.first.compare(file, Qt::CaseInsensitive) == 0;
    });
    if (at == files_.end())
        at = files_.insert(files_.end(), {file, {}});
    at->second.push_back({section, key, value});
}

void SettingsWriter::commit() {
    // A failure does not stop the files after it. The queue is emptied either way, so a second
    // commit does not retry.
    for (const auto& [file, writes] : files_) {
        if (!profile_.writeStrings(file, writes))
            failed_.append(QString::fromStdString(profile_.path(file).string()));
    }
    files_.clear();
}

SetupApp::SetupApp(SetupText text, QString settingsFile, const link::WindowServices& services,
                   DialogRunner runner)
    : text_(std::move(text)), settingsFile_(std::move(settingsFile)), profile_(services.profile),
      messageBox_(services.messageBox), runner_(std::move(runner)) {}

bool SetupApp::InitInstance() {
    if (!profile_.exists(settingsFile_)) {
        messageBox_.show(QString::fromLatin1(NotInstalledText), text_.appName);
        return false;
    }
    const std::unique_ptr<SetupDialog> dialog = CreateDialog();
    const int result = runner_ ? runner_(*dialog) : dialog->DoModal();
    if (result == IDOK) {
        SettingsWriter writer(profile_);
        WriteSettings(*dialog, writer);
        writer.commit();
        for (const QString& path : writer.failedFiles())
            messageBox_.show(writeFailedText(path), text_.appName);
        // Runs even when a file could not be written.
        AfterWrite(*dialog);
    }
    return false;
}

} // namespace halvorn::setup
