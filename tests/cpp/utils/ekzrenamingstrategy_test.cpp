#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzrenamingstrategy.h"
#include "ekzsdk/utils/ekzscenerenamer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::string Renamed(EkzRenamingStrategyInterface& pStrategy, const char* pName, bool* pClash = nullptr)
{
    EkzNameHandler lName(pName);
    const bool lClash = pStrategy.Rename(lName);
    if (pClash)
        *pClash = lClash;
    return lName.GetCurrentName();
}
} // namespace

TEST(EkzRenamingStrategyNumber, NumbersRepeatsAndForgetsOnClear)
{
    EkzRenamingStrategyNumber lStrategy;
    bool lClash = true;
    EXPECT_EQ(Renamed(lStrategy, "a", &lClash), "a");
    EXPECT_FALSE(lClash);
    EXPECT_EQ(Renamed(lStrategy, "a", &lClash), "a1");
    EXPECT_TRUE(lClash);
    EXPECT_EQ(Renamed(lStrategy, "a"), "a2");
    EXPECT_EQ(Renamed(lStrategy, "A", &lClash), "A");
    EXPECT_FALSE(lClash);

    // Copies and clones share nothing with the source.
    EkzRenamingStrategyNumber lCopy(lStrategy);
    EXPECT_EQ(Renamed(lCopy, "a"), "a3");
    EXPECT_EQ(Renamed(lStrategy, "a"), "a3");
    std::unique_ptr<EkzRenamingStrategyInterface> lClone(lStrategy.Clone());
    ASSERT_TRUE(lClone);
    EXPECT_EQ(Renamed(*lClone, "a", &lClash), "a");
    EXPECT_FALSE(lClash);

    lStrategy.Clear();
    EXPECT_EQ(Renamed(lStrategy, "a", &lClash), "a");
    EXPECT_FALSE(lClash);
}

TEST(EkzRenamingStrategy, ToNativeMarksClashesAndBackRemovesThem)
{
    EkzRenamingStrategy lTo(EkzRenamingStrategy::eToEKZ);
    bool lClash = true;
    EXPECT_EQ(Renamed(lTo, "my node", &lClash), "my_node");
    EXPECT_FALSE(lClash);
    EXPECT_EQ(Renamed(lTo, "my node", &lClash), "my_node_ncl1_1");
    EXPECT_TRUE(lClash);
    EXPECT_EQ(Renamed(lTo, "my_node"), "my_node_ncl1_2");
    // Only the case differs: position 0 was upper case in the recorded name.
    EXPECT_EQ(Renamed(lTo, "Box"), "Box");
    const std::string lLower = Renamed(lTo, "box", &lClash);
    EXPECT_EQ(lLower, "Box_ncl2_ul1");
    EXPECT_TRUE(lClash);
    EXPECT_EQ(lTo.Clone(), nullptr);

    EkzRenamingStrategy lFrom(EkzRenamingStrategy::eFromEKZ);
    EXPECT_EQ(Renamed(lFrom, "my_node_ncl1_1", &lClash), "my_node");
    EXPECT_TRUE(lClash);
    EXPECT_EQ(Renamed(lFrom, lLower.c_str()), "box");
    EXPECT_EQ(Renamed(lFrom, "plain", &lClash), "plain");
    EXPECT_FALSE(lClash);

    EkzNameHandler lNamed("ns:leaf");
    lFrom.Rename(lNamed);
    EXPECT_STREQ(lNamed.GetCurrentName(), "ns:leaf");
    EXPECT_STREQ(lNamed.GetNameSpace(), "ns");
}

TEST(EkzSceneRenamer, RenamesDuplicatesForConversionModesOnly)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lFirst = EkzNode::Create(lScene, "dup");
    EkzNode* lSecond = EkzNode::Create(lScene, "dup");
    lScene->GetRootNode()->AddChild(lFirst);
    lScene->GetRootNode()->AddChild(lSecond);

    EkzSceneRenamer lRenamer(lScene);
    lRenamer.RenameFor(EkzSceneRenamer::eNone);
    EXPECT_STREQ(lSecond->GetName(), "dup");
    lRenamer.RenameFor(EkzSceneRenamer::eTUVO_TO_EKZ);
    EXPECT_STREQ(lFirst->GetName(), "dup");
    EXPECT_STREQ(lSecond->GetName(), "dup_ncl1_1");
    lRenamer.RenameFor(EkzSceneRenamer::eEKZ_TO_TUVO);
    EXPECT_STREQ(lSecond->GetName(), "dup");

    EkzSceneRenamer lNoScene(nullptr);
    lNoScene.RenameFor(EkzSceneRenamer::eTUVO_TO_EKZ);
    lManager->Destroy();
}
