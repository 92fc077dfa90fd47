/*
 * Converts a time held as a signed 64-bit tick count to and from seconds, frames, timecode parts
 * and text, and answers questions about frame rates and time spans. A call first resolves its mode
 * or protocol, so the default value picks up the global setting, then takes the frame length in
 * ticks and does integer arithmetic with it or hands over to an EkzTC routine for that rate. The
 * global mode, the global protocol and the custom record of the mode table are shared state:
 * changing one alters the result of later calls on existing times, whose tick counts stay as they
 * are. Setters of the custom rate test it with EkzIsValidCustomFrameRate first, because frame
 * lengths are whole ticks.
 */
#include "ekzsdk/core/base/ekztime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// The time-mode table. It is constant-initialised, so it is complete before any other
// static initialiser can ask for a time mode. Records 0 and 7 stay empty.
EkzTimeModeList gTimeModeList = {
    {
        {0.0, nullptr, EkzTime::eDefaultMode, 0, nullptr, 0},
        {120.0, "120", EkzTime::eFrames120, 8, "120 fps", 3},
        {100.0, "100", EkzTime::eFrames100, 7, "100 fps", 3},
        {60.0, "60", EkzTime::eFrames60, 6, "60 fps", 3},
        {50.0, "50", EkzTime::eFrames50, 5, "50 fps", 3},
        {48.0, "48", EkzTime::eFrames48, 0, "48 fps", 3},
        {30.0, "30", EkzTime::eFrames30, 3, "30 fps", 3},
        {0.0, nullptr, EkzTime::eDefaultMode, 0, nullptr, 0},
        {30000.0 / 1001.0, "29.97 drop", EkzTime::eNTSCDropFrame, 4, "NTSC Drop", 3},
        {30000.0 / 1001.0, "29.97 full", EkzTime::eNTSCFullFrame, 9, "NTSC Full", 3},
        {25.0, "25", EkzTime::ePAL, 2, "PAL", 3},
        {24.0, "24", EkzTime::eFrames24, 1, "24 fps", 3},
        {1000.0, "1000", EkzTime::eFrames1000, 11, "1000 fps", 0},
        {24000.0 / 1001.0, "23.976", EkzTime::eFilmFullFrame, 0, "23.976 fps", 3},
        {12.5, gTimeModeList.mCustomShortName, EkzTime::eCustom, 0, "Custom", 3},
        {96.0, "96", EkzTime::eFrames96, 0, "96 fps", 3},
        {72.0, "72", EkzTime::eFrames72, 0, "72 fps", 3},
        {60000.0 / 1001.0, "59.94", EkzTime::eFrames59dot94, 0, "59.94 fps", 3},
        {120000.0 / 1001.0, "119.88", EkzTime::eFrames119dot88, 0, "119.88 fps", 3},
    },
    {0},
};

// Ticks per frame, fixed for every mode but the custom one (computed from its rate).
static const EkzLongLong sOneFrame[EkzTime::eModesCount] = {
    0,       1176000, 1411200, 2352000, 2822400, 2940000, 4704000, 0,       4708704, 4708704,
    5644800, 5880000, 141120,  5885880, 0,       1470000, 1960000, 2354352, 1177176,
};

// Null until a mode is first needed; GlobalRecord then points it at the 30 fps record. Read it
// through that function, not directly.
static EkzTimeModeObject* gsTimeObject = nullptr;
// InstallGlobalTimeMode writes this together with gsTimeObject. It is read back only by
// EkzSetGlobalTimeMode, to spot a request for the mode already in force, so its starting value has
// to agree with the record GlobalRecord falls back to.
static int gsGlobalTimeMode = EkzTime::eFrames30;
static EkzTime::EProtocol gsGlobalTimeProtocol = EkzTime::eFrameCount;

// One second in ticks. It divides evenly by the whole rates in the table and also by the NTSC
// ones: 141120000 * 1001 / 30000 is exactly 4708704, the entry in sOneFrame.
static const EkzLongLong sTicksPerSecond = 141120000LL;
// Limit given to snprintf for the custom rate's name, terminating zero included; it must not
// exceed the size of mCustomShortName.
static const size_t sCustomNameBound = 20;

// Guards the indexing of gTimeModeList and sOneFrame, since a mode may have been cast from any
// integer.
static bool IsModeInTable(int pMode)
{
    return pMode >= 0 && pMode < EkzTime::eModesCount;
}

static EkzTimeModeObject* GlobalRecord()
{
    if (!gsTimeObject)
    {
        gsTimeObject = &gTimeModeList.mTimeModes[EkzTime::eFrames30];
    }
    return gsTimeObject;
}

// Replaces only the default value. A mode outside the table passes through unchanged, so a caller
// that indexes with the result still has to check it.
static EkzTime::EMode ResolveMode(EkzTime::EMode pMode)
{
    return pMode == EkzTime::eDefaultMode ? GlobalRecord()->mMode : pMode;
}

static EkzTime::EProtocol ResolveProtocol(EkzTime::EProtocol pProtocol)
{
    return pProtocol == EkzTime::eDefaultProtocol ? gsGlobalTimeProtocol : pProtocol;
}

// Frame length of an already resolved mode.
static EkzLongLong OneFrame(EkzTime::EMode pMode)
{
    // Zero means "no frame length". Callers that divide by the result test for it first.
    if (!IsModeInTable(pMode))
    {
        return 0;
    }
    // Computed at each call so that a new custom rate takes effect at once. At 12.5 fps it is
    // 141120000 / 12.5 = 11289600 ticks. The cast truncates, which loses nothing for a rate that
    // passed EkzIsValidCustomFrameRate.
    if (pMode == EkzTime::eCustom)
    {
        return static_cast<EkzLongLong>(static_cast<double>(sTicksPerSecond) /
                                        gTimeModeList.mTimeModes[EkzTime::eCustom].mFrameRate);
    }
    return sOneFrame[pMode];
}

// Does no checking of its own: callers validate the rate first. The custom record's short name
// points at mCustomShortName, so rewriting that buffer renames the mode as well, and a rate of
// 12.5 reads "12.5".
static void SetCustomRate(double pFrameRate)
{
    gTimeModeList.mTimeModes[EkzTime::eCustom].mFrameRate = pFrameRate;
    std::snprintf(gTimeModeList.mCustomShortName, sCustomNameBound, "%g", pFrameRate);
}

// Installs a mode as the global one; a valid rate of at least 1 becomes the custom rate.
static void InstallGlobalTimeMode(EkzTime::EMode pTimeMode, double pFrameRate)
{
    gsGlobalTimeMode = pTimeMode;
    gsTimeObject = &gTimeModeList.mTimeModes[pTimeMode];
    // The mode is already global at this point. A rate that fails these tests is dropped without
    // an error, and the custom record keeps the rate it had.
    if (pTimeMode == EkzTime::eCustom &&
        gTimeModeList.mTimeModes[EkzTime::eCustom].mMode == EkzTime::eCustom && pFrameRate >= 1.0 &&
        EkzIsValidCustomFrameRate(pFrameRate))
    {
        SetCustomRate(pFrameRate);
    }
}

// ---------------------------------------------------------------------------
// EkzTime

void EkzTime::SetSecondDouble(double pTime)
{
    // The small push away from zero makes up for a product that lands just under a whole tick:
    // 141119999.999 becomes 141120000.004 and truncates to 141120000 instead of one tick less.
    const double lTicks = pTime * static_cast<double>(sTicksPerSecond) + (pTime >= 0.0 ? 0.005 : -0.005);
    // Out-of-range seconds saturate instead of converting outside the 64-bit range.
    if (!(lTicks > -9223372036854775808.0))
    {
        // The negated test above also lets NaN in here, which becomes time zero. The low limit is
        // -INT64_MAX and not INT64_MIN, so it is the exact negative of the high one; GetTimeString
        // treats both limits as infinite.
        mTime = std::isnan(lTicks) ? 0 : -INT64_MAX;
    }
    else if (!(lTicks < 9223372036854775808.0))
    {
        mTime = INT64_MAX;
    }
    else
    {
        mTime = static_cast<EkzLongLong>(lTicks);
    }
}

double EkzTime::GetSecondDouble() const
{
    return static_cast<double>(mTime) / static_cast<double>(sTicksPerSecond);
}

// Returns 0 for a mode that has no frame length, such as an empty record of the table or a value
// outside it.
EkzLongLong EkzTime::GetOneFrameValue(EMode pTimeMode)
{
    return OneFrame(ResolveMode(pTimeMode));
}

void EkzTime::SetFrame(EkzLongLong pFrames, EMode pTimeMode)
{
    InternalSetTime(0, 0, 0, pFrames, 0, pTimeMode);
}

// Multiplies directly instead of going through InternalSetTime, so fractions of a frame survive:
// 2.5 frames at 30 fps are 4704000 * 2.5 = 11760000 ticks. With a mode of no frame length the time
// becomes zero, whereas SetFrame leaves it as it was.
void EkzTime::SetFramePrecise(double pFrames, EMode pTimeMode)
{
    const double lTicks = static_cast<double>(GetOneFrameValue(pTimeMode)) * pFrames;
    if (std::isnan(lTicks))
    {
        mTime = 0;
    }
    else if (lTicks <= -9223372036854775808.0)
    {
        mTime = -INT64_MAX;
    }
    else if (lTicks >= 9223372036854775808.0)
    {
        mTime = INT64_MAX;
    }
    else
    {
        mTime = static_cast<EkzLongLong>(lTicks);
    }
}

// The division truncates toward zero, so times just before and just after zero both count as frame
// 0. At 30 fps 4703999 ticks give 0 and -4704001 give -1.
EkzLongLong EkzTime::GetFrameCount(EMode pTimeMode) const
{
    const EkzLongLong lFrame = GetOneFrameValue(pTimeMode);
    return lFrame == 0 ? 0 : mTime / lFrame;
}

double EkzTime::GetFrameCountPrecise(EMode pTimeMode) const
{
    const EkzLongLong lFrame = GetOneFrameValue(pTimeMode);
    return lFrame == 0 ? 0.0 : static_cast<double>(mTime) / static_cast<double>(lFrame);
}

// A field is half a frame. The fixed frame lengths are all even, so halving them is exact: at 30
// fps a field is 2352000 ticks and a time of 7056000 holds 3 fields.
EkzLongLong EkzTime::GetFieldCount(EMode pTimeMode) const
{
    const EkzLongLong lHalfFrame = GetOneFrameValue(pTimeMode) / 2;
    return lHalfFrame == 0 ? 0 : mTime / lHalfFrame;
}

// Snaps to a frame of the global mode. Without rounding the result is the frame reached by
// truncating toward zero; with rounding it is the nearer of the two frames around the time.
EkzTime EkzTime::GetFramedTime(bool pRound) const
{
    const EkzLongLong lFrame = GetOneFrameValue(eDefaultMode);
    const EkzLongLong lCount = lFrame == 0 ? 0 : mTime / lFrame;
    EkzTime lFramed;
    lFramed.InternalSetTime(0, 0, 0, lCount, 0, eDefaultMode);
    if (!pRound)
    {
        return lFramed;
    }
    if (lFrame <= 0)
    {
        return lFramed;
    }
    // The frame count truncates toward zero, so a negative time's framed value lies after it;
    // round between the two frames that really surround the time, ties to the later one.
    // Distances are unsigned and a frame beyond the tick range is never chosen, so the
    // extreme times neither overflow nor wrap to the other end.
    const uint64_t lFrameLength = static_cast<uint64_t>(lFrame);
    // Time at or after the framed value. At 30 fps 7056000 ticks are frame 1 plus 2352000, exactly
    // half a frame, so the >= below moves on to frame 2 at 9408000.
    if (lFramed.mTime <= mTime)
    {
        const uint64_t lSinceFramed = static_cast<uint64_t>(mTime) - static_cast<uint64_t>(lFramed.mTime);
        if (lSinceFramed >= lFrameLength - lSinceFramed && lFramed.mTime <= INT64_MAX - lFrame)
        {
            return EkzTime(lFramed.mTime + lFrame);
        }
        return lFramed;
    }
    // Negative time, with the framed value after it. For -7056000 at 30 fps the framed value is
    // -4704000 and both distances are 2352000; the strict > keeps -4704000, which is the later
    // frame, as in the positive case.
    const uint64_t lToFramed = static_cast<uint64_t>(lFramed.mTime) - static_cast<uint64_t>(mTime);
    if (lToFramed > lFrameLength - lToFramed && lFramed.mTime >= INT64_MIN + lFrame)
    {
        return EkzTime(lFramed.mTime - lFrame);
    }
    return lFramed;
}

bool EkzTime::IsDropFrame(EMode pTimeMode)
{
    return ResolveMode(pTimeMode) == eNTSCDropFrame;
}

// Follows the timecode convention of a semicolon before the frames of drop-frame time.
// SetTimeString reads ';' and ':' alike, so the separator in a text does not select the mode.
char EkzTime::GetFrameSeparator(EMode pTimeMode)
{
    return IsDropFrame(pTimeMode) ? ';' : ':';
}

// The one place where hours, minutes, seconds and frames become ticks. Each mode needs its case
// here and a matching one in GetTime, or a time could be set in a mode and not read back.
void EkzTime::InternalSetTime(int pHour, int pMinute, int pSecond, EkzLongLong pFrame, int pField,
                              EMode pTimeMode)
{
    const EMode lMode = ResolveMode(pTimeMode);
    switch (lMode)
    {
    case eFrames30:
        mTime = EkzTCSetNTSC(pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eNTSCDropFrame:
        mTime = EkzTCSetMNTSC(pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eNTSCFullFrame:
        mTime = EkzTCSetMNTSCnd(pHour, pMinute, pSecond, pFrame, pField);
        break;
    case ePAL:
        mTime = EkzTCSetPAL(pHour, pMinute, pSecond, pFrame, pField);
        break;
    // This setter and the shared one for plain rates take no field, so pField is ignored in those
    // modes. GetTime reports field 0 for the same modes.
    case eFrames24:
        mTime = EkzTCSetFILM(pHour, pMinute, pSecond, pFrame);
        break;
    case eFilmFullFrame:
        mTime = EkzTCSetFILMND(pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eFrames59dot94:
        mTime = EkzTCSetMNTSC_2Xnd(pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eFrames119dot88:
        mTime = EkzTCSetMNTSC_4Xnd(pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eFrames120:
    case eFrames100:
    case eFrames60:
    case eFrames50:
    case eFrames48:
    case eFrames1000:
    case eCustom:
    case eFrames96:
    case eFrames72:
        // These rates differ only in the length of a frame, so they share one routine and pass
        // that length in. For eCustom the length comes from the current custom rate.
        mTime = EkzTCSetRate(pHour, pMinute, pSecond, pFrame, OneFrame(lMode));
        break;
    default:
        // No record: the time is left as it is.
        break;
    }
}

void EkzTime::SetTime(int pHour, int pMinute, int pSecond, int pFrame, int pField, EMode pTimeMode)
{
    InternalSetTime(pHour, pMinute, pSecond, pFrame, pField, pTimeMode);
}

// The residual is in hundredths of a frame. It is first laid out as that many whole frames and
// then divided by 100, which keeps the arithmetic in integers.
void EkzTime::SetTime(int pHour, int pMinute, int pSecond, int pFrame, int pField, int pResidual,
                      EMode pTimeMode)
{
    if (pResidual == 0)
    {
        InternalSetTime(pHour, pMinute, pSecond, pFrame, pField, pTimeMode);
        return;
    }
    EkzTime lResidual;
    lResidual.InternalSetTime(0, 0, 0, pResidual, 0, pTimeMode);
    // This replaces mTime, so it has to come before the residual is added. Rounding up lets
    // GetTime return the same hundredth: in a 29.97 mode one hundredth is 4708704 / 100 = 47087.04
    // ticks; 47088 reads back as 4708800 / 4708704 = 1, while 47087 would read back as 0.
    InternalSetTime(pHour, pMinute, pSecond, pFrame, pField, pTimeMode);
    // r hundredths of a frame, rounded up to a whole tick.
    *this += EkzTime(Wrap(static_cast<uint64_t>(lResidual.mTime) + 99u) / 100);
}

bool EkzTime::GetTime(int& pHour, int& pMinute, int& pSecond, int& pFrame, int& pField, int& pResidual,
                      EMode pTimeMode) const
{
    const EMode lMode = ResolveMode(pTimeMode);
    const EkzLongLong lFrame = OneFrame(lMode);
    EkzLongLong lRest = 0;
    // Tells which residual formula applies: whether the routine called below also splits the frame
    // into two fields.
    bool lWithField = true;
    // The routines for 24 fps and for plain rates do not receive pField, so it needs a value here.
    pField = 0;
    switch (lMode)
    {
    case eFrames30:
        lRest = EkzTCGetNTSC(mTime, pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eNTSCDropFrame:
        lRest = EkzTCGetMNTSC(mTime, pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eNTSCFullFrame:
        lRest = EkzTCGetMNTSCnd(mTime, pHour, pMinute, pSecond, pFrame, pField);
        break;
    case ePAL:
        lRest = EkzTCGetPAL(mTime, pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eFilmFullFrame:
        lRest = EkzTCGetFILMND(mTime, pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eFrames59dot94:
        lRest = EkzTCGetMNTSC_2Xnd(mTime, pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eFrames119dot88:
        lRest = EkzTCGetMNTSC_4Xnd(mTime, pHour, pMinute, pSecond, pFrame, pField);
        break;
    case eFrames24:
        lWithField = false;
        lRest = EkzTCGetFILM(mTime, pHour, pMinute, pSecond, pFrame);
        break;
    case eFrames120:
    case eFrames100:
    case eFrames60:
    case eFrames50:
    case eFrames48:
    case eFrames1000:
    case eCustom:
    case eFrames96:
    case eFrames72:
        lWithField = false;
        lRest = EkzTCGetRate(mTime, pHour, pMinute, pSecond, pFrame, lFrame);
        break;
    default:
        // Each output is set even on failure, so a caller that ignores the result, as GetResidual
        // does, still reads zeros.
        pHour = pMinute = pSecond = pFrame = pField = pResidual = 0;
        return false;
    }
    if (lFrame <= 0)
    {
        pResidual = 0;
    }
    else if (lWithField)
    {
        // The second field starts at half a frame, hence 50 hundredths, and the ticks left over
        // are added to that. With field 1 and 1176000 ticks left of a 4704000-tick frame the
        // result is 50 + 25 = 75.
        pResidual = static_cast<int>(pField * 50 + lRest * 100 / lFrame);
    }
    else
    {
        // Without fields the leftover ticks cover the whole frame: 2940000 of 5880000 at 24 fps
        // give 50. The remainder keeps the result under 100.
        pResidual = static_cast<int>((lRest * 100 / lFrame) % 100);
    }
    return true;
}

int EkzTime::GetResidual(EMode pTimeMode) const
{
    int lHour, lMinute, lSecond, lFrame, lField, lResidual;
    GetTime(lHour, lMinute, lSecond, lFrame, lField, lResidual, pTimeMode);
    return lResidual;
}

EkzTime::EMode EkzTime::GetGlobalTimeMode()
{
    return GlobalRecord()->mMode;
}

// Does nothing when the mode is already global, even if pFrameRate differs. To change the rate
// while the custom mode is in force, EkzSetGlobalTimeMode is the call that goes through.
void EkzTime::SetGlobalTimeMode(EMode pTimeMode, double pFrameRate)
{
    if (!IsModeInTable(pTimeMode) || GlobalRecord()->mMode == pTimeMode)
    {
        return;
    }
    InstallGlobalTimeMode(pTimeMode, pFrameRate);
}

EkzTime::EProtocol EkzTime::GetGlobalTimeProtocol()
{
    return gsGlobalTimeProtocol;
}

void EkzTime::SetGlobalTimeProtocol(EProtocol pTimeProtocol)
{
    gsGlobalTimeProtocol = pTimeProtocol;
}

// The default mode gives the rate of the global mode here, while the free function EkzGetFrameRate
// looks up the mode as passed, without resolving it.
double EkzTime::GetFrameRate(EMode pTimeMode)
{
    const EMode lMode = ResolveMode(pTimeMode);
    return IsModeInTable(lMode) ? gTimeModeList.mTimeModes[lMode].mFrameRate : 0.0;
}

// The first match in table order wins, not the closest rate. With a precision of 0.05 a rate of
// 29.98 gives eFrames30, because 30 comes before 29.97 in the table. An exact 29.97 rate gives the
// drop-frame mode, which precedes the full-frame one. The current custom rate takes part in the
// search too.
EkzTime::EMode EkzTime::ConvertFrameRateToTimeMode(double pFrameRate, double pPrecision)
{
    for (int i = 1; i < eModesCount; ++i)
    {
        const double lRate = gTimeModeList.mTimeModes[i].mFrameRate;
        if (lRate - pPrecision <= pFrameRate && pFrameRate <= lRate + pPrecision)
        {
            return static_cast<EMode>(i);
        }
    }
    return eDefaultMode;
}

// ---------------------------------------------------------------------------
// Text forms

static bool IsDigit(char pChar)
{
    return pChar >= '0' && pChar <= '9';
}

static bool IsSpace(char pChar)
{
    return pChar == ' ' || (pChar >= '\t' && pChar <= '\r');
}

// An optionally signed decimal integer after optional white space, as "%d" reads it, but
// clamped to the int range instead of overflowing.
static bool ReadInt(const char*& pCursor, int& pValue)
{
    const char* lChar = pCursor;
    while (IsSpace(*lChar))
    {
        ++lChar;
    }
    bool lNegative = false;
    if (*lChar == '+' || *lChar == '-')
    {
        lNegative = *lChar == '-';
        ++lChar;
    }
    if (!IsDigit(*lChar))
    {
        return false;
    }
    // Once the value passes INT32_MAX it stops growing, so the 64-bit sum cannot overflow, but the
    // remaining digits are still consumed. "999999999999" gives 2147483647 with the cursor after
    // the last digit.
    EkzLongLong lValue = 0;
    for (; IsDigit(*lChar); ++lChar)
    {
        if (lValue <= INT32_MAX)
        {
            lValue = lValue * 10 + (*lChar - '0');
        }
    }
    if (lValue > INT32_MAX)
    {
        lValue = INT32_MAX;
    }
    // The negative limit is -INT32_MAX, so a caller can negate any result without overflow. The
    // cursor and the value change only on success.
    pValue = static_cast<int>(lNegative ? -lValue : lValue);
    pCursor = lChar;
    return true;
}

// Reads timecode or a frame count, depending on the protocol. A false return comes before anything
// is stored, so the time then keeps its earlier value.
bool EkzTime::SetTimeString(const char* pTime, EMode pTimeMode, EProtocol pTimeFormat)
{
    const size_t kMaxLength = 18;
    if (!pTime)
    {
        return false;
    }
    // Looking at no more than 19 characters is enough to tell that a text is too long, however
    // long it is.
    const size_t lLength = strnlen(pTime, kMaxLength + 1);
    if (lLength == 0 || lLength > kMaxLength)
    {
        return false;
    }

    if (ResolveProtocol(pTimeFormat) == eSMPTE)
    {
        // Brings the accepted separators down to ':' so that one loop can read the numbers.
        // "000:00:01:12 (50)" becomes "000:00:01:12 :50)" and yields 0, 0, 1, 12 and 50.
        char lText[kMaxLength + 1];
        bool lDecimalPoint = false;
        // Runs up to and including the terminating zero, so lText ends where pTime does. The
        // length check above guarantees that it fits.
        for (size_t i = 0; i <= lLength; ++i)
        {
            const char lChar = pTime[i];
            if (lChar == '\0' || lChar == ' ' || lChar == ')' || lChar == '-' || lChar == ':' ||
                IsDigit(lChar))
            {
                lText[i] = lChar;
            }
            else if (lChar == '(' || lChar == ';')
            {
                lText[i] = ':';
            }
            else if (lChar == '.')
            {
                lText[i] = ':';
                lDecimalPoint = true;
            }
            else
            {
                return false;
            }
        }
        int lValues[5] = {0, 0, 0, 0, 0};
        int lCount = 0;
        int lResidualDigits = 0;
        const char* lCursor = lText;
        // Numbers fill the values from the left and missing ones stay 0, so "12" alone means
        // twelve hours. The loop ends at the first thing that is not a separator followed by a
        // number.
        while (lCount < 5)
        {
            if (lCount > 0)
            {
                while (IsSpace(*lCursor))
                {
                    ++lCursor;
                }
                if (*lCursor != ':')
                {
                    break;
                }
                ++lCursor;
            }
            const char* const lNumber = lCursor;
            if (!ReadInt(lCursor, lValues[lCount]))
            {
                break;
            }
            if (lCount == 4)
            {
                // Counts digits only, since ReadInt may also have passed spaces and a sign. The
                // count separates "5" from "05", which have the same value.
                for (const char* lChar = lNumber; lChar != lCursor; ++lChar)
                {
                    lResidualDigits += IsDigit(*lChar) ? 1 : 0;
                }
            }
            ++lCount;
        }
        if (lCount == 0)
        {
            return false;
        }
        // One digit after the point means tenths of a frame; with two ('0.05') they are
        // already hundredths.
        if (lCount == 5 && lDecimalPoint && lValues[4] <= 9 && lResidualDigits == 1)
        {
            // "0:0:0:1.5" is frame 1 and 50 hundredths, while "0:0:0:1.05" is frame 1 and 5
            // hundredths.
            lValues[4] *= 10;
        }
        SetTime(lValues[0], lValues[1], lValues[2], lValues[3], 0, lValues[4], pTimeMode);
        return true;
    }

    int lResidual = 0;
    char* lEnd = nullptr;
    // Frame-count form: a number, optionally with a fraction or with hundredths in parentheses. If
    // no number can be read, the text may still be a residual on its own, handled in the else
    // branch.
    const double lFrames = std::strtod(pTime, &lEnd);
    if (lEnd != pTime)
    {
        // A frame number that no time can hold is refused rather than wrapped.
        if (!std::isfinite(lFrames) || std::fabs(lFrames) >= 9223372036854775808.0)
        {
            return false;
        }
        const double lWhole = std::trunc(lFrames);
        const EkzLongLong lWholeFrames = static_cast<EkzLongLong>(lWhole);
        const EkzLongLong lOneFrame = GetOneFrameValue(pTimeMode);
        // Dividing the limit, rather than multiplying the frames, keeps the test itself from
        // overflowing. The check for a positive length also prevents a division by zero.
        if (lOneFrame > 0 &&
            (lWholeFrames > INT64_MAX / lOneFrame || lWholeFrames < -(INT64_MAX / lOneFrame)))
        {
            return false;
        }
        const char* lCursor = lEnd;
        while (IsSpace(*lCursor))
        {
            ++lCursor;
        }
        int lParenthesised = 0;
        bool lHasParenthesised = false;
        if (*lCursor == '(')
        {
            ++lCursor;
            lHasParenthesised = ReadInt(lCursor, lParenthesised);
        }
        SetFrame(lWholeFrames, pTimeMode);
        // Hundredths in parentheses take the place of any decimal fraction: "12 (50)" and "12.5"
        // both give a residual of 50, and so does "12.7 (50)".
        if (lHasParenthesised)
        {
            lResidual = pTime[0] == '-' ? -lParenthesised : lParenthesised;
        }
        else
        {
            lResidual = static_cast<int>(std::floor((lFrames - lWhole) * 100.0 + 0.5));
        }
    }
    else
    {
        const char* lCursor = pTime;
        if (pTime[0] == '-')
        {
            int lValue = 0;
            lCursor += 1;
            if (*lCursor != '(')
            {
                return false;
            }
            ++lCursor;
            if (!ReadInt(lCursor, lValue))
            {
                return false;
            }
            lResidual = lValue <= 0 ? lValue + 100 : lValue - 100;
        }
        else
        {
            if (*lCursor != '(')
            {
                return false;
            }
            ++lCursor;
            if (!ReadInt(lCursor, lResidual))
            {
                return false;
            }
        }
        // The text held no frame number, so the residual added below has to start from zero and
        // not from the old time.
        mTime = 0;
    }
    if (lResidual < 0)
    {
        lResidual = -100 - lResidual;
    }
    if (lResidual != 0)
    {
        // Same division by 100 with rounding up as in SetTime. At 30 fps "12.5" ends as 12 *
        // 4704000 + 2352000 = 58800000 ticks.
        EkzTime lResidualTime;
        lResidualTime.InternalSetTime(0, 0, 0, lResidual, 0, pTimeMode);
        *this += EkzTime(Wrap(static_cast<uint64_t>(lResidualTime.mTime) + 99u) / 100);
    }
    return true;
}

char* EkzTime::GetTimeString(char* pTimeString, const EkzUShort& pTimeStringSize, int pInfo, EMode pTimeMode,
                             EProtocol pTimeFormat) const
{
    if (!pTimeString || pTimeStringSize == 0)
    {
        return pTimeString;
    }
    char* const lOut = pTimeString;
    const size_t lSize = pTimeStringSize;
    // Leaves a valid empty text when the mode is unknown or pInfo is not between 1 and 6.
    lOut[0] = '\0';
    const bool lInfinite = mTime == INT64_MAX;
    // Uses <= so that INT64_MIN counts as minus infinity along with -INT64_MAX.
    const bool lMinusInfinite = mTime <= -INT64_MAX;

    if (ResolveProtocol(pTimeFormat) == eSMPTE)
    {
        int lHour, lMinute, lSecond, lFrame, lField, lResidual;
        if (!GetTime(lHour, lMinute, lSecond, lFrame, lField, lResidual, pTimeMode))
        {
            return lOut;
        }
        const char lSeparator = GetFrameSeparator(pTimeMode);
        // pInfo sets how much is written, each level up to 4 adding one part: one hour, two
        // minutes, three seconds and frame 4 give "001" at level 1 and "001:02:03" at level 3.
        // Level 5 marks a time that is not exactly on a frame with '*', and level 6 writes the
        // hundredths out.
        switch (pInfo)
        {
        case 1:
            std::snprintf(lOut, lSize, "%03d", lHour);
            break;
        case 2:
            std::snprintf(lOut, lSize, "%03d:%02d", lHour, lMinute);
            break;
        case 3:
            std::snprintf(lOut, lSize, "%03d:%02d:%02d", lHour, lMinute, lSecond);
            break;
        case 4:
            std::snprintf(lOut, lSize, "%03d:%02d:%02d%c%02d", lHour, lMinute, lSecond, lSeparator, lFrame);
            break;
        case 5:
            if (lInfinite)
                std::snprintf(lOut, lSize, "---:--:--%c--", lSeparator);
            else if (lMinusInfinite)
                std::snprintf(lOut, lSize, "- ---:--:--%c--", lSeparator);
            else
                std::snprintf(lOut, lSize, "%03d:%02d:%02d%c%02d%s", lHour, lMinute, lSecond, lSeparator,
                              lFrame, lResidual != 0 ? "*" : "");
            break;
        case 6:
            if (lInfinite)
                std::snprintf(lOut, lSize, "---:--:--%c-- (--)", lSeparator);
            else if (lMinusInfinite)
                std::snprintf(lOut, lSize, "- ---:--:--%c-- (--)", lSeparator);
            else
                std::snprintf(lOut, lSize, "%03d:%02d:%02d%c%02d (%02d)", lHour, lMinute, lSecond, lSeparator,
                              lFrame, lResidual);
            break;
        default:
            break;
        }
        return lOut;
    }

    const EkzLongLong lOneFrame = GetOneFrameValue(pTimeMode);
    const EkzLongLong lCount = lOneFrame == 0 ? 0 : mTime / lOneFrame;
    // INT64_MIN has no positive counterpart, so it is capped instead of negated.
    const long long lMagnitude = lCount == INT64_MIN ? INT64_MAX : (lCount < 0 ? -lCount : lCount);
    // The sign comes from the time and not from the count, because a time less than one frame
    // before zero has count 0 and would lose it; it prints as "- 0".
    const char* const lSign = mTime < 0 ? "- " : "";
    switch (pInfo)
    {
    case 1:
    case 2:
    case 3:
    case 4:
        if (lInfinite || lMinusInfinite)
            std::snprintf(lOut, lSize, "---");
        else
            std::snprintf(lOut, lSize, "%s%lld", lSign, lMagnitude);
        break;
    case 5:
        if (lInfinite)
            std::snprintf(lOut, lSize, "  ---");
        else if (lMinusInfinite)
            std::snprintf(lOut, lSize, "- ---");
        else
            std::snprintf(lOut, lSize, "%s%lld%s", lSign, lMagnitude, GetResidual(pTimeMode) != 0 ? "*" : "");
        break;
    case 6:
        if (lInfinite)
            std::snprintf(lOut, lSize, "  --- (--)");
        else if (lMinusInfinite)
            std::snprintf(lOut, lSize, "- --- (--)");
        else
            std::snprintf(lOut, lSize, "%s%lld (%02d)", lSign, lMagnitude, GetResidual(pTimeMode));
        break;
    default:
        break;
    }
    return lOut;
}

// Builds the text from a range of elements. An unknown mode or a protocol that is neither timecode
// nor frame count gives an empty string. The range applies to timecode only; a frame count ignores
// it.
EkzString EkzTime::GetTimeString(EElement pStart, EElement pEnd, EMode pTimeMode, EProtocol pTimeFormat) const
{
    // An end before the start is raised to the start, so that one element is still written.
    int lEnd = pEnd < pStart ? pStart : pEnd;
    int lStart = pStart;
    EkzString lText;
    // A local scratch keeps concurrent calls apart; it holds any 64-bit frame count whole.
    char lTmp[32];
    const EProtocol lProtocol = ResolveProtocol(pTimeFormat);
    if (lProtocol == eSMPTE)
    {
        int lHour, lMinute, lSecond, lFrame, lField, lResidual;
        if (!GetTime(lHour, lMinute, lSecond, lFrame, lField, lResidual, pTimeMode))
        {
            return lText;
        }
        if (lStart < eMinutes || lStart > eResidual)
        {
            lStart = eHours;
        }
        if (lEnd > eResidual)
        {
            lEnd = eResidual;
        }
        // Relies on the elements being numbered in the order they are written. Separators go in
        // only when there is text before them, so minutes to frames reads "02:03:04" with no
        // leading colon.
        for (int lElement = lStart; lElement <= lEnd; ++lElement)
        {
            switch (lElement)
            {
            case eHours:
                std::snprintf(lTmp, sizeof(lTmp), "%03d", lHour);
                lText += lTmp;
                break;
            case eMinutes:
            case eSeconds:
                if (!lText.IsEmpty())
                {
                    lText += ':';
                }
                std::snprintf(lTmp, sizeof(lTmp), "%02d", lElement == eMinutes ? lMinute : lSecond);
                lText += lTmp;
                break;
            case eFrames:
                if (!lText.IsEmpty())
                {
                    lText += GetFrameSeparator(pTimeMode);
                }
                std::snprintf(lTmp, sizeof(lTmp), "%02d", lFrame);
                lText += lTmp;
                break;
            // Writes no field number, just a '*' when the time lies off the frame.
            case eField:
                if (lResidual != 0)
                {
                    lText += '*';
                }
                break;
            case eResidual:
                if (!lText.IsEmpty())
                {
                    lText += ' ';
                }
                std::snprintf(lTmp, sizeof(lTmp), "(%02d)", lResidual);
                lText += lTmp;
                break;
            default:
                break;
            }
        }
    }
    else if (lProtocol == eFrameCount)
    {
        const EkzLongLong lOneFrame = GetOneFrameValue(pTimeMode);
        // Works on the absolute value, so that floor cuts toward zero for negative times too; the
        // sign is put back at the end of the method.
        const double lFrames =
            lOneFrame == 0 ? 0.0 : std::fabs(static_cast<double>(mTime) / static_cast<double>(lOneFrame));
        const double lWhole = std::floor(lFrames);
        std::snprintf(lTmp, sizeof(lTmp), "%lld", static_cast<long long>(lWhole));
        lText += lTmp;
        if (lFrames != lWhole)
        {
            lText += '*';
        }
    }
    else
    {
        return lText;
    }
    // Covers both forms. One tick before zero gives the count "0*" and then "-0*". The test of the
    // first character avoids a second minus when the hours were already printed with one.
    if (!lText.IsEmpty() && mTime < 0 && lText[0] != '-')
    {
        lText = "-" + lText;
    }
    return lText;
}

// ---------------------------------------------------------------------------
// The table and the global mode

void EkzTimeModeObject::Init(double pFrameRate, const char* pShortName, EkzTime::EMode pMode,
                             EkzTime::EOldMode pOldMode, const char* pLongName, int pFlags)
{
    mFrameRate = pFrameRate;
    mShortName = pShortName;
    mMode = pMode;
    mOldMode = pOldMode;
    mLongName = pLongName;
    mFlags = pFlags;
}

// Gives the rate as a 32-bit fraction, which is not reduced: 12.5 fps comes out as 1250000000 /
// 100000000.
void EkzTimeModeObject::GetNumDen(EkzUInt32& pNum, EkzUInt32& pDen) const
{
    switch (mMode)
    {
    case EkzTime::eNTSCDropFrame:
    case EkzTime::eNTSCFullFrame:
        pNum = 2997002997u;
        pDen = 100000000u;
        return;
    case EkzTime::eFilmFullFrame:
        pNum = 2397602397u;
        pDen = 100000000u;
        return;
    // Doubling the numerator of 29.97 would give 5994005994, too large for 32 bits, so the
    // denominator is halved instead. The 119.88 case quarters it for the same reason.
    case EkzTime::eFrames59dot94:
        pNum = 2997002997u;
        pDen = 50000000u;
        return;
    case EkzTime::eFrames119dot88:
        pNum = 2997002997u;
        pDen = 25000000u;
        return;
    default:
        break;
    }
    if (mFrameRate == std::floor(mFrameRate) && mFrameRate >= 0.0 && mFrameRate <= 4294967295.0)
    {
        pNum = static_cast<EkzUInt32>(mFrameRate);
        pDen = 1u;
        return;
    }
    // A fractional custom rate: eight decimals when the numerator fits 32 bits, fewer for
    // rates above 42.9 so the numerator never wraps.
    EkzUInt32 lDen = 100000000u;
    // Each step gives up one decimal place. For 62.5 the first product is 6250000000, over the
    // limit, so the result is 625000000 / 10000000. The negated comparison also sends NaN down to
    // a denominator of 1, where the numerator becomes 0.
    while (lDen > 1u && !(mFrameRate * lDen <= 4294967295.0))
    {
        lDen /= 10u;
    }
    const double lNum = mFrameRate * lDen;
    pNum = lNum >= 0.0 && lNum <= 4294967295.0 ? static_cast<EkzUInt32>(lNum) : 0u;
    pDen = lDen;
}

EkzTime::EMode EkzGetGlobalTimeMode()
{
    return GlobalRecord()->mMode;
}

EkzTimeModeObject* EkzGetGlobalTimeModeObject()
{
    return GlobalRecord();
}

void EkzSetGlobalTimeMode(EkzTime::EMode pTimeMode, double pFrameRate)
{
    if (!IsModeInTable(pTimeMode) || pTimeMode == EkzTime::eDefaultMode)
    {
        return;
    }
    // The custom mode is let through even when it is already global, so that a new rate can be
    // installed for it.
    if (pTimeMode != EkzTime::eCustom && pTimeMode == gsGlobalTimeMode)
    {
        return;
    }
    InstallGlobalTimeMode(pTimeMode, pFrameRate);
}

EkzTime::EProtocol EkzGetGlobalTimeFormat()
{
    return gsGlobalTimeProtocol;
}

void EkzSetGlobalTimeFormat(EkzTime::EProtocol pTimeFormat)
{
    gsGlobalTimeProtocol = pTimeFormat;
}

double EkzGetFrameRate(EkzTime::EMode pTimeMode)
{
    return IsModeInTable(pTimeMode) ? gTimeModeList.mTimeModes[pTimeMode].mFrameRate : 0.0;
}

// Null for a mode outside the table or an empty record. For the custom mode the pointer refers to
// the shared name buffer, so its text changes whenever the custom rate does.
const char* EkzGetGlobalFrameRateString(EkzTime::EMode pTimeMode)
{
    return IsModeInTable(pTimeMode) ? gTimeModeList.mTimeModes[pTimeMode].mShortName : nullptr;
}

const char* EkzGetGlobalTimeModeString(EkzTime::EMode pTimeMode)
{
    return IsModeInTable(pTimeMode) ? gTimeModeList.mTimeModes[pTimeMode].mLongName : nullptr;
}

const char* EkzGetTimeModeName(EkzTime::EMode pTimeMode)
{
    return EkzGetGlobalTimeModeString(pTimeMode);
}

EkzTime::EOldMode EkzGetOldTimeModeCorrespondance(EkzTime::EMode pTimeMode)
{
    return IsModeInTable(pTimeMode) ? gTimeModeList.mTimeModes[pTimeMode].mOldMode : 0;
}

// Several records carry the old value 0, and the first of them is the empty record 0, so 0 gives
// eDefaultMode. The value 5 gives eFrames50, and a value found in no record gives eFrames30.
EkzTime::EMode EkzGetTimeModeFromOldValue(EkzTime::EOldMode pOldTimeMode)
{
    for (const EkzTimeModeObject& lRecord : gTimeModeList.mTimeModes)
    {
        if (lRecord.mOldMode == pOldTimeMode)
        {
            return lRecord.mMode;
        }
    }
    return EkzTime::eFrames30;
}

// Accepts the short or the long name of a mode, with exact case. This is more than a lookup: a
// text such as "40", which names no record, sets the shared custom rate to 40 before eCustom is
// returned.
EkzTime::EMode EkzGetTimeModeFromFrameRate(const char* pFrameRate)
{
    if (!pFrameRate)
    {
        return EkzTime::eCustom;
    }
    for (const EkzTimeModeObject& lRecord : gTimeModeList.mTimeModes)
    {
        if (lRecord.mMode == EkzTime::eDefaultMode)
        {
            continue;
        }
        if ((lRecord.mShortName && std::strcmp(pFrameRate, lRecord.mShortName) == 0) ||
            (lRecord.mLongName && std::strcmp(pFrameRate, lRecord.mLongName) == 0))
        {
            return lRecord.mMode;
        }
    }
    // Any other text names a custom rate; a rate that is not usable leaves the custom one as is.
    const double lRate = std::strtod(pFrameRate, nullptr);
    if (lRate >= 1.0 && EkzIsValidCustomFrameRate(lRate))
    {
        SetCustomRate(lRate);
    }
    return EkzTime::eCustom;
}

// Writes the long names joined by '~', the form that EkzStringListT::SetText splits. No size is
// passed, so the caller's buffer must have room for the listed names, their separators and the
// terminating zero.
void EkzGetControlStringList(char* pControlString, EkzTime::EProtocol pTimeFormat)
{
    if (!pControlString)
    {
        return;
    }
    pControlString[0] = '\0';
    // The bit of mFlags that admits a mode to the list: 1 for timecode, 2 for frame counts. The
    // 1000 fps record has neither, so it appears in neither list.
    int lBit = 0;
    if (pTimeFormat == EkzTime::eSMPTE)
    {
        lBit = 1;
    }
    else if (pTimeFormat == EkzTime::eFrameCount)
    {
        lBit = 2;
    }
    else
    {
        return;
    }
    size_t lLen = 0;
    for (int i = 0; i < EkzTime::eModesCount; ++i)
    {
        const EkzTimeModeObject& lRecord = gTimeModeList.mTimeModes[i];
        if (!(lRecord.mFlags & lBit) || !lRecord.mLongName)
        {
            continue;
        }
        const size_t lNameLen = std::strlen(lRecord.mLongName);
        std::memcpy(pControlString + lLen, lRecord.mLongName, lNameLen);
        lLen += lNameLen;
        // The 119.88 record is the last in the table, so leaving out its separator keeps the list
        // from ending in '~'. A record added after it would be joined to its name without one.
        if (i != EkzTime::eFrames119dot88)
        {
            pControlString[lLen++] = '~';
        }
        pControlString[lLen] = '\0';
    }
}

// Turns a mode into its position in the list that EkzGetControlStringList writes for the global
// protocol, by subtracting the records left out so far. PAL is record 10 with records 0 and 7
// skipped before it, which gives 8. A mode found in no record gives 0.
int EkzGetFrameRateStringListIndex(EkzTime::EMode pTimeMode)
{
    const EkzTime::EProtocol lProtocol = gsGlobalTimeProtocol;
    int lSkipped = 0;
    for (int i = 0; i < EkzTime::eModesCount; ++i)
    {
        const EkzTimeModeObject& lRecord = gTimeModeList.mTimeModes[i];
        bool lSkip = lRecord.mFlags == 0;
        if (lProtocol == EkzTime::eSMPTE)
        {
            lSkip = lSkip || !(lRecord.mFlags & 1);
        }
        else if (lProtocol == EkzTime::eFrameCount)
        {
            lSkip = lSkip || !(lRecord.mFlags & 2);
        }
        if (lSkip)
        {
            ++lSkipped;
        }
        if (lRecord.mMode == pTimeMode)
        {
            return i - lSkipped;
        }
    }
    return 0;
}

// A rate is usable when one frame is a whole number of ticks. 12.5 fps gives 80 * 141120 =
// 11289600 and passes; 11 fps gives about 12829090.9 and fails. NaN fails the first comparison.
bool EkzIsValidCustomFrameRate(double pFramerate)
{
    // An infinite rate would pass the whole-ticks test with frames of zero length.
    if (!(pFramerate >= 1.0) || std::isinf(pFramerate))
    {
        return false;
    }
    const double lTicks = (1000.0 / pFramerate) * 141120.0;
    double lWhole = 0.0;
    return std::modf(lTicks, &lWhole) == 0.0;
}

// Returns the rate itself if it is usable, otherwise the next usable whole rate above it; it does
// not look below. 39.5 is refused and 40 is tried next, which passes. On false pNearestRate is not
// written.
bool EkzGetNearestCustomFrameRate(double pFramerate, double& pNearestRate)
{
    // Written as a negated comparison so that NaN is refused here and does not reach the loop.
    if (!(pFramerate < 6000.0))
    {
        return false;
    }
    double lCandidate = pFramerate;
    if (lCandidate >= 1.0 && EkzIsValidCustomFrameRate(lCandidate))
    {
        pNearestRate = lCandidate;
        return true;
    }
    // Every whole candidate below 1 is refused, so the upward search of a low rate
    // starts at 1 (which also ends the search for very negative rates).
    if (lCandidate < 0.0)
    {
        lCandidate = 0.0;
    }
    for (;;)
    {
        lCandidate = std::trunc(lCandidate + 1.0);
        if (static_cast<int>(lCandidate) > 5999)
        {
            return false;
        }
        if (EkzIsValidCustomFrameRate(lCandidate))
        {
            pNearestRate = lCandidate;
            return true;
        }
    }
}

// ---------------------------------------------------------------------------
// EkzTimeSpan

bool EkzTimeSpan::IsInside(EkzTime pTime) const
{
    // The lower end belongs to the span and the upper end does not, in either direction. A span
    // running backward therefore contains its stop but not its start, and a span of zero length
    // contains nothing.
    if (mStart <= mStop)
    {
        return mStart <= pTime && pTime < mStop;
    }
    return mStop <= pTime && pTime < mStart;
}

// Spans overlap only with spans of the same direction; a mixed pair gives a default span. Forward
// 0 to 10 with 5 to 20 gives 5 to 10, and backward 10 to 0 with 20 to 5 gives 10 to 5. Spans that
// just touch give a zero-length span at the shared point.
EkzTimeSpan EkzTimeSpan::Intersect(const EkzTimeSpan& pTimeSpan) const
{
    const bool lForward = mStop >= mStart;
    const bool lOtherForward = pTimeSpan.mStop >= pTimeSpan.mStart;
    if (lForward && lOtherForward)
    {
        const EkzTime lStart = mStart > pTimeSpan.mStart ? mStart : pTimeSpan.mStart;
        const EkzTime lStop = mStop < pTimeSpan.mStop ? mStop : pTimeSpan.mStop;
        return lStop < lStart ? EkzTimeSpan() : EkzTimeSpan(lStart, lStop);
    }
    if (!lForward && !lOtherForward)
    {
        const EkzTime lStart = mStart < pTimeSpan.mStart ? mStart : pTimeSpan.mStart;
        const EkzTime lStop = mStop > pTimeSpan.mStop ? mStop : pTimeSpan.mStop;
        return lStop > lStart ? EkzTimeSpan() : EkzTimeSpan(lStart, lStop);
    }
    return EkzTimeSpan();
}

// The caller names the direction; the spans' own order is not examined. Direction 1 takes the
// earliest start and the latest stop, any other value the reverse. A gap between the spans is
// covered as well: 0 to 2 with 5 to 7 becomes 0 to 7.
void EkzTimeSpan::UnionAssignment(const EkzTimeSpan& pTimeSpan, int pDirection)
{
    if (pDirection == 1)
    {
        mStart = mStart < pTimeSpan.mStart ? mStart : pTimeSpan.mStart;
        mStop = mStop > pTimeSpan.mStop ? mStop : pTimeSpan.mStop;
    }
    else
    {
        mStart = mStart > pTimeSpan.mStart ? mStart : pTimeSpan.mStart;
        mStop = mStop < pTimeSpan.mStop ? mStop : pTimeSpan.mStop;
    }
}

// ---------------------------------------------------------------------------

void EkzGetCurrentLocalTime(EkzLocalTime& pLocalTime)
{
    const std::time_t lNow = std::time(nullptr);
    std::tm lLocal;
    // On failure pLocalTime is left untouched, so the caller still sees what it held before.
    if (lNow == static_cast<std::time_t>(-1) || !localtime_r(&lNow, &lLocal))
    {
        return;
    }
    // The C library counts tm_year from 1900, so a value of 124 takes the middle branch and gives
    // 2024. Values under 50 are read as years of the 2000s, and values from 1900 up as full years.
    const int lOffset = lLocal.tm_year;
    if (lOffset < 50)
    {
        pLocalTime.mYear = 2000 + lOffset;
    }
    else if (lOffset < 1900)
    {
        pLocalTime.mYear = 1900 + lOffset;
    }
    else
    {
        pLocalTime.mYear = lOffset;
    }
    // tm_mon runs from 0 to 11, while mMonth starts at 1.
    pLocalTime.mMonth = lLocal.tm_mon + 1;
    pLocalTime.mDay = lLocal.tm_mday;
    pLocalTime.mHour = lLocal.tm_hour;
    pLocalTime.mMinute = lLocal.tm_min;
    pLocalTime.mSecond = lLocal.tm_sec;
    // std::time has no finer resolution than a second here, so there is no fraction to report.
    pLocalTime.mMillisecond = 0;
}
