/*
 * Stores a rotation constraint: one constrained object, a list of weighted sources, a switch per
 * axis and a rotation value. ConstructProperties must have set up the reference properties before
 * the setters and getters connect objects to them or read them. Nothing here computes a rotation;
 * the methods only keep connections and values.
 */
#include "ekzsdk/scene/constraint/ekzconstraintrotation.h"

#include "ekzsdk/scene/constraint/internal/ekzconstraintkinds.h"

EkzClassId EkzConstraintRotation::ClassId;

EkzConstraintRotation::EkzConstraintRotation(EkzManager& pManager, const char* pName) : EkzConstraint(pManager, pName) {}

EkzConstraintRotation::~EkzConstraintRotation() {}

EkzClassId EkzConstraintRotation::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintRotation::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintRotation>(pManager, pName, pFrom);
}

EkzConstraintRotation* EkzConstraintRotation::Create(EkzManager* pManager, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintRotation>(pManager, pName);
}

EkzConstraintRotation* EkzConstraintRotation::Create(EkzObject* pContainer, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintRotation>(pContainer, pName);
}

void EkzConstraintRotation::ConstructProperties(bool pForceSet)
{
    EkzConstraint::ConstructProperties(pForceSet);
    // The member and the string must name the same value: Rotation is the property that becomes
    // known as "Rotation".
    EkzConstraintKinds::ConstructAxisProperties(this, ConstrainedObject, ConstraintSources,
                                                {&AffectX, &AffectY, &AffectZ}, Rotation, "Rotation", pForceSet);
}

EkzConstraint::EType EkzConstraintRotation::GetConstraintType() const
{
    return eRotation;
}

EkzObject* EkzConstraintRotation::GetConstrainedObject() const
{
    return EkzConstraintKinds::ReadReference(ConstrainedObject);
}

int EkzConstraintRotation::GetConstraintSourceCount() const
{
    return ConstraintSources.GetSrcObjectCount();
}

EkzObject* EkzConstraintRotation::GetConstraintSource(int pIndex) const
{
    // The index runs over the connections of ConstraintSources, from 0 to
    // GetConstraintSourceCount() - 1; SourceAt gives null for others.
    return EkzConstraintKinds::SourceAt(ConstraintSources, pIndex);
}

void EkzConstraintRotation::SetConstrainedObject(EkzObject* pObject)
{
    ConstrainedObject.Set(pObject);
}

void EkzConstraintRotation::AddConstraintSource(EkzObject* pObject, double pWeight)
{
    if (!pObject)
        return;
    // A source is listed once, however often it is added.
    if (!ConstraintSources.IsConnectedSrcObject(pObject))
        ConstraintSources.ConnectSrcObject(pObject);
    // Reached for new and known sources alike, so the last weight given wins: 100 followed by 25
    // leaves 25.
    CreateWeightPropertyForSourceObject(this, pObject, pWeight);
}
