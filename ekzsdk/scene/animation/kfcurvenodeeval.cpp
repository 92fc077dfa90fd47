// Evaluation of curve nodes: the raw walk, the full evaluation through time warp and layers,
// single layers and the accumulations over other layers; and the candidate totals it keeps.
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/animation/internal/kfcurvenodevalues.h"

#include <algorithm>

namespace
{
// Reads three values, so callers need at least three behind the pointer; the fourth component is
// fixed at zero.
EkzVector4 Angles(const double* pValues)
{
    return EkzVector4(pValues[0], pValues[1], pValues[2], 0.0);
}

EkzQuaternion Components(const double* pValues)
{
    return EkzQuaternion(pValues[0], pValues[1], pValues[2], pValues[3]);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Value counts

int KFCurveNode::EvaluateValueCount() const
{
    int lCount = mFCurve ? 1 : 0;
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        lCount += Get(i)->EvaluateValueCount();
    return lCount;
}

// Sizes the buffers handed to GeneralEvaluate(), so both have to agree on the layout for each
// layer type. A change to what one writes needs the same change in the other.
int KFCurveNode::GeneralEvaluateValueCount() const
{
    const int lOwn = mFCurve ? 1 : 0;
    // These nodes yield three angles however many children they have: a base quaternion node with
    // four children and no curve counts 3 here, but 4 in EvaluateValueCount() if each child holds
    // one curve.
    if (mLayerType == KFCL_EULER_XYZ || (mLayerType == KFCL_QUAT && mLayerID == 0))
        return lOwn + 3;
    int lCount = lOwn;
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        lCount += Get(i)->GeneralEvaluateValueCount();
    return lCount;
}

// Walks the layer chain from this node. pLayerId is also an output: it drops to 0 when a node is
// not multi-layer, and callers pass the corrected ID on to the children.
KFCurveNode* KFCurveNode::FindSpecificLayer(int& pLayerId)
{
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
    {
        if (!lNode->IsMultiLayer())
            pLayerId = 0;
        if (lNode->mLayerID == pLayerId)
            return lNode;
        // Relies on IDs ascending along the chain: with layers 0, 2 and 5, a search for 3 ends at
        // 5 and gives null.
        if (lNode->mLayerID > pLayerId)
            return nullptr;
    }
    return nullptr;
}

// Mirrors EvaluateSpecificLayer() and sizes its buffers: an absent layer counts 0, and a
// quaternion layer counts its raw components, since no conversion to angles happens there.
int KFCurveNode::SpecificLayerValueCount(int pLayerId) const
{
    int lId = pLayerId;
    const KFCurveNode* lNode = const_cast<KFCurveNode*>(this)->FindSpecificLayer(lId);
    if (!lNode)
        return 0;
    int lCount = lNode->mFCurve ? 1 : 0;
    if (lNode->mLayerType == KFCL_EULER_XYZ)
        return lCount + 3;
    const int lChildren = lNode->GetCount();
    for (int i = 0; i < lChildren; ++i)
        lCount += lNode->Get(i)->SpecificLayerValueCount(lId);
    return lCount;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

double* KFCurveNode::Evaluate(double* pValues, EkzTime pTime, int* pLast)
{
    if (mFCurve)
        *pValues++ = mFCurve->Evaluate(pTime, pLast);
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        pValues = Get(i)->Evaluate(pValues, pTime, pLast);
    return pValues;
}

// Works in stages: warp the time, try the kept candidate total, evaluate this layer, combine it
// with the next one, then keep the result. The buffer needs room for GeneralEvaluateValueCount()
// values, and the return value points past the last one written.
double* KFCurveNode::GeneralEvaluate(double* pValues, EkzTime pTime, int* pLast, bool pUseCandidates)
{
    int lLocalHint = 0;
    int* lHint = pLast ? pLast : &lLocalHint;
    EkzTime lTime = pTime;
    if (mTimeWarp)
    {
        KFCurveNodeValues lWarp(mTimeWarp->GeneralEvaluateValueCount());
        // The warp gets its own hint, so the position found in its curve does not overwrite the
        // one the caller keeps for this node's curves.
        int lWarpHint = 0;
        const double* lEnd = mTimeWarp->GeneralEvaluate(lWarp.Data(), pTime, &lWarpHint, pUseCandidates);
        // A warp that writes nothing leaves the time alone.
        if (lEnd > lWarp.Data())
            lTime.SetSecondDouble(lWarp[0]);
    }

    // Compares with the warped time because StoreCandidateTotal() is given that same time. Method
    // 2 is set there and reset to 1 by CandidateClear(), which closes this shortcut.
    if (pUseCandidates && mCandidateTotalMethod == 2 && mCandidateTotalTime == lTime && mLayerID == 0)
    {
        // The tree may have changed since: write the layout it has now, never more.
        const int lLayout = GeneralEvaluateValueCount();
        // With a layout of 6 and a capacity of 4, four values are copied, two become 0.0 and the
        // returned pointer still advances by 6, as a full evaluation would.
        const int lKept = std::min(lLayout, mCandidateTotalCapacity);
        std::copy(mCandidateTotal, mCandidateTotal + lKept, pValues);
        std::fill(pValues + lKept, pValues + lLayout, 0.0);
        return pValues + lLayout;
    }

    double* lOut = pValues;
    if (mFCurve)
        *lOut++ = pUseCandidates ? mFCurve->CandidateEvaluate(lTime, lHint)
                                 : static_cast<double>(mFCurve->Evaluate(lTime, lHint));
    // Marks where the channels begin, after the node's own curve value if there is one; the layer
    // combination below indexes from here.
    double* const lChannels = lOut;

    // Only the base layer turns its quaternion into angles. Quaternion layers above it take the
    // general branch and write raw components, so that the layer below can multiply them.
    const bool lQuatBase = mLayerType == KFCL_QUAT && mLayerID == 0;
    EkzQuaternion lQuat;
    if (lQuatBase)
    {
        const int lCount = std::min(GetCount(), 4);
        for (int i = 0; i < lCount; ++i)
        {
            KFCurveNode* lChild = Get(i);
            // A child may write several values, so it gets a buffer of its own and only its first
            // value becomes the component.
            KFCurveNodeValues lValues(lChild->GeneralEvaluateValueCount());
            if (lChild->GeneralEvaluate(lValues.Data(), lTime, lHint, pUseCandidates) > lValues.Data())
                lQuat[i] = lValues[0];
        }
    }
    else if (mLayerType == KFCL_EULER_XYZ)
    {
        RotationNodeEvaluate(lOut, lTime, pLast, pUseCandidates, false);
        lOut += 3;
    }
    else
    {
        const int lCount = GetCount();
        for (int i = 0; i < lCount; ++i)
            lOut = Get(i)->GeneralEvaluate(lOut, lTime, lHint, pUseCandidates);
    }

    if (mLayer)
    {
        // The next layer combines itself with its own successor first, so the chain folds from the
        // far end: layer 0 with the result of layer 1 and layer 2. It receives the time already
        // warped here.
        KFCurveNodeValues lNext(mLayer->GeneralEvaluateValueCount());
        const int lNextCount = static_cast<int>(
            mLayer->GeneralEvaluate(lNext.Data(), lTime, nullptr, pUseCandidates) - lNext.Data());
        const int lMine = static_cast<int>(lOut - lChannels);
        if (mFCurve)
        {
            if (lNextCount > 0 && (mLayerType == KFCL_NOLAYER || mLayerType == KFCL_ADD))
                pValues[0] += lNext[0];
            else if (lNextCount > 0 && mLayerType == KFCL_MULT)
                pValues[0] *= lNext[0];
        }
        else if (mLayerType == KFCL_NOLAYER || mLayerType == KFCL_ADD || mLayerType == KFCL_MULT)
        {
            // Every channel written meets its counterpart of the next layer.
            const bool lMult = mLayerType == KFCL_MULT;
            // Channels without a counterpart stay as they are: with 3 here and 2 in the next
            // layer, only indices 1 and 0 are combined.
            for (int i = std::min(lMine, lNextCount) - 1; i >= 0; --i)
                lChannels[i] = lMult ? lChannels[i] * lNext[i] : lChannels[i] + lNext[i];
        }
        else if (mLayerType == KFCL_EULER_XYZ && lNextCount >= 3)
        {
            // Rotations are composed as matrices, this layer's on the left, and both sets of
            // angles are read in this node's rotation order.
            EkzRotationOrder lOrder(GetRotationOrder());
            EkzAMatrix lA;
            EkzAMatrix lB;
            lOrder.V2M(lA, Angles(lChannels));
            lOrder.V2M(lB, Angles(lNext.Data()));
            EkzVector4 lAngles;
            lOrder.M2V(lAngles, lA * lB);
            lChannels[0] = lAngles[0];
            lChannels[1] = lAngles[1];
            lChannels[2] = lAngles[2];
        }
        else if (mLayerType == KFCL_QUAT && lNextCount >= 4)
        {
            if (lQuatBase)
            {
                lQuat = lQuat.Product(Components(lNext.Data()));
            }
            else if (lMine >= 4)
            {
                const EkzQuaternion lProduct = Components(lChannels).Product(Components(lNext.Data()));
                for (int i = 0; i < 4; ++i)
                    lChannels[i] = lProduct[i];
            }
        }
    }

    // The conversion waits until the layers are multiplied in, because the product needs
    // quaternions. Nothing has been written at lChannels for this case so far, so the three angles
    // go there.
    if (lQuatBase)
    {
        EkzAMatrix lMatrix;
        lMatrix.SetQ(lQuat);
        const EkzVector4 lAngles = lMatrix.GetR();
        lOut = lChannels;
        *lOut++ = lAngles[0];
        *lOut++ = lAngles[1];
        *lOut++ = lAngles[2];
    }

    // Only the base layer keeps a total, and it does so after layers are combined, so a later hit
    // returns the finished result.
    if (pUseCandidates && mLayerID == 0)
        StoreCandidateTotal(lTime, pValues, static_cast<int>(lOut - pValues));
    return lOut;
}

// Evaluates one layer without time warp, candidates or combination with other layers. If the layer
// is absent nothing is written and pValues comes back unchanged, which callers read as zero
// values.
double* KFCurveNode::EvaluateSpecificLayer(double* pValues, EkzTime pTime, int pLayerId, int* pLast)
{
    int lId = pLayerId;
    KFCurveNode* lNode = FindSpecificLayer(lId);
    if (!lNode)
        return pValues;
    if (lNode->mFCurve)
        *pValues++ = lNode->mFCurve->Evaluate(pTime, pLast);
    if (lNode->mLayerType == KFCL_EULER_XYZ)
    {
        lNode->RotationNodeEvaluate(pValues, pTime, pLast, false, false);
        return pValues + 3;
    }
    const int lCount = lNode->GetCount();
    for (int i = 0; i < lCount; ++i)
        pValues = lNode->Get(i)->EvaluateSpecificLayer(pValues, pTime, lId, pLast);
    return pValues;
}

// ---------------------------------------------------------------------------------------------
// Accumulation over other layers

namespace
{
// A layer node evaluated alone, into pValues; the number of values written.
int EvaluateAlone(KFCurveNode* pNode, KFCurveNodeValues& pValues, EkzTime pTime, int* pLast)
{
    return static_cast<int>(pNode->EvaluateSpecificLayer(pValues.Data(), pTime, pNode->GetLayerID(), pLast) -
                            pValues.Data());
}

// Folds the chain into what pAccumulator already holds, so the caller supplies the starting
// values. For nodes with one child curve and layer values 1, 2 and 4, skipping layer 1 from a
// start of 10 gives 15 when adding and 40 when multiplying.
template <typename Combine>
void AccumulateExcept(KFCurveNode* pFirst, double* pAccumulator, EkzTime pTime, int pLayerId, int* pLast,
                      Combine pCombine)
{
    for (KFCurveNode* lNode = pFirst; lNode; lNode = lNode->LayerGet())
    {
        if (lNode->GetLayerID() == pLayerId)
            continue;
        KFCurveNodeValues lValues(lNode->SpecificLayerValueCount(lNode->GetLayerID()));
        const int lWritten = EvaluateAlone(lNode, lValues, pTime, pLast);
        if (lNode->FCurveGet() && lWritten > 0)
            pAccumulator[0] = pCombine(pAccumulator[0], lValues[0]);
        for (int i = std::min(lNode->GetCount(), lWritten) - 1; i >= 0; --i)
            pAccumulator[i] = pCombine(pAccumulator[i], lValues[i]);
    }
}

EkzQuaternion LayerQuaternion(KFCurveNode* pNode, EkzTime pTime, int* pLast)
{
    KFCurveNodeValues lValues(pNode->SpecificLayerValueCount(pNode->GetLayerID()));
    const int lWritten = EvaluateAlone(pNode, lValues, pTime, pLast);
    EkzQuaternion lQuat;
    // If fewer than four values were written, the remaining components keep what the default
    // constructor gave them.
    for (int i = 0; i < std::min(lWritten, 4); ++i)
        lQuat[i] = lValues[i];
    return lQuat;
}

EkzAMatrix LayerRotation(KFCurveNode* pNode, EkzTime pTime, int* pLast)
{
    KFCurveNodeValues lValues(pNode->SpecificLayerValueCount(pNode->GetLayerID()));
    EvaluateAlone(pNode, lValues, pTime, pLast);
    EkzAMatrix lMatrix;
    // Uses the rotation order of the layer's own node, so layers with different orders can still
    // be multiplied as matrices.
    EkzRotationOrder lOrder(pNode->GetRotationOrder());
    lOrder.V2M(lMatrix, Angles(lValues.Data()));
    return lMatrix;
}
} // namespace

void KFCurveNode::EvaluateCurvesExceptLayerRecursiveAdd(double* pAccumulator, EkzTime pTime, int pLayerId,
                                                        int* pLast)
{
    AccumulateExcept(this, pAccumulator, pTime, pLayerId, pLast, [](double a, double b) { return a + b; });
}

void KFCurveNode::EvaluateCurvesExceptLayerRecursiveMult(double* pAccumulator, EkzTime pTime, int pLayerId,
                                                         int* pLast)
{
    AccumulateExcept(this, pAccumulator, pTime, pLayerId, pLast, [](double a, double b) { return a * b; });
}

void KFCurveNode::EvaluateCurvesBeforeLayerRecursiveQuat(EkzQuaternion& pAccumulator, EkzTime pTime,
                                                         int pLayerId, int* pLast)
{
    // Stops at the first ID that reaches pLayerId, which depends on ascending IDs. For layers 0 to
    // 3 and pLayerId 2 the result is accumulator * Q0 * Q1; the order matters, as quaternion
    // products do not commute.
    for (KFCurveNode* lNode = this; lNode && lNode->mLayerID < pLayerId; lNode = lNode->mLayer)
        pAccumulator = pAccumulator.Product(LayerQuaternion(lNode, pTime, pLast));
}

void KFCurveNode::EvaluateCurvesAfterLayerRecursiveQuat(EkzQuaternion& pAccumulator, EkzTime pTime,
                                                        int pLayerId, int* pLast)
{
    // Lower layers are passed over rather than ending the walk, because the wanted ones come later
    // in the chain.
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
        if (lNode->mLayerID > pLayerId)
            pAccumulator = LayerQuaternion(lNode, pTime, pLast).Product(pAccumulator);
}

void KFCurveNode::EvaluateCurvesBeforeLayerRecursiveEulerXYZ(EkzAMatrix& pAccumulator, EkzTime pTime,
                                                             int pLayerId, int* pLast)
{
    // Multiplies on the right in chain order, so the accumulator's incoming rotation stays
    // leftmost.
    for (KFCurveNode* lNode = this; lNode && lNode->mLayerID < pLayerId; lNode = lNode->mLayer)
        pAccumulator = pAccumulator * LayerRotation(lNode, pTime, pLast);
}

void KFCurveNode::EvaluateCurvesAfterLayerRecursiveEulerXYZ(EkzAMatrix& pAccumulator, EkzTime pTime,
                                                            int pLayerId, int* pLast)
{
    for (KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
        if (lNode->mLayerID > pLayerId)
            pAccumulator = pAccumulator * LayerRotation(lNode, pTime, pLast);
}

// ---------------------------------------------------------------------------------------------
// Candidate totals

void KFCurveNode::SetCandidateTotalValue(const double* pValues)
{
    if (!pValues)
        return;
    std::copy(pValues, pValues + 4, mCandidateTotal);
}

void KFCurveNode::CopyCandidateTotal(const KFCurveNode& pSource)
{
    mCandidateTotalTime = pSource.mCandidateTotalTime;
    mCandidateSpecificMethod = pSource.mCandidateSpecificMethod;
    mCandidateTotalMethod = pSource.mCandidateTotalMethod;
    // Every value the source keeps, not only the first four.
    ReserveCandidateTotal(pSource.mCandidateTotalCapacity);
    std::copy(pSource.mCandidateTotal, pSource.mCandidateTotal + pSource.mCandidateTotalCapacity,
              mCandidateTotal);
}

// Only grows, never shrinks. Going from 4 to 6 keeps the four old values and sets the two new ones
// to 0.0.
void KFCurveNode::ReserveCandidateTotal(int pCount)
{
    if (pCount <= mCandidateTotalCapacity)
        return;
    double* lValues =
        static_cast<double*>(EkzMalloc(EkzAllocSize(static_cast<size_t>(pCount), sizeof(double))));
    std::copy(mCandidateTotal, mCandidateTotal + mCandidateTotalCapacity, lValues);
    std::fill(lValues + mCandidateTotalCapacity, lValues + pCount, 0.0);
    // The first store is a member array and must not reach EkzFree(); only a block from an earlier
    // growth is released, and only after its values were copied.
    if (mCandidateTotal != mCandidateTotalInline)
        EkzFree(mCandidateTotal);
    mCandidateTotal = lValues;
    mCandidateTotalCapacity = pCount;
}

void KFCurveNode::StoreCandidateTotal(EkzTime pTime, const double* pValues, int pCount)
{
    // A node of more than four values gets its larger store once and keeps it.
    ReserveCandidateTotal(pCount);
    // Method and time together are the key that GeneralEvaluate() checks before it reuses the
    // values.
    mCandidateTotalMethod = 2;
    mCandidateTotalTime = pTime;
    std::copy(pValues, pValues + pCount, mCandidateTotal);
}

// Passes the request along the chain until the layer matches, then clears that layer's node and
// its children. The result is true even when no layer matched.
bool KFCurveNode::CandidateClear(int pLayerId, bool pClearSubLayers)
{
    const int lLayer = GetCorrectLayerID(pLayerId);
    if (lLayer != mLayerID)
    {
        // Goes on only while the next ID does not exceed the wanted one, since later layers have
        // higher IDs still.
        if (mLayer && mLayer->mLayerID <= lLayer)
            mLayer->CandidateClear(lLayer, pClearSubLayers);
        return true;
    }
    if (mFCurve)
        mFCurve->CandidateClear();
    // The kept values themselves stay in place; resetting time and method is enough to stop their
    // reuse.
    mCandidateTotalTime = EKZSDK_TIME_INFINITE;
    mCandidateSpecificMethod = 1;
    mCandidateTotalMethod = 1;
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        Get(i)->CandidateClear(lLayer, pClearSubLayers);
    if (pClearSubLayers)
        CandidateClearSubLayers();
    return true;
}

// Recurses to the end of the chain first and clears on the way back. Passing false keeps
// CandidateClear() from starting this same walk again for each layer.
void KFCurveNode::CandidateClearSubLayers()
{
    if (!mLayer)
        return;
    mLayer->CandidateClearSubLayers();
    mLayer->CandidateClear(mLayer->mLayerID, false);
}
