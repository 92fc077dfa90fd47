#include "ekzsdk/core/ekzloadingstrategy.h"

#include "ekzsdk/core/arch/internal/ekzfilesystem.h"
#include "ekzsdk/core/base/ekzfolder.h"

namespace
{
// Only regular files are handed to the loader: opening a pipe or a device could block or read
// something that is no library.
bool IsRegularFile(const char* pPath)
{
    EkzStatBuf lStat;
    if (!EkzOsStat(pPath, &lStat))
        return false;
#if defined(_WIN32)
    return (lStat.st_mode & _S_IFMT) == _S_IFREG;
#else
    return S_ISREG(lStat.st_mode);
#endif
}

// The plug-ins listed now. The calls made on them may register, unregister or delete others, so
// each one is looked for again before it is used.
EkzArray<EkzPlugin*> ListedPlugins(const EkzPluginContainer& pContainer)
{
    EkzArray<EkzPlugin*> lPlugins;
    for (EkzPlugin* lPlugin : pContainer.GetPlugins())
        if (lPlugin)
            lPlugins.Add(lPlugin);
    return lPlugins;
}

bool HasPluginsOf(const EkzPluginContainer& pContainer, EkzModule pHandle)
{
    for (EkzPlugin* lPlugin : pContainer.GetPlugins())
        if (lPlugin && lPlugin->GetModuleHdl() == pHandle)
            return true;
    return false;
}
} // namespace

EkzLoadingStrategy::EkzLoadingStrategy() : mPluginsLoadedState(eNoPluginStarted) {}

EkzLoadingStrategy::~EkzLoadingStrategy() {}

EkzLoadingStrategy::EState EkzLoadingStrategy::Load(const EkzPluginData& pData)
{
    mPluginsLoadedState = eNoPluginStarted;
    mStatus.Clear();
    mData = pData;
    if (!mData.mQueryEmitter)
        mData.mQueryEmitter = this;
    if (!mData.mPluginContainer)
        mData.mPluginContainer = this;

    SpecificLoad(mData);

    EkzPluginContainer& lContainer = *mData.mPluginContainer;
    if (lContainer.GetPlugins().IsEmpty())
        return mPluginsLoadedState;

    const EkzArray<EkzPlugin*> lPlugins = ListedPlugins(lContainer);
    EkzArray<EkzPlugin*> lFailed;
    int lCount = 0;
    for (int i = 0; i < lPlugins.GetCount(); ++i)
    {
        EkzPlugin* lPlugin = lPlugins[i];
        if (!lContainer.GetPlugins().Contains(lPlugin))
            continue;
        ++lCount;
        if (!lPlugin->Initialize(mData))
            lFailed.Add(lPlugin);
    }
    if (lCount == 0)
        return mPluginsLoadedState;
    if (lFailed.GetCount() == 0)
        mPluginsLoadedState = eAllPluginsStarted;
    else if (lFailed.GetCount() == lCount)
        mPluginsLoadedState = eAllPluginsFailed;
    else
        mPluginsLoadedState = eSomePluginsFailed;

    // A plug-in that did not start leaves the list; its library still owns it.
    for (int i = 0; i < lFailed.GetCount(); ++i)
        if (lContainer.GetPlugins().Contains(lFailed[i]))
            lContainer.Unregister(*lFailed[i]);
    return mPluginsLoadedState;
}

void EkzLoadingStrategy::Unload()
{
    if (!mData.mPluginContainer)
        return;
    EkzPluginContainer& lContainer = *mData.mPluginContainer;
    const EkzArray<EkzPlugin*> lPlugins = ListedPlugins(lContainer);
    for (int i = 0; i < lPlugins.GetCount(); ++i)
        if (lContainer.GetPlugins().Contains(lPlugins[i]))
            lPlugins[i]->Terminate();
    SpecificUnload(mData);
    mPluginsLoadedState = eNoPluginStarted;
}

EkzModule EkzLoadingStrategy::OpenPluginLibrary(const char* pPath)
{
    EkzModule lHandle = EkzModuleLoad(pPath);
    if (!lHandle)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Cannot load the plug-in library %s", pPath ? pPath : "");
        return nullptr;
    }
    if (!EkzModuleGetProc(lHandle, EKZ_PLUGIN_REGISTRATION_NAME))
    {
        EkzModuleFree(lHandle);
        mStatus.SetCode(EkzStatus::eFailure, "The library %s has no plug-in registration entry point", pPath);
        return nullptr;
    }
    return lHandle;
}

void EkzLoadingStrategy::RegisterPluginLibrary(EkzModule pHandle, EkzPluginData& pData)
{
    const EkzPluginRegistrationProc lRegister =
        reinterpret_cast<EkzPluginRegistrationProc>(EkzModuleGetProc(pHandle, EKZ_PLUGIN_REGISTRATION_NAME));
    if (lRegister && pData.mPluginContainer)
        lRegister(*pData.mPluginContainer, pHandle);
}

bool EkzLoadingStrategy::ReleasePluginLibrary(EkzModule pHandle, const char* pPath, EkzPluginData& pData)
{
    if (!pHandle)
        return false;
    const EkzPluginUnregistrationProc lUnregister = reinterpret_cast<EkzPluginUnregistrationProc>(
        EkzModuleGetProc(pHandle, EKZ_PLUGIN_UNREGISTRATION_NAME));
    if (lUnregister && pData.mPluginContainer)
        lUnregister(*pData.mPluginContainer, pHandle);
    // Releasing the code of plug-ins that are still listed would leave objects whose functions are
    // gone; the library stays loaded instead.
    if (pData.mPluginContainer && HasPluginsOf(*pData.mPluginContainer, pHandle))
    {
        mStatus.SetCode(EkzStatus::eFailure,
                        "The plug-in library %s still has registered plug-ins and stays loaded", pPath);
        return false;
    }
    if (!EkzModuleFree(pHandle))
    {
        mStatus.SetCode(EkzStatus::eFailure, "Cannot release the plug-in library %s", pPath);
        return false;
    }
    return true;
}

EkzScopedLoadingDirectory::EkzScopedLoadingDirectory(const char* pDirectoryPath, const char* pPluginExtension)
    : mDirectoryPath(pDirectoryPath),
      mExtension(pPluginExtension ? pPluginExtension : EkzModuleDefaultExtension())
{
}

EkzScopedLoadingDirectory::~EkzScopedLoadingDirectory()
{
    Unload();
}

bool EkzScopedLoadingDirectory::SpecificLoad(EkzPluginData& pData)
{
    EkzFolder lFolder;
    if (mDirectoryPath.IsEmpty() || !lFolder.Open(mDirectoryPath))
    {
        mStatus.SetCode(EkzStatus::eFailure, "Cannot open the plug-in folder %s", mDirectoryPath.Buffer());
        return false;
    }
    bool lRegistered = false;
    do
    {
        if (lFolder.GetEntryExtension() != mExtension)
            continue;
        const EkzString lPath = mDirectoryPath + "/" + lFolder.GetEntryName();
        if (!IsRegularFile(lPath))
            continue;
        EkzModule lHandle = OpenPluginLibrary(lPath);
        if (!lHandle)
            continue;
        mAllocatedModules.Add(lHandle);
        mModulePaths.PushBack(lPath);
        RegisterPluginLibrary(lHandle, pData);
        lRegistered = true;
    } while (lFolder.Next());
    lFolder.Close();
    return lRegistered;
}

void EkzScopedLoadingDirectory::SpecificUnload(EkzPluginData& pData)
{
    // In load order; a library that could not be released stays listed for a later try.
    int lKept = 0;
    const int lCount = mAllocatedModules.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzModule lHandle = mAllocatedModules[i];
        if (ReleasePluginLibrary(lHandle, mModulePaths[static_cast<size_t>(i)], pData))
            continue;
        mAllocatedModules[lKept] = lHandle;
        if (lKept != i)
            mModulePaths[static_cast<size_t>(lKept)] = mModulePaths[static_cast<size_t>(i)];
        ++lKept;
    }
    mModulePaths.PopBack(static_cast<size_t>(lCount - lKept));
    if (lKept == 0)
        mAllocatedModules.Clear();
    else
        mAllocatedModules.RemoveRange(lKept, lCount - lKept);
}

EkzScopedLoadingFileName::EkzScopedLoadingFileName(const char* pPath) : mInstance(nullptr), mPath(pPath) {}

EkzScopedLoadingFileName::~EkzScopedLoadingFileName()
{
    Unload();
}

bool EkzScopedLoadingFileName::SpecificLoad(EkzPluginData& pData)
{
    if (mInstance)
        return false;
    mInstance = OpenPluginLibrary(mPath);
    if (!mInstance)
        return false;
    RegisterPluginLibrary(mInstance, pData);
    return true;
}

void EkzScopedLoadingFileName::SpecificUnload(EkzPluginData& pData)
{
    if (!mInstance)
        return;
    // The handle is kept for a later try while the library is not released.
    if (ReleasePluginLibrary(mInstance, mPath, pData))
        mInstance = nullptr;
}
