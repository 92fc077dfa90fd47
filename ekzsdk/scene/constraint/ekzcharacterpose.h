#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCHARACTERPOSE_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCHARACTERPOSE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class handle and
// allocator only.
class EkzCharacterPose : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzCharacterPose(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
