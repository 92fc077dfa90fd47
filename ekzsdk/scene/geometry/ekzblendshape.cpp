#include "ekzsdk/scene/geometry/ekzblendshape.h"

EkzClassId EkzBlendShape::ClassId;

EkzBlendShape::EkzBlendShape(EkzManager& pManager, const char* pName) : EkzDeformer(pManager, pName) {}

EkzClassId EkzBlendShape::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBlendShape::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBlendShape>(pManager, pName, pFrom);
}

EkzDeformer::EDeformerType EkzBlendShape::GetDeformerType() const
{
    return eBlendShape;
}
