#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"

EkzClassId EkzGeometryWeightedMap::ClassId;

EkzGeometryWeightedMap::EkzGeometryWeightedMap(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName)
{
}

EkzClassId EkzGeometryWeightedMap::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGeometryWeightedMap::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGeometryWeightedMap>(pManager, pName, pFrom);
}
