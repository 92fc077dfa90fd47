#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

// A bind pose serves skinning below a root when every ancestor of its nodes and every skin link
// is in it, and its matrices give back the relative matrix each cluster stored.
// The check that reports through a user notification is defined beside the notification.

namespace
{
const char* const gsInvalidBindPose = "Invalid bind pose object";

enum EProblem
{
    eMissingParent = 0,
    eMissingLink = 1,
    eMissingLinkParent = 2,
    eMismatchedMatrix = 3,
    eProblemCount = 4
};

const char* const gsProblemMessages[eProblemCount] = {
    "Not all the parents are stored in this BindPose", "Not all the deformers are stored in this BindPose",
    "Not all the deformers parents are stored in this BindPose", "The relative matrices do not match"};

typedef EkzSet<const EkzNode*> NodeSet;

// One run of the check: what was seen, and where the problems go.
class BindPoseCheck
{
public:
    BindPoseCheck(const EkzPose& pPose, EkzNode* pRoot, EkzNode* pStop, EkzStatus* pStatus,
                  EkzArray<EkzNode*>** pLists)
        : mRoot(pRoot), mStop(pStop), mStatus(pStatus), mLists(pLists), mResult(true)
    {
        for (int i = pPose.GetCount() - 1; i >= 0; --i)
        {
            // Later entries first, so that a node's first entry is the one kept.
            const EkzNode* lNode = pPose.GetNode(i);
            if (!lNode)
                continue;
            EkzMap<const EkzNode*, int>::RecordType* lRecord = mEntryOf.Find(lNode);
            if (lRecord)
                lRecord->GetValue() = i;
            else
                mEntryOf.Insert(lNode, i);
        }
        // A list arrives with nodes of earlier checks, each of which it keeps once.
        for (int k = 0; k < eProblemCount; ++k)
            for (int i = 0; mLists[k] && i < mLists[k]->GetCount(); ++i)
                mListed[k].Insert((*mLists[k])[i]);
    }

    // The node's first entry, or -1.
    int EntryOf(const EkzNode* pNode) const
    {
        const EkzMap<const EkzNode*, int>::RecordType* lRecord = mEntryOf.Find(pNode);
        return lRecord ? lRecord->GetValue() : -1;
    }

    bool Visit(const EkzNode* pNode) { return mVisited.Insert(pNode).mSecond; }
    bool IsVisited(const EkzNode* pNode) const { return mVisited.Find(pNode) != nullptr; }

    // False when the problem ends the check (no list for its kind).
    bool Report(EProblem pProblem, EkzNode* pNode)
    {
        if (mStatus)
            mStatus->SetCode(EkzStatus::eFailure, "%s", gsProblemMessages[pProblem]);
        mResult = false;
        if (!mLists[pProblem])
            return false;
        if (mListed[pProblem].Insert(pNode).mSecond)
            mLists[pProblem]->Add(pNode);
        return true;
    }

    // Walks the ancestors of the node up to, not including, the root or the stop node, reporting
    // those missing from the pose as the problem; with pSpareBelowRoot, one right below a root
    // without geometry or skeleton is spared. A visited ancestor ends the walk: its own ancestors
    // were walked when it was first seen. False when a problem ended the check.
    bool WalkAncestors(EkzNode* pNode, EProblem pProblem, bool pSpareBelowRoot)
    {
        const bool lRootIsPlain = !mRoot->GetGeometry() && !mRoot->GetSkeleton();
        for (EkzNode* lAncestor = pNode->GetParent(); lAncestor && lAncestor != mRoot && lAncestor != mStop;
             lAncestor = lAncestor->GetParent())
        {
            if (!Visit(lAncestor))
                return true;
            if (EntryOf(lAncestor) >= 0)
                continue;
            // Whatever such a group holds, the pose's global matrices already include it.
            if (pSpareBelowRoot && lRootIsPlain && lAncestor->GetParent() == mRoot)
                continue;
            if (!Report(pProblem, lAncestor))
                return false;
        }
        return true;
    }

    EkzNode* mRoot;
    EkzNode* mStop;
    EkzStatus* mStatus;
    EkzArray<EkzNode*>** mLists;
    bool mResult;

private:
    EkzMap<const EkzNode*, int> mEntryOf;
    NodeSet mVisited;
    NodeSet mListed[eProblemCount];
};

EkzAMatrix AsAffine(const EkzMatrix& pMatrix)
{
    EkzAMatrix lAffine;
    static_cast<EkzDouble4x4&>(lAffine) = pMatrix;
    return lAffine;
}
} // namespace

bool EkzPose::IsValidBindPose(EkzNode* pRoot, double pMatrixCmpTolerance, EkzStatus* pStatus)
{
    EkzArray<EkzNode*>* lLists[eProblemCount] = {nullptr, nullptr, nullptr, nullptr};
    return ValidateBindPose(pRoot, pMatrixCmpTolerance, pStatus, lLists);
}

bool EkzPose::IsValidBindPoseVerbose(EkzNode* pRoot, EkzArray<EkzNode*>& pNotInPose,
                                     EkzArray<EkzNode*>& pNotInBindPoseLinks,
                                     EkzArray<EkzNode*>& pNotInBindPoseAncestors,
                                     EkzArray<EkzNode*>& pMatrixMismatch, double pMatrixCmpTolerance,
                                     EkzStatus* pStatus)
{
    EkzArray<EkzNode*>* lLists[eProblemCount] = {&pNotInPose, &pNotInBindPoseLinks, &pNotInBindPoseAncestors,
                                                 &pMatrixMismatch};
    return ValidateBindPose(pRoot, pMatrixCmpTolerance, pStatus, lLists);
}

bool EkzPose::ValidateBindPose(EkzNode* pRoot, double pTolerance, EkzStatus* pStatus,
                               EkzArray<EkzNode*>* pLists[eProblemCount])
{
    if (pStatus)
        pStatus->Clear();
    if (!IsBindPose())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "%s", gsInvalidBindPose);
        return false;
    }
    if (!pRoot)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eInvalidParameter);
        return false;
    }
    RefreshEntries();

    // Walks end at the root node of the first scene that lists this pose; a pose of no manager
    // stops at the root's parent.
    EkzNode* lStop = nullptr;
    EkzManager* lManager = GetEkzManager();
    if (lManager)
    {
        const int lDocumentCount = lManager->GetDocumentCount();
        for (int i = 0; i < lDocumentCount && !lStop; ++i)
        {
            EkzDocument* lDocument = lManager->GetDocument(i);
            if (!lDocument || !lDocument->Is<EkzScene>())
                continue;
            EkzScene* lScene = static_cast<EkzScene*>(lDocument);
            bool lListsThis = false;
            for (int j = 0; j < lScene->GetPoseCount() && !lListsThis; ++j)
                lListsThis = lScene->GetPose(j) == this;
            if (lListsThis)
                lStop = lScene->GetRootNode();
        }
    }
    else
        lStop = pRoot->GetParent();

    BindPoseCheck lCheck(*this, pRoot, lStop, pStatus, pLists);
    // Every ancestor of a pose node is in the pose.
    const int lCount = GetCount();
    for (int j = 0; j < lCount; ++j)
    {
        EkzNode* lNode = mPoseInfo[j]->mNode;
        if (lNode && lCheck.Visit(lNode) && !lCheck.WalkAncestors(lNode, eMissingParent, true))
            return false;
    }

    // Every skin link and its ancestors are in the pose, and the pose's matrices give back the
    // relative matrix of each cluster.
    for (int i = 0; i < lCount; ++i)
    {
        EkzNode* lNode = mPoseInfo[i]->mNode;
        EkzGeometry* lGeometry = lNode ? lNode->GetGeometry() : nullptr;
        if (!lGeometry)
            continue;
        const EkzMatrix lNodeMatrix = mPoseInfo[i]->mMatrix;
        const int lSkinCount = lGeometry->GetDeformerCount(EkzDeformer::eSkin);
        for (int s = 0; s < lSkinCount; ++s)
        {
            EkzSkin* lSkin = static_cast<EkzSkin*>(lGeometry->GetDeformer(s, EkzDeformer::eSkin));
            for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c)
            {
                EkzCluster* lCluster = lSkin->GetCluster(c);
                EkzNode* lLink = lCluster ? lCluster->GetLink() : nullptr;
                if (!lLink)
                    continue;
                const int lLinkEntry = lCheck.EntryOf(lLink);
                if (lLinkEntry < 0 && !lCheck.Report(eMissingLink, lLink))
                    return false;
                if (lCheck.Visit(lLink) && !lCheck.WalkAncestors(lLink, eMissingLinkParent, false))
                    return false;
                if (lLinkEntry < 0)
                    continue;
                const EkzMatrix lPoseRelative =
                    EkzMatrix(AsAffine(mPoseInfo[lLinkEntry]->mMatrix).Inverse()) * lNodeMatrix;
                EkzAMatrix lTransform;
                EkzAMatrix lTransformLink;
                lCluster->GetTransformMatrix(lTransform);
                lCluster->GetTransformLinkMatrix(lTransformLink);
                const EkzAMatrix lClusterRelative = lTransformLink.Inverse() * lTransform;
                if (lPoseRelative.Compare(lClusterRelative, pTolerance) != 0 &&
                    !lCheck.Report(eMismatchedMatrix, lLink))
                    return false;
            }
        }
    }
    return lCheck.mResult;
}
