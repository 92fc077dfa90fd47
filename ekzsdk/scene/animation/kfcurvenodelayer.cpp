// Layer chains of curve nodes: lookup, creation, removal and copies.
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/animation/internal/kfcurvenodevalues.h"

#include <algorithm>

// Ids rise along the chain, which allows the early stop: in 0, 2, 5 a search for 3 ends at 5 with
// null.
KFCurveNode* KFCurveNode::LayerGet(int pId)
{
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
    {
        if (lNode->mLayerID == pId)
            return lNode;
        if (lNode->mLayerID > pId)
            return nullptr;
    }
    return nullptr;
}

KFCurveNode* KFCurveNode::GetLayerNode(int pId)
{
    return LayerGet(GetCorrectLayerID(pId));
}

// The second lookup is needed because CreateLayerAt returns nothing and may decline, so the result
// can be null even with pCreate.
KFCurveNode* KFCurveNode::GetCorrectLayer(int pId, bool pCreate)
{
    const int lId = GetCorrectLayerID(pId);
    KFCurveNode* lNode = LayerGet(lId);
    if (!lNode && pCreate)
    {
        CreateLayerAt(lId);
        lNode = LayerGet(lId);
    }
    return lNode;
}

// Returns the last node with a smaller id, whether or not pId itself exists: in the chain 0, 2, 5
// an id of 3 gives 2 and 9 gives 5.
KFCurveNode* KFCurveNode::GetPreviousLayer(int pId)
{
    if (pId == 0)
        return nullptr;
    KFCurveNode* lNode = this;
    while (lNode->mLayer && lNode->mLayer->mLayerID < pId)
        lNode = lNode->mLayer;
    return lNode;
}

// Puts pNode directly after this node. Without pDeleteOldLayer the old chain is only unhooked, so
// the caller has to hold a pointer to it and link it back.
void KFCurveNode::LayerSet(KFCurveNode* pNode, bool pDeleteOldLayer)
{
    if (pNode == mLayer)
        return;
    KFCurveNode* lOld = mLayer;
    mLayer = pNode;
    if (pDeleteOldLayer && lOld)
    {
        // A new node taken from further down the old chain survives the old one.
        for (KFCurveNode* lNode = lOld; lNode && pNode; lNode = lNode->mLayer)
        {
            // Cutting the link here keeps pNode out of the chain that goes to Release.
            // LayerCopyFromRecursive relies on this to drop just the first of its layers.
            if (lNode->mLayer == pNode)
            {
                lNode->mLayer = nullptr;
                break;
            }
        }
        Release(lOld);
    }
    (mObjectLayer ? mObjectLayer : this)->CallbackAddEvent(KFCurveNodeEvent::eLayer);
}

// The new layer starts at the zero values of its channels, not at this node's current ones, and
// takes over the curve colours. A node that is not multi-layer returns null with its chain
// unchanged.
KFCurveNode* KFCurveNode::LayerCreate(int pId, bool pDeleteOldLayer)
{
    if (!IsMultiLayer())
        return nullptr;
    KFCurveNode* lLayer = CloneTemplate(false, false, true, pId);
    LayerSet(lLayer, pDeleteOldLayer);
    KFCurveNodeValues lZero(std::max(4, GetCount()));
    GetZeroValues(lZero.Data());
    if (mFCurve && lLayer->mFCurve)
    {
        lLayer->mFCurve->SetValue(static_cast<float>(lZero[0]));
        lLayer->mFCurve->SetColor(mFCurve->ReadColor());
    }
    const int lCount = std::min(GetCount(), lLayer->GetCount());
    for (int i = 0; i < lCount; ++i)
    {
        KFCurve* lMine = Get(i)->mFCurve;
        KFCurve* lTheirs = lLayer->Get(i)->mFCurve;
        if (lMine && lTheirs)
        {
            lTheirs->SetValue(static_cast<float>(lZero[i]));
            lTheirs->SetColor(lMine->ReadColor());
        }
    }
    return lLayer;
}

void KFCurveNode::CreateLayerAt(int pId)
{
    // Ids increase along the chain: nothing goes before this node.
    if (!IsMultiLayer() || pId <= mLayerID)
        return;
    KFCurveNode* lObject = mObjectLayer ? mObjectLayer : this;
    if (!mLayer)
    {
        LayerCreate(pId, true);
        lObject->CallbackAddEvent(KFCurveNodeEvent::eLayer);
        return;
    }
    // Stops at the last id below pId. Creating 5 in the chain 0, 2, 7 leaves lPrevious at 2 and
    // lNext at 7.
    KFCurveNode* lPrevious = this;
    while (lPrevious->mLayer && lPrevious->mLayer->mLayerID < pId)
        lPrevious = lPrevious->mLayer;
    KFCurveNode* lNext = lPrevious->mLayer;
    if (!lNext)
    {
        if (lPrevious->IsMultiLayer())
            lPrevious->LayerCreate(pId, true);
        lObject->CallbackAddEvent(KFCurveNodeEvent::eLayer);
        return;
    }
    if (lNext->mLayerID == pId)
        return;
    // LayerCreate overwrites the link to lNext, so the tail must be hooked behind the new layer or
    // it would be lost. When it returns null it has not touched the chain.
    if (KFCurveNode* lNew = lPrevious->LayerCreate(pId, false))
        lNew->mLayer = lNext;
    lObject->CallbackAddEvent(KFCurveNodeEvent::eLayer);
}

KFCurveNode* KFCurveNode::RemoveLayer(int pId, bool pDestroy)
{
    if (pId == 0)
        return nullptr;
    KFCurveNode* lPrevious = this;
    KFCurveNode* lNode = mLayer;
    while (lNode && lNode->mLayerID != pId)
    {
        lPrevious = lNode;
        lNode = lNode->mLayer;
    }
    if (!lNode)
        return nullptr;
    lPrevious->mLayer = lNode->mLayer;
    // With its own link cleared, the node can be destroyed or handed to the caller without taking
    // the layers behind it along.
    lNode->mLayer = nullptr;
    lNode->mObjectLayer = this;
    if (pDestroy)
    {
        // A destroyed layer gives null, the same answer as an id that was not found.
        lNode->Destroy();
        return nullptr;
    }
    return lNode;
}

KFCurveNode* KFCurveNode::SingleLayerCopy(EkzTime pStart, EkzTime pStop)
{
    KFCurveNode* lCopy =
        EkzNew<KFCurveNode>(GetName(), GetTimeWarpName(), GetDataType(), mLayerType, mLayerID);
    lCopy->CopyCandidateTotal(*this);
    if (mFCurve)
        lCopy->FCurveSet(mFCurve->Copy(pStart, pStop), true);
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        KFCurveNode* lChild = Get(i)->Copy(pStart, pStop);
        // A child that Add refuses has no parent to own it, so it is destroyed here.
        if (lCopy->Add(lChild) < 0)
            lChild->Destroy();
    }
    lCopy->mLayerType = mLayerType;
    lCopy->mLayerID = mLayerID;
    return lCopy;
}

// pStart and pStop limit this node's curve and its children; the layers are copied whole. Creating
// the first layer up front gives its flags a place to go, and the recursive copy then finds the
// matching id and fills it.
KFCurveNode* KFCurveNode::Copy(EkzTime pStart, EkzTime pStop)
{
    KFCurveNode* lCopy = SingleLayerCopy(pStart, pStop);
    if (mLayer)
    {
        if (KFCurveNode* lLayer = lCopy->LayerCreate(mLayer->mLayerID, true))
            lLayer->mFlags = mLayer->mFlags;
        lCopy->LayerCopyFromRecursive(this, false);
    }
    return lCopy;
}

void KFCurveNode::SingleLayerCopyFrom(KFCurveNode* pSource, bool pMove)
{
    if (!pSource || pSource == this)
        return;
    CopyCandidateTotal(*pSource);
    // A source without a curve leaves the curve of this node in place.
    if (KFCurve* lCurve = pSource->mFCurve)
    {
        if (pMove)
        {
            FCurveSet(lCurve, true);
            pSource->FCurveSet(nullptr, false);
        }
        else if (mFCurve)
        {
            mFCurve->CopyFrom(*lCurve, true);
        }
        else
        {
            FCurveSet(lCurve->Copy(), false);
        }
    }
    if (mLayerType != pSource->mLayerType)
        SetLayerType(pSource->mLayerType, nullptr);
    const int lCount = std::min(GetCount(), pSource->GetCount());
    for (int i = 0; i < lCount; ++i)
    {
        Get(i)->SingleLayerCopyFrom(pSource->Get(i), pMove);
        Get(i)->LayerCopyFromRecursive(pSource->Get(i), pMove);
    }
}

void KFCurveNode::CopyFrom(KFCurveNode* pSource, bool pMove)
{
    SingleLayerCopyFrom(pSource, pMove);
    LayerCopyFromRecursive(pSource, pMove);
}

// Makes the next layer's id match the source's, copies that layer, and lets CopyFrom recurse for
// the rest. With layers 3, 5 here and 4 in the source: 3 is below 4 and is dropped, 4 is inserted
// before 5 and filled, and the next round finds no further source layer and releases 5.
void KFCurveNode::LayerCopyFromRecursive(KFCurveNode* pSource, bool pMove)
{
    if (!pSource || pSource == this)
        return;
    KFCurveNode* lTheirs = pSource->mLayer;
    if (!lTheirs)
    {
        if (mLayer)
            LayerSet(nullptr, true);
        return;
    }
    KFCurveNode* lObject = mObjectLayer ? mObjectLayer : this;
    KFCurveNode* lMine = mLayer;
    for (;;)
    {
        if (!lMine)
        {
            if (IsMultiLayer())
            {
                LayerCreate(lTheirs->mLayerID, true);
                lObject->CallbackAddEvent(KFCurveNodeEvent::eLayer);
            }
            lMine = mLayer;
            if (!lMine)
                return;
        }
        else if (lMine->mLayerID > lTheirs->mLayerID)
        {
            // Without the multi-layer bit nothing can be inserted: stop rather than loop.
            if (!IsMultiLayer())
                return;
            KFCurveNode* lOldNext = lMine;
            if (KFCurveNode* lNew = LayerCreate(lTheirs->mLayerID, false))
                lNew->mLayer = lOldNext;
            lObject->CallbackAddEvent(KFCurveNodeEvent::eLayer);
            lMine = mLayer;
        }
        else if (lMine->mLayerID < lTheirs->mLayerID)
        {
            LayerSet(lMine->mLayer, true);
            lMine = mLayer;
        }
        else
        {
            break;
        }
    }
    lMine->CopyFrom(lTheirs, pMove);
}

KFCurveNode* KFCurveNode::InsertOrCopyLayer(int pId, KFCurveNode* pSource)
{
    KFCurveNode* lNode = LayerGet(pId);
    if (!lNode)
    {
        CreateLayerAt(pId);
        lNode = LayerGet(pId);
    }
    // Copies the one layer only: the layers that follow pSource are not taken over. The result is
    // null when no layer with this id could be created.
    if (lNode)
        lNode->SingleLayerCopyFrom(pSource, false);
    return lNode;
}
