#ifndef EKZSDK_SCENE_GEOMETRY_EKZOPTICALREFERENCE_H
#define EKZSDK_SCENE_GEOMETRY_EKZOPTICALREFERENCE_H

#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// The attribute of the node under which motion-capture markers are gathered. Nothing of its own
// beyond its class and kind.
class EkzOpticalReference : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzOpticalReference* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzOpticalReference* Create(EkzObject* pContainer, const char* pName);

    // "Marker".
    EkzStringList GetTypeFlags() const override;
    EType GetAttributeType() const override;

protected:
    EkzOpticalReference(EkzManager& pManager, const char* pName);
    ~EkzOpticalReference() override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
