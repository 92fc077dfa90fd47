#include "ekzsdk/fileio/motion/internal/ekzmarkersampler.h"

#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>

namespace
{
EkzVector4 StaticValue(const EkzPropertyT<EkzDouble3>& pProperty)
{
    const EkzDouble3 lValue = pProperty.Get();
    return EkzVector4(lValue[0], lValue[1], lValue[2], 1.0);
}

template <class T> bool SameBits(const T& pA, const T& pB)
{
    return std::memcmp(&pA, &pB, sizeof(T)) == 0;
}

// The translation's curve node in the first layer that takes part, when nothing else of the
// node's transform is animated in the stack; false where layers would blend.
bool OnlyTranslationAnimated(EkzAnimEvaluator& pEvaluator, EkzNode& pNode, EkzAnimStack* pStack,
                             EkzAnimCurveNode*& pTranslation)
{
    pTranslation = nullptr;
    if (!pStack)
        return true;
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    const int lLayerCount = pStack->RootProperty.GetSrcObjectCount(lLayers);
    bool lFirst = true;
    for (int i = 0; i < lLayerCount; ++i)
    {
        EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(pStack->RootProperty.GetSrcObject(lLayers, i));
        if (!lLayer || lLayer->Mute.Get() || lLayer->RootProperty.GetSrcObjectCount() == 0)
            continue;
        EkzAnimCurveNode* lT = pEvaluator.GetPropertyCurveNode(pNode.LclTranslation, lLayer);
        EkzAnimCurveNode* lR = pEvaluator.GetPropertyCurveNode(pNode.LclRotation, lLayer);
        EkzAnimCurveNode* lS = pEvaluator.GetPropertyCurveNode(pNode.LclScaling, lLayer);
        if (!lFirst && (lT || lR || lS))
            return false;
        if (lFirst && (lR || lS))
            return false;
        if (lFirst)
            pTranslation = lT;
        lFirst = false;
    }
    return true;
}
} // namespace

EkzMarkerSampler::EkzMarkerSampler(const EkzArray<EkzNode*>& pNodes, EkzAnimStack* pStack, bool pGapsAsValid)
    : mNodes(pNodes)
{
    EkzAnimLayer* lLayer = pStack ? pStack->GetMember<EkzAnimLayer>(0) : nullptr;
    mMarkers.resize(static_cast<size_t>(pNodes.GetCount()));
    for (int k = 0; k < pNodes.GetCount(); ++k)
    {
        Marker& lMarker = mMarkers[static_cast<size_t>(k)];
        lMarker.mNode = pNodes[k];
        lMarker.mDirect = false;
        lMarker.mTranslation = nullptr;
        lMarker.mParent = -1;
        lMarker.mParentVersion = 0;
        lMarker.mOcclusion = nullptr;
        lMarker.mOcclusionHint = 0;
        if (!lMarker.mNode)
            continue;
        Prepare(lMarker);
        EkzNodeAttribute* lAttribute = pGapsAsValid ? nullptr : lMarker.mNode->GetNodeAttribute();
        if (lLayer && lAttribute && lAttribute->Is<EkzMarker>())
        {
            EkzProperty lOcclusion = static_cast<EkzMarker*>(lAttribute)->GetOcclusion();
            if (lOcclusion.IsValid())
                lMarker.mOcclusion = lOcclusion.GetCurve(lLayer, false);
        }
    }
}

void EkzMarkerSampler::Prepare(Marker& pMarker)
{
    EkzNode& lNode = *pMarker.mNode;
    EkzAnimEvaluator* lEvaluator = lNode.GetAnimationEvaluator();
    // What another evaluator makes of the node is its own business.
    if (!lEvaluator || lEvaluator->GetClassId() != EkzAnimEvalClassic::ClassId)
        return;
    if (lNode.TranslationActive.Get() || lNode.RotationActive.Get() || lNode.ScalingActive.Get())
        return;
    const int lInherit = static_cast<int>(lNode.InheritType.Get());
    if (lInherit < EkzTransform::eInheritRrSs || lInherit > EkzTransform::eInheritRrs)
        return;
    EkzScene* lScene = lEvaluator->GetScene();
    EkzAnimCurveNode* lTranslation = nullptr;
    if (!OnlyTranslationAnimated(*lEvaluator, lNode, lScene ? lScene->GetCurrentAnimationStack() : nullptr,
                                 lTranslation))
        return;
    // More channels than a vector holds take the evaluator's own way.
    if (lTranslation && lTranslation->Evaluate(nullptr, 0, EkzTime(0)) > 4)
        return;

    EkzTransform& lTransform = lNode.GetTransform();
    lTransform.SetInheritType(lNode.InheritType.Get());
    const EkzVector4 lRotation = StaticValue(lNode.LclRotation);
    const EkzVector4 lScaling = StaticValue(lNode.LclScaling);
    pMarker.mTranslation = lTranslation;
    pMarker.mStaticTranslation = StaticValue(lNode.LclTranslation);
    // Each matrix starts as the evaluator's does, from the identity.
    EkzAMatrix lLRM;
    lTransform.DoF2LRM(lLRM, lRotation, false);
    EkzAMatrix lLSM;
    lLSM.SetS(lScaling);
    EkzVector4 lPivotSum;
    lTransform.SumPivots(lPivotSum, lLRM, lLSM);
    pMarker.mLocalRotation = lLRM;
    pMarker.mLocalScaling = lLSM;
    pMarker.mPivotSum = lPivotSum;

    EkzNode* lParent = lNode.GetParent();
    if (lParent && lParent != &lNode)
    {
        for (size_t p = 0; p < mParents.size() && pMarker.mParent < 0; ++p)
            if (mParents[p].mNode == lParent)
                pMarker.mParent = static_cast<int>(p);
        if (pMarker.mParent < 0)
        {
            Parent lEntry;
            lEntry.mNode = lParent;
            lEntry.mKnown = false;
            lEntry.mVersion = 0;
            mParents.push_back(lEntry);
            pMarker.mParent = static_cast<int>(mParents.size() - 1);
        }
    }
    else
    {
        pMarker.mGlobalRotation = lLRM;
        EkzAMatrix lGSM;
        lGSM.SetS(lScaling);
        pMarker.mGlobalScaling = lGSM;
    }
    pMarker.mDirect = true;
}

void EkzMarkerSampler::RefreshParent(Parent& pParent, const EkzTime& pTime)
{
    const EkzAMatrix lGlobal = pParent.mNode->EvaluateGlobalTransform(pTime);
    const EkzVector4 lScaling = pParent.mNode->EvaluateLocalScaling(pTime);
    if (pParent.mKnown && SameBits(lGlobal, pParent.mGlobal) && SameBits(lScaling, pParent.mLocalScaling))
        return;
    pParent.mGlobal = lGlobal;
    pParent.mLocalScaling = lScaling;
    EkzAMatrix lRotation;
    lRotation.SetR(lGlobal.GetR());
    pParent.mRotation = lRotation;
    pParent.mScaling = lRotation.Inverse() * lGlobal;
    pParent.mKnown = true;
    ++pParent.mVersion;
}

EkzVector4 EkzMarkerSampler::Translation(Marker& pMarker, const EkzTime& pTime)
{
    EkzTransform& lTransform = pMarker.mNode->GetTransform();
    EkzVector4 lT = pMarker.mStaticTranslation;
    if (pMarker.mTranslation)
    {
        lT = EkzVector4(0.0, 0.0, 0.0, 1.0);
        double lValues[4];
        const int lChannels = pMarker.mTranslation->Evaluate(lValues, 4, pTime);
        for (int i = 0; i < lChannels && i < 4; ++i)
            lT[i] = lValues[i];
    }
    // The local translation with the pivots, as the transform adds them.
    const EkzVector4 lLocal = lT + pMarker.mPivotSum;
    EkzVector4 lGlobalT = lLocal;
    if (pMarker.mParent >= 0)
    {
        const Parent& lParent = mParents[static_cast<size_t>(pMarker.mParent)];
        if (pMarker.mParentVersion != lParent.mVersion)
        {
            pMarker.mGlobalRotation = lParent.mRotation * pMarker.mLocalRotation;
            EkzAMatrix lGSM;
            lTransform.LSM2GSM(lGSM, lParent.mScaling, pMarker.mLocalScaling, pMarker.mLocalRotation,
                               lParent.mLocalScaling);
            pMarker.mGlobalScaling = lGSM;
            pMarker.mParentVersion = lParent.mVersion;
        }
        lGlobalT = lParent.mGlobal.MultT(lLocal);
    }
    EkzAMatrix lGlobal;
    lTransform.GTRSM2GX(lGlobal, lGlobalT, pMarker.mGlobalRotation, pMarker.mGlobalScaling);
    return lGlobal.GetT();
}

void EkzMarkerSampler::Sample(EkzArray<EkzVector4>& pPoints, const EkzTime& pTime)
{
    // The evaluator keeps static values for the infinite time: it is taken as it stands.
    const bool lDirect = pTime != EKZSDK_TIME_INFINITE;
    if (lDirect)
        for (Parent& lParent : mParents)
            RefreshParent(lParent, pTime);
    for (int k = 0; k < mNodes.GetCount() && k < pPoints.GetCount(); ++k)
    {
        Marker& lMarker = mMarkers[static_cast<size_t>(k)];
        if (!lMarker.mNode)
            continue;
        const EkzVector4 lT = lDirect && lMarker.mDirect ? Translation(lMarker, pTime)
                                                         : lMarker.mNode->EvaluateGlobalTransform(pTime).GetT();
        pPoints[k] = EkzVector4(lT[0], lT[1], lT[2], Occlusion(lMarker, pTime));
    }
}

void EkzMarkerSampler::SampleOcclusion(EkzArray<EkzVector4>& pPoints, const EkzTime& pTime)
{
    for (int k = 0; k < mNodes.GetCount() && k < pPoints.GetCount(); ++k)
        if (mMarkers[static_cast<size_t>(k)].mNode)
            pPoints[k][3] = Occlusion(mMarkers[static_cast<size_t>(k)], pTime);
}

double EkzMarkerSampler::Occlusion(Marker& pMarker, const EkzTime& pTime)
{
    if (!pMarker.mOcclusion)
        return 0.0;
    return pMarker.mOcclusion->Evaluate(pTime, &pMarker.mOcclusionHint) > 0.5f ? 1.0 : 0.0;
}
