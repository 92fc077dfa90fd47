#ifndef EKZSDK_SCENE_GEOMETRY_EKZNURBSCURVE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNURBSCURVE_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"

// Completed with the geometry and deformers subsystem; for now its class handle and allocator only.
class EkzNurbsCurve : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Whether the curve lies in a plane (its points' z unused) or in space.
    enum EDimension : int
    {
        e2D = 2,
        e3D = 3
    };
    EDimension GetDimension() const { return mDimension; }
    EType GetAttributeType() const override { return eNurbsCurve; }
    void SetDimension(EDimension pDimension) { mDimension = pDimension; }

protected:
    EkzNurbsCurve(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EDimension mDimension = e3D;
};

#endif
