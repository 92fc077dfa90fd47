#include "ekzsdk/scene/geometry/ekzcamera.h"

EkzClassId EkzCamera::ClassId;

EkzCamera::EkzCamera(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzClassId EkzCamera::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCamera::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCamera>(pManager, pName, pFrom);
}
