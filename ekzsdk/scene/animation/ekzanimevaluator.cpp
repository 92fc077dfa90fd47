/*
 * Answers requests for node transforms and property values by taking a record from a cache and
 * having a derived class fill it when it is stale or evaluation is forced. Requests pass through
 * GetEvalState, which first moves the cache to the wanted time, and the typed getters return
 * references into the resulting record. Curve node lookups, flushes and the IsNodeEvaluated
 * queries go to the cache without moving it. The evaluator owns its cache, makes it in Construct
 * or on demand, and deletes it in Destruct, after detaching itself from the scene.
 */
#include "ekzsdk/scene/animation/ekzanimevaluator.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"


EkzClassId EkzAnimEvaluator::ClassId;
EkzObjectCreateProc EkzAnimEvaluator::Allocate = nullptr;

EkzAnimEvaluator::EkzAnimEvaluator(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mEvalState(nullptr)
{
}

EkzAnimEvaluator::~EkzAnimEvaluator()
{
    // Destruct sets the pointer to null, so a cache it has deleted isn't deleted again; one made
    // after that is released here.
    EkzDelete(mEvalState);
}

EkzClassId EkzAnimEvaluator::GetClassId() const
{
    return ClassId;
}

EkzAnimEvaluator* EkzAnimEvaluator::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimEvaluator*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

// pFrom goes to the base class only: a copy starts with an empty cache of its own and shares no
// records with its source.
void EkzAnimEvaluator::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    if (!mEvalState)
        mEvalState = EkzNew<EkzAnimEvalState>();
}

void EkzAnimEvaluator::Destruct(bool pRecursive)
{
    // In wipe mode the scene may already be gone with its connections, and it forgets nothing.
    EkzScene* lScene = GetWipeMode() ? nullptr : GetScene();
    // Detached only if the scene still uses this evaluator, so that another one set since then
    // stays in place.
    if (lScene && lScene->GetAnimationEvaluator() == this)
        lScene->SetAnimationEvaluator(nullptr);
    EkzDelete(mEvalState);
    mEvalState = nullptr;
    EkzObject::Destruct(pRecursive);
}

// The cache holds one time, so alternating is costly: requests at 1 s, 2 s and 1 s again evaluate
// three times. Grouping requests by time lets them share results.
EkzAnimEvalState* EkzAnimEvaluator::GetEvalState(const EkzTime& pTime)
{
    if (!mEvalState)
        mEvalState = EkzNew<EkzAnimEvalState>();
    if (mEvalState->GetTime() != pTime)
        mEvalState->Begin(pTime);
    return mEvalState;
}

// pPivotSet and pApplyTarget matter only when an evaluation runs. They aren't part of the key, so
// an evaluated record is returned whichever values it was made with, unless pForceEval is set. A
// null node gets its unevaluated record, with identity matrices and zero vectors.
EkzNodeEvalState* EkzAnimEvaluator::GetNodeEvalState(EkzNode* pNode, const EkzTime& pTime,
                                                     EkzNode::EPivotSet pPivotSet, bool pApplyTarget,
                                                     bool pForceEval)
{
    EkzNodeEvalState* lState = GetEvalState(pTime)->GetNodeEvalState(pNode);
    if (pNode && (!lState->mEvaluated || pForceEval))
        EvaluateNodeTransform(lState, pNode, pTime, pPivotSet, pApplyTarget);
    return lState;
}

EkzPropertyEvalState* EkzAnimEvaluator::GetPropertyEvalState(EkzProperty& pProperty, const EkzTime& pTime,
                                                             bool pForceEval)
{
    EkzPropertyEvalState* lState = GetEvalState(pTime)->GetPropertyEvalState(pProperty);
    // There is no validity check, so EvaluatePropertyValue is also called for an invalid property,
    // with a null mCurrentValue in the record.
    if (!lState->mEvaluated || pForceEval)
        EvaluatePropertyValue(lState, pProperty, pTime);
    return lState;
}

// A move to another time keeps the record and a later evaluation writes into the same matrix. To
// compare a node at two times, copy the first result before asking for the second.
EkzAMatrix& EkzAnimEvaluator::GetNodeGlobalTransform(EkzNode* pNode, const EkzTime& pTime,
                                                     EkzNode::EPivotSet pPivotSet, bool pApplyTarget,
                                                     bool pForceEval)
{
    return GetNodeEvalState(pNode, pTime, pPivotSet, pApplyTarget, pForceEval)->mGlobalTransform;
}

EkzAMatrix& EkzAnimEvaluator::GetNodeLocalTransform(EkzNode* pNode, const EkzTime& pTime,
                                                    EkzNode::EPivotSet pPivotSet, bool pApplyTarget,
                                                    bool pForceEval)
{
    return GetNodeEvalState(pNode, pTime, pPivotSet, pApplyTarget, pForceEval)->mLocalTransform;
}

EkzVector4& EkzAnimEvaluator::GetNodeLocalTranslation(EkzNode* pNode, const EkzTime& pTime,
                                                      EkzNode::EPivotSet pPivotSet, bool pApplyTarget,
                                                      bool pForceEval)
{
    return GetNodeEvalState(pNode, pTime, pPivotSet, pApplyTarget, pForceEval)->mLocalTranslation;
}

EkzVector4& EkzAnimEvaluator::GetNodeLocalRotation(EkzNode* pNode, const EkzTime& pTime,
                                                   EkzNode::EPivotSet pPivotSet, bool pApplyTarget,
                                                   bool pForceEval)
{
    return GetNodeEvalState(pNode, pTime, pPivotSet, pApplyTarget, pForceEval)->mLocalRotation;
}

EkzVector4& EkzAnimEvaluator::GetNodeLocalScaling(EkzNode* pNode, const EkzTime& pTime,
                                                  EkzNode::EPivotSet pPivotSet, bool pApplyTarget,
                                                  bool pForceEval)
{
    return GetNodeEvalState(pNode, pTime, pPivotSet, pApplyTarget, pForceEval)->mLocalScaling;
}

EkzPropertyValue& EkzAnimEvaluator::GetPropertyValue(EkzProperty& pProperty, const EkzTime& pTime,
                                                     bool pForceEval)
{
    EkzPropertyEvalState* lState = GetPropertyEvalState(pProperty, pTime, pForceEval);
    if (lState->mCurrentValue)
        return *lState->mCurrentValue;
    // An invalid property has no value to refer to.
    static EkzLasting<EkzPropertyValue> sNoValue;
    return sNoValue.Get();
}

EkzAnimCurveNode* EkzAnimEvaluator::GetPropertyCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer)
{
    if (!mEvalState)
        mEvalState = EkzNew<EkzAnimEvalState>();
    // Asks the cache directly, since a lookup has no time; going through GetEvalState could make
    // evaluated records stale.
    return mEvalState->GetPropertyCurveNode(pProperty, pAnimLayer);
}

// With a span from 1 s to 3 s, 0.5 s gives 1 s, 2 s stays, and 5 s gives 3 s.
EkzTime EkzAnimEvaluator::ValidateTime(EkzTime pTime)
{
    EkzScene* lScene = GetScene();
    EkzAnimStack* lStack = lScene ? lScene->GetCurrentAnimationStack() : nullptr;
    if (!lStack)
        return EkzTime(0);
    const EkzTimeSpan lSpan = lStack->GetLocalTimeSpan();
    if (pTime < lSpan.GetStart())
        return lSpan.GetStart();
    return pTime < lSpan.GetStop() ? pTime : lSpan.GetStop();
}

// Turns a wanted global matrix into the node's local translation, rotation and scaling, without
// changing the node's own values. The results are left untouched when pNode is null or its record
// has no transform. pForceEval applies to the node alone; the parent may come from the cache.
void EkzAnimEvaluator::ComputeLocalTRSFromGlobal(EkzVector4& pRetLT, EkzVector4& pRetLR, EkzVector4& pRetLS,
                                                 EkzNode* pNode, EkzAMatrix& pGX, const EkzTime& pTime,
                                                 EkzNode::EPivotSet pPivotSet, bool pApplyTarget,
                                                 bool pForceEval)
{
    if (!pNode)
        return;
    EkzNodeEvalState* lState = GetNodeEvalState(pNode, pTime, pPivotSet, pApplyTarget, pForceEval);
    EkzNode* lParent = pNode->GetParent();
    EkzAMatrix lLocal = pGX;
    // Removes the parent's global transform. For a parent moved by 10 along X and a pGX at 15,
    // both without rotation or scaling, the local matrix is at 5. Without a parent, or with the
    // node as its own parent, pGX itself is taken as local.
    if (lParent && lParent != pNode)
        lLocal = GetNodeEvalState(lParent, pTime, pPivotSet, pApplyTarget, false)->mGlobalTransform.Inverse() * pGX;
    EkzAMatrix lLRM;
    lLRM.SetR(lLocal.GetR());
    EkzTransform* lTransform = lState->mNodeTransform;
    if (!lTransform)
        return;
    // Rotation and scaling come first because LT2DoF needs both matrices to work out the
    // translation.
    lTransform->LRM2DoF(pRetLR, lLRM, false);
    pRetLS = lLocal.GetS();
    EkzAMatrix lLSM;
    lLSM.SetS(pRetLS);
    lTransform->LT2DoF(pRetLT, lLocal.GetT(), lLRM, lLSM);
}

// Only this node's record becomes stale. Children whose global transforms were computed from it
// keep theirs, so callers flush those as well.
void EkzAnimEvaluator::Flush(EkzNode* pNode)
{
    if (mEvalState)
        mEvalState->Flush(pNode);
}

bool EkzAnimEvaluator::IsNodeEvaluated(const EkzNode* pNode) const
{
    return mEvalState && mEvalState->IsEvaluated(pNode);
}

bool EkzAnimEvaluator::IsNodeEvaluated(const EkzNode* pNode, const EkzTime& pTime) const
{
    // The time is compared, not moved to, so asking about another time answers false and leaves
    // the records current.
    return mEvalState && mEvalState->GetTime() == pTime && mEvalState->IsEvaluated(pNode);
}

// Node records aren't touched, even if a transform was computed from this property; the node needs
// its own flush.
void EkzAnimEvaluator::Flush(EkzProperty& pProperty)
{
    if (mEvalState)
        mEvalState->Flush(pProperty);
}

// The cache object itself survives and only its contents go, so a pointer from GetEvalState stays
// usable while record pointers do not.
void EkzAnimEvaluator::Reset()
{
    if (mEvalState)
        mEvalState->Reset();
    EkzManager* lManager = GetEkzManager();
    if (lManager && lManager->HasDefaultAnimationEvaluator())
    {
        EkzAnimEvaluator* lDefault = lManager->GetDefaultAnimationEvaluator();
        // Resets the default evaluator's cache directly instead of calling its Reset, and skips it
        // when it is this one, already emptied above.
        if (lDefault && lDefault != this && lDefault->mEvalState)
            lDefault->mEvalState->Reset();
    }
}
