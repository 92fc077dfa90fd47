#include "ekzsdk/scene/geometry/ekzpatch.h"

EkzClassId EkzPatch::ClassId;

EkzPatch::EkzPatch(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzClassId EkzPatch::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzPatch::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzPatch>(pManager, pName, pFrom);
}
