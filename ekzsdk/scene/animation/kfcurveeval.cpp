// Key search and evaluation: the keys around a time, values and derivatives between them, peaks
// and periods.
#include "ekzsdk/scene/animation/kfcurve.h"

#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"

#include <cmath>
#include <utility>

using namespace KFCurvePrivate;

// ---------------------------------------------------------------------------------------------
// Search and evaluation

namespace
{
const double kTicksPerSecond = 141120000.0;
// 2^63 is one more than the largest signed 64-bit tick value, and a double holds it exactly, so
// the repeat limits in KeyFindAll can be compared with it before anything is turned back into
// ticks.
const double kTwoTo63 = 9223372036854775808.0;
// Key searches walk this many keys before they start doubling their steps.
const int kLinearProbes = 8;

// The same conversion as EkzTime::GetSecondDouble, inline on the evaluation path.
inline double SecondsOf(EkzTime pTicks)
{
    return static_cast<double>(pTicks.Get()) / kTicksPerSecond;
}

// Takes tick distances already computed in Wide, so that the extrapolation code in Evaluate need
// not squeeze them into an EkzTime first.
inline double WideSeconds(Wide pTicks)
{
    return static_cast<double>(pTicks) / kTicksPerSecond;
}

// The blend runs in double because pF is double, and is rounded to float once at the end. This
// form gives exactly pA at pF = 0 and exactly pB at pF = 1.
inline float Lerp(float pA, float pB, double pF)
{
    return static_cast<float>((1.0 - pF) * pA + pF * pB);
}

// Evaluates the cubic by de Casteljau's repeated interpolation: four points become three, then
// two, then one. Each Lerp rounds to float, so rewriting this as an expanded polynomial can change
// the last bits of a result.
inline float Bezier(float pP0, float pP1, float pP2, float pP3, double pF)
{
    const float l01 = Lerp(pP0, pP1, pF);
    const float l12 = Lerp(pP1, pP2, pF);
    const float l23 = Lerp(pP2, pP3, pF);
    return Lerp(Lerp(l01, l12, pF), Lerp(l12, l23, pF), pF);
}

// An index outside what an int holds (or NaN) designates no key.
inline bool IndexInRange(double pIndex, int pCount)
{
    // Written so that NaN fails both comparisons and yields false. The check has to come before
    // FloorIndex and CeilIndex; the limits are looser than the real key range, and EvaluateIndex
    // then checks the two key numbers themselves.
    return pIndex > -2.0 && pIndex < static_cast<double>(pCount) + 1.0;
}
} // namespace

// Time along a weighted segment, as a fraction of its length, minus the wanted fraction pU. With E
// = 1 - pS it is a Bezier with control points 0, pRightWeight, 1 - pLeftWeight and 1. It runs from
// 1 - pU at pS = 0 to -pU at pS = 1, so a root exists between them for pU in 0..1. Callers must
// turn the root back into the curve parameter with 1 - pS.
float CubicWarp(float pS, float pU, float pRightWeight, float pLeftWeight)
{
    const float lE = 1.0f - pS;
    return lE * lE * lE + 3.0f * (1.0f - pLeftWeight) * lE * lE * pS + 3.0f * pRightWeight * lE * pS * pS -
           pU;
}

// Secant root search. With both weights 1/3 and pU = 0.25, CubicWarp gives 0.75 at 0 and -0.25 at
// 1; the search starts from 1, steps by -0.25 to 0.75, finds zero there, and the caller gets E =
// 0.25.
float rtsec(KFCurveWarpFunction pFunction, float pX1, float pX2, float pU, float pRightWeight,
            float pLeftWeight)
{
    if (!pFunction)
        return 0.0f;
    const float lF1 = pFunction(pX1, pU, pRightWeight, pLeftWeight);
    const float lF2 = pFunction(pX2, pU, pRightWeight, pLeftWeight);
    float lR;
    float lFr;
    float lP;
    float lFp;
    // The end whose value is nearer zero becomes the current estimate lR, the other the previous
    // point lP.
    if (std::fabs(lF1) < std::fabs(lF2))
    {
        lR = pX1;
        lFr = lF1;
        lP = pX2;
        lFp = lF2;
    }
    else
    {
        lR = pX2;
        lFr = lF2;
        lP = pX1;
        lFp = lF1;
    }
    // Equal values at both ends leave no secant to follow.
    if (lFr == 0.0f || lFr - lFp == 0.0f)
        return lR;
    // Fifteen rounds bound the cost when the step does not shrink below 1e-6; the last estimate is
    // then returned as it is.
    for (int lRound = 0; lRound < 15; ++lRound)
    {
        const float lDx = (lP - lR) * lFr / (lFr - lFp);
        lP = lR;
        lFp = lFr;
        lR += lDx;
        lFr = pFunction(lR, pU, pRightWeight, pLeftWeight);
        // The equal-values test protects the division at the top of the next round.
        if (std::fabs(static_cast<double>(lDx)) < 1e-6 || lFr == 0.0f || lFr - lFp == 0.0f)
            return lR;
    }
    return lR;
}

// Turns a time into a fractional key index: a whole number on a key, a fraction between two keys,
// -0.5 before the first key, count - 0.5 after the last and -1 with no keys. Keys must be in time
// order. Where several keys share a time, the answer depends on the hint: with keys at 0, 1, 1 and
// 2, time 1 gives index 1 when searched from key 0 and index 2 when searched from key 3.
double KFCurve::KeyFind(EkzTime pTime, int* pHint)
{
    const int lCount = mKeyCount;
    if (lCount <= 0)
        return -1.0;
    // The hint is a reference, so each path below writes the new position back to the caller's
    // variable or, without one, to the curve's own mLastSearchIndex. A negative hint means no
    // earlier position, and one at or past the count is pulled back to the last key, which also
    // covers keys removed since the last search.
    int& lHint = pHint ? *pHint : mLastSearchIndex;
    int lStart;
    if (lHint < 0)
    {
        if (pTime < KeyGetTime(0))
        {
            lHint = 0;
            return -0.5;
        }
        lStart = 0;
    }
    else
        lStart = lHint >= lCount ? lCount - 1 : lHint;
    const EkzTime lStartTime = KeyGetTime(lStart);
    if (pTime < lStartTime)
    {
        // The last key at or before the time, walking down from the start. A far target is
        // reached by doubling steps and then halving: on ordered keys this finds the same key
        // as the walk, in logarithmic time.
        int lAbove = lStart; // t(lAbove) > time
        // The first eight keys that lie above the time are left in single steps or, at the eighth,
        // with a step of 2, then 4, 8 and so on. From key 100 the probes are 99 down to 92, then
        // 90, 86 and 78.
        int lStep = 1;
        int lProbes = 0;
        int m = lStart - 1;
        while (m >= 0 && KeyGetTime(m) > pTime)
        {
            lAbove = m;
            if (++lProbes >= kLinearProbes)
                lStep *= 2;
            m = lAbove - lStep;
        }
        // A long step can jump over key 0 without testing it, so running below zero does not yet
        // prove that the time precedes the keys. If key 0 is at or before the time, it becomes the
        // lower bound for the halving.
        if (m < 0)
        {
            if (KeyGetTime(0) > pTime)
            {
                lHint = 0;
                return -0.5;
            }
            m = 0;
        }
        // t(m) <= time < t(lAbove): narrow to adjacent keys.
        while (lAbove - m > 1)
        {
            const int lMid = m + (lAbove - m) / 2;
            if (KeyGetTime(lMid) <= pTime)
                m = lMid;
            else
                lAbove = lMid;
        }
        const EkzTime lTime = KeyGetTime(m);
        lHint = m;
        // The keys are now adjacent with t(m) <= time < t(m + 1), so the divisor is positive and
        // the fraction is in [0, 1). Keys at 0 s and 2 s with time 0.5 s give m + 0.25.
        return m + SecondsOf(pTime - lTime) / SecondsOf(KeyGetTime(m + 1) - lTime);
    }
    if (pTime == lStartTime)
    {
        lHint = lStart;
        return lStart;
    }
    // The first segment whose upper key is at or after the time, walking up from the start.
    int lBelow = lStart; // t(lBelow) < time
    int lStep = 1;
    int lProbes = 0;
    int m = lStart + 1;
    while (m < lCount && KeyGetTime(m) < pTime)
    {
        lBelow = m;
        if (++lProbes >= kLinearProbes)
            lStep *= 2;
        // Past the end is fine: the keys stop there.
        m = lStep > lCount - lBelow ? lCount : lBelow + lStep;
    }
    // As in the downward search, a jump past the end may have skipped the last key, so that key is
    // tested before the time is declared to be after it.
    if (m >= lCount)
    {
        if (KeyGetTime(lCount - 1) < pTime)
        {
            // The count itself is a legal hint, because the next call pulls it back to the last
            // key.
            lHint = lCount;
            return lCount - 0.5;
        }
        m = lCount - 1;
    }
    // t(lBelow) < time <= t(m): narrow to adjacent keys.
    while (m - lBelow > 1)
    {
        const int lMid = lBelow + (m - lBelow) / 2;
        if (KeyGetTime(lMid) < pTime)
            lBelow = lMid;
        else
            m = lMid;
    }
    const EkzTime lTime = KeyGetTime(lBelow);
    // The upper key is stored, so a playback that moves forward starts its next search right
    // beside the current segment. A time exactly on that key gives a fraction of 1 and therefore a
    // whole index.
    lHint = m;
    const double lIndex = lBelow + SecondsOf(pTime - lTime) / SecondsOf(KeyGetTime(m) - lTime);
    return lIndex < -0.5 ? -0.5 : lIndex;
}

// Like KeyFind, but a time outside the keys is first folded back into their range according to the
// extrapolation type. Only the position is folded: the value offset of relative repetition and the
// line of keep slope are added by Evaluate.
double KFCurve::KeyFindAll(EkzTime pTime, int* pHint)
{
    const int lCount = mKeyCount;
    if (lCount <= 0)
        return -1.0;
    const EkzTime lFirst = KeyGetTime(0);
    const EkzTime lLast = KeyGetTime(lCount - 1);
    if (pTime >= lFirst && pTime <= lLast)
        return KeyFind(pTime, pHint);
    const Wide lPeriod = static_cast<Wide>(lLast.Get()) - lFirst.Get();
    const int lPreType = GetPreExtrapolation();
    const int lPostType = GetPostExtrapolation();
    if (pTime < lFirst)
    {
        // A zero period, as with a single key, would divide by zero below, so it is treated as
        // constant.
        if (lPreType == KFCURVE_EXTRAPOLATION_CONSTANT || lPeriod <= 0)
        {
            if (pHint)
                *pHint = 0;
            return 0.0;
        }
        const double lP = static_cast<double>(lPeriod);
        // The count is read as unsigned, so -1 becomes 4294967295 repeats, in practice without
        // end.
        const double lN = static_cast<double>(static_cast<unsigned>(GetPreExtrapolationCount()));
        // The earliest time the repeats reach. When that lies below the 64-bit range, it is
        // replaced by the lowest repeat boundary still above -2^63.
        double lLimit = static_cast<double>(lFirst.Get()) - lN * lP;
        if (lLimit < -kTwoTo63)
            lLimit = static_cast<double>(lFirst.Get()) +
                     lP * (std::floor((-kTwoTo63 - static_cast<double>(lFirst.Get())) / lP) + 1.0);
        // From the limit outward the curve holds its first key.
        if (lLimit >= static_cast<double>(pTime.Get()))
        {
            if (pHint)
                *pHint = 0;
            return 0.0;
        }
        const Wide lD = static_cast<Wide>(pTime.Get()) - lFirst.Get();
        // Division truncates toward zero, so for times before the first key the remainder is zero
        // or negative. With keys from 0 to 10 s, time -3 s gives lQ = 0 and an offset of -3 s, and
        // -13 s gives lQ = -1 with the same offset.
        const Wide lQ = lD / lPeriod;
        const Wide lOffset = lD - lQ * lPeriod; // in (-P, 0]
        // The repeat next to the keys has lQ = 0 and is the first one mirrored; after that the
        // direction alternates. In the example, -3 s mirrors to 3 s while -13 s reads 7 s. Plain
        // repetition reads 7 s for both.
        const bool lEven = (lQ % 2) == 0;
        if (lPreType == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION && lEven)
            return KeyFind(EkzTime(static_cast<EkzLongLong>(lFirst.Get() - lOffset)), pHint);
        if (lPreType == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION ||
            lPreType == KFCURVE_EXTRAPOLATION_REPETITION ||
            lPreType == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION)
            return KeyFind(EkzTime(static_cast<EkzLongLong>(lLast.Get() + lOffset)), pHint);
        // Remaining types keep the original time, so KeyFind answers -0.5 here and count - 0.5 in
        // the matching line after the keys.
        return KeyFind(pTime, pHint);
    }
    if (lPostType == KFCURVE_EXTRAPOLATION_CONSTANT || lPeriod <= 0)
    {
        if (pHint)
            *pHint = lCount - 1;
        return lCount - 1;
    }
    const double lP = static_cast<double>(lPeriod);
    const double lN = static_cast<double>(static_cast<unsigned>(GetPostExtrapolationCount()));
    double lLimit = static_cast<double>(lLast.Get()) + lP * lN;
    // The sum may exceed the tick range, so it is capped at the infinite time. A time equal to the
    // limit already holds the last key.
    if (lLimit > kTwoTo63)
        lLimit = static_cast<double>(EKZSDK_TIME_INFINITE.Get());
    if (lLimit <= static_cast<double>(pTime.Get()))
    {
        if (pHint)
            *pHint = lCount - 1;
        return lCount - 1;
    }
    const Wide lD = static_cast<Wide>(pTime.Get()) - lLast.Get();
    const Wide lK = lD / lPeriod;
    // Here the remainder is zero or positive. With keys from 0 to 10 s, time 13 s gives an offset
    // of 3 s, which repetition reads at 3 s and mirroring at 7 s; 23 s falls in the second repeat,
    // which mirroring reads forward at 3 s.
    const Wide lOffset = lD - lK * lPeriod; // in [0, P)
    const bool lEven = (lK % 2) == 0;
    if (lPostType == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION && lEven)
        return KeyFind(EkzTime(static_cast<EkzLongLong>(lLast.Get() - lOffset)), pHint);
    if (lPostType == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION ||
        lPostType == KFCURVE_EXTRAPOLATION_REPETITION ||
        lPostType == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION)
        return KeyFind(EkzTime(static_cast<EkzLongLong>(lFirst.Get() + lOffset)), pHint);
    return KeyFind(pTime, pHint);
}

// Evaluates at an index from KeyFind or KeyFindAll. With no keys the curve's own value is
// returned, and with one key that key's value whatever the index. Otherwise an index outside the
// keys gives 0, including the -0.5 and count - 0.5 that KeyFind returns, so extrapolation has to
// be settled beforehand.
float KFCurve::EvaluateIndex(double pIndex) const
{
    if (mKeyCount <= 0)
        return mValue;
    if (mKeyCount == 1)
        return KeyGetValue(0);
    if (!IndexInRange(pIndex, mKeyCount))
        return 0.0f;
    const int lLo = FloorIndex(pIndex);
    const int lHi = CeilIndex(pIndex);
    if (lLo < 0 || lHi < 0 || lLo >= mKeyCount || lHi >= mKeyCount)
        return 0.0f;
    const KPriFCurveKey* lLoKey = InternalPriKeyGetPtr(lLo);
    if (lLo == lHi)
        return lLoKey->mValue;
    const KPriFCurveKey* lHiKey = InternalPriKeyGetPtr(lHi);
    // The lower key's flags decide how the whole segment is interpolated; a key without attributes
    // uses the defaults.
    const int lFlags = lLoKey->mAttr ? lLoKey->mAttr->mFlags : KFCURVE_DEFAULT_ATTR_FLAGS;
    const double lF = pIndex - lLo;
    const float lV0 = lLoKey->mValue;
    const float lV3 = lHiKey->mValue;
    switch (InterpOf(lFlags))
    {
    case KFCURVE_INTERPOLATION_CONSTANT:
        // A constant segment holds the lower key's value, or takes the upper key's value at once
        // when the next flag is set.
        return (lFlags & KFCURVE_CONSTANT_NEXT) ? lV3 : lV0;
    case KFCURVE_INTERPOLATION_LINEAR:
        return static_cast<float>(lV0 + static_cast<double>(lV3 - lV0) * lF);
    case KFCURVE_INTERPOLATION_CUBIC:
    {
        const float lDelta = static_cast<float>(SecondsOf(lHiKey->mTime - lLoKey->mTime));
        // Without weights each handle spans a third of the segment, which makes time linear in the
        // curve parameter, so the fraction lF can be used directly. Values 0 and 1 with flat
        // slopes give 0.15625 at lF = 0.25.
        if (!(lFlags & KFCURVE_WEIGHTED_ALL))
        {
            // Derivatives are per second, so they are multiplied by the segment length in seconds
            // and by the handle's share of it.
            const float lP1 = lV0 + KeyGetRightDerivative(lLo) * lDelta / 3.0f;
            const float lP2 = lV3 - KeyGetLeftDerivative(lHi) * lDelta / 3.0f;
            return Bezier(lV0, lP1, lP2, lV3, lF);
        }
        const float lRw = KeyGetRightTangeantWeight(lLo);
        const float lLw = KeyGetLeftTangeantWeight(lHi);
        // With weights, the time fraction is no longer the curve parameter. The warp is solved for
        // the parameter whose time is lF, and only then is the value curve evaluated there.
        const float lE = 1.0f - rtsec(CubicWarp, 0.0f, 1.0f, static_cast<float>(lF), lRw, lLw);
        const float lP1 = lV0 + KeyGetRightDerivative(lLo) * lDelta * lRw;
        const float lP2 = lV3 - KeyGetLeftDerivative(lHi) * lDelta * lLw;
        return Bezier(lV0, lP1, lP2, lV3, lE);
    }
    default:
        return 0.0f;
    }
}

// Evaluates at any time, extrapolation included. Only keep slope and relative repetition need
// values beyond the folded index; other types, and curves with fewer than two keys, go straight
// through KeyFindAll and EvaluateIndex.
float KFCurve::Evaluate(EkzTime pTime, int* pHint)
{
    const int lCount = mKeyCount;
    // Without extras both extrapolations are constant.
    const int lPreType = mExtras ? GetPreExtrapolation() : KFCURVE_EXTRAPOLATION_CONSTANT;
    const int lPostType = mExtras ? GetPostExtrapolation() : KFCURVE_EXTRAPOLATION_CONSTANT;
    if (lCount > 1 &&
        (lPreType == KFCURVE_EXTRAPOLATION_KEEP_SLOPE || lPostType == KFCURVE_EXTRAPOLATION_KEEP_SLOPE ||
         lPreType == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION ||
         lPostType == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION))
    {
        const KPriFCurveKey* lFirst = InternalPriKeyGetPtr(0);
        const KPriFCurveKey* lLast = InternalPriKeyGetPtr(lCount - 1);
        const Wide lPeriod = static_cast<Wide>(lLast->mTime.Get()) - lFirst->mTime.Get();
        if (pTime < lFirst->mTime && lPreType == KFCURVE_EXTRAPOLATION_KEEP_SLOPE)
        {
            // The line starts at the first key with its right derivative; lD is negative here. A
            // count other than -1 limits how far the line runs: three repeats of a 2 s curve let
            // it run for 6 s, after which the value stays level.
            Wide lD = static_cast<Wide>(pTime.Get()) - lFirst->mTime.Get();
            if (GetPreExtrapolationCount() != -1)
            {
                const Wide lSpan = lPeriod * static_cast<unsigned>(GetPreExtrapolationCount());
                if (lD < -lSpan)
                    lD = -lSpan;
            }
            return lFirst->mValue + static_cast<float>(KeyGetRightDerivative(0) * WideSeconds(lD));
        }
        if (pTime > lLast->mTime && lPostType == KFCURVE_EXTRAPOLATION_KEEP_SLOPE)
        {
            Wide lD = static_cast<Wide>(pTime.Get()) - lLast->mTime.Get();
            if (GetPostExtrapolationCount() != -1)
            {
                const Wide lSpan = lPeriod * static_cast<unsigned>(GetPostExtrapolationCount());
                if (lD > lSpan)
                    lD = lSpan;
            }
            return lLast->mValue + static_cast<float>(KeyGetLeftDerivative(lCount - 1) * WideSeconds(lD));
        }
        const float lResult = EvaluateIndex(KeyFindAll(pTime, pHint));
        // Each full pass over the keys changes the value by this much, which is what relative
        // repetition accumulates.
        const float lDv = lLast->mValue - lFirst->mValue;
        if (pTime < lFirst->mTime && lPreType == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION)
        {
            const Wide lK =
                lPeriod <= 0 ? 1 : (static_cast<Wide>(lFirst->mTime.Get()) - pTime.Get()) / lPeriod + 1;
            const Wide lLimit = static_cast<unsigned>(GetPreExtrapolationCount());
            return lResult - lDv * static_cast<float>(lK < lLimit ? lK : lLimit);
        }
        if (pTime > lLast->mTime && lPostType == KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION)
        {
            // The number of the repeat that holds the time, counted from 1. With keys from 0 to 10
            // s and values from 0 to 5, time 25 s is in repeat 2 and gives the value at 5 s plus
            // 10. Capping at the count matches KeyFindAll, which holds the last key beyond the
            // limit.
            const Wide lK =
                lPeriod <= 0 ? 1 : (static_cast<Wide>(pTime.Get()) - lLast->mTime.Get()) / lPeriod + 1;
            const Wide lLimit = static_cast<unsigned>(GetPostExtrapolationCount());
            return lResult + lDv * static_cast<float>(lK < lLimit ? lK : lLimit);
        }
        return lResult;
    }
    return EvaluateIndex(KeyFindAll(pTime, pHint));
}

// A cache of one entry, matched by time alone: a hit does not notice changed keys, and it leaves
// the hint where it was.
double KFCurve::CandidateEvaluate(EkzTime pTime, int* pHint)
{
    if (pTime == mCandidateTime)
        return mCandidateValue;
    const float lValue = Evaluate(pTime, pHint);
    mCandidateTime = pTime;
    mCandidateValue = lValue;
    return lValue;
}

// Slope per second arriving at a time. It searches with KeyFind, so extrapolation plays no part
// and times outside the keys give 0. Exactly on a key, that key's left derivative is returned.
float KFCurve::EvaluateLeftDerivative(EkzTime pTime, int* pHint)
{
    if (mKeyCount <= 1)
        return 0.0f;
    const double lX = KeyFind(pTime, pHint);
    const int lLo = FloorIndex(lX);
    const int lHi = CeilIndex(lX);
    if (lLo < 0)
        return 0.0f;
    if (lLo == lHi)
        return KeyGetLeftDerivative(lLo);
    if (lHi >= mKeyCount)
        return 0.0f;
    const KPriFCurveKey* lLoKey = InternalPriKeyGetPtr(lLo);
    const KPriFCurveKey* lHiKey = InternalPriKeyGetPtr(lHi);
    const int lFlags = lLoKey->mAttr ? lLoKey->mAttr->mFlags : KFCURVE_DEFAULT_ATTR_FLAGS;
    const double lSeconds = (lHiKey->mTime - lLoKey->mTime).GetSecondDouble();
    if (InterpOf(lFlags) == KFCURVE_INTERPOLATION_LINEAR)
        return Slope(lLoKey->mValue, lHiKey->mValue, lSeconds);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return 0.0f;
    const float lDelta = static_cast<float>(lSeconds);
    if (lDelta == 0.0f)
        return 0.0f;
    const float lU = static_cast<float>(lX - lLo);
    const float lV0 = lLoKey->mValue;
    const float lV3 = lHiKey->mValue;
    if (!(lFlags & KFCURVE_WEIGHTED_ALL))
    {
        const float lP1 = lV0 + KeyGetRightDerivative(lLo) * lDelta / 3.0f;
        const float lP2 = lV3 - KeyGetLeftDerivative(lHi) * lDelta / 3.0f;
        // The derivative of the cubic is a quadratic Bezier over the differences of its control
        // points, times 3, and dividing by the length makes it per second. Values 0 and 1 with
        // flat slopes over 2 s give 3 * 0.5 / 2 = 0.75 at the middle.
        const float lD0 = lP1 - lV0;
        const float lD1 = lP2 - lP1;
        const float lD2 = lV3 - lP2;
        const float lD01 = (1.0f - lU) * lD0 + lU * lD1;
        const float lD12 = (1.0f - lU) * lD1 + lU * lD2;
        const float lD = (1.0f - lU) * lD01 + lU * lD12;
        return 3.0f * lD / lDelta;
    }
    const KFCurveTangeantInfo lRight = KeyGetRightDerivativeInfo(lLo);
    const KFCurveTangeantInfo lLeft = KeyGetLeftDerivativeInfo(lHi);
    const float lRw = lRight.mWeight;
    const float lLw = lLeft.mWeight;
    const float lP1 = lV0 + lRight.mDerivative * lRw * lDelta;
    const float lP2 = lV3 - lLeft.mDerivative * lLw * lDelta;
    // Both time and value now depend on the parameter, so the slope is the ratio of their
    // derivatives. De Casteljau is run on each as far as its last two points, whose differences
    // are proportional to those derivatives; the common factor 3 cancels.
    const float lE = 1.0f - rtsec(CubicWarp, 0.0f, 1.0f, lU, lRw, lLw);
    const float lV01 = Lerp(lV0, lP1, lE);
    const float lV12 = Lerp(lP1, lP2, lE);
    const float lV23 = Lerp(lP2, lV3, lE);
    const float lX01 = Lerp(0.0f, lRw, lE);
    const float lX12 = Lerp(lRw, 1.0f - lLw, lE);
    const float lX23 = Lerp(1.0f - lLw, 1.0f, lE);
    const float lV012 = Lerp(lV01, lV12, lE);
    const float lV123 = Lerp(lV12, lV23, lE);
    const float lX012 = Lerp(lX01, lX12, lE);
    const float lX123 = Lerp(lX12, lX23, lE);
    const float lDenominator = (lX123 - lX012) * lDelta;
    // A handle of no length in time: the slope of the key at that end.
    if (lDenominator == 0.0f)
        return lE < 0.5f ? lRight.mDerivative : lLeft.mDerivative;
    return (lV123 - lV012) / lDenominator;
}

// Differs from the left derivative only on a key, where the right side is read. Inside a segment
// both sides agree, so the work is passed on with the same hint, which the first search has
// already placed nearby.
float KFCurve::EvaluateRightDerivative(EkzTime pTime, int* pHint)
{
    if (mKeyCount <= 1)
        return 0.0f;
    const double lX = KeyFind(pTime, pHint);
    const int lHi = CeilIndex(lX);
    if (lHi >= mKeyCount)
        return 0.0f;
    const int lLo = FloorIndex(lX);
    if (lLo == lHi)
        return KeyGetRightDerivative(lHi);
    if (lLo >= 0)
        return EvaluateLeftDerivative(pTime, pHint);
    return 0.0f;
}

// Finds where the slope is zero strictly between key pIndex and the next, returning 0, 1 or 2 with
// the earlier time first. The segment is treated as an unweighted cubic, without looking at its
// interpolation flags. Output times that are not found stay untouched.
int KFCurve::FindPeaks(int pIndex, EkzTime& pTime1, EkzTime& pTime2) const
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return 0;
    const EkzTime lT0 = KeyGetTime(pIndex);
    const EkzTime lT3 = KeyGetTime(pIndex + 1);
    const double lStart = lT0.GetSecondDouble();
    const float lDelta = static_cast<float>(lT3.GetSecondDouble() - lStart);
    const float lP0 = KeyGetValue(pIndex);
    const float lP3 = KeyGetValue(pIndex + 1);
    const float lP1 = lP0 + KeyGetRightDerivative(pIndex) * lDelta / 3.0f;
    const float lP2 = lP3 - KeyGetLeftDerivative(pIndex + 1) * lDelta / 3.0f;
    // Coefficients of the slope A*u^2 + B*u + C, for u from 0 to 1. With values 0 and 0 over 1 s
    // and slopes 3 and -3, both inner control points are 1, so A = 0, B = -6, C = 3 and the peak
    // is at u = 0.5.
    const double lA = 3.0 * lP3 - 9.0 * lP2 + 9.0 * lP1 - 3.0 * lP0;
    const double lB = 6.0 * lP2 - 12.0 * lP1 + 6.0 * lP0;
    const double lC = 3.0 * lP1 - 3.0 * lP0;
    double lRoots[2];
    int lRootCount = 0;
    if (lA == 0.0)
    {
        // The derivative is linear: one extreme where it crosses zero, none when it is constant.
        if (lB != 0.0)
            lRoots[lRootCount++] = -lC / lB;
    }
    else
    {
        const double lD = lB * lB - 4.0 * lA * lC;
        if (lD < 0.0)
            return 0;
        if (lD > 0.0)
        {
            const double lSqrt = std::sqrt(lD);
            double lU1 = (-lB + lSqrt) / (2.0 * lA);
            double lU2 = (-lB - lSqrt) / (2.0 * lA);
            // The sign of lA decides which root is smaller, so they are sorted to keep the times
            // in order.
            if (lU2 < lU1)
                std::swap(lU1, lU2);
            lRoots[lRootCount++] = lU1;
            lRoots[lRootCount++] = lU2;
        }
        else
            lRoots[lRootCount++] = -lB / (2.0 * lA);
    }
    int lFound = 0;
    for (int r = 0; r < lRootCount; ++r)
    {
        if (!std::isfinite(lRoots[r]))
            continue;
        EkzTime lTime;
        lTime.SetSecondDouble(lStart + lRoots[r] * lDelta);
        // Tested on the converted time, so a root that lands on a key's own tick is not counted.
        if (!(lTime > lT0 && lTime < lT3))
            continue;
        if (lFound == 0)
            pTime1 = lTime;
        else
            pTime2 = lTime;
        ++lFound;
    }
    return lFound;
}

int KFCurve::FindPeaks(int pIndex, float& pValue1, float& pValue2)
{
    EkzTime lTime1;
    EkzTime lTime2;
    return FindPeaks(pIndex, lTime1, pValue1, lTime2, pValue2);
}

// Times come from the const overload and values from Evaluate, which with a null hint moves the
// curve's stored search position. A value is written only if its peak was found.
int KFCurve::FindPeaks(int pIndex, EkzTime& pTime1, float& pValue1, EkzTime& pTime2, float& pValue2)
{
    const int lFound = FindPeaks(pIndex, pTime1, pTime2);
    if (lFound >= 1)
        pValue1 = Evaluate(pTime1, nullptr);
    if (lFound == 2)
        pValue2 = Evaluate(pTime2, nullptr);
    return lFound;
}

int KFCurve::KeyGetCountAll() const
{
    const EkzUInt32 lCount = static_cast<EkzUInt32>(mKeyCount);
    const EkzUInt32 lRepeats =
        static_cast<EkzUInt32>(GetPreExtrapolationCount()) + static_cast<EkzUInt32>(GetPostExtrapolationCount());
    // Adjacent repeats share an end key, so each adds one key fewer than the curve has: 4 keys
    // with one repeat before and two after make 4 + 3 * 3 = 13. The arithmetic is unsigned, so
    // large counts wrap around.
    return static_cast<int>(lCount + lRepeats * (lCount - 1u));
}

// Maps an index over the keys and their repeats to a real key. pRegion tells where it fell: 0
// below the range, 1 in the repeats before, 2 in the keys, 3 in the repeats after, 4 beyond. With
// 4 keys and one repetition on each side, indices 0 to 2 are before, 3 to 6 are the keys and 7 to
// 9 are after; index 7 maps to key 1.
int KFCurve::MapIndexAll(int pIndex, int& pRegion) const
{
    const EkzInt64 lN = mKeyCount;
    const EkzInt64 lD = lN - 1;
    const EkzInt64 lPre = static_cast<unsigned>(GetPreExtrapolationCount());
    const EkzInt64 lPost = static_cast<unsigned>(GetPostExtrapolationCount());
    const EkzInt64 lE = lPre * lD;
    const EkzInt64 j = pIndex;
    if (j < 0)
    {
        pRegion = 0;
        return 0;
    }
    // This can only hold when lD is positive, so the remainders below never divide by zero. The
    // region after the keys needs its own test for that.
    if (j < lE)
    {
        pRegion = 1;
        switch (GetPreExtrapolation())
        {
        case KFCURVE_EXTRAPOLATION_CONSTANT:
            return 0;
        case KFCURVE_EXTRAPOLATION_REPETITION:
        case KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION:
            return static_cast<int>(j % lD);
        case KFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
            return static_cast<int>((lPre % 2) ? lD - j % lD : j % lD);
        default:
            return pIndex;
        }
    }
    if (j < lN + lE)
    {
        pRegion = 2;
        return static_cast<int>(j - lE);
    }
    if (lD > 0 && j < lN + lE + lPost * lD)
    {
        pRegion = 3;
        const EkzInt64 lG = j - lE + lN - 1;
        const EkzInt64 lR = lG % lD;
        switch (GetPostExtrapolation())
        {
        case KFCURVE_EXTRAPOLATION_CONSTANT:
            return static_cast<int>(lD);
        case KFCURVE_EXTRAPOLATION_REPETITION:
        case KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION:
            return static_cast<int>(lR);
        case KFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
            return static_cast<int>(((lPost - (lN + lR - lE - 1) / lD) % 2) == 0 ? lD - lR : lR);
        default:
            return pIndex;
        }
    }
    pRegion = 4;
    return static_cast<int>(lD);
}

// Reports the spacing between neighbouring keys. Keys at ticks 0, 10 and 25 give an average of 12,
// since the division drops the fraction, a shortest of 10 and a longest of 15. With fewer than two
// keys the average and shortest are infinite and the longest is 0.
void KFCurve::KeyGetPeriods(EkzTime& pAverage, EkzTime& pShortest, EkzTime& pLongest) const
{
    pShortest = EKZSDK_TIME_INFINITE;
    pLongest = EkzTime(0);
    EkzTime lSum(0);
    for (int i = 1; i < mKeyCount; ++i)
    {
        const EkzTime lInterval = KeyGetTime(i) - KeyGetTime(i - 1);
        lSum += lInterval;
        if (lInterval < pShortest)
            pShortest = lInterval;
        if (lInterval > pLongest)
            pLongest = lInterval;
    }
    if (mKeyCount >= 2)
        pAverage = EkzTime(lSum.Get() / (mKeyCount - 1));
    else
        pAverage = EKZSDK_TIME_INFINITE;
}

// Returns 2 when the keys are evenly spaced to within one tick of the first interval, 1 when they
// are not or there are fewer than two, and 0 when the interpolation rules it out. The outputs are
// filled along the way, so they may be set even when 0 is returned; pPeriod needs two keys.
int KFCurve::GuessWasData(EkzTime* pStart, EkzTime* pPeriod) const
{
    if (mKeyCount <= 0)
        return 1;
    int lResult = mKeyCount > 1 ? 2 : 1;
    if (pStart)
        *pStart = KeyGetTime(0);
    EkzTime lReference(0);
    for (int i = 1; i < mKeyCount; ++i)
    {
        const EkzTime lInterval = KeyGetTime(i) - KeyGetTime(i - 1);
        if (i == 1)
        {
            lReference = lInterval;
            if (pPeriod)
                *pPeriod = lInterval;
        }
        else if (lInterval < lReference - EkzTime(1) || lInterval > lReference + EkzTime(1))
            lResult = 1;
        const int lFlags = KeyFlagsOf(i);
        const int lInterp = InterpOf(lFlags);
        // A key may not bring in interpolation bits that the previous key lacks, and cubic keys
        // must have the plain automatic tangent mode. Uneven spacing does not end the loop,
        // because a later key can still turn the answer into 0.
        if ((lInterp & ~InterpOf(KeyFlagsOf(i - 1))) != 0 ||
            (lInterp == KFCURVE_INTERPOLATION_CUBIC &&
             (lFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_TCB | KFCURVE_TANGEANT_USER)) !=
                 KFCURVE_TANGEANT_AUTO))
            return 0;
    }
    return lResult;
}

// One automatic cubic key whose first two data values are exactly zero is enough for true. The
// first key is not examined, so a curve with fewer than two keys gives false.
bool KFCurve::NormalsSeemsToComeFromAPlot() const
{
    for (int i = 1; i < mKeyCount; ++i)
    {
        const KPriFCurveKeyAttr& lAttr = AttrOf(i);
        if (InterpOf(lAttr.mFlags) == KFCURVE_INTERPOLATION_CUBIC &&
            ModeOf(lAttr.mFlags) == KFCURVE_TANGEANT_AUTO && lAttr.mData[0] == 0.0f && lAttr.mData[1] == 0.0f)
            return true;
    }
    return false;
}
