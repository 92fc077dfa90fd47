/*
 * Tests what EkzWriter itself provides, through a subclass whose overrides do no work. The fixture
 * builds a manager, a scene and a writer for each test, then tears them down and expects no live
 * block to remain. The node tests build small trees under the scene's root and run the writer's
 * searches on them. The plugin test goes through memory: one EkzIO takes what PluginsWrite puts
 * out, and a second one opens those bytes and reads the fields back.
 */
#include "ekzsdk/fileio/ekzwriter.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PlainWriter : public EkzWriter
{
public:
    PlainWriter(EkzManager& pManager, EkzStatus& pStatus) : EkzWriter(pManager, 0, pStatus) {}
    // Declaring this overload hides the base's others, so the using-declaration below brings them
    // back; the first test calls the one that takes a stream.
    bool FileCreate(const char*) override { return true; }
    using EkzWriter::FileCreate;
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    void GetWriteOptions() override {}
    bool Write(EkzDocument*) override { return true; }
    bool PreprocessScene(EkzScene&) override { return true; }
    bool PostprocessScene(EkzScene&) override { return true; }
};

class EkzWriterTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mWriter = EkzNew<PlainWriter>(*mManager, mStatus);
    }
    void TearDown() override
    {
        // The writer was built on a reference to the manager, so it goes first. The scene needs no
        // call of its own: it goes with the manager.
        EkzDelete(mWriter);
        mManager->Destroy();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }
    EkzNode* Add(EkzNode* pParent, const char* pName)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        pParent->AddChild(lNode);
        return lNode;
    }

    EkzStatus mStatus;
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    PlainWriter* mWriter = nullptr;
};

typedef std::vector<unsigned char> Bytes;
} // namespace

TEST_F(EkzWriterTest, ANewWriterHoldsNothingAndKeepsTheVersionItIsGiven)
{
    EXPECT_STREQ(mWriter->GetFileExportVersion().Buffer(), "");
    EXPECT_EQ(mWriter->GetResamplingRate(), 0.0);
    EXPECT_EQ(mWriter->GetRenamingMode(), 0);
    EXPECT_EQ(mWriter->GetIOSettings(), nullptr);
    EXPECT_TRUE(mWriter->SetFileExportVersion("EKZ202000"));
    EXPECT_STREQ(mWriter->GetFileExportVersion().Buffer(), "EKZ202000");
    // PlainWriter's own overload always gives true, so this false comes from the base refusing a
    // null stream.
    EXPECT_FALSE(mWriter->FileCreate(static_cast<EkzStream*>(nullptr), nullptr));
    mWriter->SetEmbeddedFileCallback(nullptr);
    EXPECT_TRUE(mWriter->UsesBaseDefault(EkzWriter::eOpSetEmbeddedFileCallback));
    EXPECT_FALSE(mWriter->UsesBaseDefault(EkzWriter::eOpSetProgressHandler));
}

TEST_F(EkzWriterTest, TheRootNodeIsTheFirstSelectedNodeDownAChainOfOnlyChildren)
{
    EkzNode* lRoot = mScene->GetRootNode();
    EkzNode* lA = Add(lRoot, "A");
    EkzNode* lB = Add(lA, "B");
    Add(lB, "C");
    EXPECT_EQ(mWriter->FindRootNode(*mScene), nullptr);
    lB->SetSelected(true);
    EXPECT_EQ(mWriter->FindRootNode(*mScene), lB);
    lA->SetSelected(true);
    EXPECT_EQ(mWriter->FindRootNode(*mScene), lA);
    // A second child under the root ends the chain at its first step, so the result is null
    // although A and B are both still selected.
    Add(lRoot, "Second");
    EXPECT_EQ(mWriter->FindRootNode(*mScene), nullptr);
}

TEST_F(EkzWriterTest, EveryNodeNameWithABlankInTheSubtreeIsReported)
{
    EkzNode* lRoot = mScene->GetRootNode();
    EkzNode* lTop = Add(lRoot, "Top node");
    Add(Add(lTop, "Fine"), "Deep\tTab");
    Add(lTop, "Line\nBreak");
    Add(lTop, "AlsoFine");
    EkzString lMessage("Names:");
    EXPECT_FALSE(mWriter->CheckSpaceInNodeNameRecursive(lTop, lMessage));
    // A parent comes before its children, and the walk goes on after a hit. A tab or a line break
    // counts as a blank.
    EXPECT_STREQ(lMessage.Buffer(), "Names:\n    Top node\n    Deep\tTab\n    Line\nBreak");
    EkzString lClean;
    // Child 0 is "Fine", whose own name passes, but the node below it has a tab; child 2 is
    // "AlsoFine" and has no children.
    EXPECT_FALSE(mWriter->CheckSpaceInNodeNameRecursive(lTop->GetChild(0), lClean));
    EXPECT_TRUE(mWriter->CheckSpaceInNodeNameRecursive(lTop->GetChild(2), lClean));
}

namespace
{
// The bytes of a native file in memory whose main section holds what the writer's PluginsWrite wrote.
Bytes WritePluginFields(EkzWriter& pWriter, bool pWithId)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    Bytes lBytes;
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
    {
        // ASSERT macros need a function returning void, so the failure is recorded this way and an
        // empty result returned.
        ADD_FAILURE() << lStatus.GetErrorString();
        return lBytes;
    }
    pWriter.PluginsWrite(lIO, pWithId);
    void* lResult = nullptr;
    size_t lSize = 0;
    // ProjectClose hands over the finished buffer, which is copied and then released here with
    // EkzFree.
    lIO.ProjectClose(&lResult, &lSize);
    lBytes.assign(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
    EkzFree(lResult);
    return lBytes;
}
} // namespace

TEST_F(EkzWriterTest, EachLoadedPluginWritesOnePluginParametersField)
{
    {
        // Nothing loaded: nothing written.
        Bytes lBytes = WritePluginFields(*mWriter, true);
        EkzStatus lStatus;
        EkzIO lRead(EkzIO::BinaryLarge, lStatus);
        lRead.Ekz7Support(true);
        ASSERT_TRUE(lRead.ProjectOpen(lBytes.data(), lBytes.size(), nullptr, false, true, nullptr));
        EXPECT_EQ(lRead.FieldGetInstanceCount("PluginParameters"), 0);
        lRead.ProjectClose();
    }
    // This one library brings two plugins, so two fields are expected, TwoA before TwoB.
    ASSERT_TRUE(mManager->LoadPlugin((std::string(EKZ_TEST_PLUGIN_DIR) + "/ekztestplugin_two.so").c_str()));
    for (bool lWithId : {true, false})
    {
        Bytes lBytes = WritePluginFields(*mWriter, lWithId);
        EkzStatus lStatus;
        EkzIO lRead(EkzIO::BinaryLarge, lStatus);
        lRead.Ekz7Support(true);
        ASSERT_TRUE(lRead.ProjectOpen(lBytes.data(), lBytes.size(), nullptr, false, true, nullptr))
            << lStatus.GetErrorString();
        ASSERT_EQ(lRead.FieldGetInstanceCount("PluginParameters"), 2);
        const char* lNames[] = {"TwoA", "TwoB"};
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(lRead.FieldReadBegin("PluginParameters", i));
            // Values are read in the order written: an id, when present, comes before the name and
            // has to be consumed first.
            if (lWithId)
            {
                EXPECT_NE(lRead.FieldReadLL(), 0);
            }
            EXPECT_STREQ(lRead.FieldReadC(), lNames[i]);
            EXPECT_STREQ(lRead.FieldReadC(), "1.0");
            EXPECT_TRUE(lRead.FieldReadBlockBegin());
            lRead.FieldReadBlockEnd();
            lRead.FieldReadEnd();
        }
        lRead.ProjectClose();
    }
    EXPECT_EQ(mManager->GetPluginCount(), 2);
    mWriter->PluginsWriteBegin(*mScene);
    mWriter->PluginsWriteEnd(*mScene);
    mManager->UnloadPlugins();
}
