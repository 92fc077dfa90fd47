#include "ekzsdk/scene/geometry/ekzcamerastereo.h"

EkzClassId EkzCameraStereo::ClassId;

EkzCameraStereo::EkzCameraStereo(EkzManager& pManager, const char* pName) : EkzCamera(pManager, pName) {}

EkzClassId EkzCameraStereo::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCameraStereo::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCameraStereo>(pManager, pName, pFrom);
}
