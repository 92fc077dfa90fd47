#ifndef EKZSDK_SCENE_GEOMETRY_EKZGENERICNODE_H
#define EKZSDK_SCENE_GEOMETRY_EKZGENERICNODE_H

#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/ekzobject.h"

// A plain named object that a scene lists and the native readers recreate; no properties of its
// own.
class EkzGenericNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzGenericNode* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzGenericNode* Create(EkzObject* pContainer, const char* pName);

    // "GenericNode".
    EkzStringList GetTypeFlags() const override;

protected:
    EkzGenericNode(EkzManager& pManager, const char* pName);
    ~EkzGenericNode() override;
    void Construct(const EkzObject* pFrom) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
