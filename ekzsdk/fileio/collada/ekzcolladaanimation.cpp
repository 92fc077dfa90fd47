// COLLADA animation channels: a sampler's keys read from and written to scene curves.
#include "ekzsdk/fileio/collada/ekzcolladaanimation.h"

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace
{
const float kWeight = EkzAnimCurveDef::sDEFAULT_WEIGHT;
// Double machine epsilon, 2^-52. Time steps and handle offsets shorter than this count as zero in
// ToEKZ, so no slope is divided by them.
const double kTinyStep = 2.220446049250313e-16;
// Seconds an EkzTime holds with room to spare (ticks are 1/46,186,158,000 s).
const double kMaxSeconds = 1.0e8;

// The accessor's count and stride (stride 1 when missing); false when they are no sane numbers.
bool ReadAccessor(const xmlNode* pSource, int& pCount, int& pStride)
{
    const xmlNode* lAccessor = getSourceAccessor(pSource);
    pCount = 0;
    pStride = 1;
    if (!lAccessor)
        return false;
    // The count is required, while the stride read after it may be missing and then keeps the 1
    // set above.
    if (!DAE_GetElementAttributeValue(lAccessor, "count", pCount))
        return false;
    DAE_GetElementAttributeValue(lAccessor, "stride", pStride);
    // The product is taken in 64 bits so that it can't wrap, and its limit keeps array sizes
    // within int: a count of 200,000,000 with stride 16 gives 3.2e9 and is refused. A count of
    // zero passes.
    return pCount >= 0 && pStride >= 1 && static_cast<EkzInt64>(pCount) * pStride <= 0x7FFFFFFF;
}

// Exactly pWanted numbers from the source's float_array.
bool ReadNumbers(const xmlNode* pSource, EkzInt64 pWanted, EkzArray<double>& pValues)
{
    pValues.Clear();
    // Zero numbers succeed before the float_array is looked for, so an empty source needs no array
    // element.
    if (pWanted <= 0)
        return true;
    ElementContentAccessor lText(DAE_FindChildElementByTag(pSource, "float_array"));
    DAE_Values<double> lValues;
    // The count has to match exactly. Text shorter than the accessor promises fails here, so later
    // indexing can rely on count times stride values being present.
    if (!lText.GetText() || !DAE_ReadDoubles(lText.GetText(), lValues, pWanted) || lValues.GetCount() != pWanted)
        return false;
    pValues.Resize(lValues.GetCount());
    std::memcpy(pValues.GetArray(), lValues.GetArray(), sizeof(double) * static_cast<size_t>(lValues.GetCount()));
    return true;
}

// The first pWanted blank-separated names of the source's Name_array; fewer fail.
bool ReadNames(const xmlNode* pSource, EkzInt64 pWanted, EkzDynamicArray<EkzString>& pNames)
{
    ElementContentAccessor lText(DAE_FindChildElementByTag(pSource, "Name_array"));
    const char* lAt = lText.GetText();
    // Missing text is an error only when names are wanted. With none wanted the loop below never
    // runs, so the null pointer is not read.
    if (pWanted > 0 && !lAt)
        return false;
    for (EkzInt64 i = 0; i < pWanted; ++i)
    {
        while (*lAt == ' ' || *lAt == '\t' || *lAt == '\n' || *lAt == '\r')
            ++lAt;
        const char* lStart = lAt;
        while (*lAt && *lAt != ' ' && *lAt != '\t' && *lAt != '\n' && *lAt != '\r')
            ++lAt;
        // An empty token means the end of the text came before pWanted names were found. Names
        // gathered so far stay in pNames, and FromCOLLADA drops them by calling Clear.
        if (lAt == lStart)
            return false;
        pNames.PushBack(EkzString(lStart, static_cast<size_t>(lAt - lStart)));
    }
    return true;
}

EkzTime Seconds(double pSeconds)
{
    EkzTime lTime;
    lTime.SetSecondDouble(pSeconds);
    return lTime;
}

// Reads outside the array give 0.0 instead of failing. The index stays 64-bit until it has passed
// the range test, so a large stride times key product is not cut short before it is checked.
double At(const EkzArray<double>& pValues, EkzInt64 pIndex)
{
    return pIndex >= 0 && pIndex < pValues.GetCount() ? pValues[static_cast<int>(pIndex)] : 0.0;
}

// The limit lies just under the largest float (about 3.4028e38), so a value that passes can be
// cast to float without overflow.
bool IsFiniteFloat(double pValue)
{
    return std::isfinite(pValue) && std::fabs(pValue) <= 3.4e38;
}

// A slope that is infinite, not a number or too large for a float becomes a flat tangent, so no
// such value reaches a curve key.
float Slope(double pValue)
{
    return IsFiniteFloat(pValue) ? static_cast<float>(pValue) : 0.0f;
}
} // namespace

AnimationElement::AnimationElement()
    : mInputCount(0), mOutputStride(0), mInterpolationStride(0), mInTangentStride(0), mOutTangentStride(0)
{
}

AnimationElement::~AnimationElement() = default;

// Empties the key data but leaves mXmlElement alone. FromCOLLADA depends on this: it stores the
// element first, clears, and then still reads from it.
void AnimationElement::Clear()
{
    mInputCount = 0;
    mOutputStride = 0;
    mInterpolationStride = 0;
    mInTangentStride = 0;
    mOutTangentStride = 0;
    mInputs.Clear();
    mOutputs.Clear();
    mInTangents.Clear();
    mOutTangents.Clear();
    if (mInterpolations.Size() > 0)
        mInterpolations.PopBack(mInterpolations.Size());
    mInterpolationKinds.clear();
}

// Interpolations are held in two forms: names read from a document, which win, and small codes
// stored by FromEKZ. A key with neither is LINEAR, which is what a sampler without an
// INTERPOLATION input gets. A name from mInterpolations points into that array, so the pointer
// must not be used after Clear.
const char* AnimationElement::InterpolationName(int pKey) const
{
    // The order has to match the codes FromEKZ stores: 0 is STEP, 1 is LINEAR and 2 is BEZIER.
    static const char* const kNames[3] = {"STEP", "LINEAR", "BEZIER"};
    if (pKey >= 0 && static_cast<size_t>(pKey) < mInterpolations.Size())
        return mInterpolations[static_cast<size_t>(pKey)].Buffer();
    if (pKey >= 0 && static_cast<size_t>(pKey) < mInterpolationKinds.size() && mInterpolationKinds[static_cast<size_t>(pKey)] < 3)
        return kNames[mInterpolationKinds[static_cast<size_t>(pKey)]];
    return "LINEAR";
}

// Follows the channel to its sampler and the sampler's semantics to their sources, then copies the
// numbers out. A missing sampler, INPUT or OUTPUT is no error: the result is true with no keys.
// False means that the sources are there but their counts, numbers or times don't hold up, and no
// keys are kept then either.
bool AnimationElement::FromCOLLADA(xmlNode* pAnimationElement, const EkzMap<EkzString, xmlNode*>& pSources)
{
    // A given element is remembered, and a later call with null reads that same element again.
    if (pAnimationElement)
        mXmlElement = pAnimationElement;
    else if (!mXmlElement)
        return true;
    Clear();
    xmlNode* lChannel = DAE_FindChildElementByTag(mXmlElement, "channel");
    const EkzString lSamplerID = DAE_GetIDFromSourceAttribute(lChannel);
    xmlNode* lSampler = nullptr;
    // Only direct children are searched. The node type is tested first because libxml2 also lists
    // the whitespace between elements as text nodes.
    for (xmlNode* lChild = mXmlElement->children; lChild && !lSampler; lChild = lChild->next)
        if (lChild->type == XML_ELEMENT_NODE && DAE_GetElementAttributeValue(lChild, "id") == lSamplerID &&
            std::strcmp(reinterpret_cast<const char*>(lChild->name), "sampler") == 0)
            lSampler = lChild;
    if (!lSampler)
        return true;
    xmlNode* lInput = DAE_GetSourceWithSemantic(lSampler, "INPUT", pSources);
    xmlNode* lOutput = DAE_GetSourceWithSemantic(lSampler, "OUTPUT", pSources);
    if (!lInput || !lOutput)
        return true;
    xmlNode* lInterpolation = DAE_GetSourceWithSemantic(lSampler, "INTERPOLATION", pSources);
    xmlNode* lInTangent = DAE_GetSourceWithSemantic(lSampler, "IN_TANGENT", pSources);
    xmlNode* lOutTangent = DAE_GetSourceWithSemantic(lSampler, "OUT_TANGENT", pSources);

    int lInputCount = 0, lInputStride = 1, lOutputCount = 0;
    // mOutputStride decides which ToEKZ applies: 16 means a matrix per key and goes to the node
    // form, any other stride is read one channel at a time by the curve form.
    bool lOk = ReadAccessor(lInput, lInputCount, lInputStride) && ReadAccessor(lOutput, lOutputCount, mOutputStride);
    lOk = lOk && ReadNumbers(lInput, lInputCount, mInputs) &&
          ReadNumbers(lOutput, static_cast<EkzInt64>(lOutputCount) * mOutputStride, mOutputs);
    // Every key needs its value, name and tangents.
    lOk = lOk && lOutputCount >= lInputCount;
    if (lOk && lInterpolation)
    {
        int lCount = 0;
        lOk = ReadAccessor(lInterpolation, lCount, mInterpolationStride) &&
              ReadNames(lInterpolation, static_cast<EkzInt64>(mInterpolationStride) * lInputCount, mInterpolations);
    }
    // Side 0 is the in-tangents, side 1 the out-tangents. Either may be missing; its array then
    // stays empty, which is how ToEKZ knows that the side has no tangents.
    for (int lSide = 0; lOk && lSide < 2; ++lSide)
    {
        xmlNode* lSource = lSide == 0 ? lInTangent : lOutTangent;
        if (!lSource)
            continue;
        int lCount = 0;
        int& lStride = lSide == 0 ? mInTangentStride : mOutTangentStride;
        lOk = ReadAccessor(lSource, lCount, lStride) &&
              ReadNumbers(lSource, static_cast<EkzInt64>(lCount) * lStride, lSide == 0 ? mInTangents : mOutTangents) &&
              lCount >= lInputCount;
    }
    // Checked before Seconds turns the times into ticks: 1e8 s is about 4.6e18 ticks, half of what
    // a signed 64-bit number holds. Infinite and not-a-number times fail here too.
    for (int i = 0; lOk && i < mInputs.GetCount(); ++i)
        lOk = std::isfinite(mInputs[i]) && std::fabs(mInputs[i]) <= kMaxSeconds;
    if (!lOk)
    {
        Clear();
        return false;
    }
    // Set last, once every source has passed. Both ToEKZ forms go by this count, so they can't see
    // a half-read animation.
    mInputCount = lInputCount;
    return true;
}

// Writes one key per input time, taking component pChannel of each output and scaling it by
// pFactor. A matrix output, a null curve, no keys or a channel out of range returns false with the
// curve untouched. False can also come after all keys were written, when an interpolation or
// tangent layout was only approximated, so it does not mean that the curve is empty.
bool AnimationElement::ToEKZ(EkzAnimCurve* pCurve, int pChannel, double pFactor) const
{
    if (mOutputStride == 16 || !pCurve)
        return false;
    // The channel test also proves mOutputStride to be at least 1, which the divisions by it below
    // need.
    if (mInputCount <= 0 || mInputs.GetCount() == 0 || mOutputs.GetCount() == 0 || pChannel < 0 ||
        pChannel >= mOutputStride)
        return false;
    bool lResult = true;
    const bool lHasIn = mInTangents.GetCount() > 0;
    const bool lHasOut = mOutTangents.GetCount() > 0;
    // Tangents come in three layouts: one number shared by all channels, one per channel, or a
    // (time, value) pair per channel. The offset finds the channel's first number within a key:
    // with output stride 3, tangent stride 6 and channel 2 it is 6 / 3 * 2 = 4, so the pair sits
    // at 4 and 5.
    const EkzInt64 lInOff = mInTangentStride == 1 ? 0 : static_cast<EkzInt64>(mInTangentStride / mOutputStride) * pChannel;
    const EkzInt64 lOutOff =
        mOutTangentStride == 1 ? 0 : static_cast<EkzInt64>(mOutTangentStride / mOutputStride) * pChannel;
    // Outputs are interleaved by key: with stride 3, channel 1 of key 2 is at 3 * 2 + 1 = 7. The
    // value comes back without pFactor, which each use has to apply itself.
    auto lValue = [&](int pKey) { return At(mOutputs, static_cast<EkzInt64>(mOutputStride) * pKey + pChannel); };
    auto lName = [&](int pKey) -> EkzString { return EkzString(InterpolationName(pKey)); };

    // The loop leaves a key only by continue, never by return, so KeyModifyEnd is reached for
    // every KeyModifyBegin. Keep it that way when adding cases.
    pCurve->KeyModifyBegin();
    pCurve->ResizeKeyBuffer(mInputCount);
    for (int i = 0; i < mInputCount; ++i)
    {
        const EkzTime lTime = Seconds(mInputs[i]);
        const float lKeyValue = static_cast<float>(pFactor * lValue(i));
        const EkzString lInterpolation = lName(i);
        const bool lLast = i == mInputCount - 1;
        // The last key has no segment after it, and testing for it here also keeps mInputs[i + 1]
        // inside the array.
        const double lDt = lLast ? 0.0 : mInputs[i + 1] - mInputs[i];
        if (lInterpolation == "LINEAR")
        {
            pCurve->KeySet(i, lTime, lKeyValue, EkzAnimCurveDef::eInterpolationLinear, EkzAnimCurveDef::eTangentAuto,
                           0.0f, 0.0f, EkzAnimCurveDef::eWeightedNone, kWeight, kWeight, 0.0f, 0.0f);
            continue;
        }
        // In COLLADA a STEP key holds its value until the next key, which is a constant key here.
        if (lInterpolation == "STEP")
        {
            pCurve->KeySet(i, lTime, lKeyValue, EkzAnimCurveDef::eInterpolationConstant, EkzAnimCurveDef::eTangentAuto,
                           0.0f, 0.0f, EkzAnimCurveDef::eWeightedNone, kWeight, kWeight, 0.0f, 0.0f);
            pCurve->KeySetConstantMode(i, EkzAnimCurveDef::eConstantStandard);
            continue;
        }
        const bool lHermite = lInterpolation == "HERMITE";
        // Any other name, such as CARDINAL or BSPLINE, is treated as BEZIER. The key is still
        // written, and the false result tells the caller that the shape is approximate.
        if (!lHermite && lInterpolation != "BEZIER")
            lResult = false;
        // Without tangents in the document there is no slope to keep, so the curve is left to work
        // out automatic ones.
        if (!lHasIn && !lHasOut)
        {
            pCurve->KeySet(i, lTime, lKeyValue, EkzAnimCurveDef::eInterpolationCubic, EkzAnimCurveDef::eTangentAuto,
                           0.0f, 0.0f, EkzAnimCurveDef::eWeightedNone, kWeight, kWeight, 0.0f, 0.0f);
            continue;
        }
        // The last key starts no segment, so it has no right slope to give. Its left slope was
        // already passed as the next-left value of the key before it.
        if (lLast)
        {
            pCurve->KeySet(i, lTime, lKeyValue, EkzAnimCurveDef::eInterpolationCubic, EkzAnimCurveDef::eTangentUser,
                           0.0f, 0.0f, EkzAnimCurveDef::eWeightedNone, kWeight, kWeight, 0.0f, 0.0f);
            continue;
        }
        // A key carries the data of the segment that starts at it: its own right slope and weight,
        // and the left slope and weight of the following key. That is why the in-tangent is read
        // at i + 1 and the out-tangent at i.
        double lRight = 0.0, lNextLeft = 0.0, lRightWeight = kWeight, lNextLeftWeight = kWeight;
        bool lRightWeighted = false, lNextLeftWeighted = false;
        // Keys at one time have no slope between them.
        const bool lFlat = !(std::fabs(lDt) >= kTinyStep);
        if (lHermite)
        {
            const double lDv = lValue(i + 1) - lValue(i);
            if (lHasIn)
            {
                lNextLeft = lFlat ? 0.0
                                  : At(mInTangents, static_cast<EkzInt64>(mInTangentStride) * (i + 1) + lInOff) * lDv / lDt;
                lNextLeftWeighted = true;
            }
            if (lHasOut)
            {
                lRight = lFlat ? 0.0 : lDv * At(mOutTangents, static_cast<EkzInt64>(mOutputStride) * i + pChannel) / lDt;
                lRightWeighted = true;
            }
            if ((lHasIn && mInTangentStride != mOutputStride) || (lHasOut && mOutTangentStride != mOutputStride))
                lResult = false;
        }
        else
        {
            const double lWide = static_cast<double>(kWeight);
            if (lName(i + 1) == "LINEAR")
                lNextLeft = lFlat ? 0.0 : (lValue(i + 1) - lValue(i)) / lDt;
            else if (lHasIn)
            {
                lNextLeftWeighted = true;
                const EkzInt64 j = static_cast<EkzInt64>(mInTangentStride) * (i + 1) + lInOff;
                // A single number is taken as a value offset, not as a point. It is spread over
                // the default weight's share of the segment, so dividing by lDt * lWide turns it
                // into a slope, and the weight stays at the default.
                if (mInTangentStride == 1 || mInTangentStride == mOutputStride)
                    lNextLeft = lFlat ? 0.0 : pFactor * At(mInTangents, j) / (lDt * lWide);
                else
                {
                    // A pair is an absolute control point. With keys at 1 s and 2 s, a next value
                    // of 10, an in-tangent point (1.5, 8) and factor 1, lDx is 2 - 1.5 = 0.5, the
                    // slope is (10 - 8) / 0.5 = 4 and the weight is 0.5 / 1 = 0.5.
                    const double lDx = mInputs[i + 1] - At(mInTangents, j);
                    // A handle at the key's own time would give an endless slope, so it becomes
                    // flat with the default weight.
                    if (lFlat || !(std::fabs(lDx) >= kTinyStep))
                        lNextLeft = 0.0, lNextLeftWeight = kWeight;
                    else
                        lNextLeft = (lValue(i + 1) - At(mInTangents, j + 1)) * pFactor / lDx,
                        lNextLeftWeight = lDx / lDt;
                }
            }
            if (lHasOut)
            {
                lRightWeighted = true;
                if (mOutTangentStride == 1 || mOutTangentStride == mOutputStride)
                    lRight = lFlat ? 0.0
                                   : pFactor * At(mOutTangents, static_cast<EkzInt64>(mOutputStride) * i + pChannel) /
                                         (lDt * lWide);
                else
                {
                    const EkzInt64 k = static_cast<EkzInt64>(mOutTangentStride) * i + lOutOff;
                    // Mirror of the in-tangent, measured forward from this key: for a key at 1 s
                    // with value 0, a next key at 2 s and a point (1.25, 1), lDx is 0.25, the
                    // slope is 4 and the weight is 0.25.
                    const double lDx = At(mOutTangents, k) - mInputs[i];
                    if (lFlat || !(std::fabs(lDx) >= kTinyStep))
                        lRight = 0.0, lRightWeight = kWeight;
                    else
                        lRight = (At(mOutTangents, k + 1) - lValue(i)) * pFactor / lDx, lRightWeight = lDx / lDt;
                }
            }
        }
        // A side counts as weighted as soon as the document gave a tangent for it, even where the
        // slope came out flat or the weight is the default.
        EkzAnimCurveDef::EWeightedMode lMode = EkzAnimCurveDef::eWeightedNone;
        if (lRightWeighted && lNextLeftWeighted)
            lMode = EkzAnimCurveDef::eWeightedAll;
        else if (lRightWeighted)
            lMode = EkzAnimCurveDef::eWeightedRight;
        else if (lNextLeftWeighted)
            lMode = EkzAnimCurveDef::eWeightedNextLeft;
        pCurve->KeySet(i, lTime, lKeyValue, EkzAnimCurveDef::eInterpolationCubic, EkzAnimCurveDef::eTangentUser,
                       Slope(lRight), Slope(lNextLeft), lMode, static_cast<float>(lRightWeight),
                       static_cast<float>(lNextLeftWeight), 0.0f, 0.0f);
    }
    pCurve->KeyModifyEnd();
    return lResult;
}

// The matrix form: each key's 16 numbers are split into translation, rotation and scaling, written
// as linear keys on nine curves. An animation without keys returns true and creates no curves; an
// output of another stride or a null node returns false.
bool AnimationElement::ToEKZ(EkzNode* pNode, EkzAnimLayer* pLayer, double pFactor) const
{
    if (mOutputStride != 16 || !pNode)
        return false;
    if (mInputCount <= 0)
        return true;
    EkzAnimCurve* lCurves[9];
    EkzProperty* lProperties[3] = {&pNode->LclTranslation, &pNode->LclRotation, &pNode->LclScaling};
    static const char* const kChannels[3] = {"X", "Y", "Z"};
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c)
        {
            // The curves lie in lCurves by property and then axis, so index 4 is rotation Y. The
            // key loop below uses the same p * 3 + c.
            lCurves[p * 3 + c] = lProperties[p]->GetCurve(pLayer, lProperties[p]->GetName(), kChannels[c], true);
            if (!lCurves[p * 3 + c])
                return false;
            lCurves[p * 3 + c]->KeyModifyBegin();
            lCurves[p * 3 + c]->ResizeKeyBuffer(mInputCount);
        }
    for (int i = 0; i < mInputCount; ++i)
    {
        EkzAMatrix lMatrix;
        for (int k = 0; k < 16; ++k)
            lMatrix.mData[k / 4].mData[k % 4] = At(mOutputs, 16 * static_cast<EkzInt64>(i) + k);
        // COLLADA writes matrices row by row with the translation in the last column. Number 3,
        // the X translation, is loaded at [0][3] and the transposition moves it to [3][0], giving
        // the layout the decomposition below works on.
        lMatrix = lMatrix.Transpose();
        // pFactor scales lengths, so it is applied to the translation only; rotation and scaling
        // are free of units.
        const EkzVector4 lValues[3] = {lMatrix.GetT() * pFactor, lMatrix.GetR(), lMatrix.GetS()};
        const EkzTime lTime = Seconds(mInputs[i]);
        for (int p = 0; p < 3; ++p)
            for (int c = 0; c < 3; ++c)
                lCurves[p * 3 + c]->KeySet(i, lTime, static_cast<float>(lValues[p].mData[c]),
                                           EkzAnimCurveDef::eInterpolationLinear, EkzAnimCurveDef::eTangentAuto, 0.0f,
                                           0.0f, EkzAnimCurveDef::eWeightedNone, kWeight, kWeight, 0.0f, 0.0f);
    }
    for (EkzAnimCurve* lCurve : lCurves)
        lCurve->KeyModifyEnd();
    return true;
}

// The way back from the curve form of ToEKZ: values and slopes are divided by pFactor where that
// one multiplies. Earlier data is dropped first, and a null curve leaves the element empty and
// returns true.
bool AnimationElement::FromEKZ(const EkzAnimCurve* pCurve, double pFactor)
{
    Clear();
    if (!pCurve)
        return true;
    // Only KeyGet calls go through this pointer, so the caller's const curve is read and not
    // altered.
    EkzAnimCurve* lCurve = const_cast<EkzAnimCurve*>(pCurve);
    const int n = lCurve->KeyGetCount();
    // A factor of zero counts as 1, which keeps the divisions below defined.
    const double f = pFactor != 0.0 ? pFactor : 1.0;
    mInputCount = n;
    mOutputStride = mInterpolationStride = 1;
    mInputs.Resize(n);
    mOutputs.Resize(n);
    mInterpolationKinds.resize(static_cast<size_t>(n));
    bool lCubic = false;
    for (int i = 0; i < n; ++i)
    {
        mInputs[i] = lCurve->KeyGetTime(i).GetSecondDouble();
        mOutputs[i] = lCurve->KeyGetValue(i) / f;
        switch (lCurve->KeyGetInterpolation(i))
        {
        case EkzAnimCurveDef::eInterpolationConstant:
            mInterpolationKinds[static_cast<size_t>(i)] = 0;
            break;
        case EkzAnimCurveDef::eInterpolationLinear:
            mInterpolationKinds[static_cast<size_t>(i)] = 1;
            break;
        // Everything that is neither constant nor linear is written as BEZIER and makes the
        // tangent arrays necessary.
        default:
            mInterpolationKinds[static_cast<size_t>(i)] = 2;
            lCubic = true;
            break;
        }
    }
    // One cubic key is enough to fill tangents for all keys, because a sampler's sources need an
    // entry per key. Curves of only constant and linear keys get none, and ToCOLLADA then leaves
    // the tangent sources out.
    if (lCubic)
    {
        mInTangents.Resize(2 * n);
        mOutTangents.Resize(2 * n);
        for (int i = 0; i < n; ++i)
        {
            // The first key's in-point and the last key's out-point belong to no segment and stay
            // (0, 0), so that the arrays keep two numbers per key.
            double lIn[2] = {0.0, 0.0}, lOut[2] = {0.0, 0.0};
            if (i > 0)
            {
                // The handle becomes an absolute point. For keys at 0 s and 2 s, a second value of
                // 10, left slope 4, weight 0.25 and factor 1, the time is 2 - 2 * 0.25 = 1.5 and
                // the value 10 - 4 * 2 * 0.25 = 8. Reading that pair as ToEKZ does gives slope 2 /
                // 0.5 = 4 and weight 0.5 / 2 = 0.25 again.
                const double lDt = mInputs[i] - mInputs[i - 1];
                const double lW = lCurve->KeyGetLeftTangentWeight(i);
                lIn[0] = mInputs[i] - lDt * lW;
                lIn[1] = mOutputs[i] - (lCurve->KeyGetLeftDerivative(i) / f) * lDt * lW;
            }
            if (i < n - 1)
            {
                const double lDt = mInputs[i + 1] - mInputs[i];
                const double lW = lCurve->KeyGetRightTangentWeight(i);
                lOut[0] = mInputs[i] + lDt * lW;
                lOut[1] = mOutputs[i] + (lCurve->KeyGetRightDerivative(i) / f) * lDt * lW;
            }
            mInTangents[2 * i] = lIn[0];
            mInTangents[2 * i + 1] = lIn[1];
            mOutTangents[2 * i] = lOut[0];
            mOutTangents[2 * i + 1] = lOut[1];
        }
    }
    return true;
}

template <class T>
xmlNode* AddSourceElement(xmlNode* pParent, const char* pID, const T* pValues, int pCount, int pStride);

namespace
{
void AppendValue(DAE_TextBuffer& pText, const char* pValue)
{
    for (const char* p = pValue; *p; ++p)
        pText.Append(*p);
}
void AppendValue(DAE_TextBuffer& pText, const EkzString& pValue)
{
    AppendValue(pText, pValue.Buffer());
}
// The overloads pick the tag by the pointer's type and never look at the values. A further element
// type for AddSourceElement needs its own ArrayTag, ParamType and AppendValue as well as an
// instantiation.
const char* ArrayTag(const double*)
{
    return "float_array";
}
const char* ArrayTag(const EkzString*)
{
    return "Name_array";
}
const char* ArrayTag(const char* const*)
{
    return "Name_array";
}
const char* ParamType(const double*)
{
    return "float";
}
const char* ParamType(const EkzString*)
{
    return "name";
}
const char* ParamType(const char* const*)
{
    return "name";
}

// The last list of numbers made into text, on this thread: the curves of one node mostly share
// their key times, whose text is then made once. Only short lists are kept.
struct LastNumbers
{
    std::vector<double> mValues;
    std::string mText;
};
// Bounds what a thread holds on to: at most 65,536 doubles, or 512 KiB, besides their text.
const size_t kMaxKeptNumbers = 65536;
thread_local LastNumbers tLastNumbers;

// The values' text: the one kept when it is for the same values, made (and kept) otherwise.
void AppendValues(DAE_TextBuffer& pText, const double* pValues, size_t pCount)
{
    LastNumbers& lLast = tLastNumbers;
    // The comparison is by bytes, so 0.0 and -0.0 count as different lists and the kept text is
    // reused only for the very same numbers.
    if (pCount <= kMaxKeptNumbers && lLast.mValues.size() == pCount &&
        std::memcmp(lLast.mValues.data(), pValues, pCount * sizeof(double)) == 0)
    {
        // The copy writes straight behind the buffer's current end, so room has to be reserved
        // first and mLength moved on by hand.
        if (pText.Reserve(lLast.mText.size()))
        {
            std::memcpy(pText.mText + pText.mLength, lLast.mText.data(), lLast.mText.size());
            pText.mLength += lLast.mText.size();
        }
        return;
    }
    // The buffer may already hold text, so the start is noted and only what this call appends is
    // kept.
    const size_t lStart = pText.mLength;
    for (size_t i = 0; i < pCount; ++i)
    {
        if (i > 0)
            pText.Append(' ');
        pText.AppendDouble(pValues[i]);
    }
    // Text from a failed buffer may be cut short. Keeping it would hand the broken text to the
    // next curve with the same numbers.
    if (pCount > kMaxKeptNumbers || pText.mFailed)
        return;
    lLast.mValues.assign(pValues, pValues + pCount);
    lLast.mText.assign(reinterpret_cast<const char*>(pText.mText) + lStart, pText.mLength - lStart);
}
} // namespace

// pValues has to hold pCount * pStride entries. For the tangents of 5 keys the call has count 5
// and stride 2, so the array's count is 10, the accessor's count is 5 and there are two params. A
// null parent or null values give a null result and add nothing.
template <class T>
xmlNode* AddSourceElement(xmlNode* pParent, const char* pID, const T* pValues, int pCount, int pStride)
{
    if (!pParent || !pValues)
        return nullptr;
    xmlNode* lSource = DAE_AddChildElement(pParent, "source");
    DAE_AddAttribute(lSource, "id", pID);
    // Grown in one buffer handed to the tree: long curves make long arrays.
    DAE_TextBuffer lText;
    const EkzInt64 lTotal = static_cast<EkzInt64>(pCount) * pStride;
    lText.Reserve(static_cast<size_t>(lTotal) * 10 + 1);
    // The choice has to be made at compile time: AppendValues takes doubles only, so its call
    // would not compile for the two string types.
    if constexpr (std::is_same<T, double>::value)
        AppendValues(lText, pValues, static_cast<size_t>(lTotal));
    else
        for (EkzInt64 i = 0; i < lTotal; ++i)
        {
            if (i > 0)
                lText.Append(' ');
            AppendValue(lText, pValues[i]);
        }
    if (lText.mFailed)
        return nullptr;
    xmlNode* lArray = DAE_AddTextChild(lSource, ArrayTag(pValues), lText);
    // The accessor's source below refers to this id, so the two "-array" suffixes have to change
    // together.
    DAE_AddAttribute(lArray, "id", EkzString(pID) + "-array");
    DAE_AddAttribute(lArray, "count", static_cast<int>(lTotal));
    xmlNode* lAccessor = DAE_AddChildElement(DAE_AddChildElement(lSource, "technique_common"), "accessor");
    DAE_AddAttribute(lAccessor, "source", EkzString("#") + pID + "-array");
    DAE_AddAttribute(lAccessor, "count", pCount);
    DAE_AddAttribute(lAccessor, "stride", pStride);
    for (int i = 0; i < pStride; ++i)
        DAE_AddAttribute(DAE_AddChildElement(lAccessor, "param"), "type", ParamType(pValues));
    return lSource;
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here.
template xmlNode* AddSourceElement<double>(xmlNode*, const char*, const double*, int, int);
template xmlNode* AddSourceElement<EkzString>(xmlNode*, const char*, const EkzString*, int, int);
template xmlNode* AddSourceElement<const char*>(xmlNode*, const char*, const char* const*, int, int);

// For node "arm" and channel "rotateX.ANGLE" this gives the id base "arm-rotateX.ANGLE" and the
// target "arm/rotateX.ANGLE".
bool AnimationElement::ToCOLLADA(xmlNode* pParent, const char* pNodeName, const char* pChannelName) const
{
    return ToCOLLADA(pParent, EkzString(pNodeName) + "-" + pChannelName, EkzString(pNodeName) + "/" + pChannelName);
}

// Writes the layout FromEKZ produces: one value per key and tangents as (time, value) pairs. The
// ids of the sources, their arrays and the sampler are all built from pIdBase, so it has to be
// unique within the document.
bool AnimationElement::ToCOLLADA(xmlNode* pParent, const EkzString& pIdBase, const EkzString& pTarget) const
{
    xmlNode* lAnimation = DAE_AddChildElement(pParent, "animation");
    const EkzString& lBase = pIdBase;
    const EkzString lInput = lBase + "-input", lOutput = lBase + "-output", lInterp = lBase + "-interpolation",
                    lIn = lBase + "-intan", lOut = lBase + "-outtan";
    AddSourceElement<double>(lAnimation, lInput.Buffer(), mInputs.GetArray(), mInputCount, 1);
    AddSourceElement<double>(lAnimation, lOutput.Buffer(), mOutputs.GetArray(), mInputCount, 1);
    // Names read from a document are written as they were; otherwise the codes from FromEKZ are
    // turned into names.
    if (mInterpolations.Size() >= static_cast<size_t>(mInputCount) && mInputCount > 0)
        AddSourceElement<EkzString>(lAnimation, lInterp.Buffer(), &mInterpolations[0], mInputCount, 1);
    else if (mInterpolationKinds.size() >= static_cast<size_t>(mInputCount) && mInputCount > 0)
    {
        std::vector<const char*> lNames(static_cast<size_t>(mInputCount));
        for (int i = 0; i < mInputCount; ++i)
            lNames[static_cast<size_t>(i)] = InterpolationName(i);
        AddSourceElement<const char*>(lAnimation, lInterp.Buffer(), lNames.data(), mInputCount, 1);
    }
    // Tangents are written only when there is a pair for every key. The same flags guard the
    // sampler's inputs below, so it never refers to a tangent source that was left out.
    const bool lHasIn = mInTangents.GetCount() >= 2 * mInputCount && mInputCount > 0;
    const bool lHasOut = mOutTangents.GetCount() >= 2 * mInputCount && mInputCount > 0;
    if (lHasIn)
        AddSourceElement<double>(lAnimation, lIn.Buffer(), mInTangents.GetArray(), mInputCount, 2);
    if (lHasOut)
        AddSourceElement<double>(lAnimation, lOut.Buffer(), mOutTangents.GetArray(), mInputCount, 2);
    xmlNode* lSampler = DAE_AddChildElement(lAnimation, "sampler");
    DAE_AddAttribute(lSampler, "id", lBase);
    auto lAddInput = [&](const char* pSemantic, const EkzString& pSource) {
        xmlNode* lElement = DAE_AddChildElement(lSampler, "input");
        DAE_AddAttribute(lElement, "semantic", pSemantic);
        DAE_AddAttribute(lElement, "source", EkzString("#") + pSource);
    };
    lAddInput("INPUT", lInput);
    lAddInput("OUTPUT", lOutput);
    lAddInput("INTERPOLATION", lInterp);
    if (lHasIn)
        lAddInput("IN_TANGENT", lIn);
    if (lHasOut)
        lAddInput("OUT_TANGENT", lOut);
    // The channel ties the sampler to the animated element. FromCOLLADA starts from this source
    // reference to find the sampler again.
    xmlNode* lChannel = DAE_AddChildElement(lAnimation, "channel");
    DAE_AddAttribute(lChannel, "source", EkzString("#") + lBase);
    DAE_AddAttribute(lChannel, "target", pTarget);
    return true;
}
