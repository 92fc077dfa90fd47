/*
 * Provides the common base of constraints: three shared properties, neutral answers for the type
 * and source queries, and a weight per source object. A source's weight is not held in a member
 * but in a property of the constraint named after the source. CreateWeightPropertyForSourceObject
 * writes it and GetSourceWeight reads it back, both building the name with GetWeightPropertyName,
 * so the two agree only while that name stays the same.
 */
#include "ekzsdk/scene/constraint/ekzconstraint.h"

#include "ekzsdk/core/ekzmanager.h"

namespace
{
const double kDefaultWeight = 100.0;
} // namespace

EkzClassId EkzConstraint::ClassId;

EkzConstraint::EkzConstraint(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzConstraint::~EkzConstraint() {}

EkzClassId EkzConstraint::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzConstraint::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzConstraint>(pManager, pName, pFrom);
}

EkzConstraint* EkzConstraint::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzConstraint*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzConstraint* EkzConstraint::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzConstraint*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzConstraint::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    Active.StaticInit(this, "Active", EkzBoolDT, true, pForceSet);
    Lock.StaticInit(this, "Lock", EkzBoolDT, false, pForceSet);
    // Of the three, only the weight is given the animatable flag here.
    Weight.StaticInit(this, "Weight", EkzWeightDT, kDefaultWeight, pForceSet, EkzPropertyFlags::eAnimatable);
}

EkzConstraint::EType EkzConstraint::GetConstraintType() const
{
    return eUnknown;
}

EkzObject* EkzConstraint::GetConstrainedObject() const
{
    return nullptr;
}

// Matches GetConstraintSource below, which has no source to give for any index; a subclass that
// overrides one should keep the other in step.
int EkzConstraint::GetConstraintSourceCount() const
{
    return 0;
}

EkzObject* EkzConstraint::GetConstraintSource(int) const
{
    return nullptr;
}

double EkzConstraint::GetSourceWeight(const EkzObject* pObject) const
{
    if (!pObject)
        return kDefaultWeight;
    const EkzString lName = GetWeightPropertyName(pObject);
    EkzProperty lProperty = RootProperty.Find(lName.Buffer(), true);
    if (!lProperty.IsValid())
        return kDefaultWeight;
    // Starts at the default, so a read that writes nothing still yields 100, the same answer as
    // for a null object or a source without a weight property.
    double lWeight = kDefaultWeight;
    lProperty.Get(&lWeight, eEkzDouble);
    return lWeight;
}

// A source named "Hand" gives "Hand.Weight", a null one just ".Weight". The name is the only key,
// so sources with equal names share one weight.
EkzString GetWeightPropertyName(const EkzObject* pObject)
{
    EkzString lName(pObject ? pObject->GetName() : "");
    lName += ".Weight";
    return lName;
}

// Does nothing when either object is null. The weight is passed on as given, with no clamping to 0
// to 100.
void CreateWeightPropertyForSourceObject(EkzObject* pConstraint, const EkzObject* pObject, double pWeight)
{
    if (!pConstraint || !pObject)
        return;
    const EkzString lName = GetWeightPropertyName(pObject);
    EkzProperty lProperty = EkzProperty::Create(pConstraint, EkzDoubleDT, lName.Buffer(), "", true);
    lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
    if (lProperty.IsValid())
        lProperty.Set(&pWeight, eEkzDouble, true);
}
