#ifndef EKZSDK_SCENE_SHADING_EKZIMPLEMENTATION_H
#define EKZSDK_SCENE_SHADING_EKZIMPLEMENTATION_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the shading subsystem; for now its class handle and allocator only.
class EkzImplementation : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzImplementation(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
