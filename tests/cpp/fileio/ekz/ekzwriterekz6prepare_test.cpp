// The version-6 writer's preparation of the scene and its restoration: area lights written as
// point lights with the old cone angles, animation kept out of the objects, and the scene given
// back as it was.
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
const int kBinary6 = 3;
const int kASCII6 = 4;

class EkzWriterEkz6PrepareTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mExporter = EkzExporter::Create(mManager, "exporter");
        mSettings = EkzIOSettings::Create(mManager, "io");
    }
    std::string Export(const char* pVersion, int pFormat)
    {
        const std::string lPath = mFolder.File(pFormat == kASCII6 ? "prepare-ascii.ekz" : "prepare.ekz");
        EXPECT_TRUE(mExporter->Initialize(lPath.c_str(), pFormat, mSettings));
        mExporter->SetFileExportVersion(pVersion);
        EXPECT_TRUE(mExporter->Export(mScene)) << mExporter->GetStatus().GetErrorString();
        return lPath;
    }
    static std::string Text(const std::string& pPath)
    {
        std::ifstream lStream(pPath);
        return std::string((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
    }

    EkzExporter* mExporter = nullptr;
    EkzIOSettings* mSettings = nullptr;
};
} // namespace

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
        EXPECT_NE(lText.find("\"HotSpot\""), std::string::npos);
        EXPECT_NE(lText.find("\"Cone angle\""), std::string::npos);
        EXPECT_EQ(lLight->LightType.Get(), EkzLight::eArea);
        EXPECT_FALSE(lLight->RootProperty.Find("HotSpot").IsValid());
        EXPECT_FALSE(lLight->RootProperty.Find("Cone angle").IsValid());
        EkzScene* lRead = scenefile::Import(mManager, Export(lTarget, kBinary6), nullptr);
        ASSERT_NE(lRead, nullptr);
        EkzLight* lReadLight = scenefile::Find<EkzNode>(lRead, "lamp")->GetLight();
        ASSERT_NE(lReadLight, nullptr);
        EXPECT_EQ(lReadLight->LightType.Get(), EkzLight::ePoint);
        lRead->Destroy();
    }
}

TEST_F(EkzWriterEkz6PrepareTest, AnimationFlagsComeBackObjectByObject)
{
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "take");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "base");
    lStack->AddMember(lLayer);
    EkzAnimCurve* lKept = EkzAnimCurve::Create(mScene, "kept");
    EkzAnimCurve* lHidden = EkzAnimCurve::Create(mScene, "hidden");
    lHidden->SetObjectFlags(EkzObject::eSavable, false);
    Export("EKZ201000", kBinary6);
    EXPECT_TRUE(lStack->GetObjectFlags(EkzObject::eSavable));
    EXPECT_TRUE(lLayer->GetObjectFlags(EkzObject::eSavable));
    EXPECT_TRUE(lKept->GetObjectFlags(EkzObject::eSavable));
    EXPECT_FALSE(lHidden->GetObjectFlags(EkzObject::eSavable));
}

TEST_F(EkzWriterEkz6PrepareTest, UnnamedObjectsAreNamedForTheFileAndGetTheirNamesBack)
{
    EkzMesh* lMesh = EkzMesh::Create(mScene, "");
    AddNode("Arm", lMesh);
    EkzSkin* lSkin = EkzSkin::Create(mScene, "");
    lMesh->AddDeformer(lSkin);
    EkzNull* lLoose = EkzNull::Create(mScene, "");
    const std::string lText = Text(Export("EKZ201000", kASCII6));
    EXPECT_NE(lText.find("NodeAttributeName: \"Geometry::Arm\""), std::string::npos);
    EXPECT_NE(lText.find("Skin Arm"), std::string::npos);
    EXPECT_NE(lText.find("NodeAttribute 1"), std::string::npos);
    EXPECT_STREQ(lMesh->GetName(), "");
    EXPECT_STREQ(lSkin->GetName(), "");
    EXPECT_STREQ(lLoose->GetName(), "");
}
