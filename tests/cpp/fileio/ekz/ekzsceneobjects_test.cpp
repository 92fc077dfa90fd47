#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <gtest/gtest.h>

namespace
{
class EkzSceneObjectsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        for (int i = 0; i < 4; ++i)
        {
            EkzNode* lNode = EkzNode::Create(mScene, "node");
            lNode->SetNodeAttribute(EkzNull::Create(mScene, "null"));
            mScene->GetRootNode()->AddChild(lNode);
        }
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
};
} // namespace

// The answer follows the sources as they change: a class added, removed and added again, a
// derived class standing for its bases, and what the class-filtered fetch finds agreeing.
TEST_F(EkzSceneObjectsTest, SourceClassesFollowTheSourcesAsTheyChange)
{
    EXPECT_TRUE(MayHoldSourcesOfClass(*mScene, EkzNode::ClassId));
    EXPECT_TRUE(MayHoldSourcesOfClass(*mScene, EkzNodeAttribute::ClassId));
    EXPECT_FALSE(MayHoldSourcesOfClass(*mScene, EkzGeometry::ClassId));
    EXPECT_TRUE(SourcesOfClass<EkzMesh>(*mScene).empty());

    // Asked again with nothing changed, and then once a mesh is in.
    EXPECT_FALSE(MayHoldSourcesOfClass(*mScene, EkzMesh::ClassId));
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    for (const EkzClassId& lClass : {EkzMesh::ClassId, EkzGeometry::ClassId, EkzNodeAttribute::ClassId})
        EXPECT_TRUE(MayHoldSourcesOfClass(*mScene, lClass));
    EXPECT_FALSE(MayHoldSourcesOfClass(*mScene, EkzShape::ClassId));
    ASSERT_EQ(SourcesOfClass<EkzGeometry>(*mScene).size(), 1u);
    EXPECT_EQ(SourcesOfClass<EkzGeometry>(*mScene)[0], lMesh);

    // Gone, then another object of another class in.
    lMesh->Destroy();
    EXPECT_FALSE(MayHoldSourcesOfClass(*mScene, EkzMesh::ClassId));
    EXPECT_TRUE(SourcesOfClass<EkzMesh>(*mScene).empty());
    EXPECT_FALSE(MayHoldSourcesOfClass(*mScene, EkzAnimStack::ClassId));
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "stack");
    EXPECT_TRUE(MayHoldSourcesOfClass(*mScene, EkzAnimStack::ClassId));
    EXPECT_EQ(SourcesOfClass<EkzAnimStack>(*mScene), std::vector<EkzAnimStack*>{lStack});

    // Another object's sources are its own, and asking about it does not stale the scene's.
    EkzNode* lNode = static_cast<EkzNode*>(mScene->GetRootNode()->GetChild(0));
    EXPECT_TRUE(MayHoldSourcesOfClass(*lNode, EkzNull::ClassId));
    EXPECT_FALSE(MayHoldSourcesOfClass(*lNode, EkzCamera::ClassId));
    EXPECT_TRUE(MayHoldSourcesOfClass(*mScene, EkzAnimStack::ClassId));
}
