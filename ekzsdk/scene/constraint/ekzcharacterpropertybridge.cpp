// The solver parameters by their solver names, mapped onto the character properties that hold
// their values and modes.
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include <cstring>

// Turns a row of the included list into one initialiser, trailing comma included. The values fill
// EkzCharacterPropertyInfo by position, so their order must match its members. Rows give the unit
// without its EkzCharacter:: prefix.
#define EKZ_SOLVER_PROPERTY(pName, pMode, pValue, pIndex, pUnit) {pName, pMode, pValue, pIndex, EkzCharacter::pUnit},
const EkzCharacterPropertyInfo gVQS2EkzCharacterPropertyBridge[] = {
#include "ekzsdk/scene/constraint/ekzcharacterpropertybridge.inc"
};
#undef EKZ_SOLVER_PROPERTY

const int gVQS2EkzCharacterPropertyBridgeSize =
    static_cast<int>(sizeof(gVQS2EkzCharacterPropertyBridge) / sizeof(gVQS2EkzCharacterPropertyBridge[0]));
// Adding or removing a row stops the build until this number is changed with it.
static_assert(sizeof(gVQS2EkzCharacterPropertyBridge) / sizeof(gVQS2EkzCharacterPropertyBridge[0]) == 243,
              "the bridge has 243 rows");

// Searches the table from the top with an exact, case-sensitive comparison; if a name occurred
// twice, the first row would win. There is no result code: for a null or unknown name the outputs
// keep their values, so a caller should preset them to recognise a miss.
void EkzCharacter::GetEkzCharacterPropertyFromVQSProperty(const char*& pEkzCharacterPropertyName,
                                                          const char*& pEkzCharacterPropertyModeName,
                                                          EPropertyUnit& pUnit, int& pPropertyIndex,
                                                          const char* pVQSPropertyName) const
{
    if (!pVQSPropertyName)
        return;
    for (const EkzCharacterPropertyInfo& lRow : gVQS2EkzCharacterPropertyBridge)
    {
        if (std::strcmp(lRow.mVQSPropertyName, pVQSPropertyName) != 0)
            continue;
        pEkzCharacterPropertyName = lRow.mEkzCharacterPropertyName;
        pEkzCharacterPropertyModeName = lRow.mEkzCharacterPropertyModeName;
        pUnit = lRow.mUnit;
        pPropertyIndex = lRow.mIndex;
        return;
    }
}

void EkzCharacter::GetPropertyInfo(const char*& pEkzCharacterPropertyName,
                                   const char*& pEkzCharacterPropertyModeName, EPropertyUnit& pUnit,
                                   int& pPropertyIndex, const char*& pVQSPropertyName,
                                   const char*& pVQSPropertyModeName, int pPropertyInfoIndex) const
{
    // Valid indices run from 0 to 242; for 243 or -1 the outputs are left untouched.
    if (pPropertyInfoIndex < 0 || pPropertyInfoIndex >= gVQS2EkzCharacterPropertyBridgeSize)
        return;
    const EkzCharacterPropertyInfo& lRow = gVQS2EkzCharacterPropertyBridge[pPropertyInfoIndex];
    pVQSPropertyName = lRow.mVQSPropertyName;
    pEkzCharacterPropertyName = lRow.mEkzCharacterPropertyName;
    pEkzCharacterPropertyModeName = lRow.mEkzCharacterPropertyModeName;
    pVQSPropertyModeName = lRow.mEkzCharacterPropertyModeName;
    pUnit = lRow.mUnit;
    pPropertyIndex = lRow.mIndex;
}

// The upper bound for walking the table by index with GetPropertyInfo.
int EkzCharacter::GetPropertyInfoCount()
{
    return gVQS2EkzCharacterPropertyBridgeSize;
}
