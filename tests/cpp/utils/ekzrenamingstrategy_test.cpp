/*
 * Checks how clashing names are made distinct and turned back, by the strategies on single names
 * and by the scene renamer and the namespace passes on node trees. Single names go through a small
 * helper that wraps them in a name handler and hands back the new text and the clash flag. The
 * strategies remember the names they have met, so the order of calls within a test decides which
 * names are expected. Where a blank record is needed, a test clears the strategy or makes a new
 * one.
 */
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzrenamingstrategy.h"
#include "ekzsdk/utils/ekzscenerenamer.h"

#include "utils/nametree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each call uses its own name handler, so the strategy's record is the only thing carried from one
// call to the next. The text is copied into the returned string before the handler goes away.
std::string Renamed(EkzRenamingStrategyInterface& pStrategy, const char* pName, bool* pClash = nullptr)
{
    EkzNameHandler lName(pName);
    const bool lClash = pStrategy.Rename(lName);
    if (pClash)
        *pClash = lClash;
    return lName.GetCurrentName();
}
} // namespace

// The first "a" is kept and the repeats become "a1" and "a2". "A" is no clash, since this strategy
// tells upper from lower case.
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
    // The copy takes over the count reached so far, then the two go on separately: both give "a3"
    // for their next "a".
    EXPECT_EQ(Renamed(lCopy, "a"), "a3");
    EXPECT_EQ(Renamed(lStrategy, "a"), "a3");
    // Unlike the copy, a clone starts with an empty record, so its first "a" is no clash. The
    // caller owns the clone.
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
    // Names are compared after conversion. "my node" becomes "my_node", so a later literal
    // "my_node" counts as a repeat of it and gets the next number, 2.
    EXPECT_EQ(Renamed(lTo, "my node", &lClash), "my_node");
    EXPECT_FALSE(lClash);
    EXPECT_EQ(Renamed(lTo, "my node", &lClash), "my_node_ncl1_1");
    EXPECT_TRUE(lClash);
    EXPECT_EQ(Renamed(lTo, "my_node"), "my_node_ncl1_2");
    // Only the case differs: position 0 was upper case in the recorded name.
    EXPECT_EQ(Renamed(lTo, "Box"), "Box");
    // A name that differs only in case takes the recorded spelling plus a mark. "ul" stands for
    // upper to lower, and the number has one bit for each changed position: position 0 gives 1.
    const std::string lLower = Renamed(lTo, "box", &lClash);
    EXPECT_EQ(lLower, "Box_ncl2_ul1");
    EXPECT_TRUE(lClash);
    // This strategy gives no clone, so callers holding only the interface have to check for null.
    EXPECT_EQ(lTo.Clone(), nullptr);

    // In this direction the flag means that a mark was taken out, not that two names met. No
    // record of the encoding is needed, as the marks carry all that is required.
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

    // There is nothing to assert here: the check is that a renamer without a scene returns
    // normally.
    EkzSceneRenamer lNoScene(nullptr);
    lNoScene.RenameFor(EkzSceneRenamer::eTUVO_TO_EKZ);
    lManager->Destroy();
}

TEST(EkzRenamingStrategyNumber, NumberedNamesAreRecordedAndNeverGivenTwice)
{
    // The names go to one strategy in order, and mGiven has to hold one result for each of them.
    struct Case
    {
        std::vector<const char*> mNames;
        std::vector<const char*> mGiven;
    };
    // In the first case the second "Cube" is given "Cube1". The "Cube1" that then arrives is a
    // repeat of a given name and becomes "Cube11", and the last "Cube" goes on with number 2.
    const Case kCases[] = {
        {{"Cube", "Cube", "Cube1", "Cube"}, {"Cube", "Cube1", "Cube11", "Cube2"}},
        // "Cube1" was met as itself before the second "Cube": the number 1 is passed over.
        {{"Cube", "Cube1", "Cube"}, {"Cube", "Cube1", "Cube2"}},
    };
    for (const Case& lCase : kCases)
    {
        EkzRenamingStrategyNumber lStrategy;
        for (size_t i = 0; i < lCase.mNames.size(); ++i)
            EXPECT_EQ(Renamed(lStrategy, lCase.mNames[i]), lCase.mGiven[i]) << i;
    }
}

TEST(EkzRenamingStrategy, DuplicateNumbersPassOverNamesGivenAlready)
{
    EkzRenamingStrategy lTo(EkzRenamingStrategy::eToEKZ);
    EXPECT_EQ(Renamed(lTo, "Cube"), "Cube");
    EXPECT_EQ(Renamed(lTo, "Cube"), "Cube_ncl1_1");
    // A name the strategy gave out counts as met. When it arrives as input it is a duplicate with
    // its own count, so it gets a second mark numbered from 1.
    EXPECT_EQ(Renamed(lTo, "Cube_ncl1_1"), "Cube_ncl1_1_ncl1_1");

    EkzRenamingStrategy lOther(EkzRenamingStrategy::eToEKZ);
    EXPECT_EQ(Renamed(lOther, "Cube"), "Cube");
    EXPECT_EQ(Renamed(lOther, "Cube_ncl1_1"), "Cube_ncl1_1");
    // Here "Cube_ncl1_1" came in as a name of its own first, so number 1 is taken and the repeat
    // gets 2.
    EXPECT_EQ(Renamed(lOther, "Cube"), "Cube_ncl1_2");
}


TEST(EkzRenamingStrategy, UnparentedNameSpaceClashesAreMarkedBelowTheNode)
{
    // Each row holds a name, its namespace and the index of its parent row, with -1 for a node
    // without one. Only the last row sits below another, and only its first component is marked.
    NameTree lTree({{"a:M", "a", -1}, {"a:b:N", "a:b", -1}, {"a:b:C", "a:b", 1}});
    EkzRenamingStrategy lStrategy(EkzRenamingStrategy::eToEKZ);
    EXPECT_TRUE(lStrategy.RenameUnparentNameSpace(lTree.mScene->GetRootNode(), true));
    EXPECT_STREQ(lTree.mNodes[0]->GetName(), "a:M");
    EXPECT_STREQ(lTree.mNodes[1]->GetName(), "a:b:N");
    EXPECT_STREQ(lTree.mNodes[2]->GetName(), "a_NSclash1:b:C");
    EXPECT_STREQ(lTree.mNodes[2]->GetNameSpaceOnly().Buffer(), "a_NSclash1:b");

    NameTree lSiblings({{"x:A", "x", -1}, {"x:B", "x", -1}});
    // Nodes side by side may share a namespace: that is no clash, and the result is false when
    // nothing was renamed.
    EXPECT_FALSE(lStrategy.RenameUnparentNameSpace(lSiblings.mScene->GetRootNode(), true));
    EXPECT_STREQ(lSiblings.mNodes[1]->GetName(), "x:B");
}

TEST(EkzRenamingStrategy, NameSpaceChangesReplaceWholeComponentsOnly)
{
    NameTree lTree({{"ba:a:Cube", "ba:a", -1}, {"ba:Leaf", "ba", 0}, {"a:a", "a", 0}});
    EkzRenamingStrategy lStrategy(EkzRenamingStrategy::eToEKZ);
    // The change starts at the given node and goes on to those below it. The stored namespace has
    // to follow the name, which is why both are checked.
    EXPECT_TRUE(lStrategy.PropagateNameSpaceChange(lTree.mNodes[0], "a", "z"));
    EXPECT_STREQ(lTree.mNodes[0]->GetName(), "ba:z:Cube");
    EXPECT_STREQ(lTree.mNodes[0]->GetNameSpaceOnly().Buffer(), "ba:z");
    // "a" inside "ba" is not a component, and a name's own last part is not one either.
    EXPECT_STREQ(lTree.mNodes[1]->GetName(), "ba:Leaf");
    EXPECT_STREQ(lTree.mNodes[2]->GetName(), "z:a");
}

TEST(EkzRenamingStrategy, ImportNameSpaceClashMarksAreRemoved)
{
    struct Case
    {
        const char* mOutSymbol;
        const char* mName;
        const char* mChild;
        bool mResult;
        const char* mName2;
        const char* mChild2;
    };
    // A mark is taken out only where the namespace symbol follows its digits, so the symbol set
    // for the case decides what matches. A name may hold several marks:
    // "ns_NSclash2:b_NSclash1:Leaf" loses both.
    const Case kCases[] = {
        {":", "ns_NSclash1:Cube", "ns_NSclash2:b_NSclash1:Leaf", true, "ns:Cube", "ns:b:Leaf"},
        // No symbol after the mark: the node and those below it are left alone.
        {":", "Cube_NSclash1", "ns_NSclash2:Leaf", false, "Cube_NSclash1", "ns_NSclash2:Leaf"},
        {"_", "ns_NSclash1_Cube", "Plain", true, "ns_Cube", "Plain"},
    };
    for (const Case& lCase : kCases)
    {
        NameTree lTree({{lCase.mName, "", -1}, {lCase.mChild, "", 0}});
        EkzRenamingStrategy lStrategy(EkzRenamingStrategy::eToEKZ);
        lStrategy.SetOutNameSpaceSymbol(lCase.mOutSymbol);
        EXPECT_EQ(lStrategy.RemoveImportNameSpaceClash(lTree.mNodes[0]), lCase.mResult) << lCase.mName;
        EXPECT_STREQ(lTree.mNodes[0]->GetName(), lCase.mName2);
        EXPECT_STREQ(lTree.mNodes[1]->GetName(), lCase.mChild2);
    }
    NameTree lTree({{"ns_NSclash1:Cube", "", -1}});
    EkzRenamingStrategy lStrategy(EkzRenamingStrategy::eToEKZ);
    lStrategy.RemoveImportNameSpaceClash(lTree.mNodes[0]);
    // The tree was built with an empty namespace, so "ns" can only come from the pass, which
    // stores it along with the new name.
    EXPECT_STREQ(lTree.mNodes[0]->GetNameSpaceOnly().Buffer(), "ns");
}

TEST(EkzRenamingStrategy, ParentsNameSpaceListHoldsEachComponentOnce)
{
    NameTree lTree({{"a:b:P", "a:b", -1}, {"b:c:Q", "b:c", 0}, {"R", "", 1}});
    EkzRenamingStrategy lStrategy(EkzRenamingStrategy::eToEKZ);
    EkzArray<EkzString*> lList;
    // The walk goes upward and reads each namespace from its last component: "b:c" gives c and b,
    // then "a:b" adds only a, since b is already listed.
    lStrategy.GetParentsNameSpaceList(lTree.mNodes[2], lList);
    std::vector<std::string> lTexts;
    for (int i = 0; i < lList.GetCount(); ++i)
    {
        lTexts.emplace_back(lList[i]->Buffer());
        // The list holds pointers that the caller has to free, after their text has been copied.
        EkzDelete(lList[i]);
    }
    EXPECT_EQ(lTexts, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(EkzRenamingStrategy, NameSpacePassesWalkDeepTreesWithoutRecursion)
{
    // Deep enough that a pass recursing per level would exhaust the stack.
    const int kDepth = 100000;
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lParent = lScene->GetRootNode();
    EkzNode* lTop = nullptr;
    for (int i = 0; i < kDepth; ++i)
    {
        // Only the deepest node has a mark, so the pass returns true only if it gets to the bottom
        // of the chain.
        EkzNode* lNode = EkzNode::Create(lScene, i == kDepth - 1 ? "k_NSclash1:Leaf" : "n");
        lParent->AddChild(lNode);
        lTop = lTop ? lTop : lNode;
        lParent = lNode;
    }
    EkzRenamingStrategy lStrategy(EkzRenamingStrategy::eToEKZ);
    EXPECT_TRUE(lStrategy.RemoveImportNameSpaceClash(lTop));
    EXPECT_STREQ(lParent->GetName(), "k:Leaf");
    // No component is named "q", so the pass finds nothing to change along the chain and returns
    // false.
    EXPECT_FALSE(lStrategy.PropagateNameSpaceChange(lTop, "q", "r"));
    EXPECT_FALSE(lStrategy.RenameUnparentNameSpace(lTop, true));
    lManager->Destroy();
}
