#include "frm_borage.h"

#include "platform/controls.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/process_start.h"
#include "platform/profile.h"
#include "platform/window_places.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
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
    // Focused, the button starts its program on Return as on Space.
    platform::clickOnReturn(*button);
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

    applyPlace();
    return true;
}

QRect launcherPlace(const QRect& available, const QList<QRect>& taken, QSize button, int count,
                    const QMargins& frame) {
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
    const auto shape = [&](int perRow) {
        const int rows = (count + perRow - 1) / perRow;
        return QSize(perRow * button.width() + across, rows * button.height() + down);
    };
    // Never more buttons a row than the area is wide.
    const int widest =
        button.width() > 0
            ? std::clamp((available.width() - across) / button.width(), 1, std::max(1, count))
            : 1;
    if (count > 0 && !button.isEmpty()) {
        // The edges the window can stand against: the area's, and those of
        // the windows on it.
        QList<int> tops{available.top()};
        QList<int> rights{available.right()};
        for (const QRect& window : taken) {
            tops.append(window.bottom() + 1);
            rights.append(window.left() - 1);
        }
        std::sort(tops.begin(), tops.end());
        std::sort(rights.begin(), rights.end(), std::greater<>());
        const auto clear = [&](const QRect& place) {
            return available.contains(place) &&
                   std::none_of(taken.begin(), taken.end(),
                                [&](const QRect& window) { return window.intersects(place); });
        };
        for (const int top : tops) {
            std::optional<QRect> best;
            for (int perRow = widest; perRow >= 1; --perRow) {
                const QSize size = shape(perRow);
                for (const int right : rights) {
                    if (best && right <= best->right())
                        break; // no further right than the one found with fewer rows
                    const QRect place(right - size.width() + 1, top, size.width(), size.height());
                    if (clear(place)) {
                        best = place;
                        break;
                    }
                }
            }
            if (best)
                return *best;
        }
    }
    const QSize size = shape(widest).boundedTo(available.size());
    return {platform::topRightCorner(available, size), size};
}

QRect frmBorage::freePlace() const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return {};
    const QRect available = shown->availableGeometry();
    // Before the window manager has framed it the frame counts as none, for
    // the other windows too.
    const QMargins frame = platform::frameMargins(*this);
    return launcherPlace(available,
                         platform::suiteWindowsOnScreen(available, shown->logicalDotsPerInchX(),
                                                        shown->logicalDotsPerInchY(), frame),
                         tlbAdjust->buttonSize(), tlbAdjust->buttonCount(), frame);
}

// The buttons shown, not the entries listed: a list of many entries but few
// programs must not make a window wider than its room, out of reach.
int frmBorage::fullWidth() const {
    return insideWidth(freePlace());
}

int frmBorage::insideWidth(const QRect& place) const {
    // The place lies on the screen's available area, so within the screen.
    const QMargins frame = platform::frameMargins(*this);
    return std::max(0, place.width() - frame.left() - frame.right());
}

void frmBorage::applyPlace() {
    const QRect place = freePlace();
    if (sizedFreely()) {
        // The rows its place takes; the toolbar's height.
        const int width = insideWidth(place);
        resize(width, heightFor(width));
    }
    if (!place.isNull())
        move(place.topLeft());
    fitToolbar();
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
    Form_Resize();
    fitOnceFramed();
    // A size set while the window handles a resize may come without an
    // event of its own: the toolbar follows the size the window has now.
    fitToolbar();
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
    // then fitted and placed again, frame included, so that it stays clear
    // of the suite's windows and on the screen.
    if (placedWithFrame_ || !isVisible() || frameGeometry().size() == size())
        return;
    placedWithFrame_ = true;
    applyPlace();
}

bool frmBorage::sizedFreely() const {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return false;
    return ProgramCount > 0; // loaded
}

void frmBorage::Form_Resize() {
    if (!sizedFreely())
        return;
    const int w = fullWidth();
    const int h = heightFor(width());
    if (w < width())
        resize(w, height());
    else
        resize(width(), h);
    if (h < height())
        resize(width(), h);
}

void frmBorage::fitToolbar() {
    tlbAdjust->setGeometry(0, 0, width(), tlbAdjust->heightForWidth(width()));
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
