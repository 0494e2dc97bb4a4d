/*
 * Two window handlers that act on the instrument through link::Colctl and write to the caller's
 * result.
 */
#include "adjustment.h"

#include "link/call_result.h"
#include "link/colctl.h"

#include <QCoreApplication>

namespace halvorn::larkspur {

void scanReset(link::Colctl& colctl, int16_t& result) {
    const auto speed = colctl.sem_GetScanSpeedEx();
    if (!speed)
        return;
    result = *speed;
    colctl.sem_SetScanSpeedEx(result);
}

void unloadAdjustment(link::Colctl& colctl, int16_t& result) {
    // This comes before exit, which ends the event loop.
    link::keepOnFailure(result, colctl.sem_SetLarkspurAdj(0));
    QCoreApplication::exit(0);
}

} // namespace halvorn::larkspur
