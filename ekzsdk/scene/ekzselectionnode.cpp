/*
 * Ties index lists of selected vertices, edges and polygons to one object through connections: the
 * object is a source of the node's root property, and the selection sets holding the node are its
 * destinations. Construct fills the table of index arrays, and SetSelectionObject swaps the source
 * afterwards. ConnectNotify watches that link, so that a node whose object leaves it also leaves
 * its sets.
 */
#include "ekzsdk/scene/ekzselectionnode.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzselectionset.h"

EkzClassId EkzSelectionNode::ClassId;

EkzSelectionNode::EkzSelectionNode(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mIsTheNodeInSet(false)
{
}

EkzSelectionNode::~EkzSelectionNode()
{
    mVertexIndexArray.Clear();
    mEdgeIndexArray.Clear();
    mPolygonIndexArray.Clear();
    mSubTypeSelectedArray.Clear();
}

EkzClassId EkzSelectionNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSelectionNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSelectionNode>(pManager, pName, pFrom);
}

EkzSelectionNode* EkzSelectionNode::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzSelectionNode*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzSelectionNode* EkzSelectionNode::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSelectionNode*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSelectionNode::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mIsTheNodeInSet = false;
    // The table points at this node's own member arrays, in the order vertices, edges, polygons.
    // It owns nothing, and emptying it first keeps it at three entries.
    mSubTypeSelectedArray.Clear();
    mSubTypeSelectedArray.Add(&mVertexIndexArray);
    mSubTypeSelectedArray.Add(&mEdgeIndexArray);
    mSubTypeSelectedArray.Add(&mPolygonIndexArray);
}

bool EkzSelectionNode::SetSelectionObject(EkzObject* pObject)
{
    // The old source goes before the new one is tried, so a refused connection also returns false
    // and leaves the node empty.
    if (RootProperty.GetSrcObjectCount() > 0)
        RootProperty.DisconnectAllSrcObject();
    return pObject && RootProperty.ConnectSrcObject(pObject);
}

EkzObject* EkzSelectionNode::GetSelectionObject() const
{
    return RootProperty.GetSrcObject(0);
}

bool EkzSelectionNode::IsValid() const
{
    return RootProperty.GetSrcObjectCount() > 0;
}

// The const_cast lets a const node hand out arrays the caller may change. The pointer leads to a
// member: it lasts as long as the node and must not be deleted.
EkzArray<int>* EkzSelectionNode::GetIndexArray(ESelectType pType) const
{
    switch (pType)
    {
    case eVertexLevel:
        return const_cast<EkzArray<int>*>(&mVertexIndexArray);
    case eEdgeLevel:
        return const_cast<EkzArray<int>*>(&mEdgeIndexArray);
    case eFaceLevel:
        return const_cast<EkzArray<int>*>(&mPolygonIndexArray);
    default:
        return nullptr;
    }
}

bool EkzSelectionNode::ConnectNotify(const EkzConnectEvent& pEvent)
{
    enum
    {
        eAfterDisconnect = 5,
        eAskedBySource = 1
    };
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    // Only the selected object's leaving counts: the node leaving one set by its own side must
    // keep its other memberships.
    if (pEvent.GetType() == eAfterDisconnect && pEvent.GetDirection() == eAskedBySource && lSrc && lDst &&
        *lDst == RootProperty && lSrc->GetPropertyHandle().IsRoot() && *lSrc != RootProperty)
    {
        // One disconnection at a time from a list read again each turn: a set may be gone or
        // refuse, and the loop must still end.
        for (int i = RootProperty.GetDstObjectCountOfClass(EkzSelectionSet::ClassId) - 1; i >= 0; --i)
        {
            // Counting down keeps the remaining indexes steady: with three sets, dropping index 2
            // leaves 0 and 1 in place.
            EkzObject* lSet = RootProperty.GetDstObjectOfClass(EkzSelectionSet::ClassId, i);
            if (lSet)
                RootProperty.DisconnectDstObject(lSet);
        }
    }
    return EkzObject::ConnectNotify(pEvent);
}
