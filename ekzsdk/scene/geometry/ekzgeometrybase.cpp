#include "ekzsdk/scene/geometry/ekzgeometrybase.h"

EkzClassId EkzGeometryBase::ClassId;

EkzGeometryBase::EkzGeometryBase(EkzManager& pManager, const char* pName) : EkzLayerContainer(pManager, pName)
{
}

EkzClassId EkzGeometryBase::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGeometryBase::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGeometryBase>(pManager, pName, pFrom);
}
