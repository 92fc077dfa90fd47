// The version-5 writer: file layout, failure exits, node blocks, media, gobos and takes, the
// scene-wide blocks, characters and poses, the scene a write leaves behind, and what the
// version-5 reader reads back.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Every option the tests touch sits under this path, and its trailing bar belongs to it, so an
// option name is appended bare: "Model" becomes "Export|AdvOptGrp|Ekz|Model".
const char* const kOption = "Export|AdvOptGrp|Ekz|";
// The number of links in the nested chain of nodes written further down. A walk that called itself
// once per level would need this many stack frames at the same time.
const int kChain = 100000;

// Reads the whole file as bytes. Binary mode keeps line ends as they stand on disk, which matters
// to the searches for "\nModel: " and to the comparisons that start at a fixed offset. A file that
// cannot be opened gives an empty string.
std::string ReadText(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    std::stringstream lText;
    lText << lIn.rdbuf();
    return lText.str();
}

// The position of each text in the file, in order; npos where one is missing or out of order.
std::vector<size_t> Positions(const std::string& pText, const std::vector<std::string>& pParts)
{
    std::vector<size_t> lPositions;
    size_t lAt = 0;
    for (const std::string& lPart : pParts)
    {
        // Once a part is missing, npos sticks and every later part gets npos too. The search
        // begins at the previous match itself and not behind it, so a part may start at the same
        // position as the one before it.
        lAt = lAt == std::string::npos ? lAt : pText.find(lPart, lAt);
        lPositions.push_back(lAt);
    }
    return lPositions;
}

// True when no part came back as npos from Positions. Other text may stand between two parts, so a
// list names only the fields a test cares about, and new fields in between do not break it. An
// empty list is in order.
bool InOrder(const std::string& pText, const std::vector<std::string>& pParts)
{
    for (size_t lAt : Positions(pText, pParts))
        if (lAt == std::string::npos)
            return false;
    return true;
}

// What a write must leave as it was: each scene object's class, name, namespace and property
// values, its connections, and the pivot states of nodes.
std::string SceneState(EkzScene& pScene)
{
    // The state is built as one string, so comparing two snapshots is a single EXPECT_EQ, and a
    // failure prints both texts. Objects go in by the order of their connection to the scene, so a
    // reordered scene differs as well.
    std::string lState;
    const int lCount = pScene.RootProperty.GetSrcObjectCount();
    lState += "objects " + std::to_string(lCount) + "\n";
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lObject = pScene.RootProperty.GetSrcObject(i);
        lState += std::string(lObject->GetClassId().GetName()) + " " + lObject->GetName() + " [" +
                  lObject->GetNameSpaceOnly().Buffer() + "] " + std::to_string(lObject->RootProperty.GetSrcObjectCount()) + "\n";
        // Walks the whole property tree of the object, nested properties included. Each line ends
        // with the number of objects connected to that property, so a texture or curve node that a
        // write hooks on and leaves there changes the text even when the value stays the same.
        for (EkzProperty lAt = lObject->RootProperty.GetFirstDescendent(); lAt.IsValid();
             lAt = lObject->RootProperty.GetNextDescendent(lAt))
        {
            // Declared inside the loop, so each property starts from an empty text and cannot show
            // the value of the property before it.
            EkzString lText;
            lAt.Get(&lText, eEkzString);
            lState += std::string("  ") + lAt.GetNameAsCStr() + "=" + lText.Buffer() + " <" +
                      std::to_string(lAt.GetSrcObjectCount()) + "\n";
        }
        if (lObject->Is<EkzNode>())
        {
            // The cast follows the class test just above. Both pivot states are asked for and then
            // printed as two numbers side by side, the source set first.
            EkzNode* lNode = static_cast<EkzNode*>(lObject);
            EkzNode::EPivotState lSource, lDestination;
            lNode->GetPivotState(EkzNode::eSourcePivot, lSource);
            lNode->GetPivotState(EkzNode::eDestinationPivot, lDestination);
            lState += "  pivots " + std::to_string(lSource) + std::to_string(lDestination) + "\n";
        }
    }
    // The scene fills this array with strings that the caller owns. Each is freed at the end of
    // its turn in the loop, after its last use.
    EkzArray<EkzString*> lNames;
    pScene.FillAnimStackNameArray(lNames);
    for (int i = 0; i < lNames.GetCount(); ++i)
    {
        // Only the presence of a take info is noted, not its contents. A write that made one for a
        // stack without any would turn "none" into "info" here.
        const EkzTakeInfo* lTake = pScene.GetTakeInfo(lNames[i]->Buffer());
        lState += std::string("take ") + lNames[i]->Buffer() + (lTake ? " info" : " none") + "\n";
        EkzDelete(lNames[i]);
    }
    return lState;
}

// Each test gets a new manager, settings, exporter and empty scene, and a folder for its files. A
// test fills mScene, sets options, writes through WriteFile, WriteASCII or WriteAndRead, and then
// searches the text or the scene read back. What it creates hangs on mManager, whose destruction
// in TearDown is the cleanup for nodes, settings and scenes.
class EkzWriterEkz5Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mExporter = EkzExporter::Create(mManager, "exporter");
        // The exporter is the link between the options and a write: a writer constructed over it
        // hands back these same settings, so whatever SetOption stores before a write is what that
        // write sees.
        mExporter->SetIOSettings(mSettings);
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override { mManager->Destroy(); }

    // Sets one switch by its short name. The value stays in mSettings for the rest of the test, so
    // it also governs each later write until it is set again.
    void SetOption(const char* pName, bool pValue) { mSettings->SetBoolProp((std::string(kOption) + pName).c_str(), pValue); }

    // A standalone write for the version-5 target; the status of the writer.
    EkzStatus WriteFile(const std::string& pPath, EkzWriterEkz5::EExportMode pMode, bool* pResult = nullptr)
    {
        EkzStatus lStatus;
        // The writer reports through lStatus, which is why it is declared first and read after
        // each step. Version, mode and resampling rate are all set before FileCreate opens the
        // file.
        EkzWriterEkz5 lWriter(*mManager, *mExporter, 0, lStatus);
        lWriter.SetFileExportVersion("EKZ53_KS55");
        lWriter.SetExportMode(pMode);
        lWriter.SetResamplingRate(mResamplingRate);
        EXPECT_TRUE(lWriter.FileCreate(pPath.c_str())) << lStatus.GetErrorString();
        // A caller that passes pResult judges the outcome itself and gets no expectation on it
        // here. Without pResult a failed write fails the test at once, with the writer's message.
        const bool lResult = lWriter.Write(mScene);
        if (pResult)
            *pResult = lResult;
        else
            EXPECT_TRUE(lResult) << lStatus.GetErrorString();
        // Copied before FileClose, so that the caller gets the status of the write itself,
        // whatever closing the file may do to lStatus afterwards.
        EkzStatus lWritten = lStatus;
        EXPECT_TRUE(lWriter.FileClose());
        return lWritten;
    }
    // Writes the scene as text and returns the file's contents. The result is a copy, so a test
    // can hold the text of one write while it writes again; a second name keeps both files in the
    // folder.
    std::string WriteASCII(const char* pName = "scene.ekz")
    {
        const std::string lPath = mFolder.File(pName);
        WriteFile(lPath, EkzWriterEkz5::eASCII);
        return ReadText(lPath);
    }

    // The scene written in that mode and read back by the version-5 reader; null, failing the
    // test, when either step fails.
    EkzScene* WriteAndRead(const std::string& pName, int pMode)
    {
        // The mode number becomes part of the file name, so the ASCII and the binary file of one
        // loop do not overwrite each other.
        const std::string lPath = mFolder.File((pName + std::to_string(pMode) + ".ekz").c_str());
        WriteFile(lPath, static_cast<EkzWriterEkz5::EExportMode>(pMode));
        // The file is read into a new scene under the same manager, beside mScene. On success it
        // belongs to the caller, who destroys it at the end of each pass so that scenes do not
        // pile up.
        EkzScene* lRead = EkzScene::Create(mManager, "read");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        // Import runs only when Initialize succeeded, so the status printed below belongs to the
        // step that failed.
        const bool lResult = lImporter->Initialize(lPath.c_str(), -1, mSettings) && lImporter->Import(lRead);
        if (!lResult)
        {
            // ADD_FAILURE marks the test as failed but does not leave the function, so the
            // half-read scene and the importer are still destroyed. The importer's status has to
            // be read before the importer goes. Callers check for null with ASSERT_NE before they
            // use the result.
            ADD_FAILURE() << lImporter->GetStatus().GetErrorString();
            lRead->Destroy();
            lRead = nullptr;
        }
        lImporter->Destroy();
        return lRead;
    }

    // Creates a node in mScene and hangs it under pParent, or under the scene's root when pParent
    // is null. Nodes end up in call order, and the tests on block order rely on that. Returning
    // the node lets a caller attach an attribute in the same expression.
    EkzNode* AddNode(const char* pName, EkzNode* pParent = nullptr)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
        return lNode;
    }
    // Creates a stack with one layer named "Base" and returns the layer, since that is what curves
    // are made on. A test that needs the stack itself gets to it through the layer's connections.
    EkzAnimLayer* AddStack(const char* pName)
    {
        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, pName);
        return EkzAnimLayer::Create(lStack, "Base");
    }
    // Adds one key at a time given in seconds. KeyAdd yields the index that KeySet then fills, and
    // both calls stand between KeyModifyBegin and KeyModifyEnd.
    static void Key(EkzAnimCurve* pCurve, double pSeconds, float pValue)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(pSeconds);
        pCurve->KeyModifyBegin();
        pCurve->KeySet(pCurve->KeyAdd(lTime), lTime, pValue);
        pCurve->KeyModifyEnd();
    }

    // Paths for all written files come from here. The test framework builds a new fixture object
    // for each test, so file names need to differ only within one test.
    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzExporter* mExporter = nullptr;
    EkzScene* mScene = nullptr;
    // The writer's resampling rate: none unless a test sets one.
    double mResamplingRate = 0.0;
};
} // namespace

// Checks the helper that strips the type from a user property's name. It needs no scene, so it
// runs outside the fixture.
TEST(EkzWriterEkz5Names, TypeSuffixesAreCutOnceFromTheEnd)
{
    // Each pair is a name and what must be left of it. The suffix counts only with the space
    // before its bracket, so "Weight(Number)" stays whole. One suffix goes per call, so "Weight
    // (Number) (Bool)" keeps "(Number)". A name that is nothing but a suffix becomes empty.
    const char* const lCases[][2] = {{"Weight (Number)", "Weight"},
                                     {"Weight (Number) (Bool)", "Weight (Number)"},
                                     {"Weight(Number)", "Weight(Number)"},
                                     {"On (Bool)", "On"},
                                     {"Tint (Color)", "Tint"},
                                     {"Count (Integer)", "Count"},
                                     {"Aim (Vector)", "Aim"},
                                     {" (Number)", ""},
                                     {"Plain", "Plain"}};
    for (const auto& lCase : lCases)
    {
        EkzString lName(lCase[0]);
        // The helper changes its argument in place, so a failing case is reported with lCase[0],
        // which still holds the name as it was.
        RemoveTypeIdentifierFromName(lName);
        EXPECT_STREQ(lName.Buffer(), lCase[1]) << lCase[0];
    }
}

// The smallest file there is: nothing has been added to the scene, so what appears is what the
// writer puts out regardless of content, and the absent list names the blocks that need content to
// appear.
TEST_F(EkzWriterEkz5Test, AnEmptySceneWritesMediaTakesAndGobosOnly)
{
    const std::string lText = WriteASCII();
    EXPECT_TRUE(InOrder(lText, {"EKZVersion: 5800", "Media: ", "Video: ", "}", "Takes: ", "Current: ", "}",
                                "GoboManager: ", "SceneGenericPersistence: ", "SceneInfo: ", "AmbientRenderSettings: ",
                                "FogOptions: ", "RendererSetting: ", "Settings: "}))
        << lText;
    // Top-level blocks start their line; the producer cameras' fields hold these words too.
    for (const char* lAbsent : {"\nSwitcher:", "\nModel:", "\nNodeId:", "\nCHARACTER:", "\nConstraints:", "\tTake: ",
                                "\tPose: "})
        EXPECT_EQ(lText.find(lAbsent), std::string::npos) << lAbsent;
    // Lines that begin with a semicolon are comments in the text form; this one heads the takes
    // even though the scene has no stack.
    EXPECT_NE(lText.find(";Takes and animation section"), std::string::npos);
}

// Write has two forms, one into the writer's own file and one into a file passed by the caller.
// Both must turn down the same documents with the same messages, although no file has been created
// on this writer.
TEST_F(EkzWriterEkz5Test, BothEntriesRefuseWhatIsNotAScene)
{
    EkzStatus lStatus;
    EkzWriterEkz5 lWriter(*mManager, *mExporter, 0, lStatus);
    EXPECT_EQ(lWriter.GetIOSettings(), mSettings);
    EXPECT_TRUE(lWriter.SupportsStreams());
    EXPECT_FALSE(lWriter.IsFileOpen());
    EkzDocument* lDocument = EkzDocument::Create(mManager, "document");
    EkzStatus lIOStatus;
    EkzIO* lIO = EkzIO::Create(EkzIO::BinaryNormal, lIOStatus);
    // One refused call. mFile picks the form of Write that is used, and mMessage is the exact
    // status text expected from it.
    struct Case
    {
        EkzDocument* mDocument;
        EkzIO* mFile;
        const char* mMessage;
    };
    // The rows fix the order of the checks. A null document is reported before anything is said
    // about the file, then a document that is not a scene, and only a real scene gets as far as
    // "File not created".
    const Case lCases[] = {{nullptr, nullptr, "Invalid document handle"}, {lDocument, nullptr, "Document not supported"},
                           {nullptr, lIO, "Invalid document handle"},     {lDocument, lIO, "Document not supported"},
                           {mScene, nullptr, "File not created"}};
    for (const Case& lCase : lCases)
    {
        // Without this the message of the previous case would still be there, and a call that set
        // none could pass.
        lStatus.Clear();
        // Three calls are told apart here: a case with a file uses the two-argument form, the
        // scene case uses that form with a null file, and the remaining cases use the one-argument
        // form.
        const bool lResult = lCase.mFile ? lWriter.Write(lCase.mDocument, lCase.mFile)
                             : lCase.mDocument == mScene ? lWriter.Write(lCase.mDocument, nullptr)
                                                         : lWriter.Write(lCase.mDocument);
        EXPECT_FALSE(lResult) << lCase.mMessage;
        EXPECT_STREQ(lStatus.GetErrorString(), lCase.mMessage);
    }
    lStatus.Clear();
    // Closing is an error of its own when nothing is open, with a message that differs from the
    // one Write gives.
    EXPECT_FALSE(lWriter.FileClose());
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    // This file object was made by its own Create and is not tied to the manager, so TearDown does
    // not free it.
    EkzDelete(lIO);
}

// The same settings serve both writes, so the encoding alone decides whether the password record
// appears.
TEST_F(EkzWriterEkz5Test, APasswordGoesOnlyIntoBinaryFiles)
{
    // Two options work together: the text of the password and the switch that puts it into force.
    // Setting the text alone protects nothing, as the summary test further down shows.
    mSettings->SetStringProp((std::string(kOption) + "Password").c_str(), "secret");
    SetOption("Password_Enable", true);
    const std::string lASCII = mFolder.File("ascii.ekz");
    const std::string lBinary = mFolder.File("binary.ekz");
    WriteFile(lASCII, EkzWriterEkz5::eASCII);
    WriteFile(lBinary, EkzWriterEkz5::eBINARY);
    EXPECT_EQ(ReadText(lASCII).find("NodeId"), std::string::npos);
    EkzStatus lStatus;
    // The binary file cannot be searched as text, so it is opened through the file class, which
    // can also test the password against the record.
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    ASSERT_TRUE(lIO.ProjectOpen(lBinary.c_str(), nullptr)) << lStatus.GetErrorString();
    EXPECT_EQ(lIO.FieldGetInstanceCount("NodeId"), 1);
    EXPECT_TRUE(lIO.CheckPassword("secret"));
    lIO.ProjectClose();
}

// Puts the status into failure before Write starts and checks what the writer makes of it: the
// call returns false, the first message survives, and the sections are left out.
TEST_F(EkzWriterEkz5Test, AFailureSkipsTheLaterSectionsAndKeepsItsMessage)
{
    // Gives the scene a take, so that the missing "Takes: " below is due to the failure and not to
    // an empty scene.
    AddStack("Walk");
    EkzStatus lStatus;
    EkzWriterEkz5 lWriter(*mManager, *mExporter, 0, lStatus);
    lWriter.SetExportMode(EkzWriterEkz5::eASCII);
    const std::string lPath = mFolder.File("failed.ekz");
    ASSERT_TRUE(lWriter.FileCreate(lPath.c_str()));
    // A fault met before the sections are tested stands for one a section met.
    lStatus.SetCode(EkzStatus::eFailure, "Disk went away");
    EXPECT_FALSE(lWriter.Write(mScene));
    EXPECT_STREQ(lStatus.GetErrorString(), "Disk went away");
    // With the write broken off there are no texture channels to hand out, and a null geometry is
    // answered with null.
    EXPECT_EQ(lWriter.GetTextureChannels(nullptr), nullptr);
    // The failure is cleared first, so the close is judged by itself. A file is left on disk after
    // the failed write, and its text is checked for the skipped sections.
    lStatus.Clear();
    EXPECT_TRUE(lWriter.FileClose());
    const std::string lText = ReadText(lPath);
    EXPECT_EQ(lText.find("Takes: "), std::string::npos);
    EXPECT_EQ(lText.find("GoboManager: "), std::string::npos);
}

// Covers a scene written into a file that someone else has open, first through the exporter and
// then through a writer that has a file of its own. In both cases the caller's file must stay
// usable after the write.
TEST_F(EkzWriterEkz5Test, ANestedWriteGoesIntoTheCallersFileAndLeavesItOpen)
{
    AddNode("posed");
    const std::string lPath = mFolder.File("outer.ekz");
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    ASSERT_TRUE(lIO.ProjectCreate(lPath.c_str(), nullptr, false, false));
    // The caller opens a field and a block before the export, so the scene's sections must land
    // inside "PoseScene" and not at the top of the file.
    lIO.FieldWriteBegin("PoseScene");
    lIO.FieldWriteBlockBegin();
    // Marks the caller's file as older than version 6 before the export; the fields looked for
    // below are those of the version-5 layout.
    lIO.SetIsBeforeVersion6(true);
    SetOption("Animation", false);
    EXPECT_TRUE(mExporter->Export(mScene, &lIO)) << mExporter->GetStatus().GetErrorString();
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    // A field written after the export shows two things: the file is still open, and its block
    // nesting is back where the caller left it.
    lIO.FieldWriteC("After", "yes");
    EXPECT_TRUE(lIO.ProjectClose());
    const std::string lText = ReadText(lPath);
    EXPECT_TRUE(InOrder(lText, {"PoseScene: ", "Media: ", "Model: \"Model::posed\"", "GoboManager: ", "After: "}))
        << lText;
    EXPECT_EQ(lText.find("Takes: "), std::string::npos);

    // A writer with a file of its own writes the nested scene elsewhere and keeps its own.
    EkzStatus lOwnStatus;
    EkzWriterEkz5 lWriter(*mManager, *mExporter, 0, lOwnStatus);
    lWriter.SetExportMode(EkzWriterEkz5::eASCII);
    ASSERT_TRUE(lWriter.FileCreate(mFolder.File("own.ekz").c_str()));
    EkzIO lOther(EkzIO::BinaryNormal, lStatus);
    ASSERT_TRUE(lOther.ProjectCreate(mFolder.File("other.ekz").c_str(), nullptr, false, false));
    // The scene goes to lOther although lWriter has its own file open. The following calls check
    // that this file is still open and can still take a full write, so the writer may not swap it
    // away for good.
    EXPECT_TRUE(lWriter.Write(mScene, &lOther));
    EXPECT_TRUE(lWriter.IsFileOpen());
    EXPECT_TRUE(lOther.ProjectClose());
    EXPECT_TRUE(lWriter.Write(mScene));
    EXPECT_TRUE(lWriter.FileClose());
    EXPECT_NE(ReadText(mFolder.File("other.ekz")).find("Model::posed"), std::string::npos);
    EXPECT_NE(ReadText(mFolder.File("own.ekz")).find("Model::posed"), std::string::npos);
}

// Builds one parent with two children and one target node, each differing in which optional fields
// it needs, and then checks each block both for the fields that must be there and for those that
// must not.
TEST_F(EkzWriterEkz5Test, NodeBlocksCarryDisplayLimitsTargetsAndChildren)
{
    EkzNode* lParent = AddNode("parent");
    EkzNode* lChild = AddNode("child", lParent);
    EkzNode* lSecond = AddNode("second", lParent);
    EkzNode* lTarget = AddNode("target");
    lParent->SetVisibility(false);
    lParent->SetShadingMode(EkzNode::eFlatShading);
    lParent->mCullingType = EkzNode::eCullingOnCW;
    // This shading mode writes no "Shading" line, as the check on the child's block shows, while
    // the parent's flat shading gives "Shading: F".
    lChild->SetShadingMode(EkzNode::eHardShading);
    // Switching automatic limits off for translation turns TAuto to 0 and leaves RAuto and SAuto
    // at 1. Only the Y minimum differs from 0, so the block holds "TYMin: 2" and neither TXMin nor
    // TZMin.
    EkzLimitsUtilities lLimits(lParent);
    lLimits.SetAuto(EkzLimitsUtilities::eTranslation, false);
    lLimits.SetMin(EkzLimitsUtilities::eTranslation, EkzVector4(0.0, 2.0, 0.0));
    lParent->SetTarget(lTarget);
    lParent->SetPostTargetRotation(EkzVector4(0.0, 90.0, 0.0));
    // The second child has a target and an up target but no rotation after either, so its block
    // must carry both names and no "PostTargetRotation". The parent is the opposite case: a
    // rotation, but no up vector node.
    lSecond->SetTarget(lTarget);
    lSecond->SetTargetUp(lTarget);
    // The name carries its type as a suffix. In the file the suffix is cut off: the name is
    // "Weight" and the type "Number" stands in a field of its own. Only a minimum is set, so no
    // "Max: " may appear.
    EkzProperty lWeight = EkzProperty::Create(lChild, EkzDoubleDT, "Weight (Number)", "Heft");
    lWeight.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
    lWeight.SetMinLimit(-1.0);

    const std::string lText = WriteASCII();
    // The line break in front ties the match to a header at the start of a line. Without it
    // "LookAtModel: " and the indented "Model: " entries of the takes could match too.
    const size_t lParentAt = lText.find("\nModel: \"Model::parent\"");
    const size_t lChildAt = lText.find("\nModel: \"Model::child\"");
    const size_t lSecondAt = lText.find("\nModel: \"Model::second\"");
    const size_t lTargetAt = lText.find("\nModel: \"Model::target\"");
    ASSERT_NE(lParentAt, std::string::npos) << lText;
    // Depth first in child order: the parent, its children, then the next top node.
    EXPECT_LT(lParentAt, lChildAt);
    EXPECT_LT(lChildAt, lSecondAt);
    EXPECT_LT(lSecondAt, lTargetAt);
    // Model blocks lie side by side at the top level, children included, so the text between two
    // headers is exactly one node's block. The hierarchy is carried by the "Children" line, which
    // lists names.
    const std::string lParentBlock = lText.substr(lParentAt, lChildAt - lParentAt);
    EXPECT_TRUE(InOrder(lParentBlock, {"Version: 194", "MultiLayer: 0", "MultiTake: 0", "Hidden: \"True\"",
                                       "Shading: F", "Culling: \"CullingOnCW\"", "Limits: ", "TAuto: 0", "RAuto: 1",
                                       "SAuto: 1", "TEnable: 0", "TYDefault: 2", "TYMin: 2", "}", "LookAtModel: \"Model::target\"",
                                       "PostTargetRotation: 0,90,0", "AnimatedProperty: ", "Animated: ",
                                       "Type: \"Null\"", "TypeFlags: \"Null\"", "Size: 100", "Channel: \"Transform\"",
                                       "Children: \"Model::child\", \"Model::second\""}))
        << lParentBlock;
    for (const char* lAbsent : {"TXMin", "TZMin", "RXMin", "SXMax", "UpTargetRotation", "UpVectorModel"})
        EXPECT_EQ(lParentBlock.find(lAbsent), std::string::npos) << lAbsent;
    // The child is visible, has default limits and has no children of its own, so "Hidden" and
    // "Children" are absent while "Limits" is written in its automatic form.
    const std::string lChildBlock = lText.substr(lChildAt, lSecondAt - lChildAt);
    EXPECT_EQ(lChildBlock.find("Hidden"), std::string::npos);
    EXPECT_EQ(lChildBlock.find("Shading"), std::string::npos);
    EXPECT_EQ(lChildBlock.find("Children"), std::string::npos);
    EXPECT_TRUE(InOrder(lChildBlock, {"Culling: \"CullingOff\"", "Limits: ", "TAuto: 1", "RAuto: 1", "SAuto: 1", "}",
                                      "\"Lcl Scaling\", \"Weight\"", "UserProperty: ", "Name: \"Weight\"",
                                      "Type: \"Number\"", "Label: \"Heft\"", "Min: -1"}))
        << lChildBlock;
    EXPECT_EQ(lChildBlock.find("Max: "), std::string::npos);
    const std::string lSecondBlock = lText.substr(lSecondAt, lTargetAt - lSecondAt);
    EXPECT_TRUE(InOrder(lSecondBlock, {"LookAtModel: \"Model::target\"", "UpVectorModel: \"Model::target\""}));
    EXPECT_EQ(lSecondBlock.find("PostTargetRotation"), std::string::npos);
}

// Media names are derived from file names during the write and kept by the writer. The cases are
// two files of equal base name in different folders, one file used twice, a texture without a
// file, and a camera's background picture.
TEST_F(EkzWriterEkz5Test, MediaNamesAreMadeOncePerFileAndShared)
{
    EkzFileTexture* lWood = EkzFileTexture::Create(mScene, "wood");
    lWood->SetFileName("a/wood.png");
    EkzFileTexture* lOtherWood = EkzFileTexture::Create(mScene, "otherwood");
    lOtherWood->SetFileName("b/wood.png");
    EkzFileTexture* lSame = EkzFileTexture::Create(mScene, "same");
    lSame->SetFileName("a/wood.png");
    EkzFileTexture* lEmpty = EkzFileTexture::Create(mScene, "empty");
    EkzCamera* lCamera = EkzCamera::Create(mScene, "camera");
    lCamera->SetBackgroundFileName("sky.png");
    AddNode("cameraman")->SetNodeAttribute(lCamera);
    const std::string lBefore = SceneState(*mScene);

    EkzStatus lStatus;
    EkzWriterEkz5 lWriter(*mManager, *mExporter, 0, lStatus);
    lWriter.SetExportMode(EkzWriterEkz5::eASCII);
    const std::string lPath = mFolder.File("media.ekz");
    ASSERT_TRUE(lWriter.FileCreate(lPath.c_str()));
    ASSERT_TRUE(lWriter.Write(mScene));
    // The names are asked for after Write and before FileClose, while the writer still holds the
    // file they belong to. "a/wood.png" takes "wood", so "b/wood.png" becomes "wood1", and the
    // second texture on "a/wood.png" shares the first name.
    EXPECT_STREQ(lWriter.GetMediaName(lWood).Buffer(), "wood");
    EXPECT_STREQ(lWriter.GetMediaName(lOtherWood).Buffer(), "wood1");
    EXPECT_STREQ(lWriter.GetMediaName(lSame).Buffer(), "wood");
    EXPECT_STREQ(lWriter.GetMediaName(lEmpty).Buffer(), "");
    // A background picture keeps its extension in the name, unlike the textures, whose names drop
    // it.
    EXPECT_STREQ(lWriter.GetMediaName(lCamera).Buffer(), "sky.png");
    // Three names for five users: "wood", "wood1" and "sky.png". The shared file counts once and
    // the texture without a file does not count.
    EXPECT_EQ(lWriter.GetMediaCount(), 3);
    EXPECT_TRUE(lWriter.FileClose());
    // The names are the file's, never stored into the scene.
    EXPECT_EQ(SceneState(*mScene), lBefore);
    EXPECT_STREQ(lWood->GetMediaName().Buffer(), "");

    const std::string lText = ReadText(lPath);
    EXPECT_TRUE(InOrder(lText, {"Media: ", "Video: ", "Video: \"wood\"", "Type: \"Clip\"", "Filename: \"a/wood.png\"",
                                "RelativeFilename: ", "Video: \"wood1\"", "Video: \"sky.png\"", "Takes: "}))
        << lText;
    // The files are referred to by path alone; their contents go in only when the embedding option
    // is on.
    EXPECT_EQ(lText.find("Content"), std::string::npos);
}

// Three textures name a file that exists, one that does not, and a folder. Only the first may have
// its contents put into the file, and the other two must not make the write fail.
TEST_F(EkzWriterEkz5Test, OnlyRegularFilesBesideTheFileOrNamedAbsolutelyAreEmbedded)
{
    {
        // The stream lives in a scope of its own, so the picture is flushed and closed before the
        // writer opens it.
        std::ofstream lPicture(mFolder.File("beside.png"), std::ios::binary);
        lPicture << "PICTURE";
    }
    // A bare relative name. The picture and the written file share one folder, which is where the
    // writer looks for it.
    EkzFileTexture::Create(mScene, "beside")->SetFileName("beside.png");
    EkzFileTexture::Create(mScene, "missing")->SetFileName("missing.png");
    EkzFileTexture::Create(mScene, "folder")->SetFileName(mFolder.File("sub").c_str());
    // The folder that the third texture names is created here, before the write, so the writer
    // meets an existing path that is not a regular file.
    EkzPathUtils::Create(mFolder.File("sub").c_str());
    SetOption("EMBEDDED", true);
    const std::string lPath = mFolder.File("embedded.ekz");
    WriteFile(lPath, EkzWriterEkz5::eBINARY);

    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    ASSERT_TRUE(lIO.ProjectOpen(lPath.c_str(), nullptr)) << lStatus.GetErrorString();
    // Goes down two levels: the "Media" block, then the outer "Video" block, which holds one inner
    // "Video" field per file. Every FieldReadBegin is followed by its FieldReadBlockBegin before
    // the fields inside can be counted.
    ASSERT_TRUE(lIO.FieldReadBegin("Media"));
    ASSERT_TRUE(lIO.FieldReadBlockBegin());
    ASSERT_TRUE(lIO.FieldReadBegin("Video"));
    ASSERT_TRUE(lIO.FieldReadBlockBegin());
    // All three media are listed, embedded or not. Only the number of "Content" and
    // "OriginalFilename" fields tells them apart, while "Filename" is there for each.
    ASSERT_EQ(lIO.FieldGetInstanceCount("Video"), 3);
    const char* const lNames[] = {"beside", "missing", "sub"};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(lIO.FieldReadBegin("Video", i));
        EXPECT_STREQ(lIO.FieldReadC(), lNames[i]);
        ASSERT_TRUE(lIO.FieldReadBlockBegin());
        EXPECT_EQ(lIO.FieldGetInstanceCount("Content"), i == 0 ? 1 : 0) << lNames[i];
        EXPECT_EQ(lIO.FieldGetInstanceCount("OriginalFilename"), i == 0 ? 1 : 0) << lNames[i];
        EXPECT_EQ(lIO.FieldGetInstanceCount("Filename"), 1);
        lIO.FieldReadBlockEnd();
        lIO.FieldReadEnd();
    }
    lIO.ProjectClose();
}

TEST_F(EkzWriterEkz5Test, GobosAreSharedByImageAndFlags)
{
    // Lights 0 and 2 use the same image, light 1 another, and light 3 has one that no other light
    // uses. With equal flags the lights on "X" must share one gobo.
    const char* const lImages[] = {"X", "Y", "X", "Z"};
    for (int i = 0; i < 4; ++i)
    {
        EkzLight* lLight = EkzLight::Create(mScene, ("light" + std::to_string(i)).c_str());
        lLight->FileName.Set(EkzString(lImages[i]));
        // The last light lights nothing: it has no node to name.
        if (i < 3)
            AddNode(("lamp" + std::to_string(i)).c_str())->SetNodeAttribute(lLight);
    }
    const std::string lText = WriteASCII();
    const size_t lAt = lText.find("GoboManager: ");
    ASSERT_NE(lAt, std::string::npos);
    const std::string lGobos = lText.substr(lAt);
    // "X" becomes gobo-0 and "Y" gobo-1, and the third light points back to gobo-0 instead of
    // getting its own. In the file the gobo blocks come with gobo-1 first, but the "LightGobo"
    // lines follow the order of the lights.
    EXPECT_TRUE(InOrder(lGobos, {"Gobo: ", "Version: 250", "GoboName: \"gobo-1\"", "GoboPath: \"Y\"",
                                 "DrawComponent: 1,1,0", "Gobo: ", "GoboName: \"gobo-0\"", "GoboPath: \"X\"",
                                 "LightGobo: \"Model::lamp0\", \"gobo-0\"", "LightGobo: \"Model::lamp1\", \"gobo-1\"",
                                 "LightGobo: \"Model::lamp2\", \"gobo-0\""}))
        << lGobos;
    // No gobo-2, since light 2 shares gobo-0, and no gobo-3, since light 3 has no node.
    EXPECT_EQ(lGobos.find("gobo-2"), std::string::npos);
    EXPECT_EQ(lGobos.find("gobo-3"), std::string::npos);
}

// Five kinds of stack in one scene: one named "Default", one with two layers, one without a layer,
// and one with a take info, read against which takes appear and what stands in them.
TEST_F(EkzWriterEkz5Test, TakesHoldTheFirstLayersCurvesAndComputedSpans)
{
    EkzNode* lNode = AddNode("mover");
    AddStack("Default");
    EkzAnimLayer* lWalk = AddStack("Run Fast/1");
    // AddStack returned the layer, so its stack is found as the first object that the layer is
    // connected to. The second layer is then created on that stack.
    EkzAnimLayer* lSecondLayer = EkzAnimLayer::Create(static_cast<EkzAnimStack*>(lWalk->RootProperty.GetDstObject(0)), "Over");
    // The last argument asks for the curve to be made if there is none. The second call finds the
    // same curve again, so both keys land on one curve.
    Key(lNode->LclTranslation.GetCurve(lWalk, "X", true), 0.0, 1.0f);
    Key(lNode->LclTranslation.GetCurve(lWalk, "X", true), 2.0, 5.0f);
    Key(lNode->LclRotation.GetCurve(lSecondLayer, "Y", true), 3.0, 7.0f);
    // A stack with no layer has nothing to take curves from, and no take may be written for it.
    EkzAnimStack::Create(mScene, "NoLayer");
    AddStack("Told");
    // This take info supplies the description and a span of 0 to 10 seconds. The other stacks have
    // no take info.
    EkzTakeInfo lInfo;
    lInfo.mName = "Told";
    lInfo.mDescription = "told take";
    EkzTime lTen;
    lTen.SetSecondDouble(10.0);
    lInfo.mLocalTimeSpan.Set(EkzTime(0), lTen);
    mScene->SetTakeInfo(lInfo);
    // The active stack's name becomes the "Current" field at the head of the takes.
    mScene->ActiveAnimStackName.Set(EkzString("Told"));
    const std::string lBefore = SceneState(*mScene);

    const std::string lText = WriteASCII();
    EXPECT_EQ(SceneState(*mScene), lBefore);
    EXPECT_EQ(lText.find("Take: \"Default\""), std::string::npos);
    EXPECT_EQ(lText.find("Take: \"NoLayer\""), std::string::npos);
    const size_t lRunAt = lText.find("Take: \"Run Fast/1\"");
    const size_t lToldAt = lText.find("Take: \"Told\"");
    ASSERT_NE(lRunAt, std::string::npos) << lText;
    ASSERT_NE(lToldAt, std::string::npos) << lText;
    // Cuts out the first take up to the header of the next. The length is a difference of
    // positions, so this relies on "Run Fast/1" being written before "Told", as the stacks were
    // created.
    const std::string lRun = lText.substr(lRunAt, lToldAt - lRunAt);
    EXPECT_TRUE(InOrder(lText, {"Takes: ", "Current: \"Told\""}));
    // The space and the slash of the take's name turn into underscores in the file name, giving
    // "Run_Fast_1.tak", while the take itself keeps its real name.
    EXPECT_TRUE(InOrder(lRun, {"FileName: \"Run_Fast_1.tak\"", "LocalTime: 0,", "ReferenceTime: 0,",
                               "Model: \"Model::mover\"", "Version: 1.1", "Channel: \"T\"", "Channel: \"X\""}))
        << lRun;
    // Only the first layer is written.
    EXPECT_EQ(lRun.find("Channel: \"R\""), std::string::npos);
    EXPECT_EQ(lRun.find("Comments"), std::string::npos);
    const std::string lTold = lText.substr(lToldAt);
    EXPECT_TRUE(InOrder(lTold, {"LocalTime: 0,", "ReferenceTime: 0,", "Comments: \"told take\""})) << lTold;
}

// Gives the writer several reasons to change the scene while it works, such as duplicate names, a
// value that is scaled for the file and an active pivot set, and then compares the scene before
// and after.
TEST_F(EkzWriterEkz5Test, AWriteGivesTheSceneBackAsItFoundIt)
{
    // Three nodes with one name, two beside each other and one below the first. In the file they
    // need distinct names, so the writer has to number them, and the scene must have the plain
    // names back.
    AddNode("twin");
    AddNode("twin");
    EkzNode* lChild = AddNode("twin", mScene->GetRootNode()->GetChild(0));
    AddStack("Walk");
    EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(mScene, "shiny");
    EkzAnimLayer* lLayer = AddStack("Shine");
    // The take nodes scale the curve node named "Shininess".
    EkzProperty lShininess = EkzProperty::Create(lMaterial, EkzDoubleDT, "Shininess");
    lShininess.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
    EkzAnimCurve* lCurve = lShininess.GetCurve(lLayer, true);
    // Leaves the test if no curve was made, since the lines below write keys through this pointer.
    ASSERT_NE(lCurve, nullptr);
    Key(lCurve, 0.0, 0.3f);
    Key(lCurve, 1.0, 0.7f);
    lChild->SetPivotState(EkzNode::eSourcePivot, EkzNode::ePivotActive);
    const std::string lBefore = SceneState(*mScene);
    const std::string lText = WriteASCII();
    EXPECT_EQ(SceneState(*mScene), lBefore);
    // The file holds a hundred times the key value, but the curve must end with 0.3f exactly, bit
    // for bit. Scaling back by division could miss by a rounding step, and this comparison would
    // notice.
    EXPECT_EQ(lCurve->KeyGetValue(0), 0.3f);
    EXPECT_EQ(lCurve->KeyGetValue(1), 0.7f);
    // Duplicates are numbered in the file.
    EXPECT_NE(lText.find("Model::twin_ncl1_"), std::string::npos) << lText;
    // The key 0.3f is about 0.300000012. Times 100 that is 30.0000012, and the nearest float is
    // 30.0000019, because floats between 16 and 32 lie about 0.0000019 apart.
    EXPECT_TRUE(InOrder(lText, {"Take: \"Shine\"", "Material: \"Material::shiny\"", "Channel: \"Shininess\"",
                                "KeyCount: 2", "Key: 0,30.0000019"}))
        << lText;
    // A second write finds the same scene and writes the same file.
    EXPECT_EQ(WriteASCII("again.ekz").substr(400), lText.substr(400));
}

// Checks the names and user properties by a full round trip: what the writer changes for the file,
// the reader must turn back.
TEST_F(EkzWriterEkz5Test, TheVersionFiveReaderReadsNamesAndUserPropertiesBack)
{
    AddNode("first");
    AddNode("first");
    EkzNode* lThird = AddNode("third");
    EkzProperty lWeight = EkzProperty::Create(lThird, EkzDoubleDT, "Weight (Number)", "Heft");
    lWeight.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
    lWeight.SetMinLimit(-2.0);
    lWeight.SetMaxLimit(3.0);
    for (int lMode : {EkzWriterEkz5::eASCII, EkzWriterEkz5::eBINARY})
    {
        // A new scene for each encoding, destroyed at the end of the pass, so nothing of the ASCII
        // pass can make the binary pass look right.
        EkzScene* lRead = WriteAndRead("back", lMode);
        ASSERT_NE(lRead, nullptr);
        EkzNode* lRoot = lRead->GetRootNode();
        ASSERT_EQ(lRoot->GetChildCount(), 3);
        // Both nodes come back as "first", although the file has to tell them apart by numbered
        // names.
        EXPECT_STREQ(lRoot->GetChild(0)->GetName(), "first");
        EXPECT_STREQ(lRoot->GetChild(1)->GetName(), "first");
        EXPECT_STREQ(lRoot->GetChild(2)->GetName(), "third");
        // Looked up under the full name. The file stores "Weight" and "Number" apart, so finding
        // "Weight (Number)" shows that the reader joins them again.
        const EkzProperty lBack = lRoot->GetChild(2)->RootProperty.Find("Weight (Number)");
        ASSERT_TRUE(lBack.IsValid());
        EXPECT_TRUE(lBack.GetFlag(EkzPropertyFlags::eUserDefined));
        EXPECT_STREQ(lBack.GetLabel(false).Buffer(), "Heft");
        EXPECT_EQ(lBack.GetPropertyDataType(), EkzDoubleDT);
        EXPECT_EQ(lBack.GetMinLimit(), -2.0);
        EXPECT_EQ(lBack.GetMaxLimit(), 3.0);
        lRead->Destroy();
    }
}

// Every node is the only child of the one before, so depth equals node count. It is the outcome
// that is checked here and not the text: the write must return true at this depth.
TEST_F(EkzWriterEkz5Test, AHundredThousandDeepChainIsWritten)
{
    EkzNode* lParent = mScene->GetRootNode();
    for (int i = 0; i < kChain; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mScene, "link");
        lParent->AddChild(lNode);
        lParent = lNode;
    }
    // With a stack in the scene the take section is written too, so that part of the writer also
    // meets the deep chain.
    AddStack("Walk");
    SetOption("Model", true);
    bool lResult = false;
    // Passing lResult keeps WriteFile from judging the result, and the returned status supplies
    // the message for the check that follows.
    const EkzStatus lStatus = WriteFile(mFolder.File("chain.ekz"), EkzWriterEkz5::eBINARY, &lResult);
    EXPECT_TRUE(lResult) << lStatus.GetErrorString();
}

// The global camera settings can point to a switcher that is the attribute of no node. The take
// section must skip it instead of asking it for a node.
TEST_F(EkzWriterEkz5Test, ASwitcherThatNoNodeUsesIsPassedOverInTheTakes)
{
    AddNode("mover");
    AddStack("Walk");
    EkzCameraSwitcher* lSwitcher = EkzCameraSwitcher::Create(mScene, "switcher");
    mScene->GetGlobalCameraSettings().SetCameraSwitcher(lSwitcher);
    const std::string lText = WriteASCII();
    const size_t lAt = lText.find("Take: \"Walk\"");
    ASSERT_NE(lAt, std::string::npos) << lText;
    const std::string lTake = lText.substr(lAt);
    EXPECT_TRUE(InOrder(lTake, {"LocalTime: 0,", "Model: \"Model::mover\"", ";Textures animation"})) << lTake;
    // The one model take node is the node's; the switcher has none.
    EXPECT_EQ(lTake.find("Model: ", lTake.find("Model: \"Model::mover\"") + 1), std::string::npos);
}

namespace
{
// The text of one "Model" block: from its header to the next one, or to the end.
std::string ModelBlock(const std::string& pText, const char* pName)
{
    // The closing quote is part of the search, so "limb" does not match the header of "limbNode".
    // An unknown name gives an empty string. The last model's block runs on into the sections that
    // follow it, which matters when a test checks that a text is absent.
    const size_t lAt = pText.find(std::string("\nModel: \"Model::") + pName + "\"");
    if (lAt == std::string::npos)
        return std::string();
    const size_t lNext = pText.find("\nModel: ", lAt + 1);
    return pText.substr(lAt, lNext == std::string::npos ? std::string::npos : lNext - lAt);
}
} // namespace

// One node per kind of attribute, written in one file. For each the checks name the type, the type
// flags and the values set here, so a block that falls back to another kind shows at once.
TEST_F(EkzWriterEkz5Test, AttributesWriteTheirKindsBlocks)
{
    EkzNode* lMarkerNode = AddNode("marker");
    EkzMarker* lMarker = EkzMarker::Create(mScene, "markerAttr");
    lMarker->Size.Set(7.0);
    lMarkerNode->SetNodeAttribute(lMarker);
    EkzNode* lOddNode = AddNode("odd");
    EkzMarker* lOdd = EkzMarker::Create(mScene, "oddAttr");
    // A marker type given by number. Its block must leave out the "Type" line yet keep the marker
    // flags and the marker's fields.
    lOdd->SetType(static_cast<EkzMarker::EType>(9));
    lOddNode->SetNodeAttribute(lOdd);
    EkzNode* lIKNode = AddNode("ik");
    EkzMarker* lIK = EkzMarker::Create(mScene, "ikAttr");
    lIK->SetType(EkzMarker::eEffectorIK);
    lIK->SetDefaultIKReachRotation(0.25);
    lIKNode->SetNodeAttribute(lIK);
    EkzNode* lOpticalNode = AddNode("optical");
    lOpticalNode->SetNodeAttribute(EkzOpticalReference::Create(mScene, "opticalAttr"));
    EkzNode* lLightNode = AddNode("light");
    EkzLight* lLight = EkzLight::Create(mScene, "lightAttr");
    lLight->Intensity.Set(42.0);
    lLight->OuterAngle.Set(30.0);
    lLightNode->SetNodeAttribute(lLight);
    // The four skeleton kinds get the same size and limb length, so a difference between their
    // blocks comes from the kind alone. The effector is written as "Root", and of the limb kinds
    // only "Limb" writes its length.
    const EkzSkeleton::EType lSkeletonTypes[] = {EkzSkeleton::eRoot, EkzSkeleton::eLimb, EkzSkeleton::eLimbNode,
                                                 EkzSkeleton::eEffector};
    const char* const lSkeletonNames[] = {"root", "limb", "limbNode", "effector"};
    for (int i = 0; i < 4; ++i)
    {
        EkzSkeleton* lSkeleton = EkzSkeleton::Create(mScene, lSkeletonNames[i]);
        lSkeleton->SetSkeletonType(lSkeletonTypes[i]);
        lSkeleton->Size.Set(3.0);
        lSkeleton->LimbLength.Set(0.5);
        AddNode(lSkeletonNames[i])->SetNodeAttribute(lSkeleton);
    }
    AddNode("bare");

    const std::string lText = WriteASCII();
    EXPECT_TRUE(InOrder(ModelBlock(lText, "marker"),
                        {"Type: \"Marker\"", "TypeFlags: \"Marker\"", "Properties: ", "Version: 100", "Look: ",
                         "Size: 7", "Color: ", "ShowLabel: ", "}", "Channel: \"Color\"", "Channel: \"X\"",
                         "Default: ", "Channel: \"Y\"", "Channel: \"Z\""}))
        << ModelBlock(lText, "marker");
    const std::string lOddBlock = ModelBlock(lText, "odd");
    EXPECT_EQ(lOddBlock.find("Type: \""), std::string::npos) << lOddBlock;
    EXPECT_TRUE(InOrder(lOddBlock, {"TypeFlags: \"Marker\"", "Size: ", "Channel: \"Color\""}));
    EXPECT_TRUE(InOrder(ModelBlock(lText, "ik"), {"Type: \"IKEffector\"", "ShowLabel: ", "IKReachTranslation: 0",
                                                  "IKReachRotation: 0.25", "Channel: \"Color\""}))
        << ModelBlock(lText, "ik");
    EXPECT_TRUE(InOrder(ModelBlock(lText, "optical"), {"Type: \"Optical\"", "TypeFlags: \"Marker\""}));
    EXPECT_TRUE(InOrder(ModelBlock(lText, "light"),
                        {"Type: \"Light\"", "TypeFlags: \"Light\"", "GeometryVersion: 123", "LightTypeVersion: 202",
                         "LightType: ", "CastLight: ", "Color: ", "Intensity: 42", "ConeAngle: 30", "Fog: "}))
        << ModelBlock(lText, "light");
    EXPECT_TRUE(InOrder(ModelBlock(lText, "root"), {"Type: \"Root\"", "TypeFlags: \"Null\", \"Skeleton\", \"Root\"",
                                                    "Properties: ", "Version: 100", "Size: 3", "}"}))
        << ModelBlock(lText, "root");
    EXPECT_TRUE(InOrder(ModelBlock(lText, "effector"), {"Type: \"Root\"", "Size: 3"}));
    EXPECT_TRUE(InOrder(ModelBlock(lText, "limb"), {"Type: \"Limb\"", "TypeFlags: \"Skeleton\"", "LimbLength: 0.5",
                                                    "Properties: ", "Size: 3", "Color: "}))
        << ModelBlock(lText, "limb");
    const std::string lLimbNode = ModelBlock(lText, "limbNode");
    EXPECT_TRUE(InOrder(lLimbNode, {"Type: \"LimbNode\"", "TypeFlags: \"Skeleton\"", "Size: 3", "Color: "}));
    // Looks only at the part before the first "Channel: ", that is the fields of the block proper.
    // With no channel at all the whole block would be searched.
    EXPECT_EQ(lLimbNode.substr(0, lLimbNode.find("Channel: ")).find("LimbLength"), std::string::npos);
    EXPECT_TRUE(InOrder(ModelBlock(lText, "bare"), {"Type: \"Null\"", "TypeFlags: \"Null\"", "Size: 100"}));
}

// One of the marker's two reach values gets a curve, the other stays plain. An animated value must
// not also stand as a fixed field in the model block, whereas the plain one still must.
TEST_F(EkzWriterEkz5Test, AnAnimatedIKReachIsLeftToTheTakes)
{
    EkzNode* lNode = AddNode("ik");
    EkzMarker* lIK = EkzMarker::Create(mScene, "ikAttr");
    lIK->SetType(EkzMarker::eEffectorIK);
    lNode->SetNodeAttribute(lIK);
    EkzAnimLayer* lLayer = AddStack("Reach");
    EkzProperty lReach = lIK->GetIKReachTranslation();
    ASSERT_TRUE(lReach.IsValid());
    EkzAnimCurve* lCurve = lReach.GetCurve(lLayer, true);
    ASSERT_NE(lCurve, nullptr);
    // A single key is enough for the value to count as animated.
    Key(lCurve, 0.0, 1.0f);
    const std::string lBlock = ModelBlock(WriteASCII(), "ik");
    EXPECT_EQ(lBlock.find("IKReachTranslation"), std::string::npos) << lBlock;
    EXPECT_NE(lBlock.find("IKReachRotation"), std::string::npos) << lBlock;
}

TEST_F(EkzWriterEkz5Test, CamerasWriteTheirBlockAndTheSwitcherListsThem)
{
    EkzNode* lNode = AddNode("shot");
    EkzCamera* lCamera = EkzCamera::Create(mScene, "shotCam");
    // This format is written under the name "Custom".
    lCamera->SetFormat(EkzCamera::e128x128);
    // Four switches for the background picture share one number in the file: with fitting and
    // cropping on and the other two off, "DisplayMode" is 9.
    lCamera->BackPlateFitImage.Set(true);
    lCamera->BackPlateCrop.Set(true);
    lCamera->BackPlateCenter.Set(false);
    lCamera->BackPlateKeepRatio.Set(false);
    lNode->SetNodeAttribute(lCamera);
    // A camera that no node uses still gets its block's "Name", empty.
    EkzCamera::Create(mScene, "loose");
    EkzNode* lSwitcherNode = AddNode("switcherNode");
    EkzCameraSwitcher* lSwitcher = EkzCameraSwitcher::Create(mScene, "switcher");
    lSwitcherNode->SetNodeAttribute(lSwitcher);
    // Registers the switcher with the scene's global camera settings, besides making it the
    // attribute of a node. The top-level "Switcher" block and the one inside "switcherNode" are
    // then both checked.
    mScene->GetGlobalCameraSettings().SetCameraSwitcher(lSwitcher);

    const std::string lText = WriteASCII();
    const size_t lSwitcherAt = lText.find("\nSwitcher: ");
    ASSERT_NE(lSwitcherAt, std::string::npos) << lText;
    // The switcher's block has to come before the first model.
    EXPECT_LT(lSwitcherAt, lText.find("\nModel: "));
    // The camera list goes by attribute names, in the order of creation, and includes the camera
    // that no node uses.
    EXPECT_TRUE(InOrder(lText.substr(lSwitcherAt), {"Version: 194", "AnimationMode: \"Global\"",
                                                    "Name: \"Camera Switcher\"", "CameraId: ", "CameraName: 100",
                                                    "CameraIndexName: \"NodeAttribute::shotCam\", "
                                                    "\"NodeAttribute::loose\"",
                                                    "\nModel: "}))
        << lText;
    const std::string lBlock = ModelBlock(lText, "shot");
    EXPECT_TRUE(InOrder(lBlock, {"Type: \"Camera\"", "TypeFlags: \"Camera\"", "Version: 220", "Name: \"Model::shot\"",
                                 "Position: ", "Up: ", "LookAt: ", "Roll: ", "TurnTable: ", "Type: ",
                                 "FormatName: \"Custom\"", "AspectType: ", "PixelRatio: ", "NearPlane: ",
                                 "CameraLock: ", "ApertureFormat: ", "CameraAperture: ", "SqueezeRatio: ",
                                 "FocalLength: ", "Aperture: ", "OpticalCenterYProperty: ", "ViewFrustumPlane: ",
                                 "DisplayMode: 9", "ViewLookAt: ", "ShowAudio: ", "BackGroundColor: ",
                                 "FrameColor: ", "CameraAndLens: ", "DepthOfField: ", "Antialiasing: ",
                                 "OverSampling: ", "UseOverSamplingTime: "}))
        << lBlock;
    // No background file was set, so the camera's block names no medium.
    EXPECT_EQ(lBlock.find("Media: "), std::string::npos);
    EXPECT_TRUE(InOrder(ModelBlock(lText, "switcherNode"), {"AnimationMode: \"Global\"", "CameraName: 100"}));
}

// The reverse of the test above: the switcher is registered and attached in the same way, but with
// no camera to list the block is left out.
TEST_F(EkzWriterEkz5Test, ASceneWithoutCamerasWritesNoSwitcherBlock)
{
    EkzNode* lNode = AddNode("switcherNode");
    EkzCameraSwitcher* lSwitcher = EkzCameraSwitcher::Create(mScene, "switcher");
    lNode->SetNodeAttribute(lSwitcher);
    mScene->GetGlobalCameraSettings().SetCameraSwitcher(lSwitcher);
    EXPECT_EQ(WriteASCII().find("Switcher: "), std::string::npos);
}

namespace
{
// A quad and a triangle over five points, polygon-vertex array 0 1 2 3 3 2 4, groups 0 and 1.
EkzMesh* AddQuadAndTriangle(EkzScene* pScene, EkzNode* pNode)
{
    // Point i lies at (i, 2i, 0.5), so the expected text can be worked out by hand: point 3 is
    // "3,6,0.5". The mesh is attached to pNode and returned without any materials, UVs or normals,
    // which the tests add as they need.
    EkzMesh* lMesh = EkzMesh::Create(pScene, "mesh");
    lMesh->InitControlPoints(5);
    for (int i = 0; i < 5; ++i)
        lMesh->SetControlPointAt(EkzVector4(i, 2.0 * i, 0.5), i);
    // Both polygons share one table of four columns. The -1 pads the triangle and ends its inner
    // loop.
    const int lPolygons[2][4] = {{0, 1, 2, 3}, {3, 2, 4, -1}};
    for (int p = 0; p < 2; ++p)
    {
        // No material and no texture index is given; the polygon's own number serves as its group,
        // which yields "PolygonGroup: 0,1".
        lMesh->BeginPolygon(-1, -1, p, false);
        for (int v = 0; v < 4 && lPolygons[p][v] >= 0; ++v)
            lMesh->AddPolygon(lPolygons[p][v]);
        lMesh->EndPolygon();
    }
    pNode->SetNodeAttribute(lMesh);
    return lMesh;
}
} // namespace

TEST_F(EkzWriterEkz5Test, AMeshWritesPointsPolygonsGroupsAndMaterials)
{
    EkzNode* lNode = AddNode("mesh");
    EkzMesh* lMesh = AddQuadAndTriangle(mScene, lNode);
    for (const char* lName : {"red", "green", "blue"})
        lNode->AddMaterial(EkzSurfacePhong::Create(mScene, lName));
    // Makes sure that layer 0 exists, since the material and colour elements are both set on it
    // below.
    if (lMesh->GetLayer(0) == nullptr)
        lMesh->CreateLayer();
    EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(lMesh, "");
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // One index for two polygons: the second position has none and gets 0.
    lMaterials->GetIndexArray().Add(2);
    lMesh->GetLayer(0)->SetMaterials(lMaterials);
    // By control point, five colours would be needed, but only one is added. The writer must then
    // drop the colour block as a whole instead of reading past the end.
    EkzLayerElementVertexColor* lColors = EkzLayerElementVertexColor::Create(lMesh, "");
    lColors->SetMappingMode(EkzLayerElement::eByControlPoint);
    lColors->SetReferenceMode(EkzLayerElement::eDirect);
    lColors->GetDirectArray().Add(EkzColor(1.0, 0.0, 0.0));
    lMesh->GetLayer(0)->SetVertexColors(lColors);
    const std::string lBefore = SceneState(*mScene);

    const std::string lBlock = ModelBlock(WriteASCII(), "mesh");
    EXPECT_EQ(SceneState(*mScene), lBefore);
    // In the vertex index list the last corner of each polygon is written as minus its index minus
    // one, which marks the polygon's end. So 0 1 2 3 becomes 0,1,2,-4 and 3 2 4 becomes 3,2,-5.
    EXPECT_TRUE(InOrder(lBlock, {"GeometryVersion: 123", "Vertices: 0,0,0.5,1,2,0.5,2,4,0.5,3,6,0.5,4,8,0.5",
                                 "MaterialAssignation: \"ByPolygon\"", "Materials: 2,0",
                                 "PolygonVertexIndex: 0,1,2,-4,3,2,-5", "PolygonGroup: 0,1", "GeometryUVInfo: ",
                                 "Version: 240", "MappingInformationType: \"NoMappingInformation\""}))
        << lBlock;
    // Fewer colours than points: no colour block.
    EXPECT_EQ(lBlock.find("VertexColorInfo"), std::string::npos);
    EXPECT_EQ(lBlock.find("Normals: "), std::string::npos);
    EXPECT_EQ(lBlock.find("TextureMode"), std::string::npos);
    EXPECT_EQ(lBlock.find("GeometryLayer"), std::string::npos);
}

// Two texture layers, UVs and indexed colours on the quad and triangle. The first layer goes into
// the mesh's own fields, and the second one becomes a "GeometryLayer" block in front of them.
TEST_F(EkzWriterEkz5Test, AMeshWritesUVsColoursAndFurtherTextureLayers)
{
    EkzNode* lNode = AddNode("mesh");
    EkzMesh* lMesh = AddQuadAndTriangle(mScene, lNode);
    lNode->AddMaterial(EkzSurfacePhong::Create(mScene, "only"));
    lMesh->InitTextureUV(0);
    // By polygon vertex, so the index list needs seven entries, four for the quad and three for
    // the triangle. The colour element below has seven for the same reason.
    lMesh->InitTextureUVIndices(EkzLayerElement::eByPolygonVertex);
    lMesh->AddTextureUV(EkzVector2(0.0, 0.0));
    lMesh->AddTextureUV(EkzVector2(1.0, 1.0));
    for (int lIndex : {0, 1, 1, 0, 0, 1, 1})
        lMesh->GetLayer(0)->GetUVs()->GetIndexArray().Add(lIndex);
    EkzLayerElementVertexColor* lColors = EkzLayerElementVertexColor::Create(lMesh, "");
    lColors->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lColors->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lColors->GetDirectArray().Add(EkzColor(0.5, 0.25, 0.0, 1.0));
    for (int i = 0; i < 7; ++i)
        lColors->GetIndexArray().Add(0);
    lMesh->GetLayer(0)->SetVertexColors(lColors);
    EkzFileTexture* lTexture = EkzFileTexture::Create(mScene, "tex");
    for (int lLayer = 0; lLayer < 2; ++lLayer)
    {
        // Adds layers until the wanted one exists. The mesh may already have layer 0 at this
        // point, and a plain CreateLayer would then shift the numbering.
        while (lMesh->GetLayerCount() <= lLayer)
            lMesh->CreateLayer();
        EkzLayerElementTexture* lTextures = EkzLayerElementTexture::Create(lMesh, "");
        lTextures->SetMappingMode(EkzLayerElement::eByPolygon);
        lTextures->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        lTextures->GetDirectArray().Add(lTexture);
        // The second index equals the texture count: written as 0.
        lTextures->GetIndexArray().Add(0);
        lTextures->GetIndexArray().Add(1);
        lMesh->GetLayer(lLayer)->SetTextures(EkzLayerElement::eTextureDiffuse, lTextures);
    }
    // A second-layer UV element by polygon cannot be written: it goes unmapped.
    EkzLayerElementUV* lPolygonUVs = EkzLayerElementUV::Create(lMesh, "");
    lPolygonUVs->SetMappingMode(EkzLayerElement::eByPolygon);
    lPolygonUVs->GetDirectArray().Add(EkzVector2(0.5, 0.5));
    lMesh->GetLayer(1)->SetUVs(lPolygonUVs, EkzLayerElement::eTextureDiffuse);

    const std::string lBlock = ModelBlock(WriteASCII(), "mesh");
    // The mesh's second layer appears as "LayerIndex: 0", so the index counts the further layers
    // only. Its texture ids come out as 0,0, whereas the mesh's own "TextureId" keeps 0,1. UVs by
    // polygon vertex are called "ByPolygon" in the file, while the colours keep "ByPolygonVertex".
    EXPECT_TRUE(InOrder(lBlock, {"GeometryLayer: ", "LayerIndex: 0", "LayerTextureInfo: ", "TextureBlendMode: ",
                                 "TextureMode: 6", "TextureIdCount: 2", "TextureId: 0,0", "UVMode: 0", "}", "}",
                                 "GeometryVersion: 123", "MaterialAssignation: \"AllSame\"", "Materials: 0",
                                 "TextureMode: \"ByPolygon\"", "TextureId: 0,1", "PolygonVertexIndex: ",
                                 "MappingInformationType: \"ByPolygon\"", "TextureUV: 0,0,1,1",
                                 "TextureUVVerticeIndex: 0,1,1,0,0,1,1", "VertexColorInfo: ", "Version: 100",
                                 "MappingInformationType: \"ByPolygonVertex\"", "Colors: 0.5,0.25,0,1",
                                 "ColorIndex: 0,0,0,0,0,0,0"}))
        << lBlock;
    EXPECT_EQ(lBlock.find("UVCount"), std::string::npos);
    // The element is treated as unmapped for the file alone; its mapping mode in the scene must
    // still be the one set above.
    EXPECT_EQ(lPolygonUVs->GetMappingMode(), EkzLayerElement::eByPolygon);
}

// Two ways to a model without geometry: a mesh with no control points, and a filled mesh while the
// model option is off. The first has no type flags, while the second is written as a null of size
// 100.
TEST_F(EkzWriterEkz5Test, AMeshWithoutPointsWritesNoGeometry)
{
    EkzNode* lNode = AddNode("empty");
    lNode->SetNodeAttribute(EkzMesh::Create(mScene, "none"));
    EkzNode* lOff = AddNode("off");
    AddQuadAndTriangle(mScene, lOff);
    const std::string lEmpty = ModelBlock(WriteASCII("on.ekz"), "empty");
    EXPECT_EQ(lEmpty.find("GeometryVersion"), std::string::npos) << lEmpty;
    EXPECT_EQ(lEmpty.find("TypeFlags"), std::string::npos) << lEmpty;
    SetOption("Model", false);
    const std::string lText = WriteASCII("off.ekz");
    // With the model option off a mesh stands as a null.
    EXPECT_TRUE(InOrder(ModelBlock(lText, "off"), {"Type: \"Null\"", "Size: 100"}));
    EXPECT_EQ(ModelBlock(lText, "off").find("Vertices"), std::string::npos);
}

// An open surface, one closed in U and a patch, each with the smallest grid that shows its case.
// The blocks differ in the version number, the form and the count of numbers per point.
TEST_F(EkzWriterEkz5Test, NurbsAndPatchesWriteTheirSurfaceFields)
{
    EkzNode* lOpenNode = AddNode("open");
    EkzNurbs* lOpen = EkzNurbs::Create(mScene, "openSurface");
    lOpen->SetOrder(2, 2);
    // Two by two control points, hence the four that are set below. Each has weight 0.5, and the
    // weight is written as the fourth number of its point.
    lOpen->InitControlPoints(2, EkzNurbs::eOpen, 2, EkzNurbs::eOpen);
    for (int i = 0; i < 4; ++i)
        lOpen->SetControlPointAt(EkzVector4(i, 0.0, 1.0, 0.5), i);
    lOpenNode->SetNodeAttribute(lOpen);
    EkzNode* lClosedNode = AddNode("closed");
    EkzNurbs* lClosed = EkzNurbs::Create(mScene, "closedSurface");
    lClosed->SetOrder(2, 2);
    lClosed->InitControlPoints(3, EkzNurbs::eClosed, 2, EkzNurbs::eOpen);
    for (int i = 0; i < 6; ++i)
        lClosed->SetControlPointAt(EkzVector4(i, 1.0, 0.0, 1.0), i);
    lClosedNode->SetNodeAttribute(lClosed);
    EkzNode* lPatchNode = AddNode("patch");
    EkzPatch* lPatch = EkzPatch::Create(mScene, "patchSurface");
    // A patch has no weights: its four points take three numbers each, twelve in all. The types of
    // the two directions differ, so a swap of U and V would show.
    lPatch->InitControlPoints(2, EkzPatch::eLinear, 2, EkzPatch::eBezier);
    for (int i = 0; i < 4; ++i)
        lPatch->SetControlPointAt(EkzVector4(i, 2.0, 3.0), i);
    lPatchNode->SetNodeAttribute(lPatch);

    const std::string lText = WriteASCII();
    const std::string lOpenBlock = ModelBlock(lText, "open");
    EXPECT_TRUE(InOrder(lOpenBlock, {"Type: \"Nurb\"", "NurbVersion: 100", "SurfaceDisplay: ", "NurbOrder: 2,2",
                                     "Dimensions: 2,2", "Step: ", "Form: \"Open\", \"Open\"",
                                     "Points: 0,0,1,0.5,1,0,1,0.5,2,0,1,0.5,3,0,1,0.5", "MultiplicityU: ",
                                     "MultiplicityV: ", "KnotVectorU: ", "KnotVectorV: ", "Materials: 0"}))
        << lOpenBlock;
    // A closed direction needs the version that reads "Closed" as closed.
    EXPECT_TRUE(InOrder(ModelBlock(lText, "closed"), {"NurbVersion: 101", "Form: \"Closed\", \"Open\""}))
        << ModelBlock(lText, "closed");
    EXPECT_TRUE(InOrder(ModelBlock(lText, "patch"),
                        {"Type: \"Patch\"", "PatchVersion: 100", "SurfaceDisplay: ", "PatchType: \"Linear\", \"Bezier\"",
                         "Dimensions: 2,2", "Step: ", "Closed: 0,0", "UCapped: 0,0", "VCapped: 0,0",
                         "Points: 0,2,3,1,2,3,2,2,3,3,2,3", "Materials: 0"}))
        << ModelBlock(lText, "patch");
}

// Calls the value extraction directly on four materials of falling detail: a Phong, a Lambert, a
// plain material with two properties made by name, and a plain one with none.
TEST(EkzWriterEkz5Materials, ValuesArePremultipliedAndAlphaComesFromTransparency)
{
    EkzManager* lManager = EkzManager::Create();
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(lManager, "phong");
    lPhong->Diffuse.Set(EkzDouble3(1.0, 0.5, 0.0));
    lPhong->DiffuseFactor.Set(0.5);
    // The components average 0.6; times the factor 0.5 that is 0.3, and one minus 0.3 gives the
    // alpha of 0.7 expected below. The diffuse colour is scaled by its factor in the same way: (1,
    // 0.5, 0) times 0.5 is (0.5, 0.25, 0).
    lPhong->TransparentColor.Set(EkzDouble3(0.3, 0.6, 0.9));
    lPhong->TransparencyFactor.Set(0.5);
    lPhong->Shininess.Set(12.0);
    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(lManager, "lambert");
    const double lFive = 5.0;
    // A property of this name on a Lambert material must not be taken for a shininess; the result
    // stays 0.
    EkzProperty::Create(lLambert, EkzDoubleDT, "ShininessExponent").Set(&lFive, eEkzDouble);
    EkzSurfaceMaterial* lOther = EkzSurfaceMaterial::Create(lManager, "other");
    const double lQuarter = 0.25;
    const EkzDouble3 lAmbientColor(0.2, 0.4, 0.6);
    // There is a transparency factor but no transparent colour, and alpha comes out as 1 - 0.25 =
    // 0.75. The ambient colour, in turn, has no factor and is passed through unscaled.
    EkzProperty::Create(lOther, EkzDoubleDT, "TransparencyFactor").Set(&lQuarter, eEkzDouble);
    EkzProperty::Create(lOther, EkzDouble3DT, "AmbientColor").Set(&lAmbientColor, eEkzDouble3);
    EkzSurfaceMaterial* lBare = EkzSurfaceMaterial::Create(lManager, "bare");

    EkzString lShading;
    EkzDouble3 lAmbient, lDiffuse, lSpecular, lEmissive;
    // Starting at -1, which is not among the expected results, shows an output that the call
    // leaves unset. The variables are then reused for each material, so the Lambert case also
    // proves that the Phong's 12 is overwritten with 0.
    double lShininess = -1.0, lAlpha = -1.0, lReflectivity = -1.0;
    ExtractMaterialValues(*lPhong, lShading, lAmbient, lDiffuse, lSpecular, lEmissive, lShininess, lAlpha, lReflectivity);
    EXPECT_DOUBLE_EQ(lDiffuse[0], 0.5);
    EXPECT_DOUBLE_EQ(lDiffuse[1], 0.25);
    EXPECT_DOUBLE_EQ(lDiffuse[2], 0.0);
    EXPECT_NEAR(lAlpha, 0.7, 1e-12);
    EXPECT_DOUBLE_EQ(lShininess, 12.0);
    ExtractMaterialValues(*lLambert, lShading, lAmbient, lDiffuse, lSpecular, lEmissive, lShininess, lAlpha, lReflectivity);
    EXPECT_DOUBLE_EQ(lShininess, 0.0);
    EXPECT_DOUBLE_EQ(lSpecular[0] + lSpecular[1] + lSpecular[2], 0.0);
    ExtractMaterialValues(*lOther, lShading, lAmbient, lDiffuse, lSpecular, lEmissive, lShininess, lAlpha, lReflectivity);
    EXPECT_DOUBLE_EQ(lAlpha, 0.75);
    EXPECT_DOUBLE_EQ(lAmbient[1], 0.4);
    ExtractMaterialValues(*lBare, lShading, lAmbient, lDiffuse, lSpecular, lEmissive, lShininess, lAlpha, lReflectivity);
    EXPECT_DOUBLE_EQ(lAlpha, 1.0);
    // There is no fixture here, so the test frees its own manager, and the materials created on it
    // go with it.
    lManager->Destroy();
}

// Follows one material and one file texture from the mesh into the file. Both blocks stand inside
// the model's block, before the geometry that refers to them.
TEST_F(EkzWriterEkz5Test, AGeometryCarriesItsMaterialAndFileTextureBlocks)
{
    EkzNode* lNode = AddNode("mesh");
    EkzMesh* lMesh = AddQuadAndTriangle(mScene, lNode);
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(mScene, "paint");
    // Set with a capital letter here; the file has it in lower case, "phong".
    lPhong->ShadingModel.Set(EkzString("Phong"));
    lPhong->Diffuse.Set(EkzDouble3(1.0, 0.5, 0.0));
    lPhong->DiffuseFactor.Set(0.5);
    lNode->AddMaterial(lPhong);
    EkzFileTexture* lTexture = EkzFileTexture::Create(mScene, "wood");
    lTexture->SetFileName("wood.png");
    lTexture->SetMappingType(EkzTexture::eUV);
    if (lMesh->GetLayerCount() == 0)
        lMesh->CreateLayer();
    EkzLayerElementTexture* lTextures = EkzLayerElementTexture::Create(lMesh, "");
    // One texture for the whole mesh. The file calls this mapping "ByModel".
    lTextures->SetMappingMode(EkzLayerElement::eAllSame);
    lTextures->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lTextures->GetDirectArray().Add(lTexture);
    lTextures->GetIndexArray().Add(0);
    lMesh->GetLayer(0)->SetTextures(EkzLayerElement::eTextureDiffuse, lTextures);

    const std::string lBlock = ModelBlock(WriteASCII(), "mesh");
    // The diffuse colour is written already multiplied by its factor: (1, 0.5, 0) times 0.5 gives
    // 0.5,0.25,0. "Media: \"wood\"" is the name made from the file name "wood.png", the same one
    // the media section uses.
    EXPECT_TRUE(InOrder(lBlock, {"Material: \"Material::paint\"", "Version: 100", "ShadingModel: \"phong\"",
                                 "Ambient: ", "Diffuse: 0.5,0.25,0", "Specular: ", "Emissive: ", "Shininess: ",
                                 "Alpha: 1", "Reflectivity: ", "}", "Texture: \"Texture::wood\"",
                                 "Type: \"TextureVideoClip\"", "Version: 202", "TextureName: \"Texture::wood\"",
                                 "Media: \"wood\"", "Translation: ", "Scaling: ", "ModelUVTranslation: ",
                                 "ModelUVScaling: ", "Rotation: ", "TextureAlpha: ", "Texture_Alpha_Source: ",
                                 "Cropping: 0,0,0,0", "Texture_Mapping_Type: \"UV\"",
                                 "Texture_Planar_Mapping_Normal: ", "SwapUV: 0", "MaterialMode: ",
                                 "TextureUse: \"Standard\"", "WrapU: ", "WrapV: ", "BlendMode: ", "}",
                                 "GeometryVersion: 123", "TextureMode: \"ByModel\""}))
        << lBlock;
    EXPECT_EQ(lBlock.find("AnimatedProperty: \"Diffuse"), std::string::npos);
}

// Sets up a skin with three clusters and a blend shape on one mesh, and checks that links come
// first, then shapes, then the geometry.
TEST_F(EkzWriterEkz5Test, ClustersWriteLinksRelativeToTheirLinkAndShapesAsOffsets)
{
    EkzNode* lNode = AddNode("mesh");
    EkzMesh* lMesh = AddQuadAndTriangle(mScene, lNode);
    EkzNode* lBone = AddNode("bone");
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    EkzCluster* lTotal = EkzCluster::Create(mScene, "total");
    lTotal->SetLink(lBone);
    lTotal->SetLinkMode(EkzCluster::eTotalOne);
    lTotal->AddControlPointIndex(1, 0.5);
    lTotal->AddControlPointIndex(3, 0.25);
    EkzAMatrix lTransform;
    // A pure translation. In the file the matrix goes out row by row with the translation in the
    // last row, so the sixteen numbers end in 1,2,3,1.
    lTransform.SetT(EkzVector4(1.0, 2.0, 3.0));
    lTotal->SetTransformMatrix(lTransform);
    // This cluster has no points and the normalizing mode, for which no "Mode" line is written.
    // The check below looks between the second link and the shape.
    EkzCluster* lNormalize = EkzCluster::Create(mScene, "normalize");
    lNormalize->SetLink(lBone);
    lNormalize->SetLinkMode(EkzCluster::eNormalize);
    EkzCluster* lUnlinked = EkzCluster::Create(mScene, "unlinked");
    for (EkzCluster* lCluster : {lTotal, lNormalize, lUnlinked})
        lSkin->AddCluster(lCluster);
    lMesh->AddDeformer(lSkin);
    // The link was renamed after it was recorded: written under its current name.
    lBone->SetName("renamed");
    // Keeps a copy of the link name as the cluster holds it before the write. The file gets the
    // bone's current name, but the cluster must afterwards still return this one.
    const EkzString lRecorded = lTotal->GetLinkName();

    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "channel");
    EkzShape* lShape = EkzShape::Create(mScene, "smile");
    lShape->InitControlPoints(5);
    // Adds 1 to every component of points 2 and 4 and leaves the other three in place. The shape
    // is written as offsets for the moved points alone: "Indexes: 2,4" with 1,1,1 for each.
    for (int i = 0; i < 5; ++i)
        lShape->SetControlPointAt(lMesh->GetControlPoints()[i] + (i == 2 || i == 4 ? 1.0 : 0.0), i);
    lChannel->AddTargetShape(lShape);
    lBlend->AddBlendShapeChannel(lChannel);
    lMesh->AddDeformer(lBlend);

    const std::string lBlock = ModelBlock(WriteASCII(), "mesh");
    EXPECT_TRUE(InOrder(lBlock, {"Link: \"renamed\"", "Mode: \"Total1\"", "UserData: ", "Indexes: 1,3",
                                 "Weights: 0.5,0.25", "Transform: 1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1", "TransformLink: ",
                                 "}", "Link: \"renamed\"", "UserData: ", "}", "Shape: \"smile\"", "Indexes: 2,4",
                                 "Vertices: 1,1,1,1,1,1", "Normals: 0,0,0,0,0,0", "}", "GeometryVersion: 123"}))
        << lBlock;
    const size_t lSecondLink = lBlock.find("Link: ", lBlock.find("Link: ") + 1);
    EXPECT_EQ(lBlock.substr(lSecondLink, lBlock.find("Shape: ") - lSecondLink).find("Mode: "), std::string::npos);
    EXPECT_EQ(lBlock.find("AssociateModel"), std::string::npos);
    EXPECT_EQ(lBlock.find("TransformParent"), std::string::npos);
    EXPECT_STREQ(lTotal->GetLinkName(), lRecorded.Buffer());
}

// The writer uses this list to store only the points that a shape moves. The indices must come out
// in ascending order, since the offsets are written alongside them.
TEST(EkzWriterEkz5Shapes, ValidIndicesAreThoseWhosePointsDiffer)
{
    EkzArray<EkzVector4> lBase, lShape;
    for (int i = 0; i < 6; ++i)
    {
        lBase.Add(EkzVector4(i, 0.0, 0.0));
        lShape.Add(EkzVector4(i + (i == 2 || i == 5 ? 1.0 : 0.0), 0.0, 0.0));
    }
    // A NaN is unequal to every number, so point 3 counts as moved although its other components
    // agree. With the two shifted points that makes 2, 3 and 5.
    lShape[3][1] = std::nan("");
    EkzArray<int> lIndices;
    EkzWriterEkz5::FindShapeValidIndices(lBase, lShape, lIndices);
    ASSERT_EQ(lIndices.GetCount(), 3);
    EXPECT_EQ(lIndices[0], 2);
    EXPECT_EQ(lIndices[1], 3);
    EXPECT_EQ(lIndices[2], 5);
}

// Writes the same scene three times, without a shadow plane, with one, and with global settings
// off, so each group of fields can be tied to what brings it in.
TEST_F(EkzWriterEkz5Test, GlobalLightSettingsComeLastInTheMainSection)
{
    mScene->GetGlobalSettings().SetAmbientColor(EkzColor(0.1, 0.2, 0.3, 0.5));
    EkzGlobalLightSettings& lLights = mScene->GetGlobalLightSettings();
    lLights.SetFogEnable(true);
    lLights.SetFogDensity(0.25);
    const std::string lNoPlanes = WriteASCII("noplanes.ekz");
    EXPECT_TRUE(InOrder(lNoPlanes, {"GoboManager: ", "AmbientRenderSettings: ", "Version: 101",
                                    "AmbientLightColor: 0.1,0.2,0.3,", "FogOptions: ", "FlogEnable: 1",
                                    "FogMode: ", "FogDensity: 0.25", "FogStart: ", "FogEnd: ", "FogColor: "}))
        << lNoPlanes.substr(lNoPlanes.find("GoboManager"));
    // All shadow fields depend on there being a plane; without one not even the intensity is
    // written.
    for (const char* lAbsent : {"ShadowPlanes", "UseShadow", "ShadowIntensity"})
        EXPECT_EQ(lNoPlanes.find(lAbsent), std::string::npos) << lAbsent;

    EkzGlobalLightSettings::ShadowPlane lPlane;
    // A disabled plane is still written. Its last number is 0 for that, after the origin 1,2,3 and
    // the values 0,1,0 that the plane has when nothing is set.
    lPlane.mEnable = false;
    lPlane.mOrigin = EkzVector4(1.0, 2.0, 3.0);
    lLights.AddShadowPlane(lPlane);
    lLights.SetShadowIntensity(0.5);
    const std::string lText = WriteASCII("planes.ekz");
    EXPECT_TRUE(InOrder(lText, {"FogOptions: ", "ShadowPlanes: ", "Version: 108", "Count: 1", "Plane: 1,2,3,0,1,0,0",
                                "UseShadow: ", "ShadowIntensity: 0.5"}))
        << lText;
    SetOption("Global_Settings", false);
    EXPECT_EQ(WriteASCII("off.ekz").find("AmbientRenderSettings"), std::string::npos);
}

namespace
{
// What the "Summary" extension section of a binary file says; mFound false without one.
struct Summary
{
    bool mFound = false;
    bool mTemplate = false;
    bool mPassword = false;
    int mCharacters = -1;
    int mConstraints = -1;
    int mMedia = -1;
    std::vector<std::string> mTakes;
};

// Opens the file, leaves its main section and reads the extension section. Each way of failing
// gives back a Summary with mFound false, so callers check that flag before they trust the rest.
Summary ReadSummary(const std::string& pPath)
{
    Summary lSummary;
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    if (!lIO.ProjectOpen(pPath.c_str(), nullptr))
        return lSummary;
    // The main section has to be closed before the extension section can be opened.
    lIO.ProjectCloseSection();
    if (lIO.ProjectOpenExtensionSection(0) && lIO.FieldReadBegin("Summary") && lIO.FieldReadBlockBegin())
    {
        lSummary.mFound = true;
        lSummary.mTemplate = lIO.FieldReadB("Template", false);
        lSummary.mPassword = lIO.FieldReadB("PasswordProtection", false);
        // Each nested block is read only if both its field and its block open, and is then closed
        // in reverse order, so that the next FieldReadBegin searches at the level of "Summary"
        // again.
        if (lIO.FieldReadBegin("ContentCount") && lIO.FieldReadBlockBegin())
        {
            lSummary.mCharacters = lIO.FieldReadI("Character", -1);
            lSummary.mConstraints = lIO.FieldReadI("Constraint", -1);
            lSummary.mMedia = lIO.FieldReadI("Media", -1);
            lIO.FieldReadBlockEnd();
            lIO.FieldReadEnd();
        }
        if (lIO.FieldReadBegin("Takes") && lIO.FieldReadBlockBegin())
        {
            const int lCount = lIO.FieldGetInstanceCount("Take");
            for (int i = 0; i < lCount; ++i)
                if (lIO.FieldReadBegin("Take", i))
                {
                    lSummary.mTakes.push_back(lIO.FieldReadC());
                    lIO.FieldReadEnd();
                }
            lIO.FieldReadBlockEnd();
            lIO.FieldReadEnd();
        }
    }
    lIO.ProjectClose();
    return lSummary;
}

// The text from a field's header to the end of its block (its closing brace at the same indent).
std::string Block(const std::string& pText, const std::string& pHeader, size_t pFrom = 0)
{
    // Blocks are found by their indentation, so pHeader must be the first text on its line. The
    // indent in front of it is taken over, and the first later line with that same indent and a
    // closing brace is the end; deeper braces have more indent and are passed over. The closing
    // brace is not part of the result, and a missing header gives an empty string.
    const size_t lAt = pText.find(pHeader, pFrom);
    if (lAt == std::string::npos)
        return std::string();
    // For a header on the very first line rfind returns npos, and npos + 1 wraps round to 0, so
    // the indent is still taken from the start of the text.
    const size_t lLine = pText.rfind('\n', lAt);
    const std::string lIndent = pText.substr(lLine + 1, lAt - lLine - 1);
    const size_t lEnd = pText.find("\n" + lIndent + "}", lAt);
    return pText.substr(lAt, lEnd == std::string::npos ? std::string::npos : lEnd - lAt);
}

size_t Count(const std::string& pText, const std::string& pPart)
{
    size_t lCount = 0;
    // Moves on by one character after each match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (size_t lAt = pText.find(pPart); lAt != std::string::npos; lAt = pText.find(pPart, lAt + 1))
        ++lCount;
    return lCount;
}

EkzThumbnail* MakeThumbnail(EkzScene* pScene)
{
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(pScene, "thumbnail");
    // Format and size come first, because GetSizeInBytes depends on them: 64 by 64 pixels at 3
    // bytes each are 12288 bytes, the number that the tests look for.
    lThumbnail->SetDataFormat(EkzThumbnail::eRGB_24);
    lThumbnail->SetSize(EkzThumbnail::e64x64);
    // The bytes run 0, 1, 2 and so on up to 250 and then start again, which gives the data a known
    // beginning, "0,1,2,", to search for.
    std::vector<EkzUChar> lImage(static_cast<size_t>(lThumbnail->GetSizeInBytes()));
    for (size_t i = 0; i < lImage.size(); ++i)
        lImage[i] = static_cast<EkzUChar>(i % 251);
    lThumbnail->SetThumbnailImage(lImage.data());
    return lThumbnail;
}
} // namespace

// Changes one producer camera and then checks both sides: the file has the fixed form for such
// cameras, and the node has its changed values back after the write.
TEST_F(EkzWriterEkz5Test, RendererCameraAndTimeSettingsComeAfterTheLightsAndLeaveTheProducersAsTheyWere)
{
    EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
    lSettings.SetDefaultCamera("Producer Front");
    lSettings.SetTimeMode(EkzTime::eFrames30);
    for (int i = 0; i < 3; ++i)
    {
        EkzGlobalSettings::TimeMarker lMarker;
        // Three markers at 0, 1 and 2 seconds, of which only the middle one loops, so a flag
        // written to the wrong marker would show.
        lMarker.mName = EkzString("mark") + EkzString(i);
        lMarker.mTime.SetSecondDouble(i);
        lMarker.mLoop = i == 1;
        lSettings.AddTimeMarker(lMarker);
    }
    lSettings.SetCurrentTimeMarker(2);
    EkzGlobalCameraSettings& lCameras = mScene->GetGlobalCameraSettings();
    lCameras.CreateProducerCameras();
    lCameras.SetDefaultViewingMode(EkzGlobalCameraSettings::eXRay);
    // The camera's node is needed, as visibility, the Show property and the shading mode belong to
    // the node. All three are set to values other than those the file gets, which are "Hidden:
    // \"True\"" and "Shading: W".
    EkzNode* lPerspective = lCameras.GetCameraProducerPerspective()->GetNode(0);
    ASSERT_NE(lPerspective, nullptr);
    lPerspective->SetVisibility(true);
    lPerspective->Show.Set(true);
    lPerspective->SetShadingMode(EkzNode::eFullShading);

    const std::string lText = WriteASCII();
    // After the renderer settings the seven producer cameras follow in a fixed order from
    // "Perspective" to "Bottom", then the time settings with their markers. The current marker, 2,
    // becomes "ReferenceTimeIndex: 2".
    EXPECT_TRUE(InOrder(lText, {"FogOptions: ", "RendererSetting: ", "DefaultCamera: \"Producer Front\"",
                                "DefaultViewingMode: 1", "Settings: ", "Camera: \"Producer Perspective\"",
                                "Version: 194", "Hidden: \"True\"", "Shading: W", "Culling: ", "Limits: ",
                                "TypeFlags: \"Camera\"", "Camera: \"Producer Top\"", "Camera: \"Producer Front\"",
                                "Camera: \"Producer Right\"", "Camera: \"Producer Left\"", "Camera: \"Producer Back\"",
                                "Camera: \"Producer Bottom\"", "TimeMode: ", "FrameRate: \"30\"", "TimeFormat: ",
                                "SnapOnFrames: ", "ReferenceTimeIndex: 2", "TimeMarker: \"mark0\"", "Loop: 0",
                                "TimeMarker: \"mark1\"", "Loop: 1", "TimeMarker: \"mark2\""}))
        << lText.substr(lText.find("RendererSetting"));
    // The producer block is the global form: no leading camera "Type".
    EXPECT_EQ(Block(lText, "Camera: \"Producer Perspective\"").find("Type: \"Camera\""), std::string::npos);
    EXPECT_TRUE(lPerspective->GetVisibility());
    EXPECT_TRUE(lPerspective->Show.Get());
    EXPECT_EQ(lPerspective->GetShadingMode(), EkzNode::eFullShading);

    // One option governs the renderer block and the producer cameras alike.
    SetOption("Global_Settings", false);
    const std::string lOff = WriteASCII("off.ekz");
    EXPECT_EQ(lOff.find("RendererSetting"), std::string::npos);
    EXPECT_EQ(lOff.find("Producer Perspective"), std::string::npos);
}

TEST_F(EkzWriterEkz5Test, SceneInformationAndThumbnailGoIntoTheGenericPersistenceBlock)
{
    // The scene comes with its document information, so the test fills it and does not create it.
    // Fields left alone, such as the subject, are written as empty texts and not skipped.
    EkzDocumentInfo* lInfo = mScene->GetDocumentInfo();
    ASSERT_NE(lInfo, nullptr);
    lInfo->mTitle = "Title";
    lInfo->mAuthor = "Author";
    lInfo->mComment = "Comment";
    const std::string lEmpty = WriteASCII("plain.ekz");
    EXPECT_TRUE(InOrder(lEmpty, {"GoboManager: ", "SceneGenericPersistence: ", "SceneInfo: \"SceneInfo::GlobalInfo\"",
                                 "Type: \"UserData\"", "Version: 100", "MetaData: ", "Version: 100",
                                 "Title: \"Title\"", "Subject: \"\"", "Author: \"Author\"", "Keywords: \"\"",
                                 "Revision: \"\"", "Comment: \"Comment\"", "AmbientRenderSettings: "}))
        << lEmpty;
    // A thumbnail whose size is not set writes no block anywhere.
    lInfo->SetSceneThumbnail(EkzThumbnail::Create(mScene, "unset"));
    EXPECT_EQ(WriteASCII("unset.ekz").find("Thumbnail:"), std::string::npos);

    lInfo->SetSceneThumbnail(MakeThumbnail(mScene));
    const std::string lText = WriteASCII();
    const std::string lThumbnail = Block(lText, "Thumbnail: ");
    EXPECT_TRUE(InOrder(lThumbnail, {"Version: 100", "Format: 0", "Size: 64", "ImageEncoding: 0", "ImageData: 0,1,2,"}))
        << lThumbnail.substr(0, 200);
    const size_t lData = lThumbnail.find("ImageData: ");
    ASSERT_NE(lData, std::string::npos);
    // N numbers are parted by N - 1 commas, so one more than the commas must be 12288. Cutting at
    // "ImageData: " keeps commas of earlier fields out of the count.
    EXPECT_EQ(Count(lThumbnail.substr(lData), ",") + 1, 12288u);
    EXPECT_LT(lText.find("Thumbnail: "), lText.find("MetaData: "));
}

TEST_F(EkzWriterEkz5Test, TheVersionFiveReaderReadsSettingsAndSceneInformationBack)
{
    mScene->GetGlobalSettings().SetAmbientColor(EkzColor(0.1, 0.2, 0.3, 1.0));
    mScene->GetGlobalSettings().SetTimeMode(EkzTime::eFrames24);
    EkzGlobalSettings::TimeMarker lMarker;
    lMarker.mName = "cue";
    lMarker.mTime.SetSecondDouble(2.0);
    lMarker.mLoop = true;
    mScene->GetGlobalSettings().AddTimeMarker(lMarker);
    EkzGlobalLightSettings& lLights = mScene->GetGlobalLightSettings();
    lLights.SetFogEnable(true);
    // The alpha of 0.5 is given on purpose: it does not survive the file, and the scene read back
    // has a fog colour with alpha 1.
    lLights.SetFogColor(EkzColor(0.2, 0.4, 0.6, 0.5));
    EkzGlobalLightSettings::ShadowPlane lPlane;
    lPlane.mOrigin = EkzVector4(1.0, 2.0, 3.0);
    lLights.AddShadowPlane(lPlane);
    // The same plane twice. Equal planes are not merged, so two must come back.
    lLights.AddShadowPlane(lPlane);
    mScene->GetGlobalCameraSettings().SetDefaultViewingMode(EkzGlobalCameraSettings::eModelsOnly);
    EkzDocumentInfo* lInfo = mScene->GetDocumentInfo();
    lInfo->mTitle = "Round";
    lInfo->mKeywords = "trip";
    lInfo->SetSceneThumbnail(MakeThumbnail(mScene));
    // Both encodings have to give the same scene. The mode is streamed into many of the checks, so
    // a failure tells which of the two it was.
    for (int lMode : {EkzWriterEkz5::eASCII, EkzWriterEkz5::eBINARY})
    {
        EkzScene* lRead = WriteAndRead("settings", lMode);
        ASSERT_NE(lRead, nullptr);
        const EkzColor lAmbient = lRead->GetGlobalSettings().GetAmbientColor();
        EXPECT_DOUBLE_EQ(lAmbient.mGreen, 0.2) << lMode;
        EXPECT_EQ(lRead->GetGlobalSettings().GetTimeMode(), EkzTime::eFrames24) << lMode;
        ASSERT_EQ(lRead->GetGlobalSettings().GetTimeMarkerCount(), 1) << lMode;
        EXPECT_STREQ(lRead->GetGlobalSettings().GetTimeMarker(0).mName.Buffer(), "cue");
        EXPECT_TRUE(lRead->GetGlobalSettings().GetTimeMarker(0).mLoop);
        EXPECT_TRUE(lRead->GetGlobalLightSettings().GetFogEnable());
        EXPECT_DOUBLE_EQ(lRead->GetGlobalLightSettings().GetFogColor().mAlpha, 1.0);
        EXPECT_EQ(lRead->GetGlobalLightSettings().GetShadowPlaneCount(), 2) << lMode;
        EXPECT_EQ(lRead->GetGlobalCameraSettings().GetDefaultViewingMode(), EkzGlobalCameraSettings::eModelsOnly);
        const EkzDocumentInfo* lBack = lRead->GetDocumentInfo();
        ASSERT_NE(lBack, nullptr);
        EXPECT_STREQ(lBack->mTitle.Buffer(), "Round") << lMode;
        EXPECT_STREQ(lBack->mKeywords.Buffer(), "trip");
        const EkzThumbnail* lThumbnail = lBack->GetSceneThumbnail();
        ASSERT_NE(lThumbnail, nullptr) << lMode;
        EXPECT_EQ(lThumbnail->GetSizeInBytes(), 12288);
        lRead->Destroy();
    }
}

TEST_F(EkzWriterEkz5Test, TheSummaryCountsTheContentAndMarksOnlyWhatTheFileHolds)
{
    // The scene holds two node names with the export mark in them, and the summary must come back
    // flagged as a template even though no option asked for that.
    AddNode("Scene:~ekzexport~");
    AddNode("~ekzexport~X");
    mScene->CreateCharacter("first");
    mScene->CreateCharacter("second");
    AddStack("Walk");
    AddStack("Skipped");
    AddStack("Default");
    for (const char* lName : {"Walk", "Skipped", "Default"})
    {
        EkzTakeInfo lTake;
        lTake.mName = lName;
        // "Skipped" is not selected, and a stack named "Default" gets no take, so of the three
        // stacks only "Walk" is listed in the summary.
        lTake.mSelect = std::string(lName) != "Skipped";
        mScene->SetTakeInfo(lTake);
    }
    mSettings->SetStringProp((std::string(kOption) + "Password").c_str(), "secret");
    SetOption("Password_Enable", true);
    const std::string lPath = mFolder.File("summary.ekz");
    WriteFile(lPath, EkzWriterEkz5::eBINARY);
    const Summary lSummary = ReadSummary(lPath);
    ASSERT_TRUE(lSummary.mFound);
    EXPECT_TRUE(lSummary.mTemplate);
    EXPECT_TRUE(lSummary.mPassword);
    EXPECT_EQ(lSummary.mCharacters, 2);
    // Each of the two characters is counted a second time as a constraint.
    EXPECT_EQ(lSummary.mConstraints, 2);
    EXPECT_EQ(lSummary.mTakes, std::vector<std::string>{"Walk"});
    // The template mark is the file's: the caller's option is left alone.
    EXPECT_FALSE(mSettings->GetBoolProp((std::string(kOption) + "Template").c_str(), false));

    // No password record written, no protection claimed: switched off, or empty.
    SetOption("Password_Enable", false);
    const std::string lOff = mFolder.File("off.ekz");
    WriteFile(lOff, EkzWriterEkz5::eBINARY);
    EXPECT_FALSE(ReadSummary(lOff).mPassword);
    SetOption("Texture", false);
    EXPECT_EQ(ReadSummary(lOff).mMedia, 0);
    // ASCII files have no extension section.
    EXPECT_EQ(WriteASCII().find("Summary:"), std::string::npos);
}

namespace
{
// The "LINK" blocks a group writes for a character without links: the elements of version at
// most 4000.
size_t OldElements(EkzCharacter::EGroupId pGroup)
{
    size_t lCount = 0;
    // Goes through the group by index and counts elements up to version 4000, that limit included.
    // These get a "LINK" block even on a character without links; newer ones need a link.
    for (int i = 0; i < EkzCharacter::GetCharacterGroupCount(pGroup); ++i)
        if (EkzCharacter::GetCharacterGroupVersionByIndex(pGroup, i) <= 4000)
            ++lCount;
    return lCount;
}
} // namespace

// Writes a bare character next to a linked one. The first shows which blocks and default values
// appear with nothing set, the second what links, an input and an effector change in them.
TEST_F(EkzWriterEkz5Test, CharactersWriteEverySlotBlockWithDefaultOffsetsAndTheirConstraints)
{
    EkzCharacter* lBare = mScene->GetCharacter(mScene->CreateCharacter("bare"));
    EkzCharacter* lLinked = mScene->GetCharacter(mScene->CreateCharacter("linked"));
    ASSERT_TRUE(lBare && lLinked);
    // The bare character was created first and so has index 0, which the linked one then writes as
    // "CHARACTERINDEX: 0".
    lLinked->SetInput(EkzCharacter::eInputCharacter, lBare);
    EkzNode* lHips = AddNode("hips");
    EkzCharacterLink lLink;
    lLink.mNode = lHips;
    lLink.mOffsetT = EkzVector4(1.0, 2.0, 3.0, 1.0);
    ASSERT_TRUE(lLinked->SetCharacterLink(EkzCharacter::eHips, lLink));
    // A node of another scene counts only with a template name; then its name is written.
    EkzScene* lOther = EkzScene::Create(mManager, "other");
    EkzNode* lForeign = EkzNode::Create(lOther, "foreign");
    lOther->GetRootNode()->AddChild(lForeign);
    EkzCharacterLink lNamed;
    lNamed.mNode = lForeign;
    lNamed.mTemplateName = "Template";
    ASSERT_TRUE(lLinked->SetCharacterLink(EkzCharacter::eReference, lNamed));
    EkzEffector lEffector;
    lEffector.mNode = lHips;
    // Only translation is switched on, so the effector's block must say "TACTIVE: 1" beside
    // "RACTIVE: 0".
    lEffector.mTActive = true;
    lLinked->GetControlSet().SetEffector(EkzEffector::eHips, lEffector);

    const std::string lText = WriteASCII();
    // With the line break in front only headers at the start of a line count.
    EXPECT_EQ(Count(lText, "\nCHARACTER: "), 2u) << lText;
    const std::string lFirst = Block(lText, "CHARACTER: ");
    // The second search starts one character behind the first header, so Block finds the next
    // character's header.
    const std::string lSecond = Block(lText, "CHARACTER: ", lText.find("CHARACTER: ") + 1);
    EXPECT_TRUE(InOrder(lFirst, {"CHARACTERIZE: 1", "LOCK_XFORM: 0", "LOCK_PICK: 0", "CONSTRAINT: \"Constraint::bare\"",
                                 "INPUTOUTPUTTYPE: ", "REFERENCE: ", "LEFT_FLOOR: ", "RIGHT_FLOOR: ",
                                 "LEFT_HANDFLOOR: ", "RIGHT_HANDFLOOR: ", "BASE: ", "AUXILIARY: ", "SPINE: ",
                                 "NECK: ", "ROLL: ", "SPECIAL: ", "LEFTHAND: ", "RIGHTHAND: ", "LEFTFOOT: ",
                                 "RIGHTFOOT: ", "PROPS: ", "FILTERSET: ", "GAMEMODEPARENT: ", "KS_CONTROLSET: ",
                                 "TYPE: ", "EFFECTOR: ", "EFFECTOR_AUX1: "}))
        << lFirst.substr(0, 2000);
    // Without links: every slot block holds the neutral offsets twice.
    const std::string lReference = Block(lFirst, "REFERENCE: ");
    EXPECT_EQ(Count(lReference, "TOFFSETX: 0"), 2u) << lReference;
    EXPECT_EQ(Count(lReference, "SOFFSETZ: 1"), 2u) << lReference;
    EXPECT_EQ(lReference.find("MODEL: "), std::string::npos);
    // Compares against the count worked out from the character class itself, so the test keeps up
    // with a group that gains elements.
    EXPECT_EQ(Count(Block(lFirst, "SPINE: "), "LINK: "), OldElements(EkzCharacter::eGroupSpine));
    EXPECT_EQ(Block(lFirst, "EFFECTOR: ").find("LINK"), std::string::npos);
    // A character without input object reads from its stance: no index of either kind.
    EXPECT_TRUE(InOrder(lFirst, {"INPUTOUTPUTTYPE: 4", "ACTORINDEX: -1", "CHARACTERINDEX: -1", "REFERENCE: "}));

    // The linked character names its input, its nodes and its effector.
    EXPECT_TRUE(InOrder(lSecond, {"ACTORINDEX: -1", "CHARACTERINDEX: 0", "REFERENCE: ",
                                  "MODEL: \"Model::foreign\"", "NAME: \"Template\"", "BASE: ", "MODEL: \"Model::hips\"",
                                  "TOFFSETX: 1", "TOFFSETY: 2", "TOFFSETZ: 3"}))
        << lSecond.substr(0, 3000);
    EXPECT_TRUE(InOrder(Block(lSecond, "EFFECTOR: "), {"LINK: ", "NAME: ", "MODEL: \"Model::hips\"", "SHOW: ",
                                                       "TACTIVE: 1", "RACTIVE: 0", "CANDIDATE_TACTIVE: ",
                                                       "CANDIDATE_RACTIVE: "}))
        << Block(lSecond, "EFFECTOR: ");
    // The solver parameters, one block per bridge row.
    EXPECT_EQ(Count(Block(lFirst, "FILTERSET: "), "PARAM: "), static_cast<size_t>(EkzCharacter::GetPropertyInfoCount()));

    // Each character also appears as a constraint, in the order of creation. The "Constraints"
    // block comes after the generic persistence block and before the ambient settings.
    EXPECT_TRUE(InOrder(lText, {"\nCHARACTER: ", "SceneGenericPersistence: ", "Constraints: ", "Version: 4",
                                "Group: \"Constraint Group\"", "Constraint: \"Constraint::bare\"", "Type: \"Character\"",
                                "MultiLayer: 1", "Flags: \"Active\"", "Description: \"Character\"",
                                "Constraint: \"Constraint::linked\"", "AmbientRenderSettings: "}))
        << lText;
    SetOption("Character", false);
    const std::string lOff = WriteASCII("off.ekz");
    EXPECT_EQ(lOff.find("CHARACTER"), std::string::npos);
    EXPECT_EQ(lOff.find("Constraints:"), std::string::npos);
}

TEST_F(EkzWriterEkz5Test, PosesListTheirNodesAndOnlyRestPosesSayWhetherMatricesAreLocal)
{
    EkzNode* lArm = AddNode("arm");
    EkzNode* lHand = AddNode("hand", lArm);
    EkzPose* lBind = EkzPose::Create(mScene, "bind");
    lBind->SetIsBindPose(true);
    EkzMatrix lMatrix;
    // Row 3, column 0 is the translation along X, and it shows up as the thirteenth of the sixteen
    // numbers.
    lMatrix[3][0] = 5.0;
    lBind->Add(lArm, lMatrix);
    lBind->Add(lHand, lMatrix);
    EkzPose* lRest = EkzPose::Create(mScene, "rest");
    lRest->SetIsBindPose(false);
    // The last argument marks the matrix as local, which gives "Local: 1". The bind pose adds its
    // matrices without it and must not have that line at all.
    lRest->Add(lArm, lMatrix, true);
    const std::string lText = WriteASCII();
    const std::string lBindBlock = Block(lText, "Pose: \"Pose::bind\"");
    EXPECT_TRUE(InOrder(lBindBlock, {"Type: \"BindPose\"", "NbPoseNodes: 2", "PoseNode: ", "Node: \"Model::arm\"",
                                     "Matrix: 1,0,0,0,0,1,0,0,0,0,1,0,5,0,0,1", "PoseNode: ", "Node: \"Model::hand\""}))
        << lBindBlock;
    EXPECT_EQ(lBindBlock.find("Local:"), std::string::npos);
    EXPECT_TRUE(InOrder(Block(lText, "Pose: \"Pose::rest\""), {"Type: \"RestPose\"", "NbPoseNodes: 1", "Local: 1"}))
        << lText;
    // The poses stand within the generic persistence block: behind its header and ahead of the
    // scene information.
    EXPECT_LT(lText.find("SceneGenericPersistence: "), lText.find("Pose: \"Pose::bind\""));
    EXPECT_LT(lText.find("Pose: \"Pose::rest\""), lText.find("SceneInfo: "));
}

// A character pose owns a scene, which is written into the middle of the outer file. The writer
// switches several options for that nested write, and they must be back at the caller's values
// afterwards.
TEST_F(EkzWriterEkz5Test, ACharacterPoseHoldsItsSceneNestedAndTheOptionsComeBack)
{
    AddNode("outer");
    const int lIndex = mScene->CreateCharacterPose("posed");
    ASSERT_GE(lIndex, 0);
    EkzScene* lPoseScene = mScene->GetCharacterPose(lIndex)->GetPoseScene();
    ASSERT_NE(lPoseScene, nullptr);
    EkzNode* lInner = EkzNode::Create(lPoseScene, "inner");
    lPoseScene->GetRootNode()->AddChild(lInner);
    // One option is set to true and one to false, so putting every option back to one fixed value
    // would not pass the comparison.
    SetOption("Animation", true);
    SetOption("Material", false);
    std::vector<bool> lBefore;
    const char* const kNested[] = {"Model", "Material", "Texture", "Shape", "Gobo", "Pivot", "Animation",
                                   "Global_Settings", "EMBEDDED"};
    // Records the options that the nested write touches, in the order of kNested, so that the loop
    // at the end can compare them by index.
    for (const char* lName : kNested)
        lBefore.push_back(mSettings->GetBoolProp((std::string(kOption) + lName).c_str(), false));
    const std::string lText = WriteASCII();
    const std::string lPose = Block(lText, "Pose: \"Pose::posed\"");
    EXPECT_TRUE(InOrder(lPose, {"Type: \"CharacterPose\"", "PoseScene: ", "Model: \"Model::inner\""})) << lPose;
    // The nested scene is written with models, media, takes, gobos and global settings off.
    for (const char* lAbsent : {"Media: ", "Takes: ", "GoboManager: ", "AmbientRenderSettings: ", "Model::outer"})
        EXPECT_EQ(lPose.find(lAbsent), std::string::npos) << lAbsent;
    EXPECT_LT(lText.find("Pose: \"Pose::posed\""), lText.find("SceneInfo: \"SceneInfo::GlobalInfo\"", lText.find("Pose: ")))
        << lText;
    for (size_t i = 0; i < lBefore.size(); ++i)
        EXPECT_EQ(mSettings->GetBoolProp((std::string(kOption) + kNested[i]).c_str(), false), lBefore[i]) << kNested[i];
    // The pose's scene must still hold just the one node that was added to it.
    EXPECT_EQ(lPoseScene->GetRootNode()->GetChildCount(), 1);
}

TEST_F(EkzWriterEkz5Test, ANurbsSurfaceIsWrittenAsItsEquivalentNurbsAndStaysInTheScene)
{
    EkzNode* lNode = AddNode("surface");
    // Patch and converted surface are made on the manager and not in mScene, so they are no part
    // of what is written.
    EkzPatch* lPatch = EkzPatch::Create(mManager, "source");
    lPatch->InitControlPoints(2, EkzPatch::eLinear, 2, EkzPatch::eLinear);
    for (int i = 0; i < 4; ++i)
        lPatch->SetControlPointAt(EkzVector4(i, 0.0, 1.0), i);
    EkzGeometryConverter lConverter(mManager);
    // Two steps lead from the patch to a NURBS surface. Each result is checked before it is used,
    // and the intermediate objects are destroyed once the surface exists.
    EkzNurbs* lNurbs = lConverter.ConvertPatchToNurbs(lPatch);
    ASSERT_NE(lNurbs, nullptr);
    EkzNurbsSurface* lSurface = lConverter.ConvertNurbsToNurbsSurface(lNurbs);
    ASSERT_NE(lSurface, nullptr);
    lNurbs->Destroy();
    lPatch->Destroy();
    lNode->SetNodeAttribute(lSurface);
    lNode->AddMaterial(EkzSurfacePhong::Create(mScene, "skin"));
    const std::string lText = WriteASCII();
    // The file knows only the older kind of surface, so the block is a "Nurb" of order 2,2 with 2
    // by 2 points, and the node's material is kept.
    EXPECT_TRUE(InOrder(ModelBlock(lText, "surface"),
                        {"Type: \"Nurb\"", "Material: \"Material::skin\"", "NurbVersion: 100", "NurbOrder: 2,2",
                         "Dimensions: 2,2", "Points: ", "Materials: 1"}))
        << ModelBlock(lText, "surface");
    // The conversion is for the file alone: the node must still hold the very same surface object.
    EXPECT_EQ(lNode->GetNodeAttribute(), lSurface);
    SetOption("Model", false);
    EXPECT_TRUE(InOrder(ModelBlock(WriteASCII("nomodels.ekz"), "surface"), {"Type: \"Null\""}));
}

TEST_F(EkzWriterEkz5Test, ANewerSlotIsWrittenOnlyWithALinkAndThenWithItsOffsetsOnce)
{
    // The first group element newer than the forced ones.
    EkzCharacter::EGroupId lGroup = EkzCharacter::eGroupBase;
    int lIndex = -1;
    // Searches all groups for an element above version 4000. The break ends the inner loop, and
    // the lIndex test in the outer one stops the search as soon as an element is found. The
    // assertion below makes sure that there was one.
    for (int g = 0; g < EkzCharacter::eGroupIdCount && lIndex < 0; ++g)
        for (int i = 0; i < EkzCharacter::GetCharacterGroupCount(static_cast<EkzCharacter::EGroupId>(g)); ++i)
            if (EkzCharacter::GetCharacterGroupVersionByIndex(static_cast<EkzCharacter::EGroupId>(g), i) > 4000)
            {
                lGroup = static_cast<EkzCharacter::EGroupId>(g);
                lIndex = i;
                break;
            }
    ASSERT_GE(lIndex, 0);
    const std::string lHeader = std::string("LINK: \"") + EkzCharacter::GetCharacterGroupNameByIndex(lGroup, lIndex) + "\"";
    EkzCharacter* lCharacter = mScene->GetCharacter(mScene->CreateCharacter("hero"));
    ASSERT_NE(lCharacter, nullptr);
    EXPECT_EQ(WriteASCII("unlinked.ekz").find(lHeader), std::string::npos);

    EkzCharacterLink lLink;
    lLink.mNode = AddNode("newer");
    // Only the scaling is set, to 2, so "SOFFSETX: 2" proves that the offsets come from this link
    // and not from the defaults.
    lLink.mOffsetS = EkzVector4(2.0, 2.0, 2.0, 1.0);
    ASSERT_TRUE(lCharacter->SetCharacterLink(EkzCharacter::GetCharacterGroupElementByIndex(lGroup, lIndex), lLink));
    // A control-set link to a node of another scene names no model.
    EkzScene* lOther = EkzScene::Create(mManager, "other");
    EkzControlSetLink lControl;
    lControl.mNode = EkzNode::Create(lOther, "elsewhere");
    lControl.mTemplateName = "Hips";
    lCharacter->GetControlSet().SetControlSetLink(EkzCharacter::eHips, lControl);
    const std::string lText = WriteASCII();
    const std::string lBlock = Block(lText, lHeader);
    EXPECT_TRUE(InOrder(lBlock, {"MODEL: \"Model::newer\"", "SOFFSETX: 2"})) << lBlock;
    // The offsets appear once here, whereas a slot block without a link holds them twice.
    EXPECT_EQ(Count(lBlock, "TOFFSETX: "), 1u) << lBlock;
    const std::string lControlSet = Block(lText, "KS_CONTROLSET: ");
    EXPECT_TRUE(InOrder(lControlSet, {"BASE: ", "LINK: ", "NAME: \"Hips\""})) << lControlSet.substr(0, 500);
    // Neither the foreign node's name nor any offset may appear in the control set; of that link
    // only the template name is written.
    EXPECT_EQ(lControlSet.find("elsewhere"), std::string::npos);
    EXPECT_EQ(lControlSet.find("OFFSET"), std::string::npos);
}

namespace
{
// The key values of a curve, in order.
std::vector<float> KeyValues(EkzAnimCurve* pCurve)
{
    std::vector<float> lValues;
    // The pointer is tested before the count is asked for, so a null curve gives an empty list,
    // which differs from the list of any curve that has keys.
    for (int i = 0; pCurve && i < pCurve->KeyGetCount(); ++i)
        lValues.push_back(pCurve->KeyGetValue(i));
    return lValues;
}
} // namespace

// Pivot sets that differ are baked into the animation the version-5 target gets, at the writer's
// resampling rate; afterwards the scene has its own values, curves and switches again.
TEST_F(EkzWriterEkz5Test, PivotsAreBakedIntoTheWrittenAnimationAndTheSceneGetsItsOwnBack)
{
    EkzNode* lArm = AddNode("arm");
    // The rotation pivot and offset, and the hand's scaling pivot, are set on the source side
    // only. The two pivot sets therefore differ, and that is what makes the writer bake.
    lArm->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(0.0, 2.0, 0.0));
    lArm->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1.0, 0.0, 0.0));
    lArm->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzNode* lHand = AddNode("hand", lArm);
    lHand->SetScalingPivot(EkzNode::eSourcePivot, EkzVector4(0.5, 0.0, 0.0));
    // A geometric offset moves the points of the geometry for the write.
    lHand->SetGeometricTranslation(EkzNode::eSourcePivot, EkzVector4(0.0, 0.0, 1.0));
    EkzMesh* lPalm = EkzMesh::Create(mScene, "palm");
    lHand->SetNodeAttribute(lPalm);
    lPalm->InitControlPoints(3);
    for (int i = 0; i < 3; ++i)
        lPalm->SetControlPointAt(EkzVector4(i, 1.0, 0.0), i);
    EkzAnimLayer* lLayer = AddStack("Swing");
    EkzAnimCurveNode* lRotation = lArm->LclRotation.GetCurveNode(lLayer, true);
    ASSERT_NE(lRotation, nullptr);
    // The curve is made for channel 2 of the node's three, leaving channels 0 and 1 without one.
    // Baking may need curves there as well, so the later check on channel 0 shows whether any was
    // left behind.
    EkzAnimCurve* lCurve = lRotation->CreateCurve(lRotation->GetName(), 2);
    ASSERT_NE(lCurve, nullptr);
    Key(lCurve, 0.0, 0.0f);
    Key(lCurve, 1.0, 90.0f);
    const std::vector<float> lKeys = KeyValues(lCurve);
    const bool lActive = lArm->RotationActive.Get();
    const std::string lBefore = SceneState(*mScene);

    // The first write runs with the rate at 0, the value the fixture starts with, and serves as
    // the measure for the resampled one.
    const std::string lPlain = WriteASCII("plain.ekz");
    EXPECT_EQ(SceneState(*mScene), lBefore);
    // At 30 per second the swing of one second needs about thirty keys in place of two, so the
    // file must be both different and longer.
    mResamplingRate = 30.0;
    const std::string lBaked = WriteASCII("baked.ekz");
    EXPECT_EQ(SceneState(*mScene), lBefore);
    // The resampled rotation holds a key per frame: more than the two keys of the scene.
    EXPECT_NE(lBaked.substr(400), lPlain.substr(400));
    EXPECT_GT(lBaked.size(), lPlain.size());
    EXPECT_EQ(KeyValues(lCurve), lKeys);
    // The same curve node object must be connected again, not a copy with equal keys. Translation
    // had no curve node before the write, so it must have none after it.
    EXPECT_EQ(lArm->LclRotation.GetCurveNode(lLayer, false), lRotation);
    EXPECT_EQ(lRotation->GetCurveCount(0), 0);
    EXPECT_EQ(lArm->LclTranslation.GetCurveNode(lLayer, false), nullptr);
    EXPECT_EQ(lArm->RotationActive.Get(), lActive);
    for (int i = 0; i < 3; ++i)
    {
        // The geometric offset would move Z to 1 for the write; each point must be back at exactly
        // 0.
        EXPECT_DOUBLE_EQ(lPalm->GetControlPointAt(i)[0], i) << i;
        EXPECT_DOUBLE_EQ(lPalm->GetControlPointAt(i)[2], 0.0) << i;
    }
    const EkzDouble3 lTranslation = lArm->LclTranslation.Get();
    EXPECT_DOUBLE_EQ(lTranslation[0], 1.0);
    EXPECT_DOUBLE_EQ(lTranslation[1], 2.0);
    // A second write finds the same scene and writes the same file.
    EXPECT_EQ(WriteASCII("again.ekz").substr(400), lBaked.substr(400));
}

// A texture connected to the diffuse channel of a node's material (the form every reader leaves a
// scene in) comes back from a version-5 file with its UVs and the material's link, in both
// encodings, and the write leaves the scene as it found it.
TEST_F(EkzWriterEkz5Test, ATextureConnectedToAMaterialComesBackWithItsUVsAndLink)
{
    struct Case
    {
        // mWhat names the case in failure messages, and mByPolygon chooses between one material
        // for the whole mesh and one for each of the two polygons.
        const char* mWhat;
        bool mByPolygon;
    };
    for (const Case& lCase : {Case{"one material", false}, Case{"a material per polygon", true}})
    {
        SCOPED_TRACE(lCase.mWhat);
        // Starts each case from an empty scene. The new one goes into mScene, since AddNode,
        // WriteAndRead and SceneState all work on that member.
        mScene->Destroy();
        mScene = EkzScene::Create(mManager, "scene");
        EkzNode* lNode = AddNode("tiles");
        EkzMesh* lMesh = EkzMesh::Create(mScene, "tilesMesh");
        lNode->SetNodeAttribute(lMesh);
        lMesh->InitControlPoints(6);
        // Six points in a grid of three columns and two rows: points 0 to 2 lie at y = 0 and
        // points 3 to 5 at y = 1.
        for (int i = 0; i < 6; ++i)
            lMesh->SetControlPointAt(EkzVector4(i % 3, i / 3, 0.0), i);
        EkzLayerElementUV* lUVs = lMesh->CreateElementUV("map1");
        ASSERT_NE(lUVs, nullptr);
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        // One UV per point in the same grid order, u going 0, 0.5, 1 and v going 0, 0.25. Point 4
        // gets (0.5, 0.25). UV index and point index are thus equal.
        for (int i = 0; i < 6; ++i)
            lUVs->GetDirectArray().Add(EkzVector2(0.5 * (i % 3), 0.25 * (i / 3)));
        EkzLayerElementMaterial* lMaterials = lMesh->CreateElementMaterial();
        lMaterials->SetMappingMode(lCase.mByPolygon ? EkzLayerElement::eByPolygon
                                                    : EkzLayerElement::eAllSame);
        lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        const char* const lFiles[2] = {"textures/clay.png", "textures/slate.png"};
        for (int m = 0; m < (lCase.mByPolygon ? 2 : 1); ++m)
        {
            // Materials of equal values are merged on reading: these differ.
            EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(mScene, m == 0 ? "Clay" : "Slate");
            lMaterial->Diffuse.Set(m == 0 ? EkzDouble3(0.8, 0.45, 0.3) : EkzDouble3(0.3, 0.3, 0.35));
            lNode->AddMaterial(lMaterial);
            EkzFileTexture* lTexture =
                EkzFileTexture::Create(mScene, m == 0 ? "ClayTexture" : "SlateTexture");
            lTexture->SetFileName(lFiles[m]);
            lTexture->SetRelativeFileName(lFiles[m]);
            // The texture hangs on the material's diffuse property, and the mesh gets no texture
            // element. The writer has to work out the mesh's texture assignment from this
            // connection.
            lMaterial->Diffuse.ConnectSrcObject(lTexture);
        }
        // Two quads with the edge from point 1 to point 4 in common, so those two points and their
        // UVs are used by both.
        const int lFaces[2][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}};
        for (int f = 0; f < 2; ++f)
        {
            lMesh->BeginPolygon(lCase.mByPolygon ? f : 0);
            // Each corner passes its point index twice, the second time as the UV index.
            for (int lCorner : lFaces[f])
                lMesh->AddPolygon(lCorner, lCorner);
            lMesh->EndPolygon();
        }
        // One index is what a single material for the whole mesh needs, so anything the polygons
        // added to the array is cleared first.
        if (!lCase.mByPolygon)
        {
            lMaterials->GetIndexArray().Clear();
            lMaterials->GetIndexArray().Add(0);
        }
        const std::string lBefore = SceneState(*mScene);
        for (int lMode : {EkzWriterEkz5::eASCII, EkzWriterEkz5::eBINARY})
        {
            SCOPED_TRACE(lMode);
            EkzScene* lRead = WriteAndRead("textured", lMode);
            // Checked before the assertion on lRead, so the state of the written scene is reported
            // even if reading fails.
            EXPECT_EQ(SceneState(*mScene), lBefore);
            // The mesh had no texture element before the write, and one made for the file must not
            // stay on it.
            EXPECT_EQ(lMesh->GetLayer(0)->GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);
            ASSERT_NE(lRead, nullptr);
            EkzNode* lBack = lRead->GetRootNode()->FindChild("tiles");
            ASSERT_NE(lBack, nullptr);
            EkzMesh* lBackMesh = lBack->GetMesh();
            ASSERT_NE(lBackMesh, nullptr);
            ASSERT_EQ(lBackMesh->GetPolygonCount(), 2);
            // Each polygon's material still has its texture on the diffuse channel.
            for (int f = 0; f < 2; ++f)
            {
                EkzLayerElementMaterial* lBackMaterials = lBackMesh->GetLayer(0)->GetMaterials();
                ASSERT_NE(lBackMaterials, nullptr);
                // By polygon, the index stands at the polygon's own place; otherwise a single
                // index at place 0 serves both polygons.
                const int lIndex = lBackMaterials->GetMappingMode() == EkzLayerElement::eByPolygon
                                       ? lBackMaterials->GetIndexArray().GetAt(f)
                                       : lBackMaterials->GetIndexArray().GetAt(0);
                EkzSurfaceMaterial* lMaterial = lBack->GetMaterial(lIndex);
                ASSERT_NE(lMaterial, nullptr) << f;
                const EkzProperty lDiffuse =
                    lMaterial->RootProperty.Find(EkzSurfaceMaterial::sDiffuse.load());
                // Takes the first file texture connected to the diffuse property. The cast fits
                // because the query lets through only objects of that class.
                EkzFileTexture* lTexture = static_cast<EkzFileTexture*>(
                    lDiffuse.GetSrcObject(EkzCriteria::ObjectType(EkzFileTexture::ClassId), 0));
                ASSERT_NE(lTexture, nullptr) << f;
                EXPECT_STREQ(lTexture->GetRelativeFileName(), lFiles[lCase.mByPolygon ? f : 0]) << f;
            }
            // The UVs and their indices per polygon vertex.
            const EkzLayer* lUVLayer = lBackMesh->GetLayer(0, EkzLayerElement::eTextureDiffuse, true);
            ASSERT_NE(lUVLayer, nullptr);
            const EkzLayerElementUV* lBackUVs = lUVLayer->GetUVs(EkzLayerElement::eTextureDiffuse);
            ASSERT_NE(lBackUVs, nullptr);
            EXPECT_EQ(lBackUVs->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
            // The six UVs come back as six and in order, neither repeated per corner nor merged.
            ASSERT_EQ(lBackUVs->GetDirectArray().GetCount(), 6);
            for (int i = 0; i < 6; ++i)
            {
                const EkzVector2 lUV = lBackUVs->GetDirectArray().GetAt(i);
                EXPECT_DOUBLE_EQ(lUV[0], 0.5 * (i % 3)) << i;
                EXPECT_DOUBLE_EQ(lUV[1], 0.25 * (i / 3)) << i;
            }
            ASSERT_EQ(lBackUVs->GetIndexArray().GetCount(), 8);
            // Eight indices for two quads: v / 4 is the polygon and v % 4 the corner. For v = 5
            // that is corner 1 of the second quad, UV 2.
            for (int v = 0; v < 8; ++v)
                EXPECT_EQ(lBackUVs->GetIndexArray().GetAt(v), lFaces[v / 4][v % 4]) << v;
            lRead->Destroy();
        }
    }
}
