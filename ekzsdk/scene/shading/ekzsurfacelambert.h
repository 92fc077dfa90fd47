#ifndef EKZSDK_SCENE_SHADING_EKZSURFACELAMBERT_H
#define EKZSDK_SCENE_SHADING_EKZSURFACELAMBERT_H

#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

// Completed with the shading subsystem; for now its class handle and allocator only.
class EkzSurfaceLambert : public EkzSurfaceMaterial
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzSurfaceLambert(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
