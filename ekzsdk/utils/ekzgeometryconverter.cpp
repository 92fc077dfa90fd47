/*
 * Reshapes NURBS geometry and carries data that depends on its control-point order along with it.
 * Flipping works on a new copy: the grid is transposed, then knots, skin clusters, blend-shape
 * targets and curves on the surface are brought into line with it. The in-place conversion builds
 * a complete replacement before it touches the node, so its early failures leave the scene alone.
 * The remaining helpers split polygons into triangles, check or set weights, and copy or tear down
 * blend shapes with their animation, pairing source and destination by index.
 */
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/utils/internal/ekzgeometryconverterimpl.h"

#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <algorithm>
#include <vector>

namespace
{
// The copy's U knots come from the source's V knots and the reverse. The smaller of the two counts
// bounds each transfer, so neither array is overrun when the sizes differ.
template <class Surface> void SwapKnots(Surface& pCopy, const Surface& pFrom)
{
    if (pFrom.GetVKnotVector() && pCopy.GetUKnotVector())
        std::copy_n(pFrom.GetVKnotVector(), std::min(pFrom.GetVKnotCount(), pCopy.GetUKnotCount()),
                    pCopy.GetUKnotVector());
    if (pFrom.GetUKnotVector() && pCopy.GetVKnotVector())
        std::copy_n(pFrom.GetUKnotVector(), std::min(pFrom.GetUKnotCount(), pCopy.GetVKnotCount()),
                    pCopy.GetVKnotVector());
}

// Bounded by the control-point counts: a multiplicity vector holds one entry per point of its
// direction, unlike the knot vectors, which have counts of their own.
void SwapMultiplicities(EkzNurbs& pCopy, const EkzNurbs& pFrom)
{
    int* lTo = pCopy.GetUMultiplicityVector();
    const int* lFrom = pFrom.GetVMultiplicityVector();
    if (lTo && lFrom)
        std::copy_n(lFrom, std::min(pFrom.GetVCount(), pCopy.GetUCount()), lTo);
    lTo = pCopy.GetVMultiplicityVector();
    lFrom = pFrom.GetUMultiplicityVector();
    if (lTo && lFrom)
        std::copy_n(lFrom, std::min(pFrom.GetUCount(), pCopy.GetVCount()), lTo);
}

// Does nothing; it lets MakeFlipped compile for the surface class, for which no multiplicities are
// transferred.
void SwapMultiplicities(EkzNurbsSurface&, const EkzNurbsSurface&) {}

// Cluster indices of the grid (pU by pV, U fastest) renumbered for the transposed grid; indices
// outside the grid are dropped.
void FlipClusters(EkzGeometry& pGeometry, int pU, int pV)
{
    // Widened before multiplying, so that large counts do not overflow an int. With a pU of 0 the
    // grid is empty and no index passes the range test, so the division by pU is not reached.
    const long long lGrid = static_cast<long long>(pU) * pV;
    for (int s = 0; s < pGeometry.GetDeformerCount(EkzDeformer::eSkin); ++s)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(pGeometry.GetDeformer(s, EkzDeformer::eSkin));
        for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c)
        {
            EkzCluster* lCluster = lSkin->GetCluster(c);
            const int* lIndices = lCluster ? lCluster->GetControlPointIndices() : nullptr;
            const double* lWeights = lCluster ? lCluster->GetControlPointWeights() : nullptr;
            if (!lIndices || !lWeights)
                continue;
            // The pairs are copied out before the count is reset, because the reset empties the
            // cluster they are read from. On a grid of 3 by 2, index 4 is u 1, v 1 and becomes 4 /
            // 3 + 2 * (4 % 3) = 3; its weight goes with it.
            std::vector<std::pair<int, double>> lKept;
            for (int k = 0; k < lCluster->GetControlPointIndicesCount(); ++k)
                if (lIndices[k] >= 0 && lIndices[k] < lGrid)
                    lKept.emplace_back(lIndices[k] / pU + pV * (lIndices[k] % pU), lWeights[k]);
            lCluster->SetControlPointIWCount(0);
            for (const auto& lPair : lKept)
                lCluster->AddControlPointIndex(lPair.first, lPair.second);
        }
    }
}

// Calls pApply on every target shape of every channel of every blend shape.
template <class Apply> void ForEachShape(EkzGeometry& pGeometry, Apply pApply)
{
    for (int b = 0; b < pGeometry.GetDeformerCount(EkzDeformer::eBlendShape); ++b)
    {
        EkzBlendShape* lShape = static_cast<EkzBlendShape*>(pGeometry.GetDeformer(b, EkzDeformer::eBlendShape));
        for (int c = 0; lShape && c < lShape->GetBlendShapeChannelCount(); ++c)
        {
            EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel(c);
            for (int k = 0; lChannel && k < lChannel->GetTargetShapeCount(); ++k)
                if (EkzShape* lTarget = lChannel->GetTargetShape(k))
                    pApply(*lTarget);
        }
    }
}

// Starts from a full copy, then rewrites the copy's grid from the source's values, since the
// copy's own points are set up afresh before the transposition.
template <class Surface>
Surface* MakeFlipped(const EkzGeometryConverter& pConverter, EkzManager* pManager, Surface* pSurface, bool pSwapUV,
                     bool pClusters, const char* pName)
{
    if (!pManager || !pSurface)
        return nullptr;
    Surface* lCopy = Surface::Create(pManager, pName);
    if (!lCopy)
        return nullptr;
    lCopy->Copy(*pSurface);
    // The copy is what gets written: it carries no request to flip again.
    lCopy->SetApplyFlipUV(false);
    lCopy->SetApplyFlipLinks(false);
    // With neither flag set the result is a plain copy, apart from the two cleared flip requests.
    if (!pSwapUV && !pClusters)
        return lCopy;
    const int lU = pSurface->GetUCount();
    const int lV = pSurface->GetVCount();
    if (pSwapUV)
    {
        // Knot counts follow the orders: the orders go first.
        lCopy->SetOrder(pSurface->GetVOrder(), pSurface->GetUOrder());
        lCopy->InitControlPoints(lV, pSurface->GetNurbsVType(), lU, pSurface->GetNurbsUType());
        lCopy->SetStep(pSurface->GetVStep(), pSurface->GetUStep());
        // Points move only when both arrays hold exactly lU * lV of them. With lU 3 and lV 2, the
        // point at u 2, v 0 goes from index 2 to 2 * 2 + 0 = 4.
        const EkzVector4* lPoints = pSurface->GetControlPoints();
        if (lPoints && pSurface->GetControlPointsCount() == static_cast<long long>(lU) * lV &&
            lCopy->GetControlPointsCount() == pSurface->GetControlPointsCount())
            for (int v = 0; v < lV; ++v)
                for (int u = 0; u < lU; ++u)
                    lCopy->SetControlPointAt(lPoints[v * lU + u], u * lV + v);
        // These fill vectors whose lengths follow the new orders and counts, so they come after
        // SetOrder and InitControlPoints.
        SwapKnots(*lCopy, *pSurface);
        SwapMultiplicities(*lCopy, *pSurface);
    }
    if (pClusters)
        FlipClusters(*lCopy, lU, lV);
    // Read from the copy: after a swap lA is the source's V count and lB its U count, so targets
    // still in rows of lU points are turned into rows of lV.
    const int lA = lCopy->GetUCount();
    const int lB = lCopy->GetVCount();
    ForEachShape(*lCopy, [&](EkzShape& pShape) { pConverter.FlipControlPoints(&pShape, lA, lB); });
    return lCopy;
}
} // namespace

// Unlike the surface version, this one runs no validity check and gives the copy an empty name.
EkzNurbs* EkzGeometryConverter::FlipNurbs(EkzNurbs* pNurbs, bool pSwapUV, bool pSwapClusters)
{
    return MakeFlipped(*this, mManager, pNurbs, pSwapUV, pSwapClusters, "");
}

EkzNurbsSurface* EkzGeometryConverter::FlipNurbsSurface(EkzNurbsSurface* pNurbs, bool pSwapUV, bool pSwapClusters)
{
    if (!pNurbs || !EkzSceneCheckUtility::ValidateObjectData(pNurbs))
        return nullptr;
    EkzNurbsSurface* lCopy = MakeFlipped(*this, mManager, pNurbs, pSwapUV, pSwapClusters, pNurbs->GetName());
    if (!lCopy)
        return nullptr;
    // Curves on the surface are given in its (u, v) parameters, so they must follow when the two
    // directions trade places.
    if (pSwapUV || pSwapClusters)
        for (int i = 0; i < lCopy->GetCurveOnSurfaceCount(); ++i)
        {
            EkzNode* lNode = lCopy->GetCurveOnSurface(i);
            EkzNurbsCurve* lCurve = lNode ? lNode->GetNurbsCurve() : nullptr;
            // Only the copy's own curves: one shared with the source stays as it is.
            bool lShared = false;
            for (int j = 0; lCurve && j < pNurbs->GetCurveOnSurfaceCount(); ++j)
            {
                // A match on the node, or on the curve it carries, counts as shared: swapping such
                // a curve would change the source surface as well.
                const EkzNode* lSource = pNurbs->GetCurveOnSurface(j);
                lShared = lShared || lSource == lNode || (lSource && lSource->GetNurbsCurve() == lCurve);
            }
            if (!lShared)
                FlipNurbsCurve(lCurve);
        }
    return lCopy;
}

EkzNurbsCurve* EkzGeometryConverter::FlipNurbsCurve(EkzNurbsCurve* pCurve) const
{
    // Only a 2D curve lies in surface parameters; a null curve or one of another dimension is left
    // untouched.
    if (!pCurve || pCurve->GetDimension() != EkzNurbsCurve::e2D)
        return nullptr;
    // Works on the curve's own points, so a second call undoes the first. The weight in component
    // 3 stays with its point.
    EkzVector4* lPoints = pCurve->GetControlPoints();
    for (int i = 0; lPoints && i < pCurve->GetControlPointsCount(); ++i)
        std::swap(lPoints[i][0], lPoints[i][1]);
    // Null after a successful swap too, so the result does not tell whether the curve was changed.
    return nullptr;
}

void EkzGeometryConverter::FlipControlPoints(EkzGeometryBase* pGeometry, int pA, int pB) const
{
    if (!pGeometry || pA <= 0 || pB <= 0)
        return;
    const long long lGrid = static_cast<long long>(pA) * pB;
    EkzVector4* lPoints = pGeometry->GetControlPoints();
    if (!lPoints || pGeometry->GetControlPointsCount() < lGrid)
        return;
    // Reads come from a snapshot, because writing in place would overwrite points still to be
    // moved. With pA 2 and pB 3, new point 1 (i 0, j 1) is old point 1 * 3 + 0 = 3. Points past
    // the grid keep their place.
    std::vector<EkzVector4> lOld(lPoints, lPoints + lGrid);
    for (int i = 0; i < pB; ++i)
        for (int j = 0; j < pA; ++j)
            lPoints[static_cast<size_t>(i) * pA + j] = lOld[static_cast<size_t>(j) * pB + i];
}

bool EkzGeometryConverter::ConvertNurbsSurfaceToNurbsInPlace(EkzNode* pNode)
{
    mStatus.Clear();
    EkzNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
    if (!mManager || !lAttribute || lAttribute->GetAttributeType() != EkzNodeAttribute::eNurbsSurface)
        return false;
    EkzNurbsSurface* lSurface = static_cast<EkzNurbsSurface*>(lAttribute);
    // Checked before anything is created, so a refusal leaves the node as it was and the reason in
    // the status.
    if (RefuseZeroWeights(lSurface))
        return false;
    EkzNurbs* lNurbs = EkzNurbs::Create(mManager, lSurface->GetName());
    if (!lNurbs)
        return false;
    // Knot counts follow the orders: the orders go first. Both classes number the forms alike.
    lNurbs->SetOrder(lSurface->GetUOrder(), lSurface->GetVOrder());
    lNurbs->InitControlPoints(lSurface->GetUCount(), static_cast<EkzNurbs::EType>(lSurface->GetNurbsUType()),
                              lSurface->GetVCount(), static_cast<EkzNurbs::EType>(lSurface->GetNurbsVType()));
    lNurbs->SetStep(lSurface->GetUStep(), lSurface->GetVStep());
    const EkzVector4* lPoints = lSurface->GetControlPoints();
    const int lCount = std::min(lSurface->GetControlPointsCount(), lNurbs->GetControlPointsCount());
    for (int i = 0; lPoints && i < lCount; ++i)
        lNurbs->SetControlPointAt(lPoints[i], i);
    // The source's knots replace whatever the setup above left in the new object; a direction with
    // a missing vector on either side is passed over.
    if (lSurface->GetUKnotVector() && lNurbs->GetUKnotVector())
        std::copy_n(lSurface->GetUKnotVector(), std::min(lSurface->GetUKnotCount(), lNurbs->GetUKnotCount()),
                    lNurbs->GetUKnotVector());
    if (lSurface->GetVKnotVector() && lNurbs->GetVKnotVector())
        std::copy_n(lSurface->GetVKnotVector(), std::min(lSurface->GetVKnotCount(), lNurbs->GetVKnotCount()),
                    lNurbs->GetVKnotVector());
    lNurbs->SetSurfaceMode(lSurface->GetSurfaceMode());
    // The new attribute belongs where the surface did.
    for (int i = 0; i < lSurface->RootProperty.GetDstObjectCount(); ++i)
    {
        EkzObject* lOwner = lSurface->RootProperty.GetDstObject(i);
        // Nodes are left out: pNode gets the new attribute below, and other nodes that use the
        // surface keep it.
        if (lOwner && !lOwner->Is<EkzNode>())
            lOwner->RootProperty.ConnectSrcObject(lNurbs);
    }
    EkzNodeAttribute* lFormer = pNode->SetNodeAttribute(lNurbs);
    // Other nodes may still hold the surface, so it is destroyed only once its node count has
    // dropped to 0.
    if (lFormer == lSurface && lSurface->GetNodeCount() == 0)
        lSurface->Destroy();
    return true;
}

// Static, so one value serves all converters; changing it affects those already created.
bool EkzGeometryConverter::mValidateTriangulation = true;

// The caller provides room for 3 * (pCount - 2) ints; a null array or fewer than 3 vertices writes
// nothing. The pattern depends on the count alone, not on the polygon's shape, and keeps the
// winding of the vertices.
void EkzGeometryConverter::EkzTriangulation(int* pIndices, int pCount)
{
    if (!pIndices || pCount < 3)
        return;
    const int lTotal = 3 * (pCount - 2);
    int lWritten = 0;
    auto lWrite = [&](int pA, int pB, int pC)
    {
        pIndices[lWritten++] = pA;
        pIndices[lWritten++] = pB;
        pIndices[lWritten++] = pC;
    };
    lWrite(0, 1, 2);
    if (pCount == 3)
        return;
    lWrite(2, 3, 0);
    if (pCount == 4)
        return;
    // A strip closed by the first two triangles, alternating between both ends.
    int lBase = 0;
    int lFront = 3;
    int lBack = pCount - 1;
    for (;;)
    {
        // With 7 vertices the loop writes (0, 3, 6), (3, 4, 6) and (6, 4, 5) after the opening (0,
        // 1, 2) and (2, 3, 0), which makes 15 positions.
        lWrite(lBase, lFront, lBack);
        // An odd vertex count ends here, an even one after the second triangle: 6 vertices finish
        // with (3, 4, 5).
        if (lFront + 1 > lBack - 1 || lWritten >= lTotal)
            return;
        lWrite(lFront, lFront + 1, lBack);
        if (lWritten >= lTotal)
            return;
        // The old back vertex becomes the base, so the next triangle shares an edge with the one
        // just written and no gap opens between them.
        lBase = lBack;
        --lBack;
        ++lFront;
    }
}

void EkzGeometryConverter::InitializeWeightInControlPoints(EkzGeometryBase* pGeometry)
{
    EkzVector4* lPoints = pGeometry ? pGeometry->GetControlPoints() : nullptr;
    for (int i = 0; lPoints && i < pGeometry->GetControlPointsCount(); ++i)
        lPoints[i][3] = 1.0;
}

bool EkzGeometryConverter::RefuseZeroWeights(const EkzGeometryBase* pGeometry)
{
    const EkzVector4* lPoints = pGeometry ? pGeometry->GetControlPoints() : nullptr;
    // Only an exact 0 is refused; a negative weight passes. The search stops at the first hit,
    // which is the point the error names. Null geometry or missing points count as nothing to
    // refuse.
    for (int i = 0; lPoints && i < pGeometry->GetControlPointsCount(); ++i)
        if (lPoints[i][3] == 0.0)
        {
            mStatus.SetCode(EkzStatus::eFailure, "Control point %d of \"%s\" has weight 0.", i, pGeometry->GetName());
            return true;
        }
    return false;
}

// Expects a mesh that is not null. The first bad polygon vertex ends the search and is the one
// reported.
bool EkzGeometryConverter::RefuseMissingPoints(const EkzMesh* pMesh)
{
    const int lPoints = pMesh->GetControlPointsCount();
    const int lVertexCount = pMesh->GetPolygonVertexCount();
    const int* lVertices = pMesh->GetPolygonVertices();
    for (int p = 0; lVertices && p < pMesh->GetPolygonCount(); ++p)
    {
        const int lStart = pMesh->GetPolygonVertexIndex(p);
        const int lSize = pMesh->GetPolygonSize(p);
        // The extra bound on lStart + k keeps the read inside the vertex array even when a
        // polygon's start and size reach beyond it. A negative start skips the polygon.
        for (int k = 0; lStart >= 0 && k < lSize && lStart + k < lVertexCount; ++k)
            if (lVertices[lStart + k] < 0 || lVertices[lStart + k] >= lPoints)
            {
                mStatus.SetCode(EkzStatus::eFailure, "Polygon %d of \"%s\" names point %d of %d.", p,
                                pMesh->GetName(), lVertices[lStart + k], lPoints);
                return true;
            }
    }
    return false;
}

void EkzGeometryConverter::InitializeWeightInNormals(EkzLayerContainer* pContainer)
{
    EkzLayer* lLayer = pContainer ? pContainer->GetLayer(0, EkzLayerElement::eNormal) : nullptr;
    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals)
        return;
    EkzLayerElementArrayTemplate<EkzVector4>& lArray = lNormals->GetDirectArray();
    // The count is taken first: a write-locked array answers -1.
    const int lCount = lArray.GetCount();
    // The lock and the Release at the end belong together: leaving in between would keep the array
    // write-locked for later readers.
    EkzVector4* lData = static_cast<EkzVector4*>(lArray.GetLocked(EkzLayerElementArray::eReadWriteLock));
    if (!lData)
        return;
    for (int i = 0; i < lCount; ++i)
        lData[i][3] = 1.0;
    void* lPointer = lData;
    lArray.Release(&lPointer);
}

namespace EkzGeometryConverterImpl
{
// Deformers and channels are paired by position, and missing ones are created on the destination.
// The work hangs on the layer loop, so a scene without an animation stack or layer gets neither
// new shapes nor copied percentages.
void CopyShapeCurves(EkzScene* pScene, EkzGeometry* pSource, EkzGeometry* pDestination)
{
    if (!pScene || !pSource || !pDestination)
        return;
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    const int lShapes = pSource->GetDeformerCount(EkzDeformer::eBlendShape);
    for (int s = 0; s < pScene->RootProperty.GetSrcObjectCount(lStacks); ++s)
    {
        EkzObject* lStack = pScene->RootProperty.GetSrcObject(lStacks, s);
        for (int l = 0; lStack && l < lStack->RootProperty.GetSrcObjectCount(lLayers); ++l)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, l));
            for (int i = 0; i < lShapes; ++i)
            {
                EkzBlendShape* lFrom =
                    static_cast<EkzBlendShape*>(pSource->GetDeformer(i, EkzDeformer::eBlendShape));
                if (!lFrom)
                    continue;
                EkzBlendShape* lTo =
                    static_cast<EkzBlendShape*>(pDestination->GetDeformer(i, EkzDeformer::eBlendShape));
                if (!lTo)
                {
                    // Made once and attached, so later layers find it again.
                    lTo = EkzBlendShape::Create(pScene->GetEkzManager(), lFrom->GetName());
                    // A shape that could not be attached has no holder, so it is destroyed here
                    // and this blend shape is passed over for the current layer.
                    if (!lTo || pDestination->AddDeformer(lTo) < 0)
                    {
                        if (lTo)
                            lTo->Destroy();
                        continue;
                    }
                }
                for (int j = 0; j < lFrom->GetBlendShapeChannelCount(); ++j)
                {
                    EkzBlendShapeChannel* lChannel = lFrom->GetBlendShapeChannel(j);
                    if (!lChannel)
                        continue;
                    EkzBlendShapeChannel* lToChannel = lTo->GetBlendShapeChannel(j);
                    // Same pattern as for the shape: a channel made for one layer is found again
                    // at index j on the next, instead of being created twice.
                    if (!lToChannel)
                    {
                        lToChannel = EkzBlendShapeChannel::Create(pScene->GetEkzManager(), lChannel->GetName());
                        if (!lToChannel || !lTo->AddBlendShapeChannel(lToChannel))
                        {
                            if (lToChannel)
                                lToChannel->Destroy();
                            continue;
                        }
                    }
                    EkzAnimCurve* lCurve = pSource->GetShapeChannel(i, j, lLayer, false);
                    // Without a curve on this layer, the channel takes over the source's current
                    // percentage as a plain value.
                    if (lCurve)
                    {
                        EkzAnimCurve* lToCurve = pDestination->GetShapeChannel(i, j, lLayer, true);
                        if (lToCurve)
                            lToCurve->CopyFrom(*lCurve, true);
                    }
                    else
                        lToChannel->DeformPercent.Set(lChannel->DeformPercent.Get());
                }
            }
        }
    }
}

// Works from the inside out: curves are detached, then curve nodes, channels and finally the
// shapes are destroyed. With pDestroyCurves false the curves are only disconnected and live on.
void DestroyShapes(EkzGeometry* pGeometry, bool pDestroyCurves)
{
    if (!pGeometry)
        return;
    const EkzCriteria lCurveNodes = EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId);
    // Each destroy takes the object out of its holder; one that stays would loop forever.
    EkzObject* lLastShape = nullptr;
    // Index 0 is asked for again after each destroy, because the remaining shapes move up.
    // Counting upwards would skip every second one.
    while (EkzDeformer* lDeformer = pGeometry->GetDeformer(0, EkzDeformer::eBlendShape))
    {
        if (lDeformer == lLastShape)
            break;
        lLastShape = lDeformer;
        EkzBlendShape* lShape = static_cast<EkzBlendShape*>(lDeformer);
        EkzObject* lLastChannel = nullptr;
        while (EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel(0))
        {
            if (lChannel == lLastChannel)
                break;
            lLastChannel = lChannel;
            EkzObject* lLastNode = nullptr;
            while (EkzObject* lObject = lChannel->DeformPercent.GetSrcObject(lCurveNodes, 0))
            {
                if (lObject == lLastNode)
                    break;
                lLastNode = lObject;
                EkzAnimCurveNode* lNode = static_cast<EkzAnimCurveNode*>(lObject);
                for (unsigned int c = 0; c < lNode->GetChannelsCount(); ++c)
                {
                    // Listed first, since disconnecting a curve changes the node's curve list that
                    // the indices refer to.
                    std::vector<EkzAnimCurve*> lCurves;
                    for (int k = 0; k < lNode->GetCurveCount(c); ++k)
                        if (EkzAnimCurve* lCurve = lNode->GetCurve(c, static_cast<unsigned int>(k)))
                            lCurves.push_back(lCurve);
                    for (EkzAnimCurve* lCurve : lCurves)
                    {
                        lNode->DisconnectFromChannel(lCurve, c);
                        // Tested after the disconnect, so the link to this node no longer counts.
                        // A curve with a source of its own, or with more than one destination
                        // left, is still in use elsewhere and is kept.
                        if (pDestroyCurves && lCurve->RootProperty.GetSrcObjectCount() == 0 &&
                            lCurve->RootProperty.GetDstObjectCount() <= 1)
                            lCurve->Destroy();
                    }
                }
                lNode->Destroy();
            }
            lChannel->Destroy();
        }
        // Channels remain only when one could not be removed. The shape is then kept and the whole
        // teardown stops, leaving later blend shapes in place too.
        if (lShape->GetBlendShapeChannelCount() == 0)
            lShape->Destroy();
        else
            break;
    }
}
} // namespace EkzGeometryConverterImpl
