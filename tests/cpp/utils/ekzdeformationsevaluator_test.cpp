/*
 * Checks EkzDeformationsEvaluator on a unit cube whose corners are moved by skin clusters and
 * blend shape targets. A test first adds an animation stack, then deformers, then binds an
 * evaluator with Init and lets it change a copy of the points in place. The helpers use plain
 * translations, so expected positions can be worked out by hand from a corner, a weight and a
 * move. One test goes through the node's bounding box instead, to see both kinds of deformation
 * combined.
 */
#include "ekzsdk/utils/ekzdeformationsevaluator.h"

#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "scene/scenetesthelpers.h"

#include <vector>

namespace
{
class EkzDeformationsEvaluatorTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mNode = Node("box");
        // The bits of the index choose the corner: bit 0 gives x, bit 1 y and bit 2 z. Index 0 is
        // (-0.5, -0.5, -0.5), index 3 is (0.5, 0.5, -0.5) and index 7 is (0.5, 0.5, 0.5).
        std::vector<EkzVector4> lCorners;
        for (int i = 0; i < 8; ++i)
            lCorners.emplace_back((i & 1) - 0.5, ((i >> 1) & 1) - 0.5, ((i >> 2) & 1) - 0.5, 1.0);
        mMesh = MeshOn(mNode, lCorners);
    }

    // Kept out of SetUp because the first test needs a scene without a stack to see Init refuse
    // it.
    void AddStack()
    {
        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "take");
        EkzAnimLayer::Create(lStack, "layer");
        mScene->SetCurrentAnimationStack(lStack);
    }

    // A cluster on a bone moved by pMove, weighting the points.
    void AddCluster(EkzSkin* pSkin, const EkzDouble3& pMove, const std::vector<std::pair<int, double>>& pWeights,
                    EkzCluster::ELinkMode pMode = EkzCluster::eNormalize)
    {
        // The bone stands at pMove and no bind matrices are set on the cluster, so a point with
        // full weight is carried along by the whole of pMove.
        EkzNode* lBone = Node("bone");
        lBone->LclTranslation.Set(pMove);
        EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
        lCluster->SetLink(lBone);
        lCluster->SetLinkMode(pMode);
        for (const auto& lWeight : pWeights)
            lCluster->AddControlPointIndex(lWeight.first, lWeight.second);
        pSkin->AddCluster(lCluster);
    }

    EkzSkin* AddSkin()
    {
        EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
        mMesh->AddDeformer(lSkin);
        return lSkin;
    }

    EkzBlendShapeChannel* AddTarget(const EkzVector4& pOffset, int pCount = 8)
    {
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "bs");
        mMesh->AddDeformer(lBlend);
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "ch");
        lBlend->AddBlendShapeChannel(lChannel);
        EkzShape* lTarget = EkzShape::Create(mScene, "target");
        // The target stores absolute positions, that is the mesh's corners plus the offset. With a
        // pCount above 8 the corners repeat through the modulo.
        lTarget->InitControlPoints(pCount);
        for (int i = 0; i < pCount; ++i)
            lTarget->SetControlPointAt(mMesh->GetControlPointAt(i % 8) + pOffset, i);
        // The indices name the first blend shape and its first channel, so the returned channel
        // carries the target only when this is the mesh's first blend shape.
        mMesh->AddShape(0, 0, lTarget);
        return lChannel;
    }

    // Returns a copy, so the evaluator can overwrite it while the mesh keeps its rest positions
    // for comparison.
    std::vector<EkzVector4> Points() const
    {
        return std::vector<EkzVector4>(mMesh->GetControlPoints(), mMesh->GetControlPoints() + 8);
    }

    EkzNode* mNode = nullptr;
    EkzMesh* mMesh = nullptr;
};

std::vector<std::pair<int, double>> All(double pWeight)
{
    std::vector<std::pair<int, double>> lOut;
    for (int i = 0; i < 8; ++i)
        lOut.emplace_back(i, pWeight);
    return lOut;
}
} // namespace

TEST_F(EkzDeformationsEvaluatorTest, BindingNeedsTheNodesMeshAndAStack)
{
    EkzDeformationsEvaluator lEvaluator;
    EXPECT_FALSE(lEvaluator.Init(mNode, mMesh));
    AddStack();
    EXPECT_FALSE(lEvaluator.Init(nullptr, mMesh));
    // A valid mesh is not enough: it has to belong to the node given with it.
    EXPECT_FALSE(lEvaluator.Init(Node("other"), mMesh));
    ASSERT_TRUE(lEvaluator.Init(mNode, mMesh));
    // No skin: the skin pass refuses and leaves the points.
    std::vector<EkzVector4> lPoints = Points();
    EXPECT_FALSE(lEvaluator.ComputeSkinDeformation(lPoints.data(), EkzTime(0)));
    // Corner 3 has bit 0 set, so its untouched x is 0.5.
    EXPECT_EQ(lPoints[3][0], 0.5);
    // A second binding replaces the first.
    ASSERT_TRUE(lEvaluator.Init(mNode, mMesh));
    // A mesh resized since the binding is refused.
    mMesh->SetControlPointAt(EkzVector4(9, 9, 9), 8);
    // Writing index 8 grew the mesh to nine points, and the buffer matches the new size. The
    // refusal therefore comes from the change since Init.
    std::vector<EkzVector4> lMore(9);
    EXPECT_FALSE(lEvaluator.ComputeShapeDeformation(lMore.data(), EkzTime(0)));
}

TEST_F(EkzDeformationsEvaluatorTest, LinearModesBlendTheClusters)
{
    AddStack();
    struct Case
    {
        EkzCluster::ELinkMode mMode;
        double mWeight;
        EkzVector4 mExpected; // for the corner (0.5, 0.5, 0.5)
    };
    // At weight 0.5 the corner moves by half of (2, 0, 0) and half of (0, 4, 0), giving (1.5, 2.5,
    // 0.5). With eTotalOne the weights 0.3 and 0.3 are not divided: x gains 0.6 and y 1.2, and the
    // missing 0.4 leaves the point at rest.
    const Case lCases[] = {
        {EkzCluster::eNormalize, 0.5, EkzVector4(1.5, 2.5, 0.5)},
        {EkzCluster::eNormalize, 0.25, EkzVector4(1.5, 2.5, 0.5)},  // 0.5 in all, divided out
        {EkzCluster::eTotalOne, 0.3, EkzVector4(0.5 + 0.6, 0.5 + 1.2, 0.5)},
        {EkzCluster::eAdditive, 0.5, EkzVector4(1.5, 2.5, 0.5)},
    };
    for (const Case& lCase : lCases)
    {
        // Removes the skin of the previous case, whose clusters would otherwise add their moves.
        // The loop relies on Destroy also detaching the skin from the mesh.
        while (EkzDeformer* lOld = mMesh->GetDeformer(0, EkzDeformer::eSkin))
            lOld->Destroy();
        EkzSkin* lSkin = AddSkin();
        AddCluster(lSkin, EkzDouble3(2, 0, 0), All(lCase.mWeight), lCase.mMode);
        // Index 40 is past the points and ignored; point 0 has no second influence.
        std::vector<std::pair<int, double>> lSecond = All(lCase.mWeight);
        // Corner 7, the one compared below, keeps both influences, so this zero does not enter the
        // expected values.
        lSecond[0].second = 0.0;
        lSecond.emplace_back(40, 1.0);
        AddCluster(lSkin, EkzDouble3(0, 4, 0), lSecond, lCase.mMode);
        EkzDeformationsEvaluator lEvaluator;
        ASSERT_TRUE(lEvaluator.Init(mNode, mMesh));
        std::vector<EkzVector4> lPoints = Points();
        ASSERT_TRUE(lEvaluator.ComputeSkinDeformation(lPoints.data(), EkzTime(0)));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(lPoints[7][k], lCase.mExpected[k], 1e-12) << lCase.mMode << " " << lCase.mWeight;
    }
}

TEST_F(EkzDeformationsEvaluatorTest, ChannelWeightsChooseTheTarget)
{
    AddStack();
    EkzBlendShapeChannel* lChannel = AddTarget(EkzVector4(0, 0, 2, 0));
    struct Case
    {
        double mPercent;
        double mZ;
    };
    // The target lies 2 higher, so 50 percent lifts z from 0.5 to 1.5 and 100 percent to 2.5. At
    // 120 the weight is beyond the target's full value and the point stays at 0.5 instead of being
    // extrapolated to 2.9.
    const Case lCases[] = {{50, 1.5}, {100, 2.5}, {0, 0.5}, {120, 0.5}};
    for (const Case& lCase : lCases)
    {
        // Without animation the channel's own percentage holds.
        lChannel->DeformPercent.Set(lCase.mPercent);
        EkzDeformationsEvaluator lEvaluator;
        ASSERT_TRUE(lEvaluator.Init(mNode, mMesh));
        std::vector<EkzVector4> lPoints = Points();
        ASSERT_TRUE(lEvaluator.ComputeShapeDeformation(lPoints.data(), EkzTime(0)));
        EXPECT_DOUBLE_EQ(lPoints[7][2], lCase.mZ) << lCase.mPercent;
    }
}

TEST_F(EkzDeformationsEvaluatorTest, TheNodeBoxIsTheDeformedPoints)
{
    AddStack();
    EkzSkin* lSkin = AddSkin();
    AddCluster(lSkin, EkzDouble3(2, 0, 0), All(0.5));
    AddCluster(lSkin, EkzDouble3(0, 4, 0), All(0.5));
    // Half of the target's offset lifts z by 1, while the two clusters add 1 to x and 2 to y.
    AddTarget(EkzVector4(0, 0, 2, 0))->DeformPercent.Set(50.0);
    EkzVector4 lMin;
    EkzVector4 lMax;
    EkzVector4 lCenter;
    ASSERT_TRUE(mNode->EvaluateGlobalBoundingBoxMinMaxCenter(lMin, lMax, lCenter, EkzTime(0)));
    // Corner 0 goes from (-0.5, -0.5, -0.5) to (0.5, 1.5, 0.5), and corner 7 from (0.5, 0.5, 0.5)
    // to (1.5, 2.5, 1.5). As these moves are all translations, the cube keeps its size.
    const double lExpectedMin[3] = {0.5, 1.5, 0.5};
    const double lExpectedMax[3] = {1.5, 2.5, 1.5};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(lMin[k], lExpectedMin[k], 1e-12);
        EXPECT_NEAR(lMax[k], lExpectedMax[k], 1e-12);
    }
}

TEST_F(EkzDeformationsEvaluatorTest, BlendedSkinningStartsFromTheGivenPoints)
{
    AddStack();
    EkzSkin* lSkin = AddSkin();
    lSkin->SetSkinningType(EkzSkin::eBlend);
    AddCluster(lSkin, EkzDouble3(2, 0, 0), All(1.0));
    // The skin's own weights mix the two methods per point: 0 for points 0 to 3 and 1 for points 4
    // to 7. The check of points 0 and 7 thus covers both ends.
    for (int i = 0; i < 8; ++i)
        lSkin->AddControlPointIndex(i, i < 4 ? 0.0 : 1.0);
    EkzDeformationsEvaluator lEvaluator;
    ASSERT_TRUE(lEvaluator.Init(mNode, mMesh));
    std::vector<EkzVector4> lPoints = Points();
    // Shifts the input away from the mesh, so a method that read the mesh's own points would miss
    // z by 10. Corner 7 should end at x 2.5 and z 10.5.
    for (EkzVector4& lPoint : lPoints)
        lPoint[2] += 10.0;
    ASSERT_TRUE(lEvaluator.ComputeSkinDeformation(lPoints.data(), EkzTime(0)));
    // Linear and dual-quaternion agree on a translation; both keep the shifted z.
    for (int i : {0, 7})
    {
        EXPECT_NEAR(lPoints[i][0], mMesh->GetControlPointAt(i)[0] + 2, 1e-9);
        EXPECT_NEAR(lPoints[i][2], mMesh->GetControlPointAt(i)[2] + 10, 1e-9);
    }
}
