// Range editing: a time range of a curve replaced by the keys of another curve, for plain
// channels and for Euler and quaternion-derived rotation channels, and whole curves spliced in.
#include "ekzsdk/scene/animation/kfcurve.h"

#include <cmath>
#include <cstdint>

namespace
{
const EkzTime kOneTick(1);
const float kOffsetEpsilon = 0.000001f;
const int kAutoOrUserBits = KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_USER;

// t + d, held at the ends of the time range instead of wrapping.
EkzTime Shifted(EkzTime pTime, EkzTime pDelta)
{
    // An addition overflows only when both operands have the same sign, so the sign of the delta
    // tells which end was passed.
    EkzLongLong lSum = 0;
    if (__builtin_add_overflow(pTime.Get(), pDelta.Get(), &lSum))
        return pDelta.Get() > 0 ? EKZSDK_TIME_INFINITE : EKZSDK_TIME_MINUS_INFINITE;
    // A sum can fit the integer and still lie below the lowest time in use, so it is held there as
    // well.
    if (lSum < EKZSDK_TIME_MINUS_INFINITE.Get())
        return EKZSDK_TIME_MINUS_INFINITE;
    return EkzTime(lSum);
}

inline int CeilIndex(double pIndex)
{
    // KeyFind gives a fractional position between keys: for 2.4 this returns 3, the next key, and
    // FloorIndex returns 2, the previous one.
    return static_cast<int>(std::ceil(pIndex));
}

inline int FloorIndex(double pIndex)
{
    return static_cast<int>(std::floor(pIndex));
}

bool IsUserOrBreak(const KFCurve& pCurve, int pIndex)
{
    const KPriFCurveKeyAttr* lAttr = pCurve.KeyGetAttr(pIndex);
    // The bits under 0x700 must equal the user mode exactly, while other flag bits are ignored.
    // HasAutoOrUser is looser and accepts either of its bits.
    return lAttr && (lAttr->mFlags & 0x700) == KFCURVE_TANGEANT_USER;
}

bool HasAutoOrUser(const KFCurve& pCurve, int pIndex)
{
    const KPriFCurveKeyAttr* lAttr = pCurve.KeyGetAttr(pIndex);
    return lAttr && (lAttr->mFlags & kAutoOrUserBits) != 0;
}

// Value about an offset, with the slopes of user keys turned over when mirrored.
void OffsetKey(KFCurve& pCurve, int pIndex, float pOffset, bool pMirror)
{
    const float lValue = pCurve.KeyGetValue(pIndex);
    if (!pMirror)
    {
        pCurve.KeySetValue(pIndex, pOffset + lValue);
        return;
    }
    // Mirroring reflects the value about the offset, which reverses the slopes: with offset 180, a
    // value of 30 becomes 150, against 210 without mirroring.
    pCurve.KeySetValue(pIndex, pOffset - lValue);
    if (IsUserOrBreak(pCurve, pIndex))
    {
        pCurve.KeySetDataDouble(pIndex, eRightSlope, -pCurve.KeyGetDataDouble(pIndex, eRightSlope));
        pCurve.KeySetDataDouble(pIndex, eNextLeftSlope, -pCurve.KeyGetDataDouble(pIndex, eNextLeftSlope));
    }
}

void NegateNextLeft(KFCurve& pCurve, int pIndex)
{
    // A key's left slope is stored in the key before it, so callers pass the index of that earlier
    // key. Indices outside the curve are ignored, which lets them pass one without checking.
    if (pIndex >= 0 && pIndex < pCurve.KeyGetCount() && IsUserOrBreak(pCurve, pIndex))
        pCurve.KeySetDataDouble(pIndex, eNextLeftSlope, -pCurve.KeyGetDataDouble(pIndex, eNextLeftSlope));
}

// The index of the key at or before a time, 0 before the first key.
int KeyAtOrBefore(KFCurve& pCurve, EkzTime pTime)
{
    // Needs a curve with at least one key, since neither clamp yields a usable index on an empty
    // one; ReplaceImpl checks the count before calling.
    const int lIndex = FloorIndex(pCurve.KeyFind(pTime));
    if (lIndex < 0)
        return 0;
    return lIndex >= pCurve.KeyGetCount() ? pCurve.KeyGetCount() - 1 : lIndex;
}
} // namespace

// Tells ReplaceImpl how to alter the copied values. The defaults describe a plain replacement,
// which copies them unchanged.
struct KFCurve::ReplaceForm
{
    enum Kind
    {
        ePlain,
        eEuler,
        eQuaternion
    };
    Kind mKind = ePlain;
    // The add and sub fields are read only for eEuler: the start pair acts on the copied keys, the
    // stop pair on the keys that follow them.
    float mAddFromStart = 0.0f;
    float mAddAfterStop = 0.0f;
    bool mSubOnStart = false;
    bool mSubAfterStop = false;
    // Read only for eQuaternion: factors for the copied values, blended from the first to the
    // second across the range.
    float mScaleStart = 1.0f;
    float mScaleStop = 1.0f;
};

void KFCurve::Replace(KFCurve* pSource, EkzTime pStart, EkzTime pStop, bool pUseExactGivenSpan,
                      bool pKeyStartEndOnNoKey, EkzTime pTimeSpanOffset)
{
    ReplaceImpl(pSource, pStart, pStop, pUseExactGivenSpan, pKeyStartEndOnNoKey, pTimeSpanOffset,
                ReplaceForm());
}

void KFCurve::ReplaceForEulerXYZ(KFCurve* pSource, EkzTime pStart, EkzTime pStop, float pAddFromStart,
                                 float pAddAfterStop, bool pValueSubOnStart, bool pValueSubAfterStop,
                                 bool pUseExactGivenSpan, bool pKeyStartEndOnNoKey, EkzTime pTimeSpanOffset)
{
    ReplaceForm lForm;
    lForm.mKind = ReplaceForm::eEuler;
    lForm.mAddFromStart = pAddFromStart;
    lForm.mAddAfterStop = pAddAfterStop;
    lForm.mSubOnStart = pValueSubOnStart;
    lForm.mSubAfterStop = pValueSubAfterStop;
    ReplaceImpl(pSource, pStart, pStop, pUseExactGivenSpan, pKeyStartEndOnNoKey, pTimeSpanOffset, lForm);
}

void KFCurve::ReplaceForQuaternion(KFCurve* pSource, EkzTime pStart, EkzTime pStop, float pScaleStart,
                                   float pScaleStop, bool pUseExactGivenSpan, bool pKeyStartEndOnNoKey,
                                   EkzTime pTimeSpanOffset)
{
    ReplaceForm lForm;
    lForm.mKind = ReplaceForm::eQuaternion;
    lForm.mScaleStart = pScaleStart;
    lForm.mScaleStop = pScaleStop;
    ReplaceImpl(pSource, pStart, pStop, pUseExactGivenSpan, pKeyStartEndOnNoKey, pTimeSpanOffset, lForm);
}

// Works in a fixed order: find the source keys, measure the slopes of this curve at both ends,
// delete the old range, copy the keys in, then put the measured slopes back at the seams. Source
// times and destination times differ by pTimeSpanOffset, so each lookup must use the set that
// belongs to its curve.
void KFCurve::ReplaceImpl(KFCurve* pSource, EkzTime pStart, EkzTime pStop, bool pUseExactGivenSpan,
                          bool pKeyStartEndOnNoKey, EkzTime pTimeSpanOffset, const ReplaceForm& pForm)
{
    // An empty source is not a reason to stop while this curve has keys: its range is still
    // deleted below.
    if (!pSource || (pSource->KeyGetCount() == 0 && mKeyCount == 0))
        return;
    if (pSource == this)
    {
        // The range is removed before the copy: copy from a snapshot of the keys.
        KFCurve* lSnapshot = KFCurveCreate();
        lSnapshot->CopyFrom(*this, true);
        ReplaceImpl(lSnapshot, pStart, pStop, pUseExactGivenSpan, pKeyStartEndOnNoKey, pTimeSpanOffset,
                    pForm);
        lSnapshot->Destroy();
        return;
    }
    const bool lQuaternion = pForm.mKind == ReplaceForm::eQuaternion;
    KFCurve& lSource = *pSource;
    const int lSourceCount = lSource.KeyGetCount();
    // Paired with KeyModifyEnd at the bottom; nothing in between may return early.
    KeyModifyBegin();

    EkzTime lSourceStart = pStart;
    EkzTime lSourceStop = pStop;
    EkzTime lDStart = pStart;
    EkzTime lDStop = pStop;
    if (lSourceCount > 0)
    {
        // An open end is replaced by the source's first or last key time, so that the shift works
        // on a real time. With a range of 100 to 200 and an offset of 50, keys are read from 100
        // to 200 and written to 150 to 250.
        if (pStart == EKZSDK_TIME_MINUS_INFINITE)
            lSourceStart = lSource.KeyGetTime(0);
        if (pStop == EKZSDK_TIME_INFINITE)
            lSourceStop = lSource.KeyGetTime(lSourceCount - 1);
        lDStart = Shifted(lSourceStart, pTimeSpanOffset);
        lDStop = Shifted(lSourceStop, pTimeSpanOffset);
    }

    int lFirstSource = -1;
    int lLastSource = -1;
    if (lSourceCount > 0)
    {
        if (lQuaternion)
        {
            // Stepping back one tick selects the key before the range, or key 0 if there is none.
            // With source keys at 0, 10 and 20 and a range of 10 to 20, this gives keys 0 to 2,
            // where the other forms give 1 to 2.
            lFirstSource = KeyAtOrBefore(lSource, Shifted(lSourceStart, EkzTime(-1)));
            lLastSource = KeyAtOrBefore(lSource, lSourceStop);
        }
        else
        {
            lFirstSource = CeilIndex(lSource.KeyFind(lSourceStart));
            lLastSource = FloorIndex(lSource.KeyFind(lSourceStop));
            if (lLastSource > lSourceCount - 1)
                lLastSource = lSourceCount - 1;
        }
    }
    const bool lHasFirst = lFirstSource >= 0 && lFirstSource < lSourceCount;

    EkzTime lStartRef = pStart;
    EkzTime lStopRef = pStop;
    // Without an exact span the limits shrink or move to the keys found: a range of 0 to 100 with
    // keys at 10 and 90 becomes 10 to 90. These limits bound the copy and set the scale blend, so
    // in exact mode the quaternion form does not copy the key before the range.
    if (!pUseExactGivenSpan)
    {
        if (lHasFirst)
            lStartRef = lSource.KeyGetTime(lFirstSource);
        if (lLastSource != -1)
            lStopRef = lSource.KeyGetTime(lLastSource);
    }

    int lFirstIndex = 0;
    if (lQuaternion)
        lFirstIndex = mKeyCount > 0 ? KeyAtOrBefore(*this, lDStart) : 0;
    else
    {
        lFirstIndex = CeilIndex(KeyFind(lDStart));
        if (lFirstIndex < 0)
            lFirstIndex = 0;
    }
    // Both slopes have to be read before Delete, which removes the segments they are measured on.
    const float lLeftSlope = EvaluateLeftDerivative(lDStart);
    const float lRightSlope = EvaluateRightDerivative(lDStop);

    if (mKeyCount > 0)
    {
        if (lQuaternion)
            Delete(lDStart, Shifted(lDStop, kOneTick), false);
        else
            Delete(lDStart, lDStop, true);
    }

    if (lHasFirst)
    {
        CandidateClear();
        const bool lOffsetValues =
            pForm.mKind == ReplaceForm::eEuler && std::fabs(pForm.mAddFromStart) > kOffsetEpsilon;
        int lCopy = CeilIndex(lSource.KeyFind(lStartRef));
        if (lCopy < 0)
            lCopy = 0;
        int lBefore = 0;
        // Looked up before the copy, because afterwards the search would meet the new keys. With
        // keys left at 0, 10 and 40 and a first copy landing at 20, this gives 2, so key 1 has its
        // next-left slope turned over after the loop.
        if (lOffsetValues && pForm.mSubOnStart && lCopy < lSourceCount)
        {
            // The key before the range describes the first copied key's left side.
            lBefore =
                mKeyCount > 0 ? CeilIndex(KeyFind(Shifted(lSource.KeyGetTime(lCopy), pTimeSpanOffset))) : 0;
            if (lBefore < 0)
                lBefore = 0;
        }
        // Subtracted as doubles, since the limits may be the ends of the time range and their
        // integer difference could overflow.
        const double lSpan = static_cast<double>(lStopRef.Get()) - static_cast<double>(lStartRef.Get());
        int lLast = 0;
        // Written as "not later than", so a key exactly at the stop is copied too.
        for (; lCopy < lSourceCount && !(lSource.KeyGetTime(lCopy) > lStopRef); ++lCopy)
        {
            const EkzTime lTime = lSource.KeyGetTime(lCopy);
            const int lAdded = KeyAdd(Shifted(lTime, pTimeSpanOffset), pSource, lCopy);
            // A key that could not be added is skipped, and lLast stays on the last one that was.
            if (lAdded < 0)
                continue;
            lLast = lAdded;
            if (lOffsetValues)
                OffsetKey(*this, lAdded, pForm.mAddFromStart, pForm.mSubOnStart);
            else if (lQuaternion)
            {
                // A one-key range has no span to blend over: it takes the start scale.
                float lFactor = pForm.mScaleStart;
                if (lSpan != 0.0)
                {
                    const float lF =
                        static_cast<float>(static_cast<float>(static_cast<double>(lTime.Get()) -
                                                              static_cast<double>(lStartRef.Get())) /
                                           static_cast<float>(lSpan));
                    // For limits 0 and 100, scales 1.0 and 0.5 and a key at 25, lF is 0.25 and the
                    // factor 0.75 * 1.0 + 0.25 * 0.5 = 0.875, so a value of 40 becomes 35.
                    lFactor = (1.0f - lF) * pForm.mScaleStart + lF * pForm.mScaleStop;
                }
                KeySetValue(lAdded, KeyGetValue(lAdded) * lFactor);
            }
        }
        if (lOffsetValues && pForm.mSubOnStart && lBefore > 0)
            NegateNextLeft(*this, lBefore - 1);

        // The first key of the new range gets the left slope this curve had there before the edit,
        // so the segment leading in still arrives at its old slope.
        if (lStartRef != EKZSDK_TIME_MINUS_INFINITE && mKeyCount > 0 && lFirstIndex < mKeyCount)
        {
            const int f = lFirstIndex;
            if (lQuaternion)
            {
                // A key kept at the start is not the seam; with nothing after it there is none.
                const int g = KeyGetTime(f) < lDStart ? f + 1 : f;
                if (g < mKeyCount)
                    KeySetLeftDerivative(g, lLeftSlope);
            }
            else if (!(KeyGetTime(f) > lDStop))
            {
                // If the key at this index lies before the range, the seam is the key after it.
                // Keys with neither auto nor user bits keep their own slope.
                const int g = f + 1 < mKeyCount && KeyGetTime(f) < lDStart ? f + 1 : f;
                if (HasAutoOrUser(*this, g))
                    KeySetLeftDerivative(g, lLeftSlope);
            }
        }
        // The matching step at the far end: the last copied key leaves with the slope the curve
        // had at the stop.
        if (lStopRef != EKZSDK_TIME_INFINITE && mKeyCount > 0 && HasAutoOrUser(*this, lLast))
            KeySetRightDerivative(lLast, lRightSlope);

        if (pForm.mKind == ReplaceForm::eEuler && std::fabs(pForm.mAddAfterStop) > kOffsetEpsilon)
        {
            // Every key behind the copied ones moves by the same offset, so the rest of the curve
            // keeps its shape, or its mirror image.
            for (int i = lLast + 1; i < mKeyCount; ++i)
                OffsetKey(*this, i, pForm.mAddAfterStop, pForm.mSubAfterStop);
            // The left slope of the first key behind the range is stored in key lLast, which the
            // loop did not visit.
            if (pForm.mSubAfterStop)
                NegateNextLeft(*this, lLast);
        }
    }
    else if (pKeyStartEndOnNoKey)
        ReplaceEmptyRange(pSource, pStart, lStopRef, lDStart, lDStop, lFirstIndex);
    KeyModifyEnd();
}

// Fills the range with a constant when the source offers no key. For 100 to 200, keys go to 99 and
// 201 with this curve's own value and to 100 and 200 with the source's default value, so each
// change of level takes a single tick. An open end gets no outer key.
void KFCurve::ReplaceEmptyRange(KFCurve* pSource, EkzTime pStart, EkzTime pStopRef, EkzTime pDStart,
                                EkzTime pDStop, int pFirstIndex)
{
    const bool lOpenStart = pStart == EKZSDK_TIME_MINUS_INFINITE;
    const bool lOpenStop = pStopRef == EKZSDK_TIME_INFINITE;
    int lFirstIndex = pFirstIndex;
    int lLast = 0;
    // A user key at a time, with the value given or the value the curve has there.
    auto lKeyAt = [&](EkzTime pTime, bool pOwnValue, float pValue)
    {
        if (pOwnValue)
        {
            // A candidate already set for this very time is kept; otherwise the curve is evaluated
            // before the key is placed.
            if (mCandidateTime != pTime)
                CandidateSet(pTime, Evaluate(pTime));
        }
        else
            CandidateSet(pTime, pValue);
        int lHint = lLast;
        CandidateKey(&lHint, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 0, true, pTime, 0.0);
        // The index is searched for again after the insertion, so it is right wherever the key
        // landed.
        return KeyAtOrBefore(*this, pTime);
    };
    // The outer keys come first, while the curve still has its own values there; the inner keys
    // would change what Evaluate returns.
    if (!lOpenStart)
        lFirstIndex = lLast = lKeyAt(Shifted(pDStart, EkzTime(-1)), true, 0.0f);
    if (!lOpenStop)
        lLast = lKeyAt(Shifted(pDStop, kOneTick), true, 0.0f);
    // Keys at the open ends would sit at the ends of the time range, where no span can be measured.
    const float lDefault = pSource->GetValue();
    // The start key goes in before the stop key, which lands behind it, so lFirstIndex stays
    // valid.
    if (pDStart != EKZSDK_TIME_INFINITE && pDStart != EKZSDK_TIME_MINUS_INFINITE)
        lFirstIndex = lKeyAt(pDStart, false, lDefault);
    if (pDStop != EKZSDK_TIME_INFINITE && pDStop != EKZSDK_TIME_MINUS_INFINITE)
        lLast = lKeyAt(pDStop, false, lDefault);
    else
        lLast = lFirstIndex;
    if (!lOpenStart)
    {
        // Zero slopes on both sides of the inner keys keep the curve flat between them; the left
        // side is set through the key before.
        if (lFirstIndex > 0)
            KeySetDataDouble(lFirstIndex - 1, eNextLeftSlope, 0.0f);
        KeySetDataDouble(lFirstIndex, eRightSlope, 0.0f);
    }
    if (!lOpenStop)
    {
        KeySetDataDouble(lLast, eRightSlope, 0.0f);
        if (lLast > 0)
            KeySetDataDouble(lLast - 1, eNextLeftSlope, 0.0f);
    }
}

void KFCurve::Insert(KFCurve* pSource, EkzTime pInsertTime, float pFirstKeyLeftDerivative,
                     bool pFirstKeyIsWeighted, float pFirstKeyWeight)
{
    // Packs the separate arguments into a tangent record with no velocity and passes it to the
    // overload below.
    KFCurveTangeantInfo lSide;
    lSide.mDerivative = pFirstKeyLeftDerivative;
    lSide.mWeight = pFirstKeyWeight;
    lSide.mVelocity = 0.0f;
    lSide.mAuto = 0.0f;
    lSide.mWeighted = pFirstKeyIsWeighted;
    lSide.mHasVelocity = false;
    Insert(pSource, pInsertTime, lSide);
}

void KFCurve::Insert(KFCurve* pSource, EkzTime pInsertTime,
                     const KFCurveTangeantInfo& pFirstKeyLeftDerivative)
{
    if (!pSource || pSource->KeyGetCount() == 0)
        return;
    if (pSource == this)
    {
        KFCurve* lSnapshot = KFCurveCreate();
        lSnapshot->CopyFrom(*this, true);
        Insert(lSnapshot, pInsertTime, pFirstKeyLeftDerivative);
        lSnapshot->Destroy();
        return;
    }
    // Copied so that changes to the keys below cannot alter the caller's tangent while it is still
    // needed.
    const KFCurveTangeantInfo lFirstSide = pFirstKeyLeftDerivative;
    KFCurve& lSource = *pSource;
    const int lSourceCount = lSource.KeyGetCount();
    EkzLongLong lOffset = 0;
    // The source's first key lands on the insert time: with that key at 30 and an insert time of
    // 100 the delta is 70, and a key at 45 goes to 115. On overflow the delta is held at the end
    // on the insert time's side.
    if (__builtin_sub_overflow(pInsertTime.Get(), lSource.KeyGetTime(0).Get(), &lOffset))
        lOffset = pInsertTime.Get() > 0 ? EKZSDK_TIME_INFINITE.Get() : EKZSDK_TIME_MINUS_INFINITE.Get();
    const EkzTime lDelta(lOffset);
    // Summed in 64 bits so that two large counts cannot overflow; room is reserved in one step
    // only if the total is within the limit and the curve is not locked.
    const EkzInt64 lWanted = static_cast<EkzInt64>(mKeyCount) + lSourceCount;
    if (!IsLocked() && lWanted <= KFCURVE_MAX_KEY_COUNT)
        InitBuffers(static_cast<int>(lWanted), false);
    KeyModifyBegin();
    // Keys are merged one at a time unless this curve is empty or ends before the insert time. A
    // last key exactly at that time also takes this path.
    if (mKeyCount > 0 && !(KeyGetTime(mKeyCount - 1) < pInsertTime))
    {
        for (int i = 0; i < lSourceCount; ++i)
        {
            const int k = KeyAdd(Shifted(lSource.KeyGetTime(i), lDelta), pSource, i, &mLastSearchIndex);
            // A negative index means the key was not added, and key 0 has no key before it to take
            // data from.
            if (k <= 0)
                continue;
            // The key before hands the rest of its outgoing segment to the new key.
            KeySetDataDouble(k, eNextLeftSlope, KeyGetDataDouble(k - 1, eNextLeftSlope));
            KeySetDataDouble(k, eNextLeftWeight, KeyGetDataDouble(k - 1, eNextLeftWeight));
            const KPriFCurveKeyAttr* lBefore = KeyGetAttr(k - 1);
            KeySetTangeantWeightMode(k, lBefore ? static_cast<unsigned>(lBefore->mFlags) : 0u,
                                     KFCURVE_WEIGHTED_NEXT_LEFT);
            if (i > 0)
            {
                KeySetLeftTangeantWeight(k, lSource.KeyGetDataDouble(i - 1, eNextLeftWeight), false);
                const KPriFCurveKeyAttr* lSourceBefore = lSource.KeyGetAttr(i - 1);
                KeySetLeftTangeantWeightedMode(k, lSourceBefore &&
                                                      (lSourceBefore->mFlags & KFCURVE_WEIGHTED_NEXT_LEFT));
            }
            // The first source key has no predecessor to supply its left side, so the caller's
            // tangent is used for it.
            KeySetLeftDerivativeInfo(k, i > 0 ? lSource.KeyGetLeftDerivativeInfo(i) : lFirstSide, false);
        }
    }
    else
    {
        int lFirst = -1;
        for (int i = 0; i < lSourceCount; ++i)
        {
            const int lAdded = KeyAppend(Shifted(lSource.KeyGetTime(i), lDelta), pSource, i);
            if (lFirst < 0)
                lFirst = lAdded;
        }
        // Only the first appended key needs its left side set: it is stored in the key before it,
        // which belongs to this curve and not to the source.
        if (lFirst >= 0)
            KeySetLeftDerivativeInfo(lFirst, lFirstSide, false);
    }
    KeyModifyEnd();
    CandidateClear();
}
