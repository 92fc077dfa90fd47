#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMEVALCLASSIC_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMEVALCLASSIC_H

#include "ekzsdk/scene/animation/ekzanimevaluator.h"

// The evaluator scenes and the manager create. A property takes the values of its curve node
// in the first unmuted layer of the current stack that animates it, else its static value;
// layers are not blended yet, and nodes are evaluated from their static transform values.
class EkzAnimEvalClassic : public EkzAnimEvaluator
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    // A new evaluator of the manager; null without a manager or a registered class.
    static EkzAnimEvalClassic* Create(EkzManager* pManager, const char* pName);
    // The same, connected as a source of the container; null for a null container or one
    // without a manager.
    static EkzAnimEvalClassic* Create(EkzObject* pContainer, const char* pName);

    // True when the property has a curve node in the layer.
    bool HasAnimationCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer);

protected:
    EkzAnimEvalClassic(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

    void EvaluateNodeTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                               EkzNode::EPivotSet pPivotSet, bool pApplyTarget) override;
    void EvaluatePropertyValue(EkzPropertyEvalState* pResult, EkzProperty& pProperty,
                               const EkzTime& pTime) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // Grows to exactly pCount when smaller; never shrinks.
    static void Grow(double*& pValues, int& pCapacity, int pCount);

    // Nodes whose parents are being evaluated, so that parent chains that loop end.
    EkzArray<EkzNode*> mNodesInProgress;
    double* mPropertyValues;
    int mPropertyValueCapacity;
    double* mLayerValues;
    int mLayerValueCapacity;
};

#endif
