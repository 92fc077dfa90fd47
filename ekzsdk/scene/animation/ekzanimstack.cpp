#include "ekzsdk/scene/animation/ekzanimstack.h"

EkzClassId EkzAnimStack::ClassId;

EkzAnimStack::EkzAnimStack(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzClassId EkzAnimStack::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimStack::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimStack>(pManager, pName, pFrom);
}
