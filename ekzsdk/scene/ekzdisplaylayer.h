#ifndef EKZSDK_SCENE_EKZDISPLAYLAYER_H
#define EKZSDK_SCENE_EKZDISPLAYLAYER_H

#include "ekzsdk/scene/ekzcollectionexclusive.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzDisplayLayer : public EkzCollectionExclusive
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzDisplayLayer(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
