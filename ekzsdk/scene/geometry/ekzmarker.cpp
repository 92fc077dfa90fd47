#include "ekzsdk/scene/geometry/ekzmarker.h"

EkzClassId EkzMarker::ClassId;

EkzMarker::EkzMarker(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzClassId EkzMarker::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzMarker::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzMarker>(pManager, pName, pFrom);
}
