#ifndef EKZSDK_SCENE_GEOMETRY_EKZPROCEDURALGEOMETRY_H
#define EKZSDK_SCENE_GEOMETRY_EKZPROCEDURALGEOMETRY_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzProceduralGeometry : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzProceduralGeometry(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
