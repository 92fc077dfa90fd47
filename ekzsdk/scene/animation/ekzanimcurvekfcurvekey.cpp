/*
 * Keeps one animation key in the engine's KFCurveKey record and translates between the public
 * enums and floats and that record's flag word and four data words. The enums are cast straight to
 * and from flag bits, so their values have to match the KFCURVE_ constants. Data words 2 and 3
 * each pack two 16-bit numbers, weights and velocities, unless the tangent mode is TCB, when the
 * words are whole floats. Set the tangent mode before the data, because the same index is stored
 * differently under another mode.
 */
#include "ekzsdk/scene/animation/ekzanimcurvekfcurvekey.h"

#include "ekzsdk/core/arch/ekznew.h"

namespace
{
typedef EkzAnimCurveDef D;

const int kInterpolationBits = KFCURVE_INTERPOLATION_ALL;
const int kModeBits = KFCURVE_WEIGHTED_ALL | KFCURVE_VELOCITY_ALL;
const int kTangentBits = KFCURVE_TANGEANT_TYPE_MASK;

bool IsCubic(int pFlags)
{
    return (pFlags & kInterpolationBits) == KFCURVE_INTERPOLATION_CUBIC;
}

// Read each time a key is defaulted or switched to automatic tangents, so changing the static
// switch later leaves existing keys as they were.
int AutoTangentFlags()
{
    return KFCurve::sConvertAutoTimeIndepedent ? KFCURVE_GENERIC_TIME_INDEPENDENT : 0;
}
} // namespace

EkzAnimCurveKFCurveKey::EkzAnimCurveKFCurveKey()
{
    SetDefault(mKey);
}

// Time and value are left alone; Set relies on this, since it writes both before calling here.
void EkzAnimCurveKFCurveKey::SetDefault(KFCurveKey& pKey)
{
    pKey.mFlags = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO | AutoTangentFlags();
    pKey.mData[0] = 0.0f;
    pKey.mData[1] = 0.0f;
    pKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
    pKey.mData[3] = KPriFCurveKeyAttr::MakeHalves(0, 0);
}

// 0.5 gives 4999.5, is stored as 4999 and reads back as about 0.49995. The smallest stored weight
// is 1, so a weight never becomes zero.
EkzInt16 EkzAnimCurveKFCurveKey::WeightToFixed(float pWeight)
{
    if (pWeight > D::sMAX_WEIGHT)
        return 9899;
    if (!(pWeight >= 1.0f / 9999.0f)) // NaN included
        return 1;
    return static_cast<EkzInt16>(pWeight * 9999.0f);
}

EkzInt16 EkzAnimCurveKFCurveKey::VelocityToFixed(float pVelocity)
{
    // The range test comes first because converting an out-of-range float or a NaN to an integer
    // is undefined; such input gives 0. Within range the low 16 bits are kept: 4.0 scales to
    // 39996, is stored as -25540 and reads back as about -2.55.
    const float lScaled = pVelocity * 9999.0f;
    if (!(lScaled > -2147483648.0f && lScaled < 2147483648.0f))
        return 0;
    return static_cast<EkzInt16>(
        static_cast<EkzUInt16>(static_cast<EkzUInt32>(static_cast<EkzInt32>(lScaled))));
}

EkzAnimCurveKey_Impl& EkzAnimCurveKFCurveKey::operator=(const EkzAnimCurveKey_Impl& pFrom)
{
    // The cast fails for another kind of implementation, and this key then stays unchanged.
    const EkzAnimCurveKFCurveKey* lFrom = dynamic_cast<const EkzAnimCurveKFCurveKey*>(&pFrom);
    if (lFrom)
        *this = *lFrom;
    return *this;
}

EkzAnimCurveKFCurveKey& EkzAnimCurveKFCurveKey::operator=(const EkzAnimCurveKFCurveKey& pFrom)
{
    // Goes through the virtual time accessors, so a derived class that overrides them takes part
    // in the assignment.
    SetTime(pFrom.GetTime());
    mKey = pFrom.mKey;
    return *this;
}

EkzTime EkzAnimCurveKFCurveKey::GetTime() const
{
    return mKey.mTime;
}

void EkzAnimCurveKFCurveKey::SetTime(const EkzTime& pTime)
{
    mKey.mTime = pTime;
}

void EkzAnimCurveKFCurveKey::Set(EkzTime pTime, float pValue)
{
    mKey.mTime = pTime;
    mKey.mValue = pValue;
    int lFlags = mKey.mFlags;
    // Weight and velocity bits of a key that is not cubic are dropped here, so that they do not
    // come alive when the key turns cubic below.
    if (!IsCubic(lFlags))
        lFlags &= ~kModeBits;
    lFlags &= ~(kInterpolationBits | kTangentBits | KFCURVE_TANGEANT_SHOW_BOTH | KFCURVE_WEIGHTED_ALL);
    const int lKeep = lFlags;
    SetDefault(mKey);
    // A cubic key keeps its velocity mode.
    mKey.mFlags |= lKeep;
}

void EkzAnimCurveKFCurveKey::SetTCB(EkzTime pTime, float pValue, float pData0, float pData1, float pData2)
{
    mKey.mTime = pTime;
    mKey.mValue = pValue;
    int lFlags = mKey.mFlags;
    if (!IsCubic(lFlags))
    {
        // A key that was not cubic may hold anything in word 3, so it is cleared; a cubic key
        // keeps its packed velocities there. Word 2 loses its packed weights in either case, as
        // the third TCB value takes the whole word.
        mKey.mData[3] = 0.0f;
        lFlags &= ~kModeBits;
    }
    lFlags &= ~(kInterpolationBits | kTangentBits | KFCURVE_TANGEANT_SHOW_BOTH);
    mKey.mFlags = lFlags | KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB;
    mKey.mData[0] = pData0;
    mKey.mData[1] = pData1;
    mKey.mData[2] = pData2;
}

float EkzAnimCurveKFCurveKey::GetValue() const
{
    return mKey.mValue;
}

void EkzAnimCurveKFCurveKey::SetValue(float pValue)
{
    mKey.mValue = pValue;
}

D::EInterpolationType EkzAnimCurveKFCurveKey::GetInterpolation() const
{
    return static_cast<D::EInterpolationType>(mKey.mFlags & kInterpolationBits);
}

void EkzAnimCurveKFCurveKey::SetInterpolation(D::EInterpolationType pInterpolation)
{
    // Only the change from another interpolation to cubic resets the packed words and their mode
    // bits. Setting cubic on a cubic key keeps its weights and velocities, and words 0 and 1 are
    // never touched.
    if (!IsCubic(mKey.mFlags) && pInterpolation == D::eInterpolationCubic)
    {
        mKey.mFlags &= ~kModeBits;
        mKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
        mKey.mData[3] = KPriFCurveKeyAttr::MakeHalves(0, 0);
    }
    mKey.mFlags = (mKey.mFlags & ~kInterpolationBits) | (pInterpolation & kInterpolationBits);
}

D::ETangentMode EkzAnimCurveKFCurveKey::GetTangentMode(bool pIncludeOverrides) const
{
    return static_cast<D::ETangentMode>(mKey.mFlags & (pIncludeOverrides ? kTangentBits : KFCURVE_TANGEANT_ALL));
}

void EkzAnimCurveKFCurveKey::SetTangentMode(D::ETangentMode pTangentMode)
{
    int lMode = pTangentMode;
    if (IsCubic(mKey.mFlags) && (lMode & D::eTangentAuto))
        lMode |= AutoTangentFlags();
    mKey.mFlags = (mKey.mFlags & ~kTangentBits) | (lMode & kTangentBits);
}

D::EWeightedMode EkzAnimCurveKFCurveKey::GetTangentWeightMode() const
{
    return static_cast<D::EWeightedMode>(mKey.mFlags & KFCURVE_WEIGHTED_ALL);
}

void EkzAnimCurveKFCurveKey::SetTangentWeightMode(D::EWeightedMode pTangentWeightMode, D::EWeightedMode pMask)
{
    // Bits outside both pMask and the weight group survive, so one weight bit can be changed
    // without disturbing the other flags.
    const int lMask = pMask & KFCURVE_WEIGHTED_ALL;
    mKey.mFlags = (mKey.mFlags & ~lMask) | (pTangentWeightMode & lMask);
}

void EkzAnimCurveKFCurveKey::SetTangentWeightAndAdjustTangent(D::EDataIndex pIndex, double pWeight)
{
    TangentWeightAndAdjustTangent(static_cast<EKFCurveDataIndex>(pIndex), static_cast<float>(pWeight),
                                  mKey.mData);
}

D::EVelocityMode EkzAnimCurveKFCurveKey::GetTangentVelocityMode() const
{
    return static_cast<D::EVelocityMode>(mKey.mFlags & KFCURVE_VELOCITY_ALL);
}

void EkzAnimCurveKFCurveKey::SetTangentVelocityMode(D::EVelocityMode pTangentVelocityMode, D::EVelocityMode pMask)
{
    const int lMask = pMask & KFCURVE_VELOCITY_ALL;
    mKey.mFlags = (mKey.mFlags & ~lMask) | (pTangentVelocityMode & lMask);
}

D::EConstantMode EkzAnimCurveKFCurveKey::GetConstantMode() const
{
    return static_cast<D::EConstantMode>(mKey.mFlags & KFCURVE_CONSTANT_NEXT);
}

void EkzAnimCurveKFCurveKey::SetConstantMode(D::EConstantMode pMode)
{
    mKey.mFlags = (mKey.mFlags & ~KFCURVE_CONSTANT_NEXT) | (pMode & KFCURVE_CONSTANT_NEXT);
}

float EkzAnimCurveKFCurveKey::GetDataFloat(D::EDataIndex pIndex) const
{
    const int lIndex = pIndex;
    if (lIndex < 0 || lIndex > 5)
        return 0.0f;
    // A TCB key has whole floats at indices 0 to 3 and nothing at 4 and 5, which read 0. For other
    // keys only indices 0 and 1 are whole floats.
    if (GetTangentMode(false) == D::eTangentTCB || lIndex < 2)
        return lIndex < 4 ? mKey.mData[lIndex] : 0.0f;
    // Indices 2 and 3 are the two halves of word 2, and 4 and 5 those of word 3, with odd indices
    // taking the second half. Index 5 thus reads the second half of word 3, divided by 9999.
    const int lWord = lIndex < 4 ? 2 : 3;
    return KPriFCurveKeyAttr::GetHalf(mKey.mData[lWord], (lIndex & 1) != 0) / 9999.0f;
}

void EkzAnimCurveKFCurveKey::SetDataFloat(D::EDataIndex pIndex, float pValue)
{
    const int lIndex = pIndex;
    if (lIndex < 0 || lIndex > 5)
        return;
    if (GetTangentMode(false) == D::eTangentTCB || lIndex < 2)
    {
        if (lIndex < 4)
            mKey.mData[lIndex] = pValue;
        return;
    }
    // Same index mapping as GetDataFloat. Weights are clamped on the way in and velocities are
    // not, so the two need different conversions.
    const bool lWeight = lIndex < 4;
    KPriFCurveKeyAttr::SetHalf(mKey.mData[lWeight ? 2 : 3], (lIndex & 1) != 0,
                               lWeight ? WeightToFixed(pValue) : VelocityToFixed(pValue));
}

void EkzAnimCurveKFCurveKey::SetTangentVisibility(D::ETangentVisibility pVisibility)
{
    mKey.mFlags = (mKey.mFlags & ~KFCURVE_TANGEANT_SHOW_BOTH) | (pVisibility & KFCURVE_TANGEANT_SHOW_BOTH);
}

D::ETangentVisibility EkzAnimCurveKFCurveKey::GetTangentVisibility() const
{
    return static_cast<D::ETangentVisibility>(mKey.mFlags & KFCURVE_TANGEANT_SHOW_BOTH);
}

void EkzAnimCurveKFCurveKey::SetBreak(bool pVal)
{
    KFCurve::SetFlag(mKey.mFlags, KFCURVE_GENERIC_BREAK, pVal);
}

bool EkzAnimCurveKFCurveKey::GetBreak() const
{
    return (mKey.mFlags & KFCURVE_GENERIC_BREAK) != 0;
}

EkzAnimCurveKey_Impl* EkzAnimCurveKFCurveKey::AllocatorFct()
{
    return EkzNew<EkzAnimCurveKFCurveKey>();
}

EkzAnimCurveKey_Impl* EkzAnimCurveKFCurveKey::CopyAllocatorFct(EkzAnimCurveKey_Impl* pImpl)
{
    // A dynamic_cast of null gives null, so one test covers both a null pointer and an
    // implementation of another kind.
    EkzAnimCurveKFCurveKey* lKey = dynamic_cast<EkzAnimCurveKFCurveKey*>(pImpl);
    return lKey ? EkzNew<EkzAnimCurveKFCurveKey>(*lKey) : nullptr;
}

void EkzAnimCurveKFCurveKey::DeallocatorFct(EkzAnimCurveKey_Impl* pImpl)
{
    EkzDelete(pImpl);
}
