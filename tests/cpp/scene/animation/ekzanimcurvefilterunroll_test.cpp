/*
 * Checks the filter that rewrites rotation keys so that neighbouring angles follow on from each
 * other without adding keys. The fixture writes three synchronized rotation curves and keeps
 * pointers to them, and the tests compare whole key triples after Apply, run either on the curve
 * node or on the array. Settings come from global KFCURVE values at construction and at Reset,
 * while the start time, the number of keys and the tangent option decide which keys change and
 * how.
 */
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include "scene/animation/animtestscene.h"

#include <string>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

class EkzAnimCurveFilterUnrollTest : public AnimTestScene
{
protected:
    // The three channel curves of the node's rotation, keyed at the given seconds with triples.
    EkzAnimCurveNode* Rotation(std::initializer_list<std::pair<double, EkzVector4>> pKeys,
                               D::EInterpolationType pInterpolation = D::eInterpolationLinear,
                               D::ETangentMode pTangent = D::eTangentAuto)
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
                lCurve->KeySet(lIndex, Seconds(lKey.first), static_cast<float>(lKey.second[c]), pInterpolation,
                               pTangent, 5.0f, 5.0f);
            }
            lCurve->KeyModifyEnd();
        }
        return mNode->LclRotation.GetCurveNode(mLayer);
    }
    // Needs mCurves filled by Rotation and an index present on all three curves.
    std::vector<float> Key(int pIndex) const
    {
        return {mCurves[0]->KeyGetValue(pIndex), mCurves[1]->KeyGetValue(pIndex), mCurves[2]->KeyGetValue(pIndex)};
    }

    EkzAnimCurve* mCurves[3] = {nullptr, nullptr, nullptr};
    EkzStatus mStatus;
};
} // namespace

TEST_F(EkzAnimCurveFilterUnrollTest, SettingsAndReset)
{
    KFCURVE_SetRotationFilterUnrollQuality(0.5);
    KFCURVE_SetRotationFilterUnrollTestForPath(true);
    EkzAnimCurveFilterUnroll lUnroll;
    EXPECT_STREQ(lUnroll.GetName(), "Unroll Filter");
    EXPECT_DOUBLE_EQ(lUnroll.GetQualityTolerance(), 0.5);
    EXPECT_TRUE(lUnroll.GetTestForPath());
    // The existing filter keeps 0.5 although the global value changes, and picks up 0.25 only when
    // Reset runs.
    KFCURVE_SetRotationFilterUnrollQuality(0.25);
    KFCURVE_SetRotationFilterUnrollTestForPath(false);
    EXPECT_DOUBLE_EQ(lUnroll.GetQualityTolerance(), 0.5);
    lUnroll.SetForceAutoTangents(true);
    lUnroll.Reset();
    EXPECT_DOUBLE_EQ(lUnroll.GetQualityTolerance(), 0.25);
    EXPECT_FALSE(lUnroll.GetTestForPath());
    EXPECT_FALSE(lUnroll.GetForceAutoTangents());

    EkzVector4 lZero(0.0, 0.0, 0.0, 0.0);
    EkzVector4 lTen(10.0, 0.0, 0.0, 0.0);
    // Identical rotations give the top value of 100, and a difference of 10 degrees brings the
    // factor down to 1.
    EXPECT_DOUBLE_EQ(lUnroll.InterpolationQualityFactor(lZero, lZero), 100.0);
    EXPECT_NEAR(lUnroll.InterpolationQualityFactor(lZero, lTen), 1.0, 1e-9);
}

// The check example: -170 after 170 becomes 190, through the node and through the array.
TEST_F(EkzAnimCurveFilterUnrollTest, HalfTurnStepBecomesContinuous)
{
    for (bool lByNode : {true, false})
    {
        SCOPED_TRACE(lByNode);
        EkzAnimCurveNode* lNode =
            Rotation({{0.0, EkzVector4(170.0, 0.0, 0.0, 0.0)}, {1.0, EkzVector4(-170.0, 0.0, 0.0, 0.0)}});
        EkzAnimCurveFilterUnroll lUnroll;
        EXPECT_TRUE(lByNode ? lUnroll.NeedApply(*lNode, &mStatus) : lUnroll.NeedApply(mCurves, 3, &mStatus));
        EXPECT_TRUE(lByNode ? lUnroll.Apply(*lNode, &mStatus) : lUnroll.Apply(mCurves, 3, &mStatus));
        for (EkzAnimCurve* lCurve : mCurves)
            EXPECT_EQ(Times(lCurve), TimesOf({0.0, 1.0}));
        EXPECT_EQ(Key(0), (std::vector<float>{170.0f, 0.0f, 0.0f}));
        // -170 + 360 = 190 leaves the orientation alone and shortens the step from 340 degrees to
        // 20.
        EXPECT_EQ(Key(1), (std::vector<float>{190.0f, 0.0f, 0.0f}));
        // Both passes must start from the unfiltered keys, so the curves are destroyed and
        // Rotation makes new ones.
        for (EkzAnimCurve* lCurve : mCurves)
            lCurve->Destroy();
    }
}

TEST_F(EkzAnimCurveFilterUnrollTest, FirstKeyIsBroughtNearZeroUnlessTheSpanStartsLater)
{
    Rotation({{0.0, EkzVector4(370.0, 0.0, 0.0, 0.0)}, {1.0, EkzVector4(375.0, 0.0, 0.0, 0.0)},
              {2.0, EkzVector4(20.0, 0.0, 0.0, 0.0)}});
    EkzAnimCurveFilterUnroll lLater;
    // The span begins at the second key, which stays at 375 as the reference. The third becomes 20
    // + 360 = 380, and the first lies outside and is not touched.
    lLater.SetStartTime(Seconds(1.0));
    EXPECT_TRUE(lLater.Apply(mCurves, 3, &mStatus));
    EXPECT_EQ(Key(0), (std::vector<float>{370.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Key(1), (std::vector<float>{375.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Key(2), (std::vector<float>{380.0f, 0.0f, 0.0f}));

    // This run starts from the keys left by the first. With the whole span covered, the first key
    // drops from 370 to 10 and the others follow to 15 and 20.
    EkzAnimCurveFilterUnroll lWhole;
    EXPECT_TRUE(lWhole.Apply(mCurves, 3, &mStatus));
    EXPECT_EQ(Key(0), (std::vector<float>{10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Key(1), (std::vector<float>{15.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Key(2), (std::vector<float>{20.0f, 0.0f, 0.0f}));
}

TEST_F(EkzAnimCurveFilterUnrollTest, SingleKeyRangeIsLeftAlone)
{
    Rotation({{0.0, EkzVector4(370.0, 0.0, 0.0, 0.0)}});
    EkzAnimCurveFilterUnroll lUnroll;
    // The same 370 that became 10 above stays here: one key has no neighbour to be continuous
    // with, and the call still succeeds.
    EXPECT_TRUE(lUnroll.Apply(mCurves, 3, &mStatus));
    EXPECT_EQ(Key(0), (std::vector<float>{370.0f, 0.0f, 0.0f}));
}

TEST_F(EkzAnimCurveFilterUnrollTest, ForcedAutoTangentsOnFlippedUserKeysOnly)
{
    // The angles (180, 180, 180) stand for the same rotation as (0, 0, 0), so the middle key is
    // rewritten while the last one already follows on.
    Rotation({{0.0, EkzVector4(0.0, 0.0, 0.0, 0.0)}, {1.0, EkzVector4(180.0, 180.0, 180.0, 0.0)},
              {2.0, EkzVector4(5.0, 0.0, 0.0, 0.0)}},
             D::eInterpolationCubic, D::eTangentUser);
    EkzAnimCurveFilterUnroll lUnroll;
    lUnroll.SetForceAutoTangents(true);
    EXPECT_TRUE(lUnroll.Apply(mCurves, 3, &mStatus));
    for (int c = 0; c < 3; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_NEAR(mCurves[c]->KeyGetValue(1), 0.0, 1e-4);
        // The time-independent bit is masked out on both sides, so the comparison holds whether or
        // not it is set.
        EXPECT_EQ(mCurves[c]->KeyGetTangentMode(1, true) & ~D::eTangentGenericTimeIndependent,
                  (D::eTangentAuto | D::eTangentGenericClampProgressive) & ~D::eTangentGenericTimeIndependent);
        // The slope of 5 is gone from the rewritten key, while the last key, whose values did not
        // change, keeps its user tangents.
        EXPECT_EQ(mCurves[c]->KeyGetRightDerivative(1), 0.0f);
        EXPECT_EQ(mCurves[c]->KeyGetTangentMode(2), D::eTangentUser);
    }
}

TEST_F(EkzAnimCurveFilterUnrollTest, Refusals)
{
    EkzAnimCurveFilterUnroll lUnroll;
    EkzAnimCurve* lEmpty[3] = {Curve({}), Curve({}), Curve({})};
    EkzAnimCurve* lWithNull[3] = {Curve({{0.0, 1.0f}}), nullptr, Curve({{0.0, 1.0f}})};
    struct Case
    {
        EkzAnimCurve** mCurves;
        int mCount;
        const char* mMessage;
    };
    // The count is checked before the contents: two empty curves are refused for being two and not
    // for having no keys.
    const Case lCases[] = {{lEmpty, 2, "Number of animation curves is not 3"},
                           {lWithNull, 3, "Not enough animation curves found"},
                           {lEmpty, 3, "No keys"}};
    for (const Case& lCase : lCases)
    {
        EXPECT_FALSE(lUnroll.Apply(lCase.mCurves, lCase.mCount, &mStatus));
        EXPECT_EQ(std::string(mStatus.GetErrorString()), lCase.mMessage);
    }
    // NeedApply accepts three empty curves that Apply refuses, so a true answer does not promise
    // that Apply will succeed.
    EXPECT_TRUE(lUnroll.NeedApply(lEmpty, 3, &mStatus));
    EXPECT_FALSE(lUnroll.NeedApply(lEmpty, 2, &mStatus));
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eFailure);

    EkzAnimCurve* lX = mNode->LclTranslation.GetCurve(mLayer, "X", true);
    // The key makes sure that the kind of node is the reason for the refusal.
    lX->KeyAdd(Seconds(0.0));
    EkzAnimCurveNode* lTranslation = mNode->LclTranslation.GetCurveNode(mLayer);
    EXPECT_FALSE(lUnroll.Apply(*lTranslation, &mStatus));
    EXPECT_EQ(std::string(mStatus.GetErrorString()), "Not an Euler rotation node");
    EkzAnimCurveNode* lScaling = mNode->LclScaling.GetCurveNode(mLayer, true);
    // The scaling node has no keys and is not a rotation either; the message shows that NeedApply
    // looks for keys first.
    EXPECT_FALSE(lUnroll.NeedApply(*lScaling, &mStatus));
    EXPECT_EQ(std::string(mStatus.GetErrorString()),
              "At least one of the 3 channels should have one or more animation keys");
}
