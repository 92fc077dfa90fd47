/*
 * Builds an aim constraint out of named properties and the object connections made to them.
 * ConstructProperties gives each property its name, type and default; the setters then connect
 * objects to the reference properties, and the getters read those connections back, so the class
 * keeps no object pointers of its own. A source's weight lives apart from its connection, in a
 * separate property on the constraint, and AddConstraintSource keeps the two together.
 */
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"

#include "ekzsdk/scene/constraint/internal/ekzconstraintkinds.h"

EkzClassId EkzConstraintAim::ClassId;

EkzConstraintAim::EkzConstraintAim(EkzManager& pManager, const char* pName) : EkzConstraint(pManager, pName) {}

EkzConstraintAim::~EkzConstraintAim() {}

EkzClassId EkzConstraintAim::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintAim::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintAim>(pManager, pName, pFrom);
}

EkzConstraintAim* EkzConstraintAim::Create(EkzManager* pManager, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintAim>(pManager, pName);
}

EkzConstraintAim* EkzConstraintAim::Create(EkzObject* pContainer, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintAim>(pContainer, pName);
}

// The base's step runs first, so the shared constraint properties are set up before the aim
// properties. pForceSet goes on unchanged to the base and to each StaticInit.
void EkzConstraintAim::ConstructProperties(bool pForceSet)
{
    // Passed only for the four vectors below; the references, the switches and WorldUpType are
    // initialised without it.
    const EkzPropertyFlags::EFlags lAnim = EkzPropertyFlags::eAnimatable;
    EkzConstraint::ConstructProperties(pForceSet);
    ConstrainedObject.StaticInit(this, "Constrained Object", EkzReferenceObjectDT, nullptr, pForceSet);
    // The member is plural because it takes several sources, but the property's name is singular,
    // and a lookup by name needs the singular form.
    AimAtObjects.StaticInit(this, "Aim At Object", EkzReferenceObjectDT, nullptr, pForceSet);
    WorldUpObject.StaticInit(this, "World Up Object", EkzReferenceObjectDT, nullptr, pForceSet);
    // The default is eAimAtNone, which is 4, not the enumeration's zero value eAimAtSceneUp.
    WorldUpType.StaticInit(this, "WorldUpType", EkzEnumDT, eAimAtNone, pForceSet);
    RotationOffset.StaticInit(this, "RotationOffset", EkzDouble3DT, EkzDouble3(0.0, 0.0, 0.0), pForceSet, lAnim);
    WorldUpVector.StaticInit(this, "WorldUpVector", EkzDouble3DT, EkzDouble3(0.0, 1.0, 0.0), pForceSet, lAnim);
    UpVector.StaticInit(this, "UpVector", EkzDouble3DT, EkzDouble3(0.0, 1.0, 0.0), pForceSet, lAnim);
    // The default aim axis X is perpendicular to the default up axis Y set above.
    AimVector.StaticInit(this, "AimVector", EkzDouble3DT, EkzDouble3(1.0, 0.0, 0.0), pForceSet, lAnim);
    AffectX.StaticInit(this, "AffectX", EkzBoolDT, true, pForceSet);
    AffectY.StaticInit(this, "AffectY", EkzBoolDT, true, pForceSet);
    AffectZ.StaticInit(this, "AffectZ", EkzBoolDT, true, pForceSet);
}

EkzConstraint::EType EkzConstraintAim::GetConstraintType() const
{
    return eAim;
}

EkzObject* EkzConstraintAim::GetConstrainedObject() const
{
    return EkzConstraintKinds::ReadReference(ConstrainedObject);
}

int EkzConstraintAim::GetConstraintSourceCount() const
{
    return AimAtObjects.GetSrcObjectCount();
}

EkzObject* EkzConstraintAim::GetConstraintSource(int pIndex) const
{
    return EkzConstraintKinds::SourceAt(AimAtObjects, pIndex);
}

void EkzConstraintAim::SetConstrainedObject(EkzObject* pObject)
{
    ConstrainedObject.Set(pObject);
}

void EkzConstraintAim::AddConstraintSource(EkzObject* pObject, double pWeight)
{
    if (!pObject)
        return;
    // A source is listed once, however often it is added.
    if (!AimAtObjects.IsConnectedSrcObject(pObject))
        AimAtObjects.ConnectSrcObject(pObject);
    // Also runs for a source that is already connected, so adding it again changes its weight:
    // adding it with 100 and then with 40 leaves one connection and a weight of 40.
    CreateWeightPropertyForSourceObject(this, pObject, pWeight);
}

void EkzConstraintAim::SetWorldUpObject(EkzObject* pObject)
{
    WorldUpObject.Set(pObject);
}

EkzObject* EkzConstraintAim::GetWorldUpObject() const
{
    return EkzConstraintKinds::ReadReference(WorldUpObject);
}
