#ifndef EKZSDK_SCENE_GEOMETRY_EKZLIGHT_H
#define EKZSDK_SCENE_GEOMETRY_EKZLIGHT_H

#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class handle and
// allocator only.
class EkzLight : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzLight(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
