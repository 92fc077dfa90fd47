#ifndef EKZSDK_SCENE_EKZCOLLECTIONEXCLUSIVE_H
#define EKZSDK_SCENE_EKZCOLLECTIONEXCLUSIVE_H

#include "ekzsdk/scene/ekzcollection.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzCollectionExclusive : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzCollectionExclusive(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
