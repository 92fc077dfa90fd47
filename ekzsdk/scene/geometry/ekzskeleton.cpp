#include "ekzsdk/scene/geometry/ekzskeleton.h"

EkzClassId EkzSkeleton::ClassId;

EkzSkeleton::EkzSkeleton(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzClassId EkzSkeleton::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSkeleton::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSkeleton>(pManager, pName, pFrom);
}
