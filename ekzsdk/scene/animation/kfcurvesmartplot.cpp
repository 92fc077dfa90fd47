// Refinement of smart-plotted curves and the merge of constant layers.
#include "ekzsdk/scene/animation/internal/kfcurvenodevalues.h"
#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// That is 1,176,000 ticks. The recursive refinement stops once its step is this small or smaller,
// and the constant merge puts the second key of a mixed time this far after the first.
const EkzLongLong kSmartStep = 141120000LL / 120; // 1/120 s

// A cubic automatic key with default weights, as the constant merge first adds them.
int AddMergeKey(KFCurve& pCurve, EkzTime pTime, double pValue)
{
    KFCurveKey lKey;
    lKey.mTime = pTime;
    lKey.mValue = static_cast<float>(pValue);
    lKey.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO |
                  (KFCurve::sConvertAutoTimeIndepedent ? KFCURVE_GENERIC_TIME_INDEPENDENT : 0);
    // Word 2 packs two weights, the key's own right weight and the left weight of the key after
    // it.
    lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
    return pCurve.KeyAdd(pTime, lKey, nullptr);
}

// Key i constant, with or without the constant-next bit.
void MakeConstant(KFCurve& pCurve, int pIndex, bool pNext)
{
    // The index comes straight from AddMergeKey, so a negative one is dropped here and the merge
    // does not test it.
    if (pIndex < 0)
        return;
    int lFlags = pCurve.KeyGet(pIndex).mFlags;
    // The whole interpolation field is cleared first, otherwise the cubic bit set by AddMergeKey
    // would stay beside the constant one.
    lFlags = (lFlags & ~KFCURVE_INTERPOLATION_ALL) | KFCURVE_INTERPOLATION_CONSTANT;
    KFCurvePrivate::ChangeKeyFlags(pCurve, pIndex, lFlags);
    // The bit is written for both values of pNext, so a key that already had it set loses it when
    // pNext is false.
    lFlags = pNext ? (lFlags | KFCURVE_CONSTANT_NEXT) : (lFlags & ~KFCURVE_CONSTANT_NEXT);
    KFCurvePrivate::ChangeKeyFlags(pCurve, pIndex, lFlags);
}

// The curves of the target, channel by channel: its own in the single-curve case, else each child's.
void TargetCurves(KFCurveNode* pNode, std::vector<KFCurve*>& pCurves)
{
    pCurves.clear();
    const int lChildren = pNode->GetCount();
    if (lChildren == 0)
        pCurves.push_back(pNode->FCurveGet());
    // A missing child still takes a slot, holding null, so that entry i keeps matching value i in
    // the merge.
    for (int i = 0; i < lChildren; ++i)
        pCurves.push_back(pNode->Get(i) ? pNode->Get(i)->FCurveGet() : nullptr);
}
} // namespace

// Compares the curve's slopes at a key with finite differences taken on the reference, one pDelta
// to each side. If one side differs by more than pThreshold, the key goes to break mode and takes
// both differences as slopes. Example: key value 2.0, reference 1.9 at 0.01 s before, so the left
// slope is 0.1 / 0.01 = 10; against a derivative of 4 and a threshold of 1 the key breaks.
void KFCURVE_BreakTangentAt(int pIndex, KFCurve* pCurve, KFCurve* pReference, EkzTime pDelta, double pThreshold)
{
    if (!pCurve || !pReference || pDelta.Get() <= 0 || pIndex < 0 || pIndex >= pCurve->KeyGetCount())
        return;
    const EkzTime lTime = pCurve->KeyGetTime(pIndex);
    // The centre value is the curve's own, not the reference's, so a caller that inserts a key has
    // to set its value before this call.
    const double lValue = pCurve->KeyGetValue(pIndex);
    const double lDelta = pDelta.GetSecondDouble();
    double lLeft = 0.0;
    bool lLeftBreaks = false;
    // The first key has no left side: its left slope stays 0 and cannot cause a break.
    if (pIndex > 0)
    {
        const double lBefore = pReference->Evaluate(EkzTime(lTime.Get() - pDelta.Get()));
        lLeft = (lValue - lBefore) / lDelta;
        lLeftBreaks = std::fabs(lLeft - pCurve->KeyGetLeftDerivative(pIndex)) > pThreshold;
    }
    double lRight = 0.0;
    // The last key has no right side, so the left test alone decides.
    if (pIndex == pCurve->KeyGetCount() - 1)
    {
        if (!lLeftBreaks)
            return;
    }
    else
    {
        const double lAfter = pReference->Evaluate(EkzTime(lTime.Get() + pDelta.Get()));
        lRight = (lAfter - lValue) / lDelta;
        if (std::fabs(lRight - pCurve->KeyGetRightDerivative(pIndex)) <= pThreshold && !lLeftBreaks)
            return;
    }
    const int lFlags = pCurve->KeyGet(pIndex).mFlags;
    // The mode is changed before the slopes because the setters choose the stored form by mode. In
    // plain user mode the left setter would also overwrite the right slope; in break mode the two
    // stay apart.
    KFCurvePrivate::ChangeKeyFlags(*pCurve, pIndex, (lFlags & ~KFCURVE_TANGEANT_TYPE_MASK) | KFCURVE_TANGEANT_BREAK);
    // The setters ignore a side without a segment, so the 0 kept for the left of key 0 or the
    // right of the last key is not stored.
    pCurve->KeySetLeftDerivative(pIndex, static_cast<float>(lLeft));
    pCurve->KeySetRightDerivative(pIndex, static_cast<float>(lRight));
}

// Walks two node trees in parallel, matching children by position. A pair of nodes with different
// child counts is left as it is, together with all below it.
void KFCURVE_BreakTangents(KFCurveNode* pNode, KFCurveNode* pReference, EkzTime pDelta, double pThreshold)
{
    if (!pNode || !pReference || pDelta.Get() <= 0 || pNode->GetCount() != pReference->GetCount())
        return;
    // A node with a curve of its own ends the descent, even when the reference has no curve to
    // compare with.
    if (KFCurve* lCurve = pNode->FCurveGet())
    {
        if (KFCurve* lReference = pReference->FCurveGet())
            for (int i = 0; i < lCurve->KeyGetCount(); ++i)
                KFCURVE_BreakTangentAt(i, lCurve, lReference, pDelta, pThreshold);
        return;
    }
    for (int i = 0; i < pNode->GetCount(); ++i)
        KFCURVE_BreakTangents(pNode->Get(i), pReference->Get(i), pDelta, pThreshold);
}

void KFCURVE_IncreaseFidelityAddKey(EkzTime pTime, double pValue, KFCurve* pCurve, KFCurve* pReference,
                                    bool pBreakTangents, EkzTime pDelta, double pThreshold)
{
    if (!pCurve)
        return;
    const int lIndex = pCurve->KeyInsert(pTime);
    if (lIndex < 0)
        return;
    // The value has to be in place before the tangent test, which reads it back from the curve.
    pCurve->KeySetValue(lIndex, static_cast<float>(pValue));
    if (pBreakTangents)
        KFCURVE_BreakTangentAt(lIndex, pCurve, pReference, pDelta, pThreshold);
}

// Samples the inner points of the interval and, where the curve is off by more than pTolerance,
// adds a key with the reference value and refines the part before it. Example: 1 s with 4
// subdivisions steps by 0.25 s, then 0.0625 s, then 0.015625 s; the next step, about 0.0039 s, is
// below 1/120 s and ends the descent. The result is 0 on every path.
int KFCURVE_IncreaseFidelityRecursive(EkzTime pT0, EkzTime pT1, KFCurve* pCurve, KFCurve* pReference,
                                      double pTolerance, int pSubdivisions, bool pBreakTangents, EkzTime pDelta,
                                      double pThreshold, bool pSyncChannels, EkzArray<KFCurve*, 16>* pOthers,
                                      EkzArray<KFCurve*, 16>* pOtherReferences)
{
    // With one subdivision there is no inner point to sample, and an empty or reversed interval
    // has nothing to refine.
    if (!(pT0 < pT1) || !pCurve || !pReference || pSubdivisions <= 1)
        return 0;
    // The step halves at each level and stops at 1/120 s: the depth stays small.
    const KFCurvePrivate::Wide lSpan = static_cast<KFCurvePrivate::Wide>(pT1.Get()) - pT0.Get();
    const KFCurvePrivate::Wide lWideStep = lSpan / pSubdivisions;
    // The second test keeps pSubdivisions times the step within 64 bits, so k * lStep below cannot
    // overflow.
    if (lWideStep <= kSmartStep || lWideStep > INT64_MAX / pSubdivisions)
        return 0;
    const EkzLongLong lStep = static_cast<EkzLongLong>(lWideStep);
    int lCurveHint = 0;
    int lReferenceHint = 0;
    for (int k = 1; k < pSubdivisions; ++k)
    {
        const EkzTime lTime(pT0.Get() + k * lStep);
        const double lA = pCurve->Evaluate(lTime, &lCurveHint);
        const double lR = pReference->Evaluate(lTime, &lReferenceHint);
        // Written as a negated test so that a NaN difference counts as a match and adds no key.
        if (!(std::fabs(lA - lR) > pTolerance))
            continue;
        KFCURVE_IncreaseFidelityAddKey(lTime, lR, pCurve, pReference, pBreakTangents, pDelta, pThreshold);
        if (pSyncChannels && pOthers && pOtherReferences)
        {
            // The other channels get a key at the same time from their own references, whether or
            // not they deviate there, so that the channels stay keyed together.
            const int lPairs = std::min(pOthers->GetCount(), pOtherReferences->GetCount());
            for (int j = 0; j < lPairs; ++j)
            {
                KFCurve* lOther = (*pOthers)[j];
                KFCurve* lOtherReference = (*pOtherReferences)[j];
                if (lOther && lOtherReference)
                    KFCURVE_IncreaseFidelityAddKey(lTime, lOtherReference->Evaluate(lTime), lOther, lOtherReference,
                                                   pBreakTangents, pDelta, pThreshold);
            }
        }
        KFCURVE_IncreaseFidelityRecursive(EkzTime(pT0.Get() + (k - 1) * lStep), lTime, pCurve, pReference,
                                          pTolerance, pSubdivisions, pBreakTangents, pDelta, pThreshold,
                                          pSyncChannels, pOthers, pOtherReferences);
        // The last inner point also refines the part after it, which no later pass of the loop
        // would reach. The step was rounded down, so this part may end a few ticks before pT1.
        if (k == pSubdivisions - 1)
            KFCURVE_IncreaseFidelityRecursive(lTime, EkzTime(lTime.Get() + lStep), pCurve, pReference, pTolerance,
                                              pSubdivisions, pBreakTangents, pDelta, pThreshold, pSyncChannels,
                                              pOthers, pOtherReferences);
    }
    return 0;
}

// Refines the spans between neighbouring keys of a node's curve, or goes down to the children when
// the node has none. A curve with fewer than two keys has no span and stays unchanged.
void KFCURVE_IncreaseFidelity(KFCurveNode* pNode, KFCurveNode* pReference, double pTolerance, int pSubdivisions,
                              bool pBreakTangents, EkzTime pDelta, double pThreshold, bool pSyncChannels,
                              EkzArray<KFCurve*, 16>* pOthers, EkzArray<KFCurve*, 16>* pOtherReferences)
{
    if (!pNode || !pReference || pNode->GetCount() != pReference->GetCount())
        return;
    if (KFCurve* lCurve = pNode->FCurveGet())
    {
        KFCurve* lReference = pReference->FCurveGet();
        if (!lReference)
            return;
        // The count is read again each time: keys the pass inserts are visited too.
        for (int k = 0; k + 1 < lCurve->KeyGetCount(); ++k)
            KFCURVE_IncreaseFidelityRecursive(lCurve->KeyGetTime(k), lCurve->KeyGetTime(k + 1), lCurve, lReference,
                                              pTolerance, pSubdivisions, pBreakTangents, pDelta, pThreshold,
                                              pSyncChannels, pOthers, pOtherReferences);
        return;
    }
    const int lChildren = pNode->GetCount();
    for (int i = 0; i < lChildren; ++i)
    {
        // These lists are built anew for each child and replace the ones passed in: they hold the
        // curves of its siblings, not its own.
        EkzArray<KFCurve*, 16> lOthers;
        EkzArray<KFCurve*, 16> lOtherReferences;
        if (pSyncChannels)
            for (int j = 0; j < lChildren; ++j)
            {
                KFCurveNode* lChild = pNode->Get(j);
                KFCurveNode* lReferenceChild = pReference->Get(j);
                if (lChild == pNode->Get(i) || !lChild || !lReferenceChild)
                    continue;
                if (lChild->FCurveGet() && lReferenceChild->FCurveGet())
                {
                    // Both lists grow together, so entry j of one is the reference for entry j of
                    // the other.
                    lOthers.Add(lChild->FCurveGet());
                    lOtherReferences.Add(lReferenceChild->FCurveGet());
                }
            }
        KFCURVE_IncreaseFidelity(pNode->Get(i), pReference->Get(i), pTolerance, pSubdivisions, pBreakTangents,
                                 pDelta, pThreshold, pSyncChannels, &lOthers, &lOtherReferences);
    }
}

void KFCURVE_ConstantCurveMerge(KFCurveNode* pTarget, KFCurveNode* pSource, EkzTime pStart, EkzTime pStop)
{
    // The smallest time is refused because one tick is taken off the start below.
    if (!pTarget || !pSource || pStart.Get() == INT64_MIN)
        return;
    // Only key times are visited: without a key at or after start there is nothing to merge.
    const EkzTime lBeforeStart(pStart.Get() - 1);
    // The search begins one tick early so that a key exactly at the start is found. Getting the
    // same time back means that there is no later key.
    EkzTime lTime = pSource->GetNextKeyTime(lBeforeStart, nullptr, true);
    if (lTime == lBeforeStart || pStop < lTime)
        return;
    std::vector<KFCurve*> lTargets;
    TargetCurves(pTarget, lTargets);
    // The layer curves surveyed at each time.
    std::vector<KFCurve*> lLayerCurves;
    const int lChildren = pSource->GetCount();
    // Collects the curves of the base node and of all layers chained to it, so that the keys of
    // every layer can be checked at each merged time.
    for (KFCurveNode* lNode = pSource; lNode; lNode = lNode->LayerGet())
    {
        if (lChildren == 0)
        {
            if (lNode->FCurveGet())
                lLayerCurves.push_back(lNode->FCurveGet());
            continue;
        }
        for (int j = 0; j < lNode->GetCount(); ++j)
            if (lNode->Get(j) && lNode->Get(j)->FCurveGet())
                lLayerCurves.push_back(lNode->Get(j)->FCurveGet());
    }
    // The buffers are indexed by target position further down, so they must be at least as long as
    // the target list.
    const int lSize = std::max(KFCurve_LayerValueCount(pSource), static_cast<int>(lTargets.size()));
    KFCurveNodeValues lValues(lSize);
    KFCurveNodeValues lLater(lSize);
    int lHint = 0;
    for (;;)
    {
        std::fill_n(lValues.Data(), lSize, 0.0);
        KFCurve_CandidateEvaluateInLayersRecursive(pSource, lValues.Data(), lTime, nullptr, 0, &lHint);
        bool lAllKeyed = true;
        bool lNextSeen = false;
        bool lStandardSeen = false;
        for (KFCurve* lCurve : lLayerCurves)
        {
            // A whole result means a key exactly at this time. Example: 2.0 is key 2, while 2.4
            // lies between two keys and, like a negative result, clears lAllKeyed.
            const double lIndex = lCurve->KeyFind(lTime);
            if (lIndex < 0.0 || lIndex != std::floor(lIndex))
            {
                lAllKeyed = false;
                continue;
            }
            if (lCurve->KeyGet(static_cast<int>(lIndex)).mFlags & KFCURVE_CONSTANT_NEXT)
                lNextSeen = true;
            else
                lStandardSeen = true;
        }
        const EkzTime lAfter(lTime.Get() + kSmartStep);
        std::fill_n(lLater.Data(), lSize, 0.0);
        // The later sample is needed when layers disagree: some change value right after this time
        // while others hold theirs or have no key here.
        if (lNextSeen && (!lAllKeyed || lStandardSeen))
            KFCurve_CandidateEvaluateInLayersRecursive(pSource, lLater.Data(), lAfter, nullptr, 0, &lHint);
        for (size_t i = 0; i < lTargets.size(); ++i)
        {
            KFCurve* lCurve = lTargets[i];
            if (!lCurve)
                continue;
            const int lIndex = AddMergeKey(*lCurve, lTime, lValues[static_cast<int>(i)]);
            // If the keys found here are all standard, one constant key is enough. If all curves
            // are keyed and all have the constant-next bit, one key with that bit will do. A mix
            // takes two constant keys, one with the value at this time and one with the value
            // 1/120 s later.
            if (!lNextSeen && lStandardSeen)
                MakeConstant(*lCurve, lIndex, false);
            else if (!lStandardSeen && lAllKeyed && lNextSeen)
                MakeConstant(*lCurve, lIndex, true);
            else
            {
                MakeConstant(*lCurve, lIndex, false);
                MakeConstant(*lCurve, AddMergeKey(*lCurve, lAfter, lLater[static_cast<int>(i)]), false);
            }
        }
        const EkzTime lPrevious = lTime;
        if (lPrevious.Get() > INT64_MAX - kSmartStep)
            break;
        // The search goes on from lAfter, where a second key may have been put, and a result equal
        // to it means that no key is left.
        lTime = pSource->GetNextKeyTime(lAfter, nullptr, true);
        if (lTime == lAfter || lTime > pStop)
            break;
    }
}
