// The version-6 writer's preparation of the scene and its restoration: area lights written as
// point lights with the old cone angles, animation kept out of the objects, and the scene given
// back as it was.
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace
{
// Both numbers go straight to Initialize. The text format is the one whose records these tests
// search; the binary one mostly serves for reading back.
const int kBinary6 = 3;
const int kASCII6 = 4;

// The scene and the folder come from SceneTest. This class adds one exporter and one settings
// object, which every Export call of a test shares.
class EkzWriterEkz6PrepareTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mExporter = EkzExporter::Create(mManager, "exporter");
        mSettings = EkzIOSettings::Create(mManager, "io");
    }
    // Writes the scene once for the given target and returns the path. There is one path per
    // format, so a second export in the same format goes to the same file, and its text has to be
    // read before that. The checks are EXPECT because ASSERT needs a function returning void;
    // after a failure the path is still returned.
    std::string Export(const char* pVersion, int pFormat)
    {
        const std::string lPath = mFolder.File(pFormat == kASCII6 ? "prepare-ascii.ekz" : "prepare.ekz");
        EXPECT_TRUE(mExporter->Initialize(lPath.c_str(), pFormat, mSettings));
        // The exporter is reused, so the target is set on each call and does not carry over from
        // the previous case.
        mExporter->SetFileExportVersion(pVersion);
        EXPECT_TRUE(mExporter->Export(mScene)) << mExporter->GetStatus().GetErrorString();
        return lPath;
    }
    static std::string Text(const std::string& pPath)
    {
        // A stream that fails to open reads as an empty string, not as an error.
        std::ifstream lStream(pPath);
        return std::string((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
    }

    EkzExporter* mExporter = nullptr;
    EkzIOSettings* mSettings = nullptr;
};
} // namespace

// The conversion may only show in the file. Each pass exports the same light twice, so the second
// export already depends on the first having been undone.
TEST_F(EkzWriterEkz6PrepareTest, AnAreaLightIsWrittenAsAPointLightWithTheOldConeAnglesAndComesBack)
{
    EkzLight* lLight = EkzLight::Create(mScene, "area");
    lLight->LightType.Set(EkzLight::eArea);
    lLight->InnerAngle.Set(20.0);
    lLight->OuterAngle.Set(40.0);
    AddNode("lamp", lLight);
    for (const char* lTarget : {"EKZ201000", "EKZ200611", "EKZ200900v7"})
    {
        SCOPED_TRACE(lTarget);
        const std::string lText = Text(Export(lTarget, kASCII6));
        // These two properties are never set on the light by the test, so finding them in the text
        // means the preparation added them.
        EXPECT_NE(lText.find("\"HotSpot\""), std::string::npos);
        EXPECT_NE(lText.find("\"Cone angle\""), std::string::npos);
        // Checked between the two exports: the live light has to be an area light again, without
        // the two added properties, before it is prepared a second time.
        EXPECT_EQ(lLight->LightType.Get(), EkzLight::eArea);
        EXPECT_FALSE(lLight->RootProperty.Find("HotSpot").IsValid());
        EXPECT_FALSE(lLight->RootProperty.Find("Cone angle").IsValid());
        // The light's type is judged from a scene read back from the binary file: ePoint there,
        // while the light in mScene still says eArea.
        EkzScene* lRead = scenefile::Import(mManager, Export(lTarget, kBinary6), nullptr);
        ASSERT_NE(lRead, nullptr);
        EkzLight* lReadLight = scenefile::Find<EkzNode>(lRead, "lamp")->GetLight();
        ASSERT_NE(lReadLight, nullptr);
        EXPECT_EQ(lReadLight->LightType.Get(), EkzLight::ePoint);
        lRead->Destroy();
    }
}

// Restoring means putting back each object's own earlier flag. Setting eSavable on every animation
// object afterwards would satisfy the first three checks and fail the last.
TEST_F(EkzWriterEkz6PrepareTest, AnimationFlagsComeBackObjectByObject)
{
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "take");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "base");
    lStack->AddMember(lLayer);
    EkzAnimCurve* lKept = EkzAnimCurve::Create(mScene, "kept");
    EkzAnimCurve* lHidden = EkzAnimCurve::Create(mScene, "hidden");
    // The one object that was not savable before the export; it must still not be savable
    // afterwards.
    lHidden->SetObjectFlags(EkzObject::eSavable, false);
    Export("EKZ201000", kBinary6);
    EXPECT_TRUE(lStack->GetObjectFlags(EkzObject::eSavable));
    EXPECT_TRUE(lLayer->GetObjectFlags(EkzObject::eSavable));
    EXPECT_TRUE(lKept->GetObjectFlags(EkzObject::eSavable));
    EXPECT_FALSE(lHidden->GetObjectFlags(EkzObject::eSavable));
}

// Three unnamed objects, each with a different source for its name: the mesh from its node Arm,
// the skin from the node of the mesh it deforms, and the null, which has no node, from a number.
TEST_F(EkzWriterEkz6PrepareTest, UnnamedObjectsAreNamedForTheFileAndGetTheirNamesBack)
{
    EkzMesh* lMesh = EkzMesh::Create(mScene, "");
    AddNode("Arm", lMesh);
    EkzSkin* lSkin = EkzSkin::Create(mScene, "");
    lMesh->AddDeformer(lSkin);
    // Attached to no node, so there is no name to borrow; it is the one expected as "NodeAttribute
    // 1".
    EkzNull* lLoose = EkzNull::Create(mScene, "");
    const std::string lText = Text(Export("EKZ201000", kASCII6));
    // Named after its node, then told apart from it by the name encoding.
    EXPECT_NE(lText.find("NodeAttributeName: \"Geometry::Arm_ncl1_"), std::string::npos);
    EXPECT_NE(lText.find("Skin Arm"), std::string::npos);
    EXPECT_NE(lText.find("NodeAttribute 1"), std::string::npos);
    // The names made for the file must not stay behind: an empty name has to be empty again, not
    // the generated one.
    EXPECT_STREQ(lMesh->GetName(), "");
    EXPECT_STREQ(lSkin->GetName(), "");
    EXPECT_STREQ(lLoose->GetName(), "");
}

// Whether a property is written depends on its type and the target. Here the short needs EKZ201000
// and the pair of doubles needs EKZ200900 or later, while the plain double goes out for all five
// targets.
TEST_F(EkzWriterEkz6PrepareTest, PropertiesOfTypesTheTargetCannotHoldAreLeftOutAndSavableAgainAfter)
{
    EkzNull* lNull = EkzNull::Create(mScene, "holder");
    EkzNode* lNode = AddNode("typed", lNull);
    EkzProperty lSmall = EkzProperty::Create(lNode, EkzShortDT, "SmallValue");
    EkzProperty lPair = EkzProperty::Create(lNode, EkzDouble2DT, "PairValue");
    EkzProperty lPlain = EkzProperty::Create(lNode, EkzDoubleDT, "PlainValue");
    EkzProperty lHidden = EkzProperty::Create(lNode, EkzShortDT, "HiddenBefore");
    // Marked before any export, so it tells a flag set by the preparation from one that was there
    // already. It must be missing from every file and keep its flag.
    lHidden.ModifyFlag(EkzPropertyFlags::eNotSavable, true);
    struct Case
    {
        const char* mTarget;
        bool mSmall;
        bool mPair;
    };
    // Targets without a number hide nothing by type.
    for (const Case& lCase :
         {Case{"EKZ60_KS60", false, false}, Case{"EKZ200611", false, false}, Case{"EKZ200900", false, true},
          Case{"EKZ201000", true, true}, Case{"EKZ200900v7", true, true}})
    {
        SCOPED_TRACE(lCase.mTarget);
        const std::string lText = Text(Export(lCase.mTarget, kASCII6));
        // Compares found with expected, so one line covers both outcomes. For EKZ200900 SmallValue
        // is not found and false equals false, while PairValue is found and true equals true.
        EXPECT_EQ(lText.find("\"SmallValue\"") != std::string::npos, lCase.mSmall);
        EXPECT_EQ(lText.find("\"PairValue\"") != std::string::npos, lCase.mPair);
        EXPECT_NE(lText.find("\"PlainValue\""), std::string::npos);
        EXPECT_EQ(lText.find("\"HiddenBefore\""), std::string::npos);
        // Checked inside the loop, since the same properties are the starting point of the next
        // target.
        for (EkzProperty* lProperty : {&lSmall, &lPair, &lPlain})
            EXPECT_FALSE(lProperty->GetFlag(EkzPropertyFlags::eNotSavable)) << lProperty->GetName().Buffer();
        EXPECT_TRUE(lHidden.GetFlag(EkzPropertyFlags::eNotSavable));
    }
}

// Both nodes carry the same effector marker and differ only in the "rig:" prefix, so the name
// alone decides which one is left out.
TEST_F(EkzWriterEkz6PrepareTest, RollNodesOfAnEffectorAreLeftOutOnlyWithTheirNamespaceColon)
{
    EkzMarker* lMarker = EkzMarker::Create(mScene, "effector");
    lMarker->SetType(EkzMarker::eEffectorFK);
    EkzNode* lRoll = AddNode("rig:LeafLeftArmRoll3", lMarker);
    EkzNode* lPlain = AddNode("LeafLeftArmRoll3", nullptr);
    lPlain->SetNodeAttribute(lMarker);
    const std::string lText = Text(Export("EKZ201000", kASCII6));
    // The two searches cannot match each other's node, because "rig:" stands between "Model::" and
    // the rest of the name.
    EXPECT_EQ(lText.find("Model::rig:LeafLeftArmRoll3"), std::string::npos);
    EXPECT_NE(lText.find("Model::LeafLeftArmRoll3"), std::string::npos);
    EXPECT_TRUE(lRoll->GetObjectFlags(EkzObject::eSavable));
    // The marker is shared with the node that is written, so its flag is checked along with the
    // left-out node's.
    EXPECT_TRUE(lMarker->GetObjectFlags(EkzObject::eSavable));
}

// Two names that differ only in case. The file holds them encoded, the reader decodes them, and
// the live scene must show the plain names after each export.
TEST_F(EkzWriterEkz6PrepareTest, EncodedNamesAreWrittenAndTheSceneGetsItsOwnBack)
{
    EkzNode* lFirst = AddNode("SCENE", EkzNull::Create(mScene, "a"));
    EkzNode* lSecond = AddNode("scene", EkzNull::Create(mScene, "b"));
    // This file is kept for the import at the end. The text export below has its own path and does
    // not touch it.
    const std::string lPath = Export("EKZ201000", kBinary6);
    EXPECT_STREQ(lFirst->GetName(), "SCENE");
    EXPECT_STREQ(lSecond->GetName(), "scene");
    const std::string lText = Text(Export("EKZ201000", kASCII6));
    // The closing quote is part of the search, so an encoded name that merely begins with SCENE
    // does not count as a match.
    EXPECT_EQ(lText.find("\"Model::SCENE\""), std::string::npos);
    // Read back, both have their names again, told apart.
    EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
    ASSERT_NE(lRead, nullptr);
    EXPECT_NE(scenefile::Find<EkzNode>(lRead, "SCENE"), nullptr);
    EXPECT_NE(scenefile::Find<EkzNode>(lRead, "scene"), nullptr);
    lRead->Destroy();
}

// Calls the two steps directly on a writer, with no file created, to see the value
// PostprocessScene returns.
TEST_F(EkzWriterEkz6PrepareTest, PostprocessingTellsWhetherTheTargetIsOlderThanTheSecondLatest)
{
    EkzWriterEkz6 lWriter(*mManager, *mExporter, 0, mExporter->GetStatus());
    // EKZ200900 is the boundary and does not count as older. EKZ200900v7 contains the same digits
    // and still gives true, so the digits alone do not decide.
    for (const auto& lCase : {std::make_pair("EKZ201000", false), std::make_pair("EKZ200611", true),
                              std::make_pair("EKZ200900", false), std::make_pair("EKZ200900v7", true)})
    {
        SCOPED_TRACE(lCase.first);
        lWriter.SetFileExportVersion(lCase.first);
        // The calls go in pairs: the same scene passes through four rounds, and each Postprocess
        // has to undo its Preprocess before the next target.
        lWriter.PreprocessScene(*mScene);
        EXPECT_EQ(lWriter.PostprocessScene(*mScene), lCase.second);
    }
}

// The scene is set up so that several changes have to be undone at once: an encoded node name, a
// name made for an unnamed attribute, and an area light turned into a point light.
TEST_F(EkzWriterEkz6PrepareTest, AWriteStoppedByAnExceptionStillGivesTheSceneBack)
{
    EkzNode* lNode = AddNode("SCENE", EkzNull::Create(mScene, ""));
    EkzLight* lLight = EkzLight::Create(mScene, "area");
    lLight->LightType.Set(EkzLight::eArea);
    AddNode("lamp", lLight);
    EkzWriterEkz6 lWriter(*mManager, *mExporter, 0, mExporter->GetStatus());
    ASSERT_TRUE(lWriter.FileCreate(mFolder.File("thrown.ekz").c_str()));
    EkzProgress lProgress;
    // The callback throws whenever it is called, so the exception starts inside Write and has to
    // pass through the writer's own frames.
    lProgress.SetProgressCallback([](void*, float, const char*) -> bool { throw std::runtime_error("stop"); },
                                  nullptr);
    lWriter.SetProgressHandler(&lProgress);
    EXPECT_THROW(lWriter.Write(mScene), std::runtime_error);
    // The test drives the writer by hand, so it also closes what FileCreate opened, exception or
    // not.
    lWriter.FileClose();
    EXPECT_STREQ(lNode->GetName(), "SCENE");
    EXPECT_STREQ(lNode->GetNodeAttribute()->GetName(), "");
    EXPECT_EQ(lLight->LightType.Get(), EkzLight::eArea);
    EXPECT_FALSE(lLight->RootProperty.Find("HotSpot").IsValid());
}

// Only the version-6 steps run: no base layer is made for a stack without layers, so its take is
// not written, and no clip is made for a texture whose media name names none.
TEST_F(EkzWriterEkz6PrepareTest, NoLaterTargetRepairRunsForALayerlessStackOrADanglingMediaName)
{
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "lonely");
    EkzFileTexture* lTexture = EkzFileTexture::Create(mScene, "tex");
    ASSERT_TRUE(lTexture->SetFileName("/nowhere/x.png"));
    ASSERT_TRUE(lTexture->SetRelativeFileName("x.png"));
    lTexture->SetMediaName("Video::gone");
    // Taken before the export, so that a layer or clip left connected to the scene would show as a
    // higher count afterwards.
    const int lObjects = mScene->RootProperty.GetSrcObjectCount();
    const std::string lText = Text(Export("EKZ201000", kASCII6));
    EXPECT_EQ(lText.find("Take: \"lonely\""), std::string::npos);
    EXPECT_EQ(lText.find("Base Layer"), std::string::npos);
    EXPECT_EQ(lText.find("Video: "), std::string::npos);
    EXPECT_EQ(lStack->GetMemberCount<EkzAnimLayer>(), 0);
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(), lObjects);
    EkzScene* lRead = scenefile::Import(mManager, Export("EKZ201000", kBinary6), nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzFileTexture* lReadTexture = scenefile::Find<EkzFileTexture>(lRead, "tex");
    ASSERT_NE(lReadTexture, nullptr);
    // Both file names must survive although the media name leads to no clip.
    EXPECT_STREQ(lReadTexture->GetRelativeFileName(), "x.png");
    EXPECT_STREQ(lReadTexture->GetFileName(), "/nowhere/x.png");
    EXPECT_EQ(scenefile::Find<EkzVideo>(lRead, "gone"), nullptr);
    lRead->Destroy();
}

// The fixed list of newer properties goes with the numbered targets only.
TEST_F(EkzWriterEkz6PrepareTest, NewerNodeAndLightPropertiesAreLeftOutForNumberedTargetsOnly)
{
    EkzLight* lLight = EkzLight::Create(mScene, "spot");
    // Values of their own, so that the template target writes them too.
    lLight->InnerAngle.Set(20.0);
    // Flipped from whatever the default is, so the value differs from it without the test having
    // to know it.
    lLight->EnableBarnDoor.Set(!lLight->EnableBarnDoor.Get());
    EkzNode* lNode = AddNode("lamp", lLight);
    lNode->VisibilityInheritance.Set(!lNode->VisibilityInheritance.Get());
    for (const auto& lCase : {std::make_pair("EKZ201000", false), std::make_pair("EKZ200611", false),
                              std::make_pair("EKZ200900v7", true)})
    {
        SCOPED_TRACE(lCase.first);
        // The objects only: the property templates list every property.
        const std::string lAll = Text(Export(lCase.first, kASCII6));
        // The leading newline ties the match to the start of a line. Asserted first, because
        // substr with npos as its start would throw.
        ASSERT_NE(lAll.find("\nObjects:"), std::string::npos);
        const std::string lText = lAll.substr(lAll.find("\nObjects:"));
        EXPECT_EQ(lText.find("\"Visibility Inheritance\"") != std::string::npos, lCase.second);
        EXPECT_EQ(lText.find("\"InnerAngle\"") != std::string::npos, lCase.second);
        EXPECT_EQ(lText.find("\"EnableBarnDoor\"") != std::string::npos, lCase.second);
        // This light was never made an area light, and it still gets the old cone property, for
        // numbered and unnumbered targets alike.
        EXPECT_NE(lText.find("\"HotSpot\""), std::string::npos);
        EXPECT_FALSE(lNode->VisibilityInheritance.GetFlag(EkzPropertyFlags::eNotSavable));
        EXPECT_FALSE(lLight->InnerAngle.GetFlag(EkzPropertyFlags::eNotSavable));
    }
}
