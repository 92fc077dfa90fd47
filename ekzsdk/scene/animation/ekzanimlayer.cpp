/*
 * Implements an animation layer as a collection whose settings are properties, and makes the curve
 * nodes that animate a property within it. Both Create forms go through the manager with the class
 * id, and ConstructProperties gives each setting the default that Reset later writes back.
 * CreateCurveNode links a new node both to the layer and to the animated property, or undoes its
 * work and passes the exception on. The bypass functions share one mask property, with one bit for
 * a type.
 */
#include "ekzsdk/scene/animation/ekzanimlayer.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/ekzscene.h"

EkzClassId EkzAnimLayer::ClassId;

namespace
{
const EkzDouble3 gsDefaultColor(0.8, 0.8, 0.8);
const double gsDefaultWeight = 100.0;
// Bits 0 to 23 are set. Bit 0 is not read back, since GetBlendModeBypass turns away types below 1.
const EkzULongLong gsAllTypes = 0xFFFFFF;
} // namespace

EkzAnimLayer::EkzAnimLayer(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzClassId EkzAnimLayer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimLayer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimLayer>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzAnimLayer* EkzAnimLayer::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimLayer*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimLayer* EkzAnimLayer::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimLayer*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzAnimLayer::ConstructProperties(bool pForceSet)
{
    EkzCollection::ConstructProperties(pForceSet);
    // Weight is passed the animatable flag, which CreateCurveNode demands of a property before it
    // makes a node.
    Weight.StaticInit(this, "Weight", EkzDoubleDT, gsDefaultWeight, pForceSet, EkzPropertyFlags::eAnimatable);
    Mute.StaticInit(this, "Mute", EkzBoolDT, false, pForceSet);
    Solo.StaticInit(this, "Solo", EkzBoolDT, false, pForceSet);
    Lock.StaticInit(this, "Lock", EkzBoolDT, false, pForceSet);
    Color.StaticInit(this, "Color", EkzColor3DT, gsDefaultColor, pForceSet);
    BlendMode.StaticInit(this, "BlendMode", EkzEnumDT, static_cast<int>(eBlendAdditive), pForceSet);
    RotationAccumulationMode.StaticInit(this, "RotationAccumulationMode", EkzEnumDT,
                                        static_cast<int>(eRotationByLayer), pForceSet);
    ScaleAccumulationMode.StaticInit(this, "ScaleAccumulationMode", EkzEnumDT, static_cast<int>(eScaleMultiply),
                                     pForceSet);
    mBlendModeBypass.StaticInit(this, "BlendModeBypass", EkzULongLongDT, EkzULongLong(0), pForceSet);
}

void EkzAnimLayer::Destruct(bool pRecursive)
{
    // Done before the base class takes the layer down, while the pointer still names a whole
    // object.
    EkzAnimEvalState::ForgetEverywhere(this);
    EkzCollection::Destruct(pRecursive);
}

void EkzAnimLayer::Reset()
{
    // These values repeat the defaults in ConstructProperties, so a default changed there has to
    // change here too. Only the weight and the colour share a constant.
    Weight.Set(gsDefaultWeight);
    Mute.Set(false);
    Solo.Set(false);
    Lock.Set(false);
    Color.Set(gsDefaultColor);
    BlendMode.Set(static_cast<int>(eBlendAdditive));
    RotationAccumulationMode.Set(static_cast<int>(eRotationByLayer));
    ScaleAccumulationMode.Set(static_cast<int>(eScaleMultiply));
    mBlendModeBypass.Set(EkzULongLong(0));
}

EkzAnimCurveNode* EkzAnimLayer::CreateCurveNode(EkzProperty& pProperty)
{
    if (!pProperty.IsValid() || !pProperty.GetFlag(EkzPropertyFlags::eAnimatable))
        return nullptr;
    EkzScene* lScene = GetScene();
    if (!lScene)
        return nullptr;
    EkzAnimCurveNode* lNode = EkzAnimCurveNode::CreateTypedCurveNode(pProperty, lScene);
    if (!lNode)
        return nullptr;
    // The property may already be animated in another layer. A failure here must then leave its
    // flag set.
    const bool lWasAnimated = pProperty.GetFlag(EkzPropertyFlags::eAnimated);
    try
    {
        RootProperty.ConnectSrcObject(lNode);
        pProperty.ModifyFlag(EkzPropertyFlags::eAnimated, true);
        pProperty.ConnectSrcObject(lNode);
    }
    catch (...)
    {
        // A node that could not be linked is not left in the scene.
        lNode->Destroy();
        // The flag is cleared only if this call was the one that set it.
        if (!lWasAnimated)
            pProperty.ModifyFlag(EkzPropertyFlags::eAnimated, false);
        // The caller sees the exception rather than null, which stands for a refusal.
        throw;
    }
    return lNode;
}

void EkzAnimLayer::SetBlendModeBypass(EEkzType pType, bool pState)
{
    // The count itself is let through here, because it stands for all types at once.
    if (pType < 1 || pType > eEkzTypeCount)
        return;
    // Type 3 owns bit 3: setting it in an empty mask gives 8, and clearing it gives 0 again.
    EkzULongLong lMask = mBlendModeBypass.Get();
    if (pType == eEkzTypeCount)
        lMask = pState ? gsAllTypes : 0;
    else if (pState)
        lMask |= EkzULongLong(1) << pType;
    else
        lMask &= ~(EkzULongLong(1) << pType);
    mBlendModeBypass.Set(lMask);
}

bool EkzAnimLayer::GetBlendModeBypass(EEkzType pType)
{
    // Unlike in the setter, the count is refused here, as it names no single type.
    if (pType < 1 || pType >= eEkzTypeCount)
        return false;
    // With a mask of 8, type 3 gives 8 >> 3 = 1, so true; type 2 gives 2, whose lowest bit is 0,
    // so false.
    return (mBlendModeBypass.Get() >> pType) & 1u;
}

EkzAnimLayer* EkzAnimLayer::GetAnimLayer()
{
    return this;
}
