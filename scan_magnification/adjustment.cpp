#include "adjustment.h"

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
    if (const auto r = colctl.sem_SetLarkspurAdj(0))
        result = *r;
    QCoreApplication::exit(0);
}

} // namespace halvorn::larkspur
