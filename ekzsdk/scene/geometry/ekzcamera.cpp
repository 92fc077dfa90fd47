#include "ekzsdk/scene/geometry/ekzcamera.h"

#include "ekzsdk/core/ekzdatatypes.h"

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

EkzNodeAttribute::EType EkzCamera::GetAttributeType() const
{
    return eCamera;
}

void EkzCamera::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);
    NearPlane.StaticInit(this, "NearPlane", EkzDoubleDT, 10.0, pForceSet);
    FarPlane.StaticInit(this, "FarPlane", EkzDoubleDT, 4000.0, pForceSet);
}
