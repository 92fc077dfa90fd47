#ifndef EKZSDK_SCENE_GEOMETRY_EKZNURBSKNOTS_H
#define EKZSDK_SCENE_GEOMETRY_EKZNURBSKNOTS_H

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
// One parametric direction of a surface: order, point count, step, form and the knot vector
// made for them. The vector keeps the count it was made for; pExtra spare values follow the
// knots for the classes that allocate them.
struct Direction
{
    int mOrder = 0;
    int mCount = 0;
    int mStep = 0;
    int mType = 2;
    EkzArray<double> mKnots;
    bool mHasKnots = false;

    void Reset()
    {
        mOrder = 0;
        mCount = 0;
        mStep = 0;
        mType = 2;
        mKnots.Clear();
        mHasKnots = false;
    }
    int64_t FormulaKnotCount() const { return SurfaceKnotCount(mCount, mOrder, mType); }
    int KnotCount(int pExtra) const
    {
        if (mHasKnots)
            return mKnots.GetCount() - pExtra;
        const int64_t lCount = FormulaKnotCount();
        return lCount > INT_MAX ? INT_MAX : (lCount < INT_MIN ? INT_MIN : static_cast<int>(lCount));
    }
    bool KnotsFit(int pExtra) const { return mHasKnots && FormulaKnotCount() == mKnots.GetCount() - pExtra; }
    double* Knots() const { return mKnots.GetArray(); }
    // Whether the count, order and form make a knot count that fits an int with the spare values.
    static bool CanMake(int pCount, int pOrder, int pType, int pExtra)
    {
        return pCount >= 0 && FitsInt(SurfaceKnotCount(pCount, pOrder, pType)) &&
               FitsInt(SurfaceKnotCount(pCount, pOrder, pType) + pExtra);
    }
    void Make(int pCount, int pType, int pExtra)
    {
        mCount = pCount;
        mType = pType;
        MakeKnots(mKnots, mHasKnots, FormulaKnotCount(), pExtra);
    }
    bool ValidKnots(int pExtra) const
    {
        return KnotsFit(pExtra) && KnotsValid(Knots(), KnotCount(pExtra), mOrder);
    }
    // Orders beyond an int are kept as the largest one, which no knot count can follow.
    void SetOrder(unsigned int pOrder) { mOrder = pOrder > INT_MAX ? INT_MAX : static_cast<int>(pOrder); }
    int SpanCount(int pTotalPoints) const { return SurfaceSpanCount(pTotalPoints, mCount, mOrder, mType); }
};

// Whether U by V points and the knots of both directions, with their spare values, are counts.
inline bool CanMakeGrid(const Direction& pU, int pUCount, int pUType, const Direction& pV, int pVCount,
                        int pVType, int pExtra)
{
    return pUCount >= 0 && pVCount >= 0 && FitsInt(static_cast<int64_t>(pUCount) * pVCount) &&
           Direction::CanMake(pUCount, pU.mOrder, pUType, pExtra) &&
           Direction::CanMake(pVCount, pV.mOrder, pVType, pExtra);
}

// Whether a grid of U by V points is a count of points.
inline bool GridFits(int pUCount, int pVCount)
{
    return pUCount >= 0 && pVCount >= 0 && FitsInt(static_cast<int64_t>(pUCount) * pVCount);
}
} // namespace EkzNurbsKnots

#endif
