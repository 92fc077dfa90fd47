/*
 * Converts between tick counts and timecode fields, and between ticks and a legacy time unit. Each
 * set function multiplies fields by unit lengths and sums them; the matching get function peels
 * the same units off, largest first, and returns the ticks that fill no smaller field. A pair
 * round-trips only while both sides use identical lengths. Most pairs just hand their lengths to
 * shared helpers, but the drop-frame pair does its own arithmetic because its minutes are not
 * equally long. The one piece of mutable state, the definition setting, is read by no conversion.
 */
#include "ekzsdk/core/base/ekztimecode.h"

#include <cstdint>

// Real-time clock.
static const EkzLongLong sSecond = 141120000LL;
static const EkzLongLong sMinute = 8467200000LL;
static const EkzLongLong sHour = 508032000000LL;

// 1.001 slow clock of the non-drop NTSC-family timecodes.
static const EkzLongLong sMSecond = 141261120LL;
// Timecode labels still count 60 and 60 on this clock, so one labelled hour lasts 3603.6 real
// seconds.
static const EkzLongLong sMMinute = 8475667200LL;
static const EkzLongLong sMHour = 508540032000LL;

// Drop-frame blocks.
static const EkzLongLong sDropHour = 508031491968LL;      // 107,892 frames
// The blocks must add up: one minute of 1,800 frames plus nine of 1,798 make 17,982, and six such
// blocks make the hour. Changing one length alone breaks the drop-frame pair.
static const EkzLongLong sDropTenMinutes = 84671915328LL; // 17,982 frames
static const EkzLongLong sDropFirstMinute = 8475667200LL; // 1,800 frames
static const EkzLongLong sDropMinute = 8466249792LL;      // 1,798 frames
static const EkzLongLong sDropTwoFrames = 9417408LL;

// Legacy unit.
static const EkzLongLong sLegacySecond = 46186158000LL;
// One tick is about 327.28 of these units, so a legacy value is finer but spans a much shorter
// time in 64 bits.
static const EkzLongLong sLegacyMinute = 2771169480000LL;
static const EkzLongLong sLegacyHour = 166270168800000LL;

// This value and its negative are markers for unbounded time, not durations to be scaled.
static const EkzLongLong sInfinite = INT64_MAX;

// Holds only 0 or 127, starting at 127.
static int sTCDefinition = 127;

// Field values come from callers and parsed text unchecked; wrap instead of overflowing.
static EkzLongLong Mul(EkzLongLong pA, EkzLongLong pB)
{
    // Signed overflow is undefined in C++, while unsigned arithmetic is modulo 2^64 and gives the
    // same low bits for negative operands.
    return static_cast<EkzLongLong>(static_cast<uint64_t>(pA) * static_cast<uint64_t>(pB));
}

static EkzLongLong Add(EkzLongLong pA, EkzLongLong pB)
{
    return static_cast<EkzLongLong>(static_cast<uint64_t>(pA) + static_cast<uint64_t>(pB));
}

// Floor division by a positive divisor; the rest is never negative and nothing overflows.
static EkzLongLong FloorDiv(EkzLongLong pValue, EkzLongLong pDivisor, EkzLongLong& pRest)
{
    // C++ division truncates toward zero, so a negative rest is moved up by one divisor. For -1 by
    // 10 the raw result is 0 rest -1, which becomes -1 rest 9.
    EkzLongLong lQuotient = pValue / pDivisor;
    EkzLongLong lRest = pValue % pDivisor;
    if (lRest < 0)
    {
        lQuotient -= 1;
        lRest += pDivisor;
    }
    pRest = lRest;
    return lQuotient;
}

static EkzLongLong SetFields(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField,
                             EkzLongLong pHour, EkzLongLong pMinute, EkzLongLong pSecond, EkzLongLong pFrame,
                             EkzLongLong pFieldLength)
{
    // Fields are not range-checked: 90 seconds gives the same ticks as 1 minute 30. A negative
    // field subtracts.
    EkzLongLong lTicks = Mul(pHours, pHour);
    lTicks = Add(lTicks, Mul(pMinutes, pMinute));
    lTicks = Add(lTicks, Mul(pSeconds, pSecond));
    lTicks = Add(lTicks, Mul(pFrames, pFrame));
    return Add(lTicks, Mul(pField, pFieldLength));
}

// Splits into hours, minutes, seconds and frames; returns the ticks left inside the frame.
static EkzLongLong GetFields(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                             EkzLongLong pHour, EkzLongLong pMinute, EkzLongLong pSecond, EkzLongLong pFrame)
{
    EkzLongLong lRest = 0;
    // Only the hours can be negative; flooring keeps every smaller field at zero or above. With 30
    // frames per second, -1 tick splits into hour -1, minute 59, second 59, frame 29.
    pHours = static_cast<int>(FloorDiv(pTicks, pHour, lRest));
    pMinutes = static_cast<int>(lRest / pMinute);
    lRest %= pMinute;
    pSeconds = static_cast<int>(lRest / pSecond);
    lRest %= pSecond;
    // A frame length of zero or less would break the division below, so the frame is reported as 0
    // and everything left inside the second is returned.
    if (pFrame <= 0)
    {
        pFrames = 0;
        return lRest;
    }
    pFrames = static_cast<int>(lRest / pFrame);
    return lRest % pFrame;
}

static EkzLongLong GetFieldsWithField(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds,
                                      int& pFrames, int& pField, EkzLongLong pHour, EkzLongLong pMinute,
                                      EkzLongLong pSecond, EkzLongLong pFrame, EkzLongLong pFieldLength)
{
    EkzLongLong lRest =
        GetFields(pTicks, pHours, pMinutes, pSeconds, pFrames, pHour, pMinute, pSecond, pFrame);
    // The rest is shorter than one frame and callers pass half a frame as the field length, so the
    // field is 0 or 1.
    pField = static_cast<int>(lRest / pFieldLength);
    return lRest % pFieldLength;
}

EkzLongLong EkzTCSetRate(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames,
                         EkzLongLong pFrameLength)
{
    // Only the frame length comes from the caller; hours, minutes and seconds stay on the
    // real-time clock. There is no field part, hence the zeros.
    return SetFields(pHours, pMinutes, pSeconds, pFrames, 0, sHour, sMinute, sSecond, pFrameLength, 0);
}

EkzLongLong EkzTCGetRate(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                         EkzLongLong pFrameLength)
{
    return GetFields(pTicks, pHours, pMinutes, pSeconds, pFrames, sHour, sMinute, sSecond, pFrameLength);
}

EkzLongLong EkzTCSetNTSC(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField)
{
    // 30 frames of 4,704,000 ticks fill one real second exactly, and a field is half a frame.
    return SetFields(pHours, pMinutes, pSeconds, pFrames, pField, sHour, sMinute, sSecond, 4704000LL,
                     2352000LL);
}

EkzLongLong EkzTCGetNTSC(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                         int& pField)
{
    return GetFieldsWithField(pTicks, pHours, pMinutes, pSeconds, pFrames, pField, sHour, sMinute, sSecond,
                              4704000LL, 2352000LL);
}

EkzLongLong EkzTCSetPAL(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField)
{
    return SetFields(pHours, pMinutes, pSeconds, pFrames, pField, sHour, sMinute, sSecond, 5644800LL,
                     2822400LL);
}

EkzLongLong EkzTCGetPAL(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                        int& pField)
{
    return GetFieldsWithField(pTicks, pHours, pMinutes, pSeconds, pFrames, pField, sHour, sMinute, sSecond,
                              5644800LL, 2822400LL);
}

EkzLongLong EkzTCSetFILM(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames)
{
    return SetFields(pHours, pMinutes, pSeconds, pFrames, 0, sHour, sMinute, sSecond, 5880000LL, 0);
}

EkzLongLong EkzTCGetFILM(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames)
{
    return GetFields(pTicks, pHours, pMinutes, pSeconds, pFrames, sHour, sMinute, sSecond, 5880000LL);
}

EkzLongLong EkzTCSetMNTSCnd(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField)
{
    // The same 30 labels per second as the real-time variant, but frame and second are both 1.001
    // times longer, so no label is ever skipped.
    return SetFields(pHours, pMinutes, pSeconds, pFrames, pField, sMHour, sMMinute, sMSecond, 4708704LL,
                     2354352LL);
}

EkzLongLong EkzTCGetMNTSCnd(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                            int& pField)
{
    return GetFieldsWithField(pTicks, pHours, pMinutes, pSeconds, pFrames, pField, sMHour, sMMinute, sMSecond,
                              4708704LL, 2354352LL);
}

EkzLongLong EkzTCSetMNTSC_2Xnd(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField)
{
    return SetFields(pHours, pMinutes, pSeconds, pFrames, pField, sMHour, sMMinute, sMSecond, 2354352LL,
                     1177176LL);
}

EkzLongLong EkzTCGetMNTSC_2Xnd(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                               int& pField)
{
    return GetFieldsWithField(pTicks, pHours, pMinutes, pSeconds, pFrames, pField, sMHour, sMMinute, sMSecond,
                              2354352LL, 1177176LL);
}

EkzLongLong EkzTCSetMNTSC_4Xnd(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField)
{
    return SetFields(pHours, pMinutes, pSeconds, pFrames, pField, sMHour, sMMinute, sMSecond, 1177176LL,
                     588588LL);
}

EkzLongLong EkzTCGetMNTSC_4Xnd(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                               int& pField)
{
    return GetFieldsWithField(pTicks, pHours, pMinutes, pSeconds, pFrames, pField, sMHour, sMMinute, sMSecond,
                              1177176LL, 588588LL);
}

EkzLongLong EkzTCSetFILMND(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField)
{
    return SetFields(pHours, pMinutes, pSeconds, pFrames, pField, sMHour, sMMinute, sMSecond, 5885880LL,
                     2942940LL);
}

EkzLongLong EkzTCGetFILMND(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                           int& pField)
{
    return GetFieldsWithField(pTicks, pHours, pMinutes, pSeconds, pFrames, pField, sMHour, sMMinute, sMSecond,
                              5885880LL, 2942940LL);
}

EkzLongLong EkzTCSetMNTSC(int pHours, int pMinutes, int pSeconds, EkzLongLong pFrames, int pField)
{
    const EkzLongLong lFrame = 4708704LL;
    // Whole ten-minute blocks have equal length, so they can be multiplied directly; only the
    // minute inside the block needs special care.
    EkzLongLong lBase = Add(Mul(pHours, sDropHour), Mul(pMinutes / 10, sDropTenMinutes));
    lBase = Add(lBase, Mul(pField, 2354352LL));

    const int lMinuteInBlock = pMinutes % 10;
    // The first minute of each block drops nothing, so its labels map straight to frames.
    if (lMinuteInBlock == 0)
    {
        return Add(Add(lBase, Mul(pSeconds, sMSecond)), Mul(pFrames, lFrame));
    }

    // Labels 0 and 1 of second 0 do not exist in a dropping minute; they land on label 2.
    // Compared before subtracting, so the lowest frame numbers cannot wrap.
    EkzLongLong lFrames = pFrames;
    if (pSeconds == 0)
    {
        // Label 2 is the first real frame of the minute, so labels 0, 1 and 2 all give offset 0.
        lFrames = pFrames < 2 ? 0 : pFrames - 2;
    }
    else if (lFrames < 0)
    {
        lFrames = 0;
    }
    if (pSeconds >= 1)
    {
        // Second 0 holds only 28 frames, so second 1 starts at offset 28 and each later second 30
        // further on.
        lFrames = Add(lFrames, Mul(30, pSeconds) - 2);
    }
    // Skips the full first minute, then the shorter ones before this minute. For 0:11:05:10 the
    // frames are 17,982 for the block, 1,800 for its first minute, and 10 + 148 inside the minute:
    // 19,940 in total.
    EkzLongLong lResult = Add(lBase, sDropFirstMinute);
    lResult = Add(lResult, Mul(lMinuteInBlock - 1, sDropMinute));
    return Add(lResult, Mul(lFrames, lFrame));
}

EkzLongLong EkzTCGetMNTSC(EkzLongLong pTicks, int& pHours, int& pMinutes, int& pSeconds, int& pFrames,
                          int& pField)
{
    EkzLongLong lRest = 0;
    pHours = static_cast<int>(FloorDiv(pTicks, sDropHour, lRest));
    const EkzLongLong lTens = lRest / sDropTenMinutes;
    lRest -= lTens * sDropTenMinutes;
    // Two labels come back for each dropping minute already begun.
    const EkzLongLong lAdjusted = lRest + ((lRest - sDropTwoFrames) / sDropMinute) * sDropTwoFrames;
    // With the skipped labels added back, every minute is 1,800 labels long and plain division
    // works. Frame 1,799 gets no correction and reads 0:00:59:29; frame 1,800 gets two labels,
    // becomes 1,802 and reads 0:01:00:02. Below two frames the correction's numerator is negative,
    // but truncation makes it zero.
    pMinutes = static_cast<int>(lTens * 10 + lAdjusted / sDropFirstMinute);
    lRest = lAdjusted % sDropFirstMinute;
    pSeconds = static_cast<int>(lRest / sMSecond);
    lRest %= sMSecond;
    pFrames = static_cast<int>(lRest / 4708704LL);
    lRest %= 4708704LL;
    pField = static_cast<int>(lRest / 2354352LL);
    return lRest % 2354352LL;
}

EkzLongLong EkzTCHours(EkzLongLong pTicks)
{
    // A total count truncated toward zero, unlike the floored hour field: -1 tick gives 0 here.
    // The minute and second counts below are totals as well, so two hours give 120 minutes.
    return pTicks / sHour;
}

EkzLongLong EkzTCMinutes(EkzLongLong pTicks)
{
    return pTicks / sMinute;
}

EkzLongLong EkzTCSeconds(EkzLongLong pTicks)
{
    return pTicks / sSecond;
}

static bool IsTimeMarker(EkzLongLong pValue)
{
    // INT64_MIN is not a marker and is converted like any ordinary value.
    return pValue == 0 || pValue == sInfinite || pValue == -sInfinite;
}

EkzLongLong EkzTCFromLegacy(EkzLongLong pLegacy)
{
    // Scaling would turn the infinite markers into ordinary times, so they pass through unchanged
    // in both directions.
    if (IsTimeMarker(pLegacy))
    {
        return pLegacy;
    }
    EkzLongLong lRest = 0;
    // Flooring keeps the sub-second part non-negative for negative times too, so the rounding
    // below needs no sign case.
    const EkzLongLong lHours = FloorDiv(pLegacy, sLegacyHour, lRest);
    const EkzLongLong lMinutes = lRest / sLegacyMinute;
    lRest %= sLegacyMinute;
    const EkzLongLong lSeconds = lRest / sLegacySecond;
    // Splitting off whole seconds first keeps the later product near 6.5e15, well inside 64 bits;
    // scaling the full value at once would overflow.
    const EkzLongLong lSub = lRest % sLegacySecond;
    // The whole legacy range is only about 200 million seconds either way, so this always fits in
    // 32 bits.
    const int lWhole = static_cast<int>(
        static_cast<int32_t>(static_cast<uint32_t>(lHours * 3600 + lMinutes * 60 + lSeconds)));
    // The 164 rounds the sub-second part to the nearest tick.
    return Add(Mul(lWhole, sSecond), ((lSub + 164) * 141120LL) / 46186158LL);
}

EkzLongLong EkzTCToLegacy(EkzLongLong pTicks)
{
    if (IsTimeMarker(pTicks))
    {
        return pTicks;
    }
    // Negating as unsigned also handles INT64_MIN, which has no positive signed counterpart.
    const uint64_t lMagnitude =
        pTicks < 0 ? 0 - static_cast<uint64_t>(pTicks) : static_cast<uint64_t>(pTicks);
    const uint64_t lHours = lMagnitude / static_cast<uint64_t>(sHour);
    const uint64_t lInHour = lMagnitude % static_cast<uint64_t>(sHour);
    const uint64_t lMinutes = lInHour / static_cast<uint64_t>(sMinute);
    const uint64_t lRest = lInHour % static_cast<uint64_t>(sMinute);
    const uint64_t lSeconds = lRest / static_cast<uint64_t>(sSecond);
    const EkzLongLong lSub = static_cast<EkzLongLong>(lRest % static_cast<uint64_t>(sSecond));
    const int lWhole = static_cast<int>(
        static_cast<int32_t>(static_cast<uint32_t>(lHours * 3600 + lMinutes * 60 + lSeconds)));
    // Truncates, losing less than one legacy unit, which the rounding on the way back absorbs: 1
    // tick becomes 327, and (327 + 164) * 141120 / 46186158 gives 1 again.
    const EkzLongLong lResult = Add(Mul(lWhole, sLegacySecond), (lSub * 46186158LL) / 141120LL);
    // Working on the magnitude makes the result symmetric: -1 tick gives -327.
    return pTicks < 0 ? Mul(lResult, -1) : lResult;
}

void EkzTCSetDefinition(int pDefinition)
{
    // Any nonzero argument is stored as 127, so the getter may return a different number than was
    // set.
    sTCDefinition = pDefinition == 0 ? 0 : 127;
}

int EkzTCGetDefinition()
{
    return sTCDefinition;
}
