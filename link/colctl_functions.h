// The instrument-control library as the suite calls it: one row per function,
// X(file, result type, name, (parameters), (argument names)).
// "file" names the library file the function is bound from: Colctl32 for
// libcolctl32.so, Colctl for the older libcolctl.so.
// Everything that speaks to the library is generated from this one table: the
// stand-in's exported functions, the programs' binding and the test fake.
#pragma once

#include "colctl_types.h"

#include <cstdint>

// clang-format off
#define HALVORN_COLCTL_FUNCTIONS(X) \
    X(Colctl32, int16_t, RS485Dlong, (int16_t word1, int16_t word2, int16_t word3, int16_t word4), (word1, word2, word3, word4)) \
    X(Colctl32, int16_t, RS485Int, (int16_t word1), (word1)) \
    X(Colctl32, int16_t, RS485Long, (int16_t word1, int16_t word2), (word1, word2)) \
    X(Colctl32, int16_t, sem_CancelBcxAdjData, (), ()) \
    X(Colctl32, int16_t, sem_CancelLarkspurAdjData, (int16_t kind), (kind)) \
    X(Colctl32, int16_t, sem_CancelSrtAdjData, (), ()) \
    X(Colctl32, int16_t, sem_CheckInit, (), ()) \
    X(Colctl32, int16_t, sem_ClearTextData, (), ()) \
    X(Colctl32, int16_t, sem_CloseBeiAdjustMode, (), ()) \
    X(Colctl32, uint8_t, sem_GetAcbAdjCompoBrt, (), ()) \
    X(Colctl32, uint8_t, sem_GetAcbAdjCompoCont, (), ()) \
    X(Colctl32, uint8_t, sem_GetAcbAdjSeiBrt, (), ()) \
    X(Colctl32, uint8_t, sem_GetAcbAdjSeiCont, (), ()) \
    X(Colctl32, uint8_t, sem_GetAcbAdjTopoBrt, (), ()) \
    X(Colctl32, uint8_t, sem_GetAcbAdjTopoCont, (), ()) \
    X(Colctl32, int16_t, sem_GetAccv, (), ()) \
    X(Colctl32, int16_t, sem_GetAfc, (), ()) \
    X(Colctl32, int16_t, sem_GetAfcAlinX, (), ()) \
    X(Colctl32, int16_t, sem_GetAfcAlinY, (), ()) \
    X(Colctl32, int16_t, sem_GetAfcWobb, (), ()) \
    X(Colctl32, int16_t, sem_GetAutoVideoGain, (), ()) \
    X(Colctl32, int16_t, sem_GetAutoVideoOffset, (), ()) \
    X(Colctl32, int16_t, sem_GetBcxAdjCurHor, (), ()) \
    X(Colctl32, int16_t, sem_GetBcxAdjCurVert, (), ()) \
    X(Colctl32, int16_t, sem_GetBcxHorOffset, (), ()) \
    X(Colctl32, int16_t, sem_GetBcxVertGain, (), ()) \
    X(Colctl32, int16_t, sem_GetBcxVertOffset, (), ()) \
    X(Colctl32, int16_t, sem_GetBrt, (), ()) \
    X(Colctl32, int16_t, sem_GetCL, (), ()) \
    X(Colctl32, int16_t, sem_GetCLEx, (), ()) \
    X(Colctl32, int16_t, sem_GetCont, (), ()) \
    X(Colctl32, int32_t, sem_GetDIBHandle, (), ()) \
    X(Colctl32, int16_t, sem_GetExpAdjBrtData, (), ()) \
    X(Colctl32, int16_t, sem_GetExpAdjContData, (), ()) \
    X(Colctl32, int16_t, sem_GetFila, (), ()) \
    X(Colctl32, int16_t, sem_GetFilter, (), ()) \
    X(Colctl32, int16_t, sem_GetFineShiftX, (), ()) \
    X(Colctl32, int16_t, sem_GetFineShiftY, (), ()) \
    X(Colctl32, int16_t, sem_GetGunAlinShiftX, (), ()) \
    X(Colctl32, int16_t, sem_GetGunAlinShiftY, (), ()) \
    X(Colctl32, int16_t, sem_GetGunAlinTiltX, (), ()) \
    X(Colctl32, int16_t, sem_GetGunAlinTiltY, (), ()) \
    X(Colctl32, int16_t, sem_GetGunBiasCrs, (), ()) \
    X(Colctl32, int16_t, sem_GetGunBiasFine, (), ()) \
    X(Colctl32, int16_t, sem_GetHT, (), ()) \
    X(Colctl32, int16_t, sem_GetIms, (), ()) \
    X(Colctl32, int16_t, sem_GetImsSpotSize, (int16_t index), (index)) \
    X(Colctl32, double, sem_GetLarkspurAdjCurSize, (int16_t which), (which)) \
    X(Colctl32, int16_t, sem_GetLarkspurAdjPresetCurInfo, (PresetCursorRecord* records), (records)) \
    X(Colctl32, int16_t, sem_GetLoadCurrent, (), ()) \
    X(Colctl32, int32_t, sem_GetMag, (), ()) \
    X(Colctl32, int16_t, sem_GetMagHorGain, (int16_t range), (range)) \
    X(Colctl32, int16_t, sem_GetMagHorOffset, (int16_t range), (range)) \
    X(Colctl32, int16_t, sem_GetMagVertGain, (int16_t range), (range)) \
    X(Colctl32, int16_t, sem_GetMagVertOffset, (int16_t range), (range)) \
    X(Colctl32, int32_t, sem_GetManagerHandle, (), ()) \
    X(Colctl32, int16_t, sem_GetOLCrs, (), ()) \
    X(Colctl32, int16_t, sem_GetOLFine, (), ()) \
    X(Colctl32, int16_t, sem_GetOLWobb, (), ()) \
    X(Colctl32, int16_t, sem_GetScanHorGain, (int16_t range, int16_t speed), (range, speed)) \
    X(Colctl32, int16_t, sem_GetScanHorOffset, (int16_t range, int16_t speed), (range, speed)) \
    X(Colctl32, int16_t, sem_GetScanSpeed, (), ()) \
    X(Colctl32, int16_t, sem_GetScanSpeedEx, (), ()) \
    X(Colctl32, int16_t, sem_GetScanVertGain, (int16_t range, int16_t speed), (range, speed)) \
    X(Colctl32, int16_t, sem_GetScanVertOffset, (int16_t range, int16_t speed), (range, speed)) \
    X(Colctl32, int16_t, sem_GetSemType, (), ()) \
    X(Colctl32, int16_t, sem_GetShadowLevel, (int16_t arg), (arg)) \
    X(Colctl32, int16_t, sem_GetSpotSize, (), ()) \
    X(Colctl32, float, sem_GetSrtAdjHor, (), ()) \
    X(Colctl32, float, sem_GetSrtAdjVert, (), ()) \
    X(Colctl32, int16_t, sem_GetStigX, (), ()) \
    X(Colctl32, int16_t, sem_GetStigXWobb, (), ()) \
    X(Colctl32, int16_t, sem_GetStigY, (), ()) \
    X(Colctl32, int16_t, sem_GetStigYWobb, (), ()) \
    X(Colctl32, int16_t, sem_GetSuppressOff, (), ()) \
    X(Colctl32, int16_t, sem_GetVacuumStatus, (), ()) \
    X(Colctl32, int16_t, sem_GetWD, (), ()) \
    X(Colctl32, int16_t, sem_GetZsensorGain, (), ()) \
    X(Colctl32, int16_t, sem_GetZsensorOffset, (), ()) \
    X(Colctl32, int16_t, sem_LoadAfcAlinData, (), ()) \
    X(Colctl32, int16_t, sem_OLCLReset, (), ()) \
    X(Colctl32, int16_t, sem_PresetAfcAlin, (), ()) \
    X(Colctl32, int16_t, sem_PresetBcxAdjData, (), ()) \
    X(Colctl32, int16_t, sem_PresetBeiData, (), ()) \
    X(Colctl32, int16_t, sem_PresetGunBias, (), ()) \
    X(Colctl32, int16_t, sem_PresetGunBiasData, (int16_t volts, int16_t coarse, int16_t fine), (volts, coarse, fine)) \
    X(Colctl32, int16_t, sem_PresetLarkspurAdjData, (int16_t kind), (kind)) \
    X(Colctl32, int16_t, sem_PresetOLWDOffset, (), ()) \
    X(Colctl32, int16_t, sem_PresetSrtAdjData, (), ()) \
    X(Colctl, int16_t, sem_PresetStigma, (), ()) \
    X(Colctl32, int16_t, sem_ReqVideoAD, (), ()) \
    X(Colctl32, int16_t, sem_ReqZsensorAD, (), ()) \
    X(Colctl32, int16_t, sem_ResetBcxAdjBeamMode, (), ()) \
    X(Colctl32, int16_t, sem_ResetStigma, (), ()) \
    X(Colctl32, int16_t, sem_SetAbsCommMode, (int16_t mode), (mode)) \
    X(Colctl32, int16_t, sem_SetAcbAdjCompoBrt, (uint8_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAcbAdjCompoCont, (uint8_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAcbAdjSeiBrt, (uint8_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAcbAdjSeiCont, (uint8_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAcbAdjTopoBrt, (uint8_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAcbAdjTopoCont, (uint8_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAccvAbs, (int16_t volts), (volts)) \
    X(Colctl32, int16_t, sem_SetAfcAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAfcAlinPos, (uint8_t wdMm, int16_t volts), (wdMm, volts)) \
    X(Colctl32, int16_t, sem_SetAfcAlinXAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAfcAlinXRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetAfcAlinYAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetAfcAlinYRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetAfcRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetAfcWobb, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetAutoVideoGainRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetAutoVideoOffsetRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetBcxAdj, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetBcxAdjBeamMode, (), ()) \
    X(Colctl32, int16_t, sem_SetBcxAdjCurCenter, (), ()) \
    X(Colctl32, int16_t, sem_SetBcxAdjCurHor, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetBcxAdjCurHorWidth, (int16_t width), (width)) \
    X(Colctl32, int16_t, sem_SetBcxAdjCurVert, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetBcxAdjCurVertWidth, (int16_t height), (height)) \
    X(Colctl32, int16_t, sem_SetBcxAdjPos, (int16_t index), (index)) \
    X(Colctl32, int16_t, sem_SetBcxAdjSpotPosType, (int16_t point), (point)) \
    X(Colctl32, int16_t, sem_SetBcxAdjType, (int16_t type), (type)) \
    X(Colctl32, int16_t, sem_SetBcxHorOffsetAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetBcxVertGainAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetBcxVertOffsetAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetBeiAdjustMode, (int16_t mode), (mode)) \
    X(Colctl32, int16_t, sem_SetBeiRange, (int16_t range), (range)) \
    X(Colctl32, int16_t, sem_SetBrtAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetBrtRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetCLAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetCLAbsEx, (int16_t value), (value)) \
    X(Colctl32, int32_t, sem_SetClAlinPos, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetContAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetContRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetDIBHandle, (int32_t hdib), (hdib)) \
    X(Colctl32, int16_t, sem_SetExpAdjBrtData, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetExpAdjContData, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetFilaAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetFilter, (int16_t channel), (channel)) \
    X(Colctl32, int16_t, sem_SetFineShiftXAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetFineShiftXRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetFineShiftYAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetFineShiftYRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetGuiHandle, (int32_t hwnd), (hwnd)) \
    X(Colctl32, int16_t, sem_SetGunAlinShiftXAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetGunAlinShiftXRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetGunAlinShiftYAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetGunAlinShiftYRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetGunAlinTiltXAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetGunAlinTiltXRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetGunAlinTiltYAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetGunAlinTiltYRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetGunBiasCrsAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetGunBiasCrsRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetGunBiasFineAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetGunBiasFineRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetHT, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetIms, (int16_t signal), (signal)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdj, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjCur, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjCurAspectMode, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjCurCenter, (), ()) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjCurHor, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjCurMode, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjCurScaleMode, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjCurVert, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjMode, (int16_t mode), (mode)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjPrdCurAddr, (), ()) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjPresetCur, (int16_t index), (index)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjPresetMode, (), ()) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjXcurAbs, (double sizeUm), (sizeUm)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjXcurRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjYcurAbs, (double sizeUm), (sizeUm)) \
    X(Colctl32, int16_t, sem_SetLarkspurAdjYcurRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetLvAdjTable, (), ()) \
    X(Colctl32, int16_t, sem_SetMagAbs, (int32_t mag), (mag)) \
    X(Colctl32, int16_t, sem_SetMagHorGainAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetMagHorGainRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetMagHorOffsetAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetMagHorOffsetRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetMagRange, (int16_t range), (range)) \
    X(Colctl32, int16_t, sem_SetMagVertGainAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetMagVertGainRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetMagVertOffsetAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetMagVertOffsetRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetOLCrsAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetOLCrsRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetOLFineAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetOLFineRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetOLWobb, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetPolarity, (int16_t polarity), (polarity)) \
    X(Colctl32, int16_t, sem_SetScanHorGainAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetScanHorGainRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetScanHorOffsetAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetScanHorOffsetRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetScanSpeed, (int16_t speed), (speed)) \
    X(Colctl32, int16_t, sem_SetScanSpeedEx, (int16_t index), (index)) \
    X(Colctl32, int16_t, sem_SetScanVertGainAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetScanVertGainRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetScanVertOffsetAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetScanVertOffsetRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetShadowLevel, (int16_t level), (level)) \
    X(Colctl32, int16_t, sem_SetSrtAdj, (int16_t on), (on)) \
    X(Colctl32, float, sem_SetSrtAdjHorRel, (float step), (step)) \
    X(Colctl32, int16_t, sem_SetSrtAdjMode, (int16_t index), (index)) \
    X(Colctl32, float, sem_SetSrtAdjVertRel, (float step), (step)) \
    X(Colctl32, int16_t, sem_SetStigXAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetStigXCrsRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetStigXWobb, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetStigYAbs, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetStigYCrsRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetStigYWobb, (int16_t on), (on)) \
    X(Colctl, int16_t, sem_SetStigmaPos, (uint8_t wdMm, int16_t volts), (wdMm, volts)) \
    X(Colctl32, int16_t, sem_SetSuppress, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetSuppressOff, (int16_t value), (value)) \
    X(Colctl32, int16_t, sem_SetVacuumMode, (int32_t mode), (mode)) \
    X(Colctl32, int16_t, sem_SetValveAdjMode, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetValveMonMode, (int16_t on), (on)) \
    X(Colctl32, int16_t, sem_SetZsensorGainAbs, (int16_t gain), (gain)) \
    X(Colctl32, int16_t, sem_SetZsensorGainRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_SetZsensorOffsetRel, (int16_t step), (step)) \
    X(Colctl32, int16_t, sem_StartACB, (), ()) \
    X(Colctl32, int16_t, sem_StartAFD, (), ()) \
    X(Colctl32, int16_t, sem_StartAGB, (int16_t volts, int16_t targetLoadCurrent), (volts, targetLoadCurrent)) \
    X(Colctl32, int16_t, sem_StartAGC, (), ()) \
    X(Colctl32, int16_t, sem_StartASD, (), ()) \
    X(Colctl32, int16_t, sem_StartAutoADAdj, (), ()) \
    X(Colctl32, int16_t, sem_StartZsensorAdj, (int16_t heightMm), (heightMm)) \
    X(Colctl32, int16_t, sem_StopAGB, (), ()) \
    X(Colctl32, int16_t, sem_StopVideoAD, (), ()) \
    X(Colctl32, int16_t, sem_StopZsensorAD, (), ()) \
    X(Colctl32, int16_t, sem_StoreGunBiasData, (), ())
// clang-format on
