/*
 * Switches a marker between types and looks after the extra properties that some types carry.
 * SetType destroys the old type's properties by name, makes the new type's from small tables and
 * records the type last. The default getters and setters for those properties go through GetTyped
 * and SetTyped, which compare mType first and then look the property up by name under
 * RootProperty, so no handle is kept between calls. ConstructProperties sets up the fixed
 * properties and starts the marker as standard.
 */
#include "ekzsdk/scene/geometry/ekzmarker.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzMarker::ClassId;

namespace
{
// Index i is the label of ELook value i, so the order must follow the enum: "Sphere" at 3 is
// eSphere, "Stick" at 9 is eStick.
const char* const kLookLabels[] = {"Cube", "Hard Cross", "Light Cross", "Sphere", "Capsule",
                                   "Box",  "Bone",       "Circle",      "Square", "Stick"};
const char* const kOcclusion = "Occlusion";
const char* const kIKReachTranslation = "IK Reach Translation";
const char* const kIKReachRotation = "IK Reach Rotation";
const char* const kIKPull = "IK Pull";
const char* const kIKPullHips = "IK Pull Hips";

// The properties a marker type carries, in the order they are made and destroyed.
struct TypedProperty
{
    const char* mName;
    // Held by address, so building the tables reads no data type object; MakeAll dereferences it
    // when a property is made.
    const EkzDataType* mDataType;
};
const TypedProperty kOpticalProperties[] = {{kOcclusion, &EkzOcclusionDT}};
const TypedProperty kIKProperties[] = {{kIKReachTranslation, &EkzIKReachTranslationDT},
                                       {kIKReachRotation, &EkzIKReachRotationDT},
                                       {kIKPull, &EkzDoubleDT},
                                       {kIKPullHips, &EkzDoubleDT}};

template <size_t N> void DestroyAll(EkzObject& pObject, const TypedProperty (&pProperties)[N])
{
    for (const TypedProperty& lEntry : pProperties)
    {
        // A marker can be of a type without holding its properties, for instance after Copy, so a
        // missing one is skipped.
        EkzProperty lProperty = pObject.RootProperty.Find(lEntry.mName);
        if (lProperty.IsValid())
            lProperty.Destroy();
    }
}

template <size_t N> void MakeAll(EkzObject& pObject, const TypedProperty (&pProperties)[N])
{
    for (const TypedProperty& lEntry : pProperties)
    {
        // A property already there is kept with its value; only a newly made one is set to 0.
        if (pObject.RootProperty.Find(lEntry.mName).IsValid())
            continue;
        EkzProperty lProperty = EkzProperty::Create(&pObject, *lEntry.mDataType, lEntry.mName, "", true);
        lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
        const double lZero = 0.0;
        lProperty.Set(&lZero, eEkzDouble);
    }
}
} // namespace

EkzMarker::EkzMarker(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName), mType(eStandard)
{
}

EkzClassId EkzMarker::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzMarker::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzMarker>(pManager, pName, pFrom);
}

EkzMarker* EkzMarker::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzMarker*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzMarker* EkzMarker::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzMarker*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzMarker::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);
    const bool F = pForceSet;
    Look.StaticInit(this, "Look", EkzEnumDT, eCube, F);
    DrawLink.StaticInit(this, "DrawLink", EkzBoolDT, true, F);
    Size.StaticInit(this, "Size", EkzDoubleDT, 100.0, F);
    ShowLabel.StaticInit(this, "ShowLabel", EkzBoolDT, false, F);
    IKPivot.StaticInit(this, "IKPivot", EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), F);
    // The labels are added after Look is initialised, in array order, which gives each its enum
    // value.
    for (const char* lLabel : kLookLabels)
        Look.AddEnumValue(lLabel);
    // Color is inherited, so the base must have constructed its properties before this default is
    // set.
    Color.Set(EkzDouble3(1.0, 0.0, 0.0));
    mType = eStandard;
}

EkzStringList EkzMarker::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Marker", 0);
    return lFlags;
}

EkzNodeAttribute::EType EkzMarker::GetAttributeType() const
{
    return eMarker;
}

const char* EkzMarker::GetTypeName() const
{
    switch (mType)
    {
    case eOptical:
        // The names are string literals: callers neither free them nor lose them when the marker
        // changes type.
        return "OpticalMarker";
    case eEffectorFK:
        return "FKEffector";
    case eEffectorIK:
        return "IKEffector";
    default:
        return "Marker";
    }
}

EkzObject& EkzMarker::Copy(const EkzObject& pObject)
{
    if (Copyable(pObject))
    {
        EkzNodeAttribute::Copy(pObject);
        // Assigned directly, not through SetType: a marker that becomes optical here without an
        // "Occlusion" property reads an occlusion of 0 and ignores SetDefaultOcclusion.
        mType = static_cast<const EkzMarker&>(pObject).mType;
    }
    return *this;
}

void EkzMarker::Reset()
{
    ResetProperties();
    // Done after the general reset so that red is what remains, as after construction.
    Color.Set(EkzDouble3(1.0, 0.0, 0.0));
    mType = eStandard;
}

void EkzMarker::SetType(EType pType)
{
    // Setting the current type again leaves its properties and their values alone.
    if (pType == mType)
        return;
    // mType still names the type being left. An IK effector with a pull of 0.5 that goes to FK and
    // back loses the property here, and its pull is then 0.
    if (mType == eOptical)
        DestroyAll(*this, kOpticalProperties);
    else if (mType == eEffectorIK)
        DestroyAll(*this, kIKProperties);
    if (pType == eOptical)
        MakeAll(*this, kOpticalProperties);
    else if (pType == eEffectorIK)
        MakeAll(*this, kIKProperties);
    mType = pType;
}

double EkzMarker::GetTyped(EType pType, const char* pName) const
{
    double lValue = 0.0;
    // The type is tested before the lookup because a property can outlast its type: after Reset,
    // "Occlusion" may still exist, yet the default getter gives 0 while GetOcclusion finds it.
    if (mType != pType)
        return lValue;
    const EkzProperty lProperty = RootProperty.Find(pName);
    if (lProperty.IsValid())
        lProperty.Get(&lValue, eEkzDouble);
    return lValue;
}

void EkzMarker::SetTyped(EType pType, const char* pName, double pValue)
{
    if (mType != pType)
        return;
    // The lookup never makes a property, so a value for an absent one is dropped.
    EkzProperty lProperty = RootProperty.Find(pName);
    if (lProperty.IsValid())
        lProperty.Set(&pValue, eEkzDouble);
}

double EkzMarker::GetDefaultOcclusion() const
{
    return GetTyped(eOptical, kOcclusion);
}

void EkzMarker::SetDefaultOcclusion(double pOcclusion)
{
    SetTyped(eOptical, kOcclusion, pOcclusion);
}

double EkzMarker::GetDefaultIKReachTranslation() const
{
    return GetTyped(eEffectorIK, kIKReachTranslation);
}

void EkzMarker::SetDefaultIKReachTranslation(double pIKReachTranslation)
{
    SetTyped(eEffectorIK, kIKReachTranslation, pIKReachTranslation);
}

double EkzMarker::GetDefaultIKReachRotation() const
{
    return GetTyped(eEffectorIK, kIKReachRotation);
}

void EkzMarker::SetDefaultIKReachRotation(double pIKReachRotation)
{
    SetTyped(eEffectorIK, kIKReachRotation, pIKReachRotation);
}

double EkzMarker::GetDefaultIKPull() const
{
    return GetTyped(eEffectorIK, kIKPull);
}

void EkzMarker::SetDefaultIKPull(double pIKPull)
{
    SetTyped(eEffectorIK, kIKPull, pIKPull);
}

double EkzMarker::GetDefaultIKPullHips() const
{
    return GetTyped(eEffectorIK, kIKPullHips);
}

void EkzMarker::SetDefaultIKPullHips(double pIKPullHips)
{
    SetTyped(eEffectorIK, kIKPullHips, pIKPullHips);
}

void EkzMarker::GetDefaultColor(EkzColor& pColor) const
{
    const EkzDouble3 lColor = Color.Get();
    // Color holds three components, so the alpha has to be supplied here.
    pColor.Set(lColor[0], lColor[1], lColor[2], 1.0);
}

void EkzMarker::SetDefaultColor(EkzColor& pColor)
{
    Color.Set(EkzDouble3(pColor.mRed, pColor.mGreen, pColor.mBlue));
}

EkzProperty EkzMarker::GetOcclusion() const
{
    return RootProperty.Find(kOcclusion);
}

EkzProperty EkzMarker::GetIKReachTranslation() const
{
    return RootProperty.Find(kIKReachTranslation);
}

EkzProperty EkzMarker::GetIKReachRotation() const
{
    return RootProperty.Find(kIKReachRotation);
}

EkzProperty EkzMarker::GetIKPull() const
{
    return RootProperty.Find(kIKPull);
}

EkzProperty EkzMarker::GetIKPullHips() const
{
    return RootProperty.Find(kIKPullHips);
}
