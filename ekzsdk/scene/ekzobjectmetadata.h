#ifndef EKZSDK_SCENE_EKZOBJECTMETADATA_H
#define EKZSDK_SCENE_EKZOBJECTMETADATA_H

#include "ekzsdk/core/ekzobject.h"

// An object with no properties of its own: what it carries are the dynamic properties and
// connections that readers and users give it.
class EkzObjectMetaData : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzObjectMetaData* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzObjectMetaData* Create(EkzObject* pContainer, const char* pName);

protected:
    EkzObjectMetaData(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
