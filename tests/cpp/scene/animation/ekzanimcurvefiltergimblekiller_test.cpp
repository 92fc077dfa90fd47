/*
 * Exercises the filter that fills large rotation steps with extra keys, driving it through a curve
 * node and through a plain array of three curves. The fixture keys the rotation channels of the
 * scene's node and remembers the curves, so a test can run the filter and then read the keys
 * straight from them. A step across 180 degrees is checked for exact times and values, close and
 * very distant keys for their key counts, and refusals for their messages and for keys left as
 * they were.
 */
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/core/math/ekzvector4.h"

#include "scene/animation/animtestscene.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

class EkzAnimCurveFilterGimbleKillerTest : public AnimTestScene
{
protected:
    // Writes the same key times to X, Y and Z, creating a curve where there is none, so the three
    // stay synchronized. It also fills mCurves, which LargestStep and the array calls depend on.
    EkzAnimCurveNode* Rotation(std::initializer_list<std::pair<double, EkzVector4>> pKeys)
    {
        const char* const lAxes[3] = {"X", "Y", "Z"};
        for (int c = 0; c < 3; ++c)
        {
            EkzAnimCurve* lCurve = mNode->LclRotation.GetCurve(mLayer, lAxes[c], true);
            mCurves[c] = lCurve;
            lCurve->KeyModifyBegin();
            for (const auto& lKey : pKeys)
            {
                const int lIndex = lCurve->KeyAdd(Seconds(lKey.first));
                lCurve->KeySet(lIndex, Seconds(lKey.first), static_cast<float>(lKey.second[c]),
                               D::eInterpolationLinear);
            }
            lCurve->KeyModifyEnd();
        }
        return mNode->LclRotation.GetCurveNode(mLayer);
    }
    // The largest step between neighbouring keys, in degrees over x, y and z.
    double LargestStep() const
    {
        double lLargest = 0.0;
        // Index k is read on all three curves, so they need equal key counts. With fewer than two
        // keys the result is 0.
        for (int k = 1; k < mCurves[0]->KeyGetCount(); ++k)
        {
            double lSquared = 0.0;
            for (EkzAnimCurve* lCurve : mCurves)
            {
                const double lStep = lCurve->KeyGetValue(k) - lCurve->KeyGetValue(k - 1);
                lSquared += lStep * lStep;
            }
            lLargest = std::max(lLargest, std::sqrt(lSquared));
        }
        return lLargest;
    }

    EkzAnimCurve* mCurves[3] = {nullptr, nullptr, nullptr};
    EkzStatus mStatus;
};
} // namespace

// The check example: 190 at the end, the first inserted key at a quarter, small steps only.
TEST_F(EkzAnimCurveFilterGimbleKillerTest, HalfTurnStepIsFilledAlongTheShortestRotation)
{
    EkzAnimCurveNode* lNode =
        Rotation({{0.0, EkzVector4(170.0, 0.0, 0.0, 0.0)}, {1.0, EkzVector4(-170.0, 0.0, 0.0, 0.0)}});
    EkzAnimCurveFilterGimbleKiller lKiller;
    EXPECT_STREQ(lKiller.GetName(), "Gimble Killer");
    EXPECT_TRUE(lKiller.NeedApply(*lNode, &mStatus));
    EXPECT_TRUE(lKiller.Apply(*lNode, &mStatus));
    // 0.25 is a quarter of the gap, and 0.625 lies halfway between that key and the end.
    for (EkzAnimCurve* lCurve : mCurves)
        EXPECT_EQ(Times(lCurve), TimesOf({0.0, 0.25, 0.625, 1.0}));
    const int lLast = mCurves[0]->KeyGetCount() - 1;
    EXPECT_EQ(mCurves[0]->KeyGetValue(0), 170.0f);
    // A quarter of the way along the unnormalised blend of the 20-degree turn with no turn.
    const double lHalf = 10.0 / 57.29577951308232;
    // This comes to about 4.9905 degrees rather than 5, so the 1e-4 tolerance below tells the
    // blend from an even split of the angle.
    const double lQuarter = 2.0 * std::atan2(0.25 * std::sin(lHalf), 0.75 + 0.25 * std::cos(lHalf));
    EXPECT_NEAR(mCurves[0]->KeyGetValue(1), 170.0 + lQuarter * 57.29577951308232, 1e-4);
    EXPECT_EQ(mCurves[0]->KeyGetValue(lLast), 190.0f);
    // About 15 degrees remain after the first inserted key, and neither of the two steps sharing
    // them may reach 8.66.
    EXPECT_LT(LargestStep(), std::sqrt(75.0));
    EXPECT_EQ(mCurves[0]->KeyGetInterpolation(1), D::eInterpolationCubic);
}

TEST_F(EkzAnimCurveFilterGimbleKillerTest, CloseKeysGetNoIntermediateKeys)
{
    // The turn is a large 90 degrees, so it is the gap of half a millisecond that rules out
    // insertion.
    Rotation({{0.0, EkzVector4(0.0, 0.0, 0.0, 0.0)}, {0.0005, EkzVector4(90.0, 0.0, 0.0, 0.0)}});
    EkzAnimCurveFilterGimbleKiller lKiller;
    EXPECT_TRUE(lKiller.Apply(mCurves, 3, &mStatus));
    EXPECT_EQ(mCurves[0]->KeyGetCount(), 2);
}

// Keys a very long time apart still get no more than the cap of inserted keys between them.
TEST_F(EkzAnimCurveFilterGimbleKillerTest, InsertedKeysAreCapped)
{
    Rotation({{0.0, EkzVector4(0.0, 0.0, 0.0, 0.0)}, {1.0e9, EkzVector4(179.0, 170.0, 0.0, 0.0)}});
    EkzAnimCurveFilterGimbleKiller lKiller;
    EXPECT_TRUE(lKiller.Apply(mCurves, 3, &mStatus));
    EXPECT_LE(mCurves[0]->KeyGetCount(), 2 + EkzAnimCurveFilterGimbleKiller::kMaxInsertedKeys);
    EXPECT_GT(mCurves[0]->KeyGetCount(), 2);
}

TEST_F(EkzAnimCurveFilterGimbleKillerTest, RefusalsChangeNothing)
{
    EkzAnimCurveFilterGimbleKiller lKiller;
    // With synchronization off, uneven curves reach the filter's own check and are refused.
    lKiller.SetApplyKeySyncFilter(false);
    EkzAnimCurve* lUneven[3] = {Curve({{0.0, 170.0f}, {1.0, -170.0f}}), Curve({{0.0, 0.0f}}),
                                Curve({{0.0, 0.0f}, {2.0, 0.0f}})};
    EkzAnimCurve* lEmpty[3] = {Curve({}), Curve({{0.0, 1.0f}}), Curve({{0.0, 1.0f}})};
    EkzAnimCurve* lNaN[3] = {Curve({{0.0, 1.0f}, {1.0, std::numeric_limits<float>::quiet_NaN()}}),
                             Curve({{0.0, 1.0f}, {1.0, 1.0f}}), Curve({{0.0, 1.0f}, {1.0, 1.0f}})};
    struct Case
    {
        EkzAnimCurve** mCurves;
        int mCount;
        const char* mMessage;
    };
    // The order of checks shows here: two uneven curves fail on their count, and lEmpty fails on
    // its missing keys although its key counts differ too. A NaN value is also reported as "No
    // keys".
    const Case lCases[] = {{lUneven, 2, "Not enough animation curves"},
                           {lUneven, 3, "Keys are not synchronized"},
                           {lEmpty, 3, "No keys"},
                           {lNaN, 3, "No keys"}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mMessage);
        EXPECT_FALSE(lKiller.Apply(lCase.mCurves, lCase.mCount, &mStatus));
        EXPECT_EQ(std::string(mStatus.GetErrorString()), lCase.mMessage);
    }
    EXPECT_EQ(Times(lUneven[0]), TimesOf({0.0, 1.0}));
    EXPECT_EQ(lUneven[0]->KeyGetValue(1), -170.0f);
    EXPECT_EQ(Times(lUneven[1]), TimesOf({0.0}));
    // NeedApply accepts the uneven curves that Apply refuses, but not a count other than 3.
    EXPECT_TRUE(lKiller.NeedApply(lUneven, 3));
    EXPECT_FALSE(lKiller.NeedApply(lUneven, 4));

    // The translation node gets a key, so the refusal comes from the kind of node and not from
    // missing keys.
    EkzAnimCurve* lX = mNode->LclTranslation.GetCurve(mLayer, "X", true);
    lX->KeyAdd(Seconds(0.0));
    EXPECT_FALSE(lKiller.Apply(*mNode->LclTranslation.GetCurveNode(mLayer), &mStatus));
    EXPECT_EQ(std::string(mStatus.GetErrorString()), "Not a Rotation node");
}
