/*
 * Keeps a two-direction NURBS surface whose knot vectors carry spare values and whose rows and
 * columns carry multiplicities. Most of the arithmetic sits in the two Direction members; this
 * class keeps them in step with the control points held by the geometry base. Orders have to be
 * set before the U by V InitControlPoints, because they decide the knot counts. Changing an order
 * later leaves the vectors at their old size.
 */
#include "ekzsdk/scene/geometry/ekznurbs.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzNurbs::ClassId;

EkzNurbs::EkzNurbs(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzNurbs::~EkzNurbs() {}

EkzClassId EkzNurbs::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNurbs::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNurbs>(pManager, pName, pFrom);
}

EkzNurbs* EkzNurbs::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzNurbs*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzNurbs* EkzNurbs::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzNurbs*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzNurbs::GetAttributeType() const
{
    return eNurbs;
}

void EkzNurbs::Construct(const EkzObject* pFrom)
{
    EkzGeometry::Construct(pFrom);
    // Runs for a clone too: pFrom goes to the base alone, so this class's own fields start from
    // the defaults either way.
    Reset();
}

void EkzNurbs::Destruct(bool pRecursive)
{
    Reset();
    EkzGeometry::Destruct(pRecursive);
}

void EkzNurbs::Reset()
{
    mU.Reset();
    mV.Reset();
    mUMultiplicity.Clear();
    mVMultiplicity.Clear();
    mSurfaceMode = eHigh;
    mApplyFlipUV = false;
    mApplyFlipLinks = false;
}

void EkzNurbs::SetOrder(unsigned int pUOrder, unsigned int pVOrder)
{
    mU.SetOrder(pUOrder);
    mV.SetOrder(pVOrder);
}

void EkzNurbs::SetStep(int pUStep, int pVStep)
{
    mU.mStep = pUStep;
    mV.mStep = pVStep;
}

void EkzNurbs::InitControlPoints(int pCount)
{
    EkzGeometry::InitControlPoints(pCount);
}

void EkzNurbs::SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex)
{
    EkzGeometry::SetControlPointAt(pCtrlPoint, pIndex);
}

void EkzNurbs::InitControlPoints(int pUCount, EType pUType, int pVCount, EType pVType)
{
    // Checked before anything is written, so a refusal leaves points and knots as they were. Five
    // open points of order 4 need 5 + 4 = 9 knots, 11 with the spares; with the order still 0 they
    // would get only 5 and the spares.
    if (!EkzNurbsKnots::CanMakeGrid(mU, pUCount, pUType, mV, pVCount, pVType, kSpareKnots))
        return;
    // The product fits an int, since CanMakeGrid has tested it in 64 bits.
    EkzGeometry::InitControlPoints(pUCount * pVCount);
    mU.Make(pUCount, pUType, kSpareKnots);
    mV.Make(pVCount, pVType, kSpareKnots);
    mUMultiplicity.Clear();
    mVMultiplicity.Clear();
    mUMultiplicity.Resize(pUCount);
    mVMultiplicity.Resize(pVCount);
    for (int i = 0; i < pUCount; ++i)
        mUMultiplicity[i] = 1;
    for (int i = 0; i < pVCount; ++i)
        mVMultiplicity[i] = 1;
}

int EkzNurbs::GetUSpanCount() const
{
    // The total only tells whether there are points at all, -1 if not. The spans come from this
    // direction: 5 open points of order 4 give 5 - 4 + 1 = 2.
    return mU.SpanCount(GetControlPointsCount());
}

int EkzNurbs::GetVSpanCount() const
{
    return mV.SpanCount(GetControlPointsCount());
}

EkzObject& EkzNurbs::Copy(const EkzObject& pObject)
{
    // Copying onto itself has to stop here, or the Reset below would clear the source before it is
    // read.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzNurbs& lSource = static_cast<const EkzNurbs&>(pObject);
    Reset();
    mApplyFlipUV = lSource.mApplyFlipUV;
    mApplyFlipLinks = lSource.mApplyFlipLinks;
    mSurfaceMode = lSource.mSurfaceMode;
    // Orders, steps, counts, forms and the knot vectors as the source holds them, whatever
    // counts they were made for; the points follow with the geometry.
    mU = lSource.mU;
    mV = lSource.mV;
    mUMultiplicity = lSource.mUMultiplicity;
    mVMultiplicity = lSource.mVMultiplicity;
    EkzGeometry::Copy(pObject);
    return *this;
}
