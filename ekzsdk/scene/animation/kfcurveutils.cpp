// Whole-curve comparison, conversion, resampling and merging.
#include "ekzsdk/scene/animation/kfcurveutils.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using KFCurvePrivate::InterpOf;
using KFCurvePrivate::ModeOf;
using KFCurvePrivate::Wide;

// One code per thread: GetLastErrorID reports only what GlobalBits stored on the calling thread,
// and reading it does not reset it.
thread_local int KFCurveUtils::smErrorCode = 0;

namespace
{
const double kEpsilon = 2.220446049250313e-16;
// Raised for a change to the attributes of an existing key, as opposed to the added-key events
// sent by the sampling code.
const int kEventKeyOther = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther;

// The tolerance is absolute and tiny. From a magnitude of 4 upward it is lost in double rounding,
// so the test becomes plain equality there.
bool Near(double pX, double pY)
{
    return !(pY - kEpsilon > pX || pX > pY + kEpsilon);
}

bool IsCubic(int pFlags)
{
    return InterpOf(pFlags) == KFCURVE_INTERPOLATION_CUBIC;
}

// Flag word of a key built here: the interpolation and mode, time-independent when automatic cubic.
int BuiltFlags(unsigned pInterpolation, unsigned pMode)
{
    // Both arguments are masked first, so a stray bit from the caller cannot end up in another
    // field of the key's flag word.
    int lFlags = static_cast<int>(pInterpolation & KFCURVE_INTERPOLATION_ALL) |
                 static_cast<int>(pMode & KFCURVE_TANGEANT_TYPE_MASK);
    if (IsCubic(lFlags) && (lFlags & KFCURVE_TANGEANT_AUTO) && KFCurve::sConvertAutoTimeIndepedent)
        lFlags |= KFCURVE_GENERIC_TIME_INDEPENDENT;
    return lFlags;
}

// Gives a complete key whose attribute words are all set, so no caller has to deal with leftovers.
// The two data arguments are the slopes and stay zero unless the caller has derivatives to pass.
KFCurveKey BuiltKey(EkzTime pTime, float pValue, int pFlags, float pData0 = 0.0f, float pData1 = 0.0f)
{
    KFCurveKey lKey;
    lKey.mTime = pTime;
    lKey.mValue = pValue;
    lKey.mFlags = pFlags;
    lKey.mData[0] = pData0;
    lKey.mData[1] = pData1;
    // Word 2 holds two weights packed as halves, not one float value, so it has to go through
    // MakeHalves.
    lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
    lKey.mData[3] = 0.0f;
    return lKey;
}

// Samples from pStart every pPeriod through pSpan, or -1 when they cannot all be keys of a curve.
// Computed wide: a span from minus infinity does not fit 64 bits.
int SampleCount(EkzTime pStart, EkzTime pStop, EkzTime pPeriod, int pExtra)
{
    const Wide lSpan = static_cast<Wide>(pStop.Get()) - static_cast<Wide>(pStart.Get());
    const Wide lCount = lSpan / pPeriod.Get() + 1 + pExtra;
    // Compared while still wide, because narrowing to int first could turn a huge count into a
    // small, plausible one.
    if (lCount > KFCURVE_MAX_KEY_COUNT)
        return -1;
    return static_cast<int>(lCount);
}

// Keys from pTime every pPeriod while below pEnd (at least one), each from the source's value.
void SampleSegment(KFCurve& pSource, KFCurve& pTarget, EkzTime pTime, EkzTime pEnd, EkzTime pPeriod, int pFlags,
                   int& pHint)
{
    // The period test must come first, as SampleCount divides by it. With a period of zero or
    // less, or too many samples for a curve, only the key at pTime is written.
    const bool lAdvances = pPeriod.Get() > 0 && SampleCount(pTime, pEnd, pPeriod, 0) > 0;
    EkzTime lTime = pTime;
    // The body runs before the test so that the last source key, for which ConvertCurve passes
    // pEnd equal to pTime, still yields its key.
    do
    {
        KFCurveKey lKey = BuiltKey(lTime, pSource.Evaluate(lTime, &pHint), pFlags);
        pTarget.KeyAdd(lTime, lKey);
        if (!lAdvances)
            break;
        lTime = EkzTime(lTime.Get() + pPeriod.Get());
    } while (lTime < pEnd);
}

// The grid sizing shared by both target forms; false when nothing is to be written.
bool PrepareGrid(KFCurve& pTarget, EkzTime pStart, EkzTime pStop, EkzTime pPeriod, bool pAddStopKey, int& pCount,
                 bool& pStopKey)
{
    if (!(pStart < pStop) || pPeriod.Get() <= 0)
        return false;
    const Wide lSpan = static_cast<Wide>(pStop.Get()) - static_cast<Wide>(pStart.Get());
    // A stop key is needed only when the grid misses pStop. From 0 to 100, a period of 30 leaves a
    // remainder of 10 and adds a key at 100, while a period of 25 already samples 100 and a second
    // key there would be a duplicate.
    pStopKey = pAddStopKey && lSpan % pPeriod.Get() != 0;
    pCount = SampleCount(pStart, pStop, pPeriod, 0);
    if (pCount < 0 || (pStopKey && pCount + 1 > KFCURVE_MAX_KEY_COUNT))
        return false;
    // Everything that can be rejected by arithmetic has been rejected above, so a bad range or
    // period leaves the target's keys alone. Only a failed buffer resize returns false with the
    // target already emptied.
    pTarget.KeyClear();
    if (!pTarget.ResizeKeyBuffer(pCount + (pStopKey ? 1 : 0), false))
        return false;
    return true;
}

// The flags and slopes a sample key takes from the source at its time.
struct SampleCharacter
{
    int mFlags;
    float mData0;
    float mData1;
    bool mSetSlopes;
};

// The source key at or before pTime decides, since its flags govern the segment up to the next
// key. The result always describes a usable key, even when the source has none.
SampleCharacter CharacterAt(KFCurve& pSource, EkzTime pTime, int* pHint)
{
    const double lIndex = pSource.KeyFind(pTime, pHint);
    const int lCount = pSource.KeyGetCount();
    SampleCharacter lResult = {BuiltFlags(KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO), 0.0f, 0.0f, false};
    // Outside the keys no segment applies, so the sample stays automatic cubic. An empty source
    // ends here too: lCount - 1 is -1 and no index can satisfy both bounds, which keeps KeyGet
    // below from being called without keys.
    if (!(lIndex >= 0.0 && lIndex <= lCount - 1))
        return lResult;
    // The whole part of the index picks the segment's starting key: 2.4 lies between keys 2 and 3
    // and takes its flags from key 2.
    const int lKey = static_cast<int>(std::floor(lIndex));
    const int lFlags = pSource.KeyGet(lKey).mFlags;
    const int lOptions = lFlags & 0x7000;
    if (!IsCubic(lFlags))
        lResult.mFlags = InterpOf(lFlags) | ModeOf(lFlags);
    else if (ModeOf(lFlags) == KFCURVE_TANGEANT_USER || ModeOf(lFlags) == KFCURVE_TANGEANT_BREAK)
    {
        // Explicit slopes belong to the original key times, so copying them to a sample in the
        // middle of a segment would bend the curve. They are measured again at pTime instead.
        lResult.mFlags = KFCURVE_INTERPOLATION_CUBIC | ModeOf(lFlags) | lOptions;
        lResult.mData0 = pSource.EvaluateRightDerivative(pTime, pHint);
        lResult.mData1 = pSource.EvaluateLeftDerivative(pTime, pHint);
        lResult.mSetSlopes = true;
    }
    else if (ModeOf(lFlags) == KFCURVE_TANGEANT_TCB)
        lResult.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO | lOptions;
    else
        lResult.mFlags = KFCURVE_INTERPOLATION_CUBIC | ModeOf(lFlags) | lOptions;
    // Applied to automatic modes whatever KFCurve::sConvertAutoTimeIndepedent says, unlike in
    // BuiltFlags.
    if (IsCubic(lResult.mFlags) && (lResult.mFlags & KFCURVE_TANGEANT_AUTO))
        lResult.mFlags |= KFCURVE_GENERIC_TIME_INDEPENDENT;
    return lResult;
}

// Writes one attribute word of one key, and raises an event only when the value really changes.
// pWord must be a valid index into mData.
void ChangeWord(KFCurve& pCurve, int pIndex, int pWord, float pValue)
{
    KPriFCurveKeyAttr* lAttr = pCurve.KeyGetAttr(pIndex);
    if (lAttr && lAttr->mData[pWord] == pValue)
        return;
    // Keys may share one attribute, so the key needs its own before the write or its neighbours
    // would change with it. The pointer is fetched again because separation can give the key a
    // different attribute; the earlier one may still be the shared one.
    pCurve.KeyAttrSeparate(pIndex);
    lAttr = pCurve.KeyGetAttr(pIndex);
    if (!lAttr)
        return;
    lAttr->mData[pWord] = pValue;
    pCurve.CallbackAddEvent(kEventKeyOther, pIndex);
}

// A key made cubic: default weights, no velocity, no weighted or velocity bits.
int AsCubic(KFCurve& pCurve, int pIndex, int pFlags)
{
    if (IsCubic(pFlags))
        return pFlags;
    pCurve.KeyAttrSeparate(pIndex);
    if (KPriFCurveKeyAttr* lAttr = pCurve.KeyGetAttr(pIndex))
    {
        lAttr->mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
        lAttr->mData[3] = 0.0f;
    }
    return (pFlags & ~(KFCURVE_INTERPOLATION_ALL | KFCURVE_WEIGHTED_ALL | KFCURVE_VELOCITY_ALL)) |
           KFCURVE_INTERPOLATION_CUBIC;
}

// pA - pB, held within the time range: infinite times would overflow.
EkzTime ClampedDifference(EkzTime pA, EkzTime pB)
{
    const Wide lDifference = static_cast<Wide>(pA.Get()) - static_cast<Wide>(pB.Get());
    if (lDifference > INT64_MAX)
        return EKZSDK_TIME_INFINITE;
    if (lDifference < -INT64_MAX)
        return EKZSDK_TIME_MINUS_INFINITE;
    return EkzTime(static_cast<EkzLongLong>(lDifference));
}

// True for the cubic modes whose slope words are set explicitly. Merge repairs joints only for
// these.
bool IsUserOrBreak(int pFlags)
{
    return IsCubic(pFlags) && (ModeOf(pFlags) == KFCURVE_TANGEANT_USER || ModeOf(pFlags) == KFCURVE_TANGEANT_BREAK);
}
} // namespace

// The flag-word counterpart of ChangeWord, with the same order: compare, separate, fetch again,
// write, notify. Equal flags cause neither a separation nor an event.
void KFCurvePrivate::ChangeKeyFlags(KFCurve& pCurve, int pIndex, int pFlags)
{
    KPriFCurveKeyAttr* lAttr = pCurve.KeyGetAttr(pIndex);
    if (lAttr && lAttr->mFlags == pFlags)
        return;
    pCurve.KeyAttrSeparate(pIndex);
    lAttr = pCurve.KeyGetAttr(pIndex);
    if (!lAttr)
        return;
    lAttr->mFlags = pFlags;
    pCurve.CallbackAddEvent(kEventKeyOther, pIndex);
}

// Two null pointers are equal, and one null differs from any curve. The cheap checks, curve value
// and key count, come before the keys; the equal counts also let one index serve both curves.
bool KFCurveUtils::CompareCurve(KFCurve* pA, KFCurve* pB)
{
    if (!pA || !pB)
        return pA == pB;
    if (!Near(pA->GetValue(), pB->GetValue()) || pA->KeyGetCount() != pB->KeyGetCount())
        return false;
    const int lCount = pA->KeyGetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const KFCurveKey lA = pA->KeyGet(i);
        const KFCurveKey lB = pB->KeyGet(i);
        if (!Near(lA.mTime.GetSecondDouble(), lB.mTime.GetSecondDouble()) || !Near(lA.mValue, lB.mValue) ||
            InterpOf(lA.mFlags) != InterpOf(lB.mFlags))
            return false;
        // For constant and linear keys, time, value and interpolation decide; their mode bits and
        // data words are not compared.
        if (!IsCubic(lA.mFlags))
            continue;
        const int lMode = ModeOf(lA.mFlags);
        if (lMode != ModeOf(lB.mFlags))
            return false;
        // Only the words that define the mode's shape count: two slopes for user and break, three
        // parameters for TCB, none for the automatic modes. Weights in word 2 therefore do not
        // make two user keys differ.
        const int lWords = (lMode == KFCURVE_TANGEANT_USER || lMode == KFCURVE_TANGEANT_BREAK) ? 2
                           : lMode == KFCURVE_TANGEANT_TCB                                      ? 3
                                                                                                : 0;
        for (int w = 0; w < lWords; ++w)
            if (!Near(lA.mData[w], lB.mData[w]))
                return false;
    }
    return true;
}

// The union of the keys' bits under the mask; a key whose own bits differ from it marks a mixture.
bool KFCurveUtils::GlobalBits(unsigned& pBits, KFCurve& pCurve, EkzStatus* pStatus, int pMask)
{
    // Cleared before the key count is tested, so a caller that ignores the false result reads 0
    // and not an old value.
    pBits = 0;
    const int lCount = pCurve.KeyGetCount();
    if (lCount == 0)
    {
        // The status is optional; the false return reports an empty curve either way.
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "No keys");
        smErrorCode = 0;
        return false;
    }
    pBits = static_cast<unsigned>(pCurve.KeyGet(0).mFlags & pMask);
    for (int i = 1; i < lCount; ++i)
    {
        const unsigned lOwn = static_cast<unsigned>(pCurve.KeyGet(i).mFlags & pMask);
        pBits |= lOwn;
        if (pBits != lOwn)
            smErrorCode = 1;
    }
    return true;
}

bool KFCurveUtils::GetGlobalInterpolation(unsigned& pInterpolation, KFCurve& pCurve, EkzStatus* pStatus)
{
    return GlobalBits(pInterpolation, pCurve, pStatus, KFCURVE_INTERPOLATION_ALL);
}

bool KFCurveUtils::GetGlobalTangeant(unsigned& pMode, KFCurve& pCurve, EkzStatus* pStatus)
{
    return GlobalBits(pMode, pCurve, pStatus, KFCURVE_TANGEANT_ALL);
}

// The caller must supply room for seven ints. Slots 0 and 1 count constant and linear keys; 2 to 6
// count cubic keys as auto, auto break, user, break and TCB. A key matching none of these is not
// counted, so the sum can be below the key count.
bool KFCurveUtils::GetInterpolationAndTangeantCount(KFCurve& pCurve, int pCounts[7])
{
    for (int i = 0; i < 7; ++i)
        pCounts[i] = 0;
    const int lCount = pCurve.KeyGetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const int lFlags = pCurve.KeyGet(i).mFlags;
        switch (InterpOf(lFlags))
        {
        case KFCURVE_INTERPOLATION_CONSTANT:
            ++pCounts[0];
            break;
        case KFCURVE_INTERPOLATION_LINEAR:
            ++pCounts[1];
            break;
        case KFCURVE_INTERPOLATION_CUBIC:
            switch (ModeOf(lFlags))
            {
            case KFCURVE_TANGEANT_AUTO:
                ++pCounts[2];
                break;
            case KFCURVE_TANGEANT_AUTO_BREAK:
                ++pCounts[3];
                break;
            case KFCURVE_TANGEANT_USER:
                ++pCounts[4];
                break;
            case KFCURVE_TANGEANT_BREAK:
                ++pCounts[5];
                break;
            case KFCURVE_TANGEANT_TCB:
                ++pCounts[6];
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// Changes flags in place and adds no keys, so the shape between keys may change; ConvertCurve is
// the one that samples to follow the old shape.
void KFCurveUtils::ConvertCurveInterpolationRecursive(unsigned pInterpolation, unsigned pMode, KFCurveNode& pNode)
{
    // Each node changes only its own curve, so the walk order does not matter; a list keeps deep
    // trees off the call stack.
    std::vector<KFCurveNode*> lPending(1, &pNode);
    const int lInterpolation = static_cast<int>(pInterpolation & KFCURVE_INTERPOLATION_ALL);
    while (!lPending.empty())
    {
        KFCurveNode* lNode = lPending.back();
        lPending.pop_back();
        // Children are queued before the curve is looked at, because a node without a curve can
        // still have descendants that have one.
        for (int i = lNode->GetCount() - 1; i >= 0; --i)
            if (KFCurveNode* lChild = lNode->Get(i))
                lPending.push_back(lChild);
        KFCurve* lCurve = lNode->FCurveGet();
        if (!lCurve)
            continue;
        const int lCount = lCurve->KeyGetCount();
        for (int k = 0; k < lCount; ++k)
        {
            const int lFlags = lCurve->KeyGet(k).mFlags;
            if (InterpOf(lFlags) != lInterpolation)
            {
                int lNew = lFlags;
                // Must see the old flags: AsCubic resets the weights only when the key was not
                // cubic, and would do nothing once the new interpolation was in place.
                if (lInterpolation == KFCURVE_INTERPOLATION_CUBIC)
                    lNew = AsCubic(*lCurve, k, lFlags);
                lNew = (lNew & ~KFCURVE_INTERPOLATION_ALL) | lInterpolation;
                lCurve->KeyAttrSeparate(k);
                if (KPriFCurveKeyAttr* lAttr = lCurve->KeyGetAttr(k))
                    lAttr->mFlags = lNew;
                lCurve->CallbackAddEvent(kEventKeyOther, k);
            }
            // Runs for every key, including those that already had the requested interpolation,
            // since their mode may still differ.
            lCurve->KeySetTangeantMode(k, pMode, false);
        }
    }
}

// Works through the source one segment at a time. A segment that the requested form can express
// keeps its single key; any other is sampled every pPeriod. The source is only read, and using it
// as its own target would alter what is still to be evaluated, so that call does nothing.
void KFCurveUtils::ConvertCurve(KFCurve& pSource, KFCurve& pTarget, unsigned pInterpolation, unsigned pMode,
                                EkzTime pPeriod)
{
    if (&pSource == &pTarget)
        return;
    pTarget.CopyFrom(pSource, true);
    const int lInterpolation = static_cast<int>(pInterpolation & KFCURVE_INTERPOLATION_ALL);
    const int lMode = static_cast<int>(pMode & KFCURVE_TANGEANT_ALL);
    const int lBuilt = BuiltFlags(pInterpolation, pMode);
    const int lCount = pSource.KeyGetCount();
    int lHint = -1;
    for (int g = 0; g < lCount; ++g)
    {
        const EkzTime lTime = pSource.KeyGetTime(g);
        // The last key has no segment after it, so its end equals its start and sampling yields
        // one key.
        const EkzTime lEnd = g < lCount - 1 ? pSource.KeyGetTime(g + 1) : lTime;
        const int lFlags = pSource.KeyGet(g).mFlags;
        const int lOwnMode = ModeOf(lFlags);
        if (InterpOf(lFlags) != lInterpolation)
            SampleSegment(pSource, pTarget, lTime, lEnd, pPeriod, lBuilt, lHint);
        else if (lInterpolation != KFCURVE_INTERPOLATION_CUBIC)
            pTarget.KeyAdd(lTime, &pSource, g);
        else if (lOwnMode == lMode)
            pTarget.KeyAdd(lTime, &pSource, g);
        else if ((lMode == KFCURVE_TANGEANT_USER &&
                  (lOwnMode == KFCURVE_TANGEANT_AUTO || lOwnMode == KFCURVE_TANGEANT_AUTO_BREAK)) ||
                 (lMode == KFCURVE_TANGEANT_BREAK &&
                  (lOwnMode == KFCURVE_TANGEANT_AUTO || lOwnMode == KFCURVE_TANGEANT_AUTO_BREAK ||
                   lOwnMode == KFCURVE_TANGEANT_USER)))
        {
            // Going from automatic to user or break, or from user to break, only makes existing
            // slopes explicit, so one key is enough. Word 1 holds the left slope of the following
            // key, hence g + 1; the last key has no follower and takes zeros.
            const bool lLast = g == lCount - 1;
            KFCurveKey lKey = BuiltKey(lTime, pSource.KeyGetValue(g), lBuilt,
                                       lLast ? 0.0f : pSource.KeyGetRightDerivative(g),
                                       lLast ? 0.0f : pSource.KeyGetLeftDerivative(g + 1));
            pTarget.KeyAdd(lTime, lKey);
        }
        else
            SampleSegment(pSource, pTarget, lTime, lEnd, pPeriod, BuiltFlags(KFCURVE_INTERPOLATION_CUBIC, pMode),
                          lHint);
    }
}

// Gives every sample the same flags. The keys go in by index in rising time order, from 0 up, into
// the buffer PrepareGrid emptied and sized.
void KFCurveUtils::Resample(KFCurve& pSource, KFCurve& pTarget, EkzTime& pStart, EkzTime& pStop, EkzTime& pPeriod,
                            unsigned pInterpolation, unsigned pMode, bool pAddStopKey)
{
    int lCount = 0;
    bool lStopKey = false;
    if (&pSource == &pTarget || !PrepareGrid(pTarget, pStart, pStop, pPeriod, pAddStopKey, lCount, lStopKey))
        return;
    const int lFlags = BuiltFlags(pInterpolation, pMode);
    pTarget.KeyModifyBegin();
    int lHint = 0;
    EkzTime lTime = pStart;
    // Keys of the default settings share the default attribute as they are appended.
    const KFCurveKey lSample = BuiltKey(lTime, 0.0f, lFlags);
    KPriFCurveKeyAttr lWords = {};
    lWords.mFlags = lSample.mFlags;
    std::memcpy(lWords.mData, lSample.mData, sizeof(lWords.mData));
    // The words are compared with the default attribute to see whether the fast append, which
    // takes only a time and a value, would describe the same key.
    if (lWords.IsEqual(KFCurvePrivate::sgDefaultAttrWords))
    {
        for (int i = 0; i < lCount; ++i)
        {
            pTarget.KeyAppendFast(lTime, pSource.Evaluate(lTime, &lHint));
            lTime = EkzTime(lTime.Get() + pPeriod.Get());
        }
        // The fast path reports just the two ends of the added run. PrepareGrid's
        // start-before-stop check makes lCount at least 1, so lCount - 1 is a valid index.
        pTarget.CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, 0);
        pTarget.CallbackAddEvent(KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyAdded, lCount - 1);
    }
    else
        for (int i = 0; i < lCount; ++i)
        {
            KFCurveKey lKey = BuiltKey(lTime, pSource.Evaluate(lTime, &lHint), lFlags);
            pTarget.KeySet(i, lKey);
            lTime = EkzTime(lTime.Get() + pPeriod.Get());
        }
    if (lStopKey)
    {
        // Evaluated at pStop itself, because lTime has by now moved a full period past the last
        // grid sample.
        KFCurveKey lKey = BuiltKey(pStop, pSource.Evaluate(pStop, &lHint), lFlags);
        pTarget.KeySet(lCount, lKey);
    }
    pTarget.KeyModifyEnd();
}

// Uses the same grid as the form above, but each sample takes its flags and slopes from the source
// segment it falls in, through CharacterAt.
void KFCurveUtils::Resample(KFCurve& pSource, KFCurve& pTarget, EkzTime& pStart, EkzTime& pStop, EkzTime& pPeriod,
                            bool pAddStopKey)
{
    int lCount = 0;
    bool lStopKey = false;
    if (&pSource == &pTarget || !PrepareGrid(pTarget, pStart, pStop, pPeriod, pAddStopKey, lCount, lStopKey))
        return;
    pTarget.KeyModifyBegin();
    int lHint = 0;
    const auto lWrite = [&](int pIndex, EkzTime pTime)
    {
        const float lValue = pSource.Evaluate(pTime, &lHint);
        const SampleCharacter lCharacter = CharacterAt(pSource, pTime, &lHint);
        KFCurveKey lKey = BuiltKey(pTime, lValue, lCharacter.mFlags, lCharacter.mData0, lCharacter.mData1);
        if (!pTarget.KeySet(pIndex, lKey))
            return;
        // The setters address a key by index, so they may run only after KeySet has succeeded.
        if (lCharacter.mSetSlopes)
        {
            pTarget.KeySetRightDerivative(pIndex, lCharacter.mData0);
            pTarget.KeySetLeftDerivative(pIndex, lCharacter.mData1);
        }
    };
    EkzTime lTime = pStart;
    for (int i = 0; i < lCount; ++i)
    {
        lWrite(i, lTime);
        lTime = EkzTime(lTime.Get() + pPeriod.Get());
    }
    if (lStopKey)
        lWrite(lCount, pStop);
    pTarget.KeyModifyEnd();
}

// Samples into a temporary curve and then swaps that in, so every evaluation still sees the
// unmodified curve.
void KFCurveUtils::Resample(KFCurve& pCurve, EkzTime pPeriod, EkzTime pStart, EkzTime pStop, bool pAlignToPeriod)
{
    if (!(pStart < pStop) || pPeriod.Get() <= 0)
        return;
    const int lKeys = pCurve.KeyGetCount();
    EkzTime lStart = pStart;
    EkzTime lStop = pStop;
    // An infinite bound is replaced by the curve's own first or last key. Without keys the start
    // becomes 0, while an infinite stop leaves no range to sample and ends the call.
    if (lStart == EKZSDK_TIME_MINUS_INFINITE)
        lStart = lKeys > 0 ? pCurve.KeyGetTime(0) : EkzTime(0);
    if (lStop == EKZSDK_TIME_INFINITE)
    {
        if (lKeys == 0)
            return;
        lStop = pCurve.KeyGetTime(lKeys - 1);
    }
    EkzTime lFirst = lStart;
    if (pAlignToPeriod && lStart.Get() % pPeriod.Get() != 0)
    {
        // Rounds up to the next multiple: a start of 25 with period 10 gives 20, then 30. A start
        // whose truncated multiple is not positive is kept as it is.
        const EkzLongLong lMultiple = (lStart.Get() / pPeriod.Get()) * pPeriod.Get();
        if (lMultiple > 0)
            lFirst = EkzTime(lMultiple + pPeriod.Get());
    }
    // Tested again because alignment or the replaced bounds can close the range: 25 to 28 with
    // period 10 would start at 30.
    if (!(lFirst < lStop))
        return;
    const int lCount = SampleCount(lFirst, lStop, pPeriod, 0);
    if (lCount < 0)
        return;
    KFCurve* lSamples = KFCurveCreate();
    if (!lSamples->ResizeKeyBuffer(lCount, false))
    {
        lSamples->Destroy();
        return;
    }
    int lHint = 0;
    EkzTime lTime = lFirst;
    for (int i = 0; i < lCount; ++i)
    {
        lSamples->KeyAppendFast(lTime, pCurve.Evaluate(lTime, &lHint));
        lTime = EkzTime(lTime.Get() + pPeriod.Get());
    }
    // The replaced range begins at lStart, not at the aligned first sample. The temporary curve is
    // still owned here and must be destroyed afterwards, as on the failure path above.
    pCurve.Replace(lSamples, lStart, lStop, true, true, EkzTime(0));
    lSamples->Destroy();
}

// pB wins over its whole time range and pA supplies the keys outside it. The result must be a
// third curve, as it is cleared while both inputs are still needed. If both inputs are empty it is
// left untouched.
void KFCurveUtils::Merge(KFCurve& pA, KFCurve& pB, KFCurve& pResult)
{
    if (&pResult == &pA || &pResult == &pB)
        return;
    const int lCountA = pA.KeyGetCount();
    const int lCountB = pB.KeyGetCount();
    if (lCountA == 0)
    {
        if (lCountB > 0)
            pResult.CopyFrom(pB, true);
        return;
    }
    if (lCountB == 0)
    {
        pResult.CopyFrom(pA, true);
        return;
    }
    const EkzTime lB0 = pB.KeyGetTime(0);
    const EkzTime lBN = pB.KeyGetTime(lCountB - 1);
    // pB spans all of pA, so no key of pA would survive.
    if (lBN >= pA.KeyGetTime(lCountA - 1) && pA.KeyGetTime(0) >= lB0)
    {
        pResult.CopyFrom(pB, true);
        return;
    }
    // lBefore counts pA's keys ahead of pB, and lLast is pA's last key not beyond pB's end. With
    // pA at 0, 10, 20, 30 and pB at 8, 22, the indices 0.8 and 2.2 give 1 and 2, so pA keeps keys
    // 0 and 3. A pA key exactly at pB's first or last time is replaced.
    int lBefore = KFCurvePrivate::CeilIndex(pA.KeyFind(lB0));
    int lLast = KFCurvePrivate::FloorIndex(pA.KeyFind(lBN));
    lBefore = lBefore < 0 ? 0 : (lBefore > lCountA ? lCountA : lBefore);
    lLast = lLast < -1 ? -1 : (lLast > lCountA - 1 ? lCountA - 1 : lLast);
    // When pB fits between two neighbouring pA keys, nothing is dropped and lLast is lBefore - 1.
    // A smaller value would write some pA keys twice.
    if (lLast < lBefore - 1)
        lLast = lBefore - 1;
    // The head, pB and the tail together: in the example above, 4 + 2 + 1 - 2 - 1 = 4 keys. The
    // limit is tested before the result is cleared.
    const Wide lTotal = static_cast<Wide>(lCountA) + lCountB + lBefore - lLast - 1;
    if (lTotal > KFCURVE_MAX_KEY_COUNT)
        return;
    pResult.KeyClear();
    if (!pResult.ResizeKeyBuffer(static_cast<int>(lTotal), false))
        return;
    pResult.KeyModifyBegin();
    int lOut = 0;
    for (int i = 0; i < lBefore; ++i)
        pResult.KeySet(lOut++, &pA, i);
    for (int i = 0; i < lCountB; ++i)
        pResult.KeySet(lOut++, &pB, i);
    for (int i = lLast + 1; i < lCountA; ++i)
        pResult.KeySet(lOut++, &pA, i);
    // The last pA key of the head now leads to pB's first key, but its stored left slope was meant
    // for pA's next key. It is replaced by pA's slope at the joint so that the shortened segment
    // still arrives in pA's direction.
    if (lBefore > 0 && lBefore < lCountA && IsUserOrBreak(pA.KeyGet(lBefore - 1).mFlags))
        ChangeWord(pResult, lBefore - 1, eNextLeftSlope, pA.EvaluateRightDerivative(lB0));
    if (lLast >= 0 && lLast < lCountA - 1 && IsUserOrBreak(pA.KeyGet(lLast).mFlags))
    {
        // The result index of pB's last key, where the curve passes back to pA. With one head key
        // and two from pB it is 1 + 2 - 1 = 2.
        const int lJoint = lBefore + lCountB - 1;
        pResult.KeyAttrSeparate(lJoint);
        int lFlags = pResult.KeyGet(lJoint).mFlags;
        if (!IsCubic(lFlags))
        {
            // The returned flags must be kept in lFlags, because the mode change below builds on
            // them and would otherwise bring back the old interpolation.
            lFlags = AsCubic(pResult, lJoint, lFlags);
            if (KPriFCurveKeyAttr* lAttr = pResult.KeyGetAttr(lJoint))
                lAttr->mFlags = lFlags;
            pResult.CallbackAddEvent(kEventKeyOther, lJoint);
        }
        // Break mode lets the two sides of the joint differ: pB's segment arrives with its own
        // slope and the outgoing one follows pA.
        KFCurvePrivate::ChangeKeyFlags(pResult, lJoint, (lFlags & ~KFCURVE_TANGEANT_TYPE_MASK) | KFCURVE_TANGEANT_BREAK);
        ChangeWord(pResult, lJoint, eRightSlope, pA.EvaluateLeftDerivative(lBN));
        // The key after the joint is still pA's key lLast + 1, so the left slope stored for it in
        // pA's key lLast is carried over.
        ChangeWord(pResult, lJoint, eNextLeftSlope, pA.KeyGet(lLast).mData[eNextLeftSlope]);
    }
    pResult.KeyModifyEnd();
}

// Zero or positive: how far pTime lies ahead of the first key. A first key at 100 and a time of 70
// give 30.
EkzTime KFCurveUtils::FindTimeOffsetBefore(const KFCurve& pCurve, EkzTime& pTime)
{
    const EkzTime lFirst = pCurve.KeyGetTime(0);
    return pTime < lFirst ? ClampedDifference(lFirst, pTime) : EkzTime(0);
}

EkzTime KFCurveUtils::FindTimeOffsetAfter(const KFCurve& pCurve, EkzTime& pTime)
{
    const EkzTime lLast = pCurve.KeyGetTime(pCurve.KeyGetCount() - 1);
    // Zero or negative, since the later time is subtracted from the last key's: a last key at 100
    // and a time of 130 give -30.
    return pTime > lLast ? ClampedDifference(lLast, pTime) : EkzTime(0);
}

int KFCurveUtils::GetLastErrorID()
{
    return smErrorCode;
}
