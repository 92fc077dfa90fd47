#include "ekzsdk/scene/geometry/ekzopticalreference.h"

EkzClassId EkzOpticalReference::ClassId;

EkzOpticalReference::EkzOpticalReference(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName)
{
}

EkzClassId EkzOpticalReference::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzOpticalReference::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzOpticalReference>(pManager, pName, pFrom);
}
