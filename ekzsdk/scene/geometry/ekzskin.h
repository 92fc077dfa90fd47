#ifndef EKZSDK_SCENE_GEOMETRY_EKZSKIN_H
#define EKZSDK_SCENE_GEOMETRY_EKZSKIN_H

#include "ekzsdk/scene/geometry/ekzdeformer.h"

class EkzCluster;

// Completed with the geometry and deformers subsystem; for now its class handle, allocator, kind
// and clusters.
class EkzSkin : public EkzDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    EDeformerType GetDeformerType() const override;

    // The clusters are the skin's sources of the cluster class, in connection order.
    bool AddCluster(EkzCluster* pCluster);
    int GetClusterCount() const;
    // Null outside 0 to count-1.
    EkzCluster* GetCluster(int pIndex);
    const EkzCluster* GetCluster(int pIndex) const;

protected:
    EkzSkin(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
