// A native read or write refused memory at any step fails cleanly and leaves no block behind:
// each form is read and written with allocation N refused, for N = 0 on until the whole file
// goes through. Under the leak checker a block left by any of the failed runs ends the child
// process with an error; a block freed twice or used once freed does so under the address
// checker in every build that has one.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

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
using ekzmemorytest::Refusal;

struct Form
{
    const char* mName;
    int mVersion;
    bool mBinary;
};

const Form kReadForms[] = {{"Binary7", 7, true}, {"Text7", 7, false},  {"Binary6", 6, true},
                           {"Text6", 6, false},  {"Binary5", 5, true}, {"Text5", 5, false}};
const Form kWriteForms[] = {{"Binary7", 7, true}, {"Text7", 7, false},  {"Binary6", 6, true},
                            {"Text6", 6, false},  {"Binary5", 5, true}, {"Text5", 5, false}};

// The form's name stands for it in the test's name and in messages.
void PrintTo(const Form& pForm, std::ostream* pStream)
{
    *pStream << pForm.mName;
}

// Far more blocks than any of these runs needs: a run that still fails there never succeeds.
const long long kEnough = 100000;

// A node with a one-triangle mesh and a material, and a take that moves it: templates, objects,
// connections, takes and curves all go through the file.
void BuildScene(EkzScene* pScene)
{
    EkzNode* lNode = EkzNode::Create(pScene, "box");
    EkzMesh* lMesh = EkzMesh::Create(pScene, "triangle");
    lMesh->InitControlPoints(3);
    for (int i = 0; i < 3; ++i)
        lMesh->SetControlPointAt(EkzVector4(i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0, 0.0), i);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i)
        lMesh->AddPolygon(i);
    lMesh->EndPolygon();
    lNode->SetNodeAttribute(lMesh);
    lNode->AddMaterial(EkzSurfacePhong::Create(pScene, "clay"));
    pScene->GetRootNode()->AddChild(lNode);

    EkzAnimStack* lStack = EkzAnimStack::Create(pScene, "slide");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(pScene, "Base Layer");
    lStack->AddMember(lLayer);
    pScene->SetCurrentAnimationStack(lStack);
    lNode->LclTranslation.GetCurveNode(lLayer, true);
    EkzAnimCurve* lCurve = lNode->LclTranslation.GetCurve(lLayer, "X", true);
    lCurve->KeyModifyBegin();
    for (int i = 0; i < 2; ++i)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(i);
        lCurve->KeySetValue(lCurve->KeyAdd(lTime), static_cast<float>(5 * i));
    }
    lCurve->KeyModifyEnd();
}

// Writes the scene in the form with pBlocks blocks to spend (-1: no limit); false when it failed.
bool WriteWithBlocks(EkzManager* pManager, EkzScene* pScene, const Form& pForm, const std::string& pPath,
                     long long pBlocks)
{
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    bool lWritten = false;
    {
        const Refusal lRefusal(pBlocks);
        try
        {
            if (pForm.mVersion == 5)
            {
                EkzStatus lStatus;
                EkzWriterEkz5 lWriter(*pManager, *lExporter, 0, lStatus);
                lWriter.SetFileExportVersion("EKZ53_KS55");
                lWriter.SetExportMode(pForm.mBinary ? EkzWriterEkz5::eBINARY : EkzWriterEkz5::eASCII);
                lWritten = lWriter.FileCreate(pPath.c_str()) && lWriter.Write(pScene);
                lWritten = lWriter.FileClose() && lWritten;
            }
            else
            {
                const int lFormat = pForm.mVersion == 6 ? (pForm.mBinary ? 3 : 4) : (pForm.mBinary ? 0 : 1);
                lWritten = lExporter->Initialize(pPath.c_str(), lFormat);
                if (lWritten && pForm.mVersion == 6)
                    lExporter->SetFileExportVersion("EKZ201000");
                lWritten = lWritten && lExporter->Export(pScene);
            }
        }
        catch (const std::bad_alloc&)
        {
            lWritten = false;
        }
    }
    lExporter->Destroy();
    return lWritten;
}

// Whether the scene read back holds what BuildScene made.
bool HoldsTheScene(EkzScene* pScene)
{
    EkzNode* lNode = pScene->GetRootNode()->FindChild("box");
    const EkzMesh* lMesh = lNode ? lNode->GetMesh() : nullptr;
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    return lMesh && lMesh->GetControlPointsCount() == 3 && lMesh->GetPolygonCount() == 1 &&
           lNode->GetMaterialCount() == 1 && pScene->GetMemberCount(lStacks) == 1 &&
           EkzString("slide") == pScene->GetMember(lStacks, 0)->GetName();
}

// Reads the file with pBlocks blocks to spend (-1: no limit); false when it failed.
bool ReadWithBlocks(EkzManager* pManager, const std::string& pPath, long long pBlocks)
{
    EkzScene* lScene = EkzScene::Create(pManager, "read");
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    bool lRead = false;
    {
        const Refusal lRefusal(pBlocks);
        try
        {
            lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(lScene);
        }
        catch (const std::bad_alloc&)
        {
            lRead = false;
        }
    }
    lRead = lRead && HoldsTheScene(lScene);
    lImporter->Destroy();
    lScene->Destroy();
    return lRead;
}

class EkzReadOutOfMemoryTest : public ::testing::TestWithParam<Form>
{
protected:
    TempFolder mFolder;
};

class EkzWriteOutOfMemoryTest : public ::testing::TestWithParam<Form>
{
protected:
    TempFolder mFolder;
};

TEST_P(EkzReadOutOfMemoryTest, AReadRefusedMemoryAtAnyStepFailsAndLeavesNoBlockBehind)
{
    const Form lForm = GetParam();
    const std::string lPath = mFolder.File("scene.ekz");
    EXPECT_EXIT(
        {
            // Made in the child, so that what stands at its exit is what the reads left.
            EkzManager* lManager = EkzManager::Create();
            EkzScene* lScene = EkzScene::Create(lManager, "scene");
            BuildScene(lScene);
            const bool lWritten = WriteWithBlocks(lManager, lScene, lForm, lPath, -1);
            long long lBlocks = 0;
            while (lWritten && lBlocks < kEnough && !ReadWithBlocks(lManager, lPath, lBlocks))
                ++lBlocks;
            std::fprintf(stderr, "read with %lld blocks\n", lBlocks);
            lManager->Destroy();
            std::exit(lWritten && lBlocks > 0 && lBlocks < kEnough ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "read with");
}

TEST_P(EkzWriteOutOfMemoryTest, AWriteRefusedMemoryAtAnyStepFailsAndLeavesNoBlockBehind)
{
    const Form lForm = GetParam();
    const std::string lPath = mFolder.File("scene.ekz");
    EXPECT_EXIT(
        {
            EkzManager* lManager = EkzManager::Create();
            EkzScene* lScene = EkzScene::Create(lManager, "scene");
            BuildScene(lScene);
            // A failed write leaves the caller's scene as it was: no scratch object stays in it,
            // nor a scratch scene in the manager.
            const int lMembers = lScene->GetMemberCount();
            const int lDocuments = lManager->GetDocumentCount();
            bool lSceneKept = true;
            long long lBlocks = 0;
            while (lBlocks < kEnough && !WriteWithBlocks(lManager, lScene, lForm, lPath, lBlocks))
            {
                lSceneKept = lSceneKept && lScene->GetMemberCount() == lMembers &&
                             lManager->GetDocumentCount() == lDocuments;
                ++lBlocks;
            }
            std::fprintf(stderr, "written with %lld blocks%s\n", lBlocks,
                         lSceneKept ? "" : ", a scratch object stayed");
            // The file the first whole write made reads back as the scene.
            const bool lReadBack = lBlocks < kEnough && ReadWithBlocks(lManager, lPath, -1);
            lManager->Destroy();
            std::exit(lBlocks > 0 && lReadBack && lSceneKept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "written with");
}

// A version-5 write that ran out of memory leaves blocks open; a close that has no memory left
// to finish them fails with the reason and throws nothing, and the writer that goes afterwards
// closes nothing twice.
TEST(EkzWriteOutOfMemoryCloseTest, AVersion5CloseWithoutMemoryFailsWithTheReason)
{
    TempFolder lFolder;
    const std::string lPath = lFolder.File("scene.ekz");
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    BuildScene(lScene);
    EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
    int lThrown = 0;
    int lFailedForMemory = 0;
    int lFailedOtherwise = 0;
    bool lWritten = false;
    for (long long lBlocks = 0; !lWritten && lBlocks < kEnough; ++lBlocks)
    {
        EkzStatus lStatus;
        EkzWriterEkz5 lWriter(*lManager, *lExporter, 0, lStatus);
        lWriter.SetFileExportVersion("EKZ53_KS55");
        lWriter.SetExportMode(EkzWriterEkz5::eBINARY);
        if (!lWriter.FileCreate(lPath.c_str()))
            continue;
        bool lClosed = false;
        {
            Refusal lRefusal(lBlocks);
            try
            {
                lWritten = lWriter.Write(lScene);
            }
            catch (const std::bad_alloc&)
            {
            }
            // Nothing more for the close.
            gBlocksLeft = 0;
            try
            {
                lClosed = lWriter.FileClose();
            }
            catch (...)
            {
                ++lThrown;
            }
        }
        if (!lClosed && lStatus.GetCode() == EkzStatus::eInsufficientMemory)
            ++lFailedForMemory;
        else if (!lClosed)
            ++lFailedOtherwise;
    }
    EXPECT_TRUE(lWritten);
    EXPECT_EQ(0, lThrown);
    EXPECT_GT(lFailedForMemory, 0);
    EXPECT_EQ(0, lFailedOtherwise);
    lExporter->Destroy();
    lManager->Destroy();
}

std::string FormName(const ::testing::TestParamInfo<Form>& pInfo)
{
    return pInfo.param.mName;
}

INSTANTIATE_TEST_SUITE_P(Forms, EkzReadOutOfMemoryTest, ::testing::ValuesIn(kReadForms), FormName);
INSTANTIATE_TEST_SUITE_P(Forms, EkzWriteOutOfMemoryTest, ::testing::ValuesIn(kWriteForms), FormName);
} // namespace
