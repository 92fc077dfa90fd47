#ifndef EKZSDK_SCENE_EKZSELECTIONNODE_H
#define EKZSDK_SCENE_EKZSELECTIONNODE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzSelectionNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzSelectionNode(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
