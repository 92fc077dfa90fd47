#include "ekzsdk/scene/geometry/ekzcache.h"

EkzClassId EkzCache::ClassId;

EkzCache::EkzCache(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzCache::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCache::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCache>(pManager, pName, pFrom);
}
