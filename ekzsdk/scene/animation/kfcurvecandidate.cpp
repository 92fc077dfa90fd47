// The candidate value and candidate keys: a value set at a time, keyed later.
#include "ekzsdk/scene/animation/kfcurve.h"

#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include <cmath>

using namespace KFCurvePrivate;

// ---------------------------------------------------------------------------------------------
// Candidate value

bool KFCurve::CandidateSet(EkzTime pTime, double pValue)
{
    // Only records the pair; no key is made until CandidateKey runs. A second call replaces the
    // first, and the value is narrowed to float.
    mCandidateTime = pTime;
    mCandidateValue = static_cast<float>(pValue);
    return true;
}

bool KFCurve::CandidateClear()
{
    mCandidateValue = 0.0f;
    // The infinite time is the mark for "no candidate" that CandidateKey tests. The value can't
    // serve as that mark, since zero is an ordinary value.
    mCandidateTime = EKZSDK_TIME_INFINITE;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Candidate keys

namespace
{
// These are compared for equality with the whole pContinuity argument, not tested as bits, so a
// combination of two of them matches none.
const int kContinuityFlat = 0x100000;
const int kContinuityBreak = 0x200000;
const int kContinuityInsert = 0x400000;

// Derives the automatic tangent values that reproduce the given slopes at a key. Only mAuto is
// written back; the slopes in both infos stay as they were. The key must already be in place,
// since the computation takes the curve and the index.
void SetAutoFromSlopes(KFCurve* pCurve, int pIndex, KFCurveTangeantInfo& pLeft, KFCurveTangeantInfo& pRight)
{
    double lLeftAuto = 0.0;
    double lRightAuto = 0.0;
    double lLeftSlope = pLeft.mDerivative;
    double lRightSlope = pRight.mDerivative;
    KFCURVE_ComputeAutoFromBezierForKey(lLeftAuto, lRightAuto, lLeftSlope, lRightSlope, pCurve, pIndex);
    pLeft.mAuto = static_cast<float>(lLeftAuto);
    pRight.mAuto = static_cast<float>(lRightAuto);
}
} // namespace

// Turns the candidate into a key, either by changing a key close enough in time or by adding one.
// Tangents around the spot are read first, then the key is written, then the tangents are put back
// on both sides. pTangentOverride matters only for a key that already exists: without it such a
// key keeps its interpolation and mode. pLast is just handed on to KeyAdd.
bool KFCurve::CandidateKey(int* pLast, int pInterpolation, int pTangentMode, int pContinuity,
                           bool pTangentOverride, EkzTime pTime, double pIndexTolerance)
{
    // A time passed in moves the candidate but keeps its stored value. With no time passed and
    // none stored, there is nothing to key.
    if (pTime != EKZSDK_TIME_INFINITE)
        mCandidateTime = pTime;
    else if (mCandidateTime == EKZSDK_TIME_INFINITE)
        return false;
    // Read now: adding a key clears the candidate.
    const EkzTime lTime = mCandidateTime;
    const float lValue = mCandidateValue;
    const int lMode = pTangentMode & KFCURVE_TANGEANT_ALL;
    const bool lCubic = pInterpolation == KFCURVE_INTERPOLATION_CUBIC;
    const bool lFlatOrBreak = pContinuity == kContinuityFlat || pContinuity == kContinuityBreak;
    const bool lInsert = pContinuity == kContinuityInsert;
    const float lThird = 1.0f / 3.0f;

    // The record for a key that has to be added. It is also what an empty curve receives, so flat
    // and break must already be expressed in it: as tension 1 or continuity -1 for TCB, and
    // through the break flag for the automatic mode.
    KFCurveKey lRecord;
    if (!lCubic)
        lRecord.Set(lTime, lValue, static_cast<unsigned>(pInterpolation), static_cast<unsigned>(pTangentMode),
                    0.0f, 0.0f, 0, lThird, lThird, 0.0f, 0.0f);
    else if (lMode == KFCURVE_TANGEANT_TCB)
    {
        lRecord.mTime = lTime;
        lRecord.mValue = lValue;
        lRecord.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB;
        lRecord.mData[0] = pContinuity == kContinuityFlat ? 1.0f : 0.0f;
        lRecord.mData[1] = pContinuity == kContinuityBreak ? -1.0f : 0.0f;
    }
    else if (lMode == KFCURVE_TANGEANT_AUTO && lFlatOrBreak)
        lRecord.Set(lTime, lValue, KFCURVE_INTERPOLATION_CUBIC,
                    static_cast<unsigned>(pTangentMode | KFCURVE_GENERIC_BREAK), 100.0f, 0.0f, 0, lThird,
                    lThird, 0.0f, 0.0f);
    else
        lRecord.Set(lTime, lValue, KFCURVE_INTERPOLATION_CUBIC, static_cast<unsigned>(pTangentMode), 0.0f,
                    0.0f, 0, lThird, lThird, 0.0f, 0.0f);

    // Every return below this point has to call KeyModifyEnd first, or the batch would stay open.
    KeyModifyBegin();
    // A first key has no neighbours whose tangents need care, so the record is stored as it is.
    if (mKeyCount == 0)
    {
        KeyAdd(lTime, lRecord, pLast);
        KeyModifyEnd();
        return true;
    }

    // The result is a fractional index: a whole number is a key, and 2.3 lies between keys 2 and
    // 3.
    const double lFound = KeyFind(lTime);
    const double lTolerance = pIndexTolerance > 0.0 ? pIndexTolerance : 0.0;
    // The tolerance widens the search from both sides. For 2.3 with tolerance 0, floor gives 2 and
    // ceil gives 3, so a key is added between them. With 0.4, floor(2.7) and ceil(1.9) are both 2,
    // so key 2 is changed. With 0.8 they give 3 and 2, and rounding 2.3 picks key 2.
    int lPrev = static_cast<int>(std::floor(lFound + lTolerance));
    int lNext = static_cast<int>(std::ceil(lFound - lTolerance));
    int lKey = -1;
    if (lPrev >= lNext)
    {
        // A tolerance reaching past both neighbours picks the nearer key.
        lKey = lPrev == lNext ? lPrev : static_cast<int>(std::floor(lFound + 0.5));
        if (lKey < 0)
            lKey = 0;
        if (lKey > mKeyCount - 1)
            lKey = mKeyCount - 1;
        // Insertion is for a new key only. When a key is already there the call fails before any
        // key is touched.
        if (lInsert)
        {
            KeyModifyEnd();
            return false;
        }
        // From here lPrev and lNext are the true neighbours of the existing key, not the key
        // itself.
        lPrev = lKey - 1;
        lNext = lKey + 1;
    }
    const bool lExisting = lKey >= 0;
    const bool lHasPrev = lPrev >= 0;
    const bool lHasNext = lNext < mKeyCount;

    KFCurveTangeantInfo lPL;
    KFCurveTangeantInfo lPR;
    KFCurveTangeantInfo lNL;
    KFCurveTangeantInfo lNR;
    // The neighbours' tangents are captured while the curve still has its old shape, because
    // adding or changing the key alters what these getters return.
    if (lHasPrev)
    {
        lPL = KeyGetLeftDerivativeInfo(lPrev);
        if (lHasNext)
        {
            lPR = KeyGetRightDerivativeInfo(lPrev);
            lNR = KeyGetRightDerivativeInfo(lNext);
            lNL = KeyGetLeftDerivativeInfo(lNext);
        }
        else
        {
            // Past the last key there is no segment to the right, so that key's left tangent
            // stands in for the missing ones.
            lPR = lPL;
            lNL = lPL;
        }
    }
    else if (lHasNext)
    {
        // Before the first key, that key's right tangent plays the same role.
        lPR = KeyGetRightDerivativeInfo(lNext);
        lNL = lPR;
        lNR = lPR;
    }

    KFCurveTangeantInfo lLI;
    KFCurveTangeantInfo lRI;
    bool lDoFlatOrBreak = lFlatOrBreak;
    if (!lExisting)
    {
        // Taken before KeyAdd, while the old curve still passes through this time. It serves both
        // sides, so the new key starts out smooth.
        const float lLeftSlope = EvaluateLeftDerivative(lTime);
        lKey = KeyAdd(lTime, lRecord, pLast);
        if (lKey < 0)
        {
            KeyModifyEnd();
            return false;
        }
        // The added key has pushed the following one up by one index. lHasPrev and lHasNext remain
        // valid, because they say whether a neighbour exists and not where it is.
        lNext = lKey + 1;
        lLI.mDerivative = lLeftSlope;
        lRI.mDerivative = lLeftSlope;
    }
    else
    {
        // Saved before the attribute is rewritten, and written back once the new mode is in place.
        lLI = KeyGetLeftDerivativeInfo(lKey);
        lRI = KeyGetRightDerivativeInfo(lKey);
        if (!pTangentOverride)
        {
            KeySetValue(lKey, lValue);
            KeySetTime(lKey, lTime);
        }
        else if (lCubic && lMode == KFCURVE_TANGEANT_TCB)
        {
            KeySetTCB(lKey, lTime, lValue, pContinuity == kContinuityFlat ? 1.0f : 0.0f,
                      pContinuity == kContinuityBreak ? -1.0f : 0.0f, 0.0f);
        }
        else
        {
            const KPriFCurveKeyAttr* lOld = KeyGetAttr(lKey);
            // Starting from the old flags keeps those that the call does not concern, such as the
            // selection. Interpolation and tangent type are then replaced.
            unsigned lFlags = lOld ? static_cast<unsigned>(lOld->mFlags) : 0u;
            const bool lWasCubic = (lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC;
            lFlags = (lFlags & ~KFCURVE_INTERPOLATION_ALL) |
                     (static_cast<unsigned>(pInterpolation) & KFCURVE_INTERPOLATION_ALL);
            if (lCubic && !lWasCubic)
                lFlags &= ~(KFCURVE_WEIGHTED_RIGHT | KFCURVE_WEIGHTED_NEXT_LEFT | KFCURVE_VELOCITY_RIGHT |
                            KFCURVE_VELOCITY_NEXT_LEFT);
            lFlags = (lFlags & ~KFCURVE_TANGEANT_TYPE_MASK) |
                     (static_cast<unsigned>(pTangentMode) & KFCURVE_TANGEANT_TYPE_MASK);
            if ((lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC &&
                (pTangentMode & KFCURVE_TANGEANT_AUTO))
                lFlags |= KFCURVE_GENERIC_TIME_INDEPENDENT;
            lFlags &= ~(KFCURVE_TANGEANT_SHOW_BOTH | KFCURVE_WEIGHTED_ALL);
            // The slope words start at zero, with default weights and no velocity. The slopes
            // saved in lLI and lRI come back through the tangent setters further down.
            KPriFCurveKeyAttr lAttr = {};
            lAttr.mFlags = static_cast<int>(lFlags);
            lAttr.mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
            lAttr.mData[3] = KPriFCurveKeyAttr::MakeHalves(0, 0);
            KPriFCurveKey* lSlot = InternalPriKeyGetPtr(lKey);
            lSlot->mTime = lTime;
            lSlot->mValue = lValue;
            KeyAttrSet(lKey, lAttr);
        }
    }

    // Applies to new and existing keys alike. Both settings end with zero slopes on either side;
    // for a TCB key flat means tension 1 and continuity 0, and break means tension 0 and
    // continuity -1.
    if (lDoFlatOrBreak)
    {
        lLI.mAuto = 100.0f;
        lRI.mAuto = 100.0f;
        if (lCubic)
        {
            if (lMode == KFCURVE_TANGEANT_AUTO)
                KeySetTangeantMode(lKey, static_cast<unsigned>(pTangentMode | KFCURVE_GENERIC_BREAK), false);
            else if (lMode == KFCURVE_TANGEANT_USER)
                KeySetTangeantMode(lKey, KFCURVE_TANGEANT_USER, false);
            else if (lMode == KFCURVE_TANGEANT_TCB)
            {
                KeySetTangeantMode(lKey, KFCURVE_TANGEANT_TCB, false);
                KeySetDataFloat(lKey, eTCBBias, 0.0f);
                KeySetDataFloat(lKey, eTCBTension, pContinuity == kContinuityFlat ? 1.0f : 0.0f);
                KeySetDataFloat(lKey, eTCBContinuity, pContinuity == kContinuityFlat ? 0.0f : -1.0f);
            }
        }
        lLI.mDerivative = 0.0f;
        lRI.mDerivative = 0.0f;
    }

    // Comes after the mode changes, since the mode decides how the stored words are read.
    KeySetLeftDerivativeInfo(lKey, lLI, false);
    KeySetRightDerivativeInfo(lKey, lRI, false);

    // A new key splits a segment, so the tangents facing it must be set again. A changed key does
    // not go through this.
    if (!lExisting)
    {
        if (lHasNext)
        {
            // The left side of a key is described by the key before it, which is now the new one,
            // so the old tangent has to be written again.
            KeySetLeftDerivativeInfo(lNext, lNL, false);
            // The new key has become the first. The former first key had no left segment, so lNL
            // is a copy of its right tangent; its right side is written too unless the two sides
            // are broken apart.
            if (!lHasPrev && mKeyCount > 1)
            {
                const int lFlags = KeyFlagsOf(lNext);
                if ((lFlags & KFCURVE_TANGEANT_USER) ||
                    ((lFlags & KFCURVE_TANGEANT_AUTO) && KeyGetRightAuto(lNext, false) != 0.0f))
                {
                    KeySetLeftDerivativeInfo(lNext, lNL, true);
                    if (!(lFlags & KFCURVE_GENERIC_BREAK))
                        KeySetRightDerivativeInfo(lNext, lNL, true);
                }
                else
                    KeySetLeftDerivativeInfo(lNext, lNL, false);
            }
        }
        else if (lHasPrev && mKeyCount > 1)
        {
            // The mirror case: the new key is the last one, and the former last key receives its
            // old left tangent on its new right side. Its left side follows unless the break flag
            // is set.
            const int lFlags = KeyFlagsOf(lPrev);
            const float lAuto = KeyGetLeftAuto(lPrev, false);
            const bool lAutoBreak = (lFlags & KFCURVE_TANGEANT_AUTO) && (lFlags & KFCURVE_GENERIC_BREAK);
            if (lFlags & KFCURVE_TANGEANT_USER)
            {
                KeySetRightDerivativeInfo(lPrev, lPR, true);
                if (lAutoBreak)
                    KeySetRightAuto(lPrev, 100.0f);
                if (!(lFlags & KFCURVE_GENERIC_BREAK))
                    KeySetLeftDerivativeInfo(lPrev, lPR, true);
            }
            else if ((lFlags & KFCURVE_TANGEANT_AUTO) && lAuto != 0.0f)
            {
                KeySetRightDerivativeInfo(lPrev, lPR, true);
                if (lFlags & KFCURVE_GENERIC_BREAK)
                    KeySetRightAuto(lPrev, 100.0f);
                else
                    KeySetLeftDerivativeInfo(lPrev, lPR, true);
            }
            else
            {
                KeySetRightDerivativeInfo(lPrev, lPR, false);
                if (lAutoBreak)
                    KeySetRightAuto(lPrev, 100.0f);
            }
        }
    }

    // Sets weights, automatic values and TCB values so that a key inserted inside a segment
    // follows the tangents captured before it was added.
    if (lInsert && !lExisting)
    {
        bool lSplit = false;
        // Weights can be split only between two neighbours, for a cubic key that is not TCB. The
        // previous key must be of that kind too, since it describes the segment.
        if (lCubic && lMode != KFCURVE_TANGEANT_TCB && lHasPrev && lHasNext)
        {
            const int lPrevFlags = KeyFlagsOf(lPrev);
            const bool lPrevPlain = InterpOf(lPrevFlags) == KFCURVE_INTERPOLATION_CUBIC &&
                                    ModeOf(lPrevFlags) != KFCURVE_TANGEANT_TCB;
            const bool lWeighted = ((lPrevFlags | KeyFlagsOf(lKey)) & KFCURVE_WEIGHTED_ALL) != 0;
            // The position inside the segment: an index of 2.25 after key 2 gives 0.25.
            const float lU = static_cast<float>(lFound - lPrev);
            // Both ends are excluded because the new weights are divided by lU and by 1 - lU.
            if (lPrevPlain && lWeighted && lU > 0.0f && lU < 1.0f)
            {
                lSplit = true;
                KeySetTangeantWeightMode(lPrev, KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_ALL);
                KeySetTangeantWeightMode(lKey, KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_ALL);
                // The time curve of the segment split where it reaches the candidate.
                const float lP = lPR.mWeight;
                const float lN = lNL.mWeight;
                // lQ is the curve parameter at which the split happens. It differs from lU in
                // general, since weights make time run unevenly along the segment.
                const float lQ = 1.0f - rtsec(CubicWarp, 0.0f, 1.0f, lU, lP, lN);
                // Repeated interpolation of the time points 0, lP, 1 - lN and 1. With both weights
                // 1/3 and lQ 0.5, X is 1/6, 1/2 and 5/6, Y is 1/3 and 2/3, and Z is 1/2.
                const float lX1 = lQ * lP;
                const float lX2 = lP + (1.0f - lP - lN) * lQ;
                const float lX3 = 1.0f - (1.0f - lQ) * lN;
                const float lY1 = lX1 + lQ * (lX2 - lX1);
                const float lY2 = lX2 + lQ * (lX3 - lX2);
                const float lZ = lY1 + lQ * (lY2 - lY1);
                // Each handle length is divided by the length of its own new part, because weights
                // are relative to their segment. In the example with lU 0.5, 1/6 divided by 0.5
                // gives 1/3 for all four.
                lPR.mWeight = lX1 / lU;
                lLI.mWeight = (lZ - lY1) / lU;
                lRI.mWeight = (lY2 - lZ) / (1.0f - lU);
                lNL.mWeight = (1.0f - lX3) / (1.0f - lU);
                lPR.mWeighted = true;
                lLI.mWeighted = true;
                lRI.mWeighted = true;
                lNL.mWeighted = true;
            }
        }
        // The infos are written again as a whole, so this branch carries the split weights as well
        // as the new automatic values.
        if (lCubic && (pTangentMode & KFCURVE_TANGEANT_AUTO))
        {
            SetAutoFromSlopes(this, lKey, lLI, lRI);
            KeySetLeftDerivativeInfo(lKey, lLI, false);
            KeySetRightDerivativeInfo(lKey, lRI, false);
        }
        else if (lSplit)
        {
            KeySetLeftDerivativeInfo(lKey, lLI, false);
            KeySetRightDerivativeInfo(lKey, lRI, false);
        }
        if (lHasPrev)
        {
            // Both bits must be set, so a key that has the automatic bit but is not cubic is
            // passed over.
            if ((KeyFlagsOf(lPrev) & (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO)) ==
                (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO))
            {
                SetAutoFromSlopes(this, lPrev, lPL, lPR);
                KeySetLeftDerivativeInfo(lPrev, lPL, false);
                KeySetRightDerivativeInfo(lPrev, lPR, false);
            }
            else if (lSplit)
                KeySetRightDerivativeInfo(lPrev, lPR, false);
        }
        if (lHasNext)
        {
            if ((KeyFlagsOf(lNext) & (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO)) ==
                (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO))
            {
                SetAutoFromSlopes(this, lNext, lNL, lNR);
                KeySetLeftDerivativeInfo(lNext, lNL, false);
                KeySetRightDerivativeInfo(lNext, lNR, false);
            }
            else if (lSplit)
                KeySetLeftDerivativeInfo(lNext, lNL, false);
        }
        struct TCBKey
        {
            bool mExists;
            int mIndex;
            const KFCurveTangeantInfo* mLeft;
            const KFCurveTangeantInfo* mRight;
        };
        // The entries point at the local infos, so they see the weights and automatic values set
        // above. The new key always takes part; a neighbour does only if it exists.
        const TCBKey lTCBKeys[] = {
            {lHasPrev, lPrev, &lPL, &lPR}, {lHasNext, lNext, &lNL, &lNR}, {true, lKey, &lLI, &lRI}};
        for (const TCBKey& lEntry : lTCBKeys)
        {
            if (!lEntry.mExists ||
                (KeyFlagsOf(lEntry.mIndex) & (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB)) !=
                    (KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB))
                continue;
            // TCB keys hold no slopes, so tension, continuity and bias are fitted to the captured
            // ones. The fit starts from the key's present tension, with the other two at zero.
            double lTension = KeyWordOf(lEntry.mIndex, 0);
            double lContinuity = 0.0;
            double lBias = 0.0;
            KFCURVE_ComputeTCBFromBezierForKey(lTension, lContinuity, lBias, lEntry.mLeft->mDerivative,
                                               lEntry.mRight->mDerivative, this, lEntry.mIndex);
            KeySetDataFloat(lEntry.mIndex, eTCBTension, static_cast<float>(lTension));
            KeySetDataFloat(lEntry.mIndex, eTCBContinuity, static_cast<float>(lContinuity));
            KeySetDataFloat(lEntry.mIndex, eTCBBias, static_cast<float>(lBias));
        }
    }

    KeyModifyEnd();
    return true;
}
