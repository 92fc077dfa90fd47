#ifndef EKZSDK_SCENE_GEOMETRY_EKZCAMERASTEREO_H
#define EKZSDK_SCENE_GEOMETRY_EKZCAMERASTEREO_H

#include "ekzsdk/scene/geometry/ekzcamera.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class handle and
// allocator only.
class EkzCameraStereo : public EkzCamera
{
public:
    static EkzClassId ClassId;

    // The rig type; "Stereo".
    enum EStereoType : int
    {
        eNone = 0,
        eConverged = 1,
        eOffAxis = 2,
        eParallel = 3
    };
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzCameraStereo(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
