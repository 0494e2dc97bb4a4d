/*
 * Sounds the desktop's beep through QApplication's static call, keeping no state.
 */
#include "beep.h"

#include <QApplication>

namespace halvorn::platform {

void SystemBeep::beep() {
    QApplication::beep();
}

} // namespace halvorn::platform
