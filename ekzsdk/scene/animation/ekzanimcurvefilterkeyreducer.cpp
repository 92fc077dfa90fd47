// The key reducer: a cubic refit of a curve within a precision.
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/internal/ekzanimcurvefiltertemp.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveutils.h"

#include <cmath>
#include <vector>

namespace
{
using D = EkzAnimCurveDef;

const char* const kNoKeyChanged = "No key were changed by filter";
// Depth here counts the split ranges still open in Subdivise. Ranges nested deeper than this are
// refined without a progress report.
const int kProgressDepth = 9;
} // namespace

EkzAnimCurveFilterKeyReducer::EkzAnimCurveFilterKeyReducer() : mPrecision(1.0), mSsiCurrentSubdivisionLevel(0), mKeySync(false) {}

const char* EkzAnimCurveFilterKeyReducer::GetName() const
{
    return "Bezier Fit/Key Reducer";
}

// The subdivision level is left alone because KeyReducer zeroes it at the start of each run.
void EkzAnimCurveFilterKeyReducer::Reset()
{
    EkzAnimCurveFilter::Reset();
    mPrecision = 1.0;
    mKeySync = false;
}

bool EkzAnimCurveFilterKeyReducer::Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus)
{
    if (pCount <= 0)
        return false;
    if (!CheckArray(pCurve, pCount, pStatus))
        return false;
    // The result of this pass is dropped and it gets no status, so from here the call can only
    // fail through the key sync.
    EkzAnimCurveFilter::Apply(pCurve, pCount, nullptr);
    if (!mKeySync || pCount < 2)
        return true;
    EkzAnimCurveFilterKeySync lSync;
    lSync.SetStartTime(mStart);
    lSync.SetStopTime(mStop);
    return lSync.Apply(pCurve, pCount, pStatus);
}

bool EkzAnimCurveFilterKeyReducer::Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus)
{
    Clear(pStatus);
    const int lCount = pCurve.KeyGetCount();
    if (lCount < 2)
        return Fail(pStatus, kNoKeyChanged);
    // The filter's span is cut to the keys the curve has: keys from 2 s to 10 s with a span of 0 s
    // to 5 s give 2 s to 5 s.
    const EkzTime lStart = std::max(mStart, pCurve.KeyGetTime(0));
    const EkzTime lStop = std::min(mStop, pCurve.KeyGetTime(lCount - 1));
    if (!(lStart < lStop))
        return Fail(pStatus, "Invalid Time Span. No key were changed by filter");
    EkzFilterTempCurve lFitted(pCurve, false);
    if (!lFitted.Get())
        return false;
    const bool lResult = KeyReducer(pCurve, *lFitted.Get(), lStart, lStop);
    EkzFilterTempCurve lWhole(pCurve, true);
    if (!lWhole.Get())
        return false;
    KFCurve* lTarget = pCurve.GetKFCurve();
    KFCurve* lA = lWhole.Get()->GetKFCurve();
    KFCurve* lB = lFitted.Get()->GetKFCurve();
    if (!lTarget || !lA || !lB)
        return false;
    // The merge comes after every early return, so a call that fails leaves the curve's keys as
    // they were.
    KFCurveUtils::Merge(*lA, *lB, *lTarget);
    return lResult;
}

// Seeds pTCurve with one cubic segment between two source keys, then lets Subdivise add source
// keys where that segment strays too far.
bool EkzAnimCurveFilterKeyReducer::KeyReducer(EkzAnimCurve& pSCurve, EkzAnimCurve& pTCurve, EkzTime pStart,
                                              EkzTime pStop)
{
    mSsiCurrentSubdivisionLevel = 0;
    const int lCount = pSCurve.KeyGetCount();
    if (lCount <= 0)
        return true;
    const double lFirst = pSCurve.KeyFind(pStart);
    const double lLast = pSCurve.KeyFind(pStop);
    // KeyFind gives a fractional index, widened outwards so that the fit begins and ends on source
    // keys: 1.4 and 3.2 among six keys become 1 and 4. NaN falls back to the first or last key.
    const int a = std::isnan(lFirst) ? 0 : std::max(0, std::min(lCount - 1, static_cast<int>(std::floor(lFirst))));
    const int b = std::isnan(lLast) ? lCount - 1 : std::max(0, std::min(lCount - 1, static_cast<int>(std::ceil(lLast))));
    const EkzTime lTimeA = pSCurve.KeyGetTime(a);
    const EkzTime lTimeB = pSCurve.KeyGetTime(b);
    int lIndex = pTCurve.KeyAdd(lTimeA);
    // The last two arguments are the slope leaving a and the slope arriving at b. A segment's
    // arriving slope is stored with its left key, so it is given here and not with the key at b.
    pTCurve.KeySet(lIndex, lTimeA, pSCurve.KeyGetValue(a), D::eInterpolationCubic, D::eTangentUser,
                   pSCurve.KeyGetRightDerivative(a), pSCurve.KeyGetLeftDerivative(b));
    lIndex = pTCurve.KeyAdd(lTimeB);
    pTCurve.KeySet(lIndex, lTimeB, pSCurve.KeyGetValue(b), D::eInterpolationCubic, D::eTangentAuto, 0.0f, 0.0f);
    Subdivise(pSCurve, pTCurve, a, b);
    return true;
}

// Measures the fit at the source keys only, not between them, and returns the largest squared
// difference. Differences of 0.5, 2 and 1 return 4 with pSplit on the second key; a tie keeps the
// earlier key, and a perfect fit leaves pSplit as it came.
double EkzAnimCurveFilterKeyReducer::FindMaxError(EkzAnimCurve& pSCurve, EkzAnimCurve& pTCurve, int pLeft,
                                                  int pRight, int& pSplit)
{
    if (pLeft >= pRight)
        return 0.0;
    float lWorst = 0.0f;
    int lHint = -1;
    for (int i = pLeft; i < pRight; ++i)
    {
        const float lDiff = pTCurve.Evaluate(pSCurve.KeyGetTime(i), &lHint) - pSCurve.KeyGetValue(i);
        const float lError = lDiff * lDiff;
        if (lError > lWorst)
        {
            lWorst = lError;
            pSplit = i;
        }
    }
    return lWorst;
}

// The refinement runs from a stack of ranges rather than by recursion, in the same order: a
// curve that needs every key refines as deep as it has keys.
bool EkzAnimCurveFilterKeyReducer::Subdivise(EkzAnimCurve& pSCurve, EkzAnimCurve& pTCurve, int pLeft, int pRight)
{
    struct Range
    {
        int mFirst;
        int mLast;
        int mSplit;
        // 0: not measured yet; 1: split, with the left part done; 2: the right part done as well.
        int mStage;
    };
    std::vector<Range> lStack;
    lStack.push_back({pLeft, pRight, pLeft, 0});
    bool lRefined = false;
    // Squared because FindMaxError returns squares: a precision of 0.5 accepts errors up to 0.25.
    const double lLimit = mPrecision * mPrecision;
    while (!lStack.empty())
    {
        Range& lRange = lStack.back();
        if (lRange.mStage == 0)
        {
            if (lRange.mFirst >= lRange.mLast ||
                !(FindMaxError(pSCurve, pTCurve, lRange.mFirst, lRange.mLast, lRange.mSplit) > lLimit))
            {
                lStack.pop_back();
                continue;
            }
            // Only the outermost range is ever alone on the stack, so the result tells whether the
            // whole span needed a split.
            if (lStack.size() == 1)
                lRefined = true;
            ++mSsiCurrentSubdivisionLevel;
            const int m = lRange.mSplit;
            const EkzTime lTime = pSCurve.KeyGetTime(m);
            const float lRight = pSCurve.KeyGetRightDerivative(m);
            const float lLeft = pSCurve.KeyGetLeftDerivative(m);
            const int j = pTCurve.KeyAdd(lTime);
            KFCurve* lRecord = pTCurve.GetKFCurve();
            // The new key cuts the segment that began at j - 1. The slope arriving at that
            // segment's far end must move to the new key, and has to be read before
            // KeySetLeftDerivative replaces it with the slope arriving at j.
            const float lNextLeft = (lRecord && j > 0) ? lRecord->KeyGetDataDouble(j - 1, eNextLeftSlope) : 0.0f;
            pTCurve.KeySet(j, lTime, pSCurve.KeyGetValue(m), D::eInterpolationCubic,
                           lRight == lLeft ? D::eTangentUser : D::eTangentBreak, lRight, lNextLeft);
            if (j > 0)
                pTCurve.KeySetLeftDerivative(j, lLeft);
            // lRange points into lStack and a push may move the storage, so the stage is set and
            // the bound copied first, and lRange is not used after the push.
            lRange.mStage = 1;
            // Neighbouring source keys have nothing between them to add, so such a part is not
            // pushed.
            if (m - lRange.mFirst > 1)
            {
                const int lFirst = lRange.mFirst;
                lStack.push_back({lFirst, m, lFirst, 0});
            }
            continue;
        }
        const int m = lRange.mSplit;
        if (lRange.mStage == 1)
        {
            if (m - lRange.mFirst > 1 && mSsiCurrentSubdivisionLevel <= kProgressDepth)
                UpdateProgressInformation(EkzTime(lRange.mFirst), EkzTime(m));
            lRange.mStage = 2;
            if (lRange.mLast - m > 1)
            {
                const int lLast = lRange.mLast;
                lStack.push_back({m, lLast, m, 0});
            }
            continue;
        }
        if (lRange.mLast - m > 1 && mSsiCurrentSubdivisionLevel <= kProgressDepth)
            UpdateProgressInformation(EkzTime(m), EkzTime(lRange.mLast));
        // Both parts are done; this balances the increment made when the range was split.
        --mSsiCurrentSubdivisionLevel;
        lStack.pop_back();
    }
    return lRefined;
}
