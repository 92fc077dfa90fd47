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

#include "fileio/ekz/memoryrefusal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

namespace
{
using ekzmemorytest::Refusal;
using ekzmemorytest::WriteMarker;
using Form = ekzmemorytest::ExportForm;
const auto& kForms = ekzmemorytest::kExportForms;

// Far more blocks than any of these calls needs.
const long long kEnough = 20000;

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
