#include "ekzsdk/scene/shading/ekzsurfacephong.h"

EkzClassId EkzSurfacePhong::ClassId;

EkzSurfacePhong::EkzSurfacePhong(EkzManager& pManager, const char* pName) : EkzSurfaceLambert(pManager, pName)
{
}

EkzClassId EkzSurfacePhong::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSurfacePhong::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSurfacePhong>(pManager, pName, pFrom);
}
