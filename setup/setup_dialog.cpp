#include "setup_dialog.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <utility>

namespace halvorn::setup {

namespace {

// Windows' own measure of a font's average character width.
int averageCharWidth(const QFontMetrics& metrics) {
    static const QString Letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(Letters) / 26 + 1) / 2;
}

QFont dialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    m_baseX = std::max(1, averageCharWidth(metrics));
    m_baseY = std::max(1, metrics.height());
}

int DialogUnits::x(int units) const {
    return (units * m_baseX + 2) / 4;
}

int DialogUnits::y(int units) const {
    return (units * m_baseY + 4) / 8;
}

QRect DialogUnits::rect(int left, int top, int width, int height) const {
    return {x(left), y(top), x(width), y(height)};
}

QSize DialogUnits::size(int width, int height) const {
    return {x(width), y(height)};
}

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

void CheckBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    option.text.clear();
    // The box, vertically centred, without its text.
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    option.rect = QRect(indicator.left(), (height() - indicator.height()) / 2, indicator.width(),
                        indicator.height());
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    // The text beside it, wrapped into the rest of the width.
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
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

void exchangeRadio(platform::OptionGroup& group, int& value, bool save) {
    if (save)
        value = group.selectedIndex();
    else if (value >= 0 && value < group.count())
        group.select(value);
    else
        group.clear();
}

SetupDialog::SetupDialog(const SetupText& text, platform::MessageBox& messageBox, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_messageBox(messageBox), m_text(text), m_units(dialogFont()),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setFont(dialogFont());
    setWindowTitle(m_text.caption);
    setFixedSize(m_units.size(m_text.sizeUnits.width(), m_text.sizeUnits.height()));
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("IDCANCEL"));
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SetupDialog::placeButtons(const QRect& ok, const QRect& cancel) {
    m_ok->setGeometry(m_units.rect(ok.x(), ok.y(), ok.width(), ok.height()));
    m_cancel->setGeometry(m_units.rect(cancel.x(), cancel.y(), cancel.width(), cancel.height()));
}

int SetupDialog::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void SetupDialog::Open() {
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
    m_messageBox.show(m_text.completedText, m_text.appName);
    UpdateData(true);
    accept();
}

void SettingsWriter::write(const QString& file, const QString& section, const QString& key,
                           const QString& value) {
    if (m_failedNames.contains(file, Qt::CaseInsensitive))
        return;
    if (!m_profile.writeString(file, section, key, value)) {
        m_failedNames.append(file);
        m_failed.append(QString::fromStdString(m_profile.path(file).string()));
    }
}

QString writeFailedText(const QString& path) {
    return QStringLiteral("%1 could not be written. Its settings were not all saved.").arg(path);
}

SetupApp::SetupApp(SetupText text, QString settingsFile, platform::Profile& profile,
                   platform::MessageBox& messageBox, DialogRunner runner)
    : m_text(std::move(text)), m_settingsFile(std::move(settingsFile)), m_profile(profile),
      m_messageBox(messageBox), m_runner(std::move(runner)) {}

bool SetupApp::InitInstance() {
    if (!m_profile.exists(m_settingsFile)) {
        m_messageBox.show(QString::fromLatin1(NotInstalledText), m_text.appName);
        return false;
    }
    const std::unique_ptr<SetupDialog> dialog = CreateDialog();
    const int result = m_runner ? m_runner(*dialog) : dialog->DoModal();
    if (result == IDOK) {
        SettingsWriter writer(m_profile);
        WriteSettings(*dialog, writer);
        for (const QString& path : writer.failedFiles())
            m_messageBox.show(writeFailedText(path), m_text.appName);
        AfterWrite(*dialog);
    }
    return false;
}

} // namespace halvorn::setup
