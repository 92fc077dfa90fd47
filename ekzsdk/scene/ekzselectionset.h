#ifndef EKZSDK_SCENE_EKZSELECTIONSET_H
#define EKZSDK_SCENE_EKZSELECTIONSET_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/scene/ekzcollection.h"

class EkzSelectionNode;

// A named selection: whole objects are members directly, component selections through the
// selection nodes that are members.
class EkzSelectionSet : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzSelectionSet* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzSelectionSet* Create(EkzObject* pContainer, const char* pName);

    // The indices selected on the object by a selection node that is a member of this set (the
    // object may be that node itself). The array becomes a copy of the node's; it is left
    // untouched when no member node refers to the object.
    void GetFaceSelection(EkzObject* pObject, EkzArray<int>& pPolygonIndexArray) const;
    void GetEdgeSelection(EkzObject* pObject, EkzArray<int>& pEdgeIndexArray) const;
    void GetVertexSelection(EkzObject* pObject, EkzArray<int>& pVertexIndexArray) const;
    // Appends the member selection nodes and the other members, in member order.
    void GetSelectionNodesAndDirectObjects(EkzArray<EkzSelectionNode*>& pSelectionNodeList,
                                           EkzArray<EkzObject*>& pDirectObjectList) const;

    EkzPropertyT<EkzString> SelectionSetAnnotation;

protected:
    EkzSelectionSet(EkzManager& pManager, const char* pName);
    ~EkzSelectionSet() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // The member selection node that refers to the object, or the object when it is one.
    EkzSelectionNode* FindSelectionNode(EkzObject* pObject) const;
    void CopySelection(EkzObject* pObject, int pSelectType, EkzArray<int>& pArray) const;
};

#endif
