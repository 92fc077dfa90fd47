#include "ekzsdk/fileio/ekziobase.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"

EkzClassId EkzIOBase::ClassId;

EkzIOBase::EkzIOBase(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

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
