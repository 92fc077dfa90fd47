/*
 * Checks edits that act on a whole animation curve at once: scaling, moving, and changing tangent
 * mode or interpolation. Tests build keys through Fill, one second apart, run a bulk call on the
 * fixture's mCurve, then read back values, slopes and raw flag or data words. A key's mData[0]
 * holds its right slope and mData[1] the left slope of the key after it, so an edit to one key can
 * show up at its neighbour. Keys may also share one attribute record, which is why some tests
 * separate or shrink records first.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "scene/animation/kfcurvefixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class KFCurveBulkEditTest : public KFCurveFixture
{
protected:
    // Keys at 0, 1, 2, ... seconds with uneven values, all of one kind.
    void Fill(int pCount, int pFlags, float pWord0 = 0.0f, float pWord1 = 0.0f)
    {
        // The sequence rises and falls unevenly so neighbouring chords differ: 2, -1, 3, -0.5,
        // -4.5, 1.5. A slope taken from the wrong segment then shows up in the comparison.
        const float lValues[] = {0.0f, 2.0f, 1.0f, 4.0f, 3.5f, -1.0f, 0.5f};
        for (int i = 0; i < pCount; ++i)
            Append(i, lValues[i % 7], pFlags, pWord0, pWord1);
    }
    std::vector<float> Rights() const
    {
        std::vector<float> lOut;
        // Stops before the last key, which has no segment on its right; Lefts skips key 0 for the
        // mirrored reason.
        for (int i = 0; i + 1 < mCurve->KeyGetCount(); ++i)
            lOut.push_back(mCurve->KeyGetRightDerivative(i));
        return lOut;
    }
    std::vector<float> Lefts() const
    {
        std::vector<float> lOut;
        for (int i = 1; i < mCurve->KeyGetCount(); ++i)
            lOut.push_back(mCurve->KeyGetLeftDerivative(i));
        return lOut;
    }
    static void ExpectNear(const std::vector<float>& pA, const std::vector<float>& pB, const char* pWhat)
    {
        // A fatal assert, because the loop indexes pB by pA's size.
        ASSERT_EQ(pA.size(), pB.size());
        for (size_t i = 0; i < pA.size(); ++i)
            EXPECT_NEAR(pA[i], pB[i], 2e-3) << pWhat << " " << i;
    }
};
} // namespace

TEST_F(KFCurveBulkEditTest, ScalingTheDefaultValueDependsOnTheKeys)
{
    // With no keys, value edits fall on the curve's default value (3 becomes 6, then 1), while
    // scaling tangents leaves it alone.
    mCurve->SetValue(3.0f);
    mCurve->KeyScaleValue(false, 2.0f);
    EXPECT_EQ(mCurve->GetValue(), 6.0f);
    mCurve->KeyScaleTangeant(false, 2.0f);
    EXPECT_EQ(mCurve->GetValue(), 6.0f);
    mCurve->KeyMoveValueTo(false, 1.0f);
    EXPECT_EQ(mCurve->GetValue(), 1.0f);

    Fill(3, 0x408, 1.0f, 2.0f);
    mCurve->KeyScaleTangeant(false, 2.0f);
    // Once keys exist, scaling tangents doubles the default value as well, from 1 to 2, along with
    // both slope words. Moving values then reaches the keys and leaves the default at 2.
    EXPECT_EQ(mCurve->GetValue(), 2.0f);
    EXPECT_EQ(mCurve->KeyGet(0).mData[0], 2.0f);
    EXPECT_EQ(mCurve->KeyGet(0).mData[1], 4.0f);
    mCurve->KeyMoveValueTo(false, 7.0f);
    EXPECT_EQ(mCurve->GetValue(), 2.0f);
    EXPECT_EQ(mCurve->KeyGetValue(2), 7.0f);
    mCurve->KeyScaleValueAndTangeant(false, 0.5f);
    EXPECT_EQ(mCurve->KeyGetValue(1), 3.5f);
    EXPECT_EQ(mCurve->KeyGet(0).mData[0], 1.0f);
}

TEST_F(KFCurveBulkEditTest, SelectedOnlyEditsTouchOnlySelectedKeys)
{
    Fill(3, 0x408, 1.0f, 1.0f);
    // The selection flag lives in the attribute record, so key 1 needs a record of its own before
    // it is marked; otherwise keys sharing the record would be selected too.
    mCurve->KeyAttrSeparate(1);
    mCurve->KeyGetAttr(1)->mFlags |= KFCURVE_SELECT_POINT;
    mCurve->KeyScaleValue(true, 10.0f);
    EXPECT_EQ(mCurve->KeyGetValue(0), 0.0f);
    EXPECT_EQ(mCurve->KeyGetValue(1), 20.0f);
    EXPECT_EQ(mCurve->KeyGetValue(2), 1.0f);
    mCurve->KeyMoveValueTo(true, -1.0f);
    EXPECT_EQ(mCurve->KeyGetValue(1), -1.0f);
    EXPECT_EQ(mCurve->KeyGetValue(2), 1.0f);

    // Without a selection nothing changes, but the candidate goes.
    mCurve->KeyUnselectAll();
    const std::vector<float> lRights = Rights();
    mCurve->CandidateSet(Seconds(0.5), 1.0);
    mCurve->KeyTangeantSetMode(true, 0x100);
    mCurve->KeyTangeantSetInterpolation(true, 0x4);
    EXPECT_FALSE(mCurve->IsCandidate());
    ExpectNear(Rights(), lRights, "right");
    // The mask covers the interpolation and tangent mode bits, so 0x408 means key 0 is still cubic
    // with user tangents.
    EXPECT_EQ(mCurve->KeyGet(0).mFlags & 0xF0E, 0x408);
}

TEST_F(KFCurveBulkEditTest, ChangingTheTangentModeKeepsEverySlope)
{
    struct Case
    {
        int mFrom;
        unsigned mTo;
    };
    // Crossing between automatic and user modes reads a word in its new meaning unless every
    // slope is read first.
    const Case lCases[] = {{0x2108, 0xC00}, {0x2108, 0x400}, {0x408, 0xC00}, {0xC08, 0x900}, {0x2908, 0xC00}};
    for (const Case& lCase : lCases)
    {
        mCurve->KeyClear();
        Fill(7, lCase.mFrom, 0.3f, -0.2f);
        // Gives the user-mode case a different slope per key, from -1 up to 1.5, instead of the
        // constant 0.3 that Fill wrote.
        if ((lCase.mFrom & 0xF00) == 0x400)
            for (int i = 0; i < 6; ++i)
                mCurve->KeySetRightDerivative(i, 0.5f * i - 1.0f);
        // Both slope lists are captured before the mode change, since the same data words may be
        // interpreted differently afterwards.
        const std::vector<float> lRights = Rights();
        const std::vector<float> lLefts = Lefts();
        mCurve->KeyTangeantSetMode(false, lCase.mTo);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(static_cast<unsigned>(mCurve->KeyGet(i).mFlags & 0xF00), lCase.mTo) << i;
        ExpectNear(Rights(), lRights, "right");
        if (lCase.mTo != 0x400 || (lCase.mFrom & 0xF00) != 0xC00)
            ExpectNear(Lefts(), lLefts, "left");
        EXPECT_TRUE(mCurve->CheckCurve());
    }
}

TEST_F(KFCurveBulkEditTest, LinearKeysTurnedCubicKeepTheirChords)
{
    // Values are 0, 2, 1, 4, giving chords 2, -1 and 3. The 0x1000000 bit is set so the test can
    // see the conversion clear it.
    Fill(4, 0x1000004 | 0x400);
    mCurve->KeyTangeantSetInterpolation(false, 0x8);
    // Key 0's right slope is the chord to key 1; later keys take the chord from their previous key.
    EXPECT_FLOAT_EQ(mCurve->KeyGetRightDerivative(0), 2.0f);
    // Key 1 takes the chord from key 0, (2 - 0) / 1 = 2, not the -1 of the segment that follows
    // it.
    EXPECT_FLOAT_EQ(mCurve->KeyGetRightDerivative(1), 2.0f);
    EXPECT_FLOAT_EQ(mCurve->KeyGetRightDerivative(2), -1.0f);
    for (int i = 0; i < 4; ++i)
    {
        const KFCurveKey lKey = mCurve->KeyGet(i);
        EXPECT_EQ(lKey.mFlags & 0x3300000E, 0x8) << i;
        EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lKey.mData[2], false), 3333);
    }
    // Back to linear: every slope is the chord.
    mCurve->KeyTangeantSetInterpolation(false, 0x4);
    EXPECT_FLOAT_EQ(mCurve->KeyGetRightDerivative(1), -1.0f);
    EXPECT_FLOAT_EQ(mCurve->KeyGetRightDerivative(2), 3.0f);
}

TEST_F(KFCurveBulkEditTest, ScalingOneKeysTangentsLeavesKeysSharingItsRecord)
{
    Fill(3, 0x2108, 0.4f, 0.6f);
    // Key 2 becomes a user key so that key 1's second word is a real left slope, which scaling key
    // 1 can change.
    mCurve->KeySetTangeantMode(2, 0x400);
    mCurve->KeyAttrShrink(0, 0);
    // Precondition for the test: keys 0 and 1 must share a record, or the later check that they
    // were split proves nothing.
    ASSERT_EQ(mCurve->KeyGetAttr(0), mCurve->KeyGetAttr(1));
    Listen();
    // A factor of 1 changes nothing, so no event may be sent. The factor of 2 sends one event and
    // splits the shared record, taking key 1 from 0.6 to 1.2 while key 0 stays at 0.6.
    mCurve->KeyMultTangeant(1, 1.0f);
    EXPECT_TRUE(mEvents.empty());
    mCurve->KeyMultTangeant(1, 2.0f);
    EXPECT_EQ(mEvents.size(), 1u);
    EXPECT_NE(mCurve->KeyGetAttr(0), mCurve->KeyGetAttr(1));
    EXPECT_FLOAT_EQ(mCurve->KeyGet(1).mData[1], 1.2f);
    EXPECT_FLOAT_EQ(mCurve->KeyGet(0).mData[1], 0.6f);
    // An automatic key before an automatic one has no slope of its own to scale.
    mCurve->KeyMultTangeant(0, 2.0f);
    EXPECT_FLOAT_EQ(mCurve->KeyGet(0).mData[1], 0.6f);
}
