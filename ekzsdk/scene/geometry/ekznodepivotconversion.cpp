// Pivot conversion: bakes the difference between the two pivot sets of a subtree into its local
// T, R and S animation and values, its geometry and its skin binding.
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cmath>
#include <unordered_map>

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimcurvefiltermatrixconverter.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

namespace
{
const EkzVector4 kZero(0.0, 0.0, 0.0, 0.0);

// The converter's period is one over the rate: a rate that is not finite above 0, or whose
// period is below one tick, would never advance.
bool UsableFrameRate(double pFrameRate)
{
    if (!std::isfinite(pFrameRate) || !(pFrameRate > 0.0))
        return false;
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / pFrameRate);
    return lPeriod.Get() > 0;
}

EkzNode::EPivotSet OtherSet(EkzNode::EPivotSet pSet)
{
    return pSet == EkzNode::eSourcePivot ? EkzNode::eDestinationPivot : EkzNode::eSourcePivot;
}

EkzAMatrix TranslationMatrix(const EkzVector4& pT)
{
    EkzAMatrix lMatrix;
    lMatrix.SetT(pT);
    return lMatrix;
}

EkzAMatrix RotationMatrix(const EkzVector4& pR)
{
    EkzAMatrix lMatrix;
    lMatrix.SetR(pR);
    return lMatrix;
}

// The fixed pre- or post-rotation that takes one set's rotation to the other's, each counted
// only while its set uses the rotation space; true when it changes the curves. Otherwise the
// converter still takes the rotation as inactive, to compose the samples with.
bool SetRotationDifference(EkzAnimCurveFilterMatrixConverter& pConverter, bool pPre, const EkzVector4& pFrom,
                           bool pFromUsed, const EkzVector4& pTo, bool pToUsed)
{
    typedef EkzAnimCurveFilterMatrixConverter MC;
    const EkzAMatrix lMs = pFromUsed ? RotationMatrix(pFrom) : EkzAMatrix();
    const EkzAMatrix lMd = pToUsed ? RotationMatrix(pTo) : EkzAMatrix();
    // The post-rotation's difference is taken in the reverse order of the pre-rotation's.
    const EkzAMatrix lDifference = pPre ? lMd.Inverse() * lMs : lMs.Inverse() * lMd;
    if (lDifference.GetR() != kZero)
    {
        pConverter.SetSourceMatrix(pPre ? MC::ePreRotate : MC::ePostRotate, lDifference);
        return true;
    }
    pConverter.SetSourceMatrix(pPre ? MC::eInactivePre : MC::eInactivePost, pPre ? lMs : lMd.Inverse());
    return false;
}

// A set's values take part only while it is active; a reference set counts as identity.
struct SetView
{
    SetView(EkzNode::Pivots& pPivots, EkzNode::EPivotSet pSet)
        : mPivot(pPivots.Get(pSet)), mActive(pPivots.mPivotState[pSet] == EkzNode::ePivotActive)
    {
    }
    EkzVector4 IfActive(const EkzVector4& pVector) const { return mActive ? pVector : kZero; }
    // Rotation space used for more than the limits.
    bool RotationSpace() const { return mActive && !mPivot.mRotationSpaceForLimitOnly; }

    const EkzNode::Pivot& mPivot;
    bool mActive;
};

// The animation stacks of the scene, in order.
int StackCount(EkzScene* pScene)
{
    return pScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimStack::ClassId));
}

EkzAnimStack* StackAt(EkzScene* pScene, int pIndex)
{
    return static_cast<EkzAnimStack*>(
        pScene->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimStack::ClassId), pIndex));
}

// Adds the delta to every key of the channels' curves, or to a channel's value when it has no
// curve; single precision, as the keys hold.
void ShiftTranslationCurves(EkzAnimCurveNode& pNode, const EkzVector4& pDelta)
{
    for (unsigned int i = 0; i < 3 && i < pNode.GetChannelsCount(); ++i)
    {
        const float lDelta = static_cast<float>(pDelta[i]);
        EkzAnimCurve* lCurve = pNode.GetCurve(i);
        if (lCurve)
        {
            const int lKeys = lCurve->KeyGetCount();
            for (int k = 0; k < lKeys; ++k)
                lCurve->KeyIncValue(k, lDelta);
        }
        else
        {
            const float lValue = static_cast<float>(pNode.GetChannelValue<double>(i, 0.0));
            pNode.SetChannelValue<double>(i, static_cast<double>(lValue + lDelta));
        }
    }
}

// The converted channel values back into the property; a channel that is not there keeps the
// property's value.
void ChannelsToProperty(EkzAnimCurveNode& pNode, EkzPropertyT<EkzDouble3>& pProperty)
{
    EkzDouble3 lValue = pProperty.Get();
    for (unsigned int i = 0; i < 3; ++i)
    {
        if (pNode.GetChannel(i).IsValid())
            lValue[i] = pNode.GetChannelValue<double>(i, lValue[i]);
    }
    pProperty.Set(lValue);
}

// The skin binding follows a node whose frame moved by the matrix: the clusters that link it,
// and, for its own skinned geometry, its bind pose entries and its clusters' transforms.
void MoveBindingBy(EkzNode& pNode, const EkzAMatrix& pMatrix)
{
    if (!pNode.GetSkeleton())
    {
        const EkzCriteria lClusters = EkzCriteria::ObjectType(EkzCluster::ClassId);
        const int lCount = pNode.RootProperty.GetDstObjectCount(lClusters);
        for (int i = 0; i < lCount; ++i)
        {
            EkzCluster* lCluster = static_cast<EkzCluster*>(pNode.RootProperty.GetDstObject(lClusters, i));
            EkzAMatrix lLink;
            lCluster->GetTransformLinkMatrix(lLink);
            lCluster->SetTransformLinkMatrix(lLink * pMatrix);
        }
    }
    EkzGeometry* lGeometry = pNode.GetGeometry();
    const int lSkinCount = lGeometry ? lGeometry->GetDeformerCount(EkzDeformer::eSkin) : 0;
    if (lSkinCount <= 0)
        return;
    if (EkzScene* lScene = pNode.GetScene())
    {
        const EkzMatrix lMatrix(pMatrix);
        for (int i = 0; i < lScene->GetPoseCount(); ++i)
        {
            EkzPose* lPose = lScene->GetPose(i);
            const int lEntry = (lPose && lPose->IsBindPose()) ? lPose->Find(&pNode) : -1;
            if (lEntry < 0)
                continue;
            const EkzMatrix lMoved = lPose->GetMatrix(lEntry) * lMatrix;
            lPose->Remove(lEntry);
            lPose->Add(&pNode, lMoved, false, true);
        }
    }
    for (int s = 0; s < lSkinCount; ++s)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(lGeometry->GetDeformer(s, EkzDeformer::eSkin));
        const int lClusterCount = lSkin ? lSkin->GetClusterCount() : 0;
        for (int c = 0; c < lClusterCount; ++c)
        {
            EkzCluster* lCluster = lSkin->GetCluster(c);
            if (!lCluster)
                continue;
            EkzAMatrix lTransform;
            lCluster->GetTransformMatrix(lTransform);
            lCluster->SetTransformMatrix(lTransform * pMatrix);
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------

void EkzNode::ResetPivotSet(EPivotSet pPivotSet)
{
    if (pPivotSet != eSourcePivot && pPivotSet != eDestinationPivot)
        return;
    // Listed first, without recursion: a deep chain cannot exhaust the stack.
    EkzArray<EkzNode*> lNodes;
    CollectBelow(this, lNodes);
    const EkzVector4 lOne(1.0, 1.0, 1.0, 1.0);
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        EkzNode* lNode = lNodes[i];
        lNode->SetRotationOrder(pPivotSet, EkzEuler::eOrderXYZ);
        lNode->SetRotationPivot(pPivotSet, kZero);
        lNode->SetScalingPivot(pPivotSet, kZero);
        lNode->SetRotationOffset(pPivotSet, kZero);
        lNode->SetScalingOffset(pPivotSet, kZero);
        lNode->mPivots.SetGeometricTranslation(pPivotSet, kZero);
        lNode->mPivots.SetGeometricRotation(pPivotSet, kZero);
        lNode->mPivots.SetGeometricScaling(pPivotSet, lOne);
        lNode->SetQuaternionInterpolation(pPivotSet, eQuatInterpOff);
        if (!lNode->GetUseRotationSpaceForLimitOnly(pPivotSet))
        {
            lNode->SetPreRotation(pPivotSet, kZero);
            lNode->SetPostRotation(pPivotSet, kZero);
        }
        if (EkzGeometry* lGeometry = lNode->GetGeometry())
        {
            EkzAMatrix lIdentity;
            lGeometry->SetPivot(lIdentity);
        }
    }
}

void EkzNode::ResetPivotSetAndConvertAnimation(double pFrameRate, bool pKeyReduce, bool pToNodeCenter,
                                               bool pForceResetLimits)
{
    // Without the conversion, resetting the source set would move the nodes.
    if (!GetScene() || !UsableFrameRate(pFrameRate))
        return;
    if (!pToNodeCenter)
        SetRotationPivotAsCenterRecursive(kZero);
    ResetPivotSet(eDestinationPivot);
    SetPivotStateRecursive(this, eSourcePivot, ePivotActive);
    ConvertPivotAnimationRecursive(nullptr, eDestinationPivot, pFrameRate, pKeyReduce);
    ResetPivotSet(eSourcePivot);
    // The conversion wrote the former source set into the properties: they follow the reset set
    // again, or the next read of the properties (the limits reset below is one) would bring the
    // baked pivots back on top of the curves that now hold them.
    EkzArray<EkzNode*> lNodes;
    CollectBelow(this, lNodes);
    for (int i = 0; i < lNodes.GetCount(); ++i)
        lNodes[i]->UpdatePropertiesFromPivotsAndLimits();
    if (pForceResetLimits)
        ResetLimitsRecursive(this);
}

void EkzNode::ConvertPivotAnimationRecursive(EkzAnimStack* pAnimStack, EPivotSet pConversionTarget,
                                             double pFrameRate, bool pKeyReduce)
{
    EkzSet<EkzUInt64> lConverted;
    ConvertPivotAnimationRecurseLoop(pAnimStack, pConversionTarget, pFrameRate, pKeyReduce, lConverted);
}

void EkzNode::ConvertPivotAnimationRecurseLoop(EkzAnimStack* pAnimStack, EPivotSet pConversionTarget,
                                               double pFrameRate, bool pKeyReduce,
                                               EkzSet<EkzUInt64>& pConvertedGeometries)
{
    // Pre-order, listed first without recursion: a deep chain cannot exhaust the stack.
    EkzArray<EkzNode*> lNodes;
    CollectBelow(this, lNodes);
    for (int i = 0; i < lNodes.GetCount(); ++i)
        lNodes[i]->ConvertPivotAnimation(pAnimStack, pConversionTarget, pFrameRate, pKeyReduce,
                                         pConvertedGeometries);
}

bool EkzNode::ConvertPivotAnimation_SetupMatrixConverter(EkzAnimCurveFilterMatrixConverter& pConverter,
                                                         const EPivotSet& pSrcSet, const EPivotSet& pDstSet,
                                                         double pFrameRate, bool pKeyReduce,
                                                         EkzSet<EkzUInt64>& pConvertedGeometries)
{
    typedef EkzAnimCurveFilterMatrixConverter MC;
    const SetView lFrom(mPivots, pSrcSet);
    const SetView lTo(mPivots, pDstSet);
    bool lResample = false;

    // A translation by the difference of two vectors, where they differ.
    auto lSetDifference = [&](MC::EMatrixIndex pIndex, const EkzVector4& pFrom, const EkzVector4& pTo) {
        EkzVector4 lDelta = lFrom.IfActive(pFrom) - lTo.IfActive(pTo);
        if (lDelta != kZero)
        {
            lDelta[3] = 0.0;
            pConverter.SetSourceMatrix(pIndex, TranslationMatrix(lDelta));
            lResample = true;
        }
    };
    lSetDifference(MC::eRotationPivot, lFrom.mPivot.GetRotationPivot(), lTo.mPivot.GetRotationPivot());
    ConvertPivotAnimation_ApplyGeometryPivot(pSrcSet, pDstSet, pConvertedGeometries);
    lSetDifference(MC::eScalingPivot, lFrom.mPivot.GetScalingPivot(), lTo.mPivot.GetScalingPivot());
    lSetDifference(MC::eScaleOffset, lFrom.mPivot.GetScalingOffset(), lTo.mPivot.GetScalingOffset());

    const bool lFromRS = lFrom.RotationSpace();
    const bool lToRS = lTo.RotationSpace();
    const bool lRotationActive = RotationActive.Get();
    // Pre- and post-rotation, each when it is used by either set.
    auto lUsed = [&](const EkzVector4& pFrom, const EkzVector4& pTo) {
        return lRotationActive && ((pFrom != kZero && lFromRS) || (pTo != kZero && lToRS));
    };
    if (lUsed(lFrom.mPivot.GetPreRotation(), lTo.mPivot.GetPreRotation()))
        lResample |= SetRotationDifference(pConverter, true, lFrom.mPivot.GetPreRotation(), lFromRS,
                                           lTo.mPivot.GetPreRotation(), lToRS);
    if (lUsed(lFrom.mPivot.GetPostRotation(), lTo.mPivot.GetPostRotation()))
        lResample |= SetRotationDifference(pConverter, false, lFrom.mPivot.GetPostRotation(), lFromRS,
                                           lTo.mPivot.GetPostRotation(), lToRS);

    // The orders come from the records whatever the states. Without "RotationActive" the node
    // is evaluated in plain XYZ whatever its orders say, so there is no order to convert.
    const bool lFromLimitOnly = lFrom.mPivot.mRotationSpaceForLimitOnly;
    const bool lToLimitOnly = lTo.mPivot.mRotationSpaceForLimitOnly;
    EkzEuler::EOrder lSrcOrder = EkzEuler::eOrderXYZ;
    EkzEuler::EOrder lDstOrder = EkzEuler::eOrderXYZ;
    if (!lRotationActive)
    {
    }
    else if (!lFromLimitOnly)
    {
        lSrcOrder = lFrom.mPivot.mRotationOrder;
        lDstOrder = lToLimitOnly ? EkzEuler::eOrderXYZ : lTo.mPivot.mRotationOrder;
    }
    else if (!lToLimitOnly)
    {
        lDstOrder = lTo.mPivot.mRotationOrder;
    }
    pConverter.SetSrcRotateOrder(lSrcOrder);
    pConverter.SetDestRotateOrder(lDstOrder);
    if (lSrcOrder != lDstOrder)
    {
        pConverter.SetForceApply(true);
        lResample = true;
    }
    if (lFrom.mPivot.mQuaternionInterpolate != lTo.mPivot.mQuaternionInterpolate)
    {
        pConverter.SetForceApply(true);
        lResample = true;
    }

    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / pFrameRate);
    pConverter.SetResamplingPeriod(lPeriod);
    pConverter.SetGenerateLastKeyExactlyAtEndTime(true);
    pConverter.SetApplyUnroll(true);
    pConverter.SetApplyConstantKeyReducer(pKeyReduce);
    pConverter.SetResampleTranslation(false);
    const EkzTransform& lTransform = mTransform;
    pConverter.SetTranslationLimits(lTransform.GetTranslationLimits());
    pConverter.SetRotationLimits(lTransform.GetRotationLimits());
    pConverter.SetScalingLimits(lTransform.GetScalingLimits());
    return lResample;
}

void EkzNode::ConvertPivotAnimation_ApplyGeometryPivot(const EPivotSet& pSrcSet, const EPivotSet& pDstSet,
                                                       EkzSet<EkzUInt64>& pConvertedGeometries)
{
    EkzGeometry* lGeometry = GetGeometry();
    if (!lGeometry)
        return;
    // By identity, not address: a destroyed geometry's address may be taken again meanwhile.
    if (lGeometry->GetNodeCount() > 1 && !pConvertedGeometries.Insert(lGeometry->GetUniqueID()).mSecond)
        return;
    auto lGeometric = [this](EPivotSet pSet) {
        if (mPivots.mPivotState[pSet] != ePivotActive)
            return EkzAMatrix();
        const Pivot& lPivot = mPivots.Get(pSet);
        EkzAMatrix lScaling;
        lScaling.SetS(lPivot.GetGeometricScaling());
        return TranslationMatrix(lPivot.GetGeometricTranslation()) * RotationMatrix(lPivot.GetGeometricRotation()) *
               lScaling;
    };
    const EkzAMatrix lGs = lGeometric(pSrcSet);
    const EkzAMatrix lGd = lGeometric(pDstSet);
    EkzAMatrix lPivot;
    lGeometry->GetPivot(lPivot);
    lPivot = lPivot * lGs * lGd.Inverse();
    lGeometry->SetPivot(lPivot);
    lGeometry->ApplyPivot();
}

void EkzNode::ConvertPivotAnimation(EkzAnimStack* pAnimStack, EPivotSet pConversionTarget, double pFrameRate,
                                    bool pKeyReduce, EkzSet<EkzUInt64>& pConvertedGeometries)
{
    // The scene's stacks are needed, and the converter's period must advance.
    EkzScene* lScene = GetScene();
    if (!lScene || !UsableFrameRate(pFrameRate) ||
        (pConversionTarget != eSourcePivot && pConversionTarget != eDestinationPivot))
        return;
    const EPivotSet lFromSet = OtherSet(pConversionTarget);
    const EPivotSet lToSet = pConversionTarget;

    UpdatePropertiesFromPivotsAndLimits();
    EkzAnimCurveFilterMatrixConverter lConverter;
    const bool lResample = ConvertPivotAnimation_SetupMatrixConverter(lConverter, lFromSet, lToSet, pFrameRate,
                                                                      pKeyReduce, pConvertedGeometries);

    const SetView lFrom(mPivots, lFromSet);
    const SetView lTo(mPivots, lToSet);
    const EkzVector4 lDelta = lFrom.IfActive(lFrom.mPivot.GetRotationOffset()) - lTo.IfActive(lTo.mPivot.GetRotationOffset());
    const EEkzQuatInterpMode lInterp = lFrom.mPivot.mQuaternionInterpolate;

    // The given stack, or every stack of the scene; one pass without a stack when there is none.
    const int lStackCount = pAnimStack ? 1 : StackCount(lScene);
    const int lPasses = lStackCount > 0 ? lStackCount : 1;
    for (int lPass = 0; lPass < lPasses; ++lPass)
    {
        EkzAnimStack* lStack = pAnimStack ? pAnimStack : (lStackCount > 0 ? StackAt(lScene, lPass) : nullptr);
        if (lStackCount > 0 && !lStack)
            continue;

        if (lStack && lInterp != eQuatInterpOff)
        {
            if (EkzAnimCurveNode* lRotation = LclRotation.GetCurveNode(lStack, false))
            {
                lRotation->SetQuaternionInterpolation(static_cast<unsigned short>(lInterp));
                EkzAnimCurveFilterUnroll lUnroll;
                lUnroll.Apply(*lRotation);
            }
        }

        if (lResample)
        {
            EkzAnimCurveNode* lNodes[3] = {nullptr, nullptr, nullptr};
            if (lStack)
            {
                lNodes[0] = LclTranslation.GetCurveNode(lStack, true);
                lNodes[1] = LclRotation.GetCurveNode(lStack, true);
                lNodes[2] = LclScaling.GetCurveNode(lStack, true);
            }
            else
            {
                lNodes[0] = EkzAnimCurveNode::CreateTypedCurveNode(LclTranslation, lScene);
                lNodes[1] = EkzAnimCurveNode::CreateTypedCurveNode(LclRotation, lScene);
                lNodes[2] = EkzAnimCurveNode::CreateTypedCurveNode(LclScaling, lScene);
            }
            if (lNodes[0] && lNodes[1] && lNodes[2])
            {
                lNodes[1]->SetQuaternionInterpolation(static_cast<unsigned short>(lInterp));
                const bool lApplied = lConverter.Apply(lNodes[0], lNodes[1], lNodes[2]);
                if (!lStack && lApplied)
                {
                    ChannelsToProperty(*lNodes[0], LclTranslation);
                    ChannelsToProperty(*lNodes[1], LclRotation);
                    ChannelsToProperty(*lNodes[2], LclScaling);
                }
            }
            if (!lStack)
            {
                // Temporary: none is left behind, made or not.
                for (EkzAnimCurveNode* lNode : lNodes)
                {
                    if (lNode)
                        lNode->Destroy(true);
                }
            }
        }

        if (lStack)
        {
            if (EkzAnimCurveNode* lTranslation = LclTranslation.GetCurveNode(lStack, true))
                ShiftTranslationCurves(*lTranslation, lDelta);
        }
    }

    if (lResample)
    {
        // Compared as stored, whatever the states.
        if (lFrom.mPivot.GetPostRotation() != lTo.mPivot.GetPostRotation() ||
            lFrom.mPivot.GetPreRotation() != lTo.mPivot.GetPreRotation())
            SetRotationActive(false);
        else
            SetRotationActiveProperty(false);
        ScalingActive.Set(false);
    }

    EkzDouble3 lTranslation = LclTranslation.Get();
    for (int i = 0; i < 3; ++i)
        lTranslation[i] += lDelta[i];
    LclTranslation.Set(lTranslation);
}

void EkzNode::SetRotationPivotAsCenterRecursive(EkzVector4 pParentOffset)
{
    // Pre-order, listed first without recursion: a deep chain cannot exhaust the stack, and each
    // node takes the offset its parent left for its children.
    EkzArray<EkzNode*> lNodes;
    CollectBelow(this, lNodes);
    std::unordered_map<const EkzNode*, EkzVector4> lChildOffsets;
    lChildOffsets.reserve(static_cast<size_t>(lNodes.GetCount()));
    for (int lAt = 0; lAt < lNodes.GetCount(); ++lAt)
    {
        EkzNode* lNode = lNodes[lAt];
        EkzNode* lParent = lNode->GetParent();
        EkzVector4 lParentOffset(0.0, 0.0, 0.0, 1.0);
        if (lAt == 0)
        {
            lParentOffset = pParentOffset;
        }
        else
        {
            auto lFound = lChildOffsets.find(lParent);
            if (lFound != lChildOffsets.end())
                lParentOffset = lFound->second;
        }
        EkzVector4 lChildOffset(0.0, 0.0, 0.0, 1.0);
        if (lParent)
        {
            const Pivot& lSet = lNode->mPivots.Peek(eSourcePivot);
            const EkzVector4 lRp = lSet.GetRotationPivot();
            const EkzVector4 lSo = lSet.GetScalingOffset();
            const EkzVector4 lD = lRp - lSo;
            if (lParentOffset != kZero || lRp != kZero || lSo != kZero)
            {
                const EkzVector4 lUnit(0.0, 0.0, 0.0, 1.0);
                lNode->SetRotationOffset(eSourcePivot, lSet.GetRotationOffset() + lRp + lParentOffset);
                lNode->SetRotationPivot(eSourcePivot, lUnit);
                lNode->SetScalingPivot(eSourcePivot, lNode->mPivots.Peek(eSourcePivot).GetScalingPivot() - lD);
                lNode->SetScalingOffset(eSourcePivot, lUnit);
                lNode->SetGeometricTranslation(eSourcePivot, lNode->GetGeometricTranslation(eSourcePivot) - lD);
                lChildOffset = lChildOffset - lD;
                MoveBindingBy(*lNode, TranslationMatrix(EkzVector4(lD[0], lD[1], lD[2], 0.0)));
            }
        }
        lChildOffsets[lNode] = lChildOffset;
    }
}
