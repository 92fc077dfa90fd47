#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGTABLEBASE_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGTABLEBASE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the shading subsystem; for now its class handle and allocator only.
class EkzBindingTableBase : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

protected:
    EkzBindingTableBase(EkzManager& pManager, const char* pName);
};

#endif
