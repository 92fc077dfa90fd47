/*
 * Drives a plug-in through its start and stop, and a container through registration, removal and
 * event delivery. The plug-ins append an entry to the shared mLog when they are asked to start or
 * stop, so a test can compare the whole sequence of calls at once. Tests that need a manager put
 * it into mManager; the fixture destroys it after the test body has ended and then checks that
 * nothing is left alive.
 */
#include "ekzsdk/core/ekzplugin.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "liveblocks.h"
#include "recordingplugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts in an int that the test owns, so the count can still be read after the handler has been
// deleted together with its plug-in.
class CountingHandler : public EkzEventHandler
{
public:
    explicit CountingHandler(int* pCount) : mCount(pCount) {}
    int GetHandledEventType() const override { return EkzEventPreExport::GetStaticTypeId(); }
    void HandleEvent(const EkzEventBase&) override { ++*mCount; }

private:
    int* mCount;
};

// Copies the names in list order, so that a single vector comparison checks membership, order and
// the absence of duplicates.
std::vector<std::string> Names(const EkzPluginContainer& pContainer)
{
    std::vector<std::string> lNames;
    for (EkzPlugin* lPlugin : pContainer.GetPlugins())
        lNames.push_back(lPlugin->GetDefinition().mName.Buffer());
    return lNames;
}

class EkzPluginTest : public PluginBlocks
{
protected:
    void TearDown() override
    {
        // The manager goes before Live() is read, because objects it still holds, such as the
        // settings of failed starts, have to be gone by then. The test's own locals are already
        // destroyed at this point.
        if (mManager)
            mManager->Destroy();
        mManager = nullptr;
        EXPECT_EQ(Live(), 0);
        PluginBlocks::TearDown();
    }

    EkzManager* mManager = nullptr;
    // Plug-ins get the address of this log. As a fixture member it outlives the plug-ins a test
    // makes as locals.
    std::vector<std::string> mLog;
};
} // namespace

TEST_F(EkzPluginTest, KeepsItsDefinitionAndLibraryHandle)
{
    RecordingPlugin lPlugin("Exporter", &mLog);
    EXPECT_STREQ(lPlugin.GetDefinition().mName.Buffer(), "Exporter");
    EXPECT_STREQ(lPlugin.GetDefinition().mVersion.Buffer(), "2.5");
    EXPECT_EQ(lPlugin.GetModuleHdl(), reinterpret_cast<EkzModule>(0x1234));
    EXPECT_FALSE(lPlugin.IsInitialized());
    EXPECT_EQ(lPlugin.GetPluginSettings(), nullptr);
    EXPECT_EQ(lPlugin.GetData().mManager, nullptr);
}

TEST_F(EkzPluginTest, StartsOnceWithASystemSettingsObjectAndStopsOnce)
{
    mManager = EkzManager::Create();
    RecordingPlugin lPlugin("P", &mLog);
    EkzPluginContainer lContainer;
    // The container is passed twice, as the first and the last argument; the test reads it back
    // below as mQueryEmitter.
    const EkzPluginData lData(&lContainer, mManager, &lContainer);

    EXPECT_TRUE(lPlugin.Initialize(lData));
    EXPECT_TRUE(lPlugin.IsInitialized());
    EXPECT_EQ(lPlugin.GetData().mManager, mManager);
    EXPECT_EQ(lPlugin.GetData().mQueryEmitter, &lContainer);
    EkzObject* lSettings = lPlugin.GetPluginSettings();
    ASSERT_NE(lSettings, nullptr);
    EXPECT_STREQ(lSettings->GetName(), "PluginSettings");
    EXPECT_TRUE(lSettings->GetObjectFlags(EkzObject::eSystem));
    EXPECT_EQ(lSettings->GetEkzManager(), mManager);

    // Started already: nothing is asked or made again.
    EXPECT_TRUE(lPlugin.Initialize(lData));
    // The same pointer shows that the second Initialize kept the settings object instead of making
    // another.
    EXPECT_EQ(lPlugin.GetPluginSettings(), lSettings);

    EXPECT_TRUE(lPlugin.Terminate());
    EXPECT_FALSE(lPlugin.IsInitialized());
    EXPECT_EQ(lPlugin.GetPluginSettings(), nullptr);
    // Stopped already: OnTerminate is not asked again.
    EXPECT_FALSE(lPlugin.Terminate());
    // Two calls each of Initialize and Terminate leave one entry of each kind. The "+settings"
    // suffix, which is missing when there is no manager, shows that the settings object still
    // exists while the stop hook runs and is dropped only afterwards.
    EXPECT_EQ(mLog, (std::vector<std::string>{"start:P+settings", "stop:P+settings"}));
}

TEST_F(EkzPluginTest, TerminateAnswersWhatTheStopAnswered)
{
    mManager = EkzManager::Create();
    // The last two arguments are the answers to the start and to the stop: this plug-in starts but
    // reports a failed stop.
    RecordingPlugin lPlugin("P", &mLog, true, false);
    // An ASSERT, because Terminate also answers false for a plug-in that was never started, and
    // the next check would then pass for the wrong reason.
    ASSERT_TRUE(lPlugin.Initialize(EkzPluginData(nullptr, mManager, nullptr)));
    EXPECT_FALSE(lPlugin.Terminate());
    // It is stopped all the same.
    EXPECT_FALSE(lPlugin.IsInitialized());
    EXPECT_EQ(lPlugin.GetPluginSettings(), nullptr);
}

TEST_F(EkzPluginTest, AFailedStartLeavesThePluginStoppedAndCanBeTriedAgain)
{
    mManager = EkzManager::Create();
    RecordingPlugin lPlugin("P", &mLog, false);
    EXPECT_FALSE(lPlugin.Initialize(EkzPluginData(nullptr, mManager, nullptr)));
    EXPECT_FALSE(lPlugin.IsInitialized());
    // Never started, so never stopped.
    EXPECT_FALSE(lPlugin.Terminate());
    EXPECT_FALSE(lPlugin.Initialize(EkzPluginData(nullptr, mManager, nullptr)));
    EXPECT_EQ(mLog, (std::vector<std::string>{"start:P+settings", "start:P+settings"}));
    // The settings objects of failed starts stay with the manager, which destroys them.
}

TEST_F(EkzPluginTest, StartsWithoutAManagerWithoutSettings)
{
    RecordingPlugin lPlugin("P", &mLog);
    // Default data carries no manager. The start succeeds all the same, and both log entries lack
    // the settings suffix.
    EXPECT_TRUE(lPlugin.Initialize(EkzPluginData()));
    EXPECT_EQ(lPlugin.GetPluginSettings(), nullptr);
    EXPECT_TRUE(lPlugin.Terminate());
    EXPECT_EQ(mLog, (std::vector<std::string>{"start:P", "stop:P"}));
}

TEST_F(EkzPluginTest, TheReaderAndWriterHooksDoNothingByDefault)
{
    mManager = EkzManager::Create();
    RecordingPlugin lPlugin("P", &mLog);
    EkzObject* lParams = EkzObject::Create(mManager, "Params");
    ASSERT_NE(lParams, nullptr);
    lPlugin.WriteParameters(*lParams);
    lPlugin.ReadParameters(*lParams);
    EXPECT_TRUE(mLog.empty());
    lParams->Destroy();
}

TEST_F(EkzPluginTest, ContainerListsInRegistrationOrderAndUnregistersByIdentity)
{
    RecordingPlugin lA("A", &mLog), lB("B", &mLog), lC("C", &mLog), lOther("Other", &mLog);
    EkzPluginContainer lContainer;
    EXPECT_TRUE(lContainer.GetPlugins().IsEmpty());
    lContainer.Register(lA);
    lContainer.Register(lB);
    lContainer.Register(lC);
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(lContainer.GetPlugins().GetCount(), 3);
    EXPECT_EQ(lContainer.GetPlugins().GetAt(1), &lB);
    // With three plug-ins the valid indexes are 0 to 2; an index past either end answers null.
    EXPECT_EQ(lContainer.GetPlugins().GetAt(3), nullptr);
    EXPECT_EQ(lContainer.GetPlugins().GetAt(-1), nullptr);

    lContainer.Unregister(lB);
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"A", "C"}));
    // Absent plug-ins change nothing.
    lContainer.Unregister(lB);
    lContainer.Unregister(lOther);
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(lContainer.GetPlugins().Contains(&lB));

    // Registering again appends once more.
    lContainer.Register(lB);
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(EkzPluginTest, APluginIsListedInOneContainerOnce)
{
    RecordingPlugin lA("A", &mLog), lB("B", &mLog);
    EkzPluginContainer lFirst, lSecond;
    lFirst.Register(lA);
    lFirst.Register(lB);
    // A second registration would put the node into the ring twice and break the list.
    lFirst.Register(lA);
    EXPECT_EQ(Names(lFirst), (std::vector<std::string>{"A", "B"}));

    // Registered elsewhere, it moves; the first container no longer lists it.
    lSecond.Register(lA);
    EXPECT_EQ(Names(lFirst), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Names(lSecond), (std::vector<std::string>{"A"}));
    // Unregistering from a container that does not list it leaves it where it is.
    lFirst.Unregister(lA);
    EXPECT_EQ(Names(lSecond), (std::vector<std::string>{"A"}));
}

TEST_F(EkzPluginTest, ADeletedPluginLeavesItsContainer)
{
    EkzPluginContainer lContainer;
    // Declared after the container, so at the end of the test this plug-in is destroyed while the
    // container still exists.
    RecordingPlugin lA("A", &mLog);
    RecordingPlugin* lB = EkzNew<RecordingPlugin>("B", &mLog);
    lContainer.Register(lA);
    lContainer.Register(*lB);
    // No Unregister comes first: the deletion alone has to take the plug-in off the list.
    EkzDelete(lB);
    EXPECT_EQ(Names(lContainer), (std::vector<std::string>{"A"}));
}

TEST_F(EkzPluginTest, ADestroyedContainerLetsGoOfItsPluginsWithoutDeletingThem)
{
    RecordingPlugin* lA = EkzNew<RecordingPlugin>("A", &mLog);
    RecordingPlugin* lB = EkzNew<RecordingPlugin>("B", &mLog);
    {
        EkzPluginContainer lContainer;
        lContainer.Register(*lA);
        lContainer.Register(*lB);
    }
    // Both still live and can be listed anew.
    EkzPluginContainer lOther;
    // Registered in the reverse order, so the expected list cannot come from links left over from
    // the first container.
    lOther.Register(*lB);
    lOther.Register(*lA);
    EXPECT_EQ(Names(lOther), (std::vector<std::string>{"B", "A"}));
    EkzDelete(lA);
    EkzDelete(lB);
    EXPECT_TRUE(lOther.GetPlugins().IsEmpty());
}

TEST_F(EkzPluginTest, ContainerDeliversEventsToThePluginsHandlersUntilThePluginGoes)
{
    EkzPluginContainer lContainer;
    RecordingPlugin* lPlugin = EkzNew<RecordingPlugin>("A", &mLog);
    int lCount = 0;
    // Bind hands the handler to the plug-in, which deletes it. It therefore has to come from
    // EkzNew and gets no EkzDelete of its own here.
    CountingHandler* lHandler = EkzNew<CountingHandler>(&lCount);
    lPlugin->Bind(*lHandler);
    lContainer.AddListener(*lHandler);

    lContainer.Emit(EkzEventPreExport());
    lContainer.Emit(EkzEventPostExport());
    // Two events went out, but the handler names only the pre-export type, so one was counted.
    EXPECT_EQ(lCount, 1);

    // The plug-in's handlers die with it and leave the container's list.
    EkzDelete(lPlugin);
    lContainer.Emit(EkzEventPreExport());
    EXPECT_EQ(lCount, 1);
}
