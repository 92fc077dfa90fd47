#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class EkzReadIdsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        for (int i = 0; i < 8; ++i)
            mNodes.push_back(EkzNode::Create(mScene, "node"));
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    std::vector<EkzObject*> mNodes;
};
} // namespace

// Ids of every range a file may give: small ones in order, small ones out of order, negative
// ones, and large ones that a table of ids must not be grown for.
TEST_F(EkzReadIdsTest, EveryIdFindsItsFirstObject)
{
    const EkzInt64 kIds[] = {5, 1, 0, -3, 70000, 1LL << 40, 2, 3000000000LL};
    EkzReadIds lIds;
    for (size_t i = 0; i < 8; ++i)
        lIds.AddObjectId(kIds[i], mNodes[i]);
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(kIds[i]);
        EXPECT_TRUE(lIds.HasId(kIds[i]));
        EXPECT_EQ(lIds.GetObjectFromId(kIds[i]), mNodes[i]);
        // An id keeps its first entry.
        lIds.AddObjectId(kIds[i], mNodes[(i + 1) % 8]);
        EXPECT_EQ(lIds.GetObjectFromId(kIds[i]), mNodes[i]);
    }
    for (const EkzInt64 lMissing : {EkzInt64(3), EkzInt64(4), EkzInt64(-1), EkzInt64(69999), EkzInt64(1) << 41})
    {
        EXPECT_FALSE(lIds.HasId(lMissing));
        EXPECT_EQ(lIds.GetObjectFromId(lMissing), nullptr);
    }
    lIds.Clear();
    for (const EkzInt64 lId : kIds)
        EXPECT_FALSE(lIds.HasId(lId));
}

// An id given for no object is known but names nothing; taking an object out drops the id it
// was first entered with, wherever that id is kept.
TEST_F(EkzReadIdsTest, RemovingAnObjectDropsItsFirstId)
{
    EkzReadIds lIds;
    lIds.AddObjectId(4, nullptr);
    EXPECT_TRUE(lIds.HasId(4));
    EXPECT_EQ(lIds.GetObjectFromId(4), nullptr);

    // Entered under a large id first, then under a small one: the large one is its id.
    lIds.AddObjectId(1LL << 40, mNodes[0]);
    lIds.AddObjectId(7, mNodes[0]);
    lIds.AddObjectId(9, mNodes[1]);
    lIds.RemoveObjectId(mNodes[0]);
    EXPECT_FALSE(lIds.HasId(1LL << 40));
    EXPECT_EQ(lIds.GetObjectFromId(7), mNodes[0]);
    lIds.RemoveObjectId(mNodes[1]);
    EXPECT_FALSE(lIds.HasId(9));
    // Objects entered after the first removal are found again.
    lIds.AddObjectId(10, mNodes[2]);
    lIds.AddObjectId(3000000000LL, mNodes[3]);
    lIds.RemoveObjectId(mNodes[2]);
    lIds.RemoveObjectId(mNodes[3]);
    EXPECT_FALSE(lIds.HasId(10));
    EXPECT_FALSE(lIds.HasId(3000000000LL));
    lIds.RemoveObjectId(mNodes[4]);
    EXPECT_TRUE(lIds.HasId(4));
}

// A file whose ids first come large and then fill the range below them reads every one of them.
TEST_F(EkzReadIdsTest, IdsHashedFirstStayFoundAsTheTableGrows)
{
    EkzReadIds lIds;
    const int kCount = 200000;
    lIds.AddObjectId(kCount, mNodes[0]);
    for (int i = 0; i < kCount; ++i)
        lIds.AddObjectId(i, mNodes[1 + i % 7]);
    EXPECT_EQ(lIds.GetObjectFromId(kCount), mNodes[0]);
    for (int i = 0; i < kCount; i += 997)
        EXPECT_EQ(lIds.GetObjectFromId(i), mNodes[1 + i % 7]);
    lIds.RemoveObjectId(mNodes[0]);
    EXPECT_FALSE(lIds.HasId(kCount));
}
