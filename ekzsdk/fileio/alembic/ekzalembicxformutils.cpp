/*
 * Turns the archive's transforms into node values, animation curves and matrices. SetTransform
 * writes the pose at one time, ConvertSampleToKey keys the same three components over a range, and
 * GetFinalMatrix accumulates an object with its ancestors. Two free helpers stand apart from
 * these: one finds the samples and weight for interpolation, the other converts wide text to
 * UTF-8.
 */
#include "ekzsdk/fileio/alembic/internal/ekzalembicxformutils.h"

#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cmath>
#include <vector>

namespace
{
// Past this many keys per curve the range is keyed at the stored samples instead: a range of
// years at a frame's step would never end.
const double kMaxKeysPerCurve = 100000.0;

EkzDouble3 ToDouble3(const Imath::V3d& pValue)
{
    return EkzDouble3(pValue.x, pValue.y, pValue.z);
}
} // namespace

// Sets the node's static local values. If the object can't be read as a transform, the node keeps
// what it has.
void EkzAlembicXFormUtils::SetTransform(EkzNode* pNode, const EkzAbcArchive& pArchive, int pObject, double pSeconds)
{
    EkzAbcXform lXform;
    if (!pNode || !lXform.Init(pArchive, pObject))
        return;
    Imath::V3d lTranslation;
    Imath::V3d lRotation;
    Imath::V3d lScale;
    lXform.GetComponents(pSeconds, lTranslation, lRotation, lScale);
    EkzDouble3 lValue = ToDouble3(lTranslation);
    pNode->LclTranslation.Set(&lValue, eEkzDouble3, true);
    lValue = ToDouble3(lRotation);
    pNode->LclRotation.Set(&lValue, eEkzDouble3, true);
    lValue = ToDouble3(lScale);
    pNode->LclScaling.Set(&lValue, eEkzDouble3, true);
}

// Works in three stages: create up to nine curves, key them by step or by stored sample, then drop
// the properties that turn out constant. Both ends of the range are inclusive.
void EkzAlembicXFormUtils::ConvertSampleToKey(const EkzTime& pStart, const EkzTime& pEnd, const EkzAbcArchive& pArchive,
                                              int pObject, EkzNode* pNode, EkzAnimLayer* pLayer)
{
    EkzAbcXform lXform;
    if (!pNode || !pLayer || !lXform.Init(pArchive, pObject))
        return;
    // Every key of a constant transform would repeat one value, and the reducer below would
    // remove them all and then the curves: nothing is left of them, so none are made.
    if (lXform.IsConstant())
        return;
    const EkzAbcTimeSampling& lSampling = lXform.GetTimeSampling();
    EkzTime lStep;
    // An acyclic sampling has no usable cycle length, so its step is forced to zero, which selects
    // keys per sample below. For a cycle of 1/24 second, one hour needs about 86400 keys and is
    // stepped; two hours need about 172800 and fall back to the stored samples.
    lStep.SetSecondDouble(lSampling.mKind == EkzAbcTimeSampling::eAcyclic ? 0.0 : lSampling.mTimePerCycle);
    // Subtracting as doubles avoids integer overflow when the range is extremely wide.
    const double lSpan = static_cast<double>(pEnd.Get()) - static_cast<double>(pStart.Get());
    // No usable step (acyclic, zero, negative, not finite, under a tick) or too many keys: one key
    // per stored sample time within the range.
    const bool lPerSample = !std::isfinite(lSampling.mTimePerCycle) || lStep.Get() <= 0 ||
                            lSampling.mKind == EkzAbcTimeSampling::eAcyclic ||
                            lSpan / static_cast<double>(lStep.Get() > 0 ? lStep.Get() : 1) > kMaxKeysPerCurve;

    EkzPropertyT<EkzDouble3>* const lProperties[3] = {&pNode->LclTranslation, &pNode->LclRotation, &pNode->LclScaling};
    static const char* const kComponents[3] = {"X", "Y", "Z"};
    EkzAnimCurve* lCurves[3][3] = {};
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 3; ++p)
        {
            // The curve is created if absent. A null result is tolerated, and every later use of
            // the array tests for it.
            lCurves[p][c] = lProperties[p]->GetCurve(pLayer, lProperties[p]->GetName().Buffer(), kComponents[c], true);
            if (lCurves[p][c])
                lCurves[p][c]->KeyModifyBegin();
        }

    // Evaluates the transform once per time and spreads the result over the curves: lValues is
    // indexed by property, then by axis, as lCurves is.
    auto lKey = [&](const EkzTime& pTime) {
        Imath::V3d lValues[3];
        lXform.GetComponents(pTime.GetSecondDouble(), lValues[0], lValues[1], lValues[2]);
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 3; ++p)
                if (lCurves[p][c])
                {
                    const int lIndex = lCurves[p][c]->KeyAdd(pTime);
                    lCurves[p][c]->KeySetValue(lIndex, static_cast<float>(lValues[p][c]));
                }
    };
    if (lPerSample)
    {
        const uint64_t lCount = lXform.GetNumSamples();
        // The key limit applies here too, counted over stored samples, including those outside the
        // range.
        for (uint64_t i = 0; i < lCount && i < static_cast<uint64_t>(kMaxKeysPerCurve); ++i)
        {
            EkzTime lTime;
            lTime.SetSecondDouble(lSampling.GetSampleTime(i));
            if (lTime.Get() >= pStart.Get() && lTime.Get() <= pEnd.Get())
                lKey(lTime);
        }
    }
    else
        for (EkzTime lTime = pStart; lTime.Get() <= pEnd.Get(); lTime = EkzTime(lTime.Get() + lStep.Get()))
        {
            lKey(lTime);
            // Tested before the loop adds the step, since an end time near the largest 64-bit
            // value would make the addition overflow.
            if (lTime.Get() > INT64_MAX - lStep.Get())
                break;
        }

    // Closes each KeyModifyBegin from above, before the reducer works on the curves.
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 3; ++p)
            if (lCurves[p][c])
                lCurves[p][c]->KeyModifyEnd();

    EkzAnimCurveFilterConstantKeyReducer lReducer;
    for (int p = 0; p < 3; ++p)
    {
        EkzAnimCurveNode* lNode = lProperties[p]->GetCurveNode(pLayer, false);
        if (!lNode)
            continue;
        lReducer.Apply(*lNode);
        // Judged per property: an object that only moves can keep its translation curves while
        // rotation and scaling lose theirs. The curves are destroyed before the node that holds
        // them, and the scene's evaluator is reset after each removal.
        if (lNode->IsAnimated(false))
            continue;
        for (int c = 0; c < 3; ++c)
            if (lCurves[p][c])
                lCurves[p][c]->Destroy();
        lNode->Destroy();
        if (EkzScene* lScene = pNode->GetScene())
            if (EkzAnimEvaluator* lEvaluator = lScene->GetAnimationEvaluator())
                lEvaluator->Reset();
    }
}

// An invalid archive or index yields the identity. Ancestors that aren't transforms are stepped
// over without ending the walk.
Imath::M44d EkzAlembicXFormUtils::GetFinalMatrix(const EkzAbcArchive& pArchive, int pObject, double pSeconds)
{
    Imath::M44d lMatrix;
    if (!pArchive.IsValid() || pObject < 0 || pObject >= static_cast<int>(pArchive.GetObjects().size()))
        return lMatrix;
    // A loop over the ancestors; the top object contributes nothing.
    for (int lObject = pObject; lObject > 0; lObject = pArchive.GetObject(lObject).mParent)
    {
        EkzAbcXform lXform;
        // Imath multiplies row vectors from the left, so the object's own matrix comes first and
        // each parent is appended on the right. Swapping the operands would apply the parents
        // first.
        if (lXform.Init(pArchive, lObject))
            lMatrix = lMatrix * lXform.GetMatrix(pSeconds);
    }
    return lMatrix;
}

EkzAMatrix EkzAlembicXFormUtils::GetFinalAMatrix(const EkzAbcArchive& pArchive, int pObject, double pSeconds)
{
    const Imath::M44d lMatrix = GetFinalMatrix(pArchive, pObject, pSeconds);
    EkzAMatrix lResult;
    for (int i = 0; i < 4; ++i)
        lResult.SetRow(i, EkzVector4(lMatrix[i][0], lMatrix[i][1], lMatrix[i][2], lMatrix[i][3]));
    return lResult;
}

double getWeightAndIndex(double pSeconds, const EkzAbcTimeSampling& pSampling, size_t pCount, uint64_t& pFloor,
                         uint64_t& pCeil)
{
    // An empty count is treated as one sample, so the index lookups never receive zero.
    if (pCount == 0)
        pCount = 1;
    pFloor = pSampling.GetFloorIndex(pSeconds, pCount);
    pCeil = pFloor;
    const double lFloorTime = pSampling.GetSampleTime(pFloor);
    // This tolerance is in seconds, whereas the one further down is a fraction of the interval.
    if (std::fabs(pSeconds - lFloorTime) < 0.0001)
        return 0.0;
    const uint64_t lCeil = pSampling.GetCeilIndex(pSeconds, pCount);
    if (lCeil == pFloor)
        return 0.0;
    pCeil = lCeil;
    const double lWeight = (pSeconds - lFloorTime) / (pSampling.GetSampleTime(lCeil) - lFloorTime);
    // Almost at the upper sample, so both indices move there. In the example above, time 0.039999
    // has weight 0.999975 and becomes zero with pFloor equal to pCeil.
    if (std::fabs(1.0 - lWeight) < 0.0001)
    {
        pFloor = lCeil;
        return 0.0;
    }
    return lWeight;
}

// Encodes each wide character as one code point in one to four bytes. For instance, U+00E9 becomes
// C3 A9 and U+20AC becomes E2 82 AC.
std::string wstring_to_utf8(const std::wstring& pText)
{
    std::string lOut;
    lOut.reserve(pText.size());
    for (wchar_t lChar : pText)
    {
        uint32_t lCode = static_cast<uint32_t>(lChar);
        // Surrogate values and anything above U+10FFFF have no valid UTF-8 form; they are replaced
        // by U+FFFD, which takes the three-byte branch.
        if (lCode > 0x10ffff || (lCode >= 0xd800 && lCode <= 0xdfff))
            lCode = 0xfffd;
        if (lCode < 0x80)
            lOut.push_back(static_cast<char>(lCode));
        else if (lCode < 0x800)
        {
            lOut.push_back(static_cast<char>(0xc0 | (lCode >> 6)));
            lOut.push_back(static_cast<char>(0x80 | (lCode & 0x3f)));
        }
        else if (lCode < 0x10000)
        {
            lOut.push_back(static_cast<char>(0xe0 | (lCode >> 12)));
            lOut.push_back(static_cast<char>(0x80 | ((lCode >> 6) & 0x3f)));
            lOut.push_back(static_cast<char>(0x80 | (lCode & 0x3f)));
        }
        else
        {
            lOut.push_back(static_cast<char>(0xf0 | (lCode >> 18)));
            lOut.push_back(static_cast<char>(0x80 | ((lCode >> 12) & 0x3f)));
            lOut.push_back(static_cast<char>(0x80 | ((lCode >> 6) & 0x3f)));
            lOut.push_back(static_cast<char>(0x80 | (lCode & 0x3f)));
        }
    }
    return lOut;
}
