// The ASF and AMC readers through the importer: the skeleton under its reference node, the
// motion of a later AMC import in a take named after its file, and refused files that leave
// the scene as it was.
#include "biovisiontestfiles.h"

#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/fileio/motion/ekzmotionformats.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekztakeinfo.h"

#include <string>

namespace
{
const char* const kCorrupted = "File is corrupted (or invalid)";

// root; a with rx ry rz under it; b with rx under a, its end node below it.
std::string Skeleton(const std::string& pHierarchy = "a b\n", const std::string& pExtraBone = "")
{
    return ":name walk\n:units\n  length 1\n  angle deg\n"
           ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
           ":bonedata\n"
           "begin\nname a\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\ndof rx ry rz\n"
           "limits (-inf inf) (-inf inf) (-inf inf)\nend\n"
           "begin\nname b\ndirection 0 1 0\nlength 1\naxis 0 0 0 XYZ\ndof rx\nlimits (-inf inf)\nend\n" +
           pExtraBone + ":hierarchy\nbegin\nroot a\n" + pHierarchy + "end\n";
}

const char* const kThreeFrames = ":FULLY-SPECIFIED\n:DEGREES\n"
                                 "1\nroot 1 2 3 0 0 0\na 10 20 30\nb 5\n"
                                 "2\nroot 2 2 3 0 0 0\na 11 21 31\nb 6\n"
                                 "3\nroot 3 2 3 0 0 0\na 12 22 32\nb 7\n";

class EkzAcclaimPluginsTest : public BiovisionFixture
{
protected:
    // Imports the file into the scene with the fixture's settings; mMessage holds the text.
    bool ImportInto(EkzScene* pScene, const std::string& pName, const std::string& pContent)
    {
        const std::string lPath = File(pName, pContent);
        const char* lExtension = pName.substr(pName.size() - 3) == "asf" ? "asf" : "amc";
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension(lExtension);
        const bool lDone = lImporter->Initialize(lPath.c_str(), lFormat, mSettings) && lImporter->Import(pScene);
        mMessage = lImporter->GetStatus().GetErrorString();
        mCode = lImporter->GetStatus().GetCode();
        lImporter->Destroy();
        return lDone;
    }

    int NodeCount(EkzScene* pScene) { return pScene->GetMemberCount(EkzNode::ClassId); }

    EkzStatus::EStatusCode mCode = EkzStatus::eSuccess;
};
} // namespace

TEST_F(EkzAcclaimPluginsTest, AnAsfThenAnAmcImportGiveTheSkeletonAndItsMotionInATakeOfTheFile)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(ImportInto(lScene, "walk.asf", Skeleton())) << mMessage;
    EkzNode* lTop = lScene->GetRootNode();
    ASSERT_EQ(lTop->GetChildCount(), 1);
    EkzNode* lReference = lTop->GetChild(0);
    EXPECT_STREQ(lReference->GetName(), "walk:reference");
    EkzNode* lA = lReference->FindChild("a");
    EkzNode* lB = lReference->FindChild("b");
    ASSERT_TRUE(lA && lB);
    ASSERT_NE(lReference->FindChild("root"), nullptr);
    EXPECT_EQ(lReference->FindChild("root")->GetChild(0), lA);
    EXPECT_EQ(lA->GetChild(0), lB);
    ASSERT_EQ(lB->GetChildCount(), 1);
    EXPECT_STREQ(lB->GetChild(0)->GetName(), "b_End");
    EXPECT_EQ(lReference->FindChild("a_End"), nullptr);
    EkzEuler::EOrder lOrder = EkzEuler::eOrderZYX;
    lA->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
    ASSERT_NE(mSettings->mImportInfo.GetASFScene(), nullptr);
    EXPECT_TRUE(mSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionASFSceneOwned", false));
    const int lNodes = NodeCount(lScene);

    ASSERT_TRUE(ImportInto(lScene, "walk01.amc", kThreeFrames)) << mMessage;
    // The motion goes to the nodes the ASF import made.
    EXPECT_EQ(NodeCount(lScene), lNodes);
    EXPECT_EQ(lTop->GetChildCount(), 1);
    ASSERT_NE(lScene->FindMember<EkzAnimStack>("walk01"), nullptr);
    EXPECT_EQ(lScene->ActiveAnimStackName.Get(), EkzString("walk01"));
    ASSERT_NE(lScene->GetTakeInfo("walk01"), nullptr);
    const EkzTime lPeriod = mSettings->mImportInfo.GetFramePeriod();
    KFCurve* lCurve = Curve(lB, true, 0);
    ASSERT_NE(lCurve, nullptr);
    ASSERT_EQ(lCurve->KeyGetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lCurve->KeyGetTime(i), lPeriod * i) << i;

    // A second import of the same file gets a take of its own.
    ASSERT_TRUE(ImportInto(lScene, "walk01.amc", kThreeFrames)) << mMessage;
    EXPECT_NE(lScene->FindMember<EkzAnimStack>("walk01 1"), nullptr);
    EXPECT_EQ(lScene->ActiveAnimStackName.Get(), EkzString("walk01 1"));
}

TEST_F(EkzAcclaimPluginsTest, RefusedFilesLeaveTheSceneAsItWas)
{
    struct Case
    {
        const char* mWhat;
        std::string mName;
        std::string mContent;
        const char* mMessage;
    };
    const Case kCases[] = {
        {"cyclic hierarchy", "cycle.asf", Skeleton("a b\nb a\n"), kCorrupted},
        {"bone its own parent", "self.asf", Skeleton("a a\n"), kCorrupted},
        // The end node of b meets a bone of that name.
        {"duplicate names", "twice.asf",
         Skeleton("a b\na b_End\n", "begin\nname b_End\ndirection 0 1 0\nlength 0\naxis 0 0 0 XYZ\ndof rx\nend\n"),
         kCorrupted},
        {"no skeleton before the motion", "alone.amc", kThreeFrames, ""},
    };
    for (const Case& lCase : kCases)
    {
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        const int lNodes = NodeCount(lScene);
        EXPECT_FALSE(ImportInto(lScene, lCase.mName, lCase.mContent)) << lCase.mWhat;
        EXPECT_STREQ(mMessage.c_str(), lCase.mMessage) << lCase.mWhat;
        EXPECT_EQ(lScene->GetRootNode()->GetChildCount(), 0) << lCase.mWhat;
        EXPECT_EQ(NodeCount(lScene), lNodes) << lCase.mWhat;
        EXPECT_EQ(mSettings->mImportInfo.GetASFScene(), nullptr) << lCase.mWhat;
    }
}

TEST_F(EkzAcclaimPluginsTest, AnAmcFrameOfDamagedNumberFailsAndKeepsTheSkeleton)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(ImportInto(lScene, "walk.asf", Skeleton())) << mMessage;
    EXPECT_FALSE(ImportInto(lScene, "far.amc", ":FULLY-SPECIFIED\n1e300\nroot 0 0 0 0 0 0\n"));
    EXPECT_EQ(mCode, EkzStatus::eInvalidFile);
    EXPECT_STREQ(mMessage.c_str(), kCorrupted);
    EXPECT_EQ(lScene->FindMember<EkzAnimStack>("far"), nullptr);
    EXPECT_NE(mSettings->mImportInfo.GetASFScene(), nullptr);
}

TEST_F(EkzAcclaimPluginsTest, AskingTheAmcReaderForItsOptionsKeepsTheSkeletonOfTheAsfImport)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    ASSERT_TRUE(ImportInto(lScene, "walk.asf", Skeleton())) << mMessage;
    EkzAsfScene* lSkeleton = mSettings->mImportInfo.GetASFScene();
    ASSERT_NE(lSkeleton, nullptr);
    EkzStatus lStatus;
    EkzReaderAcclaimAmc lReader(*mManager, 0, lStatus);
    lReader.SetIOSettings(mSettings);
    ASSERT_TRUE(lReader.FileOpen(File("walk01.amc", kThreeFrames).c_str()));
    ASSERT_TRUE(lReader.GetReadOptions(true)) << lStatus.GetErrorString();
    EXPECT_EQ(mSettings->mImportInfo.GetASFScene(), lSkeleton);
    EXPECT_EQ(mSettings->GetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 0), 3);
    EXPECT_TRUE(lReader.Read(lScene)) << lStatus.GetErrorString();
    EXPECT_NE(lScene->FindMember<EkzAnimStack>("walk01"), nullptr);
}
