#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"

#include "scene/scenetesthelpers.h"

namespace
{
typedef SceneTest EkzSceneCharacterListsTest;
} // namespace

TEST_F(EkzSceneCharacterListsTest, CreateAnswersTheNewIndexAndDestroyTakesTheObjectAway)
{
    EXPECT_EQ(mScene->CreateCharacter("first"), 0);
    EXPECT_EQ(mScene->CreateCharacter("second"), 1);
    ASSERT_EQ(mScene->GetCharacterCount(), 2);
    EXPECT_STREQ(mScene->GetCharacter(0)->GetName(), "first");
    EXPECT_STREQ(mScene->GetCharacter(1)->GetName(), "second");
    mScene->DestroyCharacter(5);
    mScene->DestroyCharacter(-1);
    EXPECT_EQ(mScene->GetCharacterCount(), 2);
    mScene->DestroyCharacter(0);
    ASSERT_EQ(mScene->GetCharacterCount(), 1);
    EXPECT_STREQ(mScene->GetCharacter(0)->GetName(), "second");
    EXPECT_EQ(mScene->GetCharacter(1), nullptr);

    EXPECT_EQ(mScene->CreateControlSetPlug("plug"), 0);
    ASSERT_EQ(mScene->GetControlSetPlugCount(), 1);
    EXPECT_STREQ(mScene->GetControlSetPlug(0)->GetName(), "plug");
    EXPECT_EQ(mScene->GetControlSetPlug(1), nullptr);
    mScene->DestroyControlSetPlug(0);
    EXPECT_EQ(mScene->GetControlSetPlugCount(), 0);
}

TEST_F(EkzSceneCharacterListsTest, PosesAreConnectedOnceAndTheirCharactersStayInTheirOwnScenes)
{
    EXPECT_EQ(mScene->CreateCharacterPose("pose"), 0);
    ASSERT_EQ(mScene->GetCharacterPoseCount(), 1);
    EkzCharacterPose* lPose = mScene->GetCharacterPose(0);
    int lLinks = 0;
    for (int i = 0; i < mScene->RootProperty.GetSrcObjectCount(); ++i)
        lLinks += mScene->RootProperty.GetSrcObject(i) == lPose ? 1 : 0;
    EXPECT_EQ(lLinks, 1);
    // The pose character belongs to the pose's scene, never to this one.
    EXPECT_EQ(mScene->GetCharacterCount(), 0);
    EXPECT_NE(lPose->GetPoseScene(), mScene);
    mScene->DestroyCharacterPose(0);
    EXPECT_EQ(mScene->GetCharacterPoseCount(), 0);
}
