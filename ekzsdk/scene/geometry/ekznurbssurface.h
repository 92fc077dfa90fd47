#ifndef EKZSDK_SCENE_GEOMETRY_EKZNURBSSURFACE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNURBSSURFACE_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"

// Completed with the geometry and deformers subsystem; for now its class handle, allocator and a
// curve-on-surface count.
class EkzNurbsSurface : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // No surface holds curves until trimming lands.
    int GetCurveOnSurfaceCount() const;

protected:
    EkzNurbsSurface(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
