/*
 * Compares the affine matrix with results worked out by hand or by formulas spelled out in the
 * tests. Points are row vectors: rows 0 to 2 hold the rotation, scaling and shear block and row 3
 * the translation, so a product applies its right operand first. Checks with EXPECT_EQ or a
 * tolerance of 0 ask for the same value to the last digit, which ties them to the order of
 * operations, while round trips through angles get a tolerance. Sample() carries junk in its
 * fourth column to show which operations keep, clear or ignore that column. The gimbal lock
 * threshold is shared by the whole process, so a test that changes it has to put it back.
 */
#include "ekzsdk/core/math/ekzaffinematrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Radians in one degree. The exact comparisons below depend on its last digits, because a
// differently rounded factor can change the sines and cosines.
const double gDeg = 0.017453292519943295;

// A tolerance of 0 asks for equal values, but still takes -0.0 for 0.0. A NaN fails at any
// tolerance.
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

EkzAMatrix Rows(const EkzDouble4& p0, const EkzDouble4& p1, const EkzDouble4& p2, const EkzDouble4& p3)
{
    EkzAMatrix lM;
    lM[0] = p0;
    lM[1] = p1;
    lM[2] = p2;
    lM[3] = p3;
    return lM;
}

// A general affine matrix with shear, scaling, translation and junk in the fourth column.
EkzAMatrix Sample()
{
    return Rows(EkzDouble4(1.5, 0.25, -0.5, 7), EkzDouble4(0.2, 2.0, 0.3, 8), EkzDouble4(-0.4, 0.1, 0.75, 9),
                EkzDouble4(3, -4, 5, 6));
}
} // namespace

TEST(EkzAMatrix, SetROnlyWritesTheXYZRotationBlock)
{
    const double lX = 30 * gDeg, lY = -50 * gDeg, lZ = 70 * gDeg;
    const double lSx = sin(lX), lCx = cos(lX), lSy = sin(lY), lCy = cos(lY), lSz = sin(lZ), lCz = cos(lZ);
    EkzAMatrix lM = Sample();
    lM.SetROnly(EkzVector4(30, -50, 70));
    // Row r is the image of axis r under the turn about X, then Y, then Z. The products and sums
    // are compared exactly, so regrouping them can break the test without any error in the
    // mathematics.
    const double lExpected[3][3] = {{lCy * lCz, lCy * lSz, -lSy},
                                    {lSx * lSy * lCz - lCx * lSz, lSx * lSy * lSz + lCx * lCz, lSx * lCy},
                                    {lCx * lSy * lCz + lSx * lSz, lCx * lSy * lSz - lSx * lCz, lCx * lCy}};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(lM[r][c], lExpected[r][c]) << r << "," << c;
        EXPECT_EQ(lM[r][3], Sample()[r][3]);
    }
    EXPECT_EQ(lM[3], Sample()[3]);
}

TEST(EkzAMatrix, EulerAnglesRoundTripAndGimbalLock)
{
    // Y stays between -90 and 90 and the other angles between -180 and 180. Outside these ranges
    // the same rotation comes back as a different triple, and comparing angle by angle would fail.
    const EkzVector4 lTable[] = {EkzVector4(10, 20, 30), EkzVector4(-170, 80, 5), EkzVector4(45, -89, -120),
                                 EkzVector4(0, 0, 0)};
    for (const EkzVector4& lAngles : lTable)
    {
        EkzAMatrix lM;
        lM.SetROnly(lAngles);
        ExpectNearV(lM.GetROnly(), lAngles[0], lAngles[1], lAngles[2], 0, 1e-9);
    }
    // At y = 90 the whole turn about Z moves into x.
    EkzAMatrix lLocked;
    // With sin y = 1 and cos y = 0 the block holds only the sine and cosine of x - z. The angles
    // 30 and 10 can no longer be told apart, so z is fixed at 0 and x becomes 30 - 10 = 20.
    lLocked.SetROnly(EkzVector4(30, 90, 10));
    ExpectNearV(lLocked.GetROnly(), 20, 90, 0, 0, 1e-9);
    EXPECT_EQ(lLocked.GetROnly()[2], 0.0);
}

TEST(EkzAMatrix, DegenerateThresholdDecidesGimbalLock)
{
    EXPECT_EQ(EkzEuler::DegenerateThreshold(), 1.9073486328125e-06);
    EkzAMatrix lM;
    // The cosine of 89.999 degrees is about 1.7e-5. That is above the default threshold of about
    // 1.9e-6, so all three angles survive, but below the 0.01 set next, where z is forced to 0.
    lM.SetROnly(EkzVector4(30, 89.999, 10));
    ExpectNearV(lM.GetROnly(), 30, 89.999, 10, 0, 1e-6);
    EkzEuler::SetDegenerateThreshold(0.01);
    EXPECT_EQ(lM.GetROnly()[2], 0.0);
    // Later tests read angles with this shared value. A failed EXPECT does not leave the function,
    // so the reset is reached even then.
    EkzEuler::SetDegenerateThreshold(1.9073486328125e-06);
}

TEST(EkzAMatrix, OrderedRotationsRoundTripInTheirAxisSequence)
{
    const EkzVector4 lAngles(25, -40, 65);
    // The six orders are consecutive from 0, and lOrder also indexes AxisTable, so the loop must
    // not run past eOrderZYX.
    for (int lOrder = EkzEuler::eOrderXYZ; lOrder <= EkzEuler::eOrderZYX; ++lOrder)
    {
        EkzAMatrix lM;
        lM.SetR(lAngles, lOrder);
        ExpectNearV(lM.GetR(static_cast<EkzEuler::EOrder>(lOrder)), 25, -40, 65, 0, 1e-9);
        // Rotating about the axes in sequence gives the same matrix.
        const int* lAxes = EkzEuler::AxisTable[lOrder];
        EkzAMatrix lComposed;
        for (int lStep = 0; lStep < 3; ++lStep)
        {
            EkzVector4 lSingle;
            // Angle number lStep belongs to the axis turned at that step, not to axis number
            // lStep. For ZYX the first angle, 25, goes to component 2.
            lSingle[lAxes[lStep]] = lAngles[lStep];
            EkzAMatrix lTurn;
            lTurn.SetROnly(lSingle);
            // The new turn stands on the left because the right operand acts first. Swapping the
            // operands would compose the turns in reverse sequence.
            lComposed = lTurn * lComposed;
        }
        ExpectNearMatrix(lM, lComposed);
    }
    // ZYX reads x as the angle about Z.
    EkzAMatrix lZ;
    lZ.SetR(EkzVector4(90, 0, 0), EkzEuler::eOrderZYX);
    ExpectNearV(lZ.MultT(EkzVector4(1, 0, 0)), 0, 1, 0, 0);
}

TEST(EkzAMatrix, SetRWithOtherOrdersActsAsXYZAndDropsTranslation)
{
    EkzAMatrix lXYZ;
    lXYZ.SetR(EkzVector4(10, 20, 30), EkzEuler::eOrderXYZ);
    // 6 is eOrderSphericXYZ, while 9 and -1 are no order at all. Starting from Sample() shows that
    // this form of SetR rewrites the whole matrix, unlike the one without an order, which keeps
    // translation and scaling.
    for (int lOrder : {6, 9, -1})
    {
        EkzAMatrix lM = Sample();
        lM.SetR(EkzVector4(10, 20, 30), lOrder);
        EXPECT_EQ(lM.Compare(lXYZ, 0.0), 0) << lOrder;
    }
    EXPECT_EQ(lXYZ.GetT().Compare(EkzVector4(), 0.0), 0);
    ExpectNearMatrix(lXYZ, [] {
        EkzAMatrix lM;
        lM.SetROnly(EkzVector4(10, 20, 30));
        return lM;
    }());
}

TEST(EkzAMatrix, ProductAppliesTheRightOperandFirst)
{
    EkzAMatrix lTranslate;
    lTranslate.SetTOnly(EkzVector4(5, 0, 0));
    EkzAMatrix lRotate;
    lRotate.SetROnly(EkzVector4(0, 0, 90));
    // The turn takes (1, 0, 0) to (0, 1, 0) and the translation then adds 5 in x. In the other
    // order the point would end at (0, 6, 0).
    ExpectNearV((lTranslate * lRotate).MultT(EkzVector4(1, 0, 0)), 5, 1, 0, 0);

    const EkzAMatrix lA = Sample();
    const EkzAMatrix lB = Rows(EkzDouble4(0.5, 1, 2, 11), EkzDouble4(-1, 0.25, 3, 12), EkzDouble4(2, 1, -0.5, 13),
                               EkzDouble4(1, 2, 3, 14));
    const EkzAMatrix lR = lA * lB;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(lR[r][c], lB[r][0] * lA[0][c] + lB[r][1] * lA[1][c] + lB[r][2] * lA[2][c]);
        EXPECT_EQ(lR[r][3], 0.0);
    }
    // The translation of lA is added once, as if lB[3][3] were 1, although it is 14 here. The
    // fourth columns of both operands take no part in the product.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(lR[3][c], lB[3][0] * lA[0][c] + lB[3][1] * lA[1][c] + lB[3][2] * lA[2][c] + lA[3][c]);
    EXPECT_EQ(lR[3][3], 1.0);

    // In place, the fourth elements of the left operand stay.
    EkzAMatrix lInPlace = lA;
    lInPlace *= lB;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(lInPlace[r][c], lR[r][c]);
        EXPECT_EQ(lInPlace[r][3], lA[r][3]);
    }
}

TEST(EkzAMatrix, ScalarProductDropsTranslationButInPlaceKeepsIt)
{
    EkzAMatrix lM;
    lM.SetTOnly(EkzVector4(1, 2, 3));
    // This mark in the fourth column tells a matrix built afresh, where it becomes 0, from one
    // changed in place, where it stays 4.
    lM[0][3] = 4;
    const EkzAMatrix lScaled = lM * 2;
    ExpectNearV(lScaled.GetT(), 0, 0, 0, 0, 0);
    EXPECT_EQ(lScaled[0][0], 2.0);
    EXPECT_EQ(lScaled[0][3], 0.0);
    EXPECT_EQ(lScaled[3][3], 1.0);
    EkzAMatrix lInPlace = lM;
    lInPlace *= 2;
    ExpectNearV(lInPlace.GetT(), 1, 2, 3, 0, 0);
    EXPECT_EQ(lInPlace[1][1], 2.0);
    EXPECT_EQ(lInPlace[0][3], 4.0);
    lInPlace /= 4;
    EXPECT_EQ(lInPlace[1][1], 0.5);
    EXPECT_EQ((lM / 4)[2][2], 0.25);
    // Negation reaches all sixteen elements, translation and fourth column included, so its result
    // is not the same as that of multiplying by -1.
    const EkzAMatrix lNegated = -Sample();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<const double*>(lNegated)[i], -static_cast<const double*>(Sample())[i]);
}

TEST(EkzAMatrix, MultTMapsRowVectorPointsAndKeepsW)
{
    EkzAMatrix lM;
    lM.SetTRS(EkzVector4(10, 0, 0), EkzVector4(0, 0, 90), EkzVector4(1, 1, 1));
    // The turn gives (0, 1, 0) and the translation adds 10 in x. The w of 7 is copied through and
    // does not weight the translation.
    ExpectNearV(lM.MultT(EkzVector4(1, 0, 0, 7)), 10, 1, 0, 7);
    const EkzAMatrix lA = Sample();
    const EkzVector4 lV(2, -3, 0.5, 9);
    const EkzVector4 lR = lA.MultT(lV);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(lR[c], 2 * lA[0][c] + -3 * lA[1][c] + 0.5 * lA[2][c] + lA[3][c]);
    EXPECT_EQ(lR[3], 9.0);
}

TEST(EkzAMatrix, InverseOfTheThreeByThreeBlockAndTranslation)
{
    const EkzAMatrix lA = Sample();
    const EkzAMatrix lInverse = lA.Inverse();
    EkzAMatrix lAffine = lA;
    for (int r = 0; r < 3; ++r)
        lAffine[r][3] = 0;
    lAffine[3][3] = 1;
    ExpectNearMatrix(lAffine * lInverse, EkzAMatrix());
    ExpectNearMatrix(lInverse * lAffine, EkzAMatrix());
    EXPECT_EQ(lInverse[0][3], 0.0);
    EXPECT_EQ(lInverse[3][3], 1.0);
    const double lDet = lA.Determinant();
    // The cofactor is divided by the determinant. Multiplying by a precomputed 1 / lDet could
    // differ in the last digit and fail this exact check.
    EXPECT_EQ(lInverse[0][0], (lA[1][1] * lA[2][2] - lA[1][2] * lA[2][1]) / lDet);

    // Near-singular blocks give the identity, not an error.
    EkzAMatrix lTiny;
    lTiny[0][0] = 1e-17;
    // The translation is set to show that the fallback is the complete identity: (1, 2, 3) is
    // dropped too, not just the block.
    lTiny.SetTOnly(EkzVector4(1, 2, 3));
    EXPECT_EQ(lTiny.Inverse().Compare(EkzAMatrix(), 0.0), 0);
    EkzAMatrix lNaN;
    // The determinant becomes NaN, and every ordered comparison with NaN is false. A guard written
    // as "smaller than the limit" would let this matrix through to the division.
    lNaN[1][1] = std::nan("");
    EXPECT_EQ(lNaN.Inverse().Compare(EkzAMatrix(), 0.0), 0);
}

TEST(EkzAMatrix, DeterminantTransposeAndHandedness)
{
    const EkzAMatrix lA = Sample();
    // Expansion along the first column of the block. For Sample() it is 2.205 - 0.0475 - 0.43 =
    // 1.7275, up to rounding.
    EXPECT_EQ(lA.Determinant(), lA[0][0] * (lA[1][1] * lA[2][2] - lA[1][2] * lA[2][1]) -
                                    lA[1][0] * (lA[0][1] * lA[2][2] - lA[0][2] * lA[2][1]) +
                                    lA[2][0] * (lA[0][1] * lA[1][2] - lA[0][2] * lA[1][1]));
    // All sixteen elements move, so the translation lands in the fourth column and the junk 7, 8,
    // 9 in row 3.
    const EkzAMatrix lT = lA.Transpose();
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(lT[r][c], lA[c][r]);
    }
    EXPECT_TRUE(EkzAMatrix().IsRightHand());
    EkzAMatrix lMirror;
    lMirror[1][1] = -1;
    EXPECT_FALSE(lMirror.IsRightHand());
    EkzAMatrix lFlat;
    // A determinant of exactly 0 counts as right-handed; only a negative one does not.
    lFlat[2][2] = 0;
    EXPECT_TRUE(lFlat.IsRightHand());
}

TEST(EkzAMatrix, ScalingIsNegativeForMirrors)
{
    EkzAMatrix lM;
    lM.SetTRS(EkzVector4(1, 2, 3), EkzVector4(10, 20, 30), EkzVector4(2, 3, 4));
    ExpectNearV(lM.GetS(), 2, 3, 4, 0);
    ExpectNearV(lM.GetR(), 10, 20, 30, 0, 1e-9);
    ExpectNearV(lM.GetT(), 1, 2, 3, 0, 0);
    EkzAMatrix lMirror = lM;
    // Flipping one row makes the determinant negative. The matrix cannot tell which axis was
    // mirrored, so GetS gives all three factors the negative sign, whose product is negative as
    // well.
    for (int c = 0; c < 4; ++c)
        lMirror[1][c] = -lMirror[1][c];
    ExpectNearV(lMirror.GetS(), -2, -3, -4, 0);
}

TEST(EkzAMatrix, QuaternionConversions)
{
    EXPECT_EQ(EkzAMatrix().GetUnnormalizedQ().Compare(EkzQuaternion(0, 0, 0, 1), 0.0), 0);
    EkzAMatrix lHalfTurn;
    lHalfTurn.SetROnly(EkzVector4(180, 0, 0));
    // The diagonal is 1, -1, -1, so the trace is -1 and the formula for a positive trace would
    // divide by about zero. The tolerance is there because the computed sine of 180 degrees is not
    // exactly 0.
    const EkzQuaternion lQ = lHalfTurn.GetUnnormalizedQ();
    EXPECT_NEAR(lQ[0], 1, 1e-15);
    EXPECT_NEAR(lQ[1], 0, 1e-15);
    EXPECT_NEAR(lQ[2], 0, 1e-15);
    EXPECT_NEAR(lQ[3], 0, 1e-15);

    // Unit or not, the quaternion gives the same rotation block.
    const EkzQuaternion lUnit(EkzVector4(1, 2, 3), 50);
    EkzAMatrix lFromUnit, lFromScaled;
    lFromUnit.SetQOnly(lUnit);
    lFromScaled.SetQOnly(lUnit * 3);
    ExpectNearMatrix(lFromUnit, lFromScaled);
    EkzQuaternion lBack = lFromUnit.GetUnnormalizedQ();
    EXPECT_EQ(lBack.Compare(lUnit, 1e-12), 0);
    // A zero quaternion leaves the identity block.
    EkzAMatrix lZero;
    lZero.SetQOnly(EkzQuaternion(0, 0, 0, 0));
    EXPECT_EQ(lZero.Compare(EkzAMatrix(), 0.0), 0);

    // The trace-negative branches pick the largest diagonal element.
    for (const EkzVector4& lAxis : {EkzVector4(0, 1, 0), EkzVector4(0, 0, 1), EkzVector4(1, 1, 0)})
    {
        // The trace of a turn is 1 + 2 cos(angle), here about -0.97, so none of these axes takes
        // the positive-trace path.
        const EkzQuaternion lTurn(lAxis, 170);
        EkzAMatrix lM;
        lM.SetQOnly(lTurn);
        EXPECT_EQ(lM.GetUnnormalizedQ().Compare(lTurn, 1e-12), 0);
    }

    EkzAMatrix lTQS;
    lTQS.SetTQS(EkzVector4(1, 2, 3), lUnit, EkzVector4(2, 2, 2));
    // GetQ has to take the scaling out first. Converting the doubled block directly would give w =
    // sqrt(2 * 2.2856 + 1) / 2, about 1.18, which no unit quaternion can have.
    EXPECT_EQ(lTQS.GetQ().Compare(lUnit, 1e-9), 0);
    ExpectNearV(lTQS.GetS(), 2, 2, 2, 0);
    ExpectNearV(lTQS.GetT(), 1, 2, 3, 0);
    const EkzAMatrix lConstructed(EkzVector4(1, 2, 3), lUnit, EkzVector4(2, 2, 2));
    ExpectNearMatrix(lTQS, lConstructed);
}

TEST(EkzAMatrix, RebuildingSettersKeepTheOtherTwoParts)
{
    const EkzAMatrix lStart(EkzVector4(1, 2, 3), EkzVector4(10, 20, 30), EkzVector4(2, 3, 4));
    EkzAMatrix lM = lStart;
    lM.SetT(EkzVector4(-1, -2, -3));
    ExpectNearV(lM.GetT(), -1, -2, -3, 0, 0);
    ExpectNearV(lM.GetR(), 10, 20, 30, 0, 1e-9);
    lM.SetR(EkzVector4(5, 6, 7));
    ExpectNearV(lM.GetR(), 5, 6, 7, 0, 1e-9);
    ExpectNearV(lM.GetS(), 2, 3, 4, 0, 1e-12);
    lM.SetS(EkzVector4(1, 1, 1));
    ExpectNearV(lM.GetS(), 1, 1, 1, 0, 1e-12);
    ExpectNearV(lM.GetT(), -1, -2, -3, 0, 0);
    const EkzQuaternion lQ(EkzVector4(0, 0, 1), 90);
    lM.SetQ(lQ);
    ExpectNearV(lM.GetR(), 0, 0, 90, 0, 1e-9);
    EXPECT_EQ(lM[0][3], 0.0);
    EXPECT_EQ(lM[3][3], 1.0);

    // The constructor from T, R, S is SetROnly, then MultSM, then the translation.
    EkzAMatrix lExpected;
    // SetROnly overwrites the block, so it has to run before MultSM or the scaling would be lost.
    // MultSM leaves row 3 alone, so the translation is not scaled.
    lExpected.SetROnly(EkzVector4(10, 20, 30));
    lExpected.MultSM(EkzVector4(2, 3, 4));
    lExpected.SetTOnly(EkzVector4(1, 2, 3));
    EXPECT_EQ(lStart.Compare(lExpected, 0.0), 0);
}

TEST(EkzAMatrix, MultiplyHelpers)
{
    const EkzAMatrix lM(EkzVector4(0, 0, 0), EkzVector4(0, 0, 30), EkzVector4(1, 1, 1));
    // The angles simply add, 30 + 15 = 45, because both turns are about Z. Turns about different
    // axes do not combine this way.
    ExpectNearV(lM.MultR(EkzVector4(0, 0, 15)), 0, 0, 45, 0, 1e-9);
    ExpectNearV(lM.MultS(EkzVector4(2, 3, 4)), 2, 3, 4, 0, 1e-12);
    const EkzQuaternion lTurn(EkzVector4(0, 0, 1), 15);
    const EkzQuaternion lProduct = lM.MultQ(lTurn);
    EXPECT_EQ(lProduct.Compare(lM.GetUnnormalizedQ().Product(lTurn), 0.0), 0);

    EkzAMatrix lRM = lM;
    lRM.MultRM(EkzVector4(0, 0, 15));
    ExpectNearV(lRM.GetR(), 0, 0, 45, 0, 1e-9);
    EkzAMatrix lSM = Sample();
    lSM.MultSM(EkzVector4(2, 3, 4));
    for (int c = 0; c < 4; ++c)
    {
        // Row r is multiplied by component r of the scaling, in its first three elements only. The
        // fourth column and row 3 keep their values.
        EXPECT_EQ(lSM[0][c], Sample()[0][c] * (c < 3 ? 2 : 1));
        EXPECT_EQ(lSM[2][c], Sample()[2][c] * (c < 3 ? 4 : 1));
        EXPECT_EQ(lSM[3][c], Sample()[3][c]);
    }
}

TEST(EkzAMatrix, SlerpInterpolatesRotationOnly)
{
    const EkzAMatrix lA(EkzVector4(5, 5, 5), EkzVector4(0, 0, 0), EkzVector4(2, 2, 2));
    const EkzAMatrix lB(EkzVector4(9, 9, 9), EkzVector4(0, 0, 90), EkzVector4(1, 1, 1));
    // Neither the translations 5 and 9 nor the scalings 2 and 1 are blended: the result has no
    // translation and unit scaling.
    const EkzAMatrix lHalf = lA.Slerp(lB, 0.5);
    ExpectNearV(lHalf.GetR(), 0, 0, 45, 0, 1e-9);
    ExpectNearV(lHalf.GetT(), 0, 0, 0, 0, 0);
    ExpectNearV(lHalf.GetS(), 1, 1, 1, 0, 1e-12);
}

TEST(EkzAMatrix, ComparisonAndIdentity)
{
    EkzAMatrix lM;
    lM[2][1] = 1e-6;
    EXPECT_TRUE(lM.IsIdentity());
    lM[2][1] = 2e-6;
    EXPECT_FALSE(lM.IsIdentity());
    EXPECT_TRUE(lM.IsIdentity(1e-5));
    EXPECT_TRUE(EkzIdentityMatrix == EkzAMatrix());
    EkzAMatrix lNegativeZero;
    lNegativeZero[3][0] = -0.0;
    // Compare with tolerance 0 tells -0.0 from 0.0, although the two are equal as numbers. That
    // makes it stricter than EXPECT_EQ on single elements, while operator== accepts the pair.
    EXPECT_NE(lNegativeZero.Compare(EkzAMatrix(), 0.0), 0);
    EXPECT_TRUE(lNegativeZero == EkzAMatrix());
    EkzAMatrix lFar;
    lFar[3][3] = 1.1;
    EXPECT_TRUE(lFar != EkzAMatrix());
}

TEST(EkzAMatrix, AccessorsIgnoreIndicesOutOfRange)
{
    EkzAMatrix lM = Sample();
    EXPECT_EQ(lM.Get(1, 2), 0.3);
    EXPECT_EQ(lM.Get(4, 0), 0.0);
    EXPECT_EQ(lM.Get(0, -1), 0.0);
    ExpectNearV(lM.GetRow(3), 3, -4, 5, 6, 0);
    ExpectNearV(lM.GetColumn(3), 7, 8, 9, 6, 0);
    ExpectNearV(lM.GetRow(7), 0, 0, 0, 0, 0);
    // A row out of range is ignored without an error, which the unchanged matrix proves.
    lM.SetRow(9, EkzVector4(1, 1, 1, 1));
    EXPECT_EQ(lM.Compare(Sample(), 0.0), 0);
    lM.SetRow(0, EkzVector4(1, 1, 1, 1));
    ExpectNearV(lM.GetRow(0), 1, 1, 1, 1, 0);
    EXPECT_EQ(lM.Double44()[3][1], -4.0);
    // Storage runs row by row, so flat index 13 is 3 * 4 + 1, the y of the translation.
    EXPECT_EQ(static_cast<double*>(lM)[13], -4.0);
}

TEST(EkzAMatrix, OrderedBlockAndAnglesFollowTheWrittenFormulas)
{
    // YXZ has odd parity: the angles are negated before use and the results negated after.
    const int lI = 1, lJ = 0, lK = 2;
    const double lA1 = -25 * gDeg, lA2 = -(-40) * gDeg, lA3 = -65 * gDeg;
    const double lCi = cos(lA1), lSi = sin(lA1), lCj = cos(lA2), lSj = sin(lA2), lCh = cos(lA3), lSh = sin(lA3);
    const double lCc = lCi * lCh, lCs = lCi * lSh, lSc = lSi * lCh, lSs = lSi * lSh;
    EkzAMatrix lM;
    lM.SetR(EkzVector4(25, -40, 65), EkzEuler::eOrderYXZ);
    EXPECT_EQ(lM[lI][lI], lCj * lCh);
    EXPECT_EQ(lM[lI][lJ], lCj * lSh);
    EXPECT_EQ(lM[lI][lK], -lSj);
    EXPECT_EQ(lM[lJ][lI], lSj * lSc - lCs);
    EXPECT_EQ(lM[lJ][lJ], lSj * lSs + lCc);
    EXPECT_EQ(lM[lJ][lK], lCj * lSi);
    EXPECT_EQ(lM[lK][lI], lSj * lCc + lSs);
    EXPECT_EQ(lM[lK][lJ], lSj * lCs - lSc);
    EXPECT_EQ(lM[lK][lK], lCj * lCi);

    // Both elements carry the cosine of the middle angle, so the root gives its absolute value.
    // That keeps the middle angle between -90 and 90.
    const double lH = sqrt(lM[lI][lJ] * lM[lI][lJ] + lM[lI][lI] * lM[lI][lI]);
    const EkzVector4 lAngles = lM.GetR(EkzEuler::eOrderYXZ);
    EXPECT_EQ(lAngles[0], -(atan2(lM[lJ][lK], lM[lK][lK]) * 57.29577951308232));
    EXPECT_EQ(lAngles[1], -(atan2(-lM[lI][lK], lH) * 57.29577951308232));
    EXPECT_EQ(lAngles[2], -(atan2(lM[lI][lJ], lM[lI][lI]) * 57.29577951308232));
    EXPECT_EQ(lAngles[3], 0.0);

    // GetROnly of a general block.
    const EkzAMatrix lA = Sample();
    const double lHx = sqrt(lA[0][1] * lA[0][1] + lA[0][0] * lA[0][0]);
    // The elements are read as they stand: the scaling and shear in Sample() are not taken out
    // before the angles are formed.
    const EkzVector4 lXYZ = lA.GetROnly();
    EXPECT_EQ(lXYZ[0], atan2(lA[1][2], lA[2][2]) * 57.29577951308232);
    EXPECT_EQ(lXYZ[1], atan2(-lA[0][2], lHx) * 57.29577951308232);
    EXPECT_EQ(lXYZ[2], atan2(lA[0][1], lA[0][0]) * 57.29577951308232);
}

TEST(EkzAMatrix, UnnormalizedQuaternionFollowsTheTraceBranches)
{
    const EkzAMatrix lA = Sample();
    const double lTrace = lA[0][0] + lA[1][1] + lA[2][2];
    // The formulas below hold only for a positive trace, so the test stops here if Sample() is
    // changed to break that. The trace is now 1.5 + 2 + 0.75 = 4.25, which gives w = sqrt(5.25) /
    // 2, about 1.146.
    ASSERT_GT(lTrace, 0.0);
    const double lR = sqrt(lTrace + 1);
    const double lF = 0.5 / lR;
    const EkzQuaternion lQ = lA.GetUnnormalizedQ();
    EXPECT_EQ(lQ[3], lR / 2);
    EXPECT_EQ(lQ[0], (lA[1][2] - lA[2][1]) * lF);
    EXPECT_EQ(lQ[1], (lA[2][0] - lA[0][2]) * lF);
    EXPECT_EQ(lQ[2], (lA[0][1] - lA[1][0]) * lF);

    // Negative trace with the largest diagonal element in row 1: i = 1, j = 2, k = 0.
    const EkzAMatrix lB = Rows(EkzDouble4(-0.9, 0.2, 0.1, 0), EkzDouble4(0.3, 0.5, -0.2, 0),
                               EkzDouble4(0.4, 0.1, -0.8, 0), EkzDouble4(0, 0, 0, 1));
    // The trace is -1.2 and the largest diagonal element is 0.5, so the root is taken of 0.5 + 0.8
    // + 0.9 + 1 = 3.2. Component 1 is then about 0.894, and the others divide by a root well away
    // from 0.
    const double lRb = sqrt(lB[1][1] - lB[2][2] - lB[0][0] + 1);
    const double lFb = 0.5 / lRb;
    const EkzQuaternion lQb = lB.GetUnnormalizedQ();
    EXPECT_EQ(lQb[1], lRb / 2);
    EXPECT_EQ(lQb[3], (lB[2][0] - lB[0][2]) * lFb);
    EXPECT_EQ(lQb[2], (lB[1][2] + lB[2][1]) * lFb);
    EXPECT_EQ(lQb[0], (lB[1][0] + lB[0][1]) * lFb);
}
