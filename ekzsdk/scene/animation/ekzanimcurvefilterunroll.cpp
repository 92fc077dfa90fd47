// The Euler unroll filter, and the splices that hand rebuilt rotation curves back.
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/internal/ekzanimcurvefiltertemp.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvefilter.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
const char* const kNotAnimated = "At least one of the 3 channels should have one or more animation keys";
const char* const kNotEuler = "Not an Euler rotation node";
const char* const kNotThree = "Number of animation curves is not 3";
const char* const kMissing = "Not enough animation curves found";
const char* const kNoKeys = "No keys";
const char* const kNoKeyToFilter = "No key to be filtered";

EkzVector4 Values(KFCurve* const* pCurves, EkzTime pTime)
{
    return EkzVector4(pCurves[0]->Evaluate(pTime), pCurves[1]->Evaluate(pTime), pCurves[2]->Evaluate(pTime), 0.0);
}

// The fractional index truncated toward zero; a time the search cannot place gives -1.
int TruncatedIndex(EkzAnimCurve& pCurve, EkzTime pTime)
{
    const double lIndex = pCurve.KeyFind(pTime);
    if (!std::isfinite(lIndex))
        return -1;
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined. An index of 2.5, between keys 2 and 3, gives 2.
    return static_cast<int>(std::max(-1.0, std::min(2147483647.0, lIndex)));
}

// A user or break tangent of a cubic key becomes an automatic one with flat slopes.
void ForceAuto(EkzAnimCurve& pCurve, int pKey)
{
    if (pCurve.KeyGetInterpolation(pKey) != EkzAnimCurveDef::eInterpolationCubic)
        return;
    // Masking the break bit lets plain user tangents and broken user tangents pass the same test;
    // an automatic tangent, broken or not, is left as it is.
    const int lMode = pCurve.KeyGetTangentMode(pKey, false) & ~EkzAnimCurveDef::eTangentGenericBreak;
    if (lMode != EkzAnimCurveDef::eTangentUser)
        return;
    const float lThird = static_cast<float>(EkzAnimCurveDef::sDEFAULT_WEIGHT);
    pCurve.KeySetTangentMode(pKey, static_cast<EkzAnimCurveDef::ETangentMode>(
                                       EkzAnimCurveDef::eTangentAuto | EkzAnimCurveDef::eTangentGenericClampProgressive));
    pCurve.KeySetLeftDerivative(pKey, 0.0f);
    pCurve.KeySetLeftTangentWeight(pKey, lThird, true);
    pCurve.KeySetRightDerivative(pKey, 0.0f);
    pCurve.KeySetRightTangentWeight(pKey, lThird, true);
}
} // namespace

// Returns the number of all curves found, even beyond pRoom, so that a caller can tell too many
// from enough: four curves with room for three fill three entries and return 4. Entries past the
// count are not written.
int EkzFirstChannelCurves(EkzAnimCurveNode& pNode, EkzAnimCurve** pCurves, int pRoom)
{
    int lCount = 0;
    const unsigned int lChannels = pNode.GetChannelsCount();
    for (unsigned int c = 0; c < lChannels; ++c)
        if (EkzAnimCurve* lCurve = pNode.GetCurve(c))
        {
            if (lCount < pRoom)
                pCurves[lCount] = lCurve;
            ++lCount;
        }
    return lCount;
}

void EkzSpliceEulerCurves(KFCurve* const* pTarget, KFCurve* const* pSource, EkzTime pStart, EkzTime pStop,
                          EkzEuler::EOrder pOrder)
{
    EkzRotationOrder lOrder(pOrder);
    // All four samples are taken before the splice, which overwrites the target curves.
    EkzVector4 lGStart = Values(pTarget, pStart);
    EkzVector4 lGStop = Values(pTarget, pStop);
    EkzVector4 lWStart = Values(pSource, pStart);
    EkzVector4 lWStop = Values(pSource, pStop);
    double lStartIndex = -1.0;
    for (int i = 0; i < 3; ++i)
        lStartIndex = std::max(lStartIndex, pTarget[i]->KeyFind(pStart));
    EkzVector4 lOffStart(0.0, 0.0, 0.0, 0.0);
    bool lFlippedStart = false;
    // Only a target with a key before pStart has something to connect to. The source's end value
    // is then moved as the splice will move it, so that the stop offset is measured from the final
    // angles. A flipped y is subtracted from its offset: with an offset of 180, 30 becomes 150.
    if (lStartIndex > 0.0)
    {
        lFlippedStart = EkzAnimCurveFilter::GetContinuousOffset(lOrder, lOffStart, lWStart, lGStart);
        lWStop[0] += lOffStart[0];
        lWStop[2] += lOffStart[2];
        lWStop[1] = lFlippedStart ? lOffStart[1] - lWStop[1] : lWStop[1] + lOffStart[1];
    }
    EkzVector4 lOffStop(0.0, 0.0, 0.0, 0.0);
    // The roles are swapped against the start: there the source is fitted to the target, here the
    // target's value at pStop is fitted to the shifted source, so the rest of the curve continues
    // from the inserted part.
    const bool lFlippedStop = EkzAnimCurveFilter::GetContinuousOffset(lOrder, lOffStop, lGStop, lWStop);
    // Only y carries the flip flags, since the other form of an XYZ rotation (x, y, z) is (x +
    // 180, 180 - y, z + 180): x and z need a plain offset, y a change of sign as well.
    for (int i = 0; i < 3; ++i)
        pTarget[i]->ReplaceForEulerXYZ(pSource[i], pStart, pStop, static_cast<float>(lOffStart[i]),
                                       static_cast<float>(lOffStop[i]), i == 1 && lFlippedStart,
                                       i == 1 && lFlippedStop, false, true, EkzTime(0));
}

void EkzSpliceCurves(KFCurve* const* pTarget, KFCurve* const* pSource, int pCount, EkzTime pStart, EkzTime pStop)
{
    for (int i = 0; i < pCount; ++i)
        pTarget[i]->Replace(pSource[i], pStart, pStop, false, true, EkzTime(0));
}

EkzAnimCurveFilterUnroll::EkzAnimCurveFilterUnroll()
{
    Reset();
}

const char* EkzAnimCurveFilterUnroll::GetName() const
{
    return "Unroll Filter";
}

void EkzAnimCurveFilterUnroll::Reset()
{
    EkzAnimCurveFilter::Reset();
    // Both defaults come from engine-wide settings as they stand at the time of this call.
    mQualityTolerance = KFCURVE_GetRotationFilterUnrollQuality();
    mTestForPath = KFCURVE_GetRotationFilterUnrollTestForPath();
    mForceAutoTangents = false;
    mRotationOrder = EkzEuler::eOrderXYZ;
    mOrderGiven = false;
    mLayerType = 0;
}

// The flag makes a given order win over the node's own, even when it equals the default XYZ; it
// holds until Reset.
void EkzAnimCurveFilterUnroll::SetRotationOrder(EkzEuler::EOrder pOrder)
{
    mRotationOrder = pOrder;
    mOrderGiven = true;
}

double EkzAnimCurveFilterUnroll::InterpolationQualityFactor(EkzVector4& pA, EkzVector4& pB)
{
    // The engine's filter measures the same; its rotation order plays no part.
    KFCurveFilterUnroll lEngine;
    return lEngine.InterpolationQualityFactor(pA, pB);
}

// Stores the layer type, which later selects the splice in the curve array form of Apply. With
// pTakeOrder the node's rotation order is taken too, unless one was given; NeedApply passes false,
// so asking does not change the order. Since mOrderGiven stays false, the next node brings its own
// order.
bool EkzAnimCurveFilterUnroll::ReadLayerType(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus, bool pTakeOrder)
{
    Clear(pStatus);
    if (!pCurveNode.IsAnimated())
        return Fail(pStatus, kNotAnimated);
    KFCurveNode* lMirror = pCurveNode.GetKFCurveNode(false);
    if (!lMirror)
        return false;
    mLayerType = lMirror->GetLayerType();
    if (pTakeOrder && mLayerType == KFCL_EULER_XYZ && !mOrderGiven)
        mRotationOrder = lMirror->GetRotationOrder();
    // Everything needed from the mirror is read before it is released.
    pCurveNode.ReleaseKFCurveNode();
    return true;
}

bool EkzAnimCurveFilterUnroll::NeedApply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus)
{
    if (!ReadLayerType(pCurveNode, pStatus, false))
        return false;
    if (mLayerType != KFCL_EULER_XYZ)
        return Fail(pStatus, kNotEuler);
    EkzAnimCurve* lCurves[3];
    return EkzFirstChannelCurves(pCurveNode, lCurves, 3) == 3 ? true : Fail(pStatus, kNotThree);
}

// Only the count is looked at, not the pointers; a wrong count sets the failure code without a
// message.
bool EkzAnimCurveFilterUnroll::NeedApply(EkzAnimCurve**, int pCount, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (pCount == 3)
        return true;
    if (pStatus)
        pStatus->SetCode(EkzStatus::eFailure);
    return false;
}

bool EkzAnimCurveFilterUnroll::Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus)
{
    if (!ReadLayerType(pCurveNode, pStatus, true))
        return false;
    if (mLayerType != KFCL_EULER_XYZ)
        return Fail(pStatus, kNotEuler);
    EkzAnimCurve* lCurves[3];
    if (EkzFirstChannelCurves(pCurveNode, lCurves, 3) != 3)
        return Fail(pStatus, kNotThree);
    return Apply(lCurves, 3, nullptr);
}

// Unrolls copies of the three curves and splices them back at the end, so a refusal on the way
// leaves the caller's curves unchanged. The order and layer type are those left by the last node,
// SetRotationOrder or Reset.
bool EkzAnimCurveFilterUnroll::Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus)
{
    Clear(pStatus);
    if (pCount != 3)
        return Fail(pStatus, kNotThree);
    if (!pCurve || !pCurve[0] || !pCurve[1] || !pCurve[2])
        return Fail(pStatus, kMissing);
    KFCurve* lTarget[3];
    EkzTime lMin = EKZSDK_TIME_INFINITE;
    EkzTime lMax = EKZSDK_TIME_MINUS_INFINITE;
    for (int i = 0; i < 3; ++i)
    {
        if (!(lTarget[i] = pCurve[i]->GetKFCurve()))
            return Fail(pStatus, kMissing);
        const int lKeys = pCurve[i]->KeyGetCount();
        if (lKeys <= 0)
            continue;
        lMin = std::min(lMin, pCurve[i]->KeyGetTime(0));
        lMax = std::max(lMax, pCurve[i]->KeyGetTime(lKeys - 1));
    }
    // Still at its initial value when none of the three curves has a key; one or two empty curves
    // are accepted.
    if (lMin == EKZSDK_TIME_INFINITE)
        return Fail(pStatus, kNoKeys);
    lMin = std::max(lMin, mStart);
    lMax = std::min(lMax, mStop);

    std::unique_ptr<EkzFilterTempCurve> lTemp[3];
    EkzAnimCurve* lWork[3];
    KFCurve* lSource[3];
    for (int i = 0; i < 3; ++i)
    {
        // lTemp owns the copies, and lSource points into them, so they must live until the splice
        // is done.
        lTemp[i].reset(new EkzFilterTempCurve(*pCurve[i], true));
        lWork[i] = lTemp[i]->Get();
        if (!lWork[i] || !(lSource[i] = lWork[i]->GetKFCurve()))
            return Fail(pStatus, kNoKeyToFilter);
    }
    EkzAnimCurveFilterKeySync lSync;
    lSync.SetStartTime(mStart);
    lSync.SetStopTime(mStop);
    // The loop below reads one rotation from the same index on all three curves, which needs keys
    // at the same times.
    if (lSync.NeedApply(lWork, 3))
        lSync.Apply(lWork, 3);

    const int lStart = TruncatedIndex(*lWork[0], lMin);
    int lStop = TruncatedIndex(*lWork[0], lMax);
    if (lStart == -1)
        return Fail(pStatus, kNoKeyToFilter);
    // Keys are read by index on every curve: only indices they all hold.
    for (int i = 0; i < 3; ++i)
        lStop = std::min(lStop, lWork[i]->KeyGetCount() - 1);

    EkzRotationOrder lOrder(mRotationOrder);
    EkzVector4 lPrev(0.0, 0.0, 0.0, 0.0);
    // A span that begins after the first key takes that key's own angles as the reference, so
    // unrolling starts from where the curve already is; otherwise the reference is zero.
    if (lStart > 0 && lStart <= lStop)
        lPrev = EkzVector4(lWork[0]->KeyGetValue(lStart), lWork[1]->KeyGetValue(lStart),
                           lWork[2]->KeyGetValue(lStart), 1.0);
    for (int k = lStart; k <= lStop; ++k)
    {
        const EkzVector4 lCur(lWork[0]->KeyGetValue(k), lWork[1]->KeyGetValue(k), lWork[2]->KeyGetValue(k), 0.0);
        EkzVector4 lOut;
        // V2VRef gives an equivalent rotation close to lPrev: after an x of 170, a key at -170
        // becomes 190, a step of 20 instead of 340. The result is true when the flipped form was
        // used.
        const bool lFlipped = lOrder.V2VRef(lOut, lCur, lPrev);
        for (int i = 0; i < 3; ++i)
            lWork[i]->KeySetValue(k, static_cast<float>(lOut[i]));
        if (mForceAutoTangents && lFlipped)
            for (int i = 0; i < 3; ++i)
                ForceAuto(*lWork[i], k);
        // With the path test on, a key whose factor is below the tolerance does not become the
        // reference, and the next key is compared with the older one. With a tolerance of 0.25, a
        // factor of 0.1 keeps lPrev and 0.6 moves it on.
        if (!mTestForPath || !(InterpolationQualityFactor(lPrev, lOut) < mQualityTolerance))
            lPrev = lOut;
    }
    // A single key has no neighbour to unroll against; the copies are dropped and the caller's
    // curves stay as they were.
    if (lStart == lStop)
        return true;
    if (mLayerType == KFCL_EULER_XYZ)
        EkzSpliceEulerCurves(lTarget, lSource, mStart, mStop, mRotationOrder);
    else
        EkzSpliceCurves(lTarget, lSource, 3, mStart, mStop);
    return true;
}
