#ifndef EKZSDK_SCENE_EKZAUDIOLAYER_H
#define EKZSDK_SCENE_EKZAUDIOLAYER_H

#include "ekzsdk/scene/ekzcollection.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzAudioLayer : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzAudioLayer(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
