// The rotation filters: the gimbal-flip remover and the Euler unroll filter.
#include "ekzsdk/scene/animation/kfcurvefilter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kNeedThreeCurves = "Need 3 KFCurve to apply a gimble killer filter";
const char* const kNotThreeChildren = "CurveNode does not have 3 childs";
const char* const kNotRotation = "Not a Rotation node";
const char* const kNoKeys = "No keys";
const char* const kRotationOnly = "Works only on rotation CurveNodes";
const char* const kNoKeyToFilter = "No key to be filtered";
const int kEventKeyValue = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue;
// Steps below this many squared degrees, or shorter than 1/1200 s, need no intermediate key.
const double kSmallStep = 75.0;
const double kShortestSpan = 0.0008333333333333334;
const double kDegrees = 57.29577951308232;
const double kDoubleEpsilon = 2.220446049250313e-16;
// A full key buffer grows by this many keys at once, so a long run of appended keys does not
// resize it each time.
const int kGrowth = 250;
const char* const kAxes[3] = {"X", "Y", "Z"};

// Sums over the three angles only and leaves out the fourth component. The result stays squared to
// match kSmallStep: a step of 8 degrees on one axis gives 64, below 75, and one of 9 degrees gives
// 81.
double SquaredStep(const EkzVector4& pA, const EkzVector4& pB)
{
    double lSum = 0.0;
    for (int i = 0; i < 3; ++i)
        lSum += (pA[i] - pB[i]) * (pA[i] - pB[i]);
    return lSum;
}

bool Finite(const EkzVector4& pV)
{
    return std::isfinite(pV[0]) && std::isfinite(pV[1]) && std::isfinite(pV[2]);
}

// Reads the same index on all three curves, so the result is one pose only if the curves share
// their key times. Both filters synchronise keys before relying on this.
EkzVector4 KeyTriple(KFCurve* const* pCurves, int pIndex)
{
    return EkzVector4(pCurves[0]->KeyGetValue(pIndex), pCurves[1]->KeyGetValue(pIndex),
                      pCurves[2]->KeyGetValue(pIndex), 0.0);
}

// A cubic key with automatic, time-independent tangents and the default weights.
void AppendKey(KFCurve* pCurve, EkzTime pTime, double pValue)
{
    // The key goes in at the end without a search, so the caller must append in rising time order.
    const int lIndex = pCurve->KeyGetCount();
    if (lIndex >= pCurve->KeyGetCapacity())
        pCurve->ResizeKeyBuffer(lIndex + kGrowth);
    KFCurveKey lKey;
    lKey.mTime = pTime;
    lKey.mValue = static_cast<float>(pValue);
    lKey.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO | KFCURVE_GENERIC_TIME_INDEPENDENT;
    lKey.mData[eWeights] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
    pCurve->KeySet(lIndex, lKey);
}

// A rotation node "R" over three borrowed curves; the curves are handed back by Release.
class BorrowedRotation
{
public:
    // Lets the array forms reuse the node forms. The node gets the Euler layer type and children
    // named X, Y and Z because the node forms check or search for exactly these.
    BorrowedRotation(KFCurve** pCurves, int pOrder)
    {
        mNode = KFCurveNodeCreate("R", KDataTypeLclRotation::DataType, KFCL_EULER_XYZ, 0);
        for (int i = 0; i < 3; ++i)
        {
            KFCurveNode* lChild = KFCurveNodeCreate(kAxes[i], KDataTypeNumber::DataType, 0, 0);
            lChild->FCurveSet(pCurves[i], false);
            if (mNode->Add(lChild) < 0)
                lChild->Destroy();
        }
        mNode->SetRotationOrder(static_cast<EkzEuler::EOrder>(pOrder));
    }
    ~BorrowedRotation()
    {
        // The curves belong to the caller, so they are detached first and Destroy runs on a node
        // that no longer refers to them.
        for (int i = 0; i < mNode->GetCount(); ++i)
            mNode->Get(i)->FCurveSet(nullptr, false);
        mNode->Destroy();
    }
    // Two copies would share mNode and destroy it twice.
    BorrowedRotation(const BorrowedRotation&) = delete;
    BorrowedRotation& operator=(const BorrowedRotation&) = delete;
    KFCurveNode& Node() { return *mNode; }

private:
    KFCurveNode* mNode;
};

// Finds the channel by name, not by position. Null means either no such child or a child without a
// curve.
KFCurve* AxisCurve(KFCurveNode& pNode, int pAxis)
{
    KFCurveNode* lChild = pNode.FindRecursive(kAxes[pAxis]);
    return lChild ? lChild->FCurveGet() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Gimbal killer

KFCurveFilterGimbleKiller::KFCurveFilterGimbleKiller()
    : KFCurveFilter("Gimble Killer"), mApplyKeySyncFilter(true)
{
    SetInfiniteRange();
}

void KFCurveFilterGimbleKiller::Reset()
{
    mApplyKeySyncFilter = true;
    KFCurveFilter::Reset();
}

bool KFCurveFilterGimbleKiller::Apply(KFCurve&)
{
    return Fail(kNeedThreeCurves);
}

bool KFCurveFilterGimbleKiller::Apply(KFCurve** pCurves, int pCount)
{
    if (pCount != 3 || !pCurves || !pCurves[0] || !pCurves[1] || !pCurves[2])
        return Fail(kNeedThreeCurves);
    // A bare array carries no rotation order, so order 0 is used; the node form takes the order
    // from its node.
    BorrowedRotation lRotation(pCurves, 0);
    return Apply(lRotation.Node(), true);
}

// Builds three new curves key by key, then replaces the node's range with them. The checks that
// can fail all come before the curves are created, so no return lies between KFCurveCreate and the
// handover to the clone.
bool KFCurveFilterGimbleKiller::Apply(KFCurveNode& pNode, bool)
{
    if (pNode.GetCount() != 3)
        return Fail(kNotThreeChildren);
    if (pNode.GetLayerType() != KFCL_EULER_XYZ)
        return Fail(kNotRotation);
    KFCurve* lSource[3] = {AxisCurve(pNode, 0), AxisCurve(pNode, 1), AxisCurve(pNode, 2)};
    if (!lSource[0] || !lSource[1] || !lSource[2] || lSource[0]->KeyGetCount() <= 0)
        return Fail(kNoKeys);
    EkzRotationOrder lOrder(pNode.GetRotationOrder());
    // Changes the source curves in place, and the count and key indices below must be read after
    // it. With the option off, the caller has to supply curves that already share their key times.
    if (mApplyKeySyncFilter)
    {
        KFCurveFilterKeySync lSync;
        lSync.SetStartTime(mStart);
        lSync.SetStopTime(mStop);
        if (lSync.NeedApply(lSource, 3))
            lSync.Apply(lSource, 3);
    }
    const int lCount = lSource[0]->KeyGetCount();
    const int lStart = GetStartKey(*lSource[0]);
    const int lStop = GetStopKey(*lSource[0]);

    KFCurve* lNew[3];
    for (int i = 0; i < 3; ++i)
    {
        lNew[i] = KFCurveCreate();
        lNew[i]->CopyFrom(*lSource[i], false);
        lNew[i]->ResizeKeyBuffer(lCount);
        lNew[i]->KeyModifyBegin();
        // The first key of the range is copied as it is and serves as the reference for the next.
        // The later keys are written by AppendKey, so they come out cubic with automatic tangents
        // whatever they were before.
        lNew[i]->KeySet(0, lSource[i], lStart);
    }
    EkzVector4 lPrev = KeyTriple(lSource, lStart);
    double lPrevSeconds = lSource[0]->KeyGetTime(lStart).GetSecondDouble();
    // Keys past the range are never copied back, so the walk ends with the range.
    for (int j = lStart + 1; j <= lStop; ++j)
    {
        EkzVector4 lCur = KeyTriple(lSource, j);
        const double lSeconds = lSource[0]->KeyGetTime(j).GetSecondDouble();
        // Taken once per key: the loop below swaps lCur for equivalent angles, which stand for the
        // same rotation, so the matrix stays valid.
        EkzAMatrix lCurMatrix;
        lOrder.V2M(lCurMatrix, lCur);
        // Each pass brings lCur close to the last key written and, if the step is still large,
        // adds one key on the way. From X = 170 at 0 s to -170 at 1 s, lCur becomes 190. Keys
        // follow at about 175 (0.25 s) and 182.5 (0.625 s), and the remaining step is small enough
        // to stop.
        for (;;)
        {
            EkzVector4 lCloser;
            lOrder.V2VRef(lCloser, lCur, lPrev);
            lCur = lCloser;
            // A value that is not finite has no rotation to split into steps.
            if (!Finite(lCur) || !Finite(lPrev) || SquaredStep(lCur, lPrev) < kSmallStep ||
                lSeconds - lPrevSeconds < kShortestSpan)
                break;
            EkzAMatrix lPrevMatrix;
            lOrder.V2M(lPrevMatrix, lPrev);
            // The turn that leads from the previous key to the current one, in the previous key's
            // frame; lPrevMatrix * lPart below applies a share of it.
            const EkzQuaternion lQ = (lPrevMatrix.Inverse() * lCurMatrix).GetQ();
            double lShare = 0.5;
            EkzVector4 lMid;
            double lMidSeconds = lPrevSeconds;
            // Halves the share until the step is small or the time gap falls under kShortestSpan.
            // In the 20-degree example, half gives 10 degrees (100, too large) and a quarter about
            // 5 (25, accepted).
            for (;;)
            {
                lMidSeconds = lPrevSeconds * (1.0 - lShare) + lSeconds * lShare;
                EkzAMatrix lPart;
                // Blends linearly between the identity quaternion (0, 0, 0, 1) and lQ: a share of
                // 0 gives no turn and a share of 1 the full one.
                lPart.SetQ(EkzQuaternion(lShare * lQ[0], lShare * lQ[1], lShare * lQ[2],
                                         lShare * lQ[3] + 1.0 - lShare));
                EkzVector4 lAngles;
                lOrder.M2V(lAngles, lPrevMatrix * lPart);
                lOrder.V2VRef(lMid, lAngles, lPrev);
                if (SquaredStep(lMid, lPrev) < kSmallStep || lMidSeconds - lPrevSeconds < kShortestSpan)
                    break;
                lShare *= 0.5;
            }
            EkzTime lMidTime;
            lMidTime.SetSecondDouble(lMidSeconds);
            for (int i = 0; i < 3; ++i)
                AppendKey(lNew[i], lMidTime, lMid[i]);
            // The inserted key becomes the new reference, so the next pass measures only the part
            // of the step that is left.
            lPrev = lMid;
            lPrevSeconds = lMidSeconds;
        }
        // The time comes from the source key itself, not from the seconds used for blending, so
        // existing keys do not shift through conversion.
        for (int i = 0; i < 3; ++i)
            AppendKey(lNew[i], lSource[i]->KeyGetTime(j), lCur[i]);
        lPrev = lCur;
        lPrevSeconds = lSeconds;
    }
    for (int i = 0; i < 3; ++i)
        lNew[i]->KeyModifyEnd();

    KFCurveNode* lClone = pNode.CloneTemplate(false, false, false);
    for (int i = 0; i < 3; ++i)
    {
        KFCurveNode* lChild = lClone->Get(i);
        if (lChild)
            lChild->FCurveSet(lNew[i], true);
        else
            lNew[i]->Destroy();
    }
    pNode.Replace(lClone, mStart, mStop, false, true, EkzTime(0));
    lClone->Destroy();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Unroll

KFCurveFilterUnroll::KFCurveFilterUnroll() : KFCurveFilter("Unroll Filter")
{
    ResetFields();
    SetInfiniteRange();
}

void KFCurveFilterUnroll::ResetFields()
{
    // Both defaults come from library-wide settings and are read at construction and on Reset, so
    // a later change of those settings does not reach an existing filter.
    mQualityTolerance = KFCURVE_GetRotationFilterUnrollQuality();
    mTestForPath = KFCURVE_GetRotationFilterUnrollTestForPath();
    mRotationOrder = 0;
}

void KFCurveFilterUnroll::Reset()
{
    mQualityTolerance = KFCURVE_GetRotationFilterUnrollQuality();
    mTestForPath = KFCURVE_GetRotationFilterUnrollTestForPath();
    KFCurveFilter::Reset();
    mRotationOrder = 0;
}

bool KFCurveFilterUnroll::Apply(KFCurve&)
{
    return Fail(kRotationOnly);
}

bool KFCurveFilterUnroll::Apply(KFCurve** pCurves, int pCount)
{
    if (pCount != 3 || !pCurves || !pCurves[0] || !pCurves[1] || !pCurves[2])
        return Fail(kRotationOnly);
    // Uses the order left by the last node run, or 0 after construction or Reset. The node form
    // then reads the same value back from the borrowed node.
    BorrowedRotation lRotation(pCurves, mRotationOrder);
    return Apply(lRotation.Node(), true);
}

bool KFCurveFilterUnroll::Apply(KFCurveNode& pNode, bool)
{
    if (pNode.GetLayerType() != KFCL_EULER_XYZ)
        return Fail(kRotationOnly);
    for (const char* lAxis : kAxes)
    {
        KFCurveNode* lChild = pNode.FindRecursive(lAxis);
        if (lChild && !lChild->FCurveGet())
            return Fail(kRotationOnly);
    }
    // DoUnroll works with this member and does not ask the node for its order, so it has to be set
    // before the call.
    mRotationOrder = static_cast<int>(pNode.GetRotationOrder());
    return DoUnroll(&pNode);
}

bool KFCurveFilterUnroll::DoUnroll(KFCurveNode* pNode)
{
    if (!pNode || pNode->GetCount() != 3 || pNode->GetLayerType() != KFCL_EULER_XYZ)
        return Fail(kRotationOnly);
    KFCurve* lCurves[3];
    for (int i = 0; i < 3; ++i)
    {
        lCurves[i] = pNode->Get(i)->FCurveGet();
        if (!lCurves[i])
            return Fail(kRotationOnly);
    }
    if (pNode->KeyGetCount() <= 0)
        return Fail(kNoKeyToFilter);
    // Spans the keys of all three curves, then narrows to the filter's range. X keyed from 0 to 10
    // s and Y from 2 to 12 s give 0 to 12 s. Curves without keys are left out.
    EkzTime lFirst = EKZSDK_TIME_INFINITE;
    EkzTime lLast = EKZSDK_TIME_MINUS_INFINITE;
    for (KFCurve* lCurve : lCurves)
    {
        const int lKeys = lCurve->KeyGetCount();
        if (lKeys <= 0)
            continue;
        lFirst = std::min(lFirst, lCurve->KeyGetTime(0));
        lLast = std::max(lLast, lCurve->KeyGetTime(lKeys - 1));
    }
    lFirst = std::max(lFirst, mStart);
    lLast = std::min(lLast, mStop);

    // Synchronising and rewriting happen on a clone, so the node keeps its keys until Replace, and
    // the failure below only has to destroy the clone.
    KFCurveNode* lClone = pNode->Clone();
    KFCurve* lWork[3] = {lClone->Get(0)->FCurveGet(), lClone->Get(1)->FCurveGet(),
                         lClone->Get(2)->FCurveGet()};
    KFCurveFilterKeySync lSync;
    lSync.SetStartTime(mStart);
    lSync.SetStopTime(mStop);
    if (lSync.NeedApply(lWork, 3))
        lSync.Apply(lWork, 3);
    // After synchronising, the curves share their key times, so positions found on the first one
    // hold for all three.
    const int lStart = static_cast<int>(lWork[0]->KeyFind(lFirst));
    const int lStop = static_cast<int>(lWork[0]->KeyFind(lLast));
    if (lStart == -1)
    {
        lClone->Destroy();
        return Fail(kNoKeyToFilter);
    }
    EkzRotationOrder lOrder(static_cast<EkzEuler::EOrder>(mRotationOrder));
    // When earlier keys exist, the first key in range is its own reference and so stays in line
    // with them. At key 0 the reference is zero, so a first X of 350 with Y and Z at 0 becomes
    // -10.
    EkzVector4 lPrev = lStart > 0 ? KeyTriple(lWork, lStart) : EkzVector4(0.0, 0.0, 0.0, 0.0);
    for (int i = lStart; i <= lStop; ++i)
    {
        EkzVector4 lOut;
        lOrder.V2VRef(lOut, KeyTriple(lWork, i), lPrev);
        for (int c = 0; c < 3; ++c)
        {
            lWork[c]->KeySetValue(i, static_cast<float>(lOut[c]));
            lWork[c]->CallbackAddEvent(kEventKeyValue, i);
        }
        // The key has been rewritten either way; the test only decides whether it becomes the next
        // reference. After a detour the older reference stays, so one odd key does not pull the
        // following ones along.
        if (!mTestForPath || InterpolationQualityFactor(lPrev, lOut) >= mQualityTolerance)
            lPrev = lOut;
    }
    // With a single key in range the clone is discarded and the node stays as it was, yet the
    // result is still true.
    if (lStop != lStart)
        pNode->Replace(lClone, mStart, mStop, false, true, EkzTime(0));
    lClone->Destroy();
    return true;
}

// Divides the squared angle of the actual turn by the squared Euler step. A 20-degree step about X
// gives 400 / 400 = 1. A 340-degree step that amounts to a 20-degree turn gives 400 / 115600,
// about 0.003.
double KFCurveFilterUnroll::InterpolationQualityFactor(EkzVector4& pA, EkzVector4& pB)
{
    const double lSquared = SquaredStep(pA, pB);
    // Avoids dividing by a vanishing step. The negated comparison also catches NaN, and 100 is far
    // above the value near 1 that a direct step gives.
    if (!(lSquared > kDoubleEpsilon))
        return 100.0;
    EkzAMatrix lA;
    EkzAMatrix lB;
    lA.SetR(pA);
    lB.SetR(pB);
    const EkzQuaternion lQ = (lA.Inverse() * lB).GetQ();
    // Rounding can push the scalar part slightly past 1, where acos would return NaN, hence the
    // clamp. The scalar part is the cosine of half the angle, hence the factor 2.
    const double lAngle = 2.0 * std::acos(std::max(-1.0, std::min(1.0, lQ[3]))) * kDegrees;
    return lAngle * lAngle / lSquared;
}
