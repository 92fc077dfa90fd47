/*
 * Does general 4x4 arithmetic for row vectors: composing, multiplying, inverting, splitting into
 * elements and building view matrices. Work that involves angles or quaternions goes through
 * EkzAMatrix, so both classes share one rotation convention. Inversion factors a copy with
 * LUDecomposition and then solves against the identity with LUMult, which depends on both the
 * factors and the pivot order left by the first step. Splitting orthogonalises the upper three
 * rows before the rotation is converted. The look-to and look-at methods all end in SetLookToLH.
 */
#include "ekzsdk/core/math/ekzmatrix.h"

#include "ekzsdk/core/math/internal/ekzmatrixelements.h"

#include <cmath>
#include <cstring>

namespace
{
// Translation, orthonormal rotation, shear, scaling and determinant sign of a matrix.
void DecomposeAffineMatrix(const EkzMatrix& pMatrix, EkzVector4& pTranslation, EkzMatrix& pRotation,
                           EkzVector4& pShearing, EkzVector4& pScaling, double& pSign)
{
    pRotation.SetIdentity();
    pTranslation = EkzVector4(pMatrix[3][0], pMatrix[3][1], pMatrix[3][2], 1.0);

    EkzVector4 lRow0(pMatrix[0]);
    EkzVector4 lRow1(pMatrix[1]);
    EkzVector4 lRow2(pMatrix[2]);

    // Gram-Schmidt from row 0 down: each row loses its part along the rows already done, and the
    // rest gives scaling and axis. Rows (2,0,0), (3,4,0), (0,0,5) give lP = 3, leave (0,4,0) of
    // row 1, and yield scaling (2,4,5) and a first shear of 3 / 4 = 0.75.
    pScaling[0] = lRow0.Length();
    lRow0.Normalize();

    const double lP = lRow0.DotProduct(lRow1);
    lRow1 = lRow1 - lRow0 * lP;
    pScaling[1] = lRow1.Length();
    lRow1.Normalize();
    pShearing[0] = lP / pScaling[1];

    const double lP2 = lRow2.DotProduct(lRow0);
    const double lP3 = lRow2.DotProduct(lRow1);
    lRow2 = lRow2 - lRow0 * lP2 - lRow1 * lP3;
    pScaling[2] = lRow2.Length();
    lRow2.Normalize();
    pShearing[1] = lP2 / pScaling[2];
    pShearing[2] = lP3 / pScaling[2];

    pRotation.SetRow(0, lRow0);
    pRotation.SetRow(1, lRow1);
    pRotation.SetRow(2, lRow2);

    // Scalings are lengths, so a mirroring shows up only in this sign. diag(-1,1,1) becomes the
    // rotation diag(1,-1,-1) with pSign -1 and scaling (1,1,1).
    const double lDet = pRotation.Determinant();
    if (lDet > 0.0)
    {
        pSign = 1.0;
    }
    else if (lDet < 0.0)
    {
        pSign = -1.0;
        pRotation = -pRotation;
        // The negation covers all sixteen elements, so the corner has to be put back to 1.
        pRotation[3][3] = 1.0;
    }
}

EkzAMatrix ToAMatrix(const EkzMatrix& pMatrix)
{
    EkzAMatrix lResult;
    for (int r = 0; r < 4; ++r)
        lResult[r] = pMatrix[r];
    return lResult;
}
} // namespace

EkzMatrix::EkzMatrix(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS)
    : EkzDouble4x4(EkzAMatrix(pT, pR, pS))
{
}

EkzMatrix::EkzMatrix(const EkzVector4& pT, const EkzQuaternion& pQ, const EkzVector4& pS)
    : EkzDouble4x4(EkzAMatrix(pT, pQ, pS))
{
}

EkzMatrix::EkzMatrix(double p00, double p01, double p02, double p03, double p10, double p11, double p12,
                     double p13, double p20, double p21, double p22, double p23, double p30, double p31,
                     double p32, double p33)
    : EkzDouble4x4(EkzDouble4(p00, p01, p02, p03), EkzDouble4(p10, p11, p12, p13), EkzDouble4(p20, p21, p22, p23),
                   EkzDouble4(p30, p31, p32, p33))
{
}

void EkzMatrix::SetTRS(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS)
{
    *this = EkzMatrix(pT, pR, pS);
}

void EkzMatrix::SetTQS(const EkzVector4& pT, const EkzQuaternion& pQ, const EkzVector4& pS)
{
    *this = EkzMatrix(pT, pQ, pS);
}

double EkzMatrix::Get(int pRow, int pColumn) const
{
    return EkzMatrixElements::Get(*this, pRow, pColumn);
}

void EkzMatrix::Set(int pRow, int pColumn, double pValue)
{
    EkzMatrixElements::Set(*this, pRow, pColumn, pValue);
}

EkzVector4 EkzMatrix::GetRow(int pRow) const
{
    return EkzMatrixElements::GetRow(*this, pRow);
}

EkzVector4 EkzMatrix::GetColumn(int pColumn) const
{
    return EkzMatrixElements::GetColumn(*this, pColumn);
}

void EkzMatrix::SetRow(int pRow, const EkzVector4& pRowValue)
{
    EkzMatrixElements::SetRow(*this, pRow, pRowValue);
}

void EkzMatrix::SetColumn(int pColumn, const EkzVector4& pColumnValue)
{
    EkzMatrixElements::SetColumn(*this, pColumn, pColumnValue);
}

void EkzMatrix::SetIdentity()
{
    *this = EkzMatrix();
}

EkzMatrix EkzMatrix::Transpose() const
{
    // A separate result is needed because elements are read across the diagonal; it also lets
    // LUDecomposition assign the transpose to its own matrix.
    EkzMatrix lResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lResult.mData[r][c] = mData[c][r];
    }
    return lResult;
}

EkzMatrix EkzMatrix::operator+(const EkzMatrix& pMatrix) const
{
    EkzMatrix lResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lResult.mData[r][c] = mData[r][c] + pMatrix.mData[r][c];
    }
    return lResult;
}

EkzMatrix EkzMatrix::operator-(const EkzMatrix& pMatrix) const
{
    EkzMatrix lResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lResult.mData[r][c] = mData[r][c] - pMatrix.mData[r][c];
    }
    return lResult;
}

EkzMatrix EkzMatrix::operator-() const
{
    EkzMatrix lResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lResult.mData[r][c] = -mData[r][c];
    }
    return lResult;
}

EkzMatrix EkzMatrix::operator*(double pValue) const
{
    EkzMatrix lResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lResult.mData[r][c] = mData[r][c] * pValue;
    }
    return lResult;
}

// Rows of pMatrix times columns of this matrix, which makes pMatrix act first on a row vector.
// With this scaling by 2 and pMatrix translating by (1,0,0), row 3 becomes (2,0,0,1): the
// translation is scaled too.
EkzMatrix EkzMatrix::operator*(const EkzMatrix& pMatrix) const
{
    const EkzMatrix& lA = *this;
    const EkzMatrix& lB = pMatrix;
    EkzMatrix lResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lResult.mData[r][c] = lB.mData[r][0] * lA.mData[0][c] + lB.mData[r][1] * lA.mData[1][c] +
                                  lB.mData[r][2] * lA.mData[2][c] + lB.mData[r][3] * lA.mData[3][c];
    }
    return lResult;
}

// The fourth component of pVector is ignored and taken as 1. If the last column is (0,0,1,0) and
// the rest is identity, (2,4,2) is divided by its z and gives (1,2,1).
EkzVector4 EkzMatrix::MultNormalize(const EkzVector4& pVector) const
{
    const double lD =
        1.0 / (pVector[0] * mData[0][3] + pVector[1] * mData[1][3] + pVector[2] * mData[2][3] + mData[3][3]);
    EkzVector4 lResult;
    for (int c = 0; c < 3; ++c)
        lResult[c] =
            (pVector[0] * mData[0][c] + pVector[1] * mData[1][c] + pVector[2] * mData[2][c] + mData[3][c]) * lD;
    lResult[3] = 1.0;
    return lResult;
}

// Expands along the first column. It equals the full determinant only while the last column is
// (0,0,0,1), so Inverse tests the pivots instead.
double EkzMatrix::Determinant() const
{
    const EkzDouble4* lA = mData;
    return lA[0][0] * (lA[1][1] * lA[2][2] - lA[1][2] * lA[2][1]) -
           lA[1][0] * (lA[0][1] * lA[2][2] - lA[0][2] * lA[2][1]) +
           lA[2][0] * (lA[0][1] * lA[1][2] - lA[0][2] * lA[1][1]);
}

// Row vectors solve X * A = B, so the elimination runs on the transpose: its LU factors are
// stored in place (L below the diagonal with a unit diagonal, U on and above it).
double EkzMatrix::LUDecomposition(EkzVector4& pPivot)
{
    *this = Transpose();
    int lPermutation[4] = {0, 1, 2, 3};
    double lLastPivot = 0.0;
    for (int k = 0; k < 4; ++k)
    {
        int lBest = k;
        double lBestValue = fabs(mData[k][k]);
        for (int r = k + 1; r < 4; ++r)
        {
            // Ties keep the first candidate.
            if (fabs(mData[r][k]) > lBestValue)
            {
                lBestValue = fabs(mData[r][k]);
                lBest = r;
            }
        }
        // The largest candidate is zero, so the whole remaining column is and the matrix is
        // singular. pPivot is not written and the matrix is left half factored, so neither may be
        // used after a return of 0.
        if (mData[lBest][k] == 0.0)
            return 0.0;
        if (lBest != k)
        {
            // Whole rows are swapped, including the factors already stored left of column k, so
            // that each factor stays with its row.
            const EkzDouble4 lRow = mData[k];
            mData[k] = mData[lBest];
            mData[lBest] = lRow;
            const int lIndex = lPermutation[k];
            lPermutation[k] = lPermutation[lBest];
            lPermutation[lBest] = lIndex;
        }
        const double lPivot = mData[k][k];
        for (int r = k + 1; r < 4; ++r)
        {
            const double lFactor = mData[r][k] / lPivot;
            mData[r][k] = lFactor;
            for (int c = k + 1; c < 4; ++c)
                mData[r][c] = mData[r][c] - lFactor * mData[k][c];
        }
        lLastPivot = lPivot;
    }
    // The row indices travel as doubles; LUMult casts them back. The value returned is the last
    // pivot, not the determinant, and is nonzero here.
    for (int i = 0; i < 4; ++i)
        pPivot[i] = lPermutation[i];
    return lLastPivot;
}

// Solves X * A = pMatrix for one row of X at a time, where A is the matrix that was factored.
// Forward substitution through L reads the right-hand side in pivot order, then back substitution
// through U yields the row.
EkzMatrix EkzMatrix::LUMult(EkzMatrix pMatrix, const EkzVector4& pPivot) const
{
    EkzMatrix lResult;
    for (int lRowIndex = 0; lRowIndex < 4; ++lRowIndex)
    {
        double lY[4];
        for (int i = 0; i < 4; ++i)
        {
            double lSum = pMatrix.mData[lRowIndex][static_cast<int>(pPivot[i])];
            for (int c = 0; c < i; ++c)
                lSum = lSum - mData[i][c] * lY[c];
            lY[i] = lSum;
        }
        // Runs from the end so that entries after i already hold solved values and lY can be
        // overwritten in place.
        for (int i = 3; i >= 0; --i)
        {
            double lSum = lY[i];
            for (int c = i + 1; c < 4; ++c)
                lSum = lSum - mData[i][c] * lY[c];
            lY[i] = lSum / mData[i][i];
        }
        for (int c = 0; c < 4; ++c)
            lResult.mData[lRowIndex][c] = lY[c];
    }
    return lResult;
}

// Only an exactly zero pivot counts as singular: diag(1e-20,1,1,1) still inverts, to
// diag(1e20,1,1,1). An identity result alone does not tell a singular matrix from an identity one.
EkzMatrix EkzMatrix::Inverse() const
{
    EkzMatrix lDecomposed(*this);
    EkzVector4 lPivot;
    if (lDecomposed.LUDecomposition(lPivot) == 0.0)
        return EkzMatrix();
    return lDecomposed.LUMult(EkzMatrix(), lPivot);
}

void EkzMatrix::GetElements(EkzVector4& pTranslation, EkzQuaternion& pRotation, EkzVector4& pShearing,
                            EkzVector4& pScaling, double& pSign) const
{
    EkzMatrix lRotation;
    DecomposeAffineMatrix(*this, pTranslation, lRotation, pShearing, pScaling, pSign);
    pRotation = ToAMatrix(lRotation).GetQ();
}

void EkzMatrix::GetElements(EkzVector4& pTranslation, EkzVector4& pRotation, EkzVector4& pShearing,
                            EkzVector4& pScaling, double& pSign) const
{
    EkzMatrix lRotation;
    DecomposeAffineMatrix(*this, pTranslation, lRotation, pShearing, pScaling, pSign);
    pRotation = ToAMatrix(lRotation).GetR();
}

// Puts the view axes in the columns and the negated eye projections in row 3, so the eye maps to
// the origin. Eye (0,0,5), direction (0,0,1) and up (0,1,0) give row 3 = (0,0,-5), and the point
// (0,0,7) lands at z = 2. pUp must not be parallel to pDirection; it need not be perpendicular.
void EkzMatrix::SetLookToLH(const EkzVector4& pEye, const EkzVector4& pDirection, const EkzVector4& pUp)
{
    EkzVector4 lZ(pDirection);
    lZ.Normalize();
    EkzVector4 lX = pUp.CrossProduct(lZ);
    lX.Normalize();
    // Already of unit length, since lZ and lX are perpendicular unit vectors.
    const EkzVector4 lY = lZ.CrossProduct(lX);
    SetColumn(0, EkzVector4(lX[0], lX[1], lX[2], -lX.DotProduct(pEye)));
    SetColumn(1, EkzVector4(lY[0], lY[1], lY[2], -lY.DotProduct(pEye)));
    SetColumn(2, EkzVector4(lZ[0], lZ[1], lZ[2], -lZ.DotProduct(pEye)));
    SetColumn(3, EkzVector4(0.0, 0.0, 0.0, 1.0));
}

// Reversing the direction makes the view look along negative z, so points ahead of the eye get
// negative z values.
void EkzMatrix::SetLookToRH(const EkzVector4& pEye, const EkzVector4& pDirection, const EkzVector4& pUp)
{
    SetLookToLH(pEye, -pDirection, pUp);
}

void EkzMatrix::SetLookAtLH(const EkzVector4& pEye, const EkzVector4& pTarget, const EkzVector4& pUp)
{
    SetLookToLH(pEye, pTarget - pEye, pUp);
}

void EkzMatrix::SetLookAtRH(const EkzVector4& pEye, const EkzVector4& pTarget, const EkzVector4& pUp)
{
    SetLookToLH(pEye, pEye - pTarget, pUp);
}

int EkzMatrix::Compare(const EkzMatrix pMatrix, const double pThreshold) const
{
    const double* lA = mData[0].mData;
    const double* lB = pMatrix.mData[0].mData;
    // Bytewise, so 0.0 and -0.0 differ here although the tolerant branch treats them as equal. The
    // sign of the result is not a numeric ordering.
    if (pThreshold == 0.0)
        return memcmp(lA, lB, 16 * sizeof(double));
    for (int i = 0; i < 16; ++i)
    {
        if (fabs(lA[i] - lB[i]) > pThreshold)
            return 1;
    }
    return 0;
}

int EkzMatrix::Compare(const EkzAMatrix pMatrix, const double pThreshold) const
{
    // The explicit conversion picks the EkzMatrix overload; passing pMatrix unchanged would call
    // this method again without end.
    return Compare(EkzMatrix(pMatrix), pThreshold);
}
