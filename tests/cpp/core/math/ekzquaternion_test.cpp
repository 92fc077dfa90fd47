/*
 * Checks quaternion and dual quaternion arithmetic against hand-computed values, closed formulas
 * and round trips. Components are indexed x, y, z, w, and a product of motions applies its
 * right-hand factor first. Small-integer results and formulas whose rounding matters are compared
 * exactly, while most trigonometric results get a small absolute tolerance. Some cases repeat a
 * formula operation by operation, so regrouping an expression in the tested code can break them
 * even when the mathematics stays the same. The cases share no objects and can run in any order.
 */
#include "ekzsdk/core/math/ekzquaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// EXPECT_EQ on doubles is exact, but it takes 0.0 and -0.0 as equal and fails on NaN, so the sign
// of a zero component goes unchecked here.
void ExpectQ(const EkzQuaternion& pQ, double pX, double pY, double pZ, double pW)
{
    EXPECT_EQ(pQ[0], pX);
    EXPECT_EQ(pQ[1], pY);
    EXPECT_EQ(pQ[2], pZ);
    EXPECT_EQ(pQ[3], pW);
}

// The tolerance is absolute and per component. A quaternion and its negation give the same
// rotation, yet only the one with the expected signs passes.
void ExpectNearQ(const EkzQuaternion& pQ, double pX, double pY, double pZ, double pW, double pTolerance = 1e-12)
{
    EXPECT_NEAR(pQ[0], pX, pTolerance);
    EXPECT_NEAR(pQ[1], pY, pTolerance);
    EXPECT_NEAR(pQ[2], pZ, pTolerance);
    EXPECT_NEAR(pQ[3], pW, pTolerance);
}

void ExpectNearV(const EkzVector4& pV, double pX, double pY, double pZ, double pW, double pTolerance = 1e-12)
{
    EXPECT_NEAR(pV[0], pX, pTolerance);
    EXPECT_NEAR(pV[1], pY, pTolerance);
    EXPECT_NEAR(pV[2], pZ, pTolerance);
    EXPECT_NEAR(pV[3], pW, pTolerance);
}

const double gPi = 3.14159265358979323846;
} // namespace

// Adding or subtracting a scalar is limited to w: 4 + 1 gives 5 while x, y, z stay. Scaling and
// negation touch all four components. Small integers and a power-of-two divisor keep the exact
// comparisons valid.
TEST(EkzQuaternion, ScalarAdditionChangesOnlyW)
{
    const EkzQuaternion lQ(1, 2, 3, 4);
    ExpectQ(EkzQuaternion(), 0, 0, 0, 1);
    ExpectQ(EkzQuaternion(1, 2, 3), 1, 2, 3, 1);
    ExpectQ(lQ + 1, 1, 2, 3, 5);
    ExpectQ(lQ - 1, 1, 2, 3, 3);
    ExpectQ(lQ * 2, 2, 4, 6, 8);
    ExpectQ(lQ / 4, 0.25, 0.5, 0.75, 1);
    ExpectQ(-lQ, -1, -2, -3, -4);
    ExpectQ(lQ + EkzQuaternion(1, 1, 1, 1), 2, 3, 4, 5);
    ExpectQ(lQ - EkzQuaternion(1, 1, 1, 1), 0, 1, 2, 3);
    EXPECT_EQ(lQ.DotProduct(EkzQuaternion(2, 3, 4, 5)), 2.0 + 6 + 12 + 20);
    EXPECT_EQ(lQ.Length(), sqrt(30.0));
    EkzQuaternion lSet;
    // Setting three components puts w back to 1, as the three-argument constructor does.
    lSet.Set(5, 6, 7);
    ExpectQ(lSet, 5, 6, 7, 1);
    lSet.SetAt(3, 9);
    EXPECT_EQ(lSet.GetAt(3), 9.0);
}

TEST(EkzQuaternion, ProductIsHamiltonWithThisOnTheLeft)
{
    const EkzQuaternion lI(1, 0, 0, 0), lJ(0, 1, 0, 0);
    ExpectQ(lI * lJ, 0, 0, 1, 0);
    ExpectQ(lJ * lI, 0, 0, -1, 0);
    const EkzQuaternion lP(1, 2, 3, 4), lQ(5, 6, 7, 8);
    const EkzQuaternion lR = lP.Product(lQ);
    // With lP on the left this comes to (24, 48, 48, -6). Swapping the operands flips the
    // cross-product terms and would give x = 32, so a reversed order is caught.
    ExpectQ(lR, 4.0 * 5 + 1.0 * 8 + 2.0 * 7 - 3.0 * 6, 4.0 * 6 - 1.0 * 7 + 2.0 * 8 + 3.0 * 5,
            4.0 * 7 + 1.0 * 6 - 2.0 * 5 + 3.0 * 8, 4.0 * 8 - 1.0 * 5 - 2.0 * 6 - 3.0 * 7);
    EkzQuaternion lInPlace(lP);
    lInPlace *= lQ;
    EXPECT_EQ(lInPlace.Compare(lR, 0.0), 0);
    // Dividing by a quaternion multiplies by its inverse.
    ExpectNearQ((lR / lQ), 1, 2, 3, 4, 1e-12);
}

TEST(EkzQuaternion, NormalizeAndInverseGiveZerosForTinyQuaternions)
{
    // The length 1e-17 is not zero but is treated as none, so the result is all zeros rather than
    // the identity.
    EkzQuaternion lTiny(0, 0, 0, 1e-17);
    lTiny.Normalize();
    ExpectQ(lTiny, 0, 0, 0, 0);
    EkzQuaternion lZero(0, 0, 0, 0);
    lZero.Inverse();
    ExpectQ(lZero, 0, 0, 0, 0);

    EkzQuaternion lQ(1, 2, 3, 4);
    lQ.Normalize();
    const double lLength = sqrt(30.0);
    ExpectQ(lQ, 1 / lLength, 2 / lLength, 3 / lLength, 4 / lLength);

    EkzQuaternion lInverse(1, 2, 3, 4);
    lInverse.Inverse();
    // The inverse is the conjugate divided by the squared length, 1 + 4 + 9 + 16 = 30, not by the
    // length.
    ExpectQ(lInverse, -1 / 30.0, -2 / 30.0, -3 / 30.0, 4 / 30.0);

    EkzQuaternion lUnit(0, 0.6, 0, 0.8);
    lUnit.Inverse();
    // The exact check holds only when the squared length rounds to exactly 1; otherwise the
    // division would shift the last bits.
    if (0.6 * 0.6 + 0.8 * 0.8 == 1.0)
        ExpectQ(lUnit, 0, -0.6, 0, 0.8);
    EkzQuaternion lConjugate(1, -2, 3, 4);
    lConjugate.Conjugate();
    ExpectQ(lConjugate, -1, 2, -3, 4);
}

TEST(EkzQuaternion, AxisAngleDoesNotNormaliseTheAxis)
{
    EkzQuaternion lQ;
    lQ.SetAxisAngle(EkzVector4(0, 0, 1), 90);
    ExpectNearQ(lQ, 0, 0, sqrt(0.5), sqrt(0.5));
    // The half angle of 45 degrees gives (0, 0, 2 * 0.7071, 0.7071), which is then normalised to
    // about (0, 0, 0.894, 0.447). An axis of length 2 therefore turns by about 127 degrees instead
    // of 90.
    const EkzQuaternion lLong(EkzVector4(0, 0, 2), 90);
    ExpectNearQ(lLong, 0, 0, 2 / sqrt(5.0), 1 / sqrt(5.0));
}

TEST(EkzQuaternion, SlerpTakesTheShorterArc)
{
    const EkzQuaternion lIdentity;
    const EkzQuaternion lQuarter(EkzVector4(0, 0, 1), 90);
    const EkzQuaternion lHalfway = lIdentity.Slerp(lQuarter, 0.5);
    ExpectNearQ(lHalfway, 0, 0, sin(gPi / 8), cos(gPi / 8));
    // The negated end is the same rotation but has a negative dot product with the identity, so
    // the result must match the halfway one above instead of going the long way round.
    const EkzQuaternion lNegated = lIdentity.Slerp(-lQuarter, 0.5);
    ExpectNearQ(lNegated, 0, 0, sin(gPi / 8), cos(gPi / 8));
    // Nearly equal quaternions blend linearly.
    const EkzQuaternion lNear(0, 0, 1e-5, 1);
    const EkzQuaternion lLinear = lIdentity.Slerp(lNear, 0.25);
    // The linear blend is not normalised afterwards: its length is about 1 + 3e-12, and dividing
    // by that would move w off the exact 1 expected here.
    ExpectQ(lLinear, 0, 0, 1e-5 * 0.25, 1 * 0.75 + 1 * 0.25);
}

TEST(EkzQuaternion, SlerpOfOppositeQuaternions)
{
    const EkzQuaternion lIdentity;
    const EkzQuaternion lOpposite(0, 0, 0, -1);
    ExpectQ(lIdentity.Slerp(lOpposite, 0.3), 0, 0, 0, -1);

    // Away from the identity the perpendicular is blended into x, y, z and w stays p.z.
    const EkzQuaternion lP(0, 0, 1, 0);
    const EkzQuaternion lQ(0, 0, -1, 0);
    const double lT = 0.25;
    const double lU = sin((0.5 - lT) * gPi);
    const double lV = sin(lT * gPi);
    ExpectQ(lP.Slerp(lQ, lT), 0 * lU - 0 * lV, 0 * lU + 0 * lV, 1 * lU - 0 * lV, 1);
}

TEST(EkzQuaternion, RotationFromPositionToPosition)
{
    EkzQuaternion lQ;
    // The result is not normalised. x, y, z hold the cross product (0, 0, 2), and w holds the
    // product of the lengths plus the dot product, 2 + 0. For opposite directions both vanish (3 -
    // 3 = 0), which leaves no rotation axis.
    lQ.GetQuaternionFromPositionToPosition(EkzVector4(1, 0, 0), EkzVector4(0, 2, 0));
    ExpectQ(lQ, 0, 0, 2, 2);
    lQ.GetQuaternionFromPositionToPosition(EkzVector4(1, 0, 0), EkzVector4(-3, 0, 0));
    ExpectQ(lQ, 0, 0, 0, 0);
}

TEST(EkzQuaternion, SphericalAnglesRoundTrip)
{
    const EkzVector4 lTable[] = {EkzVector4(10, 20, 30), EkzVector4(-40, 5, 12), EkzVector4(0, 0, 0),
                                 EkzVector4(80, -30, 10)};
    for (const EkzVector4& lAngles : lTable)
    {
        EkzQuaternion lQ;
        lQ.ComposeSphericalXYZ(lAngles);
        EXPECT_NEAR(lQ.Length(), 1.0, 1e-15);
        ExpectNearV(lQ.DecomposeSphericalXYZ(), lAngles[0], lAngles[1], lAngles[2], 0, 1e-9);
    }
    // The compose formula, component by component.
    const double lH = 0.017453292519943295 * 0.5;
    const double lSx = sin(10 * lH), lCx = cos(10 * lH), lSy = sin(20 * lH), lCy = cos(20 * lH);
    const double lSz = sin(30 * lH), lCz = cos(30 * lH);
    // This is a tilt given by Y and Z times a turn about X. Its squared length is 1 + lSy² * lSz²,
    // about 1.002 for 20 and 30 degrees, so it must be normalised whenever both Y and Z are
    // non-zero.
    EkzQuaternion lExpected(lCy * lSx * lCz, lSy * lCx + lSz * lSx, lSz * lCx - lSy * lSx, lCy * lCx * lCz);
    lExpected.Normalize();
    EkzQuaternion lQ;
    lQ.ComposeSphericalXYZ(EkzVector4(10, 20, 30));
    EXPECT_EQ(lQ.Compare(lExpected, 0.0), 0);
}

TEST(EkzQuaternion, CompareWithZeroToleranceComparesBytes)
{
    // At tolerance 0 the sign of a zero counts, unlike with ==; any numeric tolerance makes the
    // two equal again.
    EXPECT_NE(EkzQuaternion(0, 0, 0, 1).Compare(EkzQuaternion(-0.0, 0, 0, 1), 0.0), 0);
    EXPECT_EQ(EkzQuaternion(0, 0, 0, 1).Compare(EkzQuaternion(-0.0, 0, 0, 1), 1e-9), 0);
    EXPECT_TRUE(EkzQuaternion(1, 2, 3, 4) == EkzQuaternion(1, 2, 3, 4.0000009));
    EXPECT_TRUE(EkzQuaternion(1, 2, 3, 4) != EkzQuaternion(1, 2, 3, 4.000002));
}

TEST(EkzDualQuaternion, RigidMotionMovesPoints)
{
    const EkzQuaternion lRotation(EkzVector4(0, 0, 1), 90);
    const EkzDualQuaternion lMotion(lRotation, EkzVector4(1, 2, 3));
    EkzVector4 lPoint(1, 0, 0);
    ExpectNearV(lMotion.Deform(lPoint), 1, 3, 3, 1);
    ExpectNearV(lPoint, 1, 0, 0, 0, 0.0);
    ExpectNearV(lMotion.GetTranslation(), 1, 2, 3, 1);
    EXPECT_EQ(lMotion.GetRotation().Compare(lRotation, 0.0), 0);

    // The default motion leaves points alone although its second part is (0, 0, 0, 1).
    const EkzDualQuaternion lDefault;
    ExpectQ(lDefault.GetSecondQuaternion(), 0, 0, 0, 1);
    EkzVector4 lAny(4, -5, 6, 2);
    const EkzVector4 lMoved = lDefault.Deform(lAny);
    EXPECT_EQ(lMoved[0], 4.0);
    EXPECT_EQ(lMoved[1], -5.0);
    EXPECT_EQ(lMoved[2], 6.0);
    EXPECT_EQ(lMoved[3], 1.0);
}

TEST(EkzDualQuaternion, ProductComposesMotionsAndInverseUndoesThem)
{
    const EkzDualQuaternion lA(EkzQuaternion(EkzVector4(1, 0, 0), 30), EkzVector4(1, 0, 0));
    const EkzDualQuaternion lB(EkzQuaternion(EkzVector4(0, 1, 0), 45), EkzVector4(0, 2, -1));
    EkzVector4 lPoint(0.5, -1, 2);
    EkzVector4 lAfterB = lB.Deform(lPoint);
    const EkzVector4 lExpected = lA.Deform(lAfterB);
    // The product applies lB first and lA second, like the nested Deform calls above.
    ExpectNearV(lA.Product(lB).Deform(lPoint), lExpected[0], lExpected[1], lExpected[2], 1);

    EkzDualQuaternion lInverse(lA);
    lInverse.Inverse();
    EkzVector4 lMoved = lA.Deform(lPoint);
    ExpectNearV(lInverse.Deform(lMoved), 0.5, -1, 2, 1);

    // A zero first part is left alone.
    EkzDualQuaternion lZero(EkzQuaternion(0, 0, 0, 0), EkzQuaternion(1, 2, 3, 4));
    lZero.Inverse();
    ExpectQ(lZero.GetSecondQuaternion(), 1, 2, 3, 4);
    lZero.Normalize();
    ExpectQ(lZero.GetSecondQuaternion(), 1, 2, 3, 4);
}

TEST(EkzDualQuaternion, PartwiseOperatorsAndConjugates)
{
    const EkzDualQuaternion lA(1, 2, 3, 4, 5, 6, 7, 8);
    EkzDualQuaternion lSum = lA + 1;
    ExpectQ(lSum.GetFirstQuaternion(), 1, 2, 3, 5);
    ExpectQ(lSum.GetSecondQuaternion(), 5, 6, 7, 9);
    const EkzDualQuaternion lScaled = lA * 2;
    ExpectQ(lScaled.GetSecondQuaternion(), 10, 12, 14, 16);
    // The operator multiplies the two parts separately; only Product composes motions.
    const EkzDualQuaternion lProduct = lA * lA;
    EXPECT_EQ(lProduct.GetSecondQuaternion().Compare(EkzQuaternion(5, 6, 7, 8) * EkzQuaternion(5, 6, 7, 8), 0.0), 0);

    EkzDualQuaternion lDual(lA);
    lDual.Dual();
    ExpectQ(lDual.GetFirstQuaternion(), 1, 2, 3, 4);
    ExpectQ(lDual.GetSecondQuaternion(), -5, -6, -7, -8);
    EkzDualQuaternion lDualConjugate(lA);
    lDualConjugate.DualConjugate();
    ExpectQ(lDualConjugate.GetFirstQuaternion(), -1, -2, -3, 4);
    ExpectQ(lDualConjugate.GetSecondQuaternion(), 5, 6, 7, -8);

    const EkzDualQuaternion lPointProduct = lA * EkzVector4(1, 0, 0, 99);
    ExpectQ(lPointProduct.GetFirstQuaternion(), 1, 2, 3, 4);
    // The vector's w of 99 must have no effect. The expected second part is (4, 3, -2, -1) + (5,
    // 6, 7, 8) = (9, 9, 5, 7).
    const EkzQuaternion lExpected = EkzQuaternion(1, 2, 3, 4) * EkzQuaternion(1, 0, 0, 0) + EkzQuaternion(5, 6, 7, 8);
    EXPECT_EQ(lPointProduct.GetSecondQuaternion().Compare(lExpected, 0.0), 0);

    EXPECT_TRUE(lA == EkzDualQuaternion(1, 2, 3, 4, 5, 6, 7, 8.0000001));
    EXPECT_TRUE(lA != EkzDualQuaternion(1, 2, 3, 4, 5, 6, 7, 8.001));
}

TEST(EkzQuaternion, SphericalSlerpWeights)
{
    // The inputs are deliberately not unit length (squared lengths 0.95 and 0.99): the angle comes
    // straight from the raw dot product 0.86, with no normalising on either side.
    const EkzQuaternion lP(0.1, 0.2, 0.3, 0.9);
    const EkzQuaternion lQ(-0.3, 0.1, 0.5, 0.8);
    const double lT = 0.3;
    const double lD = lP.DotProduct(lQ);
    const double lA = acos(lD);
    const double lW1 = sin(lA * (1 - lT)) / sin(lA);
    const double lW2 = sin(lA * lT) / sin(lA);
    const EkzQuaternion lR = lP.Slerp(lQ, lT);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lR[i], lP[i] * lW1 + lQ[i] * lW2) << i;

    // The negative dot product takes the other arc with the second weight negated.
    const EkzQuaternion lNegated = -lQ;
    const EkzQuaternion lShort = lP.Slerp(lNegated, lT);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lShort[i], lP[i] * lW1 + lNegated[i] * -lW2) << i;
}

// The decomposition written out step by step; (10, 1, 17) is an input whose last bits depend on
// squaring p.y and p.z before multiplying them.
TEST(EkzQuaternion, SphericalDecompositionFollowsTheFormulaToTheLastBit)
{
    const double lEpsilon = 9.999999974752427e-07;
    const EkzVector4 lTable[] = {EkzVector4(10, 1, 17), EkzVector4(10, 2, 23), EkzVector4(-35, 40, 25)};
    for (const EkzVector4& lAngles : lTable)
    {
        EkzQuaternion lQ;
        lQ.ComposeSphericalXYZ(lAngles);

        const double lLength = sqrt(lQ[0] * lQ[0] + lQ[1] * lQ[1] + lQ[2] * lQ[2] + lQ[3] * lQ[3]);
        const double lX = lQ[0] / lLength, lY = lQ[1] / lLength, lZ = lQ[2] / lLength, lW = lQ[3] / lLength;
        const double lM00 = 1 - 2 * lY * lY - 2 * lZ * lZ;
        const double lM01 = 2 * (lX * lY + lZ * lW);
        const double lM02 = 2 * (lX * lZ - lY * lW);
        // lM00 to lM02 are where the X axis lands. This is the shortest rotation taking X there:
        // the cross product of the two in x, y, z and 1 plus their dot product in w.
        double lP[4] = {0, -lM02, lM01, 1 + lM00};
        const double lPLength = sqrt(lP[0] * lP[0] + lP[1] * lP[1] + lP[2] * lP[2] + lP[3] * lP[3]);
        for (double& lValue : lP)
            lValue = lValue / lPLength;
        const double lSquareY = lP[1] * lP[1];
        const double lSquareZ = lP[2] * lP[2];
        const double lG = lSquareY * lSquareZ;
        // The steps below divide by lG, so the inputs must stay above the threshold. (10, 1, 17)
        // clears it narrowly, with lG about 1.66e-6.
        ASSERT_GT(lG, lEpsilon);
        ASSERT_GE(1 - 4 * lG, 0.0);
        // Composing divided the tilt by sqrt(1 + u), where u is the product of the squared
        // half-angle sines of Y and Z. After that lG = u / (1 + u)², and solving for the divisor
        // gives this lL. Multiplying by it restores the plain half-angle sines for asin.
        const double lL = sqrt(0.5 / lG * (1 - sqrt(1 - 4 * lG)));
        const double lHalfX = atan(lX / lW);

        const EkzVector4 lResult = lQ.DecomposeSphericalXYZ();
        EXPECT_EQ(lResult[0], lHalfX * 114.59155902616465) << lAngles[1];
        EXPECT_EQ(lResult[1], asin(lL * lP[1]) * 114.59155902616465) << lAngles[1];
        EXPECT_EQ(lResult[2], asin(lL * lP[2]) * 114.59155902616465) << lAngles[1];
        EXPECT_EQ(lResult[3], 0.0);
    }
}
