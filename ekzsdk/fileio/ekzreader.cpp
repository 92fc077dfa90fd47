#include "ekzsdk/fileio/ekzreader.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzplugin.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekznodefinder.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include <cstdio>
#include <new>

EkzReader::EkzReader(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : mStatus(pStatus), mManager(pManager), mDefaultRenderResolution(nullptr), mPluginID(pID),
      mIOSettings(nullptr), mBaseDefaultsRun(0)
{
    mDefaultRenderResolution = EkzNew<EkzIODefaultRenderResolution>();
    mDefaultRenderResolution->Reset();
}

EkzReader::EkzReader(const EkzReader& pReader)
    : mStatus(pReader.mStatus), mManager(pReader.mManager), mDefaultRenderResolution(nullptr),
      mPluginID(pReader.mPluginID), mIOSettings(pReader.mIOSettings), mBaseDefaultsRun(0)
{
    mDefaultRenderResolution = EkzNew<EkzIODefaultRenderResolution>(*pReader.mDefaultRenderResolution);
}

EkzReader::~EkzReader()
{
    RemoveTemporaryCopy();
    EkzDelete(mDefaultRenderResolution);
}

void EkzReader::GetVersion(int& pMajor, int& pMinor, int& pRevision)
{
    pMajor = 0;
    pMinor = 0;
    pRevision = 0;
}

bool EkzReader::FileOpen(EkzStream*, void*)
{
    return false;
}

void EkzReader::PluginReadParameters(EkzObject&) {}

bool EkzReader::FileOpen(const char* pFileName, EFileOpenSpecialFlags)
{
    return FileOpen(pFileName);
}

bool EkzReader::GetAxisInfo(EkzAxisSystem*, EkzSystemUnit*)
{
    mBaseDefaultsRun |= eOpGetAxisInfo;
    return false;
}

bool EkzReader::GetStatistics(EkzStatistics*)
{
    mBaseDefaultsRun |= eOpGetStatistics;
    return false;
}

bool EkzReader::GetFrameRate(EkzTime::EMode& pTimeMode)
{
    mBaseDefaultsRun |= eOpGetFrameRate;
    pTimeMode = EkzTime::eDefaultMode;
    return false;
}

EkzDocumentInfo* EkzReader::GetSceneInfo()
{
    return nullptr;
}

EkzArray<EkzTakeInfo*>* EkzReader::GetTakeInfo()
{
    return nullptr;
}

bool EkzReader::GetDefaultRenderResolution(EkzString& pCamName, EkzString& pResolutionMode, double& pW,
                                           double& pH)
{
    if (!mDefaultRenderResolution->mIsOK)
        return false;
    pCamName = mDefaultRenderResolution->mCameraName;
    pResolutionMode = mDefaultRenderResolution->mResolutionMode;
    pW = mDefaultRenderResolution->mResolutionW;
    pH = mDefaultRenderResolution->mResolutionH;
    return true;
}

EkzIOSettings* EkzReader::GetIOSettings()
{
    return mIOSettings;
}

void EkzReader::SetIOSettings(EkzIOSettings* pIOSettings)
{
    mIOSettings = pIOSettings;
}

void EkzReader::SetProgressHandler(EkzProgress*)
{
    mBaseDefaultsRun |= eOpSetProgressHandler;
}

void EkzReader::SetEmbeddingExtractionFolder(const char*) {}

void EkzReader::SetEmbeddedFileCallback(EkzEmbeddedFileCallback*) {}

bool EkzReader::SupportsStreams() const
{
    return false;
}

void EkzReader::RemoveTemporaryCopy()
{
    if (mTemporaryCopy.IsEmpty())
        return;
    EkzFileUtils::Delete(mTemporaryCopy);
    mTemporaryCopy.Clear();
}

bool EkzReader::FileOpen(EkzFile* pFile)
{
    if (!pFile)
        return false;
    const EkzString lPath = pFile->GetFilePathName();
    if (!lPath.IsEmpty() && EkzFileUtils::Exist(lPath))
        return FileOpen(lPath.Buffer());

    // A copy made for an earlier open is not needed any more.
    RemoveTemporaryCopy();
    EkzString lCopyPath;
    FILE* lCopy = EkzOpenTemporaryFile(nullptr, "kekzreader", lCopyPath);
    if (!lCopy)
        return false;

    bool lCopied = true;
    pFile->ClearError();
    pFile->Seek(0, EkzFile::eBegin);
    const size_t kBlockSize = 32768;
    EkzUInt8* lBlock = static_cast<EkzUInt8*>(EkzMalloc(kBlockSize));
    for (;;)
    {
        const size_t lRead = pFile->Read(lBlock, kBlockSize);
        if (lRead == 0)
            break;
        if (std::fwrite(lBlock, 1, lRead, lCopy) != lRead)
        {
            lCopied = false;
            break;
        }
    }
    EkzFree(lBlock);
    // A read that stopped on an error leaves a cut copy: it is no copy at all.
    if (pFile->GetLastError() != 0)
        lCopied = false;
    if (std::fclose(lCopy) != 0)
        lCopied = false;
    if (!lCopied)
    {
        EkzFileUtils::Delete(lCopyPath);
        return false;
    }
    mTemporaryCopy = lCopyPath;
    if (FileOpen(mTemporaryCopy.Buffer()))
        return true;
    RemoveTemporaryCopy();
    return false;
}

bool EkzReader::CheckDuplicateNodeNames(EkzNode* pRootNode, EkzString& pDuplicateNodeNameList)
{
    if (!pRootNode)
        return true;
    EkzNodeFinderDuplicateName lFinder(nullptr);
    lFinder.SetState(EkzNodeFinderDuplicateName::eCheckNodeName, true);
    lFinder.SetState(EkzNodeFinderDuplicateName::eCheckMaterialName, false);
    lFinder.SetState(EkzNodeFinderDuplicateName::eCheckTextureName, false);
    lFinder.Apply(*pRootNode);
    EkzArray<EkzNode*>& lDuplicates = lFinder.GetDuplicateNodeArray();
    const int lCount = lDuplicates.GetCount();
    if (lCount == 0)
        return true;
    EkzSet<EkzString> lListed;
    for (int i = 0; i < lCount; ++i)
    {
        const EkzString lName(lDuplicates[i]->GetName());
        if (!lListed.Insert(lName).mSecond)
            continue;
        pDuplicateNodeNameList += "\n    ";
        pDuplicateNodeNameList += lName;
    }
    return false;
}

bool EkzReader::IsGenuine()
{
    const EkzIOPluginRegistry* lRegistry = mManager.GetIOPluginRegistry();
    return lRegistry && lRegistry->ReaderIsGenuine(mPluginID);
}

void EkzReader::SetDefaultRenderResolution(const char* pCamName, const char* pResolutionMode, double pW,
                                           double pH)
{
    if (mDefaultRenderResolution->mIsOK)
        return;
    mDefaultRenderResolution->mCameraName = pCamName;
    mDefaultRenderResolution->mResolutionMode = pResolutionMode;
    mDefaultRenderResolution->mResolutionW = pW;
    mDefaultRenderResolution->mResolutionH = pH;
    mDefaultRenderResolution->mIsOK = true;
}

void EkzReader::SetObjectBeingRead(const char* pName)
{
    mObjectBeingRead = pName ? pName : "";
    mObjectBeingReadKept = nullptr;
}

void EkzReader::ReportOutOfMemory(const char* pFileName)
{
    ReportOutOfMemory(mStatus, GetObjectBeingRead(), pFileName);
}

void EkzReader::ReportOutOfMemory(EkzStatus& pStatus, const char* pObjectName, const char* pFileName)
{
    try
    {
        if (pObjectName && *pObjectName)
            pStatus.SetCode(EkzStatus::eInsufficientMemory,
                            "Insufficient memory while reading the object \"%s\"", pObjectName);
        else
            pStatus.SetCode(EkzStatus::eInsufficientMemory, "Insufficient memory while reading \"%s\"",
                            pFileName ? pFileName : "");
    }
    catch (const std::bad_alloc&)
    {
        // The code is set before the message is stored.
    }
}

void EkzReader::PluginsReadBegin(EkzScene& pScene)
{
    const EkzArray<const EkzPlugin*> lPlugins = mManager.GetPlugins();
    for (int i = 0; i < lPlugins.GetCount(); ++i)
        const_cast<EkzPlugin*>(lPlugins[i])->ReadBegin(pScene);
}

void EkzReader::PluginsReadEnd(EkzScene& pScene)
{
    const EkzArray<const EkzPlugin*> lPlugins = mManager.GetPlugins();
    for (int i = 0; i < lPlugins.GetCount(); ++i)
        const_cast<EkzPlugin*>(lPlugins[i])->ReadEnd(pScene);
}

void EkzReader::PluginsRead(const char* pName, const char* pVersion)
{
    const EkzString lName(pName);
    const EkzString lVersion(pVersion);
    if (EkzPlugin* lPlugin = mManager.FindPlugin(lName, lVersion))
    {
        EkzObject* lParams = EkzObject::Create(&mManager, lName + " Parameters");
        if (!lParams)
            return;
        try
        {
            // The reader fills the object from the file, the plug-in then takes its values.
            PluginReadParameters(*lParams);
            lPlugin->ReadParameters(*lParams);
        }
        catch (...)
        {
            lParams->Destroy();
            throw;
        }
        lParams->Destroy();
        return;
    }
    EkzUserNotification* lNotification = mManager.GetUserNotification();
    if (!lNotification)
        return;
    lNotification->AddEntry(EkzUserNotification::eFileIONotify, "Missing EKZ Plug-in Extension",
                            "An EKZ extension plug-in used during the import process is missing.",
                            EkzAccumulatorEntry::eWarning);
    lNotification->AddDetail(
        EkzUserNotification::eFileIONotify,
        "The EKZ plug-in cannot locate EKZ plug-in extension " + lName + " version " + lVersion +
            " that is associated with this file. The import process will continue without "
            "it, which may cause unexpected results.");
}
