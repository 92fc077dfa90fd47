#include "ekzsdk/utils/ekzrootnodeutility.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzaxissystem.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A Y-up centimetre scene with a node Other under the root.
class EkzRootNodeUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mScene->GetGlobalSettings().SetAxisSystem(EkzAxisSystem::TuvoYUp);
        mScene->GetGlobalSettings().SetSystemUnit(EkzSystemUnit::cm);
        mScene->GetRootNode()->AddChild(Node("Other", EkzDouble3(5, 0, 0)));
    }
    void TearDown() override { mManager->Destroy(); }

    EkzNode* Node(const char* pName, const EkzDouble3& pTranslation)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        lNode->LclTranslation.Set(pTranslation);
        return lNode;
    }
    // A conversion root under the scene's root holding A (with a child Tip) and B.
    EkzNode* ConversionRoot(const char* pName, const EkzDouble3& pRotation, const EkzDouble3& pScaling)
    {
        EkzNode* lRoot = Node(pName, EkzDouble3(0, 0, 0));
        lRoot->LclRotation.Set(pRotation);
        lRoot->LclScaling.Set(pScaling);
        mScene->GetRootNode()->AddChild(lRoot);
        EkzNode* lA = Node("A", EkzDouble3(100, 200, 300));
        lA->LclRotation.Set(EkzDouble3(0, 0, 30));
        lA->AddChild(Node("Tip", EkzDouble3(10, 0, 0)));
        lRoot->AddChild(lA);
        lRoot->AddChild(Node("B", EkzDouble3(0, 0, 50)));
        return lRoot;
    }
    std::vector<std::string> RootChildren() const
    {
        std::vector<std::string> lNames;
        EkzNode* lRoot = mScene->GetRootNode();
        for (int i = 0; i < lRoot->GetChildCount(false); ++i)
            lNames.push_back(lRoot->GetChild(i)->GetName());
        return lNames;
    }
    EkzVector4 Where(const char* pName)
    {
        EkzNode* lNode = mScene->GetRootNode()->FindChild(pName, true, false);
        return lNode ? EkzAMatrix(lNode->EvaluateGlobalTransform(EKZSDK_TIME_INFINITE, EkzNode::eSourcePivot, false,
                                                                 true))
                           .GetT()
                     : EkzVector4(-1e300, 0, 0, 0);
    }
    void ExpectNear(const EkzVector4& pA, const EkzVector4& pB, double pTolerance, const char* pWhat)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pA[i], pB[i], pTolerance) << pWhat << " component " << i;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
};
} // namespace

TEST_F(EkzRootNodeUtilityTest, ConversionRootsAreRecognisedByName)
{
    EXPECT_FALSE(EkzRootNodeUtility::IsEkzRootNode(nullptr));
    EXPECT_FALSE(EkzRootNodeUtility::IsEkzRootNode(Node("RootNode", EkzDouble3(0, 0, 0))));
    EXPECT_FALSE(EkzRootNodeUtility::IsEkzRootNode(Node("ekz_root", EkzDouble3(0, 0, 0))));
    EXPECT_TRUE(EkzRootNodeUtility::IsEkzRootNode(Node("SceneEkz_Root", EkzDouble3(0, 0, 0))));
    EXPECT_TRUE(EkzRootNodeUtility::IsEkzRootNode(Node("Ekz_Root1", EkzDouble3(0, 0, 0))));
    EXPECT_FALSE(EkzRootNodeUtility::RemoveAllEkzRoots(nullptr));
    EXPECT_FALSE(EkzRootNodeUtility::InsertEkzRoot(nullptr, EkzAxisSystem::TuvoZUp, EkzSystemUnit::m));
}

TEST_F(EkzRootNodeUtilityTest, ARemovedRootLeavesItsChildrenWhereTheyWere)
{
    struct Case
    {
        const char* mWhat;
        EkzDouble3 mRotation;
        EkzDouble3 mScaling;
    };
    // The Z-up root of a scene read in hundredths of the scene's unit; and roots turned in a way no conversion to this scene's axes turns, which hand
    // their transform to their children as it stands.
    const Case lCases[] = {
        {"Z-up, 0.01", EkzDouble3(-90, 0, 0), EkzDouble3(0.01, 0.01, 0.01)},
        {"Y-up root in a Y-up scene", EkzDouble3(90, 0, 0), EkzDouble3(1, 1, 1)},
        {"no turn, scale 2", EkzDouble3(0, 0, 0), EkzDouble3(2, 2, 2)},
        {"odd turn", EkzDouble3(30, 10, 0), EkzDouble3(0.5, 0.5, 0.5)},
    };
    for (const Case& lCase : lCases)
    {
        EkzNode* lRoot = ConversionRoot("Ekz_Root", lCase.mRotation, lCase.mScaling);
        const EkzVector4 lA = Where("A");
        const EkzVector4 lB = Where("B");
        const EkzVector4 lTip = Where("Tip");
        ASSERT_TRUE(EkzRootNodeUtility::RemoveAllEkzRoots(mScene));
        EXPECT_EQ(RootChildren(), (std::vector<std::string>{"Other", "B", "A"})) << lCase.mWhat;
        EXPECT_EQ(mScene->GetRootNode()->FindChild("Ekz_Root", true, false), nullptr);
        (void)lRoot;
        ExpectNear(Where("A"), lA, 1e-6, lCase.mWhat);
        ExpectNear(Where("B"), lB, 1e-6, lCase.mWhat);
        ExpectNear(Where("Tip"), lTip, 1e-6, lCase.mWhat);
        if (lCase.mRotation[0] == -90)
        {
            // Converted from Z-up and from hundredths of a centimetre.
            const EkzDouble3 lLocal = mScene->GetRootNode()->GetChild(2)->LclTranslation.Get();
            EXPECT_NEAR(lLocal[0], 1.0, 1e-9);
            EXPECT_NEAR(lLocal[1], 3.0, 1e-9);
            EXPECT_NEAR(lLocal[2], -2.0, 1e-9);
        }
        mScene->GetRootNode()->GetChild(2)->Destroy(true);
        mScene->GetRootNode()->GetChild(1)->Destroy(true);
    }
}

TEST_F(EkzRootNodeUtilityTest, ARootWithNoScaleOnXIsReadAsScaleOne)
{
    ConversionRoot("Ekz_Root", EkzDouble3(0, 0, 0), EkzDouble3(0, 1, 1));
    ASSERT_TRUE(EkzRootNodeUtility::RemoveAllEkzRoots(mScene));
    EkzNode* lA = mScene->GetRootNode()->FindChild("A", false, false);
    ASSERT_NE(lA, nullptr);
    EXPECT_NEAR(lA->LclTranslation.Get()[0], 100.0, 1e-9);
    EXPECT_NEAR(lA->LclScaling.Get()[0], 1.0, 1e-9);
}

TEST_F(EkzRootNodeUtilityTest, ANodeSoNamedThatCarriesContentStays)
{
    EkzNode* lRoot = ConversionRoot("MyEkz_Root", EkzDouble3(-90, 0, 0), EkzDouble3(1, 1, 1));
    lRoot->SetNodeAttribute(EkzNull::Create(mScene, "content"));
    EXPECT_TRUE(EkzRootNodeUtility::RemoveAllEkzRoots(mScene));
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"Other", "MyEkz_Root"}));
    EXPECT_EQ(lRoot->GetChildCount(false), 2);
}

TEST_F(EkzRootNodeUtilityTest, InsertingARootGathersEveryChildBelowIt)
{
    EkzNode* lFirst = mScene->GetRootNode()->GetChild(0);
    mScene->GetRootNode()->AddChild(Node("Second", EkzDouble3(0, 1, 0)));

    // The scene's own axes and unit: nothing to carry.
    EXPECT_TRUE(EkzRootNodeUtility::InsertEkzRoot(mScene, EkzAxisSystem::TuvoYUp, EkzSystemUnit::cm));
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"Other", "Second"}));

    ASSERT_TRUE(EkzRootNodeUtility::InsertEkzRoot(mScene, EkzAxisSystem::TuvoZUp, EkzSystemUnit::cm));
    ASSERT_EQ(RootChildren(), (std::vector<std::string>{"Ekz_Root"}));
    EkzNode* lRoot = mScene->GetRootNode()->GetChild(0);
    ASSERT_EQ(lRoot->GetChildCount(false), 2);
    EXPECT_EQ(lRoot->GetChild(0), lFirst);
    EXPECT_STREQ(lRoot->GetChild(1)->GetName(), "Second");
    EXPECT_TRUE(mScene->GetGlobalSettings().GetAxisSystem() == EkzAxisSystem::TuvoZUp);

    // The root read as a Y-up one goes, and its children stay where it put them.
    const EkzVector4 lSecond = Where("Second");
    ASSERT_TRUE(EkzRootNodeUtility::RemoveAllEkzRoots(mScene));
    EXPECT_EQ(RootChildren(), (std::vector<std::string>{"Second", "Other"}));
    ExpectNear(Where("Second"), lSecond, 1e-6, "Second");
}
