#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

EkzClassId EkzSubDeformer::ClassId;

EkzSubDeformer::EkzSubDeformer(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzSubDeformer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSubDeformer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSubDeformer>(pManager, pName, pFrom);
}
