#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMEVALCLASSIC_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMEVALCLASSIC_H

#include "ekzsdk/scene/animation/ekzanimevaluator.h"

class EkzAnimStack;

// The evaluator scenes and the manager create. A property's value blends the curve nodes that
// animate it in the unmuted layers of the scene's current stack, in layer order, each with the
// layer's weight, blend mode and accumulation modes; a node's transforms blend its translation,
// rotation and scaling the same way, then apply limits, pivots, inheritance and aiming.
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

    enum EBlendType
    {
        eBlendSimple = 0,
        eBlendRotation = 1,
        eBlendScaling = 2
    };

    // True when the property has a curve node in the layer.
    bool HasAnimationCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer);

    // Blends the layer's contribution for the property into pResult (pCount values) in place;
    // pNodeState gives the rotation order of a node rotation, else XYZ.
    void BlendPropertyEvalWithLayer(double* pResult, int pCount, EkzProperty& pProperty,
                                    EkzNodeEvalState* pNodeState, const EkzTime& pTime, EkzAnimLayer* pAnimLayer,
                                    EBlendType pBlendType);

    // pWeight is a fraction; a blend mode outside the three leaves pResult as it is.
    static void BlendSimple(double* pResult, int pResultCount, const double* pLayerValues, int pLayerCount,
                            double pWeight, int pBlendMode);
    // Euler degrees. By layer the first three components blend as one rotation in pRotationOrder;
    // by channel each component blends as BlendSimple does.
    static void BlendRotation(double* pResult, int pResultCount, const double* pLayerValues, int pLayerCount,
                              double pWeight, int pBlendMode, int pRotationAccumulationMode, int pRotationOrder);
    // Multiply mode works on the magnitudes: signs are dropped.
    static void BlendScaling(double* pResult, int pResultCount, const double* pLayerValues, int pLayerCount,
                             double pWeight, int pBlendMode, int pScaleAccumulationMode);

    // The node's local translation, rotation and scaling after layer blending and limits.
    void ComputeTRSLocal(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime, EkzAnimStack* pStack);
    // One layer into the three vectors: overwritten by its curve-node values, or blended.
    void ComputeTRSAnimationLayer(EkzNodeEvalState* pResult, EkzNode* pNode, EkzVector4& pLT, EkzVector4& pLR,
                                  EkzVector4& pLS, const EkzTime& pTime, EkzAnimLayer* pAnimLayer, bool pBlend);
    // Both expect the parent's record (and the targets', when aiming) to be current or able to
    // be brought up to date.
    void ComputeGlobalTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                                EkzAnimStack* pStack, EkzNode::EPivotSet pPivotSet, bool pApplyTarget);
    void ComputeLocalTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                               EkzAnimStack* pStack, EkzNode::EPivotSet pPivotSet, bool pApplyTarget);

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

    // What one layer blends with, read once per node or property evaluation.
    struct LayerSettings
    {
        int mBlendMode;
        int mRotationAccumulationMode;
        int mScaleAccumulationMode;
        double mWeight;
    };
    void ReadLayerSettings(LayerSettings& pSettings, EkzAnimLayer* pAnimLayer, EEkzType pType, const EkzTime& pTime);
    // One curve node's values blended into pResult.
    void BlendCurveNode(double* pResult, int pCount, EkzAnimCurveNode* pCurveNode, const LayerSettings& pSettings,
                        EkzNodeEvalState* pNodeState, const EkzTime& pTime, EBlendType pBlendType);

    // Grows to exactly pCount when smaller; never shrinks.
    static void Grow(double*& pValues, int& pCapacity, int pCount);
    // The current stack of the evaluator's scene, or null.
    EkzAnimStack* GetCurrentStack();
    // Evaluates one node from its parent's current record, or as a root for a null one.
    void EvaluateOneNode(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzNodeEvalState* pParentState,
                         const EkzTime& pTime, EkzNode::EPivotSet pPivotSet, bool pApplyTarget);
    void ComputeGlobalTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzNodeEvalState* pParentState,
                                const EkzTime& pTime, EkzNode::EPivotSet pPivotSet, bool pApplyTarget);
    // The aim rotation towards the node's target, or false to keep the unaimed one.
    bool ComputeAimRotation(EkzAMatrix& pGRM, EkzNode* pNode, const EkzVector4& pGT, const EkzTime& pTime,
                            EkzNode::EPivotSet pPivotSet);

    double* mPropertyValues;
    int mPropertyValueCapacity;
    double* mLayerValues;
    int mLayerValueCapacity;
    // The parent chain being evaluated, nearest first, with its records. A walk marks the records
    // it passes with its own serial, so that a chain looping through raw connections ends at the
    // first node met twice; nested walks (aiming) stack their nodes above.
    EkzArray<EkzNode*> mChain;
    EkzArray<EkzNodeEvalState*> mChainStates;
    EkzUInt64 mChainSerial;
};

// Scales the rotation angle of the quaternion (x, y, z, w) by pWeight, in place.
void QWeight(double* pQuaternion, double pWeight);
// Spherical interpolation from pA (pT 0) to pB (pT 1) into pOut; all are (x, y, z, w).
void QSlerp(double* pOut, const double* pA, const double* pB, double pT);

#endif
