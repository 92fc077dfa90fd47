/*
 * Checks the COLLADA renaming strategy in both directions, on single name handlers and on scenes
 * of nodes. Encoding turns characters that an id may not hold into EKZASC escapes and gives a
 * repeated name an _ncl1_ number; decoding takes both away again. The strategy remembers the names
 * it has encoded until CleanUp, so the order of the EncodeString calls decides which name stays
 * plain and which gets a number. The scene tests build their nodes under a manager of their own
 * and destroy it at the end.
 */
#include "ekzsdk/fileio/collada/ekzrenamingstrategycollada.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

TEST(EkzRenamingStrategyColladaTest, EncodedNamesAreIdsThatDecodeBack)
{
    EkzRenamingStrategyCollada lStrategy;
    const struct
    {
        const char* mName;
        // The escape is EKZASC and the byte's value in three decimal digits: a space is 32, so
        // "Cube 1" becomes Cube, EKZASC032, 1. A digit is escaped where it starts the name, and a
        // UTF-8 letter byte by byte, here 195 and 188.
        const char* mEncoded;
    } kCases[] = {{"Cube 1", "CubeEKZASC0321"},
                  {"1abc", "EKZASC049abc"},
                  {"_abc", "_abc"},
                  {"a-b.c", "a-b.c"},
                  {"W\xC3\xBCrfel", "WEKZASC195EKZASC188rfel"}};
    for (const auto& lCase : kCases)
    {
        EkzNameHandler lName(lCase.mName);
        // The result tells of numbering, not of escaping: it is false here even where the name has
        // changed.
        EXPECT_FALSE(lStrategy.EncodeString(lName));
        EXPECT_STREQ(lName.GetCurrentName(), lCase.mEncoded);
        EXPECT_FALSE(lStrategy.DecodeString(lName));
        EXPECT_STREQ(lName.GetCurrentName(), lCase.mName);
    }
}

TEST(EkzRenamingStrategyColladaTest, DuplicatesAreNumberedCaseSensitively)
{
    EkzRenamingStrategyCollada lStrategy;
    const char* const kNames[] = {"Box", "Box", "box", "Box"};
    const char* const kExpected[] = {"Box", "Box_ncl1_1", "box", "Box_ncl1_2"};
    for (int i = 0; i < 4; ++i)
    {
        EkzNameHandler lName(kNames[i]);
        // The second and fourth names repeat an earlier Box exactly. The third differs in case, so
        // it stays plain and uses up no number of Box.
        EXPECT_EQ(lStrategy.EncodeString(lName), i == 1 || i == 3) << i;
        EXPECT_STREQ(lName.GetCurrentName(), kExpected[i]) << i;
    }
    // Object names are keyed by their parent name too.
    EkzNameHandler lChild("Box");
    lChild.SetParentName("Group");
    EXPECT_FALSE(lStrategy.EncodeString(lChild));
    // Property mode numbers from the registered name.
    EkzNameHandler lProperty("Box");
    // Numbers 1 and 2 of Box are taken and the child under Group took none, so the next is 3.
    EXPECT_TRUE(lStrategy.EncodeString(lProperty, true));
    EXPECT_STREQ(lProperty.GetCurrentName(), "Box_ncl1_3");

    EkzNameHandler lDecoded("Box_ncl1_1");
    EXPECT_TRUE(lStrategy.DecodeString(lDecoded));
    EXPECT_STREQ(lDecoded.GetCurrentName(), "Box");
    // Forgets the registered names, so the next Box counts as the first one again.
    lStrategy.CleanUp();
    EkzNameHandler lAfter("Box");
    EXPECT_FALSE(lStrategy.EncodeString(lAfter));
}

TEST(EkzRenamingStrategyColladaTest, ScenesAreEncodedAndDecodedObjectByObject)
{
    EkzRenamingStrategyCollada lStrategy;
    EXPECT_TRUE(lStrategy.EncodeScene(nullptr));
    EXPECT_TRUE(lStrategy.DecodeScene(nullptr));

    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lFirst = EkzNode::Create(lScene, "Box");
    EkzNode* lSecond = EkzNode::Create(lScene, "Box");
    EkzNode* lSpaced = EkzNode::Create(lScene, "Arm 2");
    EXPECT_TRUE(lStrategy.EncodeScene(lScene));
    EXPECT_STREQ(lFirst->GetName(), "Box");
    EXPECT_STREQ(lSecond->GetName(), "Box_ncl1_1");
    EXPECT_STREQ(lSpaced->GetName(), "ArmEKZASC0322");
    EXPECT_TRUE(lStrategy.DecodeScene(lScene));
    EXPECT_STREQ(lSecond->GetName(), "Box");
    EXPECT_STREQ(lSpaced->GetName(), "Arm 2");
    lManager->Destroy();
}

TEST(EkzRenamingStrategyColladaTest, DecodingASceneLeavesEveryObjectOutOfANamespace)
{
    // Names with nothing to decode are left as they are, but a namespace still goes.
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    const struct
    {
        const char* mName;
        const char* mNameSpace;
        const char* mDecoded;
    } kCases[] = {{"Plain", "", "Plain"},
                  {"Plain", "rig", "Plain"},
                  {"Box_ncl1_1", "rig", "Box"},
                  {"ArmEKZASC0322", "", "Arm 2"}};
    EkzArray<EkzNode*> lNodes;
    for (const auto& lCase : kCases)
    {
        EkzNode* lNode = EkzNode::Create(lScene, "Initial");
        // Changes the current name and leaves the initial one, so the checks below can see that
        // decoding keeps the two apart.
        lNode->SetName(lCase.mName);
        lNode->SetNameSpace(lCase.mNameSpace);
        lNodes.Add(lNode);
    }
    EkzRenamingStrategyCollada lStrategy;
    EXPECT_TRUE(lStrategy.DecodeScene(lScene));
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        EXPECT_STREQ(lNodes[i]->GetName(), kCases[i].mDecoded) << i;
        EXPECT_STREQ(lNodes[i]->GetInitialName(), "Initial") << i;
        EXPECT_TRUE(lNodes[i]->GetNameSpaceOnly().IsEmpty()) << i;
    }
    lManager->Destroy();
}

TEST(EkzRenamingStrategyColladaTest, DecodingASceneRenamesAsDecodingEachNameAlone)
{
    // Objects whose names hold nothing to decode are passed over; the rest must match the
    // decoding of their name alone.
    const char* const kNames[] = {
        "Box(3)",     "Box(x)", "a)", "Wing_ncl1_2", "Cap_ncl2_ul1", "ArmEKZASC0322", "EKZCHR00041b", "EKZ",
        "Plain_name", "Box3",   "",   "(",           "Tail_ncl",     "x(12)"};
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzArray<EkzNode*> lNodes;
    for (const char* lName : kNames)
        lNodes.Add(EkzNode::Create(lScene, lName));
    EkzRenamingStrategyCollada lStrategy;
    EXPECT_TRUE(lStrategy.DecodeScene(lScene));
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        EkzNameHandler lAlone(kNames[i]);
        // A new strategy for each name shares no state with the one that decoded the scene.
        EkzRenamingStrategyCollada().DecodeString(lAlone);
        EXPECT_STREQ(lNodes[i]->GetName(), lAlone.GetCurrentName()) << kNames[i];
    }
    EXPECT_STREQ(lNodes[0]->GetName(), "Box");
    EXPECT_STREQ(lNodes[3]->GetName(), "Wing");
    lManager->Destroy();
}
