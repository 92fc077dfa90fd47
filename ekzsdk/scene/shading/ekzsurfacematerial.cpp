#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

EkzClassId EkzSurfaceMaterial::ClassId;

EkzSurfaceMaterial::EkzSurfaceMaterial(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName)
{
}

EkzClassId EkzSurfaceMaterial::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSurfaceMaterial::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSurfaceMaterial>(pManager, pName, pFrom);
}
