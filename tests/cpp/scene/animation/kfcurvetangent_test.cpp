/*
 * Checks how a curve key's slopes, Bezier handles, weights, velocities and auto parameters are
 * stored and read back. Each test appends keys to the fixture's curve with raw flags and data
 * words, then calls the setters and getters on mCurve. A segment belongs to the key that starts
 * it: that key holds its own right slope and also the left slope of the next key, so many checks
 * write through one index and read through its neighbour. The TCB evaluation mode lives outside
 * the curve and is switched off after each test.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Bit 0x8 is cubic interpolation and the higher bits choose the tangent mode. 0x408 is cubic with
// user slopes; 0xC08 adds 0x800, which lets the two sides of the key differ.
const int kCubicUser = 0x408;
const int kCubicBreak = 0xC08;
const int kCubicAuto = 0x108;
const int kCubicTCB = 0x208;
const int kLinear = 0x004;
const int kConstant = 0x002;

class KFCurveTangentTest : public KFCurveFixture
{
protected:
    void TearDown() override
    {
        // The mode is set by a free function that takes no curve, so a test that leaves it on
        // would change the TCB slopes seen by later tests. Doing this in TearDown also covers a
        // test that stops at a failed assertion.
        KFCURVE_SetTCB4051EvalMode(false);
        KFCurveFixture::TearDown();
    }
    // The attribute pointer is dereferenced at once, so pIndex must name an existing key.
    int Flags(int pIndex) const { return mCurve->KeyGetAttr(pIndex)->mFlags; }
};
} // namespace

// A lone key starts no segment and ends none, so its stored words 3 and 4 are ignored. With slope
// 0 both handles fall on the key value, 5.
TEST_F(KFCurveTangentTest, SingleKeyHasFlatTangentsAndHandlesAtItsValue)
{
    Append(1.0, 5.0f, kCubicUser, 3.0f, 4.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(0), 0.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(0), 0.0f);
    EXPECT_EQ(mCurve->KeyGetRightBezierTangeant(0), 5.0f);
    EXPECT_EQ(mCurve->KeyGetLeftBezierTangeant(0), 5.0f);
}

TEST_F(KFCurveTangentTest, OutOfRangeIndicesGiveNeutralResults)
{
    Append(0.0, 0.0f, kCubicUser, 2.0f, 2.0f);
    Append(1.0, 1.0f, kCubicUser, 2.0f, 2.0f);
    // With two keys, -1 is just below the range, 2 just past it and 1000 far outside.
    for (int lIndex : {-1, 2, 1000})
    {
        EXPECT_EQ(mCurve->KeyGetRightDerivative(lIndex), 0.0f);
        EXPECT_EQ(mCurve->KeyGetLeftDerivative(lIndex), 0.0f);
        EXPECT_EQ(mCurve->KeyGetLeftAuto(lIndex), 0.0f);
        EXPECT_EQ(mCurve->KeyGetRightAuto(lIndex), 0.0f);
        EXPECT_EQ(mCurve->KeyGetLeftTangeantWeight(lIndex), 1.0f / 3.0f);
        EXPECT_FALSE(mCurve->KeyIsRightTangeantWeighted(lIndex));
    }
    // Setters given a bad index must not write into the static guard key. Its attribute has to
    // stay null and its value 0 after all three calls.
    mCurve->KeySetLeftDerivative(5, 1.0f);
    mCurve->KeySetDataDouble(-1, eRightSlope, 1.0f);
    mCurve->KeySetTCB(-1, EkzTime(0), 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mAttr, nullptr);
    EXPECT_EQ(KFCurve::InternalSafeGuard()->mValue, 0.0f);
}

// Key 0 has no left segment, so its left slope repeats its right slope, 2. Key 1 has no right
// segment, so its own word 9 is ignored and both sides give 7, the second word of key 0.
TEST_F(KFCurveTangentTest, EndKeysMirrorTheirOnlySide)
{
    Append(0.0, 0.0f, kCubicUser, 2.0f, 7.0f);
    Append(1.0, 1.0f, kCubicUser, 9.0f, 0.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(0), 2.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(0), 2.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 7.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 7.0f);
}

// The chord of the linear segment is (8 - 2) / (3 - 1) = 3. It wins over the words 50 and 60
// stored on its start key and over the mode of the key that ends it. The fourth key keeps key 2
// from being an end key.
TEST_F(KFCurveTangentTest, LinearSegmentTakesTheChordWhateverTheModes)
{
    for (int lNextFlags : {kCubicUser, kCubicAuto, kCubicTCB, kLinear})
    {
        mCurve->KeyClear();
        Append(0.0, 0.0f, kCubicUser, 1.0f, 1.0f);
        Append(1.0, 2.0f, kLinear | 0x400, 50.0f, 60.0f);
        Append(3.0, 8.0f, lNextFlags, 70.0f, 80.0f);
        Append(4.0, 0.0f, kCubicUser);
        EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 3.0f) << lNextFlags;
        EXPECT_EQ(mCurve->KeyGetLeftDerivative(2), 3.0f) << lNextFlags;
    }
}

// The first word of a key is its right slope and the second is the left slope of the key after it,
// so 2.5 on key 0 is read through key 1.
TEST_F(KFCurveTangentTest, UserSlopesAreReadFromTheirWords)
{
    Append(0.0, 0.0f, kCubicUser, 1.5f, 2.5f);
    Append(1.0, 1.0f, kCubicBreak, 3.5f, 4.5f);
    Append(2.0, 0.0f, kCubicUser);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(0), 1.5f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 2.5f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 3.5f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(2), 4.5f);
    // A handle lies a third of the segment away from its key: 0 + 1.5 / 3 = 0.5 on the right of
    // key 0, and 1 - 2.5 / 3 on the left of key 1.
    EXPECT_EQ(mCurve->KeyGetRightBezierTangeant(0), 0.5f);
    EXPECT_FLOAT_EQ(mCurve->KeyGetLeftBezierTangeant(1), 1.0f - 2.5f / 3.0f);
}

TEST_F(KFCurveTangentTest, TCBKeysFollowTensionContinuityAndBias)
{
    struct Case
    {
        float mT, mC, mB;
        float mRight, mLeft; // of the middle key: chords 2 in, 6 out
    };
    const Case lCases[] = {
        {0.0f, 0.0f, 0.0f, 4.0f, 4.0f}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 2.0f, 2.0f},
        {0.0f, 1.0f, 0.0f, 2.0f, 6.0f}, {0.5f, 0.0f, 0.0f, 2.0f, 2.0f},
    };
    for (const Case& lCase : lCases)
    {
        mCurve->KeyClear();
        Append(0.0, 0.0f, kCubicTCB);
        Append(1.0, 2.0f, kCubicTCB, lCase.mT, lCase.mC, 0, 0);
        // The bias shares its word with the packed weights, which Append takes as integers, so it
        // is written as a float once the key exists.
        mCurve->KeySetDataFloat(1, eTCBBias, lCase.mB);
        Append(2.0, 8.0f, kCubicTCB);
        EXPECT_FLOAT_EQ(mCurve->KeyGetRightDerivative(1), lCase.mRight) << lCase.mT << lCase.mC << lCase.mB;
        EXPECT_FLOAT_EQ(mCurve->KeyGetLeftDerivative(1), lCase.mLeft) << lCase.mT << lCase.mC << lCase.mB;
    }
    // The first key takes the chord to the next one.
    EXPECT_EQ(mCurve->KeyGetRightDerivative(0), 2.0f);
}

// Continuity 0.5 makes the sides of the middle key differ: halfway between the plain 4 and the
// split 2 and 6, the right slope is 3 and the left 5. Compatibility mode then returns the right
// one for both.
TEST_F(KFCurveTangentTest, TCBCompatibilityModeUsesTheRightDerivativeOnTheLeft)
{
    Append(0.0, 0.0f, kCubicTCB);
    Append(1.0, 2.0f, kCubicTCB, 0.0f, 0.5f, 0, 0);
    Append(2.0, 8.0f, kCubicTCB);
    const float lRight = mCurve->KeyGetRightDerivative(1);
    EXPECT_NE(mCurve->KeyGetLeftDerivative(1), lRight);
    const float lLastLeft = mCurve->KeyGetLeftDerivative(2);
    KFCURVE_SetTCB4051EvalMode(true);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), lRight);
    // The last key has no right side of its own to take.
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(2), lLastLeft);
    // As an end key, the last key mirrors its left slope, and the mode does not change that.
    EXPECT_EQ(mCurve->KeyGetRightDerivative(2), lLastLeft);
}

// The slope is the chord between the two neighbours, (8 - 0) / (4 - 0) = 2. The key's own value 5
// lies off that line and has no effect.
TEST_F(KFCurveTangentTest, TimeIndependentAutoKeyFollowsTheChordOfItsNeighbours)
{
    Append(0.0, 0.0f, kCubicUser);
    // 0x2108 is cubic auto, 0x108, with the time independence bit 0x2000.
    Append(1.0, 5.0f, 0x2108);
    Append(4.0, 8.0f, kCubicUser);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 2.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 2.0f);
    // The first key uses itself in place of the missing neighbour.
    mCurve->KeyClear();
    Append(0.0, 0.0f, 0x2108);
    Append(2.0, 4.0f, kCubicUser);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(0), 2.0f);
}

// The values 3 and 3.00005 differ by 0.00005, which the clamp treats as equal. On an unbroken key,
// holding one side flattens both, even though the right neighbour is at 9.
TEST_F(KFCurveTangentTest, ClampedAutoKeyIsFlatWhereTheValueHolds)
{
    Append(0.0, 3.0f, kCubicUser);
    Append(1.0, 3.00005f, 0x1108);
    Append(2.0, 9.0f, kCubicUser);
    bool lLeft = false;
    bool lRight = false;
    mCurve->IsClamped(1, lLeft, lRight);
    EXPECT_TRUE(lLeft);
    EXPECT_TRUE(lRight);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 0.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 0.0f);

    // Broken: only the side toward the equal value is held.
    mCurve->KeySetTangeantMode(1, 0x1900, true);
    mCurve->IsClamped(1, lLeft, lRight);
    EXPECT_TRUE(lLeft);
    EXPECT_FALSE(lRight);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 0.0f);
    EXPECT_NE(mCurve->KeyGetRightDerivative(1), 0.0f);

    // Without the clamp bit nothing is held.
    mCurve->KeySetTangeantMode(1, 0x100, true);
    mCurve->IsClamped(1, lLeft, lRight);
    EXPECT_FALSE(lLeft || lRight);
}

// The left parameter depends on the key before: 100 after a linear segment, so that side follows
// the chord, and 0 after a constant one. The first key has no left segment and also gives 0. The
// right parameter comes from the key's own word, here 20.
TEST_F(KFCurveTangentTest, AutoParametersOfSidesAfterConstantLinearAndTCBKeys)
{
    Append(0.0, 0.0f, kLinear);
    Append(1.0, 1.0f, kCubicAuto, 20.0f, 30.0f);
    Append(2.0, 0.0f, kConstant);
    Append(3.0, 1.0f, kCubicAuto, 40.0f);
    EXPECT_EQ(mCurve->KeyGetLeftAuto(1), 100.0f);
    EXPECT_EQ(mCurve->KeyGetRightAuto(1), 20.0f);
    EXPECT_EQ(mCurve->KeyGetLeftAuto(3), 0.0f);
    EXPECT_EQ(mCurve->KeyGetLeftAuto(0), 0.0f);

    mCurve->KeyClear();
    Append(0.0, 0.0f, kCubicTCB);
    Append(1.0, 1.0f, kCubicAuto, 25.0f);
    Append(2.0, 0.0f, kCubicAuto);
    // After a TCB key the left side takes the negated right parameter. Positive values lean toward
    // the chord on their own side, so 25 on the right and -25 on the left lean the same way.
    EXPECT_EQ(mCurve->KeyGetLeftAuto(1), -25.0f);
    // This compares the two answers with each other, so it holds whichever way the key is
    // classified, as long as they agree.
    EXPECT_TRUE(mCurve->IsKeyInterpolationPureCubicAuto(2) == (mCurve->KeyGetLeftAuto(2) == 0.0f));
}

// On a plain user key a left slope is written to both sides, so they stay aligned. On the broken
// key 2 the left side becomes -3 and the right keeps its 0.
TEST_F(KFCurveTangentTest, LeftSlopeOfAUserKeyIsAlsoItsRightSlope)
{
    Append(0.0, 0.0f, kCubicUser);
    Append(1.0, 1.0f, kCubicUser);
    Append(2.0, 0.0f, kCubicBreak);
    Append(3.0, 0.0f, kCubicUser);
    mCurve->KeySetLeftDerivative(1, 4.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 4.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 4.0f);
    mCurve->KeySetLeftDerivative(2, -3.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(2), -3.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(2), 0.0f);
}

// An auto key has no word for a plain slope, so the setter converts it to an auto parameter and
// the getter converts it back. The results are therefore compared with a tolerance.
TEST_F(KFCurveTangentTest, SlopesSetOnAutoKeysAreStoredAsAutoParameters)
{
    Append(0.0, 0.0f, kCubicAuto);
    Append(1.0, 1.0f, kCubicAuto);
    Append(2.0, 0.0f, kCubicAuto);
    mCurve->KeySetRightDerivative(1, 1.5f);
    mCurve->KeySetLeftDerivative(1, -0.5f);
    EXPECT_NEAR(mCurve->KeyGetRightDerivative(1), 1.5f, 1e-5);
    EXPECT_NEAR(mCurve->KeyGetLeftDerivative(1), -0.5f, 1e-5);
    // The word behind eRightSlope holds the parameter, so reading it directly does not give 1.5.
    EXPECT_NE(mCurve->KeyGetDataDouble(1, eRightSlope), 1.5f);
    const float lAuto = mCurve->KeyGetRightAuto(1);
    // Zeroing the parameter and putting it back shows that it alone carries the right slope.
    mCurve->KeySetRightAuto(1, 0.0f);
    mCurve->KeySetRightAuto(1, lAuto);
    EXPECT_NEAR(mCurve->KeyGetRightDerivative(1), 1.5f, 1e-5);
}

// A cubic key set to auto gains 0x2000 unless the third argument is true, and a linear key does
// not gain it. Bits outside the tangent mask 0x7F00, such as 0x10000, must survive the change.
TEST_F(KFCurveTangentTest, SettingATangentModeAddsTimeIndependenceToCubicAutoKeys)
{
    Append(0.0, 0.0f, kCubicUser | 0x10000);
    Append(1.0, 0.0f, kLinear);
    mCurve->KeySetTangeantMode(0, 0x100, false);
    EXPECT_EQ(Flags(0) & 0x7F00, 0x2100);
    EXPECT_EQ(Flags(0) & 0x10000, 0x10000);
    mCurve->KeySetTangeantMode(0, 0x100, true);
    EXPECT_EQ(Flags(0) & 0x7F00, 0x100);
    mCurve->KeySetTangeantMode(1, 0x100, false);
    EXPECT_EQ(Flags(1) & 0x7F00, 0x100);
}

// A weight is limited, scaled by 9999 and cut to an integer. 0.995 is held at 0.99 and becomes
// 9899; 0.5 gives 4999.5 and is cut to 4999, not rounded up. 0.00001 would be cut to 0 but is
// stored as 1.
TEST_F(KFCurveTangentTest, WeightsAreStoredInFixedPointWithinTheirRange)
{
    struct Case
    {
        float mWeight;
        int mStored;
    };
    const Case lCases[] = {{0.995f, 9899}, {0.00001f, 1}, {0.5f, 4999}, {0.25f, 2499}};
    Append(0.0, 0.0f, kCubicUser);
    Append(1.0, 1.0f, kCubicUser);
    for (const Case& lCase : lCases)
    {
        mCurve->KeySetDataDouble(0, eRightWeight, lCase.mWeight);
        // Both weights of a segment are packed into one data word. GetHalf with false picks the
        // right weight of the key itself.
        EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(mCurve->KeyGetAttr(0)->mData[2], false), lCase.mStored)
            << lCase.mWeight;
    }
    mCurve->KeySetDataDouble(0, eRightWeight, 0.995f);
    EXPECT_NEAR(mCurve->KeyGetDataDouble(0, eRightWeight), 0.98999f, 1e-5);
}

// 0.005 * 9999 = 49.995 is stored as 49, so the weight shrinks slightly. With adjustment on, the
// slope grows from 2 to about 2.0406, and slope times weight stays at 0.01.
TEST_F(KFCurveTangentTest, SmallWeightWithAdjustmentKeepsSlopeTimesWeight)
{
    Append(0.0, 0.0f, kCubicUser, 2.0f);
    Append(1.0, 1.0f, kCubicUser);
    mCurve->KeySetRightTangeantWeight(0, 0.005f, true);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(mCurve->KeyGetAttr(0)->mData[2], false), 49);
    EXPECT_NEAR(mCurve->KeyGetRightDerivative(0), 2.0f * 0.005f * 9999.0f / 49.0f, 1e-4);
    EXPECT_TRUE(mCurve->KeyIsRightTangeantWeighted(0));
    EXPECT_NEAR(mCurve->KeyGetRightTangeantWeight(0), 49.0f / 9999.0f, 1e-7);
}

// Key 0 sets both weight bits, for its own right side and for the left side of key 1, which
// therefore reads 6000 / 9999. A TCB key and a last key report no weight even with the bit set,
// and the weight then falls back to 1/3.
TEST_F(KFCurveTangentTest, WeightedSidesNeedACubicKeyWithASlopeMode)
{
    Append(0.0, 0.0f, kCubicUser | 0x3000000, 0.0f, 0.0f, 5000, 6000);
    Append(1.0, 1.0f, kCubicTCB | 0x1000000, 0.1f, 0.2f);
    mCurve->KeySetDataFloat(1, eTCBBias, 0.3f);
    Append(2.0, 1.0f, kCubicUser | 0x1000000);
    EXPECT_TRUE(mCurve->KeyIsRightTangeantWeighted(0));
    EXPECT_TRUE(mCurve->KeyIsLeftTangeantWeighted(1));
    EXPECT_NEAR(mCurve->KeyGetLeftTangeantWeight(1), 6000.0f / 9999.0f, 1e-6);
    EXPECT_FALSE(mCurve->KeyIsRightTangeantWeighted(1)); // TCB
    EXPECT_FALSE(mCurve->KeyIsRightTangeantWeighted(2)); // last key
    EXPECT_EQ(mCurve->KeyGetRightTangeantWeight(2), 1.0f / 3.0f);

    // A TCB key keeps its bias in the word a weight would use.
    mCurve->KeySetRightTangeantWeight(1, 0.5f, false);
    EXPECT_EQ(mCurve->KeyGetAttr(1)->mData[2], 0.3f);
    EXPECT_EQ(Flags(1) & 0x3000000, 0x1000000);
}

// The left velocity of key 1 is set through key 1 although the segment starts at key 0. Once the
// mode is off, the getter reports 0 instead of the value set before.
TEST_F(KFCurveTangentTest, VelocitiesAreStoredAndReportedPerSide)
{
    Append(0.0, 0.0f, kCubicUser);
    Append(1.0, 1.0f, kCubicUser);
    mCurve->KeySetRightTangeantVelocity(0, 1.5f);
    mCurve->KeySetLeftTangeantVelocity(1, -2.0f);
    EXPECT_TRUE(mCurve->KeyIsRightTangeantVelocity(0));
    EXPECT_TRUE(mCurve->KeyIsLeftTangeantVelocity(1));
    EXPECT_NEAR(mCurve->KeyGetRightTangeantVelocity(0), 1.5f, 1e-4);
    EXPECT_NEAR(mCurve->KeyGetLeftTangeantVelocity(1), -2.0f, 1e-4);
    mCurve->KeySetLeftTangeantVelocityMode(1, false);
    EXPECT_EQ(mCurve->KeyGetLeftTangeantVelocity(1), 0.0f);
}

TEST_F(KFCurveTangentTest, SideDescriptionsRoundTrip)
{
    Append(0.0, 0.0f, kCubicUser);
    Append(1.0, 1.0f, kCubicUser);
    Append(2.0, 0.0f, kCubicUser);
    KFCurveTangeantInfo lInfo;
    lInfo.mDerivative = 2.5f;
    lInfo.mWeight = 0.25f;
    lInfo.mWeighted = true;
    lInfo.mVelocity = 0.5f;
    lInfo.mHasVelocity = true;
    mCurve->KeySetLeftDerivativeInfo(2, lInfo);
    const KFCurveTangeantInfo lLeft = mCurve->KeyGetLeftDerivativeInfo(2);
    EXPECT_EQ(lLeft.mDerivative, 2.5f);
    // 0.25 is stored as 2499 / 9999, about 0.24993, hence the tolerance.
    EXPECT_NEAR(lLeft.mWeight, 0.25f, 1e-4);
    EXPECT_TRUE(lLeft.mWeighted);
    EXPECT_NEAR(lLeft.mVelocity, 0.5f, 1e-4);
    EXPECT_TRUE(lLeft.mHasVelocity);

    // The record still holds weight 0.25 and velocity 0.5. With both switches false these numbers
    // must be ignored, so the weight reads back as the default 1/3.
    lInfo.mDerivative = -1.0f;
    lInfo.mWeighted = false;
    lInfo.mHasVelocity = false;
    mCurve->KeySetRightDerivativeInfo(0, lInfo);
    const KFCurveTangeantInfo lRight = mCurve->KeyGetRightDerivativeInfo(0);
    EXPECT_EQ(lRight.mDerivative, -1.0f);
    EXPECT_FALSE(lRight.mWeighted);
    EXPECT_FALSE(lRight.mHasVelocity);
    EXPECT_EQ(lRight.mWeight, 1.0f / 3.0f);

    const KFCurveTangeantInfo lFirst = mCurve->KeyGetLeftDerivativeInfo(0);
    EXPECT_FALSE(lFirst.mWeighted || lFirst.mHasVelocity);
}

// Shrinking makes two keys with equal attributes share one. The first edit of key 1 must give it
// an attribute of its own, which leaves key 0 with its slope, its flags and a reference count of
// 1.
TEST_F(KFCurveTangentTest, EditsOfASharedAttributeStayOnTheirKey)
{
    Append(0.0, 0.0f, kCubicUser, 1.0f);
    Append(1.0, 0.0f, kCubicUser, 1.0f);
    mCurve->KeyAttrShrink(0, 1);
    ASSERT_EQ(mCurve->KeyGetAttr(0), mCurve->KeyGetAttr(1));
    mCurve->KeySetDataDouble(1, eRightSlope, 5.0f);
    mCurve->KeySetTangeantMode(1, 0xC00);
    EXPECT_NE(mCurve->KeyGetAttr(0), mCurve->KeyGetAttr(1));
    EXPECT_EQ(mCurve->KeyGetDataDouble(0, eRightSlope), 1.0f);
    EXPECT_EQ(Flags(0), kCubicUser);
    EXPECT_EQ(mCurve->KeyGetAttr(0)->mRefCount, 1);
}

TEST_F(KFCurveTangentTest, UnchangedValuesRecordNoEvent)
{
    Append(0.0, 0.0f, kCubicUser, 1.0f);
    Append(1.0, 1.0f, kCubicUser);
    // Listening starts after the keys are appended, so their events are not counted.
    Listen();
    mCurve->KeySetDataDouble(0, eRightSlope, 1.0f);
    // 3333 / 9999 is the stored form of the default weight 1/3, so this write changes nothing. The
    // mode and weight bits below also match what the key already has.
    mCurve->KeySetDataDouble(0, eRightWeight, 3333.0f / 9999.0f);
    mCurve->KeySetTangeantMode(0, 0x400);
    mCurve->KeySetTangeantWeightMode(0, 0, 0x3000000);
    EXPECT_TRUE(mEvents.empty());
    mCurve->KeySetDataDouble(0, eRightSlope, 2.0f);
    ASSERT_EQ(mEvents.size(), 1u);
    EXPECT_EQ(mEvents[0].mFlags, 0x8010);
    EXPECT_EQ(mEvents[0].mFirstIndex, 0);
}

TEST_F(KFCurveTangentTest, KeysSharingATimeGiveFiniteSlopes)
{
    Append(0.0, 0.0f, kLinear);
    Append(1.0, 4.0f, 0x2108);
    Append(2.0, 8.0f, kCubicTCB);
    Append(3.0, 2.0f, kCubicUser);
    // Moving key 1 before key 2 keeps the times in order at each step. Keys 0 to 2 end up at time
    // 0, which makes two segments of zero length, where a plain chord would divide by zero.
    mCurve->KeySetTime(1, Seconds(0.0));
    mCurve->KeySetTime(2, Seconds(0.0));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(std::isfinite(mCurve->KeyGetRightDerivative(i))) << i;
        EXPECT_TRUE(std::isfinite(mCurve->KeyGetLeftDerivative(i))) << i;
    }
    EXPECT_EQ(mCurve->KeyGetRightDerivative(0), 0.0f);
    // No handle length to derive a slope from: nothing is stored.
    mCurve->KeySetTangeantMode(1, 0x400);
    mCurve->KeySetRightBezierTangeant(1, 10.0f);
    EXPECT_EQ(mCurve->KeyGetDataDouble(1, eRightSlope), 0.0f);
}

// The segments last 3 seconds, so a handle sits one second from the key. The right slope is (5 -
// 3) / 1 = 2 and the left (3 - 1) / 1 = 2. The increments make them 3 and 1, and the factor
// doubles both; the broken mode keeps the sides apart.
TEST_F(KFCurveTangentTest, BezierHandlesSetSlopesFromControlValues)
{
    Append(0.0, 0.0f, kCubicBreak);
    Append(3.0, 3.0f, kCubicBreak);
    Append(6.0, 0.0f, kCubicBreak);
    mCurve->KeySetRightBezierTangeant(1, 5.0f);
    mCurve->KeySetLeftBezierTangeant(1, 1.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 2.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 2.0f);
    EXPECT_EQ(mCurve->KeyGetRightBezierTangeant(1), 5.0f);
    EXPECT_EQ(mCurve->KeyGetLeftBezierTangeant(1), 1.0f);
    mCurve->KeyIncRightDerivative(1, 1.0f);
    mCurve->KeyIncLeftDerivative(1, -1.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 3.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 1.0f);
    mCurve->KeyMultDerivative(1, 2.0f);
    EXPECT_EQ(mCurve->KeyGetRightDerivative(1), 6.0f);
    EXPECT_EQ(mCurve->KeyGetLeftDerivative(1), 2.0f);
}

// One call moves the key from 1 to 2 seconds, changes its value and replaces the user mode with
// TCB. Tension, continuity and bias go to the first three data words in that order.
TEST_F(KFCurveTangentTest, KeySetTCBWritesTheKeyAndItsParameters)
{
    Append(0.0, 0.0f, kCubicUser);
    Append(1.0, 1.0f, kCubicUser);
    mCurve->KeySetTCB(1, Seconds(2.0), 4.0f, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(mCurve->KeyGetTime(1), Seconds(2.0));
    EXPECT_EQ(mCurve->KeyGetValue(1), 4.0f);
    EXPECT_EQ(Flags(1), 0x208);
    EXPECT_EQ(mCurve->KeyGetAttr(1)->mData[1], 0.2f);
    EXPECT_EQ(mCurve->KeyGetAttr(1)->mData[2], 0.3f);
}

// The chords at key 1 are 2 on the left and (8 - 2) / (3 - 1) = 3 on the right. A user key stores
// slopes, so the parameter is turned into one on writing and worked out again from the slope on
// reading. The key is broken, so setting the left side keeps the right.
TEST_F(KFCurveTangentTest, AutoParametersSetOnUserKeysBecomeSlopes)
{
    Append(0.0, 0.0f, kCubicUser);
    Append(1.0, 2.0f, kCubicBreak);
    Append(3.0, 8.0f, kCubicUser);
    // +100 follows the chord on the side's own side.
    mCurve->KeySetRightAuto(1, 100.0f);
    EXPECT_NEAR(mCurve->KeyGetRightDerivative(1), 3.0f, 1e-5);
    mCurve->KeySetLeftAuto(1, 100.0f);
    EXPECT_NEAR(mCurve->KeyGetLeftDerivative(1), 2.0f, 1e-5);
    EXPECT_NEAR(mCurve->KeyGetRightAuto(1), 100.0f, 1e-3);
    EXPECT_NEAR(mCurve->KeyGetLeftAuto(1), 100.0f, 1e-3);
}
