#ifndef EKZSDK_SCENE_EKZMEDIACLIP_H
#define EKZSDK_SCENE_EKZMEDIACLIP_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzMediaClip : public EkzObject
{
public:
    static EkzClassId ClassId;

    // Where the clip's content is read from; "AccessMode".
    enum EAccessMode : int
    {
        eDisk = 0,
        eMemory = 1,
        eDiskAsync = 2
    };
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

protected:
    EkzMediaClip(EkzManager& pManager, const char* pName);
};

#endif
