#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

// What a node's construction reads from its class defaults, for nodes made one after another
// while those defaults change in between.
namespace
{
class EkzNodeConstructionReadsTest : public NodeTestBase
{
};

TEST_F(EkzNodeConstructionReadsTest, NewNodesTakeTheScalingMaximumTheClassHasNow)
{
    // The first node keeps the class page alive across the changes.
    EkzNode* lFirst = EkzNode::Create(mManager, "first");
    ASSERT_NE(lFirst, nullptr);
    EkzProperty lClassMax = lFirst->GetClassRootProperty().Find("ScalingMax");
    ASSERT_TRUE(lClassMax.IsValid());

    const EkzDouble3 kMaxima[] = {EkzDouble3(1.0, 1.0, 1.0), EkzDouble3(2.0, 3.0, 4.0), EkzDouble3(0.0, 0.0, 0.0),
                                  EkzDouble3(2.0, 3.0, 4.0), EkzDouble3(1.0, 1.0, 1.0)};
    for (const EkzDouble3& lMax : kMaxima)
    {
        ASSERT_TRUE(lClassMax.Set(&lMax, eEkzDouble3));
        // Two in a row: the second is made after one that read the same defaults.
        for (int i = 0; i < 2; ++i)
        {
            const EkzNode* lNode = EkzNode::Create(mManager, "node");
            ASSERT_NE(lNode, nullptr);
            EXPECT_EQ(V3(lNode->GetScalingLimits().GetMax()), V3(lMax)) << i;
            EXPECT_EQ(V3(lNode->ScalingMax.Get()), V3(lMax)) << i;
        }
    }
}
} // namespace
