#ifndef EKZSDK_SCENE_ANIMATION_INTERNAL_KFCURVEPRIVATE_H
#define EKZSDK_SCENE_ANIMATION_INTERNAL_KFCURVEPRIVATE_H

#include "ekzsdk/scene/animation/kfcurve.h"

#include <cmath>

// What the curve's sources share: its storage, tangents, evaluation, editing and candidates
// are in files of their own.
namespace KFCurvePrivate
{
typedef __int128 Wide;

// Key moves keep keys at least this far apart.
extern EkzTime gsTimeEpsilon;
// The attribute words of a key with the default settings.
extern const KPriFCurveKeyAttr sgDefaultAttrWords;

inline int InterpOf(int pFlags)
{
    return pFlags & KFCURVE_INTERPOLATION_ALL;
}

inline int ModeOf(int pFlags)
{
    return pFlags & KFCURVE_TANGEANT_ALL;
}

// Value difference in single precision over a time difference in seconds; keys sharing a time
// give a flat slope rather than an infinite or undefined one.
inline float Slope(float pFrom, float pTo, double pSeconds)
{
    if (pSeconds == 0.0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(pTo - pFrom) / pSeconds);
}

inline int FloorIndex(double pIndex)
{
    return static_cast<int>(std::floor(pIndex));
}

inline int CeilIndex(double pIndex)
{
    return static_cast<int>(std::ceil(pIndex));
}

inline EkzInt16 WeightToFixed(float pWeight)
{
    if (pWeight > 0.99f)
        return 9899;
    if (!(pWeight >= 0.00010001f)) // NaN included
        return 1;
    return static_cast<EkzInt16>(pWeight * 9999.0f);
}

inline EkzInt16 VelocityToFixed(float pVelocity)
{
    // Unclamped; out-of-range values wrap as the 16-bit store does, without overflow.
    const float lScaled = pVelocity * 9999.0f;
    if (!(lScaled > -2147483648.0f && lScaled < 2147483648.0f))
        return 0;
    return static_cast<EkzInt16>(
        static_cast<EkzUInt16>(static_cast<EkzUInt32>(static_cast<EkzInt32>(lScaled))));
}

// Flags of key i become pFlags, its attribute made private first, the change reported as a key
// event; nothing when they are already so.
void ChangeKeyFlags(KFCurve& pCurve, int pIndex, int pFlags);
} // namespace KFCurvePrivate

#endif
