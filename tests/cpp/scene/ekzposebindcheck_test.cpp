/*
 * Validates bind poses of a small skinned skeleton through three forms of the check: a plain yes
 * or no, one that fills four node arrays and one that fills a user notification. The fixture
 * builds a mesh, a chain of bones and a skin, and each test then decides which nodes enter the
 * pose before asking for a verdict. Pose matrices come from the nodes' evaluated global
 * transforms, so a mismatch has to be made on purpose by shifting the neck. The last test runs the
 * check, and the inherit-type repair, down a very deep parent chain.
 */
#include "ekzsdk/scene/ekzpose.h"

#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "scene/scenetesthelpers.h"

namespace
{
// A mesh "body" skinned to the chain hips > spine > chest > neck below the root, each node
// moved and turned a little so that no matrix is trivial.
class EkzBindPoseCheckTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mHips = Bone("hips", mScene->GetRootNode(), 0.0, 10.0);
        mSpine = Bone("spine", mHips, 15.0, 2.0);
        mChest = Bone("chest", mSpine, -5.0, 2.0);
        mNeck = Bone("neck", mChest, 20.0, 1.5);
        mBody = Node("body");
        mBody->LclTranslation.Set(EkzDouble3(0.5, 0.0, 0.25));
        MeshOn(mBody, {EkzVector4(0, 0, 0), EkzVector4(1, 1, 1)});
        EkzSkin* lSkin = Make<EkzSkin>("skin");
        mBody->GetGeometry()->AddDeformer(lSkin);
        // The chest gets no cluster. It can be missing from the pose only as an ancestor of the
        // neck, while hips, spine and neck can also be missing as links.
        for (EkzNode* lLink : {mHips, mSpine, mNeck})
        {
            EkzCluster* lCluster = EkzCluster::Create(mManager, "cluster");
            lCluster->SetLink(lLink);
            // Both matrices are read after the local translations and rotations are set, so they
            // describe the same placement that AddToPose stores later.
            lCluster->SetTransformMatrix(Global(mBody));
            lCluster->SetTransformLinkMatrix(Global(lLink));
            lSkin->AddCluster(lCluster);
        }
        mPose = EkzPose::Create(mScene, "bindPose");
        // Without this flag the check stops at the pose itself and looks at no node, as the rest
        // pose test shows.
        mPose->SetIsBindPose(true);
    }

    // The length is an offset along the parent's y axis and the angle turns about z. The hips are
    // not turned, so the spine sits at a height of 10 + 2 = 12 above the root.
    EkzNode* Bone(const char* pName, EkzNode* pParent, double pAngle, double pLength)
    {
        EkzNode* lNode = Node(pName, pParent);
        lNode->SetNodeAttribute(EkzSkeleton::Create(mScene, pName));
        lNode->LclTranslation.Set(EkzDouble3(0.0, pLength, 0.0));
        lNode->LclRotation.Set(EkzDouble3(0.0, 0.0, pAngle));
        return lNode;
    }

    static EkzAMatrix Global(EkzNode* pNode) { return pNode->EvaluateGlobalTransform(); }

    // Stores the current global matrix of each node. A failed assertion leaves this helper only;
    // the calling test goes on.
    void AddToPose(std::initializer_list<EkzNode*> pNodes)
    {
        for (EkzNode* lNode : pNodes)
            ASSERT_GE(mPose->Add(lNode, EkzMatrix(Global(lNode))), 0) << lNode->GetName();
    }

    // The neck's pose matrix moved along x.
    void MoveNeck(double pBy)
    {
        EkzMatrix lMatrix = mPose->GetMatrix(mPose->Find(mNeck));
        // Row 3 holds the translation, so the rotation stays as it was. The neck has to be in the
        // pose already, and a second call with the opposite sign takes the move back.
        lMatrix[3][0] += pBy;
        mPose->SetMatrix(mPose->Find(mNeck), lMatrix);
    }

    // The outputs of the list form, in the order it takes them: missing parents, missing links,
    // missing parents of links, and nodes whose matrix disagrees.
    struct Lists
    {
        EkzArray<EkzNode*> mParents;
        EkzArray<EkzNode*> mLinks;
        EkzArray<EkzNode*> mLinkParents;
        EkzArray<EkzNode*> mMismatched;
    };

    bool Verbose(Lists& pLists, double pTolerance = 0.0001, EkzStatus* pStatus = nullptr)
    {
        return mPose->IsValidBindPoseVerbose(mScene->GetRootNode(), pLists.mParents, pLists.mLinks,
                                             pLists.mLinkParents, pLists.mMismatched, pTolerance, pStatus);
    }

    // Keeps order and duplicates, so comparing with a list of names also checks that a node was
    // listed once.
    static std::vector<std::string> Names(const EkzArray<EkzNode*>& pNodes)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pNodes.GetCount(); ++i)
            lNames.push_back(pNodes[i]->GetName());
        return lNames;
    }

    // A null entry gives an empty list, just as an entry without details does.
    static std::vector<std::string> Details(EkzUserNotification& pNotification, int pEntry)
    {
        std::vector<std::string> lDetails;
        const EkzAccumulatorEntry* lEntry = pNotification.GetEntry(pEntry);
        for (int i = 0; lEntry && i < lEntry->GetDetailsCount(); ++i)
            lDetails.push_back(lEntry->GetDetail(i)->Buffer());
        return lDetails;
    }

    EkzNode* mHips = nullptr;
    EkzNode* mSpine = nullptr;
    EkzNode* mChest = nullptr;
    EkzNode* mNeck = nullptr;
    EkzNode* mBody = nullptr;
    EkzPose* mPose = nullptr;
};

typedef std::vector<std::string> Strings;
} // namespace

TEST_F(EkzBindPoseCheckTest, AMissingParentAndAMovedLinkAreListedNotifiedAndRepaired)
{
    // The chest is left out, which breaks the chain between neck and spine. The neck's shift of
    // 0.001 is ten times the tolerance of 0.0001, so two separate problems exist at once.
    AddToPose({mBody, mHips, mSpine, mNeck});
    MoveNeck(0.001);

    Lists lLists;
    EkzStatus lStatus;
    EXPECT_FALSE(Verbose(lLists, 0.0001, &lStatus));
    EXPECT_EQ(Names(lLists.mParents), Strings{"chest"});
    // The chest is no link of the skin, and it is reported under the first list alone.
    EXPECT_EQ(Names(lLists.mLinks), Strings{});
    EXPECT_EQ(Names(lLists.mLinkParents), Strings{});
    EXPECT_EQ(Names(lLists.mMismatched), Strings{"neck"});
    // The last problem found speaks.
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "The relative matrices do not match");

    EkzUserNotification lNotification(mManager, "", "");
    lNotification.InitAccumulator();
    EXPECT_FALSE(mPose->IsValidBindPoseVerbose(mScene->GetRootNode(), &lNotification, 0.0001, &lStatus));
    EXPECT_EQ(Details(lNotification, EkzUserNotification::eBindPoseNotAllAncestorsNodes), Strings{"chest"});
    EXPECT_EQ(Details(lNotification, EkzUserNotification::eBindPoseRelativeMatrix), Strings{"neck"});
    // Entries whose problem did not occur stay muted, so a reader of the notification sees just
    // what was found.
    for (int lEntry : {0, 1, 3, 4})
        EXPECT_TRUE(lNotification.GetEntry(lEntry)->IsMuted()) << lEntry;
    EXPECT_FALSE(lNotification.GetEntry(EkzUserNotification::eBindPoseRelativeMatrix)->IsMuted());

    // Within a looser tolerance the matrices agree.
    EXPECT_FALSE(mPose->IsValidBindPose(mScene->GetRootNode(), 0.01, &lStatus));
    // The shift of 0.001 lies under 0.01, which leaves the missing chest as the one problem, and
    // its message is the one returned.
    EXPECT_STREQ(lStatus.GetErrorString(), "Not all the parents are stored in this BindPose");

    // Both problems are undone here: the chain is complete and the neck is back in place. After
    // that only the tolerance decides, as the same shift fails at 0.0001 and passes at 0.01.
    AddToPose({mChest});
    MoveNeck(-0.001);
    EXPECT_TRUE(mPose->IsValidBindPose(mScene->GetRootNode(), 0.0001, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    MoveNeck(0.001);
    EXPECT_FALSE(mPose->IsValidBindPose(mScene->GetRootNode(), 0.0001));
    EXPECT_TRUE(mPose->IsValidBindPose(mScene->GetRootNode(), 0.01));
}

TEST_F(EkzBindPoseCheckTest, ARestPoseOrANullRootFailsAtOnce)
{
    EkzUserNotification lNotification(mManager, "", "");
    lNotification.InitAccumulator();
    EkzStatus lStatus;
    EkzPose* lRest = EkzPose::Create(mScene, "restPose");
    EXPECT_FALSE(lRest->IsValidBindPoseVerbose(mScene->GetRootNode(), &lNotification, 0.0001, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid bind pose object");
    // The detail is the name of the pose, as no node is involved yet.
    EXPECT_EQ(Details(lNotification, EkzUserNotification::eBindPoseInvalidObject), Strings{"restPose"});

    // The same notification is passed again, so its details add up over both calls. A null root
    // has its own status code, unlike the plain failure of a rest pose.
    EXPECT_FALSE(mPose->IsValidBindPoseVerbose(nullptr, &lNotification, 0.0001, &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid parameter");
    // An empty detail: the entry speaks without a text.
    const EkzAccumulatorEntry* lInvalidRoot =
        lNotification.GetEntry(EkzUserNotification::eBindPoseInvalidRoot);
    EXPECT_FALSE(lInvalidRoot->IsMuted());
    EXPECT_EQ(lInvalidRoot->GetDetailsCount(), 0);
    // One for the rest pose and one for the null root: the total counts the entry without a text,
    // although that entry lists no detail itself.
    EXPECT_EQ(lNotification.GetNbDetails(), 2);

    // Without a notification the plain check runs.
    EXPECT_FALSE(mPose->IsValidBindPoseVerbose(nullptr, static_cast<EkzUserNotification*>(nullptr)));
    // An empty bind pose is valid.
    EXPECT_TRUE(mPose->IsValidBindPose(mScene->GetRootNode()));
}

TEST_F(EkzBindPoseCheckTest, EveryKindOfProblemIsCollectedOnceOrEndsTheCheckWithoutItsList)
{
    // The spine and neck are in the pose, but the hips (a link) and the chest (an ancestor of
    // the neck and the spine's child) are not.
    AddToPose({mBody, mSpine, mNeck});
    EkzStatus lStatus;
    // The plain form reports a missing parent, while the list form below goes on to the links and
    // ends with their message.
    EXPECT_FALSE(mPose->IsValidBindPose(mScene->GetRootNode(), 0.0001, &lStatus));
    EXPECT_STREQ(lStatus.GetErrorString(), "Not all the parents are stored in this BindPose");

    Lists lLists;
    // Nodes of an earlier check stay and are not listed twice.
    lLists.mParents.Add(mChest);
    EXPECT_FALSE(Verbose(lLists, 0.0001, &lStatus));
    EXPECT_EQ(Names(lLists.mParents), Strings{"chest"});
    // The hips are also the spine's parent, yet they appear as a missing link and not among the
    // parents.
    EXPECT_EQ(Names(lLists.mLinks), Strings{"hips"});
    EXPECT_EQ(Names(lLists.mLinkParents), Strings{});
    EXPECT_EQ(Names(lLists.mMismatched), Strings{});
    EXPECT_STREQ(lStatus.GetErrorString(), "Not all the deformers are stored in this BindPose");

    // A link whose ancestors are out of the pose, reached only through the skin.
    mPose->Remove(mPose->Find(mSpine));
    // Find runs anew for each removal, so no index from before the first one is used.
    mPose->Remove(mPose->Find(mNeck));
    AddToPose({mHips});
    Lists lSecond;
    EXPECT_FALSE(Verbose(lSecond, 0.0001, &lStatus));
    EXPECT_EQ(Names(lSecond.mParents), Strings{});
    EXPECT_EQ(Names(lSecond.mLinks), (Strings{"spine", "neck"}));
    // The pose now holds the body and the hips. Above the neck lie chest, spine and hips: the
    // spine is already listed as a link and the hips are present, which leaves the chest.
    EXPECT_EQ(Names(lSecond.mLinkParents), Strings{"chest"});
    EXPECT_STREQ(lStatus.GetErrorString(), "Not all the deformers parents are stored in this BindPose");
}

TEST_F(EkzBindPoseCheckTest, AHundredThousandDeepChainIsWalkedWithoutRecursion)
{
    // A walk that called itself for each level would need this many stack frames.
    const int lDepth = 100000;
    EkzNode* lTop = Node("top");
    EkzNode* lParent = lTop;
    for (int i = 0; i < lDepth; ++i)
    {
        // Outside the scene's document (linked from the child's end), and linked directly:
        // AddChild and the document look for cycles and duplicates at each link.
        EkzNode* lChild = EkzNode::Create(mManager, "link");
        ASSERT_TRUE(lChild->RootProperty.ConnectDstObject(lParent));
        lParent = lChild;
    }
    // Only the deepest link enters the pose, so the walk has to climb the whole chain to collect
    // what is missing.
    AddToPose({lParent});
    Lists lLists;
    EXPECT_FALSE(Verbose(lLists));
    // Every link but the one right below the plain root is missing.
    EXPECT_EQ(lLists.mParents.GetCount(), lDepth - 1);
    // With both ends stored the links between them are still missing, so the pose stays invalid.
    AddToPose({lTop});
    EXPECT_FALSE(mPose->IsValidBindPose(mScene->GetRootNode()));

    // The inherit-type repair goes down the same chain.
    lParent->mReadFromFile = true;
    lParent->SetNodeAttribute(EkzSkeleton::Create(mScene, "leaf"));
    lParent->SetTransformationInheritType(EkzTransform::eInheritRrs);
    mScene->FixInheritType(mScene->GetRootNode());
    // Starts from a value that is neither the one set nor the one expected, so the comparison
    // passes only if the getter really wrote it.
    EkzTransform::EInheritType lType = EkzTransform::eInheritRrSs;
    lParent->GetTransformationInheritType(lType);
    EXPECT_EQ(lType, EkzTransform::eInheritRSrs);
}
