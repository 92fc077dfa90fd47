#ifndef EKZSDK_SCENE_EKZSELECTIONSET_H
#define EKZSDK_SCENE_EKZSELECTIONSET_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/ekzcollection.h"

class EkzSelectionNode;

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzSelectionSet : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // The members, in order: selection nodes to the first array, every other member to the
    // second. Both are appended to.
    void GetSelectionNodesAndDirectObjects(EkzArray<EkzSelectionNode*>& pSelectionNodeList,
                                           EkzArray<EkzObject*>& pDirectObjectList) const;

protected:
    EkzSelectionSet(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
