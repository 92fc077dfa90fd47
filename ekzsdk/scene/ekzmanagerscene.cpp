// The manager operations that act on scene classes: the ownership rule of sources, the default
// evaluator and the bind poses. The object model declares them; the scene layer defines them.
#include "ekzsdk/core/ekzmanager.h"

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

// ---------------------------------------------------------------------------------------------
// Ownership.

bool EkzManager::CanAutoDestroySrcObject(EkzObject* pObject, EkzObject* pSrcObject, bool pRecursive) const
{
    if (!pObject || !pSrcObject)
        return false;
    const EkzClassId lOwner = pObject->GetClassId();
    const EkzClassId lSource = pSrcObject->GetClassId();

    if (lOwner.Is(EkzScene::ClassId))
        return true;
    if (lOwner.Is(EkzNode::ClassId))
    {
        // An attribute that another node uses stays for that node. Most attributes have a few
        // links, counted straight: a filtered view made for each one on its way out would be
        // dropped with it.
        if (lSource.Is(EkzNodeAttribute::ClassId))
            return pSrcObject->RootProperty.GetDstObjectCountOfClass(EkzNode::ClassId) <= 1;
        if (lSource.Is(EkzConstraint::ClassId) || lSource.Is(EkzDeformer::ClassId))
            return true;
        return pRecursive;
    }
    if (lOwner.Is(EkzGeometry::ClassId))
    {
        if (lSource.Is(EkzDeformer::ClassId) || lSource.Is(EkzGeometryWeightedMap::ClassId))
            return true;
        return pRecursive;
    }
    if (lOwner.Is(EkzSkin::ClassId))
    {
        if (lSource.Is(EkzCluster::ClassId))
            return true;
        return pRecursive;
    }
    return pRecursive;
}

// ---------------------------------------------------------------------------------------------
// Default evaluator.

EkzAnimEvaluator* EkzManager::GetDefaultAnimationEvaluator()
{
    // A failed attempt is made again on the next call.
    if (!mDefaultAnimEvaluator)
    {
        mDefaultAnimEvaluator = EkzAnimEvalClassic::Create(this, "EkzSdkDefaultEvaluator");
        if (mDefaultAnimEvaluator)
            mDefaultAnimEvaluator->SetObjectFlags(EkzObject::eSystem, true);
    }
    return mDefaultAnimEvaluator;
}

// ---------------------------------------------------------------------------------------------
// Bind poses.

namespace
{
// Element-wise, as the bind matrices of files are only approximately equal.
const double gsBindPoseTolerance = 0.5;

bool IsNearIdentity(const EkzAMatrix& pMatrix)
{
    return pMatrix.Compare(EkzAMatrix(), gsBindPoseTolerance) == 0;
}

// Whether another node instancing the geometry is in a bind pose already.
bool IsInstanceInBindPose(EkzManager& pManager, EkzGeometry* pGeometry, EkzNode* pNode)
{
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    const int lCount = pGeometry->RootProperty.GetDstObjectCount(lNodes);
    if (lCount <= 1)
        return false;
    for (int i = 0; i < lCount; ++i)
    {
        EkzNode* lInstance = static_cast<EkzNode*>(pGeometry->RootProperty.GetDstObject(lNodes, i));
        if (!lInstance || lInstance == pNode)
            continue;
        EkzArray<EkzPose*> lPoses;
        EkzArray<int> lIndices;
        if (EkzPose::GetBindPoseContaining(pManager, lInstance, lPoses, lIndices))
            return true;
    }
    return false;
}

// False when the clusters hold identity links but differing mesh matrices, which no pose can express.
bool AreClusterMatricesConsistent(const EkzSkin& pSkin)
{
    const int lCount = pSkin.GetClusterCount();
    bool lLinksIdentity = true;
    bool lTransformsSame = true;
    EkzAMatrix lReference;
    bool lHaveReference = false;
    for (int k = 0; k < lCount; ++k)
    {
        const EkzCluster* lCluster = pSkin.GetCluster(k);
        if (!lCluster)
            continue;
        EkzAMatrix lLink, lTransform;
        lCluster->GetTransformLinkMatrix(lLink);
        lCluster->GetTransformMatrix(lTransform);
        if (!lHaveReference)
        {
            lReference = lTransform;
            lHaveReference = true;
        }
        lLinksIdentity = lLinksIdentity && IsNearIdentity(lLink);
        lTransformsSame = lTransformsSame && lTransform.Compare(lReference, gsBindPoseTolerance) == 0;
    }
    return lTransformsSame || !lLinksIdentity;
}
} // namespace

void EkzManager::CreateMissingBindPoses(EkzScene* pScene)
{
    if (!pScene)
        return;
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    EkzPose* lNewPose = nullptr;
    // Adding to the pose may change the scene's sources: the nodes are counted again every time.
    for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(lNodes); ++i)
    {
        EkzNode* lNode = static_cast<EkzNode*>(pScene->RootProperty.GetSrcObject(lNodes, i));
        EkzGeometry* lGeometry = lNode ? lNode->GetGeometry() : nullptr;
        if (!lGeometry)
            continue;

        EkzArray<EkzPose*> lPoses;
        EkzArray<int> lIndices;
        bool lCovered = EkzPose::GetBindPoseContaining(*this, lNode, lPoses, lIndices);
        // A node already in the pose made here still gets the entries of its own skin.
        const bool lInNewPose = lCovered && lNewPose && lPoses.Find(lNewPose) >= 0;
        if (!lCovered)
            lCovered = IsInstanceInBindPose(*this, lGeometry, lNode);

        if (lGeometry->GetDeformerCount(EkzDeformer::eSkin) < 1 || (lCovered && !lInNewPose))
            continue;
        EkzDeformer* lDeformer = lGeometry->GetDeformer(0, EkzDeformer::eSkin);
        if (!lDeformer || !lDeformer->Is<EkzSkin>())
            continue;
        EkzSkin* lSkin = static_cast<EkzSkin*>(lDeformer);
        const int lClusterCount = lSkin->GetClusterCount();
        if (lClusterCount > 0 && !AreClusterMatricesConsistent(*lSkin))
            return;

        bool lUseClusterMatrices = true;
        EkzAMatrix lGlobal;
        if (lNode->GetParent())
        {
            lGlobal = lNode->EvaluateGlobalTransform(EkzTime(0), EkzNode::eSourcePivot);
            lUseClusterMatrices = IsNearIdentity(lGlobal);
        }

        bool lNodeAdded = false;
        for (int k = 0; k < lClusterCount; ++k)
        {
            EkzCluster* lCluster = lSkin->GetCluster(k);
            EkzNode* lLinkNode = lCluster ? lCluster->GetLink() : nullptr;
            if (!lLinkNode)
                continue;
            // Made only once there is an entry for it, so that the repair never leaves an empty pose.
            if (!lNewPose)
            {
                lNewPose = EkzPose::Create(this, "EkzSDKBindPose");
                if (!lNewPose)
                    return;
                lNewPose->SetIsBindPose(true);
                pScene->AddPose(lNewPose);
            }
            EkzAMatrix lLink, lTransform;
            lCluster->GetTransformLinkMatrix(lLink);
            lCluster->GetTransformMatrix(lTransform);
            if (!lUseClusterMatrices)
            {
                // The bind matrices are taken relative to where the mesh node is now.
                lLink = (lLink.Inverse() * lTransform * lGlobal.Inverse()).Inverse();
                lTransform = lGlobal;
            }
            // The mesh node goes in with the first cluster that has a link.
            if (!lNodeAdded)
            {
                lNewPose->Add(lNode, EkzMatrix(lTransform), false, true);
                lNodeAdded = true;
            }
            lNewPose->Add(lLinkNode, EkzMatrix(lLink), false, true);
        }
    }
}

int EkzManager::GetBindPoseCount(EkzScene* pScene) const
{
    if (!pScene)
        return 0;
    int lCount = 0;
    const int lPoseCount = pScene->GetPoseCount();
    for (int i = 0; i < lPoseCount; ++i)
    {
        const EkzPose* lPose = pScene->GetPose(i);
        if (lPose && lPose->GetPoseType() == 'b')
            ++lCount;
    }
    return lCount;
}
