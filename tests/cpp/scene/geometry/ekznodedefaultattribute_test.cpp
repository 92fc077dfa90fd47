#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

namespace
{
// The default attribute index names one of the attributes the node counts, by the runtime
// class of each, or none: an object whose runtime class is no attribute's leaves it unset.
TEST(EkzNodeDefaultAttributeTest, AnObjectCountedAsNoAttributeLeavesTheDefaultIndexUnset)
{
    EkzManager* lManager = EkzManager::Create();
    EkzNode* lNode = EkzNode::Create(lManager, "node");
    EkzNull* lNull = MakeNull(lManager, "null");
    ASSERT_TRUE(lNode && lNull);
    lNull->SetRuntimeClassId(EkzObject::ClassId);
    EkzStatus lStatus;
    EXPECT_TRUE(lNode->AddNodeAttribute(lNull, &lStatus));
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 0);
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), -1);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);

    // An attribute counted as one afterwards becomes the default.
    EkzNull* lCounted = MakeNull(lManager, "counted");
    EXPECT_TRUE(lNode->AddNodeAttribute(lCounted, &lStatus));
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 1);
    EXPECT_EQ(lNode->GetDefaultNodeAttributeIndex(), 0);
    EXPECT_EQ(lNode->GetNodeAttribute(), lCounted);
    lManager->Destroy();
}
} // namespace
