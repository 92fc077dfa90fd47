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

    enum ESelectType
    {
        eVertexLevel = 0,
        eEdgeLevel = 1,
        eFaceLevel = 2,
        eObjectLevel = 3,
        eSelectTypeCount = 4
    };

    // Replaces every source of the node; false, leaving the node without source, for null.
    bool SetSelectionObject(EkzObject* pObject);
    // The first source, or null.
    EkzObject* GetSelectionObject() const;
    // The node has a selected object.
    bool IsValid() const;
    // The index array of a component level; null for the object level and outside the range.
    EkzArray<int>* GetIndexArray(ESelectType pType) const;

    // When the selected object leaves the node (its own side disconnects, as its destruction
    // does), the node leaves every selection set that holds it.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

    bool mIsTheNodeInSet;
    EkzArray<int> mVertexIndexArray;
    EkzArray<int> mEdgeIndexArray;
    EkzArray<int> mPolygonIndexArray;
    // By select type: the vertex, edge and polygon arrays.
    EkzArray<EkzArray<int>*> mSubTypeSelectedArray;

protected:
    EkzSelectionNode(EkzManager& pManager, const char* pName);
    ~EkzSelectionNode() override;
    void Construct(const EkzObject* pFrom) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
