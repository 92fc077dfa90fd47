#ifndef EKZSDK_SCENE_EKZSELECTIONNODE_H
#define EKZSDK_SCENE_EKZSELECTIONNODE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzobject.h"

// A component selection: the selected object is the node's source, and the three index
// arrays hold its selected vertices, edges and polygons. The arrays are filled directly by
// their users and never checked against the object here.
class EkzSelectionNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzSelectionNode* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzSelectionNode* Create(EkzObject* pContainer, const char* pName);

    // Replaces every source of the node; false, leaving the node without source, for null.
    bool SetSelectionObject(EkzObject* pObject);
    // The first source, or null.
    EkzObject* GetSelectionObject() const;

    // The selected object itself is in the set.
    bool mIsTheNodeInSet = false;
    EkzArray<int> mVertexIndexArray;
    EkzArray<int> mEdgeIndexArray;
    EkzArray<int> mPolygonIndexArray;

protected:
    EkzSelectionNode(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
