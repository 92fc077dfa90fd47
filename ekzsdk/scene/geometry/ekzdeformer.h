#ifndef EKZSDK_SCENE_GEOMETRY_EKZDEFORMER_H
#define EKZSDK_SCENE_GEOMETRY_EKZDEFORMER_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzDeformer : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzDeformer(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
