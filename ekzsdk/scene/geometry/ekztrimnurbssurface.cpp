#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

EkzClassId EkzTrimNurbsSurface::ClassId;

EkzTrimNurbsSurface::EkzTrimNurbsSurface(EkzManager& pManager, const char* pName)
    : EkzGeometry(pManager, pName)
{
}

EkzClassId EkzTrimNurbsSurface::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzTrimNurbsSurface::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzTrimNurbsSurface>(pManager, pName, pFrom);
}
