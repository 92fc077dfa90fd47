#ifndef EKZSDK_SCENE_SHADING_EKZSURFACEPHONG_H
#define EKZSDK_SCENE_SHADING_EKZSURFACEPHONG_H

#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

// Completed with the shading subsystem; for now its class handle and allocator only.
class EkzSurfacePhong : public EkzSurfaceLambert
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzSurfacePhong(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
