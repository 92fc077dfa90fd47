#include "ekzsdk/scene/ekzcollection.h"

EkzClassId EkzCollection::ClassId;

EkzCollection::EkzCollection(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzCollection::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCollection::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCollection>(pManager, pName, pFrom);
}
