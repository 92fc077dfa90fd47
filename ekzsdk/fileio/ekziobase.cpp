#include "ekzsdk/fileio/ekziobase.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"

EkzClassId EkzIOBase::ClassId;

EkzIOBase::EkzIOBase(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mIOSettingsId(0), mIOSettingsCheckable(false)
{
}

EkzClassId EkzIOBase::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzIOBase::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzIOBase>(pManager, pName, pFrom);
}

EkzIOBase* EkzIOBase::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzIOBase*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzIOBase* EkzIOBase::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzIOBase*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzIOBase::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    SetObjectFlags(eSavable, false);
}

bool EkzIOBase::Initialize(const char* pFileName, int, EkzIOSettings*)
{
    mFilename = pFileName;
    mStatus.Clear();
    return true;
}

EkzString EkzIOBase::GetFileName()
{
    return mFilename;
}

int EkzIOBase::DetectReaderFileFormat(const char* pFileName)
{
    const EkzIOPluginRegistry* lRegistry = GetEkzManager() ? GetEkzManager()->GetIOPluginRegistry() : nullptr;
    if (!lRegistry)
        return -1;
    int lFormat = -1;
    if (!lRegistry->DetectReaderFileFormat(pFileName, lFormat))
        lFormat = lRegistry->GetNativeReaderFormat();
    return lFormat;
}

int EkzIOBase::DetectWriterFileFormat(const char* pFileName)
{
    const EkzIOPluginRegistry* lRegistry = GetEkzManager() ? GetEkzManager()->GetIOPluginRegistry() : nullptr;
    if (!lRegistry)
        return -1;
    int lFormat = -1;
    if (!lRegistry->DetectWriterFileFormat(pFileName, lFormat))
        lFormat = lRegistry->GetNativeWriterFormat();
    return lFormat;
}

EkzIOSettings* EkzIOBase::ReplaceIOSettings(EkzIOSettings*& pCurrent, bool& pCallerOwned,
                                            EkzIOSettings* pIOSettings, bool pAllowNull)
{
    EkzIOSettings* const lOwned = (pCurrent && !pCallerOwned) ? pCurrent : nullptr;
    if (pIOSettings)
    {
        // The tree it holds already keeps its owner.
        if (pIOSettings == pCurrent)
            return nullptr;
        pCurrent = pIOSettings;
        pCallerOwned = true;
        return lOwned;
    }
    if (lOwned)
    {
        if (!pAllowNull)
            return nullptr;
        pCurrent = nullptr;
        pCallerOwned = true;
        return lOwned;
    }
    pCurrent = nullptr;
    pCallerOwned = true;
    if (!pAllowNull)
    {
        pCurrent = EkzIOSettings::Create(GetEkzManager(), "IOSRoot");
        pCallerOwned = pCurrent == nullptr;
    }
    return nullptr;
}

void EkzIOBase::NoteIOSettings(const EkzIOSettings* pIOSettings)
{
    mIOSettingsId = pIOSettings ? pIOSettings->GetUniqueID() : 0;
    mIOSettingsCheckable = pIOSettings && GetEkzManager() && pIOSettings->GetEkzManager() == GetEkzManager();
}

bool EkzIOBase::IsIOSettingsGone(const EkzIOSettings* pIOSettings) const
{
    // Only the address is compared: the tree itself may be freed.
    return pIOSettings && mIOSettingsCheckable && !GetEkzManager()->IsLiveObject(pIOSettings, mIOSettingsId);
}

bool EkzIOBase::RefuseGoneIOSettings(const EkzIOSettings* pIOSettings)
{
    if (!IsIOSettingsGone(pIOSettings))
        return false;
    mStatus.SetCode(EkzStatus::eFailure, "The IO settings given were destroyed");
    return true;
}

void EkzIOBase::TakePluginFailure(const EkzStatus& pPluginStatus, bool pCanceled)
{
    if (&pPluginStatus != &mStatus)
        mStatus = pPluginStatus;
    FailUnlessTold(pCanceled ? "Canceled" : "Unknown error");
}

bool EkzIOBase::FailUnlessTold(const char* pText)
{
    if (!mStatus.Error())
        mStatus.SetCode(EkzStatus::eFailure, "%s", pText);
    return false;
}
