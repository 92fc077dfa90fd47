#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMSTACK_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMSTACK_H

#include "ekzsdk/scene/ekzcollection.h"

// Completed with the animation subsystem; for now its class handle and allocator only.
class EkzAnimStack : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzAnimStack(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
