#include "frm_borage.h"

#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/process_start.h"
#include "platform/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <limits>
#include <utility>

namespace halvorn::setup {

namespace {

const QString AppName = QStringLiteral("borage");
const QString ListFile = QStringLiteral("borage.ini");

// The picture of a program file without an icon: a small window.
QPixmap defaultPicture() {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(1, 2, 14, 12, Qt::white);
    painter.fillRect(1, 2, 14, 3, QColor(0, 0, 128));
    painter.setPen(Qt::black);
    painter.drawRect(1, 2, 13, 11);
    return picture;
}

// A program's icon is the picture file of its name beside it:
// /opt/suite/harrow has /opt/suite/harrow.png. Null when there is none.
QPixmap iconOf(const QString& program) {
    if (program.isEmpty())
        return {};
    const QFileInfo file(program);
    return QPixmap(file.dir().filePath(file.completeBaseName() + QStringLiteral(".png")));
}

} // namespace

ProgramToolbar::ProgramToolbar(QWidget* parent) : QWidget(parent) {}

QToolButton* ProgramToolbar::addButton(const QPixmap& image, const QString& title,
                                       const QString& program, int entry) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("Button%1").arg(entry));
    button->setProperty("entry", entry);
    // Title beside the picture: a row of short buttons, so that many fit in
    // few rows.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setIcon(QIcon(image));
    button->setIconSize(image.size());
    // The title on the button and in its tip, with the program it starts
    // when the title does not name it.
    button->setText(title);
    button->setToolTip(title == program ? button->text()
                                        : QStringLiteral("%1 (%2)").arg(button->text(), program));
    connect(button, &QToolButton::clicked, this, [this, button] { emit buttonClicked(button); });
    buttons_.push_back(button);
    // Measured with the style and font it will be shown with.
    button->ensurePolished();
    button->show();
    layoutButtons();
    return button;
}

QToolButton* ProgramToolbar::button(int index) const {
    if (index < 1 || index > buttonCount())
        return nullptr;
    return buttons_[std::size_t(index - 1)];
}

int ProgramToolbar::entryOf(const QToolButton* button) {
    return button ? button->property("entry").toInt() : 0;
}

QSize ProgramToolbar::buttonSize() const {
    QSize size(0, 0);
    for (const QToolButton* button : buttons_)
        size = size.expandedTo(button->sizeHint());
    return size;
}

int ProgramToolbar::heightForWidth(int width) const {
    const QSize size = buttonSize();
    if (buttons_.empty() || size.width() <= 0)
        return size.height();
    const int perRow = std::max(1, width / size.width());
    const int rows = (buttonCount() + perRow - 1) / perRow;
    return rows * size.height();
}

void ProgramToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutButtons();
}

void ProgramToolbar::layoutButtons() {
    const QSize size = buttonSize();
    const int perRow = std::max(1, size.width() > 0 ? width() / size.width() : 1);
    for (int i = 0; i < buttonCount(); ++i)
        buttons_[std::size_t(i)]->setGeometry(
            (i % perRow) * size.width(), (i / perRow) * size.height(), size.width(), size.height());
}

frmBorage::frmBorage(const link::WindowServices& services, QString currentDirectory,
                     QWidget* parent)
    : QWidget(parent), tlbAdjust(new ProgramToolbar(this)), picIcon(new QLabel(this)),
      imgIcon(new QLabel(this)), imgDef(new QLabel(this)), messageBox_(services.messageBox),
      startProgram_(services.startProgram), currentDirectory_(std::move(currentDirectory)) {
    platform::setUpForm(*this, "frmBorage", QStringLiteral("KLV-Alder/LV Adjust Menu"));
    tlbAdjust->setObjectName(QStringLiteral("tlbAdjust"));
    picIcon->setObjectName(QStringLiteral("picIcon"));
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgDef->setObjectName(QStringLiteral("imgDef"));
    picIcon->setFixedSize(ImageSize, ImageSize);
    imgDef->setPixmap(defaultPicture());
    // Work surfaces, never seen.
    picIcon->hide();
    imgIcon->hide();
    imgDef->hide();
    connect(tlbAdjust, &ProgramToolbar::buttonClicked, this, &frmBorage::tlbAdjust_ButtonClick);
}

bool frmBorage::loadFailed(const QString& text) {
    messageBox_.show(text, AppName);
    close();
    return false;
}

bool frmBorage::Form_Load() {
    platform::makeTopmost(*this);

    // Read once for all entries, however many the list has.
    const platform::ProfileReader list(
        platform::Profile(QFile::encodeName(currentDirectory_).toStdString()), ListFile);
    const int count = list.readInt(QStringLiteral("System"), QStringLiteral("Count"), 1);
    if (count == 0) {
        close();
        return false;
    }
    // The texts the old runtime gave for a count it could not keep or size
    // the list with.
    if (count > std::numeric_limits<int16_t>::max())
        return loadFailed(QStringLiteral("Overflow"));
    if (count < 0)
        return loadFailed(QStringLiteral("Subscript out of range"));
    ProgramCount = int16_t(count);
    ProgramPath.assign(std::size_t(ProgramCount) + 1, QString());

    bool added = false;
    for (int i = 1; i <= ProgramCount; ++i) {
        const QString name =
            list.readString(QStringLiteral("List"), QStringLiteral("Name%1").arg(i), {});
        if (name.isEmpty())
            continue; // each button keeps its own entry and picture, so a gap is no fault
        ProgramPath[std::size_t(i)] = name;
        const QString title =
            list.readString(QStringLiteral("List"), QStringLiteral("Title%1").arg(i),
                            QStringLiteral("Menu%1").arg(i));

        const QPixmap icon = iconOf(platform::splitCommandLine(name).program);
        if (!icon.isNull()) {
            QPixmap surface(ImageSize, ImageSize);
            surface.fill(Qt::transparent);
            QPainter painter(&surface);
            painter.drawPixmap(
                0, 0,
                icon.scaled(ImageSize, ImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            painter.end();
            picIcon->setPixmap(surface);
            imgIcon->setPixmap(picIcon->pixmap());
        } else {
            imgIcon->setPixmap(imgDef->pixmap());
        }
        iltAdjust.append(imgIcon->pixmap().scaled(ImageSize, ImageSize));
        tlbAdjust->addButton(iltAdjust.back(), title,
                             QFileInfo(platform::splitCommandLine(name).program).fileName(), i);
        added = true;
    }
    if (!added)
        return loadFailed(QStringLiteral("Error"));

    // One row of every button, as far as its room allows; the toolbar's height.
    resize(fullWidth(), heightFor(fullWidth()));
    tlbAdjust->setGeometry(0, 0, width(), tlbAdjust->heightForWidth(width()));
    placeAtTop();
    return true;
}

// The buttons shown, not the entries listed: a list of many entries but few
// programs must not make a window wider than its room, out of reach. As many
// whole buttons as the room takes, at least one, as far as the screen allows.
int frmBorage::fullWidth() const {
    const int button = tlbAdjust->buttonSize().width();
    if (button <= 0)
        return 0;
    const int perRow = std::clamp(roomWidth() / button, 1, std::max(1, tlbAdjust->buttonCount()));
    return std::min(button * perRow, screenRoom().width());
}

namespace {

// The suite's windows that place themselves in the top corners: sedge's image
// window at the top left and bracken32's menu at the top right, their design
// widths in twips. The launcher keeps clear of both, so that it covers
// neither and none of its buttons lies under them.
constexpr int TopLeftWindowWidth = 5220;
constexpr int TopRightWindowWidth = 2955;

} // namespace

int frmBorage::cornerWindowWidth(int twips) const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const qreal dpi = shown ? shown->logicalDotsPerInchX() : 96;
    // Framed as this window is, by the same window manager.
    return platform::twipsToPixels(twips, dpi) + frameGeometry().width() - width();
}

int frmBorage::roomWidth() const {
    return screenRoom().width() - cornerWindowWidth(TopLeftWindowWidth) -
           cornerWindowWidth(TopRightWindowWidth);
}

void frmBorage::placeAtTop() {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    const QRect available = shown->availableGeometry();
    const QPoint corner = platform::topRightCorner(available, frameGeometry().size());
    move(std::max(available.left(), corner.x() - cornerWindowWidth(TopRightWindowWidth)),
         corner.y());
}

int frmBorage::heightFor(int width) const {
    return std::min(tlbAdjust->heightForWidth(width), screenRoom().height());
}

QSize frmBorage::screenRoom() const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    // The frame is known once the window is shown; before that it counts as none.
    const QSize frame = frameGeometry().size() - size();
    return shown->availableGeometry().size() - frame;
}

void frmBorage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    tlbAdjust->setGeometry(0, 0, width(), tlbAdjust->heightForWidth(width()));
    Form_Resize();
    fitOnceFramed();
}

void frmBorage::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fitOnceFramed();
}

void frmBorage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitOnceFramed();
}

void frmBorage::fitOnceFramed() {
    // The window system's frame is known only once the window is shown (at
    // the show, or when its arrival moves or sizes the window): the window is
    // then fitted and placed again, frame included, so that it stays between
    // the corner windows and on the screen.
    if (placedWithFrame_ || !isVisible() || frameGeometry().size() == size())
        return;
    placedWithFrame_ = true;
    Form_Resize();
    placeAtTop();
}

void frmBorage::Form_Resize() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (ProgramCount <= 0)
        return; // not loaded
    const int w = fullWidth();
    const int h = heightFor(width());
    if (w < width())
        resize(w, height());
    else
        resize(width(), h);
    if (h < height())
        resize(width(), h);
}

void frmBorage::tlbAdjust_ButtonClick(QToolButton* Button) {
    const int entry = ProgramToolbar::entryOf(Button);
    if (entry < 1 || entry > ProgramCount)
        return;
    setCursor(Qt::WaitCursor);
    const platform::CommandLine command =
        platform::splitCommandLine(ProgramPath[std::size_t(entry)]);
    const platform::StartResult started =
        startProgram_(command.program, command.arguments, platform::WindowState::NormalFocus);
    unsetCursor();
    // The system's text alone does not say which of the listed programs failed.
    if (!started)
        messageBox_.show(QStringLiteral("%1: %2").arg(command.program, started.errorText), AppName);
}

} // namespace halvorn::setup
