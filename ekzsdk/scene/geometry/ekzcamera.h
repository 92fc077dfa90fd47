#ifndef EKZSDK_SCENE_GEOMETRY_EKZCAMERA_H
#define EKZSDK_SCENE_GEOMETRY_EKZCAMERA_H

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class
// handle, allocator, kind and clip planes.
class EkzCamera : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    EType GetAttributeType() const override;

    // Distances of the clip planes from the camera, in scene units.
    EkzPropertyT<double> NearPlane;
    EkzPropertyT<double> FarPlane;

protected:
    EkzCamera(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
