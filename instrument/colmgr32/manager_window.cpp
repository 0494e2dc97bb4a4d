#include "manager_window.h"

#include "instrument_model.h"
#include "logging.h"
#include "platform/profile.h"

namespace halvorn::instrument {

ManagerWindow::ManagerWindow(Instrument& instrument, std::filesystem::path windowsDirectory,
                             std::chrono::milliseconds stepTime, QObject* parent)
    : QObject(parent), instrument_(instrument), windowsDirectory_(std::move(windowsDirectory)),
      window_([this](uint32_t msg, int32_t w, int32_t l) { return message(msg, w, l); }, this) {
    fineShiftTimer_.setSingleShot(true);
    fineShiftTimer_.setInterval(stepTime);
    connect(&fineShiftTimer_, &QTimer::timeout, this, &ManagerWindow::fineShiftStep);
}

int32_t ManagerWindow::message(uint32_t msg, int32_t wParam, int32_t lParam) {
    qCInfo(lcColmgrEvents, "manager message %u wParam %d lParam %d", msg, wParam, lParam);
    switch (msg) {
    case WM_COLMGR_CONTROL:
        // The start window gave up waiting for us: nothing to undo here.
        return wParam == 2 ? 1 : 0;
    case WM_COLMGR_OLWOBB:
        if (wParam != link::OLWobbFunction)
            return 0;
        return instrument_.setValue(Q::OLWobb, lParam) ? 1 : 0;
    case WM_COLMGR_FINESHIFT:
        if (wParam == 11) {
            fineShiftTarget_ = lParam;
            fineShiftStage_ = 0;
            fineShiftTimer_.start();
            return 1;
        }
        if (wParam == 12) {
            fineShiftTimer_.stop();
            fineShiftTarget_ = 0;
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void ManagerWindow::fineShiftStep() {
    // The engineer is asked for the minimum, then the maximum position; the
    // stand-in has no image to click on, so each prompt simply passes in time.
    const int stage = fineShiftStage_++;
    const auto target = fineShiftTarget_;
    if (stage < 2) {
        fineShiftTimer_.start();
    } else {
        fineShiftTarget_ = 0;
        // Complete: the widths are written before the caller hears of it. A
        // result that could not be stored is not reported as complete: the
        // caller would show what the file holds (or its defaults) as the
        // result. It is left calibrating, as when the manager does not answer.
        platform::Profile profile(windowsDirectory_);
        if (!profile.writeStrings(QStringLiteral("adjust.ini"),
                                  {{QStringLiteral("FINESHIFT"), QStringLiteral("XWIDTH"),
                                    QString::fromLatin1(XWidth)},
                                   {QStringLiteral("FINESHIFT"), QStringLiteral("YWIDTH"),
                                    QString::fromLatin1(YWidth)}})) {
            qWarning(
                "colmgr32: fine-shift calibration failed: cannot write adjust.ini [FINESHIFT]");
            return;
        }
    }
    // Without waiting: a stopped or busy front end must not stop the manager
    // answering everyone else.
    prompts_.post(target, WM_COLMGR_FINESHIFT, stage, 0, [stage, target](auto answer) {
        if (!answer)
            qCInfo(lcColmgrEvents, "fine-shift reply %d: window %d did not answer", stage, target);
    });
}

} // namespace halvorn::instrument
