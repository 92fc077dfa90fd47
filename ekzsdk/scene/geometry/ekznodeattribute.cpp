#include "ekzsdk/scene/geometry/ekznodeattribute.h"

EkzClassId EkzNodeAttribute::ClassId;

EkzNodeAttribute::EkzNodeAttribute(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzNodeAttribute::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNodeAttribute::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNodeAttribute>(pManager, pName, pFrom);
}

EkzNodeAttribute::EType EkzNodeAttribute::GetAttributeType() const
{
    return eUnknown;
}
