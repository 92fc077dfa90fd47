// Rotation nodes interpolated on quaternions between the keys of their X channel.
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/internal/kfcurvenodevalues.h"

#include <cmath>

namespace
{
const double kEpsilon = 2.220446049250313e-16;

void QuaternionSphericalLinearInterpolation(double* pOut, const double* pA, const double* pB, double pT)
{
    double lCos = pA[0] * pB[0] + pA[1] * pB[1] + pA[2] * pB[2] + pA[3] * pB[3];
    double lSign = 1.0;
    // A quaternion and its negative are the same rotation, so a negative dot product means that
    // the other sign of pB is nearer. Flipping its weight takes the shorter arc.
    if (lCos < 0.0)
    {
        lCos = -lCos;
        lSign = -1.0;
    }
    double lKa;
    double lKb;
    // Nearly equal inputs would divide by a sine close to zero. The linear branch also catches a
    // cosine rounded above 1, for which acos would give NaN.
    if (1.0 - lCos > kEpsilon)
    {
        const double lTheta = std::acos(lCos);
        const double lSin = std::sin(lTheta);
        lKa = std::sin((1.0 - pT) * lTheta) / lSin;
        lKb = lSign * std::sin(pT * lTheta) / lSin;
    }
    else
    {
        lKa = 1.0 - pT;
        lKb = lSign * pT;
    }
    for (int i = 0; i < 4; ++i)
        pOut[i] = lKa * pA[i] + lKb * pB[i];
}

EkzQuaternion Slerp(const EkzQuaternion& pA, const EkzQuaternion& pB, double pT)
{
    EkzQuaternion lOut;
    QuaternionSphericalLinearInterpolation(lOut, pA, pB, pT);
    return lOut;
}

void LinearInterpolate(double* pOut, const double* pA, const double* pB, double pT)
{
    // The result is not normalised, so between two unit inputs its length can fall below 1.
    for (int i = 0; i < 4; ++i)
        pOut[i] = pA[i] * (1.0 - pT) + pB[i] * pT;
}

EkzQuaternion Lerp(const EkzQuaternion& pA, const EkzQuaternion& pB, double pT)
{
    EkzQuaternion lOut;
    LinearInterpolate(lOut, pA, pB, pT);
    return lOut;
}

// p reflected through q.
EkzQuaternion doubleImpl(const EkzQuaternion& pP, const EkzQuaternion& pQ)
{
    // For unit quaternions the result lies as far beyond q as p lies before it: p at 0 degrees and
    // q at 30 on one arc give 60.
    return pQ * (2.0 * pP.DotProduct(pQ)) - pP;
}

// Places a control point a third of the way from pQ along a direction that fits both neighbours.
// With p, q, r at 0, 30 and 90 degrees on one arc, p reflected gives 60, and the normalised sum
// with r lies at 75. The point after q is then 30 + 45 / 3 = 45. For the point before q, 75 is
// reflected to -15, which gives 15, so both sides share one tangent.
EkzQuaternion BezierPt(const EkzQuaternion& pP, const EkzQuaternion& pQ, const EkzQuaternion& pR, bool pAfter)
{
    EkzQuaternion lA = doubleImpl(pP, pQ) + pR;
    lA.Normalize();
    if (!pAfter)
        lA = doubleImpl(lA, pQ);
    return Slerp(pQ, lA, 0.3333333333333333);
}

// Works on exactly four entries, in ascending order, because each is compared with a predecessor
// that may just have been negated. Negating keeps the rotation, but blends the components along
// the short way. The first entry stays as it is.
void MakeContinuous(EkzQuaternion* pQ)
{
    for (int i = 1; i < 4; ++i)
        if (pQ[i - 1].DotProduct(pQ[i]) < 0.0)
            pQ[i] = -pQ[i];
}

// Component by component, as a division.
EkzQuaternion Divided(const EkzQuaternion& pQ, double pD)
{
    return EkzQuaternion(pQ[0] / pD, pQ[1] / pD, pQ[2] / pD, pQ[3] / pD);
}

double Seconds(EkzTime pTime)
{
    return pTime.GetSecondDouble();
}

EkzTime PlusSeconds(EkzTime pTime, double pSeconds)
{
    EkzTime lDelta;
    lDelta.SetSecondDouble(pSeconds);
    return pTime + lDelta;
}

int InterpolationOf(const KFCurve* pCurve, int pIndex)
{
    return pCurve->KeyGet(pIndex).mFlags & KFCURVE_INTERPOLATION_ALL;
}

// The bounds are tested first, so an index outside the curve is allowed. The times must be exactly
// equal.
bool HasKeyAt(const KFCurve* pCurve, int pIndex, EkzTime pTime)
{
    return pIndex >= 0 && pIndex < pCurve->KeyGetCount() && pCurve->KeyGetTime(pIndex) == pTime;
}
} // namespace

// The segment of a time, from the X channel's keys.
struct KFCurveNode::Segment
{
    KFCurveNode* mChannel[3];
    KFCurve* mCurve[3];
    double mPosition[3];
    int mLo[3];
    int mHi[3];
    int mCount;
    EkzTime mTPrev, mTLo, mTHi, mTNext;
    bool mHasPrev, mHasNext;

    // False when the node lacks a channel or a curve, X has fewer than two keys, or the time is
    // on a key or outside the keys.
    bool Find(KFCurveNode* pNode, EkzTime pTime, int* pLast)
    {
        for (int i = 0; i < 3; ++i)
        {
            mChannel[i] = pNode->Get(i);
            mCurve[i] = mChannel[i] ? mChannel[i]->FCurveGet() : nullptr;
            if (!mCurve[i])
                return false;
        }
        mCount = mCurve[0]->KeyGetCount();
        if (mCount < 2)
            return false;
        for (int i = 0; i < 3; ++i)
        {
            mPosition[i] = mCurve[i]->KeyFindAll(pTime, pLast);
            mLo[i] = static_cast<int>(std::floor(mPosition[i]));
            mHi[i] = static_cast<int>(std::ceil(mPosition[i]));
        }
        const int lLo = mLo[0];
        const int lHi = mHi[0];
        // Equal floor and ceiling mean a time exactly on an X key. Only the X indices are checked;
        // those of Y and Z may lie outside their curves, so later users have to test them.
        if (lLo == lHi || lHi < 0 || lHi >= mCount || lLo < 0 || lLo >= mCount)
            return false;
        mTLo = mCurve[0]->KeyGetTime(lLo);
        mTHi = mCurve[0]->KeyGetTime(lHi);
        mHasPrev = lLo != 0;
        // A missing neighbour is placed one segment length away: keys at 10 and 14 give 6 before
        // them and 18 after them.
        mTPrev = mHasPrev ? mCurve[0]->KeyGetTime(lLo - 1) : mTLo - (mTHi - mTLo);
        mHasNext = lHi + 1 < mCount;
        mTNext = mHasNext ? mCurve[0]->KeyGetTime(lHi + 1) : mTHi + (mTHi - mTLo);
        return true;
    }
};

namespace
{
// The Euler triple of the three channels at a time, sampled raw from a hint start.
EkzVector4 SampleChannels(KFCurveNode* pNode, EkzTime pTime, int pHintStart)
{
    // One hint is passed through the three channels, so each search can start from the index the
    // last one left.
    int lHint = pHintStart;
    EkzVector4 lAngles;
    for (int i = 0; i < 3; ++i)
    {
        KFCurveNode* lChannel = pNode->Get(i);
        if (!lChannel)
            continue;
        KFCurveNodeValues lValues(lChannel->EvaluateValueCount());
        // The value is taken only when the returned pointer has moved past the start of the
        // buffer, that is, when something was written.
        if (lChannel->Evaluate(lValues.Data(), pTime, &lHint) > lValues.Data())
            lAngles[i] = lValues[0];
    }
    return lAngles;
}

// Samples at the four key times as rotations relative to the one at tLo; q0 to q3 made
// continuous. With pMirror, a missing previous or next key is stood in for by the segment
// mirrored or repeated.
void BuildKeyQuaternions(KFCurveNode* pNode, int pLo, int pHi, EkzTime pTPrev, EkzTime pTLo, EkzTime pTHi,
                         EkzTime pTNext, bool pMirror, bool pHasPrev, bool pHasNext, EkzQuaternion* pQ,
                         EkzAMatrix& pReference)
{
    EkzRotationOrder lOrder(pNode->GetRotationOrder());
    const EkzTime lTimes[4] = {pTPrev, pTLo, pTHi, pTNext};
    const int lHints[4] = {pLo - 1, pLo, pHi, pHi + 1};
    EkzAMatrix lM[4];
    for (int i = 0; i < 4; ++i)
        lOrder.V2M(lM[i], SampleChannels(pNode, lTimes[i], lHints[i]));
    // Must be copied before the loop below, which turns matrix 1 itself into the identity. Working
    // relative to the low key means that q1 is no rotation, and WriteRotation has to multiply the
    // reference back in.
    pReference = lM[1];
    const EkzAMatrix lInverse = pReference.Inverse();
    for (int i = 0; i < 4; ++i)
        lM[i] = lInverse * lM[i];
    // In the relative frame matrix 2 is the step across the segment. Its inverse stands for the
    // key before and its square for the key after: a step of 30 degrees gives -30, 0, 30 and 60.
    // These replace the samples taken outside the keys.
    if (pMirror && !pHasPrev)
        lM[0] = lM[2].Inverse();
    if (pMirror && !pHasNext)
        lM[3] = lM[2] * lM[2];
    for (int i = 0; i < 4; ++i)
        pQ[i] = lM[i].GetQ();
    MakeContinuous(pQ);
}

// Undoes the relative frame by putting the reference on the left, then converts to angles in the
// node's rotation order. Exactly three values are written.
void WriteRotation(KFCurveNode* pNode, double* pValues, const EkzQuaternion& pQ, const EkzAMatrix& pReference)
{
    EkzAMatrix lMatrix;
    lMatrix.SetQ(pQ);
    lMatrix = pReference * lMatrix;
    EkzRotationOrder lOrder(pNode->GetRotationOrder());
    EkzVector4 lAngles;
    lOrder.M2V(lAngles, lMatrix);
    pValues[0] = lAngles[0];
    pValues[1] = lAngles[1];
    pValues[2] = lAngles[2];
}

// One side of the classic method's segment: the outgoing side at key lo or the incoming side at
// key hi. pNear is the chord velocity inside the segment, pFar the one beyond the key (its span
// pFarSpan in seconds).
struct ClassicSide
{
    bool mOutgoing;
    int mKey[3]; // X's key index, then the Y and Z floors (outgoing) or ceilings (incoming)
    EkzTime mKeyTime;
    EkzQuaternion mNear;
    EkzQuaternion mFar;
    double mFarSpan;
};

// The side's tangent: a velocity, or (for user and break tangents) a control point itself.
EkzQuaternion ClassicTangent(const ClassicSide& pSide, KFCurve* const* pCurves, const EkzAMatrix& pInverse,
                             double pSpan, bool pApplyClamp, bool& pIsPoint)
{
    KFCurve* lX = pCurves[0];
    const bool lOut = pSide.mOutgoing;
    const KFCurveKey lKey = lX->KeyGet(pSide.mKey[0]);
    pIsPoint = false;
    // Compares the whole tangent field, so a key that carries a further tangent bit besides TCB
    // does not match.
    if ((lKey.mFlags & KFCURVE_TANGEANT_ALL) == KFCURVE_TANGEANT_TCB)
    {
        const double lT = lKey.mData[0], lC = lKey.mData[1], lB = lKey.mData[2];
        // The near chord follows the key on the outgoing side and precedes it on the incoming one,
        // so the bias weights swap signs between the sides.
        const double lBias = lOut ? 1.0 - lB : 1.0 + lB;
        const EkzQuaternion lA = pSide.mNear * ((1.0 - lC) * lBias);
        // Without a far span the near term stands in for the far one. With tension, continuity and
        // bias at 0 the tangent is the mean of both chords, or here just the near chord.
        const EkzQuaternion lFar =
            pSide.mFarSpan > 0.0 ? pSide.mFar * ((1.0 + lC) * (lOut ? 1.0 + lB : 1.0 - lB)) : lA;
        return (lA + lFar) * (0.5 * (1.0 - lT));
    }
    if (lKey.mFlags & KFCURVE_TANGEANT_AUTO)
    {
        double lK[4];
        lK[0] = lOut ? lX->KeyGetRightAuto(pSide.mKey[0], pApplyClamp)
                     : lX->KeyGetLeftAuto(pSide.mKey[0], pApplyClamp);
        for (int c = 1; c < 3; ++c)
        {
            KFCurve* lCurve = pCurves[c];
            const int lIndex = pSide.mKey[c];
            // Y and Z give their own auto value only on a key at the same time, not their first
            // key going out nor their last coming in.
            const bool lOwn = (lOut ? lIndex > 0 : lIndex < lCurve->KeyGetCount() - 1) &&
                              HasKeyAt(lCurve, lIndex, pSide.mKeyTime);
            lK[c] = lOut ? 0.0 : lK[0];
            if (lOwn)
                lK[c] = lOut ? lCurve->KeyGetRightAuto(lIndex, pApplyClamp)
                             : lCurve->KeyGetLeftAuto(lIndex, pApplyClamp);
        }
        // Three curves drive four quaternion components, so the last one uses the mean of the
        // other three.
        lK[3] = (lK[0] + lK[1] + lK[2]) / 3.0;
        EkzQuaternion lTangent;
        for (int c = 0; c < 4; ++c)
        {
            // The helpers expect the chords in time order: on the outgoing side the far chord lies
            // left of the key, on the incoming side the near one does.
            double lLeft = lOut ? pSide.mFar[c] : pSide.mNear[c];
            double lRight = lOut ? pSide.mNear[c] : pSide.mFar[c];
            double lBezier = 0.0;
            if (lOut)
                KFCURVE_ComputeRightBezierFromAuto(lBezier, lK[c], lLeft, lRight);
            else
                KFCURVE_ComputeLeftBezierFromAuto(lBezier, lK[c], lLeft, lRight);
            lTangent[c] = lBezier;
        }
        return lTangent;
    }
    double lControl[3];
    for (int c = 0; c < 3; ++c)
    {
        KFCurve* lCurve = pCurves[c];
        const int lIndex = pSide.mKey[c];
        // Y or Z without a key at this time has no handle to read, so the curve is evaluated a
        // third of the span away instead: for a key at 10 s and a span of 3 s, at 11 going out and
        // at 9 coming in.
        if (c == 0 || HasKeyAt(lCurve, lIndex, pSide.mKeyTime))
            lControl[c] =
                lOut ? lCurve->KeyGetRightBezierTangeant(lIndex) : lCurve->KeyGetLeftBezierTangeant(lIndex);
        else
            lControl[c] = lCurve->Evaluate(PlusSeconds(pSide.mKeyTime, lOut ? pSpan / 3.0 : -pSpan / 3.0));
    }
    EkzAMatrix lMatrix;
    lMatrix.SetR(EkzVector4(lControl[0], lControl[1], lControl[2], 0.0));
    pIsPoint = true;
    return (pInverse * lMatrix).GetQ();
}

// The Bezier control points P0..P3 of the classic method on a cubic segment; the inputs are the
// relative key quaternions q0..q3 and the reference rotation.
void ClassicControlPoints(const EkzQuaternion* pQ, const EkzAMatrix& pReference, EkzTime pTPrev, EkzTime pTLo,
                          EkzTime pTHi, EkzTime pTNext, KFCurve* const* pCurves, const int* pLo,
                          const int* pHi, bool pApplyClamp, EkzQuaternion* pP)
{
    const double lD0 = Seconds(pTLo - pTPrev);
    const double lD1 = Seconds(pTHi - pTLo);
    const double lD2 = Seconds(pTNext - pTHi);
    // For a zero span the plain difference is used, which avoids a division by zero.
    const EkzQuaternion lV01 = lD0 > 0.0 ? Divided(pQ[1] - pQ[0], lD0) : pQ[1] - pQ[0];
    const EkzQuaternion lV12 = lD1 > 0.0 ? Divided(pQ[2] - pQ[1], lD1) : pQ[2] - pQ[1];
    const EkzQuaternion lV23 = lD2 > 0.0 ? Divided(pQ[3] - pQ[2], lD2) : pQ[3] - pQ[2];
    const EkzAMatrix lInverse = pReference.Inverse();
    const ClassicSide lOutgoing = {true, {pLo[0], pLo[1], pLo[2]}, pTLo, lV12, lV01, lD0};
    const ClassicSide lIncoming = {false, {pHi[0], pHi[1], pHi[2]}, pTHi, lV12, lV23, lD2};
    bool lT1IsPoint = false;
    bool lT2IsPoint = false;
    const EkzQuaternion lT1 = ClassicTangent(lOutgoing, pCurves, lInverse, lD1, pApplyClamp, lT1IsPoint);
    const EkzQuaternion lT2 = ClassicTangent(lIncoming, pCurves, lInverse, lD1, pApplyClamp, lT2IsPoint);

    pP[0] = pQ[1];
    pP[3] = pQ[2];
    // A velocity times a third of the span gives the distance to the control point: over 0.6 s it
    // is scaled by 0.2, forward from the low key and backward from the high one. A tangent that is
    // already a point is used as it is.
    pP[1] = lT1IsPoint ? lT1 : pQ[1] + lT1 * (lD1 / 3.0);
    pP[2] = lT2IsPoint ? lT2 : pQ[2] + lT2 * (lD1 / -3.0);
    MakeContinuous(pP);
}
} // namespace

// ---------------------------------------------------------------------------------------------

void KFCurveNode::EulerChannels(double* pValues, EkzTime pTime, int* pLast, bool pUseCandidates)
{
    // Exactly three values, whatever the channels write.
    for (int i = 0; i < 3; ++i)
    {
        KFCurveNode* lChannel = Get(i);
        if (!lChannel)
        {
            pValues[i] = 0.0;
            continue;
        }
        // A channel with one value can write straight into its slot. Others go through a buffer of
        // their own size, so that extra values do not spill into the next slots or past the third.
        if (lChannel->GeneralEvaluateValueCount() == 1)
        {
            lChannel->GeneralEvaluate(pValues + i, pTime, pLast, pUseCandidates);
            continue;
        }
        KFCurveNodeValues lValues(lChannel->GeneralEvaluateValueCount());
        lChannel->GeneralEvaluate(lValues.Data(), pTime, pLast, pUseCandidates);
        pValues[i] = lValues[0];
    }
}

void KFCurveNode::RotationNodeEvaluate(double* pValues, EkzTime pTime, int* pLast, bool pUseCandidates, bool)
{
    Segment lSegment;
    // Modes above the four known ones evaluate as Euler angles.
    if (mUseQuaternion == eQuatInterpOff || mUseQuaternion >= eQuatInterpCount ||
        !lSegment.Find(this, pTime, pLast))
    {
        EulerChannels(pValues, pTime, pLast, pUseCandidates);
        return;
    }
    const Segment& s = lSegment;
    switch (mUseQuaternion)
    {
    case eQuatInterpClassic:
        QuatEvaluateClassic(pValues, pTime, pLast, pUseCandidates, s.mPosition[0], s.mLo[0], s.mHi[0],
                            s.mPosition[1], s.mLo[1], s.mHi[1], s.mPosition[2], s.mLo[2], s.mHi[2],
                            s.mHasNext, s.mHasPrev, s.mChannel[0], s.mChannel[1], s.mChannel[2]);
        break;
    case eQuatInterpSlerp:
        QuatEvaluateSlerp(pValues, s.mPosition[0], s.mLo[0], s.mHi[0], s.mTPrev, s.mTLo, s.mTHi, s.mTNext,
                          s.mHasNext, s.mHasPrev);
        break;
    case eQuatInterpCubic:
        QuatEvaluateCubic(pValues, s.mPosition[0], s.mLo[0], s.mHi[0], s.mTPrev, s.mTLo, s.mTHi, s.mTNext,
                          s.mHasNext, s.mHasPrev);
        break;
    // The range test above has already sent unknown modes away, so this is the one mode left over.
    default:
        QuatEvaluateTangentDependent(pValues, pTime, pLast, pUseCandidates, s.mPosition[0], s.mLo[0],
                                     s.mHi[0], s.mPosition[1], s.mLo[1], s.mHi[1], s.mPosition[2], s.mLo[2],
                                     s.mHi[2], s.mHasNext, s.mHasPrev, s.mChannel[0], s.mChannel[1],
                                     s.mChannel[2]);
        break;
    }
    // The curves' candidates are cleared after evaluation, since the methods above may still have
    // read them. On layer 0 the combined result is then stored in the three channels as their
    // total for this time.
    if (!pUseCandidates)
        return;
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        if (KFCurve* lCurve = Get(i)->FCurveGet())
            lCurve->CandidateClear();
    if (mLayerID != 0)
        return;
    for (int i = 0; i < 3; ++i)
    {
        KFCurveNode* lChannel = Get(i);
        lChannel->mCandidateTotalMethod = 2;
        lChannel->mCandidateTotalTime = pTime;
        lChannel->mCandidateTotal[0] = pValues[i];
    }
}

void KFCurveNode::Make4Quaternions(int pLo, int pHi, EkzTime pTPrev, EkzTime pTLo, EkzTime pTHi,
                                   EkzTime pTNext, EkzQuaternion& pQ0, EkzQuaternion& pQ1, EkzQuaternion& pQ2,
                                   EkzQuaternion& pQ3, EkzAMatrix& pReference)
{
    EkzQuaternion lQ[4];
    BuildKeyQuaternions(this, pLo, pHi, pTPrev, pTLo, pTHi, pTNext, false, true, true, lQ, pReference);
    pQ0 = lQ[0];
    pQ1 = lQ[1];
    pQ2 = lQ[2];
    pQ3 = lQ[3];
}

void KFCurveNode::QuatEvaluateSlerp(double* pValues, double pKeyPosition, int pLo, int pHi, EkzTime pTPrev,
                                    EkzTime pTLo, EkzTime pTHi, EkzTime pTNext, bool, bool)
{
    EkzQuaternion lQ[4];
    EkzAMatrix lReference;
    Make4Quaternions(pLo, pHi, pTPrev, pTLo, pTHi, pTNext, lQ[0], lQ[1], lQ[2], lQ[3], lReference);
    // The fraction inside the segment comes from the X channel: position 4.25 with low key 4 gives
    // 0.25.
    WriteRotation(this, pValues, Slerp(lQ[1], lQ[2], pKeyPosition - pLo), lReference);
}

void KFCurveNode::QuatEvaluateCubic(double* pValues, double pKeyPosition, int pLo, int pHi, EkzTime pTPrev,
                                    EkzTime pTLo, EkzTime pTHi, EkzTime pTNext, bool, bool)
{
    EkzQuaternion lQ[4];
    EkzAMatrix lReference;
    Make4Quaternions(pLo, pHi, pTPrev, pTLo, pTHi, pTNext, lQ[0], lQ[1], lQ[2], lQ[3], lReference);
    const double lU = pKeyPosition - pLo;
    const EkzQuaternion lA = BezierPt(lQ[0], lQ[1], lQ[2], true);
    const EkzQuaternion lB = BezierPt(lQ[1], lQ[2], lQ[3], false);
    // De Casteljau's construction with slerps in place of straight blends: three between
    // neighbouring points, two between those results and a last one. At 0 it gives the low key and
    // at 1 the high key, so neighbouring segments meet on the keys.
    const EkzQuaternion lS1 = Slerp(lQ[1], lA, lU);
    const EkzQuaternion lS2 = Slerp(lA, lB, lU);
    const EkzQuaternion lS3 = Slerp(lB, lQ[2], lU);
    const EkzQuaternion lS4 = Slerp(lS1, lS2, lU);
    const EkzQuaternion lS5 = Slerp(lS2, lS3, lU);
    WriteRotation(this, pValues, Slerp(lS4, lS5, lU), lReference);
}

void KFCurveNode::QuatEvaluateTangentDependent(double* pValues, EkzTime, int*, bool, double pXPosition,
                                               int pXLo, int pXHi, double, int, int, double, int, int,
                                               bool pHasNext, bool pHasPrev, KFCurveNode* pX, KFCurveNode*,
                                               KFCurveNode*)
{
    KFCurve* lX = pX ? pX->FCurveGet() : nullptr;
    // Without an X curve this returns before writing, so pValues keeps what it held.
    if (!lX)
        return;
    const EkzTime lTLo = lX->KeyGetTime(pXLo);
    const EkzTime lTHi = lX->KeyGetTime(pXHi);
    const EkzTime lTPrev = pHasPrev ? lX->KeyGetTime(pXLo - 1) : lTLo - (lTHi - lTLo);
    const EkzTime lTNext = pHasNext ? lX->KeyGetTime(pXHi + 1) : lTHi + (lTHi - lTLo);
    const KFCurveKey lKey = lX->KeyGet(pXLo);
    // Only constant keys are held here. Linear keys go to the cubic method just as cubic ones do.
    if ((lKey.mFlags & KFCURVE_INTERPOLATION_ALL) != KFCURVE_INTERPOLATION_CONSTANT)
    {
        QuatEvaluateCubic(pValues, pXPosition, pXLo, pXHi, lTPrev, lTLo, lTHi, lTNext, pHasNext, pHasPrev);
        return;
    }
    EkzQuaternion lQ[4];
    EkzAMatrix lReference;
    Make4Quaternions(pXLo, pXHi, lTPrev, lTLo, lTHi, lTNext, lQ[0], lQ[1], lQ[2], lQ[3], lReference);
    // A constant segment does not depend on the position: it holds the low key, or the high key
    // when the next flag is set.
    WriteRotation(this, pValues, (lKey.mFlags & KFCURVE_CONSTANT_NEXT) ? lQ[2] : lQ[1], lReference);
}

void KFCurveNode::QuatEvaluateClassic(double* pValues, EkzTime pTime, int* pLast, bool pUseCandidates,
                                      double pXPosition, int pXLo, int pXHi, double, int pYLo, int pYHi,
                                      double, int pZLo, int pZHi, bool pHasNext, bool pHasPrev,
                                      KFCurveNode* pX, KFCurveNode* pY, KFCurveNode* pZ)
{
    KFCurve* lCurves[3] = {pX ? pX->FCurveGet() : nullptr, pY ? pY->FCurveGet() : nullptr,
                           pZ ? pZ->FCurveGet() : nullptr};
    if (!lCurves[0] || !lCurves[1] || !lCurves[2])
    {
        EulerChannels(pValues, pTime, pLast, pUseCandidates);
        return;
    }
    KFCurve* lX = lCurves[0];
    const EkzTime lTLo = lX->KeyGetTime(pXLo);
    const EkzTime lTHi = lX->KeyGetTime(pXHi);
    const EkzTime lTPrev = pHasPrev ? lX->KeyGetTime(pXLo - 1) : lTLo - (lTHi - lTLo);
    const EkzTime lTNext = pHasNext ? lX->KeyGetTime(pXHi + 1) : lTHi + (lTHi - lTLo);
    EkzQuaternion lQ[4];
    EkzAMatrix lReference;
    BuildKeyQuaternions(this, pXLo, pXHi, lTPrev, lTLo, lTHi, lTNext, true, pHasPrev, pHasNext, lQ,
                        lReference);
    const double lU = pXPosition - pXLo;
    // The low X key decides for the three channels, whatever the Y and Z keys say.
    const int lInterpolation = InterpolationOf(lX, pXLo);
    if (lInterpolation == KFCURVE_INTERPOLATION_LINEAR)
    {
        WriteRotation(this, pValues, Lerp(lQ[1], lQ[2], lU), lReference);
        return;
    }
    // Constant keys end up here, and each channel then follows its own curve.
    if (lInterpolation != KFCURVE_INTERPOLATION_CUBIC)
    {
        EulerChannels(pValues, pTime, pLast, pUseCandidates);
        return;
    }
    const int lLo[3] = {pXLo, pYLo, pZLo};
    const int lHi[3] = {pXHi, pYHi, pZHi};
    EkzQuaternion lP[4];
    ClassicControlPoints(lQ, lReference, lTPrev, lTLo, lTHi, lTNext, lCurves, lLo, lHi, true, lP);
    // The same construction as in the cubic method but with straight blends, because the classic
    // control points are built from component velocities and need not have unit length.
    const EkzQuaternion lE1 = Lerp(lP[0], lP[1], lU);
    const EkzQuaternion lE2 = Lerp(lP[1], lP[2], lU);
    const EkzQuaternion lE3 = Lerp(lP[2], lP[3], lU);
    const EkzQuaternion lE4 = Lerp(lE1, lE2, lU);
    const EkzQuaternion lE5 = Lerp(lE2, lE3, lU);
    WriteRotation(this, pValues, Lerp(lE4, lE5, lU), lReference);
}

void KFCurveNode::GetQuaternionInterpolationBezierPoints(EkzTime pTime, EkzQuaternion& pP0,
                                                         EkzQuaternion& pP1, EkzQuaternion& pP2,
                                                         EkzQuaternion& pP3)
{
    // On an early return the four outputs are left untouched, so the caller should set them first.
    // Beyond this test the mode plays no part: the points are those of the classic method.
    if (mUseQuaternion == eQuatInterpOff || mUseQuaternion >= eQuatInterpCount)
        return;
    Segment s;
    if (!s.Find(this, pTime, nullptr))
        return;
    EkzQuaternion lQ[4];
    EkzAMatrix lReference;
    BuildKeyQuaternions(this, s.mLo[0], s.mHi[0], s.mTPrev, s.mTLo, s.mTHi, s.mTNext, true, s.mHasPrev,
                        s.mHasNext, lQ, lReference);
    EkzQuaternion lP[4];
    switch (InterpolationOf(s.mCurve[0], s.mLo[0]))
    {
    case KFCURVE_INTERPOLATION_CUBIC:
        ClassicControlPoints(lQ, lReference, s.mTPrev, s.mTLo, s.mTHi, s.mTNext, s.mCurve, s.mLo, s.mHi,
                             false, lP);
        break;
    case KFCURVE_INTERPOLATION_LINEAR:
    {
        // Points at thirds of the chord make the cubic run along the straight blend at even speed.
        const EkzQuaternion lD = Divided(lQ[2] - lQ[1], 3.0);
        lP[0] = lQ[1];
        lP[1] = lQ[1] + lD;
        lP[2] = lQ[1] + lD * 2.0;
        lP[3] = lQ[2];
        break;
    }
    case KFCURVE_INTERPOLATION_CONSTANT:
        lP[0] = lQ[1];
        lP[1] = lQ[2];
        lP[2] = lQ[1];
        lP[3] = lQ[2];
        break;
    default:
        return;
    }
    MakeContinuous(lP);
    // The points are still relative to the low key. Multiplying by the reference on the left, in
    // the same order as WriteRotation, takes them back to the node's own frame.
    const EkzQuaternion lRq = lReference.GetQ();
    pP0 = lRq.Product(lP[0]);
    pP1 = lRq.Product(lP[1]);
    pP2 = lRq.Product(lP[2]);
    pP3 = lRq.Product(lP[3]);
}
