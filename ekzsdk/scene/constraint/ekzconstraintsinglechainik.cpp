/*
 * Stores a single-chain IK constraint: its two joints, its effector, its pole vector settings and
 * a twist. The joints and the effector are single references, replaced by their setters, while the
 * pole vector objects form a weighted list that grows through AddPoleVectorObject. The methods
 * only record and return this setup; no chain is solved here.
 */
#include "ekzsdk/scene/constraint/ekzconstraintsinglechainik.h"

#include "ekzsdk/scene/constraint/internal/ekzconstraintkinds.h"

EkzClassId EkzConstraintSingleChainIK::ClassId;

EkzConstraintSingleChainIK::EkzConstraintSingleChainIK(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName)
{
}

EkzConstraintSingleChainIK::~EkzConstraintSingleChainIK() {}

EkzClassId EkzConstraintSingleChainIK::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraintSingleChainIK::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraintSingleChainIK>(pManager, pName, pFrom);
}

EkzConstraintSingleChainIK* EkzConstraintSingleChainIK::Create(EkzManager* pManager, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintSingleChainIK>(pManager, pName);
}

EkzConstraintSingleChainIK* EkzConstraintSingleChainIK::Create(EkzObject* pContainer, const char* pName)
{
    return EkzConstraintKinds::Create<EkzConstraintSingleChainIK>(pContainer, pName);
}

void EkzConstraintSingleChainIK::ConstructProperties(bool pForceSet)
{
    EkzConstraint::ConstructProperties(pForceSet);
    // The first three references are written with Set and hold one object each; "Pole Vector
    // Object" is filled by connecting and can hold several, despite its singular name.
    FirstJointObject.StaticInit(this, "First Joint", EkzReferenceObjectDT, nullptr, pForceSet);
    EndJointObject.StaticInit(this, "End Joint", EkzReferenceObjectDT, nullptr, pForceSet);
    EffectorObject.StaticInit(this, "Effector", EkzReferenceObjectDT, nullptr, pForceSet);
    PoleVectorObjects.StaticInit(this, "Pole Vector Object", EkzReferenceObjectDT, nullptr, pForceSet);
    SolverType.StaticInit(this, "SolverType", EkzEnumDT, eRotatePlane, pForceSet);
    // By default the pole vector type is eVector, and the vector itself, set below, is the Y axis
    // (0, 1, 0).
    PoleVectorType.StaticInit(this, "PoleVectorType", EkzEnumDT, eVector, pForceSet);
    EvaluateTSAnim.StaticInit(this, "EvaluateTSAnim", EkzEnumDT, eNeverTS, pForceSet);
    // Of the properties set up here, only this one and Twist are given the animatable flag.
    PoleVector.StaticInit(this, "PoleVector", EkzDouble3DT, EkzDouble3(0.0, 1.0, 0.0), pForceSet,
                          EkzPropertyFlags::eAnimatable);
    Twist.StaticInit(this, "Twist", EkzDoubleDT, 0.0, pForceSet, EkzPropertyFlags::eAnimatable);
}

EkzConstraint::EType EkzConstraintSingleChainIK::GetConstraintType() const
{
    return eSingleChainIK;
}

void EkzConstraintSingleChainIK::AddPoleVectorObject(EkzObject* pObject, double pWeight)
{
    if (!pObject)
        return;
    // A source is listed once, however often it is added.
    if (!PoleVectorObjects.IsConnectedSrcObject(pObject))
        PoleVectorObjects.ConnectSrcObject(pObject);
    // Also runs for an object already in the list, so calling again is the way to change its
    // weight without listing it twice.
    CreateWeightPropertyForSourceObject(this, pObject, pWeight);
}

int EkzConstraintSingleChainIK::GetConstraintPoleVectorCount() const
{
    return PoleVectorObjects.GetSrcObjectCount();
}

EkzObject* EkzConstraintSingleChainIK::GetPoleVectorObject(int pIndex) const
{
    // Valid indices run from 0 to GetConstraintPoleVectorCount() - 1; others give null.
    return EkzConstraintKinds::SourceAt(PoleVectorObjects, pIndex);
}

double EkzConstraintSingleChainIK::GetPoleVectorObjectWeight(const EkzObject* pObject) const
{
    // Looks only for a weight property under the object's name and does not check the pole vector
    // list. An object added with 30 reads as 30; if it is then renamed, its weight is no longer
    // found and the result is 100.
    return GetSourceWeight(pObject);
}

void EkzConstraintSingleChainIK::SetFirstJointObject(EkzObject* pObject)
{
    FirstJointObject.Set(pObject);
}

EkzObject* EkzConstraintSingleChainIK::GetFirstJointObject() const
{
    // Reads the connection made by SetFirstJointObject, so the result follows the property even
    // when it was connected some other way.
    return EkzConstraintKinds::ReadReference(FirstJointObject);
}

void EkzConstraintSingleChainIK::SetEndJointObject(EkzObject* pObject)
{
    EndJointObject.Set(pObject);
}

EkzObject* EkzConstraintSingleChainIK::GetEndJointObject() const
{
    return EkzConstraintKinds::ReadReference(EndJointObject);
}

void EkzConstraintSingleChainIK::SetEffectorObject(EkzObject* pObject)
{
    EffectorObject.Set(pObject);
}

EkzObject* EkzConstraintSingleChainIK::GetEffectorObject() const
{
    return EkzConstraintKinds::ReadReference(EffectorObject);
}
