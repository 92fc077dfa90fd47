#ifndef EKZSDK_SCENE_GEOMETRY_EKZMESH_H
#define EKZSDK_SCENE_GEOMETRY_EKZMESH_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"

// Completed with the geometry and deformers subsystem; for now its class handle, allocator and kind.
class EkzMesh : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    EType GetAttributeType() const override;

    // The polygon model comes with the mesh; until then a mesh has no polygon.
    int GetPolygonCount() const;
    // -1 when the index is negative or not below the count.
    int GetPolygonSize(int pPolygonIndex) const;

protected:
    EkzMesh(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
