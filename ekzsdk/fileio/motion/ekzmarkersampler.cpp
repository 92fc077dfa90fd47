/*
 * Samples the global position and occlusion of a list of marker nodes at given times, with a short
 * path where a node's transform allows it. The constructor sorts the markers: those Prepare
 * accepts get their fixed matrices once, the others go through the node's evaluator each time. On
 * the short path parents are refreshed first, shared by their children, and Translation combines
 * parent and local translation. Sampling by frame number needs SetFrames first; curve values are
 * then read in runs into one table, which positions and occlusion share through separate windows.
 */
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

#include <algorithm>
#include <cstring>

namespace
{
// The frame table's run of frames, and the floats it may take in all: a run of every curve
// stays within a core's cache, and many markers get shorter runs rather than a large table.
const int kWindowFrames = 128;
// The budget is 2^18 = 262144 floats, with one row per channel or occlusion curve. Up to 2048 rows
// a run keeps its full 128 frames; at 4000 rows it drops to 262144 / 4000 = 65.
const size_t kTableFloats = size_t(1) << 18;

EkzVector4 StaticValue(const EkzPropertyT<EkzDouble3>& pProperty)
{
    const EkzDouble3 lValue = pProperty.Get();
    return EkzVector4(lValue[0], lValue[1], lValue[2], 1.0);
}

// Compares the stored bytes, not the numbers: 0.0 and -0.0 count as different, and a NaN matches
// itself when its bits do. A needless difference costs a recomputation, not a wrong matrix.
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
        // Muted layers and layers with nothing connected don't use up the first place, so a full
        // layer behind an empty one still counts as the first.
        if (!lLayer || lLayer->Mute.Get() || lLayer->RootProperty.GetSrcObjectCount() == 0)
            continue;
        EkzAnimCurveNode* lT = pEvaluator.GetPropertyCurveNode(pNode.LclTranslation, lLayer);
        EkzAnimCurveNode* lR = pEvaluator.GetPropertyCurveNode(pNode.LclRotation, lLayer);
        EkzAnimCurveNode* lS = pEvaluator.GetPropertyCurveNode(pNode.LclScaling, lLayer);
        // A later layer that animates this node would have to be blended with the first. That
        // holds even if the first leaves the node alone: translation keys on the second layer by
        // themselves are refused too.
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

// Sets up one record per node, null nodes included, so that index k means the same marker in
// mNodes, mMarkers and the point array. Static values are captured here: a later change to a
// node's pivots, rotation or scaling does not reach the short path.
EkzMarkerSampler::EkzMarkerSampler(const EkzArray<EkzNode*>& pNodes, EkzAnimStack* pStack, bool pGapsAsValid)
    : mNodes(pNodes), mFrameCount(0), mRowCount(0), mRun(1), mPositions{-1, 0}, mOcclusions{-1, 0}
{
    EkzAnimLayer* lLayer = pStack ? pStack->GetMember<EkzAnimLayer>(0) : nullptr;
    mMarkers.resize(static_cast<size_t>(pNodes.GetCount()));
    for (int k = 0; k < pNodes.GetCount(); ++k)
    {
        Marker& lMarker = mMarkers[static_cast<size_t>(k)];
        lMarker.mNode = pNodes[k];
        lMarker.mDirect = false;
        lMarker.mTranslation = nullptr;
        lMarker.mChannelCount = 0;
        lMarker.mRow = -1;
        lMarker.mOcclusionRow = -1;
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
        if (lMarker.mChannelCount > 0)
        {
            // A marker's rows are consecutive: with 3 channels and an occlusion curve the first
            // marker takes rows 0 to 3 and the next starts at 4. Channels without a curve hold a
            // row too, so that mRow + c fits each channel.
            lMarker.mRow = mRowCount;
            mRowCount += lMarker.mChannelCount;
        }
        if (lMarker.mOcclusion)
            lMarker.mOcclusionRow = mRowCount++;
    }
    // A run has at least one frame, however many rows there are. With no rows mRun stays 1 and the
    // table is never built.
    if (mRowCount > 0)
        mRun = static_cast<int>(std::min<size_t>(
            kWindowFrames, std::max<size_t>(1, kTableFloats / static_cast<size_t>(mRowCount))));
}

// Decides whether a marker may take the short path and stores what stays fixed over time. Each
// early return leaves mDirect false, which sends the marker to EvaluateGlobalTransform; mDirect is
// set last, once all the rest is in place.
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
    const int lChannels = lTranslation ? lTranslation->Evaluate(nullptr, 0, EkzTime(0)) : 0;
    if (lChannels > 4)
        return;
    // Channels interpolated together are left to the curve node.
    if (lTranslation && lTranslation->GetQuaternionInterpolation() == eQuatInterpOff)
    {
        // A quaternion-interpolated node skips this and keeps mChannelCount at 0 with mTranslation
        // set; LocalTranslation then evaluates the curve node as a whole, and the marker gets no
        // position rows.
        pMarker.mChannelCount = lChannels;
        for (int c = 0; c < lChannels; ++c)
        {
            const unsigned int lChannel = static_cast<unsigned int>(c);
            pMarker.mChannelCurves[c] = lTranslation->GetCurve(lChannel, 0);
            double lValue = 0.0;
            if (!pMarker.mChannelCurves[c])
                lTranslation->GetChannel(lChannel).Get(&lValue, eEkzDouble);
            pMarker.mChannelValues[c] = lValue;
            pMarker.mChannelHints[c] = 0;
        }
    }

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
        // Markers under the same parent share one entry, so the parent is evaluated once per
        // sample and not once per child.
        for (size_t p = 0; p < mParents.size() && pMarker.mParent < 0; ++p)
            if (mParents[p].mNode == lParent)
                pMarker.mParent = static_cast<int>(p);
        if (pMarker.mParent < 0)
        {
            Parent lEntry;
            lEntry.mNode = lParent;
            lEntry.mKnown = false;
            // Version 0 stands for not yet evaluated: the first RefreshParent raises it to 1,
            // which differs from the marker's 0 and makes Translation build the global matrices.
            lEntry.mVersion = 0;
            mParents.push_back(lEntry);
            pMarker.mParent = static_cast<int>(mParents.size() - 1);
        }
    }
    else
    {
        // Without a parent the local matrices are the global ones; they are set here once and
        // Translation leaves them alone.
        pMarker.mGlobalRotation = lLRM;
        EkzAMatrix lGSM;
        lGSM.SetS(lScaling);
        pMarker.mGlobalScaling = lGSM;
    }
    pMarker.mDirect = true;
}

// Evaluates the parent at pTime and raises mVersion when the result changed, which tells its
// children to rebuild their global rotation and scaling.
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

EkzVector4 EkzMarkerSampler::LocalTranslation(Marker& pMarker, const EkzTime& pTime)
{
    if (!pMarker.mTranslation)
        return pMarker.mStaticTranslation;
    EkzVector4 lT(0.0, 0.0, 0.0, 1.0);
    if (pMarker.mChannelCount == 0)
    {
        double lValues[4];
        const int lChannels = pMarker.mTranslation->Evaluate(lValues, 4, pTime);
        for (int i = 0; i < lChannels && i < 4; ++i)
            lT[i] = lValues[i];
        return lT;
    }
    for (int i = 0; i < pMarker.mChannelCount; ++i)
        lT[i] =
            pMarker.mChannelCurves[i]
                ? static_cast<double>(pMarker.mChannelCurves[i]->Evaluate(pTime, &pMarker.mChannelHints[i]))
                : pMarker.mChannelValues[i];
    return lT;
}

// Expects mParents to be refreshed for the same time as pLocal; Sample and SampleFrame call
// RefreshParents before it.
EkzVector4 EkzMarkerSampler::Translation(Marker& pMarker, const EkzVector4& pLocal)
{
    EkzTransform& lTransform = pMarker.mNode->GetTransform();
    // The local translation with the pivots, as the transform adds them.
    const EkzVector4 lLocal = pLocal + pMarker.mPivotSum;
    EkzVector4 lGlobalT = lLocal;
    if (pMarker.mParent >= 0)
    {
        const Parent& lParent = mParents[static_cast<size_t>(pMarker.mParent)];
        // Global rotation and scaling don't depend on the marker's moving translation, so they are
        // rebuilt only when the parent's version moves on. Under a parent that stands still, 1000
        // frames build them once.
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

void EkzMarkerSampler::RefreshParents(const EkzTime& pTime)
{
    for (Parent& lParent : mParents)
        RefreshParent(lParent, pTime);
}

// Covers as many markers as both arrays hold; null nodes leave their point untouched. The fourth
// component carries the occlusion flag, 1.0 for occluded.
void EkzMarkerSampler::Sample(EkzArray<EkzVector4>& pPoints, const EkzTime& pTime)
{
    // The evaluator keeps static values for the infinite time: it is taken as it stands.
    const bool lDirect = pTime != EKZSDK_TIME_INFINITE;
    if (lDirect)
        RefreshParents(pTime);
    for (int k = 0; k < mNodes.GetCount() && k < pPoints.GetCount(); ++k)
    {
        Marker& lMarker = mMarkers[static_cast<size_t>(k)];
        if (!lMarker.mNode)
            continue;
        const EkzVector4 lT = lDirect && lMarker.mDirect
                                  ? Translation(lMarker, LocalTranslation(lMarker, pTime))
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

// Cuts the curve at 0.5 to a plain flag: 0.6 gives 1.0, while exactly 0.5 or a marker without a
// curve gives 0.0.
double EkzMarkerSampler::Occlusion(Marker& pMarker, const EkzTime& pTime)
{
    if (!pMarker.mOcclusion)
        return 0.0;
    return pMarker.mOcclusion->Evaluate(pTime, &pMarker.mOcclusionHint) > 0.5f ? 1.0 : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Frames

void EkzMarkerSampler::SetFrames(const EkzTime& pStart, const EkzTime& pPeriod, int pCount)
{
    // Both windows are emptied below, since the table's values belong to the old times. The table
    // keeps its size, which depends on mRowCount and mRun and not on the frames.
    mStart = pStart;
    mPeriod = pPeriod;
    mFrameCount = pCount > 0 ? pCount : 0;
    mPositions = Window{-1, 0};
    mOcclusions = Window{-1, 0};
}

EkzTime EkzMarkerSampler::FrameTime(int pFrame) const
{
    return mStart + mPeriod * pFrame;
}

// Reads the curves of one kind, positions or occlusion, for a run that starts at pFrame. 300
// frames read in order with a run of 128 give the runs 0 to 127, 128 to 255 and 256 to 299.
// Stepping backwards refills for each frame before the window, because a run extends forward.
void EkzMarkerSampler::Fill(Window& pWindow, int pFrame, bool pOcclusion)
{
    // Made on the first frame asked for, so that time-by-time sampling holds no table.
    const size_t lRun = static_cast<size_t>(mRun);
    if (mTable.empty())
        mTable.resize(static_cast<size_t>(mRowCount) * lRun);
    pWindow.mFirst = pFrame;
    pWindow.mCount = std::min(mRun, mFrameCount - pFrame);
    EkzTime lTimes[kWindowFrames];
    for (int i = 0; i < pWindow.mCount; ++i)
        lTimes[i] = FrameTime(pFrame + i);
    for (Marker& lMarker : mMarkers)
    {
        if (pOcclusion)
        {
            if (lMarker.mOcclusionRow < 0)
                continue;
            // The two kinds write to different rows, so filling one window leaves the other's
            // values valid even when they start at different frames.
            float* lRow = &mTable[static_cast<size_t>(lMarker.mOcclusionRow) * lRun];
            for (int i = 0; i < pWindow.mCount; ++i)
                lRow[i] = lMarker.mOcclusion->Evaluate(lTimes[i], &lMarker.mOcclusionHint);
            continue;
        }
        for (int c = 0; c < lMarker.mChannelCount && lMarker.mRow >= 0; ++c)
        {
            EkzAnimCurve* lCurve = lMarker.mChannelCurves[c];
            if (!lCurve)
                continue;
            float* lRow = &mTable[static_cast<size_t>(lMarker.mRow + c) * lRun];
            for (int i = 0; i < pWindow.mCount; ++i)
                lRow[i] = lCurve->Evaluate(lTimes[i], &lMarker.mChannelHints[c]);
        }
    }
}

// The frame must lie inside pWindow. With a run of 128 and a window from frame 128, row 2 holds
// frame 130 at 2 * 128 + 2 = 258.
const float* EkzMarkerSampler::Row(int pRow, const Window& pWindow, int pFrame) const
{
    return &mTable[static_cast<size_t>(pRow) * static_cast<size_t>(mRun) +
                   static_cast<size_t>(pFrame - pWindow.mFirst)];
}

// Does the work of Sample with curve values from the table. Frames outside the range given to
// SetFrames, an infinite time and a sampler without rows go to Sample itself.
void EkzMarkerSampler::SampleFrame(EkzArray<EkzVector4>& pPoints, int pFrame)
{
    const EkzTime lTime = FrameTime(pFrame);
    if (!InFrames(pFrame) || lTime == EKZSDK_TIME_INFINITE || mRowCount == 0)
    {
        Sample(pPoints, lTime);
        return;
    }
    if (!Holds(mPositions, pFrame))
        Fill(mPositions, pFrame, false);
    if (!Holds(mOcclusions, pFrame))
        Fill(mOcclusions, pFrame, true);
    RefreshParents(lTime);
    for (int k = 0; k < mNodes.GetCount() && k < pPoints.GetCount(); ++k)
    {
        Marker& lMarker = mMarkers[static_cast<size_t>(k)];
        if (!lMarker.mNode)
            continue;
        EkzVector4 lT;
        if (!lMarker.mDirect)
            lT = lMarker.mNode->EvaluateGlobalTransform(lTime).GetT();
        else if (lMarker.mRow < 0)
            lT = Translation(lMarker, LocalTranslation(lMarker, lTime));
        else
        {
            EkzVector4 lLocal(0.0, 0.0, 0.0, 1.0);
            for (int c = 0; c < lMarker.mChannelCount; ++c)
                lLocal[c] = lMarker.mChannelCurves[c]
                                ? static_cast<double>(*Row(lMarker.mRow + c, mPositions, pFrame))
                                : lMarker.mChannelValues[c];
            lT = Translation(lMarker, lLocal);
        }
        const double lOccluded = lMarker.mOcclusionRow >= 0
                                     ? (*Row(lMarker.mOcclusionRow, mOcclusions, pFrame) > 0.5f ? 1.0 : 0.0)
                                     : 0.0;
        pPoints[k] = EkzVector4(lT[0], lT[1], lT[2], lOccluded);
    }
}

// Needs no parent refresh and fills no position window, so a caller that brings its own positions
// pays for the occlusion curves alone.
void EkzMarkerSampler::SampleFrameOcclusion(EkzArray<EkzVector4>& pPoints, int pFrame)
{
    const EkzTime lTime = FrameTime(pFrame);
    if (!InFrames(pFrame) || mRowCount == 0)
    {
        SampleOcclusion(pPoints, lTime);
        return;
    }
    if (!Holds(mOcclusions, pFrame))
        Fill(mOcclusions, pFrame, true);
    for (int k = 0; k < mNodes.GetCount() && k < pPoints.GetCount(); ++k)
    {
        const Marker& lMarker = mMarkers[static_cast<size_t>(k)];
        if (lMarker.mNode)
            pPoints[k][3] = lMarker.mOcclusionRow >= 0
                                ? (*Row(lMarker.mOcclusionRow, mOcclusions, pFrame) > 0.5f ? 1.0 : 0.0)
                                : 0.0;
    }
}
