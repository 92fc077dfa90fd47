#ifndef EKZSDK_SCENE_GEOMETRY_EKZGENERICNODE_H
#define EKZSDK_SCENE_GEOMETRY_EKZGENERICNODE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzGenericNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzGenericNode(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
