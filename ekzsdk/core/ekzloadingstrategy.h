#ifndef EKZSDK_CORE_EKZLOADINGSTRATEGY_H
#define EKZSDK_CORE_EKZLOADINGSTRATEGY_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzdynamicarray.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzmodule.h"
#include "ekzsdk/core/ekzplugin.h"

// Loads plug-in libraries, lets them register their plug-ins, starts the plug-ins, and later stops
// them and unloads the libraries. Unless the data names others, the strategy is itself the
// container the plug-ins are registered in and the emitter they listen on.
class EkzLoadingStrategy : public EkzPluginContainer
{
public:
    enum EState
    {
        eAllPluginsStarted = 0,
        eNoPluginStarted = 1,
        eAllPluginsFailed = 2,
        eSomePluginsFailed = 3
    };

    EkzLoadingStrategy();
    // A derived strategy calls Unload in its own destructor, while its SpecificUnload still exists.
    ~EkzLoadingStrategy() override;

    // Loads the libraries and starts every plug-in they registered; plug-ins that fail to start
    // are unregistered (their libraries still own them).
    EState Load(const EkzPluginData& pData);
    // Stops the plug-ins, then lets the libraries unregister them and unloads the libraries.
    // Harmless when nothing is loaded.
    void Unload();

    EState GetState() const { return mPluginsLoadedState; }
    // The data of the last Load, with the strategy in place of a null emitter or container.
    const EkzPluginData& GetData() const { return mData; }
    // Why the last Load or Unload did not load or release a library; success otherwise.
    const EkzStatus& GetStatus() const { return mStatus; }

protected:
    // True when at least one library with a registration entry point was loaded.
    virtual bool SpecificLoad(EkzPluginData& pData) = 0;
    virtual void SpecificUnload(EkzPluginData& pData) = 0;

    // Helpers of the derived strategies, each failure recorded in the status. Opens a library: null
    // when it cannot be loaded, and null when it has no registration entry point, in which case it
    // is released again without anything of it being called.
    EkzModule OpenPluginLibrary(const char* pPath);
    // Calls the registration entry point of a library that OpenPluginLibrary gave.
    void RegisterPluginLibrary(EkzModule pHandle, EkzPluginData& pData);
    // Calls the library's unregistration entry point, if it has one, and releases the library;
    // true when it was released. A library whose plug-ins are still registered keeps its code and
    // is not released.
    bool ReleasePluginLibrary(EkzModule pHandle, const char* pPath, EkzPluginData& pData);

    EkzStatus mStatus;

private:
    EkzLoadingStrategy(const EkzLoadingStrategy&) = delete;
    EkzLoadingStrategy& operator=(const EkzLoadingStrategy&) = delete;

    EState mPluginsLoadedState;
    EkzPluginData mData;
};

// Loads every regular file of one folder whose extension is the given one (compared exactly).
class EkzScopedLoadingDirectory : public EkzLoadingStrategy
{
public:
    // A null extension stands for the platform's library extension.
    EkzScopedLoadingDirectory(const char* pDirectoryPath, const char* pPluginExtension);
    ~EkzScopedLoadingDirectory() override;

    const EkzString& GetDirectoryPath() const { return mDirectoryPath; }
    const EkzString& GetExtension() const { return mExtension; }
    // The libraries loaded and not yet released, in load order.
    const EkzArray<EkzModule>& GetModules() const { return mAllocatedModules; }

protected:
    bool SpecificLoad(EkzPluginData& pData) override;
    void SpecificUnload(EkzPluginData& pData) override;

private:
    EkzString mDirectoryPath;
    EkzString mExtension;
    EkzArray<EkzModule> mAllocatedModules;
    // The path of each loaded library, beside its handle, for the messages.
    EkzDynamicArray<EkzString> mModulePaths;
};

// Loads the one library at a path.
class EkzScopedLoadingFileName : public EkzLoadingStrategy
{
public:
    explicit EkzScopedLoadingFileName(const char* pPath);
    ~EkzScopedLoadingFileName() override;

    const EkzString& GetPath() const { return mPath; }
    // The loaded library; null when none is loaded.
    EkzModule GetModule() const { return mInstance; }

protected:
    bool SpecificLoad(EkzPluginData& pData) override;
    void SpecificUnload(EkzPluginData& pData) override;

private:
    EkzModule mInstance;
    EkzString mPath;
};

#endif
