#include "ekzsdk/scene/geometry/ekzgeometry.h"

EkzClassId EkzGeometry::ClassId;

EkzGeometry::EkzGeometry(EkzManager& pManager, const char* pName) : EkzGeometryBase(pManager, pName) {}

EkzClassId EkzGeometry::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGeometry::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGeometry>(pManager, pName, pFrom);
}
