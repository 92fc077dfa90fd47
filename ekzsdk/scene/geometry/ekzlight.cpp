/*
 * Sets up a light attribute: it binds the light's properties to their names and defaults, creates
 * lights through the manager, and links a shadow texture. Both Create functions ask the manager
 * for an object by ClassId, while the property members are bound in ConstructProperties, after the
 * base class has made its own. The shadow texture is not stored in a member but is a source object
 * connected to RootProperty, so the setter and getter share that connection list as their only
 * state. The setter keeps a single texture there because the getter reads just the first.
 */
#include "ekzsdk/scene/geometry/ekzlight.h"

#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/shading/ekztexture.h"

EkzClassId EkzLight::ClassId;

namespace
{
const EkzPropertyFlags::EFlags gsAnimatable = EkzPropertyFlags::eAnimatable;
const EkzPropertyFlags::EFlags gsPlain = EkzPropertyFlags::eNone;

// AddEnumValue receives no number, so the order of the array is what ties a label to its enum
// value. pCount must equal the array's length, which the callers write out by hand.
void AddLabels(EkzProperty pProperty, const char* const* pLabels, int pCount)
{
    // Offered at every construction; a label already listed is refused.
    for (int i = 0; i < pCount; ++i)
        pProperty.AddEnumValue(pLabels[i]);
}

// Gives the four doors the same setup: default 20, limits -90 to 90, animatable.
void InitBarnDoor(EkzPropertyT<float>& pDoor, EkzObject* pLight, const char* pName, bool pForceSet)
{
    pDoor.StaticInit(pLight, pName, EkzFloatDT, 20.0f, pForceSet, gsAnimatable);
    pDoor.SetLimits(-90.0, 90.0);
}
} // namespace

EkzLight::EkzLight(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzLight::~EkzLight() {}

EkzClassId EkzLight::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLight::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLight>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzLight* EkzLight::Create(EkzManager* pManager, const char* pName)
{
    // The cast is unchecked and relies on ClassId producing an EkzLight. A null manager gives
    // null.
    return pManager ? static_cast<EkzLight*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzLight* EkzLight::Create(EkzObject* pContainer, const char* pName)
{
    // The manager is taken from the container, so a container that has none cannot create a light
    // and the result is null.
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzLight*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzLight::ConstructProperties(bool pForceSet)
{
    // Runs first because a property the base already made, such as the colour, is looked up and
    // reused below.
    EkzNodeAttribute::ConstructProperties(pForceSet);

    static const char* const sTypeLabels[] = {"Point Light", "Infinite Light", "Spot Light", "Area Light",
                                              "Volume Light"};
    static const char* const sDecayLabels[] = {"None", "Linear", "Quadratic", "Cubic"};
    static const char* const sShapeLabels[] = {"Rectangle", "Sphere"};

    // The string is the property's name and the member is bound to it, so renaming the string
    // changes which property the member refers to.
    LightType.StaticInit(this, "LightType", EkzEnumDT, ePoint, pForceSet, gsPlain);
    AddLabels(LightType, sTypeLabels, 5);
    // The property's name differs from the member's: a lookup by name has to use
    // CastLightOnObject.
    CastLight.StaticInit(this, "CastLightOnObject", EkzBoolDT, true, pForceSet, gsPlain);
    DrawVolumetricLight.StaticInit(this, "DrawVolumetricLight", EkzBoolDT, true, pForceSet, gsPlain);
    DrawGroundProjection.StaticInit(this, "DrawGroundProjection", EkzBoolDT, true, pForceSet, gsPlain);
    DrawFrontFacingVolumetricLight.StaticInit(this, "DrawFrontFacingVolumetricLight", EkzBoolDT, false,
                                              pForceSet, gsPlain);
    // Found where the base made it: only the first light turns the class default white.
    Color.StaticInit(this, sColor, EkzColor3DT, EkzDouble3(1.0, 1.0, 1.0), pForceSet, gsAnimatable);
    Intensity.StaticInit(this, "Intensity", EkzDoubleDT, 100.0, pForceSet, gsAnimatable);
    InnerAngle.StaticInit(this, "InnerAngle", EkzDoubleDT, 0.0, pForceSet, gsAnimatable);
    OuterAngle.StaticInit(this, "OuterAngle", EkzDoubleDT, 45.0, pForceSet, gsAnimatable);
    Fog.StaticInit(this, "Fog", EkzDoubleDT, 50.0, pForceSet, gsAnimatable);
    DecayType.StaticInit(this, "DecayType", EkzEnumDT, eNone, pForceSet, gsPlain);
    AddLabels(DecayType, sDecayLabels, 4);
    DecayStart.StaticInit(this, "DecayStart", EkzDoubleDT, 0.0, pForceSet, gsAnimatable);
    FileName.StaticInit(this, "FileName", EkzStringDT, EkzString(""), pForceSet, gsPlain);
    EnableNearAttenuation.StaticInit(this, "EnableNearAttenuation", EkzBoolDT, false, pForceSet, gsPlain);
    // Start and end both default to 0.0, here and for the far pair, so switching attenuation on
    // leaves a zero-length range until the distances are set.
    NearAttenuationStart.StaticInit(this, "NearAttenuationStart", EkzDoubleDT, 0.0, pForceSet, gsAnimatable);
    NearAttenuationEnd.StaticInit(this, "NearAttenuationEnd", EkzDoubleDT, 0.0, pForceSet, gsAnimatable);
    EnableFarAttenuation.StaticInit(this, "EnableFarAttenuation", EkzBoolDT, false, pForceSet, gsPlain);
    FarAttenuationStart.StaticInit(this, "FarAttenuationStart", EkzDoubleDT, 0.0, pForceSet, gsAnimatable);
    FarAttenuationEnd.StaticInit(this, "FarAttenuationEnd", EkzDoubleDT, 0.0, pForceSet, gsAnimatable);
    CastShadows.StaticInit(this, "CastShadows", EkzBoolDT, false, pForceSet, gsPlain);
    ShadowColor.StaticInit(this, "ShadowColor", EkzColor3DT, EkzDouble3(0.0, 0.0, 0.0), pForceSet,
                           gsAnimatable);
    AreaLightShape.StaticInit(this, "AreaLightShape", EkzEnumDT, eRectangle, pForceSet, gsPlain);
    AddLabels(AreaLightShape, sShapeLabels, 2);
    InitBarnDoor(LeftBarnDoor, this, "LeftBarnDoor", pForceSet);
    InitBarnDoor(RightBarnDoor, this, "RightBarnDoor", pForceSet);
    InitBarnDoor(TopBarnDoor, this, "TopBarnDoor", pForceSet);
    InitBarnDoor(BottomBarnDoor, this, "BottomBarnDoor", pForceSet);
    // Animatable, unlike the other boolean switches set up here.
    EnableBarnDoor.StaticInit(this, "EnableBarnDoor", EkzBoolDT, false, pForceSet, gsAnimatable);
}

EkzStringList EkzLight::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Light", 0);
    return lFlags;
}

EkzNodeAttribute::EType EkzLight::GetAttributeType() const
{
    return eLight;
}

void EkzLight::SetShadowTexture(EkzTexture* pTexture)
{
    // Null is ignored and leaves the current texture connected, so this call cannot be used to
    // remove one.
    if (!pTexture)
        return;
    // The new texture is connected before the old ones are dropped, so a refused connection leaves
    // the light as it was. One that is already connected is not connected again.
    if (!RootProperty.IsConnectedSrcObject(pTexture) && !RootProperty.ConnectSrcObject(pTexture))
        return;
    // The getter answers the first texture source, so an earlier one would hide the new one.
    const EkzCriteria lTextures = EkzCriteria::ObjectType(EkzTexture::ClassId);
    // Counts down because a disconnection shifts the later sources. With sources A, B and the new
    // one, it keeps index 2, then drops B and A; counting up, dropping A would move B to index 0,
    // where the loop would miss it.
    for (int i = RootProperty.GetSrcObjectCount(lTextures) - 1; i >= 0; --i)
    {
        EkzObject* lOther = RootProperty.GetSrcObject(lTextures, i);
        if (lOther && lOther != pTexture)
            RootProperty.DisconnectSrcObject(lOther);
    }
}

EkzTexture* EkzLight::GetShadowTexture() const
{
    const EkzCriteria lTextures = EkzCriteria::ObjectType(EkzTexture::ClassId);
    if (RootProperty.GetSrcObjectCount(lTextures) < 1)
        return nullptr;
    // The criteria admit only objects of the texture class, which is what makes the unchecked cast
    // valid.
    return static_cast<EkzTexture*>(RootProperty.GetSrcObject(lTextures, 0));
}
