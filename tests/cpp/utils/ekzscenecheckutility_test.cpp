#include "ekzsdk/utils/ekzscenecheckutility.h"

#include "utils/scenechecktest.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
class EkzSceneCheckUtilityTest : public SceneCheckTest
{
};
} // namespace

TEST_F(EkzSceneCheckUtilityTest, ExpectedItemsFollowTheMappingAndTheGeometry)
{
    // Two quads sharing an edge: 6 control points, 8 polygon vertices, 2 polygons, 7 edges.
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    lMesh->InitControlPoints(6);
    const int lQuads[2][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}};
    for (const auto& lQuad : lQuads)
    {
        lMesh->BeginPolygon();
        for (int lIndex : lQuad)
            lMesh->AddPolygon(lIndex);
        lMesh->EndPolygon();
    }
    lMesh->BuildMeshEdgeArray();
    EkzGeometry* lCurve = EkzNurbsCurve::Create(mScene, "curve");
    lCurve->InitControlPoints(5);

    typedef EkzLayerElement E;
    struct Case
    {
        E::EMappingMode mMode;
        int mMesh;
        int mCurve;
    };
    for (const Case& lCase :
         {Case{E::eNone, 1, 1}, Case{E::eByControlPoint, 6, 5}, Case{E::eByPolygonVertex, 8, 1},
          Case{E::eByPolygon, 2, 1}, Case{E::eByEdge, lMesh->GetMeshEdgeCount(), 1}, Case{E::eAllSame, 1, 1},
          Case{static_cast<E::EMappingMode>(6), 0, 0}})
    {
        SCOPED_TRACE(lCase.mMode);
        EXPECT_EQ(EkzSceneCheckUtility::ExpectedNbItems(lMesh, lCase.mMode), lCase.mMesh);
        EXPECT_EQ(EkzSceneCheckUtility::ExpectedNbItems(lCurve, lCase.mMode), lCase.mCurve);
        EXPECT_EQ(EkzSceneCheckUtility::ExpectedNbItems(nullptr, lCase.mMode), 0);
    }
    EXPECT_EQ(lMesh->GetMeshEdgeCount(), 7);
}

TEST_F(EkzSceneCheckUtilityTest, ANodeCycleFailsTheCycleCheckOnly)
{
    EkzNode* lC = EkzNode::Create(mScene, "C");
    EkzNode* lD = EkzNode::Create(mScene, "D");
    mScene->GetRootNode()->AddChild(lC);
    lC->AddChild(lD);
    EkzStatus lStatus;
    EkzArray<EkzString*> lDetails;
    EkzSceneCheckUtility lCheck(mScene, &lStatus, &lDetails);
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_TRUE(lStatus);

    // Made by connections, as a file can.
    EkzNode* lA = EkzNode::Create(mScene, "A");
    EkzNode* lB = EkzNode::Create(mScene, "B");
    lB->RootProperty.ConnectSrcObject(lA);
    lA->RootProperty.ConnectSrcObject(lB);
    ASSERT_EQ(lA->GetParent(), lB);
    ASSERT_EQ(lB->GetParent(), lA);
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSceneCheckFail);
    EXPECT_STREQ(lStatus.GetErrorString(), "Cycle(s) detected in the scene graph");
    // The cycle check tells the status only.
    ASSERT_EQ(lDetails.GetCount(), 0);
    // The data checks alone accept it.
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckOtherData, true));
    for (int i = 0; i < lDetails.GetCount(); ++i)
        EkzDelete(lDetails[i]);
}

TEST_F(EkzSceneCheckUtilityTest, ALoopThroughANodesSecondParentFailsTheCycleCheck)
{
    EkzNode* lA = EkzNode::Create(mScene, "A");
    EkzNode* lB = EkzNode::Create(mScene, "B");
    mScene->GetRootNode()->AddChild(lA);
    lA->AddChild(lB);
    EkzStatus lStatus;
    EkzSceneCheckUtility lCheck(mScene, &lStatus);
    // A diamond is no loop: a node under two parents that are not below it.
    EkzNode* lC = EkzNode::Create(mScene, "C");
    lB->AddChild(lC);
    lA->RootProperty.ConnectSrcObject(lC);
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));

    // Every first parent still leads to the root; the second one of A goes round.
    lB->RootProperty.ConnectSrcObject(lA);
    ASSERT_EQ(lA->GetParent(), mScene->GetRootNode());
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSceneCheckFail);
}

TEST_F(EkzSceneCheckUtilityTest, NodesOutsideTheSceneReachedByLinksAreWalkedToo)
{
    // Far more nodes below the root than the scene lists, linked from outside any scene: the
    // walk meets each once and still finds a loop among them.
    const int kOutside = 500;
    EkzNode* lParent = mScene->GetRootNode();
    std::vector<EkzNode*> lChain;
    for (int i = 0; i < kOutside; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mManager, "outside");
        ASSERT_TRUE(lParent->RootProperty.ConnectSrcObject(lNode));
        // Every tenth node also holds a leaf of its own.
        if (i % 10 == 0)
        {
            ASSERT_TRUE(lNode->RootProperty.ConnectSrcObject(EkzNode::Create(mManager, "leaf")));
        }
        lChain.push_back(lNode);
        lParent = lNode;
    }
    EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_TRUE(mStatus);

    ASSERT_TRUE(lChain.back()->RootProperty.ConnectSrcObject(lChain[kOutside / 2]));
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eSceneCheckFail);
    EXPECT_TRUE(Details().empty());
}

TEST_F(EkzSceneCheckUtilityTest, ChainsOfAnyDepthAreWalkedWithoutRecursion)
{
    // Deep enough to overflow a walk that recursed per level.
    const int kDepth = 100000;
    EkzNode* lParent = mScene->GetRootNode();
    EkzNode* lTop = nullptr;
    for (int i = 0; i < kDepth; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mScene, "n");
        lParent->AddChild(lNode);
        lTop = lTop ? lTop : lNode;
        lParent = lNode;
    }
    EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_TRUE(mStatus);

    // The deepest node leads back to the top through a second parent link.
    lParent->RootProperty.ConnectSrcObject(lTop);
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eSceneCheckFail);
    EXPECT_TRUE(Details().empty());
}

TEST_F(EkzSceneCheckUtilityTest, TheCycleCheckAnswersAnewEachTime)
{
    // A level far wider than the walk reads ahead, and two nodes outside the root's reach that
    // share a child: a walk from the second meets that child done by the first, which is no loop.
    const int kWide = 40;
    EkzNode* lRoot = mScene->GetRootNode();
    std::vector<EkzNode*> lLevel;
    for (int i = 0; i < kWide; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mScene, "wide");
        ASSERT_TRUE(lRoot->AddChild(lNode));
        lLevel.push_back(lNode);
    }
    EkzNode* lLeaf = EkzNode::Create(mScene, "leaf");
    ASSERT_TRUE(lLevel[30]->AddChild(lLeaf));
    EkzNode* lFirstOutside = EkzNode::Create(mScene, "outside");
    EkzNode* lSecondOutside = EkzNode::Create(mScene, "outside");
    EkzNode* lShared = EkzNode::Create(mScene, "shared");
    ASSERT_TRUE(lFirstOutside->RootProperty.ConnectSrcObject(lShared));
    ASSERT_TRUE(lSecondOutside->RootProperty.ConnectSrcObject(lShared));
    EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);

    struct Step
    {
        const char* mWhat;
        EkzNode* mParent;
        EkzNode* mChild;
        bool mLink;
        bool mCycles;
    };
    const Step kSteps[] = {
        {"no loop", nullptr, nullptr, false, false},
        {"a leaf far along a wide level above its parent", lLeaf, lLevel[30], true, true},
        {"that link taken away", lLeaf, lLevel[30], false, false},
        {"the shared child above the second outside node", lShared, lSecondOutside, true, true},
        {"that link taken away", lShared, lSecondOutside, false, false},
    };
    for (const Step& lStep : kSteps)
    {
        SCOPED_TRACE(lStep.mWhat);
        if (lStep.mParent)
        {
            ASSERT_TRUE(lStep.mLink ? lStep.mParent->RootProperty.ConnectSrcObject(lStep.mChild)
                                    : lStep.mParent->RootProperty.DisconnectSrcObject(lStep.mChild));
        }
        // A search between two checks walks the same nodes with marks of its own.
        EXPECT_EQ(lRoot->FindChild("leaf"), lLeaf);
        mStatus.Clear();
        EXPECT_EQ(lCheck.HaveCycles(), lStep.mCycles);
        EXPECT_EQ(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false), !lStep.mCycles);
        EXPECT_EQ(mStatus.GetCode(), lStep.mCycles ? EkzStatus::eSceneCheckFail : EkzStatus::eSuccess);
    }
    EXPECT_TRUE(Details().empty());
}

TEST_F(EkzSceneCheckUtilityTest, TheCycleCheckFollowsNodesOutsideTheScene)
{
    // Nodes taken out of the scene but still linked below its nodes: a loop through them counts,
    // whichever of them a walk meets first.
    EkzNode* lInScene = EkzNode::Create(mScene, "in");
    ASSERT_TRUE(mScene->GetRootNode()->AddChild(lInScene));
    EkzNode* lLoose = EkzNode::Create(mScene, "loose");
    EkzNode* lLooseChild = EkzNode::Create(mScene, "loose child");
    ASSERT_TRUE(lInScene->RootProperty.ConnectSrcObject(lLoose));
    ASSERT_TRUE(lLoose->RootProperty.ConnectSrcObject(lLooseChild));
    EkzNode* lUnreached = EkzNode::Create(mScene, "unreached");
    EkzNode* lUnreachedChild = EkzNode::Create(mScene, "unreached child");
    ASSERT_TRUE(lUnreached->RootProperty.ConnectSrcObject(lUnreachedChild));
    for (EkzNode* lNode : {lLoose, lLooseChild, lUnreachedChild})
    {
        ASSERT_TRUE(mScene->RemoveNode(lNode));
        ASSERT_EQ(lNode->GetScene(), nullptr);
    }
    EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
    struct Step
    {
        const char* mWhat;
        EkzNode* mParent;
        EkzNode* mChild;
        bool mLink;
        bool mCycles;
    };
    const Step kSteps[] = {
        {"no loop", nullptr, nullptr, false, false},
        {"below the root, through two nodes out of the scene", lLooseChild, lInScene, true, true},
        {"that link taken away", lLooseChild, lInScene, false, false},
        {"outside the root's reach, through a node out of the scene", lUnreachedChild, lUnreached, true, true},
    };
    for (const Step& lStep : kSteps)
    {
        SCOPED_TRACE(lStep.mWhat);
        if (lStep.mParent)
        {
            ASSERT_TRUE(lStep.mLink ? lStep.mParent->RootProperty.ConnectSrcObject(lStep.mChild)
                                    : lStep.mParent->RootProperty.DisconnectSrcObject(lStep.mChild));
        }
        EXPECT_EQ(lCheck.HaveCycles(), lStep.mCycles);
    }
}

TEST_F(EkzSceneCheckUtilityTest, AWalkGivenNoNodeListFindsLoopsAmongManyNodes)
{
    // Given the root alone, the walk learns where the nodes lie as it meets them: far more of
    // them than it keeps aside before it widens its span.
    std::vector<EkzNode*> lNodes{mScene->GetRootNode()};
    for (int i = 1; i < 20000; ++i)
    {
        lNodes.push_back(EkzNode::Create(mScene, "n"));
        ASSERT_TRUE(lNodes[static_cast<size_t>((i - 1) / 4)]->AddChild(lNodes.back()));
    }
    const EkzArray<EkzObject*> lNone;
    EXPECT_FALSE(EkzNode::HasLoopBelow(lNodes[0], lNone));
    // The last node made leads back to its ancestor on the first level, and then that node to
    // the root; a link to a node of another branch is no loop.
    ASSERT_TRUE(lNodes.back()->RootProperty.ConnectSrcObject(lNodes[1]));
    EXPECT_FALSE(EkzNode::HasLoopBelow(lNodes[0], lNone));
    ASSERT_TRUE(lNodes.back()->RootProperty.DisconnectSrcObject(lNodes[1]));
    ASSERT_TRUE(lNodes.back()->RootProperty.ConnectSrcObject(lNodes[4]));
    EXPECT_TRUE(EkzNode::HasLoopBelow(lNodes[0], lNone));
    ASSERT_TRUE(lNodes.back()->RootProperty.DisconnectSrcObject(lNodes[4]));
    EXPECT_FALSE(EkzNode::HasLoopBelow(lNodes[0], lNone));
    ASSERT_TRUE(lNodes[4]->RootProperty.ConnectSrcObject(lNodes[0]));
    EXPECT_TRUE(EkzNode::HasLoopBelow(lNodes[0], lNone));
}

TEST_F(EkzSceneCheckUtilityTest, TheWalkPassesOverObjectsThatAreNoNodes)
{
    // Nodes the root does not reach, each made between meshes, so that other objects lie among
    // the nodes in memory and in the list the walk is given.
    std::vector<EkzNode*> lNodes;
    EkzArray<EkzObject*> lObjects;
    for (int i = 0; i < 2000; ++i)
    {
        lObjects.Add(EkzMesh::Create(mScene, "m"));
        lNodes.push_back(EkzNode::Create(mScene, "n"));
        lObjects.Add(lNodes.back());
        if (i > 0)
        {
            ASSERT_TRUE(lNodes[static_cast<size_t>((i - 1) / 3)]->AddChild(lNodes.back()));
        }
    }
    lObjects.Add(nullptr);
    // Links back to the top node of that tree and to an ancestor on the way, a link across its
    // branches, and a node the child of its own child.
    const struct
    {
        size_t mFrom;
        size_t mTo;
        bool mLoop;
    } kCases[] = {{1999, 0, true}, {1999, 2, true}, {1999, 1, false}, {16, 5, true}};
    EkzNode* lRoot = mScene->GetRootNode();
    EXPECT_FALSE(EkzNode::HasLoopBelow(lRoot, lObjects));
    EXPECT_FALSE(EkzSceneCheckUtility(mScene, nullptr).HaveCycles());
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mFrom * 10000 + lCase.mTo);
        EkzProperty& lFrom = lNodes[lCase.mFrom]->RootProperty;
        ASSERT_TRUE(lFrom.ConnectSrcObject(lNodes[lCase.mTo]));
        EXPECT_EQ(EkzNode::HasLoopBelow(lRoot, lObjects), lCase.mLoop);
        EXPECT_EQ(EkzSceneCheckUtility(mScene, nullptr).HaveCycles(), lCase.mLoop);
        ASSERT_TRUE(lFrom.DisconnectSrcObject(lNodes[lCase.mTo]));
    }
}

TEST_F(EkzSceneCheckUtilityTest, CycleChecksOfOneSceneRunSideBySide)
{
    // Ten children a node, 11,111 nodes; with the loop the deepest node of the last branch leads
    // back to the first level.
    std::vector<EkzNode*> lNodes{mScene->GetRootNode()};
    for (int i = 1; i < 11111; ++i)
    {
        lNodes.push_back(EkzNode::Create(mScene, "n"));
        ASSERT_TRUE(lNodes[static_cast<size_t>((i - 1) / 10)]->AddChild(lNodes.back()));
    }
    for (const bool lLoop : {false, true})
    {
        SCOPED_TRACE(lLoop ? "a loop" : "no loop");
        if (lLoop)
        {
            ASSERT_TRUE(lNodes.back()->RootProperty.ConnectSrcObject(lNodes[10]));
        }
        // One check first, so that the child lists the walks read are current before the threads.
        ASSERT_EQ(EkzSceneCheckUtility(mScene, nullptr).HaveCycles(), lLoop);
        const int kThreads = 4;
        const int kRounds = 20;
        std::vector<int> lWrong(kThreads, 0);
        std::vector<std::thread> lThreads;
        for (int t = 0; t < kThreads; ++t)
            lThreads.emplace_back(
                [&, t]
                {
                    EkzSceneCheckUtility lCheck(mScene, nullptr);
                    for (int r = 0; r < kRounds; ++r)
                        lWrong[static_cast<size_t>(t)] += lCheck.HaveCycles() != lLoop;
                });
        for (std::thread& lThread : lThreads)
            lThread.join();
        EXPECT_EQ(lWrong, std::vector<int>(kThreads, 0));
    }
}

TEST_F(EkzSceneCheckUtilityTest, TheDataCheckAfterTheCycleCheckSeesTheSceneAsItIsThen)
{
    // The data check that follows a cycle check may take the objects that check listed: only
    // while the scene's list is the same. A bad curve made or destroyed between the two checks
    // must be seen as the scene then stands.
    const auto lBadCurve = [this](const char* pName)
    {
        EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, pName);
        lCurve->SetOrder(4);
        lCurve->InitControlPoints(5, static_cast<EkzNurbsCurve::EType>(3));
        return lCurve;
    };
    const std::vector<std::string> kBad = {"NurbsCurve(bad) Invalid NURBS  type (3)",
                                            "NurbsCurve(bad)  contains unexpected data values"};
    enum EBetween
    {
        eNothing,
        eMade,
        eDestroyed
    };
    struct Case
    {
        const char* mWhat;
        bool mBefore;
        EBetween mBetween;
        bool mFound;
    };
    const Case kCases[] = {
        {"made before the cycle check", true, eNothing, true},
        {"made between the checks", false, eMade, true},
        {"destroyed between the checks", true, eDestroyed, false},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        TearDown();
        SetUp();
        mStatus.Clear();
        EkzNode* lNode = EkzNode::Create(mScene, "node");
        ASSERT_TRUE(mScene->GetRootNode()->AddChild(lNode));
        EkzNurbsCurve* lCurve = lCase.mBefore ? lBadCurve("bad") : nullptr;
        EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
        ASSERT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
        if (lCase.mBetween == eMade)
            lBadCurve("bad");
        else if (lCase.mBetween == eDestroyed)
            lCurve->Destroy();
        EXPECT_EQ(lCheck.Validate(EkzSceneCheckUtility::eCheckOtherData, true), !lCase.mFound);
        EXPECT_EQ(Details(), lCase.mFound ? kBad : std::vector<std::string>{});
        // A second data check lists the scene itself and finds the same.
        EXPECT_EQ(lCheck.Validate(EkzSceneCheckUtility::eCheckOtherData, true), !lCase.mFound);
        EXPECT_EQ(Details(), lCase.mFound ? kBad : std::vector<std::string>{});
    }
}

TEST_F(EkzSceneCheckUtilityTest, EmptyLayersGoToTheDetailsOnly)
{
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take %s");
    EkzAnimLayer* lBase = EkzAnimLayer::Create(mScene, "Base");
    EkzAnimLayer* lEmpty = EkzAnimLayer::Create(mScene, "Empty");
    lStack->AddMember(lBase);
    EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
    // A stack of one layer has no empty layer.
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckAnimationEmptyLayers, false));

    lStack->AddMember(lEmpty);
    lBase->RootProperty.ConnectSrcObject(EkzAnimCurveNode::Create(mScene, "node"));
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckAnimationEmptyLayers, false));
    EXPECT_EQ(Details(), std::vector<std::string>{"Empty AnimLayer 1 on AnimStack(0) [Take %s]"});
    EXPECT_TRUE(mStatus);
}

TEST_F(EkzSceneCheckUtilityTest, CurveKeysAreCheckedUpToTheirFirstProblem)
{
    typedef EkzAnimCurveDef D;
    struct Case
    {
        const char* mCase;
        std::vector<int> mTimes;
        D::EInterpolationType mInterpolation;
        D::ETangentMode mTangent;
        const char* mProblem;
    };
    const D::ETangentMode kNoTangent = static_cast<D::ETangentMode>(0);
    const Case kCases[] = {
        {"ordered", {0, 10, 20}, D::eInterpolationCubic, D::eTangentAuto, nullptr},
        {"equal times pass the order", {0, 0, 10}, D::eInterpolationLinear, D::eTangentAuto, nullptr},
        {"one key", {5}, D::eInterpolationLinear, D::eTangentAuto, nullptr},
        {"unordered", {0, 10, 5}, D::eInterpolationCubic, D::eTangentAuto, "Time value of key is not incremental"},
        {"no interpolation", {0, 10}, static_cast<D::EInterpolationType>(0), D::eTangentAuto,
         "Unknown Interpolation flag"},
        {"cubic without tangent", {0, 10}, D::eInterpolationCubic, kNoTangent, "Unknown TangentMode flag"},
        {"linear without tangent", {0, 10}, D::eInterpolationLinear, kNoTangent, nullptr},
        {"no duration", {7, 7}, D::eInterpolationLinear, D::eTangentAuto, "Duration is zero"},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mCase);
        EkzAnimCurve* lCurve = EkzAnimCurve::Create(mScene, "curve");
        EkzAnimCurve::Create(mScene, "empty");
        lCurve->KeyModifyBegin();
        for (size_t i = 0; i < lCase.mTimes.size(); ++i)
            lCurve->KeyAdd(EkzTime(static_cast<EkzLongLong>(i) * 100));
        for (size_t i = 0; i < lCase.mTimes.size(); ++i)
        {
            lCurve->KeySet(static_cast<int>(i), EkzTime(lCase.mTimes[i]), 1.0f, D::eInterpolationLinear);
            lCurve->KeySetInterpolation(static_cast<int>(i), lCase.mInterpolation);
            lCurve->KeySetTangentMode(static_cast<int>(i), lCase.mTangent);
        }
        lCurve->KeyModifyEnd();
        // The curve checked is the first of the scene; the one without keys is skipped.
        EkzStatus lStatus;
        EkzSceneCheckUtility lCheck(mScene, &lStatus, &mDetails);
        EXPECT_EQ(lCheck.Validate(EkzSceneCheckUtility::eCheckAnimatioCurveData, false), lCase.mProblem == nullptr);
        const std::vector<std::string> lDetails = Details();
        if (lCase.mProblem)
        {
            ASSERT_EQ(lDetails.size(), 1u);
            EXPECT_EQ(lDetails[0], std::string("[Animation Curve (0)]: ") + lCase.mProblem);
            EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSceneCheckFail);
            EXPECT_EQ(lDetails[0], lStatus.GetErrorString());
        }
        else
        {
            EXPECT_TRUE(lDetails.empty());
        }
        while (EkzObject* lObject = mScene->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimCurve::ClassId)))
            lObject->Destroy();
    }
}

TEST_F(EkzSceneCheckUtilityTest, OutOfRangeGlobalSettingsAreEachReported)
{
    EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
    EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckAnimationData, false));
    lSettings.SetTimeMode(static_cast<EkzTime::EMode>(19));
    lSettings.SetTimeProtocol(static_cast<EkzTime::EProtocol>(3));
    lSettings.SetSnapOnFrameMode(static_cast<EkzGlobalSettings::ESnapOnFrameMode>(4));
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckAnimationData, false));
    EXPECT_EQ(Details(), (std::vector<std::string>{"[GlobalSettings]: Invalid TimeMode value(19)",
                                                   "[GlobalSettings]: Invalid TimeProtocol value(3)",
                                                   "[GlobalSettings]: Invalid SnapOnFrameMode value(4)"}));
    EXPECT_STREQ(mStatus.GetErrorString(), "[GlobalSettings]: Invalid SnapOnFrameMode value(4)");
    // A negative value fails too.
    lSettings.SetTimeMode(static_cast<EkzTime::EMode>(-1));
    lSettings.SetTimeProtocol(static_cast<EkzTime::EProtocol>(0));
    lSettings.SetSnapOnFrameMode(EkzGlobalSettings::eNoSnap);
    EXPECT_FALSE(lCheck.Validate(EkzSceneCheckUtility::eCheckAnimationEmptyLayers, false));
    EXPECT_EQ(Details(), std::vector<std::string>{"[GlobalSettings]: Invalid TimeMode value(-1)"});
}

TEST_F(EkzSceneCheckUtilityTest, ANullSceneOrAnEmptyModeChecksNothing)
{
    EkzSceneCheckUtility lNull(nullptr, &mStatus, &mDetails);
    EXPECT_TRUE(lNull.Validate(static_cast<EkzSceneCheckUtility::ECheckMode>(0xFFFFF), true));
    EXPECT_FALSE(lNull.HaveCycles());
    EXPECT_TRUE(mStatus);
    mScene->GetGlobalSettings().SetTimeMode(static_cast<EkzTime::EMode>(40));
    EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
    EXPECT_TRUE(lCheck.Validate(static_cast<EkzSceneCheckUtility::ECheckMode>(0), true));
    EXPECT_TRUE(mStatus);
    EXPECT_TRUE(Details().empty());
}

TEST_F(EkzSceneCheckUtilityTest, TheCycleCheckTakesAListingMadeBeforeOnlyWhileTheSceneIsTheSame)
{
    // Two nodes outside the root's reach that are each other's child: only a listing that
    // holds them finds the loop. A node listed and destroyed before the check must not be read.
    enum EBetween
    {
        eNothing,
        eLoopMade,
        eListedDestroyed
    };
    struct Case
    {
        const char* mWhat;
        bool mLoopBefore;
        EBetween mBetween;
        bool mCycles;
    };
    const Case kCases[] = {
        {"a loop listed", true, eNothing, true},
        {"no loop listed", false, eNothing, false},
        {"a loop made after the listing", false, eLoopMade, true},
        {"a listed node destroyed after the listing", false, eListedDestroyed, false},
    };
    const auto lMakeLoop = [this]()
    {
        EkzNode* lFirst = EkzNode::Create(mScene, "first");
        EkzNode* lSecond = EkzNode::Create(mScene, "second");
        EXPECT_TRUE(lFirst->RootProperty.ConnectSrcObject(lSecond));
        EXPECT_TRUE(lSecond->RootProperty.ConnectSrcObject(lFirst));
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        TearDown();
        SetUp();
        mStatus.Clear();
        EkzNode* lListed = EkzNode::Create(mScene, "listed");
        ASSERT_TRUE(mScene->GetRootNode()->AddChild(lListed));
        if (lCase.mLoopBefore)
            lMakeLoop();
        EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
        const int lCount = lCheck.ListObjects().GetCount();
        EXPECT_NE(lCheck.GetListedStamp(), 0u);
        // Listing again without a change gives the same listing.
        EXPECT_EQ(&lCheck.ListObjects(), &lCheck.ListObjects());
        EXPECT_EQ(lCheck.ListObjects().GetCount(), lCount);
        if (lCase.mBetween == eLoopMade)
            lMakeLoop();
        else if (lCase.mBetween == eListedDestroyed)
            lListed->Destroy();
        EXPECT_EQ(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false), !lCase.mCycles);
        EXPECT_EQ(mStatus.GetCode(), lCase.mCycles ? EkzStatus::eSceneCheckFail : EkzStatus::eSuccess);
        // A loop found drops the listing; a check that passed keeps it for the data check.
        EXPECT_EQ(lCheck.GetListedStamp() == 0, lCase.mCycles);
        EXPECT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckOtherData, true));
        EXPECT_EQ(lCheck.GetListedStamp(), 0u);
    }
}

TEST_F(EkzSceneCheckUtilityTest, TheDataCheckPassesOverAListingOnlyWhenItsClassesHoldNothingToCheck)
{
    // The classes of the listing, once found, let the data check pass over its objects: a bad
    // curve listed, or made after the listing, must be seen all the same.
    const auto lBadCurve = [this]()
    {
        EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, "bad");
        lCurve->SetOrder(4);
        lCurve->InitControlPoints(5, static_cast<EkzNurbsCurve::EType>(3));
    };
    const std::vector<std::string> kBad = {"NurbsCurve(bad) Invalid NURBS  type (3)",
                                            "NurbsCurve(bad)  contains unexpected data values"};
    struct Case
    {
        const char* mWhat;
        bool mListed;
        bool mMadeAfter;
    };
    const Case kCases[] = {
        {"nodes only", false, false},
        {"a bad curve listed", true, false},
        {"a bad curve made after the listing", false, true},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        TearDown();
        SetUp();
        mStatus.Clear();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(mScene->GetRootNode()->AddChild(EkzNode::Create(mScene, "node")));
        if (lCase.mListed)
            lBadCurve();
        EkzSceneCheckUtility lCheck(mScene, &mStatus, &mDetails);
        lCheck.ListObjects();
        const std::vector<EkzClassId>& lClasses = lCheck.GetListedClasses();
        EXPECT_EQ(std::find(lClasses.begin(), lClasses.end(), EkzNurbsCurve::ClassId) != lClasses.end(),
                  lCase.mListed);
        ASSERT_TRUE(lCheck.Validate(EkzSceneCheckUtility::eCheckCycles, false));
        if (lCase.mMadeAfter)
            lBadCurve();
        const bool lFound = lCase.mListed || lCase.mMadeAfter;
        EXPECT_EQ(lCheck.Validate(EkzSceneCheckUtility::eCheckOtherData, true), !lFound);
        EXPECT_EQ(Details(), lFound ? kBad : std::vector<std::string>{});
        // The data check drops the listing and its classes.
        EXPECT_EQ(lCheck.GetListedStamp(), 0u);
        EXPECT_TRUE(lCheck.GetListedClasses().empty());
    }
}
