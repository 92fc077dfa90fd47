#ifndef EKZSDK_SCENE_GEOMETRY_EKZVERTEXCACHEDEFORMER_H
#define EKZSDK_SCENE_GEOMETRY_EKZVERTEXCACHEDEFORMER_H

#include "ekzsdk/scene/geometry/ekzdeformer.h"

// Completed with the geometry and deformers subsystem; for now its class handle, allocator and kind.
class EkzVertexCacheDeformer : public EkzDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    EDeformerType GetDeformerType() const override;

protected:
    EkzVertexCacheDeformer(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
