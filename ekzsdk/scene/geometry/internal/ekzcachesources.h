#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZCACHESOURCES_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZCACHESOURCES_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzcache.h"

// The cache of a vertex-cache deformer or cached effect: the first source of the cache class.
namespace EkzCacheSources
{
inline EkzCache* First(const EkzObject& pObject)
{
    return static_cast<EkzCache*>(pObject.RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzCache::ClassId), 0));
}

// Disconnects every cache source; the caches live on.
inline void Clear(EkzObject& pObject)
{
    while (EkzCache* lCache = First(pObject))
    {
        if (!pObject.RootProperty.DisconnectSrcObject(lCache))
            break;
    }
}

inline void Replace(EkzObject& pObject, EkzCache* pCache)
{
    Clear(pObject);
    pObject.RootProperty.ConnectSrcObject(pCache);
}
} // namespace EkzCacheSources

#endif
