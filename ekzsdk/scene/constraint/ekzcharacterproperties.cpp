// The character's solver properties, created from one table.
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"

namespace
{
const EkzPropertyFlags::EFlags kNone = EkzPropertyFlags::eNone;
const EkzPropertyFlags::EFlags kAnim = EkzPropertyFlags::eAnimatable;
const EkzPropertyFlags::EFlags kHidden = EkzPropertyFlags::eHidden;
const EkzPropertyFlags::EFlags kNotSavable = EkzPropertyFlags::eNotSavable;

enum EValueKind
{
    eKindInt,
    eKindBool,
    eKindDouble,
    eKindDouble3,
    eKindEnum
};

struct SolverProperty
{
    EValueKind mKind;
    const char* mName;
    double mDefault;
    EkzPropertyFlags::EFlags mFlags;
    int mLabels;
};

#define EKZ_CHARACTER_PROPERTY(pKind, pName, pDefault, pFlags, pLabels)                                     \
    {eKind##pKind, pName, static_cast<double>(pDefault), pFlags, pLabels},
const SolverProperty kSolverProperties[] = {
#include "ekzsdk/scene/constraint/internal/ekzcharacterproperties.inc"
};
#undef EKZ_CHARACTER_PROPERTY

// The display labels of the ten enumerations, in value order.
const char* const kOffAutoUser[] = {"Off", "Auto", "User", nullptr};
const char* const kAutoUser[] = {"Auto", "User", nullptr};
const char* const kPosture[] = {"Biped", "Quadruped", nullptr};
const char* const kFloorPivot[] = {"Auto", "Ankle", "Toes", nullptr};
const char* const kRollExtraction[] = {"Relative", "Absolute", nullptr};
const char* const kHipsTranslation[] = {"World Rigid", "Body Rigid", nullptr};
const char* const kFootContact[] = {"Normal", "Ankle", "ToeBase", "Hoof", nullptr};
const char* const kHandContact[] = {"Normal", "Wrist", "FingerBase", "Hoof", nullptr};
const char* const kFingerContact[] = {"Sticky", "Spread", "Sticky & Spread", nullptr};
const char* const kContactBehaviour[] = {"Never Sync", "Sync On Key", "Always Sync", nullptr};
const char* const* const kLabelSets[] = {kOffAutoUser,   kAutoUser,       kPosture,     kFloorPivot,
                                         kRollExtraction, kHipsTranslation, kFootContact, kHandContact,
                                         kFingerContact, kContactBehaviour};

EkzDataType DataTypeOf(EValueKind pKind)
{
    switch (pKind)
    {
    case eKindInt:
        return EkzGetDataTypeFromEnum(eEkzInt);
    case eKindBool:
        return EkzBoolDT;
    case eKindDouble:
        return EkzDoubleDT;
    case eKindDouble3:
        return EkzGetDataTypeFromEnum(eEkzDouble3);
    case eKindEnum:
        break;
    }
    return EkzEnumDT;
}

void SetDefault(EkzProperty& pProperty, const SolverProperty& pRow)
{
    switch (pRow.mKind)
    {
    case eKindInt:
    case eKindEnum:
    {
        const int lValue = static_cast<int>(pRow.mDefault);
        pProperty.Set(&lValue, pRow.mKind == eKindEnum ? eEkzEnum : eEkzInt, false);
        break;
    }
    case eKindBool:
    {
        const bool lValue = pRow.mDefault != 0.0;
        pProperty.Set(&lValue, eEkzBool, false);
        break;
    }
    case eKindDouble:
        pProperty.Set(&pRow.mDefault, eEkzDouble, false);
        break;
    case eKindDouble3:
    {
        const EkzDouble3 lValue(pRow.mDefault, pRow.mDefault, pRow.mDefault);
        pProperty.Set(&lValue, eEkzDouble3, false);
        break;
    }
    }
}
} // namespace

int EkzCharacterSolverPropertyCount()
{
    return static_cast<int>(sizeof(kSolverProperties) / sizeof(kSolverProperties[0]));
}

void EkzCharacter::ConstructSolverProperties(bool pForceSet)
{
    for (const SolverProperty& lRow : kSolverProperties)
    {
        bool lFound = false;
        EkzProperty lProperty = EkzProperty::Create(this, DataTypeOf(lRow.mKind), lRow.mName, "", true, &lFound);
        if (!lProperty.IsValid())
            continue;
        if (pForceSet || !lFound)
        {
            lProperty.ModifyFlag(lRow.mFlags, true);
            SetDefault(lProperty, lRow);
        }
        lProperty.ModifyFlag(EkzPropertyFlags::eStatic, true);
        if (lRow.mLabels >= 0)
        {
            for (const char* const* lLabel = kLabelSets[lRow.mLabels]; *lLabel; ++lLabel)
                lProperty.AddEnumValue(*lLabel);
        }
    }
}
