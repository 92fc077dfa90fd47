/*
 * Tests the conversion from one axis system to another, from single vectors up to animated
 * properties and limits. The first tests fix the mapping itself: which component goes where, which
 * signs flip, and how rotations follow. Later ones apply it to node properties and their curves.
 * Translation curves can simply change channel and sign, but rotation curves whose axes trade
 * places have to be keyed anew at all key times, because the new angles depend on the old ones
 * together. Most cases use Kinestra to TuvoZUp, which turns (x, y, z) into (x, -z, y), and
 * Kinestra to DirectX, which just negates x.
 */
#include "ekzsdk/scene/ekzconversionmatrix.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzaxissystem.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
// Uses EXPECT and not ASSERT, so all three components are reported when several are off.
void ExpectNear(const EkzDouble3& pActual, const EkzDouble3& pExpected, double pTolerance = 1e-12)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pActual[i], pExpected[i], pTolerance) << "component " << i;
}

class EkzConversionMatrixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        // The layer hangs below a stack of the scene, and the tests pass it along to get the curve
        // node of a property.
        mLayer = EkzAnimLayer::Create(EkzAnimStack::Create(mScene, "take"), "layer");
        mNode = EkzNode::Create(mScene, "node");
        mScene->GetRootNode()->AddChild(mNode);
    }
    void TearDown() override { mManager->Destroy(); }

    // A curve on the channel with a key of that value at each time (seconds).
    EkzAnimCurve* Keyed(EkzAnimCurveNode* pCurveNode, unsigned pChannel,
                        const std::vector<std::pair<int, float>>& pKeys)
    {
        // Replaces nothing by itself: the curve is created on the given channel, and the pointer
        // is returned so that a test can later tell whether the same curve was moved or a new one
        // made.
        EkzAnimCurve* lCurve = pCurveNode->CreateCurve(pCurveNode->GetName(), pChannel);
        // The key edits are bracketed by the begin and end calls, which must stay paired.
        lCurve->KeyModifyBegin();
        for (const auto& lKey : pKeys)
        {
            EkzTime lTime;
            lTime.SetSecondDouble(lKey.first);
            // KeyAdd gives the index of the key for this time, and KeySet needs that index to fill
            // in the value.
            const int lIndex = lCurve->KeyAdd(lTime);
            lCurve->KeySet(lIndex, lTime, lKey.second, EkzAnimCurveDef::eInterpolationLinear);
        }
        lCurve->KeyModifyEnd();
        return lCurve;
    }

    // A set of raw time values, so that the key times of several curves can be merged and counted
    // without duplicates.
    static std::set<long long> KeyTimes(EkzAnimCurve* pCurve)
    {
        std::set<long long> lTimes;
        for (int i = 0; i < pCurve->KeyGetCount(); ++i)
            lTimes.insert(pCurve->KeyGet(i).GetTime().Get());
        return lTimes;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzAnimLayer* mLayer = nullptr;
    EkzNode* mNode = nullptr;
};
} // namespace

TEST_F(EkzConversionMatrixTest, TheMappingOfKnownPairs)
{
    const EkzConversionMatrix lZUp(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp);
    EXPECT_EQ(lZUp.mTargetX, 0u);
    // The targets tell where a source component lands: Y goes to slot 2 and Z to slot 1.
    EXPECT_EQ(lZUp.mTargetY, 2u);
    EXPECT_EQ(lZUp.mTargetZ, 1u);
    EXPECT_FALSE(lZUp.mNegateX);
    EXPECT_FALSE(lZUp.mNegateY);
    // The sign belongs to the source component: Z is negated and then lands on Y, so (1, 2, 3)
    // becomes (1, -3, 2).
    EXPECT_TRUE(lZUp.mNegateZ);
    EXPECT_FALSE(lZUp.mHandednessChange);
    ExpectNear(lZUp.ConvertVector(EkzDouble3(1.0, 2.0, 3.0)), EkzDouble3(1.0, -3.0, 2.0));
    ExpectNear(lZUp.ConvertEulerRotationXYZ(EkzDouble3(0.0, 0.0, 0.0)), EkzDouble3(0.0, 0.0, 0.0));
    // The unsigned form moves the components but drops the sign, which suits quantities such as
    // sizes: (1, 2, 3) becomes (1, 3, 2).
    ExpectNear(lZUp.ConvertUnsigned(EkzDouble3(1.0, 2.0, 3.0)), EkzDouble3(1.0, 3.0, 2.0));
    // The matrix part is the axis system's own conversion matrix.
    EkzMatrix lExpected;
    // The argument order is the reverse of the constructor's: the method is called on the target
    // and takes the source.
    EkzAxisSystem::TuvoZUp.GetConversionMatrix(EkzAxisSystem::Kinestra, lExpected);
    EXPECT_EQ(EkzMatrix(lZUp), lExpected);

    const EkzConversionMatrix lLeft(EkzAxisSystem::Kinestra, EkzAxisSystem::DirectX);
    EXPECT_EQ(lLeft.mTargetX, 0u);
    EXPECT_EQ(lLeft.mTargetY, 1u);
    EXPECT_EQ(lLeft.mTargetZ, 2u);
    EXPECT_TRUE(lLeft.mNegateX);
    EXPECT_FALSE(lLeft.mNegateY || lLeft.mNegateZ);
    // Negating a single axis is a mirror, hence the change of handedness.
    EXPECT_TRUE(lLeft.mHandednessChange);
    ExpectNear(lLeft.ConvertVector(EkzDouble3(1.0, 2.0, 3.0)), EkzDouble3(-1.0, 2.0, 3.0));
    // A mirror across X keeps the turn about X and reverses those about Y and Z, so (10, 20, 30)
    // becomes (10, -20, -30).
    ExpectNear(lLeft.ConvertEulerRotationXYZ(EkzDouble3(10.0, 20.0, 30.0)), EkzDouble3(10.0, -20.0, -30.0),
               1e-9);

    // These two presets share their axes, so the conversion leaves a vector as it is.
    const EkzConversionMatrix lSame(EkzAxisSystem::OpenGL, EkzAxisSystem::Kinestra);
    ExpectNear(lSame.ConvertTranslation(EkzDouble3(4.0, 5.0, 6.0)), EkzDouble3(4.0, 5.0, 6.0));
}

TEST_F(EkzConversionMatrixTest, RotationsInAnyOrderDescribeTheConjugateRotation)
{
    const EkzConversionMatrix lC(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp);
    const EkzDouble3 lAngles(12.0, -40.0, 75.0);
    // Relies on the enumerators from eOrderXYZ to eOrderZYX being consecutive.
    for (int lFrom = EkzEuler::eOrderXYZ; lFrom <= EkzEuler::eOrderZYX; ++lFrom)
    {
        const EkzEuler::EOrder lOrder = static_cast<EkzEuler::EOrder>(lFrom);
        // The result is always asked for in ZXY, so the angles cannot be compared with the input
        // directly. Both sides are turned into matrices instead, and the rebuilt one must equal
        // the converted original.
        const EkzEuler::EOrder lTo = EkzEuler::eOrderZXY;
        const EkzDouble3 lConverted = lC.ConvertEulerRotation(lAngles, lOrder, lTo);
        EkzAMatrix lOriginal;
        EkzRotationOrder(lOrder).V2M(lOriginal, EkzVector4(lAngles));
        EkzAMatrix lBack;
        EkzRotationOrder(lTo).V2M(lBack, EkzVector4(lConverted));
        const EkzAMatrix lExpected = lC.ConvertTransform(lOriginal);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(lBack.Get(r, c), lExpected.Get(r, c), 1e-12) << lFrom << ": " << r << "," << c;
    }
}

TEST_F(EkzConversionMatrixTest, FlagPropertiesMoveWithoutNegation)
{
    EkzProperty lFlags[3];
    const bool lValues[3] = {true, false, false};
    const char* lNames[3] = {"AffectX", "AffectY", "AffectZ"};
    for (int i = 0; i < 3; ++i)
    {
        lFlags[i] = EkzProperty::Create(mNode, EkzBoolDT, lNames[i]);
        lFlags[i].Set(&lValues[i], eEkzBool);
    }
    // Switches the third flag on, so that the first conversion starts from on, off, on.
    lFlags[2].Set(&lValues[0], eEkzBool);
    // X on, Y off, Z on.
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::DirectX)
        .ConvertXYZProperties(lFlags[0], lFlags[1], lFlags[2]);
    bool lRead[3];
    for (int i = 0; i < 3; ++i)
        lFlags[i].Get(&lRead[i], eEkzBool);
    // DirectX negates X, but a flag has no sign: the three values must come out as they went in.
    EXPECT_TRUE(lRead[0] && !lRead[1] && lRead[2]);
    const bool lYOn = true;
    const bool lOff = false;
    lFlags[1].Set(&lYOn, eEkzBool);
    lFlags[2].Set(&lOff, eEkzBool);
    // X on, Y on, Z off: Y and Z trade places.
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp)
        .ConvertXYZProperties(lFlags[0], lFlags[1], lFlags[2]);
    for (int i = 0; i < 3; ++i)
        lFlags[i].Get(&lRead[i], eEkzBool);
    // From on, on, off the swap of Y and Z makes on, off, on.
    EXPECT_TRUE(lRead[0] && !lRead[1] && lRead[2]);
}

TEST_F(EkzConversionMatrixTest, TranslationCurvesMoveToTheirNewChannelsAndTakeTheSign)
{
    EkzAnimCurveNode* lCurveNode = mNode->LclTranslation.GetCurveNode(mLayer, true);
    ASSERT_NE(lCurveNode, nullptr);
    // X is left without a curve on purpose, to see that an empty channel stays empty.
    EkzAnimCurve* lY = Keyed(lCurveNode, 1, {{0, 2.0f}, {1, 4.0f}});
    EkzAnimCurve* lZ = Keyed(lCurveNode, 2, {{0, 3.0f}});
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp)
        .ConvertTranslationProperty(mNode->LclTranslation);
    // The static value is converted along with the curves, by the same rule.
    ExpectNear(mNode->LclTranslation.Get(), EkzDouble3(1.0, -3.0, 2.0));
    EXPECT_EQ(lCurveNode->GetCurve(0), nullptr);
    // The pointers are compared, so the curves themselves must move to the other channel; copies
    // would fail here.
    EXPECT_EQ(lCurveNode->GetCurve(1), lZ);
    EXPECT_EQ(lCurveNode->GetCurve(2), lY);
    // The curve that came from Z takes the minus sign, 3 to -3, while the one from Y keeps its
    // values.
    EXPECT_EQ(lZ->KeyGetValue(0), -3.0f);
    EXPECT_EQ(lY->KeyGetValue(1), 4.0f);

    // Not animatable: the value alone changes. Invalid: nothing happens.
    EkzPropertyT<EkzDouble3> lStatic;
    lStatic.StaticInit(mNode, "StaticVector", EkzDouble3DT, EkzDouble3(1.0, 2.0, 3.0), true);
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp).ConvertVectorProperty(lStatic);
    ExpectNear(lStatic.Get(), EkzDouble3(1.0, -3.0, 2.0));
    EkzProperty lInvalid;
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp).ConvertVectorProperty(lInvalid);
}

TEST_F(EkzConversionMatrixTest, ACurveNodeWithFewerThanThreeChannelsKeepsItsCurves)
{
    EkzAnimCurveNode* lCurveNode = static_cast<EkzAnimCurveNode*>(
        mManager->CreateNewObjectFromClassId(EkzAnimCurveNode::ClassId, "T", mScene));
    const double lValue = 5.0;
    // Adding one child below the "d" property gives the curve node its single channel, which the
    // assertion below confirms.
    EkzProperty::Create(lCurveNode->RootProperty.Find("d"), EkzDoubleDT, "X").Set(&lValue, eEkzDouble);
    ASSERT_EQ(lCurveNode->GetChannelsCount(), 1u);
    EkzAnimCurve* lCurve = Keyed(lCurveNode, 0, {{0, 1.0f}});
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp)
        .ConvertVectorAnimCurveNode(*lCurveNode);
    // With no full set of three components to exchange, curve and key value stay untouched.
    EXPECT_EQ(lCurveNode->GetCurve(0), lCurve);
    EXPECT_EQ(lCurve->KeyGetValue(0), 1.0f);
}

TEST_F(EkzConversionMatrixTest, RotationCurvesThatTradePlacesAreReKeyedAtEveryKeyTime)
{
    EkzAnimCurveNode* lCurveNode = mNode->LclRotation.GetCurveNode(mLayer, true);
    // X has keys at 0 and 2 seconds, Z at 1 second, and Y has none, so no channel holds all the
    // times by itself.
    Keyed(lCurveNode, 0, {{0, 10.0f}, {2, 30.0f}});
    Keyed(lCurveNode, 2, {{1, 45.0f}});
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp)
        .ConvertRotationProperty(mNode->LclRotation);
    std::set<long long> lAll;
    for (unsigned k = 0; k < 3; ++k)
    {
        // Y must have a curve now too, although it had none before.
        ASSERT_NE(lCurveNode->GetCurve(k), nullptr) << k;
        const std::set<long long> lTimes = KeyTimes(lCurveNode->GetCurve(k));
        EXPECT_EQ(lTimes.size(), 3u) << k;
        lAll.insert(lTimes.begin(), lTimes.end());
    }
    // Three keys on each channel and three distinct times in all mean that the channels share the
    // same times: 0, 1 and 2 seconds.
    EXPECT_EQ(lAll.size(), 3u);

    // Components that stay in place: the curves stay, some negated, and no key is added.
    EkzNode* lOther = EkzNode::Create(mScene, "other");
    EkzAnimCurveNode* lInPlace = lOther->LclRotation.GetCurveNode(mLayer, true);
    EkzAnimCurve* lX = Keyed(lInPlace, 0, {{0, 10.0f}});
    EkzAnimCurve* lY = Keyed(lInPlace, 1, {{1, 20.0f}});
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::DirectX)
        .ConvertRotationProperty(lOther->LclRotation);
    EXPECT_EQ(lInPlace->GetCurve(0), lX);
    EXPECT_EQ(lInPlace->GetCurve(1), lY);
    EXPECT_EQ(lX->KeyGetValue(0), 10.0f);
    // Y changes sign in the same curve, from 20 to -20, and Z, which had no curve, still has none.
    EXPECT_EQ(lY->KeyGetValue(0), -20.0f);
    EXPECT_EQ(lY->KeyGetCount(), 1);
    EXPECT_EQ(lInPlace->GetCurve(2), nullptr);
}

// The re-keyed angles are unrolled: a 20-degree turn past the half turn stays a 20-degree step on
// the new channels instead of jumping to the other end of the range.
TEST_F(EkzConversionMatrixTest, ReKeyedRotationCurvesAreContinuous)
{
    EkzAnimCurveNode* lCurveNode = mNode->LclRotation.GetCurveNode(mLayer, true);
    // An angle kept between -180 and 180 would read 190 as -170, a step of 340 degrees instead of
    // 20.
    Keyed(lCurveNode, 0, {{0, 170.0f}, {1, 190.0f}});
    Keyed(lCurveNode, 1, {{0, 0.0f}});
    Keyed(lCurveNode, 2, {{0, 0.0f}});
    EkzConversionMatrix(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp)
        .ConvertRotationProperty(mNode->LclRotation);
    // The steps of the three channels are combined as a vector length, so the check does not
    // depend on which channel carries the turn.
    double lSquared = 0.0;
    for (unsigned k = 0; k < 3; ++k)
    {
        EkzAnimCurve* lCurve = lCurveNode->GetCurve(k);
        ASSERT_NE(lCurve, nullptr) << k;
        ASSERT_EQ(lCurve->KeyGetCount(), 2) << k;
        const double lStep = lCurve->KeyGetValue(1) - lCurve->KeyGetValue(0);
        lSquared += lStep * lStep;
    }
    // Key values are floats, hence the wider tolerance.
    EXPECT_NEAR(std::sqrt(lSquared), 20.0, 1e-3);
}

TEST_F(EkzConversionMatrixTest, MultCurveNegatesOnlyForANegativeFactor)
{
    EkzAnimCurveNode* lCurveNode = mNode->LclScaling.GetCurveNode(mLayer, true);
    EkzAnimCurve* lCurve = Keyed(lCurveNode, 0, {{0, 2.0f}, {1, -3.0f}});
    // Zero is not negative, so it leaves the values alone and does not flatten the curve.
    for (float lFactor : {1.0f, 0.0f})
    {
        MultCurve(lCurve, lFactor);
        EXPECT_EQ(lCurve->KeyGetValue(0), 2.0f);
    }
    // A null curve is accepted and ignored.
    MultCurve(nullptr, -1.0f);
    MultCurve(lCurve, -0.5f);
    // Only the sign of the factor counts, not its size: with -0.5 the value 2 becomes -2 and not
    // -1.
    EXPECT_EQ(lCurve->KeyGetValue(0), -2.0f);
    EXPECT_EQ(lCurve->KeyGetValue(1), 3.0f);
}

TEST_F(EkzConversionMatrixTest, LimitsFollowTheirAxisAndANegatedAxisSwapsItsBounds)
{
    EkzLimits lLimits;
    lLimits.SetMin(EkzDouble3(0.0, 1.0, 2.0));
    lLimits.SetMax(EkzDouble3(5.0, 6.0, 7.0));
    // The active flags form a different pattern for min and max, so that a flag which fails to
    // follow its bound is noticed.
    lLimits.SetMinActive(true, false, true);
    lLimits.SetMaxActive(false, true, false);
    const EkzConversionMatrix lC(EkzAxisSystem::Kinestra, EkzAxisSystem::TuvoZUp);
    // The converted probe (1, -3, 2) describes the move: the size of each entry names the source
    // axis and its sign tells whether that axis is negated. This works because the three probe
    // values are distinct and nonzero.
    EkzConversionMatrix::RemapLimits(
        lLimits, EkzConversionMatrix::MoveFromProbe(lC.ConvertVector(EkzDouble3(1.0, 2.0, 3.0))));
    // Y goes to Z unchanged; Z goes to Y negated.
    ExpectNear(lLimits.GetMin(), EkzDouble3(0.0, -7.0, 1.0));
    // Negating reverses the order of the bounds: the Z range 2 to 7 becomes -7 to -2 on Y, while
    // the Y range 1 to 6 goes to Z as it is.
    ExpectNear(lLimits.GetMax(), EkzDouble3(5.0, -2.0, 6.0));
    bool x, y, z;
    // The flags travel with their bounds. Z had an active min, which is now the max of Y, and Y
    // had an active max, which stays a max on Z; only X keeps an active min.
    lLimits.GetMinActive(x, y, z);
    EXPECT_TRUE(x && !y && !z);
    lLimits.GetMaxActive(x, y, z);
    EXPECT_TRUE(!x && y && z);
}
