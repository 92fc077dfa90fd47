#include "ekzsdk/scene/geometry/ekzcachedeffect.h"

EkzClassId EkzCachedEffect::ClassId;

EkzCachedEffect::EkzCachedEffect(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName)
{
}

EkzClassId EkzCachedEffect::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCachedEffect::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCachedEffect>(pManager, pName, pFrom);
}
