#include "ekzsdk/scene/geometry/ekzshape.h"

EkzClassId EkzShape::ClassId;

EkzShape::EkzShape(EkzManager& pManager, const char* pName) : EkzGeometryBase(pManager, pName) {}

EkzClassId EkzShape::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzShape::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzShape>(pManager, pName, pFrom);
}
