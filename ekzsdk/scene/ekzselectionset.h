#ifndef EKZSDK_SCENE_EKZSELECTIONSET_H
#define EKZSDK_SCENE_EKZSELECTIONSET_H

#include "ekzsdk/scene/ekzcollection.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzSelectionSet : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzSelectionSet(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
