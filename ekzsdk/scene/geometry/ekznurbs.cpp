#include "ekzsdk/scene/geometry/ekznurbs.h"

EkzClassId EkzNurbs::ClassId;

EkzNurbs::EkzNurbs(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzClassId EkzNurbs::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNurbs::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNurbs>(pManager, pName, pFrom);
}
