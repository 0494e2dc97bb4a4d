// sedge's start window: starts the instrument manager program from the folder
// that colctl.ini names, waits until the instrument control reports itself
// ready, and then gives way to the image window.
#pragma once

#include "link/window_services.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;

namespace halvorn::sedge {

// The manager program's file in `folder` (the colctl.ini [System] Path): the
// folder and the file name joined by one "/", where the name is that of the
// existing file called "colmgr32" or "colmgr32.exe" in any case, else
// "colmgr32". Empty when the folder is not an absolute path: the manager is
// never looked for relative to the current folder.
QString managerProgramPath(const QString& folder);

// The program file that may be run as the manager, held open; not open when
// it may not be. Its path is walked once as the system walks it, ".." and
// links where they stand: the file reached, the folder that holds it and
// every folder and link on the way belong to the current user or root; no
// other user may write the file or its folder (as named and as resolved),
// nor a folder passed through unless it is sticky (/tmp). A missing file, or
// one that is not a regular file, is not. The file held is the one checked,
// whatever becomes of the path afterwards; its path is `program` as given.
platform::ProgramFile openTrustedProgram(const QString& program);

class frmStart : public QWidget {
    Q_OBJECT
public:
    // A monotonic clock; tests pass one of their own to let the wait run out.
    using Clock = std::function<std::chrono::milliseconds()>;

    enum class Outcome {
        NotFound,  // the manager could not be started; the engineer was told
        NotReady,  // it did not become ready in time, or reported a failure
        Cancelled, // the engineer gave up waiting
        Ready,     // the image window may open
    };

    // Longest wait for the manager, and the time between two polls.
    static constexpr std::chrono::milliseconds WaitLimit{60000};
    static constexpr std::chrono::milliseconds PollInterval{100};

    explicit frmStart(const link::WindowServices& services, Clock clock = {},
                      QWidget* parent = nullptr);
    ~frmStart() override;

    // The start routine, but for the single-instance test: shows the window,
    // starts the manager and waits for it. The caller opens the image window
    // on Ready and ends the program on anything else.
    Outcome Form_Load();

    // The manager window's handle: 0 until the wait has ended with Ready.
    int32_t managerHandle() const { return managerHandle_; }

    void cmdCancel_Click();
    void tmrStart_Timer();

    QLabel* Label1;
    QProgressBar* prgStart;
    QPushButton* cmdCancel;
    QTimer tmrStart;

protected:
    // The window's close button gives up the wait as Cancel does.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Polls sem_CheckInit until it answers more than 1, the time is up or the
    // engineer cancels; the last answer (0 when the call failed).
    int16_t waitForManager();
    void restorePointer();

    link::Colctl& colctl_;
    platform::MessageBox& messageBox_;
    platform::WindowMessages& windowMessages_;
    platform::Profile& profile_;
    platform::StartProgramFile startProgramFile_;
    Clock clock_;
    int32_t managerHandle_ = 0;
    bool waiting_ = false;
    bool cancelled_ = false;
    bool pointerBusy_ = false;
    QEventLoop* pause_ = nullptr; // the running pause between two polls
};

} // namespace halvorn::sedge
