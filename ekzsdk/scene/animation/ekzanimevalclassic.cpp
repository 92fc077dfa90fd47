#include "ekzsdk/scene/animation/ekzanimevalclassic.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"

#include <cstring>

EkzClassId EkzAnimEvalClassic::ClassId;

EkzAnimEvalClassic::EkzAnimEvalClassic(EkzManager& pManager, const char* pName)
    : EkzAnimEvaluator(pManager, pName), mPropertyValues(nullptr), mPropertyValueCapacity(0),
      mLayerValues(nullptr), mLayerValueCapacity(0)
{
}

EkzClassId EkzAnimEvalClassic::GetClassId() const
{
    return ClassId;
}

EkzAnimEvalClassic* EkzAnimEvalClassic::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimEvalClassic*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimEvalClassic* EkzAnimEvalClassic::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimEvalClassic*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzObject* EkzAnimEvalClassic::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimEvalClassic>(pManager, pName, pFrom);
}

void EkzAnimEvalClassic::Construct(const EkzObject* pFrom)
{
    EkzAnimEvaluator::Construct(pFrom);
    SetObjectFlags(eSavable, false);
}

void EkzAnimEvalClassic::Destruct(bool pRecursive)
{
    EkzFree(mPropertyValues);
    mPropertyValues = nullptr;
    mPropertyValueCapacity = 0;
    EkzFree(mLayerValues);
    mLayerValues = nullptr;
    mLayerValueCapacity = 0;
    EkzAnimEvaluator::Destruct(pRecursive);
}

void EkzAnimEvalClassic::Grow(double*& pValues, int& pCapacity, int pCount)
{
    if (pCount <= pCapacity)
        return;
    pValues = static_cast<double*>(EkzRealloc(pValues, sizeof(double) * static_cast<size_t>(pCount)));
    pCapacity = pCount;
}

bool EkzAnimEvalClassic::HasAnimationCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer)
{
    return pProperty.GetCurveNode(pAnimLayer, false) != nullptr;
}

void EkzAnimEvalClassic::EvaluatePropertyValue(EkzPropertyEvalState* pResult, EkzProperty& pProperty,
                                               const EkzTime& pTime)
{
    if (!pResult || !pResult->mCurrentValue || !pProperty.IsValid())
        return;
    const int lCount = EkzTypeComponentCount(pProperty.GetPropertyDataType().GetType());
    if (lCount == 0)
        return;
    Grow(mPropertyValues, mPropertyValueCapacity, lCount);
    EEkzType lDoubleType;
    switch (lCount)
    {
    case 1: lDoubleType = eEkzDouble; break;
    case 2: lDoubleType = eEkzDouble2; break;
    case 3: lDoubleType = eEkzDouble3; break;
    case 4: lDoubleType = eEkzDouble4; break;
    case 16: lDoubleType = eEkzDouble4x4; break;
    default: return;
    }
    pProperty.Get(mPropertyValues, lDoubleType);

    EkzScene* lScene = GetScene();
    EkzAnimStack* lStack = lScene ? lScene->GetCurrentAnimationStack() : nullptr;
    if (lStack && pTime != EKZSDK_TIME_INFINITE)
    {
        // Until layers blend, the first unmuted layer animating the property gives its value at
        // full weight, the static value no longer contributing.
        const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
        const int lLayerCount = lStack->RootProperty.GetSrcObjectCount(lLayers);
        for (int i = 0; i < lLayerCount; ++i)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, i));
            if (!lLayer || lLayer->Mute.Get())
                continue;
            // This evaluator's own lookup: the property's would find its scene's evaluator again.
            EkzAnimCurveNode* lCurveNode = GetPropertyCurveNode(pProperty, lLayer);
            if (!lCurveNode)
                continue;
            memset(mPropertyValues, 0, sizeof(double) * static_cast<size_t>(lCount));
            const int lChannels = static_cast<int>(lCurveNode->GetChannelsCount());
            if (lChannels > 0)
            {
                Grow(mLayerValues, mLayerValueCapacity, lChannels);
                lCurveNode->Evaluate(mLayerValues, pTime);
                for (int c = 0; c < lCount && c < lChannels; ++c)
                    mPropertyValues[c] = mLayerValues[c];
            }
            break;
        }
    }
    pResult->mCurrentValue->Set(mPropertyValues, lDoubleType);
    pResult->mEvaluated = true;
}

void EkzAnimEvalClassic::EvaluateNodeTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                                               EkzNode::EPivotSet pPivotSet, bool pApplyTarget)
{
    if (!pResult || !pNode)
        return;
    // The parent comes from its own record, evaluated once per time; a parent chain that loops
    // back to a node being evaluated stops there, as if that node had no parent.
    EkzNode* lParent = pNode->GetParent();
    const bool lLoops = mNodesInProgress.Find(pNode) >= 0;
    const EkzNodeEvalState* lParentState = nullptr;
    if (lParent && !lLoops && mNodesInProgress.Find(lParent) < 0)
    {
        mNodesInProgress.Add(pNode);
        try
        {
            lParentState = GetNodeEvalState(lParent, pTime, pPivotSet, pApplyTarget, false);
        }
        catch (...)
        {
            mNodesInProgress.RemoveLast();
            throw;
        }
        mNodesInProgress.RemoveLast();
    }
    // Static values, pivots and limits, as the node evaluates itself.
    if (lParentState)
        pNode->ComputeGlobalTransform(&lParentState->mGlobalTransform, lParentState->mLocalScaling, pPivotSet);
    else
        pNode->ComputeGlobalTransform(nullptr, EkzVector4(1.0, 1.0, 1.0, 1.0), pPivotSet);
    pResult->mLocalTranslation = pNode->mLocalTranslationDoF;
    pResult->mLocalRotation = pNode->mLocalRotationDoF;
    pResult->mLocalScaling = pNode->mLocalScaling;
    pResult->mGlobalTransform = pNode->mGlobalTransform;
    pResult->mLocalTransform =
        lParentState ? lParentState->mGlobalTransform.Inverse() * pNode->mGlobalTransform : pNode->mGlobalTransform;
    pResult->mNodeTransform = &pNode->GetTransform();
    pResult->mEvaluated = true;
}
