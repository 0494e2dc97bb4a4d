// The manager program's window: the handle that sem_GetManagerHandle gives,
// and the answers to the suite's manager messages (objective-lens wobbler,
// fine-shift calibration, cancelled start). The fine-shift calibration talks
// back to the caller's window later, on timers, never from inside the
// message: the sender is still waiting in its synchronous send. Its prompts
// go in order without the manager waiting for them to be answered.
#pragma once

#include "link/manager_messages.h"
#include "platform/window_messages.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <filesystem>

namespace halvorn::instrument {

class Instrument;

class ManagerWindow : public QObject {
    Q_OBJECT
public:
    static constexpr uint32_t WM_COLMGR_CONTROL = link::WM_COLMGR_CONTROL;
    static constexpr uint32_t WM_COLMGR_OLWOBB = link::WM_COLMGR_OLWOBB;
    static constexpr uint32_t WM_COLMGR_FINESHIFT = link::WM_COLMGR_FINESHIFT;

    // stepTime: the time between the calibration's prompts.
    ManagerWindow(Instrument& instrument, std::filesystem::path windowsDirectory,
                  std::chrono::milliseconds stepTime, QObject* parent = nullptr);

    platform::WindowHandle handle() const { return window_.handle(); }

    // The widths the calibration writes to adjust.ini [FINESHIFT], in mm.
    static constexpr const char* XWidth = "0.0215";
    static constexpr const char* YWidth = "0.0185";

private:
    int32_t message(uint32_t msg, int32_t wParam, int32_t lParam);
    void fineShiftStep();

    Instrument& instrument_;
    std::filesystem::path windowsDirectory_;
    platform::MessageWindow window_;
    platform::WindowMessageQueue prompts_;
    QTimer fineShiftTimer_;
    platform::WindowHandle fineShiftTarget_ = 0;
    int fineShiftStage_ = 0;
};

} // namespace halvorn::instrument
