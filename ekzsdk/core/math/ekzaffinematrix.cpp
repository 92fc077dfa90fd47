/*
 * Builds, splits and combines affine transforms for row vectors: rows 0 to 2 hold the rotation
 * with its scale, row 3 the translation, and most of the arithmetic takes column 3 to be 0, 0, 0,
 * 1. Angles go in and out in degrees. The setters named Only overwrite just their own elements,
 * while SetT, SetS, SetQ and the SetR without an order split the matrix and rebuild it through
 * SetTRS. That split relies on GetS and GetR agreeing on the sign of the scale. In a product the
 * right-hand matrix acts first.
 */
#include "ekzsdk/core/math/ekzaffinematrix.h"

#include "ekzsdk/core/math/internal/ekzmatrixelements.h"

#include <cmath>
#include <cstring>

namespace
{
// 2^-48: below it the order-aware decomposition treats the matrix as gimbal locked.
const double gsOrderDegenerate = 3.552713678800501e-15;

// Column 3 is left out, so the length is that of the row's x, y and z alone.
inline double RowLength(const EkzDouble4& pRow)
{
    return sqrt(pRow[0] * pRow[0] + pRow[1] * pRow[1] + pRow[2] * pRow[2]);
}
} // namespace

// Relies on the default constructor giving the identity; IsIdentity compares against this object.
const EkzAMatrix EkzIdentityMatrix;

EkzAMatrix::EkzAMatrix(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS) : EkzAMatrix()
{
    // The rotation must come before the scale: SetROnly overwrites the nine elements that MultSM
    // then multiplies.
    SetROnly(pR);
    MultSM(pS);
    mData[3][0] = pT[0];
    mData[3][1] = pT[1];
    mData[3][2] = pT[2];
}

EkzAMatrix::EkzAMatrix(const EkzVector4& pT, const EkzQuaternion& pQ, const EkzVector4& pS) : EkzAMatrix()
{
    // The translation can go in first, since SetQOnly and MultSM leave row 3 alone.
    mData[3][0] = pT[0];
    mData[3][1] = pT[1];
    mData[3][2] = pT[2];
    SetQOnly(pQ);
    MultSM(pS);
}

double EkzAMatrix::Get(int pRow, int pColumn) const
{
    return EkzMatrixElements::Get(*this, pRow, pColumn);
}

EkzVector4 EkzAMatrix::GetRow(int pRow) const
{
    return EkzMatrixElements::GetRow(*this, pRow);
}

EkzVector4 EkzAMatrix::GetColumn(int pColumn) const
{
    return EkzMatrixElements::GetColumn(*this, pColumn);
}

void EkzAMatrix::SetRow(int pRow, const EkzVector4& pRowValue)
{
    EkzMatrixElements::SetRow(*this, pRow, pRowValue);
}

// Takes the sign of the triple product of the three axis rows. A flattened matrix, whose product
// is 0, counts as right-handed, so GetS gives it no negative scale.
bool EkzAMatrix::IsRightHand() const
{
    const EkzVector4 lRow0(mData[0][0], mData[0][1], mData[0][2], 0.0);
    const EkzVector4 lRow1(mData[1][0], mData[1][1], mData[1][2], 0.0);
    const EkzVector4 lRow2(mData[2][0], mData[2][1], mData[2][2], 0.0);
    return lRow0.CrossProduct(lRow1).DotProduct(lRow2) >= 0.0;
}

EkzVector4 EkzAMatrix::GetS() const
{
    // Row lengths carry no sign, so a mirrored matrix is known by its handedness alone, not by
    // which axis was flipped. All three scales are then negated: a pure scale of (-1, 1, 1) reads
    // back as (-1, -1, -1), and GetR accounts for the difference with a half turn about X.
    EkzVector4 lScale(RowLength(mData[0]), RowLength(mData[1]), RowLength(mData[2]), 0.0);
    if (!IsRightHand())
    {
        lScale[0] = -lScale[0];
        lScale[1] = -lScale[1];
        lScale[2] = -lScale[2];
    }
    return lScale;
}

EkzVector4 EkzAMatrix::GetR() const
{
    // Dividing each row by its signed scale leaves a right-handed rotation, which GetROnly needs.
    // The scale is taken from the untouched matrix before the copy changes.
    EkzAMatrix lCopy(*this);
    const EkzVector4 lScale = GetS();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lCopy.mData[r][c] = lCopy.mData[r][c] / lScale[r];
    }
    return lCopy.GetROnly();
}

EkzVector4 EkzAMatrix::GetROnly() const
{
    // For a pure rotation this is the absolute cosine of the Y angle. Near 0, at Y = 90 or -90
    // degrees, the elements read for X and Z both vanish, and the other branch is needed.
    const double lH = sqrt(mData[0][1] * mData[0][1] + mData[0][0] * mData[0][0]);
    double lX, lY, lZ;
    if (lH > EkzEuler::DegenerateThreshold())
    {
        lX = atan2(mData[1][2], mData[2][2]);
        lY = atan2(-mData[0][2], lH);
        lZ = atan2(mData[0][1], mData[0][0]);
    }
    else
    {
        // Gimbal lock: the whole turn about Z moves into x.
        lX = atan2(-mData[2][1], mData[1][1]);
        // lH is not negative, so Y stays within -90 to 90 degrees.
        lY = atan2(-mData[0][2], lH);
        lZ = 0.0;
    }
    return EkzVector4(lX * EKZSDK_RAD_TO_DEG, lY * EKZSDK_RAD_TO_DEG, lZ * EKZSDK_RAD_TO_DEG, 0.0);
}

// The components follow the order's axes: the first is the angle about the first axis in the table
// row, not always about X. Unlike GetR without an order, this reads the elements as they stand,
// with no scale divided out.
EkzVector4 EkzAMatrix::GetR(EkzEuler::EOrder pOrder) const
{
    // An order outside the table falls back to XYZ, so that AxisTable is not read out of bounds;
    // SetR does the same.
    int lOrder = pOrder;
    if (lOrder < EkzEuler::eOrderXYZ || lOrder > EkzEuler::eOrderZYX)
        lOrder = EkzEuler::eOrderXYZ;
    const int lI = EkzEuler::AxisTable[lOrder][0];
    const int lJ = EkzEuler::AxisTable[lOrder][1];
    const int lK = EkzEuler::AxisTable[lOrder][2];
    const double lH = sqrt(mData[lI][lJ] * mData[lI][lJ] + mData[lI][lI] * mData[lI][lI]);
    double lA1, lA2, lA3;
    if (lH > gsOrderDegenerate)
    {
        lA1 = atan2(mData[lJ][lK], mData[lK][lK]);
        lA2 = atan2(-mData[lI][lK], lH);
        lA3 = atan2(mData[lI][lJ], mData[lI][lI]);
    }
    else
    {
        lA1 = atan2(-mData[lK][lJ], mData[lJ][lJ]);
        lA2 = atan2(-mData[lI][lK], lH);
        lA3 = 0.0;
    }
    EkzVector4 lResult(lA1 * EKZSDK_RAD_TO_DEG, lA2 * EKZSDK_RAD_TO_DEG, lA3 * EKZSDK_RAD_TO_DEG, 0.0);
    // The formulas above hold for the even axis orders. An odd one turns the opposite way, so all
    // angles change sign, mirroring what SetR does on the way in.
    if (EkzEuler::IsParityOdd(static_cast<EkzEuler::EOrder>(lOrder)))
    {
        lResult[0] = -lResult[0];
        lResult[1] = -lResult[1];
        lResult[2] = -lResult[2];
    }
    return lResult;
}

EkzQuaternion EkzAMatrix::GetQ() const
{
    // The trip through the angles strips scale and mirroring, so that the extraction sees a pure
    // rotation.
    EkzAMatrix lRotation;
    lRotation.SetROnly(GetR());
    return lRotation.GetUnnormalizedQ();
}

// Expects rows of unit length, as no scale is removed here. The component with a dependable size
// is found first from the diagonal, and the others are divided by it.
EkzQuaternion EkzAMatrix::GetUnnormalizedQ() const
{
    EkzQuaternion lQ;
    const double lTrace = mData[0][0] + mData[1][1] + mData[2][2];
    // With a positive trace the root is above 1, so the division below is well conditioned.
    if (lTrace > 0.0)
    {
        const double lRoot = sqrt(lTrace + 1.0);
        lQ[3] = lRoot / 2.0;
        const double lF = 0.5 / lRoot;
        lQ[0] = (mData[1][2] - mData[2][1]) * lF;
        lQ[1] = (mData[2][0] - mData[0][2]) * lF;
        lQ[2] = (mData[0][1] - mData[1][0]) * lF;
        return lQ;
    }
    static const int sNext[3] = {1, 2, 0};
    // Otherwise the largest diagonal element names the largest of x, y and z, which keeps the root
    // away from 0. A half turn about X has the diagonal 1, -1, -1: lI is 0, the root is sqrt(4) =
    // 2, and the result is (1, 0, 0, 0).
    int lI = mData[1][1] > mData[0][0] ? 1 : 0;
    if (mData[2][2] > mData[lI][lI])
        lI = 2;
    const int lJ = sNext[lI];
    const int lK = sNext[lJ];
    const double lRoot = sqrt(mData[lI][lI] - mData[lJ][lJ] - mData[lK][lK] + 1.0);
    lQ[lI] = lRoot / 2.0;
    const double lF = 0.5 / lRoot;
    lQ[3] = (mData[lJ][lK] - mData[lK][lJ]) * lF;
    lQ[lJ] = (mData[lI][lJ] + mData[lJ][lI]) * lF;
    lQ[lK] = (mData[lI][lK] + mData[lK][lI]) * lF;
    return lQ;
}

void EkzAMatrix::SetIdentity()
{
    *this = EkzAMatrix();
}

void EkzAMatrix::SetTOnly(const EkzVector4& pT)
{
    mData[3][0] = pT[0];
    mData[3][1] = pT[1];
    mData[3][2] = pT[2];
}

// Writes the turn about X, then Y, then Z; any scale in the nine elements is lost, while
// translation and column 3 stay. Each row is where an axis ends up: for (0, 0, 90) row 0 becomes
// (0, 1, 0), so X turns onto Y.
void EkzAMatrix::SetROnly(const EkzVector4& pR)
{
    const double lX = pR[0] * EKZSDK_DEG_TO_RAD;
    const double lY = pR[1] * EKZSDK_DEG_TO_RAD;
    const double lZ = pR[2] * EKZSDK_DEG_TO_RAD;
    const double lSx = sin(lX), lCx = cos(lX);
    const double lSy = sin(lY), lCy = cos(lY);
    const double lSz = sin(lZ), lCz = cos(lZ);
    mData[0][0] = lCy * lCz;
    mData[0][1] = lCy * lSz;
    mData[0][2] = -lSy;
    mData[1][0] = lSx * lSy * lCz - lCx * lSz;
    mData[1][1] = lSx * lSy * lSz + lCx * lCz;
    mData[1][2] = lSx * lCy;
    mData[2][0] = lCx * lSy * lCz + lSx * lSz;
    mData[2][1] = lCx * lSy * lSz - lSx * lCz;
    mData[2][2] = lCx * lCy;
}

void EkzAMatrix::SetQOnly(const EkzQuaternion& pQ)
{
    const double lX = pQ[0], lY = pQ[1], lZ = pQ[2], lW = pQ[3];
    const double lNorm = lX * lX + lY * lY + lZ * lZ + lW * lW;
    // Dividing by the squared length makes a quaternion of any length give a proper rotation: (0,
    // 0, 1, 1) has lNorm 2 and lS 1, a quarter turn about Z. A zero quaternion gives lS 0 and so
    // the identity rotation.
    const double lS = lNorm != 0.0 ? 2.0 / lNorm : 0.0;
    mData[0][0] = 1.0 - lS * (lY * lY + lZ * lZ);
    mData[0][1] = lS * (lX * lY + lZ * lW);
    mData[0][2] = lS * (lX * lZ - lY * lW);
    mData[1][0] = lS * (lX * lY - lZ * lW);
    mData[1][1] = 1.0 - lS * (lX * lX + lZ * lZ);
    mData[1][2] = lS * (lY * lZ + lX * lW);
    mData[2][0] = lS * (lX * lZ + lY * lW);
    mData[2][1] = lS * (lY * lZ - lX * lW);
    mData[2][2] = 1.0 - lS * (lX * lX + lY * lY);
}

void EkzAMatrix::SetR(const EkzVector4& pV, const int pOrder)
{
    // Unlike SetR without an order, this one drops the translation and scale the matrix had.
    SetIdentity();
    int lOrder = pOrder;
    if (lOrder < EkzEuler::eOrderXYZ || lOrder > EkzEuler::eOrderZYX)
        lOrder = EkzEuler::eOrderXYZ;
    const int lI = EkzEuler::AxisTable[lOrder][0];
    const int lJ = EkzEuler::AxisTable[lOrder][1];
    const int lK = EkzEuler::AxisTable[lOrder][2];
    double lA1 = pV[0], lA2 = pV[1], lA3 = pV[2];
    if (EkzEuler::IsParityOdd(static_cast<EkzEuler::EOrder>(lOrder)))
    {
        lA1 = -lA1;
        lA2 = -lA2;
        lA3 = -lA3;
    }
    lA1 = lA1 * EKZSDK_DEG_TO_RAD;
    lA2 = lA2 * EKZSDK_DEG_TO_RAD;
    lA3 = lA3 * EKZSDK_DEG_TO_RAD;
    const double lCi = cos(lA1), lSi = sin(lA1);
    const double lCj = cos(lA2), lSj = sin(lA2);
    const double lCh = cos(lA3), lSh = sin(lA3);
    const double lCc = lCi * lCh, lCs = lCi * lSh, lSc = lSi * lCh, lSs = lSi * lSh;
    // The same formulas as in SetROnly, with X, Y and Z replaced by the order's axes.
    mData[lI][lI] = lCj * lCh;
    mData[lI][lJ] = lCj * lSh;
    mData[lI][lK] = -lSj;
    mData[lJ][lI] = lSj * lSc - lCs;
    mData[lJ][lJ] = lSj * lSs + lCc;
    mData[lJ][lK] = lCj * lSi;
    mData[lK][lI] = lSj * lCc + lSs;
    mData[lK][lJ] = lSj * lCs - lSc;
    mData[lK][lK] = lCj * lCi;
}

void EkzAMatrix::SetTRS(const EkzVector4& pT, const EkzAMatrix& pRM, const EkzVector4& pS)
{
    for (int r = 0; r < 3; ++r)
    {
        // Scaling whole rows applies the scale along the local axes, before the rotation.
        for (int c = 0; c < 3; ++c)
            mData[r][c] = pRM.mData[r][c] * pS[r];
        mData[r][3] = 0.0;
    }
    mData[3][0] = pT[0];
    mData[3][1] = pT[1];
    mData[3][2] = pT[2];
    mData[3][3] = 1.0;
}

void EkzAMatrix::SetTRS(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS)
{
    EkzAMatrix lRotation;
    lRotation.SetROnly(pR);
    SetTRS(pT, lRotation, pS);
}

void EkzAMatrix::SetT(const EkzVector4& pT)
{
    // Both parts are read before SetTRS writes. The matrix is rebuilt from them, so any shear is
    // lost; SetTOnly changes row 3 and nothing else.
    SetTRS(pT, GetR(), GetS());
}

void EkzAMatrix::SetR(const EkzVector4& pR)
{
    SetTRS(GetT(), pR, GetS());
}

void EkzAMatrix::SetS(const EkzVector4& pS)
{
    SetTRS(GetT(), GetR(), pS);
}

void EkzAMatrix::SetQ(const EkzQuaternion& pQ)
{
    SetTQS(GetT(), pQ, GetS());
}

void EkzAMatrix::SetTQS(const EkzVector4& pT, const EkzQuaternion& pQ, const EkzVector4& pS)
{
    // SetQOnly clears the old scale, so MultSM must follow it. SetT then splits and rebuilds the
    // result, which also resets column 3.
    SetQOnly(pQ);
    MultSM(pS);
    SetT(pT);
}

EkzAMatrix EkzAMatrix::operator*(double pValue) const
{
    // Starts from the identity, so the result has no translation; operator*= leaves the
    // translation in place.
    EkzAMatrix lResult;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            lResult.mData[r][c] = mData[r][c] * pValue;
    }
    return lResult;
}

EkzAMatrix& EkzAMatrix::operator*=(double pValue)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            mData[r][c] = mData[r][c] * pValue;
    }
    return *this;
}

EkzAMatrix EkzAMatrix::operator-() const
{
    EkzAMatrix lResult;
    // All sixteen elements change sign, so the bottom right 1 becomes -1.
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lResult.mData[r][c] = -mData[r][c];
    }
    return lResult;
}

// The rows of pMatrix are multiplied by this matrix, so a point goes through pMatrix first. If
// this moves by 1 along X and pMatrix scales by 2, x = 1 becomes 2 and then 3. Column 3 of both
// operands is ignored.
EkzAMatrix EkzAMatrix::operator*(const EkzAMatrix& pMatrix) const
{
    const EkzAMatrix& lA = *this;
    const EkzAMatrix& lB = pMatrix;
    EkzAMatrix lResult;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            lResult.mData[r][c] =
                lB.mData[r][0] * lA.mData[0][c] + lB.mData[r][1] * lA.mData[1][c] + lB.mData[r][2] * lA.mData[2][c];
    }
    for (int c = 0; c < 3; ++c)
        lResult.mData[3][c] = lB.mData[3][0] * lA.mData[0][c] + lB.mData[3][1] * lA.mData[1][c] +
                              lB.mData[3][2] * lA.mData[2][c] + lA.mData[3][c];
    return lResult;
}

EkzAMatrix& EkzAMatrix::operator*=(const EkzAMatrix& pMatrix)
{
    // The product is finished before anything is written, since it reads this matrix throughout
    // and pMatrix may be the same object.
    const EkzAMatrix lProduct = *this * pMatrix;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
            mData[r][c] = lProduct.mData[r][c];
    }
    return *this;
}

EkzVector4 EkzAMatrix::MultT(const EkzVector4& pVector) const
{
    EkzVector4 lResult;
    for (int c = 0; c < 3; ++c)
        lResult[c] = pVector[0] * mData[0][c] + pVector[1] * mData[1][c] + pVector[2] * mData[2][c] + mData[3][c];
    // The fourth component is passed through and has no effect: the translation is added even when
    // it is 0.
    lResult[3] = pVector[3];
    return lResult;
}

EkzVector4 EkzAMatrix::MultR(const EkzVector4& pVector) const
{
    // Gives the angles of pVector's rotation followed by this matrix's, with the scale removed by
    // GetR.
    EkzAMatrix lRotation;
    lRotation.SetR(pVector);
    return (*this * lRotation).GetR();
}

EkzQuaternion EkzAMatrix::MultQ(const EkzQuaternion& pQuaternion) const
{
    return GetUnnormalizedQ().Product(pQuaternion);
}

EkzVector4 EkzAMatrix::MultS(const EkzVector4& pVector) const
{
    // The result follows the sign rule of GetS: on an identity matrix, (-2, 3, 4) gives (-2, -3,
    // -4).
    EkzAMatrix lScaling;
    lScaling.SetS(pVector);
    return (*this * lScaling).GetS();
}

EkzAMatrix& EkzAMatrix::MultRM(const EkzVector4& pR)
{
    // The new rotation acts before everything already in the matrix, its scale included.
    EkzAMatrix lRotation;
    lRotation.SetROnly(pR);
    return *this *= lRotation;
}

// Same as multiplying by a scaling matrix on the right: the scale acts first and the translation
// is unchanged.
EkzAMatrix& EkzAMatrix::MultSM(const EkzVector4& pS)
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            mData[r][c] = mData[r][c] * pS[r];
    }
    return *this;
}

// The upper 3x3 is enough, because column 3 of an affine matrix adds nothing.
double EkzAMatrix::Determinant() const
{
    const EkzDouble4* lA = mData;
    return lA[0][0] * (lA[1][1] * lA[2][2] - lA[1][2] * lA[2][1]) -
           lA[1][0] * (lA[0][1] * lA[2][2] - lA[0][2] * lA[2][1]) +
           lA[2][0] * (lA[0][1] * lA[1][2] - lA[0][2] * lA[1][1]);
}

EkzAMatrix EkzAMatrix::Inverse() const
{
    // A determinant too close to 0 returns the identity, which a caller cannot tell from a real
    // result. It shrinks with the cube of a uniform scale: 0.01 already gives 0.000001.
    const double lDet = Determinant();
    EkzAMatrix lResult;
    // Also catches a NaN determinant.
    if (!(fabs(lDet) > EKZSDK_EPSILON))
        return lResult;
    const EkzDouble4* lA = mData;
    EkzDouble4* lI = lResult.mData;
    // Cofactors over the determinant invert the upper 3x3. The translation needs that result, so
    // it comes last: scale 2 with translation 6 inverts to scale 0.5 with translation -3.
    lI[0][0] = (lA[1][1] * lA[2][2] - lA[1][2] * lA[2][1]) / lDet;
    lI[0][1] = (lA[0][2] * lA[2][1] - lA[0][1] * lA[2][2]) / lDet;
    lI[0][2] = (lA[0][1] * lA[1][2] - lA[0][2] * lA[1][1]) / lDet;
    lI[1][0] = (lA[1][2] * lA[2][0] - lA[1][0] * lA[2][2]) / lDet;
    lI[1][1] = (lA[0][0] * lA[2][2] - lA[0][2] * lA[2][0]) / lDet;
    lI[1][2] = (lA[0][2] * lA[1][0] - lA[0][0] * lA[1][2]) / lDet;
    lI[2][0] = (lA[1][0] * lA[2][1] - lA[1][1] * lA[2][0]) / lDet;
    lI[2][1] = (lA[0][1] * lA[2][0] - lA[0][0] * lA[2][1]) / lDet;
    lI[2][2] = (lA[0][0] * lA[1][1] - lA[0][1] * lA[1][0]) / lDet;
    for (int c = 0; c < 3; ++c)
        lI[3][c] = -(lA[3][0] * lI[0][c] + lA[3][1] * lI[1][c] + lA[3][2] * lI[2][c]);
    return lResult;
}

EkzAMatrix EkzAMatrix::Transpose() const
{
    // The translation moves into column 3, where MultT and the products do not read it.
    EkzAMatrix lResult;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lResult.mData[r][c] = mData[c][r];
    }
    return lResult;
}

EkzAMatrix EkzAMatrix::Slerp(const EkzAMatrix& pOther, double pT) const
{
    // Blends the rotations alone; the result has no translation and unit scale.
    EkzAMatrix lResult;
    lResult.SetQOnly(GetQ().Slerp(pOther.GetQ(), pT));
    return lResult;
}

int EkzAMatrix::Compare(const EkzAMatrix pMatrix, const double pThreshold) const
{
    // Both matrices are read as sixteen doubles in a row, which needs the four rows to lie next to
    // each other in memory.
    const double* lA = mData[0].mData;
    const double* lB = pMatrix.mData[0].mData;
    // A zero threshold compares bytes: 0.0 and -0.0 differ, and the sign of the result says
    // nothing about which matrix is larger.
    if (pThreshold == 0.0)
        return memcmp(lA, lB, 16 * sizeof(double));
    for (int i = 0; i < 16; ++i)
    {
        if (fabs(lA[i] - lB[i]) > pThreshold)
            return 1;
    }
    return 0;
}

bool EkzAMatrix::IsIdentity(const double pThreshold) const
{
    return Compare(EkzIdentityMatrix, pThreshold) == 0;
}
