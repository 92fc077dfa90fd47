// Baking the layers of a curve node into plain curves.
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/internal/kfcurvenodevalues.h"
#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace
{
// Ticks in one second: a thirtieth is 4704000 and a 120th is 1176000.
const EkzLongLong kOneSecond = 141120000LL;
const EkzLongLong kInfinite = INT64_MAX;

// pTime + pOffset, infinity kept and the sum held within the time range.
EkzTime Offset(EkzTime pTime, EkzLongLong pOffset)
{
    // Infinity stands for "no further key" in the plot loop. Subtracting from it must not make an
    // ordinary time, or a sample would be placed for a key that does not exist.
    if (pTime.Get() == kInfinite)
        return pTime;
    // Added in the wide type because a signed 64-bit sum could overflow before the range tests see
    // it.
    const KFCurvePrivate::Wide lSum = static_cast<KFCurvePrivate::Wide>(pTime.Get()) + pOffset;
    if (lSum > kInfinite)
        return EkzTime(kInfinite);
    // The lower bound is -INT64_MAX, one above the smallest 64-bit value, so the range is
    // symmetrical around zero.
    if (lSum < -kInfinite)
        return EkzTime(-kInfinite);
    return EkzTime(static_cast<EkzLongLong>(lSum));
}

// The plotted node's curves, channel by channel: its own when it has no children.
KFCurve* ChannelCurve(KFCurveNode* pNode, int pChannel, bool pOwnCurve)
{
    if (!pNode)
        return nullptr;
    // A childless node has a single channel, number 0; other numbers give null rather than the
    // same curve twice.
    if (pOwnCurve)
        return pChannel == 0 ? pNode->FCurveGet() : nullptr;
    KFCurveNode* lChild = pNode->Get(pChannel);
    return lChild ? lChild->FCurveGet() : nullptr;
}

// Takes over pCurve in each case: the target node receives it, or it is destroyed when the channel
// has no node. The caller must not use it as its own afterwards.
void SetChannelCurve(KFCurveNode* pNode, int pChannel, bool pOwnCurve, KFCurve* pCurve, bool pDestroyOld)
{
    KFCurveNode* lTarget = pOwnCurve ? pNode : pNode->Get(pChannel);
    if (lTarget)
        lTarget->FCurveSet(pCurve, pDestroyOld);
    else if (pCurve)
        pCurve->Destroy();
}

// A template clone of the node, with a fresh curve on every channel.
KFCurveNode* FreshClone(KFCurveNode* pNode)
{
    // The caller owns the clone and has to destroy it, after TakeCurves if its curves are wanted.
    KFCurveNode* lClone = pNode->CloneTemplate(false, false, false, -1);
    lClone->CreateFCurve();
    return lClone;
}

// The result curves taken out of a clone, which keeps none of them.
void TakeCurves(KFCurveNode* pClone, int pCount, bool pOwnCurve, std::vector<KFCurve*>& pResult)
{
    // pResult needs at least pCount entries. Each curve is read first and then detached with the
    // destroy flag off, so destroying the clone later does not take the result with it.
    for (int i = 0; i < pCount; ++i)
    {
        pResult[static_cast<size_t>(i)] = ChannelCurve(pClone, i, pOwnCurve);
        KFCurveNode* lHolder = pOwnCurve ? pClone : pClone->Get(i);
        if (lHolder)
            lHolder->FCurveSet(nullptr, false);
    }
}

// The layer node id pLayerId names, created between its neighbours when missing; null when the
// id lies past every layer of the chain.
KFCurveNode* TargetLayer(KFCurveNode* pNode, int pLayerId)
{
    // Relies on ids rising along the chain. With layers 0 and 2, id 2 is found, id 1 stops at
    // layer 2 and is created before it, and id 5 runs out of layers and gives null.
    KFCurveNode* lNode = pNode;
    while (lNode->GetLayerID() < pLayerId && lNode->LayerGet())
        lNode = lNode->LayerGet();
    if (pLayerId < lNode->GetLayerID())
    {
        pNode->CreateLayerAt(pLayerId);
        return pNode->LayerGet(pLayerId);
    }
    return lNode->GetLayerID() == pLayerId ? lNode : nullptr;
}

// Child curves of the layers named by the flags take their neutral values over the span.
void ResetLayers(KFCurveNode* pNode, EkzArray<int, 16>* pLayerIds, int pLayerId, bool pSpareLayer, EkzTime pStart,
                 EkzTime pStop)
{
    std::vector<KFCurveNode*> lLayers;
    if (pLayerIds)
    {
        // The search for each id starts at the layer matched last, so the ids are expected in
        // chain order. An id without a match is skipped and the search stays where it was.
        KFCurveNode* lFrom = pNode;
        for (int i = 0; i < pLayerIds->GetCount() && lFrom; ++i)
        {
            KFCurveNode* lMatch = lFrom->LayerGet((*pLayerIds)[i]);
            if (lMatch)
            {
                lLayers.push_back(lMatch);
                lFrom = lMatch;
            }
        }
    }
    else
        for (KFCurveNode* lNode = pNode; lNode; lNode = lNode->LayerGet())
            if (!pSpareLayer || lNode->GetLayerID() != pLayerId)
                lLayers.push_back(lNode);
    // One set of neutral values, taken from pNode, serves all the collected layers; the loop below
    // stops at its count if a layer has more children.
    KFCurveNodeValues lNeutral(KFCurve_LayerValueCount(pNode));
    pNode->GetZeroValues(lNeutral.Data());
    KFCurve* lTemporary = KFCurveCreate();
    for (KFCurveNode* lLayer : lLayers)
        for (int k = 0; k < lLayer->GetCount() && k < lNeutral.Count(); ++k)
        {
            KFCurve* lCurve = lLayer->Get(k) ? lLayer->Get(k)->FCurveGet() : nullptr;
            if (!lCurve)
                continue;
            // The same temporary curve is loaded afresh for each channel, so its previous contents
            // must be overwritten before Replace reads it.
            lTemporary->SetValue(static_cast<float>(lNeutral[k]));
            lTemporary->CandidateSet(EkzTime(0), lNeutral[k]);
            lCurve->Replace(lTemporary, pStart, pStop, false, true, EkzTime(0));
        }
    lTemporary->Destroy();
}

// The listed layers unlinked and destroyed; the base layer keeps its curves, emptied.
void RemoveLayers(KFCurveNode* pNode, EkzArray<int, 16>& pLayerIds, int pSparedId)
{
    // pSparedId protects the layer about to receive the result. The caller passes INT32_MIN when
    // there is none to protect.
    for (int i = 0; i < pLayerIds.GetCount(); ++i)
    {
        const int lId = pLayerIds[i];
        if (lId == pSparedId)
            continue;
        KFCurveNode* lLayer = pNode->LayerGet(lId);
        if (!lLayer)
            continue;
        // Id 0 is the node at the head of the chain, which the caller still holds, so it is not
        // removed. Its child curves lose their keys over the whole curve, not just the plotted
        // span.
        if (lId != 0)
        {
            pNode->RemoveLayer(lId, true);
            continue;
        }
        for (int k = 0; k < lLayer->GetCount(); ++k)
            if (lLayer->Get(k) && lLayer->Get(k)->FCurveGet())
                lLayer->Get(k)->FCurveGet()->KeyClear();
    }
}

// The smart-plot cursors of every layer of the chain, four channels a row.
struct MergeTable
{
    // mPointers refers into mRows, so rows must not be added after construction, and a copied
    // table would still point at the rows of its source.
    std::vector<std::array<KFCurveSmartMergeInfos, 4>> mRows;
    std::vector<KFCurveSmartMergeInfos*> mPointers;

    explicit MergeTable(KFCurveNode* pNode)
    {
        for (KFCurveNode* lNode = pNode; lNode; lNode = lNode->LayerGet())
        {
            // Each layer gets a row, even one with more than four children, for which no curve is
            // assigned. A childless layer uses column 0, matching ChannelCurve.
            std::array<KFCurveSmartMergeInfos, 4> lRow;
            const int lChildren = lNode->GetCount();
            if (lChildren == 0)
                lRow[0].mCurve = lNode->FCurveGet();
            else if (lChildren <= 4)
                for (int k = 0; k < lChildren; ++k)
                    lRow[static_cast<size_t>(k)].mCurve = lNode->Get(k) ? lNode->Get(k)->FCurveGet() : nullptr;
            mRows.push_back(lRow);
        }
        // A separate pass, because push_back may move the rows while mRows is still growing and
        // leave earlier pointers dangling.
        for (auto& lRow : mRows)
            mPointers.push_back(lRow.data());
    }
};
} // namespace

// Smart plotting is off by default, so passing default options still gives the dense plot. The
// smart period is 1176000 ticks, a quarter of a 1/30 s grid step.
KSmartPlotOptions::KSmartPlotOptions()
    : mSmartPlotEnabled(false), mBreakTangents(true), mTangentThreshold(1.0), mSmartPeriod(kOneSecond / 120),
      mIncreaseFidelity(true), mFidelityTolerance(0.25), mFidelityBreakTangents(true), mFidelitySubdivisions(2),
      mSpareFlag(true), mKeepDensePlot(false)
{
}

KMergeLayerOptions::KMergeLayerOptions()
    : mStart(EKZSDK_TIME_MINUS_INFINITE), mStop(EKZSDK_TIME_INFINITE), mPlotPeriod(kOneSecond / 30)
{
}

// Finds the earliest key the cursors point at and lists the channels keyed there. With keys 0, 10,
// 20 in column 0 and 0, 15 in column 1, time 0 gives 10 with channel 0, then time 10 gives 15 with
// channel 1. The cursors live in the table and only move forward, so calls must come with rising
// times.
EkzTime GetNextSmartPlotTime(EkzTime* pTime, KFCurveSmartMergeInfos** pTable, int pRowCount,
                             EkzArray<int, 16>* pChannels)
{
    // Infinity is returned when no cursor has a key left; pChannels then keeps its earlier
    // contents, as it is cleared only on finding a candidate.
    EkzTime lBest(kInfinite);
    if (pRowCount < 1 || !pTable || !pTime)
        return lBest;
    // Layers share columns, so two layers keyed at the same time on one channel would otherwise
    // list it twice.
    bool lMarked[4] = {false, false, false, false};
    for (int r = 0; r < pRowCount; ++r)
    {
        KFCurveSmartMergeInfos* lRow = pTable[r];
        if (!lRow)
            continue;
        for (int k = 0; k < 4; ++k)
        {
            KFCurveSmartMergeInfos& lEntry = lRow[k];
            if (!lEntry.mCurve || lEntry.mNextKey < 0 || lEntry.mNextKey >= lEntry.mCurve->KeyGetCount())
                continue;
            EkzTime lKey = lEntry.mCurve->KeyGetTime(lEntry.mNextKey);
            if (*pTime >= lKey)
            {
                // A cursor moves at most one key per call. One that runs off the end stays there
                // and is skipped by the range test from then on.
                if (++lEntry.mNextKey >= lEntry.mCurve->KeyGetCount())
                    continue;
                lKey = lEntry.mCurve->KeyGetTime(lEntry.mNextKey);
            }
            // A strictly earlier key makes the channels gathered so far obsolete, so the list and
            // its marks restart. A key at the same time only adds its channel.
            if (lKey < lBest)
            {
                lBest = lKey;
                if (pChannels)
                    pChannels->Clear();
                for (bool& lMark : lMarked)
                    lMark = false;
            }
            else if (!(lKey == lBest))
                continue;
            if (pChannels && !lMarked[k])
            {
                pChannels->Add(k);
                lMarked[k] = true;
            }
        }
    }
    return lBest;
}

// Samples the layers into new curves, then hands these to pOutputNode or to layer pLayerId as the
// flags say. Sampling must be complete before layers are reset or removed, since they are its
// source. Curves that find no place are destroyed at the end.
void KFCurve_PlotInLayers(KFCurveNode* pNode, EkzArray<int, 16>* pLayerIds, int pLayerId, unsigned int pFlags,
                          EkzTime pStart, EkzTime pStop, EkzTime pPeriod, KFCurveNode* pOutputNode,
                          KFCurveNode* pSolveNode, bool pUseTimeWarp, KSmartPlotOptions* pSmartPlotOptions)
{
    // A grid that never advances, or one of more samples than a curve holds, would not end.
    if (!pNode || pPeriod.Get() <= 0)
        return;
    if (pStart <= pStop)
    {
        // One second at 1/30 s gives 141120000 / 4704000 + 2 = 32: 31 grid samples from start to
        // stop, and one beyond the stop. The second test below keeps the time of that last sample
        // within 64 bits.
        const KFCurvePrivate::Wide lSamples =
            (static_cast<KFCurvePrivate::Wide>(pStop.Get()) - pStart.Get()) / pPeriod.Get() + 2;
        if (lSamples > KFCURVE_MAX_KEY_COUNT || pStop.Get() > kInfinite - pPeriod.Get())
            return;
    }
    const bool lSmart = pSmartPlotOptions && pSmartPlotOptions->mSmartPlotEnabled;
    const bool lOwnCurve = pNode->GetCount() == 0;
    // Zero for a childless node without a curve. Samples are then still computed, but nothing is
    // keyed or delivered.
    const int lCurveCount = lOwnCurve ? (pNode->FCurveGet() ? 1 : 0) : pNode->GetCount();
    std::vector<KFCurve*> lResult(static_cast<size_t>(lCurveCount), nullptr);

    // Step curves are merged directly instead of being sampled. Other layers take part in the test
    // only when nothing is being solved, and an explicit layer list rules this path out.
    if (lSmart && !pLayerIds && KFCURVE_IsAllSameInterpolation(pNode, KFCURVE_INTERPOLATION_CONSTANT, !pSolveNode))
    {
        KFCurveNode* lClone = FreshClone(pNode);
        KFCURVE_ConstantCurveMerge(lClone, pNode, pStart, pStop);
        TakeCurves(lClone, lCurveCount, lOwnCurve, lResult);
        lClone->Destroy();
    }
    else
    {
        MergeTable lTable(pNode);
        const int lRows = lSmart ? static_cast<int>(lTable.mPointers.size()) : 0;
        // The dense clone is filled in both modes, because the smart steps after the loop compare
        // the sparse curves with it.
        KFCurveNode* lDense = FreshClone(pNode);
        KFCurveNode* lSparse = lSmart ? FreshClone(pNode) : nullptr;
        KFCurveNode* lTimeWarp = pUseTimeWarp ? pNode->TimeWarpGet() : nullptr;
        EkzArray<KFCurveNode*, 16> lBelow;
        EkzArray<KFCurveNode*, 16> lAbove;
        if (pSolveNode)
            KFCurve_PrepareForSolving(pNode, pLayerIds, pLayerId, lBelow, lAbove);
        EkzArray<int, 16> lChannels;
        // Channels to key in the sparse clone at the next key time. Starting with all of them
        // gives each channel a key at pStart.
        for (int i = 0; i < (lOwnCurve ? 1 : lCurveCount); ++i)
            lChannels.Add(i);

        // Sized for the larger of the two nodes, as the solve target is read from one and the
        // values are solved for the other.
        const int lSize = std::max(KFCurve_LayerValueCount(pNode),
                                   pSolveNode ? KFCurve_LayerValueCount(pSolveNode) : 0);
        KFCurveNodeValues lValues(lSize);
        KFCurveNodeValues lTarget(lSize);
        KFCurveNodeValues lPrevious(lSize);
        lPrevious[3] = 1.0;
        // At least one slot, since element 0 is read as the warped time.
        KFCurveNodeValues lWarp(lTimeWarp ? std::max(1, lTimeWarp->EvaluateValueCount()) : 1);
        int lHint = 0;
        int lSolveHint = 0;
        int lWarpHint = 0;

        const EkzLongLong lSp = lSmart ? pSmartPlotOptions->mSmartPeriod.Get() : 0;
        EkzTime lLast = pStart;
        // One smart period before pStart, so the first pass finds no extra time below the grid and
        // samples pStart itself.
        EkzTime lPrev = Offset(pStart, -lSp);
        EkzTime lGrid = pStart;
        EkzTime lNextKey = pStart;
        // Together with lAfter, this flanks a layer key with dense samples one smart period to
        // either side.
        EkzTime lBefore = Offset(pStart, -lSp);
        EkzTime lAfter = Offset(pStart, lSp);
        // Tests the time sampled last, not the next one, so the loop runs once more after reaching
        // pStop and leaves a sample beyond it.
        while (lLast <= pStop)
        {
            // In smart mode a flank or key between the last sample and the next grid time goes
            // first. Counting in smart periods, a grid step of 4 and keys at 0 and 6 give samples
            // at 0, 1, 4, 5, 6, 7 and 8.
            EkzTime lTime = lGrid;
            if (lSmart)
            {
                for (EkzTime lCandidate : {lBefore, lNextKey, lAfter})
                    if (lPrev < lCandidate && lCandidate < lGrid)
                    {
                        lTime = lCandidate;
                        break;
                    }
            }
            // Curves are read at lEvalTime but keyed at lTime: if the warp returns 2 s at 1 s, the
            // value at 2 s becomes the key at 1 s.
            EkzTime lEvalTime = lTime;
            if (lTimeWarp)
            {
                // A warp that writes nothing leaves the time alone.
                if (lTimeWarp->Evaluate(lWarp.Data(), lTime, &lWarpHint) > lWarp.Data())
                    lEvalTime.SetSecondDouble(lWarp[0]);
            }
            if (pSolveNode)
            {
                std::fill_n(lTarget.Data(), lSize, 0.0);
                // Reads just the solve node's own layer as the goal; the call below finds the
                // values layer pLayerId needs to reach it.
                pSolveNode->EvaluateSpecificLayer(lTarget.Data(), lEvalTime, pSolveNode->GetLayerID(), &lSolveHint);
                KFCurve_CandidateSolveInLayers(pNode, lValues.Data(), lTarget.Data(), lEvalTime, lBelow, lAbove,
                                               pLayerId, &lHint, lPrevious.Data());
                // The solution becomes the previous value for the next sample, so it is copied
                // only after the solver has used the old one.
                std::copy_n(lValues.Data(), lSize, lPrevious.Data());
            }
            else
            {
                std::fill_n(lValues.Data(), lSize, 0.0);
                // Neutral values form the starting point on which the layers are evaluated.
                pNode->GetZeroValues(lValues.Data());
                KFCurve_CandidateEvaluateInLayersRecursive(pNode, lValues.Data(), lEvalTime, pLayerIds, 0, &lHint);
            }
            // Decided before lNextKey and lChannels move on. Flank and grid samples go to the
            // dense clone alone unless they coincide with a layer key.
            const bool lSparseKey = lSmart && lTime == lNextKey;
            if (!lOwnCurve)
            {
                if (!pSolveNode && lDense->GetLayerType() == KFCL_EULER_XYZ && lCurveCount >= 3)
                {
                    EkzVector4 lContinuous;
                    // Called before this sample is appended, and the adjusted angles then go to
                    // both clones, so the sparse and dense curves agree at shared times.
                    lDense->GetContinuousRotation(lContinuous, EkzVector4(lValues[0], lValues[1], lValues[2]),
                                                  lTime);
                    lValues[0] = lContinuous[0];
                    lValues[1] = lContinuous[1];
                    lValues[2] = lContinuous[2];
                }
                if (lSparseKey)
                    for (int c = 0; c < lChannels.GetCount(); ++c)
                        if (KFCurve* lCurve = ChannelCurve(lSparse, lChannels[c], false))
                            lCurve->KeyAppendFast(lTime, static_cast<float>(lValues[lChannels[c]]));
                lDense->KeyAppend(lTime, lValues.Data(), false);
            }
            else if (lCurveCount == 1)
            {
                if (lSparseKey)
                    lSparse->FCurveGet()->KeyAppendFast(lTime, static_cast<float>(lValues[0]));
                lDense->FCurveGet()->KeyAppendFast(lTime, static_cast<float>(lValues[0]));
            }
            if (lSmart)
            {
                if (lNextKey <= lTime)
                {
                    // Refills lChannels for the coming key, so it has to follow the appends that
                    // use the current list.
                    lNextKey = GetNextSmartPlotTime(&lTime, lTable.mPointers.data(), lRows, &lChannels);
                    lBefore = Offset(lNextKey, -lSp);
                }
                // Replaced only once reached. In the example above, time 0 already moves lNextKey
                // to 6, yet lAfter stays at 1 until that sample is taken and then becomes 7.
                if (lAfter <= lTime)
                    lAfter = Offset(lNextKey, lSp);
            }
            // An extra sample taken below the grid leaves the grid where it is, so the regular
            // spacing from pStart is kept.
            if (lTime >= lGrid)
                lGrid = EkzTime(lGrid.Get() + pPeriod.Get());
            // Candidates must lie strictly after this time, which stops one from being sampled
            // twice.
            lPrev = lTime;
            lLast = lTime;
        }

        if (lSmart)
        {
            // The sparse curves hold values at layer key times only. Tangents are broken first,
            // then the fidelity step works on that result against the dense plot.
            const KSmartPlotOptions& lOptions = *pSmartPlotOptions;
            if (lOptions.mBreakTangents)
                KFCURVE_BreakTangents(lSparse, lDense, lOptions.mSmartPeriod, lOptions.mTangentThreshold);
            if (lOptions.mIncreaseFidelity)
                KFCURVE_IncreaseFidelity(lSparse, lDense, lOptions.mFidelityTolerance, lOptions.mFidelitySubdivisions,
                                         lOptions.mFidelityBreakTangents, lOptions.mSmartPeriod,
                                         lOptions.mTangentThreshold, false, nullptr, nullptr);
        }
        KFCurveNode* lDelivered = (!lSmart || pSmartPlotOptions->mKeepDensePlot) ? lDense : lSparse;
        // The chosen curves are detached before both clones are destroyed, so only the unwanted
        // set goes with them.
        TakeCurves(lDelivered, lCurveCount, lOwnCurve, lResult);
        lDense->Destroy();
        if (lSparse)
            lSparse->Destroy();
    }

    // Reset wins over remove, so with both flags set nothing is removed. An output node suppresses
    // both forms of delivery to a layer, but not the reset or removal.
    const bool lReset = (pFlags & KFCURVE_PLOT_RESET_LAYERS) != 0;
    const bool lRemove = !lReset && (pFlags & KFCURVE_PLOT_REMOVE_LAYERS) != 0;
    // The curves have one owner: an output node takes them before any layer.
    const bool lWrite = !pOutputNode && (pFlags & KFCURVE_PLOT_WRITE_LAYER) != 0;
    // Write wins over replace when both flags are set.
    const bool lReplace = !pOutputNode && !lWrite && (pFlags & KFCURVE_PLOT_REPLACE_LAYER) != 0;
    if (lReset)
        ResetLayers(pNode, pLayerIds, pLayerId,
                    (pFlags & (KFCURVE_PLOT_WRITE_LAYER | KFCURVE_PLOT_REPLACE_LAYER)) != 0, pStart, pStop);
    else if (lRemove && pLayerIds)
        RemoveLayers(pNode, *pLayerIds, (pFlags & KFCURVE_PLOT_WRITE_LAYER) ? pLayerId : INT32_MIN);

    if (pOutputNode)
        for (int i = 0; i < lCurveCount; ++i)
        {
            // A reference, so that setting it to null marks the slot as handed over; the last loop
            // destroys what remains. Own-curve mode was decided from pNode, so pOutputNode needs
            // the same shape.
            KFCurve*& lCurve = lResult[static_cast<size_t>(i)];
            if (lCurve && (lOwnCurve || pOutputNode->Get(i)))
            {
                SetChannelCurve(pOutputNode, i, lOwnCurve, lCurve, true);
                lCurve = nullptr;
            }
        }
    else if (lWrite || lReplace)
    {
        // May create the layer. If the id lies past the chain, no layer changes here and the
        // curves are destroyed below.
        if (KFCurveNode* lLayer = TargetLayer(pNode, pLayerId))
        {
            if (lWrite)
            {
                // The clone carries the curves into Replace, which is given the span from pStart
                // to pStop. The other branch swaps whole curves, whatever keys the old ones had
                // outside the span.
                KFCurveNode* lClone = lLayer->CloneTemplate(false, false, false, -1);
                for (int i = 0; i < lCurveCount; ++i)
                {
                    KFCurve*& lCurve = lResult[static_cast<size_t>(i)];
                    if (lCurve && (lOwnCurve || lClone->Get(i)))
                    {
                        SetChannelCurve(lClone, i, lOwnCurve, lCurve, true);
                        lCurve = nullptr;
                    }
                }
                lLayer->Replace(lClone, pStart, pStop, false, true, EkzTime(0));
                lClone->Destroy();
            }
            else
                for (int i = 0; i < lCurveCount; ++i)
                {
                    KFCurve*& lCurve = lResult[static_cast<size_t>(i)];
                    if (!lCurve || !(lOwnCurve || lLayer->Get(i)))
                        continue;
                    if (KFCurve* lOld = ChannelCurve(lLayer, i, lOwnCurve))
                    {
                        // Color and was-data are copied across first, because SetChannelCurve
                        // below destroys the old curve.
                        lCurve->SetColor(lOld->ReadColor());
                        lCurve->SetWasData(lOld->GetWasData());
                    }
                    SetChannelCurve(lLayer, i, lOwnCurve, lCurve, true);
                    lCurve = nullptr;
                }
        }
    }
    // Frees curves without a matching channel or target layer, and all of them when no delivery
    // was requested.
    for (KFCurve* lCurve : lResult)
        if (lCurve)
            lCurve->Destroy();
}
