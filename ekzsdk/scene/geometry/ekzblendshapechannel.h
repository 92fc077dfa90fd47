#ifndef EKZSDK_SCENE_GEOMETRY_EKZBLENDSHAPECHANNEL_H
#define EKZSDK_SCENE_GEOMETRY_EKZBLENDSHAPECHANNEL_H

#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzBlendShapeChannel : public EkzSubDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzBlendShapeChannel(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
