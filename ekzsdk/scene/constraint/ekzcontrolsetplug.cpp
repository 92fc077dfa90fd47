/*
 * Builds the object form of a control set, which EkzControlSet::FromPlug and ToPlug read and
 * write. ConstructProperties sets up the three fixed properties, and Construct adds a reference
 * property per stored slot and per effector, kept in two arrays. Consumers find the id behind a
 * property through its user tag, not its array position.
 */
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"

#include "ekzsdk/core/ekzmanager.h"

namespace
{
// EkzControlSet subtracts a constant of the same value when it reads the tags, so the two must
// change together.
const int kIdTagBase = 1000;

// Listed in the order of EkzControlSet::EType, since the position of a label is its enum value:
// "FK IK" is 1, eFkIk.
const char* const kControlSetTypeLabels[] = {"Node", "FK IK", "IK Only"};

// Slots a rig never drives: hips translation, props, game-mode parents and the hand floors.
bool IsStoredSlot(int pCharacterNodeId)
{
    // Depends on the numeric order of the character ids: any id between these two bounds gets no
    // property.
    if (pCharacterNodeId >= EkzCharacter::eHipsTranslation &&
        pCharacterNodeId <= EkzCharacter::eGameModeParentRightElbowRoll)
        return false;
    return pCharacterNodeId != EkzCharacter::eLeftHandFloor &&
           pCharacterNodeId != EkzCharacter::eRightHandFloor;
}

// Slot 17 gets tag 1017, so the id can be recovered without parsing the property name.
EkzProperty CreateTaggedReference(EkzObject* pObject, const char* pName, int pId)
{
    EkzProperty lProperty = EkzProperty::Create(pObject, EkzReferenceObjectDT, pName, "", true);
    lProperty.SetUserTag(kIdTagBase + pId);
    return lProperty;
}
} // namespace

EkzClassId EkzControlSetPlug::ClassId;

EkzControlSetPlug::EkzControlSetPlug(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzControlSetPlug::~EkzControlSetPlug() {}

EkzClassId EkzControlSetPlug::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzControlSetPlug::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzControlSetPlug>(pManager, pName, pFrom);
}

EkzControlSetPlug* EkzControlSetPlug::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzControlSetPlug*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzControlSetPlug* EkzControlSetPlug::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzControlSetPlug*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzStringList EkzControlSetPlug::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("ControlSetPlug");
    return lFlags;
}

void EkzControlSetPlug::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    UseAxis.StaticInit(this, "UseAxis", EkzBoolDT, true, pForceSet);
    // The defaults match those of a newly constructed EkzControlSet: no type, use-axis on.
    ControlSetType.StaticInit(this, "ControlSetType", EkzEnumDT, EkzControlSet::eNone, pForceSet);
    Character.StaticInit(this, "Character", EkzReferenceObjectDT, nullptr, pForceSet);
    for (const char* lLabel : kControlSetTypeLabels)
        ControlSetType.AddEnumValue(lLabel);
}

void EkzControlSetPlug::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    // A slot's property is looked for before it is made: the name index finds it among those
    // made so far, where a walk of them all would make the loops quadratic.
    RootProperty.BeginCreateOrFindProperty();
    // The Begin call above must be paired with an End on both ways out, so a failure closes it
    // here and is then passed on.
    try
    {
        for (int i = 0; i < EkzCharacter::eNodeIdCount; ++i)
        {
            EkzString lName;
            if (!IsStoredSlot(i) ||
                !EkzCharacter::GetCharacterNodeNameFromNodeId(static_cast<EkzCharacter::ENodeId>(i), lName))
                continue;
            // Skipped slots leave no gap in the array, so beyond the first skipped one the index
            // no longer equals the slot id.
            mControlSetLinkProperties.PushBack(CreateTaggedReference(this, lName.Buffer(), i));
        }
        for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
        {
            // The loop stays within the effector ids, so the name is not null.
            const char* lName = EkzControlSet::GetEffectorNodeName(static_cast<EkzEffector::ENodeId>(i));
            mEffectorProperties.PushBack(CreateTaggedReference(this, lName, i));
        }
    }
    catch (...)
    {
        RootProperty.EndCreateOrFindProperty();
        throw;
    }
    RootProperty.EndCreateOrFindProperty();
}
