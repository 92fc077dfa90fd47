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

// Far more blocks than reading the options needs.
const long long kEnough = 20000;

// Whether the options are read with pBlocks blocks to spend (-1: no limit).
bool OptionsWithBlocks(EkzImporter* pImporter, long long pBlocks)
{
    sLeft = pBlocks;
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
    sLeft = -1;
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
            EkzManager* lManager = EkzManager::Create();
            EkzScene* lScene = EkzScene::Create(lManager, "scene");
            EkzNode* lNode = EkzNode::Create(lScene, "marker");
            lNode->SetNodeAttribute(EkzNull::Create(lScene, "marker_null"));
            lScene->GetRootNode()->AddChild(lNode);
            EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
            bool lWritten = lExporter->Initialize(lPath.c_str(), lForm.mFormat);
            if (lWritten && lForm.mVersion)
                lExporter->SetFileExportVersion(lForm.mVersion);
            lWritten = lWritten && lExporter->Export(lScene);
            lExporter->Destroy();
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
