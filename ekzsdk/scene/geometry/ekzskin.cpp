#include "ekzsdk/scene/geometry/ekzskin.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"

EkzClassId EkzSkin::ClassId;

EkzSkin::EkzSkin(EkzManager& pManager, const char* pName) : EkzDeformer(pManager, pName) {}

EkzClassId EkzSkin::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSkin::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSkin>(pManager, pName, pFrom);
}

EkzDeformer::EDeformerType EkzSkin::GetDeformerType() const
{
    return eSkin;
}

bool EkzSkin::AddCluster(EkzCluster* pCluster)
{
    return pCluster && RootProperty.ConnectSrcObject(pCluster);
}

int EkzSkin::GetClusterCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzCluster::ClassId));
}

EkzCluster* EkzSkin::GetCluster(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetClusterCount())
        return nullptr;
    return static_cast<EkzCluster*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzCluster::ClassId), pIndex));
}

const EkzCluster* EkzSkin::GetCluster(int pIndex) const
{
    return const_cast<EkzSkin*>(this)->GetCluster(pIndex);
}
