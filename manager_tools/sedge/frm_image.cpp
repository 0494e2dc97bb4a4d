/*
 * Runs a window that shows live video through an overlay driven by text commands, with a still
 * image of the instrument below it. After construction Form_Load must be called: it connects to
 * the instrument's events, shows the window and has InitVideo open the overlay as "ov", the alias
 * that the later commands address. Images taken from the instrument and images read from disk meet
 * in ledImage_, which drawImage reduces for display and cmdSetImage_Click hands back at full size.
 * The exchanging_ flag keeps the two exchanges with the instrument from overlapping, and unloaded_
 * stops overlay commands once closeEvent has shut the overlay.
 */
#include "frm_image.h"

#include "link/call_result.h"
#include "link/dib_files.h"
#include "link/event_code.h"
#include "manager_tools/sedge/frm_set_video.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QWindowStateChangeEvent>

namespace halvorn::sedge {

namespace {

constexpr uint32_t Green = 0x0000FF00;
constexpr uint32_t Black = 0x00000000;
constexpr uint32_t Magenta = 0x00FF00FF;
constexpr uint32_t White = 0x00FFFFFF;

// The client area below the menu bar: the design's controls with the margin
// they have on the left.
constexpr int ClientWidth = platform::places::SedgeImage.width;
constexpr int ClientHeight = platform::places::SedgeImage.height;

// Connection errors are not acted on: the window simply hears no events.
class SilentBox final : public platform::MessageBox {
public:
    // Answers at once with the default for the buttons offered, so the caller carries on without a
    // window appearing.
    Answer show(const QString&, const QString&, Buttons buttons, Icon) override {
        return defaultAnswer(buttons);
    }
    void notify(const QString&, const QString&, Icon) override {}
};

// Sizes that Set Image will hand to the instrument; they are compared exactly, so 640 x 481 is
// refused.
bool acceptedSize(const QSize& size) {
    return size == QSize(640, 480) || size == QSize(1280, 960) || size == QSize(2560, 1920);
}

// The file dialog's "name|pattern|" pairs as Qt filters, patterns in either case.
QString qtFilter(const QString& design) {
    // "Bitmap File (*.BMP)|*.BMP|" splits into a name and a pattern and becomes "Bitmap File
    // (*.BMP *.bmp)". The name is cut at its bracket because the pattern is written again behind
    // it. The empty part after the last bar is skipped, and a name left without a pattern is
    // ignored by the loop's bound.
    const QStringList parts = design.split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // "*.*" would leave out names that have no dot, so it becomes "*".
        const QString pattern = parts[i + 1] == QStringLiteral("*.*")
                                    ? QStringLiteral("*")
                                    : parts[i + 1] + u' ' + parts[i + 1].toLower();
        filters << parts[i].section(u'(', 0, 0).trimmed() + QStringLiteral(" (") + pattern + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> platformOpenFile(const OpenFileRequest& request, QWidget* owner) {
    const std::unique_ptr<QFileDialog> dialog = openFileDialog(request, owner);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().front();
}

} // namespace

std::unique_ptr<QFileDialog> openFileDialog(const OpenFileRequest& request, QWidget* owner) {
    // Given a path that is no folder, the dialog would type it into its name
    // box and open at the root.
    const QFileInfo folder(request.initialFolder);
    auto dialog = std::make_unique<QFileDialog>(owner, request.title,
                                                !request.initialFolder.isEmpty() && folder.isDir()
                                                    ? folder.absoluteFilePath()
                                                    : QDir::homePath(),
                                                qtFilter(request.filter));
    // Limits the choice to a single existing file, which is why platformOpenFile can take the
    // front of the selection.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(request.defaultSuffix);
    // Over the image window in the top-left corner, a place the launcher
    // keeps clear, not centred on the narrow image window and out under it;
    // above the suite's other topmost windows while the engineer chooses.
    constexpr const platform::WindowPlace& place = platform::places::SedgeFileDialog;
    platform::setTwipsSize(*dialog, place.width, place.height);
    platform::makeTopmost(*dialog);
    platform::placeInCorner(*dialog, platform::Corner::TopLeft);
    return dialog;
}

// Members are initialised in the order the class declares them: ownOverlay_ before overlay_, which
// may point into it, and silentBox_ before wskSemData, which is given a reference to it. Keep that
// order in the header. An overlay passed in is not owned and has to stay alive as long as the
// window or its video dialog can send commands.
frmImage::frmImage(const link::WindowServices& services, OverlayDevice* overlay,
                   OpenFileDialog openFile, QWidget* parent)
    : QMainWindow(parent), colctl_(services.colctl), beep_(services.beep),
      messageBox_(services.messageBox), profile_(services.profile),
      ownOverlay_(overlay ? nullptr : std::make_unique<SuiteOverlay>()),
      overlay_(overlay ? overlay : ownOverlay_.get()),
      openFile_(openFile ? std::move(openFile)
                         : [this](const OpenFileRequest& r) { return platformOpenFile(r, this); }),
      silentBox_(std::make_unique<SilentBox>()),
      wskSemData(*this, *this, *silentBox_, services.status),
      gui_([](uint32_t, int32_t, int32_t) { return 0; }, this) {
    platform::setUpForm(*this, "frmImage", QStringLiteral("Image Adjust"));
    platform::removeMaximizeButton(*this);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // Must come before the connections: the control pointers have no value until this has run.
    buildControls();
    connect(cmdHT, &QPushButton::clicked, this, &frmImage::cmdHT_Click);
    connect(cmdGetImage, &QPushButton::clicked, this, &frmImage::cmdGetImage_Click);
    connect(cmdSetImage, &QPushButton::clicked, this, &frmImage::cmdSetImage_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmImage::cmdClear_Click);
    connect(mnuF_Open, &QAction::triggered, this, &frmImage::mnuF_Open_Click);
    // Exit goes through close(), so it gets the same shutdown in closeEvent as the title bar's
    // button.
    connect(mnuF_Exit, &QAction::triggered, this, &QWidget::close);
    connect(mnuS_Video, &QAction::triggered, this, &frmImage::mnuS_Video_Click);
}

frmImage::~frmImage() {
    setBusy(false);
}

void frmImage::buildControls() {
    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuF_Open = mnuFile->addAction(QStringLiteral("File &Open..."));
    mnuF_Open->setObjectName(QStringLiteral("mnuF_Open"));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuF_Sep"));
    mnuF_Exit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuF_Exit->setObjectName(QStringLiteral("mnuF_Exit"));
    QMenu* mnuView = menuBar()->addMenu(QStringLiteral("&Setup"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuS_Video = mnuView->addAction(QStringLiteral("&Video..."));
    mnuS_Video->setObjectName(QStringLiteral("mnuS_Video"));
    mnuS_Video->setCheckable(true);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    platform::setTwipsSize(*client, ClientWidth, ClientHeight);
    client->setMinimumSize(0, 0);

    platform::FormBuilder form(*client);
    Frame1 = form.frame("Frame1", QString(), {120, 0, 4860, 495});
    platform::FormBuilder ht = form.inside(*Frame1);
    cmdHT = ht.button("cmdHT", QStringLiteral("H T"), {3480, 170, 615, 255});
    lblHT = ht.label(
        "lblHT", QString(), {4080, 170, 615, 255},
        {.foreColor = Green, .backColor = Black, .border = true, .alignment = Qt::AlignCenter});
    picVideo =
        form.add(new QWidget(client), "picVideo", {120, 480, 4860, 3660}, {.backColor = Magenta});
    picImage = form.label("picImage", QString(), {120, 4170, 4860, 3660}, {.backColor = White});
    picImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // picImage reaches down to 4170 + 3660 = 7830 twips while this frame starts at 7680. Qt stacks
    // a later sibling above an earlier one, so the frame has to be created after the label to stay
    // in front of it.
    Frame2 = form.frame("Frame2", QString(), {120, 7680, 4860, 615});
    platform::FormBuilder buttons = form.inside(*Frame2);
    cmdSetImage = buttons.button("cmdSetImage", QStringLiteral("Set Image"), {120, 240, 1095, 255});
    cmdGetImage =
        buttons.button("cmdGetImage", QStringLiteral("Get Image"), {1440, 240, 1095, 255});
    cmdClear = buttons.button("cmdClear", QStringLiteral("Clear"), {3600, 240, 1095, 255});
}

// Counts the override cursors pushed here, in one counter shared by all instances. Passing false
// pops every one of them, so a single call ends nested busy states, and with nothing pushed it
// does nothing. That is why the destructor, Form_Load and closeEvent can call it without knowing
// the current state.
void frmImage::setBusy(bool busy) {
    static int depth = 0;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++depth;
    } else {
        while (depth > 0) {
            QApplication::restoreOverrideCursor();
            --depth;
        }
    }
}

void frmImage::send(const QString& command) {
    (void)overlay_->sendString(command);
}

// The size is fixed before show(), so the menu bar's height is taken from its size hint rather
// than from a layout that has not happened yet. That opening size is also the maximum: the window
// can be made smaller, not larger. InitVideo follows show(), when picVideo is on the screen and
// its handle can be given to the overlay.
void frmImage::Form_Load() {
    wskSemData.connectToService();
    // The window's largest size: the design's 5220 x 9090 twips with the frame.
    resize(centralWidget()->width(), centralWidget()->height() + menuBar()->sizeHint().height());
    largest_ = size();
    setMaximumSize(largest_);
    platform::placeInCorner(*this, platform::Corner::TopLeft);
    show();
    (void)colctl_.sem_SetGuiHandle(gui_.handle());
    InitVideo();
    // If the state cannot be read the label stays empty until an EV_HT event fills it in.
    if (const auto ht = colctl_.sem_GetHT())
        lblHT->setText(*ht != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    setBusy(false);
}

void frmImage::InitVideo() {
    const platform::ProfileReader video(profile_, VideoFile);
    // A value out of range is replaced by `outside`, not by the nearest bound: a stored BRIGHTNESS
    // of 300 gives 0, while a missing one gives the fallback of 130.
    const auto read = [&](const char* key, int fallback, int lowest, int highest, int outside) {
        const int v = video.readInt(VideoSection, QString::fromLatin1(key), fallback);
        return v < lowest || v > highest ? outside : v;
    };
    const auto set = [&](const char* key, int value) {
        send(QStringLiteral("set ov %1 %2").arg(QLatin1String(key)).arg(value));
    };
    // Has to be the first command, since the others address the device by this alias. Video is
    // switched on last, after the stored settings have been sent.
    send(QStringLiteral("open overlay alias ov"));
    send(QStringLiteral("window ov handle %1").arg(videoWindowHandle(*picVideo)));
    send(QStringLiteral("setmisc ov adjust 7 value 1"));
    send(QStringLiteral("setmisc ov adjust 8 value 1"));
    set("SATURATION", read("SATURATION", 0, 0, 255, 0));
    set("SHARPNESS", read("SHARPNESS", 0, 0, 255, 0));
    set("HUE", read("HUE", 0, 0, 255, 0));
    // Read without a range, as any value other than 0 counts as 1.
    const int standard = video.readInt(VideoSection, QStringLiteral("STANDARD"), 0);
    set("STANDARD", standard != 0 ? 1 : 0);
    // RS170, stored as 4 by the settings dialog, is outside 0..2 here.
    set("TYPE", read("TYPE", 0, 0, 2, 0));
    set("SOURCE", read("SOURCE", 1, 1, 3, 1));
    set("BRIGHTNESS", read("BRIGHTNESS", 130, 0, 255, 0));
    set("CONTRAST", read("CONTRAST", 170, 0, 255, 0));
    send(QStringLiteral("set ov VIDEO on"));
}

// Reached through SemProc for events from the instrument. Codes other than EV_HT are ignored, and
// neither argument is changed although both are references.
void frmImage::CheckSemData(int32_t& value, int16_t& code) {
    if (code == link::EV_HT)
        lblHT->setText(value != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

// Asks for the opposite of the state just read. The label is not touched here; it follows when the
// instrument reports the change and CheckSemData receives it.
void frmImage::cmdHT_Click() {
    const auto ht = colctl_.sem_GetHT();
    const auto r = colctl_.sem_SetHT(ht.value_or(0) != 0 ? 0 : 1);
    if (!link::isDone(r))
        beep_.beep();
}

void frmImage::drawImage() {
    // The pixmap has the label's full size and starts white, so whatever the 320 x 240 picture
    // does not cover stays white. The image is stretched to that rectangle whatever its
    // proportions: a square file appears widened to 4:3. ledImage_ itself keeps its full
    // resolution.
    QPixmap reduced(picImage->size());
    reduced.fill(Qt::white);
    QPainter painter(&reduced);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, 320, 240), ledImage_);
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    picImage->setPixmap(reduced);
}

void frmImage::cmdGetImage_Click() {
    if (exchanging_)
        return;
    // Set before events are processed, because a second click on Get Image or Set Image can be
    // delivered in there and must be turned away.
    exchanging_ = true;
    setBusy(true);
    QCoreApplication::processEvents();
    const int32_t handle = colctl_.sem_GetDIBHandle().value_or(0);
    // The library owns the handle: the image is copied, the handle left alone.
    const QImage image = handle != 0 ? link::loadDib(handle) : QImage();
    if (image.isNull()) {
        // No handle, or one that could not be read as an image: the previous image and its picture
        // stay as they were.
        beep_.beep();
    } else {
        ledImage_ = image;
        drawImage();
    }
    setBusy(false);
    exchanging_ = false;
}

void frmImage::cmdSetImage_Click() {
    if (exchanging_)
        return;
    if (ledImage_.isNull() || !acceptedSize(ledImage_.size())) {
        beep_.beep();
        return;
    }
    exchanging_ = true;
    // This handle belongs to us, unlike the one in cmdGetImage_Click. Zero means that nothing was
    // stored, so there is nothing to free on that path.
    const int32_t handle = link::storeDib(ledImage_);
    if (handle == 0) {
        messageBox_.show(QStringLiteral("The image could not be stored for the instrument."),
                         QStringLiteral("sedge"), platform::MessageBox::OkOnly,
                         platform::MessageBox::Critical);
    } else {
        (void)colctl_.sem_SetDIBHandle(handle);
        QCoreApplication::processEvents();
        // The instrument has its own copy by now.
        link::freeDib(handle);
    }
    exchanging_ = false;
}

// Empties only the picture. ledImage_ is kept, so Set Image still sends the last image afterwards.
void frmImage::cmdClear_Click() {
    picImage->setPixmap(QPixmap());
}

void frmImage::mnuF_Open_Click() {
    const QString folder =
        profile_.readString(QStringLiteral("colmgr.ini"), QStringLiteral("File Dialog"),
                            QStringLiteral("InitDir"), QStringLiteral("C:\\SEM\\IMAGE"));
    const auto file = openFile_({folder.left(255), QStringLiteral("Open Image File"),
                                 QStringLiteral("Bitmap File (*.BMP)|*.BMP|Tiff File "
                                                "(*.TIF)|*.TIF|All Files (*.*)|*.*|"),
                                 QStringLiteral("BMP")});
    if (!file)
        return;
    setBusy(true);
    QImageReader reader(*file);
    const QImage loaded = reader.read();
    if (loaded.isNull()) {
        // The wait cursor is removed first so that it does not lie over the message box.
        setBusy(false);
        // The previous image stays, and the instrument's text is kept.
        messageBox_.show(
            QStringLiteral("%1 cannot be opened as an image: %2.").arg(*file, reader.errorString()),
            QStringLiteral("sedge"), platform::MessageBox::OkOnly, platform::MessageBox::Critical);
        return;
    }
    // Files of other sizes are accepted here, since only Set Image checks the size: an 800 x 600
    // file is shown, but Set Image answers it with a beep.
    ledImage_ = loaded;
    drawImage();
    (void)colctl_.sem_ClearTextData();
    setBusy(false);
}

void frmImage::mnuS_Video_Click() {
    if (!videoDialog_) {
        videoDialog_ = new frmSetVideo(profile_, messageBox_, *overlay_, *this);
        // The dialog deletes itself after closing. Dropping the pointer on the signal, before the
        // deletion, lets the next menu click create a new dialog instead of raising the closing
        // one.
        connect(videoDialog_, &frmSetVideo::unloaded, this, [this] {
            videoDialog_ = nullptr;
            mnuS_Video->setChecked(false);
        });
        videoDialog_->Form_Load();
    }
    videoDialog_->show();
    videoDialog_->raise();
    // A click toggles a checkable action by itself, so choosing the menu while the dialog is
    // already open would remove the tick; it is put back here.
    mnuS_Video->setChecked(true);
}

void frmImage::closeEvent(QCloseEvent* event) {
    if (!unloaded_) {
        // Set first, so that state and size changes during the shutdown send nothing to the
        // overlay, and a second close event skips this block. The dialog is closed before the
        // overlay because its controls send to the same device.
        unloaded_ = true;
        if (videoDialog_)
            videoDialog_->close();
        send(QStringLiteral("set ov video off"));
        send(QStringLiteral("close ov"));
        wskSemData.close();
        setBusy(false);
    }
    QMainWindow::closeEvent(event);
}

void frmImage::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !unloaded_) {
        if (isMinimized())
            send(QStringLiteral("set ov video off"));
        else
            send(QStringLiteral("set ov video on"));
    }
}

void frmImage::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // isVisible() leaves out sizes set before the window is shown, when InitVideo has not opened
    // the overlay yet.
    if (!isMinimized() && isVisible() && !unloaded_)
        send(QStringLiteral("set ov video on"));
}

} // namespace halvorn::sedge
