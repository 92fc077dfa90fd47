/*
 * Checks the conversion of transform curves from one setup of pivots, extra rotations and rotation
 * order to another. The plain tests work on matrices: ComputeTotalMatrix builds a global matrix
 * from a source cell and T, R, S, and ExtractTransforms takes it apart again against a destination
 * cell. The fixture tests run Apply on three curve nodes or nine curves, then recompose the
 * resulting values and compare them with the motion before the call. Comparing matrices instead of
 * angles matters because different angles can stand for one rotation. Refused calls are also
 * checked for leaving curves, keys and matrices as they were.
 */
#include "ekzsdk/scene/animation/ekzanimcurvefiltermatrixconverter.h"

#include "ekzsdk/core/math/ekztransforms.h"

#include "scene/animation/animtestscene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
typedef EkzAnimCurveFilterMatrixConverter MC;

EkzAMatrix Translation(double pX, double pY, double pZ)
{
    EkzAMatrix lMatrix;
    lMatrix.SetT(EkzVector4(pX, pY, pZ, 0.0));
    return lMatrix;
}

EkzAMatrix Rotation(double pX, double pY, double pZ)
{
    EkzAMatrix lMatrix;
    lMatrix.SetR(EkzVector4(pX, pY, pZ, 0.0));
    return lMatrix;
}

EkzAMatrix Scaling(double pX, double pY, double pZ)
{
    EkzAMatrix lMatrix;
    lMatrix.SetS(EkzVector4(pX, pY, pZ, 0.0));
    return lMatrix;
}

// Compares cell by cell and names the row and column that differ. A tolerance of 0.0 demands
// exactly equal values, which the tests use for matrices that must only be stored and handed back.
void ExpectMatrixNear(const EkzAMatrix& pA, const EkzAMatrix& pB, double pTolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pA.Get(r, c), pB.Get(r, c), pTolerance) << r << "," << c;
}
} // namespace

TEST(EkzAnimCurveFilterMatrixConverterTest, AllIdentityCellsComposeAndExtractTRS)
{
    MC lConverter;
    EXPECT_STREQ(lConverter.GetName(), "FCurve Matrix Converter");
    lConverter.SetResampleTranslation(false);
    const EkzAMatrix lT = Translation(1.0, 2.0, 3.0);
    const EkzAMatrix lR = Rotation(10.0, 20.0, 30.0);
    const EkzAMatrix lS = Scaling(2.0, 3.0, 4.0);
    EkzAMatrix lGlobal;
    lConverter.ComputeTotalMatrix(lGlobal, lConverter.GetSourceCell(), lT, lR, lS);
    ExpectMatrixNear(lGlobal, lT * lR * lS, 1e-12);
    // With identity cells the translation needs no resampling, so composing leaves the flag off;
    // the pivot test below expects the opposite.
    EXPECT_FALSE(lConverter.GetResampleTranslation());
    EkzVector4 lSOut, lROut, lTOut;
    MC::ExtractTransforms(lSOut, lROut, lTOut, lGlobal, lConverter.GetDestCell());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(lTOut[i], (EkzVector4(1.0, 2.0, 3.0, 0.0))[i], 1e-9);
        EXPECT_NEAR(lROut[i], (EkzVector4(10.0, 20.0, 30.0, 0.0))[i], 1e-9);
        EXPECT_NEAR(lSOut[i], (EkzVector4(2.0, 3.0, 4.0, 0.0))[i], 1e-9);
    }
}

// A rotation pivot (1, 0, 0) with Z turning 0 to 90 degrees, taken to a setup without pivot: at
// 31 samples the extracted T, R, S give back T P R P^-1 S.
TEST(EkzAnimCurveFilterMatrixConverterTest, RotationPivotIsFoldedIntoTranslation)
{
    MC lConverter;
    const EkzAMatrix lPivot = Translation(1.0, 0.0, 0.0);
    // The source matrix is set before the flag is cleared, so a flag found on at the end was not
    // raised by this call.
    lConverter.SetSourceMatrix(MC::eRotationPivot, lPivot);
    lConverter.SetResampleTranslation(false);
    for (int i = 0; i <= 30; ++i)
    {
        SCOPED_TRACE(i);
        const EkzAMatrix lT = Translation(0.5, -1.0, 2.0);
        const EkzAMatrix lR = Rotation(0.0, 0.0, 90.0 * i / 30.0);
        const EkzAMatrix lS = Scaling(1.0, 2.0, 1.0);
        EkzAMatrix lGlobal;
        lConverter.ComputeTotalMatrix(lGlobal, lConverter.GetSourceCell(), lT, lR, lS);
        // At 90 degrees the pivot part P R P^-1 moves the origin by (1, 0, 0) - (0, 1, 0) = (1,
        // -1, 0), so the extracted translation ends at (1.5, -2, 2).
        const EkzAMatrix lExpected = lT * lPivot * lR * lPivot.Inverse() * lS;
        ExpectMatrixNear(lGlobal, lExpected, 1e-12);
        EkzVector4 lSOut, lROut, lTOut;
        MC::ExtractTransforms(lSOut, lROut, lTOut, lGlobal, lConverter.GetDestCell());
        EkzAMatrix lTRS;
        lTRS.SetTRS(lTOut, lROut, lSOut);
        ExpectMatrixNear(lTRS, lExpected, 1e-6);
    }
    // ComputeTotalMatrix turned the flag back on: a rotation about a pivot makes the translation
    // vary even where T itself is constant.
    EXPECT_TRUE(lConverter.GetResampleTranslation());
}

TEST(EkzAnimCurveFilterMatrixConverterTest, CellFlagsAndInversion)
{
    MC lConverter;
    const EkzAMatrix lMove = Translation(4.0, 0.0, 0.0);
    lConverter.SetDestMatrix(MC::ePreTranslate, lMove);
    lConverter.SetDestMatrix(MC::ePreTranslate, EkzAMatrix());
    // Storing an identity matrix sets the flag of that one entry again, but mAllIdentity stays
    // false once a different matrix has been stored. Only Reset brings it back here.
    EXPECT_TRUE(lConverter.GetDestCell().mIsIdentity[MC::ePreTranslate]);
    EXPECT_FALSE(lConverter.GetDestCell().mAllIdentity);
    lConverter.SetDestMatrix(MC::ePreTranslate, lMove);
    lConverter.Reset();
    EXPECT_TRUE(lConverter.GetDestCell().mAllIdentity);
    // Reset changes the flags and not the table: the move of 4 can still be read back exactly.
    // Whether a cell has an effect must therefore be judged by its flags.
    EkzAMatrix lStored;
    lConverter.GetDestMatrix(MC::ePreTranslate, lStored);
    ExpectMatrixNear(lStored, lMove, 0.0);

    lConverter.SetDestMatrix(MC::ePostRotate, Rotation(0.0, 30.0, 0.0));
    // The reference reaches into the converter, so InverseMatrices changes the destination table
    // in place. A second call restores it, which is how a caller can invert for extraction and
    // then put the table back.
    MC::Cell& lCell = lConverter.GetDestCell();
    lCell.InverseMatrices();
    ExpectMatrixNear(lCell.mMatrix[MC::ePostRotate], Rotation(0.0, -30.0, 0.0), 1e-12);
    lCell.InverseMatrices();
    ExpectMatrixNear(lCell.mMatrix[MC::ePostRotate], Rotation(0.0, 30.0, 0.0), 1e-12);
    EXPECT_TRUE(MC::MatricesEquivalence(lCell.mMatrix, lCell.mMatrix));
    // The destination table holds a 30-degree post-rotation that the source table does not have.
    EXPECT_FALSE(MC::MatricesEquivalence(lCell.mMatrix, lConverter.GetSourceCell().mMatrix));
}

namespace
{
typedef EkzAnimCurveDef D;

// A node's three transform curve nodes in the base layer, with linear keys on chosen channels.
class EkzMatrixConverterNodeTest : public AnimTestScene
{
protected:
    void SetUp() override
    {
        // The base class sets up first, because mNode and mLayer are needed for the lines that
        // follow.
        AnimTestScene::SetUp();
        // Passing true makes the curve nodes but no curves: tests that key nothing on a node
        // expect a curve count of 0 there.
        mT = mNode->LclTranslation.GetCurveNode(mLayer, true);
        mR = mNode->LclRotation.GetCurveNode(mLayer, true);
        mS = mNode->LclScaling.GetCurveNode(mLayer, true);
        // At this period a span of one second gives 31 samples, at 0/30 through 30/30.
        mPeriod = Seconds(1.0 / 30.0);
    }
    // Keys (seconds, value) on channel pChannel of a node.
    EkzAnimCurve* Key(EkzAnimCurveNode* pNode, unsigned int pChannel, std::initializer_list<std::pair<double, float>> pKeys)
    {
        EkzAnimCurve* lCurve = pNode->GetCurve(pChannel);
        if (!lCurve)
            lCurve = pNode->CreateCurve(pNode->GetName(), pChannel);
        lCurve->KeyModifyBegin();
        for (const auto& lKey : pKeys)
        {
            const int lIndex = lCurve->KeyAdd(Seconds(lKey.first));
            lCurve->KeySet(lIndex, Seconds(lKey.first), lKey.second, D::eInterpolationLinear);
        }
        lCurve->KeyModifyEnd();
        return lCurve;
    }
    // Sets the period and switches both post filters together. A test that wants another period or
    // just one of the filters has to override it after this call.
    void Configure(MC& pConverter, bool pPostFilters)
    {
        pConverter.SetResamplingPeriod(mPeriod);
        pConverter.SetApplyUnroll(pPostFilters);
        pConverter.SetApplyConstantKeyReducer(pPostFilters);
    }
    // Reads the three channels at one time, taking the static channel value where there is no
    // curve. pDefault matters for channels without a value: callers pass 0 for translation and
    // rotation and 1 for scaling.
    EkzVector4 Values(EkzAnimCurveNode* pNode, EkzTime pTime, double pDefault)
    {
        EkzVector4 lValue(pDefault, pDefault, pDefault, 0.0);
        for (unsigned int c = 0; c < 3; ++c)
        {
            if (EkzAnimCurve* lCurve = pNode->GetCurve(c))
                lValue[c] = lCurve->Evaluate(pTime);
            else
                lValue[c] = pNode->GetChannelValue<double>(c, pDefault);
        }
        return lValue;
    }
    int CurveCount(EkzAnimCurveNode* pNode)
    {
        int lCount = 0;
        for (unsigned int c = 0; c < 3; ++c)
            lCount += pNode->GetCurveCount(c);
        return lCount;
    }

    EkzAnimCurveNode* mT = nullptr;
    EkzAnimCurveNode* mR = nullptr;
    EkzAnimCurveNode* mS = nullptr;
    EkzTime mPeriod;
    EkzStatus mStatus;
};
} // namespace

// The check example through the nodes: the pivot moves into the translation curves, and at 31
// times the new T R S gives the old T P R P^-1 S. Taken to another pivot instead, the new curves
// composed under that pivot give the same motion.
TEST_F(EkzMatrixConverterNodeTest, RotationPivotIsBakedIntoTheCurves)
{
    for (bool lToOtherPivot : {false, true})
    {
        SCOPED_TRACE(lToOtherPivot);
        EkzAnimCurve* lZ = Key(mR, 2, {{0.0, 0.0f}, {1.0, 90.0f}});
        MC lConverter;
        Configure(lConverter, true);
        // The reducer drops keys that stay within its band at the two ends: exactness needs it off.
        lConverter.SetApplyConstantKeyReducer(false);
        const EkzAMatrix lPivot = Translation(1.0, 0.0, 0.0);
        lConverter.SetSourceMatrix(MC::eRotationPivot, lPivot);
        if (lToOtherPivot)
            lConverter.SetDestMatrix(MC::eRotationPivot, Translation(0.0, 2.0, 0.5));
        EXPECT_TRUE(lConverter.NeedApply(mT, mR, mS, &mStatus));
        ASSERT_TRUE(lConverter.Apply(mT, mR, mS, &mStatus)) << mStatus.GetErrorString();
        // Apply must leave the stored matrices exactly as they were set, since the same converter
        // composes the new motion below.
        EkzAMatrix lStored;
        lConverter.GetSourceMatrix(MC::eRotationPivot, lStored);
        ExpectMatrixNear(lStored, lPivot, 0.0);
        // Translation had no keys, so this curve was made by Apply to hold the motion that the
        // pivot caused.
        ASSERT_NE(mT->GetCurve(0u), nullptr);
        for (int i = 0; i <= 30; ++i)
        {
            SCOPED_TRACE(i);
            const EkzTime lTime = Seconds(i / 30.0);
            EkzAMatrix lNew;
            EkzAMatrix lR;
            lR.SetR(Values(mR, lTime, 0.0));
            EkzAMatrix lS;
            lS.SetS(Values(mS, lTime, 1.0));
            // Translation is the outermost factor of the product, so it can be zero here and be
            // multiplied on from the left afterwards.
            lConverter.ComputeTotalMatrix(lNew, lConverter.GetDestCell(), Translation(0.0, 0.0, 0.0), lR, lS);
            const EkzVector4 lT = Values(mT, lTime, 0.0);
            lNew = Translation(lT[0], lT[1], lT[2]) * lNew;
            const EkzAMatrix lOld = lPivot * Rotation(0.0, 0.0, 90.0 * i / 30.0) * lPivot.Inverse();
            ExpectMatrixNear(lNew, lOld, 1e-6);
        }
        for (EkzAnimCurveNode* lNode : {mT, mR, mS})
            for (unsigned int c = 0; c < 3; ++c)
                if (EkzAnimCurve* lCurve = lNode->GetCurve(c))
                {
                    // Each curve is disconnected before it is destroyed, so the second pass starts
                    // with empty nodes. lZ is left out of the inner destroy and released once
                    // after the loop, whether or not a channel still holds it.
                    lNode->DisconnectFromChannel(lCurve, c);
                    if (lCurve != lZ)
                        lCurve->Destroy();
                }
        lZ->Destroy();
    }
}

TEST_F(EkzMatrixConverterNodeTest, SameSetupIsRefusedUnlessForced)
{
    // The last key at 1.01 seconds falls between two sample times, which matters for the forced
    // run below.
    Key(mR, 0, {{0.0, 0.0f}, {1.01, 30.0f}});
    EkzAnimCurve* lKeyless = mS->CreateCurve(mS->GetName(), 1u);
    MC lConverter;
    Configure(lConverter, false);
    // Source and destination are both at their defaults, so there is nothing to convert and the
    // call reports failure.
    EXPECT_FALSE(lConverter.Apply(mT, mR, mS, &mStatus));
    EXPECT_EQ(std::string(mStatus.GetErrorString()), "No key were changed by filter");
    // Only the curves the call made go: the caller's keyless curve stays.
    EXPECT_EQ(CurveCount(mT), 0);
    EXPECT_EQ(mS->GetCurve(1u), lKeyless);
    EXPECT_EQ(CurveCount(mS), 1);
    EXPECT_EQ(Times(mR->GetCurve(0u)), TimesOf({0.0, 1.01}));

    lConverter.SetForceApply(true);
    ASSERT_TRUE(lConverter.Apply(mT, mR, mS, &mStatus)) << mStatus.GetErrorString();
    const std::vector<EkzLongLong> lTimes = Times(mR->GetCurve(0u));
    // Samples at 0/30 through 30/30 make 31 keys, and the end of the span at 1.01 adds one more.
    // Without that last key the curve would stop short of its old end.
    ASSERT_EQ(lTimes.size(), 32u);
    EXPECT_EQ(lTimes.front(), 0);
    EXPECT_EQ(lTimes[30], Seconds(1.0).Get());
    EXPECT_EQ(lTimes.back(), Seconds(1.01).Get());
    EXPECT_NEAR(mR->GetCurve(0u)->Evaluate(Seconds(0.5)), 30.0 * 0.5 / 1.01, 1e-3);
}

// Without keys only the static values move: the pivot turns into a translation, a zero scaling
// reads as 1, and no curve is left behind.
TEST_F(EkzMatrixConverterNodeTest, StaticValuesOnlyWithoutKeys)
{
    mT->SetChannelValue<double>(0u, 1.0);
    mT->SetChannelValue<double>(1u, 2.0);
    mT->SetChannelValue<double>(2u, 3.0);
    mR->SetChannelValue<double>(2u, 90.0);
    mS->SetChannelValue<double>(0u, 0.0);
    MC lConverter;
    Configure(lConverter, true);
    lConverter.SetSourceMatrix(MC::eRotationPivot, Translation(1.0, 0.0, 0.0));
    ASSERT_TRUE(lConverter.Apply(mT, mR, mS, &mStatus)) << mStatus.GetErrorString();
    // The pivot adds (1, -1, 0) to the translation (1, 2, 3), giving (2, 1, 3), while the
    // 90-degree turn stays.
    const double lExpected[9] = {2.0, 1.0, 3.0, 0.0, 0.0, 90.0, 1.0, 1.0, 1.0};
    EkzAnimCurveNode* const lNodes[3] = {mT, mR, mS};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(lNodes[i / 3]->GetChannelValue<double>(static_cast<unsigned int>(i % 3), -1.0), lExpected[i], 1e-9)
            << i;
    for (EkzAnimCurveNode* lNode : lNodes)
        EXPECT_EQ(CurveCount(lNode), 0);
}

// XYZ to ZYX: each sample stands for the same rotation, and the angles stay continuous.
TEST_F(EkzMatrixConverterNodeTest, RotationOrderChangeReexpressesEachSample)
{
    Key(mR, 0, {{0.0, 0.0f}, {1.0, 170.0f}});
    Key(mR, 1, {{0.0, 10.0f}, {1.0, 60.0f}});
    Key(mR, 2, {{0.0, 0.0f}, {1.0, -40.0f}});
    MC lConverter;
    Configure(lConverter, false);
    // The rotation order is the only difference between the two setups, and it is enough for Apply
    // to convert without being forced.
    lConverter.SetDestRotateOrder(EkzEuler::eOrderZYX);
    ASSERT_TRUE(lConverter.Apply(mT, mR, mS, &mStatus)) << mStatus.GetErrorString();
    EkzRotationOrder lZYX(EkzEuler::eOrderZYX);
    EkzVector4 lPrevious;
    for (int i = 0; i <= 30; ++i)
    {
        SCOPED_TRACE(i);
        const EkzTime lTime = Seconds(i / 30.0);
        const double lF = i / 30.0;
        EkzAMatrix lOld;
        // The old curves are linear, so their angles can be computed directly: sample 15 gives
        // (85, 35, -20), composed in XYZ order.
        lOld.SetR(EkzVector4(170.0 * lF, 10.0 + 50.0 * lF, -40.0 * lF, 0.0));
        const EkzVector4 lAngles = Values(mR, lTime, 0.0);
        EkzAMatrix lNew;
        lZYX.V2M(lNew, lAngles);
        ExpectMatrixNear(lNew, lOld, 1e-5);
        for (int c = 0; c < 3 && i > 0; ++c)
            EXPECT_LT(std::fabs(lAngles[c] - lPrevious[c]), 30.0) << c;
        lPrevious = lAngles;
    }
}

// Refusals and failures change nothing: no curve made by the call stays, the keys and the
// destination matrices are as they were.
TEST_F(EkzMatrixConverterNodeTest, FailuresLeaveTheNodesAsTheyWere)
{
    struct Case
    {
        double mPeriod;
        double mLastKey;
        const char* mMessage;
    };
    // The first case has a period of zero. The second is valid in itself, but over 1000 seconds it
    // would ask for about 1.4e11 samples, more than a 32-bit count can hold.
    const Case lCases[] = {{0.0, 1.0, "Bad time interval range"},
                           {1.0 / 141120000.0, 1000.0, "Bad time interval range"}};
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mLastKey);
        EkzAnimCurve* lX = Key(mR, 0, {{0.0, 5.0f}, {lCase.mLastKey, 6.0f}});
        MC lConverter;
        Configure(lConverter, true);
        // This has to follow Configure, which sets the usual period.
        lConverter.SetResamplingPeriod(Seconds(lCase.mPeriod));
        // A differing pivot makes the conversion necessary, so the refusal comes from the interval
        // and not from equal setups. It also shows whether a failed call leaves the destination
        // table altered.
        const EkzAMatrix lDest = Translation(0.0, 3.0, 0.0);
        lConverter.SetDestMatrix(MC::eRotationPivot, lDest);
        EXPECT_FALSE(lConverter.Apply(mT, mR, mS, &mStatus));
        EXPECT_EQ(std::string(mStatus.GetErrorString()), lCase.mMessage);
        EkzAMatrix lAfter;
        lConverter.GetDestMatrix(MC::eRotationPivot, lAfter);
        ExpectMatrixNear(lAfter, lDest, 0.0);
        EXPECT_EQ(CurveCount(mT), 0);
        EXPECT_EQ(CurveCount(mS), 0);
        EXPECT_EQ(CurveCount(mR), 1);
        EXPECT_EQ(Times(lX), TimesOf({0.0, lCase.mLastKey}));
        // The curve is taken off the channel so that the next case gets a new one from Key without
        // these keys.
        mR->DisconnectFromChannel(lX, 0u);
        lX->Destroy();
    }

    MC lConverter;
    EkzAnimCurve* lNine[9];
    for (EkzAnimCurve*& lCurve : lNine)
        lCurve = Curve({});
    EXPECT_FALSE(lConverter.Apply(lNine, 8, &mStatus));
    EXPECT_EQ(std::string(mStatus.GetErrorString()), "9 curves required");
    // The count is right now, so the null entry alone causes the failure.
    lNine[4] = nullptr;
    EXPECT_FALSE(lConverter.Apply(lNine, 9, &mStatus));
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_FALSE(lConverter.Apply(nullptr, mR, mS, &mStatus));
    EXPECT_FALSE(lConverter.NeedApply(mT, nullptr, mS, &mStatus));
}

// A node scaled to nothing for a moment: no value that is not finite reaches a key or a
// channel, and the hidden sample keeps the rotation before it.
TEST_F(EkzMatrixConverterNodeTest, ZeroScalingKeepsThePreviousRotation)
{
    Key(mR, 2, {{0.0, 0.0f}, {1.0, 90.0f}});
    // Scaling reaches zero at 0.5 seconds, exactly on sample 15, where no rotation can be read
    // from the matrix.
    for (unsigned int c = 0; c < 3; ++c)
        Key(mS, c, {{0.0, 1.0f}, {0.5, 0.0f}, {1.0, 1.0f}});
    MC lConverter;
    Configure(lConverter, false);
    lConverter.SetSourceMatrix(MC::eRotationPivot, Translation(1.0, 0.0, 0.0));
    lConverter.SetSourceMatrix(MC::eScalingPivot, Translation(0.0, 2.0, 0.0));
    ASSERT_TRUE(lConverter.Apply(mT, mR, mS, &mStatus)) << mStatus.GetErrorString();
    EkzAnimCurveNode* const lNodes[3] = {mT, mR, mS};
    for (EkzAnimCurveNode* lNode : lNodes)
        for (unsigned int c = 0; c < 3; ++c)
        {
            EXPECT_TRUE(std::isfinite(lNode->GetChannelValue<double>(c, 0.0)));
            EkzAnimCurve* lCurve = lNode->GetCurve(c);
            ASSERT_NE(lCurve, nullptr);
            // All nine curves are expected to carry a key for each sample, including translation
            // curves that did not exist before the call.
            ASSERT_EQ(lCurve->KeyGetCount(), 31);
            for (int k = 0; k < lCurve->KeyGetCount(); ++k)
                EXPECT_TRUE(std::isfinite(lCurve->KeyGetValue(k))) << c << " " << k;
        }
    EkzAnimCurve* lZ = mR->GetCurve(2u);
    // Sample 14 stands at 14 * 3 = 42 degrees. Sample 15 repeats that instead of 45, and sample 16
    // is back on the old motion at 48.
    EXPECT_FLOAT_EQ(lZ->KeyGetValue(15), lZ->KeyGetValue(14));
    EXPECT_NEAR(lZ->KeyGetValue(16), 48.0, 1e-3);
}

// The array form converts the given static values and hands back the first sample's.
TEST_F(EkzMatrixConverterNodeTest, NineCurvesWithValues)
{
    EkzAnimCurve* lCurves[9];
    for (EkzAnimCurve*& lCurve : lCurves)
        lCurve = Curve({});
    // The order is translation, rotation, scaling, three values each. The turn of 90 degrees about
    // the pivot becomes the translation (1, -1, 0), and the scaling passes through unchanged.
    double lValues[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 90.0, 2.0, 2.0, 2.0};
    MC lConverter;
    lConverter.SetSourceMatrix(MC::eRotationPivot, Translation(1.0, 0.0, 0.0));
    ASSERT_TRUE(lConverter.Apply(lCurves, lValues, &mStatus));
    const double lExpected[9] = {1.0, -1.0, 0.0, 0.0, 0.0, 90.0, 2.0, 2.0, 2.0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(lValues[i], lExpected[i], 1e-9) << i;
    // The form that takes a count instead of values also succeeds on curves without keys.
    EXPECT_TRUE(lConverter.Apply(lCurves, 9, &mStatus));
}

// Extracting against the very setup a sample was composed with gives the sample back.
TEST(EkzAnimCurveFilterMatrixConverterTest, ExtractionUndoesTheComposition)
{
    // Each case has two slots; where only one matrix is wanted, the same entry is given twice, so
    // the second call stores the same matrix again.
    struct Case
    {
        const char* mName;
        MC::EMatrixIndex mIndex[2];
        EkzAMatrix mMatrix[2];
    };
    const Case lCases[] = {
        {"pre-rotation", {MC::ePreRotate, MC::ePreRotate}, {Rotation(0.0, 0.0, 30.0), Rotation(0.0, 0.0, 30.0)}},
        {"post-rotation", {MC::ePostRotate, MC::ePostRotate}, {Rotation(10.0, 0.0, 0.0), Rotation(10.0, 0.0, 0.0)}},
        {"rotation pivot", {MC::eRotationPivot, MC::eRotationPivot},
         {Translation(1.0, 2.0, 0.0), Translation(1.0, 2.0, 0.0)}},
        {"scaling pivot and offset", {MC::eScalingPivot, MC::ePostTranslate},
         {Translation(0.0, 2.0, 1.0), Translation(3.0, 0.0, 0.0)}},
        {"pivot and pre-rotation", {MC::eRotationPivot, MC::ePreRotate},
         {Translation(1.0, 0.0, 0.0), Rotation(0.0, 45.0, 0.0)}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        MC lConverter;
        for (int m = 0; m < 2; ++m)
        {
            lConverter.SetSourceMatrix(lCase.mIndex[m], lCase.mMatrix[m]);
            lConverter.SetDestMatrix(lCase.mIndex[m], lCase.mMatrix[m]);
        }
        EkzAMatrix lGlobal;
        lConverter.ComputeTotalMatrix(lGlobal, lConverter.GetSourceCell(), Translation(0.5, -1.0, 2.0),
                                      Rotation(20.0, -30.0, 40.0), Scaling(1.0, 2.0, 3.0));
        // ExtractTransforms expects the destination matrices already inverted. The earlier tests
        // could skip this because their destination cells were identity.
        lConverter.GetDestCell().InverseMatrices();
        EkzVector4 lS, lR, lT;
        MC::ExtractTransforms(lS, lR, lT, lGlobal, lConverter.GetDestCell());
        const EkzVector4 lExpected[3] = {EkzVector4(1.0, 2.0, 3.0, 0.0), EkzVector4(20.0, -30.0, 40.0, 0.0),
                                         EkzVector4(0.5, -1.0, 2.0, 0.0)};
        const EkzVector4* lGot[3] = {&lS, &lR, &lT};
        for (int v = 0; v < 3; ++v)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR((*lGot[v])[c], lExpected[v][c], 1e-9) << v << "," << c;
    }
}

// A copy holds its own tables and rotation orders: it keeps the source's settings after the
// source is gone, and changing one leaves the other alone.
TEST_F(EkzMatrixConverterNodeTest, CopyOwnsItsTablesAndOrders)
{
    Key(mR, 0, {{0.0, 0.0f}, {1.0, 170.0f}});
    Key(mR, 1, {{0.0, 10.0f}, {1.0, 60.0f}});
    Key(mR, 2, {{0.0, 0.0f}, {1.0, -40.0f}});
    MC* lSource = new MC();
    Configure(*lSource, false);
    lSource->SetDestRotateOrder(EkzEuler::eOrderZYX);
    lSource->SetSourceMatrix(MC::ePostRotate, Rotation(0.0, 30.0, 0.0));
    lSource->SetStartTime(Seconds(0.5));
    MC lCopy(*lSource);
    // Changed after the copy was made: if both shared one table, the copy would now show this
    // translation instead of its 30-degree rotation.
    lSource->SetSourceMatrix(MC::ePostRotate, Translation(1.0, 0.0, 0.0));
    delete lSource;

    EXPECT_EQ(lCopy.GetStartTime(), Seconds(0.5));
    EkzAMatrix lStored;
    lCopy.GetSourceMatrix(MC::ePostRotate, lStored);
    ExpectMatrixNear(lStored, Rotation(0.0, 30.0, 0.0), 0.0);
    EXPECT_FALSE(lCopy.GetSourceCell().mAllIdentity);
    // With the post-rotation gone, the rotation order is the one setting left to convert, and the
    // open start time brings the keys before 0.5 seconds back into the span.
    lCopy.SetSourceMatrix(MC::ePostRotate, EkzAMatrix());
    lCopy.SetStartTime(EKZSDK_TIME_MINUS_INFINITE);
    ASSERT_TRUE(lCopy.Apply(mT, mR, mS, &mStatus)) << mStatus.GetErrorString();
    // The destination order came along: the curves now hold ZYX angles of the same rotation.
    EkzRotationOrder lZYX(EkzEuler::eOrderZYX);
    EkzAMatrix lOld;
    lOld.SetR(EkzVector4(170.0, 60.0, -40.0, 0.0));
    EkzAMatrix lNew;
    lZYX.V2M(lNew, Values(mR, Seconds(1.0), 0.0));
    ExpectMatrixNear(lNew, lOld, 1e-5);
}
