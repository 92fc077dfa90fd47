#ifndef EKZSDK_CORE_MATH_EKZVECTOR4_H
#define EKZSDK_CORE_MATH_EKZVECTOR4_H

#include "ekzsdk/core/math/ekzvectortypes.h"

#include <cmath>

class EkzQuaternion;

// Four-component double vector: positions, directions, Euler angles, scalings and pivots.
// Geometric queries use x, y, z only; the arithmetic operators act on all four components.
class EkzVector4 : public EkzDouble4
{
public:
    constexpr EkzVector4() : EkzDouble4(0.0, 0.0, 0.0, 0.0) {}
    EkzVector4(const EkzVector4& pVector) = default;
    constexpr EkzVector4(double pX, double pY, double pZ, double pW = 0.0) : EkzDouble4(pX, pY, pZ, pW) {}
    explicit EkzVector4(const double* pValue) : EkzDouble4(pValue[0], pValue[1], pValue[2], pValue[3]) {}
    // A point: w = 1.
    EkzVector4(const EkzDouble3& pValue) : EkzDouble4(pValue[0], pValue[1], pValue[2], 1.0) {}
    // All four components; without it an EkzDouble4 would convert through its EkzDouble3 view.
    // Explicit, so that a quaternion is never taken for Euler angles by accident.
    explicit EkzVector4(const EkzDouble4& pValue) : EkzDouble4(pValue) {}

    EkzVector4& operator=(const EkzVector4& pVector) = default;
    EkzVector4& operator=(const double* pValue)
    {
        mData[0] = pValue[0];
        mData[1] = pValue[1];
        mData[2] = pValue[2];
        mData[3] = pValue[3];
        return *this;
    }
    EkzVector4& operator=(const EkzDouble3& pValue)
    {
        mData[0] = pValue[0];
        mData[1] = pValue[1];
        mData[2] = pValue[2];
        mData[3] = 1.0;
        return *this;
    }

    // Unlike the constructor, w defaults to 1.
    void Set(double pX, double pY, double pZ, double pW = 1.0)
    {
        mData[0] = pX;
        mData[1] = pY;
        mData[2] = pZ;
        mData[3] = pW;
    }

    EkzVector4 operator+(double pValue) const
    {
        return EkzVector4(mData[0] + pValue, mData[1] + pValue, mData[2] + pValue, mData[3] + pValue);
    }
    EkzVector4 operator-(double pValue) const
    {
        return EkzVector4(mData[0] - pValue, mData[1] - pValue, mData[2] - pValue, mData[3] - pValue);
    }
    EkzVector4 operator*(double pValue) const
    {
        return EkzVector4(mData[0] * pValue, mData[1] * pValue, mData[2] * pValue, mData[3] * pValue);
    }
    EkzVector4 operator/(double pValue) const
    {
        return EkzVector4(mData[0] / pValue, mData[1] / pValue, mData[2] / pValue, mData[3] / pValue);
    }
    EkzVector4& operator+=(double pValue) { return *this = *this + pValue; }
    EkzVector4& operator-=(double pValue) { return *this = *this - pValue; }
    EkzVector4& operator*=(double pValue) { return *this = *this * pValue; }
    EkzVector4& operator/=(double pValue) { return *this = *this / pValue; }

    EkzVector4 operator-() const { return EkzVector4(-mData[0], -mData[1], -mData[2], -mData[3]); }

    EkzVector4 operator+(const EkzVector4& pV) const
    {
        return EkzVector4(mData[0] + pV[0], mData[1] + pV[1], mData[2] + pV[2], mData[3] + pV[3]);
    }
    EkzVector4 operator-(const EkzVector4& pV) const
    {
        return EkzVector4(mData[0] - pV[0], mData[1] - pV[1], mData[2] - pV[2], mData[3] - pV[3]);
    }
    EkzVector4 operator*(const EkzVector4& pV) const
    {
        return EkzVector4(mData[0] * pV[0], mData[1] * pV[1], mData[2] * pV[2], mData[3] * pV[3]);
    }
    EkzVector4 operator/(const EkzVector4& pV) const
    {
        return EkzVector4(mData[0] / pV[0], mData[1] / pV[1], mData[2] / pV[2], mData[3] / pV[3]);
    }
    EkzVector4& operator+=(const EkzVector4& pV) { return *this = *this + pV; }
    EkzVector4& operator-=(const EkzVector4& pV) { return *this = *this - pV; }
    EkzVector4& operator*=(const EkzVector4& pV) { return *this = *this * pV; }
    EkzVector4& operator/=(const EkzVector4& pV) { return *this = *this / pV; }

    double DotProduct(const EkzVector4& pV) const
    {
        return mData[0] * pV[0] + mData[1] * pV[1] + mData[2] * pV[2];
    }
    // w = 1.
    EkzVector4 CrossProduct(const EkzVector4& pV) const
    {
        return EkzVector4(mData[1] * pV[2] - mData[2] * pV[1], mData[2] * pV[0] - mData[0] * pV[2],
                          mData[0] * pV[1] - mData[1] * pV[0], 1.0);
    }
    // Inline: the mesh algorithms normalise once per polygon vertex.
    double Length() const
    {
        return std::sqrt(mData[0] * mData[0] + mData[1] * mData[1] + mData[2] * mData[2]);
    }
    double SquareLength() const { return mData[0] * mData[0] + mData[1] * mData[1] + mData[2] * mData[2]; }
    double Distance(const EkzVector4& pV) const;

    // x, y, z divided by their length; a zero vector stays zero. w is kept.
    void Normalize()
    {
        const double lLength = Length();
        if (lLength != 0.0)
        {
            mData[0] = mData[0] / lLength;
            mData[1] = mData[1] / lLength;
            mData[2] = mData[2] / lLength;
        }
        else
        {
            mData[0] = 0.0;
            mData[1] = 0.0;
            mData[2] = 0.0;
        }
    }

    // 0 when x, y and z agree within the tolerance; a tolerance of exactly 0 compares their bytes.
    int Compare(const EkzVector4& pV, double pTolerance = 1e-6) const;
    bool operator==(const EkzVector4& pV) const { return Compare(pV, 1e-6) == 0; }
    bool operator!=(const EkzVector4& pV) const { return Compare(pV, 1e-6) != 0; }

    // True when the first pCount components are +0.0 bit for bit; the count is clamped to 0..4.
    bool IsZero(int pCount = 4) const;

    // NaN and infinite x, y, z become 0; w is left alone.
    void FixIncorrectValue();

    // The XYZ Euler angles in degrees of the rotation q, w = 0.
    void SetXYZ(const EkzQuaternion pQuaternion);

    // The XYZ Euler angles that turn the direction origin->a onto origin->b; w of pAngles is kept.
    static bool AxisAlignmentInEulerAngle(const EkzVector4& pOrigin, const EkzVector4& pA,
                                          const EkzVector4& pB, EkzVector4& pAngles);

    operator double*() { return mData; }
    operator const double*() const { return mData; }
};

// The neutral offset, pivot and rotation.
extern const EkzVector4 EkzZeroVector4;

#endif
