/*
 * Manages the deformers, weighted maps and pivot of a geometry. Deformers and maps are not stored
 * in members but found among the connections of RootProperty, so their indices follow the
 * connections and shift when one is removed. The pivot is a separate allocation owned by the
 * geometry, and a null pointer stands for the identity. Copy and Clone both carry pivot and
 * deformers, but by different routes: Copy replaces the deformers through CopyDeformers, while a
 * deep clone attaches its own sub-clones.
 */
#include "ekzsdk/scene/geometry/ekzgeometry.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/internal/ekzdeformerhelpers.h"

EkzClassId EkzGeometry::ClassId;

EkzGeometry::EkzGeometry(EkzManager& pManager, const char* pName) : EkzGeometryBase(pManager, pName) {}

EkzGeometry::~EkzGeometry()
{
    FreePivot();
}

EkzClassId EkzGeometry::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGeometry::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGeometry>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzGeometry* EkzGeometry::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzGeometry*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzGeometry* EkzGeometry::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzGeometry*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzGeometry::GetAttributeType() const
{
    return eUnknown;
}

void EkzGeometry::Construct(const EkzObject* pFrom)
{
    EkzGeometryBase::Construct(pFrom);
    FreePivot();
}

void EkzGeometry::Destruct(bool pRecursive)
{
    FreePivot();
    EkzGeometryBase::Destruct(pRecursive);
}

// Nulling the pointer lets Construct, Destruct and the destructor each call this without deleting
// the same matrix twice. It also puts the geometry back in the state that GetPivot reads as the
// identity.
void EkzGeometry::FreePivot()
{
    EkzDelete(mPivot);
    mPivot = nullptr;
}

void EkzGeometry::SetDocument(EkzDocument* pDocument)
{
    // Every node that instances the geometry passes its document on when it attaches: one the
    // geometry is in already is found among its links at once, not by listing them by class.
    if (pDocument && RootProperty.IsConnectedDstObject(pDocument))
        return;
    EkzDocument* lCurrent = GetDocument();
    if (pDocument == lCurrent)
        return;
    // A geometry that is in one document ignores a request to join another, without reporting it.
    // What gets past here is joining a first document, or leaving the current one with null.
    if (lCurrent && pDocument)
        return;
    EkzGeometryBase::SetDocument(pDocument);
}

int EkzGeometry::AddDeformer(EkzDeformer* pDeformer)
{
    if (!pDeformer)
        return -1;
    // The count before connecting is the position the new deformer takes at the end: with two
    // attached, the third gets index 2.
    const int lIndex = GetDeformerCount();
    return RootProperty.ConnectSrcObject(pDeformer) ? lIndex : -1;
}

int EkzGeometry::GetDeformerCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzDeformer::ClassId));
}

EkzDeformer* EkzGeometry::GetDeformer(int pIndex, EkzStatus* pStatus) const
{
    if (pStatus)
        pStatus->Clear();
    // This check is what lets DeformerAt go without one; callers that loop up to the count use
    // DeformerAt directly.
    if (pIndex < 0 || pIndex >= GetDeformerCount())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
        return nullptr;
    }
    return DeformerAt(pIndex);
}

EkzDeformer* EkzGeometry::DeformerAt(int pIndex) const
{
    return static_cast<EkzDeformer*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzDeformer::ClassId), pIndex));
}

int EkzGeometry::GetDeformerCount(EkzDeformer::EDeformerType pType) const
{
    if (pType == EkzDeformer::eUnknown)
        return GetDeformerCount();
    const int lCount = GetDeformerCount();
    int lTyped = 0;
    for (int i = 0; i < lCount; ++i)
    {
        EkzDeformer* lDeformer = DeformerAt(i);
        if (lDeformer && lDeformer->GetDeformerType() == pType)
            ++lTyped;
    }
    return lTyped;
}

// Counts matching deformers until it reaches pIndex. With a skin, a blend shape and another skin
// attached, index 1 of eSkin passes the first skin, skips the blend shape and returns the third
// deformer.
EkzDeformer* EkzGeometry::GetDeformer(int pIndex, EkzDeformer::EDeformerType pType, EkzStatus* pStatus) const
{
    if (pType == EkzDeformer::eUnknown)
        return GetDeformer(pIndex, pStatus);
    const int lCount = GetDeformerCount();
    int lTyped = 0;
    for (int i = 0; i < lCount; ++i)
    {
        EkzDeformer* lDeformer = DeformerAt(i);
        if (!lDeformer || lDeformer->GetDeformerType() != pType)
            continue;
        if (lTyped == pIndex)
        {
            if (pStatus)
                pStatus->Clear();
            return lDeformer;
        }
        ++lTyped;
    }
    // Reached for an index past the last match and also for a negative one, since lTyped starts at
    // 0 and only grows. The code here is eFailure, whereas the untyped overload reports
    // eIndexOutOfRange.
    if (pStatus)
        pStatus->SetCode(EkzStatus::eFailure, "Cannot retrieve deformer");
    return nullptr;
}

// Later deformers move down by one, so a caller removing several should go from the last index
// down or keep removing index 0. The caller then decides what becomes of the returned object.
EkzDeformer* EkzGeometry::RemoveDeformer(int pIndex, EkzStatus* pStatus)
{
    EkzDeformer* lDeformer = GetDeformer(pIndex, pStatus);
    if (lDeformer)
        RootProperty.DisconnectSrcObject(lDeformer);
    return lDeformer;
}

void EkzGeometry::CopyDeformers(const EkzGeometry* pGeometry)
{
    // From itself: its own deformers are what it should end with.
    if (pGeometry == this)
        return;
    // Index 0 is removed each time because the rest move down. Stopping when nothing comes back
    // keeps the loop from running forever if the count stays above zero.
    while (GetDeformerCount() > 0)
    {
        EkzDeformer* lDeformer = RemoveDeformer(0);
        if (!lDeformer)
            break;
        lDeformer->Destroy();
    }
    // A null source therefore leaves the geometry with no deformers, since its own are already
    // destroyed.
    if (!pGeometry)
        return;
    const int lCount = pGeometry->GetDeformerCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzDeformer* lDeformer = pGeometry->DeformerAt(i);
        // Cloned with neither a container nor a set; AddDeformer makes the connection to this
        // geometry. A clone that fails is passed over, so the result can have fewer deformers than
        // the source.
        EkzObject* lClone = lDeformer ? lDeformer->Clone(eDeepClone, nullptr, nullptr) : nullptr;
        if (lClone && lClone->Is<EkzDeformer>())
            AddDeformer(static_cast<EkzDeformer*>(lClone));
    }
}

EkzGeometryWeightedMap* EkzGeometry::GetSourceGeometryWeightedMap()
{
    return static_cast<EkzGeometryWeightedMap*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzGeometryWeightedMap::ClassId), 0));
}

int EkzGeometry::GetDestinationGeometryWeightedMapCount()
{
    return RootProperty.GetDstObjectCount(EkzCriteria::ObjectType(EkzGeometryWeightedMap::ClassId));
}

EkzGeometryWeightedMap* EkzGeometry::GetDestinationGeometryWeightedMap(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetDestinationGeometryWeightedMapCount())
        return nullptr;
    return static_cast<EkzGeometryWeightedMap*>(
        RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzGeometryWeightedMap::ClassId), pIndex));
}

EkzAMatrix& EkzGeometry::GetPivot(EkzAMatrix& pXMatrix) const
{
    if (mPivot)
        pXMatrix = *mPivot;
    else
        pXMatrix.SetIdentity();
    return pXMatrix;
}

void EkzGeometry::SetPivot(EkzAMatrix& pXMatrix)
{
    if (mPivot)
        *mPivot = pXMatrix;
    else
        mPivot = EkzNew<EkzAMatrix>(pXMatrix);
}

// An existing pivot is overwritten even with the identity that GetPivot gives for a source without
// one. A geometry without a pivot stays that way in that case, which saves the allocation.
void EkzGeometry::CopyPivot(const EkzGeometry* pSrcGeom)
{
    if (!pSrcGeom || pSrcGeom == this)
        return;
    EkzAMatrix lPivot;
    pSrcGeom->GetPivot(lPivot);
    if (mPivot)
    {
        *mPivot = lPivot;
        return;
    }
    EkzAMatrix lIdentity;
    if (lPivot != lIdentity)
        mPivot = EkzNew<EkzAMatrix>(lPivot);
}

EkzObject& EkzGeometry::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    const EkzGeometry& lFrom = static_cast<const EkzGeometry&>(pObject);
    EkzGeometryBase::Copy(pObject);
    CopyPivot(&lFrom);
    // While the flag is set, the deformers are left to Clone, which attaches its own clones.
    // Copying them here as well would give the new geometry each deformer twice.
    if (!GetObjectFlags(eCopyCalledByClone))
        CopyDeformers(&lFrom);
    return *this;
}

EkzObject* EkzGeometry::Clone(ECloneType pCloneType, EkzObject* pContainer, void* pSet) const
{
    // The other clone types are left to the base class; only a deep clone needs the deformers
    // duplicated.
    if (pCloneType != eDeepClone)
        return EkzGeometryBase::Clone(pCloneType, pContainer, pSet);
    return EkzDeepClone::Make(*this, pContainer,
                              [&](EkzGeometry& pClone)
                              {
                                  EkzDeepClone::CopyInClone(pClone, *this);
                                  const int lCount = GetDeformerCount();
                                  for (int i = 0; i < lCount; ++i)
                                  {
                                      EkzDeformer* lDeformer = DeformerAt(i);
                                      EkzDeformer* lDeformerClone =
                                          EkzDeepClone::SubClone<EkzDeformer>(lDeformer, pContainer, pSet);
                                      // A deformer that yields no clone is skipped. The others are
                                      // attached first and then entered into pSet together with
                                      // their originals.
                                      if (!lDeformerClone)
                                          continue;
                                      pClone.AddDeformer(lDeformerClone);
                                      EkzDeepClone::Enter(pSet, lDeformer, lDeformerClone);
                                  }
                              });
}
