/*
 * Builds a deformer that holds no point data itself: it has four properties that describe a cache
 * channel, and a connection to the cache. The properties are set up in ConstructProperties, while
 * the cache is kept purely as a source connection, so there is no pointer member to keep in step.
 * Setting, reading and copying the cache all go through the EkzCacheSources helpers, and Copy
 * reuses SetCache and GetCache.
 */
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/internal/ekzcachesources.h"

EkzClassId EkzVertexCacheDeformer::ClassId;

EkzVertexCacheDeformer::EkzVertexCacheDeformer(EkzManager& pManager, const char* pName)
    : EkzDeformer(pManager, pName)
{
}

EkzVertexCacheDeformer::~EkzVertexCacheDeformer() {}

EkzClassId EkzVertexCacheDeformer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzVertexCacheDeformer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzVertexCacheDeformer>(pManager, pName, pFrom);
}

EkzVertexCacheDeformer* EkzVertexCacheDeformer::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzVertexCacheDeformer*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzVertexCacheDeformer* EkzVertexCacheDeformer::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzVertexCacheDeformer*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzVertexCacheDeformer::ConstructProperties(bool pForceSet)
{
    EkzDeformer::ConstructProperties(pForceSet);
    Channel.StaticInit(this, "ChannelName", EkzStringDT, EkzString(""), pForceSet);
    Active.StaticInit(this, "Active", EkzBoolDT, true, pForceSet);
    CacheSet.StaticInit(this, "CacheSet", EkzStringDT, EkzString("EkzCacheExport"), pForceSet);
    Type.StaticInit(this, "ChannelType", EkzEnumDT, ePositions, pForceSet);
    // The file's list of channel kinds has four items; an item already listed is refused.
    EkzProperty lType = Type;
    lType.AddEnumValue("Positions");
    lType.AddEnumValue("Normals");
    lType.AddEnumValue("UVs");
    lType.AddEnumValue("UserDefined");
}

EkzDeformer::EDeformerType EkzVertexCacheDeformer::GetDeformerType() const
{
    return eVertexCache;
}

EkzStringList EkzVertexCacheDeformer::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Deformer", 0);
    return lFlags;
}

void EkzVertexCacheDeformer::SetCache(EkzCache* pCache)
{
    // Replace disconnects the present caches before it connects the new one, so without this test
    // a null would strip the deformer of its cache.
    if (!pCache)
        return;
    EkzCacheSources::Replace(*this, pCache);
}

EkzCache* EkzVertexCacheDeformer::GetCache() const
{
    // Looked up anew at each call; if several caches were connected without SetCache, source 0 is
    // returned.
    return EkzCacheSources::First(*this);
}

EkzObject& EkzVertexCacheDeformer::Copy(const EkzObject& pObject)
{
    // A refused object leaves this deformer untouched, as the test comes before the base copy and
    // the cast below.
    if (!Copyable(pObject))
        return *this;
    EkzDeformer::Copy(pObject);
    // A source without a cache does not clear this one: copying it onto a deformer connected to
    // cache A leaves A connected.
    if (EkzCache* lCache = static_cast<const EkzVertexCacheDeformer&>(pObject).GetCache())
        SetCache(lCache);
    return *this;
}
