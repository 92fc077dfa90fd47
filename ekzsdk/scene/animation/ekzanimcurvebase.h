#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEBASE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEBASE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the animation subsystem; for now its class handle, allocator and key count.
class EkzAnimCurveBase : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // Appended after the object's virtual operations.
    virtual int KeyGetCount() const = 0;

protected:
    EkzAnimCurveBase(EkzManager& pManager, const char* pName);
};

#endif
