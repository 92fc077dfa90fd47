/*
 * Adds arithmetic, length and cleanup to the two doubles inherited from EkzDouble2 and holds no
 * data of its own. Binary operators return a new vector, and the compound forms assign that result
 * back, so each formula is written once. Lengths and normalisation are compiled in the source
 * file, while the rest is inline.
 */
#ifndef EKZSDK_CORE_MATH_EKZVECTOR2_H
#define EKZSDK_CORE_MATH_EKZVECTOR2_H

#include "ekzsdk/core/math/ekzvectortypes.h"

// Two-component double vector (texture coordinates). Comparison is exact.
class EkzVector2 : public EkzDouble2
{
public:
    constexpr EkzVector2() : EkzDouble2(0.0, 0.0) {}
    EkzVector2(const EkzVector2& pVector) = default;
    constexpr EkzVector2(double pX, double pY) : EkzDouble2(pX, pY) {}
    // pValue must point to at least two readable doubles; it is dereferenced without a null check.
    explicit EkzVector2(const double* pValue) : EkzDouble2(pValue[0], pValue[1]) {}
    // Left implicit so that a plain EkzDouble2 can be passed where a const EkzVector2& is
    // expected.
    EkzVector2(const EkzDouble2& pValue) : EkzDouble2(pValue) {}

    EkzVector2& operator=(const EkzVector2& pVector) = default;
    // The assignments declared in this class hide the base class's fill from a single scalar; use
    // Set to write both components.
    EkzVector2& operator=(const double* pValue)
    {
        mData[0] = pValue[0];
        mData[1] = pValue[1];
        return *this;
    }

    void Set(double pX, double pY)
    {
        mData[0] = pX;
        mData[1] = pY;
    }

    EkzVector2 operator+(double pValue) const { return EkzVector2(mData[0] + pValue, mData[1] + pValue); }
    EkzVector2 operator-(double pValue) const { return EkzVector2(mData[0] - pValue, mData[1] - pValue); }
    EkzVector2 operator*(double pValue) const { return EkzVector2(mData[0] * pValue, mData[1] * pValue); }
    EkzVector2 operator/(double pValue) const { return EkzVector2(mData[0] / pValue, mData[1] / pValue); }
    EkzVector2& operator+=(double pValue) { return *this = *this + pValue; }
    EkzVector2& operator-=(double pValue) { return *this = *this - pValue; }
    EkzVector2& operator*=(double pValue) { return *this = *this * pValue; }
    EkzVector2& operator/=(double pValue) { return *this = *this / pValue; }

    EkzVector2 operator-() const { return EkzVector2(-mData[0], -mData[1]); }

    EkzVector2 operator+(const EkzVector2& pV) const { return EkzVector2(mData[0] + pV[0], mData[1] + pV[1]); }
    EkzVector2 operator-(const EkzVector2& pV) const { return EkzVector2(mData[0] - pV[0], mData[1] - pV[1]); }
    // Component by component, not a dot product: (2, 3) * (4, 5) is (8, 15), while DotProduct
    // gives 23.
    EkzVector2 operator*(const EkzVector2& pV) const { return EkzVector2(mData[0] * pV[0], mData[1] * pV[1]); }
    EkzVector2 operator/(const EkzVector2& pV) const { return EkzVector2(mData[0] / pV[0], mData[1] / pV[1]); }
    EkzVector2& operator+=(const EkzVector2& pV) { return *this = *this + pV; }
    EkzVector2& operator-=(const EkzVector2& pV) { return *this = *this - pV; }
    EkzVector2& operator*=(const EkzVector2& pV) { return *this = *this * pV; }
    // The quotient is complete in a temporary before it is stored, so dividing a vector by itself
    // works: (2, 4) gives (1, 1).
    EkzVector2& operator/=(const EkzVector2& pV) { return *this = *this / pV; }

    double DotProduct(const EkzVector2& pV) const { return mData[0] * pV[0] + mData[1] * pV[1]; }
    double Length() const;
    // Avoids the square root, which is enough for comparing lengths: (3, 4) gives 25.
    double SquareLength() const { return mData[0] * mData[0] + mData[1] * mData[1]; }
    double Distance(const EkzVector2& pV) const;

    // No zero guard: the zero vector becomes (NaN, NaN).
    void Normalize();

    // +0.0 equals -0.0 here although IsZero tells them apart, and a vector holding NaN differs
    // even from itself.
    bool operator==(const EkzVector2& pV) const { return mData[0] == pV[0] && mData[1] == pV[1]; }
    bool operator!=(const EkzVector2& pV) const { return !(*this == pV); }

    // True when the first pCount components are +0.0 bit for bit; the count is clamped to 0..2.
    bool IsZero(int pCount = 2) const;

    // NaN and infinite components become 0.
    void FixIncorrectValue();

    // Points into this object, so writes change the vector and the pointer must not outlive it.
    operator double*() { return mData; }
    operator const double*() const { return mData; }
};

#endif
