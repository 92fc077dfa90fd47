/*
 * Checks the general 4x4 matrix, whose products, sums and inverse use all sixteen elements,
 * against results written out element by element. The affine matrix serves as the reference for
 * the constructors and for the rotation found by GetElements. Comparisons are exact where the test
 * repeats the same arithmetic and have a tolerance where rounding differs. The last test follows
 * the decomposition step by step, so the order of its operations matters as much as the formulas.
 */
#include "ekzsdk/core/math/ekzmatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectNearMatrix(const EkzMatrix& pA, const EkzMatrix& pB, double pTolerance = 1e-12)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pA[r][c], pB[r][c], pTolerance) << r << "," << c;
    }
}

void ExpectNearV(const EkzVector4& pV, double pX, double pY, double pZ, double pW, double pTolerance = 1e-12)
{
    EXPECT_NEAR(pV[0], pX, pTolerance);
    EXPECT_NEAR(pV[1], pY, pTolerance);
    EXPECT_NEAR(pV[2], pZ, pTolerance);
    EXPECT_NEAR(pV[3], pW, pTolerance);
}

EkzMatrix Diagonal(double p0, double p1, double p2, double p3)
{
    return EkzMatrix(p0, 0, 0, 0, 0, p1, 0, 0, 0, 0, p2, 0, 0, 0, 0, p3);
}

// A perspective-like matrix: every column takes part.
EkzMatrix Projection()
{
    return EkzMatrix(2, 0.5, 0.1, 0.3, -0.2, 1.5, 0.4, 0.2, 0.3, -0.1, 1.2, 1.0, 1.0, 2.0, -3.0, 0.5);
}
} // namespace

TEST(EkzMatrix, SixteenValuesAreTakenInStorageOrder)
{
    const EkzMatrix lM(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<const double*>(lM)[i], i + 1.0);
    // Values fill the matrix row by row: row 1, column 2 is flat index 1 * 4 + 2 = 6, which holds
    // 7.
    EXPECT_EQ(lM.Get(1, 2), 7.0);
    EXPECT_EQ(lM.Double44()[3][0], 13.0);
    ExpectNearV(lM.GetColumn(1), 2, 6, 10, 14, 0);
    ExpectNearV(lM.GetRow(2), 9, 10, 11, 12, 0);
    EkzMatrix lSet;
    lSet.SetColumn(3, EkzVector4(1, 2, 3, 4));
    lSet.Set(0, 0, 5);
    lSet.Set(4, 4, 9);
    // The write to (4, 4) has left no trace. EXPECT_EQ on whole matrices goes through operator==,
    // which accepts small differences; the exact checks call Compare with 0.0 instead.
    EXPECT_EQ(lSet, EkzMatrix(5, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 4));
    EXPECT_EQ(lSet.Get(-1, 0), 0.0);
    EXPECT_EQ(lM.Transpose(), EkzMatrix(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
}

TEST(EkzMatrix, BuiltFromTheAffineConstructors)
{
    const EkzVector4 lT(1, 2, 3), lR(10, 20, 30), lS(2, 3, 4);
    const EkzAMatrix lAffine(lT, lR, lS);
    const EkzMatrix lM(lT, lR, lS);
    EXPECT_EQ(lM.Compare(lAffine, 0.0), 0);
    EXPECT_TRUE(lM == lAffine);
    EkzMatrix lSet;
    lSet.SetTRS(lT, lR, lS);
    EXPECT_EQ(lSet.Compare(lM, 0.0), 0);
    const EkzQuaternion lQ(EkzVector4(0, 1, 0), 40);
    EkzMatrix lTQS;
    lTQS.SetTQS(lT, lQ, lS);
    EXPECT_EQ(lTQS.Compare(EkzAMatrix(lT, lQ, lS), 0.0), 0);
    EXPECT_EQ(EkzMatrix(lAffine).Compare(lAffine, 0.0), 0);
}

TEST(EkzMatrix, ArithmeticUsesAllSixteenElements)
{
    const EkzMatrix lA = Projection();
    const EkzMatrix lDoubled = lA * 2;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<const double*>(lDoubled)[i], static_cast<const double*>(lA)[i] * 2);
    EXPECT_EQ((lA + lA).Compare(lDoubled, 0.0), 0);
    EXPECT_EQ((lDoubled - lA).Compare(lA, 0.0), 0);
    // The default matrix is the identity, so multiplying it by 0.0 is a short way to get the zero
    // matrix.
    EXPECT_EQ((-lA + lA).Compare(EkzMatrix() * 0.0, 0.0), 0);
    EkzMatrix lInPlace = lA;
    lInPlace += lA;
    // Doubling is exact in binary floating point, so adding lA and taking it off again restores it
    // without rounding, and the exact comparison below can hold.
    lInPlace -= lA;
    lInPlace *= 3;
    EXPECT_EQ(lInPlace.Compare(lA * 3, 0.0), 0);

    const EkzMatrix lB(1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 1, 2);
    const EkzMatrix lR = lA * lB;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(lR[r][c], lB[r][0] * lA[0][c] + lB[r][1] * lA[1][c] + lB[r][2] * lA[2][c] + lB[r][3] * lA[3][c]);
    }
    EkzMatrix lProduct = lA;
    lProduct *= lB;
    EXPECT_EQ(lProduct.Compare(lR, 0.0), 0);
}

TEST(EkzMatrix, DeterminantUsesTheThreeByThreeBlock)
{
    // 2 * 3 * 4 = 24; the 5 in the corner is left out.
    EXPECT_EQ(Diagonal(2, 3, 4, 5).Determinant(), 24.0);
}

TEST(EkzMatrix, MultNormalizeDividesByTheProjectiveComponent)
{
    // The w of 9 is not used: the point is taken with w = 1 and comes back with w = 1.
    ExpectNearV(EkzMatrix().MultNormalize(EkzVector4(1, 2, 3, 9)), 1, 2, 3, 1, 0);
    const EkzMatrix lA = Projection();
    const EkzVector4 lV(1, -2, 0.5);
    // The divisor is 0.3 - 0.4 + 0.5 + 0.5 = 0.9, so each coordinate is scaled by about 1.11. The
    // reciprocal is formed first and then multiplied in, because dividing directly could differ in
    // the last digit.
    const double lD = 1 / (1 * lA[0][3] + -2 * lA[1][3] + 0.5 * lA[2][3] + lA[3][3]);
    const EkzVector4 lR = lA.MultNormalize(lV);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(lR[c], (1 * lA[0][c] + -2 * lA[1][c] + 0.5 * lA[2][c] + lA[3][c]) * lD);
    EXPECT_EQ(lR[3], 1.0);
}

TEST(EkzMatrix, InverseIsTheFullFourByFourInverse)
{
    const EkzMatrix lA = Projection();
    const EkzMatrix lInverse = lA.Inverse();
    ExpectNearMatrix(lA * lInverse, EkzMatrix());
    ExpectNearMatrix(lInverse * lA, EkzMatrix());

    // Nearly singular is still inverted, exactly singular gives the identity.
    const EkzMatrix lTiny = Diagonal(1e-20, 1, 1, 1).Inverse();
    EXPECT_EQ(lTiny[0][0], 1e20);
    EXPECT_EQ(lTiny[1][1], 1.0);
    EkzMatrix lZeroRow = lA;
    lZeroRow.SetRow(2, EkzVector4(0, 0, 0, 0));
    EXPECT_EQ(lZeroRow.Inverse().Compare(EkzMatrix(), 0.0), 0);
    EkzMatrix lDependent = lA;
    // A row that is exactly twice another can cancel to true zeros during elimination. A factor
    // such as 3 could leave a rounding residue that passes for an invertible matrix.
    lDependent.SetRow(3, lA.GetRow(0) * 2);
    EXPECT_EQ(lDependent.Inverse().Compare(EkzMatrix(), 0.0), 0);

    // Pivoting: a zero in the leading position must not stop the inversion.
    const EkzMatrix lPermutation(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1);
    // The inverse of a permutation matrix is its transpose, and with only zeros and ones there is
    // nothing to round, hence the tolerance of 0.
    ExpectNearMatrix(lPermutation.Inverse(), lPermutation.Transpose(), 0);
}

TEST(EkzMatrix, ElementsOfAMirror)
{
    // The sevens show what GetElements writes: x, y and z of shear and scaling are replaced and
    // the fourth component stays 7, while the translation gets w = 1.
    EkzVector4 lT, lShear(7, 7, 7, 7), lScale(7, 7, 7, 7);
    EkzQuaternion lQ;
    double lSign = 0;
    Diagonal(-1, 1, 1, 1).GetElements(lT, lQ, lShear, lScale, lSign);
    EXPECT_EQ(lSign, -1.0);
    ExpectNearV(lScale, 1, 1, 1, 7, 0);
    ExpectNearV(lShear, 0, 0, 0, 7, 0);
    ExpectNearV(lT, 0, 0, 0, 1, 0);
    // diag(1, -1, -1): half a turn about X.
    EXPECT_NEAR(fabs(lQ[0]), 1.0, 1e-12);
    EXPECT_NEAR(lQ[3], 0.0, 1e-12);
    EkzVector4 lEuler;
    Diagonal(-1, 1, 1, 1).GetElements(lT, lEuler, lShear, lScale, lSign);
    EXPECT_NEAR(fabs(lEuler[0]), 180.0, 1e-9);
    EXPECT_NEAR(lEuler[1], 0.0, 1e-9);
    EXPECT_NEAR(lEuler[2], 0.0, 1e-9);
}

TEST(EkzMatrix, ElementsOfTranslationRotationShearAndScaling)
{
    EkzVector4 lT, lR, lShear, lScale;
    double lSign = 0;
    EkzMatrix lTranslation;
    lTranslation.SetRow(3, EkzVector4(4, 5, 6, 1));
    lTranslation.GetElements(lT, lR, lShear, lScale, lSign);
    ExpectNearV(lT, 4, 5, 6, 1, 0);
    ExpectNearV(lScale, 1, 1, 1, 0, 0);
    ExpectNearV(lShear, 0, 0, 0, 0, 0);
    ExpectNearV(lR, 0, 0, 0, 0, 0);
    EXPECT_EQ(lSign, 1.0);

    const EkzMatrix lTRS(EkzVector4(1, 2, 3), EkzVector4(10, 20, 30), EkzVector4(2, 3, 4));
    lTRS.GetElements(lT, lR, lShear, lScale, lSign);
    ExpectNearV(lT, 1, 2, 3, 1, 0);
    ExpectNearV(lR, 10, 20, 30, 0, 1e-9);
    ExpectNearV(lScale, 2, 3, 4, 0, 1e-12);
    ExpectNearV(lShear, 0, 0, 0, 0, 1e-12);
    EXPECT_EQ(lSign, 1.0);

    // Row 1 leaning on row 0: shear.x = p / scaling.y with p the projection on row 0.
    const EkzMatrix lSheared(1, 0, 0, 0, 0.5, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The projection of row 1 on row 0 is 0.5, and what remains of row 1 has length 1, so shear.x
    // = 0.5 / 1.
    lSheared.GetElements(lT, lR, lShear, lScale, lSign);
    ExpectNearV(lScale, 1, 1, 1, 0, 0);
    ExpectNearV(lShear, 0.5, 0, 0, 0, 0);

    // A singular matrix leaves the sign alone.
    lSign = 5;
    Diagonal(0, 1, 1, 1).GetElements(lT, lR, lShear, lScale, lSign);
    EXPECT_EQ(lSign, 5.0);
}

TEST(EkzMatrix, LookAtMapsTheEyeFrame)
{
    EkzMatrix lM;
    lM.SetLookAtLH(EkzVector4(0, 0, -5), EkzVector4(0, 0, 0), EkzVector4(0, 1, 0));
    // The eye stands 5 units behind the origin and looks along +z, so the origin appears at depth
    // +5.
    ExpectNearV(lM.MultNormalize(EkzVector4(0, 0, 0)), 0, 0, 5, 1, 0);
    ExpectNearV(lM.MultNormalize(EkzVector4(1, 2, 0)), 1, 2, 5, 1, 0);

    // A point maps to ((p - eye).x, (p - eye).y, (p - eye).z) in the frame built from direction and up.
    const EkzVector4 lEye(1, 2, 3), lDirection(1, 1, 0), lUp(0, 0, 1);
    lM.SetLookToLH(lEye, lDirection, lUp);
    EkzVector4 lZ = lDirection;
    lZ.Normalize();
    // Up and direction must not be parallel, or this cross product is zero and there is no x axis
    // to normalize.
    EkzVector4 lX = lUp.CrossProduct(lZ);
    lX.Normalize();
    const EkzVector4 lY = lZ.CrossProduct(lX);
    const EkzVector4 lP(4, -1, 7);
    const EkzVector4 lD = lP - lEye;
    // Here lD is (3, -3, 4) and the axes are (-1, 1, 0) / sqrt(2), (0, 0, 1) and (1, 1, 0) /
    // sqrt(2), so the point maps to about (-4.243, 4, 0).
    ExpectNearV(lM.MultNormalize(lP), lD.DotProduct(lX), lD.DotProduct(lY), lD.DotProduct(lZ), 1);
    // Row 3 holds the negated projections of the eye on the axes, which is what moves the eye to
    // the origin.
    EXPECT_EQ(lM[3][0], -lX.DotProduct(lEye));
    ExpectNearV(lM.GetColumn(3), 0, 0, 0, 1, 0);

    // The right-handed forms look the other way.
    EkzMatrix lRH, lLH;
    lRH.SetLookToRH(lEye, lDirection, lUp);
    lLH.SetLookToLH(lEye, -lDirection, lUp);
    EXPECT_EQ(lRH.Compare(lLH, 0.0), 0);
    lRH.SetLookAtRH(lEye, lP, lUp);
    // lEye - lP is the exact negative of lP - lEye, since rounding is symmetric in sign, so the
    // two matrices can match without a tolerance.
    lLH.SetLookToLH(lEye, lEye - lP, lUp);
    EXPECT_EQ(lRH.Compare(lLH, 0.0), 0);
}

TEST(EkzMatrix, ComparisonWithBothMatrixKinds)
{
    EkzMatrix lM;
    // Off by 5e-7, which operator== still accepts against either matrix kind, while Compare with
    // 0.0 reports it.
    lM[3][3] = 1.0000005;
    EXPECT_TRUE(lM == EkzMatrix());
    EXPECT_TRUE(lM == EkzAMatrix());
    EXPECT_NE(lM.Compare(EkzMatrix(), 0.0), 0);
    lM[0][3] = 0.1;
    EXPECT_TRUE(lM != EkzMatrix());
    EXPECT_TRUE(lM != EkzAMatrix());
}

// The decomposition of a sheared, scaled, mirrored matrix written out step by step, every
// projection taken over all four components.
TEST(EkzMatrix, ElementsFollowTheWrittenDecompositionToTheLastBit)
{
    const EkzMatrix lA(1.5, 0.25, -0.5, 0.7, 0.2, 2.0, 0.3, -0.8, -0.4, 0.1, -0.75, 0.9, 3, -4, 5, 6);
    double lR[3][4];
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lR[r][c] = lA[r][c];
    }
    // Lengths and dot products use three components and add them in this order. The fourth is only
    // carried along by the projections, and lNormalize does not scale it.
    const auto lLength = [](const double* pV) { return sqrt(pV[0] * pV[0] + pV[1] * pV[1] + pV[2] * pV[2]); };
    const auto lDot = [](const double* pA, const double* pB) { return pA[0] * pB[0] + pA[1] * pB[1] + pA[2] * pB[2]; };
    const auto lNormalize = [&](double* pV) {
        const double lL = lLength(pV);
        for (int i = 0; i < 3; ++i)
            pV[i] = pV[i] / lL;
    };

    double lScale[3], lShear[3];
    lScale[0] = lLength(lR[0]);
    lNormalize(lR[0]);
    const double lP = lDot(lR[0], lR[1]);
    for (int c = 0; c < 4; ++c)
        lR[1][c] = lR[1][c] - lR[0][c] * lP;
    lScale[1] = lLength(lR[1]);
    lNormalize(lR[1]);
    lShear[0] = lP / lScale[1];
    // Both projections are measured on the original row 2 before either is taken off. Subtracting
    // the first before measuring the second would change the last digits.
    const double lP2 = lDot(lR[2], lR[0]);
    const double lP3 = lDot(lR[2], lR[1]);
    for (int c = 0; c < 4; ++c)
        lR[2][c] = lR[2][c] - lR[0][c] * lP2 - lR[1][c] * lP3;
    lScale[2] = lLength(lR[2]);
    lNormalize(lR[2]);
    lShear[1] = lP2 / lScale[2];
    lShear[2] = lP3 / lScale[2];

    EkzAMatrix lRotation;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lRotation[r][c] = lR[r][c];
    }
    // The negation below is right only for a left-handed block, so the test stops if lA is changed
    // to a right-handed one. The flip is what GetElements reports as a sign of -1.
    ASSERT_LT(lRotation.Determinant(), 0.0);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lRotation[r][c] = -lRotation[r][c];
    }
    // Negating all four rows turned the corner into -1, so it is put back.
    lRotation[3][3] = 1;

    EkzVector4 lT, lEuler, lShearOut(0, 0, 0, 8), lScaleOut(0, 0, 0, 9);
    double lSign = 0;
    lA.GetElements(lT, lEuler, lShearOut, lScaleOut, lSign);
    EXPECT_EQ(lSign, -1.0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lT[i], lA[3][i]) << i;
        EXPECT_EQ(lScaleOut[i], lScale[i]) << i;
        EXPECT_EQ(lShearOut[i], lShear[i]) << i;
    }
    EXPECT_EQ(lT[3], 1.0);
    EXPECT_EQ(lShearOut[3], 8.0);
    EXPECT_EQ(lScaleOut[3], 9.0);
    // The reference is GetR on the rebuilt block, so the angles must agree exactly, not just
    // describe the same rotation.
    EXPECT_EQ(lEuler.Compare(lRotation.GetR(), 0.0), 0);

    EkzQuaternion lQ;
    lA.GetElements(lT, lQ, lShearOut, lScaleOut, lSign);
    EXPECT_EQ(lQ.Compare(lRotation.GetQ(), 0.0), 0);
}
