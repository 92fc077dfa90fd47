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
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"

#include <algorithm>
#include <vector>

namespace
{
// Copies the grid of pFrom into pTo with U and V traded. pTo's counts are already swapped.
template <class Surface> void TransposeInto(const Surface& pFrom, Surface& pTo)
{
    const int lU = pFrom.GetUCount();
    const int lV = pFrom.GetVCount();
    const EkzVector4* lPoints = pFrom.GetControlPoints();
    if (!lPoints || pTo.GetControlPointsCount() != lU * lV)
        return;
    for (int v = 0; v < lV; ++v)
        for (int u = 0; u < lU; ++u)
            pTo.SetControlPointAt(lPoints[v * lU + u], u * lV + v);
}

template <class Surface> void CopyKnots(const Surface& pFrom, Surface& pTo)
{
    if (pFrom.GetVKnotVector() && pTo.GetUKnotVector())
        std::copy_n(pFrom.GetVKnotVector(), std::min(pFrom.GetVKnotCount(), pTo.GetUKnotCount()),
                    pTo.GetUKnotVector());
    if (pFrom.GetUKnotVector() && pTo.GetVKnotVector())
        std::copy_n(pFrom.GetUKnotVector(), std::min(pFrom.GetUKnotCount(), pTo.GetVKnotCount()),
                    pTo.GetVKnotVector());
}

template <class Surface> Surface* MakeFlipped(EkzManager* pManager, Surface* pSurface, bool pSwapUV)
{
    if (!pManager || !pSurface)
        return nullptr;
    Surface* lCopy = Surface::Create(pManager, pSurface->GetName());
    if (!lCopy)
        return nullptr;
    lCopy->Copy(*pSurface);
    // The copy is what gets written: it carries no request to flip again.
    lCopy->SetApplyFlipUV(false);
    lCopy->SetApplyFlipLinks(false);
    if (!pSwapUV)
        return lCopy;
    // Knot counts follow the orders: the orders go first.
    lCopy->SetOrder(pSurface->GetVOrder(), pSurface->GetUOrder());
    lCopy->InitControlPoints(pSurface->GetVCount(), pSurface->GetNurbsVType(), pSurface->GetUCount(),
                             pSurface->GetNurbsUType());
    lCopy->SetStep(pSurface->GetVStep(), pSurface->GetUStep());
    TransposeInto(*pSurface, *lCopy);
    CopyKnots(*pSurface, *lCopy);
    return lCopy;
}
} // namespace

EkzNurbs* EkzGeometryConverter::FlipNurbs(EkzNurbs* pNurbs, bool pSwapUV, bool)
{
    EkzNurbs* lCopy = MakeFlipped(mManager, pNurbs, pSwapUV);
    if (lCopy && pSwapUV)
    {
        int* lTo = lCopy->GetUMultiplicityVector();
        const int* lFrom = pNurbs->GetVMultiplicityVector();
        if (lTo && lFrom)
            std::copy_n(lFrom, std::min(pNurbs->GetVCount(), lCopy->GetUCount()), lTo);
        lTo = lCopy->GetVMultiplicityVector();
        lFrom = pNurbs->GetUMultiplicityVector();
        if (lTo && lFrom)
            std::copy_n(lFrom, std::min(pNurbs->GetUCount(), lCopy->GetVCount()), lTo);
    }
    return lCopy;
}

EkzNurbsSurface* EkzGeometryConverter::FlipNurbsSurface(EkzNurbsSurface* pNurbs, bool pSwapUV, bool)
{
    return MakeFlipped(mManager, pNurbs, pSwapUV);
}

bool EkzGeometryConverter::ConvertNurbsSurfaceToNurbsInPlace(EkzNode* pNode)
{
    EkzNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
    if (!mManager || !lAttribute || lAttribute->GetAttributeType() != EkzNodeAttribute::eNurbsSurface)
        return false;
    EkzNurbsSurface* lSurface = static_cast<EkzNurbsSurface*>(lAttribute);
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
        if (lOwner && !lOwner->Is<EkzNode>())
            lOwner->RootProperty.ConnectSrcObject(lNurbs);
    }
    EkzNodeAttribute* lFormer = pNode->SetNodeAttribute(lNurbs);
    if (lFormer == lSurface && lSurface->GetNodeCount() == 0)
        lSurface->Destroy();
    return true;
}

bool EkzGeometryConverter::mValidateTriangulation = true;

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
        lWrite(lBase, lFront, lBack);
        if (lFront + 1 > lBack - 1 || lWritten >= lTotal)
            return;
        lWrite(lFront, lFront + 1, lBack);
        if (lWritten >= lTotal)
            return;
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

void EkzGeometryConverter::InitializeWeightInNormals(EkzLayerContainer* pContainer)
{
    EkzLayer* lLayer = pContainer ? pContainer->GetLayer(0, EkzLayerElement::eNormal) : nullptr;
    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals)
        return;
    EkzLayerElementArrayTemplate<EkzVector4>& lArray = lNormals->GetDirectArray();
    EkzVector4* lData = static_cast<EkzVector4*>(lArray.GetLocked(EkzLayerElementArray::eReadWriteLock));
    if (!lData)
        return;
    for (int i = 0; i < lArray.GetCount(); ++i)
        lData[i][3] = 1.0;
    void* lPointer = lData;
    lArray.Release(&lPointer);
}

namespace EkzGeometryConverterImpl
{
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

void DestroyShapes(EkzGeometry* pGeometry, bool pDestroyCurves)
{
    if (!pGeometry)
        return;
    const EkzCriteria lCurveNodes = EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId);
    // Each destroy takes the object out of its holder; one that stays would loop forever.
    EkzObject* lLastShape = nullptr;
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
                    std::vector<EkzAnimCurve*> lCurves;
                    for (int k = 0; k < lNode->GetCurveCount(c); ++k)
                        if (EkzAnimCurve* lCurve = lNode->GetCurve(c, static_cast<unsigned int>(k)))
                            lCurves.push_back(lCurve);
                    for (EkzAnimCurve* lCurve : lCurves)
                    {
                        lNode->DisconnectFromChannel(lCurve, c);
                        if (pDestroyCurves && lCurve->RootProperty.GetSrcObjectCount() == 0 &&
                            lCurve->RootProperty.GetDstObjectCount() <= 1)
                            lCurve->Destroy();
                    }
                }
                lNode->Destroy();
            }
            lChannel->Destroy();
        }
        if (lShape->GetBlendShapeChannelCount() == 0)
            lShape->Destroy();
        else
            break;
    }
}
} // namespace EkzGeometryConverterImpl
