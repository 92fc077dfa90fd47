#ifndef EKZSDK_CORE_MATH_EKZAFFINEMATRIX_H
#define EKZSDK_CORE_MATH_EKZAFFINEMATRIX_H

#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

typedef double kDouble44[4][4];

// Affine transform: rotation and scaling in the upper 3x3 block, translation in row 3.
// Points are row vectors; A * B applies B first, then A. Angles are degrees.
class EkzAMatrix : public EkzDouble4x4
{
public:
    constexpr EkzAMatrix()
        : EkzDouble4x4(EkzDouble4(1.0, 0.0, 0.0, 0.0), EkzDouble4(0.0, 1.0, 0.0, 0.0),
                       EkzDouble4(0.0, 0.0, 1.0, 0.0), EkzDouble4(0.0, 0.0, 0.0, 1.0))
    {
    }
    EkzAMatrix(const EkzAMatrix& pMatrix) = default;
    // Translation, XYZ Euler rotation and scaling.
    EkzAMatrix(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS);
    EkzAMatrix(const EkzVector4& pT, const EkzQuaternion& pQ, const EkzVector4& pS);

    EkzAMatrix& operator=(const EkzAMatrix& pMatrix) = default;

    // Indices outside 0..3 read as 0 (or a zero row) and are ignored when writing.
    double Get(int pRow, int pColumn) const;
    EkzVector4 GetRow(int pRow) const;
    EkzVector4 GetColumn(int pColumn) const;
    void SetRow(int pRow, const EkzVector4& pRowValue);

    EkzVector4 GetT() const { return EkzVector4(mData[3][0], mData[3][1], mData[3][2], 0.0); }
    EkzVector4 GetR() const;
    EkzVector4 GetR(EkzEuler::EOrder pOrder) const;
    EkzQuaternion GetQ() const;
    EkzVector4 GetS() const;
    EkzVector4 GetROnly() const;
    EkzQuaternion GetUnnormalizedQ() const;

    void SetIdentity();
    void SetTOnly(const EkzVector4& pT);
    void SetROnly(const EkzVector4& pR);
    void SetQOnly(const EkzQuaternion& pQ);
    void SetR(const EkzVector4& pV, const int pOrder);

    void SetT(const EkzVector4& pT);
    void SetR(const EkzVector4& pR);
    void SetQ(const EkzQuaternion& pQ);
    void SetS(const EkzVector4& pS);
    void SetTRS(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS);
    void SetTRS(const EkzVector4& pT, const EkzAMatrix& pRM, const EkzVector4& pS);
    void SetTQS(const EkzVector4& pT, const EkzQuaternion& pQ, const EkzVector4& pS);

    // Scales the 3x3 block only; the result has no translation.
    EkzAMatrix operator*(double pValue) const;
    EkzAMatrix operator/(double pValue) const { return *this * (1.0 / pValue); }
    // Scales the 3x3 block in place and keeps the translation.
    EkzAMatrix& operator*=(double pValue);
    EkzAMatrix& operator/=(double pValue) { return *this *= (1.0 / pValue); }
    EkzAMatrix operator-() const;

    EkzAMatrix operator*(const EkzAMatrix& pMatrix) const;
    EkzAMatrix& operator*=(const EkzAMatrix& pMatrix);

    EkzVector4 MultT(const EkzVector4& pVector) const;
    EkzVector4 MultR(const EkzVector4& pVector) const;
    EkzQuaternion MultQ(const EkzQuaternion& pQuaternion) const;
    EkzVector4 MultS(const EkzVector4& pVector) const;
    EkzAMatrix& MultRM(const EkzVector4& pR);
    EkzAMatrix& MultSM(const EkzVector4& pS);

    // A singular 3x3 block inverts to the identity.
    EkzAMatrix Inverse() const;
    EkzAMatrix Transpose() const;
    double Determinant() const;
    bool IsRightHand() const;
    EkzAMatrix Slerp(const EkzAMatrix& pOther, double pT) const;

    // 0 when every element agrees within the tolerance; a tolerance of exactly 0 compares bytes.
    int Compare(const EkzAMatrix pMatrix, const double pThreshold = EKZSDK_TOLERANCE) const;
    bool operator==(const EkzAMatrix& pMatrix) const { return Compare(pMatrix, EKZSDK_TOLERANCE) == 0; }
    bool operator!=(const EkzAMatrix& pMatrix) const { return Compare(pMatrix, EKZSDK_TOLERANCE) != 0; }
    bool IsIdentity(const double pThreshold = EKZSDK_TOLERANCE) const;

    operator double*() { return mData[0].mData; }
    operator const double*() const { return mData[0].mData; }
    kDouble44& Double44() { return *reinterpret_cast<kDouble44*>(mData[0].mData); }
    const kDouble44& Double44() const { return *reinterpret_cast<const kDouble44*>(mData[0].mData); }
};

extern const EkzAMatrix EkzIdentityMatrix;

#endif
