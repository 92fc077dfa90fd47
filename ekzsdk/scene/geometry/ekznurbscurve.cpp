/*
 * Keeps one NURBS curve: its order, form and knot vector here, its weighted points in the geometry
 * base. The knot vector is sized once, from the order in force at that moment, and is not resized
 * when the order or the points change. The structural questions therefore first compare its count
 * with what the formula now gives. Tessellation samples the curve into an array and turns the
 * samples into a line object.
 */
#include "ekzsdk/scene/geometry/ekznurbscurve.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekznurbsknots.h"

EkzClassId EkzNurbsCurve::ClassId;

EkzNurbsCurve::EkzNurbsCurve(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzNurbsCurve::~EkzNurbsCurve()
{
    mKnots.Clear();
}

EkzClassId EkzNurbsCurve::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNurbsCurve::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNurbsCurve>(pManager, pName, pFrom);
}

EkzNurbsCurve* EkzNurbsCurve::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzNurbsCurve*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzNurbsCurve* EkzNurbsCurve::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzNurbsCurve*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzNurbsCurve::GetAttributeType() const
{
    return eNurbsCurve;
}

void EkzNurbsCurve::Construct(const EkzObject* pFrom)
{
    EkzGeometry::Construct(pFrom);
    Reset();
}

void EkzNurbsCurve::Destruct(bool pRecursive)
{
    Reset();
    EkzGeometry::Destruct(pRecursive);
}

void EkzNurbsCurve::Reset()
{
    mIsRational = true;
    mKnots.Clear();
    mHasKnots = false;
    mType = eOpen;
    // No order yet. InitControlPoints would count with this -1, so 5 open points would get 4 knots
    // and 0 points would be refused.
    mOrder = -1;
    mDimension = e3D;
}

void EkzNurbsCurve::InitControlPoints(int pCount)
{
    EkzGeometry::InitControlPoints(pCount);
}

void EkzNurbsCurve::SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex)
{
    EkzGeometry::SetControlPointAt(pCtrlPoint, pIndex);
}

int64_t EkzNurbsCurve::FormulaKnotCount() const
{
    // Widened before the sum, because twice a large order would overflow an int.
    const int64_t lN = GetControlPointsCount();
    const int64_t lK = mOrder;
    // The curve numbers its forms differently from the surfaces, where 0 is periodic and 2 open,
    // so SurfaceKnotCount cannot take mType as it is. Forms off the list count as open.
    switch (mType)
    {
    case eClosed: return lN + lK + 1;
    case ePeriodic: return lN + 2 * lK - 1;
    default: return lN + lK;
    }
}

void EkzNurbsCurve::InitControlPoints(int pCount, EType pType)
{
    if (pCount < 0)
        return;
    const int64_t lN = pCount;
    const int64_t lK = mOrder;
    // The same formula as FormulaKnotCount, but on the arguments, since the members must stay
    // untouched if the count is refused; change both together. For 5 points of order 4 it gives 9
    // open, 10 closed and 12 periodic.
    const int64_t lKnots = pType == eClosed ? lN + lK + 1 : (pType == ePeriodic ? lN + 2 * lK - 1 : lN + lK);
    if (!EkzNurbsKnots::FitsInt(lKnots))
        return;
    mType = pType;
    EkzGeometry::InitControlPoints(pCount);
    EkzNurbsKnots::MakeKnots(mKnots, mHasKnots, lKnots);
}

int EkzNurbsCurve::GetKnotCount() const
{
    if (mHasKnots)
        return mKnots.GetCount();
    const int64_t lCount = FormulaKnotCount();
    // Without a vector the formula's result can lie outside an int, so it is held at the nearest
    // limit.
    return lCount > INT_MAX ? INT_MAX : (lCount < INT_MIN ? INT_MIN : static_cast<int>(lCount));
}

double* EkzNurbsCurve::GetKnotVector() const
{
    return mKnots.GetArray();
}

bool EkzNurbsCurve::KnotsFit() const
{
    return mHasKnots && FormulaKnotCount() == mKnots.GetCount();
}

int EkzNurbsCurve::GetSpanCount() const
{
    const int lN = GetControlPointsCount();
    if (lN == 0)
        return -1;
    // Five points of order 4 give 2 spans open, 3 closed and 5 periodic. An order well above the
    // point count makes the open and closed results zero or negative.
    switch (mType)
    {
    case eClosed: return lN - mOrder + 2;
    case ePeriodic: return lN;
    default: return lN - mOrder + 1;
    }
}

bool EkzNurbsCurve::IsRational()
{
    return EkzNurbsKnots::HasRationalWeight(GetControlPoints(), GetControlPointsCount());
}

bool EkzNurbsCurve::FullMultiplicity() const
{
    const int lKnots = GetKnotCount();
    // An order above the knot count would make the index of the end run negative.
    if (mOrder <= 0 || lKnots <= 0 || !KnotsFit() || mOrder > lKnots)
        return false;
    const double* lU = mKnots.GetArray();
    // Compares the first and the last order knots, each run with its own first value and by exact
    // equality. With order 4, the knots 0 0 0 0 1 1 1 1 pass: 1 to 3 match 0, and 5 to 7 match 4.
    for (int i = 1; i < mOrder; ++i)
    {
        if (lU[i] != lU[0] || lU[lKnots - mOrder + i] != lU[lKnots - mOrder])
            return false;
    }
    return true;
}

bool EkzNurbsCurve::IsBezier() const
{
    const int lP = mOrder - 1;
    // A degree below 1 also has to leave here, because the remainder below divides by it.
    if (lP < 1 || !KnotsFit())
        return false;
    const int lKnots = mKnots.GetCount();
    if ((lKnots - 2) % lP != 0)
        return false;
    const double* lU = mKnots.GetArray();
    // Leaves out the first and last knot and wants the rest in equal runs of the degree. With
    // order 4 and 8 knots, (8 - 2) % 3 is 0 and the runs are 1 to 3 and 4 to 6. At order 2 each
    // run is a single knot, so nothing is compared.
    for (int g = 1; g < lKnots - 1; g += lP)
    {
        for (int i = g + 1; i < g + lP && i < lKnots; ++i)
        {
            if (lU[i] != lU[g])
                return false;
        }
    }
    return true;
}

EkzLine* EkzNurbsCurve::TessellateCurve(int pResolution, EkzStatus* pStatus)
{
    EkzArray<EkzVector4> lSamples;
    const int lCount = TessellateCurve(lSamples, pResolution, pStatus);
    // Tested before the line is created, so a curve that yields no samples leaves no empty line
    // behind.
    if (lCount == 0)
        return nullptr;
    EkzLine* lLine = EkzLine::Create(GetEkzManager(), GetName());
    if (!lLine)
        return nullptr;
    lLine->InitControlPoints(lCount);
    lLine->SetIndexArraySize(lCount);
    for (int i = 0; i < lCount; ++i)
    {
        lLine->SetControlPointAt(lSamples[i], i);
        // Index i names point i, so the line runs through the samples in order; the end point
        // after the loop closes them into one segment.
        lLine->SetPointIndexAt(i, i, false);
    }
    lLine->AddEndPoint(lCount - 1);
    return lLine;
}

EkzObject& EkzNurbsCurve::Copy(const EkzObject& pObject)
{
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzNurbsCurve& lSource = static_cast<const EkzNurbsCurve&>(pObject);
    Reset();
    // The order goes first, because InitControlPoints sizes the knots from it.
    mOrder = lSource.mOrder;
    mDimension = lSource.mDimension;
    InitControlPoints(lSource.GetControlPointsCount(), lSource.mType);
    // Set again because the call above may refuse: an empty source with order -1 asks for -1
    // knots, and its form would be lost.
    mType = lSource.mType;
    // The knot vector as the source holds it, whatever count it was made for.
    mKnots = lSource.mKnots;
    mHasKnots = lSource.mHasKnots;
    EkzGeometry::Copy(pObject);
    return *this;
}
