// The property's animation: its evaluator, evaluated values, curve nodes and curves. The object
// model declares these; the animation layer defines them.
#include "ekzsdk/core/ekzproperty.h"

#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"

namespace
{
// The first source object of the class below the property, or null.
template <class C> C* FirstSource(const EkzProperty& pProperty)
{
    // The cast is sound because the criteria restrict the search to C's class id, and a null
    // result passes through it unchanged.
    return static_cast<C*>(pProperty.GetSrcObject(EkzCriteria::ObjectType(C::ClassId), 0));
}
} // namespace

// Tries the scene's evaluator first and the manager's default second. The result is null when the
// property has no object or neither source supplies one, so the callers below test it.
EkzAnimEvaluator* EkzProperty::GetAnimationEvaluator() const
{
    EkzObject* lObject = GetEkzObject();
    if (!lObject)
        return nullptr;
    EkzScene* lScene = lObject->GetScene();
    EkzAnimEvaluator* lEvaluator = lScene ? lScene->GetAnimationEvaluator() : nullptr;
    // A scene that has no evaluator of its own yet evaluates as objects outside scenes do.
    if (!lEvaluator && lObject->GetEkzManager())
        lEvaluator = lObject->GetEkzManager()->GetDefaultAnimationEvaluator();
    return lEvaluator;
}

EkzPropertyValue& EkzProperty::EvaluateValue(const EkzTime& pTime, bool pForceEval)
{
    EkzAnimEvaluator* lEvaluator = GetAnimationEvaluator();
    if (lEvaluator)
        return lEvaluator->GetPropertyValue(*this, pTime, pForceEval);
    // Without an evaluator nothing is evaluated: an empty cell.
    static EkzLasting<EkzPropertyValue> sNoValue;
    // The result is a reference, so it needs storage that outlives the call; all calls without an
    // evaluator share this one cell.
    return sNoValue.Get();
}

void EkzProperty::EvaluateValueAs(void* pValue, EEkzType pValueType, const EkzTime& pTime, bool pForceEval)
{
    EkzAnimEvaluator* lEvaluator = GetAnimationEvaluator();
    if (!lEvaluator)
    {
        // Without an owner there is no animation: the value is the property's own.
        Get(pValue, pValueType);
        return;
    }
    EkzPropertyEvalState* lState = lEvaluator->GetPropertyEvalState(*this, pTime, pForceEval);
    // If the evaluator yields no state or no current value, pValue keeps what the caller had in
    // it, so initialise it before the call.
    if (lState && lState->mCurrentValue)
        lState->mCurrentValue->Get(pValue, pValueType);
}

EkzAnimCurveNode* EkzProperty::CreateCurveNode(EkzAnimLayer* pAnimLayer)
{
    return pAnimLayer ? pAnimLayer->CreateCurveNode(*this) : nullptr;
}

// Chooses a layer from the scene's context and hands over to the layer overload, which does the
// lookup. Without a scene there is no context to choose from and the result is null.
EkzAnimCurveNode* EkzProperty::GetCurveNode(bool pCreate)
{
    EkzObject* lObject = IsValid() ? GetEkzObject() : nullptr;
    EkzScene* lScene = lObject ? lObject->GetScene() : nullptr;
    if (!lScene)
        return nullptr;
    EkzAnimLayer* lLayer = nullptr;
    // A property that belongs to a layer is looked up in that same layer, whichever stack is
    // current.
    if (lObject->GetClassId().Is(EkzAnimLayer::ClassId))
    {
        lLayer = static_cast<EkzAnimLayer*>(lObject);
    }
    else
    {
        // The current stack has priority; the first stack connected to the scene's root is only
        // the fallback.
        EkzAnimStack* lStack = lScene->GetCurrentAnimationStack();
        if (!lStack)
            lStack = FirstSource<EkzAnimStack>(lScene->RootProperty);
        if (!lStack)
            return nullptr;
        // A stack without layers gives null here, which the layer overload turns into a null
        // result even with pCreate.
        lLayer = FirstSource<EkzAnimLayer>(lStack->RootProperty);
    }
    return GetCurveNode(lLayer, pCreate);
}

EkzAnimCurveNode* EkzProperty::GetCurveNode(EkzAnimStack* pAnimStack, bool pCreate)
{
    EkzObject* lObject = IsValid() ? GetEkzObject() : nullptr;
    EkzScene* lScene = lObject ? lObject->GetScene() : nullptr;
    if (!lScene)
        return nullptr;
    EkzAnimLayer* lLayer = nullptr;
    if (lObject->GetClassId().Is(EkzAnimLayer::ClassId))
    {
        lLayer = static_cast<EkzAnimLayer*>(lObject);
    }
    else
    {
        // A null pAnimStack means the scene's first stack; unlike the overload without a stack,
        // this one does not ask for the current stack. When the owner is a layer, pAnimStack is
        // not used at all.
        EkzAnimStack* lStack = pAnimStack ? pAnimStack : FirstSource<EkzAnimStack>(lScene->RootProperty);
        if (!lStack)
            return nullptr;
        lLayer = FirstSource<EkzAnimLayer>(lStack->RootProperty);
    }
    return GetCurveNode(lLayer, pCreate);
}

// The other two overloads end here. An existing node is found only through the evaluator, while
// creation goes straight to the layer.
EkzAnimCurveNode* EkzProperty::GetCurveNode(EkzAnimLayer* pAnimLayer, bool pCreate)
{
    if (!IsValid() || !pAnimLayer || !GetEkzObject())
        return nullptr;
    EkzAnimEvaluator* lEvaluator = GetAnimationEvaluator();
    EkzAnimCurveNode* lCurveNode = lEvaluator ? lEvaluator->GetPropertyCurveNode(*this, pAnimLayer) : nullptr;
    if (!lCurveNode && pCreate)
        lCurveNode = pAnimLayer->CreateCurveNode(*this);
    return lCurveNode;
}

EkzAnimCurve* EkzProperty::GetCurve(EkzAnimLayer* pAnimLayer, bool pCreate)
{
    return GetCurve(pAnimLayer, GetNameAsCStr(), nullptr, pCreate);
}

EkzAnimCurve* EkzProperty::GetCurve(EkzAnimLayer* pAnimLayer, const char* pChannel, bool pCreate)
{
    return GetCurve(pAnimLayer, GetNameAsCStr(), pChannel, pCreate);
}

// Both shorter overloads arrive here with the property's own name as the curve name. The path goes
// from node to channel to curve, and pCreate fills in a missing node or curve on the way.
EkzAnimCurve* EkzProperty::GetCurve(EkzAnimLayer* pAnimLayer, const char* pName, const char* pChannel,
                                    bool pCreate)
{
    if (!IsValid() || !pAnimLayer || !pName || !*pName)
        return nullptr;
    EkzAnimCurveNode* lCurveNode = GetCurveNode(pAnimLayer, pCreate);
    if (!lCurveNode && pCreate)
        lCurveNode = pAnimLayer->CreateCurveNode(*this);
    if (!lCurveNode)
        return nullptr;
    // A negative index means the node does not know the channel. Channels are not added here, so
    // the result is null even with pCreate.
    const int lChannel = lCurveNode->GetChannelIndex(pChannel);
    if (lChannel < 0)
        return nullptr;
    EkzAnimCurve* lCurve = lCurveNode->GetCurve(static_cast<unsigned int>(lChannel), 0, pName);
    if (!lCurve && pCreate)
        lCurve = lCurveNode->CreateCurve(pName, pChannel);
    return lCurve;
}

bool EkzProperty::IsAnimated(EkzAnimLayer* pAnimLayer) const
{
    // GetCurveNode is not const, so the query runs on a copy of the property handle. Passing false
    // keeps the question from creating a node.
    EkzProperty lProperty(*this);
    EkzAnimCurveNode* lCurveNode =
        pAnimLayer ? lProperty.GetCurveNode(pAnimLayer, false) : lProperty.GetCurveNode(false);
    return lCurveNode && lCurveNode->IsAnimated(false);
}
