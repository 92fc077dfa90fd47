#ifndef EKZSDK_SCENE_GEOMETRY_EKZMARKER_H
#define EKZSDK_SCENE_GEOMETRY_EKZMARKER_H

#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class handle and
// allocator only.
class EkzMarker : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    enum EType : int
    {
        eStandard = 0,
        eOptical = 1,
        eEffectorFK = 2,
        eEffectorIK = 3
    };

    // How the marker is drawn; "Look".
    enum ELook : int
    {
        eCube = 0,
        eHardCross = 1,
        eLightCross = 2,
        eSphere = 3,
        eCapsule = 4,
        eBox = 5,
        eBone = 6,
        eCircle = 7,
        eSquare = 8,
        eStick = 9,
        eNone = 10
    };

protected:
    EkzMarker(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
