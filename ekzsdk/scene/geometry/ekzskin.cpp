/*
 * Holds a skin's clusters and its geometry as connections on RootProperty, the clusters as sources
 * and the geometry as a destination, so counts and lookups query the connections instead of a
 * stored list. The object itself stores the accuracy, the skinning type and two parallel arrays of
 * control point indices and blend weights, which are grown and resized together. Copying takes two
 * routes: a plain Copy creates new clusters and appends them, while a deep clone lets Copy stop
 * before the clusters and then clones each one itself.
 */
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <cmath>

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/internal/ekzdeformerhelpers.h"

EkzClassId EkzSkin::ClassId;

EkzSkin::EkzSkin(EkzManager& pManager, const char* pName)
    : EkzDeformer(pManager, pName), mDeformAccuracy(50.0), mSkinningType(eRigid)
{
}

EkzSkin::~EkzSkin() {}

EkzClassId EkzSkin::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSkin::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSkin>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzSkin* EkzSkin::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzSkin*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzSkin* EkzSkin::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSkin*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSkin::Construct(const EkzObject* pFrom)
{
    EkzDeformer::Construct(pFrom);
    // Accuracy and type get the constructor's values again; the index and weight arrays are not
    // touched here.
    mDeformAccuracy = 50.0;
    mSkinningType = eRigid;
}

EkzDeformer::EDeformerType EkzSkin::GetDeformerType() const
{
    return eSkin;
}

EkzStringList EkzSkin::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Deformer", 0);
    return lFlags;
}

void EkzSkin::SetDeformAccuracy(double pDeformAccuracy)
{
    mDeformAccuracy = pDeformAccuracy;
}

double EkzSkin::GetDeformAccuracy() const
{
    return mDeformAccuracy;
}

void EkzSkin::SetSkinningType(EType pType)
{
    mSkinningType = pType;
}

EkzSkin::EType EkzSkin::GetSkinningType() const
{
    return mSkinningType;
}

bool EkzSkin::SetGeometry(EkzGeometry* pGeometry)
{
    return SetSingleDestination(*this, EkzGeometry::ClassId, pGeometry);
}

EkzGeometry* EkzSkin::GetGeometry() const
{
    return static_cast<EkzGeometry*>(
        RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzGeometry::ClassId), 0));
}

bool EkzSkin::AddCluster(EkzCluster* pCluster)
{
    return pCluster && RootProperty.ConnectSrcObject(pCluster);
}

EkzCluster* EkzSkin::RemoveCluster(EkzCluster* pCluster)
{
    // The connection is tested first, so a cluster of another skin is left alone and gives null.
    // Removing only cuts the connection; the cluster is not destroyed here.
    if (!pCluster || !RootProperty.IsConnectedSrcObject(pCluster))
        return nullptr;
    return RootProperty.DisconnectSrcObject(pCluster) ? pCluster : nullptr;
}

int EkzSkin::GetClusterCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzCluster::ClassId));
}

EkzCluster* EkzSkin::GetCluster(int pIndex)
{
    // Indices follow the current connections: once cluster 1 of three is removed, the former
    // cluster 2 answers to index 1.
    if (pIndex < 0 || pIndex >= GetClusterCount())
        return nullptr;
    return static_cast<EkzCluster*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzCluster::ClassId), pIndex));
}

const EkzCluster* EkzSkin::GetCluster(int pIndex) const
{
    // The non-const overload only queries, so the cast lets both share one bounds check.
    return const_cast<EkzSkin*>(this)->GetCluster(pIndex);
}

int EkzSkin::GetControlPointIndicesCount() const
{
    return mControlPointIndices.GetCount();
}

int* EkzSkin::GetControlPointIndices() const
{
    // This hands out the array's own storage, writable even through a const skin. Fetch it again
    // after any call that changes the count.
    return mControlPointIndices.GetArray();
}

double* EkzSkin::GetControlPointBlendWeights() const
{
    return mControlPointBlendWeights.GetArray();
}

void EkzSkin::SetControlPointIWCount(int pCount)
{
    // Refused before either array is touched, so their lengths stay equal.
    if (pCount < 0)
        return;
    mControlPointIndices.Resize(pCount);
    mControlPointBlendWeights.Resize(pCount);
}

void EkzSkin::AddControlPointIndex(int pIndex, double pBlendWeight)
{
    if (pIndex < 0)
        return;
    // !(w > 0) also catches NaN, which no mix of two results can use.
    const double lWeight = !(pBlendWeight > 0.0) ? 0.0 : (pBlendWeight >= 1.0 ? 1.0 : pBlendWeight);
    // A weight of 1.7 goes in as 1.0, -0.2 as 0.0 and 0.25 unchanged. The index is not looked up
    // first, so adding the same one twice makes two entries.
    mControlPointIndices.Add(pIndex);
    try
    {
        mControlPointBlendWeights.Add(lWeight);
    }
    catch (...)
    {
        // The arrays stay parallel.
        mControlPointIndices.RemoveLast();
        throw;
    }
}

void EkzSkin::Compact()
{
    EkzDeformer::Compact();
    mControlPointIndices.Compact();
    mControlPointBlendWeights.Compact();
}

EkzObject& EkzSkin::Copy(const EkzObject& pObject)
{
    // Without the self test, copying a skin with three clusters onto itself would append three
    // more.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzSkin& lOther = static_cast<const EkzSkin&>(pObject);
    EkzDeformer::Copy(pObject);
    mDeformAccuracy = lOther.mDeformAccuracy;
    mSkinningType = lOther.mSkinningType;
    mControlPointIndices = lOther.mControlPointIndices;
    mControlPointBlendWeights = lOther.mControlPointBlendWeights;
    // In a deep clone the clusters are made by Clone; going on here would give the clone each of
    // them twice.
    if (GetObjectFlags(eCopyCalledByClone))
        return *this;
    EkzManager* lManager = GetEkzManager();
    // This skin's own clusters stay: with two of its own and three in the source it ends up with
    // five.
    const int lCount = lOther.GetClusterCount();
    for (int i = 0; i < lCount && lManager; ++i)
    {
        const EkzCluster* lFrom = lOther.GetCluster(i);
        // Creating by the source cluster's own class id keeps a derived cluster class in the copy.
        EkzObject* lNew = lFrom ? lManager->CreateNewObjectFromClassId(lFrom->GetClassId(), "") : nullptr;
        // The type check guards the cast below. An object of another class is destroyed instead of
        // being left behind unconnected, and the loop goes on with the next cluster.
        if (!lNew || !lNew->Is<EkzCluster>())
        {
            if (lNew)
                lNew->Destroy();
            continue;
        }
        lNew->Copy(*lFrom);
        AddCluster(static_cast<EkzCluster*>(lNew));
    }
    return *this;
}

EkzObject* EkzSkin::Clone(ECloneType pCloneType, EkzObject* pContainer, void* pSet) const
{
    // Only a deep clone needs the cluster handling below; other kinds are left to the base class.
    if (pCloneType != eDeepClone)
        return EkzDeformer::Clone(pCloneType, pContainer, pSet);
    return EkzDeepClone::Make(
        *this, pContainer,
        [&](EkzSkin& pClone)
        {
            // Values and arrays come first, through the Copy that stops short of the clusters.
            EkzDeepClone::CopyInClone(pClone, *this);
            const int lCount = GetClusterCount();
            for (int i = 0; i < lCount; ++i)
            {
                const EkzCluster* lCluster = GetCluster(i);
                EkzCluster* lClusterClone = EkzDeepClone::SubClone<EkzCluster>(lCluster, pContainer, pSet);
                if (!lClusterClone)
                    continue;
                pClone.AddCluster(lClusterClone);
                // Only a cluster that was really cloned is entered in the caller's set, as a pair
                // of original and clone.
                EkzDeepClone::Enter(pSet, const_cast<EkzCluster*>(lCluster), lClusterClone);
            }
        });
}
