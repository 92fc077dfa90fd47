#ifndef EKZSDK_SCENE_GEOMETRY_EKZGEOMETRYBASE_H
#define EKZSDK_SCENE_GEOMETRY_EKZGEOMETRYBASE_H

#include "ekzsdk/scene/geometry/ekzlayercontainer.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzGeometryBase : public EkzLayerContainer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzGeometryBase(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
