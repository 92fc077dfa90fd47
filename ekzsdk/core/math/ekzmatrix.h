#ifndef EKZSDK_CORE_MATH_EKZMATRIX_H
#define EKZSDK_CORE_MATH_EKZMATRIX_H

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

// General 4x4 matrix: all sixteen elements take part, so it can hold a projection.
// Storage and conventions are those of EkzAMatrix.
class EkzMatrix : public EkzDouble4x4
{
public:
    constexpr EkzMatrix()
        : EkzDouble4x4(EkzDouble4(1.0, 0.0, 0.0, 0.0), EkzDouble4(0.0, 1.0, 0.0, 0.0),
                       EkzDouble4(0.0, 0.0, 1.0, 0.0), EkzDouble4(0.0, 0.0, 0.0, 1.0))
    {
    }
    EkzMatrix(const EkzMatrix& pMatrix) = default;
    EkzMatrix(const EkzAMatrix& pMatrix) : EkzDouble4x4(pMatrix) {}
    EkzMatrix(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS);
    EkzMatrix(const EkzVector4& pT, const EkzQuaternion& pQ, const EkzVector4& pS);
    // In storage order: row 0 left to right first.
    EkzMatrix(double p00, double p01, double p02, double p03, double p10, double p11, double p12, double p13,
              double p20, double p21, double p22, double p23, double p30, double p31, double p32, double p33);

    EkzMatrix& operator=(const EkzMatrix& pMatrix) = default;

    void SetTRS(const EkzVector4& pT, const EkzVector4& pR, const EkzVector4& pS);
    void SetTQS(const EkzVector4& pT, const EkzQuaternion& pQ, const EkzVector4& pS);

    // Indices outside 0..3 read as 0 (or a zero vector) and are ignored when writing.
    double Get(int pRow, int pColumn) const;
    void Set(int pRow, int pColumn, double pValue);
    EkzVector4 GetRow(int pRow) const;
    EkzVector4 GetColumn(int pColumn) const;
    void SetRow(int pRow, const EkzVector4& pRowValue);
    void SetColumn(int pColumn, const EkzVector4& pColumnValue);

    void SetIdentity();
    EkzMatrix Transpose() const;

    EkzMatrix operator+(const EkzMatrix& pMatrix) const;
    EkzMatrix operator-(const EkzMatrix& pMatrix) const;
    EkzMatrix& operator+=(const EkzMatrix& pMatrix) { return *this = *this + pMatrix; }
    EkzMatrix& operator-=(const EkzMatrix& pMatrix) { return *this = *this - pMatrix; }
    EkzMatrix operator-() const;

    // Every element, translation and fourth column included.
    EkzMatrix operator*(double pValue) const;
    EkzMatrix& operator*=(double pValue) { return *this = *this * pValue; }

    EkzMatrix operator*(const EkzMatrix& pMatrix) const;
    EkzMatrix& operator*=(const EkzMatrix& pMatrix) { return *this = *this * pMatrix; }

    // The projective transform of the point (x, y, z, 1), divided by its fourth component.
    EkzVector4 MultNormalize(const EkzVector4& pVector) const;

    // A singular matrix inverts to the identity.
    EkzMatrix Inverse() const;
    // Of the upper 3x3 block only.
    double Determinant() const;

    // Translation, rotation, shear, scaling and the sign of the determinant.
    void GetElements(EkzVector4& pTranslation, EkzQuaternion& pRotation, EkzVector4& pShearing,
                     EkzVector4& pScaling, double& pSign) const;
    void GetElements(EkzVector4& pTranslation, EkzVector4& pRotation, EkzVector4& pShearing,
                     EkzVector4& pScaling, double& pSign) const;

    void SetLookToLH(const EkzVector4& pEye, const EkzVector4& pDirection, const EkzVector4& pUp);
    void SetLookToRH(const EkzVector4& pEye, const EkzVector4& pDirection, const EkzVector4& pUp);
    void SetLookAtLH(const EkzVector4& pEye, const EkzVector4& pTarget, const EkzVector4& pUp);
    void SetLookAtRH(const EkzVector4& pEye, const EkzVector4& pTarget, const EkzVector4& pUp);

    int Compare(const EkzMatrix pMatrix, const double pThreshold = EKZSDK_TOLERANCE) const;
    int Compare(const EkzAMatrix pMatrix, const double pThreshold = EKZSDK_TOLERANCE) const;
    bool operator==(const EkzMatrix& pMatrix) const { return Compare(pMatrix, EKZSDK_TOLERANCE) == 0; }
    bool operator!=(const EkzMatrix& pMatrix) const { return Compare(pMatrix, EKZSDK_TOLERANCE) != 0; }
    bool operator==(const EkzAMatrix& pMatrix) const { return Compare(pMatrix, EKZSDK_TOLERANCE) == 0; }
    bool operator!=(const EkzAMatrix& pMatrix) const { return Compare(pMatrix, EKZSDK_TOLERANCE) != 0; }

    operator double*() { return mData[0].mData; }
    operator const double*() const { return mData[0].mData; }
    kDouble44& Double44() { return *reinterpret_cast<kDouble44*>(mData[0].mData); }
    const kDouble44& Double44() const { return *reinterpret_cast<const kDouble44*>(mData[0].mData); }

private:
    double LUDecomposition(EkzVector4& pPivot);
    EkzMatrix LUMult(EkzMatrix pMatrix, const EkzVector4& pPivot) const;
};

#endif
