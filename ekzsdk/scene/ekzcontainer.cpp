#include "ekzsdk/scene/ekzcontainer.h"

EkzClassId EkzContainer::ClassId;

EkzContainer::EkzContainer(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzContainer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzContainer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzContainer>(pManager, pName, pFrom);
}
