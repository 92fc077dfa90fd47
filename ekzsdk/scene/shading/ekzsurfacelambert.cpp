#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

EkzClassId EkzSurfaceLambert::ClassId;

EkzSurfaceLambert::EkzSurfaceLambert(EkzManager& pManager, const char* pName)
    : EkzSurfaceMaterial(pManager, pName)
{
}

EkzClassId EkzSurfaceLambert::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSurfaceLambert::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSurfaceLambert>(pManager, pName, pFrom);
}
