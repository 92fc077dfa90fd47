#include "ekzsdk/scene/geometry/ekzdeformer.h"

EkzClassId EkzDeformer::ClassId;

EkzDeformer::EkzDeformer(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzDeformer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDeformer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDeformer>(pManager, pName, pFrom);
}

EkzDeformer::EDeformerType EkzDeformer::GetDeformerType() const
{
    return eUnknown;
}
