// A native file whose section open or import is refused memory at any step: that call fails, and
// the same file object or importer is left as it was before the call, so that the next call
// with room enough reads the whole file.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

namespace
{
// Every block after the first sLeft ones is refused; -1 refuses none.
long long sLeft = -1;

void* RefuseWhenSpent(size_t pSize)
{
    if (sLeft == 0)
        return nullptr;
    if (sLeft > 0)
        --sLeft;
    return std::malloc(pSize ? pSize : 1);
}

// Refuses every block after the first pBlocks ones while it stands.
class Refusal
{
public:
    explicit Refusal(long long pBlocks)
    {
        sLeft = pBlocks;
        EkzSetMallocHandler(RefuseWhenSpent);
    }
    ~Refusal()
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        sLeft = -1;
    }
    Refusal(const Refusal&) = delete;
    Refusal& operator=(const Refusal&) = delete;
};

struct Form
{
    const char* mName;
    int mFormat;
    const char* mVersion;
};

void PrintTo(const Form& pForm, std::ostream* pStream)
{
    *pStream << pForm.mName;
}

// The exporter's entries of the native writer, with the version each one writes.
const Form kForms[] = {
    {"Binary7", 0, nullptr}, {"Text7", 1, nullptr}, {"Binary6", 3, "EKZ201000"}, {"Text6", 4, "EKZ201000"}};

// Far more blocks than any of these calls needs.
const long long kEnough = 20000;

// A scene of one node named "marker", written in the form.
bool WriteMarker(const Form& pForm, const std::string& pPath)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "marker");
    lNode->SetNodeAttribute(EkzNull::Create(lScene, "marker_null"));
    lScene->GetRootNode()->AddChild(lNode);
    EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
    bool lWritten = lExporter->Initialize(pPath.c_str(), pForm.mFormat);
    if (lWritten && pForm.mVersion)
        lExporter->SetFileExportVersion(pForm.mVersion);
    lWritten = lWritten && lExporter->Export(lScene);
    lExporter->Destroy();
    lManager->Destroy();
    return lWritten;
}

class EkzReadAgainMemoryTest : public ::testing::TestWithParam<Form>
{
protected:
    TempFolder mFolder;
};

// The main section opened with pBlocks blocks to spend: true when it opened. A refused open
// leaves no section open, and the next open with room enough finds the section's records.
TEST_P(EkzReadAgainMemoryTest, ASectionOpenOutOfMemoryLeavesNoSectionOpen)
{
    const std::string lPath = mFolder.File("scene.ekz");
    ASSERT_TRUE(WriteMarker(GetParam(), lPath));
    long long lBlocks = 0;
    for (bool lOpened = false; !lOpened && lBlocks < kEnough; ++lBlocks)
    {
        EkzStatus lStatus;
        // The latest version's offsets take eight bytes.
        EkzIO lIO(GetParam().mVersion ? EkzIO::BinaryNormal : EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        ASSERT_TRUE(lIO.ProjectOpen(lPath.c_str(), nullptr, false, false)) << lStatus.GetErrorString();
        ASSERT_EQ(lIO.ProjectGetCurrentSection(), -1);
        try
        {
            const Refusal lRefusal(lBlocks);
            lOpened = lIO.ProjectOpenMainSection();
        }
        catch (const std::bad_alloc&)
        {
            lOpened = false;
        }
        if (!lOpened)
        {
            ASSERT_EQ(lIO.ProjectGetCurrentSection(), -1) << lBlocks << " blocks";
            ASSERT_TRUE(lIO.ProjectOpenMainSection()) << lBlocks << " blocks";
        }
        EXPECT_EQ(lIO.ProjectGetCurrentSection(), 0) << lBlocks << " blocks";
        EXPECT_EQ(lIO.FieldGetInstanceCount("Definitions"), 1) << lBlocks << " blocks";
        EXPECT_TRUE(lIO.ProjectClose());
    }
    EXPECT_GT(lBlocks, 1);
    EXPECT_LT(lBlocks, kEnough);
}

// One importer: an import with pBlocks blocks fails or reads the whole scene, and the same
// importer then imports the whole scene again with room enough.
TEST_P(EkzReadAgainMemoryTest, AnImportOutOfMemoryLeavesTheImporterWhole)
{
    const std::string lPath = mFolder.File("scene.ekz");
    EXPECT_EXIT(
        {
            if (!WriteMarker(GetParam(), lPath))
                std::exit(2);
            EkzManager* lManager = EkzManager::Create();
            long long lBlocks = 0;
            bool lAllWhole = true;
            for (bool lRoomEnough = false; lAllWhole && !lRoomEnough && lBlocks < kEnough; ++lBlocks)
            {
                EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
                EkzScene* lFirst = EkzScene::Create(lManager, "first");
                EkzScene* lSecond = EkzScene::Create(lManager, "second");
                lAllWhole = lImporter->Initialize(lPath.c_str());
                try
                {
                    const Refusal lRefusal(lBlocks);
                    lRoomEnough = lAllWhole && lImporter->Import(lFirst);
                }
                catch (const std::bad_alloc&)
                {
                    lRoomEnough = false;
                }
                // What went through is the whole scene.
                lAllWhole = lAllWhole && (!lRoomEnough || lFirst->GetRootNode()->FindChild("marker"));
                lAllWhole =
                    lAllWhole && lImporter->Import(lSecond) && lSecond->GetRootNode()->FindChild("marker");
                if (!lAllWhole)
                    std::fprintf(stderr, "importer broken with %lld blocks\n", lBlocks);
                lImporter->Destroy();
                lFirst->Destroy();
                lSecond->Destroy();
            }
            std::fprintf(stderr, "imported again with %lld blocks\n", lBlocks);
            lManager->Destroy();
            std::exit(lAllWhole && lBlocks > 1 && lBlocks < kEnough ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "imported again with");
}

std::string FormName(const ::testing::TestParamInfo<Form>& pInfo)
{
    return pInfo.param.mName;
}

INSTANTIATE_TEST_SUITE_P(Forms, EkzReadAgainMemoryTest, ::testing::ValuesIn(kForms), FormName);
} // namespace
