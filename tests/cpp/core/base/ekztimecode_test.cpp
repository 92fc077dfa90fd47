/*
 * Checks conversion between tick counts and hour, minute, second, frame and field labels, in both
 * directions. The expected values are built from the tick constants at the top, so most tests
 * compare a setter with plain arithmetic and then feed the ticks to the matching getter, whose
 * return value is the ticks left over below the smallest unit. Drop-frame labels get their own
 * tables and a frame-by-frame sweep, because there a label isn't a plain sum of units. The last
 * tests cover whole-unit counts, the legacy tick scale and a process-wide definition setting,
 * which has to be put back after use.
 */
#include "ekzsdk/core/base/ekztimecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
const EkzLongLong kSecond = 141120000LL;
const EkzLongLong kMinute = 8467200000LL;
const EkzLongLong kHour = 508032000000LL;
// The M units are 1.001 times the plain ones: 141120000 * 1.001 = 141261120, which is also 30 drop
// frames of 4708704 ticks.
const EkzLongLong kMSecond = 141261120LL;
const EkzLongLong kMMinute = 8475667200LL;
const EkzLongLong kMHour = 508540032000LL;
const EkzLongLong kDropFrame = 4708704LL;

// Only conventions with a field argument fit these two signatures. FILM has no field and the Rate
// calls take an extra frame length, so both are tested separately.
typedef EkzLongLong (*SetFn)(int, int, int, EkzLongLong, int);
typedef EkzLongLong (*GetFn)(EkzLongLong, int&, int&, int&, int&, int&);

// One convention with its unit lengths in ticks. A row must agree with itself: mField is half of
// mFrame, and a whole number of frames fills mSecond, as in PAL where 25 * 5644800 = 141120000.
struct FieldPair
{
    const char* mName;
    SetFn mSet;
    GetFn mGet;
    EkzLongLong mHour, mMinute, mSecond, mFrame, mField;
};

const FieldPair kFieldPairs[] = {
    {"NTSC", EkzTCSetNTSC, EkzTCGetNTSC, kHour, kMinute, kSecond, 4704000, 2352000},
    {"PAL", EkzTCSetPAL, EkzTCGetPAL, kHour, kMinute, kSecond, 5644800, 2822400},
    {"MNTSCnd", EkzTCSetMNTSCnd, EkzTCGetMNTSCnd, kMHour, kMMinute, kMSecond, 4708704, 2354352},
    {"MNTSC_2Xnd", EkzTCSetMNTSC_2Xnd, EkzTCGetMNTSC_2Xnd, kMHour, kMMinute, kMSecond, 2354352, 1177176},
    {"MNTSC_4Xnd", EkzTCSetMNTSC_4Xnd, EkzTCGetMNTSC_4Xnd, kMHour, kMMinute, kMSecond, 1177176, 588588},
    {"FILMND", EkzTCSetFILMND, EkzTCGetFILMND, kMHour, kMMinute, kMSecond, 5885880, 2942940},
};
// Formats a drop-frame label for comparison as text. The field and the leftover ticks are
// discarded, so it suits whole frames only.
std::string DropLabel(EkzLongLong pTicks)
{
    int lH, lM, lS, lF, lD;
    EkzTCGetMNTSC(pTicks, lH, lM, lS, lF, lD);
    char lText[64];
    std::snprintf(lText, sizeof(lText), "%d:%02d:%02d;%02d", lH, lM, lS, lF);
    return lText;
}
} // namespace

TEST(EkzTimecode, FieldConventionsAddTheirUnitsAndSplitBack)
{
    for (const FieldPair& lPair : kFieldPairs)
    {
        SCOPED_TRACE(lPair.mName);
        const EkzLongLong lTicks = lPair.mSet(1, 2, 3, 4, 1);
        EXPECT_EQ(lTicks,
                  lPair.mHour + 2 * lPair.mMinute + 3 * lPair.mSecond + 4 * lPair.mFrame + lPair.mField);
        // No expected value is -9, so a getter that leaves an output unwritten fails here.
        int lH = -9, lM = -9, lS = -9, lF = -9, lD = -9;
        // The 7 extra ticks are less than a field in each row, so they must come back as the
        // remainder without changing the label.
        EXPECT_EQ(lPair.mGet(lTicks + 7, lH, lM, lS, lF, lD), 7);
        EXPECT_EQ(lH, 1);
        EXPECT_EQ(lM, 2);
        EXPECT_EQ(lS, 3);
        EXPECT_EQ(lF, 4);
        EXPECT_EQ(lD, 1);
    }
    EXPECT_EQ(EkzTCSetNTSC(1, 2, 3, 4, 1), 525410928000LL);
}

TEST(EkzTimecode, ConventionsWithoutFieldSplitIntoFrames)
{
    EXPECT_EQ(EkzTCSetFILM(1, 2, 3, 4), kHour + 2 * kMinute + 3 * kSecond + 4 * 5880000LL);
    int lH, lM, lS, lF;
    // 5879999 is one tick short of a FILM frame. The label must stay at frame 23 of second 1
    // rather than round up to second 2.
    EXPECT_EQ(EkzTCGetFILM(EkzTCSetFILM(0, 0, 1, 23) + 5879999, lH, lM, lS, lF), 5879999);
    EXPECT_EQ(lS, 1);
    EXPECT_EQ(lF, 23);

    EXPECT_EQ(EkzTCSetRate(0, 0, 2, 5, 1176000), 2 * kSecond + 5 * 1176000LL);
    EXPECT_EQ(EkzTCGetRate(2 * kSecond + 5 * 1176000LL + 3, lH, lM, lS, lF, 1176000), 3);
    EXPECT_EQ(lS, 2);
    EXPECT_EQ(lF, 5);
}

TEST(EkzTimecode, FieldsAreNeitherCheckedNorNormalised)
{
    // Out-of-range values are simply multiplied by their unit and added, so callers get no carry,
    // clamp or error.
    EXPECT_EQ(EkzTCSetNTSC(0, 90, 75, 0, 0), 90 * kMinute + 75 * kSecond);
    EXPECT_EQ(EkzTCSetNTSC(0, 0, 0, 45, 0), 45 * 4704000LL);
    EXPECT_EQ(EkzTCSetNTSC(0, 0, -1, 0, 0), -kSecond);
    EXPECT_EQ(EkzTCSetPAL(-1, 0, 0, 0, 0), -kHour);
}

TEST(EkzTimecode, NegativeTicksGiveNegativeHoursAndNonNegativeRest)
{
    int lH, lM, lS, lF, lD;
    // The hour is rounded down and the rest counted up from it: -1 tick is hour -1 plus
    // 508031999999 ticks, which reads 59:59, frame 29, remainder 4703999.
    EXPECT_EQ(EkzTCGetRate(-1, lH, lM, lS, lF, 4704000), 4703999);
    EXPECT_EQ(lH, -1);
    EXPECT_EQ(lM, 59);
    EXPECT_EQ(lS, 59);
    EXPECT_EQ(lF, 29);

    EXPECT_EQ(EkzTCGetNTSC(-1, lH, lM, lS, lF, lD), 2351999);
    EXPECT_EQ(lH, -1);
    EXPECT_EQ(lF, 29);
    EXPECT_EQ(lD, 1);

    // The extremes split without overflowing.
    EXPECT_EQ(EkzTCGetNTSC(INT64_MIN, lH, lM, lS, lF, lD), (INT64_MIN % kHour + kHour) % 2352000);
    // C++ division truncates toward zero and the hour length doesn't divide INT64_MIN evenly, so
    // subtracting 1 gives the rounded-down hour.
    EXPECT_EQ(lH, static_cast<int>(INT64_MIN / kHour - 1));
    EkzTCGetMNTSC(INT64_MIN, lH, lM, lS, lF, lD);
    EXPECT_LT(lH, 0);
    EXPECT_GE(lM, 0);
}

// Two labels are skipped in each minute not divisible by ten. For 0:11:00;02 the plain count is
// 19802; ten dropping minutes take off 20, leaving 19782. The missing labels ;00 and ;01 give the
// same frame as ;02.
TEST(EkzTimecode, DropFrameSetSkipsTheFirstTwoLabelsOfDroppingMinutes)
{
    struct Case
    {
        int mH, mM, mS, mF;
        EkzLongLong mFrames;
    };
    const Case kCases[] = {
        {0, 0, 59, 29, 1799},  {0, 1, 0, 0, 1800},   {0, 1, 0, 1, 1800},   {0, 1, 0, 2, 1800},
        {0, 1, 0, 3, 1801},    {0, 1, 1, 0, 1828},   {0, 2, 0, 2, 3598},   {0, 9, 59, 29, 17981},
        {0, 10, 0, 0, 17982},  {0, 10, 0, 1, 17983}, {0, 11, 0, 2, 19782}, {1, 0, 0, 0, 107892},
        {1, 20, 0, 0, 143856},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << lCase.mH << ":" << lCase.mM << ":" << lCase.mS << ";" << lCase.mF);
        EXPECT_EQ(EkzTCSetMNTSC(lCase.mH, lCase.mM, lCase.mS, lCase.mF, 0), lCase.mFrames * kDropFrame);
    }
    EXPECT_EQ(EkzTCSetMNTSC(0, 1, 0, 2, 1), 1800 * kDropFrame + 2354352);
    EXPECT_EQ(EkzTCSetMNTSC(0, 0, 1, 0, 0), kMSecond);
    // Frame numbers below the first label of a dropping minute land on it, however low.
    EXPECT_EQ(EkzTCSetMNTSC(0, 1, 0, -5, 0), 1800 * kDropFrame);
    // Subtracting the skipped labels from INT64_MIN would overflow, so the frame number has to be
    // limited before that arithmetic.
    EXPECT_EQ(EkzTCSetMNTSC(0, 1, 0, INT64_MIN, 0), 1800 * kDropFrame);
    EXPECT_EQ(EkzTCSetMNTSC(0, 1, 1, INT64_MIN, 0), 1828 * kDropFrame);
}

TEST(EkzTimecode, DropFrameGetLabelsEveryFrameAndSetReadsItBack)
{
    EXPECT_EQ(DropLabel(1799 * kDropFrame), "0:00:59;29");
    EXPECT_EQ(DropLabel(1800 * kDropFrame), "0:01:00;02");
    EXPECT_EQ(DropLabel(17982 * kDropFrame), "0:10:00;00");
    EXPECT_EQ(DropLabel(107892 * kDropFrame), "1:00:00;00");

    int lH, lM, lS, lF, lD;

    EXPECT_EQ(EkzTCGetMNTSC(1800 * kDropFrame + 2354352 + 5, lH, lM, lS, lF, lD), 5);
    EXPECT_EQ(lF, 2);
    EXPECT_EQ(lD, 1);

    // Over an hour and a bit: every frame gets a label that exists, labels advance by one,
    // and setting the label gives the frame back.
    int lPrevious = -1;
    for (EkzLongLong lFrame = 0; lFrame < 110000; ++lFrame)
    {
        EkzTCGetMNTSC(lFrame * kDropFrame, lH, lM, lS, lF, lD);
        ASSERT_EQ(lD, 0);
        ASSERT_TRUE(lS >= 0 && lS < 60 && lF >= 0 && lF < 30 && lM >= 0 && lM < 60) << lFrame;
        if (lM % 10 != 0 && lS == 0)
        {
            ASSERT_GE(lF, 2) << lFrame;
        }
        // Numbers labels as if none were skipped. Across a dropping minute this jumps from 1799 to
        // 1802, so the next check asks only for an increase.
        const int lLabel = ((lH * 60 + lM) * 60 + lS) * 30 + lF;
        ASSERT_GT(lLabel, lPrevious) << lFrame;
        lPrevious = lLabel;
        ASSERT_EQ(EkzTCSetMNTSC(lH, lM, lS, lF, 0), lFrame * kDropFrame) << lFrame;
    }
}

TEST(EkzTimecode, WholeUnitCountsTruncateTowardZero)
{
    const EkzLongLong lHourAndHalf = kHour + 30 * kMinute;
    EXPECT_EQ(EkzTCHours(lHourAndHalf), 1);
    EXPECT_EQ(EkzTCMinutes(lHourAndHalf), 90);
    EXPECT_EQ(EkzTCSeconds(lHourAndHalf), 5400);
    // Unlike the label getters, which put -1 tick in hour -1, these counts drop the fraction and
    // give 0.
    EXPECT_EQ(EkzTCHours(-1), 0);
    EXPECT_EQ(EkzTCMinutes(-1), 0);
    EXPECT_EQ(EkzTCSeconds(-1), 0);
    EXPECT_EQ(EkzTCSeconds(-kSecond - 1), -1);
}

TEST(EkzTimecode, LegacyUnitConversions)
{
    struct Case
    {
        EkzLongLong mTicks;
        EkzLongLong mLegacy;
    };
    // One tick is 46186158000 / 141120000, about 327.28 legacy units, so a single extra tick adds
    // 327 after rounding.
    const Case kCases[] = {
        {kSecond, 46186158000LL},
        {-kSecond, -46186158000LL},
        {kHour, 3600 * 46186158000LL},
        {kHour + 1, 3600 * 46186158000LL + 327},
        {-kHour - 1, -(3600 * 46186158000LL + 327)},
        {kSecond / 2, 23093079000LL},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mTicks);
        EXPECT_EQ(EkzTCToLegacy(lCase.mTicks), lCase.mLegacy);
        EXPECT_EQ(EkzTCFromLegacy(lCase.mLegacy), lCase.mTicks);
    }
    // Zero and the two extreme values pass through unscaled in both directions.
    for (EkzLongLong lMarker : {EkzLongLong(0), EkzLongLong(INT64_MAX), EkzLongLong(-INT64_MAX)})
    {
        EXPECT_EQ(EkzTCToLegacy(lMarker), lMarker);
        EXPECT_EQ(EkzTCFromLegacy(lMarker), lMarker);
    }
    // A sub-tick legacy remainder rounds to the nearest tick.
    EXPECT_EQ(EkzTCFromLegacy(46186158000LL + 163), kSecond);
    // Half a tick is about 163.64 legacy units, so 163 rounds down and 164 rounds up.
    EXPECT_EQ(EkzTCFromLegacy(46186158000LL + 164), kSecond + 1);
}

TEST(EkzTimecode, LegacyRoundTripKeepsEveryTick)
{
    // Rounding to a whole legacy unit is off by at most half a unit, far below half a tick, so no
    // tick is lost. The ranges cover both signs and the crossing of zero.
    for (EkzLongLong lBase : {EkzLongLong(0), 3 * kHour + 7 * kMinute, -5 * kHour - 11})
    {
        for (EkzLongLong lTicks = lBase - 2000; lTicks <= lBase + 2000; ++lTicks)
        {
            ASSERT_EQ(EkzTCFromLegacy(EkzTCToLegacy(lTicks)), lTicks);
        }
    }
}

TEST(EkzTimecode, DefinitionStoresZeroOrDefault)
{
    EXPECT_EQ(EkzTCGetDefinition(), 127);
    const int kCases[][2] = {{5, 127}, {0, 0}, {127, 127}, {-1, 127}, {126, 127}};
    for (const auto& lCase : kCases)
    {
        EkzTCSetDefinition(lCase[0]);
        EXPECT_EQ(EkzTCGetDefinition(), lCase[1]) << lCase[0];
    }
    // The setting outlives the test, and the first check above expects 127.
    EkzTCSetDefinition(127);
}
