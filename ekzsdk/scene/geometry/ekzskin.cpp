#include "ekzsdk/scene/geometry/ekzskin.h"

EkzClassId EkzSkin::ClassId;

EkzSkin::EkzSkin(EkzManager& pManager, const char* pName) : EkzDeformer(pManager, pName) {}

EkzClassId EkzSkin::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSkin::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSkin>(pManager, pName, pFrom);
}
