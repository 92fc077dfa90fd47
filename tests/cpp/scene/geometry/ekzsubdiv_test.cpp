/*
 * Checks how an EkzSubDiv keeps one mesh per level and answers for the base, the finest, the
 * current and a numbered level. The tests share a fixture that makes one ladder and four meshes,
 * and they size the ladder with InitSubdivLevel before storing into it. The level count decides
 * which slot is the finest, so resizing after storing changes the answers.
 */
#include "ekzsdk/scene/geometry/ekzsubdiv.h"

#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzproceduralgeometry.h"

#include "scene/geometry/nodetesthelpers.h"

namespace
{
class EkzSubDivTest : public NodeTestBase
{
protected:
    void SetUp() override
    {
        NodeTestBase::SetUp();
        mSubDiv = EkzSubDiv::Create(mManager, "subdiv");
        for (int i = 0; i < 4; ++i)
            mMeshes[i] = EkzMesh::Create(mManager, "mesh");
    }
    EkzSubDiv* mSubDiv = nullptr;
    EkzMesh* mMeshes[4] = {};
};
} // namespace

TEST_F(EkzSubDivTest, ANewLadderIsEmpty)
{
    EXPECT_EQ(mSubDiv->GetAttributeType(), EkzNodeAttribute::eSubDiv);
    EXPECT_EQ(mSubDiv->GetLevelCount(), 0);
    EXPECT_EQ(mSubDiv->GetCurrentLevel(), -1);
    EXPECT_EQ(mSubDiv->GetSubdivScheme(), 0);
    EXPECT_EQ(mSubDiv->GetTessPattern(), 3);
    EXPECT_EQ(mSubDiv->GetDisplaySmoothness(), 3);
    EXPECT_EQ(mSubDiv->GetBaseMesh(), nullptr);
    EXPECT_EQ(mSubDiv->GetFinestMesh(), nullptr);
    EXPECT_EQ(mSubDiv->GetCurrentMesh(), nullptr);
    EXPECT_EQ(EkzProceduralGeometry::Create(mManager, "proc")->GetAttributeType(), EkzNodeAttribute::eUnknown);
}

TEST_F(EkzSubDivTest, LevelsHoldTheirMeshes)
{
    EkzMesh* const lA = mMeshes[0];
    EkzMesh* const lB = mMeshes[1];
    EkzMesh* const lC = mMeshes[2];
    mSubDiv->InitSubdivLevel(3, EkzSubDiv::eCatmullClark, EkzSubDiv::ePower2);
    mSubDiv->SetBaseMesh(lA);
    mSubDiv->SetFinestMesh(lC);
    mSubDiv->SetSubdivLevelMesh(1, lB);
    EXPECT_EQ(mSubDiv->GetMesh(1), lB);
    // GetMesh(0) is expected to give null even while GetBaseMesh gives lA, so the base is read
    // through GetBaseMesh.
    EXPECT_EQ(mSubDiv->GetMesh(0), nullptr);
    EXPECT_EQ(mSubDiv->GetBaseMesh(), lA);
    EXPECT_EQ(mSubDiv->GetFinestMesh(), lC);
    // The current mesh is the finest one, lC, although the current level is 1.
    EXPECT_EQ(mSubDiv->GetCurrentMesh(), lC);
    EXPECT_EQ(mSubDiv->GetCurrentLevel(), 1);

    // With three levels the last index is 2, so 3 changes nothing. Index -1 leaves lB in place
    // too, but it does set the current level to -1.
    mSubDiv->SetSubdivLevelMesh(3, mMeshes[3]);
    EXPECT_EQ(mSubDiv->GetCurrentLevel(), 1);
    EXPECT_EQ(mSubDiv->GetMesh(3), nullptr);
    mSubDiv->SetSubdivLevelMesh(-1, mMeshes[3]);
    EXPECT_EQ(mSubDiv->GetCurrentLevel(), -1);
    EXPECT_EQ(mSubDiv->GetMesh(1), lB);

    mSubDiv->InitSubdivLevel(5, EkzSubDiv::eLoop, EkzSubDiv::eInteger);
    EXPECT_EQ(mSubDiv->GetLevelCount(), 5);
    // Growing from 3 to 5 levels keeps lC at index 2, which is no longer the last. Nothing is
    // stored at the new end, so the finest mesh is null and the current mesh falls back to the
    // base.
    EXPECT_EQ(mSubDiv->GetMesh(2), lC);
    EXPECT_EQ(mSubDiv->GetFinestMesh(), nullptr);
    EXPECT_EQ(mSubDiv->GetCurrentMesh(), lA);
    EXPECT_EQ(mSubDiv->GetSubdivScheme(), EkzSubDiv::eLoop);
}

TEST_F(EkzSubDivTest, ADestroyedMeshReadsNullAndAnEmptyLadderStoresLevelZero)
{
    mSubDiv->InitSubdivLevel(2);
    mSubDiv->SetBaseMesh(mMeshes[0]);
    mSubDiv->SetFinestMesh(mMeshes[1]);
    mMeshes[1]->Destroy();
    EXPECT_EQ(mSubDiv->GetFinestMesh(), nullptr);
    EXPECT_EQ(mSubDiv->GetMesh(1), nullptr);
    EXPECT_EQ(mSubDiv->GetCurrentMesh(), mMeshes[0]);

    // Zero levels drop the stored meshes. With no last index to use, SetFinestMesh fills level 0,
    // so base and finest are then the same mesh.
    mSubDiv->InitSubdivLevel(0);
    EXPECT_EQ(mSubDiv->GetLevelCount(), 0);
    EXPECT_EQ(mSubDiv->GetBaseMesh(), nullptr);
    mSubDiv->SetFinestMesh(mMeshes[2]);
    EXPECT_EQ(mSubDiv->GetBaseMesh(), mMeshes[2]);
    EXPECT_EQ(mSubDiv->GetFinestMesh(), mMeshes[2]);
    mSubDiv->InitSubdivLevel(-3);
    mSubDiv->SetBaseMesh(mMeshes[3]);
    EXPECT_EQ(mSubDiv->GetCurrentMesh(), mMeshes[3]);
    // The ladder leaves its meshes alive.
    mSubDiv->Destroy();
    EXPECT_STREQ(mMeshes[3]->GetName(), "mesh");
}
