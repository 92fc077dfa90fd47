#ifndef EKZSDK_SCENE_GEOMETRY_EKZCACHEDEFFECT_H
#define EKZSDK_SCENE_GEOMETRY_EKZCACHEDEFFECT_H

#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzCachedEffect : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzCachedEffect(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
