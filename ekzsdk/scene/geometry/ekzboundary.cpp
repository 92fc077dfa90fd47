#include "ekzsdk/scene/geometry/ekzboundary.h"

EkzClassId EkzBoundary::ClassId;

EkzBoundary::EkzBoundary(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzClassId EkzBoundary::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBoundary::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBoundary>(pManager, pName, pFrom);
}
