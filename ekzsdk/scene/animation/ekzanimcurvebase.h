#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEBASE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEBASE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the animation subsystem; for now its class handle and allocator only.
class EkzAnimCurveBase : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

protected:
    EkzAnimCurveBase(EkzManager& pManager, const char* pName);
};

#endif
