#include "ekzsdk/scene/geometry/ekzcluster.h"

EkzClassId EkzCluster::ClassId;

EkzCluster::EkzCluster(EkzManager& pManager, const char* pName) : EkzSubDeformer(pManager, pName) {}

EkzClassId EkzCluster::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCluster::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCluster>(pManager, pName, pFrom);
}
