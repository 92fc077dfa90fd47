#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMEVALSTATE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMEVALSTATE_H

#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertydef.h"

#include <vector>

class EkzAnimCurveNode;
class EkzAnimLayer;
class EkzNode;
class EkzTransform;

// Whether a cached result is current.
class EkzEvalState
{
public:
    EkzEvalState() : mEvaluated(false) {}
    virtual ~EkzEvalState() {}

    bool mEvaluated;
};

// A node's evaluated transforms at the cache's time.
class EkzNodeEvalState
{
public:
    explicit EkzNodeEvalState(EkzNode* pNode);

    bool mEvaluated;
    EkzVector4 mLocalTranslation;
    EkzVector4 mLocalRotation;
    EkzVector4 mLocalScaling;
    EkzAMatrix mLocalTransform;
    EkzAMatrix mGlobalTransform;
    EkzTransform* mNodeTransform;

private:
    friend class EkzAnimEvalState;
    friend class EkzAnimEvalClassic;
    // The node the record was made for: a node made later at the same address gets a fresh one.
    EkzUInt64 mOwnerId;
    // The walk of the parent chain that last passed the node, so that a loop is seen at once.
    EkzUInt64 mChainMark;
    // The time of the cache (its count of moves) at which the record was last handed out.
    EkzUInt64 mHandedOutAt;
};

// A property's evaluated value, in the property's own type; null for an invalid property.
class EkzPropertyEvalState : public EkzEvalState
{
public:
    explicit EkzPropertyEvalState(EkzProperty& pProperty);
    ~EkzPropertyEvalState() override;
    EkzPropertyEvalState(const EkzPropertyEvalState&) = delete;
    EkzPropertyEvalState& operator=(const EkzPropertyEvalState&) = delete;

    EkzPropertyValue* mCurrentValue;

private:
    friend class EkzAnimEvalState;
    EkzUInt64 mOwnerId;
    EkzUInt64 mHandedOutAt;
};

// The first curve node among the property's sources that is a member of the layer.
EkzAnimCurveNode* FindAnimCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer);

// What an evaluator has computed at one time. Records are keyed by node and property; a record
// whose object was destroyed and replaced at the same place is rebuilt on its next request, and
// a destroyed curve node or layer leaves the lookups (ForgetCurveNode, ForgetLayer).
class EkzAnimEvalState
{
public:
    EkzAnimEvalState();
    virtual ~EkzAnimEvalState();
    EkzAnimEvalState(const EkzAnimEvalState&) = delete;
    EkzAnimEvalState& operator=(const EkzAnimEvalState&) = delete;

    EkzTime GetTime() const { return mCurrentTime; }
    // Moves to the time: every record becomes stale, none is removed.
    void Begin(const EkzTime& pTime);
    // Never null; made, not evaluated, on first request.
    EkzNodeEvalState* GetNodeEvalState(EkzNode* pNode);
    EkzPropertyEvalState* GetPropertyEvalState(EkzProperty& pProperty);
    // Cached per property and layer; only curve nodes found are stored.
    EkzAnimCurveNode* GetPropertyCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer);

    void Flush(EkzNode* pNode);
    // Whether the node has a record evaluated at the cache's time; no record is made.
    bool IsEvaluated(const EkzNode* pNode) const;
    // The property's record becomes stale and its lookups are dropped.
    void Flush(EkzProperty& pProperty);
    void Reset();
    // Whether any cache holds a record: while none does, no flush can change anything.
    static bool AnyHoldsRecords();

    // Drops, from every live cache, the lookups that hand out a curve node or are kept for a
    // layer being destroyed, or a destroyed node's record.
    static void ForgetEverywhere(const EkzObject* pObject);

    int GetNodeStateCount() const { return mNodeStates.GetSize(); }
    int GetPropertyStateCount() const { return mPropertyStates.GetSize(); }
    int GetCurveNodeLookupCount() const { return mCurveNodeLookup.GetSize(); }

private:
    template <typename Map, typename Key, typename Source>
    static typename Map::ValueType FindOrMake(Map& pMap, const Key& pKey, Source& pSource, EkzUInt64 pOwnerId);
    void ForgetCurveNode(const EkzAnimCurveNode* pCurveNode);
    void ForgetLayer(const EkzAnimLayer* pAnimLayer);
    void ForgetNode(const EkzNode* pNode);
    // Counts the cache among those holding records, until its next reset.
    void MarkHolding();

    struct LayerLookup
    {
        EkzUInt64 mOwnerId;
        EkzMap<const EkzAnimLayer*, EkzAnimCurveNode*> mNodes;
    };
    typedef EkzMap<const EkzNode*, EkzNodeEvalState*> NodeMap;
    typedef EkzMap<EkzProperty, EkzPropertyEvalState*> PropertyMap;
    typedef EkzMap<EkzProperty, LayerLookup*> LookupMap;

    EkzTime mCurrentTime;
    // Records are evaluated only after being handed out, so a move to another time makes stale
    // the ones handed out since the last move, not every record: a pass over many objects, one
    // time each, stays linear.
    EkzUInt64 mMoves;
    std::vector<const EkzNode*> mHandedOutNodes;
    std::vector<EkzProperty> mHandedOutProperties;
    NodeMap mNodeStates;
    PropertyMap mPropertyStates;
    LookupMap mCurveNodeLookup;
    bool mHolding;
};

#endif
