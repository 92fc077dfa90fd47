/*
 * Quaternion and dual-quaternion arithmetic on doubles. EkzQuaternion works on the four numbers of
 * its EkzDouble4 base, and EkzDualQuaternion holds two quaternions and builds its operators from
 * theirs, so a change to a quaternion operator reaches the dual one too. The arithmetic operators
 * return new values and the compound forms assign such a result back, while Conjugate, Normalize
 * and Inverse change the object in place. The inline arithmetic does not keep unit length, so a
 * caller that needs a pure rotation normalises afterwards.
 */
#ifndef EKZSDK_CORE_MATH_EKZQUATERNION_H
#define EKZSDK_CORE_MATH_EKZQUATERNION_H

#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

// Rotation quaternion (x, y, z, w), the scalar w last.
class EkzQuaternion : public EkzDouble4
{
public:
    // The identity rotation, so a product with a default quaternion changes nothing.
    constexpr EkzQuaternion() : EkzDouble4(0.0, 0.0, 0.0, 1.0) {}
    EkzQuaternion(const EkzQuaternion& pQuaternion) = default;
    // With three arguments w is 1, not 0. To embed a vector for a product, pass 0.0 for w
    // explicitly.
    constexpr EkzQuaternion(double pX, double pY, double pZ, double pW = 1.0) : EkzDouble4(pX, pY, pZ, pW) {}
    EkzQuaternion(const EkzVector4& pAxis, double pDegree);

    EkzQuaternion& operator=(const EkzQuaternion& pQuaternion) = default;

    // Leaving out pW resets w to 1; it does not keep the current w.
    void Set(double pX, double pY, double pZ, double pW = 1.0)
    {
        mData[0] = pX;
        mData[1] = pY;
        mData[2] = pZ;
        mData[3] = pW;
    }

    // The index is not checked: 0 to 2 are x, y, z and 3 is w.
    double& operator[](int pIndex) { return mData[pIndex]; }
    const double& operator[](int pIndex) const { return mData[pIndex]; }
    double GetAt(int pIndex) const { return mData[pIndex]; }
    void SetAt(int pIndex, double pValue) { mData[pIndex] = pValue; }

    // A scalar added or subtracted changes only w.
    EkzQuaternion operator+(double pValue) const
    {
        return EkzQuaternion(mData[0], mData[1], mData[2], mData[3] + pValue);
    }
    EkzQuaternion operator-(double pValue) const
    {
        return EkzQuaternion(mData[0], mData[1], mData[2], mData[3] - pValue);
    }
    // Unlike the scalar sum and difference, this scales all four components.
    EkzQuaternion operator*(double pValue) const
    {
        return EkzQuaternion(mData[0] * pValue, mData[1] * pValue, mData[2] * pValue, mData[3] * pValue);
    }
    // Multiplies by the reciprocal, so the last bit may differ from a direct division. A zero
    // divisor is not caught: nonzero components become infinite and zero ones NaN.
    EkzQuaternion operator/(double pValue) const { return *this * (1.0 / pValue); }
    EkzQuaternion& operator+=(double pValue) { return *this = *this + pValue; }
    EkzQuaternion& operator-=(double pValue) { return *this = *this - pValue; }
    EkzQuaternion& operator*=(double pValue) { return *this = *this * pValue; }
    EkzQuaternion& operator/=(double pValue) { return *this = *this / pValue; }

    // For a unit quaternion this is the same rotation, since q and -q turn a vector alike.
    EkzQuaternion operator-() const { return EkzQuaternion(-mData[0], -mData[1], -mData[2], -mData[3]); }

    EkzQuaternion operator+(const EkzQuaternion& pQ) const
    {
        return EkzQuaternion(mData[0] + pQ[0], mData[1] + pQ[1], mData[2] + pQ[2], mData[3] + pQ[3]);
    }
    EkzQuaternion operator-(const EkzQuaternion& pQ) const
    {
        return EkzQuaternion(mData[0] - pQ[0], mData[1] - pQ[1], mData[2] - pQ[2], mData[3] - pQ[3]);
    }
    EkzQuaternion& operator+=(const EkzQuaternion& pQ) { return *this = *this + pQ; }
    EkzQuaternion& operator-=(const EkzQuaternion& pQ) { return *this = *this - pQ; }

    // Hamilton product, this quaternion on the left.
    EkzQuaternion Product(const EkzQuaternion& pQ) const;
    // The order of the operands matters: a * b and b * a differ in general.
    EkzQuaternion operator*(const EkzQuaternion& pQ) const { return Product(pQ); }
    EkzQuaternion& operator*=(const EkzQuaternion& pQ) { return *this = Product(pQ); }
    // This quaternion times the inverse of pQ.
    EkzQuaternion operator/(const EkzQuaternion& pQ) const;
    EkzQuaternion& operator/=(const EkzQuaternion& pQ) { return *this = *this / pQ; }

    // For unit quaternions this is the cosine of half the angle between the two rotations. The
    // identity against a half turn about X, (1, 0, 0, 0), gives 0, the cosine of 90 degrees. A
    // negative value means that negating one of them gives the shorter arc.
    double DotProduct(const EkzQuaternion& pQ) const
    {
        return mData[0] * pQ[0] + mData[1] * pQ[1] + mData[2] * pQ[2] + mData[3] * pQ[3];
    }
    double Length() const;

    // A (near) zero quaternion becomes (0, 0, 0, 0), not the identity.
    void Normalize();
    // Equals the inverse only at unit length; otherwise the result is still scaled by the squared
    // length.
    void Conjugate()
    {
        mData[0] = -mData[0];
        mData[1] = -mData[1];
        mData[2] = -mData[2];
    }
    // A (near) zero quaternion becomes (0, 0, 0, 0).
    void Inverse();

    // The axis is not normalised first, so its length changes the resulting angle.
    void SetAxisAngle(const EkzVector4& pAxis, double pDegree);

    // From this quaternion toward pQ along the shorter arc; not normalised.
    EkzQuaternion Slerp(const EkzQuaternion& pQ, double pT) const;

    void ComposeSphericalXYZ(const EkzVector4 pEuler);
    EkzVector4 DecomposeSphericalXYZ() const;

    // The unnormalised rotation from direction pFrom to direction pTo (x, y, z only).
    void GetQuaternionFromPositionToPosition(const EkzVector4& pFrom, const EkzVector4& pTo);

    int Compare(const EkzQuaternion& pQ, double pTolerance = 1e-6) const;
    // Both operators fix the tolerance at 1e-6 and read 0 as equal; call Compare directly for
    // another tolerance.
    bool operator==(const EkzQuaternion& pQ) const { return Compare(pQ, 1e-6) == 0; }
    bool operator!=(const EkzQuaternion& pQ) const { return Compare(pQ, 1e-6) != 0; }

    // Points at the quaternion's own components, not a copy: writes through it change the
    // quaternion, and it must not outlive it.
    operator double*() { return mData; }
    operator const double*() const { return mData; }
};

// A rigid motion: the first part is the rotation, the second carries the translation.
class EkzDualQuaternion
{
public:
    // Both parts take the quaternion default, (0, 0, 0, 1).
    EkzDualQuaternion() {}
    EkzDualQuaternion(const EkzDualQuaternion& pDQ) = default;
    EkzDualQuaternion(const EkzQuaternion& pFirst, const EkzQuaternion& pSecond) : mQ1(pFirst), mQ2(pSecond) {}
    // The type of the second argument decides its meaning: an EkzVector4 is a translation, while
    // the EkzQuaternion overload stores its argument unchanged as the second part.
    EkzDualQuaternion(const EkzQuaternion& pRotation, const EkzVector4& pTranslation);
    EkzDualQuaternion(double pX1, double pY1, double pZ1, double pW1, double pX2, double pY2, double pZ2,
                      double pW2)
        : mQ1(pX1, pY1, pZ1, pW1), mQ2(pX2, pY2, pZ2, pW2)
    {
    }

    EkzDualQuaternion& operator=(const EkzDualQuaternion& pDQ) = default;

    void Set(double pX1, double pY1, double pZ1, double pW1, double pX2, double pY2, double pZ2, double pW2)
    {
        mQ1.Set(pX1, pY1, pZ1, pW1);
        mQ2.Set(pX2, pY2, pZ2, pW2);
    }

    // A reference to the member, so writes through it change this object; GetRotation returns a
    // copy instead.
    EkzQuaternion& GetFirstQuaternion() { return mQ1; }
    const EkzQuaternion& GetFirstQuaternion() const { return mQ1; }
    EkzQuaternion& GetSecondQuaternion() { return mQ2; }
    const EkzQuaternion& GetSecondQuaternion() const { return mQ2; }

    EkzQuaternion GetRotation() const { return mQ1; }
    // (x, y, z, 1).
    EkzVector4 GetTranslation() const;

    // Adds to the w of both parts: (0, 0, 0, 1) and (1, 2, 3, 0) plus 2 give (0, 0, 0, 3) and (1,
    // 2, 3, 2).
    EkzDualQuaternion operator+(double pValue) const { return EkzDualQuaternion(mQ1 + pValue, mQ2 + pValue); }
    EkzDualQuaternion operator-(double pValue) const { return EkzDualQuaternion(mQ1 - pValue, mQ2 - pValue); }
    EkzDualQuaternion operator*(double pValue) const { return EkzDualQuaternion(mQ1 * pValue, mQ2 * pValue); }
    EkzDualQuaternion operator/(double pValue) const { return EkzDualQuaternion(mQ1 / pValue, mQ2 / pValue); }
    EkzDualQuaternion& operator+=(double pValue) { return *this = *this + pValue; }
    EkzDualQuaternion& operator-=(double pValue) { return *this = *this - pValue; }
    EkzDualQuaternion& operator*=(double pValue) { return *this = *this * pValue; }
    EkzDualQuaternion& operator/=(double pValue) { return *this = *this / pValue; }

    // Negating both parts keeps the same rigid motion, because the signs cancel in rotation and
    // translation; Dual negates just the second part.
    EkzDualQuaternion operator-() const { return EkzDualQuaternion(-mQ1, -mQ2); }

    EkzDualQuaternion operator+(const EkzDualQuaternion& pDQ) const
    {
        return EkzDualQuaternion(mQ1 + pDQ.mQ1, mQ2 + pDQ.mQ2);
    }
    EkzDualQuaternion operator-(const EkzDualQuaternion& pDQ) const
    {
        return EkzDualQuaternion(mQ1 - pDQ.mQ1, mQ2 - pDQ.mQ2);
    }
    EkzDualQuaternion& operator+=(const EkzDualQuaternion& pDQ) { return *this = *this + pDQ; }
    EkzDualQuaternion& operator-=(const EkzDualQuaternion& pDQ) { return *this = *this - pDQ; }

    // Part by part; the dual-quaternion product is Product.
    EkzDualQuaternion operator*(const EkzDualQuaternion& pDQ) const
    {
        return EkzDualQuaternion(mQ1 * pDQ.mQ1, mQ2 * pDQ.mQ2);
    }
    EkzDualQuaternion operator/(const EkzDualQuaternion& pDQ) const
    {
        return EkzDualQuaternion(mQ1 / pDQ.mQ1, mQ2 / pDQ.mQ2);
    }
    // Follows the part-by-part operator, so it does not chain two motions; assign the result of
    // Product for that.
    EkzDualQuaternion& operator*=(const EkzDualQuaternion& pDQ) { return *this = *this * pDQ; }
    EkzDualQuaternion& operator/=(const EkzDualQuaternion& pDQ) { return *this = *this / pDQ; }

    // Same first part; second part = first * (v.x, v.y, v.z, 0) + second.
    EkzDualQuaternion operator*(const EkzVector4 pVector) const;

    EkzDualQuaternion Product(const EkzDualQuaternion& pDQ) const;

    void Normalize();
    void Inverse();
    // For a unit dual quaternion this is the inverse motion.
    void Conjugate()
    {
        mQ1.Conjugate();
        mQ2.Conjugate();
    }
    // Reverses the translation and keeps the rotation.
    void Dual() { mQ2 = -mQ2; }
    // The second part has x, y, z negated twice, so in the end only its w changes sign: (1, 2, 3,
    // 4) becomes (-1, -2, -3, 4), then (1, 2, 3, -4).
    void DualConjugate()
    {
        mQ1.Conjugate();
        mQ2.Conjugate();
        mQ2 = -mQ2;
    }

    // The point rotated by the first part and moved by the translation; w = 1.
    EkzVector4 Deform(EkzVector4& pPoint) const;

    // The quaternion tolerance applies to both parts, so rotation and translation numbers are held
    // to the same 1e-6.
    bool operator==(const EkzDualQuaternion& pDQ) const { return mQ1 == pDQ.mQ1 && mQ2 == pDQ.mQ2; }
    bool operator!=(const EkzDualQuaternion& pDQ) const { return !(*this == pDQ); }

private:
    EkzQuaternion mQ1;
    EkzQuaternion mQ2;
};

#endif
