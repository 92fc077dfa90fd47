/*
 * Checks the two base classes, EkzDeformer and EkzSubDeformer, as objects of their own and not
 * through a derived kind. The tests cover the state they start in, what a copy leaves out, and
 * creation through a manager or inside another object. Both classes are put through the same
 * checks, since they behave alike without sharing a type enumeration.
 */
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

#include "scene/geometry/nodetesthelpers.h"

using EkzDeformerTest = NodeTestBase;

TEST_F(EkzDeformerTest, NewBasesAreOfNoKnownKindAndCarryNoTypeFlags)
{
    EkzDeformer* lDeformer = EkzDeformer::Create(mManager, "d");
    EkzSubDeformer* lSub = EkzSubDeformer::Create(mManager, "s");
    ASSERT_NE(lDeformer, nullptr);
    ASSERT_NE(lSub, nullptr);
    EXPECT_EQ(lDeformer->GetDeformerType(), EkzDeformer::eUnknown);
    EXPECT_EQ(lSub->GetSubDeformerType(), EkzSubDeformer::eUnknown);
    EXPECT_EQ(lDeformer->GetTypeFlags().GetCount(), 0);
    EXPECT_EQ(lSub->GetTypeFlags().GetCount(), 0);
    EXPECT_FALSE(lDeformer->GetMultiLayer());
    EXPECT_FALSE(lSub->GetMultiLayer());
    // The type name is empty, yet the name prefix below is still "Deformer::", so the prefix does
    // not depend on the type name or on the flags.
    EXPECT_STREQ(lDeformer->GetTypeName(), "");
    EXPECT_STREQ(lDeformer->GetNameWithNameSpacePrefix().Buffer(), "Deformer::d");
    EXPECT_STREQ(lSub->GetNameWithNameSpacePrefix().Buffer(), "SubDeformer::s");
}

TEST_F(EkzDeformerTest, MultiLayerFlagIsStoredButNotCopied)
{
    EkzDeformer* lSource = EkzDeformer::Create(mManager, "a");
    EkzDeformer* lTarget = EkzDeformer::Create(mManager, "b");
    lSource->SetMultiLayer(true);
    EXPECT_TRUE(lSource->GetMultiLayer());
    lTarget->Copy(*lSource);
    EXPECT_FALSE(lTarget->GetMultiLayer());
    // The reverse case: the target has the flag and the source does not. Together with the first
    // copy this shows that Copy leaves the flag untouched and does not merely clear it.
    lTarget->SetMultiLayer(true);
    lSource->SetMultiLayer(false);
    lTarget->Copy(*lSource);
    EXPECT_TRUE(lTarget->GetMultiLayer());

    EkzSubDeformer* lSubSource = EkzSubDeformer::Create(mManager, "c");
    EkzSubDeformer* lSubTarget = EkzSubDeformer::Create(mManager, "e");
    lSubSource->SetMultiLayer(true);
    lSubTarget->Copy(*lSubSource);
    EXPECT_TRUE(lSubSource->GetMultiLayer());
    EXPECT_FALSE(lSubTarget->GetMultiLayer());
}

TEST_F(EkzDeformerTest, ContainerCreationNeedsAContainer)
{
    // The casts select the overload, as nullptr alone would fit both. A null container and a null
    // manager each give null.
    EXPECT_EQ(EkzDeformer::Create(static_cast<EkzObject*>(nullptr), "d"), nullptr);
    EXPECT_EQ(EkzSubDeformer::Create(static_cast<EkzObject*>(nullptr), "s"), nullptr);
    EXPECT_EQ(EkzDeformer::Create(static_cast<EkzManager*>(nullptr), "d"), nullptr);
    EXPECT_EQ(EkzSubDeformer::Create(static_cast<EkzManager*>(nullptr), "s"), nullptr);

    EkzNode* lNode = Node("n");
    EkzDeformer* lDeformer = EkzDeformer::Create(lNode, "d");
    ASSERT_NE(lDeformer, nullptr);
    // No manager is passed when creating inside a node; the new deformer has the same one as the
    // rest of the test.
    EXPECT_EQ(lDeformer->GetEkzManager(), mManager);
    // A deformer can itself be the container of a sub-deformer.
    EkzSubDeformer* lSub = EkzSubDeformer::Create(lDeformer, "s");
    ASSERT_NE(lSub, nullptr);
    EXPECT_TRUE(lSub->Is<EkzSubDeformer>());
}
