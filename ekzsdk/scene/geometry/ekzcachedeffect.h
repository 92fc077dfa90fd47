#ifndef EKZSDK_SCENE_GEOMETRY_EKZCACHEDEFFECT_H
#define EKZSDK_SCENE_GEOMETRY_EKZCACHEDEFFECT_H

#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

class EkzCache;

// A node attribute that carries a cache (shared by connection) and a category.
class EkzCachedEffect : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzCachedEffect* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzCachedEffect* Create(EkzObject* pContainer, const char* pName);

    // Only the numbers are used; "Category" lists no items.
    enum ECategory
    {
        eParticles = 0,
        eFluids = 1,
        eHair = 2,
        eGeneric = 3
    };

    EkzPropertyT<ECategory> Category;

    // The category is set in every case; a non-null cache replaces every earlier one.
    void SetCache(EkzCache* pCache, ECategory pCategory = eGeneric);
    EkzCache* GetCache() const;
    ECategory GetCategory() const;
    // The caches are disconnected, not destroyed.
    void ClearCacheConnections();

    EkzObject& Copy(const EkzObject& pObject) override;
    // "CachedEffect" and ["Cached_Effect"] when savable, "Null" and ["Null"] otherwise.
    const char* GetTypeName() const override;
    EkzStringList GetTypeFlags() const override;
    EType GetAttributeType() const override;

protected:
    EkzCachedEffect(EkzManager& pManager, const char* pName);
    ~EkzCachedEffect() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
