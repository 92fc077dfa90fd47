#ifndef EKZSDK_SCENE_GEOMETRY_EKZCLUSTER_H
#define EKZSDK_SCENE_GEOMETRY_EKZCLUSTER_H

#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzCluster : public EkzSubDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzCluster(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
