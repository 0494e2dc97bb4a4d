#include "quantities.h"

#include <array>

namespace halvorn::instrument {

namespace {

constexpr int32_t Int32Min = INT32_MIN;
constexpr int32_t Int32Max = INT32_MAX;
constexpr auto R = OutOfRange::Refuse;
constexpr auto C = OutOfRange::Clip;

// clang-format off
constexpr std::array<QuantityInfo, QuantityCount> quantities{{
    // id                     key                  min     max     initial event  range derived
    {Q::VacuumStatus,       "VacuumStatus",        0,      5,      4,      1,   R, false}, // Ready
    {Q::VacuumError,        "VacuumError",         0,      7,      0,      2,   R, false},
    {Q::Pressure,           "Pressure",            0,      100000, 0,      11,  R, false}, // Pa
    {Q::HT,                 "HT",                  0,      1,      1,      16,  R, false},
    {Q::Accv,               "Accv",                500,    30000,  30000,  17,  R, false}, // volts
    {Q::Fila,               "Fila",                0,      255,    128,    18,  R, false},
    {Q::GunBiasCrs,         "GunBiasCrs",          0,      255,    128,    19,  R, false},
    {Q::GunBiasFine,        "GunBiasFine",         0,      255,    128,    20,  R, false},
    {Q::LoadCurrent,        "LoadCurrent",         0,      200,    0,      21,  R, true},  // uA
    {Q::GunAlinTiltX,       "GunAlinTiltX",        0,      255,    128,    32,  R, false},
    {Q::GunAlinTiltY,       "GunAlinTiltY",        0,      255,    128,    33,  R, false},
    {Q::GunAlinShiftX,      "GunAlinShiftX",       0,      255,    128,    34,  R, false},
    {Q::GunAlinShiftY,      "GunAlinShiftY",       0,      255,    128,    35,  R, false},
    {Q::Code36,             "Code36",              0,      1,      0,      36,  R, false}, // 1 while the voltage settles
    {Q::SpotSize,           "SpotSize",            0,      99,     0,      48,  R, true},
    {Q::CL,                 "CL",                  0,      9999,   2000,   49,  R, false}, // 0 = lens maximum
    {Q::OLCrs,              "OLCrs",               0,      4095,   2048,   50,  R, false},
    {Q::OLFine,             "OLFine",              0,      4095,   2048,   51,  R, false},
    {Q::WD,                 "WD",                  0,      1000,   0,      56,  R, true},  // 0.1 mm
    {Q::StigX,              "StigX",               0,      4095,   2048,   64,  R, false},
    {Q::StigY,              "StigY",               0,      4095,   2048,   65,  R, false},
    {Q::LvAdjNg,            "LvAdjNg",             0,      1,      0,      72,  R, false},
    {Q::LvAdj,              "LvAdj",               0,      1,      0,      73,  R, false},
    {Q::Mag,                "Mag",                 18,     300000, 1000,   80,  R, false},
    {Q::ScanSpeed,          "ScanSpeed",           0,      3,      0,      83,  R, true},  // SCAN1..SCAN4
    {Q::ViewMode,           "ViewMode",            0,      1,      0,      87,  R, false},
    {Q::ScanSpeedEx,        "ScanSpeedEx",         0,      5,      0,      91,  R, false}, // Scan1..Photo3
    {Q::FineShiftX,         "FineShiftX",          0,      4095,   2048,   96,  R, false},
    {Q::FineShiftY,         "FineShiftY",          0,      4095,   2048,   97,  R, false},
    {Q::AfcAlinX,           "AfcAlinX",            0,      4095,   2048,   98,  R, false},
    {Q::AfcAlinY,           "AfcAlinY",            0,      4095,   2048,   99,  R, false},
    {Q::Afc,                "Afc",                 0,      4095,   2048,   112, R, false},
    {Q::AFD,                "AFD",                 0,      1,      0,      114, R, false},
    {Q::ASD,                "ASD",                 0,      1,      0,      115, R, false},
    {Q::ACB,                "ACB",                 0,      1,      0,      116, R, false},
    {Q::AGC,                "AGC",                 0,      1,      0,      117, R, false},
    {Q::Cont,               "Cont",                0,      8191,   2048,   128, R, false},
    {Q::Brt,                "Brt",                 0,      8191,   2048,   129, R, false},
    {Q::Ims,                "Ims",                 0,      10,     0,      130, R, false}, // SEI..AUX
    {Q::ShadowLevel,        "ShadowLevel",         1,      10,     5,      132, R, false},
    {Q::SuppressOff,        "SuppressOff",         -2048,  2047,   0,      135, R, false},
    {Q::BeiRange,           "BeiRange",            0,      1,      0,      136, R, false},
    {Q::Filter,             "Filter",              0,      3,      0,      137, R, false},
    {Q::ZsensorOffset,      "ZsensorOffset",       0,      255,    120,    181, R, false},
    {Q::ZsensorGain,        "ZsensorGain",         0,      255,    150,    182, R, false},
    {Q::AutoVideoOffset,    "AutoVideoOffset",     0,      255,    136,    183, R, false},
    {Q::AutoVideoGain,      "AutoVideoGain",       0,      255,    120,    184, R, false},
    {Q::Zsensor,            "Zsensor",             -1000,  1000,   0,      185, R, true},  // mm, while requested
    {Q::VideoAD,            "VideoAD",             0,      255,    0,      186, R, true},  // while requested
    {Q::AGB,                "AGB",                 0,      1,      0,      199, R, false},
    {Q::VideoAdAdj,         "VideoAdAdj",          0,      1,      0,      201, R, false},
    {Q::ZsensorAdj,         "ZsensorAdj",          0,      1,      0,      202, R, false},
    {Q::StigXWobb,          "StigXWobb",           0,      1,      0,      203, R, false},
    {Q::StigYWobb,          "StigYWobb",           0,      1,      0,      204, R, false},
    {Q::BcxAdj,             "BcxAdj",              0,      1,      0,      222, R, false},
    {Q::AcbAdjCompoBrt,     "AcbAdjCompoBrt",      0,      255,    128,    0,   R, false},
    {Q::AcbAdjCompoCont,    "AcbAdjCompoCont",     0,      255,    128,    0,   R, false},
    {Q::AcbAdjSeiBrt,       "AcbAdjSeiBrt",        0,      255,    128,    0,   R, false},
    {Q::AcbAdjSeiCont,      "AcbAdjSeiCont",       0,      255,    128,    0,   R, false},
    {Q::AcbAdjTopoBrt,      "AcbAdjTopoBrt",       0,      255,    128,    0,   R, false},
    {Q::AcbAdjTopoCont,     "AcbAdjTopoCont",      0,      255,    128,    0,   R, false},
    {Q::AfcWobb,            "AfcWobb",             0,      1,      0,      0,   R, false},
    {Q::OLWobb,             "OLWobb",              0,      1,      0,      0,   R, false},
    {Q::BcxAdjMode,         "BcxAdjMode",          0,      1,      0,      0,   R, false},
    {Q::BcxAdjType,         "BcxAdjType",          0,      2,      0,      0,   R, false}, // AREA, SPOT, LINE
    {Q::BcxAdjSpotPosType,  "BcxAdjSpotPosType",   0,      1,      0,      0,   R, false},
    {Q::BcxAdjCurHor,       "BcxAdjCurHor",        0,      1023,   512,    0,   C, false},
    {Q::BcxAdjCurVert,      "BcxAdjCurVert",       0,      1023,   512,    0,   C, false},
    {Q::BcxAdjCurHorWidth,  "BcxAdjCurHorWidth",   15,     240,    15,     0,   R, false},
    {Q::BcxAdjCurVertWidth, "BcxAdjCurVertWidth",  15,     240,    15,     0,   R, false},
    {Q::BcxHorOffset,       "BcxHorOffset",        0,      4095,   2048,   0,   R, false},
    {Q::BcxVertGain,        "BcxVertGain",         0,      4095,   2048,   0,   R, false},
    {Q::BcxVertOffset,      "BcxVertOffset",       0,      4095,   2048,   0,   R, false},
    {Q::BeiAdjustMode,      "BeiAdjustMode",       0,      4,      0,      0,   R, false},
    {Q::Polarity,           "Polarity",            0,      1,      0,      0,   R, false},
    {Q::Suppress,           "Suppress",            0,      4095,   1280,   0,   R, false},
    {Q::ExpAdjBrtData,      "ExpAdjBrtData",       -8,     8,      0,      0,   R, false},
    {Q::ExpAdjContData,     "ExpAdjContData",      -8,     8,      0,      0,   R, false},
    {Q::SemType,            "SemType",             -32768, 32767,  0,      0,   R, false},
    {Q::MagRange,           "MagRange",            0,      3,      1,      0,   R, false}, // x1..x1000
    {Q::LarkspurAdj,        "LarkspurAdj",         0,      1,      0,      0,   R, false},
    {Q::LarkspurAdjMode,    "LarkspurAdjMode",     0,      20,     0,      0,   R, false},
    {Q::LarkspurAdjCur,     "LarkspurAdjCur",      0,      1,      0,      0,   R, false},
    {Q::LarkspurAdjCurMode, "LarkspurAdjCurMode",  0,      1,      0,      0,   R, false},
    {Q::LarkspurAdjCurAspectMode, "LarkspurAdjCurAspectMode", 0, 1, 0,     0,   R, false},
    {Q::LarkspurAdjCurScaleMode,  "LarkspurAdjCurScaleMode",  0, 1, 0,     0,   R, false},
    {Q::LarkspurAdjCurHor,  "LarkspurAdjCurHor",   0,      1023,   512,    0,   C, false},
    {Q::LarkspurAdjCurVert, "LarkspurAdjCurVert",  0,      1023,   512,    0,   C, false},
    {Q::ClAlinPos,          "ClAlinPos",           0,      1,      0,      0,   R, false},
    {Q::SrtAdj,             "SrtAdj",              0,      1,      0,      0,   R, false},
    {Q::SrtAdjMode,         "SrtAdjMode",          0,      3,      0,      0,   R, false}, // 0..270 degrees
    {Q::AbsCommMode,        "AbsCommMode",         0,      1,      1,      0,   R, false},
    {Q::ValveMonMode,       "ValveMonMode",        0,      1,      0,      0,   R, false},
    {Q::VacuumMode,         "VacuumMode",          0,      3,      0,      0,   R, false},
    {Q::GuiHandle,          "GuiHandle",           Int32Min, Int32Max, 0,  0,   R, false},
    // Height of the specimen under the Z sensor in mm: the stand-in has no
    // stage, so a test or an automatic Z-sensor adjustment places it.
    {Q::SampleHeight,       "SampleHeight",        0,      100,    10,     0,   R, false},
}};

constexpr auto G = Access::Get;
constexpr auto A = Access::Abs;
constexpr auto S = Access::Rel;

constexpr FunctionBinding bindings[] = {
    {"sem_GetVacuumStatus", Q::VacuumStatus, G},
    {"sem_GetHT", Q::HT, G},                 {"sem_SetHT", Q::HT, A},
    {"sem_GetAccv", Q::Accv, G},             {"sem_SetAccvAbs", Q::Accv, A},
    {"sem_GetFila", Q::Fila, G},             {"sem_SetFilaAbs", Q::Fila, A},
    {"sem_GetGunBiasCrs", Q::GunBiasCrs, G}, {"sem_SetGunBiasCrsAbs", Q::GunBiasCrs, A},
    {"sem_SetGunBiasCrsRel", Q::GunBiasCrs, S},
    {"sem_GetGunBiasFine", Q::GunBiasFine, G}, {"sem_SetGunBiasFineAbs", Q::GunBiasFine, A},
    {"sem_SetGunBiasFineRel", Q::GunBiasFine, S},
    {"sem_GetLoadCurrent", Q::LoadCurrent, G},
    {"sem_GetGunAlinTiltX", Q::GunAlinTiltX, G}, {"sem_SetGunAlinTiltXAbs", Q::GunAlinTiltX, A},
    {"sem_SetGunAlinTiltXRel", Q::GunAlinTiltX, S},
    {"sem_GetGunAlinTiltY", Q::GunAlinTiltY, G}, {"sem_SetGunAlinTiltYAbs", Q::GunAlinTiltY, A},
    {"sem_SetGunAlinTiltYRel", Q::GunAlinTiltY, S},
    {"sem_GetGunAlinShiftX", Q::GunAlinShiftX, G}, {"sem_SetGunAlinShiftXAbs", Q::GunAlinShiftX, A},
    {"sem_SetGunAlinShiftXRel", Q::GunAlinShiftX, S},
    {"sem_GetGunAlinShiftY", Q::GunAlinShiftY, G}, {"sem_SetGunAlinShiftYAbs", Q::GunAlinShiftY, A},
    {"sem_SetGunAlinShiftYRel", Q::GunAlinShiftY, S},
    {"sem_GetSpotSize", Q::SpotSize, G},
    {"sem_GetImsSpotSize", Q::SpotSize, G},
    // One condenser-lens scale behind both pairs of functions.
    {"sem_GetCL", Q::CL, G},   {"sem_SetCLAbs", Q::CL, A},
    {"sem_GetCLEx", Q::CL, G}, {"sem_SetCLAbsEx", Q::CL, A},
    {"sem_GetOLCrs", Q::OLCrs, G},   {"sem_SetOLCrsAbs", Q::OLCrs, A},   {"sem_SetOLCrsRel", Q::OLCrs, S},
    {"sem_GetOLFine", Q::OLFine, G}, {"sem_SetOLFineAbs", Q::OLFine, A}, {"sem_SetOLFineRel", Q::OLFine, S},
    {"sem_GetWD", Q::WD, G},
    {"sem_GetStigX", Q::StigX, G}, {"sem_SetStigXAbs", Q::StigX, A}, {"sem_SetStigXCrsRel", Q::StigX, S},
    {"sem_GetStigY", Q::StigY, G}, {"sem_SetStigYAbs", Q::StigY, A}, {"sem_SetStigYCrsRel", Q::StigY, S},
    {"sem_GetMag", Q::Mag, G},     {"sem_SetMagAbs", Q::Mag, A},
    {"sem_GetScanSpeed", Q::ScanSpeed, G},
    {"sem_GetScanSpeedEx", Q::ScanSpeedEx, G}, {"sem_SetScanSpeedEx", Q::ScanSpeedEx, A},
    {"sem_GetFineShiftX", Q::FineShiftX, G}, {"sem_SetFineShiftXAbs", Q::FineShiftX, A},
    {"sem_SetFineShiftXRel", Q::FineShiftX, S},
    {"sem_GetFineShiftY", Q::FineShiftY, G}, {"sem_SetFineShiftYAbs", Q::FineShiftY, A},
    {"sem_SetFineShiftYRel", Q::FineShiftY, S},
    {"sem_GetAfcAlinX", Q::AfcAlinX, G}, {"sem_SetAfcAlinXAbs", Q::AfcAlinX, A},
    {"sem_SetAfcAlinXRel", Q::AfcAlinX, S},
    {"sem_GetAfcAlinY", Q::AfcAlinY, G}, {"sem_SetAfcAlinYAbs", Q::AfcAlinY, A},
    {"sem_SetAfcAlinYRel", Q::AfcAlinY, S},
    {"sem_GetAfc", Q::Afc, G},   {"sem_SetAfcAbs", Q::Afc, A},   {"sem_SetAfcRel", Q::Afc, S},
    {"sem_GetCont", Q::Cont, G}, {"sem_SetContAbs", Q::Cont, A}, {"sem_SetContRel", Q::Cont, S},
    {"sem_GetBrt", Q::Brt, G},   {"sem_SetBrtAbs", Q::Brt, A},   {"sem_SetBrtRel", Q::Brt, S},
    {"sem_GetIms", Q::Ims, G},   {"sem_SetIms", Q::Ims, A},
    {"sem_GetShadowLevel", Q::ShadowLevel, G}, {"sem_SetShadowLevel", Q::ShadowLevel, A},
    {"sem_GetSuppressOff", Q::SuppressOff, G}, {"sem_SetSuppressOff", Q::SuppressOff, A},
    {"sem_SetBeiRange", Q::BeiRange, A},
    {"sem_GetFilter", Q::Filter, G}, {"sem_SetFilter", Q::Filter, A},
    {"sem_GetZsensorOffset", Q::ZsensorOffset, G}, {"sem_SetZsensorOffsetRel", Q::ZsensorOffset, S},
    {"sem_GetZsensorGain", Q::ZsensorGain, G}, {"sem_SetZsensorGainAbs", Q::ZsensorGain, A},
    {"sem_SetZsensorGainRel", Q::ZsensorGain, S},
    {"sem_GetAutoVideoOffset", Q::AutoVideoOffset, G},
    {"sem_SetAutoVideoOffsetRel", Q::AutoVideoOffset, S},
    {"sem_GetAutoVideoGain", Q::AutoVideoGain, G}, {"sem_SetAutoVideoGainRel", Q::AutoVideoGain, S},
    {"sem_GetStigXWobb", Q::StigXWobb, G}, {"sem_SetStigXWobb", Q::StigXWobb, A},
    {"sem_GetStigYWobb", Q::StigYWobb, G}, {"sem_SetStigYWobb", Q::StigYWobb, A},
    {"sem_GetAcbAdjCompoBrt", Q::AcbAdjCompoBrt, G},   {"sem_SetAcbAdjCompoBrt", Q::AcbAdjCompoBrt, A},
    {"sem_GetAcbAdjCompoCont", Q::AcbAdjCompoCont, G}, {"sem_SetAcbAdjCompoCont", Q::AcbAdjCompoCont, A},
    {"sem_GetAcbAdjSeiBrt", Q::AcbAdjSeiBrt, G},       {"sem_SetAcbAdjSeiBrt", Q::AcbAdjSeiBrt, A},
    {"sem_GetAcbAdjSeiCont", Q::AcbAdjSeiCont, G},     {"sem_SetAcbAdjSeiCont", Q::AcbAdjSeiCont, A},
    {"sem_GetAcbAdjTopoBrt", Q::AcbAdjTopoBrt, G},     {"sem_SetAcbAdjTopoBrt", Q::AcbAdjTopoBrt, A},
    {"sem_GetAcbAdjTopoCont", Q::AcbAdjTopoCont, G},   {"sem_SetAcbAdjTopoCont", Q::AcbAdjTopoCont, A},
    {"sem_GetAfcWobb", Q::AfcWobb, G}, {"sem_SetAfcWobb", Q::AfcWobb, A},
    {"sem_GetOLWobb", Q::OLWobb, G},   {"sem_SetOLWobb", Q::OLWobb, A},
    {"sem_SetBcxAdj", Q::BcxAdjMode, A},
    {"sem_SetBcxAdjType", Q::BcxAdjType, A},
    {"sem_SetBcxAdjSpotPosType", Q::BcxAdjSpotPosType, A},
    // Steps despite the names without Rel.
    {"sem_GetBcxAdjCurHor", Q::BcxAdjCurHor, G},   {"sem_SetBcxAdjCurHor", Q::BcxAdjCurHor, S},
    {"sem_GetBcxAdjCurVert", Q::BcxAdjCurVert, G}, {"sem_SetBcxAdjCurVert", Q::BcxAdjCurVert, S},
    {"sem_SetBcxAdjCurHorWidth", Q::BcxAdjCurHorWidth, A},
    {"sem_SetBcxAdjCurVertWidth", Q::BcxAdjCurVertWidth, A},
    {"sem_GetBcxHorOffset", Q::BcxHorOffset, G},   {"sem_SetBcxHorOffsetAbs", Q::BcxHorOffset, A},
    {"sem_GetBcxVertGain", Q::BcxVertGain, G},     {"sem_SetBcxVertGainAbs", Q::BcxVertGain, A},
    {"sem_GetBcxVertOffset", Q::BcxVertOffset, G}, {"sem_SetBcxVertOffsetAbs", Q::BcxVertOffset, A},
    {"sem_SetBeiAdjustMode", Q::BeiAdjustMode, A},
    {"sem_SetPolarity", Q::Polarity, A},
    {"sem_SetSuppress", Q::Suppress, A},
    {"sem_GetExpAdjBrtData", Q::ExpAdjBrtData, G},   {"sem_SetExpAdjBrtData", Q::ExpAdjBrtData, A},
    {"sem_GetExpAdjContData", Q::ExpAdjContData, G}, {"sem_SetExpAdjContData", Q::ExpAdjContData, A},
    {"sem_GetSemType", Q::SemType, G},
    {"sem_SetLarkspurAdj", Q::LarkspurAdj, A},
    {"sem_SetLarkspurAdjCur", Q::LarkspurAdjCur, A},
    {"sem_SetLarkspurAdjCurMode", Q::LarkspurAdjCurMode, A},
    {"sem_SetLarkspurAdjCurAspectMode", Q::LarkspurAdjCurAspectMode, A},
    {"sem_SetLarkspurAdjCurScaleMode", Q::LarkspurAdjCurScaleMode, A},
    {"sem_SetLarkspurAdjCurHor", Q::LarkspurAdjCurHor, S},
    {"sem_SetLarkspurAdjCurVert", Q::LarkspurAdjCurVert, S},
    {"sem_SetClAlinPos", Q::ClAlinPos, A},
    {"sem_SetSrtAdj", Q::SrtAdj, A},
    {"sem_SetSrtAdjMode", Q::SrtAdjMode, A},
    {"sem_SetAbsCommMode", Q::AbsCommMode, A},
    {"sem_SetValveMonMode", Q::ValveMonMode, A},
    {"sem_SetVacuumMode", Q::VacuumMode, A},
    {"sem_SetGuiHandle", Q::GuiHandle, A},
};
// clang-format on

constexpr bool tableInOrder() {
    for (int i = 0; i < QuantityCount; ++i)
        if (index(quantities[static_cast<size_t>(i)].id) != i)
            return false;
    return true;
}
static_assert(tableInOrder(), "the quantity table must list the quantities in the order of Q");

} // namespace

std::span<const QuantityInfo> quantityTable() {
    return quantities;
}

const QuantityInfo& info(Q q) {
    return quantities[static_cast<size_t>(index(q))];
}

std::optional<Q> quantityByKey(std::string_view key) {
    for (const auto& s : quantities)
        if (key == s.key)
            return s.id;
    return std::nullopt;
}

std::span<const FunctionBinding> functionBindings() {
    return bindings;
}

} // namespace halvorn::instrument
