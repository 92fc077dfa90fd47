/*
 * Checks a time type that counts 141120000 ticks per second, together with its table of frame-rate
 * modes, its text forms, its spans and the local clock. Most tests walk a table of literal inputs
 * and expected ticks, so a changed constant or rounding rule shows up as a plain number. kModes
 * supplies the expected mode records, and Fields, Parse, Text and Elements turn a result into one
 * comparable value. Mode, protocol and custom rate are process-wide: a test that sets them runs on
 * EkzTimeGlobal, which puts them back, because other tests assert the starting values of 30 fps,
 * frame count and a 12.5 custom rate.
 */
#include "ekzsdk/core/base/ekztime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

namespace
{
// Ticks in one second. The hour is 3600 times this and the 30 fps frame is 141120000 / 30 =
// 4704000, so halves, quarters and fifths of that frame used below are whole ticks.
const EkzLongLong kSecond = 141120000LL;
const EkzLongLong kHour = 508032000000LL;
const EkzLongLong kF30 = 4704000LL;

// Saves and restores the process-wide time state, so tests stay independent even when
// they share a process.
class EkzTimeGlobal : public testing::Test
{
protected:
    void SetUp() override
    {
        mMode = EkzTime::GetGlobalTimeMode();
        mProtocol = EkzTime::GetGlobalTimeProtocol();
        mCustomRate = gTimeModeList.mTimeModes[EkzTime::eCustom].mFrameRate;
        // Copies the characters rather than the pointer: the custom record's short name points
        // into this array, so putting the bytes back is enough to restore the name.
        std::memcpy(mCustomName, gTimeModeList.mCustomShortName, sizeof(mCustomName));
    }
    void TearDown() override
    {
        // The mode goes back first and the custom rate and name are written straight into the
        // table afterwards, so the saved values win over whatever the setter did to the custom
        // record.
        EkzTime::SetGlobalTimeMode(mMode);
        EkzTime::SetGlobalTimeProtocol(mProtocol);
        gTimeModeList.mTimeModes[EkzTime::eCustom].mFrameRate = mCustomRate;
        std::memcpy(gTimeModeList.mCustomShortName, mCustomName, sizeof(mCustomName));
    }

    EkzTime::EMode mMode;
    EkzTime::EProtocol mProtocol;
    double mCustomRate;
    char mCustomName[sizeof(gTimeModeList.mCustomShortName)];
};

// Folds the return flag and the six outputs of GetTime into one string, so a single comparison
// covers them. The outputs start at -7, which means that a failing call expected to read "no
// 0:0:0:0 f0 r0" must really have written zeros.
std::string Fields(const EkzTime& pTime, EkzTime::EMode pMode)
{
    int lH = -7, lM = -7, lS = -7, lF = -7, lD = -7, lR = -7;
    const bool lOk = pTime.GetTime(lH, lM, lS, lF, lD, lR, pMode);
    char lText[96];
    std::snprintf(lText, sizeof(lText), "%s %d:%d:%d:%d f%d r%d", lOk ? "ok" : "no", lH, lM, lS, lF, lD, lR);
    return lText;
}

// Expected content of one mode record, plus the frame length that the record should lead to.
struct ModeRow
{
    EkzTime::EMode mMode;
    double mRate;
    const char* mShort;
    const char* mLong;
    // Number of the mode in the older numbering. Several modes share 0, so the mapping back from
    // an old number cannot be unique.
    int mOld;
    // 1000 fps is the one row with 0 here, and also the one long name that is absent from the
    // control string list and is passed over when list indexes are counted.
    int mFlags;
    // Ticks per frame, which is 141120000 divided by the rate. For 30000/1001 that is 4704 * 1001
    // = 4708704, a whole number even though the rate is not.
    EkzLongLong mFrame;
};

// Seventeen rows for a table of nineteen records; records 0 and 7 are the empty ones and have a
// test of their own. The eCustom row holds the starting rate of 12.5 and an empty short name, so
// it matches only while no earlier test has left a custom rate behind.
const ModeRow kModes[] = {
    {EkzTime::eFrames120, 120.0, "120", "120 fps", 8, 3, 1176000},
    {EkzTime::eFrames100, 100.0, "100", "100 fps", 7, 3, 1411200},
    {EkzTime::eFrames60, 60.0, "60", "60 fps", 6, 3, 2352000},
    {EkzTime::eFrames50, 50.0, "50", "50 fps", 5, 3, 2822400},
    {EkzTime::eFrames48, 48.0, "48", "48 fps", 0, 3, 2940000},
    {EkzTime::eFrames30, 30.0, "30", "30 fps", 3, 3, 4704000},
    {EkzTime::eNTSCDropFrame, 30000.0 / 1001.0, "29.97 drop", "NTSC Drop", 4, 3, 4708704},
    {EkzTime::eNTSCFullFrame, 30000.0 / 1001.0, "29.97 full", "NTSC Full", 9, 3, 4708704},
    {EkzTime::ePAL, 25.0, "25", "PAL", 2, 3, 5644800},
    {EkzTime::eFrames24, 24.0, "24", "24 fps", 1, 3, 5880000},
    {EkzTime::eFrames1000, 1000.0, "1000", "1000 fps", 11, 0, 141120},
    {EkzTime::eFilmFullFrame, 24000.0 / 1001.0, "23.976", "23.976 fps", 0, 3, 5885880},
    {EkzTime::eCustom, 12.5, "", "Custom", 0, 3, 11289600},
    {EkzTime::eFrames96, 96.0, "96", "96 fps", 0, 3, 1470000},
    {EkzTime::eFrames72, 72.0, "72", "72 fps", 0, 3, 1960000},
    {EkzTime::eFrames59dot94, 60000.0 / 1001.0, "59.94", "59.94 fps", 0, 3, 2354352},
    {EkzTime::eFrames119dot88, 120000.0 / 1001.0, "119.88", "119.88 fps", 0, 3, 1177176},
};
} // namespace

TEST(EkzTimeModeTable, HoldsEveryModeWithItsRateNamesAndFrameLength)
{
    EXPECT_EQ(EkzTime::eModesCount, 19);
    for (const ModeRow& lRow : kModes)
    {
        SCOPED_TRACE(lRow.mLong);
        const EkzTimeModeObject& lRecord = gTimeModeList.mTimeModes[lRow.mMode];
        EXPECT_EQ(lRecord.mMode, lRow.mMode);
        // Exact equality of doubles is intended: both sides are expected to hold the same
        // quotient, not a rounded decimal such as 29.97.
        EXPECT_EQ(lRecord.mFrameRate, lRow.mRate);
        EXPECT_STREQ(lRecord.mShortName, lRow.mShort);
        EXPECT_STREQ(lRecord.mLongName, lRow.mLong);
        EXPECT_EQ(lRecord.mOldMode, lRow.mOld);
        EXPECT_EQ(lRecord.mFlags, lRow.mFlags);
        EXPECT_EQ(EkzTime::GetOneFrameValue(lRow.mMode), lRow.mFrame);
        EXPECT_EQ(EkzTime::GetFrameRate(lRow.mMode), lRow.mRate);
        EXPECT_EQ(EkzGetFrameRate(lRow.mMode), lRow.mRate);
        EXPECT_STREQ(EkzGetGlobalFrameRateString(lRow.mMode), lRow.mShort);
        EXPECT_STREQ(EkzGetGlobalTimeModeString(lRow.mMode), lRow.mLong);
        EXPECT_STREQ(EkzGetTimeModeName(lRow.mMode), lRow.mLong);
        EXPECT_EQ(EkzGetOldTimeModeCorrespondance(lRow.mMode), lRow.mOld);
    }
    // Compares addresses, not text. The custom record must refer to the shared name array, since
    // that is how a new custom rate changes the name that the lookups return.
    EXPECT_EQ(gTimeModeList.mTimeModes[EkzTime::eCustom].mShortName, gTimeModeList.mCustomShortName);
    // Pins the nearest double of each quotient, which the 1001-based rows above rely on.
    EXPECT_EQ(30000.0 / 1001.0, 29.97002997002997);
    EXPECT_EQ(24000.0 / 1001.0, 23.976023976023978);
}

TEST(EkzTimeModeTable, EmptyRecordsAndOutsideModesGiveNothing)
{
    for (int lMode : {0, 7})
    {
        const EkzTimeModeObject& lRecord = gTimeModeList.mTimeModes[lMode];
        EXPECT_EQ(lRecord.mFrameRate, 0.0);
        EXPECT_EQ(lRecord.mShortName, nullptr);
        EXPECT_EQ(lRecord.mLongName, nullptr);
        EXPECT_EQ(lRecord.mMode, EkzTime::eDefaultMode);
        EXPECT_EQ(lRecord.mOldMode, 0);
        EXPECT_EQ(lRecord.mFlags, 0);
    }
    // 7 lies inside the table but its record is empty, while the other values lie outside it. Both
    // kinds must give the same neutral answers, so a caller cannot tell them apart from the
    // result.
    for (int lMode : {-1, 7, 19, 1000, INT32_MIN})
    {
        const EkzTime::EMode lValue = static_cast<EkzTime::EMode>(lMode);
        SCOPED_TRACE(lMode);
        EXPECT_EQ(EkzTime::GetOneFrameValue(lValue), 0);
        EXPECT_EQ(EkzTime::GetFrameRate(lValue), 0.0);
        EXPECT_EQ(EkzGetFrameRate(lValue), 0.0);
        EXPECT_EQ(EkzGetGlobalFrameRateString(lValue), nullptr);
        EXPECT_EQ(EkzGetTimeModeName(lValue), nullptr);
        EXPECT_EQ(EkzGetOldTimeModeCorrespondance(lValue), 0);
        EXPECT_EQ(Fields(EkzTime(12345), lValue), "no 0:0:0:0 f0 r0");
        // 99 is a marker: setters given a mode without a frame length must leave the time as it
        // was instead of resetting it to 0.
        EkzTime lTime(99);
        lTime.SetTime(1, 2, 3, 4, 0, lValue);
        lTime.SetFrame(5, lValue);
        EXPECT_EQ(lTime.Get(), 99);
        EXPECT_EQ(lTime.GetFrameCount(lValue), 0);
        EXPECT_EQ(lTime.GetFrameCountPrecise(lValue), 0.0);
        EXPECT_EQ(lTime.GetFieldCount(lValue), 0);
    }
    // Lookups do not resolve eDefaultMode: it is record 0.
    EXPECT_EQ(EkzGetFrameRate(EkzTime::eDefaultMode), 0.0);
    EXPECT_EQ(EkzGetTimeModeName(EkzTime::eDefaultMode), nullptr);
}

TEST(EkzTime, SecondsAndMillisecondsConvertToTicks)
{
    struct Case
    {
        double mSeconds;
        EkzLongLong mTicks;
    };
    // 1e-10 seconds is about 0.014 ticks and 2.5e-9 seconds about 0.35 ticks, so both become 0. A
    // third of a second is exactly 47040000 ticks.
    const Case kCases[] = {{1.0, 141120000}, {-0.5, -70560000},    {0.0, 0}, {1e-10, 0}, {-1e-10, 0},
                           {2.5e-9, 0},      {1.0 / 3.0, 47040000}};
    for (const Case& lCase : kCases)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(lCase.mSeconds);
        EXPECT_EQ(lTime.Get(), lCase.mTicks) << lCase.mSeconds;
    }
    EXPECT_EQ(EkzTime(70560000).GetSecondDouble(), 0.5);

    // Seconds beyond the 64-bit range saturate instead of converting out of range.
    EkzTime lTime;
    lTime.SetSecondDouble(1e300);
    EXPECT_EQ(lTime, EKZSDK_TIME_INFINITE);
    // The negative limit is -INT64_MAX and not INT64_MIN, so the two infinities are each other's
    // negation.
    lTime.SetSecondDouble(-1e300);
    EXPECT_EQ(lTime, EKZSDK_TIME_MINUS_INFINITE);
    // The time holds minus infinity at this point, so reading 0 proves that NaN stores zero rather
    // than being ignored.
    lTime.SetSecondDouble(std::nan(""));
    EXPECT_EQ(lTime.Get(), 0);

    lTime.SetMilliSeconds(-3);
    EXPECT_EQ(lTime.Get(), -3 * 141120);
    // One tick short of a millisecond (141120 ticks) counts as 0, and -141121 counts as -1. The
    // count cuts toward zero; rounding down would give -2.
    EXPECT_EQ(EkzTime(141119).GetMilliSeconds(), 0);
    EXPECT_EQ(EkzTime(-141121).GetMilliSeconds(), -1);
}

TEST(EkzTime, ArithmeticAndComparisonWorkOnTicks)
{
    const EkzTime lA(10), lB(3);
    EXPECT_EQ((lA + lB).Get(), 13);
    EXPECT_EQ((lA - lB).Get(), 7);
    EXPECT_EQ((lA * 4).Get(), 40);
    EXPECT_EQ((lA * lB).Get(), 30);
    EXPECT_EQ((lA / lB).Get(), 3);
    // Division cuts toward zero, so -10 / 3 is -3 and not -4.
    EXPECT_EQ((EkzTime(-10) / lB).Get(), -3);
    // Dividing by a zero time gives zero instead of trapping as a plain integer division may.
    EXPECT_EQ((lA / EkzTime(0)).Get(), 0);
    // The true quotient, 2^63, does not fit in 64 bits, and the plain C++ division would be
    // undefined. The operator has to treat this pair apart and return INT64_MIN.
    EXPECT_EQ((EkzTime(INT64_MIN) / EkzTime(-1)).Get(), INT64_MIN);
    EkzTime lC = lA;
    lC += lB;
    lC -= EkzTime(1);
    EXPECT_EQ(lC.Get(), 12);
    EXPECT_TRUE(lB < lA && lB <= lA && lA > lB && lA >= lB && lA != lB && lA == EkzTime(10));
    EXPECT_FALSE(lA < lA || lA > lA || lA != lA);
    EXPECT_EQ(EkzTime().Get(), 0);
    EXPECT_EQ(EKZSDK_TIME_INFINITE.Get(), INT64_MAX);
    EXPECT_EQ(EKZSDK_TIME_MINUS_INFINITE.Get(), -INT64_MAX);
}

// These counts are totals, not clock fields: ninety minutes is 1 hour, 90 minutes and 5400
// seconds, where a clock would show 1:30:00. One minute is 8467200000 ticks.
TEST(EkzTime, UnitCountsIncludeTheLargerUnits)
{
    const EkzTime lNinetyMinutes(90 * 8467200000LL);
    EXPECT_EQ(lNinetyMinutes.GetHourCount(), 1);
    EXPECT_EQ(lNinetyMinutes.GetMinuteCount(), 90);
    EXPECT_EQ(lNinetyMinutes.GetSecondCount(), 5400);
    // A single tick below zero is still second 0, because the count is cut toward zero.
    EXPECT_EQ(EkzTime(-1).GetSecondCount(), 0);
}

TEST(EkzTime, FieldsRoundTripInEveryModeWithARecord)
{
    for (const ModeRow& lRow : kModes)
    {
        SCOPED_TRACE(lRow.mLong);
        EkzTime lTime;
        lTime.SetTime(1, 2, 3, 4, 0, lRow.mMode);
        EXPECT_EQ(Fields(lTime, lRow.mMode), "ok 1:2:3:4 f0 r0");
        // Going back four frame lengths must lower the frame count by exactly four, which ties the
        // timecode path to the plain frame length of the same mode.
        EXPECT_EQ(EkzTime(lTime.Get() - 4 * lRow.mFrame).GetFrameCount(lRow.mMode),
                  lTime.GetFrameCount(lRow.mMode) - 4);
    }
    EkzTime lTime;
    lTime.SetTime(1, 2, 3, 4, 0, EkzTime::eFrames30);
    // The sum is 508032000000 for the hour, 2 * 8467200000 for the minutes, 3 * 141120000 for the
    // seconds and 4 * 4704000 for the frames.
    EXPECT_EQ(lTime.Get(), 525408576000LL);
}

// Covers both directions of the residual, the hundredths of a frame left over after the whole
// frames. Reading measures it from the start of the frame, not of the field: three quarters of a
// frame reads as field 1 with residual 75, not 25.
TEST(EkzTime, ResidualCountsHundredthsOfAFrameWithTheSecondFieldAsFifty)
{
    EXPECT_EQ(Fields(EkzTime(kHour + kF30 / 2 + 100), EkzTime::eFrames30), "ok 1:0:0:0 f1 r50");
    EXPECT_EQ(Fields(EkzTime(kHour + kF30 / 4), EkzTime::eFrames30), "ok 1:0:0:0 f0 r25");
    EXPECT_EQ(Fields(EkzTime(kHour + kF30 * 3 / 4), EkzTime::eFrames30), "ok 1:0:0:0 f1 r75");
    EXPECT_EQ(EkzTime(kHour + kF30 * 3 / 4).GetResidual(EkzTime::eFrames30), 75);
    // Modes without a field: the field stays 0.
    EXPECT_EQ(Fields(EkzTime(5880000 + 5880000 * 3 / 4), EkzTime::eFrames24), "ok 0:0:0:1 f0 r75");
    EXPECT_EQ(Fields(EkzTime(1176000 / 2), EkzTime::eFrames120), "ok 0:0:0:0 f0 r50");
    // A negative time splits with floor hours.
    EXPECT_EQ(Fields(EkzTime(-kF30), EkzTime::eFrames30), "ok -1:59:59:29 f0 r0");
    // One and a half frames before zero lies in the frame that starts two frames before zero,
    // frame 28, and half a frame into it, hence field 1 and residual 50.
    EXPECT_EQ(Fields(EkzTime(-kF30 * 3 / 2), EkzTime::eFrames30), "ok -1:59:59:28 f1 r50");

    struct Case
    {
        int mResidual;
        EkzTime::EMode mMode;
        EkzLongLong mTicks;
    };
    // The expected ticks follow (residual * frame length + 99) / 100 in integer arithmetic. For
    // residual 1 at 4708704 that is 4708803 / 100 = 47088; for -75 at 4704000 it is -352799901 /
    // 100, cut to -3527999.
    const Case kCases[] = {
        {50, EkzTime::eFrames30, kF30 / 2},  {1, EkzTime::eFrames30, 47040},
        {1, EkzTime::eNTSCDropFrame, 47088}, // 47087.04 rounded up
        {-75, EkzTime::eFrames30, -3527999}, // truncated toward zero
        {25, EkzTime::eFrames24, 1470000},
    };
    for (const Case& lCase : kCases)
    {
        EkzTime lTime;
        lTime.SetTime(0, 0, 0, 0, 0, lCase.mResidual, lCase.mMode);
        EXPECT_EQ(lTime.Get(), lCase.mTicks) << lCase.mResidual;
    }
    EkzTime lTime;
    // On input, field and residual add up: field 1 gives half a frame and residual 50 gives
    // another half, so the result is one second and three whole frames. Handing back both values
    // from GetTime would therefore count the half frame twice.
    lTime.SetTime(0, 0, 1, 2, 1, 50, EkzTime::eFrames30);
    EXPECT_EQ(lTime.Get(), kSecond + 2 * kF30 + kF30 / 2 + kF30 / 2);
}

TEST(EkzTime, FrameCountsTruncateTowardZero)
{
    EkzTime lTime;
    lTime.SetFrame(7, EkzTime::ePAL);
    EXPECT_EQ(lTime.Get(), 7 * 5644800LL);
    // Takes a plain count of frames. Drop-frame numbering affects only timecode labels, so frame
    // 1801 is simply 1801 frame lengths.
    lTime.SetFrame(1801, EkzTime::eNTSCDropFrame);
    EXPECT_EQ(lTime.Get(), 1801 * 4708704LL);
    lTime.SetFramePrecise(1.5, EkzTime::eFrames30);
    EXPECT_EQ(lTime.Get(), kF30 * 3 / 2);
    // -0.3333 * 4704000 is -1567843.2, and the fraction is cut off.
    lTime.SetFramePrecise(-0.3333, EkzTime::eFrames30);
    EXPECT_EQ(lTime.Get(), -1567843);

    EXPECT_EQ(EkzTime(-1).GetFrameCount(EkzTime::eFrames30), 0);
    // One tick beyond frame -1 is still counted as -1, while rounding down would give -2. This
    // differs from GetTime, which splits negative times downward.
    EXPECT_EQ(EkzTime(-kF30 - 1).GetFrameCount(EkzTime::eFrames30), -1);
    EXPECT_EQ(EkzTime(kF30 * 5 / 2).GetFrameCountPrecise(EkzTime::eFrames30), 2.5);
    EXPECT_EQ(EkzTime(kF30 * 5 / 2).GetFieldCount(EkzTime::eFrames30), 5);
    // Two and a half frames make five fields, and one tick less has not completed the fifth.
    EXPECT_EQ(EkzTime(kF30 * 5 / 2 - 1).GetFieldCount(EkzTime::eFrames30), 4);
}

TEST_F(EkzTimeGlobal, FramedTimeSnapsToTheNearestFrameOfTheGlobalMode)
{
    EXPECT_EQ(EkzTime::GetGlobalTimeMode(), EkzTime::eFrames30);
    struct Case
    {
        EkzLongLong mTicks;
        EkzLongLong mRounded;
        EkzLongLong mTruncated;
    };
    // Ties go upward: half a frame becomes one frame, and minus one and a half becomes minus one.
    // With false as argument the fraction is dropped toward zero, so minus 1.6 frames becomes
    // minus one instead of minus two.
    const Case kCases[] = {
        {kF30 / 2, kF30, 0},
        {kF30 / 2 - 1, 0, 0},
        {kF30 * 8 / 5, 2 * kF30, kF30},
        {5 * kF30, 5 * kF30, 5 * kF30},
        {-kF30 * 2 / 5, 0, 0},
        {-kF30 * 3 / 5, -kF30, 0},
        {-kF30 * 3 / 2, -kF30, -kF30},
        {-kF30 * 8 / 5, -2 * kF30, -kF30},
        // The frame after the largest time lies beyond the tick range: the last frame inside it.
        {INT64_MAX, 9223372036850496000LL, 9223372036850496000LL},
        {-INT64_MAX, -9223372036850496000LL, -9223372036850496000LL},
        {INT64_MIN, -9223372036850496000LL, -9223372036850496000LL},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mTicks);
        EXPECT_EQ(EkzTime(lCase.mTicks).GetFramedTime().Get(), lCase.mRounded);
        EXPECT_EQ(EkzTime(lCase.mTicks).GetFramedTime(false).Get(), lCase.mTruncated);
    }
    EkzTime::SetGlobalTimeMode(EkzTime::ePAL);
    EXPECT_EQ(EkzTime(5644800 / 2).GetFramedTime().Get(), 5644800);
    // The installed record has no rate, so there is no frame length to divide by; framing must
    // give 0 for ordinary and extreme times alike.
    EkzTime::SetGlobalTimeMode(EkzTime::eFrames30Drop);
    EXPECT_EQ(EkzTime(kF30 / 2).GetFramedTime().Get(), 0);
    EXPECT_EQ(EkzTime(INT64_MIN).GetFramedTime().Get(), 0);
    EXPECT_EQ(EkzTime(INT64_MAX).GetFramedTime().Get(), 0);
}

TEST_F(EkzTimeGlobal, DefaultModeFollowsTheGlobalMode)
{
    EXPECT_EQ(EkzTime::GetOneFrameValue(), kF30);
    EXPECT_FALSE(EkzTime::IsDropFrame());
    EXPECT_EQ(EkzTime::GetFrameSeparator(), ':');
    // Returns a pointer into the table itself, so a later change to that record is seen through
    // it.
    EXPECT_EQ(EkzGetGlobalTimeModeObject(), &gTimeModeList.mTimeModes[EkzTime::eFrames30]);

    EkzTime::SetGlobalTimeMode(EkzTime::eNTSCDropFrame);
    EXPECT_EQ(EkzTime::GetGlobalTimeMode(), EkzTime::eNTSCDropFrame);
    EXPECT_EQ(EkzGetGlobalTimeMode(), EkzTime::eNTSCDropFrame);
    EXPECT_TRUE(EkzTime::IsDropFrame());
    EXPECT_EQ(EkzTime::GetFrameSeparator(), ';');
    EXPECT_EQ(EkzTime::GetFrameSeparator(EkzTime::ePAL), ':');
    // The member function resolves eDefaultMode to the global mode, unlike the free
    // EkzGetFrameRate, which looks up record 0 and gives 0.0.
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eDefaultMode), 30000.0 / 1001.0);
    EkzTime lTime;
    lTime.SetTime(0, 1, 0, 0);
    // Drop-frame labels skip frame 00 at the start of this minute. Asking for it lands on 1800
    // frames, the same time that is written as 000:01:00;02.
    EXPECT_EQ(lTime.Get(), 1800 * 4708704LL);

    // The empty record of eFrames30Drop can be installed; every frame length is then 0.
    EkzTime::SetGlobalTimeMode(EkzTime::eFrames30Drop);
    // The getter reports the mode number stored in the installed record. The empty record stores
    // eDefaultMode, so that is what comes back instead of eFrames30Drop.
    EXPECT_EQ(EkzTime::GetGlobalTimeMode(), EkzTime::eDefaultMode);
    EXPECT_EQ(EkzTime::GetOneFrameValue(), 0);
    EXPECT_EQ(Fields(EkzTime(kSecond), EkzTime::eDefaultMode), "no 0:0:0:0 f0 r0");

    // Values outside the table are ignored.
    EkzTime::SetGlobalTimeMode(EkzTime::ePAL);
    EkzTime::SetGlobalTimeMode(static_cast<EkzTime::EMode>(19));
    EkzSetGlobalTimeMode(static_cast<EkzTime::EMode>(-1), 0.0);
    // The free setter also ignores eDefaultMode, so it cannot be used to return to a default; the
    // mode stays PAL.
    EkzSetGlobalTimeMode(EkzTime::eDefaultMode, 0.0);
    EXPECT_EQ(EkzTime::GetGlobalTimeMode(), EkzTime::ePAL);
    EkzSetGlobalTimeMode(EkzTime::eFrames24, 0.0);
    EXPECT_EQ(EkzTime::GetGlobalTimeMode(), EkzTime::eFrames24);
}

// The protocol is not checked against the enum: 9 is kept and returned. Code that reads it must
// therefore cope with a value that is neither SMPTE nor frame count.
TEST_F(EkzTimeGlobal, ProtocolIsStoredAsGiven)
{
    EXPECT_EQ(EkzTime::GetGlobalTimeProtocol(), EkzTime::eFrameCount);
    EkzTime::SetGlobalTimeProtocol(EkzTime::eSMPTE);
    EXPECT_EQ(EkzGetGlobalTimeFormat(), EkzTime::eSMPTE);
    EkzSetGlobalTimeFormat(static_cast<EkzTime::EProtocol>(9));
    EXPECT_EQ(EkzTime::GetGlobalTimeProtocol(), 9);
}

TEST_F(EkzTimeGlobal, CustomRateChangesOnlyWhereTheSetterAllowsIt)
{
    // Passing a rate with eCustom writes rate and short name into the shared table, so the new
    // frame length applies to each later use of eCustom, not just to this call.
    EkzTime::SetGlobalTimeMode(EkzTime::eCustom, 25.0);
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 25.0);
    EXPECT_STREQ(EkzGetGlobalFrameRateString(EkzTime::eCustom), "25");
    EXPECT_EQ(EkzTime::GetOneFrameValue(), 5644800);

    // The member setter does nothing while eCustom is already global; the free one takes the rate.
    EkzTime::SetGlobalTimeMode(EkzTime::eCustom, 12.5);
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 25.0);
    EkzSetGlobalTimeMode(EkzTime::eCustom, 12.5);
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 12.5);
    EXPECT_STREQ(EkzGetGlobalFrameRateString(EkzTime::eCustom), "12.5");

    // Refused rates leave the custom rate alone but still install the mode.
    EkzTime::SetGlobalTimeMode(EkzTime::ePAL);
    // 141120000 / 11 is no whole number of ticks, so the rate is refused, yet the mode changes. A
    // caller has to read the rate back to learn whether it was accepted.
    EkzTime::SetGlobalTimeMode(EkzTime::eCustom, 11.0);
    EXPECT_EQ(EkzTime::GetGlobalTimeMode(), EkzTime::eCustom);
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 12.5);
    EkzSetGlobalTimeMode(EkzTime::eCustom, 0.5);
    EkzSetGlobalTimeMode(EkzTime::eCustom, std::numeric_limits<double>::infinity());
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 12.5);
    EXPECT_EQ(EkzTime::GetOneFrameValue(EkzTime::eCustom), 11289600);

    EkzTime lTime;
    // The seconds field adds a real second, which is 12.5 frames at this rate, and not 12 or 13
    // frames. Three further frames give 15.5 frames in total, and the split still reads 0:0:1:3.
    lTime.SetTime(0, 0, 1, 3);
    EXPECT_EQ(lTime.Get(), kSecond + 3 * 11289600LL);
    EXPECT_EQ(Fields(lTime, EkzTime::eDefaultMode), "ok 0:0:1:3 f0 r0");
}

// The drop and full NTSC modes share one rate, so the table order decides and drop wins. The
// result when nothing matches is eDefaultMode, as for 31.0.
TEST(EkzTimeModeTable, FrameRateFindsTheFirstModeWithinThePrecision)
{
    struct Case
    {
        double mRate;
        double mPrecision;
        int mMode;
    };
    const Case kCases[] = {
        {29.97, 0.01, EkzTime::eNTSCDropFrame}, {30000.0 / 1001.0, 1e-8, EkzTime::eNTSCDropFrame},
        {31.0, 1e-8, EkzTime::eDefaultMode},    {0.0, 1e-8, 7},
        {24.0, 1e-8, EkzTime::eFrames24},       {23.976, 0.001, EkzTime::eFilmFullFrame},
        {12.5, 1e-8, EkzTime::eCustom},         {119.88, 0.01, EkzTime::eFrames119dot88},
        {120.005, 0.01, EkzTime::eFrames120},
    };
    for (const Case& lCase : kCases)
    {
        EXPECT_EQ(EkzTime::ConvertFrameRateToTimeMode(lCase.mRate, lCase.mPrecision), lCase.mMode)
            << lCase.mRate;
    }
    EXPECT_EQ(EkzTime::ConvertFrameRateToTimeMode(60.0), EkzTime::eFrames60);
}

// The text is compared with the short and long names first; failing that, it is read as a number
// and becomes the custom rate. The lookup can therefore change shared state, which is why it needs
// the fixture.
TEST_F(EkzTimeGlobal, ModeFromRateTextMatchesNamesOrSetsACustomRate)
{
    struct Case
    {
        const char* mText;
        int mMode;
    };
    const Case kNames[] = {
        {"NTSC Full", EkzTime::eNTSCFullFrame},
        {"29.97 full", EkzTime::eNTSCFullFrame},
        {"29.97 drop", EkzTime::eNTSCDropFrame},
        {"PAL", EkzTime::ePAL},
        {"25", EkzTime::ePAL},
        {"1000 fps", EkzTime::eFrames1000},
        {"Custom", EkzTime::eCustom},
        {"", EkzTime::eCustom},
        {"119.88", EkzTime::eFrames119dot88},
    };
    for (const Case& lCase : kNames)
    {
        EXPECT_EQ(EkzGetTimeModeFromFrameRate(lCase.mText), lCase.mMode) << lCase.mText;
    }
    // Name matches, including the two that return eCustom, must not have touched the custom rate.
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 12.5);

    EXPECT_EQ(EkzGetTimeModeFromFrameRate("10"), EkzTime::eCustom);
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 10.0);
    EXPECT_STREQ(EkzGetGlobalFrameRateString(EkzTime::eCustom), "10");
    // The custom short name now matches exactly; the empty text no longer does.
    EXPECT_EQ(EkzGetTimeModeFromFrameRate("10"), EkzTime::eCustom);

    // Refused text still returns eCustom, the same answer as accepted text, and leaves the earlier
    // rate of 10. The return value alone does not tell the two apart.
    for (const char* lRefused : {"11", "0.5", "abc", "inf", "nan", "-10"})
    {
        EXPECT_EQ(EkzGetTimeModeFromFrameRate(lRefused), EkzTime::eCustom) << lRefused;
        EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 10.0) << lRefused;
    }
    // No mode carries this name, so the leading number is used and the rest of the text is
    // ignored.
    EXPECT_EQ(EkzGetTimeModeFromFrameRate("7 fps"), EkzTime::eCustom);
    EXPECT_EQ(EkzTime::GetFrameRate(EkzTime::eCustom), 7.0);
    EXPECT_EQ(EkzGetTimeModeFromFrameRate(nullptr), EkzTime::eCustom);
}

TEST(EkzTimeModeTable, CustomRatesMustGiveWholeTicksPerMillisecondFrame)
{
    struct Case
    {
        double mRate;
        bool mValid;
    };
    // Accepted rates divide a second into whole ticks: 12.5 gives 11289600, 7 gives 20160000 and
    // 70.56 gives 2000000. 11 and 5999.5 leave a remainder. 0.5 would divide evenly but is below
    // 1.0, the lowest rate accepted here.
    const Case kCases[] = {{12.5, true}, {7.0, true},    {1.0, true},   {11.0, false},
                           {0.5, false}, {-12.5, false}, {70.56, true}, {5999.5, false}};
    for (const Case& lCase : kCases)
    {
        EXPECT_EQ(EkzIsValidCustomFrameRate(lCase.mRate), lCase.mValid) << lCase.mRate;
    }
    EXPECT_FALSE(EkzIsValidCustomFrameRate(std::nan("")));
    EXPECT_FALSE(EkzIsValidCustomFrameRate(std::numeric_limits<double>::infinity()));
}

TEST(EkzTimeModeTable, NearestCustomRateSearchesUpward)
{
    struct Case
    {
        double mRate;
        bool mFound;
        double mNearest;
    };
    // A valid rate is returned unchanged, and anything below 1.0, however far, ends at 1.0. The
    // search only goes up, so 11.0 gives 12.0 although 10.0 is valid and just as close to it as
    // 12.0 is.
    const Case kCases[] = {
        {11.0, true, 12.0},    {0.5, true, 1.0},      {12.5, true, 12.5},
        {11.5, true, 12.0},    {-3.5, true, 1.0},     {-1e20, true, 1.0},
        {5999.5, false, -1.0}, {6000.0, false, -1.0}, {1e300, false, -1.0},
    };
    for (const Case& lCase : kCases)
    {
        // The output starts at -1.0 to show that a failed search leaves the caller's variable
        // alone.
        double lNearest = -1.0;
        EXPECT_EQ(EkzGetNearestCustomFrameRate(lCase.mRate, lNearest), lCase.mFound) << lCase.mRate;
        EXPECT_EQ(lNearest, lCase.mNearest) << lCase.mRate;
    }
    double lNearest = -1.0;
    EXPECT_FALSE(EkzGetNearestCustomFrameRate(std::nan(""), lNearest));
    EXPECT_EQ(lNearest, -1.0);
}

TEST(EkzTimeModeTable, OldModeNumbersMapToTheFirstMatchingRecord)
{
    // Old number 0 is stored in several records, and record 0 is the first of them, so the answer
    // is eDefaultMode. Numbers that no record carries (10, 12 and -1) fall back to 30 fps.
    const int kCases[][2] = {
        {3, EkzTime::eFrames30},  {0, EkzTime::eDefaultMode},   {10, EkzTime::eFrames30},
        {8, EkzTime::eFrames120}, {4, EkzTime::eNTSCDropFrame}, {9, EkzTime::eNTSCFullFrame},
        {1, EkzTime::eFrames24},  {11, EkzTime::eFrames1000},   {12, EkzTime::eFrames30},
        {-1, EkzTime::eFrames30},
    };
    for (const auto& lCase : kCases)
    {
        EXPECT_EQ(EkzGetTimeModeFromOldValue(lCase[0]), lCase[1]) << lCase[0];
    }
}

TEST(EkzTimeModeTable, ControlStringListJoinsTheOfferedLongNames)
{
    const char* kExpected = "120 fps~100 fps~60 fps~50 fps~48 fps~30 fps~NTSC Drop~NTSC Full~PAL~24 fps~"
                            "23.976 fps~Custom~96 fps~72 fps~59.94 fps~119.88 fps";
    // The function receives no buffer size, so the caller has to provide the room: the full list
    // takes 127 characters and a terminator. The fill with 'x' makes a missing terminator show up
    // in the comparison.
    char lBuffer[160];
    std::memset(lBuffer, 'x', sizeof(lBuffer));
    EkzGetControlStringList(lBuffer, EkzTime::eSMPTE);
    EXPECT_STREQ(lBuffer, kExpected);
    EXPECT_EQ(std::strlen(lBuffer), 127u);
    EkzGetControlStringList(lBuffer, EkzTime::eFrameCount);
    EXPECT_STREQ(lBuffer, kExpected);
    // A protocol that is neither of the two offers no modes, but it still writes an empty string
    // over the earlier list.
    EkzGetControlStringList(lBuffer, EkzTime::eDefaultProtocol);
    EXPECT_STREQ(lBuffer, "");
}

TEST_F(EkzTimeGlobal, StringListIndexSkipsRecordsNotOffered)
{
    // The index equals the number of offered records up to and including the mode, minus one. 24
    // fps is the tenth and gives 9; 1000 fps is not offered, so it adds nothing and also gives 9;
    // eDefaultMode has none before it and gives -1. Mode 19 is outside the table and gives 0.
    const int kCases[][2] = {
        {EkzTime::eFrames120, 0},    {EkzTime::eFrames30, 5},       {EkzTime::eNTSCDropFrame, 6},
        {EkzTime::eFrames24, 9},     {EkzTime::eFilmFullFrame, 10}, {EkzTime::eFrames119dot88, 15},
        {EkzTime::eDefaultMode, -1}, {EkzTime::eFrames1000, 9},     {19, 0},
    };
    // The index must not depend on the stored protocol, even where the string list for that
    // protocol is empty.
    for (EkzTime::EProtocol lProtocol : {EkzTime::eFrameCount, EkzTime::eSMPTE, EkzTime::eDefaultProtocol})
    {
        EkzTime::SetGlobalTimeProtocol(lProtocol);
        for (const auto& lCase : kCases)
        {
            EXPECT_EQ(EkzGetFrameRateStringListIndex(static_cast<EkzTime::EMode>(lCase[0])), lCase[1])
                << lCase[0] << " protocol " << lProtocol;
        }
    }
}

TEST_F(EkzTimeGlobal, RatesAsFractions)
{
    struct Case
    {
        int mMode;
        EkzUInt32 mNum;
        EkzUInt32 mDen;
    };
    // Whole rates come out over 1 and other rates over a power of ten. 59.94 and 119.88 times
    // 100000000 would exceed 32 bits, so they use a half and a quarter of that denominator, which
    // brings the numerator back to 2997002997. An empty record gives 0/1, which keeps the
    // denominator usable for division.
    const Case kCases[] = {
        {EkzTime::eNTSCDropFrame, 2997002997u, 100000000u},
        {EkzTime::eNTSCFullFrame, 2997002997u, 100000000u},
        {EkzTime::eFilmFullFrame, 2397602397u, 100000000u},
        {EkzTime::eFrames59dot94, 2997002997u, 50000000u},
        {EkzTime::eFrames119dot88, 2997002997u, 25000000u},
        {EkzTime::eFrames24, 24u, 1u},
        {EkzTime::eFrames1000, 1000u, 1u},
        {EkzTime::eCustom, 1250000000u, 100000000u},
        {EkzTime::eDefaultMode, 0u, 1u},
    };
    for (const Case& lCase : kCases)
    {
        EkzUInt32 lNum = 7, lDen = 7;
        gTimeModeList.mTimeModes[lCase.mMode].GetNumDen(lNum, lDen);
        EXPECT_EQ(lNum, lCase.mNum) << lCase.mMode;
        EXPECT_EQ(lDen, lCase.mDen) << lCase.mMode;
    }
    // A fractional custom rate above 42.9 keeps fewer decimals rather than wrapping.
    EkzSetGlobalTimeMode(EkzTime::eCustom, 70.56);
    EkzUInt32 lNum = 0, lDen = 0;
    gTimeModeList.mTimeModes[EkzTime::eCustom].GetNumDen(lNum, lDen);
    EXPECT_EQ(lDen, 10000000u);
    EXPECT_EQ(lNum, 705600000u);
}

TEST(EkzTimeModeTable, InitFillsTheSixFieldsInOrder)
{
    EkzTimeModeObject lRecord;
    // Old mode number and flags are both integers, so they get different values here; swapping
    // them would go unnoticed by the type system but not by the checks.
    lRecord.Init(50.0, "50", EkzTime::eFrames50, 5, "50 fps", 3);
    EXPECT_EQ(lRecord.mFrameRate, 50.0);
    EXPECT_STREQ(lRecord.mShortName, "50");
    EXPECT_EQ(lRecord.mMode, EkzTime::eFrames50);
    EXPECT_EQ(lRecord.mOldMode, 5);
    EXPECT_STREQ(lRecord.mLongName, "50 fps");
    EXPECT_EQ(lRecord.mFlags, 3);
}

// A span may run backward. Membership looks at the lower and upper end and not at start and stop:
// the lower end belongs to the span and the upper one does not, in both directions.
TEST(EkzTimeSpan, DirectionDurationAndMembership)
{
    const EkzTimeSpan lForward(10, 20), lBackward(20, 10);
    EXPECT_EQ(lForward.GetDirection(), 1);
    EXPECT_EQ(lBackward.GetDirection(), -1);
    EXPECT_EQ(EkzTimeSpan(5, 5).GetDirection(), 1);
    EXPECT_EQ(lForward.GetDuration().Get(), 10);
    EXPECT_EQ(lBackward.GetDuration().Get(), 10);
    EXPECT_EQ(lBackward.GetSignedDuration().Get(), -10);
    EXPECT_TRUE(lForward.IsInside(10));
    EXPECT_TRUE(lForward.IsInside(19));
    EXPECT_FALSE(lForward.IsInside(20));
    EXPECT_FALSE(lForward.IsInside(9));
    EXPECT_TRUE(lBackward.IsInside(10));
    EXPECT_FALSE(lBackward.IsInside(20));
    // With equal ends nothing lies at or above the lower end and still below the upper one, so an
    // empty span does not contain even its own start.
    EXPECT_FALSE(EkzTimeSpan(5, 5).IsInside(5));

    EkzTimeSpan lSpan;
    EXPECT_EQ(lSpan, EkzTimeSpan(0, 0));
    lSpan.Set(1, 2);
    lSpan.SetStop(3);
    EXPECT_EQ(lSpan.GetStart().Get(), 1);
    EXPECT_EQ(lSpan.GetStop().Get(), 3);
    lSpan.SetStart(0);
    EXPECT_TRUE(lSpan != EkzTimeSpan(1, 3));
}

TEST(EkzTimeSpan, IntersectKeepsTheDirectionAndUnionGrowsOrShrinks)
{
    struct Case
    {
        EkzTimeSpan mA, mB, mResult;
    };
    // Spans that touch give an empty span at the meeting point, such as 10 to 10, while disjoint
    // ones give 0 to 0. Two backward spans give a backward result: 20 to 5 with 15 to 0 is 15 to
    // 5. The pair of opposite directions gives 0 to 0 although both include the value 10 as an
    // end.
    const Case kCases[] = {
        {{0, 10}, {10, 20}, {10, 10}}, {{0, 10}, {5, 20}, {5, 10}}, {{0, 10}, {11, 20}, {0, 0}},
        {{0, 10}, {20, 10}, {0, 0}},   {{20, 5}, {15, 0}, {15, 5}}, {{20, 15}, {10, 0}, {0, 0}},
        {{20, 10}, {10, 0}, {10, 10}}, {{2, 8}, {0, 10}, {2, 8}},
    };
    for (const Case& lCase : kCases)
    {
        const EkzTimeSpan lResult = lCase.mA.Intersect(lCase.mB);
        EXPECT_EQ(lResult, lCase.mResult)
            << lCase.mA.GetStart().Get() << "-" << lCase.mA.GetStop().Get() << " with "
            << lCase.mB.GetStart().Get() << "-" << lCase.mB.GetStop().Get();
    }
    EkzTimeSpan lUnion(0, 10);
    lUnion.UnionAssignment(EkzTimeSpan(5, 20));
    EXPECT_EQ(lUnion, EkzTimeSpan(0, 20));
    EkzTimeSpan lBack(0, 10);
    // With direction -1 the ends are chosen as for backward spans, the larger start and the
    // smaller stop. Applied to forward spans this shrinks them: max(0, 5) and min(10, 20) leave 5
    // to 10.
    lBack.UnionAssignment(EkzTimeSpan(5, 20), -1);
    EXPECT_EQ(lBack, EkzTimeSpan(5, 10));
}

TEST(EkzLocalTime, CurrentLocalTimeIsTheCalendarTime)
{
    EXPECT_EQ(EkzLocalTime().mYear + EkzLocalTime().mMonth + EkzLocalTime().mMillisecond, 0);
    // Makes local time equal to UTC so that the result can be compared with gmtime_r. The variable
    // belongs to the process, and tzset makes the C library take it up before the clock is read.
    setenv("TZ", "UTC", 1);
    tzset();
    EkzLocalTime lLocal;
    lLocal.mMillisecond = 42;
    const std::time_t lBefore = std::time(nullptr);
    EkzGetCurrentLocalTime(lLocal);
    std::tm lUtc;
    gmtime_r(&lBefore, &lUtc);
    EXPECT_EQ(lLocal.mYear, lUtc.tm_year + 1900);
    EXPECT_EQ(lLocal.mMonth, lUtc.tm_mon + 1);
    EXPECT_GE(lLocal.mDay, 1);
    EXPECT_LE(lLocal.mDay, 31);
    EXPECT_LT(lLocal.mHour, 24);
    EXPECT_LT(lLocal.mMinute, 60);
    // 60 is allowed because a broken-down time may hold a leap second.
    EXPECT_LE(lLocal.mSecond, 60);
    // The field was set to 42 beforehand, so this shows that the call overwrites it with 0 and
    // supplies no milliseconds.
    EXPECT_EQ(lLocal.mMillisecond, 0);
}

namespace
{
const EkzLongLong kInfinite = INT64_MAX;

// Starts from 777, so a caller expecting failure can also check that the refused text left the
// time unchanged.
EkzLongLong Parse(const char* pText, EkzTime::EMode pMode, EkzTime::EProtocol pProtocol,
                  bool pExpectOk = true)
{
    EkzTime lTime(777);
    EXPECT_EQ(lTime.SetTimeString(pText, pMode, pProtocol), pExpectOk) << pText;
    return lTime.Get();
}

std::string Text(EkzLongLong pTicks, int pInfo, EkzTime::EMode pMode, EkzTime::EProtocol pProtocol,
                 EkzUShort pSize = 50)
{
    char lBuffer[64];
    std::memset(lBuffer, 'x', sizeof(lBuffer));
    // Keeps the array a valid C string even if the call writes nothing, so that building the
    // std::string below stops inside it.
    lBuffer[sizeof(lBuffer) - 1] = '\0';
    const char* lResult = EkzTime(pTicks).GetTimeString(lBuffer, pSize, pInfo, pMode, pProtocol);
    EXPECT_EQ(lResult, lBuffer);
    return lBuffer;
}

// The indexes are plain ints so that the tables can also hold values outside EElement. The
// returned string object is a temporary; its text is copied into the std::string before it goes
// away.
std::string Elements(EkzLongLong pTicks, int pStart, int pEnd, EkzTime::EMode pMode,
                     EkzTime::EProtocol pProtocol)
{
    return EkzTime(pTicks)
        .GetTimeString(static_cast<EkzTime::EElement>(pStart), static_cast<EkzTime::EElement>(pEnd), pMode,
                       pProtocol)
        .Buffer();
}
} // namespace

TEST(EkzTimeText, SmpteTextReadsUpToFiveNumbers)
{
    struct Case
    {
        const char* mText;
        EkzLongLong mTicks;
    };
    // Numbers fill the fields from the hours down, so "12" is twelve hours. A number after a dot
    // is a fraction of a frame, so ".5" is 50 hundredths and ".05" is 5, whereas brackets hold the
    // hundredths directly. A minus sign applies to the hours only, which is why "-1:59:59:29" is
    // one frame before zero.
    const Case kCases[] = {
        {"01:02:03:04", 525408576000LL},
        {"0:0:0:0.5", kF30 / 2},
        {"0:0:0:0.25", kF30 / 4},
        {"0:0:0:0.05", (kF30 * 5 + 99) / 100},
        {"0:0:0:1.09", kF30 + (kF30 * 9 + 99) / 100},
        {"0:0:0:1(50)", kF30 * 3 / 2},
        {"001:00:00:04 (50)", kHour + kF30 * 9 / 2},
        {"12", 12 * kHour},
        {"1:30", kHour + 30 * 8467200000LL},
        {" 1 : 2", kHour + 2 * 8467200000LL},
        {"0:0:1;2", kSecond + 2 * kF30},
        {"-1:59:59:29", -kF30},
        {"0:0:0:0:", 0},
        {"99999999999999",
         static_cast<EkzLongLong>(static_cast<uint64_t>(INT32_MAX) * static_cast<uint64_t>(kHour))},
    };
    for (const Case& lCase : kCases)
    {
        EXPECT_EQ(Parse(lCase.mText, EkzTime::eFrames30, EkzTime::eSMPTE), lCase.mTicks) << lCase.mText;
    }
    EXPECT_EQ(Parse("0:01:00;00", EkzTime::eNTSCDropFrame, EkzTime::eSMPTE), 1800 * 4708704LL);
    EXPECT_EQ(Parse("0:0:0:10", EkzTime::ePAL, EkzTime::eSMPTE), 10 * 5644800LL);

    // The '*' that the writer adds for a leftover fraction is not accepted back. The second entry
    // has 19 characters and is refused, while the 18-character text checked after the loop is
    // read.
    for (const char* lBad :
         {"", "01:02:03:04*", "0123456789:12345678", "abc", ":5", "1,5", "1\t2", "+1", "--"})
    {
        EXPECT_EQ(Parse(lBad, EkzTime::eFrames30, EkzTime::eSMPTE, false), 777) << lBad;
    }
    EXPECT_EQ(Parse("012345678:12345678", EkzTime::eFrames30, EkzTime::eSMPTE),
              EkzTCSetNTSC(12345678, 12345678, 0, 0, 0));
    EkzTime lTime(5);
    EXPECT_FALSE(lTime.SetTimeString(nullptr, EkzTime::eFrames30, EkzTime::eSMPTE));
    EXPECT_EQ(lTime.Get(), 5);
}

TEST(EkzTimeText, FrameCountTextReadsFramesAndHundredths)
{
    struct Case
    {
        const char* mText;
        EkzLongLong mTicks;
    };
    // "-5 (25)" follows the written form, in which the hundredths count up from the frame below:
    // 25 hundredths above frame -6 is -5.75 frames. That is -5 frames and a residual of -75, which
    // gives -3527999 ticks after rounding. Text after a leading number, as in "7 fps", is ignored.
    const Case kCases[] = {
        {"10", 10 * kF30},
        {"10.5", kF30 * 21 / 2},
        {"10 (25)", kF30 * 41 / 4},
        {"10(25)", kF30 * 41 / 4},
        {"(50)", kF30 / 2},
        {"-5.25", -27047999},
        {"-(25)", -1175999},
        {"-(0)", kF30},
        {"-5 (25)", -5 * kF30 - 3527999},
        {"10.29", 10 * kF30 + 1364160},
        {"1e2", 100 * kF30},
        {"7 fps", 7 * kF30},
        {"1960750858174", 9223372036850496000LL},
        {"-1960750858174", -9223372036850496000LL},
    };
    for (const Case& lCase : kCases)
    {
        EXPECT_EQ(Parse(lCase.mText, EkzTime::eFrames30, EkzTime::eFrameCount), lCase.mTicks) << lCase.mText;
    }
    // "- 1 (50)" is the way the buffer form writes a negative frame count. The space after the
    // sign makes it unreadable here, so such text does not go back in.
    for (const char* lBad : {"abc", "(x)", "-x", "-", "( )", "1e300", "nan", "inf", "- 1 (50)",
                             "1960750858175", "-1960750858175", "9e18"})
    {
        EXPECT_EQ(Parse(lBad, EkzTime::eFrames30, EkzTime::eFrameCount, false), 777) << lBad;
    }
    // Any protocol other than SMPTE reads frames.
    EXPECT_EQ(Parse("3", EkzTime::ePAL, static_cast<EkzTime::EProtocol>(9)), 3 * 5644800LL);
}

TEST_F(EkzTimeGlobal, TextDefaultsToTheGlobalModeAndProtocol)
{
    EkzTime lTime;
    EXPECT_TRUE(lTime.SetTimeString("10"));
    EXPECT_EQ(lTime.Get(), 10 * kF30);
    char lBuffer[50];
    EXPECT_STREQ(lTime.GetTimeString(lBuffer), "10");
    EXPECT_STREQ(lTime.GetTimeString().Buffer(), "10");

    EkzTime::SetGlobalTimeProtocol(EkzTime::eSMPTE);
    EkzTime::SetGlobalTimeMode(EkzTime::ePAL);
    EXPECT_TRUE(lTime.SetTimeString("0:0:1:2"));
    EXPECT_EQ(lTime.Get(), kSecond + 2 * 5644800LL);
    EXPECT_STREQ(lTime.GetTimeString(lBuffer), "000:00:01:02");
    // With default arguments the string form shows the residual in brackets as well, while the
    // buffer form stops after the frames because there is no fraction to mark.
    EXPECT_STREQ(lTime.GetTimeString().Buffer(), "000:00:01:02 (00)");

    // A stored protocol that is neither gives frame count in the buffer form, nothing in the string form.
    EkzTime::SetGlobalTimeProtocol(EkzTime::eDefaultProtocol);
    // One second and two frames at 25 fps are 27 frames.
    EXPECT_STREQ(lTime.GetTimeString(lBuffer), "27");
    EXPECT_STREQ(lTime.GetTimeString().Buffer(), "");
}

TEST(EkzTimeText, BufferFormShowsAsMuchAsTheInfoAsks)
{
    const EkzLongLong lHourAnd4Half = kHour + kF30 * 9 / 2;
    struct Case
    {
        EkzLongLong mTicks;
        int mInfo;
        EkzTime::EMode mMode;
        EkzTime::EProtocol mProtocol;
        const char* mText;
    };
    const EkzTime::EProtocol S = EkzTime::eSMPTE, C = EkzTime::eFrameCount;
    const EkzTime::EMode M = EkzTime::eFrames30, D = EkzTime::eNTSCDropFrame, X = EkzTime::eFrames30Drop;
    // The info value sets how much is shown: 1 to 4 go from hours to frames, 5 adds '*' when a
    // fraction is left, 6 adds the hundredths in brackets, and 0 or 7 gives empty text. As a frame
    // count, an hour and 4.5 frames is 3600 * 30 + 4 = 108004.
    const Case kCases[] = {
        {0, 5, M, S, "000:00:00:00"},
        {0, 5, M, C, "0"},
        {lHourAnd4Half, 1, M, S, "001"},
        {lHourAnd4Half, 2, M, S, "001:00"},
        {lHourAnd4Half, 3, M, S, "001:00:00"},
        {lHourAnd4Half, 4, M, S, "001:00:00:04"},
        {lHourAnd4Half, 5, M, S, "001:00:00:04*"},
        {lHourAnd4Half, 6, M, S, "001:00:00:04 (50)"},
        {lHourAnd4Half, 0, M, S, ""},
        {lHourAnd4Half, 7, M, S, ""},
        {lHourAnd4Half, 4, M, C, "108004"},
        {lHourAnd4Half, 5, M, C, "108004*"},
        {lHourAnd4Half, 6, M, C, "108004 (50)"},
        {lHourAnd4Half, 7, M, C, ""},
        {1800 * 4708704LL, 4, D, S, "000:01:00;02"},
        {-kF30 * 3 / 2, 6, M, C, "- 1 (50)"},
        {-kF30 * 3 / 2, 4, M, C, "- 1"},
        {-kF30 / 2, 1, M, C, "- 0"},
        {-kF30, 5, M, S, "-01:59:59:29"},
        {-kF30, 1, M, S, "-01"},
        {kInfinite, 5, M, S, "---:--:--:--"},
        {kInfinite, 5, D, S, "---:--:--;--"},
        {kInfinite, 6, M, S, "---:--:--:-- (--)"},
        {-kInfinite, 5, M, S, "- ---:--:--:--"},
        {-kInfinite, 6, D, S, "- ---:--:--;-- (--)"},
        {kInfinite, 4, M, C, "---"},
        {kInfinite, 5, M, C, "  ---"},
        {kInfinite, 6, M, C, "  --- (--)"},
        {-kInfinite, 1, M, C, "---"},
        {-kInfinite, 5, M, C, "- ---"},
        {-kInfinite, 6, M, C, "- --- (--)"},
        {INT64_MIN, 4, M, C, "---"},
        {kSecond, 5, X, S, ""},
        {-kSecond, 5, X, S, ""},
        {kSecond, 5, X, C, "0"},
    };
    for (const Case& lCase : kCases)
    {
        EXPECT_EQ(Text(lCase.mTicks, lCase.mInfo, lCase.mMode, lCase.mProtocol), lCase.mText)
            << lCase.mTicks << " info " << lCase.mInfo << " mode " << lCase.mMode << " protocol "
            << lCase.mProtocol;
    }
}

TEST(EkzTimeText, BufferFormIsCutAtTheGivenSize)
{
    // The size includes the terminator: 5 leaves room for four characters, and 1 only for the
    // terminator.
    EXPECT_EQ(Text(0, 5, EkzTime::eFrames30, EkzTime::eSMPTE, 5), "000:");
    EXPECT_EQ(Text(0, 5, EkzTime::eFrames30, EkzTime::eSMPTE, 1), "");
    EXPECT_EQ(Text(kInfinite, 6, EkzTime::eFrames30, EkzTime::eFrameCount, 4), "  -");
    // A size of 0 writes nothing at all.
    char lBuffer[4] = {'a', 'b', 'c', '\0'};
    EXPECT_EQ(EkzTime(0).GetTimeString(lBuffer, 0, 5, EkzTime::eFrames30, EkzTime::eSMPTE), lBuffer);
    EXPECT_STREQ(lBuffer, "abc");
    // A null buffer is handed back as null, so the result can be tested.
    EXPECT_EQ(EkzTime(0).GetTimeString(nullptr, 10, 5, EkzTime::eFrames30, EkzTime::eSMPTE), nullptr);
}

TEST(EkzTimeText, StringFormJoinsTheChosenElements)
{
    const EkzLongLong lHourAnd4Half = kHour + kF30 * 9 / 2;
    const EkzTime::EProtocol S = EkzTime::eSMPTE, C = EkzTime::eFrameCount;
    const EkzTime::EMode M = EkzTime::eFrames30;
    struct Case
    {
        EkzLongLong mTicks;
        int mStart, mEnd;
        EkzTime::EMode mMode;
        EkzTime::EProtocol mProtocol;
        const char* mText;
    };
    // Elements 0 to 3 are hours to frames, 4 is the '*' mark and 5 the bracketed hundredths. An
    // end before the start shows just the start element, a start of -2 works like 0, and a start
    // of 9 gives the whole text. The frame-count form ignores the chosen range's residual and puts
    // no space after the minus sign.
    const Case kCases[] = {
        {lHourAnd4Half, 0, 5, M, S, "001:00:00:04* (50)"},
        {lHourAnd4Half, 1, 3, M, S, "00:00:04"},
        {lHourAnd4Half, 3, 3, M, S, "04"},
        {lHourAnd4Half, 3, 0, M, S, "04"},
        {lHourAnd4Half, 4, 4, M, S, "*"},
        {lHourAnd4Half, 5, 5, M, S, "(50)"},
        {lHourAnd4Half, 4, 5, M, S, "* (50)"},
        {lHourAnd4Half, 9, 1, M, S, "001:00:00:04* (50)"},
        {lHourAnd4Half, -2, 0, M, S, "001"},
        {lHourAnd4Half, 0, 5, M, C, "108004*"},
        {1800 * 4708704LL, 0, 3, EkzTime::eNTSCDropFrame, S, "000:01:00;02"},
        {-kF30, 0, 5, M, S, "-01:59:59:29 (00)"},
        {-kF30, 1, 2, M, S, "-59:59"},
        {-kF30 * 3 / 2, 0, 5, M, C, "-1*"},
        {kF30 * 4, 0, 5, M, C, "4"},
        {-1, 0, 5, M, C, "-0*"},
        {kSecond, 0, 5, EkzTime::eFrames30Drop, S, ""},
        {-kSecond, 0, 5, EkzTime::eFrames30Drop, S, ""},
        {kSecond, 0, 5, M, static_cast<EkzTime::EProtocol>(9), ""},
    };
    for (const Case& lCase : kCases)
    {
        EXPECT_EQ(Elements(lCase.mTicks, lCase.mStart, lCase.mEnd, lCase.mMode, lCase.mProtocol), lCase.mText)
            << lCase.mTicks << " elements " << lCase.mStart << "-" << lCase.mEnd << " mode " << lCase.mMode;
    }
}

TEST(EkzTimeText, TimecodeTextReadsBackToTheSameText)
{
    const EkzLongLong kTicks[] = {
        0, 1, 1234567, 98765432101LL, 3 * kHour + 1, 7 * kSecond + 999, -1, -kSecond - 5, -987654321012LL};
    for (const ModeRow& lRow : kModes)
    {
        for (EkzLongLong lTicks : kTicks)
        {
            SCOPED_TRACE(testing::Message() << lRow.mLong << " " << lTicks);
            const std::string lSmpte = Text(lTicks, 6, lRow.mMode, EkzTime::eSMPTE);
            const EkzLongLong lBack = Parse(lSmpte.c_str(), lRow.mMode, EkzTime::eSMPTE);
            EXPECT_EQ(Text(lBack, 6, lRow.mMode, EkzTime::eSMPTE), lSmpte);
            // Writing drops less than a hundredth of a frame and reading rounds the hundredths up
            // to a whole tick, so the time may move by that much even though the text stays the
            // same.
            EXPECT_LE(std::llabs(lBack - lTicks), lRow.mFrame / 100 + 1);
            // At 12.5 fps a second is no whole number of frames, so the residual that the
            // timecode split gives does not belong to the frame count.
            if (lTicks >= 0 && lRow.mMode != EkzTime::eCustom)
            {
                const std::string lFrames = Text(lTicks, 6, lRow.mMode, EkzTime::eFrameCount);
                const EkzLongLong lFramesBack = Parse(lFrames.c_str(), lRow.mMode, EkzTime::eFrameCount);
                EXPECT_EQ(Text(lFramesBack, 6, lRow.mMode, EkzTime::eFrameCount), lFrames);
            }
        }
    }
}

TEST_F(EkzTimeGlobal, DecimalNumbersFollowTheNumericLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string lOld = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    }
    EkzTime lTime;
    const bool lOk = lTime.SetTimeString("10,5", EkzTime::eFrames30, EkzTime::eFrameCount);
    const EkzTime::EMode lMode = EkzGetTimeModeFromFrameRate("12,5");
    const std::string lName = EkzGetGlobalFrameRateString(EkzTime::eCustom);
    // The results are collected first and the locale goes back before the checks, so the
    // comparisons and their messages run under the original number format. The custom rate set by
    // "12,5" is undone by the fixture.
    std::setlocale(LC_NUMERIC, lOld.c_str());
    EXPECT_TRUE(lOk);
    EXPECT_EQ(lTime.Get(), kF30 * 21 / 2);
    EXPECT_EQ(lMode, EkzTime::eCustom);
    EXPECT_EQ(lName, "12,5");
}
