/*
 * Builds and tests one trim loop out of the NURBS curves connected to the boundary's root
 * property. GetCurveCount and GetCurve read those connections afresh, so the connections are the
 * list of curves and their order is the order of the loop. The geometric tests work on control
 * points, not on evaluated curves: IsCounterClockwise takes the turn at one extreme point,
 * IsPointInControlHull counts crossings found by LineSegmentIntersect, and ComputePointInBoundary
 * uses that count to choose a side. None of these calls IsValid, so a caller that needs a closed
 * 2D loop asks for that first.
 */
#include "ekzsdk/scene/geometry/ekzboundary.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

EkzClassId EkzBoundary::ClassId;
const char* EkzBoundary::sOuterFlag = "OuterBoundary";

namespace
{
// An x difference up to this size makes a segment vertical, and its slope is then not computed.
const double kEpsilon = DBL_EPSILON;

// Takes the bounds in either order, ends included, since a segment may run right to left: 1 lies
// between 2 and 0.
bool Between(double pValue, double pA, double pB)
{
    return pValue >= std::min(pA, pB) && pValue <= std::max(pA, pB);
}

EkzVector4 Normalized(EkzVector4 pVector)
{
    pVector.Normalize();
    return pVector;
}
} // namespace

EkzBoundary::EkzBoundary(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzBoundary::~EkzBoundary() {}

EkzClassId EkzBoundary::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBoundary::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBoundary>(pManager, pName, pFrom);
}

EkzBoundary* EkzBoundary::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzBoundary*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzBoundary* EkzBoundary::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzBoundary*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzBoundary::ConstructProperties(bool pForceSet)
{
    EkzGeometry::ConstructProperties(pForceSet);
    OuterFlag.StaticInit(this, sOuterFlag, EkzBoolDT, false, pForceSet);
}

EkzNodeAttribute::EType EkzBoundary::GetAttributeType() const
{
    return eBoundary;
}

// Only the flag changes; the curves stay connected until ClearCurves.
void EkzBoundary::Reset()
{
    OuterFlag.Set(false);
}

// A null curve is ignored. The calls must follow the direction of the loop, because IsValid
// compares the end of one curve with the start of the next in connection order.
void EkzBoundary::AddCurve(EkzNurbsCurve* pCurve)
{
    if (pCurve)
        RootProperty.ConnectSrcObject(pCurve, EkzConnection::eNone);
}

int EkzBoundary::GetCurveCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzNurbsCurve::ClassId));
}

EkzNurbsCurve* EkzBoundary::GetCurve(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetCurveCount())
        return nullptr;
    // The index counts curves alone, because the criteria leave out sources of other classes.
    return static_cast<EkzNurbsCurve*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNurbsCurve::ClassId), pIndex));
}

const EkzNurbsCurve* EkzBoundary::GetCurve(int pIndex) const
{
    return const_cast<EkzBoundary*>(this)->GetCurve(pIndex);
}

void EkzBoundary::ClearCurves()
{
    // Downwards, so that a destroyed curve dropping out of the connections does not shift the
    // indices still to be visited.
    for (int i = GetCurveCount() - 1; i >= 0; --i)
    {
        if (EkzNurbsCurve* lCurve = GetCurve(i))
            lCurve->Destroy(false);
    }
}

// The clones go after the curves already held; nothing is cleared first.
void EkzBoundary::CopyCurves(const EkzBoundary& pOther)
{
    // The list first: cloning from this boundary itself must not meet its own clones.
    EkzArray<EkzObject*> lCurves;
    pOther.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzNurbsCurve::ClassId), lCurves);
    for (int i = 0; i < lCurves.GetCount(); ++i)
    {
        EkzObject* lClone = lCurves[i] ? lCurves[i]->Clone(eDeepClone, nullptr, nullptr) : nullptr;
        if (lClone && lClone->Is<EkzNurbsCurve>())
            AddCurve(static_cast<EkzNurbsCurve*>(lClone));
        else if (lClone)
            lClone->Destroy();
    }
}

EkzObject& EkzBoundary::Copy(const EkzObject& pObject)
{
    // Both tests come before the clearing: copying onto itself would otherwise destroy the
    // boundary's own curves, and a refused object must leave them in place.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    ClearCurves();
    EkzGeometry::Copy(pObject);
    return *this;
}

bool EkzBoundary::IsValid(bool pMustClosed)
{
    const int lCount = GetCurveCount();
    if (lCount == 0)
        return false;
    for (int i = 0; i < lCount; ++i)
    {
        const EkzNurbsCurve* lCurve = GetCurve(i);
        // A missing or non-2D curve fails here, so the later loops use GetCurve without testing
        // for null.
        if (!lCurve || lCurve->GetDimension() != EkzNurbsCurve::e2D)
            return false;
    }
    // A single curve closes on itself by its type, so pMustClosed makes no difference to it.
    if (lCount == 1)
        return GetCurve(0)->GetType() != EkzNurbsCurve::eOpen;
    for (int i = 0; i < lCount; ++i)
    {
        if (GetCurve(i)->GetType() != EkzNurbsCurve::eOpen)
            return false;
    }
    if (!pMustClosed)
        return true;
    // Each curve is compared with its successor and the last with the first: three curves give the
    // pairs 0-1, 1-2 and 2-0.
    for (int i = 0; i < lCount; ++i)
    {
        const EkzNurbsCurve* lCurve = GetCurve(i);
        const EkzNurbsCurve* lNext = GetCurve((i + 1) % lCount);
        // A clamped curve begins and ends on its outer control points. An unclamped one need not,
        // so a pair containing one cannot be judged from those points and is passed over.
        if (!lCurve->FullMultiplicity() || !lNext->FullMultiplicity())
            continue;
        // A clamped curve without points joins nothing.
        const int lLast = lCurve->GetControlPointsCount() - 1;
        if (lLast < 0 || lNext->GetControlPointsCount() < 1)
            return false;
        if (lCurve->GetControlPointAt(lLast).Compare(lNext->GetControlPointAt(0), 1e-6) != 0)
            return false;
    }
    return true;
}

// The turn at a point of greatest x gives the direction of the whole loop. For the square (0,0),
// (1,0), (1,1), (0,1) that point is (1,0); the previous one is (0,0), and the next skips (1,1) for
// (0,1). The cross product of (-1,0) and (-1,1) has z = -1, which is not above 0, so the answer is
// true.
bool EkzBoundary::IsCounterClockwise()
{
    const int lCurves = GetCurveCount();
    if (lCurves == 0)
        return false;
    EkzArray<EkzVector4> lPoints;
    int lMax = 0;
    for (int c = 0; c < lCurves; ++c)
    {
        const EkzNurbsCurve* lCurve = GetCurve(c);
        const EkzVector4* lCurvePoints = lCurve ? lCurve->GetControlPoints() : nullptr;
        for (int j = 0; lCurvePoints && j < lCurve->GetControlPointsCount(); ++j)
        {
            lPoints.Add(lCurvePoints[j]);
            if (lCurvePoints[j][0] > lPoints[lMax][0])
                lMax = lPoints.GetCount() - 1;
        }
    }
    const int lN = lPoints.GetCount();
    if (lN == 0)
        return false;
    const double lX = lPoints[lMax][0];
    int lPrev = lMax == 0 ? lN - 1 : lMax - 1;
    int lNext = lMax == lN - 1 ? 0 : lMax + 1;
    // Past the copies of the extreme point that joined curves share, and vertical runs through it.
    for (int i = 0; i < lN && lPoints[lPrev][0] == lX; ++i)
        lPrev = lPrev == 0 ? lN - 1 : lPrev - 1;
    for (int i = 0; i < lN && lPoints[lNext][0] == lX; ++i)
        lNext = lNext == lN - 1 ? 0 : lNext + 1;
    // Still on the same x after a full round: the loop has no width and so no direction.
    if (lPoints[lPrev][0] == lX && lPoints[lNext][0] == lX)
        return false;
    const EkzVector4 lCross = (lPoints[lPrev] - lPoints[lMax]).CrossProduct(lPoints[lNext] - lPoints[lMax]);
    return !(lCross[2] > 0.0);
}

bool EkzBoundary::LineSegmentIntersect(const EkzVector4& pStart1, const EkzVector4& pEnd1, const EkzVector4& pStart2,
                                       const EkzVector4& pEnd2) const
{
    const EkzVector4 lD1 = Normalized(pEnd1 - pStart1);
    EkzVector4 lD2 = Normalized(pEnd2 - pStart2);
    // Opposite directions are parallel too, so the second is turned round before the final
    // comparison. Parallel lines must leave here, since equal slopes would make the divisor lM1 -
    // lM2 zero.
    if (lD2.Compare(lD1, 1e-6) != 0)
        lD2 = -lD2;
    if (lD2.Compare(lD1, 1e-6) == 0)
        return false;

    double lX;
    double lY;
    if (std::fabs(pEnd1[0] - pStart1[0]) <= kEpsilon)
    {
        const double lM2 = (pEnd2[1] - pStart2[1]) / (pEnd2[0] - pStart2[0]);
        lX = pEnd1[0];
        lY = (pStart2[1] - lM2 * pStart2[0]) + lM2 * pEnd1[0];
    }
    else
    {
        const double lM1 = (pEnd1[1] - pStart1[1]) / (pEnd1[0] - pStart1[0]);
        const double lB1 = pStart1[1] - pStart1[0] * lM1;
        if (std::fabs(pEnd2[0] - pStart2[0]) <= kEpsilon)
        {
            lX = pEnd2[0];
            lY = lM1 * pEnd2[0] + lB1;
        }
        else
        {
            const double lM2 = (pEnd2[1] - pStart2[1]) / (pEnd2[0] - pStart2[0]);
            const double lB2 = pStart2[1] - lM2 * pStart2[0];
            // For (0,0)-(2,2) and (0,2)-(2,0) the slopes are 1 and -1 and the intercepts 0 and 2,
            // so lX = 2 / 2 = 1 and lY = -1 + 2 = 1.
            lX = (lB2 - lB1) / (lM1 - lM2);
            lY = lM2 * lX + lB2;
        }
    }
    // The lines meet somewhere, but the point counts only within both segments. Both axes are
    // tested because a vertical segment has a single x and is bounded by y alone.
    return Between(lX, pStart1[0], pEnd1[0]) && Between(lX, pStart2[0], pEnd2[0]) &&
           Between(lY, pStart1[1], pEnd1[1]) && Between(lY, pStart2[1], pEnd2[1]);
}

bool EkzBoundary::IsPointInControlHull(const EkzVector4& pPoint)
{
    int lCrossings = 0;
    const int lCurves = GetCurveCount();
    for (int c = 0; c < lCurves; ++c)
    {
        const EkzNurbsCurve* lCurve = GetCurve(c);
        const EkzVector4* lPoints = lCurve ? lCurve->GetControlPoints() : nullptr;
        const int lCount = lPoints ? lCurve->GetControlPointsCount() : 0;
        for (int j = 0; j + 1 < lCount; ++j)
        {
            const EkzVector4& lB = lPoints[j];
            const EkzVector4& lA = lPoints[j + 1];
            EkzVector4 lAbove = pPoint;
            // The upward ray ends one unit above the highest of the point and the edge's ends, so
            // it reaches past a crossing with this edge.
            lAbove[1] = std::max(std::max(pPoint[1], lA[1]), lB[1]) + 1.0;
            // An edge on the ray's own vertical line is parallel to it and gets no crossing from
            // LineSegmentIntersect; the second branch counts it when the point lies on the edge
            // itself.
            if (LineSegmentIntersect(pPoint, lAbove, lA, lB))
                ++lCrossings;
            else if (std::fabs(lA[0] - lB[0]) <= kEpsilon && std::fabs(lA[0] - pPoint[0]) <= kEpsilon &&
                     Between(pPoint[1], lA[1], lB[1]))
                ++lCrossings;
        }
    }
    return lCrossings % 2 == 1;
}

EkzVector4 EkzBoundary::ComputePointInBoundary()
{
    const int lCurves = GetCurveCount();
    const EkzNurbsCurve* lFirst = lCurves > 0 ? GetCurve(0) : nullptr;
    const EkzNurbsCurve* lLast = lCurves > 0 ? GetCurve(lCurves - 1) : nullptr;
    // The corner needs two points on each side of the loop's start.
    if (!lFirst || !lLast || lFirst->GetControlPointsCount() < 2 || lLast->GetControlPointsCount() < 2)
        return lFirst && lFirst->GetControlPointsCount() > 0 ? lFirst->GetControlPointAt(0) : EkzVector4();
    const EkzVector4 lStart = lFirst->GetControlPointAt(0);
    const int lLastIndex = lLast->GetControlPointsCount() - 1;
    const EkzVector4 lA = Normalized(lFirst->GetControlPointAt(1) - lStart);
    // Backwards along the last curve, so that lA and lB both point away from the corner and their
    // mean bisects it.
    EkzVector4 lB = Normalized(lLast->GetControlPointAt(lLastIndex - 1) - lLast->GetControlPointAt(lLastIndex));
    EkzVector4 lMiddle = (lA + lB) / 2.0;
    lMiddle[3] = 0.0;
    lMiddle.Normalize();
    if (lB.Compare(lA, 1e-6) != 0)
        lB = -lB;
    // Where the loop runs straight through its start, lA and lB cancel out and leave no bisector,
    // so a perpendicular is taken instead: lA = (1,0) gives (0,1).
    if (lB.Compare(lA, 1e-6) == 0)
    {
        if (std::fabs(lA[0]) <= kEpsilon)
        {
            lMiddle = EkzVector4(1.0, 0.0, 0.0, 0.0);
        }
        else
        {
            lMiddle[0] = -lA[1];
            lMiddle[1] = lA[0];
        }
    }
    const EkzVector4 lStep = lMiddle * 0.01;
    const EkzVector4 lInside = lStart + lStep;
    if (IsPointInControlHull(lInside))
        return lInside;
    // The first try fell outside the hull, so the same step to the other side is returned, without
    // another test.
    return lStart - lStep;
}
