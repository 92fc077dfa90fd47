// Attribute replacement, deformer transfer and the triangulation of patches and NURBS.
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"
#include "ekzsdk/utils/ekzsurfaceevaluator.h"
#include "ekzsdk/utils/internal/ekzgeometryconverterimpl.h"

#include <cmath>
#include <vector>

namespace
{
// The layer-0 normals' storage, for an evaluator to write into; the lock is released at once
// and the array is not resized while the pointer is used.
double* NormalStorage(EkzGeometryBase* pGeometry)
{
    // Geometry without a layer 0 or without normals yields null, and both callers treat that as a
    // failed conversion. They call InitControlPoints and InitNormals first, so the array has its
    // final size before its address is taken.
    EkzLayer* lLayer = pGeometry ? pGeometry->GetLayer(0) : nullptr;
    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals)
        return nullptr;
    // One normal is written per control point, so an array shorter than the point count is refused
    // rather than overrun.
    EkzLayerElementArrayTemplate<EkzVector4>& lArray = lNormals->GetDirectArray();
    if (lArray.GetCount() < pGeometry->GetControlPointsCount())
        return nullptr;
    void* lData = lArray.GetLocked(EkzLayerElementArray::eReadWriteLock);
    if (!lData)
        return nullptr;
    // Release gets the address of a copy, so lData still holds the storage address whatever
    // happens to the argument.
    void* lRelease = lData;
    lArray.Release(&lRelease);
    return static_cast<double*>(lData);
}

// Sets the fourth component of each control point to one and leaves x, y and z alone. Both callers
// run it before EvaluateSurface. The loop condition also tests the pointer, so geometry without
// points is left untouched.
void SetPointWeights(EkzGeometryBase* pGeometry)
{
    EkzVector4* lPoints = pGeometry->GetControlPoints();
    for (int i = 0; lPoints && i < pGeometry->GetControlPointsCount(); ++i)
        lPoints[i][3] = 1.0;
}

// The destination's blend shape and channel at the source's positions, made when missing.
EkzBlendShapeChannel* MatchingChannel(EkzManager* pManager, EkzGeometry* pDestination, int pShape,
                                      const EkzBlendShape* pFrom, int pChannel)
{
    // The lookup is by position, not by name: blend shape pShape of the source pairs with blend
    // shape pShape of the destination, and likewise for channels. ForEachTarget relies on this
    // when it passes the same two indices to AddShape.
    EkzBlendShape* lTo = static_cast<EkzBlendShape*>(pDestination->GetDeformer(pShape, EkzDeformer::eBlendShape));
    if (!lTo)
    {
        lTo = EkzBlendShape::Create(pManager, pFrom->GetName());
        if (!lTo)
            return nullptr;
        if (pDestination->AddDeformer(lTo) < 0)
        {
            // A blend shape that could not be attached belongs to no geometry, so it is destroyed
            // here. The same is done below for a channel that its blend shape refuses.
            lTo->Destroy();
            return nullptr;
        }
    }
    EkzBlendShapeChannel* lChannel = lTo->GetBlendShapeChannel(pChannel);
    if (!lChannel)
    {
        const EkzBlendShapeChannel* lFromChannel = pFrom->GetBlendShapeChannel(pChannel);
        lChannel = EkzBlendShapeChannel::Create(pManager, lFromChannel ? lFromChannel->GetName() : "");
        if (!lChannel)
            return nullptr;
        if (!lTo->AddBlendShapeChannel(lChannel))
        {
            lChannel->Destroy();
            return nullptr;
        }
    }
    return lChannel;
}

// Calls pConvert (clone of the target) for every target of every channel of every blend shape of
// the source and adds each converted clone to the destination's matching channel.
template <class Convert>
void ForEachTarget(EkzManager* pManager, EkzGeometry* pSource, EkzGeometry* pDestination, Convert pConvert)
{
    // The manager is needed to create missing blend shapes and channels, so a converter without
    // one converts no targets.
    if (!pManager || !pSource || !pDestination)
        return;
    const int lShapes = pSource->GetDeformerCount(EkzDeformer::eBlendShape);
    for (int b = 0; b < lShapes; ++b)
    {
        EkzBlendShape* lFrom = static_cast<EkzBlendShape*>(pSource->GetDeformer(b, EkzDeformer::eBlendShape));
        if (!lFrom)
            continue;
        for (int c = 0; c < lFrom->GetBlendShapeChannelCount(); ++c)
        {
            EkzBlendShapeChannel* lFromChannel = lFrom->GetBlendShapeChannel(c);
            // This runs before the targets are looked at, so a source channel with no targets
            // still gets its counterpart in the destination and the later channel positions stay
            // aligned.
            if (!lFromChannel || !MatchingChannel(pManager, pDestination, b, lFrom, c))
                continue;
            const double* lFull = lFromChannel->GetTargetShapeFullWeights();
            // The targets are read before any is added: a channel shared by both sides grows.
            std::vector<std::pair<EkzShape*, double>> lTargets;
            // Each target is stored with the weight found at its own index k. Null targets are
            // skipped, so a position in lTargets may differ from k and could not be used to look
            // the weight up later. Without a weight array every target counts as full at 100.
            for (int k = 0; k < lFromChannel->GetTargetShapeCount(); ++k)
                if (EkzShape* lShape = lFromChannel->GetTargetShape(k))
                    lTargets.emplace_back(lShape, lFull ? lFull[k] : 100.0);
            for (const auto& lTarget : lTargets)
            {
                EkzShape* lClone = static_cast<EkzShape*>(lTarget.first->Clone(EkzObject::eDeepClone));
                if (!lClone)
                    continue;
                // The clone is owned by nobody until AddShape accepts it. If the conversion
                // returns false or the add fails, it is destroyed and the loop goes on with the
                // next target, so one bad target does not stop the others.
                if (!pConvert(*lTarget.first, *lClone) || !pDestination->AddShape(b, c, lClone, lTarget.second))
                    lClone->Destroy();
            }
        }
    }
}
} // namespace

// Puts the new attribute on every node that shares the old one, not just on pNode, and then
// destroys the old one. A node without an attribute is left as it is, so this replaces but does
// not assign a first attribute.
void EkzGeometryConverter::ReplaceNodeAttribute(EkzNode* pNode, EkzNodeAttribute* pNewAttribute)
{
    EkzNodeAttribute* lOld = pNode ? pNode->GetNodeAttribute() : nullptr;
    if (!lOld)
        return;
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    const int lCount = lOld->RootProperty.GetDstObjectCount(lNodes);
    if (lCount <= 1)
        pNode->SetNodeAttribute(pNewAttribute);
    else
    {
        // The users are gathered before any is changed, because SetNodeAttribute alters the very
        // connections that GetDstObject counts through. Replacing while indexing could skip nodes.
        std::vector<EkzNode*> lUsers;
        for (int i = 0; i < lCount; ++i)
            if (EkzObject* lNode = lOld->RootProperty.GetDstObject(lNodes, i))
                lUsers.push_back(static_cast<EkzNode*>(lNode));
        for (EkzNode* lNode : lUsers)
            lNode->SetNodeAttribute(pNewAttribute);
    }
    // Destruction comes last, when the nodes have moved to the new attribute. The comparison keeps
    // the attribute alive when a caller passes the one already in place.
    if (lOld != pNewAttribute)
        lOld->Destroy();
}

bool EkzGeometryConverter::CopyAnimationCurves(EkzNode* pNode, EkzGeometry* pNewGeometry)
{
    EkzGeometry* lOld = pNode ? pNode->GetGeometry() : nullptr;
    if (!lOld)
        return false;
    // The curves have to be copied first, since ReplaceNodeAttribute destroys the old geometry
    // they are read from. False is returned only when the node is null or has no geometry.
    EkzGeometryConverterImpl::CopyShapeCurves(pNode->GetScene(), lOld, pNewGeometry);
    ReplaceNodeAttribute(pNode, pNewGeometry);
    return true;
}

// Records each cluster's influence as a relation from cluster index to control point index. The
// cluster's place in pClusters is its source index, so a null cluster keeps its number and simply
// has no relations. ConvertCluster reads the result back with the same index.
void EkzGeometryConverter::BuildClusterToSourceMapping(const EkzArray<EkzCluster*>& pClusters,
                                                       EkzWeightedMapping* pMapping)
{
    if (!pMapping)
        return;
    for (int i = 0; i < pClusters.GetCount(); ++i)
    {
        const EkzCluster* lCluster = pClusters[i];
        if (!lCluster)
            continue;
        const int* lIndices = lCluster->GetControlPointIndices();
        const double* lWeights = lCluster->GetControlPointWeights();
        // Indices outside the source's points are refused by the mapping itself.
        for (int k = 0; lIndices && lWeights && k < lCluster->GetControlPointIndicesCount(); ++k)
            pMapping->Add(i, lIndices[k], lWeights[k]);
    }
}

// Chains two mappings, cluster to source point and source point to destination point, and sums the
// products per destination point. If a cluster holds points 3 and 4 with weights 0.5 and 1.0, and
// these feed destination point 7 with 0.4 and 0.6, point 7 gets 0.5 * 0.4 + 1.0 * 0.6 = 0.8.
void EkzGeometryConverter::ConvertCluster(int pIndex, EkzWeightedMapping* pClusterToSource,
                                          EkzWeightedMapping* pMapping, EkzCluster* pNewCluster)
{
    if (!pClusterToSource || !pMapping || !pNewCluster)
        return;
    const int lCount = pMapping->GetElementCount(EkzWeightedMapping::eDestination);
    // The sums are collected in a dense array because several source points can reach the same
    // destination point. Each point is then added to the cluster once, with its total. A negative
    // count is treated as zero.
    std::vector<double> lSums(static_cast<size_t>(lCount > 0 ? lCount : 0), 0.0);
    const int lRelations = pClusterToSource->GetRelationCount(EkzWeightedMapping::eSource, pIndex);
    for (int r = 0; r < lRelations; ++r)
    {
        const EkzWeightedMapping::Element& lA = pClusterToSource->GetRelation(EkzWeightedMapping::eSource, pIndex, r);
        const int lTo = pMapping->GetRelationCount(EkzWeightedMapping::eSource, lA.mIndex);
        for (int t = 0; t < lTo; ++t)
        {
            const EkzWeightedMapping::Element& lB = pMapping->GetRelation(EkzWeightedMapping::eSource, lA.mIndex, t);
            // The absolute value is taken per product, so contributions of opposite sign add up
            // instead of cancelling.
            if (lB.mIndex >= 0 && lB.mIndex < lCount)
                lSums[static_cast<size_t>(lB.mIndex)] += std::fabs(lA.mWeight * lB.mWeight);
        }
    }
    // Points with a total of zero are left out, so the new cluster lists just the points it
    // influences.
    for (int d = 0; d < lCount; ++d)
        if (lSums[static_cast<size_t>(d)] != 0.0)
            pNewCluster->AddControlPointIndex(d, lSums[static_cast<size_t>(d)]);
}

void EkzGeometryConverter::ConvertClusters(const EkzArray<EkzCluster*>& pClusters, int pSourceCount,
                                           EkzArray<EkzCluster*>& pNewClusters, int, EkzWeightedMapping* pMapping)
{
    // The first cluster must exist, because its link mode is read below and applied to all the new
    // clusters.
    if (pClusters.GetCount() == 0 || !pMapping || !mManager || !pClusters[0])
        return;
    const EkzCluster::ELinkMode lMode = pClusters[0]->GetLinkMode();
    // This scales the caller's own mapping in place so that the weights arriving at a destination
    // point are relative to each other. Code that uses pMapping afterwards sees the scaled
    // weights.
    pMapping->Normalize(EkzWeightedMapping::eDestination, true);
    EkzWeightedMapping lClusterToSource(pClusters.GetCount(), pSourceCount);
    BuildClusterToSourceMapping(pClusters, &lClusterToSource);
    // In the normalising mode the clusters' weights are also scaled per source point. In the other
    // modes they go through as stored, since their absolute size matters there.
    if (lMode == EkzCluster::eNormalize)
        lClusterToSource.Normalize(EkzWeightedMapping::eDestination, true);
    for (int i = 0; i < pClusters.GetCount(); ++i)
    {
        EkzCluster* lFrom = pClusters[i];
        EkzCluster* lNew = EkzCluster::Create(mManager, "");
        if (!lNew)
            continue;
        // A null source cluster still produces a new cluster, with no link and no points, so the
        // positions in pNewClusters keep following those in pClusters as long as each creation
        // succeeds.
        if (lFrom)
        {
            lNew->SetLink(lFrom->GetLink());
            lNew->SetAssociateModel(lFrom->GetAssociateModel());
            lNew->SetUserData(lFrom->GetUserDataID(), lFrom->GetUserData());
            EkzAMatrix lMatrix;
            lNew->SetTransformMatrix(lFrom->GetTransformMatrix(lMatrix));
            lNew->SetTransformLinkMatrix(lFrom->GetTransformLinkMatrix(lMatrix));
            lNew->SetTransformAssociateModelMatrix(lFrom->GetTransformAssociateModelMatrix(lMatrix));
        }
        // Normalised weights through a normalised mapping already total one per point.
        lNew->SetLinkMode(lMode == EkzCluster::eNormalize ? EkzCluster::eTotalOne : lMode);
        ConvertCluster(i, &lClusterToSource, pMapping, lNew);
        pNewClusters.Add(lNew);
    }
}

// Rebuilds the source's first skin on the destination: the skins already there are destroyed, the
// clusters are converted through the mapping, and a clone of the source skin is attached with the
// converted clusters in place of its own.
void EkzGeometryConverter::ConvertClusters(EkzGeometry* pSource, EkzGeometry* pDestination,
                                           EkzWeightedMapping* pMapping)
{
    if (!pSource || !pDestination || !mManager)
        return;
    EkzSkin* lSkin = static_cast<EkzSkin*>(pSource->GetDeformer(0, EkzDeformer::eSkin));
    EkzArray<EkzCluster*> lClusters;
    for (int i = 0; lSkin && i < lSkin->GetClusterCount(); ++i)
        lClusters.Add(lSkin->GetCluster(i));
    // Each destroy takes the skin out of the geometry; one that stays would loop forever.
    EkzDeformer* lLast = nullptr;
    while (EkzDeformer* lOld = pDestination->GetDeformer(0, EkzDeformer::eSkin))
    {
        if (lOld == lLast)
            break;
        lLast = lOld;
        lOld->Destroy();
    }
    // This test follows the removal on purpose of order: with no source skin or no mapping, the
    // destination ends up without a skin instead of keeping one that fits other points.
    if (!lSkin || !pMapping)
        return;
    EkzArray<EkzCluster*> lNew;
    ConvertClusters(lClusters, pSource->GetControlPointsCount(), lNew, pDestination->GetControlPointsCount(),
                    pMapping);
    // Cloning carries over the settings of the skin itself, so only its clusters have to be
    // exchanged.
    EkzSkin* lClone = static_cast<EkzSkin*>(lSkin->Clone(EkzObject::eDeepClone));
    if (!lClone)
    {
        // Without a skin to hold them the converted clusters have no owner, so they are destroyed
        // before leaving.
        for (int i = 0; i < lNew.GetCount(); ++i)
            lNew[i]->Destroy();
        return;
    }
    // The clone's own cluster clones are replaced, and destroyed rather than left behind.
    std::vector<EkzCluster*> lCloned;
    // The clusters are listed first because RemoveCluster changes the count and the indices that
    // this loop runs on.
    for (int i = 0; i < lClone->GetClusterCount(); ++i)
        if (EkzCluster* lCluster = lClone->GetCluster(i))
            lCloned.push_back(lCluster);
    for (EkzCluster* lCluster : lCloned)
    {
        lClone->RemoveCluster(lCluster);
        lCluster->Destroy();
    }
    for (int i = 0; i < lNew.GetCount(); ++i)
        lClone->AddCluster(lNew[i]);
    pDestination->AddDeformer(lClone);
}

// Moves each blend shape target to the destination's points by weighted sums over the mapping. The
// weights are used as they stand and not normalised here: relations of 0.25 and 0.75 to source
// points at x = 0 and x = 4 give x = 3.
void EkzGeometryConverter::ConvertShapes(EkzGeometry* pSource, EkzGeometry* pDestination,
                                         EkzWeightedMapping* pMapping)
{
    if (!pMapping || !pDestination)
        return;
    EkzGeometry* lDestination = pDestination;
    ForEachTarget(mManager, pSource, pDestination,
                  [&](EkzShape& pShape, EkzShape& pClone)
                  {
                      const int lCount = lDestination->GetControlPointsCount();
                      const int lSourceCount = pShape.GetControlPointsCount();
                      const EkzVector4* lFrom = pShape.GetControlPoints();
                      // The base points stand in for a target's missing ones.
                      const EkzVector4* lBase = lDestination->GetControlPoints();
                      // The clone is resized to the destination's point count and its copied
                      // points are overwritten. The positions are read from the original target,
                      // which keeps its own array.
                      pClone.InitControlPoints(lCount);
                      pClone.InitNormals(0);
                      EkzVector4* lTo = pClone.GetControlPoints();
                      for (int d = 0; lTo && d < lCount; ++d)
                      {
                          const int lRelations = pMapping->GetRelationCount(EkzWeightedMapping::eDestination, d);
                          EkzVector4 lPoint(0.0, 0.0, 0.0, 1.0);
                          // A destination point with no relations takes the base position, so it
                          // has no offset from the base and stays still when the target is
                          // applied. Starting from the origin would pull it there.
                          if (lRelations == 0 && lBase)
                              lPoint = EkzVector4(lBase[d][0], lBase[d][1], lBase[d][2], 1.0);
                          for (int r = 0; r < lRelations; ++r)
                          {
                              const EkzWeightedMapping::Element& lRelation =
                                  pMapping->GetRelation(EkzWeightedMapping::eDestination, d, r);
                              if (!lFrom || lRelation.mIndex < 0 || lRelation.mIndex >= lSourceCount)
                                  continue;
                              // Only x, y and z are summed; the fourth component stays at the one
                              // it was set to.
                              for (int c = 0; c < 3; ++c)
                                  lPoint[c] += lRelation.mWeight * lFrom[lRelation.mIndex][c];
                          }
                          lTo[d] = lPoint;
                      }
                      InitializeWeightInNormals(&pClone);
                      return true;
                  });
}

// Evaluates each target as a surface of its own, using the steps and modes already set on the
// evaluator. The targets are thereby sampled like the base surface and their points line up with
// the mesh's by index.
void EkzGeometryConverter::ConvertShapes(EkzGeometry* pSource, EkzGeometry* pDestination,
                                         EkzSurfaceEvaluator* pEvaluator, int pCountU, int pCountV)
{
    if (!pEvaluator || pCountU <= 0 || pCountV <= 0)
        return;
    // The product is formed in 64 bits so that two large counts cannot wrap to a value that
    // happens to match a target's point count.
    const long long lGrid = static_cast<long long>(pCountU) * pCountV;
    ForEachTarget(mManager, pSource, pDestination,
                  [&](EkzShape& pShape, EkzShape& pClone)
                  {
                      // A target of another point count cannot be read as the grid.
                      if (pShape.GetControlPointsCount() != lGrid || !pShape.GetControlPoints())
                          return false;
                      pEvaluator->SetSourceArray(reinterpret_cast<double*>(pShape.GetControlPoints()),
                                                 static_cast<unsigned int>(pCountU), static_cast<unsigned int>(pCountV));
                      const unsigned int lX = pEvaluator->GetCurvePointCountX();
                      const unsigned int lY = pEvaluator->GetCurvePointCountY();
                      if (lX == 0 || lY == 0)
                          return false;
                      pClone.InitControlPoints(static_cast<int>(lX * lY));
                      pClone.InitNormals(0);
                      double* lNormals = NormalStorage(&pClone);
                      // Both output arrays must exist before the evaluator is given their
                      // addresses. Returning false makes ForEachTarget destroy the clone.
                      if (!lNormals || !pClone.GetControlPoints())
                          return false;
                      pEvaluator->SetDestinationArray(reinterpret_cast<double*>(pClone.GetControlPoints()));
                      pEvaluator->SetDestinationNormalArray(lNormals);
                      SetPointWeights(&pClone);
                      InitializeWeightInNormals(&pClone);
                      // No mapping is requested, because FillMeshFromSurface has already collected
                      // it from the base surface and the targets do not need one.
                      pEvaluator->EvaluateSurface(nullptr);
                      return true;
                  });
}

// Starts a mesh that carries the surface's layers and pivot but no points yet. The caller owns it
// and destroys it if filling fails. A null geometry gives a plain empty mesh, and a missing
// manager gives null.
EkzMesh* EkzGeometryConverter::CreateMeshFromParametricSurface(const EkzGeometry* pGeometry)
{
    EkzMesh* lMesh = mManager ? EkzMesh::Create(mManager, "") : nullptr;
    if (lMesh && pGeometry)
    {
        lMesh->CopyLayers(pGeometry);
        lMesh->CopyPivot(pGeometry);
    }
    return lMesh;
}

// Expects an evaluator whose modes, steps and source array are already set, as both triangulating
// methods do. When it returns false the mesh may be partly set up, and the callers destroy it.
bool EkzGeometryConverter::FillMeshFromSurface(EkzGeometry* pSurface, EkzMesh* pMesh, EkzSurfaceEvaluator* pEvaluator,
                                               int pCountU, int pCountV)
{
    const unsigned int lX = pEvaluator->GetCurvePointCountX();
    const unsigned int lY = pEvaluator->GetCurvePointCountY();
    if (lX == 0 || lY == 0)
        return false;
    const int lPoints = static_cast<int>(lX * lY);
    pMesh->InitControlPoints(lPoints);
    pMesh->InitNormals(0);
    double* lNormals = NormalStorage(pMesh);
    if (!lNormals || pMesh->GetControlPointsCount() != lPoints)
        return false;
    pEvaluator->SetDestinationArray(reinterpret_cast<double*>(pMesh->GetControlPoints()));
    pEvaluator->SetDestinationNormalArray(lNormals);
    SetPointWeights(pMesh);
    InitializeWeightInNormals(pMesh);
    // The mapping is sized from the surface's control points to the mesh points. The evaluation
    // fills it, and ConvertClusters then uses it to carry the skin weights over.
    EkzWeightedMapping lMapping(pSurface->GetControlPointsCount(), lPoints);
    pEvaluator->EvaluateSurface(&lMapping);
    // This points the evaluator's source and destination at the targets, so the base surface has
    // to be evaluated first. The triangulation afterwards reads just the closed modes from the
    // evaluator, which are unchanged.
    ConvertShapes(pSurface, pMesh, pEvaluator, pCountU, pCountV);
    ConvertClusters(pSurface, pMesh, &lMapping);
    TriangulateContinuousSurface(pMesh, pEvaluator, lX, lY, false);
    return true;
}

EkzMesh* EkzGeometryConverter::TriangulatePatchInternal(const EkzPatch* pPatch)
{
    if (!pPatch || !mManager)
        return nullptr;
    EkzPatch* lPatch = const_cast<EkzPatch*>(pPatch);
    const long long lGrid = static_cast<long long>(lPatch->GetUCount()) * lPatch->GetVCount();
    // The evaluator reads the points as a grid of U count by V count, so a patch whose point array
    // does not match exactly is refused. The 64-bit product above keeps the comparison valid for
    // large counts.
    if (lPatch->GetUCount() <= 0 || lPatch->GetVCount() <= 0 || lPatch->GetControlPointsCount() != lGrid ||
        !lPatch->GetControlPoints())
        return nullptr;
    EkzSurfaceEvaluator* lEvaluator = EkzGeneralUniformSurfaceCreate(lPatch->GetPatchUType(), lPatch->GetPatchVType());
    lEvaluator->SetEvaluationModeU(lPatch->GetUClosed() ? 1 : 0);
    lEvaluator->SetEvaluationModeV(lPatch->GetVClosed() ? 1 : 0);
    // A step of zero or less becomes one. Without this a step of -1 would turn into 4294967295 in
    // the cast to a 32-bit unsigned value.
    lEvaluator->SetEvaluationStepU(static_cast<unsigned int>(lPatch->GetUStep() > 0 ? lPatch->GetUStep() : 1));
    lEvaluator->SetEvaluationStepV(static_cast<unsigned int>(lPatch->GetVStep() > 0 ? lPatch->GetVStep() : 1));
    lEvaluator->SetSourceArray(reinterpret_cast<double*>(lPatch->GetControlPoints()),
                               static_cast<unsigned int>(lPatch->GetUCount()),
                               static_cast<unsigned int>(lPatch->GetVCount()));
    EkzMesh* lMesh = nullptr;
    // An empty result grid is noticed before a mesh is created, so there is nothing to undo. The
    // evaluator is destroyed below whether or not a mesh was made.
    if (lEvaluator->GetCurvePointCountX() && lEvaluator->GetCurvePointCountY())
    {
        lMesh = CreateMeshFromParametricSurface(lPatch);
        if (lMesh && !FillMeshFromSurface(lPatch, lMesh, lEvaluator, lPatch->GetUCount(), lPatch->GetVCount()))
        {
            lMesh->Destroy();
            lMesh = nullptr;
        }
    }
    lEvaluator->Destroy();
    return lMesh;
}

EkzMesh* EkzGeometryConverter::TriangulateNurbsInternal(const EkzNurbs* pNurbs)
{
    // All the checks up to RefuseZeroWeights run before the evaluator exists, so each can return
    // null without releasing anything.
    if (!pNurbs || !mManager || !EkzSceneCheckUtility::ValidateObjectData(pNurbs))
        return nullptr;
    EkzNurbs* lNurbs = const_cast<EkzNurbs*>(pNurbs);
    const int lCount = lNurbs->GetControlPointsCount();
    if (lCount != static_cast<long long>(lNurbs->GetUCount()) * lNurbs->GetVCount() || !lNurbs->GetControlPoints())
        return nullptr;
    if (RefuseZeroWeights(lNurbs))
        return nullptr;
    KEKZNURBSurfaceEvaluator* lEvaluator = EkzNurbsSurfaceEvaluatorCreate(
        static_cast<unsigned int>(lNurbs->GetUOrder()), static_cast<unsigned int>(lNurbs->GetVOrder()));
    // Every type other than eOpen selects mode 1, which TriangulateContinuousSurface takes as
    // closed: it then joins the last column or row back to the first.
    lEvaluator->SetEvaluationModeU(lNurbs->GetNurbsUType() == EkzNurbs::eOpen ? 0 : 1);
    lEvaluator->SetEvaluationModeV(lNurbs->GetNurbsVType() == EkzNurbs::eOpen ? 0 : 1);
    lEvaluator->SetEvaluationStepU(static_cast<unsigned int>(lNurbs->GetUStep() > 0 ? lNurbs->GetUStep() : 1));
    lEvaluator->SetEvaluationStepV(static_cast<unsigned int>(lNurbs->GetVStep() > 0 ? lNurbs->GetVStep() : 1));
    lEvaluator->SetSourceArray(reinterpret_cast<double*>(lNurbs->GetControlPoints()),
                               static_cast<unsigned int>(lNurbs->GetUCount()),
                               static_cast<unsigned int>(lNurbs->GetVCount()));
    lEvaluator->SetAuxSourceArray(1, lNurbs->GetUKnotVector());
    lEvaluator->SetAuxSourceArray(2, lNurbs->GetVKnotVector());
    lEvaluator->SetKnotCounts(static_cast<unsigned int>(lNurbs->GetUKnotCount()),
                              static_cast<unsigned int>(lNurbs->GetVKnotCount()));
    // The weights sit in the fourth component of each point, so they are copied into an array of
    // their own for the evaluator. The same weights stay in force while ConvertShapes evaluates
    // the targets, since it replaces only the source and destination arrays.
    std::vector<double> lWeights(static_cast<size_t>(lCount));
    const EkzVector4* lPoints = lNurbs->GetControlPoints();
    for (int i = 0; i < lCount; ++i)
        lWeights[static_cast<size_t>(i)] = lPoints[i][3];
    // Scratch space of three doubles per control point. The evaluator is handed raw addresses of
    // both vectors, so they must keep their size and outlive its last use; it is destroyed before
    // they go out of scope.
    std::vector<double> lScratch(static_cast<size_t>(lCount) * 3);
    lEvaluator->SetAuxSourceArray(0, lWeights.data());
    lEvaluator->SetAuxSourceArray(5, lScratch.data());
    EkzMesh* lMesh = nullptr;
    if (lEvaluator->GetCurvePointCountX() && lEvaluator->GetCurvePointCountY())
    {
        lMesh = CreateMeshFromParametricSurface(lNurbs);
        if (lMesh && !FillMeshFromSurface(lNurbs, lMesh, lEvaluator, lNurbs->GetUCount(), lNurbs->GetVCount()))
        {
            lMesh->Destroy();
            lMesh = nullptr;
        }
    }
    lEvaluator->Destroy();
    return lMesh;
}

// Joins a row-by-row grid of pCountX by pCountY points with two triangles per cell and gives each
// corner a UV. An open 4 by 3 grid has 3 * 2 = 6 cells and 12 triangles; closed in U it has 4 * 2
// = 8 cells and 16 triangles.
void EkzGeometryConverter::TriangulateContinuousSurface(EkzMesh* pMesh, EkzSurfaceEvaluator* pEvaluator,
                                                        unsigned int pCountX, unsigned int pCountY, bool pWinding)
{
    if (!pMesh || !pEvaluator || pCountX == 0 || pCountY == 0 ||
        static_cast<unsigned long long>(pCountX) * pCountY > static_cast<unsigned long long>(pMesh->GetControlPointsCount()))
        return;
    const bool lClosedU = pEvaluator->GetEvaluationModeU() == 1;
    const bool lClosedV = pEvaluator->GetEvaluationModeV() == 1;
    EkzLayerElementUV* lUVs = nullptr;
    if (EkzLayer* lLayer = pMesh->GetLayer(0, EkzLayerElement::eTextureDiffuse, true))
        lUVs = lLayer->GetUVs(EkzLayerElement::eTextureDiffuse);
    // A diffuse UV set already on the mesh is reused. Otherwise one is created on layer 0, which
    // is itself created if the mesh has no layers.
    if (!lUVs)
    {
        if (pMesh->GetLayerCount() == 0)
            pMesh->CreateLayer();
        EkzLayer* lLayer = pMesh->GetLayer(0);
        lUVs = lLayer ? EkzLayerElementUV::Create(pMesh, "") : nullptr;
        if (!lUVs)
            return;
        lLayer->SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
    }
    // UVs are stored per polygon corner and not per point, because a point on a seam needs one
    // coordinate at the start of the surface and another at its end.
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    EkzLayerElementArrayTemplate<EkzVector2>& lDirect = lUVs->GetDirectArray();
    // A closed direction has one more cell than an open one, so it divides by the count itself.
    // With four columns, open gives u = 0, 1/3, 2/3, 1, while closed gives 0, 0.25, 0.5, 0.75 and
    // reaches 1 at the far side of the seam.
    const double lDu = lClosedU ? pCountX : pCountX - 1.0;
    const double lDv = lClosedV ? pCountY : pCountY - 1.0;
    const unsigned int X = pCountX;
    const unsigned int Y = pCountY;
    auto lQuad = [&](unsigned int c, unsigned int r, bool pSeamOrder)
    {
        // The point index wraps to the first column or row, but the UVs below use c + 1 and r + 1
        // unwrapped. The seam cell thus ends at 1 instead of running back to 0 across the whole
        // texture.
        const unsigned int lC1 = c + 1 == X ? 0 : c + 1;
        const unsigned int lR1 = r + 1 == Y ? 0 : r + 1;
        auto lUV = [&](unsigned int pC, unsigned int pR)
        {
            // Add returns the index of the new entry, so the corners refer to the right UV even if
            // the array already had entries. A direction with a single open column or row has a
            // divisor of zero and gets coordinate 0.
            return lDirect.Add(EkzVector2(lDu > 0 ? pC / lDu : 0.0, lDv > 0 ? pR / lDv : 0.0));
        };
        int lUV00, lUV10, lUV01, lUV11;
        // The two branches differ just in the order in which the four UVs are appended. Each index
        // stays tied to its own corner, so the triangles below work the same for both.
        if (!pSeamOrder)
        {
            lUV00 = lUV(c, r);
            lUV10 = lUV(c + 1, r);
            lUV01 = lUV(c, r + 1);
            lUV11 = lUV(c + 1, r + 1);
        }
        else
        {
            lUV00 = lUV(c, r);
            lUV11 = lUV(c + 1, r + 1);
            lUV01 = lUV(c, r + 1);
            lUV10 = lUV(c + 1, r);
        }
        // With X = 4, Y = 3, closed in U, the cell at c = 3, r = 1 uses points 7, 4, 11 and 8:
        // columns 3 and 0 of rows 1 and 2.
        const int lV00 = static_cast<int>(r * X + c);
        const int lV10 = static_cast<int>(r * X + lC1);
        const int lV01 = static_cast<int>(lR1 * X + c);
        const int lV11 = static_cast<int>(lR1 * X + lC1);
        auto lTriangle = [&](int pA, int pUA, int pB, int pUB, int pC, int pUC)
        {
            pMesh->BeginPolygon(-1, -1, -1, true);
            pMesh->AddPolygon(pA, pUA);
            pMesh->AddPolygon(pB, pUB);
            pMesh->AddPolygon(pC, pUC);
            pMesh->EndPolygon();
        };
        // Both variants split the cell along the diagonal from V01 to V10. pWinding reverses the
        // corner order of both triangles, which turns their facing around.
        if (!pWinding)
        {
            lTriangle(lV00, lUV00, lV01, lUV01, lV10, lUV10);
            lTriangle(lV10, lUV10, lV01, lUV01, lV11, lUV11);
        }
        else
        {
            lTriangle(lV00, lUV00, lV10, lUV10, lV01, lUV01);
            lTriangle(lV10, lUV10, lV11, lUV11, lV01, lUV01);
        }
    };
    // The condition r + 1 < Y avoids Y - 1 and leaves the last row without cells of its own. The
    // seam cell of a closed U direction follows directly after the other cells of its row.
    for (unsigned int r = 0; r + 1 < Y; ++r)
    {
        for (unsigned int c = 0; c + 1 < X; ++c)
            lQuad(c, r, false);
        if (lClosedU)
            lQuad(X - 1, r, true);
    }
    // Closing V adds one more row of cells from the last row to the first. If U is closed too, a
    // final cell joins the last corner of the grid to its first point.
    if (lClosedV)
    {
        for (unsigned int c = 0; c + 1 < X; ++c)
            lQuad(c, Y - 1, false);
        if (lClosedU)
            lQuad(X - 1, Y - 1, true);
    }
}
