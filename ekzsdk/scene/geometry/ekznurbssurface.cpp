#include "ekzsdk/scene/geometry/ekznurbssurface.h"

EkzClassId EkzNurbsSurface::ClassId;

EkzNurbsSurface::EkzNurbsSurface(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzClassId EkzNurbsSurface::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNurbsSurface::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNurbsSurface>(pManager, pName, pFrom);
}

int EkzNurbsSurface::GetCurveOnSurfaceCount() const
{
    return 0;
}
