// sedge's main window: the live video overlay, the instrument's image taken
// and shown reduced, an image handed back to the instrument, image files
// opened, and the high tension switched and followed.
#pragma once

#include "link/form_status_receiver.h"
#include "link/status_receiver.h"
#include "link/window_services.h"
#include "manager_tools/sedge/frm_set_video.h"
#include "manager_tools/sedge/overlay_device.h"
#include "platform/window_messages.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QGroupBox;
class QLabel;
class QPushButton;

namespace halvorn::sedge {

// What the File > Open dialog is asked for; the chosen file, or nothing when
// the engineer cancels.
struct OpenFileRequest {
    QString initialFolder;
    QString title;
    QString filter; // the design's "name|pattern|..." list
    QString defaultSuffix;
};
using OpenFileDialog = std::function<std::optional<QString>(const OpenFileRequest&)>;

// The platform's file dialog for a request, modal over `owner`: in the
// request's folder when that is a folder of this system; a Windows folder
// ("C:\SEM\IMAGE") or one that is not there opens the engineer's home folder
// instead. The name box starts empty.
std::unique_ptr<QFileDialog> openFileDialog(const OpenFileRequest& request, QWidget* owner);

class frmImage : public QMainWindow, public link::SemProcTarget {
    Q_OBJECT
public:
    // Without an overlay the window makes the suite's own; without a dialog
    // it shows the platform's file dialog.
    explicit frmImage(const link::WindowServices& services, OverlayDevice* overlay = nullptr,
                      OpenFileDialog openFile = {}, QWidget* parent = nullptr);
    ~frmImage() override;

    void Form_Load();
    void InitVideo();
    void CheckSemData(int32_t& value, int16_t& code);
    void SemProc(int32_t& lval, int16_t& ival) override { CheckSemData(lval, ival); }

    void cmdHT_Click();
    void cmdGetImage_Click();
    void cmdSetImage_Click();
    void cmdClear_Click();
    void mnuF_Open_Click();
    void mnuS_Video_Click();

    // The full image the window holds (the hidden image control); null
    // before the first Get Image or Open.
    const QImage& image() const { return ledImage_; }
    // The video settings dialog while it is open.
    frmSetVideo* videoDialog() const { return videoDialog_; }
    OverlayDevice& overlay() { return *overlay_; }
    // The window's own handle, given to the instrument.
    int32_t handle() const { return gui_.handle(); }

    QGroupBox* Frame1;
    QPushButton* cmdHT;
    QLabel* lblHT;
    QWidget* picVideo;
    QLabel* picImage;
    QGroupBox* Frame2;
    QPushButton* cmdSetImage;
    QPushButton* cmdGetImage;
    QPushButton* cmdClear;
    QAction* mnuF_Open;
    QAction* mnuF_Exit;
    QAction* mnuS_Video;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void send(const QString& command);
    // The held image, scaled to 320 x 240 pixels, on picImage.
    void drawImage();
    void setBusy(bool busy);

    link::Colctl& colctl_;
    platform::Beep& beep_;
    platform::MessageBox& messageBox_;
    platform::Profile& profile_;
    std::unique_ptr<OverlayDevice> ownOverlay_;
    OverlayDevice* overlay_;
    OpenFileDialog openFile_;
    std::unique_ptr<platform::MessageBox> silentBox_;
    link::FormStatusReceiver wskSemData;
    platform::MessageWindow gui_;
    QImage ledImage_;
    QPointer<frmSetVideo> videoDialog_;
    bool exchanging_ = false; // Get Image or Set Image is running
    bool unloaded_ = false;
    QSize largest_;
};

} // namespace halvorn::sedge
