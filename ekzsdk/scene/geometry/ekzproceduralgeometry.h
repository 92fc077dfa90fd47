#ifndef EKZSDK_SCENE_GEOMETRY_EKZPROCEDURALGEOMETRY_H
#define EKZSDK_SCENE_GEOMETRY_EKZPROCEDURALGEOMETRY_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"

// Procedural geometry keeps a class and type name of its own; everything else is the geometry's.
class EkzProceduralGeometry : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzProceduralGeometry* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzProceduralGeometry* Create(EkzObject* pContainer, const char* pName);

protected:
    EkzProceduralGeometry(EkzManager& pManager, const char* pName);
    ~EkzProceduralGeometry() override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
