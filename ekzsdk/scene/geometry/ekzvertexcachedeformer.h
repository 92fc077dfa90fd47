#ifndef EKZSDK_SCENE_GEOMETRY_EKZVERTEXCACHEDEFORMER_H
#define EKZSDK_SCENE_GEOMETRY_EKZVERTEXCACHEDEFORMER_H

#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"

class EkzCache;

// A deformer whose points, normals or UVs come from one channel of a cache. The cache is a
// source of the deformer and may be shared with other deformers and cached effects.
class EkzVertexCacheDeformer : public EkzDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzVertexCacheDeformer* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzVertexCacheDeformer* Create(EkzObject* pContainer, const char* pName);

    enum ECacheChannelType
    {
        ePositions = 0,
        eNormals = 1,
        eUVs = 2,
        eTangents = 3,
        eBinormals = 4,
        eUserDefined = 5
    };

    EkzPropertyT<bool> Active;
    EkzPropertyT<EkzString> Channel;
    EkzPropertyT<EkzString> CacheSet;
    EkzPropertyT<ECacheChannelType> Type;

    // Null changes nothing; otherwise the cache becomes the only one.
    void SetCache(EkzCache* pCache);
    // The first cache source, or null.
    EkzCache* GetCache() const;

    // The other deformer's values and, when it has one, its cache (then shared by both).
    EkzObject& Copy(const EkzObject& pObject) override;
    // "Deformer".
    EkzStringList GetTypeFlags() const override;
    EDeformerType GetDeformerType() const override;

protected:
    EkzVertexCacheDeformer(EkzManager& pManager, const char* pName);
    ~EkzVertexCacheDeformer() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
