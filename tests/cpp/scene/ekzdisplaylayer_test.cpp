/*
 * Checks the defaults of a new display layer and the rule that an object belongs to one such layer
 * at a time. Layers are made in the scene or straight from the manager, and membership goes
 * through AddMember, IsMember and RemoveMember.
 */
#include "ekzsdk/scene/ekzdisplaylayer.h"

#include "scene/scenetesthelpers.h"

#include <gtest/gtest.h>

namespace
{
using EkzDisplayLayerTest = SceneTest;

TEST_F(EkzDisplayLayerTest, ANewLayerShowsItsMembersInTheDefaultColour)
{
    EkzDisplayLayer* lLayer = EkzDisplayLayer::Create(mScene, "layer");
    ASSERT_NE(lLayer, nullptr);
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lLayer));
    EXPECT_EQ(V3(lLayer->Color.Get()), (std::array<double, 3>{0.8, 0.8, 0.8}));
    EXPECT_EQ(V3(EkzDisplayLayer::sColorDefault), (std::array<double, 3>{0.8, 0.8, 0.8}));
    EXPECT_TRUE(lLayer->Show.Get());
    EXPECT_FALSE(lLayer->Freeze.Get());
    EXPECT_FALSE(lLayer->LODBox.Get());
    // The order matters in this comparison: the names must come out in exactly this sequence.
    EXPECT_EQ(PropertyNames(*lLayer), (std::vector<std::string>{"Color", "Show", "Freeze", "LODBox"}));
    for (const EkzProperty* lProperty : std::vector<const EkzProperty*>{&lLayer->Color, &lLayer->Show,
                                                                       &lLayer->Freeze, &lLayer->LODBox})
        EXPECT_TRUE(lProperty->GetFlag(EkzPropertyFlags::eStatic));

    // A second layer inherits the class defaults.
    lLayer->Show.Set(false);
    // The first layer was just hidden, so a true Show here proves that the change stayed with that
    // instance.
    EkzDisplayLayer* lSecond = EkzDisplayLayer::Create(mManager, "second");
    EXPECT_TRUE(lSecond->Show.Get());
    EXPECT_EQ(EkzDisplayLayer::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
}

TEST_F(EkzDisplayLayerTest, AnObjectIsInOneDisplayLayerAtATime)
{
    EkzDisplayLayer* lFirst = EkzDisplayLayer::Create(mManager, "first");
    EkzDisplayLayer* lSecond = EkzDisplayLayer::Create(mManager, "second");
    EkzNode* lNode = Node("node");
    EXPECT_TRUE(lFirst->AddMember(lNode));
    // The second layer refuses the node instead of taking it over; it has to be removed from the
    // first before it can join.
    EXPECT_FALSE(lSecond->AddMember(lNode));
    EXPECT_TRUE(lFirst->IsMember(lNode));
    EXPECT_FALSE(lSecond->IsMember(lNode));
    EXPECT_TRUE(lFirst->RemoveMember(lNode));
    EXPECT_TRUE(lSecond->AddMember(lNode));
}
} // namespace
