/*
 * Checks how a loading strategy brings plug-ins in, starts them, stops them and lets their code
 * go. Each test builds a strategy, calls Load with an EkzPluginData, then compares the returned
 * state, the listed plug-ins and a shared log of strings; Unload, called directly or from the
 * strategy's destructor, must add its entries in a fixed order. One group uses a strategy that
 * registers plug-ins made in the test itself, the other loads real libraries by file name or by
 * directory. The libraries write to the same log through a pointer that the fixture sets before
 * and clears after each test.
 */
#include "ekzsdk/core/ekzloadingstrategy.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "liveblocks.h"
#include "plugins/ekztestpluginlog.h"
#include "recordingplugin.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A strategy that registers plug-ins of the test program in place of loading libraries.
class ListStrategy : public EkzLoadingStrategy
{
public:
    explicit ListStrategy(std::vector<std::string>* pLog) : mLog(pLog) {}
    // Unload has to run here: once this destructor has finished, a virtual call from the base
    // class no longer reaches SpecificUnload below, and mLog is gone too.
    ~ListStrategy() override { Unload(); }

    // Filled by the test before Load. The strategy does not own these plug-ins, so they must
    // outlive it or be deleted through the list by someone else.
    std::vector<EkzPlugin*> mPlugins;

protected:
    // Registers into the container named by the data, not into the strategy directly. The two are
    // the same when the caller names no container, because Load has put the strategy in its place
    // by then. An empty list returns false, which the tests expect to end as eNoPluginStarted.
    bool SpecificLoad(EkzPluginData& pData) override
    {
        mLog->push_back("load");
        for (EkzPlugin* lPlugin : mPlugins)
            pData.mPluginContainer->Register(*lPlugin);
        return !mPlugins.empty();
    }
    // Only logs, and leaves the plug-ins registered, so a test can tell what the base class does
    // itself from what a library's own unregistration does.
    void SpecificUnload(EkzPluginData&) override { mLog->push_back("unload"); }

private:
    std::vector<std::string>* mLog;
};

// Deletes another plug-in when it is started.
class DeletingPlugin : public RecordingPlugin
{
public:
    DeletingPlugin(std::vector<std::string>* pLog, EkzPlugin** pVictim)
        : RecordingPlugin("Deleting", pLog), mVictim(pVictim)
    {
    }

protected:
    // Runs in the middle of Load's pass over the plug-ins, so the list shrinks while it is being
    // walked.
    bool OnInitialize() override
    {
        EkzDelete(*mVictim);
        *mVictim = nullptr;
        return RecordingPlugin::OnInitialize();
    }

private:
    // Points at the test's own pointer, so that clearing it here shows the test that the deletion
    // took place.
    EkzPlugin** mVictim;
};

// Gives the names in the container's order, which lets tests check registration order and
// membership in one comparison.
std::vector<std::string> Names(const EkzPluginContainer& pContainer)
{
    std::vector<std::string> lNames;
    for (EkzPlugin* lPlugin : pContainer.GetPlugins())
        lNames.push_back(lPlugin->GetDefinition().mName.Buffer());
    return lNames;
}

std::string LibraryPath(const char* pName)
{
    return std::string(EKZ_TEST_PLUGIN_DIR) + "/" + pName + ".so";
}

// Asks the loader without loading anything.
bool IsLoaded(const std::string& pPath)
{
    // With RTLD_NOLOAD dlopen returns a handle only if the library is already resident, and null
    // otherwise.
    void* lHandle = dlopen(pPath.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!lHandle)
        return false;
    // A successful dlopen adds a reference even with RTLD_NOLOAD. Without this call the check
    // itself would keep the library loaded and later checks would wrongly find it.
    dlclose(lHandle);
    return true;
}

// Holds the log, an optional manager and an optional temporary folder. Locals of a test body,
// strategies included, are destroyed before TearDown runs, so a strategy's destructor can still
// use all three.
class EkzLoadingStrategyTest : public PluginBlocks
{
protected:
    void SetUp() override
    {
        PluginBlocks::SetUp();
        // The test libraries append to whatever this pointer names, so it must be set before a
        // test loads one.
        EkzTestPluginLogTarget() = &mLog;
    }
    void TearDown() override
    {
        // The manager is destroyed ahead of the Live() check below, and only if a test created
        // one.
        if (mManager)
            mManager->Destroy();
        mManager = nullptr;
        // The log dies with the fixture, so the pointer to it must not stay behind for the next
        // test.
        EkzTestPluginLogTarget() = nullptr;
        // An empty name means that MakeFolder was not called and there is nothing to delete.
        if (!mFolder.empty())
            std::filesystem::remove_all(mFolder);
        EXPECT_EQ(Live(), 0);
        PluginBlocks::TearDown();
    }

    // An empty folder of this test's own.
    const std::string& MakeFolder()
    {
        const char* lTmp = std::getenv("TMPDIR");
        // An unset or an empty TMPDIR both fall back to /tmp. The six X characters at the end are
        // required by mkdtemp.
        std::string lTemplate = std::string(lTmp && lTmp[0] ? lTmp : "/tmp") + "/ekzpluginsXXXXXX";
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own writable buffer; lTemplate then holds the real path.
        EXPECT_NE(mkdtemp(&lTemplate[0]), nullptr);
        mFolder = lTemplate;
        return mFolder;
    }
    void CopyLibrary(const char* pName, const std::string& pAs)
    {
        // The new name matters beyond the extension filter: libraries log under their file name,
        // so a copy named two.so appears as "register:two.so". MakeFolder must have been called
        // first.
        std::filesystem::copy_file(LibraryPath(pName), mFolder + "/" + pAs);
    }

    // The entries of the log that start with the prefix, in order.
    std::vector<std::string> Entries(const std::string& pPrefix) const
    {
        std::vector<std::string> lEntries;
        // An entry shorter than the prefix compares unequal and is skipped. The prefix is cut off:
        // "stop:TwoA" asked for with "stop:" gives "TwoA".
        for (const std::string& lEntry : mLog)
            if (lEntry.compare(0, pPrefix.size(), pPrefix) == 0)
                lEntries.push_back(lEntry.substr(pPrefix.size()));
        return lEntries;
    }

    EkzManager* mManager = nullptr;
    std::vector<std::string> mLog;
    std::string mFolder;
};
} // namespace

// Strategies with plug-ins of the test program.

TEST_F(EkzLoadingStrategyTest, LoadStateTellsHowManyPluginsStarted)
{
    struct Case
    {
        // One flag for each plug-in to create; false makes that plug-in refuse to start.
        std::vector<bool> mStarts;
        EkzLoadingStrategy::EState mState;
        std::vector<std::string> mListed;
    };
    // In the third case P1 refuses, so P0 and P2 stay listed in their old order and the state is
    // eSomePluginsFailed. The first case has no plug-in at all, which is a state apart from all of
    // them failing.
    const Case lCases[] = {
        {{}, EkzLoadingStrategy::eNoPluginStarted, {}},
        {{true, true}, EkzLoadingStrategy::eAllPluginsStarted, {"P0", "P1"}},
        {{true, false, true}, EkzLoadingStrategy::eSomePluginsFailed, {"P0", "P2"}},
        {{false, false}, EkzLoadingStrategy::eAllPluginsFailed, {}},
    };
    for (const Case& lCase : lCases)
    {
        std::vector<RecordingPlugin*> lPlugins;
        {
            // The inner block ends the strategy's life before the plug-ins are deleted, so its
            // destructor stops plug-ins that still exist.
            ListStrategy lStrategy(&mLog);
            for (size_t i = 0; i < lCase.mStarts.size(); ++i)
            {
                const std::string lName = "P" + std::to_string(i);
                lPlugins.push_back(EkzNew<RecordingPlugin>(lName.c_str(), &mLog, lCase.mStarts[i]));
                lStrategy.mPlugins.push_back(lPlugins.back());
            }
            EXPECT_EQ(lStrategy.Load(EkzPluginData()), lCase.mState);
            EXPECT_EQ(lStrategy.GetState(), lCase.mState);
            // Plug-ins that failed to start leave the list but are not deleted.
            EXPECT_EQ(Names(lStrategy), lCase.mListed);
            for (size_t i = 0; i < lPlugins.size(); ++i)
                EXPECT_EQ(lPlugins[i]->IsInitialized(), static_cast<bool>(lCase.mStarts[i]));
        }
        for (RecordingPlugin* lPlugin : lPlugins)
        {
            // The destructor has stopped those that ran; the pointers are still valid because the
            // strategy never deletes them.
            EXPECT_FALSE(lPlugin->IsInitialized());
            EkzDelete(lPlugin);
        }
    }
}

TEST_F(EkzLoadingStrategyTest, TheStrategyStandsInForAMissingEmitterAndContainer)
{
    RecordingPlugin lPlugin("P", &mLog);
    ListStrategy lStrategy(&mLog);
    lStrategy.mPlugins.push_back(&lPlugin);
    mManager = EkzManager::Create();
    // The arguments are emitter, manager and container. The two nulls are what the strategy fills
    // in with itself, while the manager is passed on as given.
    lStrategy.Load(EkzPluginData(nullptr, mManager, nullptr));
    EXPECT_EQ(lStrategy.GetData().mQueryEmitter, &lStrategy);
    EXPECT_EQ(lStrategy.GetData().mPluginContainer, &lStrategy);
    EXPECT_EQ(lStrategy.GetData().mManager, mManager);
    // The plug-in was started with the completed data.
    EXPECT_EQ(lPlugin.GetData().mPluginContainer, &lStrategy);
    ASSERT_NE(lPlugin.GetPluginSettings(), nullptr);
    EXPECT_EQ(lPlugin.GetPluginSettings()->GetEkzManager(), mManager);
    lStrategy.Unload();
}

TEST_F(EkzLoadingStrategyTest, PluginsGoIntoTheContainerTheDataNames)
{
    RecordingPlugin lPlugin("P", &mLog);
    EkzPluginContainer lContainer;
    EkzEmitter lEmitter;
    ListStrategy lStrategy(&mLog);
    lStrategy.mPlugins.push_back(&lPlugin);
    EXPECT_EQ(lStrategy.Load(EkzPluginData(&lEmitter, nullptr, &lContainer)),
              EkzLoadingStrategy::eAllPluginsStarted);
    // The strategy is a container too, but its own list stays empty when the data names another
    // one; the state above was still worked out from the plug-ins in lContainer.
    EXPECT_TRUE(lStrategy.GetPlugins().IsEmpty());
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"P"}));
    EXPECT_EQ(lPlugin.GetData().mQueryEmitter, &lEmitter);
    lStrategy.Unload();
    // Unload has to stop plug-ins in the outside container as well, not only those in the
    // strategy's own list.
    EXPECT_FALSE(lPlugin.IsInitialized());
}

TEST_F(EkzLoadingStrategyTest, UnloadStopsEveryPluginInOrderBeforeTheLibrariesGoAndCanBeRepeated)
{
    // The last argument makes C refuse to start.
    RecordingPlugin lA("A", &mLog), lB("B", &mLog), lC("C", &mLog, false);
    ListStrategy lStrategy(&mLog);
    // Nothing was loaded yet: nothing to do.
    lStrategy.Unload();
    EXPECT_TRUE(mLog.empty());

    lStrategy.mPlugins = {&lA, &lB, &lC};
    EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eSomePluginsFailed);
    lStrategy.Unload();
    // C has a start entry but no stop entry: it left the list when it failed, so Unload does not
    // see it.
    EXPECT_EQ(mLog, (std::vector<std::string>{"load", "start:A", "start:B", "start:C", "stop:A", "stop:B",
                                              "unload"}));
    EXPECT_EQ(lStrategy.GetState(), EkzLoadingStrategy::eNoPluginStarted);
    // The plug-ins stay registered: removing them is their library's part.
    EXPECT_EQ(Names(lStrategy), (std::vector<std::string>{"A", "B"}));

    mLog.clear();
    lStrategy.Unload();
    // A and B are still listed but already stopped, so they log no second stop. SpecificUnload
    // does run again, unlike in the call made before any Load.
    EXPECT_EQ(mLog, (std::vector<std::string>{"unload"}));
}

TEST_F(EkzLoadingStrategyTest, APluginDeletedWhileOthersStartIsNotTouched)
{
    // On the heap because DeletingPlugin frees it with EkzDelete; the other two are never deleted
    // by anyone and can be locals.
    EkzPlugin* lVictim = EkzNew<RecordingPlugin>("Victim", &mLog);
    DeletingPlugin lDeleting(&mLog, &lVictim);
    RecordingPlugin lLast("Last", &mLog);
    ListStrategy lStrategy(&mLog);
    // The victim stands right after the plug-in that deletes it, so it is gone before its own turn
    // to start. Load must neither touch it nor skip Last.
    lStrategy.mPlugins = {&lDeleting, lVictim, &lLast};
    // A plug-in that vanished does not count as failed: the two that remain both started.
    EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eAllPluginsStarted);
    EXPECT_EQ(lVictim, nullptr);
    EXPECT_EQ(mLog, (std::vector<std::string>{"load", "start:Deleting", "start:Last"}));
    EXPECT_EQ(Names(lStrategy), (std::vector<std::string>{"Deleting", "Last"}));
}

// Strategies with the test plug-in libraries.

TEST_F(EkzLoadingStrategyTest, FileNameLoadsRegistersStartsStopsAndReleasesALibrary)
{
    const std::string lPath = LibraryPath("ekztestplugin_two");
    {
        EkzScopedLoadingFileName lStrategy(lPath.c_str());
        EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eAllPluginsStarted);
        EXPECT_TRUE(lStrategy.GetStatus());
        EXPECT_NE(lStrategy.GetModule(), nullptr);
        EXPECT_TRUE(IsLoaded(lPath));
        EXPECT_EQ(Names(lStrategy), (std::vector<std::string>{"TwoA", "TwoB"}));
        // Each plug-in carries the handle of the library it came from.
        for (EkzPlugin* lPlugin : lStrategy.GetPlugins())
            EXPECT_EQ(lPlugin->GetModuleHdl(), lStrategy.GetModule());
        EXPECT_EQ(mLog,
                  (std::vector<std::string>{"register:ekztestplugin_two.so", "start:TwoA", "start:TwoB"}));

        // The plug-ins listen on the strategy.
        mLog.clear();
        // Both events are emitted but only the first is logged, since these plug-ins listen for
        // EkzEventPreImport alone.
        lStrategy.Emit(EkzEventPreImport());
        lStrategy.Emit(EkzEventPostImport());
        EXPECT_EQ(mLog,
                  (std::vector<std::string>{"event:TwoA:EkzEventPreImport", "event:TwoB:EkzEventPreImport"}));

        mLog.clear();
        lStrategy.Unload();
        // The order keeps code and objects in step: plug-ins stop while still registered, the
        // library then unregisters and deletes them, and only after that is its code released.
        EXPECT_EQ(mLog,
                  (std::vector<std::string>{"stop:TwoA", "stop:TwoB", "unregister:ekztestplugin_two.so",
                                            "delete:TwoA", "delete:TwoB", "release:ekztestplugin_two.so"}));
        EXPECT_EQ(lStrategy.GetModule(), nullptr);
        EXPECT_FALSE(IsLoaded(lPath));
        EXPECT_TRUE(lStrategy.GetPlugins().IsEmpty());
        // Their handlers went with them.
        mLog.clear();
        // A handler left behind would now be called in code that is no longer mapped.
        lStrategy.Emit(EkzEventPreImport());
        EXPECT_TRUE(mLog.empty());
    }
    // The destructor ran at the end of the block and found nothing to stop or release after the
    // explicit Unload.
    EXPECT_TRUE(mLog.empty());
}

TEST_F(EkzLoadingStrategyTest, FileNameReportsPluginsThatFailToStart)
{
    struct Case
    {
        const char* mLibrary;
        EkzLoadingStrategy::EState mState;
        std::vector<std::string> mListed;
        std::vector<std::string> mStopped;
    };
    // Only a plug-in that started is stopped: the first library logs a stop for HalfA and none for
    // its failing partner.
    const Case lCases[] = {
        {"ekztestplugin_onefails", EkzLoadingStrategy::eSomePluginsFailed, {"HalfA"}, {"HalfA"}},
        {"ekztestplugin_allfail", EkzLoadingStrategy::eAllPluginsFailed, {}, {}},
        {"ekztestplugin_empty", EkzLoadingStrategy::eNoPluginStarted, {}, {}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mLibrary);
        mLog.clear();
        const std::string lPath = LibraryPath(lCase.mLibrary);
        EkzScopedLoadingFileName lStrategy(lPath.c_str());
        EXPECT_EQ(lStrategy.Load(EkzPluginData()), lCase.mState);
        EXPECT_EQ(Names(lStrategy), lCase.mListed);
        lStrategy.Unload();
        EXPECT_EQ(Entries("stop:"), lCase.mStopped);
        // Each library is released, with or without an unregistration entry point; every plug-in
        // it made, failed or not, was deleted by it.
        EXPECT_EQ(Entries("release:"), (std::vector<std::string>{std::string(lCase.mLibrary) + ".so"}));
        // Every plug-in made was asked to start once and deleted once, so equal counts mean that
        // failed ones did not leak. For the empty library both are zero.
        EXPECT_EQ(Entries("start:").size(), Entries("delete:").size());
        EXPECT_FALSE(IsLoaded(lPath));
        // The status speaks of loading the library, not of its plug-ins, so it stays good even
        // where the state says that all of them failed.
        EXPECT_TRUE(lStrategy.GetStatus());
    }
}

TEST_F(EkzLoadingStrategyTest, FileNameWithoutALoadableLibraryContributesNothing)
{
    const std::string lNoEntry = LibraryPath("ekztestplugin_noentry");
    const std::string lMissing = std::string(EKZ_TEST_PLUGIN_DIR) + "/missing.so";
    struct Case
    {
        // Borrowed from the strings above, which must outlive the table.
        const char* mPath;
        const char* mMessage;
    };
    const Case lCases[] = {
        {lMissing.c_str(), "Cannot load the plug-in library"},
        {"", "Cannot load the plug-in library"},
        {nullptr, "Cannot load the plug-in library"},
        {lNoEntry.c_str(), "has no plug-in registration entry point"},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mPath ? lCase.mPath : "(null)");
        EkzScopedLoadingFileName lStrategy(lCase.mPath);
        EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eNoPluginStarted);
        EXPECT_EQ(lStrategy.GetModule(), nullptr);
        // The state alone cannot tell a failed load from a library without plug-ins, as both give
        // eNoPluginStarted; the status does.
        EXPECT_EQ(lStrategy.GetStatus().GetCode(), EkzStatus::eFailure);
        EXPECT_NE(std::string(lStrategy.GetStatus().GetErrorString()).find(lCase.mMessage), std::string::npos)
            << lStrategy.GetStatus().GetErrorString();
        lStrategy.Unload();
    }
    // The library without entry points was released again at once; nothing of it but its own
    // initialisation ran.
    EXPECT_EQ(mLog, (std::vector<std::string>{"noentry:loaded", "noentry:released"}));
    EXPECT_FALSE(IsLoaded(lNoEntry));
}

TEST_F(EkzLoadingStrategyTest, FileNameLoadsItsLibraryOnce)
{
    const std::string lPath = LibraryPath("ekztestplugin_two");
    EkzScopedLoadingFileName lStrategy(lPath.c_str());
    lStrategy.Load(EkzPluginData());
    const EkzModule lModule = lStrategy.GetModule();
    // A second load neither loads nor registers again.
    EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eAllPluginsStarted);
    EXPECT_EQ(lStrategy.GetModule(), lModule);
    EXPECT_EQ(Entries("register:").size(), 1u);
    EXPECT_EQ(Entries("start:").size(), 2u);
    EXPECT_EQ(Names(lStrategy).size(), 2u);
}

TEST_F(EkzLoadingStrategyTest, ALibraryWhosePluginsAreStillRegisteredKeepsItsCode)
{
    const std::string lPath = LibraryPath("ekztestplugin_keeps");
    EkzScopedLoadingFileName lStrategy(lPath.c_str());
    EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eAllPluginsStarted);
    lStrategy.Unload();
    // Without an unregistration its plug-in is still listed, so releasing the library would leave
    // an object and a handler whose code is gone.
    EXPECT_EQ(Entries("stop:"), (std::vector<std::string>{"KeepA"}));
    EXPECT_TRUE(Entries("release:").empty());
    EXPECT_TRUE(IsLoaded(lPath));
    EXPECT_NE(lStrategy.GetModule(), nullptr);
    EXPECT_NE(std::string(lStrategy.GetStatus().GetErrorString()).find("stays loaded"), std::string::npos);
    ASSERT_EQ(Names(lStrategy), (std::vector<std::string>{"KeepA"}));
    // Its handler still works: the code is there.
    lStrategy.Emit(EkzEventPreImport());
    EXPECT_EQ(Entries("event:"), (std::vector<std::string>{"KeepA:EkzEventPreImport"}));

    // Once the plug-in is gone, the next unload releases the library.
    EkzPlugin* lPlugin = lStrategy.GetPlugins().GetAt(0);
    // The plug-in must be deleted while its library is still loaded, since its destructor is code
    // of that library. Deleting it also takes it off the strategy's list, which is what held the
    // library back.
    EkzDelete(lPlugin);
    lStrategy.Unload();
    EXPECT_EQ(Entries("release:"), (std::vector<std::string>{"ekztestplugin_keeps.so"}));
    EXPECT_EQ(lStrategy.GetModule(), nullptr);
    EXPECT_FALSE(IsLoaded(lPath));
}

TEST_F(EkzLoadingStrategyTest, DirectoryTakesOnlyRegularFilesWithTheExactExtension)
{
    MakeFolder();
    // Of all the entries made here only two.so is a loadable library with the extension "so". The
    // others differ in case, in what follows the last dot, in having no dot, or in not being a
    // regular file.
    CopyLibrary("ekztestplugin_two", "two.so");
    CopyLibrary("ekztestplugin_onefails", "half.SO");
    CopyLibrary("ekztestplugin_allfail", "fail.so.1");
    CopyLibrary("ekztestplugin_allfail", "failso");
    std::filesystem::create_directory(mFolder + "/folder.so");
    // A pipe would block the loader; it must never be opened.
    ASSERT_EQ(mkfifo((mFolder + "/pipe.so").c_str(), 0600), 0);
    std::filesystem::create_symlink(mFolder + "/nowhere", mFolder + "/dangling.so");
    // A regular file with the right extension passes the filter, and only the loader turns it
    // down. That sets an error status but does not spoil the state, which counts plug-ins.
    std::ofstream(mFolder + "/text.so") << "no library\n";

    {
        EkzScopedLoadingDirectory lStrategy(mFolder.c_str(), "so");
        EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eAllPluginsStarted);
        EXPECT_EQ(Names(lStrategy), (std::vector<std::string>{"TwoA", "TwoB"}));
        EXPECT_EQ(lStrategy.GetModules().GetCount(), 1);
        EXPECT_EQ(Entries("register:"), (std::vector<std::string>{"two.so"}));
        // The text file was tried and reported.
        EXPECT_NE(std::string(lStrategy.GetStatus().GetErrorString()).find("text.so"), std::string::npos);
    }
    EXPECT_EQ(Entries("release:"), (std::vector<std::string>{"two.so"}));

    mLog.clear();
    {
        // The same folder with the other spelling picks up half.SO alone, so the comparison of
        // extensions respects case.
        EkzScopedLoadingDirectory lStrategy(mFolder.c_str(), "SO");
        EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eSomePluginsFailed);
        EXPECT_EQ(Entries("register:"), (std::vector<std::string>{"half.SO"}));
    }
    EXPECT_EQ(Entries("release:"), (std::vector<std::string>{"half.SO"}));
}

TEST_F(EkzLoadingStrategyTest, DirectoryStopsEveryPluginBeforeReleasingLibrariesInLoadOrder)
{
    MakeFolder();
    CopyLibrary("ekztestplugin_two", "a.so");
    CopyLibrary("ekztestplugin_onefails", "b.so");
    CopyLibrary("ekztestplugin_empty", "c.so");
    CopyLibrary("ekztestplugin_noentry", "d.so");

    // A null extension falls back to "so".
    EkzScopedLoadingDirectory lStrategy(mFolder.c_str(), nullptr);
    EXPECT_STREQ(lStrategy.GetExtension().Buffer(), "so");
    EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eSomePluginsFailed);
    const std::vector<std::string> lLoaded = Entries("register:");
    // Three of the four libraries register; d.so has no entry point for it and is not kept among
    // the modules.
    ASSERT_EQ(lLoaded.size(), 3u);
    EXPECT_EQ(lStrategy.GetModules().GetCount(), 3);
    // The library without entry points is released again at once.
    EXPECT_EQ(Entries("noentry:"), (std::vector<std::string>{"loaded", "released"}));
    // Sorted before comparing, because a directory may list its files in any order.
    std::vector<std::string> lListed = Names(lStrategy);
    std::sort(lListed.begin(), lListed.end());
    EXPECT_EQ(lListed, (std::vector<std::string>{"HalfA", "TwoA", "TwoB"}));

    mLog.clear();
    lStrategy.Unload();
    // Every stop comes before the first library is unregistered or released.
    // Three stops, two unregistrations (one library has none), four deletions, three releases.
    ASSERT_EQ(mLog.size(), 3u + 2u + 4u + 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(mLog[i].compare(0, 5, "stop:"), 0) << mLog[i];
    // Each library is unregistered and released before the next one, in load order.
    std::vector<std::string> lReleased = Entries("release:");
    // Compared with the order logged during Load rather than with a, b, c, for the same reason.
    EXPECT_EQ(lReleased, lLoaded);
    EXPECT_TRUE(lStrategy.GetPlugins().IsEmpty());
    EXPECT_EQ(lStrategy.GetModules().GetCount(), 0);
    for (const std::string& lName : lLoaded)
        EXPECT_FALSE(IsLoaded(mFolder + "/" + lName));

    // A second unload and the destructor find nothing left to do.
    mLog.clear();
    lStrategy.Unload();
    EXPECT_TRUE(mLog.empty());
}

TEST_F(EkzLoadingStrategyTest, DirectoryThatCannotBeListedContributesNothing)
{
    const std::string lMissing = std::string(EKZ_TEST_PLUGIN_DIR) + "/no-such-folder";
    // The cast gives all three elements the type const char*; a bare nullptr would leave the list
    // without a common type to deduce.
    for (const char* lPath : {lMissing.c_str(), "", static_cast<const char*>(nullptr)})
    {
        EkzScopedLoadingDirectory lStrategy(lPath, "so");
        EXPECT_EQ(lStrategy.Load(EkzPluginData()), EkzLoadingStrategy::eNoPluginStarted);
        EXPECT_EQ(lStrategy.GetStatus().GetCode(), EkzStatus::eFailure);
        EXPECT_TRUE(lStrategy.GetPlugins().IsEmpty());
    }
    MakeFolder();
    EkzScopedLoadingDirectory lEmpty(mFolder.c_str(), "so");
    EXPECT_EQ(lEmpty.Load(EkzPluginData()), EkzLoadingStrategy::eNoPluginStarted);
    // A folder that can be read but holds nothing is no error, unlike the paths above, though the
    // state is the same.
    EXPECT_TRUE(lEmpty.GetStatus());
    EXPECT_TRUE(mLog.empty());
}

TEST_F(EkzLoadingStrategyTest, PluginsOfALibraryGetSettingsInTheManager)
{
    // Kept in the fixture so that it is destroyed in TearDown, after the strategy and its plug-ins
    // have gone.
    mManager = EkzManager::Create();
    const std::string lPath = LibraryPath("ekztestplugin_two");
    EkzScopedLoadingFileName lStrategy(lPath.c_str());
    ASSERT_EQ(lStrategy.Load(EkzPluginData(nullptr, mManager, nullptr)),
              EkzLoadingStrategy::eAllPluginsStarted);
    for (EkzPlugin* lPlugin : lStrategy.GetPlugins())
    {
        ASSERT_NE(lPlugin->GetPluginSettings(), nullptr);
        EXPECT_EQ(lPlugin->GetPluginSettings()->GetEkzManager(), mManager);
        EXPECT_TRUE(lPlugin->GetPluginSettings()->GetObjectFlags(EkzObject::eSystem));
    }
    lStrategy.Unload();
}
