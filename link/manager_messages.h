// The window messages that programs send to the manager program's window (by
// the handle that sem_GetManagerHandle gives), and their function numbers in
// wParam. The manager and every sender take them from here.
#pragma once

#include <cstdint>

namespace halvorn::link {

// wParam 2, lParam 0: the start window gave up waiting for the manager.
inline constexpr uint32_t WM_COLMGR_CONTROL = 1224; // WM_USER + 200
// wParam OLWobbFunction, lParam 0 switches the objective-lens wobbler off, 1 on;
// the result is 0 when refused.
inline constexpr uint32_t WM_COLMGR_OLWOBB = 1227; // WM_USER + 203
inline constexpr int32_t OLWobbFunction = 9;
// wParam 11 with the caller's window handle starts the fine-shift
// calibration, 12 stops it; the manager answers the caller with the same
// message, wParam 0, 1 or 2.
inline constexpr uint32_t WM_COLMGR_FINESHIFT = 1236; // WM_USER + 212

} // namespace halvorn::link
