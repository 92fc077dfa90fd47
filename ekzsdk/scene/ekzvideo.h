#ifndef EKZSDK_SCENE_EKZVIDEO_H
#define EKZSDK_SCENE_EKZVIDEO_H

#include "ekzsdk/scene/ekzmediaclip.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzVideo : public EkzMediaClip
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzVideo(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
