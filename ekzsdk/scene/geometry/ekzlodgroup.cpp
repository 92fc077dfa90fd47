#include "ekzsdk/scene/geometry/ekzlodgroup.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzsystemunit.h"

#include <cstdio>

EkzClassId EkzLODGroup::ClassId;

namespace
{
const char* const kThresholds = "Thresholds";
const char* const kDisplayLevels = "DisplayLevels";

// "Level" and the index in decimal.
struct LevelName
{
    explicit LevelName(int pLevel) { std::snprintf(mText, sizeof(mText), "Level%d", pLevel); }
    char mText[24];
};

int CountChildren(const EkzProperty& pCompound, int& pCache)
{
    if (pCache == 0 && pCompound.IsValid())
        for (EkzProperty lChild = pCompound.GetChild(); lChild.IsValid(); lChild = lChild.GetSibling())
            ++pCache;
    return pCache;
}

// A level is stored where one exists or appended at the count, never past it.
bool StoreLevel(EkzProperty& pCompound, int& pCount, int pLevel, const EkzDataType& pDataType,
                const void* pValue, EEkzType pValueType)
{
    CountChildren(pCompound, pCount);
    if (!pCompound.IsValid() || pLevel < 0 || pLevel > pCount)
        return false;
    const LevelName lName(pLevel);
    EkzProperty lChild = pCompound.Find(lName.mText);
    if (!lChild.IsValid() && pLevel == pCount)
    {
        lChild = EkzProperty::Create(pCompound, pDataType, lName.mText, "", true);
        if (lChild.IsValid())
            ++pCount;
    }
    if (!lChild.IsValid())
        return false;
    // An equal value is no failure.
    lChild.Set(pValue, pValueType, true);
    return true;
}

// The copy's levels are its own: what the other group holds is recreated below this group's
// compound, never shared.
void CopyLevels(EkzProperty& pOwn, const EkzProperty& pOther, const EkzDataType& pDataType,
                EEkzType pValueType)
{
    if (!pOwn.IsValid())
        return;
    pOwn.DestroyChildren();
    if (!pOther.IsValid())
        return;
    for (EkzProperty lChild = pOther.GetChild(); lChild.IsValid(); lChild = lChild.GetSibling())
    {
        EkzProperty lCopy = EkzProperty::Create(pOwn, pDataType, lChild.GetNameAsCStr(), "", true);
        if (!lCopy.IsValid())
            continue;
        if (pValueType == eEkzDistance)
        {
            EkzDistance lValue;
            if (lChild.Get(&lValue, eEkzDistance))
                lCopy.Set(&lValue, eEkzDistance, false);
        }
        else
        {
            int lValue = 0;
            if (lChild.Get(&lValue, eEkzEnum))
                lCopy.Set(&lValue, eEkzEnum, false);
        }
    }
}
} // namespace

EkzLODGroup::EkzLODGroup(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName), mThresholdCount(0), mDisplayLevelCount(0)
{
}

EkzClassId EkzLODGroup::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLODGroup::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLODGroup>(pManager, pName, pFrom);
}

EkzLODGroup* EkzLODGroup::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzLODGroup*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzLODGroup* EkzLODGroup::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzLODGroup*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzLODGroup::Construct(const EkzObject* pFrom)
{
    EkzNodeAttribute::Construct(pFrom);
    mThresholdCount = 0;
    mDisplayLevelCount = 0;
}

void EkzLODGroup::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);
    const bool F = pForceSet;
    ThresholdsUsedAsPercentage.StaticInit(this, "ThresholdsUsedAsPercentage", EkzBoolDT, false, F);
    MinMaxDistance.StaticInit(this, "MinMaxDistance", EkzBoolDT, false, F);
    MinDistance.StaticInit(this, "MinDistance", EkzDoubleDT, -100.0, F);
    MaxDistance.StaticInit(this, "MaxDistance", EkzDoubleDT, 100.0, F);
    WorldSpace.StaticInit(this, "WorldSpace", EkzBoolDT, false, F);
    mThresholds = EkzProperty::Create(this, EkzCompoundDT, kThresholds, "", true);
    mDisplayLevels = EkzProperty::Create(this, EkzCompoundDT, kDisplayLevels, "", true);
}

EkzStringList EkzLODGroup::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("LodGroup", 0);
    return lFlags;
}

EkzNodeAttribute::EType EkzLODGroup::GetAttributeType() const
{
    return eLODGroup;
}

EkzObject& EkzLODGroup::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzNodeAttribute::Copy(pObject);
    const EkzLODGroup& lOther = static_cast<const EkzLODGroup&>(pObject);
    mThresholds = EkzProperty::Create(this, EkzCompoundDT, kThresholds, "", true);
    mDisplayLevels = EkzProperty::Create(this, EkzCompoundDT, kDisplayLevels, "", true);
    CopyLevels(mThresholds, lOther.mThresholds, EkzDistanceDT, eEkzDistance);
    CopyLevels(mDisplayLevels, lOther.mDisplayLevels, EkzEnumDT, eEkzEnum);
    mThresholdCount = 0;
    mDisplayLevelCount = 0;
    return *this;
}

int EkzLODGroup::GetNumThresholds() const
{
    return CountChildren(mThresholds, mThresholdCount);
}

bool EkzLODGroup::GetThreshold(int pLevel, EkzDistance& pThreshold) const
{
    if (!mThresholds.IsValid() || pLevel < 0 || pLevel >= GetNumThresholds())
        return false;
    const EkzProperty lChild = mThresholds.Find(LevelName(pLevel).mText);
    if (!lChild.IsValid())
        return false;
    lChild.Get(&pThreshold, eEkzDistance);
    return !ThresholdsUsedAsPercentage.Get();
}

bool EkzLODGroup::GetThreshold(int pLevel, double& pThreshold) const
{
    EkzDistance lDistance;
    if (!mThresholds.IsValid() || pLevel < 0 || pLevel >= GetNumThresholds())
        return false;
    const EkzProperty lChild = mThresholds.Find(LevelName(pLevel).mText);
    if (!lChild.IsValid())
        return false;
    lChild.Get(&lDistance, eEkzDistance);
    pThreshold = lDistance.value();
    return ThresholdsUsedAsPercentage.Get();
}

bool EkzLODGroup::SetThreshold(int pLevel, const EkzDistance& pThreshold)
{
    if (ThresholdsUsedAsPercentage.Get())
        return false;
    return StoreLevel(mThresholds, mThresholdCount, pLevel, EkzDistanceDT, &pThreshold, eEkzDistance);
}

bool EkzLODGroup::SetThreshold(int pLevel, double pThreshold)
{
    if (!ThresholdsUsedAsPercentage.Get())
        return false;
    const EkzDistance lDistance(static_cast<float>(pThreshold), EkzSystemUnit::cm);
    return StoreLevel(mThresholds, mThresholdCount, pLevel, EkzDistanceDT, &lDistance, eEkzDistance);
}

bool EkzLODGroup::AddThreshold(const EkzDistance& pThreshold)
{
    return SetThreshold(GetNumThresholds(), pThreshold);
}

bool EkzLODGroup::AddThreshold(double pThreshold)
{
    return SetThreshold(GetNumThresholds(), pThreshold);
}

int EkzLODGroup::GetNumDisplayLevels() const
{
    return CountChildren(mDisplayLevels, mDisplayLevelCount);
}

bool EkzLODGroup::GetDisplayLevel(int pLevel, EDisplayLevel& pValue) const
{
    if (!mDisplayLevels.IsValid() || pLevel < 0 || pLevel > GetNumDisplayLevels())
        return false;
    const EkzProperty lChild = mDisplayLevels.Find(LevelName(pLevel).mText);
    if (!lChild.IsValid())
        return false;
    int lValue = 0;
    lChild.Get(&lValue, eEkzEnum);
    pValue = static_cast<EDisplayLevel>(lValue);
    return true;
}

bool EkzLODGroup::SetDisplayLevel(int pLevel, EDisplayLevel pValue)
{
    const int lValue = pValue;
    return StoreLevel(mDisplayLevels, mDisplayLevelCount, pLevel, EkzEnumDT, &lValue, eEkzEnum);
}

bool EkzLODGroup::AddDisplayLevel(EDisplayLevel pValue)
{
    return SetDisplayLevel(GetNumDisplayLevels(), pValue);
}
