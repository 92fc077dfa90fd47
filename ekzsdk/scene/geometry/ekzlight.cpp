#include "ekzsdk/scene/geometry/ekzlight.h"

EkzClassId EkzLight::ClassId;

EkzLight::EkzLight(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzClassId EkzLight::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLight::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLight>(pManager, pName, pFrom);
}
