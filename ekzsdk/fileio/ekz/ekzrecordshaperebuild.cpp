// The rebuild of full targets once a version-7 file is read: the points of each target on a
// channel, then the normals of the legacy form, regenerated on a copy of the base mesh, or the
// layer elements of the extended form.
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordinlineshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshapeelements.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using EkzShapeRecord::LegacyShapeNormals;
using EkzShapeRecord::Small;

namespace
{
// Normals count as equal within 0.000001 in x, y and z; w says nothing of the direction and
// differs between generated and read normals.
bool Differs(const EkzVector4& pA, const EkzVector4& pB)
{
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(pA[k] - pB[k]) <= 0.000001))
            return true;
    return false;
}

bool IsZero(const EkzVector4& pValue)
{
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(pValue[k]) <= 0.000001))
            return false;
    return true;
}

EkzVector4 NormalizedSum(const EkzVector4& pA, const EkzVector4& pB)
{
    EkzVector4 lSum = pA + pB;
    lSum.Normalize();
    return lSum;
}

std::vector<EkzVector4> DirectValues(EkzLayerElementNormal& pElement)
{
    EkzArray<EkzVector4> lValues;
    pElement.GetDirectArray().CopyTo(lValues);
    return std::vector<EkzVector4>(lValues.GetArray(), lValues.GetArray() + lValues.GetCount());
}

// The element's value for each of pSlots slots, looked up through its index array unless it is
// direct; false when the element cannot give one for every slot.
bool SlotValues(EkzLayerElementNormal& pElement, int pSlots, std::vector<EkzVector4>& pValues)
{
    EkzArray<EkzVector4> lDirect;
    pElement.GetDirectArray().CopyTo(lDirect);
    const EkzVector4* lValues = lDirect.GetArray();
    const int lCount = lDirect.GetCount();
    pValues.clear();
    if (pElement.GetReferenceMode() == EkzLayerElement::eDirect)
    {
        if (lCount < pSlots || pSlots < 0)
            return false;
        pValues.assign(lValues, lValues + pSlots);
        return true;
    }
    EkzArray<int> lIndices;
    pElement.GetIndexArray().CopyTo(lIndices);
    if (lIndices.GetCount() < pSlots || pSlots < 0)
        return false;
    pValues.resize(static_cast<size_t>(pSlots));
    for (int k = 0; k < pSlots; ++k)
    {
        const int lAt = lIndices.GetArray()[k];
        if (lAt < 0 || lAt >= lCount)
            return false;
        pValues[k] = lValues[lAt];
    }
    return true;
}

EkzLayerElementNormal* LayerZeroNormals(EkzGeometryBase& pGeometry)
{
    EkzLayer* lLayer = pGeometry.GetLayer(0);
    return lLayer ? lLayer->GetNormals() : nullptr;
}

// The mesh the normals of legacy targets are regenerated on, with its polygon-vertex and
// neighbour maps and the base's normals per slot. Targets of one base share it: it is made
// again only when the base changes.
class LegacyNormalWork
{
public:
    explicit LegacyNormalWork(EkzManager* pManager) : mMesh(EkzMesh::Create(pManager, "tempWork")) {}
    ~LegacyNormalWork()
    {
        if (mMesh)
            mMesh->Destroy();
    }
    LegacyNormalWork(const LegacyNormalWork&) = delete;
    LegacyNormalWork& operator=(const LegacyNormalWork&) = delete;

    // False when the base's edges name points it lacks; the work mesh then goes on without edges.
    bool Prepare(EkzMesh& pBase)
    {
        if (!mMesh || mBase == &pBase)
            return true;
        mBase = &pBase;
        // Without the deformers: the work mesh needs only the shape of the base.
        mMesh->SetObjectFlags(EkzObject::eCopyCalledByClone, true);
        mMesh->Copy(pBase);
        mMesh->SetObjectFlags(EkzObject::eCopyCalledByClone, false);
        if (mMesh->GetLayerCount() == 0)
            mMesh->CreateLayer();

        EkzLayerElementNormal* lBaseNormals = LayerZeroNormals(pBase);
        const EkzLayerElement::EMappingMode lMode =
            lBaseNormals ? lBaseNormals->GetMappingMode() : EkzLayerElement::eByControlPoint;
        mByPoint = lMode == EkzLayerElement::eByControlPoint;
        mSlots = mByPoint ? pBase.GetControlPointsCount() : pBase.GetPolygonVertexCount();
        // Base normals that do not give one value per slot are not used.
        mHaveReference = lBaseNormals && (mByPoint || lMode == EkzLayerElement::eByPolygonVertex) &&
                         SlotValues(*lBaseNormals, mSlots, mReference);
        if (!mHaveReference)
            mReference.clear();

        mMesh->ComputeControlPointToVerticesMap(mVertices);
        if (mNeighbours.FillWithAdjacencyInfo(mMesh, pBase.GetControlPointsCount()))
            return true;
        mMesh->SetMeshEdgeCount(0);
        mNeighbours.Clear();
        return false;
    }

    EkzMesh* Mesh() const { return mMesh; }
    const EkzMesh::ControlPointToVerticesMap& Vertices() const { return mVertices; }
    const EkzMesh::ControlPointToVerticesMap& Neighbours() const { return mNeighbours; }
    // Normals are rebuilt by control point, else by polygon vertex; one value per slot.
    bool ByPoint() const { return mByPoint; }
    int Slots() const { return mSlots; }
    // The base's normal of each slot, null when it has none usable.
    const EkzVector4* Reference() const { return mHaveReference ? mReference.data() : nullptr; }

private:
    EkzMesh* mMesh;
    const EkzMesh* mBase = nullptr;
    EkzMesh::ControlPointToVerticesMap mVertices;
    EkzMesh::ControlPointToVerticesMap mNeighbours;
    bool mByPoint = true;
    bool mHaveReference = false;
    int mSlots = 0;
    std::vector<EkzVector4> mReference;
};

// A target as read: its index list and, per control point of the base, its last position in the
// list (-1 when not listed). Indices outside the base are in the list but never in the map.
struct ReadTarget
{
    std::vector<int> mIndices;
    std::vector<int> mPositionOf;
};

// The normals of a legacy target, rebuilt from the base's normals (R), the normals of its own
// moved points (G) and the normal differences it was read with (D). Every index from the file is
// checked against the arrays it addresses; under the relaxed check polygon vertices may name
// points the base lacks, and those are left out.
void RebuildLegacyNormals(EkzShape& pShape, EkzLayerElementNormal* pNormals, EkzMesh& pBase,
                          LegacyNormalWork& pWork, ReadTarget& pTarget)
{
    EkzMesh* lWork = pWork.Mesh();
    if (!lWork || !pNormals)
        return;
    const bool lByPoint = pWork.ByPoint();
    const int lPoints = pBase.GetControlPointsCount();
    const int lVertexCount = pBase.GetPolygonVertexCount();
    const int lSlots = pWork.Slots();

    const std::vector<EkzVector4> lDifferences = DirectValues(*pNormals);
    const bool lNormalChange = std::any_of(lDifferences.begin(), lDifferences.end(),
                                           [](const EkzVector4& pValue) { return !IsZero(pValue); });
    // The differences of a position past the read normals are none.
    const int lWithDifference =
        std::min(static_cast<int>(lDifferences.size()), static_cast<int>(pTarget.mIndices.size()));

    if (lWork->GetControlPointsCount() == lPoints && pShape.GetControlPointsCount() == lPoints && lPoints > 0)
        std::copy(pShape.GetControlPoints(), pShape.GetControlPoints() + lPoints, lWork->GetControlPoints());
    // Fails when a polygon vertex names a point the base lacks: the base's normals stand in.
    const bool lGenerated = lWork->GenerateNormals(true, lByPoint, false);
    // Generated normals shared wherever the base shares its own; the rules below differ by
    // whether that could be done.
    const bool lConformed = !lByPoint && lGenerated && lWork->ConformNormalsTo(&pBase);
    EkzLayerElementNormal* lWorkNormals = LayerZeroNormals(*lWork);
    std::optional<EkzLayerArrayView<EkzVector4>> lGeneratedView;
    if (lGenerated && lWorkNormals && lWorkNormals->GetReferenceMode() == EkzLayerElement::eDirect)
        lGeneratedView.emplace(lWorkNormals->GetDirectArray(), EkzLayerElementArray::eReadLock);
    const EkzVector4* lGeneratedValues =
        lGeneratedView && lGeneratedView->Count() >= lSlots ? lGeneratedView->Items() : nullptr;
    // Without usable base normals the generated ones are the reference.
    const EkzVector4* lReference = pWork.Reference() ? pWork.Reference() : lGeneratedValues;
    if (!lGeneratedValues)
        lGeneratedValues = lReference;
    if (!lReference || lSlots <= 0)
        return;

    // The values are per polygon vertex unless the base's are per control point.
    pNormals->SetMappingMode(lByPoint ? EkzLayerElement::eByControlPoint : EkzLayerElement::eByPolygonVertex);
    pNormals->SetReferenceMode(EkzLayerElement::eDirect);
    pNormals->GetIndexArray().Clear();
    pNormals->GetDirectArray().Clear();
    if (!pNormals->GetDirectArray().Resize(lSlots, eNoFill))
        return;
    EkzLayerArrayView<EkzVector4> lOut(pNormals->GetDirectArray(), EkzLayerElementArray::eReadWriteLock);
    EkzVector4* lResult = lOut.Count() == lSlots ? lOut.Items() : nullptr;
    if (!lResult)
        return;

    auto lDifferenceAt = [&](int pPosition) -> const EkzVector4*
    { return pPosition >= 0 && pPosition < lWithDifference ? &lDifferences[pPosition] : nullptr; };

    if (lByPoint)
    {
        std::copy(lGeneratedValues, lGeneratedValues + lSlots, lResult);
        for (int j = 0; lNormalChange && j < lWithDifference; ++j)
        {
            const int c = pTarget.mIndices[j];
            if (c >= 0 && c < lSlots)
                lResult[c] = NormalizedSum(lReference[c], lDifferences[j]);
        }
        return;
    }

    // The listed points and their neighbours, each once, and the polygon vertices of those that
    // really use them.
    const int* lBaseVertices = pBase.GetPolygonVertices();
    std::vector<char> lSeen(static_cast<size_t>(lPoints), 0);
    std::vector<int> lAffected;
    auto lAffect = [&](int pPoint)
    {
        if (pPoint < 0 || pPoint >= lPoints || lSeen[pPoint])
            return;
        lSeen[pPoint] = 1;
        const int lUses = pWork.Vertices().GetCount(pPoint);
        for (int u = 0; u < lUses; ++u)
        {
            const int v = pWork.Vertices().GetVertex(pPoint, u);
            if (v >= 0 && v < lVertexCount && v < lSlots && lBaseVertices && lBaseVertices[v] == pPoint)
                lAffected.push_back(v);
        }
    };
    for (int c : pTarget.mIndices)
        lAffect(c);
    for (int c : pTarget.mIndices)
    {
        const int lNeighbourCount = c >= 0 && c < lPoints ? pWork.Neighbours().GetCount(c) : 0;
        for (int a = 0; a < lNeighbourCount; ++a)
            lAffect(pWork.Neighbours().GetVertex(c, a));
    }

    if (lConformed && lGeneratedValues != lReference)
    {
        std::copy(lReference, lReference + lSlots, lResult);
        int lListed = static_cast<int>(pTarget.mIndices.size());
        for (int v : lAffected)
        {
            if (!Differs(lGeneratedValues[v], lReference[v]))
                continue;
            lResult[v] = lGeneratedValues[v];
            const int c = lBaseVertices[v];
            if (pTarget.mPositionOf[c] < 0)
            {
                // A neighbour whose normal changed joins the list, without a difference of its own.
                pShape.AddControlPointIndex(c);
                pTarget.mPositionOf[c] = lListed++;
                continue;
            }
            const EkzVector4* lDifference = lDifferenceAt(pTarget.mPositionOf[c]);
            if (lNormalChange && lDifference && !IsZero(*lDifference))
                lResult[v] = NormalizedSum(lReference[v], *lDifference);
        }
        return;
    }
    std::copy(lGeneratedValues, lGeneratedValues + lSlots, lResult);
    for (size_t i = 0; lNormalChange && i < lAffected.size(); ++i)
    {
        const int v = lAffected[i];
        const EkzVector4* lDifference = lDifferenceAt(pTarget.mPositionOf[lBaseVertices[v]]);
        if (lDifference)
            lResult[v] = NormalizedSum(lReference[v], *lDifference);
    }
}
} // namespace

void EkzShapeRecord::DropEntriesOutsideBases(EkzReadContext& pContext, EkzScene& pScene)
{
    bool lBad = false;
    for (EkzShape* lShape : SourcesOfClass<EkzShape>(pScene))
    {
        EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel();
        EkzBlendShape* lBlend = lChannel ? lChannel->GetBlendShapeDeformer() : nullptr;
        EkzGeometry* lBase = lBlend ? lBlend->GetGeometry() : nullptr;
        const int* lIndices = lShape->GetControlPointIndices();
        const int lCount = lShape->GetControlPointIndicesCount();
        if (!lBase || lBase == static_cast<EkzGeometryBase*>(lShape) || !lIndices || lCount <= 0)
            continue;
        const int lBaseCount = lBase->GetControlPointsCount();
        std::vector<int> lKept;
        lKept.reserve(static_cast<size_t>(lCount));
        for (int j = 0; j < lCount; ++j)
            if (lIndices[j] >= 0 && lIndices[j] < lBaseCount)
                lKept.push_back(j);
        if (static_cast<int>(lKept.size()) == lCount)
            continue;
        lBad = true;
        // Every list that runs along the indices loses the same positions.
        const std::vector<int> lOldIndices(lIndices, lIndices + lCount);
        const int lPointCount = lShape->GetControlPointsCount();
        const EkzVector4* lPoints = lShape->GetControlPoints();
        const std::vector<EkzVector4> lOldPoints(lPoints, lPoints ? lPoints + lPointCount : lPoints);
        EkzLayerElementNormal* lNormals = lShape->IsLegacyStyle() ? LayerZeroNormals(*lShape) : nullptr;
        const std::vector<EkzVector4> lOldNormals =
            lNormals ? DirectValues(*lNormals) : std::vector<EkzVector4>();
        std::vector<EkzVector4> lNewPoints;
        std::vector<EkzVector4> lNewNormals;
        lShape->SetControlPointIndicesCount(static_cast<int>(lKept.size()));
        int* lTo = lShape->GetControlPointIndices();
        for (size_t k = 0; k < lKept.size(); ++k)
        {
            const int j = lKept[k];
            if (lTo)
                lTo[k] = lOldIndices[static_cast<size_t>(j)];
            if (j < static_cast<int>(lOldPoints.size()))
                lNewPoints.push_back(lOldPoints[static_cast<size_t>(j)]);
            if (j < static_cast<int>(lOldNormals.size()))
                lNewNormals.push_back(lOldNormals[static_cast<size_t>(j)]);
        }
        lShape->InitControlPoints(static_cast<int>(lNewPoints.size()));
        if (EkzVector4* lNewTo = lShape->GetControlPoints())
            std::copy(lNewPoints.begin(), lNewPoints.end(), lNewTo);
        if (lNormals)
        {
            lNormals->GetDirectArray().Clear();
            for (const EkzVector4& lNormal : lNewNormals)
                lNormals->GetDirectArray().Add(lNormal);
        }
    }
    if (lBad)
        pContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                 "Bad value in array (Shape) would cause an out of bounds access");
}

void EkzShapeRecord::RebuildTargetShapes(EkzReadContext& pContext, EkzScene& pScene)
{
    const std::vector<EkzShape*> lShapes = SourcesOfClass<EkzShape>(pScene);
    if (lShapes.empty())
        return;
    LegacyNormalWork lWork(pScene.GetEkzManager());
    const bool lNormalRebuild = pContext.mSwitches.mLayerElement[EkzLayerElement::eNormal] &&
                                pContext.mSwitches.mCalculateLegacyShapeNormal;
    bool lBad = false;
    bool lBadEdges = false;
    for (EkzShape* lShape : lShapes)
    {
        EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel();
        EkzBlendShape* lBlend = lChannel ? lChannel->GetBlendShapeDeformer() : nullptr;
        EkzGeometry* lBase = lBlend ? lBlend->GetGeometry() : nullptr;
        if (!lBase || lBase == static_cast<EkzGeometryBase*>(lShape))
            continue;
        const int n = lShape->GetControlPointsCount();
        const int lBaseCount = lBase->GetControlPointsCount();
        const bool lAbsolute = lShape->IsAbsoluteMode();
        const EkzVector4* lRead = lShape->GetControlPoints();
        const int* lIndexArray = lShape->GetControlPointIndices();
        const int lIndexCount = lShape->GetControlPointIndicesCount();
        const std::vector<EkzVector4> lValues(lRead, lRead ? lRead + n : lRead);
        ReadTarget lTarget;
        lTarget.mIndices.assign(lIndexArray, lIndexArray ? lIndexArray + lIndexCount : lIndexArray);
        lTarget.mPositionOf.assign(static_cast<size_t>(std::max(lBaseCount, 0)), -1);
        for (int j = 0; j < lIndexCount; ++j)
        {
            const int c = lTarget.mIndices[j];
            if (c >= 0 && c < lBaseCount)
                lTarget.mPositionOf[c] = j;
        }

        // A target has exactly its base's points.
        const EkzVector4* lBasePoints = lBase->GetControlPoints();
        lShape->InitControlPoints(lBaseCount);
        EkzVector4* lTo = lShape->GetControlPoints();
        for (int i = 0; lTo && lBasePoints && i < lBaseCount; ++i)
            lTo[i] = lBasePoints[i];
        const int lPairs = std::min(static_cast<int>(lValues.size()), lIndexCount);
        const bool lEmpty = lPairs == 0 || (lPairs == 1 && lTarget.mIndices[0] == (lAbsolute ? -1 : 0) &&
                                            Small(lValues[0][0]) == 0.0 && Small(lValues[0][1]) == 0.0 &&
                                            Small(lValues[0][2]) == 0.0);
        for (int j = 0; !lEmpty && lTo && lBasePoints && j < lPairs; ++j)
        {
            const int c = lTarget.mIndices[j];
            if (c < 0 || c >= lBaseCount)
            {
                lBad = true;
                continue;
            }
            const EkzVector4& p = lBasePoints[c];
            const EkzVector4& v = lValues[j];
            lTo[c] = lAbsolute ? EkzVector4(v[0], v[1], v[2], p[3])
                               : EkzVector4(p[0] + v[0], p[1] + v[1], p[2] + v[2], p[3]);
        }

        if (lShape->IsLegacyStyle())
        {
            if (lNormalRebuild && lBase->Is<EkzMesh>())
            {
                EkzMesh& lMesh = static_cast<EkzMesh&>(*lBase);
                if (!lWork.Prepare(lMesh))
                    lBadEdges = true;
                RebuildLegacyNormals(*lShape, LegacyShapeNormals(*lShape), lMesh, lWork, lTarget);
            }
        }
        else
            EkzShapeElementsRecord::RebuildTargetShapeAttributes(pContext, *lBase, *lShape);
        EkzInlineShapeRecord::MigrateShapeWeight(pScene, *lShape, *lChannel, *lBase);
    }
    if (lBadEdges)
        pContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                 "Bad value in array (EdgeVertices) would cause an out of bounds access");
    if (lBad)
        pContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                 "Bad value in array (Shape) would cause an out of bounds access");
}
