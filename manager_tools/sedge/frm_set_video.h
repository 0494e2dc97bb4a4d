// sedge's video settings dialog: brightness, contrast, input type and input
// take effect on the overlay at once; the key colour is only shown; OK stores
// everything in Adjust.ini [VIDEO] for the next start.
#pragma once

#include "manager_tools/sedge/overlay_device.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/profile.h"

#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace halvorn::sedge {

// Where the video settings live: read by the image window at start, written
// by the dialog's OK.
inline const QString VideoFile = QStringLiteral("Adjust.ini");
inline const QString VideoSection = QStringLiteral("VIDEO");

class frmSetVideo : public QWidget {
    Q_OBJECT
public:
    // Shown beside `imageWindow`; deletes itself when it closes.
    frmSetVideo(platform::Profile& profile, platform::MessageBox& messageBox,
                OverlayDevice& overlay, QWidget& imageWindow);
    ~frmSetVideo() override;

    void Form_Load();

    void hsbBrt_Change();
    void hsbCnt_Change();
    void colour_Change(QScrollBar* slider, QLabel* label);
    void optType_Click(int index);
    void optInput_Click(int index);
    void OKButton_Click();
    void CancelButton_Click();

    QGroupBox* Frame1;
    QLabel* Label1;
    QLabel* Label2;
    QScrollBar* hsbBrt;
    QScrollBar* hsbCnt;
    QLabel* lblBrt;
    QLabel* lblCnt;
    QGroupBox* Frame4;
    QLabel* lblColor;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QScrollBar* hsbRed;
    QScrollBar* hsbGreen;
    QScrollBar* hsbBlue;
    QLabel* lblRed;
    QLabel* lblGreen;
    QLabel* lblBlue;
    QGroupBox* Frame2;
    QRadioButton* optType0;
    QRadioButton* optType1;
    QRadioButton* optType4;
    QGroupBox* Frame3;
    std::array<QRadioButton*, 3> optInput{}; // inputs 1..3
    QPushButton* OKButton;
    QPushButton* CancelButton;

signals:
    // The dialog closes (OK or its close button); it is deleted afterwards.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void place();
    // Steps 2 and 3 of the load, also Reset: the stored values into the controls.
    void showStored(const platform::ProfileReader& video);
    void selectStoredSource(const platform::ProfileReader& video);
    void send(const char* name, int value);

    platform::Profile& profile_;
    platform::MessageBox& messageBox_;
    OverlayDevice& overlay_;
    QWidget& imageWindow_;
    platform::OptionGroup* typeGroup_;
    platform::OptionGroup* inputGroup_;
};

} // namespace halvorn::sedge
