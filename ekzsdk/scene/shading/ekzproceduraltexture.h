#ifndef EKZSDK_SCENE_SHADING_EKZPROCEDURALTEXTURE_H
#define EKZSDK_SCENE_SHADING_EKZPROCEDURALTEXTURE_H

#include "ekzsdk/scene/shading/ekztexture.h"

// Completed with the shading subsystem; for now its class handle and allocator only.
class EkzProceduralTexture : public EkzTexture
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzProceduralTexture(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
