#ifndef EKZSDK_SCENE_GEOMETRY_EKZNODE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNODE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class handle and
// allocator only.
class EkzNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzNode(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
