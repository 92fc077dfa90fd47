#include "ekzsdk/scene/animation/ekzanimcurvefiltermatrixconverter.h"

#include <gtest/gtest.h>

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
        const EkzAMatrix lExpected = lT * lPivot * lR * lPivot.Inverse() * lS;
        ExpectMatrixNear(lGlobal, lExpected, 1e-12);
        EkzVector4 lSOut, lROut, lTOut;
        MC::ExtractTransforms(lSOut, lROut, lTOut, lGlobal, lConverter.GetDestCell());
        EkzAMatrix lTRS;
        lTRS.SetTRS(lTOut, lROut, lSOut);
        ExpectMatrixNear(lTRS, lExpected, 1e-6);
    }
    EXPECT_TRUE(lConverter.GetResampleTranslation());
}

TEST(EkzAnimCurveFilterMatrixConverterTest, CellFlagsAndInversion)
{
    MC lConverter;
    const EkzAMatrix lMove = Translation(4.0, 0.0, 0.0);
    lConverter.SetDestMatrix(MC::ePreTranslate, lMove);
    lConverter.SetDestMatrix(MC::ePreTranslate, EkzAMatrix());
    EXPECT_TRUE(lConverter.GetDestCell().mIsIdentity[MC::ePreTranslate]);
    EXPECT_FALSE(lConverter.GetDestCell().mAllIdentity);
    lConverter.SetDestMatrix(MC::ePreTranslate, lMove);
    lConverter.Reset();
    EXPECT_TRUE(lConverter.GetDestCell().mAllIdentity);
    EkzAMatrix lStored;
    lConverter.GetDestMatrix(MC::ePreTranslate, lStored);
    ExpectMatrixNear(lStored, lMove, 0.0);

    lConverter.SetDestMatrix(MC::ePostRotate, Rotation(0.0, 30.0, 0.0));
    MC::Cell& lCell = lConverter.GetDestCell();
    lCell.InverseMatrices();
    ExpectMatrixNear(lCell.mMatrix[MC::ePostRotate], Rotation(0.0, -30.0, 0.0), 1e-12);
    lCell.InverseMatrices();
    ExpectMatrixNear(lCell.mMatrix[MC::ePostRotate], Rotation(0.0, 30.0, 0.0), 1e-12);
    EXPECT_TRUE(MC::MatricesEquivalence(lCell.mMatrix, lCell.mMatrix));
    EXPECT_FALSE(MC::MatricesEquivalence(lCell.mMatrix, lConverter.GetSourceCell().mMatrix));
}
