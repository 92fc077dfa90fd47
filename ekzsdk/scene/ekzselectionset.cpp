#include "ekzsdk/scene/ekzselectionset.h"

EkzClassId EkzSelectionSet::ClassId;

EkzSelectionSet::EkzSelectionSet(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzClassId EkzSelectionSet::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSelectionSet::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSelectionSet>(pManager, pName, pFrom);
}
