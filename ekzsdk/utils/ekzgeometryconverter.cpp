#include "ekzsdk/utils/ekzgeometryconverter.h"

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
