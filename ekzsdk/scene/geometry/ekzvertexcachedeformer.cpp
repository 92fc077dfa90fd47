#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"

EkzClassId EkzVertexCacheDeformer::ClassId;

EkzVertexCacheDeformer::EkzVertexCacheDeformer(EkzManager& pManager, const char* pName)
    : EkzDeformer(pManager, pName)
{
}

EkzClassId EkzVertexCacheDeformer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzVertexCacheDeformer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzVertexCacheDeformer>(pManager, pName, pFrom);
}

EkzDeformer::EDeformerType EkzVertexCacheDeformer::GetDeformerType() const
{
    return eVertexCache;
}
