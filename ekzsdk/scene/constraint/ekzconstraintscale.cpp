/*
 * Stores a scale constraint: one constrained object, a list of weighted sources, a switch per axis
 * and a scaling value. The connections are held by the reference properties and the weights by
 * separate properties on the constraint, so adding a source touches both.
 */
#include "ekzsdk/scene/constraint/ekzconstraintscale.h"

#include "ekzsdk/scene/constraint/internal/ekzconstraintkinds.h"

EkzClassId EkzConstraintScale::ClassId;

EkzConstraintScale::EkzConstraintScale(EkzManager& pManager, const char* pName) : EkzConstraint(pManager, pName) {}

EkzConstraintScale::~EkzConstraintScale() {}

EkzClassId EkzConstraintScale::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintScale::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintScale>(pManager, pName, pFrom);
}

EkzConstraintScale* EkzConstraintScale::Create(EkzManager* pManager, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintScale>(pManager, pName);
}

EkzConstraintScale* EkzConstraintScale::Create(EkzObject* pContainer, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintScale>(pContainer, pName);
}

void EkzConstraintScale::ConstructProperties(bool pForceSet)
{
    EkzConstraint::ConstructProperties(pForceSet);
    // ConstrainedObject and ConstraintSources have the same type, so swapping them would still
    // compile but would set each up as the other.
    EkzConstraintKinds::ConstructAxisProperties(this, ConstrainedObject, ConstraintSources,
                                                {&AffectX, &AffectY, &AffectZ}, Scaling, "Scaling", pForceSet);
}

EkzConstraint::EType EkzConstraintScale::GetConstraintType() const
{
    return eScale;
}

EkzObject* EkzConstraintScale::GetConstrainedObject() const
{
    return EkzConstraintKinds::ReadReference(ConstrainedObject);
}

int EkzConstraintScale::GetConstraintSourceCount() const
{
    return ConstraintSources.GetSrcObjectCount();
}

EkzObject* EkzConstraintScale::GetConstraintSource(int pIndex) const
{
    return EkzConstraintKinds::SourceAt(ConstraintSources, pIndex);
}

void EkzConstraintScale::SetConstrainedObject(EkzObject* pObject)
{
    // Set replaces the earlier object, unlike ConnectSrcObject below, which adds to the list.
    ConstrainedObject.Set(pObject);
}

void EkzConstraintScale::AddConstraintSource(EkzObject* pObject, double pWeight)
{
    if (!pObject)
        return;
    // A source is listed once, however often it is added.
    if (!ConstraintSources.IsConnectedSrcObject(pObject))
        ConstraintSources.ConnectSrcObject(pObject);
    // The weight is found through the source's name, so two sources with the same name share one
    // weight, and the later call sets it for both.
    CreateWeightPropertyForSourceObject(this, pObject, pWeight);
}
