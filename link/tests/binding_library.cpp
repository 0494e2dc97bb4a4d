// A small library of a few functions with the real names and types, standing
// in for a vendor library found on the library path.
#include "link/colctl_types.h"

#include <cstdint>

extern "C" {

int32_t sem_GetMag() {
    return 300000;
}
int16_t sem_SetCLAbs(int16_t value) {
    return static_cast<int16_t>(value == 4095 ? 0 : 1);
}
float sem_SetSrtAdjHorRel(float step) {
    return 1.25f + step;
}
double sem_GetLarkspurAdjCurSize(int16_t which) {
    return which * 0.5 + 0.125;
}
uint8_t sem_GetAcbAdjSeiBrt() {
    return 200;
}
int16_t RS485Long(int16_t word1, int16_t word2) {
    return static_cast<int16_t>(word1 ^ word2);
}
int16_t sem_SetLarkspurAdjXcurAbs(double sizeUm) {
    return static_cast<int16_t>(sizeUm == 12.345 ? 1 : 0);
}
float sem_GetSrtAdjHor() {
    return -0.75f;
}
int16_t sem_SetAfcAlinPos(uint8_t wdMm, int16_t volts) {
    return static_cast<int16_t>(wdMm == 200 && volts == 30000 ? 1 : 0);
}
int32_t sem_GetManagerHandle() {
    return 70000;
}
int16_t sem_SetDIBHandle(int32_t hdib) {
    return static_cast<int16_t>(hdib == -70000 ? 1 : 0);
}
int16_t sem_GetLarkspurAdjPresetCurInfo(PresetCursorRecord* records) {
    for (int i = 0; i < halvorn::link::PresetCursorCount; ++i)
        records[i] = {100 * (i + 1), 2.5 * i};
    return 1;
}
}
