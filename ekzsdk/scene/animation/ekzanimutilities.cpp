/*
 * Tests, compares, shares, resamples and splits animation through the curve nodes connected to
 * properties and layers. Two of the Resample forms run through ResampleInto and differ only in the
 * function that sets a key; the third resamples a curve in place with a loop of its own. Each of
 * them settles the number of keys and has its source ready before it clears the target, so a
 * refused call leaves the keys as they were. Splitting builds a new stack with new layers and
 * nodes for each definition and copies the keys inside its range.
 */
#include "ekzsdk/scene/animation/ekzanimutilities.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/ekzscene.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
typedef EkzAnimCurveDef D;

// An absolute bound that does not grow with the values. The float next above 1.0 differs from it
// by about 1.2e-7, far more than this, so the two count as different.
const double gsTolerance = 2.220446049250313e-16;
// Picks out the modifier bits that SetKeyLikeSource carries over from a source key.
const int gsGenericModifiers = D::eTangentGenericClampProgressive;

bool Differ(double pA, double pB)
{
    return std::fabs(pA - pB) > gsTolerance;
}

EkzAnimCurveNode* FirstCurveNode(const EkzProperty& pProperty)
{
    // Looks only at the first curve node connected, whatever others there are. The result is null
    // when there is none, which both callers check.
    return static_cast<EkzAnimCurveNode*>(
        pProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId), 0));
}

bool ChannelHasKeys(EkzAnimCurveNode* pNode, unsigned int pChannel)
{
    EkzAnimCurve* lCurve = pNode->GetCurve(pChannel);
    // A curve without keys counts as no animation.
    return lCurve && lCurve->KeyGetCount() > 0;
}

// The sample count of a resample: the samples every period from the start up to the stop,
// plus a stop key when asked for and the span is not a whole number of periods. False when
// nothing is to be done or the keys would not fit a curve.
bool CountResamples(const EkzTime& pStart, const EkzTime& pStop, const EkzTime& pPeriod, bool pAddStopKey,
                    int& pCount, bool& pStopKey)
{
    if (pStop <= pStart || pPeriod.Get() <= 0)
        return false;
    // 128 bits hold the distance between any two 64-bit times.
    const __int128 lSpan = static_cast<__int128>(pStop.Get()) - pStart.Get();
    // Rounds down, so no sample passes the stop. From 0 to 100 with a period of 30 this gives 3 +
    // 1 = 4 samples, at 0, 30, 60 and 90. The remainder of 10 then allows a stop key at 100.
    const __int128 lCount = lSpan / pPeriod.Get() + 1;
    // When the remainder is 0 the last sample already falls on the stop, and a stop key would
    // repeat its time.
    pStopKey = pAddStopKey && lSpan % pPeriod.Get() != 0;
    // The stop key counts against the limit as well, though pCount does not include it.
    if (lCount + (pStopKey ? 1 : 0) > KFCURVE_MAX_KEY_COUNT)
        return false;
    pCount = static_cast<int>(lCount);
    return true;
}

// The curve to sample: the source itself, or a deep clone when the source is also the target,
// whose keys are cleared before the samples are taken.
struct SamplingSource
{
    SamplingSource(EkzAnimCurve& pSource, EkzAnimCurve& pTarget) : mCurve(&pSource), mClone(nullptr)
    {
        // Compares addresses, so two separate curves with equal keys are not cloned.
        if (&pSource == &pTarget)
        {
            mClone = static_cast<EkzAnimCurve*>(pSource.Clone(EkzObject::eDeepClone, nullptr));
            // Null if the clone could not be made. ResampleInto looks for this before it clears
            // the target.
            mCurve = mClone;
        }
    }
    // Destroys only the clone; a source used directly still belongs to the caller.
    ~SamplingSource()
    {
        if (mClone)
            mClone->Destroy();
    }
    // Not copyable, because two copies would each destroy the one clone.
    SamplingSource(const SamplingSource&) = delete;
    SamplingSource& operator=(const SamplingSource&) = delete;

    EkzAnimCurve* mCurve;
    EkzAnimCurve* mClone;
};

// Sets key pIndex of the target at pTime with the kind of the source key it falls on.
void SetKeyLikeSource(EkzAnimCurve& pSource, EkzAnimCurve& pTarget, int pIndex, EkzTime pTime, int& pHint)
{
    // The result is a position among the keys that can lie between two of them. The hint is handed
    // on from call to call, from one sample to the next.
    const double lKey = pSource.KeyFind(pTime, &pHint);
    const float lValue = pSource.Evaluate(pTime, &pHint);
    const int lKeyCount = pSource.KeyGetCount();
    // A time outside the keys has no source key to follow and gets a cubic key with automatic
    // tangents. NaN needs its own test because it fails each comparison, and it could not be
    // turned into an int below.
    if (lKeyCount == 0 || lKey < 0.0 || lKey > lKeyCount - 1 || std::isnan(lKey))
    {
        pTarget.KeySet(pIndex, pTime, lValue, D::eInterpolationCubic, D::eTangentAuto);
        return;
    }
    // The key at or before the time decides the kind: position 2.4 follows key 2.
    const int lSourceKey = static_cast<int>(std::floor(lKey));
    const D::EInterpolationType lInterpolation = pSource.KeyGetInterpolation(lSourceKey);
    const int lMode = pSource.KeyGetTangentMode(lSourceKey);
    const int lModifiers = pSource.KeyGetTangentMode(lSourceKey, true) & gsGenericModifiers;
    if (lInterpolation != D::eInterpolationCubic)
    {
        // Constant and linear keys take over the tangent mode without the modifier bits.
        pTarget.KeySet(pIndex, pTime, lValue, lInterpolation, static_cast<D::ETangentMode>(lMode));
        return;
    }
    // The break bit is masked out first, so user tangents take this path whether they are broken
    // or not.
    if ((lMode & ~D::eTangentGenericBreak) == D::eTangentUser)
    {
        // The slopes are measured on the source at the sample time. Those stored in the source key
        // hold at that key, not at a point further along its segment.
        const float lRight = pSource.EvaluateRightDerivative(pTime, &pHint);
        const float lLeft = pSource.EvaluateLeftDerivative(pTime, &pHint);
        pTarget.KeySet(pIndex, pTime, lValue, D::eInterpolationCubic, static_cast<D::ETangentMode>(lMode | lModifiers),
                       lRight, lLeft);
        pTarget.KeySetRightDerivative(pIndex, lRight);
        pTarget.KeySetLeftDerivative(pIndex, lLeft);
        return;
    }
    // A TCB key becomes an automatic one, as its three parameters are not carried over to the new
    // key.
    const int lPlain = lMode == D::eTangentTCB ? D::eTangentAuto : lMode;
    pTarget.KeySet(pIndex, pTime, lValue, D::eInterpolationCubic, static_cast<D::ETangentMode>(lPlain | lModifiers));
}

// Both resamples: clear, reserve, then one key per sample time (and the stop key).
template <typename SetKey>
void ResampleInto(EkzAnimCurve& pSource, EkzAnimCurve& pTarget, const EkzTime& pStart, const EkzTime& pStop,
                  const EkzTime& pPeriod, bool pAddStopKey, SetKey pSetKey)
{
    int lCount = 0;
    bool lStopKey = false;
    // Leaves before the target is touched, so its old keys stay.
    if (!CountResamples(pStart, pStop, pPeriod, pAddStopKey, lCount, lStopKey))
        return;
    // Copied first: the times may live in the target.
    const EkzTime lStart = pStart;
    const EkzTime lStop = pStop;
    const EkzLongLong lPeriod = pPeriod.Get();
    // Must stand before KeyClear: when source and target are one curve, the clone has to be made
    // while the keys are still there.
    SamplingSource lSource(pSource, pTarget);
    if (!lSource.mCurve)
        return;
    pTarget.KeyClear();
    // The keys below are set by index rather than added, so the buffer gets its full size first.
    pTarget.ResizeKeyBuffer(lCount + (lStopKey ? 1 : 0));
    pTarget.KeyModifyBegin();
    // One hint serves the whole run, since the sample times only rise.
    int lHint = 0;
    for (int i = 0; i < lCount; ++i)
        pSetKey(*lSource.mCurve, pTarget, i, EkzTime(lStart.Get() + static_cast<EkzLongLong>(i) * lPeriod), lHint);
    // Takes the index after the last sample. Its time is later than that sample's, because
    // CountResamples asks for it only when a remainder is left.
    if (lStopKey)
        pSetKey(*lSource.mCurve, pTarget, lCount, lStop, lHint);
    pTarget.KeyModifyEnd();
}

// Copies the reference node's curves into the new node, keeping the keys inside the range.
bool CopyCurvesInRange(EkzAnimCurveNode* pReference, EkzAnimCurveNode* pNew, const EkzTime& pStart,
                       const EkzTime& pStop)
{
    const unsigned int lChannels = pReference->GetChannelsCount();
    for (unsigned int m = 0; m < lChannels; ++m)
    {
        // A channel can carry more than one curve, and each becomes a curve of its own on the same
        // channel of the new node.
        const int lCurveCount = pReference->GetCurveCount(m, pReference->GetName());
        for (int n = 0; n < lCurveCount; ++n)
        {
            EkzAnimCurve* lReference = pReference->GetCurve(m, static_cast<unsigned int>(n), pReference->GetName());
            if (!lReference)
                continue;
            EkzAnimCurve* lCurve = pNew->CreateCurve(pNew->GetName(), m);
            // Stops at the first curve that cannot be made. The curves copied before it stay in
            // the new node.
            if (!lCurve)
                return false;
            lCurve->KeyModifyBegin();
            const int lKeyCount = lReference->KeyGetCount();
            for (int k = 0; k < lKeyCount; ++k)
            {
                EkzAnimCurveKey lKey = lReference->KeyGet(k);
                const EkzTime lTime = lKey.GetTime();
                // Both ends belong to the range, and no key is added at the edges. From keys at 0,
                // 10 and 20, a range of 5 to 15 keeps only the one at 10.
                if (lTime >= pStart && lTime <= pStop)
                    lCurve->KeyAdd(lTime, lKey);
            }
            lCurve->KeyModifyEnd();
        }
    }
    return true;
}
} // namespace

bool EkzAnimUtilities::IsAnimated(EkzObject* pObj)
{
    if (!pObj)
        return false;
    // Walks all descendants of the root property, so nested properties are looked at too. The
    // first channel found with a key ends the search.
    for (EkzProperty lProperty = pObj->RootProperty.GetFirstDescendent(); lProperty.IsValid();
         lProperty = pObj->RootProperty.GetNextDescendent(lProperty))
    {
        if (!lProperty.GetFlag(EkzPropertyFlags::eAnimatable))
            continue;
        EkzAnimCurveNode* lNode = FirstCurveNode(lProperty);
        if (!lNode)
            continue;
        const unsigned int lChannels = lNode->GetChannelsCount();
        for (unsigned int c = 0; c < lChannels; ++c)
        {
            if (ChannelHasKeys(lNode, c))
                return true;
        }
    }
    return false;
}

bool EkzAnimUtilities::IsChannelAnimated(EkzObject* pObj, const char* pPropertyName, const char* pChannelName)
{
    // The channel name is not tested here; it goes on to GetChannelIndex as given.
    if (!pObj || !pPropertyName)
        return false;
    const EkzProperty lProperty(pObj->RootProperty.GetPropertyHandle().Find(pPropertyName, true));
    if (!lProperty.IsValid() || !lProperty.GetFlag(EkzPropertyFlags::eAnimatable))
        return false;
    EkzAnimCurveNode* lNode = FirstCurveNode(lProperty);
    if (!lNode)
        return false;
    const int lChannel = lNode->GetChannelIndex(pChannelName);
    // The sign is tested before the cast, as a negative index would become a huge unsigned one.
    return lChannel >= 0 && ChannelHasKeys(lNode, static_cast<unsigned int>(lChannel));
}

void EkzAnimUtilities::ShareAnimCurves(EkzProperty& pDstProperty, EkzProperty& pSrcProperty, EkzScene* pScene)
{
    if (!pScene)
        return;
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    // Takes the layers connected to the scene itself, whichever stack they belong to.
    const int lLayerCount = pScene->RootProperty.GetSrcObjectCount(lLayers);
    for (int l = 0; l < lLayerCount; ++l)
    {
        EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(pScene->RootProperty.GetSrcObject(lLayers, l));
        // False asks for an existing node only, so a layer that does not animate the source is
        // skipped. The destination is asked for with true, so that a node is made where it has
        // none.
        EkzAnimCurveNode* lSource = pSrcProperty.GetCurveNode(lLayer, false);
        if (!lSource)
            continue;
        EkzAnimCurveNode* lDestination = pDstProperty.GetCurveNode(lLayer, true);
        // Sharing a node with itself would only connect its curves twice.
        if (!lDestination || lDestination == lSource)
            continue;
        const unsigned int lChannels = lSource->GetChannelsCount();
        for (unsigned int j = 0; j < lChannels; ++j)
        {
            const int lCurveCount = lSource->GetCurveCount(j);
            for (int k = 0; k < lCurveCount; ++k)
            {
                // Connects the same curve object rather than a copy, so a key changed through one
                // property changes in both.
                if (EkzAnimCurve* lCurve = lSource->GetCurve(j, static_cast<unsigned int>(k)))
                    lDestination->ConnectToChannel(lCurve, j, false);
            }
        }
    }
}

bool EkzAnimUtilities::CompareCurves(EkzAnimCurve* pCurve1, EkzAnimCurve* pCurve2)
{
    // Two null curves do not count as equal either.
    if (!pCurve1 || !pCurve2)
        return false;
    if (Differ(pCurve1->GetValue(0), pCurve2->GetValue(0)))
        return false;
    const int lCount = pCurve1->KeyGetCount();
    if (lCount != pCurve2->KeyGetCount())
        return false;
    for (int i = 0; i < lCount; ++i)
    {
        // Times are compared in seconds, by the same absolute bound as the values.
        if (Differ(pCurve1->KeyGetTime(i).GetSecondDouble(), pCurve2->KeyGetTime(i).GetSecondDouble()) ||
            Differ(pCurve1->KeyGetValue(i), pCurve2->KeyGetValue(i)))
            return false;
        const D::EInterpolationType lInterpolation = pCurve1->KeyGetInterpolation(i);
        if (lInterpolation != pCurve2->KeyGetInterpolation(i))
            return false;
        // Outside cubic interpolation the tangent modes and data are not compared, so two linear
        // keys that differ only in these are equal.
        if (lInterpolation != D::eInterpolationCubic)
            continue;
        const D::ETangentMode lMode = pCurve1->KeyGetTangentMode(i);
        if (lMode != pCurve2->KeyGetTangentMode(i))
            return false;
        const EkzAnimCurveKey lKey1 = pCurve1->KeyGet(i);
        const EkzAnimCurveKey lKey2 = pCurve2->KeyGet(i);
        // The number of key data entries to compare: two for user or broken tangents, three for
        // TCB, none for other modes. User tangents, for example, compare entries 0 and 1.
        int lWords = 0;
        if (lMode == D::eTangentUser || lMode == D::eTangentBreak)
            lWords = 2;
        else if (lMode == D::eTangentTCB)
            lWords = 3;
        for (int w = 0; w < lWords; ++w)
        {
            const D::EDataIndex lIndex = static_cast<D::EDataIndex>(w);
            if (Differ(lKey1.GetDataFloat(lIndex), lKey2.GetDataFloat(lIndex)))
                return false;
        }
    }
    return true;
}

void EkzAnimUtilities::Resample(EkzAnimCurve& pSourceCurve, EkzAnimCurve& pTargetCurve, const EkzTime& pStart,
                                const EkzTime& pStop, const EkzTime& pPeriod,
                                EkzAnimCurveDef::EInterpolationType pInterpolation,
                                EkzAnimCurveDef::ETangentMode pTangentMode, bool pAddStopKey)
{
    ResampleInto(pSourceCurve, pTargetCurve, pStart, pStop, pPeriod, pAddStopKey,
                 [pInterpolation, pTangentMode](EkzAnimCurve& pSource, EkzAnimCurve& pTarget, int pIndex,
                                                EkzTime pTime, int& pHint) {
                     // Only the value comes from the source; each key gets the interpolation and
                     // tangent mode the caller asked for.
                     pTarget.KeySet(pIndex, pTime, pSource.Evaluate(pTime, &pHint), pInterpolation, pTangentMode);
                 });
}

void EkzAnimUtilities::Resample(EkzAnimCurve& pSourceCurve, EkzAnimCurve& pTargetCurve, const EkzTime& pStart,
                                const EkzTime& pStop, const EkzTime& pPeriod, bool pAddStopKey)
{
    // Here each key takes its kind from the source key it falls on instead of from the caller.
    ResampleInto(pSourceCurve, pTargetCurve, pStart, pStop, pPeriod, pAddStopKey, SetKeyLikeSource);
}

void EkzAnimUtilities::Resample(EkzAnimCurve& pCurve, EkzTime pPeriod, EkzTime pStart, EkzTime pStop,
                                bool pKeysOnFrame)
{
    if (!(pStart < pStop) || pPeriod.Get() <= 0)
        return;
    const int lKeyCount = pCurve.KeyGetCount();
    // The infinite bounds are swapped for real key times before any arithmetic is done on them. An
    // empty curve starts at 0.
    if (pStart == EKZSDK_TIME_MINUS_INFINITE)
        pStart = lKeyCount > 0 ? pCurve.KeyGetTime(0) : EkzTime(0);
    if (pStop == EKZSDK_TIME_INFINITE)
    {
        // Without keys there is no last key to end at, so nothing is done.
        if (lKeyCount == 0)
            return;
        pStop = pCurve.KeyGetTime(lKeyCount - 1);
    }
    const EkzLongLong lPeriod = pPeriod.Get();
    if (pKeysOnFrame && pStart.Get() % lPeriod != 0 && lPeriod * (pStart.Get() / lPeriod) > 0)
    {
        // Moves on to the next multiple of the period: a start of 35 with a period of 30 gives (1
        // + 1) * 30 = 60. Worked out in 128 bits, as the next multiple may lie past the last
        // 64-bit time.
        const __int128 lNext = (static_cast<__int128>(pStart.Get()) / lPeriod + 1) * lPeriod;
        if (lNext >= INT64_MAX)
            return;
        pStart = EkzTime(static_cast<EkzLongLong>(lNext));
    }
    // Tested again because both ends may have moved since the first test. A start moved from 35 to
    // 60 with a stop of 50 leaves nothing to sample.
    if (!(pStart < pStop))
        return;
    // From 60 to 100 with a period of 30 this is 40 / 30 + 1 = 2 samples, at 60 and 90. The stop
    // gets a key only when a sample falls on it.
    const __int128 lSamples = (static_cast<__int128>(pStop.Get()) - pStart.Get()) / lPeriod + 1;
    if (lSamples > KFCURVE_MAX_KEY_COUNT)
        return;

    // The curve is both source and target, so the values are read from a clone. It is made before
    // the keys are cleared, and if that fails the curve keeps them.
    EkzAnimCurve* lClone = static_cast<EkzAnimCurve*>(pCurve.Clone(EkzObject::eDeepClone, nullptr));
    if (!lClone)
        return;
    pCurve.KeyClear();
    pCurve.KeyModifyBegin();
    int lHint = 0;
    EkzAnimCurveKey lKey;
    for (int i = 0; i < static_cast<int>(lSamples); ++i)
    {
        const EkzTime lTime(pStart.Get() + static_cast<EkzLongLong>(i) * lPeriod);
        // Read from the clone, since the curve itself now holds just the new keys.
        lKey.Set(lTime, lClone->Evaluate(lTime, &lHint));
        pCurve.KeyAdd(lTime, lKey);
    }
    pCurve.KeyModifyEnd();
    // No guard holds the clone in this form, so a return added between the cloning and this line
    // would leave it behind.
    lClone->Destroy();
}

// Returns 0 when all was copied, 1 for missing input or a null definition, 2 when a stack, layer,
// node or curve could not be made, and 3 when composite nodes were left out. A stop with 1 or 2 on
// the way does not take back what was already made.
int EkzAnimUtilities::SplitAnimationIntoMultipleStacks(EkzScene* pScene, const EkzArray<EkzAnimSplitDef*>& pSplitDefs,
                                                       EkzAnimStack* const& pRefStack,
                                                       EkzArray<EkzAnimStack*>& pOutStacks)
{
    if (!pScene || !pRefStack || pSplitDefs.GetCount() == 0)
        return 1;
    int lResult = 0;
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId);
    for (int d = 0; d < pSplitDefs.GetCount(); ++d)
    {
        const EkzAnimSplitDef* lDef = pSplitDefs[d];
        // Ends the whole split, not just this definition. The stacks of the definitions before it
        // stay in pOutStacks.
        if (!lDef)
            return 1;
        EkzAnimStack* lStack = EkzAnimStack::Create(pScene, lDef->mName.Buffer());
        if (!lStack)
            return 2;
        lStack->Description.Set(EkzString(""));
        lStack->SetLocalTimeSpan(EkzTimeSpan(lDef->mStart, lDef->mStop));
        lStack->SetReferenceTimeSpan(EkzTimeSpan(lDef->mStart, lDef->mStop));
        // Added before it is filled, so after a return of 2 the caller can still reach a stack
        // that is only partly done. Entries already in the array are kept.
        pOutStacks.Add(lStack);

        const int lLayerCount = pRefStack->RootProperty.GetSrcObjectCount(lLayers);
        for (int l = 0; l < lLayerCount; ++l)
        {
            EkzAnimLayer* lReference = static_cast<EkzAnimLayer*>(pRefStack->RootProperty.GetSrcObject(lLayers, l));
            if (!lReference)
                continue;
            EkzAnimLayer* lLayer = EkzAnimLayer::Create(pScene, lReference->GetName());
            if (!lLayer)
                return 2;
            // Gives the new layer the reference's settings. Its curve nodes are made one by one
            // below.
            lLayer->Copy(*lReference);
            lStack->AddMember(lLayer);

            const int lNodeCount = lReference->RootProperty.GetSrcObjectCount(lNodes);
            for (int n = 0; n < lNodeCount; ++n)
            {
                EkzAnimCurveNode* lNode =
                    static_cast<EkzAnimCurveNode*>(lReference->RootProperty.GetSrcObject(lNodes, n));
                if (!lNode)
                    continue;
                if (lNode->IsComposite())
                {
                    // The work goes on after a composite node, and the 3 is returned at the end
                    // unless a later failure returns 1 or 2 first.
                    lResult = 3;
                    continue;
                }
                // A node that drives several properties is given a separate new node for each of
                // them in the new layer.
                for (int p = 0; p < lNode->RootProperty.GetDstPropertyCount(); ++p)
                {
                    EkzProperty lProperty = lNode->RootProperty.GetDstProperty(p);
                    EkzAnimCurveNode* lNew = lProperty.CreateCurveNode(lLayer);
                    if (!lNew)
                        return 2;
                    lNew->Copy(*lNode);
                    // A node that is not animated is copied without curves. Copied keys keep their
                    // times, so a range of 50 to 80 is not moved to start at 0.
                    if (lNode->IsAnimated(false) && !CopyCurvesInRange(lNode, lNew, lDef->mStart, lDef->mStop))
                        return 2;
                }
            }
        }
    }
    return lResult;
}
