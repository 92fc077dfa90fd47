#include "ekzsdk/fileio/ekzglobalsettings.h"

#include "ekzsdk/core/ekzdatatypes.h"

EkzClassId EkzGlobalSettings::ClassId;

EkzGlobalSettings::EkzGlobalSettings(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzGlobalSettings::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGlobalSettings::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGlobalSettings>(pManager, pName, pFrom);
}

void EkzGlobalSettings::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    UnitScaleFactor.StaticInit(this, "UnitScaleFactor", EkzDoubleDT, 1.0, pForceSet);
    OriginalUnitScaleFactor.StaticInit(this, "OriginalUnitScaleFactor", EkzDoubleDT, 1.0, pForceSet);
}

void EkzGlobalSettings::SetSystemUnit(const EkzSystemUnit& pOther)
{
    UnitScaleFactor.Set(pOther.GetScaleFactor());
}

EkzSystemUnit EkzGlobalSettings::GetSystemUnit() const
{
    return EkzSystemUnit(UnitScaleFactor.Get(), 1.0);
}

void EkzGlobalSettings::SetOriginalSystemUnit(const EkzSystemUnit& pOther)
{
    OriginalUnitScaleFactor.Set(pOther.GetScaleFactor());
}
