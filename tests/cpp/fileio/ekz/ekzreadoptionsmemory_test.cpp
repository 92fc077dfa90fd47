// The import options of a native file read once more, with memory refused at any step: that
// read fails, and the importer is left whole, so that the options read again with room enough
// and the scene is imported from it as if nothing had happened.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzmanager.h"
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
using ekzmemorytest::gBlocksLeft;
using ekzmemorytest::RefuseWhenSpent;
using Form = ekzmemorytest::ExportForm;
const auto& kForms = ekzmemorytest::kExportForms;

// Far more blocks than reading the options needs.
const long long kEnough = 20000;

// Whether the options are read with pBlocks blocks to spend (-1: no limit).
bool OptionsWithBlocks(EkzImporter* pImporter, long long pBlocks)
{
    gBlocksLeft = pBlocks;
    EkzSetMallocHandler(RefuseWhenSpent);
    bool lRead = false;
    try
    {
        lRead = pImporter->GetImportOptions();
    }
    catch (const std::bad_alloc&)
    {
        lRead = false;
    }
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    gBlocksLeft = -1;
    return lRead;
}

// One importer: the options read, read again with pBlocks blocks, read once more in full, and
// the scene imported; pRoomEnough tells whether the limited read went through. False when any
// step that had room enough failed.
bool OptionsAgainThenImport(EkzManager* pManager, const std::string& pPath, long long pBlocks,
                            bool& pRoomEnough)
{
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    bool lWhole = lImporter->Initialize(pPath.c_str()) && OptionsWithBlocks(lImporter, -1);
    pRoomEnough = lWhole && OptionsWithBlocks(lImporter, pBlocks);
    lWhole = lWhole && OptionsWithBlocks(lImporter, -1);
    EkzScene* lScene = EkzScene::Create(pManager, "read");
    lWhole = lWhole && lImporter->Import(lScene) && lScene->GetRootNode()->FindChild("marker");
    lImporter->Destroy();
    lScene->Destroy();
    return lWhole;
}

class EkzReadOptionsMemoryTest : public ::testing::TestWithParam<Form>
{
protected:
    TempFolder mFolder;
};

TEST_P(EkzReadOptionsMemoryTest, OptionsReadAgainOutOfMemoryFailAndLeaveTheImporterWhole)
{
    const Form lForm = GetParam();
    const std::string lPath = mFolder.File("scene.ekz");
    EXPECT_EXIT(
        {
            const bool lWritten = ekzmemorytest::WriteMarker(lForm, lPath);
            EkzManager* lManager = EkzManager::Create();
            long long lBlocks = 0;
            bool lAllWhole = lWritten;
            for (bool lRoomEnough = false; lAllWhole && !lRoomEnough && lBlocks < kEnough; ++lBlocks)
            {
                lAllWhole = OptionsAgainThenImport(lManager, lPath, lBlocks, lRoomEnough);
                if (!lAllWhole)
                    std::fprintf(stderr, "importer broken with %lld blocks\n", lBlocks);
            }
            std::fprintf(stderr, "options read again with %lld blocks\n", lBlocks);
            lManager->Destroy();
            std::exit(lAllWhole && lBlocks > 1 && lBlocks < kEnough ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "options read again with");
}

std::string FormName(const ::testing::TestParamInfo<Form>& pInfo)
{
    return pInfo.param.mName;
}

INSTANTIATE_TEST_SUITE_P(Forms, EkzReadOptionsMemoryTest, ::testing::ValuesIn(kForms), FormName);
} // namespace
