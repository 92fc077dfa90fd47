#include "ekzsdk/scene/geometry/ekznull.h"

EkzClassId EkzNull::ClassId;

EkzNull::EkzNull(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzClassId EkzNull::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNull::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNull>(pManager, pName, pFrom);
}
