// Normals of a mesh derived from its polygons, their winding check, conforming them to another
// mesh, and reading them back per polygon vertex.
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/internal/ekzmeshinternal.h"

#include <cmath>

using EkzMeshInternal::IsIndexed;

namespace
{
// The corner normal at cur between its neighbours: (next - cur) x (prev - cur) for
// counter-clockwise winding, the operands swapped for clockwise; w = 1.
EkzVector4 CornerNormal(const EkzVector4* pPoints, int pCurrent, int pPrevious, int pNext, bool pCW)
{
    // The length of the cross product is the area of the parallelogram the two sides span, which
    // callers use as a weight before they normalise. With cur (0, 0, 0), next (1, 0, 0) and prev
    // (0, 1, 0), the counter-clockwise result is (0, 0, 1) and the clockwise one points along -z.
    const EkzVector4 lA = pPoints[pPrevious] - pPoints[pCurrent];
    const EkzVector4 lB = pPoints[pNext] - pPoints[pCurrent];
    return pCW ? lA.CrossProduct(lB) : lB.CrossProduct(lA);
}

// The mean of a record's contributions as a unit normal with w = 1; (0, 0, 0, 1) without any.
EkzVector4 MeanNormal(const EkzMesh::VertexNormalInfo& pInfo)
{
    // A point that no corner touched has a count of 0, and this test keeps it out of the division.
    if (pInfo.mNumNormal <= 0)
        return EkzVector4(0.0, 0.0, 0.0, 1.0);
    EkzVector4 lNormal = pInfo.mTotalNormal / static_cast<double>(pInfo.mNumNormal);
    lNormal.Normalize();
    return lNormal;
}

// Runs a visitor over every corner of every polygon: (running polygon vertex, cur, prev, next).
// False at the first corner whose points are not all in [0, points), or a polygon outside the
// polygon vertices.
template <class Visitor> bool VisitCorners(const EkzMesh& pMesh, int pPoints, Visitor&& pVisit)
{
    // Two positions are tracked: lStart + i, where a corner is read, and lRunning, the count of
    // corners visited so far, which the visitor gets as an output index. Corners before a failing
    // one have already been visited, so a caller that writes must either discard its output on
    // false or check the mesh beforehand.
    const int* lVertices = pMesh.GetPolygonVertices();
    const int lVertexCount = pMesh.GetPolygonVertexCount();
    int lRunning = 0;
    for (int p = 0; p < pMesh.GetPolygonCount(); ++p)
    {
        const int lStart = pMesh.GetPolygonVertexIndex(p);
        const int lSize = pMesh.GetPolygonSize(p);
        // An empty polygon yields no corner and does not advance the running count.
        if (lSize <= 0)
            continue;
        // The sum is taken in 64 bits, so a large start plus size cannot wrap past the test. The
        // running count is tested as well, because visitors index arrays of polygon-vertex size
        // with it.
        if (lStart < 0 || static_cast<int64_t>(lStart) + lSize > lVertexCount ||
            lRunning + lSize > lVertexCount)
            return false;
        const int* lPolygon = lVertices + lStart;
        for (int i = 0; i < lSize; ++i, ++lRunning)
        {
            const int lCurrent = lPolygon[i];
            // Neighbours wrap around the polygon: in a quad, corner 0 has corner 3 before it and
            // corner 3 has corner 0 after it. A polygon of one vertex is its own neighbour on both
            // sides.
            const int lPrevious = lPolygon[i == 0 ? lSize - 1 : i - 1];
            const int lNext = lPolygon[i + 1 == lSize ? 0 : i + 1];
            // The neighbours are tested along with the corner itself, since the visitor reads all
            // three positions at once.
            if (lCurrent < 0 || lCurrent >= pPoints || lPrevious < 0 || lPrevious >= pPoints || lNext < 0 ||
                lNext >= pPoints)
                return false;
            pVisit(lRunning, lCurrent, lPrevious, lNext);
        }
    }
    return true;
}

// A smoothing value, or 0 outside the array.
int ValueAt(const int* pValues, int pCount, int pIndex)
{
    // Zero counts as hard for the callers, so a missing smoothing entry leaves its corners
    // unsmoothed.
    return pIndex >= 0 && pIndex < pCount ? pValues[pIndex] : 0;
}

// A read view of an int array; null and count 0 when it holds nothing.
class IntReader
{
public:
    // The read lock is held for the life of the object, so the array must outlive it.
    explicit IntReader(EkzLayerElementArrayTemplate<int>& pArray) : mArray(pArray)
    {
        mCount = pArray.GetCount();
        mItems = mCount > 0 ? pArray.GetLocked(EkzLayerElementArray::eReadLock) : nullptr;
        // A failed lock also sets the count to 0, so that a bounds test against Count() is enough
        // to keep callers off the null pointer.
        if (!mItems)
            mCount = 0;
    }
    ~IntReader()
    {
        // Only a lock that was obtained is given back.
        if (mItems)
            mArray.Release(&mItems);
    }
    // A copy would release the same lock a second time.
    IntReader(const IntReader&) = delete;
    IntReader& operator=(const IntReader&) = delete;
    const int* Items() const { return static_cast<const int*>(mItems); }
    int Count() const { return mCount; }

private:
    EkzLayerElementArrayTemplate<int>& mArray;
    void* mItems = nullptr;
    int mCount = 0;
};
} // namespace

// A dry run of the corner walk with a visitor that does nothing. The generating methods call it
// first, so that they can refuse a mesh before they touch its normals.
bool EkzMesh::PolygonsNameValidPoints() const
{
    return VisitCorners(*this, GetControlPointsCount(), [](int, int, int, int) {});
}

// Gives one record per polygon vertex, each holding that corner's own unit normal with a count of
// 1. Without control points it returns with pNormalInfo as it was; with a polygon that fails the
// walk, pNormalInfo comes back empty.
void EkzMesh::ComputeNormalsPerPolygonVertex(EkzArray<VertexNormalInfo>& pNormalInfo, bool pCW)
{
    const int lPoints = GetControlPointsCount();
    const EkzVector4* lPositions = GetControlPoints();
    if (lPoints <= 0 || !lPositions)
        return;
    // Sized to the whole polygon-vertex array, the limit VisitCorners keeps the running index
    // under.
    pNormalInfo.ResizeUninitialized(mPolygonVertices.GetCount());
    VertexNormalInfo* lInfo = pNormalInfo.GetArray();
    const bool lValid = VisitCorners(*this, lPoints,
                                     [&](int pVertex, int pCurrent, int pPrevious, int pNext)
                                     {
                                         EkzVector4 lNormal =
                                             CornerNormal(lPositions, pCurrent, pPrevious, pNext, pCW);
                                         lNormal.Normalize();
                                         lInfo[pVertex].mTotalNormal = lNormal;
                                         lInfo[pVertex].mNumNormal = 1;
                                     });
    // Some records may be written before the bad corner is met, so the partial result is dropped.
    if (!lValid)
        pNormalInfo.Clear();
}

// Sums the corner normals per control point and leaves the averaging to MeanNormal. An empty
// result on a mesh that has points means that a polygon named something out of range.
void EkzMesh::ComputeNormalsPerCtrlPoint(EkzArray<VertexNormalInfo>& pNormalInfo, bool pCW)
{
    const int lPoints = GetControlPointsCount();
    const EkzVector4* lPositions = GetControlPoints();
    // Resize is used here, not ResizeUninitialized, because the corners are added onto the records
    // and not assigned to them.
    pNormalInfo.Resize(lPoints > 0 ? lPoints : 0);
    if (lPoints <= 0 || !lPositions)
        return;
    VertexNormalInfo* lInfo = pNormalInfo.GetArray();
    // Unnormalised: each corner weighs with the area its two sides span.
    const bool lValid = VisitCorners(*this, lPoints,
                                     [&](int, int pCurrent, int pPrevious, int pNext)
                                     {
                                         // A right-angled corner with sides 2 and 3 adds a vector
                                         // of length 6, one with sides 1 and 1 a vector of length
                                         // 1, so the larger corner dominates the direction of the
                                         // sum.
                                         lInfo[pCurrent].mTotalNormal +=
                                             CornerNormal(lPositions, pCurrent, pPrevious, pNext, pCW);
                                         lInfo[pCurrent].mNumNormal += 1;
                                     });
    if (!lValid)
        pNormalInfo.Clear();
}

// Writes one averaged normal per entry of layer 0's normal element, whatever the smoothing
// elements say.
void EkzMesh::GenerateNormalsByCtrlPoint(bool pCW)
{
    // Checked before anything changes, so that a bad polygon vertex leaves the normals alone.
    if (!PolygonsNameValidPoints())
        return;
    EkzArray<VertexNormalInfo> lInfo;
    ComputeNormalsPerCtrlPoint(lInfo, pCW);
    InitNormals(0, eNoFill);
    // The layer and its element are looked up after InitNormals, so that the pointers refer to
    // what that call left in place.
    EkzLayer* lLayer = GetLayer(0);
    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals)
        return;
    EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
    const int lCount = lDirect.GetCount();
    void* lItems = lCount > 0 ? lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock) : nullptr;
    if (!lItems)
        return;
    EkzVector4* lOut = static_cast<EkzVector4*>(lItems);
    // The element's own length drives the loop. Entries past the computed records, and points that
    // no polygon uses, end up with the same neutral normal.
    for (int i = 0; i < lCount; ++i)
        lOut[i] = i < lInfo.GetCount() ? MeanNormal(lInfo.GetArray()[i]) : EkzVector4(0.0, 0.0, 0.0, 1.0);
    lDirect.Release(&lItems);
}

// Fills layer 0's normals per control point or per polygon vertex. Existing normals are kept and
// reported as success unless pOverwrite is set. In the per-polygon-vertex case each corner first
// gets its own hard normal, and the smoothing elements then replace chosen corners with their
// control point's average.
bool EkzMesh::GenerateNormals(bool pOverwrite, bool pByCtrlPoint, bool pCW)
{
    EkzLayer* lLayer = GetLayer(0);
    if (!lLayer)
        return false;
    EkzLayerElementNormal* lExisting = lLayer->GetNormals();
    if (lExisting && !pOverwrite)
        return true;
    // Tested before the existing element is cleared, so a refused mesh keeps the normals it had.
    if (!PolygonsNameValidPoints())
        return false;
    if (lExisting)
        lExisting->Clear();
    // This path does not read the smoothing elements at all.
    if (pByCtrlPoint)
    {
        GenerateNormalsByCtrlPoint(pCW);
        return true;
    }

    // The element is sized first and the corner normals go straight into it: a separate record
    // per polygon vertex would double the memory of the biggest array here. The points were
    // checked above, so nothing fails once the element is being written.
    const int lVertexCount = mPolygonVertices.GetCount();
    const int lPoints = GetControlPointsCount();
    InitNormals(lVertexCount, eNoFill);
    EkzLayerElementNormal* lNormals = lLayer->GetNormals();
    if (!lNormals)
        return true;
    EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
    const int lCount = lDirect.GetCount();
    void* lItems = lCount > 0 ? lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock) : nullptr;
    if (!lItems)
        return true;
    EkzVector4* lOut = static_cast<EkzVector4*>(lItems);
    // Entries without a corner (points but no polygon vertex) get the neutral normal.
    for (int i = lVertexCount; i < lCount; ++i)
        lOut[i] = EkzVector4(0.0, 0.0, 0.0, 1.0);
    // One pass gives the hard corners and, when something may be smooth, the sums per control
    // point that ComputeNormalsPerCtrlPoint would give.
    const int lSmoothingCount = GetElementSmoothingCount();
    // Smoothing writes to entries by polygon vertex, so it needs an element with at least one
    // entry for each.
    const bool lSmoothed = lSmoothingCount > 0 && lVertexCount <= lCount;
    EkzArray<VertexNormalInfo> lPointInfo;
    // The sums are sized only when a smoothing element exists. Otherwise the null test in the
    // visitor skips them.
    if (lSmoothed && lPoints > 0)
        lPointInfo.Resize(lPoints);
    VertexNormalInfo* lPointSums = lPointInfo.GetArray();
    const EkzVector4* lPositions = GetControlPoints();
    // The result of the walk is not needed, as the same walk over the same points passed above.
    // The length test keeps lOut[pVertex] inside the element.
    if (lPositions && lVertexCount <= lCount)
        VisitCorners(*this, lPoints,
                     [&](int pVertex, int pCurrent, int pPrevious, int pNext)
                     {
                         const EkzVector4 lCorner = CornerNormal(lPositions, pCurrent, pPrevious, pNext, pCW);
                         if (lPointSums)
                         {
                             // The sum takes the corner before it is normalised, so the averages
                             // are weighted by area while the hard normal written below has unit
                             // length.
                             lPointSums[pCurrent].mTotalNormal += lCorner;
                             lPointSums[pCurrent].mNumNormal += 1;
                         }
                         EkzVector4 lNormal = lCorner;
                         lNormal.Normalize();
                         lOut[pVertex] = lNormal;
                     });

    if (lSmoothed)
    {
        EkzArray<EkzVector4> lAverages;
        lAverages.ResizeUninitialized(lPointInfo.GetCount());
        // Each point is averaged once here, so a point shared by many smooth corners is not
        // normalised again for each of them.
        for (int c = 0; c < lPointInfo.GetCount(); ++c)
            lAverages.GetArray()[c] = MeanNormal(lPointInfo.GetArray()[c]);
        lPointInfo.Clear();
        const EkzVector4* lAverage = lAverages.GetArray();
        const int* lVertices = mPolygonVertices.GetArray();
        const int lAveraged = lAverages.GetCount();
        // A smooth corner takes its control point's average; every list is applied as it is made,
        // since the averages it reads do not change.
        auto lSmooth = [&](int pPolygonVertex)
        {
            // Polygon starts come straight from the polygon records, so both the polygon vertex
            // and the point it names are tested before use.
            if (pPolygonVertex >= 0 && pPolygonVertex < lVertexCount && lVertices[pPolygonVertex] >= 0 &&
                lVertices[pPolygonVertex] < lAveraged)
                lOut[pPolygonVertex] = lAverage[lVertices[pPolygonVertex]];
        };

        // Only edge smoothing needs the edge caches.
        bool lByEdge = false;
        // With several smoothing elements the effects add up: an element can turn a corner smooth
        // but never back to hard, because lSmooth writes nothing but averages.
        for (int s = 0; s < lSmoothingCount; ++s)
            lByEdge = lByEdge || GetElementSmoothing(s)->GetMappingMode() == EkzLayerElement::eByEdge;
        if (lByEdge)
        {
            // Both caches stay open across all elements and are closed in reverse order after the
            // loop.
            BeginGetMeshEdgeIndexForPolygon();
            BeginGetMeshEdgeVertices();
        }
        for (int s = 0; s < lSmoothingCount; ++s)
        {
            EkzLayerElementSmoothing* lSmoothing = GetElementSmoothing(s);
            const EkzLayerElement::EMappingMode lMode = lSmoothing->GetMappingMode();
            // Elements with another mapping mode have no influence on the normals.
            if (lMode != EkzLayerElement::eByPolygon && lMode != EkzLayerElement::eByEdge)
                continue;
            IntReader lValues(lSmoothing->GetDirectArray());
            if (lMode == EkzLayerElement::eByPolygon)
            {
                const bool lIndexed = IsIndexed(*lSmoothing);
                IntReader lIndices(lSmoothing->GetIndexArray());
                for (int j = 0; j < mPolygons.GetCount(); ++j)
                {
                    int lSlot = j;
                    if (lIndexed)
                    {
                        // With indices 0, 0, 1, 1 and values 0, 1, polygon 3 reads slot 1 and is
                        // smooth, while polygon 0 reads slot 0 and stays hard. A missing or
                        // negative index also leaves the polygon hard.
                        lSlot = j < lIndices.Count() ? lIndices.Items()[j] : -1;
                        if (lSlot < 0)
                            continue;
                    }
                    if (ValueAt(lValues.Items(), lValues.Count(), lSlot) <= 0)
                        continue;
                    const PolygonDef& lPolygon = mPolygons.GetArray()[j];
                    for (int k = 0; k < lPolygon.mSize; ++k)
                        lSmooth(lPolygon.mStart + k);
                }
                continue;
            }
            // Edge smoothing is applied from each polygon's own sides. An edge shared by two
            // polygons is met once from each of them, which is how the corners on both sides get
            // smoothed.
            for (int p = 0; p < mPolygons.GetCount(); ++p)
            {
                const PolygonDef& lPolygon = mPolygons.GetArray()[p];
                for (int k = 0; k < lPolygon.mSize; ++k)
                {
                    const int lEdge = GetMeshEdgeIndexForPolygon(p, k);
                    // A side without an edge, or with a value of 0 or less, leaves its corners as
                    // they are.
                    if (lEdge == -1 || ValueAt(lValues.Items(), lValues.Count(), lEdge) <= 0)
                        continue;
                    int lA = -1;
                    int lB = -1;
                    GetMeshEdgeVertices(lEdge, lA, lB);
                    // The corners are found by point: in a quad on points 4, 5, 6, 7 with a smooth
                    // edge 5-6, corners 1 and 2 take averages, and corners 0 and 3 keep their hard
                    // normals unless another smooth edge reaches them.
                    for (int t = 0; t < lPolygon.mSize; ++t)
                    {
                        const int lPointOfT = PointAt(lPolygon.mStart + t);
                        if (lPointOfT == lA || lPointOfT == lB)
                            lSmooth(lPolygon.mStart + t);
                    }
                }
            }
        }
        if (lByEdge)
        {
            EndGetMeshEdgeVertices();
            EndGetMeshEdgeIndexForPolygon();
        }
    }
    // The early returns above all come before the lock is taken or after it failed, so this is the
    // one place that must release it.
    lDirect.Release(&lItems);
    return true;
}

// Recomputes the mean normals for counter-clockwise winding and compares them with the stored
// ones, point by point. One agreeing point is enough for true. False means that no point agreed or
// that there was nothing to compare.
bool EkzMesh::CheckIfVertexNormalsCCW()
{
    const EkzLayer* lLayer = GetLayer(0);
    const EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals)
        return false;
    EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
    EkzLayerElementArrayTemplate<int>& lIndexArray = lNormals->GetIndexArray();
    const bool lDirectMode = lNormals->GetReferenceMode() == EkzLayerElement::eDirect;
    const int lPoints = GetControlPointsCount();
    // An indexed element must have exactly one index per control point, as the loop below looks
    // entries up by point.
    if (lDirect.GetCount() <= 0 || (!lDirectMode && lIndexArray.GetCount() != lPoints))
        return false;
    if (!PolygonsNameValidPoints())
        return false;
    EkzArray<VertexNormalInfo> lInfo;
    ComputeNormalsPerCtrlPoint(lInfo, false);
    // ComputeNormalsPerCtrlPoint empties its result on failure, which shows here as a count that
    // differs.
    if (lInfo.GetCount() != lPoints)
        return false;

    const int lDirectCount = lDirect.GetCount();
    void* lItems = lDirect.GetLocked(EkzLayerElementArray::eReadLock);
    if (!lItems)
        return false;
    const EkzVector4* lStored = static_cast<const EkzVector4*>(lItems);
    IntReader lIndices(lIndexArray);
    bool lMatch = false;
    for (int i = 0; i < lPoints && !lMatch; ++i)
    {
        // A point whose entry is missing or out of range is passed over and does not count against
        // the match.
        const int lEntry = lDirectMode ? i : (i < lIndices.Count() ? lIndices.Items()[i] : -1);
        if (lEntry < 0 || lEntry >= lDirectCount)
            continue;
        // Between unit vectors a distance of 0.01 is an angle of about 0.57 degrees, and opposite
        // normals are 2 apart. Stored normals are not normalised first, so one of length 2 does
        // not match.
        lMatch = MeanNormal(lInfo.GetArray()[i]).Distance(lStored[lEntry]) < 0.01;
    }
    lDirect.Release(&lItems);
    return lMatch;
}

// The other mesh decides which corners of a point share a normal, but its values are not copied:
// the corners that agree there get the normalised mean of this mesh's own normals. Both meshes
// must have the same polygons, points per corner and element layout. Every such check is made
// before the first write, so false means nothing has changed.
bool EkzMesh::ConformNormalsTo(const EkzMesh* pMesh)
{
    if (!pMesh || pMesh->GetControlPointsCount() != GetControlPointsCount() ||
        pMesh->mPolygons.GetCount() != mPolygons.GetCount() ||
        pMesh->mPolygonVertices.GetCount() != mPolygonVertices.GetCount())
        return false;
    for (int p = 0; p < mPolygons.GetCount(); ++p)
    {
        const int lSize = mPolygons.GetArray()[p].mSize;
        if (lSize < 0 || lSize != pMesh->mPolygons.GetArray()[p].mSize)
            return false;
    }
    const int lVertexCount = mPolygonVertices.GetCount();
    for (int v = 0; v < lVertexCount; ++v)
        if (mPolygonVertices.GetArray()[v] != pMesh->mPolygonVertices.GetArray()[v])
            return false;
    const int lElementCount = GetElementNormalCount();
    if (pMesh->GetElementNormalCount() != lElementCount)
        return false;
    // Elements are paired by position, and the same entry number is used on both sides, so modes
    // and counts must agree.
    for (int i = 0; i < lElementCount; ++i)
    {
        const EkzLayerElementNormal* lMine = GetElementNormal(i);
        const EkzLayerElementNormal* lTheirs = pMesh->GetElementNormal(i);
        if (lMine->GetMappingMode() != lTheirs->GetMappingMode() ||
            lMine->GetReferenceMode() != lTheirs->GetReferenceMode() ||
            lMine->GetDirectArray().GetCount() != lTheirs->GetDirectArray().GetCount() ||
            (lMine->GetReferenceMode() != EkzLayerElement::eDirect &&
             lMine->GetIndexArray().GetCount() != lTheirs->GetIndexArray().GetCount()))
            return false;
    }
    // The map lists the polygon vertices that use each control point, which saves a search through
    // all polygons for every point.
    ControlPointToVerticesMap lMap;
    lMap.FillWithControlPointInfo(this);
    if (!lMap.Valid())
        return false;

    for (int i = 0; i < lElementCount; ++i)
    {
        EkzLayerElementNormal* lMine = GetElementNormal(i);
        // Polygon-vertex indices address only a by-polygon-vertex element's entries.
        if (lMine->GetMappingMode() != EkzLayerElement::eByPolygonVertex)
            continue;
        const EkzLayerElementNormal* lTheirs = pMesh->GetElementNormal(i);
        // A copy of the other side's values, which may be this very array.
        const int lDirectCount = lMine->GetDirectArray().GetCount();
        EkzArray<EkzVector4> lOther;
        lOther.Resize(lDirectCount);
        for (int d = 0; d < lDirectCount; ++d)
            lOther.GetArray()[d] = lTheirs->GetDirectArray().GetAt(d);
        const bool lDirectMode = lMine->GetReferenceMode() == EkzLayerElement::eDirect;
        EkzLayerElementArrayTemplate<int>& lIndexArray = lMine->GetIndexArray();
        // Turns a polygon vertex into the entry of the direct array that it reads, or -1 when it
        // has none.
        auto lEntryOf = [&](int pPolygonVertex)
        {
            const int lEntry =
                lDirectMode
                    ? pPolygonVertex
                    : (pPolygonVertex < lIndexArray.GetCount() ? lIndexArray.GetAt(pPolygonVertex) : -1);
            return lEntry >= 0 && lEntry < lDirectCount ? lEntry : -1;
        };
        EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lMine->GetDirectArray();
        for (int c = 0; c < lMap.GetCount(); ++c)
        {
            const int lUses = lMap.GetCount(c);
            // Points with two corners or fewer are left as they are.
            if (lUses <= 2)
                continue;
            // A set, because in an indexed element several corners can read one entry, and it must
            // weigh only once in the mean.
            EkzSet<int> lShared;
            for (int a = 0; a < lUses; ++a)
            {
                const int lEntryA = lEntryOf(lMap.GetVertex(c, a));
                if (lEntryA < 0)
                    continue;
                for (int b = a + 1; b < lUses; ++b)
                {
                    const int lEntryB = lEntryOf(lMap.GetVertex(c, b));
                    if (lEntryB < 0)
                        continue;
                    const EkzVector4& lNa = lOther.GetArray()[lEntryA];
                    const EkzVector4& lNb = lOther.GetArray()[lEntryB];
                    // All four components must agree within 1e-6, tested on the copy of the other
                    // mesh's values.
                    if (std::fabs(lNa[0] - lNb[0]) <= 1e-6 && std::fabs(lNa[1] - lNb[1]) <= 1e-6 &&
                        std::fabs(lNa[2] - lNb[2]) <= 1e-6 && std::fabs(lNa[3] - lNb[3]) <= 1e-6)
                    {
                        lShared.Insert(lEntryA);
                        lShared.Insert(lEntryB);
                    }
                }
            }
            if (lShared.Empty())
                continue;
            void* lItems = lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock);
            if (!lItems)
                continue;
            EkzVector4* lValues = static_cast<EkzVector4*>(lItems);
            // The values summed are this mesh's. Entries (1, 0, 0) and (0, 1, 0) sum to (1, 1, 0),
            // average to (0.5, 0.5, 0), and both become about (0.707, 0.707, 0).
            EkzVector4 lSum(0.0, 0.0, 0.0, 0.0);
            for (auto lIt = lShared.Begin(); lIt != lShared.End(); ++lIt)
                lSum += lValues[lIt->GetValue()];
            lSum /= static_cast<double>(lShared.GetSize());
            lSum.Normalize();
            for (auto lIt = lShared.Begin(); lIt != lShared.End(); ++lIt)
                lValues[lIt->GetValue()] = lSum;
            // Locked and released once per point, so that no lock is held while the next point's
            // entries are compared.
            lDirect.Release(&lItems);
        }
    }
    return true;
}

// Reads from the first normal element only. pNormal is written only on success, so a caller's
// default survives a false.
bool EkzMesh::GetPolygonVertexNormal(int pPolygonIndex, int pPositionInPolygon, EkzVector4& pNormal) const
{
    const EkzLayerElementNormal* lNormals = GetElementNormal(0);
    int lIndex = -1;
    if (!GetPolygonVertexLayerElementIndex(lNormals, pPolygonIndex, pPositionInPolygon, lIndex))
        return false;
    const EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
    // The resolved index may come from an index array, so it is checked against the direct array
    // before the read.
    if (lIndex < 0 || lIndex >= lDirect.GetCount())
        return false;
    pNormal = lDirect.GetAt(lIndex);
    return true;
}

// Delivers all normals or none: the first corner without a normal empties the array and returns
// false. A mesh without polygons succeeds.
bool EkzMesh::GetPolygonVertexNormals(EkzArray<EkzVector4>& pNormals) const
{
    const int lVertexCount = mPolygonVertices.GetCount();
    pNormals.Clear();
    if (lVertexCount > 0)
        pNormals.Resize(lVertexCount);
    int lRunning = 0;
    for (int p = 0; p < mPolygons.GetCount(); ++p)
    {
        const int lSize = mPolygons.GetArray()[p].mSize;
        for (int k = 0; k < lSize; ++k, ++lRunning)
        {
            EkzVector4 lNormal;
            // The running index is tested first, since polygon sizes could add up to more than the
            // polygon vertices the array was sized for.
            if (lRunning >= lVertexCount || !GetPolygonVertexNormal(p, k, lNormal))
            {
                pNormals.Clear();
                return false;
            }
            // Output follows polygon order: after a triangle, corner 2 of a quad lands in entry 5.
            pNormals.GetArray()[lRunning] = lNormal;
        }
    }
    return true;
}
