/*
 * Keeps a two-direction NURBS surface and the curves that lie on it. Orders, counts, forms and
 * knots live in two Direction members, and the points in the geometry base. The curves are nodes
 * connected as sources of the root property, so their number and order are read from the
 * connections and not stored here. Orders have to be set before the U by V InitControlPoints,
 * which sizes the knot vectors from them.
 */
#include "ekzsdk/scene/geometry/ekznurbssurface.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekznode.h"

EkzClassId EkzNurbsSurface::ClassId;

EkzNurbsSurface::EkzNurbsSurface(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzNurbsSurface::~EkzNurbsSurface() {}

EkzClassId EkzNurbsSurface::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNurbsSurface::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNurbsSurface>(pManager, pName, pFrom);
}

EkzNurbsSurface* EkzNurbsSurface::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzNurbsSurface*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzNurbsSurface* EkzNurbsSurface::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzNurbsSurface*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzNurbsSurface::GetAttributeType() const
{
    return eNurbsSurface;
}

void EkzNurbsSurface::Construct(const EkzObject* pFrom)
{
    EkzGeometry::Construct(pFrom);
    Reset();
}

void EkzNurbsSurface::Destruct(bool pRecursive)
{
    Reset();
    EkzGeometry::Destruct(pRecursive);
}

// Touches the surface's own fields only. The connected curves stay, which is why Copy takes them
// off itself.
void EkzNurbsSurface::Reset()
{
    mU.Reset();
    mV.Reset();
    mSurfaceMode = eHigh;
    mApplyFlipUV = false;
    mApplyFlipLinks = false;
    mFlipNormals = false;
}

void EkzNurbsSurface::SetOrder(unsigned int pUOrder, unsigned int pVOrder)
{
    mU.SetOrder(pUOrder);
    mV.SetOrder(pVOrder);
}

void EkzNurbsSurface::SetStep(int pUStep, int pVStep)
{
    mU.mStep = pUStep;
    mV.mStep = pVStep;
}

void EkzNurbsSurface::InitControlPoints(int pCount)
{
    EkzGeometry::InitControlPoints(pCount);
}

void EkzNurbsSurface::InitControlPoints(int pUCount, EType pUType, int pVCount, EType pVType)
{
    // Both directions are tested before either changes, so one bad count cannot leave U rebuilt
    // and V old. No spare values are asked for: 4 open points of order 3 get exactly 7 knots.
    if (!EkzNurbsKnots::CanMakeGrid(mU, pUCount, pUType, mV, pVCount, pVType, 0))
        return;
    EkzGeometry::InitControlPoints(pUCount * pVCount);
    mU.Make(pUCount, pUType, 0);
    mV.Make(pVCount, pVType, 0);
}

int EkzNurbsSurface::GetUSpanCount() const
{
    return mU.SpanCount(GetControlPointsCount());
}

int EkzNurbsSurface::GetVSpanCount() const
{
    return mV.SpanCount(GetControlPointsCount());
}

bool EkzNurbsSurface::IsRational() const
{
    // A weight within 1e-6 of 1 counts as 1, and a surface without points is not rational.
    return EkzNurbsKnots::HasRationalWeight(GetControlPoints(), GetControlPointsCount());
}

bool EkzNurbsSurface::IsValidKnots() const
{
    // False as well when a vector was never made or no longer has the count its order calls for.
    // At order 3 the knots 0 0 0 1 1 1 pass, while a fourth 0 in a row would be one repeat too
    // many.
    return mU.ValidKnots(0) && mV.ValidKnots(0);
}

void EkzNurbsSurface::AddCurveOnSurface(EkzNode* pCurve)
{
    // A null or a curve already on the surface is ignored, so no curve is counted twice.
    if (pCurve && !RootProperty.IsConnectedSrcObject(pCurve))
        RootProperty.ConnectSrcObject(pCurve, EkzConnection::eNone);
}

bool EkzNurbsSurface::RemoveCurveOnSurface(EkzNode* pCurve)
{
    return pCurve && RootProperty.DisconnectSrcObject(pCurve);
}

int EkzNurbsSurface::GetCurveOnSurfaceCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzNode::ClassId));
}

EkzNode* EkzNurbsSurface::GetCurveOnSurface(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetCurveOnSurfaceCount())
        return nullptr;
    // The cast relies on the criteria, which ask for node objects; the count above uses the same
    // ones, so both see the same list.
    return static_cast<EkzNode*>(RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNode::ClassId), pIndex));
}

const EkzNode* EkzNurbsSurface::GetCurveOnSurface(int pIndex) const
{
    // The const is cast away only to share the range check and lookup of the other overload; the
    // result goes out const again.
    return const_cast<EkzNurbsSurface*>(this)->GetCurveOnSurface(pIndex);
}

EkzObject& EkzNurbsSurface::Copy(const EkzObject& pObject)
{
    // Copying onto itself would reset the fields and disconnect the curves before they could be
    // read.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzNurbsSurface& lSource = static_cast<const EkzNurbsSurface&>(pObject);
    Reset();
    mApplyFlipUV = lSource.mApplyFlipUV;
    mApplyFlipLinks = lSource.mApplyFlipLinks;
    mSurfaceMode = lSource.mSurfaceMode;
    // Orders, steps, counts, forms and the knot vectors as the source holds them, whatever
    // counts they were made for; the points follow with the geometry.
    mU = lSource.mU;
    mV = lSource.mV;
    mFlipNormals = lSource.mFlipNormals;

    while (GetCurveOnSurfaceCount() > 0)
    {
        // Takes index 0 each time, because the list shrinks as curves leave. A removal that fails
        // ends the loop, which would otherwise try the same curve forever.
        if (!RemoveCurveOnSurface(GetCurveOnSurface(0)))
            break;
    }
    const int lCurves = lSource.GetCurveOnSurfaceCount();
    for (int i = 0; i < lCurves; ++i)
    {
        const EkzNode* lCurve = lSource.GetCurveOnSurface(i);
        // Each curve is cloned, so this surface gets its own nodes instead of sharing the
        // source's.
        EkzObject* lClone = lCurve ? lCurve->Clone(eDeepClone, nullptr, nullptr) : nullptr;
        if (lClone && lClone->Is<EkzNode>())
            AddCurveOnSurface(static_cast<EkzNode*>(lClone));
        else if (lClone)
            lClone->Destroy();
    }
    EkzGeometry::Copy(pObject);
    return *this;
}
