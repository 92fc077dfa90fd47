#ifndef EKZSDK_CORE_BASE_EKZTIMECODE_H
#define EKZSDK_CORE_BASE_EKZTIMECODE_H

#include "ekzsdk/core/arch/ekztypes.h"

// Conversions between tick counts (141,120,000 ticks per second) and timecode fields for
// each frame-rate convention, and between ticks and the legacy unit of older files
// (46,186,158,000 units per second).
//
// The Set functions add the fields up without range checks; the Get functions split with
// a floor division of the hours, so a negative count gives negative hours and a
// non-negative rest, and return the ticks left inside the field (or the frame, for the
// conventions without a field).

// Any frame length, real-time clock.
EkzLongLong EkzTCSetRate(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames,
                         EkzLongLong pFrameLength);
EkzLongLong EkzTCGetRate(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                         EkzLongLong pFrameLength);

// 30 fps, 25 fps and 24 fps, real-time clock.
EkzLongLong EkzTCSetNTSC(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField);
EkzLongLong EkzTCGetNTSC(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                         int& pField);
EkzLongLong EkzTCSetPAL(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField);
EkzLongLong EkzTCGetPAL(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                        int& pField);
EkzLongLong EkzTCSetFILM(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames);
EkzLongLong EkzTCGetFILM(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames);

// 29.97, 59.94, 119.88 and 23.976 non-drop: a timecode second lasts 1.001 real seconds.
EkzLongLong EkzTCSetMNTSCnd(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField);
EkzLongLong EkzTCGetMNTSCnd(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                            int& pField);
EkzLongLong EkzTCSetMNTSC_2Xnd(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField);
EkzLongLong EkzTCGetMNTSC_2Xnd(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                               int& pField);
EkzLongLong EkzTCSetMNTSC_4Xnd(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField);
EkzLongLong EkzTCGetMNTSC_4Xnd(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                               int& pField);
EkzLongLong EkzTCSetFILMND(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField);
EkzLongLong EkzTCGetFILMND(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                           int& pField);

// 29.97 drop-frame timecode: labels 0 and 1 of second 0 are skipped in every minute that is
// not a multiple of ten.
EkzLongLong EkzTCSetMNTSC(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField);
EkzLongLong EkzTCGetMNTSC(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                          int& pField);

// Whole hours, minutes or seconds in a tick count, each counting the larger units in,
// truncated toward zero.
EkzLongLong EkzTCHours(EkzLongLong pTicks);
EkzLongLong EkzTCMinutes(EkzLongLong pTicks);
EkzLongLong EkzTCSeconds(EkzLongLong pTicks);

// Legacy unit conversions; 0 and the two infinite markers pass unchanged. Defined while the
// whole-second count fits a signed 32-bit int.
EkzLongLong EkzTCToLegacy(EkzLongLong pTicks);
EkzLongLong EkzTCFromLegacy(EkzLongLong pLegacy);

// The process-wide timecode definition recorded by the native writer: 0 or 127 (default).
void EkzTCSetDefinition(int pDefinition);
int EkzTCGetDefinition();

#endif
