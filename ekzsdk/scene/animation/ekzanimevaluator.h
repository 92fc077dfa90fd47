#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMEVALUATOR_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMEVALUATOR_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/scene/animation/ekzanimevalstate.h"
#include "ekzsdk/scene/geometry/ekznode.h"

class EkzAnimCurveNode;
class EkzAnimLayer;

// Gives node transforms and property values at a time, for the animation of its scene's
// current stack, through a cache that holds one time. The cache never notices changes by
// itself: callers flush or reset it. References handed out point into the cache records and
// stay valid until the evaluator moves to another time or is reset.
class EkzAnimEvaluator : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;
    // Always null: concrete evaluators are made through their own class.
    static EkzAnimEvaluator* Create(EkzManager* pManager, const char* pName);

    EkzAMatrix& GetNodeGlobalTransform(EkzNode* pNode, const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                       EkzNode::EPivotSet pPivotSet = EkzNode::eSourcePivot,
                                       bool pApplyTarget = false, bool pForceEval = false);
    EkzAMatrix& GetNodeLocalTransform(EkzNode* pNode, const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                      EkzNode::EPivotSet pPivotSet = EkzNode::eSourcePivot,
                                      bool pApplyTarget = false, bool pForceEval = false);
    EkzVector4& GetNodeLocalTranslation(EkzNode* pNode, const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                        EkzNode::EPivotSet pPivotSet = EkzNode::eSourcePivot,
                                        bool pApplyTarget = false, bool pForceEval = false);
    EkzVector4& GetNodeLocalRotation(EkzNode* pNode, const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                     EkzNode::EPivotSet pPivotSet = EkzNode::eSourcePivot,
                                     bool pApplyTarget = false, bool pForceEval = false);
    EkzVector4& GetNodeLocalScaling(EkzNode* pNode, const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                    EkzNode::EPivotSet pPivotSet = EkzNode::eSourcePivot,
                                    bool pApplyTarget = false, bool pForceEval = false);

    // The property's value at the time; a shared empty value for an invalid property.
    EkzPropertyValue& GetPropertyValue(EkzProperty& pProperty, const EkzTime& pTime, bool pForceEval = false);
    EkzAnimCurveNode* GetPropertyCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer);
    // Clamps into the local span of the scene's current stack; 0 without scene or stack.
    EkzTime ValidateTime(EkzTime pTime);
    void ComputeLocalTRSFromGlobal(EkzVector4& pRetLT, EkzVector4& pRetLR, EkzVector4& pRetLS, EkzNode* pNode,
                                   EkzAMatrix& pGX, const EkzTime& pTime = EKZSDK_TIME_INFINITE,
                                   EkzNode::EPivotSet pPivotSet = EkzNode::eSourcePivot,
                                   bool pApplyTarget = false, bool pForceEval = false);

    void Flush(EkzNode* pNode);
    void Flush(EkzProperty& pProperty);
    // Whether the cache holds the node's transforms evaluated, at its current time or at the
    // given one; nothing is evaluated or made.
    bool IsNodeEvaluated(const EkzNode* pNode) const;
    bool IsNodeEvaluated(const EkzNode* pNode, const EkzTime& pTime) const;
    // Empties the cache, and the manager's default evaluator's when that is another one.
    void Reset();

    EkzAnimEvalState* GetEvalState(const EkzTime& pTime);
    EkzNodeEvalState* GetNodeEvalState(EkzNode* pNode, const EkzTime& pTime, EkzNode::EPivotSet pPivotSet,
                                       bool pApplyTarget, bool pForceEval);
    EkzPropertyEvalState* GetPropertyEvalState(EkzProperty& pProperty, const EkzTime& pTime,
                                               bool pForceEval = false);

protected:
    EkzAnimEvaluator(EkzManager& pManager, const char* pName);
    ~EkzAnimEvaluator() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

    virtual void EvaluateNodeTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                                       EkzNode::EPivotSet pPivotSet, bool pApplyTarget) = 0;
    virtual void EvaluatePropertyValue(EkzPropertyEvalState* pResult, EkzProperty& pProperty,
                                       const EkzTime& pTime) = 0;

private:
    EkzAnimEvalState* mEvalState;
};

#endif
