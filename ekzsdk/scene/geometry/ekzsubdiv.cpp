#include "ekzsdk/scene/geometry/ekzsubdiv.h"

EkzClassId EkzSubDiv::ClassId;

EkzSubDiv::EkzSubDiv(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzClassId EkzSubDiv::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSubDiv::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSubDiv>(pManager, pName, pFrom);
}
