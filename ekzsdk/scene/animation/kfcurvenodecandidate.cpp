// Candidates of curve nodes: a total wanted after every layer, turned into the value one layer
// must take, stored as the candidates of that layer's curves and keyed there.
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/scene/animation/internal/kfcurvenodevalues.h"

#include <algorithm>
#include <cmath>

namespace
{
// Reads three consecutive doubles, so the buffer passed in must hold at least three. The fourth
// component is set to 0.
EkzVector4 Triple(const double* pValues)
{
    return EkzVector4(pValues[0], pValues[1], pValues[2], 0.0);
}

// Room for every value a node reads or writes: its channels, its own curve and the four of a
// quaternion, in every layer of its chain (a chain read from a file need not keep one shape).
int ValueRoom(const KFCurveNode& pNode)
{
    // The start value of 4 guarantees that quaternion components fit even on a node with fewer
    // children. The extra 1 per node leaves a slot for its own curve, so five children give at
    // least six slots.
    int lRoom = 4;
    for (const KFCurveNode* lNode = &pNode; lNode; lNode = lNode->LayerGet())
        lRoom = std::max({lRoom, lNode->GetCount() + 1, lNode->GeneralEvaluateValueCount(),
                          lNode->SpecificLayerValueCount(lNode->GetLayerID())});
    return lRoom;
}

// The layer's own value at a time, written one per channel, or the neutral value when the layer
// node is missing.
double LayerValue(KFCurveNode& pNode, int pLayerId, int pIndex, EkzTime pTime, int* pLast, double pNeutral)
{
    KFCurveNode* lLayer = pNode.GetLayerNode(pLayerId);
    if (!lLayer)
        return pNeutral;
    KFCurveNodeValues lValues(ValueRoom(pNode));
    const int lWritten = static_cast<int>(
        pNode.EvaluateSpecificLayer(lValues.Data(), pTime, pLayerId, pLast) - lValues.Data());
    // A layer may write fewer values than the node has channels. An index past what was written
    // gets the neutral value instead of an unwritten slot.
    return pIndex < lWritten ? lValues[pIndex] : pNeutral;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Candidate state

KFCurveNodeCandidateState::KFCurveNodeCandidateState()
    : mSpecificMethod(1), mTotalMethod(1), mTotalValue{0.0, 0.0, 0.0, 0.0}, mTotalTime(0),
      mCurveCandidateValue(0.0), mCurveValue(0.0), mCurveCandidateTime(0), mNextLayer(nullptr), mLayerID(0)
{
}

KFCurveNodeCandidateState::~KFCurveNodeCandidateState()
{
    ClearLinks();
}

// Deleting a state runs its destructor, which calls this method again, so the whole tree below is
// freed depth first. The pointer and the array are reset afterwards, so the state can be filled
// again.
void KFCurveNodeCandidateState::ClearLinks()
{
    for (int i = 0; i < mChildren.GetCount(); ++i)
        EkzDelete(mChildren.GetAt(i));
    mChildren.Clear();
    if (mNextLayer)
        EkzDelete(mNextLayer);
    mNextLayer = nullptr;
}

// Walks the layer chain in a loop and the children by recursion, so each child records a layer
// chain of its own. The state passed in belongs to the caller, while the states made here belong
// to the state they hang from.
void KFCurveNode::GetCandidateState(KFCurveNodeCandidateState& pState) const
{
    KFCurveNodeCandidateState* lState = &pState;
    for (const KFCurveNode* lNode = this; lNode; lNode = lNode->mLayer)
    {
        // Links from an earlier snapshot are freed first. Otherwise a reused state would gather a
        // second set of children and lose its old next layer.
        lState->ClearLinks();
        lState->mLayerID = lNode->mLayerID;
        lState->mSpecificMethod = lNode->mCandidateSpecificMethod;
        lState->mTotalMethod = lNode->mCandidateTotalMethod;
        // The total block has at least four slots on every node, so copying four stays in range
        // whatever the number of channels. Slots beyond the fourth are not part of the snapshot.
        std::copy(lNode->mCandidateTotal, lNode->mCandidateTotal + 4, lState->mTotalValue);
        lState->mTotalTime = lNode->mCandidateTotalTime;
        if (lNode->mFCurve)
        {
            lState->mCurveCandidateValue = lNode->mFCurve->CandidateGet();
            lState->mCurveCandidateTime = lNode->mFCurve->CandidateGetTime();
            lState->mCurveValue = lNode->mFCurve->GetValue();
        }
        const int lChildren = lNode->GetCount();
        for (int i = 0; i < lChildren; ++i)
        {
            KFCurveNodeCandidateState* lChild = EkzNew<KFCurveNodeCandidateState>();
            lState->mChildren.Add(lChild);
            lNode->Get(i)->GetCandidateState(*lChild);
        }
        if (!lNode->mLayer)
            break;
        lState->mNextLayer = EkzNew<KFCurveNodeCandidateState>();
        lState = lState->mNextLayer;
    }
}

// Puts back a snapshot taken by GetCandidateState. The fields of this node come first, then the
// children by index, then the next layer. The recursive calls pass false, so layers are removed
// only by the outermost call.
void KFCurveNode::SetCandidateState(const KFCurveNodeCandidateState& pState, bool pRemoveLayers)
{
    // Removal starts only from the base layer, id 0. With layers 1, 2 and 3 on the chain and a
    // snapshot that holds only 2, layers 1 and 3 are removed.
    if (pRemoveLayers && mLayerID == 0 && mLayer)
    {
        for (KFCurveNode* lNode = mLayer; lNode;)
        {
            const int lId = lNode->mLayerID;
            // The step to the next layer is taken before RemoveLayer can destroy the current node.
            // The id was saved for the same reason.
            lNode = lNode->mLayer;
            bool lKept = false;
            for (const KFCurveNodeCandidateState* lState = pState.mNextLayer; lState && !lKept;
                 lState = lState->mNextLayer)
                lKept = lState->mLayerID == lId;
            if (!lKept)
                RemoveLayer(lId, true);
        }
    }
    mCandidateSpecificMethod = pState.mSpecificMethod;
    mCandidateTotalMethod = pState.mTotalMethod;
    std::copy(pState.mTotalValue, pState.mTotalValue + 4, mCandidateTotal);
    mCandidateTotalTime = pState.mTotalTime;
    if (mFCurve)
    {
        mFCurve->CandidateSet(pState.mCurveCandidateTime, pState.mCurveCandidateValue);
        mFCurve->SetValue(static_cast<float>(pState.mCurveValue));
    }
    // The smaller count is used because channels may have been added or dropped since the
    // snapshot. Surplus children keep their present candidates.
    const int lChildren = std::min(GetCount(), pState.mChildren.GetCount());
    for (int i = 0; i < lChildren; ++i)
        if (const KFCurveNodeCandidateState* lChild = pState.mChildren.GetAt(i))
            Get(i)->SetCandidateState(*lChild, false);
    // Layers are paired by their position in the chain, not by id, so unwanted layers have to be
    // gone by now for the rest to line up. A chain longer than the snapshot keeps its tail
    // untouched.
    if (mLayer && pState.mNextLayer)
        mLayer->SetCandidateState(*pState.mNextLayer, false);
}

// ---------------------------------------------------------------------------------------------
// Reading candidates

void KFCurveNode::CandidateGetTotalCandidate(double* pValues, EkzTime& pTime) const
{
    // Copies the total without asking whether one is in force, unlike CandidateGet. The caller
    // needs room for four values even when the node has fewer channels.
    pTime = mCandidateTotalTime;
    std::copy(mCandidateTotal, mCandidateTotal + 4, pValues);
}

double* KFCurveNode::CandidateGet(double* pValues, int) const
{
    // Without a total in force nothing is written and the pointer comes back unmoved, which is how
    // a caller can tell.
    if (mCandidateTotalMethod != 2)
        return pValues;
    if (mFCurve)
        *pValues++ = mCandidateTotal[0];
    // The total of a quaternion node is kept as three Euler angles, not four components. Other
    // nodes give one value per child, limited to the slots that exist.
    const int lCount = mLayerType == KFCL_QUAT ? 3 : std::min(GetCount(), mCandidateTotalCapacity);
    std::copy(mCandidateTotal, mCandidateTotal + lCount, pValues);
    return pValues + lCount;
}

// Collects the candidates held by the curves themselves, this node's curve first and then each
// subtree in child order. The time is overwritten at every curve, so the last one visited decides
// it: X at 1 s, Y at 2 s and Z at 3 s report 3 s. Without any curve it stays as passed in.
double* KFCurveNode::CandidateGetWithTime(double* pValues, EkzTime& pTime) const
{
    if (mFCurve)
    {
        *pValues++ = mFCurve->CandidateGet();
        pTime = mFCurve->CandidateGetTime();
    }
    const int lChildren = GetCount();
    for (int i = 0; i < lChildren; ++i)
        pValues = Get(i)->CandidateGetWithTime(pValues, pTime);
    return pValues;
}

// ---------------------------------------------------------------------------------------------
// Layer arithmetic

EkzTime KFCurveNode::WarpedTime(EkzTime pTime)
{
    // The first value of the warp node is read as seconds: a warp that evaluates to 2.5 at the
    // given time yields 2.5 s. The key hint is local because the caller's hint refers to other
    // curves. A warp that writes no value leaves the time as it was.
    if (!mTimeWarp)
        return pTime;
    KFCurveNodeValues lWarp(ValueRoom(*mTimeWarp));
    int lHint = 0;
    if (mTimeWarp->GeneralEvaluate(lWarp.Data(), pTime, &lHint) > lWarp.Data())
        pTime.SetSecondDouble(lWarp[0]);
    return pTime;
}

// Converts through a rotation matrix because the total of a quaternion node is stored as angles
// while its channels and layer arithmetic work on components. It reads three values and writes
// four.
void KFCurveNode::TotalAsQuaternion(const double* pAngles, double* pComponents) const
{
    EkzAMatrix lMatrix;
    lMatrix.SetR(Triple(pAngles));
    const EkzQuaternion lQuat = lMatrix.GetQ();
    for (int i = 0; i < 4; ++i)
        pComponents[i] = lQuat[i];
}

// Solves for one layer: it evaluates what the other layers contribute at the time, then undoes
// that contribution from the wanted total. The curves are only read. The time must already have
// passed through the warp, since none is applied here.
double* KFCurveNode::ComputeCandidateForLayer(double* pValues, double* pTotal, EkzTime pTime, int pLayerId,
                                              int* pLast)
{
    const int lCount = GetCount();
    KFCurveNodeValues lOthers(ValueRoom(*this));
    // The accumulator must start at the neutral values, 0 for a sum and 1 for a product, because
    // the recursive evaluators build on what it already holds.
    GetZeroValues(lOthers.Data());
    switch (mLayerType)
    {
    case KFCL_NOLAYER:
    case KFCL_ADD:
        // With a wanted total of 10 and other layers adding up to 4, the layer has to take 6.
        EvaluateCurvesExceptLayerRecursiveAdd(lOthers.Data(), pTime, pLayerId, pLast);
        if (mFCurve)
            pValues[0] = pTotal[0] - lOthers[0];
        for (int i = lCount - 1; i >= 0; --i)
            pValues[i] = pTotal[i] - lOthers[i];
        break;
    case KFCL_MULT:
    {
        EvaluateCurvesExceptLayerRecursiveMult(lOthers.Data(), pTime, pLayerId, pLast);
        // Other layers that multiply to 0 leave no value to solve for: the layer keeps its own.
        const auto lSolve = [&](int i)
        {
            // With a wanted total of 6 and other layers multiplying to 2, the layer takes 3. A
            // zero divisor gives an infinity or NaN here, which the next statement rejects, as it
            // does a quotient that overflows.
            const double lValue = pTotal[i] / lOthers[i];
            pValues[i] = lOthers[i] != 0.0 && std::isfinite(lValue)
                             ? lValue
                             : LayerValue(*this, pLayerId, i, pTime, pLast, 1.0);
        };
        if (mFCurve)
            lSolve(0);
        for (int i = lCount - 1; i >= 0; --i)
            lSolve(i);
        break;
    }
    case KFCL_EULER_XYZ:
    {
        // Rotations do not commute, so the layers before and after are gathered separately. The
        // total is before * layer * after, which makes the layer before⁻¹ * total * after⁻¹;
        // swapping the factors would give another rotation. The node's rotation order serves for
        // both conversions.
        EkzRotationOrder lOrder(GetRotationOrder());
        EkzAMatrix lTotal;
        lOrder.V2M(lTotal, Triple(pTotal));
        EkzAMatrix lAfter;
        EkzAMatrix lBefore;
        EvaluateCurvesAfterLayerRecursiveEulerXYZ(lAfter, pTime, pLayerId, pLast);
        EvaluateCurvesBeforeLayerRecursiveEulerXYZ(lBefore, pTime, pLayerId, pLast);
        EkzVector4 lAngles;
        lOrder.M2V(lAngles, lBefore.Inverse() * lTotal * lAfter.Inverse());
        for (int i = 0; i < 3; ++i)
            pValues[i] = lAngles[i];
        break;
    }
    case KFCL_QUAT:
    {
        EkzQuaternion lTotal(pTotal[0], pTotal[1], pTotal[2], pTotal[3]);
        EkzQuaternion lCurrent(0.0, 0.0, 0.0, 0.0);
        for (int i = 0; i < std::min(lCount, 4); ++i)
            if (KFCurve* lCurve = Get(i)->mFCurve)
                lCurrent[i] = lCurve->Evaluate(pTime);
        // q and -q are the same rotation. The total takes the sign that lies on the same side as
        // this node's present curve values, so the components do not jump to the opposite sign.
        // Channels without a curve count as 0 in the comparison.
        if (lCurrent.DotProduct(lTotal) < 0.0)
            for (int i = 0; i < 4; ++i)
                lTotal[i] = -lTotal[i];
        EkzQuaternion lBefore;
        EkzQuaternion lAfter;
        EvaluateCurvesBeforeLayerRecursiveQuat(lBefore, pTime, pLayerId, pLast);
        EvaluateCurvesAfterLayerRecursiveQuat(lAfter, pTime, pLayerId, pLast);
        // The conjugate of a unit quaternion is its inverse, so this is the same solution as in
        // the matrix case: before⁻¹ * total * after⁻¹.
        lBefore.Conjugate();
        lAfter.Conjugate();
        const EkzQuaternion lLayer = lBefore.Product(lTotal.Product(lAfter));
        for (int i = 0; i < 4; ++i)
            pValues[i] = lLayer[i];
        break;
    }
    default:
        if (mFCurve)
            pValues[0] = pTotal[0];
        for (int i = 0; i < lCount; ++i)
            pValues[i] = pTotal[i];
        break;
    }
    return pValues;
}

// ---------------------------------------------------------------------------------------------
// Setting candidates

double* KFCurveNode::CandidateSet(EkzTime pTime, double* pValues, int pLayerId, int)
{
    // Totals are held by the base layer, so a node further along the chain stores nothing and
    // consumes no values.
    if (mLayerID != 0)
        return pValues;
    const int lLayer = GetCorrectLayerID(pLayerId);
    // The warped time is used for solving and for the stored total. The children below are given
    // the unwarped time, because each applies its own warp.
    const EkzTime lTime = WarpedTime(pTime);
    const int lCount = GetCount();
    const bool lQuat = mLayerType == KFCL_QUAT;

    // Channels without a key in any layer take the wanted value at once, as their static value.
    const bool lOwnUnkeyed = !mParent && mFCurve && KeyGetCount(true) == 0;
    EkzArray<bool> lUnkeyed;
    // The node's own curve is handled here only when it has no parent. For a child, the parent's
    // pass over its channels has already done this work, and a leaf therefore skips the solving
    // below.
    bool lAny = lOwnUnkeyed;
    for (int i = 0; i < lCount; ++i)
    {
        const bool lNone = KeyGetCountOnChild(i) == 0;
        lUnkeyed.Add(lNone);
        lAny = lAny || lNone;
    }
    // An unkeyed channel cannot wait for a key to hold its value, so the solved layer value is
    // written into the curve directly. A quaternion total is converted first, because the solver
    // expects components for such a node.
    if (lAny)
    {
        KFCurveNodeValues lTotal(ValueRoom(*this));
        KFCurveNodeValues lSolved(ValueRoom(*this));
        if (lQuat)
            TotalAsQuaternion(pValues, lTotal.Data());
        else
            std::copy(pValues, pValues + (mFCurve ? 1 : 0) + lCount, lTotal.Data());
        ComputeCandidateForLayer(lSolved.Data(), lTotal.Data(), lTime, lLayer, nullptr);
        // Creation is requested, so setting a candidate can add the target layer to the chain.
        // Only channels marked as unkeyed are changed in it, and their curve candidates are
        // cleared so that none from earlier remains beside the new static value.
        if (KFCurveNode* lTarget = GetCorrectLayer(lLayer, true))
        {
            if (mFCurve && lOwnUnkeyed && lTarget->mFCurve)
            {
                lTarget->mFCurve->SetValue(static_cast<float>(lSolved[0]));
                lTarget->mFCurve->CandidateClear();
            }
            for (int i = 0; i < lCount; ++i)
            {
                KFCurveNode* lChild = lTarget->Get(i);
                if (lUnkeyed.GetAt(i) && lChild && lChild->mFCurve)
                {
                    lChild->mFCurve->SetValue(static_cast<float>(lSolved[i]));
                    lChild->mFCurve->CandidateClear();
                }
            }
        }
    }

    ReserveCandidateTotal(std::max(4, lCount));
    // Specific method 2 marks a total not yet turned into candidates of one layer.
    // FromTotalCandidateToSpecificCandidate does that later and changes it to 3.
    mCandidateSpecificMethod = 2;
    mCandidateTotalMethod = 2;
    mCandidateTotalTime = lTime;
    if (mFCurve)
        mCandidateTotal[0] = *pValues++;
    if (lQuat)
    {
        double lComponents[4];
        // The node keeps the three angles while each child gets one quaternion component as its
        // own total. Three input values are consumed although up to four children are set.
        TotalAsQuaternion(pValues, lComponents);
        std::copy(pValues, pValues + 3, mCandidateTotal);
        for (int j = 0; j < std::min(lCount, 4); ++j)
            Get(j)->CandidateSet(pTime, &lComponents[j], 0, j);
        return pValues + 3;
    }
    for (int i = 0; i < lCount; ++i)
    {
        // The value is recorded before the child consumes it, and the child's return value tells
        // where the next channel starts.
        mCandidateTotal[i] = *pValues;
        pValues = Get(i)->CandidateSet(pTime, pValues, 0, i);
    }
    return pValues;
}

// Stores values on the curves of one layer, walking down the chain to reach it. Each node passed
// on the way has both methods set to 1, which cancels a pending total, so a caller that still
// needs the total state must restore it afterwards.
double* KFCurveNode::CandidateSetSpecificLayer(EkzTime pTime, double* pValues, int pLayerId)
{
    const EkzTime lTime = WarpedTime(pTime);
    mCandidateSpecificMethod = 1;
    mCandidateTotalMethod = 1;
    const int lLayer = GetCorrectLayerID(pLayerId);
    if (lLayer == mLayerID)
    {
        if (mFCurve)
        {
            const double lValue = *pValues++;
            mFCurve->CandidateSet(lTime, lValue);
            // A curve without keys has only its static value to show, so the candidate becomes
            // that value too.
            if (mFCurve->KeyGetCount() == 0)
                mFCurve->SetValue(static_cast<float>(lValue));
        }
        const int lChildren = GetCount();
        for (int i = 0; i < lChildren; ++i)
            pValues = Get(i)->CandidateSetSpecificLayer(lTime, pValues, lLayer);
        return pValues;
    }
    // Ids grow along the chain: a layer before this node cannot be reached from it.
    if (lLayer < mLayerID)
        return pValues;
    KFCurveNode* lObject = mObjectLayer ? mObjectLayer : this;
    if (mLayer)
    {
        // The wanted id falls in a gap. With layers 0 and 3 and a request for 2, layer 2 is made
        // after 0, and the old chain starting at 3 is kept and hung behind it. The ids stay in
        // ascending order, which the searches along the chain depend on.
        if (mLayer->mLayerID > lLayer && IsMultiLayer())
        {
            KFCurveNode* lOldNext = mLayer;
            if (KFCurveNode* lNew = LayerCreate(lLayer, false))
                lNew->mLayer = lOldNext;
            lObject->CallbackAddEvent(KFCurveNodeEvent::eLayer);
        }
        return mLayer->CandidateSetSpecificLayer(lTime, pValues, lLayer);
    }
    // The chain ends before the wanted id. Only a multi-layer node may grow a new layer; otherwise
    // the values are left unconsumed.
    if (!IsMultiLayer())
        return pValues;
    KFCurveNode* lNew = LayerCreate(lLayer, true);
    double* lNext = lNew ? lNew->CandidateSetSpecificLayer(lTime, pValues, lLayer) : pValues;
    lObject->CallbackAddEvent(KFCurveNodeEvent::eLayer);
    return lNext;
}

void KFCurveNode::FromTotalCandidateToSpecificCandidate(int pLayerId)
{
    // Only a base layer with an unresolved total goes on. A second call finds specific method 3
    // and does nothing, so the solving is not repeated.
    if (mLayerID != 0 || mCandidateSpecificMethod != 2 || mCandidateTotalMethod != 2)
        return;
    KFCurveNodeValues lTotal(ValueRoom(*this));
    KFCurveNodeValues lSolved(ValueRoom(*this));
    if (mLayerType == KFCL_QUAT)
        TotalAsQuaternion(mCandidateTotal, lTotal.Data());
    else
        std::copy(mCandidateTotal, mCandidateTotal + std::min(lTotal.Count(), mCandidateTotalCapacity),
                  lTotal.Data());
    const EkzTime lTime = mCandidateTotalTime;
    ComputeCandidateForLayer(lSolved.Data(), lTotal.Data(), lTime, pLayerId, nullptr);
    CandidateSetSpecificLayer(lTime, lSolved.Data(), pLayerId);
    // These assignments must follow CandidateSetSpecificLayer, which sets both methods to 1. Value
    // 3 records that the layer candidates were derived from the total, and the total method stays
    // 2 so that IsCandidate still holds.
    mCandidateSpecificMethod = 3;
    mCandidateTotalMethod = 2;
}

double* KFCurveNode::CandidateGetSpecificLayer(double* pValues, EkzTime& pTime, int pLayerId)
{
    const int lLayer = GetCorrectLayerID(pLayerId);
    if (mCandidateSpecificMethod == 2)
    {
        // A pending total is first resolved into candidates of this layer, so that the curves hold
        // something to read.
        if (lLayer == mLayerID)
        {
            FromTotalCandidateToSpecificCandidate(lLayer);
            return CandidateGetWithTime(pValues, pTime);
        }
        // The node has no further layers, so the wanted one cannot be found. The answer is solved
        // from the total on the spot, and no layer is created or candidate stored.
        if (!mLayer)
        {
            pTime = mCandidateTotalTime;
            KFCurveNodeValues lTotal(ValueRoom(*this));
            std::copy(mCandidateTotal, mCandidateTotal + std::min(lTotal.Count(), mCandidateTotalCapacity),
                      lTotal.Data());
            if (mLayerType == KFCL_QUAT)
                TotalAsQuaternion(mCandidateTotal, lTotal.Data());
            return ComputeCandidateForLayer(pValues, lTotal.Data(), mCandidateTotalTime, lLayer, nullptr);
        }
    }
    else if (lLayer == mLayerID)
    {
        return CandidateGetWithTime(pValues, pTime);
    }
    if (mLayer && mLayer->mLayerID <= lLayer)
        return mLayer->CandidateGetSpecificLayer(pValues, pTime, lLayer);
    // The layer cannot be reached from here. The neutral values are still usable, and the null
    // result tells them apart from real candidates.
    GetZeroValues(pValues);
    return nullptr;
}

double* KFCurveNode::CandidateEvaluateSpecificLayer(double* pValues, EkzTime pTime, int pLayerId, int* pLast)
{
    int lLayer = pLayerId;
    // The id is passed by reference, and whatever the search leaves in it is handed to the
    // children below. When no layer is found, nothing is written and the pointer is returned
    // unmoved.
    KFCurveNode* lNode = FindSpecificLayer(lLayer);
    if (!lNode)
        return pValues;
    if (lNode->mFCurve)
        *pValues++ = lNode->mFCurve->CandidateEvaluate(pTime, pLast);
    // The three angles are interpolated together rather than channel by channel, so the position
    // moves by exactly three however many children there are.
    if (lNode->mLayerType == KFCL_EULER_XYZ)
    {
        lNode->RotationNodeEvaluate(pValues, pTime, pLast, true, false);
        return pValues + 3;
    }
    const int lChildren = lNode->GetCount();
    for (int i = 0; i < lChildren; ++i)
        pValues = lNode->Get(i)->CandidateEvaluateSpecificLayer(pValues, pTime, lLayer, pLast);
    return pValues;
}

// ---------------------------------------------------------------------------------------------
// Keying candidates

bool KFCurveNode::CandidateKey(int* pLast, int pLayerId, bool* pMask, bool pNeutral, int pInterpolation,
                               int pTangentMode, int pContinuity, bool pTangentOverride, EkzTime pTime,
                               double pIndexTolerance)
{
    // Works in four steps: find the wanted total, solve it for the layer, store the result as that
    // layer's candidates and key them. The candidates are then cleared through the object layer if
    // there is one.
    const int lLayer = GetCorrectLayerID(pLayerId);
    const int lRoom = ValueRoom(*this);
    KFCurveNodeValues lNeutral(lRoom);
    GetZeroValues(lNeutral.Data());
    KFCurveNode* lObject = mObjectLayer ? mObjectLayer : this;
    const bool lInfinite = pTime == EKZSDK_TIME_INFINITE;

    EkzTime lUnwarped = pTime;
    // An infinite time asks for the time stored with the candidate. If no total is in force
    // either, the time stays infinite and no key is made.
    if (lInfinite && IsCandidate())
        lUnwarped = mCandidateTotalTime;
    const EkzTime lKeyTime = lObject->WarpedTime(lUnwarped);

    KFCurveNodeValues lWanted(lRoom);
    const int lCount = GetCount();
    if (mCandidateTotalMethod == 2 && (mCandidateTotalTime != EKZSDK_TIME_INFINITE || lInfinite))
    {
        const bool lSpecific = mCandidateSpecificMethod == 1;
        if (mFCurve)
            lWanted[0] = lSpecific ? mFCurve->CandidateGet() : mCandidateTotal[0];
        const int lChannels = std::min(mLayerType == KFCL_QUAT ? 3 : lCount, lRoom);
        for (int i = 0; i < lChannels; ++i)
        {
            KFCurve* lCurve = Get(i) ? Get(i)->mFCurve : nullptr;
            lWanted[i] = lSpecific && lCurve ? lCurve->CandidateGet()
                                             : (i < mCandidateTotalCapacity ? mCandidateTotal[i] : 0.0);
        }
    }
    else
    {
        // Without a usable total, the wanted values are what the whole node evaluates to with its
        // candidates taken into account.
        GeneralEvaluate(lWanted.Data(), pTime, pLast, true);
    }
    if ((pNeutral ? lKeyTime : lUnwarped) == EKZSDK_TIME_INFINITE)
    {
        lObject->CandidateClear(0, true);
        return true;
    }

    KFCurveNodeValues lKey(lRoom);
    const bool lEuler = mLayerType == KFCL_EULER_XYZ;
    const bool lHoldsLayer = LayerGet(lLayer) != nullptr;
    const bool lFromTotal = mCandidateSpecificMethod == 2 || mCandidateSpecificMethod == 3;
    EkzRotationOrder lOrder(GetRotationOrder());
    const auto lClosestToLayer = [&](const double* pFrom)
    {
        // Different angles can describe the same rotation, for example 5 and 365 degrees. The
        // layer's present value is given as the reference so that the key continues from it
        // instead of adding a needless turn.
        KFCurveNodeValues lReference(lRoom);
        EvaluateSpecificLayer(lReference.Data(), lKeyTime, lLayer, pLast);
        EkzVector4 lOut;
        lOrder.V2VRef(lOut, Triple(pFrom), Triple(lReference.Data()));
        for (int i = 0; i < 3; ++i)
            lKey[i] = lOut[i];
    };
    if (pNeutral)
    {
        std::copy(lNeutral.Data(), lNeutral.Data() + lRoom, lKey.Data());
        if (lEuler && lFromTotal && lHoldsLayer)
            lClosestToLayer(lNeutral.Data());
    }
    else
    {
        KFCurveNodeValues lTotal(lRoom);
        if (mLayerType == KFCL_QUAT)
            TotalAsQuaternion(lWanted.Data(), lTotal.Data());
        else
            std::copy(lWanted.Data(), lWanted.Data() + lRoom, lTotal.Data());
        ComputeCandidateForLayer(lKey.Data(), lTotal.Data(), lKeyTime, lLayer, pLast);
        if (lEuler && lHoldsLayer && lFromTotal)
        {
            KFCurveNodeValues lSolved(lRoom);
            std::copy(lKey.Data(), lKey.Data() + lRoom, lSolved.Data());
            lClosestToLayer(lSolved.Data());
        }
        else if (mCandidateSpecificMethod == 1 && (!lEuler || lHoldsLayer))
        {
            // When the candidates were set on a layer directly, the layer's own candidate values
            // are keyed in place of those solved from the total.
            KFCurveNodeValues lCandidates(lRoom);
            const int lWritten =
                static_cast<int>(CandidateEvaluateSpecificLayer(lCandidates.Data(), lKeyTime, lLayer, pLast) -
                                 lCandidates.Data());
            std::copy(lCandidates.Data(), lCandidates.Data() + std::min(lWritten, 3), lKey.Data());
        }
    }

    // The order matters: keying reads the candidates stored on the curves, so they must be set
    // first and cleared last. Setting them can also create the layer on a multi-layer node.
    CandidateSetSpecificLayer(lKeyTime, lKey.Data(), lLayer);
    CandidateKeySpecificLayer(pLast, lLayer, pMask, pInterpolation, pTangentMode, pContinuity,
                              pTangentOverride, lKeyTime, pIndexTolerance);
    lObject->CandidateClear(0, true);
    return true;
}

bool KFCurveNode::CandidateKeySpecificLayer(int* pLast, int pLayerId, bool* pMask, int pInterpolation,
                                            int pTangentMode, int pContinuity, bool pTangentOverride,
                                            EkzTime pTime, double pIndexTolerance)
{
    // Follows the chain to the layer and keys its curves at the time given, without applying a
    // warp. A missing layer is skipped and the result is still true.
    const int lLayer = GetCorrectLayerID(pLayerId);
    if (lLayer != mLayerID)
    {
        if (mLayer && mLayer->mLayerID <= lLayer)
            mLayer->CandidateKeySpecificLayer(pLast, lLayer, pMask, pInterpolation, pTangentMode, pContinuity,
                                              pTangentOverride, pTime, pIndexTolerance);
        return true;
    }
    if (mFCurve && (!pMask || pMask[0]))
        mFCurve->CandidateKey(pLast, pInterpolation, pTangentMode, pContinuity, pTangentOverride, pTime,
                              pIndexTolerance);
    const int lChildren = GetCount();
    // With the mask {true, false, true}, X sees flag 0, Y is skipped and Z receives the mask from
    // position 2, where its own curve reads flag 0 of the shifted mask. A mask therefore needs at
    // least one flag per child.
    for (int i = 0; i < lChildren; ++i)
        if (!pMask || pMask[i])
            Get(i)->CandidateKeySpecificLayer(pLast, lLayer, pMask ? pMask + i : nullptr, pInterpolation,
                                              pTangentMode, pContinuity, pTangentOverride, pTime,
                                              pIndexTolerance);
    return true;
}
