#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct SceneFixture : ::testing::Test
{
    SceneFixture() : mManager(EkzManager::Create()), mScene(EkzScene::Create(mManager, "scene")) {}
    ~SceneFixture() override { mManager->Destroy(); }

    EkzNode* AddNode(const char* pName)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        mScene->GetRootNode()->AddChild(lNode);
        return lNode;
    }

    EkzManager* mManager;
    EkzScene* mScene;
};

std::string Decoded(EkzRenamingStrategyBase& pEncoder, const char* pName, bool& pResult)
{
    EkzNameHandler lName(pName);
    pResult = pEncoder.DecodeString(lName);
    return lName.GetCurrentName();
}
} // namespace

using EkzRenamingStrategyEkzTest = SceneFixture;

TEST_F(EkzRenamingStrategyEkzTest, Version5NumbersLaterClassesAndDecodingRestores)
{
    EkzNode* lNode = AddNode("Cube");
    EkzMesh* lMesh = EkzMesh::Create(mScene, "Cube");
    lNode->SetNodeAttribute(lMesh);
    EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(mScene, "ns:Blue");
    {
        EkzRenamingStrategyEkz5 lEncoder;
        EXPECT_TRUE(lEncoder.EncodeScene(mScene));
    }
    EXPECT_STREQ(lNode->GetName(), "Cube");
    EXPECT_STREQ(lMesh->GetName(), "Cube_ncl1_1");
    EXPECT_STREQ(lMaterial->GetName(), "ns:Blue");
    EXPECT_STREQ(lMaterial->GetNameSpaceOnly().Buffer(), "ns");
    EkzRenamingStrategyEkz5 lDecoder;
    EXPECT_TRUE(lDecoder.DecodeScene(mScene));
    EXPECT_STREQ(lMesh->GetName(), "Cube");
    EXPECT_FALSE(lDecoder.DecodeScene(mScene));

    // Distinct names stay as they are.
    EkzRenamingStrategyEkz5 lAgain;
    lMesh->SetName("CubeShape");
    EXPECT_FALSE(lAgain.EncodeScene(mScene));
    EXPECT_STREQ(lMesh->GetName(), "CubeShape");
}

TEST_F(EkzRenamingStrategyEkzTest, NumberedNamesAreNeverGivenTwice)
{
    EkzNode* lFirst = AddNode("Cube");
    EkzNode* lLooksNumbered = AddNode("Cube_ncl1_1");
    EkzNode* lSecond = AddNode("Cube");
    EkzRenamingStrategyEkz6 lEncoder;
    EXPECT_TRUE(lEncoder.EncodeScene(mScene));
    EXPECT_STREQ(lFirst->GetName(), "Cube");
    EXPECT_STREQ(lLooksNumbered->GetName(), "Cube_ncl1_1");
    EXPECT_STREQ(lSecond->GetName(), "Cube_ncl1_2");
}

TEST_F(EkzRenamingStrategyEkzTest, Version6NumbersSceneNamesPerEncoderAndKeepsShapes)
{
    EkzNode* lScene1 = AddNode("Scene");
    EkzNode* lScene2 = AddNode("sCeNe");
    EkzNode* lOther = AddNode("SCENEX");
    EkzNode* lBox = AddNode("Box");
    EkzShape* lShape = EkzShape::Create(mScene, "Box");
    {
        EkzRenamingStrategyEkz6 lEncoder;
        EXPECT_TRUE(lEncoder.EncodeScene(mScene));
    }
    EXPECT_STREQ(lScene1->GetName(), "Scene_ncl1_1");
    EXPECT_STREQ(lScene2->GetName(), "sCeNe_ncl1_2");
    EXPECT_STREQ(lOther->GetName(), "SCENEX");
    EXPECT_STREQ(lBox->GetName(), "Box");
    EXPECT_STREQ(lShape->GetName(), "Box");

    // A new encoder counts from 1 again: the same scene writes the same names.
    lScene1->SetName("Scene");
    lScene2->SetName("sCeNe");
    {
        EkzRenamingStrategyEkz6 lEncoder;
        lEncoder.EncodeScene(mScene);
    }
    EXPECT_STREQ(lScene1->GetName(), "Scene_ncl1_1");
    EXPECT_STREQ(lScene2->GetName(), "sCeNe_ncl1_2");

    // The property-name flag turns the rule off.
    EkzRenamingStrategyEkz6 lEncoder;
    EkzNameHandler lName("Scene");
    EXPECT_FALSE(lEncoder.EncodeString(lName, true));
    EXPECT_STREQ(lName.GetCurrentName(), "Scene");

    lShape->SetName("Box");
    EkzRenamingStrategyEkz5 lVersion5;
    lVersion5.EncodeScene(mScene);
    EXPECT_STREQ(lShape->GetName(), "Box_ncl1_1");
}

TEST(EkzRenamingStrategyEkz, DecodeStringTakesOutBothMarks)
{
    struct Case
    {
        const char* mName;
        const char* mDecoded;
        bool mResult;
    };
    const Case kCases[] = {
        {"cube_ncl2_lu1", "Cube", true},
        {"Cube_ncl1_2_ncl2_ul1", "cube", true},
        {"Cube", "Cube", false},
        {"Cube(3)", "Cube", true},
    };
    EkzRenamingStrategyEkz5 lVersion5;
    EkzRenamingStrategyEkz6 lVersion6;
    for (const Case& lCase : kCases)
        for (EkzRenamingStrategyBase* lEncoder : {static_cast<EkzRenamingStrategyBase*>(&lVersion5),
                                                  static_cast<EkzRenamingStrategyBase*>(&lVersion6)})
        {
            bool lResult = !lCase.mResult;
            EXPECT_EQ(Decoded(*lEncoder, lCase.mName, lResult), lCase.mDecoded);
            EXPECT_EQ(lResult, lCase.mResult) << lCase.mName;
        }
}
