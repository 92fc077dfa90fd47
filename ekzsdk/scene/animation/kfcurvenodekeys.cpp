// Keys across the channels of a curve node: counts, first, last and neighbouring keys, key tests
// and deletion, adding and appending one key per channel, intervals, and range replacement with
// rotation continuity.
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/animation/internal/kfcurvenodevalues.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Ties within two units in the last place stay with the whole part.
const double kHalfTurnFraction = 0.5000000000000002;

inline bool Flag(const bool* pMask, int pIndex)
{
    return !pMask || pMask[pIndex];
}

// Child i gets the mask shifted by i, so its own curve, which tests entry 0, reads entry i of the
// parent's mask. Further down the shifts add up: child 1 of child 2 tests entry 3.
inline bool* Advance(bool* pMask, int pIndex)
{
    return pMask ? pMask + pIndex : nullptr;
}

bool HasKeys(const KFCurve* pCurve)
{
    return pCurve && pCurve->KeyGetCount() > 0;
}

// The key test shared by the key queries and the deletion: the index of the key at pPosition, or
// -1 when there is none within the tolerance.
int KeyAtPosition(double pPosition, double pTolerance, int pCount)
{
    // Written as a negated comparison so that a NaN position is refused too. With no keys the
    // upper limit is -1 and nothing passes; with three keys positions 0 to 2 do.
    if (!(pPosition >= 0.0) || pPosition > pCount - 1)
        return -1;
    // Zero needs its own branch, because the strict comparison below could not hold for it even
    // exactly on a key.
    if (pTolerance == 0.0)
        return pPosition == std::floor(pPosition) ? static_cast<int>(pPosition) : -1;
    // Position 2.98 with a tolerance of 0.05 rounds to 3, is 0.02 away and gives key 3; 2.9 gives
    // -1. After the range check, rounding cannot pass the last key.
    const double lNearest = std::round(pPosition);
    return std::fabs(pPosition - lNearest) < pTolerance ? static_cast<int>(lNearest) : -1;
}

EkzVector4 Triple(const double* pValues)
{
    return EkzVector4(pValues[0], pValues[1], pValues[2], 0.0);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Counting

int KFCurveNode::KeyGetCount(bool pLayers) const
{
    // Children are counted with layers off, so a layer attached to a child is left out even when
    // pLayers is true. Only this node's own layer chain is followed.
    int lCount = mFCurve ? mFCurve->KeyGetCount() : 0;
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        lCount += Get(i)->KeyGetCount(false);
    if (pLayers && mLayer)
        lCount += mLayer->KeyGetCount(true);
    return lCount;
}

int KFCurveNode::KeyGetCountOnChild(int pChildIndex) const
{
    int lCount = 0;
    for (const KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
    {
        const KFCurveNode* lChild = lNode->Get(pChildIndex);
        if (lChild)
            lCount += lChild->KeyGetCount(false);
    }
    return lCount;
}

// Layers are not visited. When the tree holds no curve, the minimum stays INT_MAX and the maximum
// INT_MIN, so test pCurveCount before using them. A curve without keys does count and pulls the
// minimum to 0.
void KFCurveNode::KeyGetCount(int& pCurveCount, int& pTotalCount, int& pMinCount, int& pMaxCount) const
{
    pCurveCount = 0;
    pTotalCount = 0;
    pMinCount = INT_MAX;
    pMaxCount = INT_MIN;
    KeyGetCountRecursive(pCurveCount, pTotalCount, pMinCount, pMaxCount);
}

void KFCurveNode::KeyGetCountRecursive(int& pCurveCount, int& pTotalCount, int& pMinCount,
                                       int& pMaxCount) const
{
    if (mFCurve)
    {
        const int lKeys = mFCurve->KeyGetCount();
        ++pCurveCount;
        pTotalCount += lKeys;
        pMinCount = std::min(pMinCount, lKeys);
        pMaxCount = std::max(pMaxCount, lKeys);
    }
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        Get(i)->KeyGetCountRecursive(pCurveCount, pTotalCount, pMinCount, pMaxCount);
}

// ---------------------------------------------------------------------------------------------
// First, last and neighbouring keys

void KFCurveNode::GetCurveWithFirstKey(KFCurve*& pCurve, bool* pMask, bool pLayers) const
{
    // pCurve is both the best curve so far and the result, so on entry it must be null or have
    // keys. The strict comparison keeps the curve visited first when two start at the same time.
    if (HasKeys(mFCurve) && Flag(pMask, 0) && (!pCurve || mFCurve->KeyGetTime(0) < pCurve->KeyGetTime(0)))
        pCurve = mFCurve;
    // A layer is handed the mask unshifted, because its channels are matched with this node's by
    // index.
    if (pLayers && mLayer)
        mLayer->GetCurveWithFirstKey(pCurve, pMask, true);
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        if (Flag(pMask, i))
            Get(i)->GetCurveWithFirstKey(pCurve, Advance(pMask, i), pLayers);
}

void KFCurveNode::GetCurveWithLastKey(KFCurve*& pCurve, bool* pMask, bool pLayers) const
{
    if (HasKeys(mFCurve) && Flag(pMask, 0) &&
        (!pCurve ||
         mFCurve->KeyGetTime(mFCurve->KeyGetCount() - 1) > pCurve->KeyGetTime(pCurve->KeyGetCount() - 1)))
        pCurve = mFCurve;
    if (pLayers && mLayer)
        mLayer->GetCurveWithLastKey(pCurve, pMask, true);
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        if (Flag(pMask, i))
            Get(i)->GetCurveWithLastKey(pCurve, Advance(pMask, i), pLayers);
}

EkzTime KFCurveNode::GetFirstKeyTime(bool* pMask, bool pLayers) const
{
    KFCurve* lCurve = nullptr;
    GetCurveWithFirstKey(lCurve, pMask, pLayers);
    return lCurve ? lCurve->KeyGetTime(0) : EKZSDK_TIME_MINUS_INFINITE;
}

// Without a matching key the result is plus infinity, where GetFirstKeyTime gives minus infinity.
EkzTime KFCurveNode::GetLastKeyTime(bool* pMask, bool pLayers) const
{
    KFCurve* lCurve = nullptr;
    GetCurveWithLastKey(lCurve, pMask, pLayers);
    return lCurve ? lCurve->KeyGetTime(lCurve->KeyGetCount() - 1) : EKZSDK_TIME_INFINITE;
}

EkzTime KFCurveNode::GetPrevKeyTime(EkzTime pTime, bool* pMask) const
{
    EkzTime lBest = pTime;
    bool lFound = false;
    if (HasKeys(mFCurve) && Flag(pMask, 0))
    {
        // KeyFind returns a fractional index. Taking off 1e-6 turns a time exactly on key 3 into
        // index 2, while 2.4 still gives 2. On key 0 the result is -1, which the next test
        // refuses.
        const int lIndex = static_cast<int>(std::floor(mFCurve->KeyFind(pTime) - 1e-6));
        if (lIndex >= 0 && lIndex < mFCurve->KeyGetCount() && mFCurve->KeyGetTime(lIndex) < pTime)
        {
            lBest = mFCurve->KeyGetTime(lIndex);
            lFound = true;
        }
    }
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
    {
        if (!Flag(pMask, i))
            continue;
        const EkzTime lTime = Get(i)->GetPrevKeyTime(pTime, Advance(pMask, i));
        // A child with no earlier key returns pTime, which the first test discards. lFound is
        // needed because lBest starts at pTime, and no earlier time could beat that in the second
        // comparison.
        if (lTime < pTime && (!lFound || lTime > lBest))
        {
            lBest = lTime;
            lFound = true;
        }
    }
    return lBest;
}

EkzTime KFCurveNode::GetNextKeyTime(EkzTime pTime, bool* pMask, bool pLayers) const
{
    EkzTime lBest = pTime;
    bool lFound = false;
    // The curve, the children and the layer chain submit their times through this one test. It
    // drops pTime, which is the nested calls' answer for nothing found, and then keeps the
    // smallest later time.
    const auto lOffer = [&](EkzTime pCandidate)
    {
        if (pCandidate > pTime && (!lFound || pCandidate < lBest))
        {
            lBest = pCandidate;
            lFound = true;
        }
    };
    if (HasKeys(mFCurve) && Flag(pMask, 0))
    {
        const double lIndex = std::ceil(mFCurve->KeyFind(pTime) + 1e-6);
        if (lIndex >= 0.0 && lIndex < mFCurve->KeyGetCount())
            lOffer(mFCurve->KeyGetTime(static_cast<int>(lIndex)));
    }
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        if (Flag(pMask, i))
            lOffer(Get(i)->GetNextKeyTime(pTime, Advance(pMask, i), false));
    if (pLayers && mLayer)
        lOffer(mLayer->GetNextKeyTime(pTime, pMask, true));
    return lBest;
}

// ---------------------------------------------------------------------------------------------
// Key at a time

int KFCurveNode::IsKey(EkzTime& pTime, int* pLast, bool* pMask, double pKeyIndexTolerance, double pMin,
                       double pMax)
{
    // The result is 2 when each curve tested has a matching key, 1 when some have and 0 when none
    // has. With no curve to test both counters stay at zero, which also gives 2.
    int lCurves = 0;
    int lKeys = 0;
    IsKeyRecursive(pTime, lCurves, lKeys, pLast, pMask, pKeyIndexTolerance, pMin, pMax);
    if (lCurves == lKeys)
        return 2;
    return lKeys > 0 ? 1 : 0;
}

void KFCurveNode::IsKeyRecursive(EkzTime& pTime, int& pCurves, int& pKeys, int* pLast, bool* pMask,
                                 double pTolerance, double pMin, double pMax)
{
    if (mFCurve && Flag(pMask, 0))
    {
        const double lPosition = mFCurve->KeyFind(pTime, pLast);
        ++pCurves;
        if (KeyAtPosition(lPosition, pTolerance, mFCurve->KeyGetCount()) >= 0)
        {
            const double lValue = mFCurve->KeyGetValue(static_cast<int>(lPosition));
            if (lValue >= pMin && lValue <= pMax)
                ++pKeys;
        }
    }
    // Children are visited even when their mask entry is off, and each tests the shifted entry for
    // its own curve. DeleteKey, by contrast, skips such a child with everything below it.
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        Get(i)->IsKeyRecursive(pTime, pCurves, pKeys, pLast, Advance(pMask, i), pTolerance, pMin, pMax);
}

bool KFCurveNode::DeleteKey(EkzTime& pTime, bool* pMask, double pKeyIndexTolerance)
{
    bool lRemoved = false;
    if (mFCurve && Flag(pMask, 0))
    {
        const int lIndex = KeyAtPosition(mFCurve->KeyFind(pTime), pKeyIndexTolerance, mFCurve->KeyGetCount());
        if (lIndex >= 0)
            lRemoved = mFCurve->KeyRemove(lIndex);
    }
    const int lChildren = GetCount();
    // The recursive call stands before the or. With lRemoved first, short-circuiting would skip
    // the remaining children after the first removal.
    for (int i = 0; i < lChildren; ++i)
        if (Flag(pMask, i))
            lRemoved = Get(i)->DeleteKey(pTime, Advance(pMask, i), pKeyIndexTolerance) || lRemoved;
    if (lRemoved)
    {
        KFCurveNode* lOwner = mParent ? mParent->mObjectLayer : mObjectLayer;
        (lOwner ? lOwner : this)->CandidateClear(0, true);
    }
    return lRemoved;
}

// ---------------------------------------------------------------------------------------------
// Adding keys

double* KFCurveNode::KeyAdd(EkzTime pTime, double* pValues)
{
    // Values are read depth first: this node's curve, then the children in order. The returned
    // pointer is the next unread value. A node without a curve and with three single-curve
    // children reads entries 0 to 2 and returns pValues + 3.
    if (mFCurve)
    {
        KFCurveKey lKey;
        lKey.mTime = pTime;
        lKey.mValue = static_cast<float>(*pValues++);
        lKey.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO |
                      (KFCurve::sConvertAutoTimeIndepedent ? KFCURVE_GENERIC_TIME_INDEPENDENT : 0);
        lKey.mData[eWeights] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
        mFCurve->KeyAdd(pTime, lKey, nullptr);
    }
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        pValues = Get(i)->KeyAdd(pTime, pValues);
    return pValues;
}

double* KFCurveNode::KeyAppend(EkzTime pTime, double* pValues, bool pCheckForContinuousRotation)
{
    if (mFCurve)
        mFCurve->KeyAppendFast(pTime, static_cast<float>(*pValues++));
    // The adjustment comes before a child appends its key, because the reference is taken from the
    // keys already present. It writes back into the caller's array. The children get false, since
    // the triple is settled here.
    if (pCheckForContinuousRotation && !mFCurve && GetCount() == 3)
    {
        // Starts as the input, so the values written back are unchanged if GetContinuousRotation
        // returns early.
        EkzVector4 lResult = Triple(pValues);
        GetContinuousRotation(lResult, Triple(pValues), pTime);
        for (int i = 0; i < 3; ++i)
            pValues[i] = lResult[i];
    }
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        pValues = Get(i)->KeyAppend(pTime, pValues, false);
    return pValues;
}

// ---------------------------------------------------------------------------------------------
// Intervals and ranges

bool KFCurveNode::GetAnimationIntervalRecursive(EkzTime& pStart, EkzTime& pStop) const
{
    // Widens the range it is given, so the caller must seed it: start at plus infinity and stop at
    // minus infinity for the exact span. Layers are included.
    bool lFound = false;
    if (HasKeys(mFCurve))
    {
        pStart = std::min(pStart, mFCurve->KeyGetTime(0));
        pStop = std::max(pStop, mFCurve->KeyGetTime(mFCurve->KeyGetCount() - 1));
        lFound = true;
    }
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        lFound = Get(i)->GetAnimationIntervalRecursive(pStart, pStop) || lFound;
    if (mLayer)
        lFound = mLayer->GetAnimationIntervalRecursive(pStart, pStop) || lFound;
    return lFound;
}

// Ignores what the caller passed in. With no keys the span comes back inverted, start at plus
// infinity and stop at minus infinity.
void KFCurveNode::GetTimeSpan(EkzTime& pStart, EkzTime& pStop) const
{
    EkzTime lStart = EKZSDK_TIME_INFINITE;
    EkzTime lStop = EKZSDK_TIME_MINUS_INFINITE;
    GetAnimationIntervalRecursive(lStart, lStop);
    pStart = lStart;
    pStop = lStop;
}

// Extends the caller's interval instead of replacing it: 5 to 7 with keys from 2 to 9 becomes 2 to
// 9, while 0 to 10 stays. Both values must be set on entry, and on false they are untouched.
bool KFCurveNode::GetAnimationInterval(EkzTime& pStart, EkzTime& pStop) const
{
    EkzTime lStart = EKZSDK_TIME_INFINITE;
    EkzTime lStop = EKZSDK_TIME_MINUS_INFINITE;
    if (!GetAnimationIntervalRecursive(lStart, lStop))
        return false;
    pStart = std::min(pStart, lStart);
    pStop = std::max(pStop, lStop);
    return true;
}

void KFCurveNode::Delete(EkzTime pStart, EkzTime pStop)
{
    if (mFCurve)
        mFCurve->Delete(pStart, pStop, false);
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        Get(i)->Delete(pStart, pStop);
}

// ---------------------------------------------------------------------------------------------
// Replacing a range

void KFCurveNode::Replace(KFCurveNode* pSource, EkzTime pStart, EkzTime pStop, bool pUseExactGivenSpan,
                          bool pKeyStartEndOnNoKey, EkzTime pTimeSpanOffset)
{
    if (!pSource || pSource == this)
        return;
    // pStart and pStop are times in the source. Shifted by the offset, they give the range in this
    // node.
    const EkzTime lA = pStart + pTimeSpanOffset;
    const EkzTime lB = pStop + pTimeSpanOffset;
    if (mLayerType == KFCL_QUAT)
    {
        if (GetCount() != pSource->GetCount())
            return;
        // At least four slots, because four components are read below however many values the node
        // reports.
        KFCurveNodeValues lAt(std::max(4, EvaluateValueCount()));
        KFCurveNodeValues lBt(std::max(4, EvaluateValueCount()));
        Evaluate(lAt.Data(), lA);
        Evaluate(lBt.Data(), lB);
        const double lLengthA = EkzQuaternion(lAt[0], lAt[1], lAt[2], lAt[3]).Length();
        const double lLengthB = EkzQuaternion(lBt[0], lBt[1], lBt[2], lBt[3]).Length();
        ReplaceForQuaternion(pSource, pStart, pStop, lLengthA, lLengthB, pUseExactGivenSpan,
                             pKeyStartEndOnNoKey, pTimeSpanOffset);
        return;
    }
    if (mLayerType == KFCL_EULER_XYZ)
    {
        KFCurve* lMine[3] = {nullptr, nullptr, nullptr};
        KFCurve* lTheirs[3] = {nullptr, nullptr, nullptr};
        // The three curve pairs are checked before the first change, so a missing curve leaves the
        // node whole rather than with one or two channels replaced.
        for (int i = 0; i < 3; ++i)
        {
            lMine[i] = Get(i) ? Get(i)->mFCurve : nullptr;
            lTheirs[i] = pSource->Get(i) ? pSource->Get(i)->mFCurve : nullptr;
            if (!lMine[i] || !lTheirs[i])
                return;
        }
        // Furthest key position of the three channels at the start of the range. Above 0 means
        // that at least one channel is already past its first key there, so the new range has
        // earlier motion to join.
        double lK = -1.0;
        for (int i = 2; i >= 0; --i)
            lK = std::max(lK, lMine[i]->KeyFind(lA));
        KFCurveNodeValues lValueA(std::max(4, EvaluateValueCount()));
        KFCurveNodeValues lValueB(std::max(4, EvaluateValueCount()));
        KFCurveNodeValues lSourceA(std::max(4, pSource->EvaluateValueCount()));
        KFCurveNodeValues lSourceB(std::max(4, pSource->EvaluateValueCount()));
        Evaluate(lValueA.Data(), lA);
        Evaluate(lValueB.Data(), lB);
        pSource->Evaluate(lSourceA.Data(), pStart);
        pSource->Evaluate(lSourceB.Data(), pStop);
        EkzVector4 lOffset1;
        bool lFlip1 = false;
        EkzVector4 lSourceEnd = Triple(lSourceB.Data());
        if (lK > 0.0)
        {
            lFlip1 = GetContinuousOffset(lOffset1, Triple(lSourceA.Data()), Triple(lValueA.Data()));
            // Gives the source's end the same move as its keys: a flipped Y is subtracted from its
            // offset, so 30 with offset 180 becomes 150, while X and Z are added. The second
            // offset has to be measured against this moved value.
            lSourceEnd = EkzVector4(lSourceEnd[0] + lOffset1[0],
                                    lFlip1 ? lOffset1[1] - lSourceEnd[1] : lOffset1[1] + lSourceEnd[1],
                                    lSourceEnd[2] + lOffset1[2], 0.0);
        }
        EkzVector4 lOffset2;
        // The roles are swapped here: this node's own value at the end of the range is brought
        // next to the end of the inserted part, so that the motion after it joins on.
        const bool lFlip2 = GetContinuousOffset(lOffset2, Triple(lValueB.Data()), lSourceEnd);
        for (int i = 0; i < 3; ++i)
        {
            const bool lMiddle = i == 1;
            lMine[i]->ReplaceForEulerXYZ(lTheirs[i], pStart, pStop, static_cast<float>(lOffset1[i]),
                                         static_cast<float>(lOffset2[i]), lMiddle && lFlip1,
                                         lMiddle && lFlip2, pUseExactGivenSpan, pKeyStartEndOnNoKey,
                                         pTimeSpanOffset);
        }
        return;
    }
    if (mFCurve && pSource->mFCurve)
        mFCurve->Replace(pSource->mFCurve, pStart, pStop, pUseExactGivenSpan, pKeyStartEndOnNoKey,
                         pTimeSpanOffset);
    const int lChildren = GetCount();
    if (lChildren != 0 && lChildren == pSource->GetCount())
        for (int i = 0; i < lChildren; ++i)
            Get(i)->Replace(pSource->Get(i), pStart, pStop, pUseExactGivenSpan, pKeyStartEndOnNoKey,
                            pTimeSpanOffset);
}

void KFCurveNode::ReplaceForQuaternion(KFCurveNode* pSource, EkzTime pStart, EkzTime pStop,
                                       double pScaleStart, double pScaleStop, bool pUseExactGivenSpan,
                                       bool pKeyStartEndOnNoKey, EkzTime pTimeSpanOffset)
{
    if (!pSource || GetCount() < 4 || pSource->GetCount() < 4)
        return;
    for (int i = 0; i < 4; ++i)
    {
        // A pair that lacks a curve is skipped and the other components are still replaced, unlike
        // the Euler case, which gives up as a whole.
        KFCurve* lMine = Get(i)->mFCurve;
        KFCurve* lTheirs = pSource->Get(i)->mFCurve;
        if (lMine && lTheirs)
            lMine->ReplaceForQuaternion(lTheirs, pStart, pStop, static_cast<float>(pScaleStart),
                                        static_cast<float>(pScaleStop), pUseExactGivenSpan,
                                        pKeyStartEndOnNoKey, pTimeSpanOffset);
    }
}

// ---------------------------------------------------------------------------------------------
// Continuity

bool KFCurveNode::GetContinuousOffset(EkzVector4& pOffset, EkzVector4 pValue, EkzVector4 pReference) const
{
    EkzRotationOrder lOrder(GetRotationOrder());
    return GetContinuousOffset(lOrder, pOffset, pValue, pReference);
}

// Finds what to add to pValue, in degrees, to bring it near pReference. True means that the base
// is the equivalent triple X + 180, 180 - Y, Z + 180, and the caller must negate Y before adding
// the offset.
bool KFCurveNode::GetContinuousOffset(EkzRotationOrder& pOrder, EkzVector4& pOffset, const EkzVector4& pValue,
                                      const EkzVector4& pReference)
{
    EkzVector4 lScratch;
    const bool lFlipped = pOrder.V2VRef(lScratch, pValue, pReference);
    EkzVector4 lBase = pValue;
    if (lFlipped)
        lBase = EkzVector4(pValue[0] + 180.0, 180.0 - pValue[1], pValue[2] + 180.0, 0.0);
    for (int i = 0; i < 3; ++i)
    {
        double lWhole = 0.0;
        // modf truncates toward zero, so the turn count is rounded here. Reference 350 and value
        // 10 give 340 / 360 = 0.944, hence one turn and an offset of 360: 370 is 20 away from 350.
        // An exact half turn adds nothing.
        const double lFraction = std::modf((pReference[i] - lBase[i]) / 360.0, &lWhole);
        if (lFraction > kHalfTurnFraction)
            lWhole += 1.0;
        else if (lFraction < -kHalfTurnFraction)
            lWhole -= 1.0;
        pOffset[i] = lWhole * 360.0 + (lFlipped ? 180.0 : 0.0);
    }
    return lFlipped;
}

void KFCurveNode::GetContinuousRotation(EkzVector4& pResult, EkzVector4 pCurrent, EkzTime pTime)
{
    if (mFCurve || GetCount() != 3)
        return;
    KFCurveNodeValues lValues(std::max(4, EvaluateValueCount()));
    // GetPrevKeyTime returns pTime when no key comes earlier, so the reference is then the node's
    // own value at pTime.
    Evaluate(lValues.Data(), GetPrevKeyTime(pTime, nullptr));
    EkzRotationOrder lOrder(GetRotationOrder());
    lOrder.V2VRef(pResult, pCurrent, Triple(lValues.Data()));
}

bool KFCurveNode::LookLikeSampledData(EkzTime pThresholdPeriod) const
{
    if (mFCurve)
    {
        EkzTime lAverage;
        EkzTime lShortest;
        EkzTime lLongest;
        mFCurve->KeyGetPeriods(lAverage, lShortest, lLongest);
        // An average period equal to the shortest one means that no period is longer, so the keys
        // are evenly spaced.
        if (lAverage == lShortest && lAverage <= pThresholdPeriod && mFCurve->NormalsSeemsToComeFromAPlot())
            return true;
    }
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        if (Get(i)->LookLikeSampledData(pThresholdPeriod))
            return true;
    return false;
}
