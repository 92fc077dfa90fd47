/*
 * Implements quaternion algebra on components stored as x, y, z, w, and dual quaternions built on
 * top of it. Product is the base for division, for the dual products and for moving points.
 * Rotations are expected to have unit length, and several methods normalise their own result to
 * keep that. ComposeSphericalXYZ and DecomposeSphericalXYZ are a pair: the second undoes the swing
 * and twist that the first combines. In a dual quaternion mQ1 holds the rotation and mQ2 half the
 * translation multiplied by it.
 */
#include "ekzsdk/core/math/ekzquaternion.h"

#include "ekzsdk/core/math/ekzmath.h"

#include <cmath>
#include <cstring>

namespace
{
// The single-precision value of 1e-6, kept as the spheric decomposition has always used it.
const double gsSphericEpsilon = 9.999999974752427e-07;
}

EkzQuaternion::EkzQuaternion(const EkzVector4& pAxis, double pDegree) : EkzDouble4(0.0, 0.0, 0.0, 0.0)
{
    SetAxisAngle(pAxis, pDegree);
}

// The Hamilton product, which depends on order: (1,0,0,0) times (0,1,0,0) gives (0,0,1,0), the
// reverse gives (0,0,-1,0).
EkzQuaternion EkzQuaternion::Product(const EkzQuaternion& pQ) const
{
    const double lX = mData[0], lY = mData[1], lZ = mData[2], lW = mData[3];
    return EkzQuaternion(lW * pQ[0] + lX * pQ[3] + lY * pQ[2] - lZ * pQ[1],
                         lW * pQ[1] - lX * pQ[2] + lY * pQ[3] + lZ * pQ[0],
                         lW * pQ[2] + lX * pQ[1] - lY * pQ[0] + lZ * pQ[3],
                         lW * pQ[3] - lX * pQ[0] - lY * pQ[1] - lZ * pQ[2]);
}

EkzQuaternion EkzQuaternion::operator/(const EkzQuaternion& pQ) const
{
    EkzQuaternion lInverse(pQ);
    lInverse.Inverse();
    return Product(lInverse);
}

double EkzQuaternion::Length() const
{
    return sqrt(mData[0] * mData[0] + mData[1] * mData[1] + mData[2] * mData[2] + mData[3] * mData[3]);
}

void EkzQuaternion::Normalize()
{
    const double lLength = Length();
    if (lLength <= EKZSDK_EPSILON)
    {
        Set(0.0, 0.0, 0.0, 0.0);
        return;
    }
    mData[0] = mData[0] / lLength;
    mData[1] = mData[1] / lLength;
    mData[2] = mData[2] / lLength;
    mData[3] = mData[3] / lLength;
}

// lNorm is the squared length, so the cutoff is reached sooner than in Normalize: a quaternion of
// length 1e-10 can be normalised but inverts to zero. (0,0,0,2) has norm 4 and inverts to
// (0,0,0,0.5).
void EkzQuaternion::Inverse()
{
    const double lNorm = mData[0] * mData[0] + mData[1] * mData[1] + mData[2] * mData[2] + mData[3] * mData[3];
    if (lNorm <= EKZSDK_EPSILON)
    {
        Set(0.0, 0.0, 0.0, 0.0);
        return;
    }
    if (lNorm == 1.0)
    {
        Conjugate();
        return;
    }
    Set(-mData[0] / lNorm, -mData[1] / lNorm, -mData[2] / lNorm, mData[3] / lNorm);
}

// pAxis must have unit length. The final Normalize scales all four components together, so a
// longer axis would change the angle and not just the length. 90 degrees about (0,0,1) gives about
// (0,0,0.7071,0.7071).
void EkzQuaternion::SetAxisAngle(const EkzVector4& pAxis, double pDegree)
{
    const double lHalf = pDegree * EKZSDK_DEG_TO_RAD * 0.5;
    const double lSin = sin(lHalf);
    Set(pAxis[0] * lSin, pAxis[1] * lSin, pAxis[2] * lSin, cos(lHalf));
    Normalize();
}

EkzQuaternion EkzQuaternion::Slerp(const EkzQuaternion& pQ, double pT) const
{
    const EkzQuaternion& lP = *this;
    EkzQuaternion lResult;
    double lD = DotProduct(pQ);
    if (lD + 1.0 > 1e-6)
    {
        bool lFlip = false;
        bool lSpherical;
        if (lD < 0.0)
        {
            // Negating one end takes the shorter arc, as q and -q are the same rotation. At pT = 1
            // the result is then -pQ. No near-parallel test is needed, because the outer check
            // already keeps the flipped lD below 1.
            lD = -lD;
            lFlip = true;
            lSpherical = true;
        }
        else
        {
            lSpherical = 1.0 - lD > 1e-6;
        }
        double lW1, lW2;
        if (lSpherical)
        {
            const double lAngle = acos(lD < -1.0 ? -1.0 : (lD > 1.0 ? 1.0 : lD));
            const double lSinAngle = sin(lAngle);
            lW1 = sin(lAngle * (1.0 - pT)) / lSinAngle;
            lW2 = sin(lAngle * pT) / lSinAngle;
        }
        else
        {
            // The sine of the angle is close to zero here, so plain linear weights replace the
            // division by it.
            lW1 = 1.0 - pT;
            lW2 = pT;
        }
        if (lFlip)
            lW2 = -lW2;
        for (int i = 0; i < 4; ++i)
            lResult[i] = lP[i] * lW1 + pQ[i] * lW2;
        return lResult;
    }
    // From the identity to its own negative there is no rotation to blend, so pQ is returned for
    // every pT.
    if (fabs(pQ[3] + lP[3]) < EKZSDK_EPSILON && fabs(lP[3] - 1.0) < EKZSDK_EPSILON && fabs(lP[0]) < EKZSDK_EPSILON &&
        fabs(lP[1]) < EKZSDK_EPSILON && fabs(lP[2]) < EKZSDK_EPSILON)
        return pQ;
    // Opposite quaternions: blend toward the perpendicular (-y, x, -w, z) in x, y, z only.
    const double lU = sin((0.5 - pT) * EKZSDK_PI);
    const double lV = sin(pT * EKZSDK_PI);
    lResult.Set(lP[0] * lU - lP[1] * lV, lP[1] * lU + lP[0] * lV, lP[2] * lU - lP[3] * lV, lP[2]);
    return lResult;
}

void EkzQuaternion::ComposeSphericalXYZ(const EkzVector4 pEuler)
{
    const double lHalfFactor = EKZSDK_DEG_TO_RAD * 0.5;
    const double lX = pEuler[0] * lHalfFactor;
    const double lY = pEuler[1] * lHalfFactor;
    const double lZ = pEuler[2] * lHalfFactor;
    const double lSx = sin(lX), lCx = cos(lX);
    const double lSy = sin(lY), lCy = cos(lY);
    const double lSz = sin(lZ), lCz = cos(lZ);
    // Equals the swing (0, lSy, lSz, lCy * lCz) times the twist (lSx, 0, 0, lCx), so the turn
    // about X acts first. The swing's squared length is 1 + lSy^2 * lSz^2, hence the Normalize: Y
    // = Z = 90 degrees gives 1.25.
    Set(lCy * lSx * lCz, lSy * lCx + lSz * lSx, lSz * lCx - lSy * lSx, lCy * lCx * lCz);
    Normalize();
}

EkzVector4 EkzQuaternion::DecomposeSphericalXYZ() const
{
    EkzQuaternion lQ(*this);
    lQ.Normalize();
    const double lX = lQ[0], lY = lQ[1], lZ = lQ[2], lW = lQ[3];
    const double lM00 = 1.0 - 2.0 * lY * lY - 2.0 * lZ * lZ;
    const double lM01 = 2.0 * (lX * lY + lZ * lW);
    const double lM02 = 2.0 * (lX * lZ - lY * lW);
    // The twist leaves the X axis alone, so the image of that axis determines the swing. This is
    // the shortest arc from X to that image.
    EkzQuaternion lP(0.0, -lM02, lM01, 1.0 + lM00);
    lP.Normalize();
    // The product of the two squares, not a left-to-right chain of four factors.
    const double lG = (lP[1] * lP[1]) * (lP[2] * lP[2]);
    double lL = 1.0;
    if (lG > gsSphericEpsilon)
    {
        // Recovers the swing length that normalising removed, as the smaller root of lG * m * m -
        // m + 1 = 0 with m = lL squared. For Y = Z = 90 degrees lG is 0.16, lRoot 0.36 and m =
        // 3.125 * 0.4 = 1.25. lRoot reaches 0 at lG = 0.25, where rounding can push it below.
        const double lRoot = 1.0 - 4.0 * lG;
        if (lRoot < 0.0)
            lL = sqrt(0.5 / lG);
        else
            lL = sqrt(0.5 / lG * (1.0 - sqrt(lRoot)));
    }
    // x / w is the tangent of the half twist; w near zero means a half turn.
    const double lHalfX = fabs(lW) > gsSphericEpsilon ? atan(lX / lW) : EKZSDK_PI_DIV_2;
    const double lHalfY = asin(lL * lP[1]);
    const double lHalfZ = asin(lL * lP[2]);
    return EkzVector4(lHalfX * EKZSDK_360_DIV_PI, lHalfY * EKZSDK_360_DIV_PI, lHalfZ * EKZSDK_360_DIV_PI, 0.0);
}

// The result is not normalised. Its vector part and w stand in the ratio tan(angle / 2), so no
// trigonometry is needed: X to Y gives (0,0,1,1), a 90 degree turn about Z once normalised.
// Opposite vectors give zero.
void EkzQuaternion::GetQuaternionFromPositionToPosition(const EkzVector4& pFrom, const EkzVector4& pTo)
{
    const EkzVector4 lCross = pFrom.CrossProduct(pTo);
    Set(lCross[0], lCross[1], lCross[2], pFrom.Length() * pTo.Length() + pFrom.DotProduct(pTo));
}

int EkzQuaternion::Compare(const EkzQuaternion& pQ, double pTolerance) const
{
    if (pTolerance == 0.0)
        return memcmp(mData, pQ.mData, 4 * sizeof(double));
    for (int i = 0; i < 4; ++i)
    {
        if (fabs(mData[i] - pQ.mData[i]) > pTolerance)
            return 1;
    }
    return 0;
}

EkzDualQuaternion::EkzDualQuaternion(const EkzQuaternion& pRotation, const EkzVector4& pTranslation)
    : mQ1(pRotation)
{
    const EkzQuaternion lTranslation(pTranslation[0], pTranslation[1], pTranslation[2], 0.0);
    mQ2 = lTranslation.Product(pRotation * 0.5);
}

// Uses the conjugate in place of the inverse, so mQ1 must have unit length; a length of 2 would
// return four times the translation.
EkzVector4 EkzDualQuaternion::GetTranslation() const
{
    EkzQuaternion lConjugate(mQ1);
    lConjugate.Conjugate();
    const EkzQuaternion lT = mQ2.Product(lConjugate) * 2.0;
    return EkzVector4(lT[0], lT[1], lT[2], 1.0);
}

EkzDualQuaternion EkzDualQuaternion::operator*(const EkzVector4 pVector) const
{
    const EkzQuaternion lVector(pVector[0], pVector[1], pVector[2], 0.0);
    return EkzDualQuaternion(mQ1, mQ1.Product(lVector) + mQ2);
}

EkzDualQuaternion EkzDualQuaternion::Product(const EkzDualQuaternion& pDQ) const
{
    // The product of the two dual parts is missing because the dual unit squares to zero.
    return EkzDualQuaternion(mQ1.Product(pDQ.mQ1), mQ1.Product(pDQ.mQ2) + mQ2.Product(pDQ.mQ1));
}

void EkzDualQuaternion::Normalize()
{
    const double lLength = mQ1.Length();
    if (lLength > EKZSDK_EPSILON)
    {
        const double lScale = 1.0 / lLength;
        mQ1 *= lScale;
        mQ2 *= lScale;
    }
}

void EkzDualQuaternion::Inverse()
{
    // Both dot products must be taken before mQ1 is inverted, while the last step needs the
    // inverted mQ1. For a unit dual quaternion lE is 0 and mQ2 simply becomes its conjugate.
    const double lD = mQ1.DotProduct(mQ1);
    const double lE = mQ2.DotProduct(mQ1);
    if (fabs(lD) > EKZSDK_EPSILON)
    {
        mQ1.Inverse();
        EkzQuaternion lConjugate(mQ2);
        lConjugate.Conjugate();
        mQ2 = lConjugate / lD - mQ1 * (2.0 * lE / lD);
    }
}

EkzVector4 EkzDualQuaternion::Deform(EkzVector4& pPoint) const
{
    EkzDualQuaternion lConjugate(*this);
    lConjugate.DualConjugate();
    // The point enters as a pure translation, and its image is read back from the dual part.
    // pPoint itself is not changed.
    const EkzDualQuaternion lResult = (*this * pPoint).Product(lConjugate);
    return EkzVector4(lResult.mQ2[0], lResult.mQ2[1], lResult.mQ2[2], 1.0);
}
