#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZNURBSHELPERS_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZNURBSHELPERS_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <climits>
#include <cmath>
#include <cstdint>

// Knot and span arithmetic shared by the NURBS curve and the two NURBS surface classes, in 64
// bits so that no count wraps before it is checked.
namespace EkzNurbsKnots
{
// The surfaces' forms: periodic 0, closed 1, open 2 (anything else counts as open).
inline int64_t SurfaceKnotCount(int pCount, int pOrder, int pType)
{
    const int64_t lN = pCount;
    const int64_t lK = pOrder;
    if (pType == 0)
        return lN + 2 * lK - 1;
    if (pType == 1)
        return lN + lK + 1;
    return lN + lK;
}

// -1 for a geometry without control points.
inline int SurfaceSpanCount(int pTotalPoints, int pCount, int pOrder, int pType)
{
    if (pTotalPoints == 0)
        return -1;
    if (pType == 0)
        return pCount;
    if (pType == 1)
        return pCount - pOrder + 2;
    return pCount - pOrder + 1;
}

inline bool FitsInt(int64_t pCount)
{
    return pCount >= 0 && pCount <= INT_MAX;
}

// A knot vector of exactly that many values, or none; false, nothing changed, when the count
// is not one.
inline bool MakeKnots(EkzArray<double>& pKnots, bool& pMade, int64_t pCount, int pExtra = 0)
{
    if (!FitsInt(pCount) || !FitsInt(pCount + pExtra))
        return false;
    pKnots.Clear();
    pKnots.Resize(static_cast<int>(pCount + pExtra));
    pMade = true;
    return true;
}

// Whether some weight differs from 1 by more than 1e-6; a weight that is not a number does.
inline bool HasRationalWeight(const EkzVector4* pPoints, int pCount)
{
    for (int i = 0; pPoints && i < pCount; ++i)
    {
        const double lDifference = std::fabs(pPoints[i][3] - 1.0);
        if (!(lDifference <= 1e-6))
            return true;
    }
    return false;
}

// One direction of a surface: no window of order knots decreases, and no value repeats more
// than order times in a row.
inline bool KnotsValid(const double* pKnots, int pKnotCount, int pOrder)
{
    const int64_t lStarts = static_cast<int64_t>(pKnotCount) - pOrder;
    if (lStarts < 1)
        return true;
    if (pOrder < 1 || !pKnots)
        return false;
    for (int64_t i = 0; i < lStarts; ++i)
    {
        int lRepeats = 0;
        for (int64_t j = 1; j <= pOrder && i + j < pKnotCount; ++j)
        {
            const double lDifference = pKnots[i + j] - pKnots[i];
            if (lDifference < 0.0)
                return false;
            if (lDifference < 1e-6)
                ++lRepeats;
        }
        if (1 + lRepeats > pOrder)
            return false;
    }
    return true;
}
} // namespace EkzNurbsKnots

#endif
