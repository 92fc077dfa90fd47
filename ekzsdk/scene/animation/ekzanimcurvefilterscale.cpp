// The value and time filters: scale, scale compensation, and time shift and scale.
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/animation/internal/ekzanimcurvefiltertemp.h"

#include <cmath>
#include <vector>

namespace
{
const char* const kScaleRefused = "FilterScale, No key were changed by filter";
const char* const kTwoCurves = "This filter only works on 2 curves";
const char* const kNoKeyChanged = "No key were changed by filter";
const double kSecond = 141120000.0;

// A factor of 1 changes nothing and a factor of 0 would flatten the curve, so both are refused;
// negative factors pass.
bool ScaleChanges(double pScale)
{
    return pScale != 0.0 && pScale != 1.0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Scale

EkzAnimCurveFilterScale::EkzAnimCurveFilterScale() : mScale(1.0) {}

const char* EkzAnimCurveFilterScale::GetName() const
{
    return "Filter Scale";
}

void EkzAnimCurveFilterScale::Reset()
{
    EkzAnimCurveFilter::Reset();
    mScale = 1.0;
}

// Scales the keys from GetStartKey to GetStopKey, both included. A refused factor fails even for
// an empty curve, because it is tested first; with a valid factor an empty curve is a success with
// nothing done.
bool EkzAnimCurveFilterScale::Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (!ScaleChanges(mScale))
        return Fail(pStatus, kScaleRefused);
    if (pCurve.KeyGetCount() <= 0)
        return true;
    const int lFirst = GetStartKey(pCurve);
    const int lLast = GetStopKey(pCurve);
    const float lScale = static_cast<float>(mScale);
    for (int i = lFirst; i <= lLast; ++i)
    {
        pCurve.KeyMultValue(i, lScale);
        // A negative factor mirrors the curve, so a rising slope must fall. The sign is turned
        // here for cubic keys with a user or automatic tangent: with a factor of -2, a value of 5
        // becomes -10 and a slope read as 3 is written back as -3.
        if (mScale >= 0.0 || pCurve.KeyGetInterpolation(i) != EkzAnimCurveDef::eInterpolationCubic)
            continue;
        const int lMode = pCurve.KeyGetTangentMode(i);
        if (!(lMode & EkzAnimCurveDef::eTangentUser) && !(lMode & EkzAnimCurveDef::eTangentAuto))
            continue;
        const float lRight = pCurve.KeyGetRightDerivative(i);
        const float lLeft = pCurve.KeyGetLeftDerivative(i);
        pCurve.KeySetRightDerivative(i, -lRight);
        pCurve.KeySetLeftDerivative(i, -lLeft);
    }
    return true;
}

// Static values are scaled as the doubles they are; a refused factor touches none of them.
bool EkzAnimCurveFilterScale::Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (!ScaleChanges(mScale))
        return Fail(pStatus, kScaleRefused);
    bool lResult = true;
    const unsigned int lChannels = pCurveNode.GetChannelsCount();
    for (unsigned int c = 0; c < lChannels; ++c)
    {
        if (pCurveNode.GetChannel(c).IsValid())
            pCurveNode.SetChannelValue<double>(c, pCurveNode.GetChannelValue<double>(c, 0.0) * mScale);
        // The call stands left of && so that a failure in one channel does not keep the later ones
        // from being scaled.
        if (EkzAnimCurve* lCurve = pCurveNode.GetCurve(c))
            lResult = Apply(*lCurve, pStatus) && lResult;
    }
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Scale compensation

EkzAnimCurveFilterScaleCompensate::EkzAnimCurveFilterScaleCompensate() = default;

const char* EkzAnimCurveFilterScaleCompensate::GetName() const
{
    return "ScaleCompensate";
}

bool EkzAnimCurveFilterScaleCompensate::Apply(EkzAnimCurve&, EkzStatus* pStatus)
{
    return Fail(pStatus, kTwoCurves);
}

// Divides the child curve pCurve[0] by the parent curve pCurve[1] at pRate samples per second, so
// that the result times the parent gives the child's former values. Only the child is written; a
// child without keys is left alone and counts as success.
bool EkzAnimCurveFilterScaleCompensate::ApplyAtRate(EkzAnimCurve** pCurve, int pCount, double pRate,
                                                    EkzStatus* pStatus)
{
    Clear(pStatus);
    if (pCount != 2)
        return Fail(pStatus, kTwoCurves);
    if (!CheckArray(pCurve, pCount, pStatus))
        return false;
    // A period below one time unit would become zero, and the period is a divisor further down. A
    // rate of 30 gives 141120000 / 30 = 4704000 units.
    if (!std::isfinite(pRate) || pRate <= 0.0 || kSecond / pRate < 1.0)
        return Fail(pStatus, "Bad period");
    EkzAnimCurve& lChild = *pCurve[0];
    EkzAnimCurve& lParent = *pCurve[1];
    const int lChildKeys = lChild.KeyGetCount();
    const int lParentKeys = lParent.KeyGetCount();
    if (lChildKeys <= 0)
        return true;
    EkzTime lStart = lChild.KeyGetTime(0);
    EkzTime lStop = lChild.KeyGetTime(lChildKeys - 1);
    if (lParentKeys > 0)
    {
        lStart = std::min(lStart, lParent.KeyGetTime(0));
        lStop = std::max(lStop, lParent.KeyGetTime(lParentKeys - 1));
    }
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / pRate);
    if (lPeriod.Get() < 1)
        return Fail(pStatus, "Bad period");
    // Both ends move onto the grid of whole periods through time zero. The division truncates
    // toward zero: with a period of 10, a start of 27 becomes 20 and a stop of 58 becomes 50.
    lStart = EkzTime((lStart.Get() / lPeriod.Get()) * lPeriod.Get());
    lStop = EkzTime((lStop.Get() / lPeriod.Get()) * lPeriod.Get());
    // Resample rewrites the keys of lChild, so the copy stays the source of the old values, here
    // and in the loop.
    EkzFilterTempCurve lCopy(lChild, true);
    if (!lCopy.Get())
        return Fail(pStatus, kNoKeyChanged);
    EkzAnimUtilities::Resample(*lCopy.Get(), lChild, lStart, lStop, lPeriod, false);
    const int lKeys = lChild.KeyGetCount();
    int lCopyHint = -1;
    int lParentHint = -1;
    lChild.KeyModifyBegin();
    for (int i = 0; i < lKeys; ++i)
    {
        const EkzTime lTime = lChild.KeyGetTime(i);
        const float lValue = lCopy.Get()->Evaluate(lTime, &lCopyHint);
        const float lScale = lParent.Evaluate(lTime, &lParentHint);
        // Near zero the quotient is capped at a factor of 1000000 with the parent's sign, and near
        // 1 the resampled value is kept. A child of 2 gives 4 under a parent of 0.5, and 2000000
        // under a parent of 0.
        if (std::fabs(lScale) <= 1e-06f)
            lChild.KeySetValue(i, lScale < 0.0f ? -1000000.0f * lValue : 1000000.0f * lValue);
        else if (std::fabs(lScale - 1.0f) > 1e-06f)
            lChild.KeySetValue(i, lValue * (1.0f / lScale));
    }
    lChild.KeyModifyEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Time shift and scale

EkzAnimCurveFilterTSS::EkzAnimCurveFilterTSS() : mShift(0), mScale(1.0) {}

const char* EkzAnimCurveFilterTSS::GetName() const
{
    return "TimeShiftAndScaleFilter";
}

void EkzAnimCurveFilterTSS::Reset()
{
    mShift = EkzTime(0);
    mScale = 1.0;
}

bool EkzAnimCurveFilterTSS::Apply(EkzAnimStack* pAnimStack, EkzStatus*)
{
    return EkzAnimCurveFilter::Apply(pAnimStack, nullptr);
}

bool EkzAnimCurveFilterTSS::Apply(EkzObject* pObj, EkzAnimStack* pAnimStack, EkzStatus*)
{
    return EkzAnimCurveFilter::Apply(pObj, pAnimStack, nullptr);
}

bool EkzAnimCurveFilterTSS::Apply(EkzAnimCurveNode& pCurveNode, EkzStatus*)
{
    return EkzAnimCurveFilter::Apply(pCurveNode, nullptr);
}

bool EkzAnimCurveFilterTSS::Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus*)
{
    return EkzAnimCurveFilter::Apply(pCurve, pCount, nullptr);
}

// Every new time is worked out first: a key pushed out of the range of times, or onto the time
// of the key before it, refuses the whole curve rather than wrapping or reordering it.
bool EkzAnimCurveFilterTSS::Apply(EkzAnimCurve& pCurve, EkzStatus* pStatus)
{
    Clear(pStatus);
    // A zero, negative or NaN scale counts as no scale, so only the shift is applied; without a
    // shift either, the call is refused.
    const bool lScales = mScale > 0.0 && mScale != 1.0;
    if (!lScales && mShift.Get() == 0)
        return Fail(pStatus, kNoKeyChanged);
    const int lCount = pCurve.KeyGetCount();
    if (lCount <= 0)
        return Fail(pStatus, "No key to be filtered");
    const __int128 lLimit = EKZSDK_TIME_INFINITE.Get();
    std::vector<EkzLongLong> lTimes(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i)
    {
        // The shift comes before the scale: with a shift of 1 s and a scale of 2, a key at 1 s
        // goes to 4 s, not 3 s. The 128-bit sum cannot overflow, so the limit test sees the true
        // value.
        const __int128 lShifted = static_cast<__int128>(pCurve.KeyGetTime(i).Get()) + mShift.Get();
        if (lShifted > lLimit || lShifted < -lLimit)
            return Fail(pStatus, kNoKeyChanged);
        EkzTime lTime(static_cast<EkzLongLong>(lShifted));
        if (lScales)
        {
            const double lSeconds = lTime.GetSecondDouble() * mScale;
            // The size is tested in 64-bit time units before the conversion; the negated
            // comparison refuses NaN too.
            if (!(std::fabs(lSeconds * kSecond) < 9.2233720368547748e18))
                return Fail(pStatus, kNoKeyChanged);
            lTime.SetSecondDouble(lSeconds);
        }
        // Scaling down can round two close keys to the same time.
        if (i > 0 && lTime.Get() <= lTimes[i - 1])
            return Fail(pStatus, kNoKeyChanged);
        lTimes[i] = lTime.Get();
    }
    // During the loop a moved key can lie past the old time of the next one: with keys at 0 and 10
    // and a shift of 20, the first is at 20 while the second is still at 10. The order holds again
    // before KeyModifyEnd.
    pCurve.KeyModifyBegin();
    for (int i = 0; i < lCount; ++i)
        pCurve.KeySetTime(i, EkzTime(lTimes[i]));
    pCurve.KeyModifyEnd();
    return true;
}
