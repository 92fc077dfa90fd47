/*
 * Groups the boundaries connected to a trimmed surface into regions, and passes control point
 * access on to the NURBS surface connected as a source. A region is no object of its own: mRegions
 * holds, for each region, the number of its last boundary among all connected boundaries, so a
 * region's start follows from the entry before it. AddBoundary extends this table, with mNewRegion
 * deciding whether a boundary opens a region or joins the last one. RebuildRegions derives the
 * table afresh from the connections and their outer flags. Boundary numbers rest on connection
 * order, so steps that add or destroy boundaries must keep to it.
 */
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"

EkzClassId EkzTrimNurbsSurface::ClassId;

EkzTrimNurbsSurface::EkzTrimNurbsSurface(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzTrimNurbsSurface::~EkzTrimNurbsSurface()
{
    mRegions.Clear();
}

EkzClassId EkzTrimNurbsSurface::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzTrimNurbsSurface::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzTrimNurbsSurface>(pManager, pName, pFrom);
}

EkzTrimNurbsSurface* EkzTrimNurbsSurface::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzTrimNurbsSurface*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzTrimNurbsSurface* EkzTrimNurbsSurface::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzTrimNurbsSurface*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzTrimNurbsSurface::GetAttributeType() const
{
    return eTrimNurbsSurface;
}

void EkzTrimNurbsSurface::Construct(const EkzObject* pFrom)
{
    EkzGeometry::Construct(pFrom);
    mFlipNormals = false;
    // The first boundary thus opens region 0 even without a call to BeginTrimRegion.
    mNewRegion = true;
    mRegions.Clear();
}

// ---------------------------------------------------------------------------------------------
// The surface.

void EkzTrimNurbsSurface::SetNurbsSurface(const EkzNurbsSurface* pNurbsSurface)
{
    const EkzCriteria lSurfaces = EkzCriteria::ObjectType(EkzNurbsSurface::ClassId);
    // Index 0 is queried again on each turn because a disconnect moves the remaining surfaces up.
    while (EkzObject* lSurface = RootProperty.GetSrcObject(lSurfaces, 0))
    {
        // A refused disconnect would return the same surface for ever, so the loop gives up.
        if (!RootProperty.DisconnectSrcObject(lSurface))
            break;
    }
    // Null only detaches. The former surface is disconnected, not destroyed.
    if (pNurbsSurface)
        RootProperty.ConnectSrcObject(const_cast<EkzNurbsSurface*>(pNurbsSurface), EkzConnection::eNone);
}

EkzNurbsSurface* EkzTrimNurbsSurface::GetNurbsSurface()
{
    return static_cast<EkzNurbsSurface*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNurbsSurface::ClassId), 0));
}

const EkzNurbsSurface* EkzTrimNurbsSurface::GetNurbsSurface() const
{
    return const_cast<EkzTrimNurbsSurface*>(this)->GetNurbsSurface();
}

int EkzTrimNurbsSurface::GetControlPointsCount() const
{
    const EkzNurbsSurface* lSurface = GetNurbsSurface();
    return lSurface ? lSurface->GetControlPointsCount() : 0;
}

EkzVector4* EkzTrimNurbsSurface::GetControlPoints(EkzStatus* pStatus) const
{
    // Cleared first, so that an earlier failure in the caller's status does not outlive a
    // successful call.
    if (pStatus)
        pStatus->Clear();
    const EkzNurbsSurface* lSurface = GetNurbsSurface();
    if (lSurface)
        return lSurface->GetControlPoints();
    if (pStatus)
        pStatus->SetCode(EkzStatus::eFailure);
    return nullptr;
}

void EkzTrimNurbsSurface::SetControlPointAt(const EkzVector4& pCtrlPoint, const EkzVector4& pNormal, int pIndex,
                                            bool)
{
    // The caller's last argument is ignored and the surface is handed false. Without a surface the
    // call does nothing.
    if (EkzNurbsSurface* lSurface = GetNurbsSurface())
        lSurface->SetControlPointAt(pCtrlPoint, pNormal, pIndex, false);
}

void EkzTrimNurbsSurface::SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex)
{
    // The base must be named here; an unqualified call would pick this same overload and recurse
    // without end.
    EkzGeometry::SetControlPointAt(pCtrlPoint, pIndex);
}

// ---------------------------------------------------------------------------------------------
// Regions.

int EkzTrimNurbsSurface::GetConnectedBoundaryCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzBoundary::ClassId));
}

EkzBoundary* EkzTrimNurbsSurface::BoundaryAt(int pNumber) const
{
    // The number counts through the boundaries of all regions, unlike the index GetBoundary takes,
    // which starts at 0 in each region.
    if (pNumber < 0 || pNumber >= GetConnectedBoundaryCount())
        return nullptr;
    return static_cast<EkzBoundary*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzBoundary::ClassId), pNumber));
}

void EkzTrimNurbsSurface::BeginTrimRegion()
{
    // Only the flag changes; the region enters the table with its first boundary. A begin and end
    // with nothing added between them leave no empty region.
    mNewRegion = true;
}

void EkzTrimNurbsSurface::EndTrimRegion()
{
    mNewRegion = true;
}

bool EkzTrimNurbsSurface::AddBoundary(EkzBoundary* pBoundary)
{
    // Checked before connecting, because the outer flag is written below and a boundary without
    // one must not stay connected.
    if (!pBoundary || !pBoundary->OuterFlag.IsValid())
        return false;
    if (!RootProperty.ConnectSrcObject(pBoundary, EkzConnection::eNone))
        return false;
    if (mRegions.GetCount() == 0 && !mNewRegion)
    {
        // No region to go into (a rebuild found no usable boundary): the boundary opens region
        // 0 and ends it, whatever its number.
        pBoundary->OuterFlag.Set(true);
        // The count already includes the new boundary, so one less is its number: after two
        // unusable boundaries the count is 3 and region 0 ends at 2.
        mRegions.Add(GetConnectedBoundaryCount() - 1);
        return true;
    }
    // The first boundary of a region is its outer one; those that follow are marked as not outer.
    pBoundary->OuterFlag.Set(mNewRegion);
    if (mNewRegion)
    {
        // A new region starts from the previous end, or -1, and the increment below counts its
        // first boundary in. With {2} in the table, a new region goes from {2, 2} to {2, 3}, and
        // one more boundary makes it {2, 4}.
        mRegions.Add(mRegions.GetCount() > 0 ? mRegions.GetLast() : -1);
        mNewRegion = false;
    }
    mRegions.SetLast(mRegions.GetLast() + 1);
    return true;
}

int EkzTrimNurbsSurface::GetTrimRegionCount() const
{
    return mRegions.GetCount();
}

int EkzTrimNurbsSurface::GetBoundaryCount(int pRegionIndex) const
{
    // The -1 tells a region that does not exist from one with a count of 0.
    if (pRegionIndex < 0 || pRegionIndex >= mRegions.GetCount())
        return -1;
    if (pRegionIndex == 0)
        return mRegions[0] + 1;
    // With {2, 4} region 0 has 2 + 1 = 3 boundaries and region 1 has 4 - 2 = 2.
    return mRegions[pRegionIndex] - mRegions[pRegionIndex - 1];
}

EkzBoundary* EkzTrimNurbsSurface::GetBoundary(int pIndex, int pRegionIndex)
{
    if (pRegionIndex < 0 || pRegionIndex >= mRegions.GetCount())
        return nullptr;
    // Turns the index within a region into a number over all boundaries: with {2, 4}, index 1 of
    // region 1 is 1 + 2 + 1 = 4. The sum is made in 64 bits because a large index could overflow
    // an int.
    const int64_t lNumber =
        pRegionIndex == 0 ? static_cast<int64_t>(pIndex) : static_cast<int64_t>(pIndex) + mRegions[pRegionIndex - 1] + 1;
    if (lNumber < 0 || lNumber > INT_MAX)
        return nullptr;
    return BoundaryAt(static_cast<int>(lNumber));
}

const EkzBoundary* EkzTrimNurbsSurface::GetBoundary(int pIndex, int pRegionIndex) const
{
    return const_cast<EkzTrimNurbsSurface*>(this)->GetBoundary(pIndex, pRegionIndex);
}

void EkzTrimNurbsSurface::RebuildRegions()
{
    // Only the table is rebuilt. mNewRegion stays as it was, which is how AddBoundary can meet an
    // empty table with no new region asked for.
    mRegions.Clear();
    const int lCount = GetConnectedBoundaryCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzBoundary* lBoundary = BoundaryAt(i);
        // A skipped boundary still uses up its number, so the entries stay in step with
        // BoundaryAt.
        if (!lBoundary || !lBoundary->OuterFlag.IsValid())
            continue;
        // The first usable boundary opens region 0, whatever its number; each region ends at
        // the number of its last boundary.
        if (mRegions.GetCount() == 0)
        {
            if (!lBoundary->OuterFlag.Get())
                lBoundary->OuterFlag.Set(true);
            mRegions.Add(i);
        }
        else if (lBoundary->OuterFlag.Get())
        {
            mRegions.Add(i);
        }
        else
        {
            // Moves the end of the open region on to this boundary: the flags outer, inner, inner,
            // outer give {2, 3}.
            mRegions.SetLast(i);
        }
    }
}

void EkzTrimNurbsSurface::CopyBoundaries(const EkzTrimNurbsSurface& pOther)
{
    // The regions' boundaries first: copying from this surface itself must not meet its own
    // clones.
    EkzArray<int> lRegionEnds;
    EkzArray<EkzBoundary*> lBoundaries;
    for (int r = 0; r < pOther.GetTrimRegionCount(); ++r)
    {
        for (int i = 0; i < pOther.GetBoundaryCount(r); ++i)
            lBoundaries.Add(const_cast<EkzBoundary*>(pOther.GetBoundary(i, r)));
        // This is one past the region's last boundary, unlike mRegions, which names the last
        // itself: regions of three and two boundaries give 3 and 5.
        lRegionEnds.Add(lBoundaries.GetCount());
    }
    int lNext = 0;
    for (int r = 0; r < lRegionEnds.GetCount(); ++r)
    {
        // Without this the first clone would join whatever region was left open before.
        mNewRegion = true;
        for (; lNext < lRegionEnds[r]; ++lNext)
        {
            EkzBoundary* lBoundary = lBoundaries[lNext];
            EkzObject* lClone = lBoundary ? lBoundary->Clone(eDeepClone, nullptr, nullptr) : nullptr;
            if (lClone && !lClone->Is<EkzBoundary>())
            {
                lClone->Destroy();
                lClone = nullptr;
            }
            // AddBoundary turns null away, so a failed clone drops that boundary and the loop
            // carries on.
            AddBoundary(static_cast<EkzBoundary*>(lClone));
        }
        // Ends the copied region, so that a boundary added later does not join it.
        mNewRegion = true;
    }
}

void EkzTrimNurbsSurface::ClearBoundaries()
{
    // Runs from the last boundary to the first, with {2, 4} from 4 down to 0. Destroying one
    // shifts the numbers after it, so going forward would skip some.
    for (int r = GetTrimRegionCount() - 1; r >= 0; --r)
    {
        // Entries naming boundaries that are not there are passed over.
        for (int i = GetBoundaryCount(r) - 1; i >= 0; --i)
        {
            if (EkzBoundary* lBoundary = GetBoundary(i, r))
                lBoundary->Destroy(false);
        }
    }
    mRegions.Clear();
}

bool EkzTrimNurbsSurface::IsValid(int pRegion, bool pMustClosed)
{
    const int lCount = GetBoundaryCount(pRegion);
    // Covers both the -1 of a region that does not exist and an empty region.
    if (lCount <= 0)
        return false;
    // Only the region's first boundary, the outer one, has its direction tested; the loop below
    // tests each boundary, this one included, for its own validity.
    EkzBoundary* lOuter = GetBoundary(0, pRegion);
    if (!lOuter || !lOuter->IsCounterClockwise())
        return false;
    for (int i = 0; i < lCount; ++i)
    {
        EkzBoundary* lBoundary = GetBoundary(i, pRegion);
        if (!lBoundary || !lBoundary->IsValid(pMustClosed))
            return false;
    }
    return GetNurbsSurface() != nullptr;
}

bool EkzTrimNurbsSurface::IsValid(bool pMustClosed)
{
    // A surface without regions passes, as there is none to fail.
    for (int r = 0; r < GetTrimRegionCount(); ++r)
    {
        if (!IsValid(r, pMustClosed))
            return false;
    }
    return true;
}

void EkzTrimNurbsSurface::Reset()
{
    mFlipNormals = false;
    mNewRegion = true;
    // The boundaries of the regions are destroyed, while the connected NURBS surface stays.
    ClearBoundaries();
}

EkzObject& EkzTrimNurbsSurface::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    const EkzTrimNurbsSurface& lSource = static_cast<const EkzTrimNurbsSurface&>(pObject);
    // Must come before ClearBoundaries, or copying a surface onto itself would destroy its own
    // boundaries.
    if (&lSource == this)
        return *this;
    ClearBoundaries();
    EkzGeometry::Copy(pObject);
    mFlipNormals = lSource.mFlipNormals;
    // Copies the table alone, not the boundaries it numbers. GetBoundary gives null for numbers
    // with no boundary connected here.
    mRegions = lSource.mRegions;
    mNewRegion = true;
    return *this;
}
