// Status event codes: the Code field of a status message, with the meaning of
// its Value. Each window acts on the codes it handles and ignores the rest.
#pragma once

#include <cstdint>

namespace halvorn::link {

// Unscoped, so a window can switch on the int16_t code that SemProc receives.
enum EventCode : int16_t {
    // vacuum state 0..5 = Alc, Wait, PreEvac, Evac, Ready, Vent (the numbering of
    // sem_GetVacuumStatus)
    EV_VACUUM_STATE = 1,
    // vacuum error number 0..7, 0 = no error
    EV_VACUUM_ERROR = 2,
    // no named meaning; the value 0 is the only one acted on
    EV_CODE_6 = 6,
    // pressure in Pa
    EV_PRESSURE = 11,
    // high tension: 0 = off, non-zero = on
    EV_HT = 16,
    // accelerating voltage in volts
    EV_ACCV = 17,
    // filament value
    EV_FILAMENT = 18,
    // gun bias coarse value
    EV_GUN_BIAS_COARSE = 19,
    // gun bias fine value
    EV_GUN_BIAS_FINE = 20,
    // load (emission) current in uA
    EV_LOAD_CURRENT = 21,
    // gun alignment tilt X
    EV_GUN_TILT_X = 32,
    // gun alignment tilt Y
    EV_GUN_TILT_Y = 33,
    // gun alignment shift X
    EV_GUN_SHIFT_X = 34,
    // gun alignment shift Y
    EV_GUN_SHIFT_Y = 35,
    // no named meaning; the value 0 is the only one acted on
    EV_CODE_36 = 36,
    // spot size
    EV_SPOT_SIZE = 48,
    // condenser-lens value
    EV_CL = 49,
    // objective-lens coarse value
    EV_OL_COARSE = 50,
    // objective-lens fine value
    EV_OL_FINE = 51,
    // working distance in units of 0.1 mm (the unit of sem_GetWD)
    EV_WD = 56,
    // stigmator X
    EV_STIG_X = 64,
    // stigmator Y
    EV_STIG_Y = 65,
    // the low-vacuum valve adjustment failed
    EV_LV_ADJ_NG = 72,
    // low-vacuum valve adjustment: 1 = running, other = stopped
    EV_LV_ADJ = 73,
    // magnification (times)
    EV_MAGNIFICATION = 80,
    // scan speed 0..3 = SCAN1..SCAN4 (the numbering of sem_GetScanSpeed)
    EV_SCAN_SPEED = 83,
    // 1 = view mode
    EV_VIEW_MODE = 87,
    // scan speed as an index in the numbering of sem_GetScanSpeedEx; the scan magnification window
    // shows 0..5 as Scan1, Scan2, Scan3, Photo1, Photo2, Photo3
    EV_SCAN_SPEED_INDEX = 91,
    // fine image shift X
    EV_FINE_SHIFT_X = 96,
    // fine image shift Y
    EV_FINE_SHIFT_Y = 97,
    // AFC alignment X
    EV_AFC_ALIN_X = 98,
    // AFC alignment Y
    EV_AFC_ALIN_Y = 99,
    // AFC value
    EV_AFC = 112,
    // AFD automatic function: 1 = running, other = ended
    EV_AFD = 114,
    // ASD automatic function: 1 = running, other = not running
    EV_ASD = 115,
    // ACB automatic function: 1 = running, other = not running
    EV_ACB = 116,
    // AGC: 1 = running, other = complete
    EV_AGC = 117,
    // contrast
    EV_CONTRAST = 128,
    // brightness
    EV_BRIGHTNESS = 129,
    // image signal 0..10 = SEI, REF, TOP, COMP, SHADOW, XRY1, XRY2, CLI, EMF, TEI, AUX (the
    // numbering of sem_GetIms)
    EV_SIGNAL = 130,
    // shadow level
    EV_SHADOW_LEVEL = 132,
    // suppress offset, signed
    EV_SUPPRESS_OFFSET = 135,
    // BEI gain range: 0 = Range H, 1 = Range L (the numbering of sem_SetBeiRange)
    EV_BEI_RANGE = 136,
    // BEI filter channel 0..3 = CH1..CH4
    EV_FILTER = 137,
    // Z-sensor offset
    EV_ZSENSOR_OFFSET = 181,
    // Z-sensor gain
    EV_ZSENSOR_GAIN = 182,
    // video A/D offset
    EV_VIDEO_AD_OFFSET = 183,
    // video A/D gain
    EV_VIDEO_AD_GAIN = 184,
    // Z-sensor value: the measured working distance in mm
    EV_ZSENSOR = 185,
    // video A/D output
    EV_VIDEO_AD = 186,
    // automatic gun bias: 1 = running, 0 = finished
    EV_AGB = 199,
    // automatic video A/D adjustment: 1 = running, 0 = finished
    EV_VIDEO_AD_ADJ = 201,
    // automatic Z-sensor adjustment: 1 = running, 0 = finished
    EV_ZSENSOR_ADJ = 202,
    // stigmator X wobbler: 1 = running, other = stopped
    EV_STIG_X_WOBB = 203,
    // stigmator Y wobbler: 1 = running, other = stopped
    EV_STIG_Y_WOBB = 204,
    // BCX adjust mode: non-zero = on, 0 = off
    EV_BCX_ADJ = 222,
};

} // namespace halvorn::link
