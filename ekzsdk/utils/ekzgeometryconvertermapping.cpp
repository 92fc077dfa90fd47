// Control-point weighted mappings between a source geometry and a destination mesh.
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// One weighted link to a source control point. The destination isn't stored here: in a
// RelationTable, entry i holds the links of destination control point i.
struct Relation
{
    int mSource;
    double mWeight;
};
typedef std::vector<std::vector<Relation>> RelationTable;

// Copies a layer array out under a read lock; empty when it cannot be locked.
template <typename T>
std::vector<T> ReadArray(EkzLayerElementArrayTemplate<T>* pArray)
{
    std::vector<T> lValues;
    if (!pArray)
        return lValues;
    const int lCount = pArray->GetCount();
    void* lData = pArray->GetLocked(EkzLayerElementArray::eReadLock);
    // An empty result is the only sign of a failed lock, which is why callers check the size or
    // the index range afterwards.
    if (!lData)
        return lValues;
    const T* lTyped = static_cast<const T*>(lData);
    lValues.assign(lTyped, lTyped + lCount);
    // The values have been copied, so the lock can end here and callers need not keep track of it.
    pArray->Release(&lData);
    return lValues;
}

// The mapping is never resized here, so it has to arrive with one element per control point on
// both sides.
bool MappingFits(const EkzWeightedMapping* pMapping, int pSourceCount, int pDestinationCount)
{
    return pMapping->GetElementCount(EkzWeightedMapping::eSource) == pSourceCount &&
           pMapping->GetElementCount(EkzWeightedMapping::eDestination) == pDestinationCount;
}

// Runs after all checks that can return false, so a failed computation leaves the mapping as it
// was. A source may occur more than once for one destination, and each occurrence is added
// separately.
void Commit(const RelationTable& pTable, EkzWeightedMapping* pMapping)
{
    for (size_t i = 0; i < pTable.size(); ++i)
        for (const Relation& lRelation : pTable[i])
            pMapping->Add(lRelation.mSource, static_cast<int>(i), lRelation.mWeight);
}

// Triangles binned in a uniform grid, walked along a line from a point outwards both ways so
// that the hit nearest the point is found without testing every triangle.
class TriangleGrid
{
public:
    // Measures the triangles, picks a cell size, then sorts the triangles into cells. pCorners
    // holds 9 doubles per triangle and is kept by reference, so it has to outlive the grid
    // unchanged.
    TriangleGrid(const std::vector<double>& pCorners, int pTriangleCount) : mCorners(pCorners)
    {
        double lMean = 0.0;
        for (int a = 0; a < 3; ++a)
        {
            // The inverted infinities let the first triangle set both limits.
            mMin[a] = HUGE_VAL;
            mMax[a] = -HUGE_VAL;
        }
        for (int t = 0; t < pTriangleCount; ++t)
        {
            double lLow[3], lHigh[3];
            Bounds(t, lLow, lHigh);
            double lSize = 0.0;
            for (int a = 0; a < 3; ++a)
            {
                mMin[a] = std::min(mMin[a], lLow[a]);
                mMax[a] = std::max(mMax[a], lHigh[a]);
                lSize = std::max(lSize, lHigh[a] - lLow[a]);
            }
            lMean += lSize;
        }
        double lExtent = 0.0;
        for (int a = 0; a < 3; ++a)
            lExtent = std::max(lExtent, mMax[a] - mMin[a]);
        // lMean is still a sum at this point. Cells of twice the mean triangle size keep a typical
        // triangle within few cells: a mean of 0.5 gives cells of 1.0.
        mCell = pTriangleCount > 0 ? 2.0 * lMean / pTriangleCount : 1.0;
        // Triangles tiny against the whole extent, or no more than points, would give useless
        // cells, so one cell then spans the extent. The negated comparison catches NaN as well.
        if (!(mCell > lExtent * 1e-6) || !std::isfinite(mCell))
            mCell = lExtent > 0.0 ? lExtent : 1.0;
        // A single cell is the fallback if no round below finds a grid within the limit.
        mDim[0] = mDim[1] = mDim[2] = 1;
        if (std::isfinite(lExtent) && std::isfinite(mCell))
        {
            // A cell count bounded by the triangle count keeps the grid small for any spread.
            const double lLimit = 4.0 * pTriangleCount + 64.0;
            double lDim[3];
            // Each round enlarges the cells by the cube root of the excess. With 100 triangles the
            // limit is 464, so 3712 cells, 8 times too many, enlarge the cells by 2 * 1.01 = 2.02.
            // Several rounds may be needed, because counts are rounded up and an axis with one
            // cell can't shrink further.
            for (int lRound = 0; lRound < 64; ++lRound)
            {
                double lCells = 1.0;
                for (int a = 0; a < 3; ++a)
                {
                    // A flat model has no extent on one axis but still needs one cell there.
                    lDim[a] = std::max(1.0, std::ceil((mMax[a] - mMin[a]) / mCell));
                    lCells *= lDim[a];
                }
                if (lCells <= lLimit)
                {
                    for (int a = 0; a < 3; ++a)
                        mDim[a] = static_cast<int>(lDim[a]);
                    break;
                }
                mCell *= std::cbrt(lCells / lLimit) * 1.01;
            }
        }
        else
            // Points at infinity: one cell holding every triangle.
            mCell = HUGE_VAL;
        const size_t lCellCount = static_cast<size_t>(mDim[0]) * mDim[1] * mDim[2];
        // The extra entry lets the triangles of cell c run from mStart[c] up to, but not
        // including, mStart[c + 1], for the last cell too.
        mStart.assign(lCellCount + 1, 0);
        // The first pass counts and the second writes. Counts go one entry up so that the running
        // sum turns them into starts: 2, 0 and 3 triangles are stored as 0 2 0 3 and become 0 2 2
        // 5.
        for (int lPass = 0; lPass < 2; ++lPass)
        {
            for (int t = 0; t < pTriangleCount; ++t)
            {
                int lLow[3], lHigh[3];
                CellRange(t, lLow, lHigh);
                // A triangle is entered in each cell its bounding box touches, so a walk can meet
                // it several times.
                for (int z = lLow[2]; z <= lHigh[2]; ++z)
                    for (int y = lLow[1]; y <= lHigh[1]; ++y)
                        for (int x = lLow[0]; x <= lHigh[0]; ++x)
                        {
                            const size_t lCell = Index(x, y, z);
                            if (lPass == 0)
                                ++mStart[lCell + 1];
                            else
                                mItems[mFill[lCell]++] = t;
                        }
            }
            if (lPass == 0)
            {
                for (size_t c = 0; c < lCellCount; ++c)
                    mStart[c + 1] += mStart[c];
                mItems.resize(mStart[lCellCount]);
                // The cursors advance while the cells are filled, so they are a copy and mStart
                // stays intact for lookups.
                mFill.assign(mStart.begin(), mStart.end() - 1);
            }
        }
        // Queries are numbered from 0, so -1 marks a triangle as not yet tested.
        mStamp.assign(pTriangleCount, -1);
    }

    // The triangle hit nearest the origin along the whole line (ties to the lower index), with
    // its u and v; -1 when none.
    int Nearest(const double* pOrigin, const double* pDirection, int pQuery, double& pU, double& pV)
    {
        // pQuery has to be new for each call on the same grid, since triangles stamped with it are
        // skipped. Distances count in multiples of pDirection, which need not have unit length; pU
        // and pV are written only on a hit.
        double lBest = HUGE_VAL;
        int lBestTriangle = -1;
        // Clips the line to the box around all triangles. Between lEnter and lLeave it is inside,
        // and negative values lie behind the origin.
        double lEnter = -HUGE_VAL, lLeave = HUGE_VAL;
        for (int a = 0; a < 3; ++a)
        {
            // A line that doesn't move on this axis never crosses its two planes, so it is either
            // between them all along or misses the box.
            if (pDirection[a] == 0.0)
            {
                if (pOrigin[a] < mMin[a] || pOrigin[a] > mMax[a])
                    return -1;
                continue;
            }
            double lT0 = (mMin[a] - pOrigin[a]) / pDirection[a];
            double lT1 = (mMax[a] - pOrigin[a]) / pDirection[a];
            if (lT0 > lT1)
                std::swap(lT0, lT1);
            lEnter = std::max(lEnter, lT0);
            lLeave = std::min(lLeave, lT1);
        }
        if (!(lEnter <= lLeave))
            return -1;
        Walker lWalkers[2];
        int lActive = 0;
        for (int s = 0; s < 2; ++s)
        {
            // Walker 0 follows the direction and walker 1 goes against it, both counting distance
            // upwards from the origin. A box range of -2 to 5 gives them 0 to 5 and 0 to 2. For 3
            // to 5 the first one starts at 3, and the second would run from 0 to -3, so it stays
            // inactive.
            const double lSign = s == 0 ? 1.0 : -1.0;
            const double lFrom = s == 0 ? std::max(0.0, lEnter) : std::max(0.0, -lLeave);
            const double lTo = s == 0 ? lLeave : -lEnter;
            lWalkers[s].mActive = lFrom <= lTo;
            if (!lWalkers[s].mActive)
                continue;
            ++lActive;
            Start(lWalkers[s], pOrigin, pDirection, lSign, lFrom, lTo);
        }
        while (lActive > 0)
        {
            // Taking the walker whose cell was entered nearer the origin visits the cells of both
            // sides in order of distance.
            int s = -1;
            for (int k = 0; k < 2; ++k)
                if (lWalkers[k].mActive && (s < 0 || lWalkers[k].mEntry < lWalkers[s].mEntry))
                    s = k;
            Walker& lWalker = lWalkers[s];
            // The remaining cells all begin beyond the best hit, so none can hold a nearer one.
            // The comparison is strict so that cells at the same distance are still searched for a
            // tie.
            if (lWalker.mEntry > lBest)
                break;
            const size_t lCell = Index(lWalker.mCell[0], lWalker.mCell[1], lWalker.mCell[2]);
            for (int i = mStart[lCell]; i < mStart[lCell + 1]; ++i)
            {
                const int lTriangle = mItems[i];
                // The test below covers the whole line, not just this cell, so one test per query
                // settles a triangle however many cells list it.
                if (mStamp[lTriangle] == pQuery)
                    continue;
                mStamp[lTriangle] = pQuery;
                const double* lC = &mCorners[9 * static_cast<size_t>(lTriangle)];
                double lT, lU, lV;
                // The casts only satisfy the signature: intersect_triangle writes to nothing but
                // its last three arguments.
                if (!intersect_triangle(const_cast<double*>(pOrigin), const_cast<double*>(pDirection),
                                        const_cast<double*>(lC), const_cast<double*>(lC + 3),
                                        const_cast<double*>(lC + 6), &lT, &lU, &lV))
                    continue;
                // Hits behind the origin have a negative lT and count the same as those in front.
                const double lDistance = std::fabs(lT);
                if (lDistance < lBest || (lDistance == lBest && lTriangle < lBestTriangle))
                {
                    lBest = lDistance;
                    lBestTriangle = lTriangle;
                    pU = lU;
                    pV = lV;
                }
            }
            if (!Step(lWalker))
            {
                lWalker.mActive = false;
                --lActive;
            }
        }
        return lBestTriangle;
    }

private:
    // Progress of one walk through the cells. mEntry is the distance at which the current cell was
    // entered and mEnd the one at which the line leaves the box. For each axis, mNext is the
    // distance of the next cell boundary and mDelta the distance between two boundaries.
    struct Walker
    {
        bool mActive;
        int mCell[3];
        int mStep[3];
        double mNext[3];
        double mDelta[3];
        double mEntry;
        double mEnd;
    };

    void Bounds(int pTriangle, double* pLow, double* pHigh) const
    {
        // A triangle's corners follow each other as x, y, z, hence the offsets 3 and 6.
        const double* lC = &mCorners[9 * static_cast<size_t>(pTriangle)];
        for (int a = 0; a < 3; ++a)
        {
            pLow[a] = std::min(lC[a], std::min(lC[3 + a], lC[6 + a]));
            pHigh[a] = std::max(lC[a], std::max(lC[3 + a], lC[6 + a]));
        }
    }
    // Values beyond the grid fall into its outermost cells. With 4 cells of size 1, the upper edge
    // at 4.0 belongs to cell 3. The limits are tested before the cast, which would be undefined
    // for a huge value, and NaN goes to cell 0.
    int CellOf(int pAxis, double pValue) const
    {
        const double lCell = std::floor((pValue - mMin[pAxis]) / mCell);
        if (!(lCell > 0.0))
            return 0;
        return lCell >= mDim[pAxis] - 1 ? mDim[pAxis] - 1 : static_cast<int>(lCell);
    }
    // Both passes of the constructor rely on getting the same range here, since the second fills
    // exactly the room that the first counted.
    void CellRange(int pTriangle, int* pLow, int* pHigh) const
    {
        double lLow[3], lHigh[3];
        Bounds(pTriangle, lLow, lHigh);
        for (int a = 0; a < 3; ++a)
        {
            // A margin so that hits on a cell boundary are seen from either side.
            const double lMargin = mCell * 1e-6;
            pLow[a] = CellOf(a, lLow[a] - lMargin);
            pHigh[a] = CellOf(a, lHigh[a] + lMargin);
        }
    }
    // x runs fastest, then y, then z: in a grid of 4 by 3 by 2, cell (1, 2, 1) is (1 * 3 + 2) * 4
    // + 1 = 21. Widening to size_t first keeps the product from overflowing an int.
    size_t Index(int pX, int pY, int pZ) const
    {
        return (static_cast<size_t>(pZ) * mDim[1] + pY) * mDim[0] + pX;
    }
    // Puts a walker in the cell where its range begins. Crossings are measured from the origin
    // rather than from pFrom, so the entries of the two walkers can be compared directly.
    void Start(Walker& pWalker, const double* pOrigin, const double* pDirection, double pSign, double pFrom,
               double pTo) const
    {
        pWalker.mEntry = pFrom;
        pWalker.mEnd = pTo;
        for (int a = 0; a < 3; ++a)
        {
            const double lDirection = pSign * pDirection[a];
            pWalker.mCell[a] = CellOf(a, pOrigin[a] + lDirection * pFrom);
            if (lDirection > 0.0)
            {
                // Moving up, the next boundary is the upper side of the cell; moving down, it is
                // the lower side. With cells of size 1 from 0, an origin at 0.25 and a direction
                // of 0.5, the first crossing is at 0.75 / 0.5 = 1.5 and the others follow every 2.
                pWalker.mStep[a] = 1;
                pWalker.mDelta[a] = mCell / lDirection;
                pWalker.mNext[a] = (mMin[a] + (pWalker.mCell[a] + 1) * mCell - pOrigin[a]) / lDirection;
            }
            else if (lDirection < 0.0)
            {
                pWalker.mStep[a] = -1;
                pWalker.mDelta[a] = -mCell / lDirection;
                pWalker.mNext[a] = (mMin[a] + pWalker.mCell[a] * mCell - pOrigin[a]) / lDirection;
            }
            else
            {
                // An infinite crossing keeps this axis from being chosen while another one has a
                // finite crossing.
                pWalker.mStep[a] = 0;
                pWalker.mDelta[a] = HUGE_VAL;
                pWalker.mNext[a] = HUGE_VAL;
            }
        }
    }
    // Crosses the nearest boundary into the neighbouring cell. The walk ends when that boundary
    // lies past mEnd or the new cell is outside the grid. With a zero direction all crossings are
    // infinite, so it ends after the first cell.
    bool Step(Walker& pWalker) const
    {
        int lAxis = 0;
        for (int a = 1; a < 3; ++a)
            if (pWalker.mNext[a] < pWalker.mNext[lAxis])
                lAxis = a;
        if (pWalker.mNext[lAxis] > pWalker.mEnd || !std::isfinite(pWalker.mNext[lAxis]))
            return false;
        pWalker.mEntry = pWalker.mNext[lAxis];
        pWalker.mCell[lAxis] += pWalker.mStep[lAxis];
        pWalker.mNext[lAxis] += pWalker.mDelta[lAxis];
        return pWalker.mCell[lAxis] >= 0 && pWalker.mCell[lAxis] < mDim[lAxis];
    }

    const std::vector<double>& mCorners;
    double mMin[3], mMax[3];
    double mCell;
    int mDim[3];
    std::vector<int> mStart;
    // Write cursors, needed only while the constructor fills mItems.
    std::vector<int> mFill;
    std::vector<int> mItems;
    // The last query that tested each triangle. Nearest writes to it, so searches on one grid must
    // not overlap.
    std::vector<int> mStamp;
};

// Unmapped points borrow their neighbours' relations, each neighbour weighted by its share of
// the summed distances; coinciding neighbours share equally.
void FillUnmapped(const EkzMesh* pMesh, const std::vector<char>& pUnmapped, RelationTable& pTable)
{
    const int lCount = pMesh->GetControlPointsCount();
    const EkzVector4* lPoints = pMesh->GetControlPoints();
    const int lPolygonCount = pMesh->GetPolygonCount();
    // Lists the polygons around each point in the same two passes as the grid: those of point k
    // lie in lPolygons from lStart[k] up to lStart[k + 1].
    std::vector<int> lStart(lCount + 1, 0);
    std::vector<int> lPolygons;
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        // This matters only in the second pass, when lStart holds the finished sums and the copy
        // serves as write cursors.
        std::vector<int> lFill(lStart.begin(), lStart.end() - 1);
        for (int p = 0; p < lPolygonCount; ++p)
            for (int j = 0; j < pMesh->GetPolygonSize(p); ++j)
            {
                const int lVertex = pMesh->GetPolygonVertex(p, j);
                if (lVertex < 0 || lVertex >= lCount)
                    continue;
                if (lPass == 0)
                    ++lStart[lVertex + 1];
                else
                    lPolygons[lFill[lVertex]++] = p;
            }
        if (lPass == 0)
        {
            for (int i = 0; i < lCount; ++i)
                lStart[i + 1] += lStart[i];
            lPolygons.resize(lStart[lCount]);
        }
    }
    std::vector<int> lNeighbours;
    std::vector<double> lDistances;
    for (int k = 0; k < lCount; ++k)
    {
        if (!pUnmapped[k])
            continue;
        lNeighbours.clear();
        lDistances.clear();
        double lTotal = 0.0;
        int lLastPolygon = -1;
        for (int i = lStart[k]; i < lStart[k + 1]; ++i)
        {
            const int p = lPolygons[i];
            // Polygons were entered in ascending order, so one that uses the point twice appears
            // twice in a row, and comparing with the last one is enough.
            if (p == lLastPolygon)
                continue;
            lLastPolygon = p;
            for (int j = 0; j < pMesh->GetPolygonSize(p); ++j)
            {
                const int l = pMesh->GetPolygonVertex(p, j);
                // All vertices of a surrounding polygon count as neighbours, not just those along
                // an edge, but each only once, however many polygons share it.
                if (l < 0 || l >= lCount || l == k ||
                    std::find(lNeighbours.begin(), lNeighbours.end(), l) != lNeighbours.end())
                    continue;
                // The fourth component is set to 0 so that only the position enters the distance.
                const EkzVector4 lA(lPoints[k][0], lPoints[k][1], lPoints[k][2], 0.0);
                const EkzVector4 lB(lPoints[l][0], lPoints[l][1], lPoints[l][2], 0.0);
                lNeighbours.push_back(l);
                lDistances.push_back(lA.Distance(lB));
                lTotal += lDistances.back();
            }
        }
        for (size_t n = 0; n < lNeighbours.size(); ++n)
        {
            // Neighbours at distances 1 and 3 get the factors 0.25 and 0.75. If all distances are
            // 0, the division is avoided and 4 neighbours get 0.25 each.
            const double lFactor = lTotal > 0.0 ? lDistances[n] / lTotal : 1.0 / lNeighbours.size();
            // A neighbour that was unmapped too adds nothing, unless it has a lower index and was
            // filled earlier in this loop.
            const std::vector<Relation> lFrom = pTable[lNeighbours[n]];
            for (const Relation& lRelation : lFrom)
                pTable[k].push_back({lRelation.mSource, lFactor * lRelation.mWeight});
        }
    }
}

// The span m of parameter x on a direction, as the evaluator picks it; false when the basis at
// that span would read knots or points outside the direction.
bool FindSpan(double pX, const double* pKnots, int pKnotCount, int pCount, int pOrder, int& pSpan)
{
    // NaN needs its own test, since it would pass the comparison with the first knot.
    if (std::isnan(pX) || pX < pKnots[0])
        return false;
    // The index of the last knot that the points and order call for; Direction::Valid has made
    // sure that it exists.
    const int lTop = pCount + pOrder - 1;
    // The end of the range goes to the last span, because the half-open search below would not
    // find it. With 4 points of order 4 and knots 0 0 0 0 1 1 1 1, x = 1 equals pKnots[4] and gets
    // span 3.
    if (pX == pKnots[pCount])
        pSpan = pCount - 1;
    else if (lTop > 0 && pX < pKnots[lTop])
    {
        pSpan = 0;
        // Searching downwards finds the last of several equal knots, so the span isn't empty: with
        // those knots, x = 0 gets span 3, not 0.
        for (int i = lTop - 1; i >= 0; --i)
            if (pKnots[i] <= pX)
            {
                pSpan = i;
                break;
            }
    }
    else
        return false;
    // The basis reaches back to point pSpan - pOrder + 1 and forward to knot pSpan + pOrder - 1.
    // Order 4 at span 3 uses points 0 to 3 and knots up to 6.
    return pSpan - pOrder + 1 >= 0 && pSpan + pOrder - 1 < pKnotCount;
}

// One parameter direction of a surface. The knots belong to the surface and are only borrowed.
struct Direction
{
    int mCount;
    int mOrder;
    int mKnotCount;
    const double* mKnots;
    bool mOpen;
    bool Valid() const
    {
        // The knot count has to cover points plus order, because FindSpan reads the knot at mCount
        // + mOrder - 1 without a check of its own.
        return mCount > 0 && mOrder > 0 && mKnots && mKnotCount >= mCount + mOrder && mKnotCount > mOrder;
    }
    // The control-point index of a span position, -1 when dropped.
    int Wrap(int pIndex) const
    {
        if (pIndex < 0)
            return -1;
        // An open direction has no points past its last one. Any other wraps around: with 6
        // points, position 7 is point 1.
        if (pIndex >= mCount)
            return mOpen ? -1 : pIndex % mCount;
        return pIndex;
    }
};
} // namespace

// Solves origin + t * direction = P + u * (Q - P) + v * (R - P) for t, u and v. Returns 1 for a
// hit inside the triangle or on its edges, and leaves the outputs unwritten otherwise. t may be
// negative, so this tests a whole line and not just a ray.
int intersect_triangle(double* pOrigin, double* pDirection, double* pP, double* pQ, double* pR, double* pT,
                       double* pU, double* pV)
{
    const double lEpsilon = 1e-6;
    double lE1[3], lE2[3], lH[3], lS[3], lQ[3];
    for (int a = 0; a < 3; ++a)
    {
        lE1[a] = pQ[a] - pP[a];
        lE2[a] = pR[a] - pP[a];
    }
    lH[0] = pDirection[1] * lE2[2] - pDirection[2] * lE2[1];
    lH[1] = pDirection[2] * lE2[0] - pDirection[0] * lE2[2];
    lH[2] = pDirection[0] * lE2[1] - pDirection[1] * lE2[0];
    const double lDet = lE1[0] * lH[0] + lE1[1] * lH[1] + lE1[2] * lH[2];
    // Near zero the line runs parallel to the triangle, or the triangle has no area, and the
    // divisions below would be meaningless. Both signs pass, so triangles are hit from either
    // side, and the negation turns NaN away.
    if (!(lDet <= -lEpsilon || lDet >= lEpsilon))
        return 0;
    for (int a = 0; a < 3; ++a)
        lS[a] = pOrigin[a] - pP[a];
    const double lU = (lS[0] * lH[0] + lS[1] * lH[1] + lS[2] * lH[2]) / lDet;
    if (!(lU >= 0.0 && lU <= 1.0))
        return 0;
    lQ[0] = lS[1] * lE1[2] - lS[2] * lE1[1];
    lQ[1] = lS[2] * lE1[0] - lS[0] * lE1[2];
    lQ[2] = lS[0] * lE1[1] - lS[1] * lE1[0];
    const double lV = (pDirection[0] * lQ[0] + pDirection[1] * lQ[1] + pDirection[2] * lQ[2]) / lDet;
    // The third edge is where u + v = 1, so u = v = 0.6 is outside although each is within 0 to 1.
    if (!(lV >= 0.0 && lU + lV <= 1.0))
        return 0;
    *pT = (lE2[0] * lQ[0] + lE2[1] * lQ[1] + lE2[2] * lQ[2]) / lDet;
    *pU = lU;
    *pV = lV;
    return 1;
}

// The same test for EkzVector4 arguments, of which only the first three components are used. The
// weights add up to 1: u = 0.25 and v = 0.5 give 0.25, 0.25 and 0.5. They stay unwritten when
// there is no hit.
bool ComputeBarycentricWeight(EkzVector4* pPoint, EkzVector4* pDirection, EkzVector4* pP, EkzVector4* pQ,
                              EkzVector4* pR, double* pWeightP, double* pWeightQ, double* pWeightR)
{
    double lO[3], lD[3], lP[3], lQ[3], lR[3];
    for (int a = 0; a < 3; ++a)
    {
        lO[a] = (*pPoint)[a];
        lD[a] = (*pDirection)[a];
        lP[a] = (*pP)[a];
        lQ[a] = (*pQ)[a];
        lR[a] = (*pR)[a];
    }
    double lT, lU, lV;
    if (!intersect_triangle(lO, lD, lP, lQ, lR, &lT, &lU, &lV))
        return false;
    *pWeightP = 1.0 - lU - lV;
    *pWeightQ = lU;
    *pWeightR = lV;
    return true;
}

// B-spline basis values at pX, built up from order 1 to pOrder. pValues needs pOrder entries and
// comes out in reverse: entry i belongs to point pSpan - i. For order 2, a quarter of the way
// through the span, it holds 0.25 and 0.75.
void BasisFunctions(double pX, int pSpan, double* pKnots, int pOrder, double* pValues)
{
    pValues[0] = 1.0;
    for (int k = 2; k <= pOrder; ++k)
    {
        pValues[k - 1] = 0.0;
        // The positions run downwards because the update is in place; going up would change
        // pValues[lPos + 1] before its old value had been used.
        for (int lPos = k - 2; lPos >= 0; --lPos)
        {
            const int j = pSpan - lPos;
            double lAlpha = 0.0;
            if (j >= 0)
            {
                const double lDenominator = pKnots[j + k - 1] - pKnots[j];
                // Repeated knots give a zero denominator; lAlpha then stays 0 and the whole value
                // passes to the next position, with no division.
                if (lDenominator != 0.0)
                    lAlpha = (pX - pKnots[j]) / lDenominator;
            }
            pValues[lPos + 1] += (1.0 - lAlpha) * pValues[lPos];
            pValues[lPos] = lAlpha * pValues[lPos];
        }
    }
}

// Follows a line along each destination point's normal, both ways, to the nearest source triangle
// and weights that triangle's corners by the position of the hit. The source must consist of
// triangles, and the destination needs normals by control point, direct or indexed. Points whose
// line hits nothing are left to FillUnmapped.
bool ComputeMeshToMeshControlPointsWeightedMapping(EkzMesh* pSource, EkzMesh* pDestination,
                                                   EkzWeightedMapping* pMapping)
{
    if (!pSource || !pDestination || !pMapping)
        return false;
    const int lSourceCount = pSource->GetControlPointsCount();
    const int lCount = pDestination->GetControlPointsCount();
    const EkzVector4* lSourcePoints = pSource->GetControlPoints();
    const EkzVector4* lPoints = pDestination->GetControlPoints();
    if (lSourceCount <= 0 || lCount <= 0 || !lSourcePoints || !lPoints)
        return false;
    if (!MappingFits(pMapping, lSourceCount, lCount))
        return false;
    EkzLayerElementArrayTemplate<EkzVector4>* lNormalArray = nullptr;
    if (!pDestination->GetNormals(&lNormalArray) || !lNormalArray)
        return false;
    const std::vector<EkzVector4> lNormals = ReadArray(lNormalArray);
    std::vector<int> lNormalIndex;
    EkzLayerElementArrayTemplate<int>* lIndexArray = nullptr;
    // Indices count only when there is one per control point. Otherwise the normals are read
    // directly by point, and there have to be enough of them.
    if (pDestination->GetNormalsIndices(&lIndexArray) && lIndexArray && lIndexArray->GetCount() == lCount)
    {
        lNormalIndex = ReadArray(lIndexArray);
        if (static_cast<int>(lNormalIndex.size()) != lCount)
            return false;
        for (int lIndex : lNormalIndex)
            if (lIndex < 0 || lIndex >= static_cast<int>(lNormals.size()))
                return false;
    }
    else if (static_cast<int>(lNormals.size()) < lCount)
        return false;

    // The whole source is checked first so that a failure adds nothing.
    const int lTriangleCount = pSource->GetPolygonCount();
    // The corners are laid out as TriangleGrid reads them, while lCornerIndex leads from a corner
    // of the triangle hit back to its control point.
    std::vector<double> lCorners(9 * static_cast<size_t>(lTriangleCount));
    std::vector<int> lCornerIndex(3 * static_cast<size_t>(lTriangleCount));
    for (int p = 0; p < lTriangleCount; ++p)
    {
        if (pSource->GetPolygonSize(p) != 3)
            return false;
        for (int c = 0; c < 3; ++c)
        {
            const int lVertex = pSource->GetPolygonVertex(p, c);
            if (lVertex < 0 || lVertex >= lSourceCount)
                return false;
            lCornerIndex[3 * p + c] = lVertex;
            for (int a = 0; a < 3; ++a)
                lCorners[9 * static_cast<size_t>(p) + 3 * c + a] = lSourcePoints[lVertex][a];
        }
    }

    RelationTable lTable(lCount);
    // All points start as unmapped. If the source has no polygons they stay so, there is nothing
    // to borrow, and the mapping receives no relation although the result is true.
    std::vector<char> lUnmapped(lCount, 1);
    if (lTriangleCount > 0)
    {
        TriangleGrid lGrid(lCorners, lTriangleCount);
        for (int i = 0; i < lCount; ++i)
        {
            const EkzVector4& lNormal = lNormals[lNormalIndex.empty() ? i : lNormalIndex[i]];
            const double lOrigin[3] = {lPoints[i][0], lPoints[i][1], lPoints[i][2]};
            const double lDirection[3] = {lNormal[0], lNormal[1], lNormal[2]};
            double lU = 0.0, lV = 0.0;
            // The point's index doubles as the query number, which makes it different for each
            // search.
            const int lTriangle = lGrid.Nearest(lOrigin, lDirection, i, lU, lV);
            if (lTriangle < 0)
                continue;
            lUnmapped[i] = 0;
            const double lWeights[3] = {1.0 - lU - lV, lU, lV};
            for (int c = 0; c < 3; ++c)
            {
                // Drops negligible weights and rounds nearly full ones to 1, so a hit on a corner
                // yields a single relation of exactly 1.0. NaN fails the test too.
                if (!(lWeights[c] > 1e-6))
                    continue;
                lTable[i].push_back({lCornerIndex[3 * lTriangle + c], lWeights[c] > 0.999999 ? 1.0 : lWeights[c]});
            }
        }
    }
    // This has to wait until all points have been searched, because it borrows from relations that
    // the loop above creates.
    FillUnmapped(pDestination, lUnmapped, lTable);
    Commit(lTable, pMapping);
    return true;
}

// Evaluates the surface's basis functions at each mesh point's UV and uses their products as
// weights of the surface's control points. With pRescale the UVs are taken as fractions of the
// knot range, otherwise as parameters. pSwap reads the second UV component as the surface's U.
// Points without a usable UV get no relation, and the result is still true.
bool EkzGeometryConverter::ComputeNurbsToMeshControlPointsWeightedMapping(EkzNurbsSurface* pNurbs, EkzMesh* pMesh,
                                                                          EkzWeightedMapping* pMapping, bool pRescale,
                                                                          bool pSwap)
{
    if (!pNurbs || !pMesh || !pMapping)
        return false;
    const int lSourceCount = pNurbs->GetControlPointsCount();
    const int lCount = pMesh->GetControlPointsCount();
    if (lSourceCount <= 0 || lCount <= 0 || !MappingFits(pMapping, lSourceCount, lCount))
        return false;
    const Direction lU = {pNurbs->GetUCount(), pNurbs->GetUOrder(), pNurbs->GetUKnotCount(), pNurbs->GetUKnotVector(),
                          pNurbs->GetNurbsUType() == EkzNurbsSurface::eOpen};
    const Direction lV = {pNurbs->GetVCount(), pNurbs->GetVOrder(), pNurbs->GetVKnotCount(), pNurbs->GetVKnotVector(),
                          pNurbs->GetNurbsVType() == EkzNurbsSurface::eOpen};
    // The product is formed in 64 bits so that it can't overflow, and has to fit the control
    // points because it bounds the source indices computed below.
    if (!lU.Valid() || !lV.Valid() || static_cast<long long>(lU.mCount) * lV.mCount > lSourceCount)
        return false;
    EkzLayerElementArrayTemplate<EkzVector2>* lUVArray = nullptr;
    if (!pMesh->GetTextureUV(&lUVArray, EkzLayerElement::eTextureDiffuse) || !lUVArray)
        return false;
    const std::vector<EkzVector2> lUVs = ReadArray(lUVArray);
    // Comparing with the array's count tells a failed lock from an array that is really empty.
    if (lUVs.size() != static_cast<size_t>(lUVArray->GetCount()))
        return false;

    // The usable range runs from knot order - 1 to knot count - order. For order 4 and knots 0 0 0
    // 0 1 2 2 2 2 it goes from 0 to 2, so a rescaled UV of 0.5 becomes 1.
    const double lUMin = lU.mKnots[lU.mOrder - 1];
    const double lULength = lU.mKnots[lU.mKnotCount - lU.mOrder] - lUMin;
    const double lVMin = lV.mKnots[lV.mOrder - 1];
    const double lVLength = lV.mKnots[lV.mKnotCount - lV.mOrder] - lVMin;
    // On a seam a point has several UVs. The first one met decides, since otherwise the relations
    // would be added once for each of them.
    std::vector<char> lUVDone(lUVs.size(), 0);
    std::vector<char> lPointDone(lCount, 0);
    std::vector<double> lBasisU(lU.mOrder), lBasisV(lV.mOrder);
    RelationTable lTable(lCount);
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p)
    {
        for (int j = 0; j < pMesh->GetPolygonSize(p); ++j)
        {
            const int t = pMesh->GetTextureUVIndex(p, j, EkzLayerElement::eTextureDiffuse);
            if (t < 0 || t >= static_cast<int>(lUVs.size()) || lUVDone[t])
                continue;
            lUVDone[t] = 1;
            const int lPoint = pMesh->GetPolygonVertex(p, j);
            if (lPoint < 0 || lPoint >= lCount || lPointDone[lPoint])
                continue;
            lPointDone[lPoint] = 1;
            double u = pSwap ? lUVs[t][1] : lUVs[t][0];
            double v = pSwap ? lUVs[t][0] : lUVs[t][1];
            if (pRescale)
            {
                u = u * lULength + lUMin;
                v = v * lVLength + lVMin;
            }
            int lSpanU = 0, lSpanV = 0;
            if (!FindSpan(u, lU.mKnots, lU.mKnotCount, lU.mCount, lU.mOrder, lSpanU) ||
                !FindSpan(v, lV.mKnots, lV.mKnotCount, lV.mCount, lV.mOrder, lSpanV))
                continue;
            // The cast is harmless, as BasisFunctions only reads the knots.
            BasisFunctions(u, lSpanU, const_cast<double*>(lU.mKnots), lU.mOrder, lBasisU.data());
            BasisFunctions(v, lSpanV, const_cast<double*>(lV.mKnots), lV.mOrder, lBasisV.data());
            // Only mOrder consecutive points bear on a span, and these are the first ones in each
            // direction.
            const int lFirstU = lSpanU - lU.mOrder + 1;
            const int lFirstV = lSpanV - lV.mOrder + 1;
            for (int jv = 0; jv < lV.mOrder; ++jv)
            {
                const int lIndexV = lV.Wrap(lFirstV + jv);
                if (lIndexV < 0)
                    continue;
                for (int iu = 0; iu < lU.mOrder; ++iu)
                {
                    const int lIndexU = lU.Wrap(lFirstU + iu);
                    // N[order - 1] belongs to the first point of the span.
                    const double lWeight = lBasisU[lU.mOrder - 1 - iu] * lBasisV[lV.mOrder - 1 - jv];
                    // Skips positions dropped by Wrap and weights that would add nothing.
                    if (lIndexU < 0 || lWeight == 0.0 || std::isnan(lWeight))
                        continue;
                    // U runs fastest among the control points: with 5 points in U, point (2, 3)
                    // has index 2 + 5 * 3 = 17.
                    lTable[lPoint].push_back({lIndexU + lU.mCount * lIndexV, lWeight});
                }
            }
        }
    }
    Commit(lTable, pMapping);
    return true;
}

// Works through a temporary NURBS surface, so the mapping's source size is checked against that
// surface's control points and not against the patch's.
bool EkzGeometryConverter::ComputePatchToMeshControlPointsWeightedMapping(EkzPatch* pPatch, EkzMesh* pMesh,
                                                                          EkzWeightedMapping* pMapping, bool pRescale)
{
    if (!pPatch || !pMesh || !pMapping || pPatch->GetControlPointsCount() <= 0 || pMesh->GetControlPointsCount() <= 0)
        return false;
    EkzNurbsSurface* lSurface = CreateNurbsSurfaceFromPatch(pPatch);
    if (!lSurface)
        return false;
    const bool lResult = ComputeNurbsToMeshControlPointsWeightedMapping(lSurface, pMesh, pMapping, pRescale, false);
    // The surface is owned here and destroyed whatever the result; the relations refer to control
    // points by index and don't need it any more.
    lSurface->Destroy();
    return lResult;
}

// Picks the computation by the type of the source, then uses the finished mapping to carry
// clusters and shapes over to the destination. Only a mesh is accepted as destination, and any
// source type not listed returns false.
bool EkzGeometryConverter::ComputeGeometryControlPointsWeightedMapping(EkzGeometry* pSource, EkzGeometry* pDestination,
                                                                       EkzWeightedMapping* pMapping, bool pRescale)
{
    if (!pSource || !pDestination || !pMapping)
        return false;
    // The cast below relies on this test.
    if (pDestination->GetAttributeType() != EkzNodeAttribute::eMesh)
        return false;
    EkzMesh* lMesh = static_cast<EkzMesh*>(pDestination);
    EkzGeometry* lTransferFrom = pSource;
    EkzNurbsSurface* lTemporary = nullptr;
    bool lResult = false;
    switch (pSource->GetAttributeType())
    {
    case EkzNodeAttribute::eMesh:
        lResult = ComputeMeshToMeshControlPointsWeightedMapping(static_cast<EkzMesh*>(pSource), lMesh, pMapping);
        break;
    // A NURBS surface stores its directions the other way round from the older NURBS class, through
    // which it is tessellated: the tessellation's U runs along the surface's V, unless the surface
    // keeps its directions in that conversion (its flip-normals flag).
    case EkzNodeAttribute::eNurbsSurface:
    {
        EkzNurbsSurface* lSurface = static_cast<EkzNurbsSurface*>(pSource);
        lResult = ComputeNurbsToMeshControlPointsWeightedMapping(lSurface, lMesh, pMapping, pRescale,
                                                                  !lSurface->GetFlipNormals());
        break;
    }
    case EkzNodeAttribute::eNurbs:
        lTemporary = ConvertNurbsToNurbsSurface(static_cast<EkzNurbs*>(pSource));
        if (!lTemporary)
            return false;
        // The relations index the control points of the converted surface, so clusters and shapes
        // have to be taken from it as well and not from the original source.
        lTransferFrom = lTemporary;
        lResult = ComputeNurbsToMeshControlPointsWeightedMapping(lTemporary, lMesh, pMapping, pRescale, true);
        break;
    case EkzNodeAttribute::ePatch:
        lResult = ComputePatchToMeshControlPointsWeightedMapping(static_cast<EkzPatch*>(pSource), lMesh, pMapping,
                                                                 pRescale);
        break;
    default:
        return false;
    }
    // After a failure the mapping holds nothing to transfer with, so clusters and shapes are left
    // alone.
    if (lResult)
    {
        ConvertClusters(lTransferFrom, pDestination, pMapping);
        ConvertShapes(lTransferFrom, pDestination, pMapping);
    }
    // The temporary surface must last until here, because both conversions above read from it.
    if (lTemporary)
        lTemporary->Destroy();
    return lResult;
}
