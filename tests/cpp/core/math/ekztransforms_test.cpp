/*
 * Checks the chain that turns a node's translation, rotation and scaling values into matrices and
 * back, together with its clamping limits, rotation orders and angle-wrapping helpers. Angles
 * become a local rotation, optionally between a pre-rotation and an inverse post-rotation; pivots
 * and offsets are summed into the local translation; the inherit type then decides how parent and
 * local scaling combine. Many cases compare bit for bit, so both the order of matrix products and
 * the signs of zeros matter. Others watch ownership: copies must outlive their source, and limits
 * come into being only when needed. Angles are in degrees.
 */
#include "ekzsdk/core/math/ekztransforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const double gNaN = std::numeric_limits<double>::quiet_NaN();

// With a tolerance of 0 this is an exact comparison that still takes 0.0 and -0.0 as equal; many
// calls below use it that way.
void ExpectNearV(const EkzVector4& pV, double pX, double pY, double pZ, double pW, double pTolerance = 1e-12)
{
    EXPECT_NEAR(pV[0], pX, pTolerance);
    EXPECT_NEAR(pV[1], pY, pTolerance);
    EXPECT_NEAR(pV[2], pZ, pTolerance);
    EXPECT_NEAR(pV[3], pW, pTolerance);
}

void ExpectNearMatrix(const EkzAMatrix& pA, const EkzAMatrix& pB, double pTolerance = 1e-12)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pA[r][c], pB[r][c], pTolerance) << r << "," << c;
    }
}

// A fresh matrix is the identity, so setting only its rotation gives a pure XYZ Euler rotation
// with no translation or scaling.
EkzAMatrix Rotation(double pX, double pY, double pZ)
{
    EkzAMatrix lM;
    lM.SetROnly(EkzVector4(pX, pY, pZ));
    return lM;
}

EkzAMatrix Scaling(double pX, double pY, double pZ)
{
    EkzAMatrix lM;
    lM.SetS(EkzVector4(pX, pY, pZ));
    return lM;
}
} // namespace

TEST(EkzLimits, ApplyClampsEnabledBoundsWithTheMaximumLast)
{
    // Each axis has its own minimum and maximum switch. A bound whose switch is off is still
    // stored, and must not affect the output.
    struct Case
    {
        bool mMinActive[3];
        bool mMaxActive[3];
        EkzDouble3 mMin;
        EkzDouble3 mMax;
        EkzDouble3 mIn;
        EkzDouble3 mOut;
    };
    const Case lCases[] = {
        // A minimum above its maximum: the maximum wins.
        {{true, false, false}, {true, false, false}, EkzDouble3(10, 0, 0), EkzDouble3(0, 0, 0), EkzDouble3(5, 5, 5),
         EkzDouble3(0, 5, 5)},
        {{false, false, false}, {false, false, false}, EkzDouble3(10, 10, 10), EkzDouble3(-10, -10, -10),
         EkzDouble3(5, 5, 5), EkzDouble3(5, 5, 5)},
        {{true, true, true}, {true, true, true}, EkzDouble3(-1, -2, -3), EkzDouble3(1, 2, 3), EkzDouble3(-5, 1, 9),
         EkzDouble3(-1, 1, 3)},
        {{false, true, false}, {false, false, true}, EkzDouble3(0, 4, 0), EkzDouble3(0, 0, -1), EkzDouble3(-7, 3, 2),
         EkzDouble3(-7, 4, -1)},
    };
    for (const Case& lCase : lCases)
    {
        EkzLimits lLimits;
        lLimits.SetMinActive(lCase.mMinActive[0], lCase.mMinActive[1], lCase.mMinActive[2]);
        lLimits.SetMaxActive(lCase.mMaxActive[0], lCase.mMaxActive[1], lCase.mMaxActive[2]);
        lLimits.SetMin(lCase.mMin);
        lLimits.SetMax(lCase.mMax);
        // The active flag is separate from the per-axis switches and stays off here, yet Apply
        // still clamps. In the first row 5 is raised to the minimum 10 and then lowered to the
        // maximum 0.
        EXPECT_FALSE(lLimits.GetActive());
        EXPECT_EQ(lLimits.Apply(lCase.mIn), lCase.mOut) << lCase.mIn[0];
    }

    // Only the active bit: nothing is clamped.
    EkzLimits lActiveOnly;
    lActiveOnly.SetActive(true);
    lActiveOnly.SetMax(EkzDouble3(-100, -100, -100));
    EXPECT_FALSE(lActiveOnly.GetAnyMinMaxActive());
    EXPECT_EQ(lActiveOnly.Apply(EkzDouble3(5, 6, 7)), EkzDouble3(5, 6, 7));

    // A NaN stays NaN.
    EkzLimits lNaN;
    // Both bounds are 0 and switched on, but comparisons with NaN are false, so neither clamp
    // replaces the value.
    lNaN.SetMinXActive(true);
    lNaN.SetMaxXActive(true);
    EXPECT_TRUE(std::isnan(lNaN.Apply(EkzDouble3(gNaN, 0, 0))[0]));
}

TEST(EkzLimits, FlagsAreIndependentBits)
{
    EkzLimits lLimits;
    EXPECT_FALSE(lLimits.GetAnyMinMaxActive());
    EXPECT_EQ(lLimits.GetMin(), EkzDouble3(0, 0, 0));
    lLimits.SetMinYActive(true);
    lLimits.SetMaxZActive(true);
    lLimits.SetActive(true);
    bool lX, lY, lZ;
    lLimits.GetMinActive(lX, lY, lZ);
    EXPECT_FALSE(lX);
    EXPECT_TRUE(lY);
    EXPECT_FALSE(lZ);
    lLimits.GetMaxActive(lX, lY, lZ);
    EXPECT_FALSE(lX);
    EXPECT_FALSE(lY);
    EXPECT_TRUE(lZ);
    EXPECT_TRUE(lLimits.GetAnyMinMaxActive());
    // Clearing one switch must not disturb the maximum switch or the active flag, which were set
    // beside it.
    lLimits.SetMinYActive(false);
    EXPECT_FALSE(lLimits.GetMinYActive());
    EXPECT_TRUE(lLimits.GetMaxZActive());
    EXPECT_TRUE(lLimits.GetActive());

    lLimits.SetMin(EkzDouble3(1, 2, 3));
    EkzLimits lCopy;
    lCopy = lLimits;
    EXPECT_TRUE(lCopy.GetMaxZActive());
    EXPECT_EQ(lCopy.GetMin(), EkzDouble3(1, 2, 3));
    // Going through a reference assigns the object to itself, which must leave its bounds intact.
    EkzLimits& lSelf = lCopy;
    lCopy = lSelf;
    EXPECT_EQ(lCopy.GetMin(), EkzDouble3(1, 2, 3));
}

TEST(EkzRotationOrder, SetOrderRefusesTheSphericOrder)
{
    // The constructor stores the spheric order as given, whereas SetOrder turns it, and a value
    // outside the enumeration such as -1, into XYZ. Code that needs the spheric order must
    // therefore construct with it.
    EkzRotationOrder lOrder(EkzEuler::eOrderSphericXYZ);
    EXPECT_EQ(lOrder.GetOrder(), EkzEuler::eOrderSphericXYZ);
    lOrder.SetOrder(EkzEuler::eOrderSphericXYZ);
    EXPECT_EQ(lOrder.GetOrder(), EkzEuler::eOrderXYZ);
    lOrder.SetOrder(EkzEuler::eOrderZYX);
    EXPECT_EQ(lOrder.GetOrder(), EkzEuler::eOrderZYX);
    lOrder.SetOrder(static_cast<EkzEuler::EOrder>(-1));
    EXPECT_EQ(lOrder.GetOrder(), EkzEuler::eOrderXYZ);
    EXPECT_EQ(EkzRotationOrder().GetOrder(), EkzEuler::eOrderXYZ);
}

TEST(EkzRotationOrder, AnglesRoundTripInEveryOrder)
{
    const EkzVector4 lAngles(10, 20, 30);
    // The loop relies on the order enumerators being consecutive, from XYZ to the spheric one. A
    // middle angle of 10, 20 or 30 degrees is far from gimbal lock, so each order has to give back
    // the same triple.
    for (int lValue = EkzEuler::eOrderXYZ; lValue <= EkzEuler::eOrderSphericXYZ; ++lValue)
    {
        EkzRotationOrder lOrder(static_cast<EkzEuler::EOrder>(lValue));
        EkzAMatrix lM;
        lOrder.V2M(lM, lAngles);
        // The 77 is a marker that shows whether M2V writes the fourth component.
        EkzVector4 lBack(0, 0, 0, 77);
        lOrder.M2V(lBack, lM);
        EXPECT_NEAR(lBack[0], 10, 1e-9) << lValue;
        EXPECT_NEAR(lBack[1], 20, 1e-9) << lValue;
        EXPECT_NEAR(lBack[2], 30, 1e-9) << lValue;
        // Only the XYZ path writes w.
        EXPECT_EQ(lBack[3], lValue == EkzEuler::eOrderXYZ ? 0.0 : 77.0) << lValue;
    }
}

TEST(EkzRotationOrder, OrderedAnglesAreAboutXYZRotatedInSequence)
{
    // ZXY: about Z first, then X, then Y, the angles still given as (about X, about Y, about Z).
    EkzRotationOrder lOrder(EkzEuler::eOrderZXY);
    EkzAMatrix lM;
    lOrder.V2M(lM, EkzVector4(10, 20, 30));
    // The rightmost factor acts first, so the product reads backwards from the order's name: Z,
    // then X, then Y.
    const EkzAMatrix lExpected = Rotation(0, 20, 0) * Rotation(10, 0, 0) * Rotation(0, 0, 30);
    ExpectNearMatrix(lM, lExpected);
}

TEST(EkzRotationOrder, OnlyXYZKeepsTheTranslation)
{
    EkzAMatrix lXYZ;
    lXYZ.SetTOnly(EkzVector4(1, 2, 3));
    EkzRotationOrder(EkzEuler::eOrderXYZ).V2M(lXYZ, EkzVector4(10, 20, 30));
    // XYZ replaces only the rotation in the target matrix, so a translation already there
    // survives. ZXY below writes a whole matrix and resets the translation to zero.
    ExpectNearV(lXYZ.GetT(), 1, 2, 3, 0, 0);
    EkzAMatrix lZXY;
    lZXY.SetTOnly(EkzVector4(1, 2, 3));
    EkzRotationOrder(EkzEuler::eOrderZXY).V2M(lZXY, EkzVector4(10, 20, 30));
    ExpectNearV(lZXY.GetT(), 0, 0, 0, 0, 0);
    // The spheric order keeps translation and scaling.
    EkzAMatrix lSpheric(EkzVector4(1, 2, 3), EkzVector4(0, 0, 0), EkzVector4(2, 2, 2));
    EkzRotationOrder(EkzEuler::eOrderSphericXYZ).V2M(lSpheric, EkzVector4(10, 20, 30));
    ExpectNearV(lSpheric.GetT(), 1, 2, 3, 0, 1e-12);
    ExpectNearV(lSpheric.GetS(), 2, 2, 2, 0, 1e-12);
}

TEST(EkzRotationOrder, SphericAnglesMatchTheQuaternionForm)
{
    EkzAMatrix lM;
    EkzRotationOrder(EkzEuler::eOrderSphericXYZ).V2M(lM, EkzVector4(10, 20, 30));
    EkzQuaternion lQ;
    lQ.ComposeSphericalXYZ(EkzVector4(10, 20, 30));
    EkzAMatrix lExpected;
    lExpected.SetQOnly(lQ);
    ExpectNearMatrix(lM, lExpected, 1e-12);

    // A half turn of the X axis onto itself reads as 180, 180, 180.
    EkzAMatrix lFlipped;
    // Half a turn about Z sends the X axis to its opposite. There lM[0][0] + 1 vanishes, the
    // shortest rotation between the two axes is undefined, and the fixed triple is returned
    // instead, with w left at 5.
    lFlipped.SetROnly(EkzVector4(0, 0, 180));
    EkzVector4 lAngles(1, 1, 1, 5);
    EkzRotationOrder(EkzEuler::eOrderSphericXYZ).M2V(lAngles, lFlipped);
    ExpectNearV(lAngles, 180, 180, 180, 5, 0);

    EkzVector4 lOut(9, 9, 9, 9);
    // For the spheric order the reference is ignored: the input is copied through, w included,
    // even though 400 is more than a full turn away.
    EXPECT_FALSE(EkzRotationOrder(EkzEuler::eOrderSphericXYZ).V2VRef(lOut, EkzVector4(1, 2, 3, 4), EkzVector4(400, 0, 0)));
    ExpectNearV(lOut, 1, 2, 3, 4, 0);
}

// The spheric decomposition written out step by step; (10, 1, 17) and (10, 2, 4) are inputs whose
// last bits depend on squaring s.y and s.z before multiplying them.
TEST(EkzRotationOrder, SphericMatrixToAnglesFollowsTheFormulaToTheLastBit)
{
    // All three rows must stay on the general path. For (10, 2, 4) the squared half-angle sines
    // are about 0.000305 and 0.00122, so lG is about 3.7e-7, above the 1e-10 asserted below.
    const EkzVector4 lTable[] = {EkzVector4(10, 1, 17), EkzVector4(10, 2, 4), EkzVector4(-50, 30, 60)};
    for (const EkzVector4& lAngles : lTable)
    {
        EkzRotationOrder lOrder(EkzEuler::eOrderSphericXYZ);
        EkzAMatrix lM;
        lOrder.V2M(lM, lAngles);

        // The matrix's first row is the image of the X axis, so lS is the shortest rotation from X
        // to it, before normalising.
        double lS[4] = {0, -lM[0][2], lM[0][1], lM[0][0] + 1};
        const double lSLength = sqrt(lS[0] * lS[0] + lS[1] * lS[1] + lS[2] * lS[2] + lS[3] * lS[3]);
        for (double& lValue : lS)
            lValue = lValue / lSLength;
        const double lSquareY = lS[1] * lS[1];
        const double lSquareZ = lS[2] * lS[2];
        const double lG = lSquareY * lSquareZ;
        ASSERT_GT(lG, 1e-10);
        // Algebraically this is the factor that undoes the normalising of the tilt, but the
        // operations are grouped as (1 - root) * 0.5 / lG. Grouping them as 0.5 / lG * (1 - root)
        // can round differently and miss the exact comparison.
        const double lL = sqrt((1 - sqrt(1 - 4 * lG)) * 0.5 / lG);

        // r = conjugate(s) * GetQ(M), conjugate on the left, then normalised.
        const EkzQuaternion lQ = lM.GetQ();
        // Taking the tilt lS off the full rotation from the left leaves only the turn about X.
        const double lPx = -lS[0], lPy = -lS[1], lPz = -lS[2], lPw = lS[3];
        double lR[4] = {lPw * lQ[0] + lPx * lQ[3] + lPy * lQ[2] - lPz * lQ[1],
                        lPw * lQ[1] - lPx * lQ[2] + lPy * lQ[3] + lPz * lQ[0],
                        lPw * lQ[2] + lPx * lQ[1] - lPy * lQ[0] + lPz * lQ[3],
                        lPw * lQ[3] - lPx * lQ[0] - lPy * lQ[1] - lPz * lQ[2]};
        const double lRLength = sqrt(lR[0] * lR[0] + lR[1] * lR[1] + lR[2] * lR[2] + lR[3] * lR[3]);
        for (double& lValue : lR)
            lValue = lValue / lRLength;

        EkzVector4 lResult(0, 0, 0, 6);
        lOrder.M2V(lResult, lM);
        // For a pure X turn the two arguments are the sine and cosine of the whole angle, hence a
        // plain radians-to-degrees factor here. The asin results below are half angles and need
        // twice that factor.
        EXPECT_EQ(lResult[0], atan2(2 * (lR[1] * lR[2] + lR[3] * lR[0]), 2 * (0.5 - lR[0] * lR[0] - lR[2] * lR[2])) *
                                  57.29577951308232)
            << lAngles[2];
        EXPECT_EQ(lResult[1], asin(lL * lS[1]) * 114.59155902616465) << lAngles[2];
        EXPECT_EQ(lResult[2], asin(lL * lS[2]) * 114.59155902616465) << lAngles[2];
        EXPECT_EQ(lResult[3], 6.0);
    }
}

TEST(EkzTransformAngles, WrappingHelpers)
{
    const struct
    {
        double mAngle;
        double mReference;
        double mResult;
    } lNearest[] = {
        {10, 350, 370}, {10, -170, 10}, {10, 190, 10}, {10, 191, 370}, {0, -350, -360}, {720, 0, 0}, {45, 45, 45},
    };
    for (const auto& lCase : lNearest)
        EXPECT_EQ(EkzRot1to2(lCase.mAngle, lCase.mReference), lCase.mResult) << lCase.mAngle << " " << lCase.mReference;

    const struct
    {
        double mAngle;
        double mResult;
    } lWrap[] = {{-30, 330}, {720, 0}, {359.5, 359.5}, {-720, 0}, {725, 5}};
    for (const auto& lCase : lWrap)
        EXPECT_EQ(EkzGet0to360(lCase.mAngle), lCase.mResult) << lCase.mAngle;
}

TEST(EkzTransformAngles, ContinuousRotationStaysNearTheReference)
{
    EkzVector4 lResult(0, 0, 0, 42);
    // The return value tells whether the flipped triple was chosen. Here 0 only gains a full turn,
    // to 360, so it is false; the fourth component keeps its 42.
    EXPECT_FALSE(EkzGetContinuousRotation(lResult, EkzVector4(0, 0, 0), EkzVector4(350, 0, 0)));
    ExpectNearV(lResult, 360, 0, 0, 42, 0);

    // The equivalent flipped triple is nearer.
    EXPECT_TRUE(EkzGetContinuousRotation(lResult, EkzVector4(10, 170, 10), EkzVector4(190, 10, 190)));
    ExpectNearV(lResult, 190, 10, 190, 42, 0);
    EXPECT_NEAR((Rotation(10, 170, 10).Compare(Rotation(190, 10, 190), 1e-12)), 0, 0);

    const int lOrder[3] = {2, 0, 1};
    // A null axis order gives false and writes nothing, so lResult still holds the previous
    // triple.
    EXPECT_FALSE(EkzGetContinuousRotation(lResult, EkzVector4(0, 0, 0), EkzVector4(0, 0, 0), nullptr));
    ExpectNearV(lResult, 190, 10, 190, 42, 0);
    EXPECT_FALSE(EkzGetContinuousRotation(lResult, EkzVector4(0, 0, 10), EkzVector4(0, 0, -350), lOrder));
    ExpectNearV(lResult, 0, 0, -350, 42, 0);

    // The result may be the rotation itself.
    EkzVector4 lSame(0, 0, 0);
    // With input and output the same object, each component must be read before it is overwritten.
    EkzGetContinuousRotation(lSame, lSame, EkzVector4(350, 0, 0));
    ExpectNearV(lSame, 360, 0, 0, 0, 0);
}

TEST(EkzTransformAngles, GimbalLockSharesTheOffsetBetweenFirstAndThirdAngles)
{
    // Y at 90 in XYZ: only x - z matters, so both move by the same amount.
    EkzVector4 lResult;
    // x - z is 20 in both triples, so moving x and z down by 5 reaches the reference without
    // changing the rotation.
    EkzGetContinuousRotation(lResult, EkzVector4(30, 90, 10), EkzVector4(25, 90, 5));
    ExpectNearV(lResult, 25, 90, 5, 0, 1e-12);
    ExpectNearMatrix(Rotation(lResult[0], lResult[1], lResult[2]), Rotation(30, 90, 10), 1e-12);

    // Y at -90 (270): only x + z matters.
    EkzGetContinuousRotation(lResult, EkzVector4(30, -90, 10), EkzVector4(20, -90, 20));
    ExpectNearV(lResult, 20, -90, 20, 0, 1e-12);
    ExpectNearMatrix(Rotation(lResult[0], lResult[1], lResult[2]), Rotation(30, -90, 10), 1e-12);

    // An odd order flips the rule: XZY with Z (its second axis) at 90.
    EkzRotationOrder lXZY(EkzEuler::eOrderXZY);
    EkzAMatrix lBefore, lAfter;
    lXZY.V2M(lBefore, EkzVector4(30, 10, 90));
    // The sum of X and Y, 30 + 10 = 20 + 20, is what has to stay constant at +90 in this order,
    // whereas XYZ keeps the difference at +90. Applying the XYZ rule here would change the
    // rotation.
    EXPECT_FALSE(lXZY.V2VRef(lResult, EkzVector4(30, 10, 90), EkzVector4(20, 20, 90)));
    ExpectNearV(lResult, 20, 20, 90, 0, 1e-12);
    lXZY.V2M(lAfter, lResult);
    ExpectNearMatrix(lAfter, lBefore, 1e-12);
}

TEST(EkzTransform, OffsetAndPivotBitsFollowXYZ)
{
    EkzTransform lTransform;
    EXPECT_FALSE(lTransform.HasROffset());
    lTransform.SetROffset(EkzVector4(0, 0, 0, 5));
    EXPECT_FALSE(lTransform.HasROffset());
    // NaN differs from zero, so it counts as a set pivot.
    lTransform.SetRPivot(EkzVector4(0, gNaN, 0));
    EXPECT_TRUE(lTransform.HasRPivot());
    lTransform.SetSOffset(EkzVector4(0, 0, -1));
    EXPECT_TRUE(lTransform.HasSOffset());
    lTransform.SetSPivot(EkzVector4(1, 0, 0));
    EXPECT_TRUE(lTransform.HasSPivot());
    // Setting zeros is how a pivot is cleared; the flag follows the latest value.
    lTransform.SetSPivot(EkzVector4(0, 0, 0));
    EXPECT_FALSE(lTransform.HasSPivot());
    EXPECT_EQ(lTransform.GetInheritType(), EkzTransform::eInheritRrSs);
    EXPECT_FALSE(lTransform.GetRotationSpaceForLimitOnly());
    EXPECT_EQ(lTransform.GetRotationOrder().GetOrder(), EkzEuler::eOrderXYZ);

    // As with the pivots, a non-zero w alone does not make a pre-rotation count as set.
    lTransform.SetPreRM(EkzVector4(0, 0, 0, 9));
    EXPECT_FALSE(lTransform.HasPreRM());
    lTransform.SetPostRM(EkzVector4(0, 0, 1));
    EXPECT_TRUE(lTransform.HasPostRM());
    lTransform.SetPostRM(EkzVector4());
    EXPECT_FALSE(lTransform.HasPostRM());
}

TEST(EkzTransform, SumPivotsFollowsEveryPivotAndOffset)
{
    const EkzAMatrix lRM = Rotation(10, 20, 30);
    const EkzAMatrix lSM = Scaling(2, 3, 4);
    const EkzVector4 lSPivot(1, 2, 3, 0.5), lSOffset(-1, 0.5, 2, 0.25), lRPivot(4, -2, 1, 2), lROffset(0.1, 0.2, 0.3, 4);

    EkzTransform lTransform;
    lTransform.SetSPivot(lSPivot);
    lTransform.SetSOffset(lSOffset);
    lTransform.SetRPivot(lRPivot);
    lTransform.SetROffset(lROffset);
    // The sevens must be overwritten, because x, y, z start from zero, while w is an input that
    // the sum builds on. The expected vector therefore starts at (0, 0, 0, 1).
    EkzVector4 lSum(7, 7, 7, 1);
    lTransform.SumPivots(lSum, lRM, lSM);

    EkzVector4 lExpected(0, 0, 0, 1);
    // Only x, y, z of the scaling pivot take part, not its w. The pivot gives (-1, -4, -9), adding
    // the scaling offset gives (-2, -3.5, -7), and subtracting the rotation pivot gives (-6, -1.5,
    // -8), which is then rotated.
    lExpected[0] = (1 - lSM[0][0]) * lSPivot[0];
    lExpected[1] = (1 - lSM[1][1]) * lSPivot[1];
    lExpected[2] = (1 - lSM[2][2]) * lSPivot[2];
    lExpected += lSOffset;
    lExpected -= lRPivot;
    lExpected = lRM.MultT(lExpected);
    lExpected = lRPivot + lExpected;
    lExpected += lROffset;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lSum[i], lExpected[i]) << i;

    // Without a rotation pivot the scaling part still turns with the rotation.
    EkzTransform lScalingOnly;
    lScalingOnly.SetSOffset(lSOffset);
    EkzVector4 lScaled;
    lScalingOnly.SumPivots(lScaled, lRM, lSM);
    // No scaling pivot is set, so lSM adds nothing and the rotated scaling offset is the whole
    // sum.
    const EkzVector4 lTurned = lRM.MultT(EkzVector4(0, 0, 0, 0) + lSOffset);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lScaled[i], lTurned[i]) << i;

    // A rotation offset with zero x, y, z is not set, so its w is not added either.
    EkzTransform lWOnly;
    lWOnly.SetROffset(EkzVector4(0, 0, 0, 5));
    EkzVector4 lNone(1, 1, 1, 3);
    lWOnly.SumPivots(lNone, lRM, lSM);
    ExpectNearV(lNone, 0, 0, 0, 3, 0);
    lWOnly.SetROffset(EkzVector4(1, 0, 0, 5));
    // Once x makes the offset count as set, its w joins in: 3 + 5 = 8. x is 1, since x, y, z
    // restart at zero on each call.
    lWOnly.SumPivots(lNone, lRM, lSM);
    ExpectNearV(lNone, 1, 0, 0, 8, 0);
}

TEST(EkzTransform, LocalTranslationRoundTrip)
{
    EkzTransform lTransform;
    lTransform.SetRPivot(EkzVector4(1, 2, 3));
    lTransform.SetSPivot(EkzVector4(-1, 0, 2));
    lTransform.SetROffset(EkzVector4(0.5, 0, 0));
    const EkzAMatrix lRM = Rotation(0, 0, 90);
    const EkzAMatrix lSM = Scaling(2, 2, 2);
    const EkzVector4 lT(10, 20, 30, 1);
    EkzVector4 lLT, lBack;
    // Here the pivots sum to about (3.5, 2, -2): scaling about its pivot gives (1, 0, -2), less
    // the rotation pivot (0, -2, -5), turned about Z (2, 0, -5), then pivot and offset are added
    // back. The local translation is thus about (13.5, 22, 28).
    lTransform.DoF2LT(lLT, lT, lRM, lSM);
    EkzVector4 lSum;
    lTransform.SumPivots(lSum, lRM, lSM);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lLT[i], lT[i] + lSum[i]);
    // The way back subtracts the same sum, so it needs the same rotation and scaling matrices as
    // the way there.
    lTransform.LT2DoF(lBack, lLT, lRM, lSM);
    ExpectNearV(lBack, 10, 20, 30, 1, 1e-12);
}

TEST(EkzTransform, RotationSpaceIsUsedOnlyWithActiveRotationLimits)
{
    const EkzVector4 lAngles(10, 20, 30);
    EkzTransform lTransform;
    lTransform.SetPreRM(EkzVector4(90, 0, 0));
    lTransform.SetPostRM(EkzVector4(0, 45, 0));
    lTransform.GetRotationOrder().SetOrder(EkzEuler::eOrderZYX);

    // Inactive limits: plain XYZ, no pre- or post-rotation.
    EkzAMatrix lPlain;
    // With the rotation limits inactive, the chosen ZYX order is ignored too, not just the pre-
    // and post-rotation.
    lTransform.DoF2LRM(lPlain, lAngles);
    EXPECT_EQ(lPlain.Compare(Rotation(10, 20, 30), 0.0), 0);
    EkzVector4 lPlainBack;
    lTransform.LRM2DoF(lPlainBack, lPlain);
    ExpectNearV(lPlainBack, 10, 20, 30, 0, 1e-9);

    lTransform.GetRotationLimits().SetActive(true);
    EkzAMatrix lSpace;
    lTransform.DoF2LRM(lSpace, lAngles);
    EkzAMatrix lEuler;
    EkzRotationOrder(EkzEuler::eOrderZYX).V2M(lEuler, lAngles);
    // The post-rotation enters inverted and on the right, so it acts on a point first. The
    // grouping matters because the result is compared exactly.
    const EkzAMatrix lExpected = (Rotation(90, 0, 0) * lEuler) * Rotation(0, 45, 0).Inverse();
    EXPECT_EQ(lSpace.Compare(lExpected, 0.0), 0);
    EkzVector4 lBack;
    lTransform.LRM2DoF(lBack, lSpace);
    ExpectNearV(lBack, 10, 20, 30, 0, 1e-9);

    // For limits only: the plain path unless the caller asks for limits.
    lTransform.SetRotationSpaceForLimitOnly(true);
    EkzAMatrix lNotForLimit;
    lTransform.DoF2LRM(lNotForLimit, lAngles);
    EXPECT_EQ(lNotForLimit.Compare(Rotation(10, 20, 30), 0.0), 0);
    EkzAMatrix lForLimit;
    // The third argument states that the caller is working on limits, which brings the full
    // rotation space back.
    lTransform.DoF2LRM(lForLimit, lAngles, true);
    EXPECT_EQ(lForLimit.Compare(lExpected, 0.0), 0);
}

TEST(EkzTransform, CopiesHoldTheirOwnRotationSpace)
{
    const EkzVector4 lAngles(10, 20, 30);
    EkzAMatrix lExpected;
    // The source lives on the heap so that it can be destroyed before the copies are used.
    EkzTransform* lOriginal = new EkzTransform;
    lOriginal->SetPreRM(EkzVector4(90, 0, 0));
    lOriginal->SetPostRM(EkzVector4(0, 45, 0));
    lOriginal->GetRotationLimits().SetActive(true);
    lOriginal->DoF2LRM(lExpected, lAngles);

    EkzTransform lCopy(*lOriginal);
    EkzTransform lAssigned;
    // The target already has a pre-rotation of its own, which the assignment has to replace.
    lAssigned.SetPreRM(EkzVector4(0, 0, 5));
    lAssigned = *lOriginal;
    // The original's matrices go with it; the copies keep theirs.
    delete lOriginal;
    for (EkzTransform* lTransform : {&lCopy, &lAssigned})
    {
        EkzAMatrix lLRM;
        lTransform->DoF2LRM(lLRM, lAngles);
        EXPECT_EQ(lLRM.Compare(lExpected, 0.0), 0);
    }
    // Changing one copy leaves the other as it was.
    lCopy.SetPreRM(EkzVector4(0, 30, 0));
    EkzAMatrix lLRM;
    lAssigned.DoF2LRM(lLRM, lAngles);
    EXPECT_EQ(lLRM.Compare(lExpected, 0.0), 0);
    lCopy.DoF2LRM(lLRM, lAngles);
    EXPECT_NE(lLRM.Compare(lExpected, 0.0), 0);
}

TEST(EkzTransform, LimitsAreMadeOnFirstUseWithTheScalingMaximumSetBefore)
{
    EkzTransform lTransform;
    // The const reference reads limits without creating them; the non-const getters create them on
    // first use. A stray read through lTransform would spoil the HasLimits checks.
    const EkzTransform& lRead = lTransform;
    EXPECT_FALSE(lRead.GetRotationLimits().GetActive());
    EXPECT_EQ(lRead.GetScalingLimits().GetMax()[0], 0.0);
    EXPECT_FALSE(lTransform.HasLimits());

    // Zero and one are kept without limits of their own; anything else, a negative zero
    // included, makes them and is kept to the bit.
    struct Case
    {
        EkzDouble3 mMax;
        bool mMakes;
    };
    const Case kCases[] = {{EkzDouble3(1, 1, 1), false},
                           {EkzDouble3(0, 0, 0), false},
                           {EkzDouble3(1, 1, 2), true},
                           {EkzDouble3(0, -0.0, 0), true},
                           {EkzDouble3(gNaN, 1, 1), true}};
    for (const Case& lCase : kCases)
    {
        EkzTransform lCaseTransform;
        // Starting from ones gives the second call a value to replace, so a maximum of zero has to
        // overwrite it rather than match the default.
        lCaseTransform.SetScalingLimitsMax(EkzDouble3(1, 1, 1));
        lCaseTransform.SetScalingLimitsMax(lCase.mMax);
        EXPECT_EQ(lCaseTransform.HasLimits(), lCase.mMakes)
            << lCase.mMax[0] << lCase.mMax[1] << lCase.mMax[2];
        const EkzDouble3 lMax = static_cast<const EkzTransform&>(lCaseTransform).GetScalingLimits().GetMax();
        // Comparing bytes tells -0.0 from 0.0 and lets NaN match itself, neither of which == does.
        EXPECT_EQ(std::memcmp(&lMax, &lCase.mMax, sizeof(lMax)), 0);
        // This non-const getter creates the limits, and the scaling maximum kept aside must move
        // into them unchanged. The translation maximum below stays 0, so the value goes to the
        // scaling limits alone.
        const EkzDouble3 lMade = lCaseTransform.GetScalingLimits().GetMax();
        EXPECT_EQ(std::memcmp(&lMade, &lCase.mMax, sizeof(lMade)), 0);
        EXPECT_TRUE(lCaseTransform.HasLimits());
        EXPECT_EQ(lCaseTransform.GetTranslationLimits().GetMax()[0], 0.0);
    }

    // Made, they hold what is set; the scaling maximum no longer goes to the side.
    lTransform.SetScalingLimitsMax(EkzDouble3(1, 1, 1));
    lTransform.GetRotationLimits().SetActive(true);
    EXPECT_TRUE(lTransform.HasLimits());
    EXPECT_TRUE(lRead.GetRotationLimits().GetActive());
    // Creating limits through the rotation getter must not lose the scaling maximum of 1 that was
    // set earlier.
    EXPECT_EQ(lRead.GetScalingLimits().GetMax()[2], 1.0);
    lTransform.SetScalingLimitsMax(EkzDouble3(0, 0, 0));
    EXPECT_EQ(lRead.GetScalingLimits().GetMax()[2], 0.0);
}

TEST(EkzTransform, AssignedLimitsKeepTheirAddressAndTakeTheOthersValues)
{
    EkzTransform lWithLimits;
    lWithLimits.GetTranslationLimits().SetMinXActive(true);
    lWithLimits.GetTranslationLimits().SetMin(EkzDouble3(-1, -2, -3));
    EkzTransform lUnitMax;
    lUnitMax.SetScalingLimitsMax(EkzDouble3(1, 1, 1));

    EkzTransform lTarget;
    // These pointers are held across both assignments below, so assigning has to fill the existing
    // limits in place rather than replace them.
    EkzLimits* lTranslation = &lTarget.GetTranslationLimits();
    EkzLimits* lScaling = &lTarget.GetScalingLimits();
    // The source never activates its scaling limits, so this flag has to be gone after the
    // assignment.
    lScaling->SetActive(true);

    lTarget = lWithLimits;
    EXPECT_EQ(&lTarget.GetTranslationLimits(), lTranslation);
    EXPECT_TRUE(lTranslation->GetMinXActive());
    EXPECT_EQ(lTranslation->GetMin()[2], -3.0);
    EXPECT_FALSE(lScaling->GetActive());

    // From a transform without limits: its defaults, the scaling maximum it holds aside included.
    lTarget = lUnitMax;
    EXPECT_EQ(&lTarget.GetScalingLimits(), lScaling);
    EXPECT_FALSE(lTranslation->GetMinXActive());
    EXPECT_EQ(lTranslation->GetMin()[2], 0.0);
    EXPECT_EQ(lScaling->GetMax()[0], 1.0);

    // Copies of a transform without limits make none, and read what it reads.
    EkzTransform lCopy(lUnitMax);
    EXPECT_FALSE(lCopy.HasLimits());
    EXPECT_EQ(lCopy.GetScalingLimits().GetMax()[1], 1.0);
    EkzTransform lCopyWith(lWithLimits);
    // Changing the source after copying shows that the copy holds limits of its own.
    lWithLimits.GetTranslationLimits().SetMinXActive(false);
    EXPECT_TRUE(lCopyWith.GetTranslationLimits().GetMinXActive());
}

TEST(EkzTransform, CopiesAndAssignmentsOfEveryMixOfLimitsReadAsTheSource)
{
    // What a transform may hold: no limits, translation or rotation limits only, scaling limits
    // only, a scaling maximum of one aside, or all of them.
    auto Make = [](int pKind, EkzTransform& pTransform)
    {
        // Kind 0 matches none of these conditions and stays as constructed. Kinds 2 and 4 share
        // the scaling minimum, whose -0.0 only a byte comparison can verify.
        if (pKind == 1)
            pTransform.GetRotationLimits().SetMax(EkzDouble3(1, 2, 3));
        if (pKind == 2 || pKind == 4)
        {
            pTransform.GetScalingLimits().SetMinActive(true, false, true);
            pTransform.GetScalingLimits().SetMin(EkzDouble3(0.5, -0.0, 4));
        }
        if (pKind == 3)
            pTransform.SetScalingLimitsMax(EkzDouble3(1, 1, 1));
        if (pKind == 4)
        {
            pTransform.GetTranslationLimits().SetActive(true);
            // By now the scaling limits exist, so this maximum is stored in them, unlike the value
            // set aside for kind 3.
            pTransform.SetScalingLimitsMax(EkzDouble3(7, 8, 9));
        }
    };
    // Bounds are compared as bytes so that signs of zero count; the switches are read out into
    // arrays first because they are only reachable through getters.
    auto Same = [](const EkzLimits& pA, const EkzLimits& pB)
    {
        const EkzDouble3 lMinA = pA.GetMin(), lMinB = pB.GetMin(), lMaxA = pA.GetMax(), lMaxB = pB.GetMax();
        bool lA[3], lB[3], lC[3], lD[3];
        pA.GetMinActive(lA[0], lA[1], lA[2]);
        pB.GetMinActive(lB[0], lB[1], lB[2]);
        pA.GetMaxActive(lC[0], lC[1], lC[2]);
        pB.GetMaxActive(lD[0], lD[1], lD[2]);
        return pA.GetActive() == pB.GetActive() && std::memcmp(&lMinA, &lMinB, sizeof(lMinA)) == 0 &&
               std::memcmp(&lMaxA, &lMaxB, sizeof(lMaxA)) == 0 && std::memcmp(lA, lB, sizeof(lA)) == 0 &&
               std::memcmp(lC, lD, sizeof(lC)) == 0;
    };
    // Both parameters are const, so the getters called here cannot create limits and change what
    // is being compared.
    auto ExpectReadsAs = [&](const EkzTransform& pTransform, const EkzTransform& pSource)
    {
        EXPECT_TRUE(Same(pTransform.GetTranslationLimits(), pSource.GetTranslationLimits()));
        EXPECT_TRUE(Same(pTransform.GetRotationLimits(), pSource.GetRotationLimits()));
        EXPECT_TRUE(Same(pTransform.GetScalingLimits(), pSource.GetScalingLimits()));
    };
    for (int lFrom = 0; lFrom < 5; ++lFrom)
    {
        EkzTransform lSource;
        Make(lFrom, lSource);
        const EkzTransform& lRead = lSource;
        {
            SCOPED_TRACE(::testing::Message() << "copy of " << lFrom);
            const EkzTransform lCopy(lSource);
            ExpectReadsAs(lCopy, lRead);
            // Copying must neither create limits for a source that has none nor drop those it has.
            EXPECT_EQ(lCopy.HasLimits(), lSource.HasLimits());
        }
        for (int lTo = 0; lTo < 5; ++lTo)
        {
            SCOPED_TRACE(::testing::Message() << lFrom << " assigned over " << lTo);
            EkzTransform lTarget;
            Make(lTo, lTarget);
            // The HasLimits test comes first because the non-const getter would otherwise create
            // limits and turn a target without any into a different case.
            const EkzLimits* lTranslation = lTarget.HasLimits() ? &lTarget.GetTranslationLimits() : nullptr;
            // Only kinds 2 and 4 made scaling limits through their getter; calling it for another
            // kind could create them and alter the mix.
            const EkzLimits* lScaling = lTo == 2 || lTo == 4 ? &lTarget.GetScalingLimits() : nullptr;
            lTarget = lSource;
            ExpectReadsAs(lTarget, lRead);
            // Limits made before stay where they were; the copy holds its own.
            if (lTranslation)
            {
                EXPECT_EQ(&lTarget.GetTranslationLimits(), lTranslation);
            }
            if (lScaling)
            {
                EXPECT_EQ(&lTarget.GetScalingLimits(), lScaling);
            }
            if (lFrom == 2 || lFrom == 4)
            {
                // Before this write the source's first scaling maximum is 0 for kind 2 and 7 for
                // kind 4, so reading -1 there would mean the two share storage.
                lTarget.GetScalingLimits().SetMax(EkzDouble3(-1, -1, -1));
                EXPECT_NE(lRead.GetScalingLimits().GetMax()[0], -1.0);
            }
        }
    }
}

TEST(EkzTransform, PivotVectorsGoWithCopiesAndClearedOnesStayCleared)
{
    const EkzAMatrix lRM = Rotation(10, 20, 30);
    const EkzAMatrix lSM = Scaling(2, 3, 4);
    EkzTransform lOriginal;
    lOriginal.SetRPivot(EkzVector4(1, 2, 3));
    lOriginal.SetSOffset(EkzVector4(-1, 0, 2));
    EkzVector4 lExpected;
    lOriginal.SumPivots(lExpected, lRM, lSM);

    EkzTransform lCopy(lOriginal);
    EkzTransform lAssigned;
    // The source has no rotation offset, so the assignment must clear this one as well as bring in
    // the other vectors.
    lAssigned.SetROffset(EkzVector4(5, 5, 5));
    lAssigned = lOriginal;
    // Cleared and set again on the original only.
    lOriginal.SetRPivot(EkzVector4());
    lOriginal.SetSOffset(EkzVector4(7, 7, 7));
    for (EkzTransform* lTransform : {&lCopy, &lAssigned})
    {
        EXPECT_FALSE(lTransform->HasROffset());
        EkzVector4 lSum;
        lTransform->SumPivots(lSum, lRM, lSM);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lSum[i], lExpected[i]) << i;
    }
    EkzVector4 lSum;
    lOriginal.SumPivots(lSum, lRM, lSM);
    // With the rotation pivot cleared, the original's sum is just its new scaling offset turned by
    // the rotation.
    const EkzVector4 lTurned = lRM.MultT(EkzVector4(7, 7, 7, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lSum[i], lTurned[i]) << i;

    // Assigned from a transform with no vector set, nothing is left set.
    lAssigned = EkzTransform();
    // lSum still holds the previous sum, so the zeros also show that x, y, z are rewritten when no
    // pivot or offset is set.
    lAssigned.SumPivots(lSum, lRM, lSM);
    ExpectNearV(lSum, 0, 0, 0, 0, 0);
    EXPECT_FALSE(lAssigned.HasRPivot() || lAssigned.HasSOffset());
}

TEST(EkzTransform, UnsetAndClearedRotationsReadAsTheIdentityRotation)
{
    EkzTransform::RotationSpace lSpace;
    // The matrices start with translation, rotation and scaling in them, so the reads below must
    // write every element and not only the rotation block.
    EkzAMatrix lPre(EkzVector4(1, 2, 3), EkzVector4(4, 5, 6), EkzVector4(2, 2, 2));
    EkzAMatrix lPost = lPre;
    lSpace.GetPreRM(lPre);
    lSpace.GetPostRM(lPost);
    EXPECT_EQ(lPre.Compare(EkzAMatrix(), 0.0), 0);
    EXPECT_EQ(lPost.Compare(EkzAMatrix(), 0.0), 0);

    // A zero rotation, set on its own or after another, no longer applies and reads as the
    // matrix it makes, to the sign of every zero.
    const EkzVector4 lZeros[] = {EkzVector4(), EkzVector4(-0.0, 0.0, -0.0), EkzVector4(0.0, -0.0, 0.0, 5.0)};
    for (const EkzVector4& lZero : lZeros)
    {
        EkzAMatrix lExpected;
        // The expected matrix is built from the same signed zeros, since a negative zero angle can
        // leave a negative zero among the elements.
        lExpected.SetROnly(lZero);
        for (const bool lAfterAnother : {false, true})
        {
            EkzTransform::RotationSpace lZeroed;
            // Clearing an earlier rotation has to give the same bytes as never having set one, so
            // both routes are tried.
            if (lAfterAnother)
                lZeroed.SetPostRM(EkzVector4(0, 0, 40));
            lZeroed.SetPostRM(lZero);
            EXPECT_FALSE(lZeroed.HasPostRM());
            lZeroed.GetPostRM(lPost);
            EXPECT_EQ(std::memcmp(&lPost, &lExpected, sizeof(EkzAMatrix)), 0) << lAfterAnother;
            const EkzTransform::RotationSpace lCopy(lZeroed);
            lCopy.GetPostRM(lPost);
            EXPECT_EQ(std::memcmp(&lPost, &lExpected, sizeof(EkzAMatrix)), 0) << lAfterAnother;
        }
    }
}

TEST(EkzTransform, SetRotationsReadBackAsTheMatrixTheyMakeToTheLastBit)
{
    // Set alone, over an earlier rotation, over a zero one, copied and assigned: each reads as
    // the rotation matrix of its angles, every other element the identity's.
    const EkzVector4 lAngles[] = {EkzVector4(90, 0, 0),         EkzVector4(-0.0, 30, 0),
                                  EkzVector4(12.5, -170, 33.3), EkzVector4(1e-300, 0, -720, 7),
                                  EkzVector4(0, 0, 180),        EkzVector4(359.99, 45, -45)};
    // The earlier rotations cover a zero one, an ordinary one and one of negative zeros, so that
    // nothing of the first setting shows through the second.
    const EkzVector4 lBefore[] = {EkzVector4(), EkzVector4(5, 6, 7), EkzVector4(-0.0, 0, -0.0)};
    for (const EkzVector4& lAngle : lAngles)
    {
        for (const EkzVector4& lFirst : lBefore)
        {
            SCOPED_TRACE(::testing::Message() << lAngle[0] << " " << lAngle[1] << " " << lAngle[2] << " after "
                                              << lFirst[0] << " " << lFirst[1] << " " << lFirst[2]);
            EkzAMatrix lExpected;
            lExpected.SetROnly(lAngle);
            EkzTransform::RotationSpace lSpace;
            lSpace.SetPreRM(lFirst);
            lSpace.SetPostRM(lFirst);
            lSpace.SetPreRM(lAngle);
            lSpace.SetPostRM(lAngle);
            EkzTransform::RotationSpace lAssigned;
            // A different pre-rotation is already in place, so the assignment has something to
            // overwrite.
            lAssigned.SetPreRM(EkzVector4(1, 2, 3));
            lAssigned = lSpace;
            const EkzTransform::RotationSpace lCopy(lSpace);
            const EkzTransform::RotationSpace* lHolders[] = {&lSpace, &lAssigned, &lCopy};
            for (const EkzTransform::RotationSpace* lFrom : lHolders)
            {
                EkzAMatrix lPre(EkzVector4(1, 2, 3), EkzVector4(4, 5, 6), EkzVector4(2, 2, 2));
                EkzAMatrix lPost = lPre;
                lFrom->GetPreRM(lPre);
                lFrom->GetPostRM(lPost);
                EXPECT_EQ(std::memcmp(&lPre, &lExpected, sizeof(EkzAMatrix)), 0);
                EXPECT_EQ(std::memcmp(&lPost, &lExpected, sizeof(EkzAMatrix)), 0);
            }
            // The local rotation is the pre-rotation, the Euler rotation, then the inverse post-rotation.
            EkzAMatrix lLocal;
            // Called on the rotation space directly, pre- and post-rotation apply without any
            // limits being active; that condition belongs to the enclosing transform.
            lSpace.DoF2LRM(lLocal, EkzVector4(10, 20, 30));
            EkzAMatrix lEuler;
            lSpace.mRotationOrder.V2M(lEuler, EkzVector4(10, 20, 30));
            // Both rotations were set from the same angles, so one matrix serves on both sides.
            // The product runs from left to right, and grouping it otherwise could change the last
            // bits.
            const EkzAMatrix lFormula = lExpected * lEuler * lExpected.Inverse();
            EXPECT_EQ(std::memcmp(&lLocal, &lFormula, sizeof(EkzAMatrix)), 0);
        }
    }
}

TEST(EkzTransform, GlobalScalingByInheritType)
{
    EkzAMatrix lParent(EkzVector4(5, 6, 7), EkzVector4(0, 0, 0), EkzVector4(2, 3, 4));
    EkzAMatrix lLocal(EkzVector4(1, 1, 1), EkzVector4(0, 0, 0), EkzVector4(0.5, 2, 1));
    EkzAMatrix lRotation = Rotation(0, 0, 30);
    lRotation.SetTOnly(EkzVector4(8, 8, 8));
    const EkzVector4 lParentLocalScaling(2, 1, 1);

    EkzAMatrix lP = lParent, lL = lLocal, lR = lRotation;
    // Clearing the translations in the expected operands, while the call gets the originals, shows
    // that they have no effect on the global scaling.
    lP.SetTOnly(EkzZeroVector4);
    lL.SetTOnly(EkzZeroVector4);
    lR.SetTOnly(EkzZeroVector4);
    EkzAMatrix lSm;
    lSm.SetS(lParentLocalScaling);
    const struct
    {
        int mType;
        EkzAMatrix mExpected;
    } lCases[] = {
        {EkzTransform::eInheritRrSs, lP * lL},
        {EkzTransform::eInheritRSrs, ((lR.Inverse() * lP) * lR) * lL},
        {EkzTransform::eInheritRrs, ((lR.Inverse() * (lP * lSm.Inverse())) * lR) * lL},
    };
    for (const auto& lCase : lCases)
    {
        EkzTransform lTransform;
        lTransform.SetInheritType(static_cast<EkzTransform::EInheritType>(lCase.mType));
        EkzAMatrix lGSM;
        lTransform.LSM2GSM(lGSM, lParent, lLocal, lRotation, lParentLocalScaling);
        EXPECT_EQ(lGSM.Compare(lCase.mExpected, 0.0), 0) << lCase.mType;
    }

    EkzTransform lUnknown;
    lUnknown.SetInheritType(static_cast<EkzTransform::EInheritType>(3));
    EkzAMatrix lUntouched = Rotation(1, 2, 3);
    // An inherit type outside the enumeration leaves the output matrix as it was, so a caller sees
    // its earlier contents.
    lUnknown.LSM2GSM(lUntouched, lParent, lLocal, lRotation, lParentLocalScaling);
    EXPECT_EQ(lUntouched.Compare(Rotation(1, 2, 3), 0.0), 0);
}

TEST(EkzTransform, GlobalTransformByInheritType)
{
    const EkzVector4 lT(1, 2, 3);
    const EkzAMatrix lGRM = Rotation(10, 0, 40);
    const EkzAMatrix lGSM = Scaling(2, 3, 4);

    EkzTransform lRrSs;
    EkzAMatrix lGX;
    lRrSs.GTRSM2GX(lGX, lT, lGRM, lGSM);
    EkzAMatrix lExpected = lGRM;
    lExpected.SetTOnly(lT);
    // Putting the translation into the rotation matrix and then multiplying by the scaling on the
    // right means that points are scaled first, then rotated, then moved.
    lExpected *= lGSM;
    EXPECT_EQ(lGX.Compare(lExpected, 0.0), 0);
    // MultT adds the translation although the point's w is 0. The point (1, 0, 0) becomes (2, 0,
    // 0) by scaling before the rotation and translation apply.
    ExpectNearV(lGX.MultT(EkzVector4(1, 0, 0)), lGRM.MultT(EkzVector4(2, 0, 0))[0] + 1,
                lGRM.MultT(EkzVector4(2, 0, 0))[1] + 2, lGRM.MultT(EkzVector4(2, 0, 0))[2] + 3, 0);

    for (int lType : {EkzTransform::eInheritRSrs, EkzTransform::eInheritRrs})
    {
        EkzTransform lTransform;
        lTransform.SetInheritType(static_cast<EkzTransform::EInheritType>(lType));
        // The result starts with an unrelated rotation, so leftovers would show if the call did
        // not overwrite it.
        EkzAMatrix lResult = Rotation(5, 5, 5);
        lTransform.GTRSM2GX(lResult, lT, lGRM, lGSM);
        EkzAMatrix lTranslation;
        lTranslation.SetTOnly(lT);
        EXPECT_EQ(lResult.Compare((lTranslation * lGRM) * lGSM, 0.0), 0) << lType;
    }

    EkzTransform lUnknown;
    lUnknown.SetInheritType(static_cast<EkzTransform::EInheritType>(7));
    EkzAMatrix lUntouched = Rotation(1, 2, 3);
    lUnknown.GTRSM2GX(lUntouched, lT, lGRM, lGSM);
    EXPECT_EQ(lUntouched.Compare(Rotation(1, 2, 3), 0.0), 0);
}

TEST(EkzTransform, ThreeByThreeInverseTouchesOnlyTheBlock)
{
    const EkzAMatrix lSource(EkzVector4(1, 2, 3), EkzVector4(10, 20, 30), EkzVector4(2, 3, 4));
    EkzAMatrix lDestination;
    // Values outside the upper-left 3 by 3 block serve as markers; they must still be there after
    // the inversion.
    lDestination.SetTOnly(EkzVector4(9, 9, 9));
    lDestination[1][3] = 5;
    EkzG332G33Inv(lDestination, lSource);
    const EkzAMatrix lInverse = lSource.Inverse();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(lDestination[r][c], lInverse[r][c]) << r << "," << c;
    }
    ExpectNearV(lDestination.GetT(), 9, 9, 9, 0, 0);
    EXPECT_EQ(lDestination[1][3], 5.0);

    // In place, and singular blocks are not caught.
    EkzAMatrix lInPlace = lSource;
    // Source and destination are the same matrix, so the block must be read in full before its
    // elements are overwritten.
    EkzG332G33Inv(lInPlace, lInPlace);
    EXPECT_EQ(lInPlace[2][2], lInverse[2][2]);
    EkzAMatrix lSingular;
    // A zero on the identity's diagonal makes the determinant 0. The division then gives a
    // non-finite element instead of an error, so callers have to rule out singular blocks
    // themselves.
    lSingular[0][0] = 0;
    EkzG332G33Inv(lSingular, lSingular);
    EXPECT_FALSE(std::isfinite(lSingular[0][0]));
}

TEST(EkzTransform, EqualRotationsPartedByAChangeReadAsTheirOwnValues)
{
    // Pre- and post-rotation set alike, then one of them changed (to another turn, to zero, or
    // to the same turn again), in the space itself, a copy and an assignment: the other keeps
    // the rotation it was set to, and every holder outlives the others.
    const EkzVector4 lShared(12.5, -170, 33.3);
    const EkzVector4 lChanges[] = {EkzVector4(0, 45, 0), EkzVector4(), lShared};
    for (const bool lChangePost : {false, true})
    {
        for (const EkzVector4& lChange : lChanges)
        {
            SCOPED_TRACE(::testing::Message() << (lChangePost ? "post " : "pre ") << lChange[0] << " "
                                              << lChange[1] << " " << lChange[2]);
            EkzAMatrix lKept;
            lKept.SetROnly(lShared);
            EkzAMatrix lChanged;
            lChanged.SetROnly(lChange);
            EkzTransform::RotationSpace* lSpace = new EkzTransform::RotationSpace;
            lSpace->SetPreRM(lShared);
            lSpace->SetPostRM(lShared);
            EkzTransform::RotationSpace lCopy(*lSpace);
            EkzTransform::RotationSpace lAssigned;
            lAssigned = *lSpace;
            // The holders change one after another, so those later in the list must still read the
            // shared rotation after an earlier one has changed.
            for (EkzTransform::RotationSpace* lHolder : {lSpace, &lCopy, &lAssigned})
            {
                if (lChangePost)
                    lHolder->SetPostRM(lChange);
                else
                    lHolder->SetPreRM(lChange);
                EkzAMatrix lPre;
                EkzAMatrix lPost;
                lHolder->GetPreRM(lPre);
                lHolder->GetPostRM(lPost);
                EXPECT_EQ(std::memcmp(&lPre, lChangePost ? &lKept : &lChanged, sizeof(EkzAMatrix)), 0);
                EXPECT_EQ(std::memcmp(&lPost, lChangePost ? &lChanged : &lKept, sizeof(EkzAMatrix)), 0);
            }
            // The first holder goes away before lCopy is used again, so nothing lCopy refers to
            // may belong to it alone.
            delete lSpace;
            // A copy of the changed space reads the same, and changing it back joins the two again.
            EkzTransform::RotationSpace lAgain(lCopy);
            if (lChangePost)
                lAgain.SetPostRM(lShared);
            else
                lAgain.SetPreRM(lShared);
            // Assigning the restored space over the changed one must also bring both rotations
            // back to the shared value, byte for byte.
            lCopy = lAgain;
            for (const EkzTransform::RotationSpace* lHolder : {&lAgain, &lCopy})
            {
                EkzAMatrix lPre;
                EkzAMatrix lPost;
                lHolder->GetPreRM(lPre);
                lHolder->GetPostRM(lPost);
                EXPECT_EQ(std::memcmp(&lPre, &lKept, sizeof(EkzAMatrix)), 0);
                EXPECT_EQ(std::memcmp(&lPost, &lKept, sizeof(EkzAMatrix)), 0);
            }
        }
    }
}
