#include "ekzsdk/scene/geometry/ekzline.h"

EkzClassId EkzLine::ClassId;

EkzLine::EkzLine(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzClassId EkzLine::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLine::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLine>(pManager, pName, pFrom);
}
