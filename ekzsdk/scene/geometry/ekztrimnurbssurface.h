#ifndef EKZSDK_SCENE_GEOMETRY_EKZTRIMNURBSSURFACE_H
#define EKZSDK_SCENE_GEOMETRY_EKZTRIMNURBSSURFACE_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzTrimNurbsSurface : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    EType GetAttributeType() const override { return eTrimNurbsSurface; }

protected:
    EkzTrimNurbsSurface(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
