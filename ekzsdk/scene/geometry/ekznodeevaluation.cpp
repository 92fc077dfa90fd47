/*
 * Answers a node's transforms at a given time, drops cached ones, and finds the time span its
 * animation covers. The transform calls are thin: they pick an evaluator, pass the request on and
 * return a reference, falling back on one shared identity state when there is no evaluator.
 * Flushing and the interval search both walk the child nodes with an explicit stack, but flushing
 * stops at nodes not evaluated while the interval search visits the whole subtree.
 */
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

namespace
{
// What a node answers when no evaluator can be had: the identity and unit records, handed out
// afresh on every call.
EkzNodeEvalState& NoEvaluation()
{
    // One state serves every caller, so a reference from an earlier call points at the same
    // records. The reset on the next line discards whatever a caller wrote through it.
    static EkzLasting<EkzNodeEvalState> sState(nullptr);
    sState.Get() = EkzNodeEvalState(nullptr);
    return sState.Get();
}

// Widens the span by the layer's curve nodes on the object's properties.
bool WidenByProperties(const EkzObject& pObject, EkzAnimLayer* pAnimLayer, EkzTimeSpan& pTimeInterval)
{
    const EkzCriteria lCurveNodes = EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId);
    bool lFound = false;
    for (EkzProperty lProperty = pObject.RootProperty.GetFirstDescendent(); lProperty.IsValid();
         lProperty = pObject.RootProperty.GetNextDescendent(lProperty))
    {
        const int lCount = lProperty.GetSrcObjectCount(lCurveNodes);
        for (int i = 0; i < lCount; ++i)
        {
            const EkzAnimCurveNode* lCurveNode =
                static_cast<const EkzAnimCurveNode*>(lProperty.GetSrcObject(lCurveNodes, i));
            // The order of the tests matters: the interval is asked for last, so a curve node
            // belonging to another layer cannot widen the span. pAnimLayer must not be null here;
            // GetAnimationIntervalRecursive checks it before calling.
            if (lCurveNode && pAnimLayer->RootProperty.IsConnectedSrcObject(lCurveNode) &&
                lCurveNode->GetAnimationInterval(pTimeInterval))
                lFound = true;
        }
    }
    return lFound;
}
} // namespace

// The scene's own evaluator comes first and the manager's default second. The result is null when
// neither can be had, and each Evaluate method tests for that.
EkzAnimEvaluator* EkzNode::GetAnimationEvaluator() const
{
    EkzScene* lScene = GetScene();
    EkzAnimEvaluator* lEvaluator = lScene ? lScene->GetAnimationEvaluator() : nullptr;
    EkzManager* lManager = GetEkzManager();
    if (!lEvaluator && lManager)
        lEvaluator = lManager->GetDefaultAnimationEvaluator();
    return lEvaluator;
}

void EkzNode::FlushEvaluation(EkzAnimEvaluator& pEvaluator)
{
    // A node is evaluated after its parent, so only the evaluated part of the subtree can hold
    // transforms computed from this node's: the walk goes no further.
    const bool lEvaluated = pEvaluator.IsNodeEvaluated(this);
    // The evaluated state has to be read before this flush, as it decides whether the children are
    // walked. The node itself is flushed either way.
    pEvaluator.Flush(this);
    if (!lEvaluated)
        return;
    const EkzCriteria lNodes = EkzCriteria::ObjectType(ClassId);
    EkzArray<EkzObject*> lPending;
    RootProperty.AppendSrcObjects(lNodes, lPending);
    while (lPending.GetCount() > 0)
    {
        EkzNode* lNode = static_cast<EkzNode*>(lPending.RemoveLast());
        // Skipping a node also skips its children. In a chain A, B, C flushed from A, with A and B
        // evaluated and C not, A and B are flushed, and nothing below C is looked at.
        if (lNode == this || !pEvaluator.IsNodeEvaluated(lNode))
            continue;
        pEvaluator.Flush(lNode);
        lNode->RootProperty.AppendSrcObjects(lNodes, lPending);
    }
}

// The returned reference belongs to the evaluator or to the shared fallback, so a caller that
// needs the value beyond further evaluations should copy it. The local variants below follow the
// same pattern.
EkzAMatrix& EkzNode::EvaluateGlobalTransform(const EkzTime& pTime, EPivotSet pPivotSet, bool pApplyTarget,
                                             bool pForceEval)
{
    EkzAnimEvaluator* lEvaluator = GetAnimationEvaluator();
    if (!lEvaluator)
        return NoEvaluation().mGlobalTransform;
    return lEvaluator->GetNodeGlobalTransform(this, pTime, pPivotSet, pApplyTarget, pForceEval);
}

EkzAMatrix& EkzNode::EvaluateLocalTransform(const EkzTime& pTime, EPivotSet pPivotSet, bool pApplyTarget,
                                            bool pForceEval)
{
    EkzAnimEvaluator* lEvaluator = GetAnimationEvaluator();
    if (!lEvaluator)
        return NoEvaluation().mLocalTransform;
    return lEvaluator->GetNodeLocalTransform(this, pTime, pPivotSet, pApplyTarget, pForceEval);
}

EkzVector4& EkzNode::EvaluateLocalTranslation(const EkzTime& pTime, EPivotSet pPivotSet, bool pApplyTarget,
                                              bool pForceEval)
{
    EkzAnimEvaluator* lEvaluator = GetAnimationEvaluator();
    if (!lEvaluator)
        return NoEvaluation().mLocalTranslation;
    return lEvaluator->GetNodeLocalTranslation(this, pTime, pPivotSet, pApplyTarget, pForceEval);
}

EkzVector4& EkzNode::EvaluateLocalRotation(const EkzTime& pTime, EPivotSet pPivotSet, bool pApplyTarget,
                                           bool pForceEval)
{
    EkzAnimEvaluator* lEvaluator = GetAnimationEvaluator();
    if (!lEvaluator)
        return NoEvaluation().mLocalRotation;
    return lEvaluator->GetNodeLocalRotation(this, pTime, pPivotSet, pApplyTarget, pForceEval);
}

EkzVector4& EkzNode::EvaluateLocalScaling(const EkzTime& pTime, EPivotSet pPivotSet, bool pApplyTarget,
                                          bool pForceEval)
{
    EkzAnimEvaluator* lEvaluator = GetAnimationEvaluator();
    if (!lEvaluator)
        return NoEvaluation().mLocalScaling;
    return lEvaluator->GetNodeLocalScaling(this, pTime, pPivotSet, pApplyTarget, pForceEval);
}

bool EkzNode::GetAnimationInterval(EkzTimeSpan& pTimeInterval, EkzAnimStack* pAnimStack, int pAnimLayerId)
{
    // Starts inverted, from infinite to minus infinite, so that the first interval found sets both
    // ends. It is left that way when the result is false because no stack, layer or curve was
    // found.
    pTimeInterval.Set(EKZSDK_TIME_INFINITE, EKZSDK_TIME_MINUS_INFINITE);
    if (!pAnimStack)
    {
        EkzScene* lScene = GetScene();
        if (!lScene)
            return false;
        // Without a stack given, the first one connected to the scene is used. The scene is needed
        // for this case alone.
        pAnimStack = static_cast<EkzAnimStack*>(
            lScene->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimStack::ClassId), 0));
        if (!pAnimStack)
            return false;
    }
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    // The layer id is an index among the stack's layers: with two layers, 0 and 1 are accepted,
    // and -1 and 2 give false.
    if (pAnimLayerId < 0 || pAnimLayerId >= pAnimStack->RootProperty.GetSrcObjectCount(lLayers))
        return false;
    EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(pAnimStack->RootProperty.GetSrcObject(lLayers, pAnimLayerId));
    return GetAnimationIntervalRecursive(pTimeInterval, lLayer);
}

bool EkzNode::GetAnimationIntervalRecursive(EkzTimeSpan& pTimeInterval, EkzAnimLayer* pAnimLayer)
{
    if (!pAnimLayer)
        return false;
    const EkzCriteria lNodes = EkzCriteria::ObjectType(ClassId);
    bool lFound = false;
    // With the walk's own stack, so that a deep chain cannot exhaust the call stack; a node met
    // again (parents that loop) is not walked twice.
    EkzArray<EkzObject*> lPending;
    EkzSet<const EkzObject*> lSeen;
    lPending.Add(this);
    while (lPending.GetCount() > 0)
    {
        EkzNode* lNode = static_cast<EkzNode*>(lPending.RemoveLast());
        // A node may be pending more than once, so repeats are dropped when taken off the stack.
        // The visiting order has no effect on the result, since each step just widens the same
        // span.
        if (!lSeen.Insert(lNode).mSecond)
            continue;
        if (WidenByProperties(*lNode, pAnimLayer, pTimeInterval))
            lFound = true;
        // Curves may sit on the attribute's properties as well as on the node's, for example on
        // its colour. Just the attribute that GetNodeAttribute returns is examined, and a node
        // without one is still walked for its children.
        if (const EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute())
        {
            if (WidenByProperties(*lAttribute, pAnimLayer, pTimeInterval))
                lFound = true;
        }
        lNode->RootProperty.AppendSrcObjects(lNodes, lPending);
    }
    return lFound;
}
