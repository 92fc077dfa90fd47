// The filter base, the constant key reducer and the key synchroniser.
#include "ekzsdk/scene/animation/kfcurvefilter.h"

#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const char* const kNoKeyToFilter = "No key to be filtered";
const char* const kNoKeyChanged = "No key were changed by filter";
const char* const kNoKeysChanged = "No keys were changed by filter";
const char* const kTooManyCurves = "Curve count is too high. No support above 20 curves";
const int kEventKeyValue = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue;

// The match is exact and case-sensitive. A channel node such as "X" matches neither form, which is
// why the reducer tests the parent's name as well.
bool Named(const char* pName, const char* pShort, const char* pLong)
{
    return std::strcmp(pName, pShort) == 0 || std::strcmp(pName, pLong) == 0;
}

// The key position of a time, truncated toward zero.
int KeyIndexAt(KFCurve& pCurve, EkzTime pTime)
{
    return static_cast<int>(pCurve.KeyFind(pTime));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Base

KFCurveFilter::KFCurveFilter(const char* pName) : mName(pName), mStart(0), mStop(0) {}

// The base constructor leaves both ends of the range at time zero, so a derived constructor has to
// call this before its filter can reach keys at other times.
void KFCurveFilter::SetInfiniteRange()
{
    mStart = EKZSDK_TIME_MINUS_INFINITE;
    mStop = EKZSDK_TIME_INFINITE;
}

// Returns false so that a caller can record the message and leave in one return statement. The
// "%s" keeps a percent sign in a message from being read as a format. A later run that succeeds
// does not clear the status; Reset does.
bool KFCurveFilter::Fail(const char* pMessage)
{
    mStatus.SetCode(EkzStatus::eFailure, "%s", pMessage);
    return false;
}

int KFCurveFilter::GetStartKey(KFCurve& pCurve) const
{
    if (pCurve.KeyGetCount() <= 0)
        return -1;
    // Raising the start to the first key's time keeps an infinite or early start from being looked
    // up before the curve begins. Truncation picks the earlier key: a position of 2.5 gives key 2.
    return std::max(0, KeyIndexAt(pCurve, std::max(mStart, pCurve.KeyGetTime(0))));
}

int KFCurveFilter::GetStopKey(KFCurve& pCurve) const
{
    const int lCount = pCurve.KeyGetCount();
    if (lCount <= 0)
        return -1;
    // The mirror of GetStartKey: a stop beyond the last key is lowered to that key's time before
    // the lookup, and the index is held to the last key.
    return std::min(lCount - 1, KeyIndexAt(pCurve, std::min(pCurve.KeyGetTime(lCount - 1), mStop)));
}

bool KFCurveFilter::NeedApply(KFCurveNode& pNode, bool pRecursive)
{
    if (pRecursive)
        for (int i = 0; i < pNode.GetCount(); ++i)
            NeedApply(*pNode.Get(i), true);
    if (KFCurve* lCurve = pNode.FCurveGet())
        NeedApply(&lCurve, 1);
    return true;
}

bool KFCurveFilter::NeedApply(KFCurve** pCurves, int pCount)
{
    for (int i = 0; i < pCount; ++i)
        if (pCurves[i])
            NeedApply(*pCurves[i]);
    return true;
}

bool KFCurveFilter::NeedApply(KFCurve&)
{
    return true;
}

// The inner calls are virtual, so a derived node form runs again for each child and the derived
// curve form for the node's own curve. Their results are dropped: a curve that fails leaves its
// message in mStatus, while the walk goes on and returns true.
bool KFCurveFilter::Apply(KFCurveNode& pNode, bool pRecursive)
{
    if (pRecursive)
        for (int i = 0; i < pNode.GetCount(); ++i)
            Apply(*pNode.Get(i), true);
    if (KFCurve* lCurve = pNode.FCurveGet())
        Apply(*lCurve);
    return true;
}

// Null entries are passed over. As in the node form, one failing curve does not stop the others.
bool KFCurveFilter::Apply(KFCurve** pCurves, int pCount)
{
    for (int i = 0; i < pCount; ++i)
        if (pCurves[i])
            Apply(*pCurves[i]);
    return true;
}

void KFCurveFilter::Reset()
{
    SetInfiniteRange();
    mStatus.Clear();
}

// ---------------------------------------------------------------------------------------------
// Constant key reducer

namespace
{
// Whether one key lies in the band with flat automatic tangents; keys outside pStartKey..pStopKey
// do not count against it. pIndexOf maps the curve's current indices to stored ones.
template <typename IndexOf>
bool KeyInBand(KFCurve& pCurve, int pIndex, int pStartKey, int pStopKey, float pLow, float pHigh,
               bool pKeepNotPureAuto, IndexOf pIndexOf)
{
    // Leaving here also keeps an outside index from being mapped or read, so the five-key window
    // may hang over either end of the range.
    if (pIndex < pStartKey || pIndex > pStopKey)
        return true;
    const int lKey = pIndexOf(pIndex);
    const KPriFCurveKey* lStored = pCurve.InternalPriKeyGetPtr(lKey);
    const KPriFCurveKeyAttr* lAttr = lStored->mAttr;
    // With pKeepNotPureAuto a cubic key has to be purely automatic, and its slopes are not read.
    // Without it, both slopes must be exactly zero. A key that is not cubic, or has no attributes,
    // is judged by its value alone.
    if (lAttr && (lAttr->mFlags & KFCURVE_INTERPOLATION_CUBIC))
    {
        if (pKeepNotPureAuto
                ? !pCurve.IsKeyInterpolationPureCubicAuto(lKey)
                : (pCurve.KeyGetLeftAuto(lKey, false) != 0.0f || pCurve.KeyGetRightAuto(lKey, false) != 0.0f))
            return false;
    }
    // Both limits are inclusive. A NaN value fails the comparisons and so ends a flat stretch.
    return lStored->mValue >= pLow && lStored->mValue <= pHigh;
}

// The band test of a key and the two on each side of it.
template <typename IndexOf>
bool IsKeyConstantAt(KFCurve& pCurve, int pIndex, int pStartKey, int pStopKey, float pLow, float pHigh,
                     bool pKeepNotPureAuto, IndexOf pIndexOf)
{
    for (int k = pIndex + 2; k >= pIndex - 2; --k)
        if (!KeyInBand(pCurve, k, pStartKey, pStopKey, pLow, pHigh, pKeepNotPureAuto, pIndexOf))
            return false;
    return true;
}

// Both ends are inclusive and are indices into the curve as it stood before any removal.
struct Run
{
    int mFirst;
    int mLast;
};

// The runs were found from the highest down; the curve takes them lowest first.
void RemoveRuns(KFCurve& pCurve, const std::vector<Run>& pRuns)
{
    // DeleteRanges takes first and last indices in pairs, with the number of pairs as its count.
    // Runs found as 7 to 9 and then 2 to 4 become 2, 4, 7, 9 with a count of 2.
    std::vector<int> lRanges;
    lRanges.reserve(pRuns.size() * 2);
    for (auto lRun = pRuns.rbegin(); lRun != pRuns.rend(); ++lRun)
    {
        lRanges.push_back(lRun->mFirst);
        lRanges.push_back(lRun->mLast);
    }
    pCurve.DeleteRanges(lRanges.data(), static_cast<int>(pRuns.size()));
}
} // namespace

bool IsKeyConstant(KFCurve& pCurve, int pIndex, int pStartKey, int pStopKey, float pLow, float pHigh,
                   bool pKeepNotPureAuto)
{
    // No key has been removed here, so each index stands for itself.
    return IsKeyConstantAt(pCurve, pIndex, pStartKey, pStopKey, pLow, pHigh, pKeepNotPureAuto,
                           [](int pKey) { return pKey; });
}

KFCurveFilterConstantKeyReducer::KFCurveFilterConstantKeyReducer() : KFCurveFilter("Constant Key Reducer")
{
    SetInfiniteRange();
    ResetFields();
}

void KFCurveFilterConstantKeyReducer::ResetFields()
{
    mDerivativeTolerance = 0.009;
    mValueTolerance = 0.009;
    mTranslationThreshold = 9e-05;
    mRotationThreshold = 0.009;
    mScalingThreshold = 0.004;
    mDefaultThreshold = 0.009;
    mKeepFirstAndLastKeys = false;
    mKeepOneKey = false;
    mKeepNotPureAutoKeys = true;
}

void KFCurveFilterConstantKeyReducer::Reset()
{
    ResetFields();
    KFCurveFilter::Reset();
}

// The scan runs on the curve as the removals so far leave it, without moving a key: removals
// always lie above the scan, so every index up to mUntouched is still the key's own, and above
// it only the two lowest keys kept are ever looked at. The runs go in one pass at the end.
bool KFCurveFilterConstantKeyReducer::Apply(KFCurve& pCurve)
{
    const int lCount = pCurve.KeyGetCount();
    if (lCount <= 0)
        return Fail(kNoKeyToFilter);
    const int lStart = GetStartKey(pCurve);
    int lStop = GetStopKey(pCurve);
    int lLow = lStart;
    int lHigh = lStop;
    // The scan limits move inward by one key, but lStart and lStop stay, so the end keys are still
    // read as neighbours and can stop a run beside them. A stop key of 0 leaves nothing in between
    // to remove.
    if (mKeepFirstAndLastKeys)
    {
        if (lStop - 1 < 0)
            return true;
        lLow = lStart + 1;
        lHigh = lStop - 1;
    }
    int lUntouched = lCount - 1;
    // Kept keys above lUntouched, the lowest last.
    std::vector<int> lKeptAbove;
    // Maps an index in the shortened curve to the key still stored. If keys 4 to 6 of 0 to 9 are
    // marked, lUntouched is 3 and lKeptAbove holds 9, 8, 7, so current index 4 gives key 7 and 5
    // gives key 8.
    const auto lIndexOf = [&](int pCurrent)
    {
        if (pCurrent <= lUntouched)
            return pCurrent;
        const size_t lOffset = static_cast<size_t>(pCurrent - lUntouched - 1);
        return lOffset < lKeptAbove.size() ? lKeptAbove[lKeptAbove.size() - 1 - lOffset] : lCount;
    };
    std::vector<Run> lRuns;
    int k = lHigh;
    while (k >= lLow)
    {
        // Key k stays the band centre for the whole run, so a slow drift cannot creep along from
        // neighbour to neighbour. With a tolerance of 0.009 and a centre of 1.0, a value of 0.995
        // is in the band and 0.99 is not.
        const double lCentre = pCurve.KeyGetValue(k);
        const float lBandLow = static_cast<float>(lCentre - mValueTolerance);
        const float lBandHigh = static_cast<float>(lCentre + mValueTolerance);
        // Once key m is flat, key m - 1 is flat when the one key entering its window is in the band.
        int m = k;
        if (IsKeyConstantAt(pCurve, m, lStart, lStop, lBandLow, lBandHigh, mKeepNotPureAutoKeys, lIndexOf))
        {
            --m;
            // On return m is the first key below the run that is not flat. Take linear keys 0 to 5
            // with values 5, 5, 5, 5, 5, 9: keys 5, 4 and 3 fail because their windows hold both
            // values. Key 2 passes, m falls to -1, and keys 0 to 2 are removed, leaving 5, 5, 9.
            while (m >= lLow && KeyInBand(pCurve, m - 2, lStart, lStop, lBandLow, lBandHigh,
                                          mKeepNotPureAutoKeys, lIndexOf))
                --m;
        }
        const int lRun = k - m;
        if (lRun == 0)
        {
            --k;
            continue;
        }
        const int lLowest = m + 1;
        // A run can equal the key count only when the time range covers the whole curve and the
        // end keys are not held back, so lStart is 0 here.
        if (lRuns.empty() && lRun == lCount)
        {
            // The whole curve is flat.
            if (mKeepOneKey)
            {
                pCurve.Delete(lStart + 1, lStop);
            }
            else
            {
                // The value has to be read before KeyClear drops the keys; it then becomes the
                // value of the keyless curve.
                const float lFirst = pCurve.KeyGetValue(0);
                pCurve.KeyClear();
                pCurve.SetValue(lFirst);
            }
            return true;
        }
        // Keys between the previous run and this one are kept. They are pushed from the top down,
        // so the lowest ends up last, where lIndexOf starts counting.
        for (int lKept = lUntouched; lKept > k; --lKept)
            lKeptAbove.push_back(lKept);
        lUntouched = lLowest - 1;
        lRuns.push_back({lLowest, k});
        // The stop index shrinks with the curve. Otherwise window positions past the last kept key
        // would count as inside the range and be looked up.
        lStop -= lRun;
        if (m < lLow)
            break;
        // The key that failed is not a band centre either.
        k = lLowest - 2;
    }
    if (!lRuns.empty())
        RemoveRuns(pCurve, lRuns);
    return true;
}

bool KFCurveFilterConstantKeyReducer::Apply(KFCurve** pCurves, int pCount)
{
    return KFCurveFilter::Apply(pCurves, pCount);
}

// Picks a threshold from the node's name or its parent's, so an "X" channel under "T" uses the
// translation one. The base walk calls back into this override for each child, which chooses its
// own. A value tolerance set by the caller therefore counts only in the curve and array forms.
bool KFCurveFilterConstantKeyReducer::Apply(KFCurveNode& pNode, bool pRecursive)
{
    if (pNode.GetUseQuaternion() != 0)
        return false;
    if (KFCURVE_IsAllSameInterpolation(&pNode, KFCURVE_INTERPOLATION_CONSTANT, false))
        return false;
    const char* lName = pNode.GetName();
    const char* lParent = pNode.GetParent() ? pNode.GetParent()->GetName() : "";
    double lTolerance = mDefaultThreshold;
    if (Named(lName, "R", "Lcl Rotation") || Named(lParent, "R", "Lcl Rotation"))
        lTolerance = mRotationThreshold;
    else if (Named(lName, "S", "Lcl Scaling") || Named(lParent, "S", "Lcl Scaling"))
        lTolerance = mScalingThreshold;
    else if (Named(lName, "T", "Lcl Translation") || Named(lParent, "T", "Lcl Translation"))
        lTolerance = mTranslationThreshold;
    // The tolerances are members that the curve form reads, so they are swapped in for the walk
    // and put back after it. A nested call restores this node's threshold before the node's own
    // curve is filtered.
    const double lDerivative = mDerivativeTolerance;
    const double lValue = mValueTolerance;
    mDerivativeTolerance = lTolerance;
    mValueTolerance = lTolerance;
    const bool lResult = KFCurveFilter::Apply(pNode, pRecursive);
    mDerivativeTolerance = lDerivative;
    mValueTolerance = lValue;
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Key synchroniser

KFCurveFilterKeySync::KFCurveFilterKeySync() : KFCurveFilter("FCurve Key Synchronizer")
{
    SetInfiniteRange();
}

// A single curve has no partner to be matched with, so there is nothing to do, and the matching
// Apply reports failure.
bool KFCurveFilterKeySync::NeedApply(KFCurve&)
{
    return false;
}

bool KFCurveFilterKeySync::Apply(KFCurve&)
{
    return Fail(kNoKeysChanged);
}

bool KFCurveFilterKeySync::ChildCurves(KFCurveNode& pNode, KFCurve** pCurves, int& pCount)
{
    pCount = 0;
    for (int i = 0; i < pNode.GetCount(); ++i)
    {
        KFCurve* lCurve = pNode.Get(i)->FCurveGet();
        if (!lCurve)
            continue;
        // The test comes before the store, so a 21st curve fails instead of running past the
        // caller's array. Children without a curve do not count toward the limit.
        if (pCount == kMaxCurves)
            return Fail(kTooManyCurves);
        pCurves[pCount++] = lCurve;
    }
    return true;
}

bool KFCurveFilterKeySync::NeedApply(KFCurveNode& pNode, bool)
{
    KFCurve* lCurves[kMaxCurves];
    int lCount = 0;
    return ChildCurves(pNode, lCurves, lCount) && NeedApply(lCurves, lCount);
}

bool KFCurveFilterKeySync::Apply(KFCurveNode& pNode, bool)
{
    KFCurve* lCurves[kMaxCurves];
    int lCount = 0;
    return ChildCurves(pNode, lCurves, lCount) && Apply(lCurves, lCount);
}

// Compares whole curves, whatever the time range. Equal key counts are established first, which
// makes index k valid in every curve during the time comparison.
bool KFCurveFilterKeySync::NeedApply(KFCurve** pCurves, int pCount)
{
    if (pCount < 1 || !pCurves[0])
        return false;
    const int lKeys = pCurves[0]->KeyGetCount();
    for (int i = 1; i < pCount; ++i)
        if (pCurves[i]->KeyGetCount() != lKeys)
            return true;
    for (int k = 0; k < lKeys; ++k)
        for (int i = 1; i < pCount; ++i)
            if (pCurves[i]->KeyGetTime(k) != pCurves[0]->KeyGetTime(k))
                return true;
    return false;
}

// Walks forward through time. Each round takes the earliest key time still ahead on any curve and
// inserts a key there on all of them. Curves keyed at 0 s and 10 s, and at 5 s and 10 s, both end
// with keys at 0, 5 and 10 s.
bool KFCurveFilterKeySync::Apply(KFCurve** pCurves, int pCount)
{
    if (pCount < 2)
        return Fail(kNoKeyChanged);
    if (pCount > kMaxCurves)
        return Fail(kTooManyCurves);
    int lInsertHint[kMaxCurves];
    int lEvaluateHint[kMaxCurves];
    KFCurve* lCopies[kMaxCurves];
    int lMost = 0;
    for (int i = 0; i < pCount; ++i)
        lMost = std::max(lMost, pCurves[i]->KeyGetCount());
    for (int i = 0; i < pCount; ++i)
    {
        lInsertHint[i] = -1;
        lEvaluateHint[i] = -1;
        pCurves[i]->ResizeKeyBuffer(lMost);
        // Held open across all insertions; the last loop closes it for each curve and destroys the
        // copies made here.
        pCurves[i]->KeyModifyBegin();
        // Evaluation reads each curve as it was before any key is inserted.
        lCopies[i] = pCurves[i]->Copy(EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE);
    }
    const EkzTime lOneTick(1);
    // Starting one tick early lets a key exactly at mStart pass the strict lOffer > lTime test
    // below.
    EkzTime lTime = mStart == EKZSDK_TIME_MINUS_INFINITE ? mStart : mStart - lOneTick;
    while (lTime < mStop)
    {
        bool lFound = false;
        EkzTime lNext = EKZSDK_TIME_INFINITE;
        for (int i = 0; i < pCount; ++i)
        {
            KFCurve* lCurve = pCurves[i];
            // Read again each round, because the insertions below add keys. A curve without keys
            // offers no time but still receives the keys of the others.
            const int lKeys = lCurve->KeyGetCount();
            if (lKeys <= 0)
                continue;
            int lIndex = 0;
            // Rounding up gives the first key at or after lTime. At minus infinity no lookup is
            // made and key 0 is offered.
            if (lTime != EKZSDK_TIME_MINUS_INFINITE)
                lIndex = std::min(lKeys - 1, static_cast<int>(std::ceil(lCurve->KeyFind(lTime))));
            const EkzTime lOffer = lCurve->KeyGetTime(std::max(0, lIndex));
            if (lOffer > lTime && (!lFound || lOffer < lNext))
            {
                lNext = lOffer;
                lFound = true;
            }
        }
        // A time equal to mStop passes this test, so the end of the range is inclusive here.
        if (!lFound || lNext > mStop)
            break;
        lTime = lNext;
        for (int i = 0; i < pCount; ++i)
        {
            const int lIndex = pCurves[i]->KeyInsert(lTime, &lInsertHint[i]);
            if (lIndex < 0)
                continue;
            pCurves[i]->KeySetValue(lIndex, lCopies[i]->Evaluate(lTime, &lEvaluateHint[i]));
            pCurves[i]->CallbackAddEvent(kEventKeyValue, lIndex);
        }
        // There is no later time to step to from infinity.
        if (lTime == EKZSDK_TIME_INFINITE)
            break;
        lTime += lOneTick;
    }
    for (int i = 0; i < pCount; ++i)
    {
        pCurves[i]->KeyModifyEnd();
        lCopies[i]->Destroy();
    }
    return true;
}
