// Splitting control points per polygon vertex and merging coincident ones, with the skin, the
// edges and the blend-shape targets following.
#include <climits>
#include <cstdint>

#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

namespace
{
// A read view of an element array; count 0 when it holds nothing.
template <class T> class Reader
{
public:
    // The lock lasts as long as the object. Anything that resizes or clears the array has to wait
    // until the reader is gone.
    explicit Reader(EkzLayerElementArrayTemplate<T>& pArray) : mArray(pArray)
    {
        mCount = pArray.GetCount();
        mItems = mCount > 0 ? pArray.GetLocked(EkzLayerElementArray::eReadLock) : nullptr;
        // With a count of 0, At() answers with the fallback and never reaches the null pointer.
        if (!mItems)
            mCount = 0;
    }
    ~Reader()
    {
        if (mItems)
            mArray.Release(&mItems);
    }
    // Two copies would both release the one lock.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    bool Has(int pIndex) const { return pIndex >= 0 && pIndex < mCount; }
    // The item, or pFallback outside the array.
    T At(int pIndex, const T& pFallback) const
    {
        return Has(pIndex) ? static_cast<const T*>(mItems)[pIndex] : pFallback;
    }

private:
    EkzLayerElementArrayTemplate<T>& mArray;
    void* mItems = nullptr;
    int mCount = 0;
};

// The direct value an element holds for a slot, through the index array unless direct.
template <class T, class Element>
T ValueForSlot(Element& pElement, Reader<T>& pDirect, int pSlot, const T& pFallback)
{
    // With indices 2, 0, slot 0 of an indexed element reads direct value 2. A slot or an index out
    // of range gives the fallback.
    if (pElement.GetReferenceMode() == EkzLayerElement::eDirect)
        return pDirect.At(pSlot, pFallback);
    EkzLayerElementArrayTemplate<int>& lIndexArray = pElement.GetIndexArray();
    if (pSlot < 0 || pSlot >= lIndexArray.GetCount())
        return pFallback;
    return pDirect.At(lIndexArray.GetAt(pSlot), pFallback);
}

// Calls pVisit(target) for every target of every channel of every blend shape of the mesh.
template <class Visitor> void ForEachTarget(EkzMesh& pMesh, Visitor&& pVisit)
{
    // The counts are read before each loop, so a visitor may change a target's points but must not
    // add or remove blend shapes, channels or targets.
    const int lBlendShapes = pMesh.GetDeformerCount(EkzDeformer::eBlendShape);
    for (int b = 0; b < lBlendShapes; ++b)
    {
        EkzBlendShape* lBlendShape =
            static_cast<EkzBlendShape*>(pMesh.GetDeformer(b, EkzDeformer::eBlendShape));
        const int lChannels = lBlendShape ? lBlendShape->GetBlendShapeChannelCount() : 0;
        for (int c = 0; c < lChannels; ++c)
        {
            EkzBlendShapeChannel* lChannel = lBlendShape->GetBlendShapeChannel(c);
            const int lTargets = lChannel ? lChannel->GetTargetShapeCount() : 0;
            for (int t = 0; t < lTargets; ++t)
                if (EkzShape* lShape = lChannel->GetTargetShape(t))
                    pVisit(*lShape);
        }
    }
}

// The records of one control point: the first and last of its chain through the records.
struct PointRecords
{
    // Both are positions in the record array, -1 for a point no polygon uses. The first record
    // keeps the original point and the later ones stand for new points. mLast allows appending
    // without walking the chain.
    int mFirst = -1;
    int mLast = -1;
};

// A target's layer-0 normal at a point, zero when it has none there.
EkzVector4 TargetNormal(EkzShape& pShape, int pIndex)
{
    // The direct array is read by point number, without going through an index array.
    EkzLayer* lLayer = pShape.GetLayer(0);
    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals || pIndex < 0 || pIndex >= lNormals->GetDirectArray().GetCount())
        return EkzVector4(0.0, 0.0, 0.0, 0.0);
    return lNormals->GetDirectArray().GetAt(pIndex);
}
} // namespace

// Gives each polygon vertex a control point of its own. The first use of a point keeps its number
// and later uses are numbered from the old count on: triangles 0, 1, 2 and 0, 2, 3 on four points
// become 0, 1, 2 and 4, 5, 3 on six. Records are collected first, while all old values can still
// be read, and then the skin, the mesh, its edges and the blend-shape targets are rewritten from
// them. A false leaves points, polygons and elements unchanged.
bool EkzMesh::SplitPoints(EkzLayerElement::EType pTypeIdentifier)
{
    EkzLayer* lLayer = GetLayer(0);
    if (!lLayer)
        return false;
    const int lN0 = GetControlPointsCount();
    EkzLayerElementUV* lUVs = lLayer->GetUVs(pTypeIdentifier);
    EkzLayerElementNormal* lNormals = lLayer->GetNormals();
    const EkzLayerElement::EMappingMode lUVMapping = lUVs ? lUVs->GetMappingMode() : EkzLayerElement::eNone;
    const EkzLayerElement::EMappingMode lNormalMapping =
        lNormals ? lNormals->GetMappingMode() : EkzLayerElement::eByControlPoint;
    const int lPolygonCount = mPolygons.GetCount();
    const int lVertexCount = mPolygonVertices.GetCount();
    const int lE0 = mEdgeArray.GetCount();

    // Every polygon vertex named by a polygon must exist and name an existing point.
    for (int p = 0; p < lPolygonCount; ++p)
    {
        const PolygonDef& lPolygon = mPolygons.GetArray()[p];
        // Compared by subtraction: both numbers are known to be non-negative by then, so nothing
        // can overflow, as start plus size could.
        if (lPolygon.mStart < 0 || lPolygon.mSize < 0 || lPolygon.mStart > lVertexCount - lPolygon.mSize)
            return false;
        for (int k = 0; k < lPolygon.mSize; ++k)
        {
            const int lPoint = mPolygonVertices.GetArray()[lPolygon.mStart + k];
            if (lPoint < 0 || lPoint >= lN0)
                return false;
        }
    }

    // Collect, in polygon order, one record per polygon vertex, chained per control point.
    EkzArray<DuplicateVertex> lRecords;
    // lNext[r] is the record after r for the same control point, or -1 at the end of the chain.
    EkzArray<int> lNext;
    EkzArray<PointRecords> lLists;
    lLists.ResizeUninitialized(lN0 > 0 ? lN0 : 0);
    for (int c = 0; c < lN0; ++c)
        lLists.GetArray()[c] = PointRecords();
    EkzArray<int> lFirstEdge;
    // Counted in 64 bits, so that going past the int range can be noticed and refused afterwards.
    int64_t lN = lN0;
    {
        if (lE0 > 0)
        {
            // The first edge starting at each polygon vertex, found once.
            lFirstEdge.ResizeUninitialized(lVertexCount);
            for (int v = 0; v < lVertexCount; ++v)
                lFirstEdge.GetArray()[v] = -1;
            // Walking backwards lets the lowest edge number win when several edges start at the
            // same polygon vertex.
            for (int e = lE0 - 1; e >= 0; --e)
            {
                const int lStart = mEdgeArray.GetArray()[e];
                if (lStart >= 0 && lStart < lVertexCount)
                    lFirstEdge.GetArray()[lStart] = e;
            }
            // Needed by the GetMeshEdgeIndexForPolygon calls below and closed again once the
            // records are complete.
            BeginGetMeshEdgeIndexForPolygon();
        }
        EkzLayerElementArrayTemplate<EkzVector4>* lNormalDirect =
            lNormals ? &lNormals->GetDirectArray() : nullptr;
        EkzLayerElementArrayTemplate<EkzVector2>* lUVDirect = lUVs ? &lUVs->GetDirectArray() : nullptr;
        EkzLayerElementArrayTemplate<EkzVector4> lNoNormals;
        EkzLayerElementArrayTemplate<EkzVector2> lNoUVs;
        // Without an element the reader gets an empty array, so the loop needs no separate case.
        // The readers end with this block, before the same arrays are cleared and resized further
        // down.
        Reader<EkzVector4> lNormalValues(lNormalDirect ? *lNormalDirect : lNoNormals);
        Reader<EkzVector2> lUVValues(lUVDirect ? *lUVDirect : lNoUVs);
        lRecords.Reserve(lVertexCount);
        lNext.Reserve(lVertexCount);
        int v = 0;
        for (int p = 0; p < lPolygonCount; ++p)
        {
            const int lSize = mPolygons.GetArray()[p].mSize;
            for (int k = 0; k < lSize; ++k, ++v)
            {
                DuplicateVertex lRecord;
                const int lPoint = mPolygonVertices.GetArray()[mPolygons.GetArray()[p].mStart + k];
                lRecord.mVertexPolygonIndex = v;

                lRecord.mNormal = EkzVector4(0.0, 0.0, 0.0, 0.0);
                if (lNormals && lNormalMapping == EkzLayerElement::eByPolygonVertex)
                {
                    // A corner whose normal cannot be read is recorded with a zero normal and does
                    // not stop the split.
                    if (!GetPolygonVertexNormal(p, k, lRecord.mNormal))
                        lRecord.mNormal = EkzVector4(0.0, 0.0, 0.0, 0.0);
                }
                else if (lNormals && lNormalMapping == EkzLayerElement::eByControlPoint)
                    lRecord.mNormal = ValueForSlot(*lNormals, lNormalValues, lPoint, lRecord.mNormal);
                else if (lNormals)
                    lRecord.mNormal = EkzVector4(0.0, 0.0, 0.0, 1.0);

                lRecord.mUV = EkzVector2(0.0, 0.0);
                if (lUVs && lUVMapping == EkzLayerElement::eByControlPoint)
                    lRecord.mUV = ValueForSlot(*lUVs, lUVValues, lPoint, lRecord.mUV);
                else if (lUVs && lUVMapping == EkzLayerElement::eByPolygonVertex)
                {
                    // Direct or indexed alike: the value this polygon vertex reads.
                    int lSlot = -1;
                    if (GetPolygonVertexLayerElementIndex(lUVs, p, k, lSlot))
                        lRecord.mUV = lUVValues.At(lSlot, lRecord.mUV);
                }

                // The reference stays valid through the iteration, because lLists has its final
                // size already.
                PointRecords& lList = lLists.GetArray()[lPoint];
                // The clamp only keeps the conversion to int in range. A count that large is
                // rejected after the loop.
                lRecord.mNewVertexIndex =
                    lList.mFirst < 0 ? lPoint : static_cast<int>(lN < INT_MAX ? lN : INT_MAX);
                if (lList.mFirst >= 0)
                    ++lN;

                lRecord.mEdgeIndex = -1;
                if (lE0 > 0)
                {
                    lRecord.mEdgeIndex = lFirstEdge.GetArray()[v];
                    // No edge starts here, so the lookup finds the edge of this side stored on
                    // another polygon. The difference matters later: such a side needs an edge of
                    // its own.
                    if (lRecord.mEdgeIndex < 0)
                        lRecord.mEdgeIndex = GetMeshEdgeIndexForPolygon(p, k);
                }

                const int lIndex = lRecords.Add(lRecord);
                lNext.Add(-1);
                if (lList.mFirst < 0)
                    lList.mFirst = lIndex;
                else
                    lNext.GetArray()[lList.mLast] = lIndex;
                lList.mLast = lIndex;
            }
        }
        if (lE0 > 0)
            EndGetMeshEdgeIndexForPolygon();
    }
    // The new points must stay numbered by int.
    if (lN > INT_MAX)
        return false;
    const int lNewCount = static_cast<int>(lN);
    // No record is added from here on, so these pointers stay valid.
    const DuplicateVertex* lRecordAt = lRecords.GetArray();
    const int* lNextAt = lNext.GetArray();

    // Skin weights: every later use of a weighted point gets the point's weight.
    if (EkzSkin* lSkin = static_cast<EkzSkin*>(GetDeformer(0, EkzDeformer::eSkin)))
    {
        // Only the first skin is followed.
        for (int i = 0; i < lSkin->GetClusterCount(); ++i)
        {
            EkzCluster* lCluster = lSkin->GetCluster(i);
            const int lEntries = lCluster ? lCluster->GetControlPointIndicesCount() : 0;
            if (lEntries == 0)
                continue;
            // Indices and weights are copied first, because adding entries below changes the very
            // arrays being read.
            EkzArray<int> lPoints;
            EkzArray<double> lWeights;
            lPoints.ResizeUninitialized(lEntries);
            lWeights.ResizeUninitialized(lEntries);
            for (int e = 0; e < lEntries; ++e)
            {
                lPoints.GetArray()[e] = lCluster->GetControlPointIndices()[e];
                lWeights.GetArray()[e] = lCluster->GetControlPointWeights()[e];
            }
            for (int e = 0; e < lEntries; ++e)
            {
                const int lPoint = lPoints.GetArray()[e];
                const int lFirst = lPoint >= 0 && lPoint < lN0 ? lLists.GetArray()[lPoint].mFirst : -1;
                if (lFirst < 0)
                    continue;
                // Starts at the second record, as the original entry already serves the first. If
                // point 0 has weight 0.5 and is split into 0 and 4, point 4 is added with 0.5.
                for (int r = lNextAt[lFirst]; r >= 0; r = lNextAt[r])
                    lCluster->AddControlPointIndex(lRecordAt[r].mNewVertexIndex, lWeights.GetArray()[e]);
            }
        }
    }

    // Marks the polygon vertices whose side needs an edge added.
    EkzArray<bool> lEdgeFlags;
    if (lE0 > 0)
        lEdgeFlags.Resize(lVertexCount);

    const bool lNormalsWritable = lNormals != nullptr;
    const EkzLayerElement::EReferenceMode lNormalReference =
        lNormals ? lNormals->GetReferenceMode() : EkzLayerElement::eDirect;
    // The old UVs can go, because the value of each polygon vertex is held in its record.
    if (lUVs && lUVs->GetDirectArray().GetCount() > 0)
        lUVs->GetDirectArray().Clear();
    SetControlPointCount(lNewCount);
    if (lUVs && lUVs->GetDirectArray().GetCount() < lNewCount)
        lUVs->GetDirectArray().Resize(lNewCount, eZeroFill);
    // Room for the new points' normals up front, so that each write stays in place.
    if (lNormals && lNormalMapping != EkzLayerElement::eByPolygon)
    {
        if (lNormalReference == EkzLayerElement::eDirect)
        {
            if (lNormals->GetDirectArray().GetCount() < lNewCount)
                lNormals->GetDirectArray().Resize(lNewCount, eZeroFill);
        }
        else if (lNormals->GetIndexArray().GetCount() < lNewCount)
            lNormals->GetIndexArray().Resize(lNewCount, eZeroFill);
    }

    for (int c = 0; c < lN0; ++c)
    {
        const int lFirst = lLists.GetArray()[c].mFirst;
        if (lFirst < 0)
            continue;
        // The first record describes the corner that keeps the original point, so its normal and
        // UV go to the point's own slot.
        const DuplicateVertex& lR0 = lRecordAt[lFirst];
        if (lNormalsWritable)
        {
            // Entries are overwritten in place while other points are still to come. This works
            // only because each normal was copied into a record beforehand.
            EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
            EkzLayerElementArrayTemplate<int>& lIndexArray = lNormals->GetIndexArray();
            if (lNormalMapping == EkzLayerElement::eByControlPoint)
            {
                int lAt = c;
                // An indexed element is written through its existing index.
                if (lNormalReference != EkzLayerElement::eDirect)
                    lAt = c < lIndexArray.GetCount() ? lIndexArray.GetAt(c) : -1;
                if (lAt >= 0 && lAt < lDirect.GetCount())
                    lDirect.SetAt(lAt, lR0.mNormal);
            }
            else if (lNormalMapping == EkzLayerElement::eByPolygonVertex)
            {
                if (lNormalReference != EkzLayerElement::eDirect)
                {
                    if (lDirect.GetCount() < lN0)
                        lDirect.Resize(lN0, eZeroFill);
                    if (c >= lIndexArray.GetCount())
                        lIndexArray.Resize(c + 1, eZeroFill);
                    // The indices stood for polygon vertices until now. They become one per point,
                    // with point c reading entry c.
                    lIndexArray.SetAt(c, c);
                }
                if (c >= lDirect.GetCount())
                    lDirect.Resize(c + 1, eZeroFill);
                lDirect.SetAt(c, lR0.mNormal);
            }
        }
        if (lUVs)
        {
            if (c >= lUVs->GetDirectArray().GetCount())
                lUVs->GetDirectArray().Resize(c + 1, eZeroFill);
            lUVs->GetDirectArray().SetAt(c, lR0.mUV);
        }
        const EkzVector4 lPosition = GetControlPointAt(c);
        for (int r = lFirst; r >= 0; r = lNextAt[r])
        {
            const DuplicateVertex& lRecord = lRecordAt[r];
            if (r != lFirst)
            {
                // Normals per polygon do not depend on points, so only the position is written for
                // the new point.
                if (lNormalMapping == EkzLayerElement::eByPolygon)
                    SetControlPointAt(lPosition, lRecord.mNewVertexIndex);
                else
                    SetControlPointAt(lPosition, lRecord.mNormal, lRecord.mNewVertexIndex, false);
                if (lUVs)
                {
                    if (lRecord.mNewVertexIndex >= lUVs->GetDirectArray().GetCount())
                        lUVs->GetDirectArray().Resize(lRecord.mNewVertexIndex + 1, eZeroFill);
                    lUVs->GetDirectArray().SetAt(lRecord.mNewVertexIndex, lRecord.mUV);
                }
                // The polygon vertex moves to its new point. The first record needs no such
                // change, since its point kept its number.
                mPolygonVertices.GetArray()[lRecord.mVertexPolygonIndex] = lRecord.mNewVertexIndex;
            }
            if (lE0 > 0)
            {
                const int lEdge = lRecord.mEdgeIndex;
                // After the split no two corners share a point, so a side can no longer borrow its
                // neighbour's edge. Of two triangles with five edges, polygon vertex 3 finds the
                // shared edge stored at polygon vertex 2, is flagged, and gets the sixth edge.
                const bool lStartsEdge =
                    lEdge >= 0 && lEdge < lE0 && mEdgeArray.GetArray()[lEdge] == lRecord.mVertexPolygonIndex;
                lEdgeFlags.GetArray()[lRecord.mVertexPolygonIndex] = !lStartsEdge;
            }
        }
    }

    if (lE0 > 0 && lVertexCount > 0)
    {
        for (int v = 0; v < lVertexCount; ++v)
            if (lEdgeFlags.GetArray()[v])
                mEdgeArray.Add(v);
        if (EkzLayer* lSmoothingLayer = GetLayer(0, EkzLayerElement::eSmoothing))
        {
            EkzLayerElementSmoothing* lSmoothing = lSmoothingLayer->GetSmoothing();
            // The element is taken off the layer before it is destroyed, so the layer never points
            // at a destroyed one.
            lSmoothingLayer->SetSmoothing(nullptr);
            if (lSmoothing)
                lSmoothing->Destroy();
        }
    }

    // Targets: full ones take a value per new point from its original point; sparse ones an
    // entry per new point made from a point they list; neither is read past its own points.
    ForEachTarget(
        *this,
        [&](EkzShape& pShape)
        {
            const int lTargetCount = pShape.GetControlPointsCount();
            EkzLayer* lTargetLayer = pShape.GetLayer(0);
            const int lIndexCount = pShape.GetControlPointIndicesCount();
            if (lIndexCount > 0)
            {
                // The number of listed points was read before the loop, so the entries appended
                // below are not visited in turn.
                for (int k = 0; k < lIndexCount && k < lTargetCount; ++k)
                {
                    const int lPoint = pShape.GetControlPointIndices()[k];
                    const int lFirst = lPoint >= 0 && lPoint < lN0 ? lLists.GetArray()[lPoint].mFirst : -1;
                    if (lFirst < 0)
                        continue;
                    const EkzVector4 lPosition = pShape.GetControlPointAt(k);
                    const EkzVector4 lNormal = TargetNormal(pShape, k);
                    for (int r = lNextAt[lFirst]; r >= 0; r = lNextAt[r])
                    {
                        // The new entry goes right after the last point, and its index is appended
                        // in the same step, which keeps positions and indices paired.
                        const int lAt = pShape.GetControlPointsCount();
                        if (lTargetLayer && lTargetLayer->GetNormals())
                            pShape.SetControlPointAt(lPosition, lNormal, lAt, false);
                        else
                            pShape.SetControlPointAt(lPosition, lAt);
                        pShape.AddControlPointIndex(lRecordAt[r].mNewVertexIndex);
                    }
                }
                return;
            }
            // Everything is copied out first, because the target is about to be initialised again
            // at its new size.
            EkzArray<EkzVector4> lPositions;
            EkzArray<EkzVector4> lTargetNormals;
            EkzArray<EkzVector2> lTargetUVs;
            lPositions.Resize(lN0);
            lTargetNormals.Resize(lN0);
            EkzLayerElementUV* lTargetUV = lTargetLayer ? lTargetLayer->GetUVs(pTypeIdentifier) : nullptr;
            if (lTargetUV)
                lTargetUVs.Resize(lN0);
            // A target with fewer points than the mesh fills only part of the copies.
            for (int c = 0; c < lN0 && c < lTargetCount; ++c)
            {
                lPositions.GetArray()[c] = pShape.GetControlPointAt(c);
                lTargetNormals.GetArray()[c] = TargetNormal(pShape, c);
                if (lTargetUV && c < lTargetUV->GetDirectArray().GetCount())
                    lTargetUVs.GetArray()[c] = lTargetUV->GetDirectArray().GetAt(c);
            }
            pShape.InitControlPoints(lNewCount);
            pShape.InitNormals(lNewCount, eZeroFill);
            // Fetched again, as InitNormals may have given a target its first layer.
            lTargetLayer = pShape.GetLayer(0);
            EkzLayerElementUV* lNewUV = nullptr;
            if (lTargetUV && lTargetLayer)
            {
                // The old UV element is replaced by a new one with one zero-filled value per new
                // point.
                lTargetLayer->SetUVs(nullptr, pTypeIdentifier);
                lTargetUV->Destroy();
                lNewUV = EkzLayerElementUV::Create(&pShape, "");
                lNewUV->GetDirectArray().Resize(lNewCount, eZeroFill);
                lTargetLayer->SetUVs(lNewUV, pTypeIdentifier);
            }
            EkzLayerElementNormal* lNewNormals = lTargetLayer ? lTargetLayer->GetNormals() : nullptr;
            EkzVector4* lOut = pShape.GetControlPoints();
            for (int c = 0; c < lN0 && c < lTargetCount; ++c)
            {
                for (int r = lLists.GetArray()[c].mFirst; r >= 0; r = lNextAt[r])
                {
                    // The first record writes back to the original number, the later ones to their
                    // new points, all with the same original values.
                    const int lAt = r == lLists.GetArray()[c].mFirst ? c : lRecordAt[r].mNewVertexIndex;
                    lOut[lAt] = lPositions.GetArray()[c];
                    if (lNewNormals)
                        lNewNormals->GetDirectArray().SetAt(lAt, lTargetNormals.GetArray()[c]);
                    if (lNewUV)
                        lNewUV->GetDirectArray().SetAt(lAt, lTargetUVs.GetArray()[c]);
                }
                // A point that no polygon uses has no records, so it is carried over here under
                // its old number.
                if (lLists.GetArray()[c].mFirst < 0)
                {
                    lOut[c] = lPositions.GetArray()[c];
                    if (lNewNormals)
                        lNewNormals->GetDirectArray().SetAt(c, lTargetNormals.GetArray()[c]);
                    if (lNewUV)
                        lNewUV->GetDirectArray().SetAt(c, lTargetUVs.GetArray()[c]);
                }
            }
        });

    // Changed last, because the reads above still depended on the old mapping. Normals per polygon
    // keep theirs.
    if (lNormals && lNormalMapping != EkzLayerElement::eByPolygon)
        lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    if (lUVs)
    {
        lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
        // The UVs were written by point number straight into the direct array, so any former index
        // array must no longer be consulted.
        lUVs->SetReferenceMode(EkzLayerElement::eDirect);
    }
    return lN0 > 0;
}

// Entry j names the point that j merges into, or j itself when it stays. Every pair is compared,
// so the time grows with the square of the point count. Returns true when at least one pair
// coincides. Without points the list is empty and the result false.
bool EkzMesh::BuildMergeList(EkzArray<int>& pMergeList)
{
    const int lCount = GetControlPointsCount();
    pMergeList.Resize(lCount > 0 ? lCount : 0);
    if (lCount < 1)
        return false;
    int* lList = pMergeList.GetArray();
    for (int i = 0; i < lCount; ++i)
        lList[i] = -1;
    const EkzVector4* lPoints = GetControlPoints();
    const double lTolerance = 1e-4;
    bool lFound = false;
    for (int i = 0; i < lCount; ++i)
    {
        // No earlier point lies close enough, so this one stays and others may merge into it. Its
        // entry is final from here on, as later rounds write only to higher points.
        if (lList[i] == -1)
            lList[i] = i;
        for (int j = i + 1; j < lCount; ++j)
        {
            const double lX = lPoints[j][0] - lPoints[i][0];
            const double lY = lPoints[j][1] - lPoints[i][1];
            const double lZ = lPoints[j][2] - lPoints[i][2];
            // Squared lengths are compared to save a root. The test is strict, so points exactly
            // 1e-4 apart stay separate.
            if (lX * lX + lY * lY + lZ * lZ < lTolerance * lTolerance)
            {
                // Takes i's target and not i itself, so closeness is passed along: with x at 0,
                // 0.00008 and 0.00016, the third point is too far from the first but joins it
                // through the second. The target is never a higher number than the point itself.
                lList[j] = lList[i];
                lFound = true;
            }
        }
    }
    return lFound;
}

// Folds points together as the list says while each polygon vertex keeps its own normal, which
// turns the normals from one per point into one per polygon vertex. It expects a mesh in the state
// SplitPoints leaves, where no two polygon vertices share a point. If the list, the normals or the
// polygon vertices do not fit, it returns before changing anything.
void EkzMesh::MergePointsForPolygonVerteNormals(EkzArray<int>& pMergeList)
{
    const int lCount = GetControlPointsCount();
    const int lVertexCount = mPolygonVertices.GetCount();
    EkzLayer* lLayer = GetLayer(0);
    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    // The normals are reordered in place, one slot per polygon vertex, so there must be no more
    // polygon vertices than points.
    if (lCount < 1 || pMergeList.GetCount() != lCount || !lNormals ||
        lNormals->GetDirectArray().GetCount() < lCount || lVertexCount > lCount)
        return;
    const int* lList = pMergeList.GetArray();
    for (int j = 0; j < lCount; ++j)
        if (lList[j] < 0 || lList[j] > j)
            return;
    // Each point used by at most one polygon vertex: that one is its polygon vertex.
    EkzArray<int> lVertexOf;
    lVertexOf.ResizeUninitialized(lCount);
    for (int i = 0; i < lCount; ++i)
        lVertexOf.GetArray()[i] = -1;
    for (int v = 0; v < lVertexCount; ++v)
    {
        const int lPoint = mPolygonVertices.GetArray()[v];
        // A second use of a point ends the merge, because its one normal could not be assigned to
        // a single polygon vertex.
        if (lPoint < 0 || lPoint >= lCount || lVertexOf.GetArray()[lPoint] >= 0)
            return;
        lVertexOf.GetArray()[lPoint] = v;
    }
    // A point merged into one that is merged itself ends where that one ends.
    EkzArray<int> lRoot;
    lRoot.ResizeUninitialized(lCount);
    // With the list 0, 1, 0, 2, point 3 leads to 2, whose root is already known to be 0, so 3 ends
    // at 0 too.
    for (int j = 0; j < lCount; ++j)
        lRoot.GetArray()[j] = lList[j] == j ? j : lRoot.GetArray()[lList[j]];
    EkzArray<int> lNewIndex;
    lNewIndex.ResizeUninitialized(lCount);
    int lKept = 0;
    // Kept points are numbered without gaps: the list 0, 1, 0, 3 gives 0, 1, -1, 2 and three kept
    // points.
    for (int j = 0; j < lCount; ++j)
        lNewIndex.GetArray()[j] = lList[j] == j ? lKept++ : -1;

    // Normals into polygon-vertex order, polygon vertices onto the kept points.
    {
        EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
        void* lItems = lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock);
        // Nothing has been modified yet, so a failed lock leaves the mesh as it was.
        if (!lItems)
            return;
        EkzVector4* lValues = static_cast<EkzVector4*>(lItems);
        // Reordering goes through a second array, because writing directly would overwrite normals
        // not yet moved.
        EkzArray<EkzVector4> lOrdered;
        lOrdered.Resize(lCount);
        for (int i = 0; i < lCount; ++i)
        {
            const int v = lVertexOf.GetArray()[i];
            if (v < 0)
                continue;
            lOrdered.GetArray()[v] = lValues[i];
            // Still the old numbering. The edge lookup that follows works on the points as they
            // are now, and the renumbering comes once they are compacted.
            mPolygonVertices.GetArray()[v] = lRoot.GetArray()[i];
        }
        for (int i = 0; i < lCount; ++i)
            lValues[i] = lOrdered.GetArray()[i];
        lDirect.Release(&lItems);
    }

    // Edges: one per pair of points that still differ.
    if (mEdgeArray.GetCount() > 0)
    {
        EkzArray<int> lKeptEdges;
        // The first edge is kept without a lookup. Each later one stays only if a search for its
        // pair of points leads back to its own number, which drops edges that have become
        // duplicates through the merge.
        lKeptEdges.Add(mEdgeArray.GetArray()[0]);
        BeginGetMeshEdgeVertices();
        for (int i = 1; i < mEdgeArray.GetCount(); ++i)
        {
            int lStart = -1;
            int lEnd = -1;
            GetMeshEdgeVertices(i, lStart, lEnd);
            bool lReversed = false;
            if (GetMeshEdgeIndex(lStart, lEnd, lReversed) == i)
                lKeptEdges.Add(mEdgeArray.GetArray()[i]);
        }
        EndGetMeshEdgeVertices();
        // Assigned after the loop, since the lookups still number edges by the old array.
        mEdgeArray = lKeptEdges;
    }

    // The skin's clusters keep the pairs of the kept points, renumbered.
    if (EkzSkin* lSkin = static_cast<EkzSkin*>(GetDeformer(0, EkzDeformer::eSkin)))
    {
        for (int c = 0; c < lSkin->GetClusterCount(); ++c)
        {
            EkzCluster* lCluster = lSkin->GetCluster(c);
            if (!lCluster)
                continue;
            // The cluster is reset below to get rid of its pairs, so everything to be kept is read
            // out first and set again afterwards.
            const EkzString lUserDataID = lCluster->GetUserDataID();
            const EkzString lUserData = lCluster->GetUserData();
            EkzNode* lAssociate = lCluster->GetAssociateModel();
            EkzNode* lLink = lCluster->GetLink();
            const EkzCluster::ELinkMode lMode = lCluster->GetLinkMode();
            EkzAMatrix lAssociateMatrix, lLinkMatrix, lTransform, lParent;
            lCluster->GetTransformAssociateModelMatrix(lAssociateMatrix);
            lCluster->GetTransformLinkMatrix(lLinkMatrix);
            lCluster->GetTransformMatrix(lTransform);
            // The parent matrix is restored only if it had been set, so that restoring does not
            // mark it as set.
            const bool lParentSet = lCluster->IsTransformParentSet();
            lCluster->GetTransformParentMatrix(lParent);
            const int lEntries = lCluster->GetControlPointIndicesCount();
            EkzArray<int> lPoints;
            EkzArray<double> lWeights;
            for (int e = 0; e < lEntries; ++e)
            {
                const int lPoint = lCluster->GetControlPointIndices()[e];
                // The pair of a merged point is dropped and not added to the kept point, which
                // keeps its own weight.
                if (lPoint < 0 || lPoint >= lCount || lNewIndex.GetArray()[lPoint] < 0)
                    continue;
                lPoints.Add(lNewIndex.GetArray()[lPoint]);
                lWeights.Add(lCluster->GetControlPointWeights()[e]);
            }
            lCluster->Reset();
            lCluster->SetUserData(lUserDataID.Buffer(), lUserData.Buffer());
            lCluster->SetAssociateModel(lAssociate);
            if (lLink)
                lCluster->SetLink(lLink);
            lCluster->SetLinkMode(lMode);
            lCluster->SetTransformAssociateModelMatrix(lAssociateMatrix);
            lCluster->SetTransformLinkMatrix(lLinkMatrix);
            lCluster->SetTransformMatrix(lTransform);
            if (lParentSet)
                lCluster->SetTransformParentMatrix(lParent);
            for (int e = 0; e < lPoints.GetCount(); ++e)
                lCluster->AddControlPointIndex(lPoints.GetArray()[e], lWeights.GetArray()[e]);
        }
    }

    // Remove the merged points in one pass.
    const int lRemoved = lCount - lKept;
    if (lRemoved > 0)
    {
        EkzVector4* lPoints = GetControlPoints();
        // A new number is never higher than the old one, so moving forwards overwrites no position
        // that is still needed.
        for (int j = 0; j < lCount; ++j)
            if (lNewIndex.GetArray()[j] >= 0)
                lPoints[lNewIndex.GetArray()[j]] = lPoints[j];
        // Shortened only after the kept positions have moved to the front.
        SetControlPointCount(lKept);
        for (int v = 0; v < lVertexCount; ++v)
            mPolygonVertices.GetArray()[v] = lNewIndex.GetArray()[mPolygonVertices.GetArray()[v]];
    }

    // Targets: those of the old point count keep the kept points' values; shorter ones keep
    // what they have up to the new count.
    ForEachTarget(*this,
                  [&](EkzShape& pShape)
                  {
                      const int lTargetCount = pShape.GetControlPointsCount();
                      EkzArray<EkzVector4> lPositions;
                      EkzArray<EkzVector4> lTargetNormals;
                      lPositions.Resize(lKept);
                      lTargetNormals.Resize(lKept);
                      const bool lFull = lTargetCount == lCount;
                      for (int j = 0; j < lCount; ++j)
                      {
                          // With old numbers mapping to 0, 1, -1, 2, a full target moves value 3
                          // to place 2 and drops value 2. A target of another size keeps its
                          // values in place and loses those from lKept on.
                          const int lTo = lFull ? lNewIndex.GetArray()[j] : (j < lKept ? j : -1);
                          if (lTo < 0 || j >= lTargetCount)
                              continue;
                          lPositions.GetArray()[lTo] = pShape.GetControlPointAt(j);
                          lTargetNormals.GetArray()[lTo] = TargetNormal(pShape, j);
                      }
                      // The values were copied out above, so the target can be initialised at the
                      // kept count and refilled.
                      pShape.InitControlPoints(lKept);
                      pShape.InitNormals(lKept, eZeroFill);
                      EkzLayer* lTargetLayer = pShape.GetLayer(0);
                      EkzLayerElementNormal* lNewNormals =
                          lTargetLayer ? lTargetLayer->GetNormals() : nullptr;
                      EkzVector4* lOut = pShape.GetControlPoints();
                      // A target that offers no point array after the initialisation is left as it
                      // is.
                      for (int j = 0; j < lKept && lOut; ++j)
                      {
                          lOut[j] = lPositions.GetArray()[j];
                          if (lNewNormals)
                              lNewNormals->GetDirectArray().SetAt(j, lTargetNormals.GetArray()[j]);
                      }
                  });

    if (lRemoved > 0)
        lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
}
