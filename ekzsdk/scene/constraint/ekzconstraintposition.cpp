/*
 * Stores a position constraint: one constrained object, a list of weighted sources, a switch per
 * axis and a translation value. The property setup is shared with the rotation and scale
 * constraints through EkzConstraintKinds, while connecting and disconnecting sources is done here.
 */
#include "ekzsdk/scene/constraint/ekzconstraintposition.h"

#include "ekzsdk/scene/constraint/internal/ekzconstraintkinds.h"

EkzClassId EkzConstraintPosition::ClassId;

EkzConstraintPosition::EkzConstraintPosition(EkzManager& pManager, const char* pName) : EkzConstraint(pManager, pName) {}

EkzConstraintPosition::~EkzConstraintPosition() {}

EkzClassId EkzConstraintPosition::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintPosition::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintPosition>(pManager, pName, pFrom);
}

EkzConstraintPosition* EkzConstraintPosition::Create(EkzManager* pManager, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintPosition>(pManager, pName);
}

EkzConstraintPosition* EkzConstraintPosition::Create(EkzObject* pContainer, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintPosition>(pContainer, pName);
}

void EkzConstraintPosition::ConstructProperties(bool pForceSet)
{
    EkzConstraint::ConstructProperties(pForceSet);
    // The position, rotation and scale constraints all set up their properties through this
    // helper, so a change to it reaches all three. The switches are passed in X, Y, Z order.
    EkzConstraintKinds::ConstructAxisProperties(this, ConstrainedObject, ConstraintSources,
                                                {&AffectX, &AffectY, &AffectZ}, Translation, "Translation", pForceSet);
}

EkzConstraint::EType EkzConstraintPosition::GetConstraintType() const
{
    return ePosition;
}

EkzObject* EkzConstraintPosition::GetConstrainedObject() const
{
    return EkzConstraintKinds::ReadReference(ConstrainedObject);
}

int EkzConstraintPosition::GetConstraintSourceCount() const
{
    return ConstraintSources.GetSrcObjectCount();
}

EkzObject* EkzConstraintPosition::GetConstraintSource(int pIndex) const
{
    return EkzConstraintKinds::SourceAt(ConstraintSources, pIndex);
}

void EkzConstraintPosition::SetConstrainedObject(EkzObject* pObject)
{
    ConstrainedObject.Set(pObject);
}

void EkzConstraintPosition::AddConstraintSource(EkzObject* pObject, double pWeight)
{
    if (!pObject)
        return;
    // A source is listed once, however often it is added.
    if (!ConstraintSources.IsConnectedSrcObject(pObject))
        ConstraintSources.ConnectSrcObject(pObject);
    // Outside the connection test on purpose of the weight: a repeated call makes no second
    // connection but still stores the new pWeight.
    CreateWeightPropertyForSourceObject(this, pObject, pWeight);
}

// Undoes only the connection made by AddConstraintSource. The weight property stays on the
// constraint, and adding the source again sets it anew.
bool EkzConstraintPosition::RemoveConstraintSource(EkzObject* pObject)
{
    if (!pObject)
        return false;
    ConstraintSources.DisconnectSrcObject(pObject);
    // True means that an object was given; whether it was connected beforehand does not change the
    // result.
    return true;
}
