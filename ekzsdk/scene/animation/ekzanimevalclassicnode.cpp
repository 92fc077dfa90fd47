// The classic evaluator's node transforms: layer blending of the local degrees of freedom,
// limits, the global transform through the parent chain, and aiming.
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"

namespace
{
EkzVector4 Clamp(const EkzLimits& pLimits, const EkzVector4& pValue)
{
    const EkzDouble3 lClamped = pLimits.Apply(EkzDouble3(pValue[0], pValue[1], pValue[2]));
    // The limits see three components; the fourth passes through unchanged.
    return EkzVector4(lClamped[0], lClamped[1], lClamped[2], pValue[3]);
}

EkzVector4 StaticValue(const EkzPropertyT<EkzDouble3>& pProperty)
{
    const EkzDouble3 lValue = pProperty.Get();
    // The fourth component is 1, the same as the start value that ComputeTRSLocal gives an
    // animated channel.
    return EkzVector4(lValue[0], lValue[1], lValue[2], 1.0);
}

// How translation, rotation and scaling blend, in that order.
const EkzAnimEvalClassic::EBlendType kTransformBlends[3] = {EkzAnimEvalClassic::eBlendSimple,
                                                          EkzAnimEvalClassic::eBlendRotation,
                                                          EkzAnimEvalClassic::eBlendScaling};

// Overwrites the vector's first components with the curve node's channel values.
void TakeCurveNodeValues(EkzAnimCurveNode* pCurveNode, EkzVector4& pVector, const EkzTime& pTime)
{
    double lSmall[4];
    // The returned count can exceed the four values there is room for; then the node is evaluated
    // again into an array that holds them all, and lValues moves to it.
    const int lChannels = pCurveNode->Evaluate(lSmall, 4, pTime);
    const double* lValues = lSmall;
    EkzArray<double> lLarge;
    if (lChannels > 4)
    {
        lLarge.Resize(lChannels);
        pCurveNode->Evaluate(lLarge.GetArray(), lChannels, pTime);
        lValues = lLarge.GetArray();
    }
    // Components without a channel keep what the caller put there. A node with four or more
    // channels also overwrites the fourth component.
    for (int i = 0; i < lChannels && i < 4; ++i)
        pVector[i] = lValues[i];
}

// Pops a walk's nodes off the chain however it ends.
struct ChainGuard
{
    EkzArray<EkzNode*>& mNodes;
    EkzArray<EkzNodeEvalState*>& mStates;
    // The height of the chain when the walk began. Popping stops here and not at empty, so that a
    // nested walk leaves the entries of the walk around it in place. Both arrays go back to the
    // same height, which keeps node and record at the same index.
    int mBase;
    ~ChainGuard()
    {
        while (mNodes.GetCount() > mBase)
            mNodes.RemoveLast();
        while (mStates.GetCount() > mBase)
            mStates.RemoveLast();
    }
};
} // namespace

// Climbs from the node until it meets an evaluated ancestor, a root or a loop, then evaluates
// downwards so that each parent is finished before its child. For C under B under A, with A
// already evaluated, the chain holds C and B: B is computed from A's record, then C from B's.
void EkzAnimEvalClassic::EvaluateNodeTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                                               EkzNode::EPivotSet pPivotSet, bool pApplyTarget)
{
    if (!pResult || !pNode)
        return;
    // Stale ancestors are walked with a chain of our own, topmost first, so that a deep
    // hierarchy costs no call depth.
    EkzAnimEvalState* lState = GetEvalState(pTime);
    // A fresh serial makes the marks of earlier walks stale without clearing them. Nested walks
    // overwrite marks with serials of their own, which does no harm, as they run in the second
    // loop, when this walk has stopped reading marks.
    const EkzUInt64 lMark = ++mChainSerial;
    const int lBase = mChain.GetCount();
    ChainGuard lGuard{mChain, mChainStates, lBase};
    mChain.Add(pNode);
    mChainStates.Add(pResult);
    // The starting node is marked too, so a chain that leads back to it ends there. If A and B are
    // each other's parent, evaluating A puts A and B on the chain and B is computed as a root.
    pResult->mChainMark = lMark;
    EkzNodeEvalState* lTopParent = nullptr;
    for (EkzNode* lNode = pNode;;)
    {
        EkzNode* lParent = lNode->GetParent();
        if (!lParent)
            break;
        EkzNodeEvalState* lParentState = lState->GetNodeEvalState(lParent);
        if (lParentState->mChainMark == lMark)
            break; // the chain loops: the node met twice is not a parent
        if (lParentState->mEvaluated)
        {
            lTopParent = lParentState;
            break;
        }
        lParentState->mChainMark = lMark;
        mChain.Add(lParent);
        mChainStates.Add(lParentState);
        lNode = lParent;
    }
    // Entries below lBase belong to an outer walk and are not touched.
    for (int i = mChain.GetCount() - 1; i >= lBase; --i)
    {
        // Aiming may stack a nested walk above ours: read the entries again each time.
        const EkzNodeEvalState* lParentState = i == mChain.GetCount() - 1 ? lTopParent : mChainStates[i + 1];
        // The record at i + 1 was completed in the previous step. The topmost entry has no such
        // neighbour and uses the evaluated ancestor, or null for a root. Comparing with the
        // current count works because a nested walk has popped its own entries by the time it
        // returns.
        EvaluateOneNode(mChainStates[i], mChain[i], lParentState, pTime, pPivotSet, pApplyTarget);
    }
}

void EkzAnimEvalClassic::EvaluateOneNode(EkzNodeEvalState* pResult, EkzNode* pNode,
                                         const EkzNodeEvalState* pParentState, const EkzTime& pTime,
                                         EkzNode::EPivotSet pPivotSet, bool pApplyTarget)
{
    // Loads the destination pivots into the node's transform, which the steps below read; the
    // matching call near the end puts the source pivots back. A return added between the two would
    // leave the node on the wrong set.
    if (pPivotSet == EkzNode::eDestinationPivot)
        pNode->PivotSetToKSTransform(EkzNode::eDestinationPivot);
    EkzAnimStack* lStack = GetCurrentStack();
    // Must come before ComputeTRSLocal, whose rotation blending takes the rotation order from this
    // pointer.
    pResult->mNodeTransform = &pNode->GetTransform();
    ComputeTRSLocal(pResult, pNode, pTime, lStack);
    // Set before the global transform is built, because the scaling inherited from the parent is
    // worked out by this same transform object.
    pNode->GetTransform().SetInheritType(pNode->InheritType.Get());
    ComputeGlobalTransform(pResult, pNode, pParentState, pTime, pPivotSet, pApplyTarget);
    // Global is parent global times local, so the parent's inverse on the left gives local back.
    // With plain translations, a parent at 10 and a node at 14 give 4. An aimed rotation is
    // included, since it is already part of the global transform.
    pResult->mLocalTransform = pParentState ? pParentState->mGlobalTransform.Inverse() * pResult->mGlobalTransform
                                            : pResult->mGlobalTransform;
    if (pPivotSet == EkzNode::eDestinationPivot)
        pNode->PivotSetToKSTransform(EkzNode::eSourcePivot);
    // Set last: the climb in EvaluateNodeTransform takes a record with this flag as complete and
    // looks no further up.
    pResult->mEvaluated = true;
}

void EkzAnimEvalClassic::ComputeTRSLocal(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                                         EkzAnimStack* pStack)
{
    if (!pResult || !pNode)
        return;
    // Index 0, 1 and 2 stand for translation, rotation and scaling throughout, matching
    // kTransformBlends.
    EkzProperty* lProperties[3] = {&pNode->LclTranslation, &pNode->LclRotation, &pNode->LclScaling};
    EkzVector4 lValues[3];
    bool lAnimated[3] = {false, false, false};

    if (pStack && pTime != EKZSDK_TIME_INFINITE)
    {
        const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
        const int lLayerCount = pStack->RootProperty.GetSrcObjectCount(lLayers);
        // Muted layers and layers holding nothing take no part; each remaining layer's curve
        // nodes are looked up once.
        struct ActiveLayer
        {
            EkzAnimLayer* mLayer;
            EkzAnimCurveNode* mNodes[3];
        };
        ActiveLayer lSmall[8];
        EkzArray<ActiveLayer> lLarge;
        ActiveLayer* lActive = lSmall;
        // Up to eight layers fit on the stack. The array is sized for all layers, although skipped
        // ones leave its tail unused.
        if (lLayerCount > 8)
        {
            lLarge.Resize(lLayerCount);
            lActive = lLarge.GetArray();
        }
        int lActiveCount = 0;
        for (int i = 0; i < lLayerCount; ++i)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(pStack->RootProperty.GetSrcObject(lLayers, i));
            // Which layers are skipped here decides which one counts as the first below. A layer
            // that holds something other than transform curves still takes an entry.
            if (!lLayer || lLayer->Mute.Get() || lLayer->RootProperty.GetSrcObjectCount() == 0)
                continue;
            ActiveLayer& lEntry = lActive[lActiveCount++];
            lEntry.mLayer = lLayer;
            for (int p = 0; p < 3; ++p)
            {
                lEntry.mNodes[p] = GetPropertyCurveNode(*lProperties[p], lLayer);
                // One layer with a curve node is enough to make the channel animated, whichever
                // layer it is.
                lAnimated[p] = lAnimated[p] || lEntry.mNodes[p];
            }
        }
        // An animated channel starts from nothing: its static value no longer counts. The first
        // layer's values are taken as they are, its weight and blend mode playing no part.
        for (int p = 0; p < 3; ++p)
        {
            if (lAnimated[p])
                lValues[p] = EkzVector4(0.0, 0.0, 0.0, 1.0);
        }
        if (lActiveCount > 0)
        {
            for (int p = 0; p < 3; ++p)
            {
                // At weight 50, a translation of 10 in this layer gives 10 here, whereas
                // EvaluatePropertyValue would reach 5 for it in additive or override mode.
                if (lActive[0].mNodes[p])
                    TakeCurveNodeValues(lActive[0].mNodes[p], lValues[p], pTime);
            }
        }
        // Blending starts at the second entry even for a channel the first one does not animate;
        // it then works on the zeros set above. A translation of 10 added at weight 50 gives 0 + 5
        // = 5.
        for (int i = 1; i < lActiveCount; ++i)
        {
            // Skipping here saves reading the settings, which may involve evaluating an animated
            // weight.
            if (!lActive[i].mNodes[0] && !lActive[i].mNodes[1] && !lActive[i].mNodes[2])
                continue;
            // The three transform properties all hold double triples.
            LayerSettings lSettings;
            ReadLayerSettings(lSettings, lActive[i].mLayer, eEkzDouble3, pTime);
            for (int p = 0; p < 3; ++p)
            {
                // Three components are passed, so the fourth stays as it was however many channels
                // the node has. pResult goes along for the rotation order.
                if (lActive[i].mNodes[p])
                    BlendCurveNode(lValues[p].mData, 3, lActive[i].mNodes[p], lSettings, pResult, pTime,
                                   kTransformBlends[p]);
            }
        }
    }
    // Channels are settled one by one: a node with animated rotation alone still takes its static
    // translation and scaling. Without a stack, or at infinite time, all three end up here.
    for (int p = 0; p < 3; ++p)
    {
        if (!lAnimated[p])
            lValues[p] = StaticValue(*static_cast<EkzPropertyT<EkzDouble3>*>(lProperties[p]));
    }
    EkzVector4& lT = lValues[0];
    EkzVector4& lR = lValues[1];
    EkzVector4& lS = lValues[2];

    // Read as they are: a node without limits of its own gets none made here.
    const EkzNode& lLimits = *pNode;
    // Limits come after all layers are blended, so they bound the final value and not each layer's
    // share.
    if (pNode->TranslationActive.Get())
        lT = Clamp(lLimits.GetTranslationLimits(), lT);
    if (pNode->RotationActive.Get())
    {
        EkzTransform& lTransform = pNode->GetTransform();
        if (pNode->GetUseRotationSpaceForLimitOnly(EkzNode::eSourcePivot))
        {
            // Clamped in the rotation space, then taken back out of it.
            EkzAMatrix lRM;
            // The flags run in mirrored pairs: false then true leads into the rotation space, true
            // then false leads out. Changing one without its partner would clamp or return angles
            // of the wrong space.
            lTransform.DoF2LRM(lRM, lR, false);
            lTransform.LRM2DoF(lR, lRM, true);
            lR = Clamp(lLimits.GetRotationLimits(), lR);
            lTransform.DoF2LRM(lRM, lR, true);
            lTransform.LRM2DoF(lR, lRM, false);
        }
        else
        {
            lR = Clamp(lLimits.GetRotationLimits(), lR);
        }
    }
    if (pNode->ScalingActive.Get())
        lS = Clamp(lLimits.GetScalingLimits(), lS);

    // The limited values are stored, and they are what the global transform is built from.
    pResult->mLocalTranslation = lT;
    pResult->mLocalRotation = lR;
    pResult->mLocalScaling = lS;
}

// Does not test whether the layer is muted; that is left to the caller. Without pBlend, a vector
// whose property has no curve node in the layer keeps the caller's values. pResult serves only to
// supply the rotation order, and null means XYZ.
void EkzAnimEvalClassic::ComputeTRSAnimationLayer(EkzNodeEvalState* pResult, EkzNode* pNode, EkzVector4& pLT,
                                                  EkzVector4& pLR, EkzVector4& pLS, const EkzTime& pTime,
                                                  EkzAnimLayer* pAnimLayer, bool pBlend)
{
    if (!pNode || !pAnimLayer)
        return;
    EkzProperty* lProperties[3] = {&pNode->LclTranslation, &pNode->LclRotation, &pNode->LclScaling};
    EkzVector4* lVectors[3] = {&pLT, &pLR, &pLS};
    for (int p = 0; p < 3; ++p)
    {
        if (pBlend)
            BlendPropertyEvalWithLayer(lVectors[p]->mData, 3, *lProperties[p], pResult, pTime, pAnimLayer,
                                       kTransformBlends[p]);
        // The first layer sets the values: its weight and blend mode play no part.
        else if (EkzAnimCurveNode* lNode = GetPropertyCurveNode(*lProperties[p], pAnimLayer))
            TakeCurveNodeValues(lNode, *lVectors[p], pTime);
    }
}

// Reads the local translation, rotation and scaling from pResult, so ComputeTRSLocal has to fill
// them first. The parent's record is fetched here, whereas the chain walk passes its own to the
// overload below. A node that is its own parent is treated as a root.
void EkzAnimEvalClassic::ComputeGlobalTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                                                EkzAnimStack*, EkzNode::EPivotSet pPivotSet, bool pApplyTarget)
{
    if (!pResult || !pNode)
        return;
    EkzNode* lParent = pNode->GetParent();
    const EkzNodeEvalState* lParentState =
        lParent && lParent != pNode ? GetNodeEvalState(lParent, pTime, pPivotSet, pApplyTarget, false) : nullptr;
    ComputeGlobalTransform(pResult, pNode, lParentState, pTime, pPivotSet, pApplyTarget);
}

void EkzAnimEvalClassic::ComputeGlobalTransform(EkzNodeEvalState* pResult, EkzNode* pNode,
                                                const EkzNodeEvalState* pParentState, const EkzTime& pTime,
                                                EkzNode::EPivotSet pPivotSet, bool pApplyTarget)
{
    EkzTransform& lTransform = pResult->mNodeTransform ? *pResult->mNodeTransform : pNode->GetTransform();
    EkzAMatrix lLRM;
    // Turns the rotation angles into the local rotation matrix, which the scaling, the translation
    // and the global rotation below all depend on.
    lTransform.DoF2LRM(lLRM, pResult->mLocalRotation, false);
    EkzAMatrix lLSM;
    lLSM.SetS(pResult->mLocalScaling);

    EkzAMatrix lGRM;
    EkzAMatrix lGSM;
    EkzVector4 lGT;
    if (pParentState)
    {
        const EkzAMatrix& lPGX = pParentState->mGlobalTransform;
        EkzAMatrix lPRM;
        lPRM.SetR(lPGX.GetR());
        lGRM = lPRM * lLRM;
        // Taking the parent's rotation out of its global matrix leaves the rest, scaling included,
        // which LSM2GSM needs apart from the rotation to apply the inherit type.
        const EkzAMatrix lPGSM = lPRM.Inverse() * lPGX;
        lTransform.LSM2GSM(lGSM, lPGSM, lLSM, lLRM, pParentState->mLocalScaling);
        EkzVector4 lLT;
        lTransform.DoF2LT(lLT, pResult->mLocalTranslation, lLRM, lLSM);
        // The whole parent matrix acts on the local position, so its scaling counts as well: under
        // an unrotated parent at x 10 with scale 2, a local x of 3 lands at 10 + 2 * 3 = 16.
        lGT = lPGX.MultT(lLT);
    }
    else
    {
        lGRM = lLRM;
        lGSM.SetS(pResult->mLocalScaling);
        lTransform.DoF2LT(lGT, pResult->mLocalTranslation, lLRM, lLSM);
    }
    // Comes after the translation because the aim starts from the node's global position. Just the
    // rotation is replaced; position and scaling keep the values worked out from the unaimed
    // rotation.
    if (pApplyTarget && pNode->GetTarget())
    {
        EkzAMatrix lAim;
        if (ComputeAimRotation(lAim, pNode, lGT, pTime, pPivotSet))
            lGRM = lAim;
    }
    lTransform.GTRSM2GX(pResult->mGlobalTransform, lGT, lGRM, lGSM);
}

bool EkzAnimEvalClassic::ComputeAimRotation(EkzAMatrix& pGRM, EkzNode* pNode, const EkzVector4& pGT,
                                            const EkzTime& pTime, EkzNode::EPivotSet pPivotSet)
{
    const double lTolerance = 1e-6;
    // The target is evaluated with its own aiming off, so two nodes aimed at each other do not
    // call for one another endlessly. This call can start a nested walk on the chain.
    const EkzVector4 lTargetT =
        GetNodeEvalState(pNode->GetTarget(), pTime, pPivotSet, false, false)->mGlobalTransform.GetT();
    EkzVector4 lX(lTargetT[0] - pGT[0], lTargetT[1] - pGT[1], lTargetT[2] - pGT[2], 0.0);
    // A target on the node gives no direction: the node keeps its own rotation.
    if (!(lX.Length() > 0.0))
        return false;
    lX.Normalize();
    EkzAMatrix lPTR;
    lPTR.SetR(pNode->GetPostTargetRotation());

    EkzVector4 lUp;
    EkzVector4 lFallback;
    if (EkzNode* lUpNode = pNode->GetTargetUp())
    {
        const EkzVector4 lUpT = GetNodeEvalState(lUpNode, pTime, pPivotSet, false, false)->mGlobalTransform.GetT();
        // The up direction points from the node to the up node, in the same way as the aim points
        // to the target.
        lUp = EkzVector4(lUpT[0] - pGT[0], lUpT[1] - pGT[1], lUpT[2] - pGT[2], 0.0);
        lFallback = EkzVector4(0.0, 0.0, 0.0, 0.0);
    }
    else
    {
        lUp = EkzVector4(0.0, 1.0, 0.0, 1.0);
        // Stands in when the aim runs along the Y axis. Its sign follows the aim: straight up
        // gives (0, 0, 1) and straight down gives (0, 0, -1).
        lFallback = EkzVector4(0.0, 0.0, lX[1], 1.0);
        EkzScene* lScene = pNode->GetScene();
        if (lScene)
        {
            EkzAMatrix lAxes;
            lScene->GetGlobalSettings().GetAxisSystem().GetMatrix(lAxes);
            if (!lAxes.IsIdentity(lTolerance))
            {
                // In a scene with other axes both directions are carried over by the axis matrix,
                // and the fallback's sign comes from the aim's component along the converted up
                // direction.
                lUp = lAxes.MultT(EkzVector4(0.0, 1.0, 0.0, 1.0));
                lFallback = lAxes.MultT(EkzVector4(0.0, 0.0, lUp.DotProduct(lX), 1.0));
            }
        }
    }
    // The cross product shrinks to nothing as the two directions line up, and then no side axis
    // can be formed from them.
    if (lX.CrossProduct(lUp).Length() < lTolerance)
        lUp = lFallback;
    lUp.Normalize();
    EkzVector4 lZ = lX.CrossProduct(lUp);
    // An up direction along the aim leaves no plane to aim in.
    if (lZ.Length() < lTolerance)
        return false;
    if (lZ.DotProduct(lX) < -lTolerance)
        lZ = EkzVector4(-lZ[0], -lZ[1], -lZ[2], lZ[3]);
    // Up is rebuilt to stand at a right angle to the aim. For an aim of (0.6, 0.8, 0) and up (0,
    // 1, 0), lZ is (0, 0, 0.6) and up becomes (-0.48, 0.36, 0), which normalizes to (-0.8, 0.6,
    // 0).
    lUp = lZ.CrossProduct(lX);
    if (lUp.DotProduct(lZ) < -lTolerance)
        lUp = EkzVector4(-lUp[0], -lUp[1], -lUp[2], lUp[3]);
    lUp.Normalize();
    lZ.Normalize();
    // The up direction may carry a 1 in its fourth component; as matrix rows, the three axes must
    // have 0 there.
    lX[3] = 0.0;
    lUp[3] = 0.0;
    lZ[3] = 0.0;
    EkzAMatrix lAim;
    lAim.SetRow(0, lX);
    lAim.SetRow(1, lUp);
    lAim.SetRow(2, lZ);
    // The first row makes the node's X axis point at the target. The post-target rotation
    // multiplies on the right, so it turns the node within the aimed frame.
    pGRM = lAim * lPTR;
    return true;
}

// Needs the global transform in pResult to be complete, and derives the local one from it as
// EvaluateOneNode does. A node without a parent, or parented to itself, gets its global transform
// as the local one.
void EkzAnimEvalClassic::ComputeLocalTransform(EkzNodeEvalState* pResult, EkzNode* pNode, const EkzTime& pTime,
                                               EkzAnimStack*, EkzNode::EPivotSet pPivotSet, bool pApplyTarget)
{
    if (!pResult || !pNode)
        return;
    EkzNode* lParent = pNode->GetParent();
    if (lParent && lParent != pNode)
        pResult->mLocalTransform =
            GetNodeEvalState(lParent, pTime, pPivotSet, pApplyTarget, false)->mGlobalTransform.Inverse() *
            pResult->mGlobalTransform;
    else
        pResult->mLocalTransform = pResult->mGlobalTransform;
}
