// Conversions between patches, NURBS and NURBS surfaces.
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/internal/ekzgeometryconverterimpl.h"

#include <algorithm>
#include <vector>

namespace
{
// Knots of a patch direction of that type; false, nothing written, when the vector is too short
// for the type (a direction with too few points).
bool ComputeKnots(double* pKnots, unsigned int pCount, int pType)
{
    if (!pKnots)
        return false;
    switch (pType)
    {
    case EkzPatch::eBezier:
        if (pCount < 8)
            return false;
        // Four equal knots at each end, with steps of 1 between them: 8 knots give 0,0,0,0,1,1,1,1
        // and 11 give 0,0,0,0,1,2,3,4,4,4,4.
        for (unsigned int i = 0; i < pCount; ++i)
            pKnots[i] = i < 4 ? 0.0 : (i + 4 < pCount ? i - 3.0 : pCount - 7.0);
        return true;
    case EkzPatch::eLinear:
        if (pCount < 4)
            return false;
        // The same pattern with doubled ends for order 2: 4 knots give 0,0,1,1 and 6 give
        // 0,0,1,2,3,3.
        for (unsigned int i = 0; i < pCount; ++i)
            pKnots[i] = i < 2 ? 0.0 : (i + 2 < pCount ? i - 1.0 : pCount - 3.0);
        return true;
    case EkzPatch::eBSpline:
        // Uniform knots 0, 1, 2 and so on, without repeated ends, so no minimum count applies.
        for (unsigned int i = 0; i < pCount; ++i)
            pKnots[i] = i;
        return true;
    // Another type leaves the knots as they are and still reports success; FromPatch keeps such
    // types out by asking ConvertibleType first.
    default:
        return true;
    }
}

// Accepts just the types for which ComputeKnots has a rule, so the two must be extended together.
bool ConvertibleType(int pType)
{
    return pType == EkzPatch::eBezier || pType == EkzPatch::eBSpline || pType == EkzPatch::eLinear;
}

template <class Surface> typename Surface::EType NurbsType(int pType, bool pClosed)
{
    // A Bezier direction stays open even when the patch is closed. Of the other closed directions,
    // a B-spline becomes periodic and a linear one closed.
    if (!pClosed || pType == EkzPatch::eBezier)
        return Surface::eOpen;
    return pType == EkzPatch::eBSpline ? Surface::ePeriodic : Surface::eClosed;
}

// Shared by both NURBS classes, whose types come from their own enums through NurbsType. The input
// is checked before anything is created, and a surface that turns out unusable later is destroyed
// together with its deformers, so the caller gets a finished surface or null.
template <class Surface> Surface* FromPatch(EkzManager* pManager, EkzPatch* pPatch)
{
    if (!pManager || !pPatch || !ConvertibleType(pPatch->GetPatchUType()) || !ConvertibleType(pPatch->GetPatchVType()))
        return nullptr;
    const int lU = pPatch->GetUCount();
    const int lV = pPatch->GetVCount();
    if (lU <= 0 || lV <= 0 || pPatch->GetControlPointsCount() != static_cast<long long>(lU) * lV)
        return nullptr;
    Surface* lSurface = Surface::Create(pManager, "");
    if (!lSurface)
        return nullptr;
    lSurface->CopyDeformers(pPatch);
    lSurface->CopyLayers(pPatch);
    lSurface->CopyPivot(pPatch);
    // Order is degree plus one: 2 for a linear direction and 4 for the cubic Bezier and B-spline
    // ones.
    const unsigned int lUOrder = pPatch->GetPatchUType() == EkzPatch::eLinear ? 2 : 4;
    const unsigned int lVOrder = pPatch->GetPatchVType() == EkzPatch::eLinear ? 2 : 4;
    lSurface->SetOrder(lUOrder, lVOrder);
    lSurface->InitControlPoints(lU, NurbsType<Surface>(pPatch->GetPatchUType(), pPatch->GetUClosed()), lV,
                                NurbsType<Surface>(pPatch->GetPatchVType(), pPatch->GetVClosed()));
    lSurface->SetStep(pPatch->GetUStep(), pPatch->GetVStep());
    // The knot vectors can be filled only after InitControlPoints has sized them. This is also
    // where a direction with too few points is caught: an open Bezier direction of 3 points at
    // order 4 has 7 knots, one short of the 8 that ComputeKnots needs.
    if (lSurface->GetControlPointsCount() != pPatch->GetControlPointsCount() ||
        !ComputeKnots(lSurface->GetUKnotVector(), static_cast<unsigned int>(lSurface->GetUKnotCount()),
                      pPatch->GetPatchUType()) ||
        !ComputeKnots(lSurface->GetVKnotVector(), static_cast<unsigned int>(lSurface->GetVKnotCount()),
                      pPatch->GetPatchVType()))
    {
        EkzGeometryConverterImpl::DestroyWithDeformers(lSurface);
        return nullptr;
    }
    const EkzVector4* lFrom = pPatch->GetControlPoints();
    for (int i = 0; lFrom && i < pPatch->GetControlPointsCount(); ++i)
    {
        // The point is changed in a copy, so the patch keeps its own fourth component while the
        // surface gets weight 1.0 throughout.
        EkzVector4 lPoint = lFrom[i];
        lPoint[3] = 1.0;
        lSurface->SetControlPointAt(lPoint, i);
    }
    return lSurface;
}

// The other NURBS class filled from the source: same directions, points, knots and deformers.
template <class To, class From> void ConvertNurbs(To& pTo, From& pFrom, const From& pFlags)
{
    // pFrom may be a flipped temporary, so the flip settings are read separately from pFlags, the
    // geometry the caller started with. Order and sizes are set first, because the points and
    // knots below are copied into arrays that must already exist.
    pTo.SetOrder(static_cast<unsigned int>(pFrom.GetUOrder()), static_cast<unsigned int>(pFrom.GetVOrder()));
    // The classes have separate enums, so types are matched by name rather than by value. Whatever
    // is neither periodic nor closed becomes open.
    auto lType = [](int pType)
    {
        return pType == From::ePeriodic ? To::ePeriodic : (pType == From::eClosed ? To::eClosed : To::eOpen);
    };
    pTo.InitControlPoints(pFrom.GetUCount(), lType(pFrom.GetNurbsUType()), pFrom.GetVCount(),
                          lType(pFrom.GetNurbsVType()));
    const EkzVector4* lPoints = pFrom.GetControlPoints();
    // Copying stops at the smaller count, so neither array is overrun should the target have sized
    // itself differently; the knots are handled likewise.
    const int lCount = std::min(pFrom.GetControlPointsCount(), pTo.GetControlPointsCount());
    for (int i = 0; lPoints && i < lCount; ++i)
        pTo.SetControlPointAt(lPoints[i], i);
    if (pFrom.GetUKnotVector() && pTo.GetUKnotVector())
        std::copy_n(pFrom.GetUKnotVector(), std::min(pFrom.GetUKnotCount(), pTo.GetUKnotCount()), pTo.GetUKnotVector());
    if (pFrom.GetVKnotVector() && pTo.GetVKnotVector())
        std::copy_n(pFrom.GetVKnotVector(), std::min(pFrom.GetVKnotCount(), pTo.GetVKnotCount()), pTo.GetVKnotVector());
    pTo.SetStep(pFrom.GetUStep(), pFrom.GetVStep());
    pTo.SetApplyFlipLinks(pFlags.GetApplyFlipLinks());
    pTo.SetApplyFlipUV(pFlags.GetApplyFlipUV());
    pTo.CopyDeformers(&pFrom);
    pTo.CopyLayers(&pFrom);
    pTo.CopyPivot(&pFrom);
}
} // namespace

namespace EkzGeometryConverterImpl
{
// Used to discard a temporary or failed geometry without taking along what others still use. The
// geometry itself is destroyed unconditionally; a null one is ignored.
void DestroyWithDeformers(EkzGeometry* pGeometry)
{
    if (!pGeometry)
        return;
    // Leaves first, each only when its holder is all that uses it, so no destroy reaches an
    // object destroyed before.
    auto lDestroyIfOwned = [](EkzObject* pObject)
    {
        // One destination connection is the holder being taken apart; a second means another user,
        // and the object is left alone.
        if (pObject && pObject->RootProperty.GetDstObjectCount() <= 1)
            pObject->Destroy();
    };
    // Pointers are collected before anything is destroyed, because destroying an object can change
    // the counts and indices that the getters work with. Clusters, channels and target shapes are
    // gathered the same way.
    std::vector<EkzDeformer*> lDeformers;
    for (int d = 0; d < pGeometry->GetDeformerCount(); ++d)
        if (EkzDeformer* lDeformer = pGeometry->GetDeformer(d))
            lDeformers.push_back(lDeformer);
    for (EkzDeformer* lDeformer : lDeformers)
    {
        // A deformer with another user is skipped whole, so its clusters or channels also stay for
        // that user.
        if (lDeformer->RootProperty.GetDstObjectCount() > 1)
            continue;
        if (lDeformer->GetDeformerType() == EkzDeformer::eSkin)
        {
            EkzSkin* lSkin = static_cast<EkzSkin*>(lDeformer);
            std::vector<EkzCluster*> lClusters;
            for (int c = 0; c < lSkin->GetClusterCount(); ++c)
                if (EkzCluster* lCluster = lSkin->GetCluster(c))
                    lClusters.push_back(lCluster);
            for (EkzCluster* lCluster : lClusters)
                lDestroyIfOwned(lCluster);
        }
        else if (lDeformer->GetDeformerType() == EkzDeformer::eBlendShape)
        {
            EkzBlendShape* lShape = static_cast<EkzBlendShape*>(lDeformer);
            std::vector<EkzBlendShapeChannel*> lChannels;
            for (int c = 0; c < lShape->GetBlendShapeChannelCount(); ++c)
                if (EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel(c))
                    lChannels.push_back(lChannel);
            for (EkzBlendShapeChannel* lChannel : lChannels)
            {
                // As with a shared deformer, a shared channel keeps its target shapes.
                if (lChannel->RootProperty.GetDstObjectCount() > 1)
                    continue;
                std::vector<EkzShape*> lTargets;
                for (int k = 0; k < lChannel->GetTargetShapeCount(); ++k)
                    if (EkzShape* lTarget = lChannel->GetTargetShape(k))
                        lTargets.push_back(lTarget);
                for (EkzShape* lTarget : lTargets)
                    lDestroyIfOwned(lTarget);
                lChannel->Destroy();
            }
        }
        lDeformer->Destroy();
    }
    pGeometry->Destroy();
}
} // namespace EkzGeometryConverterImpl

EkzNurbs* EkzGeometryConverter::CreateNurbsFromPatch(EkzPatch* pPatch)
{
    return FromPatch<EkzNurbs>(mManager, pPatch);
}

EkzNurbsSurface* EkzGeometryConverter::CreateNurbsSurfaceFromPatch(EkzPatch* pPatch)
{
    return FromPatch<EkzNurbsSurface>(mManager, pPatch);
}

// FromPatch sets the weights of the surface's own points to 1.0 but does not touch those of the
// copied blend shapes, so these are corrected in a second step.
EkzNurbs* EkzGeometryConverter::ConvertPatchToNurbs(EkzPatch* pPatch)
{
    EkzNurbs* lNurbs = CreateNurbsFromPatch(pPatch);
    if (lNurbs)
        CheckForZeroWeightInShape(lNurbs);
    return lNurbs;
}

EkzNurbsSurface* EkzGeometryConverter::ConvertPatchToNurbsSurface(EkzPatch* pPatch)
{
    EkzNurbsSurface* lSurface = CreateNurbsSurfaceFromPatch(pPatch);
    if (lSurface)
        CheckForZeroWeightInShape(lSurface);
    return lSurface;
}

// Walks every target shape of the geometry's blend shapes and raises weights that are zero or
// negative to 1.0, in the points and in the normals of each layer: 0 and -0.5 become 1.0, while
// 0.25 stays. The geometry's own points are not looked at.
void EkzGeometryConverter::CheckForZeroWeightInShape(EkzGeometry* pGeometry)
{
    if (!pGeometry)
        return;
    for (int b = 0; b < pGeometry->GetDeformerCount(EkzDeformer::eBlendShape); ++b)
    {
        EkzBlendShape* lShape = static_cast<EkzBlendShape*>(pGeometry->GetDeformer(b, EkzDeformer::eBlendShape));
        for (int c = 0; lShape && c < lShape->GetBlendShapeChannelCount(); ++c)
        {
            EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel(c);
            for (int k = 0; lChannel && k < lChannel->GetTargetShapeCount(); ++k)
            {
                EkzShape* lTarget = lChannel->GetTargetShape(k);
                if (!lTarget)
                    continue;
                EkzVector4* lPoints = lTarget->GetControlPoints();
                for (int i = 0; lPoints && i < lTarget->GetControlPointsCount(); ++i)
                    if (lPoints[i][3] <= 0.0)
                        lPoints[i][3] = 1.0;
                for (int l = 0; l < lTarget->GetLayerCount(); ++l)
                {
                    EkzLayer* lLayer = lTarget->GetLayer(l);
                    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
                    if (!lNormals)
                        continue;
                    EkzLayerElementArrayTemplate<EkzVector4>& lArray = lNormals->GetDirectArray();
                    EkzVector4* lData = static_cast<EkzVector4*>(lArray.GetLocked(EkzLayerElementArray::eReadWriteLock));
                    if (!lData)
                        continue;
                    for (int i = 0; i < lArray.GetCount(); ++i)
                        if (lData[i][3] <= 0.0)
                            lData[i][3] = 1.0;
                    // Release takes the address of a void pointer, so the typed pointer is first
                    // copied into one.
                    void* lPointer = lData;
                    lArray.Release(&lPointer);
                }
            }
        }
    }
}

// Converts by way of a copy flipped in both directions, which is why the result is filled from
// lFlipped while its name and flip settings come from pNurbs. A geometry turned down by
// RefuseZeroWeights gives null.
EkzNurbsSurface* EkzGeometryConverter::ConvertNurbsToNurbsSurface(EkzNurbs* pNurbs)
{
    mStatus.Clear();
    if (!pNurbs || !mManager || RefuseZeroWeights(pNurbs))
        return nullptr;
    EkzNurbs* lFlipped = FlipNurbs(pNurbs, true, true);
    if (!lFlipped)
        return nullptr;
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mManager, pNurbs->GetName());
    if (lSurface)
        ConvertNurbs(*lSurface, *lFlipped, *pNurbs);
    // Runs also when no surface could be created. Any deformer that the new surface shares with
    // the flipped copy has more than one user and so survives.
    EkzGeometryConverterImpl::DestroyWithDeformers(lFlipped);
    return lSurface;
}

EkzNurbs* EkzGeometryConverter::ConvertNurbsSurfaceToNurbs(EkzNurbsSurface* pNurbs)
{
    mStatus.Clear();
    if (!pNurbs || !mManager || RefuseZeroWeights(pNurbs))
        return nullptr;
    EkzNurbs* lNurbs = EkzNurbs::Create(mManager, pNurbs->GetName());
    if (!lNurbs)
        return nullptr;
    // A surface whose normals are marked as flipped is converted as it stands; any other goes
    // through a temporary copy flipped in both directions, the counterpart of
    // ConvertNurbsToNurbsSurface.
    if (pNurbs->GetFlipNormals())
        ConvertNurbs(*lNurbs, *pNurbs, *pNurbs);
    else if (EkzNurbsSurface* lFlipped = FlipNurbsSurface(pNurbs, true, true))
    {
        ConvertNurbs(*lNurbs, *lFlipped, *pNurbs);
        EkzGeometryConverterImpl::DestroyWithDeformers(lFlipped);
    }
    EkzVector4* lPoints = lNurbs->GetControlPoints();
    for (int i = 0; lPoints && i < lNurbs->GetControlPointsCount(); ++i)
        lPoints[i][3] = 1.0;
    return lNurbs;
}

// Acts only when the node's current geometry is a patch; a null node, a node without geometry or
// another type returns false with nothing changed.
bool EkzGeometryConverter::ConvertPatchToNurbsInPlace(EkzNode* pNode)
{
    EkzGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
    if (!lGeometry || lGeometry->GetAttributeType() != EkzNodeAttribute::ePatch)
        return false;
    EkzNurbs* lNurbs = ConvertPatchToNurbs(pNode->GetPatch());
    if (!lNurbs)
        return false;
    // The shape curves are copied while the patch is still the node's geometry; after
    // ReplaceNodeAttribute lGeometry might no longer be usable.
    EkzGeometryConverterImpl::CopyShapeCurves(pNode->GetScene(), lGeometry, lNurbs);
    ReplaceNodeAttribute(pNode, lNurbs);
    return true;
}

bool EkzGeometryConverter::ConvertPatchToNurbsSurfaceInPlace(EkzNode* pNode)
{
    EkzGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
    if (!lGeometry || lGeometry->GetAttributeType() != EkzNodeAttribute::ePatch)
        return false;
    EkzNurbsSurface* lSurface = ConvertPatchToNurbsSurface(pNode->GetPatch());
    // Unlike the EkzNurbs variant, this hands node and surface to CopyAnimationCurves, whose
    // result becomes the return value. When the conversion gave null, the call is skipped and
    // false returned.
    return lSurface && CopyAnimationCurves(pNode, lSurface);
}

bool EkzGeometryConverter::ConvertNurbsToNurbsSurfaceInPlace(EkzNode* pNode)
{
    EkzGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
    if (!lGeometry || lGeometry->GetAttributeType() != EkzNodeAttribute::eNurbs)
        return false;
    // The conversion clears mStatus before it checks for zero weights, so after a false return the
    // status belongs to this attempt and not to an earlier one.
    EkzNurbsSurface* lSurface = ConvertNurbsToNurbsSurface(pNode->GetNurbs());
    return lSurface && CopyAnimationCurves(pNode, lSurface);
}
