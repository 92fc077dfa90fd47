// Shallow conversions of a scene, or of what lies below one node, into an axis system: the top
// level takes the change, deeper levels only have their world-space data premultiplied.

#include "ekzsdk/scene/ekzaxissystem.h"

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/ekzconversionmatrix.h"
#include "ekzsdk/scene/ekzobjectscontainer.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/internal/ekzaxisconversionhelpers.h"
#include "ekzsdk/scene/internal/ekzconversionroot.h"

namespace
{
using EkzAxisConversion::ActivateRotation;
using EkzAxisConversion::CameraOf;
using EkzAxisConversion::ToAffine;
using EkzAxisConversion::XYZ;

EkzVector4 Point(const EkzDouble3& pValue)
{
    return EkzVector4(pValue[0], pValue[1], pValue[2], 1.0);
}

// Rewrites the property in place, so a second call with the same matrix would convert it again.
void TransformPoint(EkzPropertyT<EkzDouble3>& pProperty, const EkzAMatrix& pMatrix)
{
    pProperty.Set(XYZ(pMatrix.MultT(Point(pProperty.Get()))));
}
} // namespace

void EkzAxisSystem::ConvertScene(EkzScene* pScene) const
{
    if (!pScene)
        return;
    EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    // Taken as a copy, so it still names the old system for the steps below.
    const EkzAxisSystem lFrom = lSettings.GetAxisSystem();
    if (lFrom == *this)
        return;
    if (EkzNode* lRoot = pScene->GetRootNode())
        ConvertChildren(lRoot, lFrom, false);
    EkzMatrix lConversion;
    GetConversionMatrix(lFrom, lConversion);
    // Poses belong to the scene and not to the node tree, so they are adjusted even when there is
    // no root node.
    AdjustPoses(pScene, lConversion);
    // Recorded last, once the data has been converted. A repeated call then finds equal systems
    // and returns early, instead of converting the scene twice.
    lSettings.SetAxisSystem(*this);
}

void EkzAxisSystem::ConvertScene(EkzScene* pScene, EkzNode* pEkzRoot) const
{
    // A node that is not a conversion root is turned away before anything in the scene has
    // changed.
    if (!pScene || !pEkzRoot || !EkzIsConversionRoot(pEkzRoot))
        return;
    EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    const EkzAxisSystem lFrom = lSettings.GetAxisSystem();
    if (lFrom == *this)
        return;
    EkzMatrix lConversion;
    GetConversionMatrix(lFrom, lConversion);
    // From TuvoZUp to TuvoYUp this is a quarter turn about X that brings +Z to +Y.
    pEkzRoot->LclRotation.Set(XYZ(ToAffine(lConversion).GetR()));
    // The rotation just set already carries the nodes below. Converting the children's own
    // transforms as well would apply the change twice, so only cameras and clusters are asked for.
    ConvertChildren(pEkzRoot, lFrom, true);
    AdjustPoses(pScene, lConversion);
    lSettings.SetAxisSystem(*this);
}

void EkzAxisSystem::ConvertChildren(EkzNode* pRoot, const EkzAxisSystem& pFrom) const
{
    ConvertChildren(pRoot, pFrom, false);
}

// Works in two passes. The direct children first take the change into their own transforms, unless
// pSubNodesOnly says that something above them carries it; then the cameras and skin clusters of
// the subtree are multiplied by the same matrix.
void EkzAxisSystem::ConvertChildren(EkzNode* pRoot, const EkzAxisSystem& pFrom, bool pSubNodesOnly) const
{
    if (!pRoot || pFrom == *this)
        return;
    EkzMatrix lConversion;
    GetConversionMatrix(pFrom, lConversion);
    const EkzArray<EkzNodeAttribute::EType> lNoExclusion;

    if (!pSubNodesOnly)
    {
        // Only the direct children: deeper nodes inherit the change through their parents and
        // would otherwise get it again at every level.
        EkzObjectsContainer lChildren;
        lChildren.ExtractSceneObjects(pRoot, EkzObjectsContainer::eChildrenOnly, lNoExclusion);
        // Animated translations need the same remapping as the static values in the next call, or
        // the curves would still move the nodes along the old axes.
        ConvertCurveNodes(lChildren.mTranslationCurveNodes, pFrom);
        ConvertTProperty(lChildren.mNodes, pFrom);
        for (int i = 0; i < lChildren.mNodes.GetCount(); ++i)
        {
            EkzNode* lChild = lChildren.mNodes[i];
            ActivateRotation(lChild);
            AdjustPreRotation(lChild, lConversion);
            AdjustPivots(lChild, lConversion);
            AdjustLimits(lChild, lConversion);
        }
    }

    // Camera points and cluster matrices do not follow from the parent transforms, so here every
    // level has to be visited and not just the first.
    EkzObjectsContainer lSubtree;
    lSubtree.ExtractSceneObjects(pRoot, EkzObjectsContainer::eWholeSubtree, lNoExclusion);
    for (int i = 0; i < lSubtree.mNodes.GetCount(); ++i)
    {
        AdjustCamera(lSubtree.mNodes[i], lConversion);
        AdjustCluster(lSubtree.mNodes[i], lConversion);
    }
}

void EkzAxisSystem::ConvertTProperty(EkzArray<EkzNode*>& pNodes, const EkzAxisSystem& pFrom) const
{
    // Built once for the whole list, source system first and target second.
    const EkzConversionMatrix lConversion(pFrom, *this);
    for (int i = 0; i < pNodes.GetCount(); ++i)
        if (EkzNode* lNode = pNodes[i])
            lNode->LclTranslation.Set(lConversion.ConvertVector(lNode->LclTranslation.Get()));
}

void EkzAxisSystem::ConvertCurveNodes(EkzArray<EkzAnimCurveNode*>& pCurveNodes,
                                      const EkzAxisSystem& pFrom) const
{
    const EkzConversionMatrix lConversion(pFrom, *this);
    for (int i = 0; i < pCurveNodes.GetCount(); ++i)
        if (EkzAnimCurveNode* lCurveNode = pCurveNodes[i])
            lConversion.ConvertVectorAnimCurveNode(*lCurveNode);
}

void EkzAxisSystem::AdjustPreRotation(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const
{
    if (!pNode)
        return;
    EkzAMatrix lRotation;
    lRotation.SetR(pNode->GetPreRotation(EkzNode::eSourcePivot));
    // The conversion stands on the left, outside the node's own rotation. Since the pre-rotation
    // takes it, "Lcl Rotation" and its curves can keep their values.
    const EkzVector4 lAngles = (ToAffine(pConversionMatrix) * lRotation).GetR();
    pNode->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(lAngles[0], lAngles[1], lAngles[2], 1.0));
}

// Writes only the rotation offset. With K the conversion, P the pivot and O the offset, the new
// offset is K*O + K*P - P, so that offset plus pivot equals K*(O + P). From TuvoZUp to TuvoYUp, a
// pivot of (0, 0, 5) with no offset gives the offset (0, 5, -5), and their sum is (0, 5, 0), the
// converted pivot.
void EkzAxisSystem::AdjustPivots(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const
{
    if (!pNode)
        return;
    const EkzAMatrix lConversion = ToAffine(pConversionMatrix);
    const EkzVector4 lPivot = pNode->GetRotationPivot(EkzNode::eSourcePivot);
    const EkzVector4 lOffset = pNode->GetRotationOffset(EkzNode::eSourcePivot);
    EkzAMatrix lPivotMatrix;
    lPivotMatrix.SetT(lPivot);
    EkzAMatrix lOffsetMatrix;
    lOffsetMatrix.SetT(lOffset);
    // The conversion has no translation of its own, so the translation of each product is just the
    // converted vector.
    const EkzVector4 lNewPivot = (lConversion * lPivotMatrix).GetT();
    const EkzVector4 lNewOffset = (lConversion * lOffsetMatrix).GetT();
    // The pivot keeps its value: the offset absorbs where the converted pivot went.
    const EkzVector4 lOffsetOut = lNewOffset + lNewPivot - lPivot;
    pNode->SetRotationOffset(EkzNode::eSourcePivot,
                             EkzVector4(lOffsetOut[0], lOffsetOut[1], lOffsetOut[2], 1.0));
}

void EkzAxisSystem::AdjustLimits(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const
{
    if (!pNode)
        return;
    // Starts as "every axis stays where it is", which remains in force for a row without a nonzero
    // entry.
    EkzConversionMatrix::AxisMove lMove = {{0, 1, 2}, {false, false, false}};
    for (int i = 0; i < 3; ++i)
        for (int t = 0; t < 3; ++t)
        {
            // Row i tells where source axis i goes. Each row of a signed permutation has one
            // nonzero entry, so the search can stop there. From TuvoZUp to TuvoYUp, row 1 holds -1
            // in column 2: the Y limits move to Z and are negated.
            const double lValue = pConversionMatrix.Get(i, t);
            if (lValue != 0.0)
            {
                lMove.mTarget[i] = t;
                lMove.mNegate[i] = lValue < 0.0;
                break;
            }
        }
    // Only translation limits are remapped: the node's own rotation and scaling keep their axes,
    // because the pre-rotation outside them takes the change.
    EkzConversionMatrix::RemapLimits(pNode->GetTranslationLimits(), lMove);
}

void EkzAxisSystem::AdjustCamera(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const
{
    EkzCamera* lCamera = pNode ? CameraOf(pNode) : nullptr;
    if (!lCamera)
        return;
    const EkzAMatrix lConversion = ToAffine(pConversionMatrix);
    TransformPoint(lCamera->Position, lConversion);
    // A direction can go through the point transform here because the conversion has no
    // translation to add to it. From TuvoZUp to TuvoYUp an up vector of (0, 0, 1) becomes (0, 1,
    // 0).
    TransformPoint(lCamera->UpVector, lConversion);
    TransformPoint(lCamera->InterestPosition, lConversion);
}

void EkzAxisSystem::AdjustCluster(EkzNode* pNode, const EkzMatrix& pConversionMatrix) const
{
    EkzGeometry* lGeometry = pNode ? pNode->GetGeometry() : nullptr;
    if (!lGeometry)
        return;
    const EkzAMatrix lConversion = ToAffine(pConversionMatrix);
    const int lSkinCount = lGeometry->GetDeformerCount(EkzDeformer::eSkin);
    for (int i = 0; i < lSkinCount; ++i)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(lGeometry->GetDeformer(i, EkzDeformer::eSkin));
        // A null skin counts as one without clusters, so the inner loop is not entered.
        const int lClusterCount = lSkin ? lSkin->GetClusterCount() : 0;
        for (int j = 0; j < lClusterCount; ++j)
        {
            EkzCluster* lCluster = lSkin->GetCluster(j);
            if (!lCluster)
                continue;
            EkzAMatrix lMatrix;
            // The mesh and link matrices get the same factor K on the left. It cancels in
            // inverse(K*L) * (K*M) = inverse(L) * M, so the bind relation between mesh and link is
            // kept.
            lCluster->SetTransformMatrix(lConversion * lCluster->GetTransformMatrix(lMatrix));
            lCluster->SetTransformLinkMatrix(lConversion * lCluster->GetTransformLinkMatrix(lMatrix));
            lCluster->SetTransformAssociateModelMatrix(lConversion *
                                                       lCluster->GetTransformAssociateModelMatrix(lMatrix));
        }
    }
}

void EkzAxisSystem::AdjustPoses(EkzScene* pScene, const EkzMatrix& pConversionMatrix) const
{
    if (!pScene)
        return;
    for (int i = 0; i < pScene->GetPoseCount(); ++i)
    {
        EkzPose* lPose = pScene->GetPose(i);
        if (!lPose)
            continue;
        // Runs backwards because each converted entry is removed and added again at the end.
        // Counting up would meet those entries again and convert them twice. The converted entries
        // end up in reverse order: global A, local L, global B becomes L, B, A.
        for (int n = lPose->GetCount() - 1; n >= 0; --n)
        {
            EkzNode* lNode = lPose->GetNode(n);
            // An entry whose node is gone could not be added back: it stays where it is.
            if (lPose->IsLocalMatrix(n) || !lNode)
                continue;
            // The product is stored before Remove, since the entry it is read from is gone
            // afterwards.
            const EkzMatrix lMatrix = pConversionMatrix * lPose->GetMatrix(n);
            lPose->Remove(n);
            lPose->Add(lNode, lMatrix, false, true);
        }
    }
}
