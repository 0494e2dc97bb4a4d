/*
 * Holds the instrument's fixed data: one row for each quantity with its key, range, starting
 * value, event and rules, and one list that ties library functions to quantities. Rows are found
 * by position, so info() needs no search, and a compile-time check keeps that order. The binding
 * list says for a function which quantity it touches and whether it reads it, sets it or steps it;
 * the range and the event then come from the quantity's row. Nothing here changes at run time:
 * current values live in the Instrument.
 */
#include "quantities.h"

#include <array>

namespace halvorn::instrument {

namespace {

using namespace halvorn::link;
using F = ColctlFunction;

// An empty optional, for quantities whose change is not reported as a status event. Most
// adjustment-mode settings have it. Mind the pairs with similar names: BcxAdj has an event of its
// own, while BcxAdjMode, the one that sem_SetBcxAdj sets, has none.
constexpr std::optional<EventCode> NoEvent;
// Together with Int32Max the range of GuiHandle, which is thereby no restriction: a window handle
// is an arbitrary 32-bit number, and no value of that type may be turned down as out of range.
constexpr int32_t Int32Min = INT32_MIN;
constexpr int32_t Int32Max = INT32_MAX;
// A value outside the range is not taken, and the quantity keeps what it had. Mag runs from 18 to
// 300000, so a request for 17 fails and does not become 18. Both limits belong to the range: 18
// itself is accepted.
constexpr auto R = OutOfRange::Refuse;
// A value outside the range is brought to the nearest limit instead of being turned down. Only the
// four cursor positions use it, BcxAdjCurHor, BcxAdjCurVert, LarkspurAdjCurHor and
// LarkspurAdjCurVert, each from 0 to 1023. Their setters work in steps, so a cursor at 1020 that
// is moved by 10 stops at 1023, where refusing would leave it short of the edge.
constexpr auto C = OutOfRange::Clip;

// clang-format off
constexpr std::array<QuantityInfo, QuantityCount> quantities{{
    // id                     key                  min     max     initial event                range derived
    {Q::VacuumStatus,       "VacuumStatus",        0,      5,      4,      EV_VACUUM_STATE,     R, false}, // Ready
    {Q::VacuumError,        "VacuumError",         0,      7,      0,      EV_VACUUM_ERROR,     R, false},
    {Q::Pressure,           "Pressure",            0,      100000, 0,      EV_PRESSURE,         R, false}, // Pa
    {Q::HT,                 "HT",                  0,      1,      1,      EV_HT,               R, false},
    {Q::Accv,               "Accv",                500,    30000,  30000,  EV_ACCV,             R, false}, // volts
    {Q::Fila,               "Fila",                0,      255,    128,    EV_FILAMENT,         R, false},
    {Q::GunBiasCrs,         "GunBiasCrs",          0,      255,    128,    EV_GUN_BIAS_COARSE,  R, false},
    {Q::GunBiasFine,        "GunBiasFine",         0,      255,    128,    EV_GUN_BIAS_FINE,    R, false},
    {Q::LoadCurrent,        "LoadCurrent",         0,      200,    0,      EV_LOAD_CURRENT,     R, true},  // uA
    {Q::GunAlinTiltX,       "GunAlinTiltX",        0,      255,    128,    EV_GUN_TILT_X,       R, false},
    {Q::GunAlinTiltY,       "GunAlinTiltY",        0,      255,    128,    EV_GUN_TILT_Y,       R, false},
    {Q::GunAlinShiftX,      "GunAlinShiftX",       0,      255,    128,    EV_GUN_SHIFT_X,      R, false},
    {Q::GunAlinShiftY,      "GunAlinShiftY",       0,      255,    128,    EV_GUN_SHIFT_Y,      R, false},
    {Q::Code36,             "Code36",              0,      1,      0,      EV_CODE_36,          R, false}, // 1 while the voltage settles
    {Q::SpotSize,           "SpotSize",            0,      99,     0,      EV_SPOT_SIZE,        R, true},
    {Q::CL,                 "CL",                  0,      9999,   2000,   EV_CL,               R, false}, // 0 = lens maximum
    {Q::OLCrs,              "OLCrs",               0,      4095,   2048,   EV_OL_COARSE,        R, false},
    {Q::OLFine,             "OLFine",              0,      4095,   2048,   EV_OL_FINE,          R, false},
    {Q::WD,                 "WD",                  0,      1000,   0,      EV_WD,               R, true},  // 0.1 mm
    {Q::StigX,              "StigX",               0,      4095,   2048,   EV_STIG_X,           R, false},
    {Q::StigY,              "StigY",               0,      4095,   2048,   EV_STIG_Y,           R, false},
    {Q::LvAdjNg,            "LvAdjNg",             0,      1,      0,      EV_LV_ADJ_NG,        R, false},
    {Q::LvAdj,              "LvAdj",               0,      1,      0,      EV_LV_ADJ,           R, false},
    {Q::Mag,                "Mag",                 18,     300000, 1000,   EV_MAGNIFICATION,    R, false},
    {Q::ScanSpeed,          "ScanSpeed",           0,      3,      0,      EV_SCAN_SPEED,       R, true},  // SCAN1..SCAN4
    {Q::ViewMode,           "ViewMode",            0,      1,      0,      EV_VIEW_MODE,        R, false},
    {Q::ScanSpeedEx,        "ScanSpeedEx",         0,      5,      0,      EV_SCAN_SPEED_INDEX, R, false}, // Scan1..Photo3
    {Q::FineShiftX,         "FineShiftX",          0,      4095,   2048,   EV_FINE_SHIFT_X,     R, false},
    {Q::FineShiftY,         "FineShiftY",          0,      4095,   2048,   EV_FINE_SHIFT_Y,     R, false},
    {Q::AfcAlinX,           "AfcAlinX",            0,      4095,   2048,   EV_AFC_ALIN_X,       R, false},
    {Q::AfcAlinY,           "AfcAlinY",            0,      4095,   2048,   EV_AFC_ALIN_Y,       R, false},
    {Q::Afc,                "Afc",                 0,      4095,   2048,   EV_AFC,              R, false},
    {Q::AFD,                "AFD",                 0,      1,      0,      EV_AFD,              R, false},
    {Q::ASD,                "ASD",                 0,      1,      0,      EV_ASD,              R, false},
    {Q::ACB,                "ACB",                 0,      1,      0,      EV_ACB,              R, false},
    {Q::AGC,                "AGC",                 0,      1,      0,      EV_AGC,              R, false},
    {Q::Cont,               "Cont",                0,      8191,   2048,   EV_CONTRAST,         R, false},
    {Q::Brt,                "Brt",                 0,      8191,   2048,   EV_BRIGHTNESS,       R, false},
    {Q::Ims,                "Ims",                 0,      10,     0,      EV_SIGNAL,           R, false}, // SEI..AUX
    {Q::ShadowLevel,        "ShadowLevel",         1,      10,     5,      EV_SHADOW_LEVEL,     R, false},
    {Q::SuppressOff,        "SuppressOff",         -2048,  2047,   0,      EV_SUPPRESS_OFFSET,  R, false},
    {Q::BeiRange,           "BeiRange",            0,      1,      0,      EV_BEI_RANGE,        R, false},
    {Q::Filter,             "Filter",              0,      3,      0,      EV_FILTER,           R, false},
    {Q::ZsensorOffset,      "ZsensorOffset",       0,      255,    120,    EV_ZSENSOR_OFFSET,   R, false},
    {Q::ZsensorGain,        "ZsensorGain",         0,      255,    150,    EV_ZSENSOR_GAIN,     R, false},
    {Q::AutoVideoOffset,    "AutoVideoOffset",     0,      255,    136,    EV_VIDEO_AD_OFFSET,  R, false},
    {Q::AutoVideoGain,      "AutoVideoGain",       0,      255,    120,    EV_VIDEO_AD_GAIN,    R, false},
    {Q::Zsensor,            "Zsensor",             -1000,  1000,   0,      EV_ZSENSOR,          R, true},  // mm, while requested
    {Q::VideoAD,            "VideoAD",             0,      255,    0,      EV_VIDEO_AD,         R, true},  // while requested
    {Q::AGB,                "AGB",                 0,      1,      0,      EV_AGB,              R, false},
    {Q::VideoAdAdj,         "VideoAdAdj",          0,      1,      0,      EV_VIDEO_AD_ADJ,     R, false},
    {Q::ZsensorAdj,         "ZsensorAdj",          0,      1,      0,      EV_ZSENSOR_ADJ,      R, false},
    {Q::StigXWobb,          "StigXWobb",           0,      1,      0,      EV_STIG_X_WOBB,      R, false},
    {Q::StigYWobb,          "StigYWobb",           0,      1,      0,      EV_STIG_Y_WOBB,      R, false},
    {Q::BcxAdj,             "BcxAdj",              0,      1,      0,      EV_BCX_ADJ,          R, false},
    {Q::AcbAdjCompoBrt,     "AcbAdjCompoBrt",      0,      255,    128,    NoEvent,             R, false},
    {Q::AcbAdjCompoCont,    "AcbAdjCompoCont",     0,      255,    128,    NoEvent,             R, false},
    {Q::AcbAdjSeiBrt,       "AcbAdjSeiBrt",        0,      255,    128,    NoEvent,             R, false},
    {Q::AcbAdjSeiCont,      "AcbAdjSeiCont",       0,      255,    128,    NoEvent,             R, false},
    {Q::AcbAdjTopoBrt,      "AcbAdjTopoBrt",       0,      255,    128,    NoEvent,             R, false},
    {Q::AcbAdjTopoCont,     "AcbAdjTopoCont",      0,      255,    128,    NoEvent,             R, false},
    {Q::AfcWobb,            "AfcWobb",             0,      1,      0,      NoEvent,             R, false},
    {Q::OLWobb,             "OLWobb",              0,      1,      0,      NoEvent,             R, false},
    {Q::BcxAdjMode,         "BcxAdjMode",          0,      1,      0,      NoEvent,             R, false},
    {Q::BcxAdjType,         "BcxAdjType",          0,      2,      0,      NoEvent,             R, false}, // AREA, SPOT, LINE
    {Q::BcxAdjSpotPosType,  "BcxAdjSpotPosType",   0,      1,      0,      NoEvent,             R, false},
    {Q::BcxAdjCurHor,       "BcxAdjCurHor",        0,      1023,   512,    NoEvent,             C, false},
    {Q::BcxAdjCurVert,      "BcxAdjCurVert",       0,      1023,   512,    NoEvent,             C, false},
    {Q::BcxAdjCurHorWidth,  "BcxAdjCurHorWidth",   15,     240,    15,     NoEvent,             R, false},
    {Q::BcxAdjCurVertWidth, "BcxAdjCurVertWidth",  15,     240,    15,     NoEvent,             R, false},
    {Q::BcxHorOffset,       "BcxHorOffset",        0,      4095,   2048,   NoEvent,             R, false},
    {Q::BcxVertGain,        "BcxVertGain",         0,      4095,   2048,   NoEvent,             R, false},
    {Q::BcxVertOffset,      "BcxVertOffset",       0,      4095,   2048,   NoEvent,             R, false},
    {Q::BeiAdjustMode,      "BeiAdjustMode",       0,      4,      0,      NoEvent,             R, false},
    {Q::Polarity,           "Polarity",            0,      1,      0,      NoEvent,             R, false},
    {Q::Suppress,           "Suppress",            0,      4095,   1280,   NoEvent,             R, false},
    {Q::ExpAdjBrtData,      "ExpAdjBrtData",       -8,     8,      0,      NoEvent,             R, false},
    {Q::ExpAdjContData,     "ExpAdjContData",      -8,     8,      0,      NoEvent,             R, false},
    {Q::SemType,            "SemType",             -32768, 32767,  0,      NoEvent,             R, false},
    {Q::MagRange,           "MagRange",            0,      3,      1,      NoEvent,             R, false}, // x1..x1000
    {Q::LarkspurAdj,        "LarkspurAdj",         0,      1,      0,      NoEvent,             R, false},
    {Q::LarkspurAdjMode,    "LarkspurAdjMode",     0,      20,     0,      NoEvent,             R, false},
    {Q::LarkspurAdjCur,     "LarkspurAdjCur",      0,      1,      0,      NoEvent,             R, false},
    {Q::LarkspurAdjCurMode, "LarkspurAdjCurMode",  0,      1,      0,      NoEvent,             R, false},
    {Q::LarkspurAdjCurAspectMode, "LarkspurAdjCurAspectMode", 0, 1, 0,     NoEvent,             R, false},
    {Q::LarkspurAdjCurScaleMode,  "LarkspurAdjCurScaleMode",  0, 1, 0,     NoEvent,             R, false},
    {Q::LarkspurAdjCurHor,  "LarkspurAdjCurHor",   0,      1023,   512,    NoEvent,             C, false},
    {Q::LarkspurAdjCurVert, "LarkspurAdjCurVert",  0,      1023,   512,    NoEvent,             C, false},
    {Q::ClAlinPos,          "ClAlinPos",           0,      1,      0,      NoEvent,             R, false},
    {Q::SrtAdj,             "SrtAdj",              0,      1,      0,      NoEvent,             R, false},
    {Q::SrtAdjMode,         "SrtAdjMode",          0,      3,      0,      NoEvent,             R, false}, // 0..270 degrees
    {Q::AbsCommMode,        "AbsCommMode",         0,      1,      1,      NoEvent,             R, false},
    {Q::ValveMonMode,       "ValveMonMode",        0,      1,      0,      NoEvent,             R, false},
    {Q::VacuumMode,         "VacuumMode",          0,      3,      0,      NoEvent,             R, false},
    // The valve adjustment's step (1..39) whose valve cannot be set: it ends
    // with EV_LV_ADJ_NG in place of EV_CODE_6; 0 for none.
    {Q::LvAdjNgStep,        "LvAdjNgStep",         0,      39,     0,      NoEvent,             R, false},
    {Q::GuiHandle,          "GuiHandle",           Int32Min, Int32Max, 0,  NoEvent,             R, false},
    // Height of the specimen under the Z sensor in mm: the stand-in has no
    // stage, so a test or an automatic Z-sensor adjustment places it.
    {Q::SampleHeight,       "SampleHeight",        0,      100,    10,     NoEvent,             R, false},
    // 0.1 mm added to the working distance by the objective-lens WD preset.
    {Q::WDOffset,           "WDOffset",            -1000,  1000,   0,      NoEvent,             R, false},
}};

// The function reads the quantity. This is the only access that the list gives to a derived
// quantity, such as LoadCurrent, SpotSize or ScanSpeed, because those follow from others and
// setValue() turns them down.
constexpr auto G = Access::Get;
// The function's argument is the new value itself, to be checked against the range in the
// quantity's row. The function's name need not say so: sem_SetIms, sem_SetFilter and the switches
// set absolutely without Abs in their names.
constexpr auto A = Access::Abs;
// The function's argument is a signed step from the present value: with Brt at 2048, a step of -48
// leads to 2000. It is the result, not the step, that has to fit the range. The letter is S
// because R already stands for OutOfRange::Refuse in this namespace.
constexpr auto S = Access::Rel;

// Functions that do no more than read, set or step one quantity; those with a behaviour of their
// own are added by the device files. Several functions may share a quantity: sem_GetSpotSize and
// sem_GetImsSpotSize both read SpotSize and so give the same number. A quantity need not have
// every access: ZsensorOffset can be read and stepped but not set, BeiRange can only be set, and
// SampleHeight does not occur at all. When adding an entry, take the access from what the function
// does, as names can mislead.
constexpr FunctionBinding bindings[] = {
    {F::sem_GetVacuumStatus, Q::VacuumStatus, G},
    {F::sem_GetHT, Q::HT, G},                 {F::sem_SetHT, Q::HT, A},
    {F::sem_GetAccv, Q::Accv, G},             {F::sem_SetAccvAbs, Q::Accv, A},
    {F::sem_GetFila, Q::Fila, G},             {F::sem_SetFilaAbs, Q::Fila, A},
    {F::sem_GetGunBiasCrs, Q::GunBiasCrs, G}, {F::sem_SetGunBiasCrsAbs, Q::GunBiasCrs, A},
    {F::sem_SetGunBiasCrsRel, Q::GunBiasCrs, S},
    {F::sem_GetGunBiasFine, Q::GunBiasFine, G}, {F::sem_SetGunBiasFineAbs, Q::GunBiasFine, A},
    {F::sem_SetGunBiasFineRel, Q::GunBiasFine, S},
    {F::sem_GetLoadCurrent, Q::LoadCurrent, G},
    {F::sem_GetGunAlinTiltX, Q::GunAlinTiltX, G}, {F::sem_SetGunAlinTiltXAbs, Q::GunAlinTiltX, A},
    {F::sem_SetGunAlinTiltXRel, Q::GunAlinTiltX, S},
    {F::sem_GetGunAlinTiltY, Q::GunAlinTiltY, G}, {F::sem_SetGunAlinTiltYAbs, Q::GunAlinTiltY, A},
    {F::sem_SetGunAlinTiltYRel, Q::GunAlinTiltY, S},
    {F::sem_GetGunAlinShiftX, Q::GunAlinShiftX, G}, {F::sem_SetGunAlinShiftXAbs, Q::GunAlinShiftX, A},
    {F::sem_SetGunAlinShiftXRel, Q::GunAlinShiftX, S},
    {F::sem_GetGunAlinShiftY, Q::GunAlinShiftY, G}, {F::sem_SetGunAlinShiftYAbs, Q::GunAlinShiftY, A},
    {F::sem_SetGunAlinShiftYRel, Q::GunAlinShiftY, S},
    {F::sem_GetSpotSize, Q::SpotSize, G},
    {F::sem_GetImsSpotSize, Q::SpotSize, G},
    // One condenser-lens scale behind both pairs of functions.
    {F::sem_GetCL, Q::CL, G},   {F::sem_SetCLAbs, Q::CL, A},
    {F::sem_GetCLEx, Q::CL, G}, {F::sem_SetCLAbsEx, Q::CL, A},
    {F::sem_GetOLCrs, Q::OLCrs, G},   {F::sem_SetOLCrsAbs, Q::OLCrs, A},   {F::sem_SetOLCrsRel, Q::OLCrs, S},
    {F::sem_GetOLFine, Q::OLFine, G}, {F::sem_SetOLFineAbs, Q::OLFine, A}, {F::sem_SetOLFineRel, Q::OLFine, S},
    {F::sem_GetWD, Q::WD, G},
    {F::sem_GetStigX, Q::StigX, G}, {F::sem_SetStigXAbs, Q::StigX, A}, {F::sem_SetStigXCrsRel, Q::StigX, S},
    {F::sem_GetStigY, Q::StigY, G}, {F::sem_SetStigYAbs, Q::StigY, A}, {F::sem_SetStigYCrsRel, Q::StigY, S},
    {F::sem_GetMag, Q::Mag, G},     {F::sem_SetMagAbs, Q::Mag, A},
    {F::sem_GetScanSpeed, Q::ScanSpeed, G},
    {F::sem_GetScanSpeedEx, Q::ScanSpeedEx, G}, {F::sem_SetScanSpeedEx, Q::ScanSpeedEx, A},
    {F::sem_GetFineShiftX, Q::FineShiftX, G}, {F::sem_SetFineShiftXAbs, Q::FineShiftX, A},
    {F::sem_SetFineShiftXRel, Q::FineShiftX, S},
    {F::sem_GetFineShiftY, Q::FineShiftY, G}, {F::sem_SetFineShiftYAbs, Q::FineShiftY, A},
    {F::sem_SetFineShiftYRel, Q::FineShiftY, S},
    {F::sem_GetAfcAlinX, Q::AfcAlinX, G}, {F::sem_SetAfcAlinXAbs, Q::AfcAlinX, A},
    {F::sem_SetAfcAlinXRel, Q::AfcAlinX, S},
    {F::sem_GetAfcAlinY, Q::AfcAlinY, G}, {F::sem_SetAfcAlinYAbs, Q::AfcAlinY, A},
    {F::sem_SetAfcAlinYRel, Q::AfcAlinY, S},
    {F::sem_GetAfc, Q::Afc, G},   {F::sem_SetAfcAbs, Q::Afc, A},   {F::sem_SetAfcRel, Q::Afc, S},
    {F::sem_GetCont, Q::Cont, G}, {F::sem_SetContAbs, Q::Cont, A}, {F::sem_SetContRel, Q::Cont, S},
    {F::sem_GetBrt, Q::Brt, G},   {F::sem_SetBrtAbs, Q::Brt, A},   {F::sem_SetBrtRel, Q::Brt, S},
    {F::sem_GetIms, Q::Ims, G},   {F::sem_SetIms, Q::Ims, A},
    {F::sem_GetShadowLevel, Q::ShadowLevel, G}, {F::sem_SetShadowLevel, Q::ShadowLevel, A},
    {F::sem_GetSuppressOff, Q::SuppressOff, G}, {F::sem_SetSuppressOff, Q::SuppressOff, A},
    {F::sem_SetBeiRange, Q::BeiRange, A},
    {F::sem_GetFilter, Q::Filter, G}, {F::sem_SetFilter, Q::Filter, A},
    {F::sem_GetZsensorOffset, Q::ZsensorOffset, G}, {F::sem_SetZsensorOffsetRel, Q::ZsensorOffset, S},
    {F::sem_GetZsensorGain, Q::ZsensorGain, G}, {F::sem_SetZsensorGainAbs, Q::ZsensorGain, A},
    {F::sem_SetZsensorGainRel, Q::ZsensorGain, S},
    {F::sem_GetAutoVideoOffset, Q::AutoVideoOffset, G},
    {F::sem_SetAutoVideoOffsetRel, Q::AutoVideoOffset, S},
    {F::sem_GetAutoVideoGain, Q::AutoVideoGain, G}, {F::sem_SetAutoVideoGainRel, Q::AutoVideoGain, S},
    {F::sem_GetStigXWobb, Q::StigXWobb, G}, {F::sem_SetStigXWobb, Q::StigXWobb, A},
    {F::sem_GetStigYWobb, Q::StigYWobb, G}, {F::sem_SetStigYWobb, Q::StigYWobb, A},
    {F::sem_GetAcbAdjCompoBrt, Q::AcbAdjCompoBrt, G},   {F::sem_SetAcbAdjCompoBrt, Q::AcbAdjCompoBrt, A},
    {F::sem_GetAcbAdjCompoCont, Q::AcbAdjCompoCont, G}, {F::sem_SetAcbAdjCompoCont, Q::AcbAdjCompoCont, A},
    {F::sem_GetAcbAdjSeiBrt, Q::AcbAdjSeiBrt, G},       {F::sem_SetAcbAdjSeiBrt, Q::AcbAdjSeiBrt, A},
    {F::sem_GetAcbAdjSeiCont, Q::AcbAdjSeiCont, G},     {F::sem_SetAcbAdjSeiCont, Q::AcbAdjSeiCont, A},
    {F::sem_GetAcbAdjTopoBrt, Q::AcbAdjTopoBrt, G},     {F::sem_SetAcbAdjTopoBrt, Q::AcbAdjTopoBrt, A},
    {F::sem_GetAcbAdjTopoCont, Q::AcbAdjTopoCont, G},   {F::sem_SetAcbAdjTopoCont, Q::AcbAdjTopoCont, A},
    {F::sem_GetAfcWobb, Q::AfcWobb, G}, {F::sem_SetAfcWobb, Q::AfcWobb, A},
    {F::sem_GetOLWobb, Q::OLWobb, G},   {F::sem_SetOLWobb, Q::OLWobb, A},
    {F::sem_SetBcxAdj, Q::BcxAdjMode, A},
    {F::sem_SetBcxAdjType, Q::BcxAdjType, A},
    {F::sem_SetBcxAdjSpotPosType, Q::BcxAdjSpotPosType, A},
    // Steps despite the names without Rel.
    {F::sem_GetBcxAdjCurHor, Q::BcxAdjCurHor, G},   {F::sem_SetBcxAdjCurHor, Q::BcxAdjCurHor, S},
    {F::sem_GetBcxAdjCurVert, Q::BcxAdjCurVert, G}, {F::sem_SetBcxAdjCurVert, Q::BcxAdjCurVert, S},
    {F::sem_SetBcxAdjCurHorWidth, Q::BcxAdjCurHorWidth, A},
    {F::sem_SetBcxAdjCurVertWidth, Q::BcxAdjCurVertWidth, A},
    {F::sem_GetBcxHorOffset, Q::BcxHorOffset, G},   {F::sem_SetBcxHorOffsetAbs, Q::BcxHorOffset, A},
    {F::sem_GetBcxVertGain, Q::BcxVertGain, G},     {F::sem_SetBcxVertGainAbs, Q::BcxVertGain, A},
    {F::sem_GetBcxVertOffset, Q::BcxVertOffset, G}, {F::sem_SetBcxVertOffsetAbs, Q::BcxVertOffset, A},
    {F::sem_SetBeiAdjustMode, Q::BeiAdjustMode, A},
    {F::sem_SetPolarity, Q::Polarity, A},
    {F::sem_SetSuppress, Q::Suppress, A},
    {F::sem_GetExpAdjBrtData, Q::ExpAdjBrtData, G},   {F::sem_SetExpAdjBrtData, Q::ExpAdjBrtData, A},
    {F::sem_GetExpAdjContData, Q::ExpAdjContData, G}, {F::sem_SetExpAdjContData, Q::ExpAdjContData, A},
    {F::sem_GetSemType, Q::SemType, G},
    {F::sem_SetLarkspurAdj, Q::LarkspurAdj, A},
    {F::sem_SetLarkspurAdjCur, Q::LarkspurAdjCur, A},
    {F::sem_SetLarkspurAdjCurMode, Q::LarkspurAdjCurMode, A},
    {F::sem_SetLarkspurAdjCurAspectMode, Q::LarkspurAdjCurAspectMode, A},
    {F::sem_SetLarkspurAdjCurScaleMode, Q::LarkspurAdjCurScaleMode, A},
    {F::sem_SetLarkspurAdjCurHor, Q::LarkspurAdjCurHor, S},
    {F::sem_SetLarkspurAdjCurVert, Q::LarkspurAdjCurVert, S},
    {F::sem_SetClAlinPos, Q::ClAlinPos, A},
    {F::sem_SetSrtAdj, Q::SrtAdj, A},
    {F::sem_SetSrtAdjMode, Q::SrtAdjMode, A},
    {F::sem_SetAbsCommMode, Q::AbsCommMode, A},
    {F::sem_SetValveMonMode, Q::ValveMonMode, A},
    {F::sem_SetVacuumMode, Q::VacuumMode, A},
    {F::sem_SetGuiHandle, Q::GuiHandle, A},
};
// clang-format on

constexpr bool tableInOrder() {
    // Compares the place of each row with the index of the id it carries. VacuumStatus stands at 0
    // and VacuumError at 1; with the two swapped, the first pass finds index 1 at place 0 and the
    // result is false. A row left out in the middle is found too, since the rows after it move up
    // by one and no longer match. A new quantity therefore needs its row at the same place as its
    // id, not simply at the end.
    for (int i = 0; i < QuantityCount; ++i)
        if (index(quantities[static_cast<size_t>(i)].id) != i)
            return false;
    // Tells of the order alone. Ranges, starting values and keys are not checked, so a new row
    // needs a look at those: its starting value belongs within its own minimum and maximum, as in
    // the present rows, and its key must differ from the others.
    return true;
}
// Evaluated by the compiler, so it costs nothing at run time. Without it a misplaced row would go
// unnoticed: info() does not compare ids and would hand out the range, event and starting value of
// another quantity.
static_assert(tableInOrder(), "the quantity table must list the quantities in the order of Q");

} // namespace

// The whole table for callers that go through all quantities, in index order: element i describes
// the quantity with index i. The span refers to constant data with static storage, so it may be
// kept as long as the program runs and nobody has to free it.
std::span<const QuantityInfo> quantityTable() {
    return quantities;
}

// Goes straight to the row by index, with no search and no bounds check, so q must be one of the
// quantities listed in the table; a number cast to the type without a check could read past its
// end. The reference stays valid for the whole run.
const QuantityInfo& info(Q q) {
    return quantities[static_cast<size_t>(index(q))];
}

// Finds a quantity by the text of its key, for callers that have a name instead of an id. The
// whole key has to match, upper and lower case included: "Mag" gives Q::Mag and not Q::MagRange,
// while "mag" gives nothing.
std::optional<Q> quantityByKey(std::string_view key) {
    // A plain search from the top that stops at the first match. Were two rows to carry the same
    // key, the later one could never be reached by name.
    for (const auto& s : quantities)
        if (key == s.key)
            return s.id;
    // An unknown key is an ordinary outcome and not an error, so the caller must test the result
    // before using it. An empty key ends here too, as no row has one.
    return std::nullopt;
}

// The list as it is written above, grouped by quantity and not sorted by function, so finding one
// function's entry takes a search or a table built from it. Not every library function occurs in
// it; a caller has to allow for functions without an entry. Like the quantity table it is constant
// data that outlives its users.
std::span<const FunctionBinding> functionBindings() {
    return bindings;
}

} // namespace halvorn::instrument
