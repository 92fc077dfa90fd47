// The character's properties, created and bound to their members from one table.
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include <type_traits>

namespace
{
// The display labels of the ten enumerations, in value order.
template <typename T> struct EnumLabels;
// Each use specialises EnumLabels for one enumeration. The closing nullptr is the end mark that
// EkzCharacterAddEnumValue stops at, so no label count has to be kept.
#define EKZ_CHARACTER_ENUM_LABELS(pEnum, ...)                                                                  \
    template <> struct EnumLabels<EkzCharacter::pEnum>                                                       \
    {                                                                                                        \
        static constexpr const char* sLabels[] = {__VA_ARGS__, nullptr};                                     \
    };
// A label's position stands for its value, counted from 0: "User" is 2 here but 1 in EAutoUser. A
// label added or moved must therefore follow the enumeration itself.
EKZ_CHARACTER_ENUM_LABELS(EOffAutoUser, "Off", "Auto", "User")
EKZ_CHARACTER_ENUM_LABELS(EAutoUser, "Auto", "User")
EKZ_CHARACTER_ENUM_LABELS(EPostureMode, "Biped", "Quadruped")
EKZ_CHARACTER_ENUM_LABELS(EFloorPivot, "Auto", "Ankle", "Toes")
EKZ_CHARACTER_ENUM_LABELS(ERollExtractionMode, "Relative", "Absolute")
EKZ_CHARACTER_ENUM_LABELS(EHipsTranslationMode, "World Rigid", "Body Rigid")
EKZ_CHARACTER_ENUM_LABELS(EFootContactType, "Normal", "Ankle", "ToeBase", "Hoof")
EKZ_CHARACTER_ENUM_LABELS(EHandContactType, "Normal", "Wrist", "FingerBase", "Hoof")
EKZ_CHARACTER_ENUM_LABELS(EFingerContactMode, "Sticky", "Spread", "Sticky & Spread")
EKZ_CHARACTER_ENUM_LABELS(EContactBehaviour, "Never Sync", "Sync On Key", "Always Sync")
#undef EKZ_CHARACTER_ENUM_LABELS

// The data type each value type is created with.
template <typename T> const EkzDataType& DataTypeOf()
{
    // The choice is made at compile time, and the branches not taken are not instantiated, so
    // EkzPropertyValueType is needed only for types that reach the last branch. Enumerations and
    // object pointers are caught before it.
    if constexpr (std::is_enum<T>::value)
        return EkzEnumDT;
    else if constexpr (std::is_same<T, EkzObject*>::value)
        return EkzReferenceObjectDT;
    else if constexpr (std::is_same<T, bool>::value)
        return EkzBoolDT;
    else if constexpr (std::is_same<T, double>::value)
        return EkzDoubleDT;
    else
        return EkzGetDataTypeFromEnum(EkzPropertyValueType<T>::sType);
}

// Finds or creates the member's property; a new one, or any with pForceSet, gets its flags and
// default. An enumeration's labels are appended every time.
template <typename T>
void Bind(EkzPropertyT<T>& pMember, EkzObject* pOwner, const char* pName, const T& pDefault, bool pForceSet,
          EkzPropertyFlags::EFlags pFlags)
{
    pMember.StaticInit(pOwner, pName, DataTypeOf<T>(), pDefault, pForceSet, pFlags);
    // Has to be a compile-time test: EnumLabels has no general definition, so the call could not
    // be instantiated for a type such as double. It follows StaticInit because the labels go onto
    // the property bound there.
    if constexpr (std::is_enum<T>::value)
        EkzCharacterAddEnumValue(pMember);
}

#define EKZ_CHARACTER_COUNT(pType, pMember, pName, pDefault, pFlags) +1
// Each table row expands to +1, so three rows would give 0 +1 +1 +1 = 3. The counts follow the
// tables without being edited.
const int kInputCount = 0 EKZ_CHARACTER_RUN_INPUTS(EKZ_CHARACTER_COUNT);
const int kPropertyCount = 0 EKZ_CHARACTER_PROPERTIES_IN_CREATION_ORDER(EKZ_CHARACTER_COUNT);
#undef EKZ_CHARACTER_COUNT
} // namespace

template <typename T> void EkzCharacterAddEnumValue(EkzPropertyT<T>& pProperty)
{
    for (const char* const* lLabel = EnumLabels<T>::sLabels; *lLabel; ++lLabel)
        pProperty.AddEnumValue(*lLabel);
}

// The template body and the labels exist only in this source file, so other files can link to the
// function only for the enumerations instantiated here. A new labelled enumeration needs a line in
// this list too.
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EOffAutoUser>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EAutoUser>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EPostureMode>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EFloorPivot>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::ERollExtractionMode>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EHipsTranslationMode>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EFootContactType>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EHandContactType>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EFingerContactMode>&);
template void EkzCharacterAddEnumValue(EkzPropertyT<EkzCharacter::EContactBehaviour>&);

int EkzCharacterSolverPropertyCount()
{
    // The subtraction holds only as long as each run input is also a row of the full property
    // table.
    return kPropertyCount - kInputCount;
}

void EkzCharacter::ConstructProperties(bool pForceSet)
{
    // The base class goes first, so Active, Lock and Weight are set up before the character's own
    // properties.
    EkzConstraint::ConstructProperties(pForceSet);
// Naming the type explicitly lets a row's default convert to it, where deduction from both member
// and default would fail on a mismatch such as a double member with an integer default. The flag
// is pasted after "e", so a row writes Animatable to get eAnimatable.
#define EKZ_CHARACTER_BIND(pType, pMember, pName, pDefault, pFlags)                                            \
    Bind<pType>(pMember, this, pName, pDefault, pForceSet, EkzPropertyFlags::e##pFlags);
    EKZ_CHARACTER_PROPERTIES_IN_CREATION_ORDER(EKZ_CHARACTER_BIND)
#undef EKZ_CHARACTER_BIND
}
