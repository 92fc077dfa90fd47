#ifndef EKZSDK_CORE_BASE_EKZTIME_H
#define EKZSDK_CORE_BASE_EKZTIME_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztimecode.h"

#include <cstdint>

// A time: a signed count of ticks, 141,120,000 ticks per second. The rate is divisible by
// every named frame rate, so each time mode's frame is a whole number of ticks.
class EkzTime
{
public:
    // Every enum has a fixed underlying type: callers and files may hand in any number.
    enum EMode : int
    {
        eDefaultMode,
        eFrames120,
        eFrames100,
        eFrames60,
        eFrames50,
        eFrames48,
        eFrames30,
        eFrames30Drop,
        eNTSCDropFrame,
        eNTSCFullFrame,
        ePAL,
        eFrames24,
        eFrames1000,
        eFilmFullFrame,
        eCustom,
        eFrames96,
        eFrames72,
        eFrames59dot94,
        eFrames119dot88,
        eModesCount
    };

    enum EProtocol : int
    {
        eSMPTE,
        eFrameCount,
        eDefaultProtocol
    };

    enum EElement : int
    {
        eHours,
        eMinutes,
        eSeconds,
        eFrames,
        eField,
        eResidual
    };

    // The mode number used by older files.
    typedef int EOldMode;

    constexpr EkzTime(EkzLongLong pTime = 0) : mTime(pTime) {}

    void Set(EkzLongLong pTime) { mTime = pTime; }
    EkzLongLong Get() const { return mTime; }
    void SetMilliSeconds(EkzLongLong pMilliSeconds)
    {
        mTime = Wrap(static_cast<uint64_t>(pMilliSeconds) * 141120u);
    }
    EkzLongLong GetMilliSeconds() const { return mTime / 141120; }
    void SetSecondDouble(double pTime);
    double GetSecondDouble() const;

    bool operator==(const EkzTime& pTime) const { return mTime == pTime.mTime; }
    bool operator!=(const EkzTime& pTime) const { return mTime != pTime.mTime; }
    bool operator<(const EkzTime& pTime) const { return mTime < pTime.mTime; }
    bool operator<=(const EkzTime& pTime) const { return mTime <= pTime.mTime; }
    bool operator>(const EkzTime& pTime) const { return mTime > pTime.mTime; }
    bool operator>=(const EkzTime& pTime) const { return mTime >= pTime.mTime; }

    EkzTime& operator+=(const EkzTime& pTime)
    {
        mTime = Wrap(static_cast<uint64_t>(mTime) + static_cast<uint64_t>(pTime.mTime));
        return *this;
    }
    EkzTime& operator-=(const EkzTime& pTime)
    {
        mTime = Wrap(static_cast<uint64_t>(mTime) - static_cast<uint64_t>(pTime.mTime));
        return *this;
    }
    EkzTime operator+(const EkzTime& pTime) const
    {
        return EkzTime(Wrap(static_cast<uint64_t>(mTime) + static_cast<uint64_t>(pTime.mTime)));
    }
    EkzTime operator-(const EkzTime& pTime) const
    {
        return EkzTime(Wrap(static_cast<uint64_t>(mTime) - static_cast<uint64_t>(pTime.mTime)));
    }
    EkzTime operator*(int pMult) const
    {
        return EkzTime(
            Wrap(static_cast<uint64_t>(mTime) * static_cast<uint64_t>(static_cast<EkzLongLong>(pMult))));
    }
    EkzTime operator*(const EkzTime& pTime) const
    {
        return EkzTime(Wrap(static_cast<uint64_t>(mTime) * static_cast<uint64_t>(pTime.mTime)));
    }
    // Integer quotient truncated toward zero; a zero divisor gives 0 rather than a trap.
    EkzTime operator/(const EkzTime& pTime) const
    {
        if (pTime.mTime == 0)
            return EkzTime(0);
        if (pTime.mTime == -1)
            return EkzTime(Wrap(0 - static_cast<uint64_t>(mTime)));
        return EkzTime(mTime / pTime.mTime);
    }

    EkzLongLong GetHourCount() const { return EkzTCHours(mTime); }
    EkzLongLong GetMinuteCount() const { return EkzTCMinutes(mTime); }
    EkzLongLong GetSecondCount() const { return EkzTCSeconds(mTime); }

    // Frames; eDefaultMode stands for the global mode.
    static EkzLongLong GetOneFrameValue(EMode pTimeMode = eDefaultMode);
    void SetFrame(EkzLongLong pFrames, EMode pTimeMode = eDefaultMode);
    void SetFramePrecise(double pFrames, EMode pTimeMode = eDefaultMode);
    EkzLongLong GetFrameCount(EMode pTimeMode = eDefaultMode) const;
    double GetFrameCountPrecise(EMode pTimeMode = eDefaultMode) const;
    EkzLongLong GetFieldCount(EMode pTimeMode = eDefaultMode) const;
    EkzTime GetFramedTime(bool pRound = true) const;
    static bool IsDropFrame(EMode pTimeMode = eDefaultMode);
    static char GetFrameSeparator(EMode pTimeMode = eDefaultMode);

    // Timecode fields; the residual is in hundredths of a frame.
    void SetTime(int pHour, int pMinute, int pSecond, int pFrame = 0, int pField = 0,
                 EMode pTimeMode = eDefaultMode);
    void SetTime(int pHour, int pMinute, int pSecond, int pFrame, int pField, int pResidual, EMode pTimeMode);
    bool GetTime(int& pHour, int& pMinute, int& pSecond, int& pFrame, int& pField, int& pResidual,
                 EMode pTimeMode = eDefaultMode) const;
    int GetResidual(EMode pTimeMode = eDefaultMode) const;

    // Global mode and display protocol.
    static EMode GetGlobalTimeMode();
    static void SetGlobalTimeMode(EMode pTimeMode, double pFrameRate = 0.0);
    static EProtocol GetGlobalTimeProtocol();
    static void SetGlobalTimeProtocol(EProtocol pTimeProtocol);
    static double GetFrameRate(EMode pTimeMode);
    static EMode ConvertFrameRateToTimeMode(double pFrameRate, double pPrecision = 1e-8);

    // Text forms: SMPTE timecode or frame count.
    bool SetTimeString(const char* pTime, EMode pTimeMode = eDefaultMode,
                       EProtocol pTimeFormat = eDefaultProtocol);
    char* GetTimeString(char* pTimeString, const EkzUShort& pTimeStringSize = 50, int pInfo = 5,
                        EMode pTimeMode = eDefaultMode, EProtocol pTimeFormat = eDefaultProtocol) const;
    EkzString GetTimeString(EElement pStart = eHours, EElement pEnd = eResidual,
                            EMode pTimeMode = eDefaultMode, EProtocol pTimeFormat = eDefaultProtocol) const;

private:
    static constexpr EkzLongLong Wrap(uint64_t pValue) { return static_cast<EkzLongLong>(pValue); }
    void InternalSetTime(int pHour, int pMinute, int pSecond, EkzLongLong pFrame, int pField,
                         EMode pTimeMode);

    EkzLongLong mTime;
};

#define EKZSDK_TIME_INFINITE EkzTime(INT64_MAX)
#define EKZSDK_TIME_MINUS_INFINITE EkzTime(-INT64_MAX)

// One record of the time-mode table.
class EkzTimeModeObject
{
public:
    void Init(double pFrameRate, const char* pShortName, EkzTime::EMode pMode, EkzTime::EOldMode pOldMode,
              const char* pLongName, int pFlags);
    // The rate as a fraction, exact for the 1.001 rates.
    void GetNumDen(EkzUInt32& pNum, EkzUInt32& pDen) const;

    double mFrameRate;
    const char* mShortName;
    EkzTime::EMode mMode;
    EkzTime::EOldMode mOldMode;
    const char* mLongName;
    int mFlags; // 1: offered for SMPTE display, 2: offered for frame-count display
};

// The process-wide table of time modes, indexed by the mode value.
class EkzTimeModeList
{
public:
    ~EkzTimeModeList() {}

    EkzTimeModeObject mTimeModes[EkzTime::eModesCount];
    char mCustomShortName[24];
};

extern EkzTimeModeList gTimeModeList;

EkzTime::EMode EkzGetGlobalTimeMode();
// Installs the default global mode (30 fps) when none is set yet.
EkzTimeModeObject* EkzGetGlobalTimeModeObject();
void EkzSetGlobalTimeMode(EkzTime::EMode pTimeMode, double pFrameRate = 0.0);
EkzTime::EProtocol EkzGetGlobalTimeFormat();
void EkzSetGlobalTimeFormat(EkzTime::EProtocol pTimeFormat);

// Table lookups by index; eDefaultMode is record 0 here, not the global mode.
double EkzGetFrameRate(EkzTime::EMode pTimeMode);
const char* EkzGetGlobalFrameRateString(EkzTime::EMode pTimeMode);
const char* EkzGetGlobalTimeModeString(EkzTime::EMode pTimeMode);
const char* EkzGetTimeModeName(EkzTime::EMode pTimeMode);
EkzTime::EOldMode EkzGetOldTimeModeCorrespondance(EkzTime::EMode pTimeMode);
EkzTime::EMode EkzGetTimeModeFromOldValue(EkzTime::EOldMode pOldTimeMode);
EkzTime::EMode EkzGetTimeModeFromFrameRate(const char* pFrameRate);
// The long names offered for a protocol joined by '~'; the buffer must hold 128 bytes.
void EkzGetControlStringList(char* pControlString, EkzTime::EProtocol pTimeFormat);
int EkzGetFrameRateStringListIndex(EkzTime::EMode pTimeMode);

bool EkzIsValidCustomFrameRate(double pFramerate);
bool EkzGetNearestCustomFrameRate(double pFramerate, double& pNearestRate);

// A span of time; a stop before the start runs backward.
class EkzTimeSpan
{
public:
    EkzTimeSpan() : mStart(0), mStop(0) {}
    EkzTimeSpan(EkzTime pStart, EkzTime pStop) : mStart(pStart), mStop(pStop) {}

    void Set(EkzTime pStart, EkzTime pStop)
    {
        mStart = pStart;
        mStop = pStop;
    }
    void SetStart(EkzTime pStart) { mStart = pStart; }
    void SetStop(EkzTime pStop) { mStop = pStop; }
    EkzTime GetStart() const { return mStart; }
    EkzTime GetStop() const { return mStop; }

    int GetDirection() const { return mStop < mStart ? -1 : 1; }
    EkzTime GetDuration() const { return mStart < mStop ? mStop - mStart : mStart - mStop; }
    EkzTime GetSignedDuration() const { return mStop - mStart; }

    bool operator==(const EkzTimeSpan& pTimeSpan) const
    {
        return mStart == pTimeSpan.mStart && mStop == pTimeSpan.mStop;
    }
    bool operator!=(const EkzTimeSpan& pTimeSpan) const { return !(*this == pTimeSpan); }

    // The later end is excluded in both directions.
    bool IsInside(EkzTime pTime) const;
    EkzTimeSpan Intersect(const EkzTimeSpan& pTimeSpan) const;
    void UnionAssignment(const EkzTimeSpan& pTimeSpan, int pDirection = 1);

private:
    EkzTime mStart;
    EkzTime mStop;
};

class EkzLocalTime
{
public:
    EkzLocalTime() : mYear(0), mMonth(0), mDay(0), mHour(0), mMinute(0), mSecond(0), mMillisecond(0) {}

    int mYear;
    int mMonth;
    int mDay;
    int mHour;
    int mMinute;
    int mSecond;
    int mMillisecond;
};

// The current local calendar time; left unchanged when the conversion fails.
void EkzGetCurrentLocalTime(EkzLocalTime& pLocalTime);

#endif
