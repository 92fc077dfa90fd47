/*
 * Implements tolerance comparison, cleanup and the conversions from rotations to Euler angles.
 * Both conversions load a quaternion into an EkzAMatrix and read the angles back from it.
 * AxisAlignmentInEulerAngle first uses Normalize and Compare to settle equal and opposite
 * directions, and builds a quaternion only for the remaining cases.
 */
#include "ekzsdk/core/math/ekzvector4.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzquaternion.h"

#include <cfloat>
#include <cmath>
#include <cstring>

// The constexpr default constructor makes this constant-initialised, so other static objects can
// read it during start-up.
const EkzVector4 EkzZeroVector4;

double EkzVector4::Distance(const EkzVector4& pV) const
{
    const double lX = mData[0] - pV[0];
    const double lY = mData[1] - pV[1];
    const double lZ = mData[2] - pV[2];
    return sqrt(lX * lX + lY * lY + lZ * lZ);
}


int EkzVector4::Compare(const EkzVector4& pV, double pTolerance) const
{
    // Here +0.0 and -0.0 differ, and the result may be negative, so callers should test only for
    // zero or non-zero.
    if (pTolerance == 0.0)
        return memcmp(mData, pV.mData, 3 * sizeof(double));
    // A NaN difference never counts as greater.
    for (int i = 0; i < 3; ++i)
    {
        // Each axis is judged alone: with a tolerance of 0.001, offsets of 0.0009 on all three
        // axes still match.
        if (fabs(mData[i] - pV.mData[i]) > pTolerance)
            return 1;
    }
    return 0;
}

bool EkzVector4::IsZero(int pCount) const
{
    static const double sZero[4] = {0.0, 0.0, 0.0, 0.0};
    if (pCount <= 0)
        return true;
    if (pCount > 4)
        pCount = 4;
    return memcmp(mData, sZero, sizeof(double) * pCount) == 0;
}

void EkzVector4::FixIncorrectValue()
{
    for (int i = 0; i < 3; ++i)
    {
        if (std::isnan(mData[i]) || mData[i] > DBL_MAX || mData[i] < -DBL_MAX)
            mData[i] = 0.0;
    }
}

void EkzVector4::SetXYZ(const EkzQuaternion pQuaternion)
{
    EkzAMatrix lMatrix;
    lMatrix.SetQOnly(pQuaternion);
    *this = lMatrix.GetROnly();
}

bool EkzVector4::AxisAlignmentInEulerAngle(const EkzVector4& pOrigin, const EkzVector4& pA, const EkzVector4& pB,
                                           EkzVector4& pAngles)
{
    EkzVector4 lU(pA[0] - pOrigin[0], pA[1] - pOrigin[1], pA[2] - pOrigin[2], 0.0);
    EkzVector4 lV(pB[0] - pOrigin[0], pB[1] - pOrigin[1], pB[2] - pOrigin[2], 0.0);
    lU.Normalize();
    lV.Normalize();
    // Both vectors are normalised by now, so the tolerance does not depend on how far the points
    // lie from the origin. If both points coincide with the origin, two zero vectors match here
    // and the angles are zero.
    if (lU.Compare(lV, 0.001) == 0)
    {
        pAngles[0] = 0.0;
        pAngles[1] = 0.0;
        pAngles[2] = 0.0;
        return true;
    }
    if (lU.Compare(-lV, 0.001) == 0)
    {
        pAngles[0] = 180.0;
        pAngles[1] = 0.0;
        pAngles[2] = 0.0;
        return true;
    }
    EkzQuaternion lRotation;
    lRotation.GetQuaternionFromPositionToPosition(lU, lV);
    EkzAMatrix lMatrix;
    lMatrix.SetQ(lRotation);
    const EkzVector4 lAngles = lMatrix.GetR();
    pAngles[0] = lAngles[0];
    pAngles[1] = lAngles[1];
    pAngles[2] = lAngles[2];
    return true;
}
