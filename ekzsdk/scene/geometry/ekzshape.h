#ifndef EKZSDK_SCENE_GEOMETRY_EKZSHAPE_H
#define EKZSDK_SCENE_GEOMETRY_EKZSHAPE_H

#include "ekzsdk/scene/geometry/ekzgeometrybase.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzShape : public EkzGeometryBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzShape(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
