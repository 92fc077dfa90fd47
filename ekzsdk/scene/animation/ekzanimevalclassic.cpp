/*
 * Works out a property's value at a given time by stacking the curve-node values of the current
 * stack's unmuted layers, and holds the blend arithmetic that node transforms use as well. An
 * evaluation starts from the static value, clears it once a layer turns out to animate the
 * property, then takes each layer through its settings and curve node to one of the blends. The
 * result gathers in one member buffer while a second holds the layer being added, so evaluations
 * on one evaluator must not overlap. Layer order matters, because each blend works on what the
 * earlier ones left.
 */
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"

#include <cmath>
#include <cstring>

EkzClassId EkzAnimEvalClassic::ClassId;

// Null buffers with capacity 0 are a valid start: the first Grow reallocates from null. The chain
// serial starts at 0 and is incremented before use, so the first walk marks with 1.
EkzAnimEvalClassic::EkzAnimEvalClassic(EkzManager& pManager, const char* pName)
    : EkzAnimEvaluator(pManager, pName), mPropertyValues(nullptr), mPropertyValueCapacity(0),
      mLayerValues(nullptr), mLayerValueCapacity(0), mChainSerial(0)
{
}

EkzClassId EkzAnimEvalClassic::GetClassId() const
{
    return ClassId;
}

EkzAnimEvalClassic* EkzAnimEvalClassic::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimEvalClassic*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimEvalClassic* EkzAnimEvalClassic::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimEvalClassic*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzObject* EkzAnimEvalClassic::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimEvalClassic>(pManager, pName, pFrom);
}

void EkzAnimEvalClassic::Construct(const EkzObject* pFrom)
{
    EkzAnimEvaluator::Construct(pFrom);
    // Cleared after the base construction, so that nothing done there can set the flag again.
    SetObjectFlags(eSavable, false);
}

// Each pointer is reset together with its capacity: a capacity above 0 beside a null pointer would
// make Grow return early and the next blend write through null. The base class goes last, once the
// members added here are released.
void EkzAnimEvalClassic::Destruct(bool pRecursive)
{
    EkzFree(mPropertyValues);
    mPropertyValues = nullptr;
    mPropertyValueCapacity = 0;
    EkzFree(mLayerValues);
    mLayerValues = nullptr;
    mLayerValueCapacity = 0;
    EkzAnimEvaluator::Destruct(pRecursive);
}

// Capacity counts doubles, not bytes. Reallocation can move the buffer, so a pointer read from the
// member before the call must not be used after it. With a capacity of 3, a request for 2 changes
// nothing and a request for 16 makes it 16, keeping the three old values.
void EkzAnimEvalClassic::Grow(double*& pValues, int& pCapacity, int pCount)
{
    if (pCount <= pCapacity)
        return;
    pValues = static_cast<double*>(EkzRealloc(pValues, sizeof(double) * static_cast<size_t>(pCount)));
    pCapacity = pCount;
}

// Asks the property itself, whereas the evaluation below finds its nodes through
// GetPropertyCurveNode.
bool EkzAnimEvalClassic::HasAnimationCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer)
{
    return pProperty.GetCurveNode(pAnimLayer, false) != nullptr;
}

// Asked again for each evaluation instead of being stored, so the stack current at that moment is
// used. A null result leaves the callers with static values.
EkzAnimStack* EkzAnimEvalClassic::GetCurrentStack()
{
    EkzScene* lScene = GetScene();
    return lScene ? lScene->GetCurrentAnimationStack() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Property values.

void EkzAnimEvalClassic::EvaluatePropertyValue(EkzPropertyEvalState* pResult, EkzProperty& pProperty,
                                               const EkzTime& pTime)
{
    // Leaving early does not touch mEvaluated, so the record is not marked as done. The same holds
    // for a component count the switch below does not list.
    if (!pResult || !pResult->mCurrentValue || !pProperty.IsValid())
        return;
    const int lCount = EkzTypeComponentCount(pProperty.GetPropertyDataType().GetType());
    if (lCount == 0)
        return;
    // Sized before Get writes lCount doubles into it.
    Grow(mPropertyValues, mPropertyValueCapacity, lCount);
    EEkzType lDoubleType;
    // Blending runs on doubles whatever the property's own type. lDoubleType describes the buffer
    // to both Get and Set, so the two calls must be given the same one.
    switch (lCount)
    {
    case 1: lDoubleType = eEkzDouble; break;
    case 2: lDoubleType = eEkzDouble2; break;
    case 3: lDoubleType = eEkzDouble3; break;
    case 4: lDoubleType = eEkzDouble4; break;
    case 16: lDoubleType = eEkzDouble4x4; break;
    default: return;
    }
    // The static value is read first because it is the answer when there is no stack, the time is
    // infinite or no unmuted layer has a curve node for the property.
    pProperty.Get(mPropertyValues, lDoubleType);

    EkzAnimStack* lStack = GetCurrentStack();
    if (lStack && pTime != EKZSDK_TIME_INFINITE)
    {
        const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
        const int lLayerCount = lStack->RootProperty.GetSrcObjectCount(lLayers);
        bool lAnimated = false;
        // A pass of its own, ending at the first hit: clearing the buffer before knowing the
        // answer would lose the static value of a property that no layer animates.
        for (int i = 0; i < lLayerCount && !lAnimated; ++i)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, i));
            lAnimated = lLayer && !lLayer->Mute.Get() && GetPropertyCurveNode(pProperty, lLayer);
        }
        if (lAnimated)
        {
            // Once some layer animates the property its static value no longer counts; every
            // layer, the first included, blends in with its weight and mode.
            memset(mPropertyValues, 0, sizeof(double) * static_cast<size_t>(lCount));
            // For an additive layer of value 10 and weight 100, then an override passthrough layer
            // of value 20 and weight 25, the buffer goes from 0 to 10 to 0.75 * 10 + 0.25 * 20 =
            // 12.5. At weight 50 the first layer would leave 5 instead of 10.
            for (int i = 0; i < lLayerCount; ++i)
            {
                EkzAnimLayer* lLayer =
                    static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, i));
                if (lLayer && !lLayer->Mute.Get())
                    BlendPropertyEvalWithLayer(mPropertyValues, lCount, pProperty, nullptr, pTime, lLayer,
                                               eBlendSimple);
            }
        }
    }
    pResult->mCurrentValue->Set(mPropertyValues, lDoubleType);
    pResult->mEvaluated = true;
}

// ---------------------------------------------------------------------------------------------
// Layer blending.

void EkzAnimEvalClassic::BlendPropertyEvalWithLayer(double* pResult, int pCount, EkzProperty& pProperty,
                                                    EkzNodeEvalState* pNodeState, const EkzTime& pTime,
                                                    EkzAnimLayer* pAnimLayer, EBlendType pBlendType)
{
    if (!pResult || pCount <= 0 || !pAnimLayer)
        return;
    // This evaluator's own lookup: the property's would find its scene's evaluator again.
    EkzAnimCurveNode* lCurveNode = GetPropertyCurveNode(pProperty, pAnimLayer);
    // A layer without a curve node for the property changes nothing, not even in override mode,
    // which would otherwise wipe the result of the layers below.
    if (!lCurveNode)
        return;
    LayerSettings lSettings;
    ReadLayerSettings(lSettings, pAnimLayer, pProperty.GetPropertyDataType().GetType(), pTime);
    BlendCurveNode(pResult, pCount, lCurveNode, lSettings, pNodeState, pTime, pBlendType);
}

void EkzAnimEvalClassic::ReadLayerSettings(LayerSettings& pSettings, EkzAnimLayer* pAnimLayer, EEkzType pType,
                                           const EkzTime& pTime)
{
    pSettings.mBlendMode = pAnimLayer->BlendMode.Get();
    // For a type that the layer bypasses, override takes the place of the layer's own mode, so its
    // weighted value replaces what was accumulated.
    if (pAnimLayer->GetBlendModeBypass(pType))
        pSettings.mBlendMode = EkzAnimLayer::eBlendOverride;
    pSettings.mRotationAccumulationMode = pAnimLayer->RotationAccumulationMode.Get();
    pSettings.mScaleAccumulationMode = pAnimLayer->ScaleAccumulationMode.Get();

    double lWeight = pAnimLayer->Weight.Get();
    // A weight animated in the layer itself gives the weight at the time.
    if (EkzAnimCurveNode* lWeightNode = GetPropertyCurveNode(pAnimLayer->Weight, pAnimLayer))
    {
        double lSmall[4];
        // Evaluate reports the node's channel count even when the buffer is too small for it,
        // hence the second call with room for all. Just the first channel serves as the weight,
        // and a node without channels leaves the static weight in force. Local storage keeps
        // mLayerValues out of this.
        const int lChannels = lWeightNode->Evaluate(lSmall, 4, pTime);
        if (lChannels > 4)
        {
            EkzArray<double> lLarge;
            lLarge.Resize(lChannels);
            lWeightNode->Evaluate(lLarge.GetArray(), lChannels, pTime);
            lWeight = lLarge[0];
        }
        else if (lChannels > 0)
        {
            lWeight = lSmall[0];
        }
    }
    // Percent becomes a fraction: 25 gives 0.25. Nothing is clamped, so 150 reaches the blends as
    // 1.5.
    pSettings.mWeight = lWeight / 100.0;
}

void EkzAnimEvalClassic::BlendCurveNode(double* pResult, int pCount, EkzAnimCurveNode* pCurveNode,
                                        const LayerSettings& pSettings, EkzNodeEvalState* pNodeState,
                                        const EkzTime& pTime, EBlendType pBlendType)
{
    // The first attempt uses whatever room earlier calls left, which at the very start is a null
    // buffer with capacity 0. If the reported count is larger, the buffer grows and the node is
    // evaluated again. pResult must not point into mLayerValues, since both evaluations overwrite
    // it.
    const int lChannels = pCurveNode->Evaluate(mLayerValues, mLayerValueCapacity, pTime);
    if (lChannels <= 0)
        return;
    if (lChannels > mLayerValueCapacity)
    {
        Grow(mLayerValues, mLayerValueCapacity, lChannels);
        pCurveNode->Evaluate(mLayerValues, mLayerValueCapacity, pTime);
    }
    switch (pBlendType)
    {
    case eBlendSimple:
        BlendSimple(pResult, pCount, mLayerValues, lChannels, pSettings.mWeight, pSettings.mBlendMode);
        break;
    case eBlendRotation:
    {
        // The order comes from the record, so mNodeTransform has to be set before a node's
        // rotation is blended; without it the angles are read as XYZ.
        const int lOrder = pNodeState && pNodeState->mNodeTransform
                               ? static_cast<int>(pNodeState->mNodeTransform->GetRotationOrder().GetOrder())
                               : static_cast<int>(EkzEuler::eOrderXYZ);
        BlendRotation(pResult, pCount, mLayerValues, lChannels, pSettings.mWeight, pSettings.mBlendMode,
                      pSettings.mRotationAccumulationMode, lOrder);
        break;
    }
    case eBlendScaling:
        BlendScaling(pResult, pCount, mLayerValues, lChannels, pSettings.mWeight, pSettings.mBlendMode,
                     pSettings.mScaleAccumulationMode);
        break;
    }
}

// Components beyond the shorter of the two counts keep their values. With a current value of 10, a
// layer value of 4 and a weight of 0.5, additive gives 10 + 2 = 12, override gives 2 and
// passthrough gives 5 + 2 = 7. Override therefore drops the current value even at a partial
// weight.
void EkzAnimEvalClassic::BlendSimple(double* pResult, int pResultCount, const double* pLayerValues,
                                     int pLayerCount, double pWeight, int pBlendMode)
{
    for (int i = 0; i < pResultCount && i < pLayerCount; ++i)
    {
        switch (pBlendMode)
        {
        case EkzAnimLayer::eBlendAdditive: pResult[i] = pResult[i] + pWeight * pLayerValues[i]; break;
        case EkzAnimLayer::eBlendOverride: pResult[i] = pWeight * pLayerValues[i]; break;
        case EkzAnimLayer::eBlendOverridePassthrough:
            pResult[i] = (1.0 - pWeight) * pResult[i] + pWeight * pLayerValues[i];
            break;
        default: return;
        }
    }
}

void EkzAnimEvalClassic::BlendScaling(double* pResult, int pResultCount, const double* pLayerValues,
                                      int pLayerCount, double pWeight, int pBlendMode, int pScaleAccumulationMode)
{
    // Additive accumulation treats scaling like any plain value. A mode that is neither multiply
    // nor additive leaves pResult as it is.
    if (pScaleAccumulationMode != EkzAnimLayer::eScaleMultiply)
    {
        if (pScaleAccumulationMode == EkzAnimLayer::eScaleAdditive)
            BlendSimple(pResult, pResultCount, pLayerValues, pLayerCount, pWeight, pBlendMode);
        return;
    }
    for (int i = 0; i < pResultCount && i < pLayerCount; ++i)
    {
        // The weight acts as an exponent, so weight 0 turns the layer into the neutral factor 1.
        // Magnitudes are used because a negative base with a fractional exponent has no real
        // result. For a current 9, a layer 4 and weight 0.5, additive gives 9 * 2 = 18, override 2
        // and passthrough 3 * 2 = 6.
        const double lLayer = std::pow(std::fabs(pLayerValues[i]), pWeight);
        switch (pBlendMode)
        {
        case EkzAnimLayer::eBlendAdditive: pResult[i] = std::fabs(pResult[i]) * lLayer; break;
        case EkzAnimLayer::eBlendOverride: pResult[i] = lLayer; break;
        case EkzAnimLayer::eBlendOverridePassthrough:
            pResult[i] = std::pow(std::fabs(pResult[i]), 1.0 - pWeight) * lLayer;
            break;
        default: return;
        }
    }
}

// By layer, the angles go through matrices to quaternions and back, so the weight scales one turn
// instead of three separate angles. Whole turns are lost on that way; blend by channel where they
// must survive.
void EkzAnimEvalClassic::BlendRotation(double* pResult, int pResultCount, const double* pLayerValues,
                                       int pLayerCount, double pWeight, int pBlendMode,
                                       int pRotationAccumulationMode, int pRotationOrder)
{
    if (pRotationAccumulationMode == EkzAnimLayer::eRotationByChannel)
    {
        BlendSimple(pResult, pResultCount, pLayerValues, pLayerCount, pWeight, pBlendMode);
        return;
    }
    if (pRotationAccumulationMode != EkzAnimLayer::eRotationByLayer || !pResult || pResultCount <= 0)
        return;

    EkzVector4 lLayer(0.0, 0.0, 0.0, 0.0);
    // Missing channels count as zero degrees. Outside one to four channels the layer keeps all
    // zeros, which is no rotation.
    if (pLayerCount >= 1 && pLayerCount <= 4)
    {
        for (int i = 0; i < pLayerCount; ++i)
            lLayer[i] = pLayerValues[i];
    }
    EkzVector4 lCurrent(0.0, 0.0, 0.0, 0.0);
    for (int i = 0; i < 3 && i < pResultCount; ++i)
        lCurrent[i] = pResult[i];

    EkzAMatrix lMatrix;
    lMatrix.SetR(lCurrent, pRotationOrder);
    // The accumulated rotation is taken out before the matrix is reused for the layer. Both use
    // the same order, since a triple of angles means a different rotation in another one.
    const EkzQuaternion lQR = lMatrix.GetUnnormalizedQ();
    lMatrix.SetR(lLayer, pRotationOrder);
    EkzQuaternion lQL = lMatrix.GetUnnormalizedQ();

    EkzQuaternion lQ;
    switch (pBlendMode)
    {
    case EkzAnimLayer::eBlendAdditive:
        // The layer's turn is scaled first and then composed with the accumulated one. On top of
        // no rotation, 90 degrees about X at weight 0.5 gives 45 degrees.
        QWeight(lQL.mData, pWeight);
        lQ = lQR.Product(lQL);
        break;
    case EkzAnimLayer::eBlendOverride:
        QWeight(lQL.mData, pWeight);
        lQ = lQL;
        break;
    // The weight is the interpolation parameter here, so the layer's quaternion goes in unscaled:
    // 0 keeps the accumulated rotation and 1 gives the layer's.
    case EkzAnimLayer::eBlendOverridePassthrough: QSlerp(lQ.mData, lQR.mData, lQL.mData, pWeight); break;
    default: break;
    }
    EkzAMatrix lResult;
    lResult.SetQOnly(lQ);
    const EkzVector4 lEuler = lResult.GetR(static_cast<EkzEuler::EOrder>(pRotationOrder));
    for (int i = 0; i < 3 && i < pResultCount; ++i)
        pResult[i] = lEuler[i];
}

// ---------------------------------------------------------------------------------------------
// Quaternion helpers.

void QWeight(double* pQuaternion, double pWeight)
{
    if (!pQuaternion)
        return;
    // Expects a unit quaternion, whose fourth component is the cosine of half the rotation angle.
    // For 90 degrees about X, (0.7071, 0, 0, 0.7071), at weight 0.5, lAngle is 45 degrees, lScale
    // is 0.3827 / 0.7071 = 0.5412 and the result is (0.3827, 0, 0, 0.9239), a turn of 45 degrees.
    const double lAngle = std::acos(pQuaternion[3]);
    // Not a number fails the comparison too: the quaternion stays.
    if (lAngle > 2.220446049250313e-16)
    {
        // The test above has kept the identity out, where this sine would be 0.
        const double lScale = std::sin(pWeight * lAngle) / std::sin(lAngle);
        pQuaternion[0] *= lScale;
        pQuaternion[1] *= lScale;
        pQuaternion[2] *= lScale;
        pQuaternion[3] = std::cos(pWeight * lAngle);
    }
}

void QSlerp(double* pOut, const double* pA, const double* pB, double pT)
{
    if (!pOut || !pA || !pB)
        return;
    const double lEpsilon = 2.220446049250313e-16;
    // Copies of both inputs let pOut be the same array as pA or pB.
    const double lX[4] = {pA[0], pA[1], pA[2], pA[3]};
    const double lY[4] = {pB[0], pB[1], pB[2], pB[3]};
    double lDot = lX[3] * lY[3] + lX[0] * lY[0] + lX[1] * lY[1] + lX[2] * lY[2];
    double lS0;
    double lS1;
    if (lDot + 1.0 > 1e-6)
    {
        bool lNegate = false;
        // A quaternion and its negative are the same rotation, so a negative product is flipped to
        // turn the shorter way, and the sign returns in lS1. For a product of -0.5 at pT 0.5,
        // lTheta is 60 degrees, both factors are 0.5 / 0.866 = 0.577 and lS1 ends as -0.577.
        if (lDot < 0.0)
        {
            lDot = -lDot;
            lNegate = true;
        }
        // Nearly equal inputs would mean dividing by a sine close to 0, so linear weights take
        // over. A flipped pair needs no such care: the outer test has already sent products that
        // close to -1 to the other branch.
        if (!lNegate && 1.0 - lDot <= 1e-6)
        {
            lS0 = 1.0 - pT;
            lS1 = pT;
        }
        else
        {
            const double lTheta = std::acos(lDot < -1.0 ? -1.0 : (lDot > 1.0 ? 1.0 : lDot));
            const double lSin = std::sin(lTheta);
            lS0 = std::sin((1.0 - pT) * lTheta) / lSin;
            lS1 = std::sin(pT * lTheta) / lSin;
            if (lNegate)
                lS1 = -lS1;
        }
    }
    else
    {
        // Nearly opposite: the identity goes straight to the other end, anything else turns
        // through a perpendicular quaternion.
        if (std::fabs(lX[3] + lY[3]) < lEpsilon && std::fabs(lX[3] - 1.0) < lEpsilon &&
            std::fabs(lX[0]) < lEpsilon && std::fabs(lX[1]) < lEpsilon && std::fabs(lX[2]) < lEpsilon)
        {
            for (int i = 0; i < 4; ++i)
                pOut[i] = lY[i];
            return;
        }
        const double lPi = 3.14159265358979323846;
        lS0 = std::sin((0.5 - pT) * lPi);
        lS1 = std::sin(pT * lPi);
        const double lP[4] = {-lX[1], lX[0], -lX[3], lX[2]};
        pOut[0] = lS0 * lX[0] + lS1 * lP[0];
        pOut[1] = lS0 * lX[1] + lS1 * lP[1];
        pOut[2] = lS0 * lX[2] + lS1 * lP[2];
        pOut[3] = lP[3];
        return;
    }
    for (int i = 0; i < 4; ++i)
        pOut[i] = lS0 * lX[i] + lS1 * lY[i];
}
