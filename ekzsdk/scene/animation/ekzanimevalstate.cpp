/*
 * Keeps the results an evaluator computed at one time in heap records, keyed by node and by
 * property, with a separate lookup from property and layer to curve node. The get methods make a
 * record on demand and note that it was handed out; the evaluator fills it, and Begin marks the
 * noted ones stale when the time moves. Each cache also enters a list shared by the process and
 * guarded by a mutex, through which ForgetEverywhere reaches it when an object dies. An atomic
 * count of caches holding records lets setters skip flushing without taking that mutex.
 */
#include "ekzsdk/scene/animation/ekzanimevalstate.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <algorithm>
#include <atomic>
#include <type_traits>
#include <mutex>
#include <vector>

namespace
{
// Every live cache, so that a destroyed curve node, layer or node leaves all of them.
std::mutex& LiveMutex()
{
    static std::mutex sMutex;
    return sMutex;
}

std::vector<EkzAnimEvalState*>& LiveStates()
{
    static EkzLasting<std::vector<EkzAnimEvalState*>> sLive;
    return sLive.Get();
}

// Gives 0 for an invalid property or one without an object. The id is stored in a record and
// compared on later requests, which tells a property's object from a successor at the same
// address.
EkzUInt64 OwnerIdOf(const EkzProperty& pProperty)
{
    const EkzObject* lObject = pProperty.IsValid() ? pProperty.GetEkzObject() : nullptr;
    return lObject ? lObject->GetUniqueID() : 0;
}

// How many caches hold any record; read without the lock by the setters that would flush them.
std::atomic<int> sHoldingCount(0);
} // namespace

// mHandedOutAt starts at 0 while a cache counts its moves from 1, so a new record always differs
// from the current move and gets listed on its first request. A null node leaves identity
// matrices, zero vectors and no transform.
EkzNodeEvalState::EkzNodeEvalState(EkzNode* pNode)
    : mEvaluated(false), mLocalTranslation(0.0, 0.0, 0.0, 0.0), mLocalRotation(0.0, 0.0, 0.0, 0.0),
      mLocalScaling(0.0, 0.0, 0.0, 0.0), mNodeTransform(pNode ? &pNode->GetTransform() : nullptr),
      mOwnerId(pNode ? pNode->GetUniqueID() : 0), mChainMark(0), mHandedOutAt(0)
{
    mLocalTransform.SetIdentity();
    mGlobalTransform.SetIdentity();
}

EkzPropertyEvalState::EkzPropertyEvalState(EkzProperty& pProperty)
    : mCurrentValue(nullptr), mOwnerId(OwnerIdOf(pProperty)), mHandedOutAt(0)
{
    if (pProperty.IsValid())
        mCurrentValue = EkzPropertyValue::Create(nullptr, pProperty.GetPropertyDataType().GetType());
}

EkzPropertyEvalState::~EkzPropertyEvalState()
{
    if (mCurrentValue)
        mCurrentValue->Destroy();
}

// Returns the first match in the order of the source links, or null for a null layer, an invalid
// property or no member of the layer.
EkzAnimCurveNode* FindAnimCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer)
{
    if (!pAnimLayer || !pProperty.IsValid())
        return nullptr;
    // Read straight from the links: a filtered view would stay on every property ever asked about.
    EkzArray<EkzObject*> lNodes;
    pProperty.AppendSrcObjectsOfClass(EkzAnimCurveNode::ClassId, lNodes);
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        EkzAnimCurveNode* lNode = static_cast<EkzAnimCurveNode*>(lNodes[i]);
        if (pAnimLayer->IsMember(lNode))
            return lNode;
    }
    return nullptr;
}

EkzAnimEvalState::EkzAnimEvalState() : mCurrentTime(EKZSDK_TIME_INFINITE), mMoves(1), mHolding(false)
{
    std::lock_guard<std::mutex> lLock(LiveMutex());
    LiveStates().push_back(this);
}

// The acquire load pairs with the release updates in MarkHolding and Reset.
bool EkzAnimEvalState::AnyHoldsRecords()
{
    return sHoldingCount.load(std::memory_order_acquire) != 0;
}

// mHolding makes a cache count once however many records it makes; Reset takes that one count
// back.
void EkzAnimEvalState::MarkHolding()
{
    if (mHolding)
        return;
    mHolding = true;
    sHoldingCount.fetch_add(1, std::memory_order_release);
}

// The cache leaves the shared list before its maps are emptied, so a ForgetEverywhere on another
// thread can't walk into maps being deleted. The lock ends with the inner block and isn't held
// during Reset.
EkzAnimEvalState::~EkzAnimEvalState()
{
    {
        std::lock_guard<std::mutex> lLock(LiveMutex());
        std::vector<EkzAnimEvalState*>& lLive = LiveStates();
        lLive.erase(std::remove(lLive.begin(), lLive.end(), this), lLive.end());
    }
    Reset();
}

void EkzAnimEvalState::ForgetEverywhere(const EkzObject* pObject)
{
    if (!pObject)
        return;
    // The class is tested before the mutex is taken, so the end of an object of another class
    // costs no locking.
    const EkzClassId lClass = pObject->GetClassId();
    const bool lCurveNode = lClass.Is(EkzAnimCurveNode::ClassId);
    const bool lLayer = lClass.Is(EkzAnimLayer::ClassId);
    const bool lNode = lClass.Is(EkzNode::ClassId);
    if (!lCurveNode && !lLayer && !lNode)
        return;
    std::lock_guard<std::mutex> lLock(LiveMutex());
    for (EkzAnimEvalState* lState : LiveStates())
    {
        if (lCurveNode)
            lState->ForgetCurveNode(static_cast<const EkzAnimCurveNode*>(pObject));
        if (lLayer)
            lState->ForgetLayer(static_cast<const EkzAnimLayer*>(pObject));
        if (lNode)
            lState->ForgetNode(static_cast<const EkzNode*>(pObject));
    }
}

// Visits only what was handed out since the last move: with 1000 records and 3 requested, it does
// 3 finds. Records are found again by key, not kept as pointers, because ForgetNode may have
// deleted one meanwhile; the listed node pointers are never dereferenced.
void EkzAnimEvalState::Begin(const EkzTime& pTime)
{
    mCurrentTime = pTime;
    for (const EkzNode* lNode : mHandedOutNodes)
        if (NodeMap::RecordType* lRecord = mNodeStates.Find(lNode))
            lRecord->GetValue()->mEvaluated = false;
    for (const EkzProperty& lProperty : mHandedOutProperties)
        if (PropertyMap::RecordType* lRecord = mPropertyStates.Find(lProperty))
            lRecord->GetValue()->mEvaluated = false;
    mHandedOutNodes.clear();
    mHandedOutProperties.clear();
    // Lets a record be listed again. One handed out at move 1 carries 1 and is skipped on further
    // requests; after this step the count is 2, so its next request lists it once more.
    ++mMoves;
}

// The key's record; a new one when there is none, or when the recorded owner is gone and
// another object lives where it did.
template <typename Map, typename Key, typename Source>
typename Map::ValueType EkzAnimEvalState::FindOrMake(Map& pMap, const Key& pKey, Source& pSource, EkzUInt64 pOwnerId)
{
    typedef typename std::remove_pointer<typename Map::ValueType>::type State;
    if (typename Map::RecordType* lRecord = pMap.Find(pKey))
    {
        // A reference into the map's entry, so that assigning the fresh record below replaces the
        // stored pointer.
        State*& lState = lRecord->GetValue();
        if (lState->mOwnerId != pOwnerId)
        {
            // Made before the old record is deleted: if construction throws, the map still points
            // to a live record.
            State* lFresh = EkzNew<State>(pSource);
            EkzDelete(lState);
            lState = lFresh;
        }
        return lState;
    }
    State* lState = EkzNew<State>(pSource);
    try
    {
        pMap.Insert(pKey, lState);
    }
    catch (...)
    {
        // The map took no ownership when Insert threw, so the record is released here.
        EkzDelete(lState);
        throw;
    }
    return lState;
}

// A null node is served too, by a record under the null key with owner id 0.
EkzNodeEvalState* EkzAnimEvalState::GetNodeEvalState(EkzNode* pNode)
{
    MarkHolding();
    EkzNodeEvalState* lState =
        FindOrMake(mNodeStates, static_cast<const EkzNode*>(pNode), pNode, pNode ? pNode->GetUniqueID() : 0);
    if (lState->mHandedOutAt != mMoves)
    {
        // Listed before it is marked: if push_back throws, the mark stays old and the next request
        // tries again. A marked but unlisted record would stay evaluated after Begin.
        mHandedOutNodes.push_back(pNode);
        lState->mHandedOutAt = mMoves;
    }
    return lState;
}

EkzPropertyEvalState* EkzAnimEvalState::GetPropertyEvalState(EkzProperty& pProperty)
{
    MarkHolding();
    EkzPropertyEvalState* lState = FindOrMake(mPropertyStates, pProperty, pProperty, OwnerIdOf(pProperty));
    if (lState->mHandedOutAt != mMoves)
    {
        mHandedOutProperties.push_back(pProperty);
        lState->mHandedOutAt = mMoves;
    }
    return lState;
}

// Lookups don't depend on time, so Begin leaves them alone. A stored answer is returned without
// reading the links again until the property is flushed, the curve node or layer is forgotten, or
// the cache is reset. A failed search isn't stored, so a curve node connected later is found.
EkzAnimCurveNode* EkzAnimEvalState::GetPropertyCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer)
{
    LookupMap::RecordType* lRecord = mCurveNodeLookup.Find(pProperty);
    if (lRecord)
    {
        LayerLookup* lLookup = lRecord->GetValue();
        if (lLookup->mOwnerId != OwnerIdOf(pProperty))
        {
            // The lookups of a destroyed object do not carry over to its successor.
            lLookup->mNodes.Clear();
            lLookup->mOwnerId = OwnerIdOf(pProperty);
        }
        if (auto* lHit = lLookup->mNodes.Find(pAnimLayer))
            return lHit->GetValue();
    }
    EkzAnimCurveNode* lCurveNode = FindAnimCurveNode(pProperty, pAnimLayer);
    if (!lCurveNode)
        return nullptr;
    MarkHolding();
    if (!lRecord)
    {
        LayerLookup* lLookup = EkzNew<LayerLookup>();
        lLookup->mOwnerId = OwnerIdOf(pProperty);
        try
        {
            lRecord = mCurveNodeLookup.Insert(pProperty, lLookup).mFirst;
        }
        catch (...)
        {
            EkzDelete(lLookup);
            throw;
        }
    }
    lRecord->GetValue()->mNodes.Insert(pAnimLayer, lCurveNode);
    return lCurveNode;
}

// The record is kept, so pointers to it stay good and the next request evaluates into the same
// place.
void EkzAnimEvalState::Flush(EkzNode* pNode)
{
    if (NodeMap::RecordType* lRecord = mNodeStates.Find(pNode))
        lRecord->GetValue()->mEvaluated = false;
}

// Reads the id from the node itself, so a non-null pNode must still be alive. The id check rejects
// a record left by an earlier node at that address.
bool EkzAnimEvalState::IsEvaluated(const EkzNode* pNode) const
{
    const NodeMap::RecordType* lRecord = pNode ? mNodeStates.Find(pNode) : nullptr;
    return lRecord && lRecord->GetValue()->mEvaluated && lRecord->GetValue()->mOwnerId == pNode->GetUniqueID();
}

void EkzAnimEvalState::Flush(EkzProperty& pProperty)
{
    if (PropertyMap::RecordType* lRecord = mPropertyStates.Find(pProperty))
        lRecord->GetValue()->mEvaluated = false;
    if (LookupMap::RecordType* lRecord = mCurveNodeLookup.Find(pProperty))
    {
        // The map holds plain pointers, so the lookup is deleted before the entry that leads to it
        // goes.
        EkzDelete(lRecord->GetValue());
        mCurveNodeLookup.Remove(pProperty);
    }
}

// Deletes the records, which ends every pointer and reference handed out from them. mMoves isn't
// set back: it stays at 1 or more, so new records, starting at 0, are still listed.
void EkzAnimEvalState::Reset()
{
    mCurrentTime = EKZSDK_TIME_INFINITE;
    mHandedOutNodes.clear();
    mHandedOutProperties.clear();
    EkzMapDelete(mNodeStates);
    EkzMapDelete(mPropertyStates);
    EkzMapDelete(mCurveNodeLookup);
    if (mHolding)
    {
        mHolding = false;
        sHoldingCount.fetch_sub(1, std::memory_order_release);
    }
}

// One curve node may be stored under several properties and layers, so each lookup is searched.
// Pointers are only compared. Keys are gathered first and removed afterwards, since removing
// during the walk would disturb the iterator.
void EkzAnimEvalState::ForgetCurveNode(const EkzAnimCurveNode* pCurveNode)
{
    if (!pCurveNode)
        return;
    for (LookupMap::Iterator lIt = mCurveNodeLookup.Begin(); lIt != mCurveNodeLookup.End(); ++lIt)
    {
        EkzMap<const EkzAnimLayer*, EkzAnimCurveNode*>& lNodes = lIt->GetValue()->mNodes;
        EkzArray<const EkzAnimLayer*> lGone;
        for (auto lNode = lNodes.Begin(); lNode != lNodes.End(); ++lNode)
            if (lNode->GetValue() == pCurveNode)
                lGone.Add(lNode->GetKey());
        for (int i = 0; i < lGone.GetCount(); ++i)
            lNodes.Remove(lGone[i]);
    }
}

void EkzAnimEvalState::ForgetLayer(const EkzAnimLayer* pAnimLayer)
{
    if (!pAnimLayer)
        return;
    for (LookupMap::Iterator lIt = mCurveNodeLookup.Begin(); lIt != mCurveNodeLookup.End(); ++lIt)
        lIt->GetValue()->mNodes.Remove(pAnimLayer);
}

// The node may remain in mHandedOutNodes; Begin then finds no record for it and goes on.
void EkzAnimEvalState::ForgetNode(const EkzNode* pNode)
{
    if (NodeMap::RecordType* lRecord = mNodeStates.Find(pNode))
    {
        EkzDelete(lRecord->GetValue());
        mNodeStates.Remove(pNode);
    }
}
