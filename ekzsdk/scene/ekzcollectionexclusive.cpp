#include "ekzsdk/scene/ekzcollectionexclusive.h"

EkzClassId EkzCollectionExclusive::ClassId;

EkzCollectionExclusive::EkzCollectionExclusive(EkzManager& pManager, const char* pName)
    : EkzCollection(pManager, pName)
{
}

EkzClassId EkzCollectionExclusive::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCollectionExclusive::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCollectionExclusive>(pManager, pName, pFrom);
}
