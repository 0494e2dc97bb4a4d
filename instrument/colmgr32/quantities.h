// The stand-in instrument's table of quantities: each with its range, its value
// at power-on, the status event that reports it, and what an out-of-range value
// does; and which library functions read (Get), set (Abs) or step (Rel) it.
#pragma once

#include "link/colctl.h"
#include "link/event_code.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace halvorn::instrument {

enum class Q : uint16_t {
    // Reported by status events.
    VacuumStatus,
    VacuumError,
    Pressure,
    HT,
    Accv,
    Fila,
    GunBiasCrs,
    GunBiasFine,
    LoadCurrent,
    GunAlinTiltX,
    GunAlinTiltY,
    GunAlinShiftX,
    GunAlinShiftY,
    Code36,
    SpotSize,
    CL,
    OLCrs,
    OLFine,
    WD,
    StigX,
    StigY,
    LvAdjNg,
    LvAdj,
    Mag,
    ScanSpeed,
    ViewMode,
    ScanSpeedEx,
    FineShiftX,
    FineShiftY,
    AfcAlinX,
    AfcAlinY,
    Afc,
    AFD,
    ASD,
    ACB,
    AGC,
    Cont,
    Brt,
    Ims,
    ShadowLevel,
    SuppressOff,
    BeiRange,
    Filter,
    ZsensorOffset,
    ZsensorGain,
    AutoVideoOffset,
    AutoVideoGain,
    Zsensor,
    VideoAD,
    AGB,
    VideoAdAdj,
    ZsensorAdj,
    StigXWobb,
    StigYWobb,
    BcxAdj,
    // Not reported.
    AcbAdjCompoBrt,
    AcbAdjCompoCont,
    AcbAdjSeiBrt,
    AcbAdjSeiCont,
    AcbAdjTopoBrt,
    AcbAdjTopoCont,
    AfcWobb,
    OLWobb,
    BcxAdjMode,
    BcxAdjType,
    BcxAdjSpotPosType,
    BcxAdjCurHor,
    BcxAdjCurVert,
    BcxAdjCurHorWidth,
    BcxAdjCurVertWidth,
    BcxHorOffset,
    BcxVertGain,
    BcxVertOffset,
    BeiAdjustMode,
    Polarity,
    Suppress,
    ExpAdjBrtData,
    ExpAdjContData,
    SemType,
    MagRange,
    LarkspurAdj,
    LarkspurAdjMode,
    LarkspurAdjCur,
    LarkspurAdjCurMode,
    LarkspurAdjCurAspectMode,
    LarkspurAdjCurScaleMode,
    LarkspurAdjCurHor,
    LarkspurAdjCurVert,
    ClAlinPos,
    SrtAdj,
    SrtAdjMode,
    AbsCommMode,
    ValveMonMode,
    VacuumMode,
    LvAdjNgStep,
    GuiHandle,
    SampleHeight,
    WDOffset,
    Count
};

constexpr int QuantityCount = static_cast<int>(Q::Count);
constexpr int index(Q q) {
    return static_cast<int>(q);
}

// What a set or step beyond the range does.
enum class OutOfRange : uint8_t {
    Refuse, // the call answers 0 and nothing changes
    Clip,   // the value stops at the limit and the call succeeds
};

struct QuantityInfo {
    Q id;
    const char* key;
    int32_t min;
    int32_t max;
    int32_t initial;
    std::optional<link::EventCode> event; // empty: not reported
    OutOfRange outOfRange;
    bool derived; // follows from other quantities; nothing sets it
};

enum class Access : uint8_t { Get, Abs, Rel };

struct FunctionBinding {
    link::ColctlFunction function;
    Q quantity;
    Access access;
};

std::span<const QuantityInfo> quantityTable();
const QuantityInfo& info(Q q);
std::optional<Q> quantityByKey(std::string_view key);
std::span<const FunctionBinding> functionBindings();

} // namespace halvorn::instrument
