// Combining, inverting, accumulating and solving the values of a layer chain.
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/internal/kfcurvenodevalues.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include <algorithm>

namespace
{
// Channels a value set of the node holds: its children, or its own curve.
int ChannelCount(KFCurveNode* pNode)
{
    const int lChildren = pNode->GetCount();
    return lChildren > 0 ? lChildren : (pNode->FCurveGet() ? 1 : 0);
}

template <typename Op> void Componentwise(KFCurveNode* pNode, double* pOut, const double* pA, const double* pB, Op pOp)
{
    if (!pNode)
        return;
    if (pNode->FCurveGet())
        pOut[0] = pOp(pA[0], pB[0]);
    const int lChildren = pNode->GetCount();
    for (int i = 0; i < lChildren; ++i)
        pOut[i] = pOp(pA[i], pB[i]);
}

// The layer's own value at the time, in a set large enough for the node.
void LayerValue(KFCurveNode* pLayer, KFCurveNodeValues& pValues, EkzTime pTime, int* pHint)
{
    // The callers reuse one set for layer after layer, so it is cleared first; otherwise a slot
    // that the evaluation leaves unwritten would still carry the previous layer's value.
    std::fill_n(pValues.Data(), pValues.Count(), 0.0);
    pLayer->EvaluateSpecificLayer(pValues.Data(), pTime, pLayer->GetLayerID(), pHint);
}

// The product of the layers' own values at the time, from the neutral values.
void FoldLayers(KFCurveNode* pNode, EkzArray<KFCurveNode*, 16>& pLayers, double* pValues, EkzTime pTime, int* pHint)
{
    // The neutral values follow pNode's layer type, and with no layers they are the result: 0 for
    // an additive node, 1 for a multiplying one.
    pNode->GetZeroValues(pValues);
    KFCurveNodeValues lLayer(KFCurve_LayerValueCount(pNode));
    for (int i = 0; i < pLayers.GetCount(); ++i)
    {
        KFCurveNode* lNode = pLayers[i];
        if (!lNode)
            continue;
        LayerValue(lNode, lLayer, pTime, pHint);
        // The running product stands on the left, so layers must be listed from the lowest up;
        // rotations and quaternions give another result in another order.
        AddValuesAlongLayerType(lNode, pValues, pValues, lLayer.Data());
    }
}
} // namespace

// The minimum of 4 is needed because the quaternion handlers touch four slots and the Euler ones
// three, whatever the child count. A node with one curve still gets 4.
int KFCurve_LayerValueCount(KFCurveNode* pNode)
{
    if (!pNode)
        return 4;
    return std::max(4, std::max(ChannelCount(pNode), pNode->SpecificLayerValueCount(pNode->GetLayerID())));
}

void AddValuesAlongLayerType_KFCL_ADD(KFCurveNode* pNode, double* pOut, double* pA, double* pB)
{
    Componentwise(pNode, pOut, pA, pB, [](double pX, double pY) { return pX + pY; });
}

void AddValuesAlongLayerType_KFCL_MULT(KFCurveNode* pNode, double* pOut, double* pA, double* pB)
{
    Componentwise(pNode, pOut, pA, pB, [](double pX, double pY) { return pX * pY; });
}

// Angles of successive rotations cannot simply be added, so both sets go through matrices and the
// angles are read back from the product. Both inputs are read before the first write, so pOut may
// be pA or pB.
void AddValuesAlongLayerType_KFCL_EULER_XYZ(KFCurveNode*, double* pOut, double* pA, double* pB)
{
    EkzAMatrix lA;
    EkzAMatrix lB;
    lA.SetR(EkzVector4(pA[0], pA[1], pA[2]));
    lB.SetR(EkzVector4(pB[0], pB[1], pB[2]));
    const EkzVector4 lR = (lA * lB).GetR();
    pOut[0] = lR[0];
    pOut[1] = lR[1];
    pOut[2] = lR[2];
}

void AddValuesAlongLayerType_KFCL_QUAT(KFCurveNode*, double* pOut, double* pA, double* pB)
{
    const EkzQuaternion lProduct =
        EkzQuaternion(pA[0], pA[1], pA[2], pA[3]).Product(EkzQuaternion(pB[0], pB[1], pB[2], pB[3]));
    for (int i = 0; i < 4; ++i)
        pOut[i] = lProduct[i];
}

// The layer type picks the rule: 2 and 3 give 5 on an additive node and 6 on a multiplying one. A
// null pointer or an unknown type leaves pOut as it was.
void AddValuesAlongLayerType(KFCurveNode* pNode, double* pOut, double* pA, double* pB)
{
    if (!pNode || !pOut || !pA || !pB)
        return;
    switch (pNode->GetLayerType())
    {
    case KFCL_NOLAYER:
    case KFCL_ADD:
        AddValuesAlongLayerType_KFCL_ADD(pNode, pOut, pA, pB);
        break;
    case KFCL_EULER_XYZ:
        AddValuesAlongLayerType_KFCL_EULER_XYZ(pNode, pOut, pA, pB);
        break;
    case KFCL_MULT:
        AddValuesAlongLayerType_KFCL_MULT(pNode, pOut, pA, pB);
        break;
    case KFCL_QUAT:
        AddValuesAlongLayerType_KFCL_QUAT(pNode, pOut, pA, pB);
        break;
    default:
        break;
    }
}

// Yields the values that cancel pIn under AddValuesAlongLayerType: an additive 5 becomes -5, a
// factor of 4 becomes 0.25. pIn and pOut may be the same array, as in the solve below.
void InverseValuesAlongLayerType(KFCurveNode* pNode, double* pOut, double* pIn)
{
    if (!pNode || !pOut || !pIn)
        return;
    const int lCount = ChannelCount(pNode);
    switch (pNode->GetLayerType())
    {
    case KFCL_NOLAYER:
    case KFCL_ADD:
        for (int i = 0; i < lCount; ++i)
            pOut[i] = -pIn[i];
        break;
    case KFCL_MULT:
        // Factors must not be 0 here; KFCurve_CandidateSolveInLayers swaps zeros for 1 before it
        // calls.
        for (int i = 0; i < lCount; ++i)
            pOut[i] = 1.0 / pIn[i];
        break;
    case KFCL_EULER_XYZ:
    {
        EkzAMatrix lMatrix;
        lMatrix.SetR(EkzVector4(pIn[0], pIn[1], pIn[2]));
        const EkzVector4 lR = lMatrix.Inverse().GetR();
        pOut[0] = lR[0];
        pOut[1] = lR[1];
        pOut[2] = lR[2];
        break;
    }
    case KFCL_QUAT:
    {
        // The conjugate equals the inverse only for a unit quaternion, so pIn has to be
        // normalized.
        const double lW = pIn[3];
        pOut[0] = -pIn[0];
        pOut[1] = -pIn[1];
        pOut[2] = -pIn[2];
        pOut[3] = lW;
        break;
    }
    default:
        break;
    }
}

// pValues is both start and result: the caller must fill it first, since each layer is combined
// onto what it holds. A null pLayerIds takes every layer from pNode on.
void KFCurve_CandidateEvaluateInLayersRecursive(KFCurveNode* pNode, double* pValues, EkzTime pTime,
                                                EkzArray<int, 16>* pLayerIds, int pPosition, int* pHint)
{
    if (!pNode || !pValues)
        return;
    KFCurveNodeValues lLayer(KFCurve_LayerValueCount(pNode));
    KFCurveNode* lNode = pNode;
    int lPosition = pPosition < 0 ? 0 : pPosition;
    // Ids increase along the chain and along the list: one forward walk over both.
    while (lNode && (!pLayerIds || lPosition < pLayerIds->GetCount()))
    {
        // With chain ids 0, 2, 5 and the list 2, 2, 5, node 0 is passed over, node 2 matches once,
        // the second 2 is skipped as smaller than 5, and node 5 matches.
        const int lId = lNode->GetLayerID();
        if (!pLayerIds || (*pLayerIds)[lPosition] == lId)
        {
            LayerValue(lNode, lLayer, pTime, pHint);
            AddValuesAlongLayerType(lNode, pValues, pValues, lLayer.Data());
            lNode = lNode->LayerGet();
            ++lPosition;
        }
        else if ((*pLayerIds)[lPosition] < lId)
            ++lPosition;
        else
            lNode = lNode->LayerGet();
    }
}

// Sorts the other layers around pLayerId and leaves out the layer being solved. Both arrays are
// appended to, so they should arrive empty, and their order becomes the order of the products in
// the solve.
void KFCurve_PrepareForSolving(KFCurveNode* pNode, EkzArray<int, 16>* pLayerIds, int pLayerId,
                               EkzArray<KFCurveNode*, 16>& pBelow, EkzArray<KFCurveNode*, 16>& pAbove)
{
    if (!pNode)
        return;
    if (!pLayerIds)
    {
        KFCurveNode* lNode = pNode;
        for (; lNode && lNode->GetLayerID() < pLayerId; lNode = lNode->LayerGet())
            pBelow.Add(lNode);
        for (; lNode && lNode->GetLayerID() <= pLayerId; lNode = lNode->LayerGet())
        {
        }
        for (; lNode && lNode->GetLayerID() != 0; lNode = lNode->LayerGet())
            pAbove.Add(lNode);
        return;
    }
    for (int i = 0; i < pLayerIds->GetCount(); ++i)
    {
        const int lId = (*pLayerIds)[i];
        KFCurveNode* lNode = pNode->LayerGet(lId);
        if (!lNode || lId == pLayerId)
            continue;
        if (lId < pLayerId)
            pBelow.Add(lNode);
        else
            pAbove.Add(lNode);
    }
}

// The total is below * layer * above, so the layer is inverse(below) * target * inverse(above),
// with the sides kept because rotations do not commute. For multiplying layers with target 24, 2
// below and 4 above, the result is 24 / 2 / 4 = 3. pTarget and pResult must each hold
// KFCurve_LayerValueCount values, because that many are copied.
void KFCurve_CandidateSolveInLayers(KFCurveNode* pNode, double* pResult, const double* pTarget, EkzTime pTime,
                                    EkzArray<KFCurveNode*, 16>& pBelow, EkzArray<KFCurveNode*, 16>& pAbove,
                                    int pLayerId, int* pHint, const double* pPrevious)
{
    (void)pLayerId;
    if (!pNode || !pResult || !pTarget)
        return;
    const int lSize = KFCurve_LayerValueCount(pNode);
    KFCurveNodeValues lBelow(lSize);
    KFCurveNodeValues lAbove(lSize);
    FoldLayers(pNode, pBelow, lBelow.Data(), pTime, pHint);
    FoldLayers(pNode, pAbove, lAbove.Data(), pTime, pHint);
    std::copy_n(pTarget, lSize, pResult);
    const int lChannels = ChannelCount(pNode);
    if (pNode->GetLayerType() == KFCL_MULT)
    {
        // No layer value turns a product with 0 into the target: keep the previous sample.
        for (int i = 0; i < lChannels; ++i)
            if ((pBelow.GetCount() > 0 && lBelow[i] == 0.0) || (pAbove.GetCount() > 0 && lAbove[i] == 0.0))
            {
                // Factors of 1 make the two inverse steps below leave this channel at the value
                // chosen here.
                lBelow[i] = 1.0;
                lAbove[i] = 1.0;
                pResult[i] = pPrevious ? pPrevious[i] : 1.0;
            }
    }
    if (pBelow.GetCount() > 0)
    {
        InverseValuesAlongLayerType(pNode, lBelow.Data(), lBelow.Data());
        AddValuesAlongLayerType(pNode, pResult, lBelow.Data(), pResult);
    }
    if (pAbove.GetCount() > 0)
    {
        InverseValuesAlongLayerType(pNode, lAbove.Data(), lAbove.Data());
        AddValuesAlongLayerType(pNode, pResult, pResult, lAbove.Data());
    }
    // One orientation has several sets of Euler angles; the previous sample is passed as the
    // reference for choosing among them. Without it the angles stay as the matrices gave them.
    if (pNode->GetLayerType() == KFCL_EULER_XYZ && pPrevious)
    {
        EkzRotationOrder lOrder(pNode->GetRotationOrder());
        EkzVector4 lOut;
        lOrder.V2VRef(lOut, EkzVector4(pResult[0], pResult[1], pResult[2]),
                      EkzVector4(pPrevious[0], pPrevious[1], pPrevious[2]));
        pResult[0] = lOut[0];
        pResult[1] = lOut[1];
        pResult[2] = lOut[2];
    }
}

// Works on normalized directions from pOrigin, so distances play no part. Directions equal within
// 0.001 give zero angles without building a quaternion. A null pointer leaves pAngles untouched
// and still returns true.
bool AxisAlignmentInEulerAngle(double* pOrigin, double* pFrom, double* pTo, double* pAngles)
{
    if (!pOrigin || !pFrom || !pTo || !pAngles)
        return true;
    EkzVector4 lU(pFrom[0] - pOrigin[0], pFrom[1] - pOrigin[1], pFrom[2] - pOrigin[2]);
    EkzVector4 lV(pTo[0] - pOrigin[0], pTo[1] - pOrigin[1], pTo[2] - pOrigin[2]);
    lU.Normalize();
    lV.Normalize();
    const EkzVector4 lMinusV(-lV[0], -lV[1], -lV[2]);
    EkzVector4 lAngles(0.0, 0.0, 0.0);
    if (lU.Compare(lV, 0.001) == 0)
        lAngles = EkzVector4(0.0, 0.0, 0.0);
    else if (lU.Compare(lMinusV, 0.001) == 0)
        lAngles = EkzVector4(180.0, 0.0, 0.0);
    else
    {
        EkzQuaternion lRotation;
        lRotation.GetQuaternionFromPositionToPosition(lU, lV);
        lAngles.SetXYZ(lRotation);
    }
    pAngles[0] = lAngles[0];
    pAngles[1] = lAngles[1];
    pAngles[2] = lAngles[2];
    return true;
}
