/*
 * Implements a node attribute that pairs a category property with a cache held as a source
 * connection, not as a pointer member. SetCache, GetCache and ClearCacheConnections all go through
 * EkzCacheSources, so the connection is the only record of the cache. Copy reuses SetCache, which
 * makes a copied effect share the other's cache.
 */
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/internal/ekzcachesources.h"

EkzClassId EkzCachedEffect::ClassId;

EkzCachedEffect::EkzCachedEffect(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName)
{
}

EkzCachedEffect::~EkzCachedEffect() {}

EkzClassId EkzCachedEffect::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCachedEffect::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCachedEffect>(pManager, pName, pFrom);
}

EkzCachedEffect* EkzCachedEffect::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCachedEffect*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzCachedEffect* EkzCachedEffect::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCachedEffect*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzCachedEffect::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);
    // The starting category is the same eGeneric that SetCache falls back to when its caller names
    // none.
    Category.StaticInit(this, "Category", EkzEnumDT, eGeneric, pForceSet);
}

// A null cache changes only the category; dropping the connection takes ClearCacheConnections.
void EkzCachedEffect::SetCache(EkzCache* pCache, ECategory pCategory)
{
    Category.Set(pCategory);
    if (pCache)
        EkzCacheSources::Replace(*this, pCache);
}

EkzCache* EkzCachedEffect::GetCache() const
{
    return EkzCacheSources::First(*this);
}

EkzCachedEffect::ECategory EkzCachedEffect::GetCategory() const
{
    return Category.Get();
}

void EkzCachedEffect::ClearCacheConnections()
{
    EkzCacheSources::Clear(*this);
}

EkzObject& EkzCachedEffect::Copy(const EkzObject& pObject)
{
    // The cast below relies on this test having accepted the object's type.
    if (!Copyable(pObject))
        return *this;
    EkzNodeAttribute::Copy(pObject);
    const EkzCachedEffect& lOther = static_cast<const EkzCachedEffect&>(pObject);
    // GetCache may return null here, in which case SetCache updates the category alone.
    SetCache(lOther.GetCache(), lOther.GetCategory());
    return *this;
}

const char* EkzCachedEffect::GetTypeName() const
{
    return GetObjectFlags(eSavable) ? "CachedEffect" : "Null";
}

EkzStringList EkzCachedEffect::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add(GetObjectFlags(eSavable) ? "Cached_Effect" : "Null", 0);
    return lFlags;
}

EkzNodeAttribute::EType EkzCachedEffect::GetAttributeType() const
{
    return eCachedEffect;
}
