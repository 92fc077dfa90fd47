/*
 * Renames the nodes of small scenes and compares the names that result. A NameTree builds each
 * scene from entries of name, name space and parent index, -1 meaning no parent entry, and reads
 * the names back in entry order after an EkzSceneRenamer has changed them in place. The marks one
 * mode adds are input for the opposite mode, so both directions must agree on their spelling.
 */
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/utils/ekzscenerenamer.h"

#include "utils/nametree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


TEST(EkzSceneRenamer, EachModeRenamesAsItsRowSays)
{
    struct Case
    {
        EkzSceneRenamer::ERenamingMode mMode;
        std::vector<NameTree::Entry> mNodes;
        std::vector<std::string> mExpected;
    };
    // In "left arm-2" eTUVO_TO_EKZ replaces the space and the hyphen but keeps the leading digit
    // of "2arm"; eEKZ_TO_DAE puts an underscore before that digit. The marks of the first row
    // return in the eEKZ_TO_TUVO row, where "Arm_ncl2_ul1" must give the lower-case "arm" again.
    const Case lCases[] = {
        // Case clashes first, then exact duplicates.
        {EkzSceneRenamer::eTUVO_TO_EKZ_KS70,
         {{"Arm", "", -1}, {"arm", "", -1}, {"Arm", "", -1}},
         {"Arm", "Arm_ncl2_ul1", "Arm_ncl1_1"}},
        {EkzSceneRenamer::eTUVO_TO_EKZ, {{"left arm-2", "", -1}, {"2arm", "", -1}}, {"left_arm_2", "2arm"}},
        {EkzSceneRenamer::eEKZ_TO_DAE, {{"2arm", "", -1}, {"ns:Cube", "ns", -1}}, {"_2arm", "ns_Cube"}},
        {EkzSceneRenamer::eZRL_TO_EKZ, {{"rig.Arm", "", -1}}, {"rig:Arm"}},
        {EkzSceneRenamer::eEKZ_TO_ZRL, {{"rig:Arm", "rig", -1}}, {"rig.Arm"}},
        {EkzSceneRenamer::eEKZ_TO_TUVO, {{"Arm_ncl1_1", "", -1}, {"Arm_ncl2_ul1", "", -1}}, {"Arm", "arm"}},
        {EkzSceneRenamer::eNone, {{"a b", "", -1}, {"a b", "", -1}}, {"a b", "a b"}},
        {EkzSceneRenamer::eEKZ_TO_EKZ, {{"a b", "", -1}}, {"a b"}},
        {EkzSceneRenamer::eLW_TO_EKZ, {{"a b", "", -1}}, {"a b"}},
        {EkzSceneRenamer::eEKZ_TO_KS, {{"a b", "", -1}}, {"a b"}},
        {static_cast<EkzSceneRenamer::ERenamingMode>(18), {{"a b", "", -1}}, {"a b"}},
    };
    for (const Case& lCase : lCases)
    {
        NameTree lTree(lCase.mNodes);
        EkzSceneRenamer(lTree.mScene).RenameFor(lCase.mMode);
        EXPECT_EQ(lTree.Names(), lCase.mExpected) << "mode " << lCase.mMode;
    }
}

TEST(EkzSceneRenamer, NamesAreUniqueWithinOneClassOnly)
{
    NameTree lTree({{"Blue", "", -1}});
    EkzSurfaceMaterial* lMaterial = EkzSurfaceMaterial::Create(lTree.mScene, "Blue");
    // The same mode marks a second node called "Arm" in the table above, so two unchanged names
    // show that a node and a material do not clash.
    EkzSceneRenamer(lTree.mScene).RenameFor(EkzSceneRenamer::eTUVO_TO_EKZ_KS70);
    EXPECT_STREQ(lTree.mNodes[0]->GetName(), "Blue");
    EXPECT_STREQ(lMaterial->GetName(), "Blue");
}

TEST(EkzSceneRenamer, ClashingNameSpacesAreMarkedAndUnmarked)
{
    NameTree lTree({{"a:M", "a", -1}, {"a:b:N", "a:b", -1}, {"a:b:C", "a:b", 1}});
    EkzSceneRenamer lRenamer(lTree.mScene);
    lRenamer.RenameFor(EkzSceneRenamer::eTUVO_TO_EKZ5);
    EXPECT_EQ(lTree.Names(), (std::vector<std::string>{"a:M", "a:b:N", "a_NSclash1:b:C"}));
    // The node's name space must carry the same mark as the prefix in its name.
    EXPECT_STREQ(lTree.mNodes[2]->GetNameSpaceOnly().Buffer(), "a_NSclash1:b");

    // The pass towards the other application takes the marks out.
    NameTree lMarked({{"ns_NSclash1:Cube", "ns_NSclash1", -1}});
    EkzSceneRenamer(lMarked.mScene).RenameFor(EkzSceneRenamer::eEKZ_TO_TUVO);
    EXPECT_EQ(lMarked.Names(), (std::vector<std::string>{"ns:Cube"}));
}

TEST(EkzSceneRenamer, ADeepChainOfNameSpacesCostsNoStack)
{
    std::vector<NameTree::Entry> lEntries;
    // Node i hangs under node i - 1, and the name space changes at every level.
    for (int i = 0; i < 100000; ++i)
        lEntries.push_back({i % 2 ? "a:b:N" : "a:M", i % 2 ? "a:b" : "a", i - 1});
    NameTree lTree(lEntries);
    EkzSceneRenamer(lTree.mScene).RenameFor(EkzSceneRenamer::eTUVO_TO_EKZ5);
    EkzSceneRenamer(lTree.mScene).RenameFor(EkzSceneRenamer::eEKZ_TO_TUVO);
    // Coming back from both passes is the result here; the names are not compared.
    EXPECT_EQ(lTree.mNodes.size(), 100000u);
}
