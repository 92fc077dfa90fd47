// The gimbal killer of the public filters.
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/internal/ekzanimcurvefiltertemp.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <cmath>

namespace
{
const char* const kNotAnimated = "Not all channels are animated";
const char* const kNotRotation = "Not a Rotation node";
const char* const kNotEnough = "Not enough animation curves";
// Also the message for key values that are not finite and for a working record that could not be
// created.
const char* const kNoKeys = "No keys";
const char* const kNotSynchronized = "Keys are not synchronized";
// Steps below this many squared degrees, or shorter than 1/1200 s, need no intermediate key.
const double kSmallStep = 75.0;
const double kShortestSpan = 0.0008333333333333334;
// Key slots added each time the working records run full, so that inserting keys does not resize
// the buffers every time.
const int kGrowth = 250;
const int kMaxCurves = 4;

// Looks at the first three components only, even when four curves are handled. A step of 5 degrees
// on each axis gives 75, which is not below kSmallStep and still asks for a key; 5, 5 and 4 give
// 66 and do not.
double SquaredStep(const EkzVector4& pA, const EkzVector4& pB)
{
    double lSum = 0.0;
    for (int i = 0; i < 3; ++i)
        lSum += (pA[i] - pB[i]) * (pA[i] - pB[i]);
    return lSum;
}

// Reads by key index, so the curves must already share their key count. Components from pCount on
// stay 0, and pCount may not exceed 4.
EkzVector4 KeyValues(EkzAnimCurve* const* pCurves, int pCount, int pKey)
{
    EkzVector4 lValues(0.0, 0.0, 0.0, 0.0);
    for (int i = 0; i < pCount; ++i)
        lValues[i] = pCurves[i]->KeyGetValue(pKey);
    return lValues;
}

// The working records, destroyed whatever way the call ends.
struct WorkRecords
{
    // Entries may be null: mCount also counts a record whose creation failed, and the destructor
    // skips it.
    KFCurve* mCurve[kMaxCurves] = {nullptr, nullptr, nullptr, nullptr};
    int mCount = 0;
    ~WorkRecords()
    {
        for (int i = 0; i < mCount; ++i)
            if (mCurve[i])
                mCurve[i]->Destroy();
    }
};

// A cubic key with automatic tangents, flat slopes and the default weights.
bool SetGeneratedKey(KFCurve* pCurve, int pIndex, EkzTime pTime, double pValue)
{
    KFCurveKey lKey;
    // The tangent flags follow an engine-wide setting, so generated keys match the kind of
    // automatic tangent in use. Values are narrowed to float here.
    lKey.Set(pTime, static_cast<float>(pValue), EkzAnimCurveDef::eInterpolationCubic,
             KFCurve::sConvertAutoTimeIndepedent
                 ? EkzAnimCurveDef::eTangentAuto | EkzAnimCurveDef::eTangentGenericTimeIndependent
                 : EkzAnimCurveDef::eTangentAuto,
             0.0f, 0.0f, EkzAnimCurveDef::eWeightedNone, EkzAnimCurveDef::sDEFAULT_WEIGHT,
             EkzAnimCurveDef::sDEFAULT_WEIGHT, 0.0f, 0.0f);
    return pCurve->KeySet(pIndex, lKey);
}

EkzTime FromSeconds(double pSeconds)
{
    EkzTime lTime;
    lTime.SetSecondDouble(pSeconds);
    return lTime;
}
} // namespace

// Layer type 0 means that no node has been read yet; an array then has to hold three curves.
EkzAnimCurveFilterGimbleKiller::EkzAnimCurveFilterGimbleKiller()
    : mRotationOrder(EkzNew<EkzRotationOrder>(EkzEuler::eOrderXYZ)), mApplyKeySync(true), mLayerType(0)
{
}

// The order object is created anew because each filter deletes its own in the destructor; a shared
// pointer would be deleted twice.
EkzAnimCurveFilterGimbleKiller::EkzAnimCurveFilterGimbleKiller(const EkzAnimCurveFilterGimbleKiller& pSource)
    : EkzAnimCurveFilter(pSource), mRotationOrder(EkzNew<EkzRotationOrder>(pSource.mRotationOrder->GetOrder())),
      mApplyKeySync(pSource.mApplyKeySync), mLayerType(pSource.mLayerType)
{
}

EkzAnimCurveFilterGimbleKiller::~EkzAnimCurveFilterGimbleKiller()
{
    EkzDelete(mRotationOrder);
}

const char* EkzAnimCurveFilterGimbleKiller::GetName() const
{
    return "Gimble Killer";
}

void EkzAnimCurveFilterGimbleKiller::Reset()
{
    EkzAnimCurveFilter::Reset();
    // After a quaternion node the array level expects four curves; this brings it back to three.
    mLayerType = 0;
    mApplyKeySync = true;
}

// The layer type stays in the filter after the call and decides how many curves the array level
// accepts next, even when the node is refused here. The rotation order changes only with
// pTakeOrder, so NeedApply leaves it alone.
bool EkzAnimCurveFilterGimbleKiller::ReadNode(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus, bool pTakeOrder)
{
    Clear(pStatus);
    if (!pCurveNode.IsAnimated())
        return Fail(pStatus, kNotAnimated);
    KFCurveNode* lMirror = pCurveNode.GetKFCurveNode(false);
    if (!lMirror)
        return false;
    // Type and order are both read before the node is released below; lMirror is not used after
    // that.
    mLayerType = lMirror->GetLayerType();
    if (pTakeOrder)
        mRotationOrder->SetOrder(lMirror->GetRotationOrder());
    pCurveNode.ReleaseKFCurveNode();
    if (mLayerType != KFCL_EULER_XYZ && mLayerType != KFCL_QUAT)
        return Fail(pStatus, kNotRotation);
    return true;
}

bool EkzAnimCurveFilterGimbleKiller::NeedApply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus)
{
    if (!ReadNode(pCurveNode, pStatus, false))
        return false;
    EkzAnimCurve* lCurves[kMaxCurves];
    return EkzFirstChannelCurves(pCurveNode, lCurves, kMaxCurves) == RequiredCurves() ? true : Fail(pStatus, kNotEnough);
}

bool EkzAnimCurveFilterGimbleKiller::NeedApply(EkzAnimCurve**, int pCount, EkzStatus*)
{
    return pCount == 3;
}

bool EkzAnimCurveFilterGimbleKiller::Apply(EkzAnimCurveNode& pCurveNode, EkzStatus* pStatus)
{
    if (!ReadNode(pCurveNode, pStatus, true))
        return false;
    EkzAnimCurve* lCurves[kMaxCurves];
    if (EkzFirstChannelCurves(pCurveNode, lCurves, kMaxCurves) != RequiredCurves())
        return Fail(pStatus, kNotEnough);
    // ReadNode has already cleared the status. The array level gets none, so a refusal there
    // reaches the caller as false only.
    return Apply(lCurves, RequiredCurves(), nullptr);
}

bool EkzAnimCurveFilterGimbleKiller::Apply(EkzAnimCurve** pCurve, int pCount, EkzStatus* pStatus)
{
    Clear(pStatus);
    const int lN = RequiredCurves();
    if (pCount != lN || !pCurve)
        return Fail(pStatus, kNotEnough);
    // The engine records are the targets of the final splice. Unlike in the base filter's array
    // level, a null entry is refused, since a rotation needs all its components.
    KFCurve* lTarget[kMaxCurves];
    for (int i = 0; i < lN; ++i)
        if (!pCurve[i] || !(lTarget[i] = pCurve[i]->GetKFCurve()))
            return Fail(pStatus, kNotEnough);
    if (pCurve[0]->KeyGetCount() <= 0)
        return Fail(pStatus, kNoKeys);
    // Checked before key sync changes anything: values that are not finite have no rotation.
    for (int i = 0; i < lN; ++i)
        for (int k = 0; k < pCurve[i]->KeyGetCount(); ++k)
            if (!std::isfinite(pCurve[i]->KeyGetValue(k)))
                return Fail(pStatus, kNoKeys);
    if (mApplyKeySync)
    {
        // Works on the same span as this filter. Its result is not looked at, because the
        // comparison of counts and times below decides whether the curves can be used.
        EkzAnimCurveFilterKeySync lSync;
        if (lSync.NeedApply(pCurve, lN))
        {
            lSync.SetStartTime(mStart);
            lSync.SetStopTime(mStop);
            lSync.Apply(pCurve, lN);
        }
    }
    // Keys are read by index on every curve: they must share count and times.
    const int lCount = pCurve[0]->KeyGetCount();
    for (int i = 1; i < lN; ++i)
    {
        if (pCurve[i]->KeyGetCount() != lCount)
            return Fail(pStatus, kNotSynchronized);
        for (int k = 0; k < lCount; ++k)
            if (pCurve[i]->KeyGetTime(k) != pCurve[0]->KeyGetTime(k))
                return Fail(pStatus, kNotSynchronized);
    }

    const int lStart = GetStartKey(*pCurve[0]);
    WorkRecords lWork;
    for (int i = 0; i < lN; ++i)
    {
        KFCurve* lRecord = KFCurveCreate();
        // Handed to lWork before the null test, so every return from here on destroys the records
        // created so far.
        lWork.mCurve[lWork.mCount++] = lRecord;
        if (!lRecord)
            return Fail(pStatus, kNoKeys);
        lRecord->CopyFrom(*lTarget[i], false);
        lRecord->ResizeKeyBuffer(lCount, false);
        lRecord->KeyModifyBegin();
        // The start key goes first: keys before it lie outside the splice and are not rebuilt.
        lRecord->KeySet(0, lTarget[i], lStart);
    }
    EkzRotationOrder& lOrder = *mRotationOrder;
    // From here on lPrev and lPrevSeconds describe the last key written to the records, at index
    // lW - 1, whether it was a given or an inserted one.
    EkzVector4 lPrev = KeyValues(pCurve, lN, lStart);
    double lPrevSeconds = pCurve[0]->KeyGetTime(lStart).GetSecondDouble();
    int lW = 1;
    int lCapacity = lCount;
    // Called after each increase of lW, so that the slot for the next write exists on all records.
    const auto lGrow = [&]() {
        if (lW < lCapacity)
            return;
        lCapacity += kGrowth;
        for (int i = 0; i < lN; ++i)
            lWork.mCurve[i]->ResizeKeyBuffer(lCapacity, false);
    };
    // Runs to the last key rather than to the stop key; the span's limits are applied by the
    // splice at the end.
    for (int k = lStart + 1; k < lCount; ++k)
    {
        EkzVector4 lCur = KeyValues(pCurve, lN, k);
        const double lSeconds = pCurve[0]->KeyGetTime(k).GetSecondDouble();
        EkzAMatrix lCurMatrix;
        // Computed once per key: the loop below only swaps lCur for an equivalent triple, which
        // stands for the same rotation.
        lOrder.V2M(lCurMatrix, lCur);
        // Each round brings lCur next to the latest written key and stops if the rest is small;
        // otherwise it inserts one key and goes on from there. The limit on insertions ends the
        // loop even if the steps never become small.
        for (int lInserted = 0;; ++lInserted)
        {
            EkzVector4 lCloser;
            lOrder.V2VRef(lCloser, lCur, lPrev);
            for (int c = 0; c < 3; ++c)
                lCur[c] = lCloser[c];
            if (SquaredStep(lCur, lPrev) < kSmallStep || lSeconds - lPrevSeconds < kShortestSpan ||
                lInserted >= kMaxInsertedKeys)
                break;
            EkzAMatrix lPrevMatrix;
            lOrder.V2M(lPrevMatrix, lPrev);
            // The rotation still to go, seen from the previous key. It is multiplied on the right
            // of lPrevMatrix below, so a full share would give lCurMatrix.
            const EkzQuaternion lQ = (lPrevMatrix.Inverse() * lCurMatrix).GetQ();
            double lShare = 0.5;
            double lMidSeconds = lPrevSeconds;
            EkzVector4 lMid = lPrev;
            // Halves the share until the step is small. With 40 degrees to go on one axis, shares
            // of 0.5 and 0.25 give about 20 and 10 degrees, squared 400 and 100; 0.125 gives about
            // 5, squared 25, and is taken. The time test bounds the search: over one second it
            // ends at a share of 1/2048 at the latest.
            for (;;)
            {
                lMidSeconds = lPrevSeconds * (1.0 - lShare) + lSeconds * lShare;
                EkzAMatrix lPart;
                // A blend between the identity (0, 0, 0, 1) and lQ, weighted by the share.
                lPart.SetQ(EkzQuaternion(lShare * lQ[0], lShare * lQ[1], lShare * lQ[2],
                                         lShare * lQ[3] + (1.0 - lShare)));
                EkzVector4 lAngles;
                lOrder.M2V(lAngles, lPrevMatrix * lPart);
                lOrder.V2VRef(lMid, lAngles, lPrev);
                if (SquaredStep(lMid, lPrev) < kSmallStep || lMidSeconds - lPrevSeconds < kShortestSpan)
                    break;
                lShare *= 0.5;
            }
            const EkzTime lMidTime = FromSeconds(lMidSeconds);
            for (int i = 0; i < lN; ++i)
                SetGeneratedKey(lWork.mCurve[i], lW, lMidTime, lMid[i]);
            lPrev = lMid;
            lPrevSeconds = lMidSeconds;
            ++lW;
            lGrow();
        }
        // Given keys are rewritten as generated ones too, even if their values did not change, so
        // their own interpolation and tangents are not carried over. The time is taken from the
        // key itself, not converted back from seconds, so it stays exact.
        for (int i = 0; i < lN; ++i)
            SetGeneratedKey(lWork.mCurve[i], lW, pCurve[i]->KeyGetTime(k), lCur[i]);
        lPrev = lCur;
        lPrevSeconds = lSeconds;
        ++lW;
        lGrow();
    }
    // Closes the KeyModifyBegin of each record before the splice reads them.
    for (int i = 0; i < lN; ++i)
        lWork.mCurve[i]->KeyModifyEnd();

    if (mLayerType == KFCL_EULER_XYZ)
        EkzSpliceEulerCurves(lTarget, lWork.mCurve, mStart, mStop, lOrder.GetOrder());
    else if (mLayerType == KFCL_QUAT)
    {
        // The lengths of the quaternion at both ends of the span need all four components as they
        // were, so they are summed before the first curve is replaced.
        double lStartLength = 0.0;
        double lStopLength = 0.0;
        for (int i = 0; i < 4; ++i)
        {
            const double lS = lTarget[i]->Evaluate(mStart);
            const double lE = lTarget[i]->Evaluate(mStop);
            lStartLength += lS * lS;
            lStopLength += lE * lE;
        }
        for (int i = 0; i < 4; ++i)
            lTarget[i]->ReplaceForQuaternion(lWork.mCurve[i], mStart, mStop, static_cast<float>(std::sqrt(lStartLength)),
                                             static_cast<float>(std::sqrt(lStopLength)), false, true, EkzTime(0));
    }
    else
        EkzSpliceCurves(lTarget, lWork.mCurve, lN, mStart, mStop);
    return true;
}
