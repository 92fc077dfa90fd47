// Baking a stack's layers into its base layer.
#include "ekzsdk/scene/animation/ekzanimstack.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstdint>

namespace
{
// Tells Sample how to read a property: the three node transforms go through the evaluator's node
// functions, and all others through its general property value.
enum ESampleKind
{
    eSamplePlain,
    eSampleTranslation,
    eSampleRotation,
    eSampleScaling
};

// One property to bake: the curve nodes that animate it, with the layer each was met in.
struct BakedProperty
{
    EkzProperty mProperty;
    // Runs in step with mLayers: entry i here was met in the layer whose index is entry i there.
    EkzArray<EkzAnimCurveNode*> mCurveNodes;
    EkzArray<int> mLayers;
    ESampleKind mKind = eSamplePlain;
    // The sample buffer is owned here. A copied BakedProperty would free the same buffer twice, so
    // the items are made with EkzNew and handled by pointer.
    ~BakedProperty() { EkzFree(mSamples); }
    // Components per sample, and the samples one after the other.
    int mComponents = 0;
    // Stays null, with mComponents at 0, when the value has no components to key.
    float* mSamples = nullptr;
    // Null until the bake has made the node, which is how Unmake knows whether there is one to
    // take back.
    EkzAnimCurveNode* mNewNode = nullptr;
    EkzArray<EkzAnimCurve*> mNewCurves;
    // The animated flag as it was before the new node was made, for Unmake to restore.
    bool mWasAnimated = false;
};

// The number of samples from the start, every period, up to the first at or after the stop;
// false when it exceeds what a curve's key buffer holds (with its two spare keys) or the last
// sample lies at or past the end of time.
bool CountSamples(EkzLongLong pStart, EkzLongLong pStop, EkzLongLong pPeriod, int& pCount)
{
    if (pPeriod <= 0)
        return false;
    // 128 bits, because the distance between two 64-bit times may not fit in 64 bits.
    __int128 lSteps = 0;
    if (pStop > pStart)
    {
        const __int128 lSpan = static_cast<__int128>(pStop) - pStart;
        // Rounds up, so the last sample reaches the stop or passes it. From 0 to 100 with a period
        // of 30 this is 129 / 30 = 4 steps, giving samples at 0, 30, 60, 90 and 120. A stop of 90
        // gives 3 steps and ends on 90 itself.
        lSteps = (lSpan + pPeriod - 1) / pPeriod;
    }
    // One more sample than there are steps, plus the two spare keys, makes the 3.
    if (lSteps + 3 > KFCURVE_MAX_KEY_COUNT)
        return false;
    // With the last time known to fit in 64 bits, the later sums of the start and k periods cannot
    // overflow.
    const __int128 lLast = static_cast<__int128>(pStart) + lSteps * pPeriod;
    if (lLast >= INT64_MAX)
        return false;
    // A stop at or before the start leaves 0 steps, hence one sample at the start.
    pCount = static_cast<int>(lSteps) + 1;
    return true;
}

ESampleKind KindOf(const EkzProperty& pProperty)
{
    EkzObject* lOwner = pProperty.GetEkzObject();
    // The class has to be known before the cast below. A property without an owner, or whose owner
    // is not a node, is plain.
    if (!lOwner || !lOwner->GetClassId().Is(EkzNode::ClassId))
        return eSamplePlain;
    EkzNode* lNode = static_cast<EkzNode*>(lOwner);
    if (pProperty == lNode->LclTranslation)
        return eSampleTranslation;
    if (pProperty == lNode->LclRotation)
        return eSampleRotation;
    if (pProperty == lNode->LclScaling)
        return eSampleScaling;
    return eSamplePlain;
}

// Sets the layout of the buffer: component i of sample k lies at k * pComponents + i. The size is
// worked out in size_t, so that a large count times 16 components does not overflow an int.
void Allocate(BakedProperty& pBaked, int pComponents, int pCount)
{
    pBaked.mComponents = pComponents;
    if (pComponents > 0)
        pBaked.mSamples = static_cast<float*>(
            EkzMalloc(EkzAllocSize(static_cast<size_t>(pCount) * static_cast<size_t>(pComponents), sizeof(float))));
}

void Sample(BakedProperty& pBaked, EkzAnimEvaluator* pEvaluator, EkzLongLong pStart, EkzLongLong pPeriod,
            int pCount)
{
    // The cast relies on KindOf, which gives a kind other than plain only to a property owned by a
    // node. mKind must therefore be set before this is called.
    EkzNode* lNode = pBaked.mKind == eSamplePlain ? nullptr : static_cast<EkzNode*>(pBaked.mProperty.GetEkzObject());
    for (int k = 0; k < pCount; ++k)
    {
        // The index is widened before it is multiplied, as a product of two ints could overflow.
        const EkzTime lTime(pStart + static_cast<EkzLongLong>(k) * pPeriod);
        if (lNode)
        {
            // Each transform comes back as four numbers and all four are stored. How many of them
            // get keyed depends on the channels of the new curve node.
            const EkzVector4 lValue =
                pBaked.mKind == eSampleTranslation
                    ? pEvaluator->GetNodeLocalTranslation(lNode, lTime, EkzNode::eSourcePivot, false, false)
                : pBaked.mKind == eSampleRotation
                    ? pEvaluator->GetNodeLocalRotation(lNode, lTime, EkzNode::eSourcePivot, false, false)
                    : pEvaluator->GetNodeLocalScaling(lNode, lTime, EkzNode::eSourcePivot, false, false);
            // The buffer is made at the first sample. In the plain case below, the number of
            // components is not known before that.
            if (k == 0)
                Allocate(pBaked, 4, pCount);
            for (int i = 0; i < 4; ++i)
                pBaked.mSamples[static_cast<size_t>(k) * 4 + static_cast<size_t>(i)] = static_cast<float>(lValue[i]);
            continue;
        }
        EkzPropertyValue& lValue = pEvaluator->GetPropertyValue(pBaked.mProperty, lTime, false);
        const int lComponents = lValue.GetComponentCount();
        // A value with any other number of components gets no buffer, and the curves made for it
        // are later keyed with 0.
        if (k == 0)
            Allocate(pBaked, lComponents == 1 || lComponents == 2 || lComponents == 3 || lComponents == 4 ||
                                     lComponents == 16
                                 ? lComponents
                                 : 0,
                     pCount);
        // Only the numeric kinds the evaluator blends have components to key.
        double lDoubles[16] = {};
        // A later sample whose component count differs from the first is stored as zeros, so that
        // the rows of the buffer keep one width.
        if (pBaked.mComponents > 0 && lComponents == pBaked.mComponents)
        {
            // Indexed by the component count less one: 3 components pick entry 2, eEkzDouble3. A
            // count of 16 is sorted out before the table is used.
            static const EEkzType sDoubleTypes[] = {eEkzDouble, eEkzDouble2, eEkzDouble3, eEkzDouble4};
            lValue.Get(lDoubles, lComponents == 16 ? eEkzDouble4x4 : sDoubleTypes[lComponents - 1]);
        }
        // With 3 components, sample 2 fills places 6, 7 and 8. With none the loop does not run, so
        // the null buffer is not touched.
        for (int i = 0; i < pBaked.mComponents; ++i)
            pBaked.mSamples[static_cast<size_t>(k) * static_cast<size_t>(pBaked.mComponents) + static_cast<size_t>(i)] =
                static_cast<float>(lDoubles[i]);
    }
}

// The properties of one bake, owned.
struct BakedProperties
{
    EkzArray<BakedProperty*> mItems;
    // Deletes what the list still holds. An item handed to another list must be set to null here
    // first, or both lists would delete it.
    ~BakedProperties()
    {
        for (int i = 0; i < mItems.GetCount(); ++i)
            EkzDelete(mItems[i]);
    }
};

// Takes back the curve nodes and curves made for the bake.
void Unmake(BakedProperties& pProperties)
{
    // Works at any stage of the making: properties not yet reached have no curves and a null node,
    // and are passed over.
    for (int p = 0; p < pProperties.mItems.GetCount(); ++p)
    {
        BakedProperty& lBaked = *pProperties.mItems[p];
        for (int i = 0; i < lBaked.mNewCurves.GetCount(); ++i)
        {
            if (lBaked.mNewCurves[i])
                lBaked.mNewCurves[i]->Destroy();
        }
        lBaked.mNewCurves.Clear();
        if (lBaked.mNewNode)
        {
            // Goes after its curves, whose pointers were dropped above. The flag is put back last,
            // once the new node is gone.
            lBaked.mNewNode->Destroy();
            lBaked.mNewNode = nullptr;
            lBaked.mProperty.ModifyFlag(EkzPropertyFlags::eAnimated, lBaked.mWasAnimated);
        }
    }
}

// Brings the previous current stack back however the bake ends.
struct CurrentStackGuard
{
    EkzScene* mScene;
    EkzAnimStack* mPrevious;
    // Runs on each way out after the guard is made, including the early returns and exceptions. A
    // null mPrevious leaves the scene without a current stack, as it was before.
    ~CurrentStackGuard() { mScene->SetCurrentAnimationStack(mPrevious); }
};
} // namespace

// Works in passes: gather the animated properties, set aside those already baked, sample the rest,
// make the new nodes and curves, key them, and only then destroy the old ones. Sampling is over
// before the first new node is made, so the samples show the layers as they were.
bool EkzAnimStack::BakeLayers(EkzAnimEvaluator* pEvaluator, EkzTime pStart, EkzTime pStop, EkzTime pPeriod)
{
    const EkzCriteria lLayerCriteria = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    const int lLayerCount = RootProperty.GetSrcObjectCount(lLayerCriteria);
    EkzScene* lScene = GetScene();
    // A stack without layers gets past this test and is turned away further down, when no animated
    // property is found.
    if (!pEvaluator || lLayerCount == 1 || !lScene)
        return false;
    // Another scene's evaluator, or the manager's default one, would sample what it shows (static
    // values) and replace the animation with them.
    if (pEvaluator->GetScene() != lScene)
        return false;
    int lSampleCount = 0;
    if (!CountSamples(pStart.Get(), pStop.Get(), pPeriod.Get(), lSampleCount))
        return false;

    // The guard takes note of the current stack before the next line replaces it. The samples are
    // to come from this stack, so it has to be the current one.
    CurrentStackGuard lRestore{lScene, lScene->GetCurrentAnimationStack()};
    lScene->SetCurrentAnimationStack(this);

    // The animated properties, in order of first appearance, each with every curve node met.
    BakedProperties lProperties;
    // Leads from a property to its place in mItems, so that one animated in several layers gets a
    // single entry while the list keeps its order.
    EkzMap<EkzProperty, int> lIndexOf;
    const EkzCriteria lNodeCriteria = EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId);
    for (int l = 0; l < lLayerCount; ++l)
    {
        EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(RootProperty.GetSrcObject(lLayerCriteria, l));
        if (!lLayer)
            continue;
        const int lNodeCount = lLayer->RootProperty.GetSrcObjectCount(lNodeCriteria);
        for (int n = 0; n < lNodeCount; ++n)
        {
            EkzAnimCurveNode* lNode =
                static_cast<EkzAnimCurveNode*>(lLayer->RootProperty.GetSrcObject(lNodeCriteria, n));
            // A node is filed under the first property it drives. One that drives none is skipped.
            EkzProperty lProperty = lNode ? lNode->RootProperty.GetDstProperty(0) : EkzProperty();
            if (!lProperty.IsValid())
                continue;
            int lIndex;
            auto* lFound = lIndexOf.Find(lProperty);
            if (lFound)
            {
                lIndex = lFound->GetValue();
            }
            else
            {
                lIndex = lProperties.mItems.GetCount();
                lIndexOf.Insert(lProperty, lIndex);
                BakedProperty* lNew = EkzNew<BakedProperty>();
                lNew->mProperty = lProperty;
                lProperties.mItems.Add(lNew);
            }
            // Both arrays grow together, which keeps each node beside the index of its layer.
            lProperties.mItems[lIndex]->mCurveNodes.Add(lNode);
            lProperties.mItems[lIndex]->mLayers.Add(l);
        }
    }
    if (lProperties.mItems.GetCount() == 0)
        return false;

    // A property animated once, in the base layer, is baked already.
    BakedProperties lBaked;
    for (int p = 0; p < lProperties.mItems.GetCount(); ++p)
    {
        BakedProperty* lProperty = lProperties.mItems[p];
        // One node in layer 0 is skipped. One node in layer 1, or two nodes both in layer 0, are
        // baked.
        if (lProperty->mCurveNodes.GetCount() == 1 && lProperty->mLayers[0] == 0)
            continue;
        lBaked.mItems.Add(lProperty);
        // Ownership passes to lBaked, and the null keeps the first list from deleting the item as
        // well.
        lProperties.mItems[p] = nullptr;
    }

    const EkzLongLong lStart = pStart.Get();
    const EkzLongLong lPeriod = pPeriod.Get();
    for (int p = 0; p < lBaked.mItems.GetCount(); ++p)
    {
        BakedProperty& lProperty = *lBaked.mItems[p];
        // Must come before Sample, which casts the owner according to this kind.
        lProperty.mKind = KindOf(lProperty.mProperty);
        Sample(lProperty, pEvaluator, lStart, lPeriod, lSampleCount);
    }

    // Everything new is made before anything old goes, so that a refusal loses nothing.
    EkzAnimLayer* lBaseLayer = static_cast<EkzAnimLayer*>(RootProperty.GetSrcObject(lLayerCriteria, 0));
    for (int p = 0; p < lBaked.mItems.GetCount(); ++p)
    {
        BakedProperty& lProperty = *lBaked.mItems[p];
        // Read before the new node is made, since making it can change the flag.
        lProperty.mWasAnimated = lProperty.mProperty.GetFlag(EkzPropertyFlags::eAnimated);
        lProperty.mNewNode = lProperty.mProperty.CreateCurveNode(lBaseLayer);
        if (!lProperty.mNewNode)
        {
            // Takes back the nodes and curves of the earlier properties too, not just of this one.
            // The old nodes have not been touched yet.
            Unmake(lBaked);
            pEvaluator->Reset();
            return false;
        }
        // Makes one curve for each channel in order, so place c in mNewCurves is the curve of
        // channel c and holds no null.
        const unsigned int lChannels = lProperty.mNewNode->GetChannelsCount();
        for (unsigned int c = 0; c < lChannels; ++c)
        {
            EkzAnimCurve* lCurve = lProperty.mNewNode->CreateCurve(lProperty.mNewNode->GetName(), c);
            if (!lCurve)
            {
                Unmake(lBaked);
                pEvaluator->Reset();
                return false;
            }
            lProperty.mNewCurves.Add(lCurve);
        }
    }

    for (int p = 0; p < lBaked.mItems.GetCount(); ++p)
    {
        BakedProperty& lProperty = *lBaked.mItems[p];
        const int lCurveCount = lProperty.mNewCurves.GetCount();
        for (int c = 0; c < lCurveCount; ++c)
        {
            EkzAnimCurve* lCurve = lProperty.mNewCurves[c];
            // Room for the samples and the two spare keys that CountSamples allowed for.
            lCurve->ResizeKeyBuffer(lSampleCount + 2);
            lCurve->KeyModifyBegin();
            EkzAnimCurveKey lKey;
            for (int k = 0; k < lSampleCount; ++k)
            {
                // The same formula as in Sample, so key k gets the time at which value k was
                // taken.
                const EkzTime lTime(lStart + static_cast<EkzLongLong>(k) * lPeriod);
                // A channel beyond the stored components is keyed with 0. With 3 components, key 2
                // of channel 1 reads place 7.
                const float lValue =
                    c < lProperty.mComponents
                        ? lProperty.mSamples[static_cast<size_t>(k) * static_cast<size_t>(lProperty.mComponents) +
                                             static_cast<size_t>(c)]
                        : 0.0f;
                lKey.Set(lTime, lValue);
                lCurve->KeyAdd(lTime, lKey);
            }
            lCurve->KeyModifyEnd();
        }
    }

    // A curve node kept by two layers is met twice but destroyed once.
    EkzSet<EkzAnimCurveNode*> lDestroyed;
    for (int p = 0; p < lBaked.mItems.GetCount(); ++p)
    {
        BakedProperty& lProperty = *lBaked.mItems[p];
        // These lists were filled before the new nodes existed, so only former nodes are destroyed
        // here.
        for (int i = 0; i < lProperty.mCurveNodes.GetCount(); ++i)
        {
            EkzAnimCurveNode* lNode = lProperty.mCurveNodes[i];
            // The second part of the result is true only the first time a node goes into the set.
            if (lDestroyed.Insert(lNode).mSecond)
                lNode->Destroy();
        }
    }
    // Goes from the last layer down, so that a destroyed layer shifts none of those still to come.
    // With 3 layers it destroys index 2, then 1, and the base layer at 0 stays.
    for (int lCount = RootProperty.GetSrcObjectCount(lLayerCriteria); lCount > 1; --lCount)
        RootProperty.GetSrcObject(lLayerCriteria, lCount - 1)->Destroy();

    // The evaluator was used while the old nodes and layers were there, so it is reset now that
    // they are gone.
    pEvaluator->Reset();

    const EkzTimeSpan lLocal = GetLocalTimeSpan();
    // A local span that already matches the baked range is left alone.
    if (lLocal.GetStart() != pStart || lLocal.GetStop() != pStop)
    {
        // Starts as an empty span, its start after its stop, and is handed to each node in turn to
        // take in that node's interval.
        EkzTimeSpan lSpan(EKZSDK_TIME_INFINITE, EKZSDK_TIME_MINUS_INFINITE);
        // Counts each node now in the base layer, including those skipped as already baked, so the
        // span can reach beyond the sampled range.
        const int lNodeCount = lBaseLayer->RootProperty.GetSrcObjectCount(lNodeCriteria);
        for (int n = 0; n < lNodeCount; ++n)
        {
            EkzAnimCurveNode* lNode =
                static_cast<EkzAnimCurveNode*>(lBaseLayer->RootProperty.GetSrcObject(lNodeCriteria, n));
            if (lNode)
                lNode->GetAnimationInterval(lSpan);
        }
        // The span comes from the nodes rather than from pStart and pStop, as the last key can lie
        // past the stop: at 120 for a stop of 100 in steps of 30.
        SetLocalTimeSpan(lSpan);
    }
    return true;
}
