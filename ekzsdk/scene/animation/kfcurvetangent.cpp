// Tangents: derivatives, auto and TCB slopes, weights and velocities, read and edited.
#include "ekzsdk/scene/animation/kfcurve.h"

#include "ekzsdk/scene/animation/internal/kfcurveprivate.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include <atomic>
#include <cmath>

using namespace KFCurvePrivate;

// ---------------------------------------------------------------------------------------------
// Tangents

namespace
{
// Read on every TCB derivative, possibly on a worker thread while another sets it.
std::atomic<bool> gsTCB4051EvalMode(false);

// The weight reported for a tangent that is not weighted. It matches the division by 3 in the
// Bezier handle methods below.
const float kOneThird = 1.0f / 3.0f;
// The event bits that the attribute edits below report through CallbackAddEvent.
const int kEventAttr = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther;

KPriFCurveKeyAttr MakeDefaultAttr()
{
    KPriFCurveKeyAttr lAttr = {};
    KFCurveKeyAttrManager::FillDefault(lAttr);
    return lAttr;
}

// In these two modes the stored words are slopes and can be returned without conversion.
inline bool IsUserMode(int pMode)
{
    return pMode == KFCURVE_TANGEANT_USER || pMode == KFCURVE_TANGEANT_BREAK;
}

// In these two modes the stored words are auto parameters, which AutoTangent has to turn into
// slopes.
inline bool IsAutoMode(int pMode)
{
    return pMode == KFCURVE_TANGEANT_AUTO || pMode == KFCURVE_TANGEANT_AUTO_BREAK;
}

inline double Seconds(EkzTime pFrom, EkzTime pTo)
{
    return (pTo - pFrom).GetSecondDouble();
}
} // namespace

// Stands in for the attributes of keys that have no block of their own; AttrOf returns it by
// reference.
const KPriFCurveKeyAttr KFCurvePrivate::sgDefaultAttrWords = MakeDefaultAttr();

bool KFCURVE_GetTCB4051EvalMode()
{
    // Relaxed order is enough because the flag stands alone: no other data is published through
    // it.
    return gsTCB4051EvalMode.load(std::memory_order_relaxed);
}

void KFCURVE_SetTCB4051EvalMode(bool pEnable)
{
    gsTCB4051EvalMode.store(pEnable, std::memory_order_relaxed);
}

// Gives the four data words and flags of a key. Outside TCB mode, word 0 is the key's right slope
// or auto parameter, word 1 the left one of the next key, word 2 the two packed weights and word 3
// the two packed velocities. In TCB mode words 0 to 2 are tension, continuity and bias instead. So
// the left side of key i is mostly found in key i - 1, and the mode must be known before a word is
// read.
const KPriFCurveKeyAttr& KFCurve::AttrOf(int pIndex) const
{
    const KPriFCurveKeyAttr* lAttr = InternalPriKeyGetPtr(pIndex)->mAttr;
    return lAttr ? *lAttr : sgDefaultAttrWords;
}

// Slope of the straight line from the previous key to this one. There is no range check: the index
// must be at least 1.
float KFCurve::ChordIn(int pIndex) const
{
    const KPriFCurveKey* lPrev = InternalPriKeyGetPtr(pIndex - 1);
    const KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    return Slope(lPrev->mValue, lKey->mValue, Seconds(lPrev->mTime, lKey->mTime));
}

// Slope of the straight line from this key to the next one, which must exist.
float KFCurve::ChordOut(int pIndex) const
{
    const KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    const KPriFCurveKey* lNext = InternalPriKeyGetPtr(pIndex + 1);
    return Slope(lKey->mValue, lNext->mValue, Seconds(lKey->mTime, lNext->mTime));
}

// Turns the stored auto parameter into a slope. Progressive clamping comes first and ignores the
// parameter, then the time-independent case, then the general conversion, so the order of the
// tests decides for a key with several of these flags.
float KFCurve::AutoTangent(bool pLeft, float pAuto, int pFlags, int pIndex) const
{
    // The helpers take a pointer to a non-const curve, hence the cast in a const method.
    KFCurve* lSelf = const_cast<KFCurve*>(this);
    // All bits of the mask must be set; a key with just some of them goes on to the tests below.
    if ((pFlags & KFCURVE_GENERIC_CLAMP_PROGRESSIVE) == KFCURVE_GENERIC_CLAMP_PROGRESSIVE)
    {
        double lLeft = 0.0;
        double lRight = 0.0;
        KFCURVE_ComputeProgressiveClampedTangents(lLeft, lRight, lSelf, pIndex);
        return static_cast<float>(pLeft ? lLeft : lRight);
    }
    // A parameter near zero gives the slope between the two neighbours, without using this key's
    // own time or value.
    if ((pFlags & KFCURVE_GENERIC_TIME_INDEPENDENT) && std::fabs(pAuto) < 0.01f)
    {
        // At an end of the curve the key takes the place of its missing neighbour, which leaves a
        // one-sided slope.
        const int lPrev = pIndex > 0 ? pIndex - 1 : pIndex;
        const int lNext = pIndex < mKeyCount - 1 ? pIndex + 1 : pIndex;
        const KPriFCurveKey* lA = InternalPriKeyGetPtr(lPrev);
        const KPriFCurveKey* lB = InternalPriKeyGetPtr(lNext);
        return Slope(lA->mValue, lB->mValue, Seconds(lA->mTime, lB->mTime));
    }
    double lResult = 0.0;
    double lAuto = pAuto;
    if (pLeft)
        KFCURVE_ComputeLeftBezierFromAutoForKey(lResult, lAuto, lSelf, pIndex);
    else
        KFCURVE_ComputeRightBezierFromAutoForKey(lResult, lAuto, lSelf, pIndex);
    return static_cast<float>(lResult);
}

// The weighted chord terms are rounded to single precision before they are summed.
float KFCurve::TCBRight(int pIndex, int pAttrIndex) const
{
    // The parameters may come from another key than the one whose chords are used, which is why
    // there are two indices.
    const KPriFCurveKeyAttr& lAttr = AttrOf(pAttrIndex);
    const double lT = lAttr.mData[0];
    const double lC = lAttr.mData[1];
    const double lB = lAttr.mData[2];
    const float lOut = ChordOut(pIndex);
    // The first key has no incoming chord, so the outgoing one is taken whole, without the factor
    // 0.5. Example: tension 0.5, continuity and bias 0, chord 4 gives 0.5 * 4 = 2.
    if (pIndex == 0)
    {
        const float lTerm = static_cast<float>((1.0 - lC) * (1.0 - lB) * lOut);
        return static_cast<float>((1.0 - lT) * lTerm);
    }
    const float lIn = ChordIn(pIndex);
    const float lTermIn = static_cast<float>((1.0 + lC) * (1.0 + lB) * lIn);
    const float lTermOut = static_cast<float>((1.0 - lC) * (1.0 - lB) * lOut);
    // Example: with all three parameters 0, chords 2 and 4 give 0.5 * (2 + 4) = 3. With bias 0.5
    // the terms become 1.5 * 2 = 3 and 0.5 * 4 = 2, and the slope is 2.5, closer to the incoming
    // chord.
    return static_cast<float>(0.5 * (1.0 - lT) * static_cast<double>(lTermIn + lTermOut));
}

// Mirrors TCBRight with the sign of the continuity swapped, so a continuity other than 0 can put a
// corner at the key. Example: chords 2 and 4, continuity 0.5, tension and bias 0 give 0.5 * (1 +
// 6) = 3.5 on the left and 0.5 * (3 + 2) = 2.5 on the right.
float KFCurve::TCBLeft(int pIndex, int pAttrIndex) const
{
    const KPriFCurveKeyAttr& lAttr = AttrOf(pAttrIndex);
    const double lT = lAttr.mData[0];
    const double lC = lAttr.mData[1];
    const double lB = lAttr.mData[2];
    const float lIn = ChordIn(pIndex);
    // The last key has no outgoing chord and uses the incoming one alone, as TCBRight does with
    // the outgoing one at key 0.
    if (pIndex >= mKeyCount - 1)
    {
        const float lTerm = static_cast<float>((1.0 - lC) * (1.0 + lB) * lIn);
        return static_cast<float>((1.0 - lT) * lTerm);
    }
    const float lOut = ChordOut(pIndex);
    const float lTermIn = static_cast<float>((1.0 - lC) * (1.0 + lB) * lIn);
    const float lTermOut = static_cast<float>((1.0 + lC) * (1.0 - lB) * lOut);
    return static_cast<float>(0.5 * (1.0 - lT) * static_cast<double>(lTermIn + lTermOut));
}

// The key's own interpolation and mode decide the slope, since the segment to its right belongs to
// it.
float KFCurve::KeyGetRightDerivative(int pIndex) const
{
    if (!IsKeyIndex(pIndex))
        return 0.0f;
    // The last key borrows its left slope, and key 0 borrows its right one in
    // KeyGetLeftDerivative. With two or more keys these are different keys, so the two methods
    // cannot call each other without end; a single key gives 0.
    if (pIndex >= mKeyCount - 1)
        return mKeyCount <= 1 ? 0.0f : KeyGetLeftDerivative(pIndex);
    const KPriFCurveKeyAttr& lAttr = AttrOf(pIndex);
    const int lInterp = InterpOf(lAttr.mFlags);
    if (lInterp == KFCURVE_INTERPOLATION_LINEAR)
        return ChordOut(pIndex);
    if (lInterp != KFCURVE_INTERPOLATION_CUBIC)
        return 0.0f;
    const int lMode = ModeOf(lAttr.mFlags);
    if (IsUserMode(lMode))
        return lAttr.mData[0];
    if (IsAutoMode(lMode))
    {
        bool lLeft;
        bool lRight;
        // Clamping is tested before the auto slope, so a clamped side is flat whatever parameter
        // is stored.
        IsClamped(pIndex, lLeft, lRight);
        if (lRight)
            return 0.0f;
        return AutoTangent(false, lAttr.mData[0], lAttr.mFlags, pIndex);
    }
    if (lMode == KFCURVE_TANGEANT_TCB)
        return TCBRight(pIndex, pIndex);
    return 0.0f;
}

// The segment on the left belongs to the previous key, so that key's interpolation is tested
// first. For a cubic segment this key's own mode then decides, if the key is cubic too; otherwise
// the previous key's mode does.
float KFCurve::KeyGetLeftDerivative(int pIndex) const
{
    if (!IsKeyIndex(pIndex))
        return 0.0f;
    if (pIndex == 0)
        return mKeyCount <= 1 ? 0.0f : KeyGetRightDerivative(0);
    const KPriFCurveKeyAttr& lP = AttrOf(pIndex - 1);
    const KPriFCurveKeyAttr& lK = AttrOf(pIndex);
    const int lPInterp = InterpOf(lP.mFlags);
    if (lPInterp == KFCURVE_INTERPOLATION_LINEAR)
        return ChordIn(pIndex);
    if (lPInterp != KFCURVE_INTERPOLATION_CUBIC)
        return 0.0f;
    const int lPMode = ModeOf(lP.mFlags);
    const int lKInterp = InterpOf(lK.mFlags);
    const int lKMode = ModeOf(lK.mFlags);
    const bool lLast = pIndex >= mKeyCount - 1;
    if (lKInterp == KFCURVE_INTERPOLATION_CUBIC)
    {
        switch (lKMode)
        {
        case KFCURVE_TANGEANT_USER:
            // Word 1 of a TCB key is its continuity, not a slope, so this key's own right slope is
            // used instead, or 0 at the last key, where no right segment exists.
            if (lPMode == KFCURVE_TANGEANT_TCB)
                return lLast ? 0.0f : lK.mData[0];
            return lP.mData[1];
        case KFCURVE_TANGEANT_BREAK:
            // The previous key's tension, continuity and bias are applied to the chords around
            // this key.
            if (lPMode == KFCURVE_TANGEANT_TCB)
                return TCBLeft(pIndex, pIndex - 1);
            return lP.mData[1];
        case KFCURVE_TANGEANT_AUTO:
        case KFCURVE_TANGEANT_AUTO_BREAK:
        {
            bool lLeft;
            bool lRight;
            IsClamped(pIndex, lLeft, lRight);
            if (lLeft)
                return 0.0f;
            float lAuto = lP.mData[1];
            // Again the previous key has no auto parameter to give. A broken key takes 100, the
            // number KeyGetLeftAuto reports for a linear segment, and others take their own right
            // parameter with the sign turned, or 0 at the last key.
            if (lPMode == KFCURVE_TANGEANT_TCB)
                lAuto = (lK.mFlags & KFCURVE_GENERIC_BREAK) ? 100.0f : (lLast ? 0.0f : -lK.mData[0]);
            return AutoTangent(true, lAuto, lK.mFlags, pIndex);
        }
        case KFCURVE_TANGEANT_TCB:
            // The last key's right derivative is its left one: it keeps the left formula.
            if (gsTCB4051EvalMode.load(std::memory_order_relaxed) && !lLast)
                return KeyGetRightDerivative(pIndex);
            return TCBLeft(pIndex, pIndex);
        default:
            return 0.0f;
        }
    }
    // The key is not cubic, so its own mode does not count here and word 1 is read the way the
    // previous key's mode stores it.
    if (lKInterp == KFCURVE_INTERPOLATION_LINEAR || lKInterp == KFCURVE_INTERPOLATION_CONSTANT)
    {
        if (IsUserMode(lPMode))
            return lP.mData[1];
        if (IsAutoMode(lPMode))
            return AutoTangent(true, lP.mData[1], lP.mFlags, pIndex);
        // After a TCB key, a linear key is entered with the slope of the line that leaves it; a
        // constant key falls through to 0.
        if (lPMode == KFCURVE_TANGEANT_TCB && lKInterp == KFCURVE_INTERPOLATION_LINEAR)
            return lLast ? 0.0f : KeyGetRightDerivative(pIndex);
    }
    return 0.0f;
}

// Tells which sides of an auto key must be flat because a neighbour has nearly the same value.
// Example: values 1, 1.00005 and 5 with cubic keys clamp both sides of the middle key, but just
// the left one if that key is broken. Both results are false for a bad index or a key without the
// auto and clamp flags.
void KFCurve::IsClamped(int pIndex, bool& pLeft, bool& pRight) const
{
    pLeft = false;
    pRight = false;
    if (!IsKeyIndex(pIndex))
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (!(lFlags & KFCURVE_TANGEANT_AUTO) || !(lFlags & KFCURVE_GENERIC_CLAMP))
        return;
    const float lValue = KeyGetValue(pIndex);
    // The neighbours count as equal up to a difference of 0.0001, measured on the values alone,
    // whatever the time between them.
    auto lFlat = [&](int pOther)
    { return static_cast<double>(std::fabs(lValue - KeyGetValue(pOther))) <= 0.0001; };
    const bool lBroken = (lFlags & KFCURVE_GENERIC_BREAK) != 0;
    const bool lPrevCubic = pIndex > 0 && InterpOf(KeyFlagsOf(pIndex - 1)) == KFCURVE_INTERPOLATION_CUBIC;
    if (lPrevCubic && lFlat(pIndex - 1))
    {
        pLeft = true;
        // An unbroken key has to stay smooth, so its right side goes flat with the left. A broken
        // one needs an equal next key for that.
        pRight = !lBroken || (pIndex < mKeyCount - 1 && lFlat(pIndex + 1));
        return;
    }
    // Reached when the left side gave no reason to clamp. The right side goes flat, and an
    // unbroken key takes its left side along if the segment there is cubic.
    if (pIndex < mKeyCount - 1 && lFlat(pIndex + 1))
    {
        pRight = true;
        if (!lBroken && lPrevCubic)
            pLeft = true;
    }
}

// Gives the stored parameter for an auto key and otherwise works it out from the derivative. With
// pApplyClamp set, a clamped auto key is worked out too, so that the result fits its flat slope
// rather than the stored word.
float KFCurve::KeyGetRightAuto(int pIndex, bool pApplyClamp) const
{
    if (!IsKeyIndex(pIndex))
        return 0.0f;
    const KPriFCurveKeyAttr& lAttr = AttrOf(pIndex);
    bool lConvert = false;
    if (InterpOf(lAttr.mFlags) == KFCURVE_INTERPOLATION_CUBIC &&
        (lAttr.mFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_TCB | KFCURVE_TANGEANT_USER)) ==
            KFCURVE_TANGEANT_AUTO)
    {
        bool lLeft = false;
        bool lRight = false;
        if (pApplyClamp)
            IsClamped(pIndex, lLeft, lRight);
        if (!lRight)
            return lAttr.mData[0];
        // This lets a clamped last key go on to the conversion; any other last key that gets this
        // far returns 0.
        lConvert = true;
    }
    if (!lConvert && pIndex >= mKeyCount - 1)
        return 0.0f;
    double lAuto = 0.0;
    double lSlope = KeyGetRightDerivative(pIndex);
    KFCURVE_ComputeRightAutoFromBezierForKey(lAuto, lSlope, const_cast<KFCurve*>(this), pIndex);
    return static_cast<float>(lAuto);
}

// The left counterpart reads word 1 of the previous key, after handling the segments that have no
// such parameter: 0 for a constant one and 100 for a linear one.
float KFCurve::KeyGetLeftAuto(int pIndex, bool pApplyClamp) const
{
    if (!IsKeyIndex(pIndex))
        return 0.0f;
    const KPriFCurveKeyAttr& lK = AttrOf(pIndex);
    const bool lKAuto =
        InterpOf(lK.mFlags) == KFCURVE_INTERPOLATION_CUBIC &&
        (lK.mFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_TCB | KFCURVE_TANGEANT_USER)) ==
            KFCURVE_TANGEANT_AUTO;
    // Key 0 has no previous key to hold its left parameter, so an auto key reports its right one.
    if (pIndex == 0)
        return lKAuto ? lK.mData[0] : 0.0f;
    const KPriFCurveKeyAttr& lP = AttrOf(pIndex - 1);
    const int lPInterp = InterpOf(lP.mFlags);
    if (lPInterp == KFCURVE_INTERPOLATION_CONSTANT)
        return 0.0f;
    if (lPInterp == KFCURVE_INTERPOLATION_LINEAR)
        return 100.0f;
    if (lKAuto)
    {
        bool lLeft = false;
        bool lRight = false;
        if (pApplyClamp)
            IsClamped(pIndex, lLeft, lRight);
        if (!lLeft)
        {
            // The previous key's word 1 is a parameter unless that key is in TCB mode, where it is
            // the continuity. In that case a broken key gives 100 and an unbroken one its own
            // right parameter with the sign turned.
            if (lPInterp != KFCURVE_INTERPOLATION_CUBIC || ModeOf(lP.mFlags) != KFCURVE_TANGEANT_TCB)
                return lP.mData[1];
            return (lK.mFlags & KFCURVE_GENERIC_BREAK) ? 100.0f : -lK.mData[0];
        }
    }
    double lAuto = 0.0;
    double lSlope = KeyGetLeftDerivative(pIndex);
    KFCURVE_ComputeLeftAutoFromBezierForKey(lAuto, lSlope, const_cast<KFCurve*>(this), pIndex);
    return static_cast<float>(lAuto);
}

// Value of the Bezier handle a third of the way along the segment. Example: value 1, slope 6 and
// 0.5 s to the next key give 1 + 6 * 0.5 / 3 = 2. An index at or past the last key gives the last
// key's value.
float KFCurve::KeyGetRightBezierTangeant(int pIndex) const
{
    if (mKeyCount == 0 || pIndex < 0)
        return 0.0f;
    if (mKeyCount == 1)
        return KeyGetValue(0);
    if (pIndex >= mKeyCount - 1)
        return KeyGetValue(mKeyCount - 1);
    const int lInterp = InterpOf(KeyFlagsOf(pIndex));
    const float lValue = KeyGetValue(pIndex);
    if (lInterp == KFCURVE_INTERPOLATION_LINEAR || lInterp == KFCURVE_INTERPOLATION_CUBIC)
    {
        const float lDelta = static_cast<float>(Seconds(KeyGetTime(pIndex), KeyGetTime(pIndex + 1)));
        return lValue + KeyGetRightDerivative(pIndex) * lDelta / 3.0f;
    }
    return lInterp == KFCURVE_INTERPOLATION_CONSTANT ? lValue : 0.0f;
}

// The handle before the key lies a third of the segment back. Example: value 4, slope 6 and 0.5 s
// give 4 - 1 = 3. Unlike on the right side, an index past the end gives 0.
float KFCurve::KeyGetLeftBezierTangeant(int pIndex) const
{
    if (mKeyCount == 0 || pIndex < 0 || pIndex >= mKeyCount)
        return 0.0f;
    if (mKeyCount == 1 || pIndex == 0)
        return KeyGetValue(0);
    const int lInterp = InterpOf(KeyFlagsOf(pIndex - 1));
    const float lValue = KeyGetValue(pIndex);
    if (lInterp == KFCURVE_INTERPOLATION_LINEAR || lInterp == KFCURVE_INTERPOLATION_CUBIC)
    {
        const float lDelta = static_cast<float>(Seconds(KeyGetTime(pIndex - 1), KeyGetTime(pIndex)));
        return lValue - lDelta * KeyGetLeftDerivative(pIndex) / 3.0f;
    }
    return lInterp == KFCURVE_INTERPOLATION_CONSTANT ? lValue : 0.0f;
}

bool KFCurve::KeyIsLeftTangeantWeighted(int pIndex) const
{
    // The bit for the left side is kept in the previous key's flags, so key 0 cannot have a
    // weighted left tangent.
    return pIndex > 0 && pIndex < mKeyCount && (KeyFlagsOf(pIndex - 1) & KFCURVE_WEIGHTED_NEXT_LEFT) != 0;
}

bool KFCurve::KeyIsRightTangeantWeighted(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return false;
    const int lFlags = KeyFlagsOf(pIndex);
    // The bit alone is not enough: the key must be cubic and have an auto, user or break bit.
    return InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC &&
           (lFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_USER | KFCURVE_GENERIC_BREAK)) != 0 &&
           (lFlags & KFCURVE_WEIGHTED_RIGHT) != 0;
}

bool KFCurve::KeyIsLeftTangeantVelocity(int pIndex) const
{
    return pIndex > 0 && pIndex < mKeyCount && (KeyFlagsOf(pIndex - 1) & KFCURVE_VELOCITY_NEXT_LEFT) != 0;
}

bool KFCurve::KeyIsRightTangeantVelocity(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return false;
    const int lFlags = KeyFlagsOf(pIndex);
    return InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC &&
           (lFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_USER | KFCURVE_GENERIC_BREAK)) != 0 &&
           (lFlags & KFCURVE_VELOCITY_RIGHT) != 0;
}

float KFCurve::KeyGetLeftTangeantWeight(int pIndex) const
{
    if (!KeyIsLeftTangeantWeighted(pIndex))
        return kOneThird;
    // Weights are stored as fixed-point numbers scaled by 9999. Example: a stored 3333 reads back
    // as about 0.3333.
    return KPriFCurveKeyAttr::GetHalf(KeyWordOf(pIndex - 1, 2), true) / 9999.0f;
}

float KFCurve::KeyGetRightTangeantWeight(int pIndex) const
{
    if (!KeyIsRightTangeantWeighted(pIndex))
        return kOneThird;
    return KPriFCurveKeyAttr::GetHalf(KeyWordOf(pIndex, 2), false) / 9999.0f;
}

float KFCurve::KeyGetLeftTangeantVelocity(int pIndex) const
{
    if (!KeyIsLeftTangeantVelocity(pIndex))
        return 0.0f;
    // Velocities use the same scale as weights but sit in word 3. A side without its velocity bit
    // reports 0, whatever is stored there.
    return KPriFCurveKeyAttr::GetHalf(KeyWordOf(pIndex - 1, 3), true) / 9999.0f;
}

float KFCurve::KeyGetRightTangeantVelocity(int pIndex) const
{
    if (!KeyIsRightTangeantVelocity(pIndex))
        return 0.0f;
    return KPriFCurveKeyAttr::GetHalf(KeyWordOf(pIndex, 3), false) / 9999.0f;
}

KFCurveTangeantInfo KFCurve::KeyGetLeftDerivativeInfo(int pIndex) const
{
    KFCurveTangeantInfo lInfo;
    lInfo.mDerivative = KeyGetLeftDerivative(pIndex);
    lInfo.mWeight = KeyGetLeftTangeantWeight(pIndex);
    lInfo.mVelocity = KeyGetLeftTangeantVelocity(pIndex);
    // Clamping is left out here, so an auto key reports its stored parameter while mDerivative
    // already shows the clamped slope. Writing the description back therefore keeps the parameter.
    lInfo.mAuto = KeyGetLeftAuto(pIndex, false);
    lInfo.mWeighted = KeyIsLeftTangeantWeighted(pIndex);
    lInfo.mHasVelocity = KeyIsLeftTangeantVelocity(pIndex);
    return lInfo;
}

KFCurveTangeantInfo KFCurve::KeyGetRightDerivativeInfo(int pIndex) const
{
    KFCurveTangeantInfo lInfo;
    lInfo.mDerivative = KeyGetRightDerivative(pIndex);
    lInfo.mWeight = KeyGetRightTangeantWeight(pIndex);
    lInfo.mVelocity = KeyGetRightTangeantVelocity(pIndex);
    lInfo.mAuto = KeyGetRightAuto(pIndex, false);
    lInfo.mWeighted = KeyIsRightTangeantWeighted(pIndex);
    lInfo.mHasVelocity = KeyIsRightTangeantVelocity(pIndex);
    return lInfo;
}

bool KFCurve::IsKeyInterpolationPureCubicAuto(int pIndex) const
{
    if (!IsKeyIndex(pIndex))
        return false;
    const int lFlags = KeyFlagsOf(pIndex);
    // Both sides are compared with exactly 0 and without clamping, so the test is on the
    // parameters and not on how flat the curve looks.
    return (lFlags & KFCURVE_INTERPOLATION_CUBIC) && (lFlags & KFCURVE_TANGEANT_AUTO) &&
           KeyGetLeftAuto(pIndex, false) == 0.0f && KeyGetRightAuto(pIndex, false) == 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Tangent edits

void KFCurve::KeyChangeFlags(int pIndex, int pFlags)
{
    if (!IsKeyIndex(pIndex))
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    const int lOld = lKey->mAttr ? lKey->mAttr->mFlags : KFCURVE_DEFAULT_ATTR_FLAGS;
    // Equal flags end the call if the key has a block. A key without one goes on even when the
    // flags equal the default, and so gets a block.
    if (lOld == pFlags && lKey->mAttr)
        return;
    // mAttr is written on the next line, so the key must have a block of its own by then.
    KeyAttrSeparate(pIndex);
    lKey->mAttr->mFlags = pFlags;
    CallbackAddEvent(kEventAttr, pIndex);
}

// Writes one of six logical values: indices 0 and 1 are whole words, 2 and 3 the halves of word 2,
// and 4 and 5 the halves of word 3. Weights and velocities are given as plain numbers and
// converted to fixed point here.
void KFCurve::KeySetDataDouble(int pIndex, EKFCurveDataIndex pDataIndex, float pValue)
{
    if (!IsKeyIndex(pIndex) || pDataIndex < 0 || pDataIndex > 5)
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    // A key without a block is skipped without notice, unlike in KeyChangeFlags. Callers that need
    // the value stored must change the flags first.
    if (!lKey->mAttr)
        return;
    // An unchanged value ends the call before the block is separated or an event is sent.
    if (KeyGetDataDouble(pIndex, pDataIndex) == pValue)
        return;
    KeyAttrSeparate(pIndex);
    float* lData = lKey->mAttr->mData;
    if (pDataIndex < 2)
        lData[pDataIndex] = pValue;
    else if (pDataIndex < 4)
        KPriFCurveKeyAttr::SetHalf(lData[2], pDataIndex == eNextLeftWeight, WeightToFixed(pValue));
    else
        KPriFCurveKeyAttr::SetHalf(lData[3], pDataIndex == eNextLeftVelocity, VelocityToFixed(pValue));
    CallbackAddEvent(kEventAttr, pIndex);
}

// Writes a raw word by its position, 0 to 3. Words 2 and 3 must already be packed, since nothing
// is converted here as it is in KeySetDataDouble.
void KFCurve::KeySetDataFloat(int pIndex, EKFCurveDataIndex pDataIndex, float pValue)
{
    if (!IsKeyIndex(pIndex) || pDataIndex < 0 || pDataIndex > 3)
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    if (!lKey->mAttr || lKey->mAttr->mData[pDataIndex] == pValue)
        return;
    KeyAttrSeparate(pIndex);
    lKey->mAttr->mData[pDataIndex] = pValue;
    CallbackAddEvent(kEventAttr, pIndex);
}

// Stores a slope in the form the key's mode expects: as it is for user and break, converted to an
// auto parameter for the auto modes. Linear, constant and TCB keys keep their data, and the last
// key is refused because it has no right segment.
void KFCurve::KeySetRightDerivative(int pIndex, float pDerivative)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    CandidateClear();
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    const int lMode = ModeOf(lFlags);
    if (IsUserMode(lMode))
        KeySetDataDouble(pIndex, eRightSlope, pDerivative);
    else if (IsAutoMode(lMode))
    {
        double lAuto = 0.0;
        double lSlope = pDerivative;
        KFCURVE_ComputeRightAutoFromBezierForKey(lAuto, lSlope, this, pIndex);
        KeySetDataDouble(pIndex, eRightSlope, static_cast<float>(lAuto));
    }
}

void KFCurve::KeySetLeftDerivative(int pIndex, float pDerivative)
{
    KeySetLeftTangent(pIndex, pDerivative, false);
}

// Common body of the two left setters. The value goes to word 1 of the previous key, and pAutoForm
// tells whether it is an auto parameter or a slope. pIndex may equal the key count: the value is
// then kept unconverted in the last key, for a key still to be added after it.
void KFCurve::KeySetLeftTangent(int pIndex, float pValue, bool pAutoForm)
{
    if (pIndex <= 0 || pIndex > mKeyCount)
        return;
    // The returns in this method come before this call, so the pair of KeyModifyBegin and
    // KeyModifyEnd stays balanced.
    KeyModifyBegin();
    CandidateClear();
    const int lP = KeyFlagsOf(pIndex - 1);
    const bool lHasKey = pIndex < mKeyCount;
    const int lK = lHasKey ? KeyFlagsOf(pIndex) : 0;
    const bool lKCubic = lHasKey && InterpOf(lK) == KFCURVE_INTERPOLATION_CUBIC;
    // The form given is kept as it is unless the key's own mode asks for the other one.
    const int lSameFlag = pAutoForm ? KFCURVE_TANGEANT_AUTO : KFCURVE_TANGEANT_USER;
    const int lPMode = ModeOf(lP);
    const bool lPSameMode = pAutoForm ? IsAutoMode(lPMode) : IsUserMode(lPMode);
    const bool lPOtherMode = pAutoForm ? IsUserMode(lPMode) : IsAutoMode(lPMode);
    // Turns the given value into the other form, parameter to slope or slope to parameter. It is a
    // lambda so that the conversion runs only when a branch below needs it.
    auto lConverted = [&]()
    {
        double lSlope = pAutoForm ? 0.0 : pValue;
        double lAuto = pAutoForm ? pValue : 0.0;
        if (pAutoForm)
        {
            KFCURVE_ComputeLeftBezierFromAutoForKey(lSlope, lAuto, this, pIndex);
            return static_cast<float>(lSlope);
        }
        KFCURVE_ComputeLeftAutoFromBezierForKey(lAuto, lSlope, this, pIndex);
        return static_cast<float>(lAuto);
    };
    const int lPInterp = InterpOf(lP);
    if (lPInterp == KFCURVE_INTERPOLATION_CONSTANT || lPInterp == KFCURVE_INTERPOLATION_LINEAR)
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, pValue);
    else if (lPInterp == KFCURVE_INTERPOLATION_CUBIC && lPSameMode)
    {
        // The word must be stored in the form KeyGetLeftDerivative will read. The previous key's
        // mode fits the given form here, so it is converted just for a cubic key whose own flags
        // lack that form.
        const bool lRaw = !lHasKey || !lKCubic || (lK & lSameFlag);
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, lRaw ? pValue : lConverted());
    }
    else if (lPInterp == KFCURVE_INTERPOLATION_CUBIC && lPOtherMode)
    {
        // The previous key asks for the other form, but a cubic key's own mode counts first.
        // Example: slope 2 before a cubic user key is stored as 2 even after an auto key; before a
        // linear key it is converted. A previous key in TCB mode matches no branch, which protects
        // its continuity in word 1.
        const bool lRaw = !lHasKey || (lKCubic && (lK & lSameFlag));
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, lRaw ? pValue : lConverted());
    }
    // A user key has one slope for both sides, so the right side follows. A break key is left out
    // and keeps its own right slope.
    if (lKCubic && ModeOf(lK) == KFCURVE_TANGEANT_USER)
    {
        if (pAutoForm)
            KeySetRightAuto(pIndex, pValue);
        else
            KeySetRightDerivative(pIndex, pValue);
    }
    KeyModifyEnd();
}

// Counterpart of KeySetRightDerivative for a given auto parameter: auto keys store it as it is,
// user and break keys get the slope worked out from it.
void KFCurve::KeySetRightAuto(int pIndex, float pAuto)
{
    if (!IsKeyIndex(pIndex))
        return;
    KeyModifyBegin();
    CandidateClear();
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC)
    {
        const int lMode = ModeOf(lFlags);
        // The conversion to a slope is done just when a next key exists. The last key can still
        // store the parameter itself if it is a plain auto key, ready for a key added later.
        if (pIndex < mKeyCount - 1)
        {
            if (IsAutoMode(lMode))
                KeySetDataDouble(pIndex, eRightSlope, pAuto);
            else if (IsUserMode(lMode))
            {
                double lSlope = 0.0;
                double lAuto = pAuto;
                KFCURVE_ComputeRightBezierFromAutoForKey(lSlope, lAuto, this, pIndex);
                KeySetDataDouble(pIndex, eRightSlope, static_cast<float>(lSlope));
            }
        }
        else if ((lFlags & (KFCURVE_TANGEANT_AUTO | KFCURVE_TANGEANT_TCB | KFCURVE_TANGEANT_USER)) ==
                 KFCURVE_TANGEANT_AUTO)
            KeySetDataDouble(pIndex, eRightSlope, pAuto);
    }
    KeyModifyEnd();
}

void KFCurve::KeySetLeftAuto(int pIndex, float pAuto)
{
    KeySetLeftTangent(pIndex, pAuto, true);
}

void KFCurve::KeyIncRightDerivative(int pIndex, float pInc)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    CandidateClear();
    const int lFlags = KeyFlagsOf(pIndex);
    // Adding to word 0 makes sense for a slope alone. In the auto modes the word is a parameter,
    // so such keys stay unchanged.
    if (InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC && IsUserMode(ModeOf(lFlags)))
        KeySetDataDouble(pIndex, eRightSlope, KeyWordOf(pIndex, 0) + pInc);
}

void KFCurve::KeyIncLeftDerivative(int pIndex, float pInc)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    CandidateClear();
    const int lFlags = KeyFlagsOf(pIndex - 1);
    // The previous key's mode is tested because its word 1 is changed. The right slope of key
    // pIndex does not follow, as it would through KeySetLeftDerivative.
    if (InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC && IsUserMode(ModeOf(lFlags)))
        KeySetDataDouble(pIndex - 1, eNextLeftSlope, KeyWordOf(pIndex - 1, 1) + pInc);
}

void KFCurve::KeyMultDerivative(int pIndex, float pFactor)
{
    if (!IsKeyIndex(pIndex) || !(KeyFlagsOf(pIndex) & KFCURVE_TANGEANT_BREAK))
        return;
    KeyModifyBegin();
    // The setters refuse a side without a segment, so an end key is scaled on its inner side
    // alone.
    KeySetRightDerivative(pIndex, KeyGetRightDerivative(pIndex) * pFactor);
    KeySetLeftDerivative(pIndex, KeyGetLeftDerivative(pIndex) * pFactor);
    KeyModifyEnd();
}

// Inverse of KeyGetRightBezierTangeant: the slope is three times the rise to the handle over the
// segment's length. Example: handle 2, value 1 and 0.5 s give 3 * 1 / 0.5 = 6.
void KFCurve::KeySetRightBezierTangeant(int pIndex, float pValue)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    const double lDelta = Seconds(KeyGetTime(pIndex), KeyGetTime(pIndex + 1));
    // Keys at one time have no handle length to take a slope from.
    if (lDelta == 0.0)
        return;
    KeySetRightDerivative(pIndex, static_cast<float>(3.0 * (pValue - KeyGetValue(pIndex)) / lDelta));
}

void KFCurve::KeySetLeftBezierTangeant(int pIndex, float pValue)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    const double lDelta = Seconds(KeyGetTime(pIndex - 1), KeyGetTime(pIndex));
    // Two keys at the same time would mean a division by zero, so the slope is left as it was.
    if (lDelta == 0.0)
        return;
    KeySetLeftDerivative(pIndex, static_cast<float>(3.0 * (KeyGetValue(pIndex) - pValue) / lDelta));
}

// Replaces just the weight bits named by pMask. Example: a mask of the right bit with mode 0
// clears the right side's bit and keeps the next key's left one. Bits of pMask outside the weight
// flags are dropped, so this call cannot touch the interpolation or mode.
void KFCurve::KeySetTangeantWeightMode(int pIndex, unsigned pMode, unsigned pMask)
{
    if (!IsKeyIndex(pIndex))
        return;
    const unsigned lMask = pMask & KFCURVE_WEIGHTED_ALL;
    const unsigned lOld = static_cast<unsigned>(KeyFlagsOf(pIndex));
    KeyChangeFlags(pIndex, static_cast<int>((lOld & ~lMask) | (pMode & lMask)));
}

void KFCurve::KeySetRightTangeantWeightedMode(int pIndex, bool pWeighted)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1 || InterpOf(KeyFlagsOf(pIndex)) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeySetTangeantWeightMode(pIndex, pWeighted ? static_cast<unsigned>(KFCURVE_WEIGHTED_RIGHT) : 0u,
                             KFCURVE_WEIGHTED_RIGHT);
}

void KFCurve::KeySetLeftTangeantWeightedMode(int pIndex, bool pWeighted)
{
    // Both the cubic test and the changed bit concern the previous key, which owns the segment on
    // the left.
    if (pIndex < 1 || pIndex >= mKeyCount || InterpOf(KeyFlagsOf(pIndex - 1)) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeySetTangeantWeightMode(pIndex - 1, pWeighted ? static_cast<unsigned>(KFCURVE_WEIGHTED_NEXT_LEFT) : 0u,
                             KFCURVE_WEIGHTED_NEXT_LEFT);
}

void KFCurve::KeySetRightTangeantWeight(int pIndex, float pWeight, bool pAdjustTangent)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    // TCB keys are refused because word 2 holds their bias, which a packed weight would overwrite.
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC || ModeOf(lFlags) == KFCURVE_TANGEANT_TCB)
        return;
    KeyModifyBegin();
    // The mode is set before the weight because this gives a key without a block one of its own;
    // KeySetDataDouble would otherwise ignore it.
    KeySetTangeantWeightMode(pIndex, KFCURVE_WEIGHTED_RIGHT, KFCURVE_WEIGHTED_RIGHT);
    if (pAdjustTangent)
    {
        // The helper gets a pointer to the key's data words, so the block must be the key's own
        // beforehand, and the event has to be sent by hand afterwards.
        KeyAttrSeparate(pIndex);
        TangentWeightAndAdjustTangent(eRightWeight, pWeight, InternalPriKeyGetPtr(pIndex)->mAttr->mData);
        CallbackAddEvent(kEventAttr, pIndex);
    }
    else
        KeySetDataDouble(pIndex, eRightWeight, pWeight);
    KeyModifyEnd();
}

void KFCurve::KeySetLeftTangeantWeight(int pIndex, float pWeight, bool pAdjustTangent)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    const int lFlags = KeyFlagsOf(pIndex - 1);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC || ModeOf(lFlags) == KFCURVE_TANGEANT_TCB)
        return;
    KeyModifyBegin();
    // Bit and weight both go to the previous key, in the same order and for the same reason as on
    // the right side.
    KeySetTangeantWeightMode(pIndex - 1, KFCURVE_WEIGHTED_NEXT_LEFT, KFCURVE_WEIGHTED_NEXT_LEFT);
    if (pAdjustTangent)
    {
        KeyAttrSeparate(pIndex - 1);
        TangentWeightAndAdjustTangent(eNextLeftWeight, pWeight,
                                      InternalPriKeyGetPtr(pIndex - 1)->mAttr->mData);
        CallbackAddEvent(kEventAttr, pIndex - 1);
    }
    else
        KeySetDataDouble(pIndex - 1, eNextLeftWeight, pWeight);
    KeyModifyEnd();
}

void KFCurve::KeySetRightTangeantVelocityMode(int pIndex, bool pVelocity)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    // Only the bit changes. The velocity in word 3 stays, so switching the mode off and on again
    // brings the old number back.
    KeyChangeFlags(pIndex,
                   pVelocity ? (lFlags | KFCURVE_VELOCITY_RIGHT) : (lFlags & ~KFCURVE_VELOCITY_RIGHT));
}

void KFCurve::KeySetLeftTangeantVelocityMode(int pIndex, bool pVelocity)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    const int lFlags = KeyFlagsOf(pIndex - 1);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeyChangeFlags(pIndex - 1, pVelocity ? (lFlags | KFCURVE_VELOCITY_NEXT_LEFT)
                                         : (lFlags & ~KFCURVE_VELOCITY_NEXT_LEFT));
}

void KFCurve::KeySetRightTangeantVelocity(int pIndex, float pVelocity)
{
    if (pIndex < 0 || pIndex >= mKeyCount - 1)
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    KeyModifyBegin();
    // The flag comes first here too, so that a key without a block has one before the velocity is
    // stored.
    KeyChangeFlags(pIndex, lFlags | KFCURVE_VELOCITY_RIGHT);
    KeySetDataDouble(pIndex, eRightVelocity, pVelocity);
    KeyModifyEnd();
}

void KFCurve::KeySetLeftTangeantVelocity(int pIndex, float pVelocity)
{
    if (pIndex < 1 || pIndex >= mKeyCount)
        return;
    const int lFlags = KeyFlagsOf(pIndex - 1);
    if (InterpOf(lFlags) != KFCURVE_INTERPOLATION_CUBIC || ModeOf(lFlags) == KFCURVE_TANGEANT_TCB)
        return;
    KeyModifyBegin();
    KeyChangeFlags(pIndex - 1, lFlags | KFCURVE_VELOCITY_NEXT_LEFT);
    KeySetDataDouble(pIndex - 1, eNextLeftVelocity, pVelocity);
    KeyModifyEnd();
}

// Applies a tangent description to the right side of a key: weight, velocity, then slope or auto
// parameter. A TCB key is refused, since its words mean something else.
void KFCurve::KeySetRightDerivativeInfo(int pIndex, const KFCurveTangeantInfo& pInfo, bool pForceDerivative)
{
    if (!IsKeyIndex(pIndex))
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (lFlags & KFCURVE_TANGEANT_TCB)
        return;
    // Copied: the description may live in this curve's storage.
    const KFCurveTangeantInfo lInfo = pInfo;
    const bool lCubicAuto =
        InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC && (lFlags & KFCURVE_TANGEANT_AUTO);
    KeyModifyBegin();
    CandidateClear();
    if (pIndex < mKeyCount - 1)
    {
        // The weight and velocity setters switch their modes on, so the mode calls must come after
        // them. The other way round, a description that is not weighted would still leave the side
        // weighted.
        KeySetRightTangeantWeight(pIndex, lInfo.mWeight, false);
        KeySetRightTangeantWeightedMode(pIndex, lInfo.mWeighted);
        KeySetRightTangeantVelocity(pIndex, lInfo.mVelocity);
        KeySetRightTangeantVelocityMode(pIndex, lInfo.mHasVelocity);
        // An auto key takes the parameter, which keeps the stored number exact, unless the caller
        // insists on the slope.
        if (!pForceDerivative && lCubicAuto)
            KeySetRightAuto(pIndex, lInfo.mAuto);
        else
            KeySetRightDerivative(pIndex, lInfo.mDerivative);
    }
    else if (lCubicAuto)
        KeySetDataDouble(pIndex, eRightSlope, lInfo.mAuto);
    KeyModifyEnd();
}

void KFCurve::KeySetLeftDerivativeInfo(int pIndex, const KFCurveTangeantInfo& pInfo, bool pForceDerivative)
{
    if (pIndex <= 0 || pIndex >= mKeyCount)
        return;
    const int lFlags = KeyFlagsOf(pIndex);
    if (lFlags & KFCURVE_TANGEANT_TCB)
        return;
    // Copied for the same reason as on the right side: the edits below may change what pInfo
    // refers to.
    const KFCurveTangeantInfo lInfo = pInfo;
    const int lPrev = KeyFlagsOf(pIndex - 1);
    KeyModifyBegin();
    // As on the right side, the values go in before the modes, since storing a value switches its
    // mode on.
    KeySetLeftTangeantWeight(pIndex, lInfo.mWeight, false);
    KeySetLeftTangeantWeightedMode(pIndex, lInfo.mWeighted);
    KeySetLeftTangeantVelocity(pIndex, lInfo.mVelocity);
    KeySetLeftTangeantVelocityMode(pIndex, lInfo.mHasVelocity);
    const bool lCubic = InterpOf(lFlags) == KFCURVE_INTERPOLATION_CUBIC;
    // The slope is used when it is forced or when word 1 will be read as a slope, judged by this
    // key's mode if it is cubic and by the previous key's otherwise. The remaining cases take the
    // auto parameter.
    if (pForceDerivative || (lCubic && !(lFlags & KFCURVE_TANGEANT_AUTO)) ||
        (!lCubic && (InterpOf(lPrev) != KFCURVE_INTERPOLATION_CUBIC || !(lPrev & KFCURVE_TANGEANT_AUTO))))
        KeySetLeftDerivative(pIndex, lInfo.mDerivative);
    else
        KeySetLeftAuto(pIndex, lInfo.mAuto);
    KeyModifyEnd();
}

// Swaps the tangent mode and keeps the other flags. The data words are not converted, so a number
// stored as a slope will be read as a parameter after a change from user to auto.
void KFCurve::KeySetTangeantMode(int pIndex, unsigned pMode, bool pIgnoreAutoTimeIndependent)
{
    if (!IsKeyIndex(pIndex))
        return;
    const unsigned lOld = static_cast<unsigned>(KeyFlagsOf(pIndex));
    unsigned lNew = (lOld & ~KFCURVE_TANGEANT_TYPE_MASK) | (pMode & KFCURVE_TANGEANT_TYPE_MASK);
    // A cubic key that becomes auto is also made time independent, which makes AutoTangent use the
    // slope between its neighbours when the parameter is near 0. pIgnoreAutoTimeIndependent turns
    // this off.
    if (!pIgnoreAutoTimeIndependent && (lOld & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC &&
        (pMode & KFCURVE_TANGEANT_AUTO))
        lNew |= KFCURVE_GENERIC_TIME_INDEPENDENT;
    KeyChangeFlags(pIndex, static_cast<int>(lNew));
}

// Fills a whole key, time and value included, and replaces its attributes. An index past the key
// count is accepted if a slot exists for it. The time is not compared with the neighbours, so the
// caller has to keep the keys in order.
void KFCurve::KeySetTCB(int pIndex, EkzTime pTime, float pValue, float pTension, float pContinuity,
                        float pBias)
{
    // The slot must exist: a write through an out-of-range index would change the shared dummy.
    if (pIndex < 0 || (pIndex >= mKeyCount && !HasSlot(pIndex)))
        return;
    KPriFCurveKey* lKey = InternalPriKeyGetPtr(pIndex);
    lKey->mTime = pTime;
    lKey->mValue = pValue;
    // Starting from zero leaves word 3, the velocities, at 0; the other three words are filled
    // below.
    KPriFCurveKeyAttr lAttr = {};
    lAttr.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB;
    lAttr.mData[0] = pTension;
    lAttr.mData[1] = pContinuity;
    lAttr.mData[2] = pBias;
    KeyAttrSet(pIndex, lAttr);
}
