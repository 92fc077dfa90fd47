/*
 * Stores a parent constraint as two reference properties, a set of axis switches, and for each
 * source a weight, a translation offset and a rotation offset. The offsets are properties of the
 * constraint whose names are built from the source's name, so each read or write rebuilds the name
 * and searches for it. AddConstraintSource has to come before the offset setters, because only it
 * creates the offset properties. The small helpers at the top do the naming, searching and
 * conversion for both kinds of offset.
 */
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"

#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/constraint/internal/ekzconstraintkinds.h"

namespace
{
// Creation and lookup share these two suffixes, so an offset is found only while both use the same
// text. For a source named "Hand" the properties are "Hand.Offset T" and "Hand.Offset R".
const char* const kTranslationSuffix = ".Offset T";
const char* const kRotationSuffix = ".Offset R";

EkzString OffsetName(const EkzObject* pObject, const char* pSuffix)
{
    // A null object would give the bare suffix as the name; FindOffset and AddConstraintSource
    // turn null away before they get here.
    EkzString lName(pObject ? pObject->GetName() : "");
    lName += pSuffix;
    return lName;
}

EkzProperty FindOffset(const EkzObject& pConstraint, const EkzObject* pObject, const char* pSuffix)
{
    // An invalid property stands for "no such offset"; SetOffset and GetOffset both test for it,
    // so their callers need no null check.
    if (!pObject)
        return EkzProperty();
    return pConstraint.RootProperty.Find(OffsetName(pObject, pSuffix).Buffer(), true);
}

void SetOffset(EkzProperty pProperty, const EkzVector4& pOffset)
{
    if (!pProperty.IsValid())
        return;
    // The fourth component is dropped: (1, 2, 3, 9) is stored as (1, 2, 3) and read back as (1, 2,
    // 3, 1).
    const EkzDouble3 lValue(pOffset[0], pOffset[1], pOffset[2]);
    pProperty.Set(&lValue, eEkzDouble3, true);
}

EkzVector4 GetOffset(const EkzProperty& pProperty)
{
    // Starting from zeros gives the result for an invalid property, which skips the read below.
    EkzDouble3 lValue(0.0, 0.0, 0.0);
    if (pProperty.IsValid())
        pProperty.Get(&lValue, eEkzDouble3);
    return EkzVector4(lValue[0], lValue[1], lValue[2], 1.0);
}

// Rotation offsets get the same EkzTranslationDT type as translation offsets, so only the name's
// suffix tells the two apart.
void CreateOffset(EkzObject* pConstraint, const EkzObject* pObject, const char* pSuffix)
{
    EkzProperty lProperty =
        EkzProperty::Create(pConstraint, EkzTranslationDT, OffsetName(pObject, pSuffix).Buffer(), "", true);
    lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
}
} // namespace

EkzClassId EkzConstraintParent::ClassId;

EkzConstraintParent::EkzConstraintParent(EkzManager& pManager, const char* pName) : EkzConstraint(pManager, pName) {}

EkzConstraintParent::~EkzConstraintParent() {}

EkzClassId EkzConstraintParent::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintParent::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintParent>(pManager, pName, pFrom);
}

EkzConstraintParent* EkzConstraintParent::Create(EkzManager* pManager, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintParent>(pManager, pName);
}

EkzConstraintParent* EkzConstraintParent::Create(EkzObject* pContainer, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintParent>(pContainer, pName);
}

void EkzConstraintParent::ConstructProperties(bool pForceSet)
{
    EkzConstraint::ConstructProperties(pForceSet);
    // This name and the next differ from the "Constrained Object" used by the aim constraint, so
    // code that finds properties by name must know the constraint's kind.
    ConstrainedObject.StaticInit(this, "Constrained object (Child)", EkzReferenceObjectDT, nullptr, pForceSet);
    ConstraintSources.StaticInit(this, "Source (Parent)", EkzReferenceObjectDT, nullptr, pForceSet);
    AffectTranslationX.StaticInit(this, "AffectTranslationX", EkzBoolDT, true, pForceSet);
    AffectTranslationY.StaticInit(this, "AffectTranslationY", EkzBoolDT, true, pForceSet);
    AffectTranslationZ.StaticInit(this, "AffectTranslationZ", EkzBoolDT, true, pForceSet);
    AffectRotationX.StaticInit(this, "AffectRotationX", EkzBoolDT, true, pForceSet);
    AffectRotationY.StaticInit(this, "AffectRotationY", EkzBoolDT, true, pForceSet);
    AffectRotationZ.StaticInit(this, "AffectRotationZ", EkzBoolDT, true, pForceSet);
    // Scaling is off by default while translation and rotation are on, so a new constraint affects
    // six of the nine channels.
    AffectScalingX.StaticInit(this, "AffectScalingX", EkzBoolDT, false, pForceSet);
    AffectScalingY.StaticInit(this, "AffectScalingY", EkzBoolDT, false, pForceSet);
    AffectScalingZ.StaticInit(this, "AffectScalingZ", EkzBoolDT, false, pForceSet);
}

EkzConstraint::EType EkzConstraintParent::GetConstraintType() const
{
    return eParent;
}

EkzObject* EkzConstraintParent::GetConstrainedObject() const
{
    return EkzConstraintKinds::ReadReference(ConstrainedObject);
}

int EkzConstraintParent::GetConstraintSourceCount() const
{
    return ConstraintSources.GetSrcObjectCount();
}

EkzObject* EkzConstraintParent::GetConstraintSource(int pIndex) const
{
    return EkzConstraintKinds::SourceAt(ConstraintSources, pIndex);
}

void EkzConstraintParent::SetConstrainedObject(EkzObject* pObject)
{
    ConstrainedObject.Set(pObject);
}

void EkzConstraintParent::AddConstraintSource(EkzObject* pObject, double pWeight)
{
    if (!pObject)
        return;
    // A source is listed once, however often it is added.
    if (!ConstraintSources.IsConnectedSrcObject(pObject))
        ConstraintSources.ConnectSrcObject(pObject);
    // The weight and the offsets are handled even when the source was already connected. Calling
    // this just to change a weight therefore also clears the offsets: after an offset of (5, 0,
    // 0), adding the source again with 50 leaves a weight of 50 and an offset of (0, 0, 0).
    CreateWeightPropertyForSourceObject(this, pObject, pWeight);
    CreateOffset(this, pObject, kTranslationSuffix);
    CreateOffset(this, pObject, kRotationSuffix);
    const EkzVector4 lZero(0.0, 0.0, 0.0, 1.0);
    // Must follow the CreateOffset calls, because the setters find the property by name and do
    // nothing when it is absent.
    SetTranslationOffset(pObject, lZero);
    // SetRotationOffset is virtual, so a derived class's override also runs each time a source is
    // added.
    SetRotationOffset(pObject, lZero);
}

EkzProperty EkzConstraintParent::GetTranslationOffsetProperty(const EkzObject* pObject) const
{
    return FindOffset(*this, pObject, kTranslationSuffix);
}

EkzProperty EkzConstraintParent::GetRotationOffsetProperty(const EkzObject* pObject) const
{
    return FindOffset(*this, pObject, kRotationSuffix);
}

void EkzConstraintParent::SetTranslationOffset(const EkzObject* pObject, const EkzVector4& pOffset)
{
    SetOffset(GetTranslationOffsetProperty(pObject), pOffset);
}

void EkzConstraintParent::SetRotationOffset(const EkzObject* pObject, const EkzVector4& pOffset)
{
    SetOffset(GetRotationOffsetProperty(pObject), pOffset);
}

EkzVector4 EkzConstraintParent::GetTranslationOffset(const EkzObject* pObject) const
{
    return GetOffset(GetTranslationOffsetProperty(pObject));
}

EkzVector4 EkzConstraintParent::GetRotationOffset(const EkzObject* pObject) const
{
    return GetOffset(GetRotationOffsetProperty(pObject));
}
