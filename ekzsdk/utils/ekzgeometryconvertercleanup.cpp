// Mesh and scene clean-up: normals per polygon vertex as normals per point, re-centring a
// scene, and removing degenerate polygons.
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <cmath>
#include <vector>

namespace
{
const EkzLayerElementNormal* FirstNormals(const EkzGeometryBase* pGeometry)
{
    const EkzLayer* lLayer = pGeometry->GetLayer(0, EkzLayerElement::eNormal);
    return lLayer ? lLayer->GetNormals() : nullptr;
}

// A per-point element made to follow the duplicated points: its index array when it has one,
// else its values.
template <typename T>
void ExpandByControlPoint(EkzLayerElement* pElement, const std::vector<int>& pVertices)
{
    // Only elements mapped by control point depend on the number of points; the others keep their
    // entries when points are duplicated.
    if (!pElement || pElement->GetMappingMode() != EkzLayerElement::eByControlPoint)
        return;
    // The cast is unchecked, so the caller must pick the T that belongs to the element type, as
    // ExpandLayers does for each one.
    EkzLayerElementTemplate<T>* lElement = static_cast<EkzLayerElementTemplate<T>*>(pElement);
    if (pElement->GetReferenceMode() == EkzLayerElement::eDirect)
    {
        EkzLayerElementArrayTemplate<T>& lArray = lElement->GetDirectArray();
        const int lCount = lArray.GetCount();
        // The values are copied out first because the array is refilled in place. With values a,
        // b, c and vertices 0, 1, 2, 0, 2 the result is a, b, c, a, c; a vertex past the end gets
        // a default value.
        std::vector<T> lOld;
        for (int i = 0; i < lCount; ++i)
            lOld.push_back(lArray.GetAt(i));
        lArray.Clear();
        for (int v : pVertices)
            lArray.Add(v < lCount ? lOld[v] : T());
    }
    else
    {
        EkzLayerElementArrayTemplate<int>& lArray = lElement->GetIndexArray();
        const int lCount = lArray.GetCount();
        std::vector<int> lOld;
        for (int i = 0; i < lCount; ++i)
            lOld.push_back(lArray.GetAt(i));
        // Only the indices grow here; the values they refer to stay shared and untouched. A vertex
        // without an old index gets -1.
        lArray.Clear();
        for (int v : pVertices)
            lArray.Add(v < lCount ? lOld[v] : -1);
    }
}

// Normals are left out on purpose of the types below: their direct array already has one entry per
// polygon vertex, and the caller only changes their mapping mode.
void ExpandLayers(EkzGeometryBase* pGeometry, const std::vector<int>& pVertices)
{
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = pGeometry->GetLayer(l);
        if (!lLayer)
            continue;
        ExpandByControlPoint<EkzVector4>(lLayer->GetLayerElementOfType(EkzLayerElement::eTangent), pVertices);
        ExpandByControlPoint<EkzVector4>(lLayer->GetLayerElementOfType(EkzLayerElement::eBiNormal), pVertices);
        ExpandByControlPoint<EkzColor>(lLayer->GetLayerElementOfType(EkzLayerElement::eVertexColor), pVertices);
        ExpandByControlPoint<double>(lLayer->GetLayerElementOfType(EkzLayerElement::eVertexCrease), pVertices);
        ExpandByControlPoint<int>(lLayer->GetLayerElementOfType(EkzLayerElement::eSmoothing), pVertices);
        ExpandByControlPoint<int>(lLayer->GetLayerElementOfType(EkzLayerElement::ePolygonGroup), pVertices);
        ExpandByControlPoint<bool>(lLayer->GetLayerElementOfType(EkzLayerElement::eVisibility), pVertices);
        // The loop relies on the texture types being consecutive enum values from diffuse to
        // displacement.
        for (int t = EkzLayerElement::eTextureDiffuse; t <= EkzLayerElement::eTextureDisplacement; ++t)
            ExpandByControlPoint<EkzVector2>(
                lLayer->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(t), true), pVertices);
    }
}
} // namespace

// Rebuilds the array so that entry i is the old point pVertices[i]: points A, B, C with vertices
// 2, 0, 2 become C, A, C. The old points are copied first since the array is resized and
// overwritten, and an index out of range yields a default vector.
void EkzGeometryConverter::DuplicateControlPoints(EkzArray<EkzVector4>& pPoints, const EkzArray<int>& pVertices)
{
    const EkzArray<EkzVector4> lOld = pPoints;
    pPoints.Resize(pVertices.GetCount());
    for (int i = 0; i < pVertices.GetCount(); ++i)
    {
        const int lIndex = pVertices[i];
        pPoints[i] = lIndex >= 0 && lIndex < lOld.GetCount() ? lOld[lIndex] : EkzVector4();
    }
}

// Gives each polygon vertex a control point of its own, so a normal per polygon vertex becomes a
// normal per point: a cube of 8 points and 6 quads ends with 24 points. All checks, on the mesh
// and on its shapes, come before the first change, so a false return leaves the mesh as it was.
bool EkzGeometryConverter::EmulateNormalsByPolygonVertex(EkzMesh* pMesh)
{
    if (!pMesh)
        return false;
    const int lCount = pMesh->GetControlPointsCount();
    const int lVertexCount = pMesh->GetPolygonVertexCount();
    const int* lPolygonVertices = pMesh->GetPolygonVertices();
    EkzLayer* lNormalLayer = pMesh->GetLayer(0, EkzLayerElement::eNormal);
    EkzLayerElementNormal* lNormals = lNormalLayer ? lNormalLayer->GetNormals() : nullptr;
    if (!lNormals || lNormals->GetDirectArray().GetCount() != lVertexCount)
        return false;
    std::vector<int> lVertices(lPolygonVertices, lPolygonVertices + lVertexCount);
    // One index outside the control points refuses the whole mesh; the expansion and the weighted
    // mapping below index by these values and test at most the upper end.
    for (int v : lVertices)
        if (v < 0 || v >= lCount)
            return false;

    std::vector<EkzShape*> lShapes;
    for (int b = 0; b < pMesh->GetDeformerCount(EkzDeformer::eBlendShape); ++b)
    {
        EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(pMesh->GetDeformer(b, EkzDeformer::eBlendShape));
        for (int c = 0; lBlend && c < lBlend->GetBlendShapeChannelCount(); ++c)
        {
            EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(c);
            for (int t = 0; lChannel && t < lChannel->GetTargetShapeCount(); ++t)
            {
                EkzShape* lShape = lChannel->GetTargetShape(t);
                if (!lShape)
                    continue;
                const EkzLayerElementNormal* lShapeNormals = FirstNormals(lShape);
                // A target shape must match the mesh in both counts, because it is expanded with
                // the same vertex list and has to stay parallel to the mesh point by point.
                if (lShape->GetControlPointsCount() != lCount || !lShapeNormals ||
                    lShapeNormals->GetDirectArray().GetCount() != lVertexCount)
                    return false;
                lShapes.push_back(lShape);
            }
        }
    }

    EkzArray<int> lVertexArray;
    for (int v : lVertices)
        lVertexArray.Add(v);
    std::vector<EkzGeometryBase*> lGeometries(1, pMesh);
    lGeometries.insert(lGeometries.end(), lShapes.begin(), lShapes.end());
    for (EkzGeometryBase* lGeometry : lGeometries)
    {
        // Neither the layer nor its normals are tested here, since the checks above have already
        // found them on the mesh and on each collected shape.
        EkzLayer* lLayer = lGeometry->GetLayer(0, EkzLayerElement::eNormal);
        lLayer->GetNormals()->SetMappingMode(EkzLayerElement::eByControlPoint);
        ExpandLayers(lGeometry, lVertices);
        EkzArray<EkzVector4> lPoints;
        const EkzVector4* lFrom = lGeometry->GetControlPoints();
        for (int i = 0; lFrom && i < lGeometry->GetControlPointsCount(); ++i)
            lPoints.Add(lFrom[i]);
        DuplicateControlPoints(lPoints, lVertexArray);
        lGeometry->SetControlPointCount(lVertexCount);
        // The pointer is fetched again because changing the point count may move the storage; the
        // old points were saved in lPoints before that.
        EkzVector4* lTo = lGeometry->GetControlPoints();
        for (int i = 0; lTo && i < lVertexCount; ++i)
            lTo[i] = lPoints[i];
    }

    EkzSkin* lSkin = static_cast<EkzSkin*>(pMesh->GetDeformer(0, EkzDeformer::eSkin));
    EkzArray<EkzCluster*> lOld;
    if (lSkin)
    {
        // Removal shifts the remaining clusters down, so index 0 is taken each time. A failed
        // removal ends the loop, which would otherwise never finish.
        while (lSkin->GetClusterCount() > 0)
        {
            EkzCluster* lCluster = lSkin->GetCluster(0);
            if (!lSkin->RemoveCluster(lCluster))
                break;
            lOld.Add(lCluster);
        }
        EkzWeightedMapping lMapping(lCount, lVertexCount);
        // New point i takes the full weight of the old point it came from, so an old point used by
        // three polygon vertices passes its cluster weights to three new points.
        for (int i = 0; i < lVertexCount; ++i)
            lMapping.Add(lVertices[i], i, 1.0);
        EkzArray<EkzCluster*> lNew;
        ConvertClusters(lOld, lCount, lNew, lVertexCount, &lMapping);
        for (int i = 0; i < lNew.GetCount(); ++i)
            lSkin->AddCluster(lNew[i]);
    }

    int* lRenumber = pMesh->GetPolygonVertices();
    // With the points duplicated in polygon vertex order, polygon vertex i simply refers to point
    // i.
    for (int i = 0; lRenumber && i < lVertexCount; ++i)
        lRenumber[i] = i;
    // The old clusters are destroyed only now because ConvertClusters had to read them. Without a
    // skin the list is empty.
    for (int i = 0; i < lOld.GetCount(); ++i)
        lOld[i]->Destroy();
    return true;
}

bool EkzGeometryConverter::RecenterSceneToWorldCenter(EkzScene* pScene, double pThreshold)
{
    if (!pScene || !pScene->GetRootNode())
        return false;
    EkzNode* lRoot = pScene->GetRootNode();
    if (lRoot->GetChildCount() == 0)
        return false;
    EkzVector4 lMin, lMax, lCenter;
    if (!pScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter, false, EKZSDK_TIME_INFINITE))
        return false;
    const double lLength = std::sqrt(lCenter[0] * lCenter[0] + lCenter[1] * lCenter[1] + lCenter[2] * lCenter[2]);
    // Written as a negation so that a NaN length also returns false. With centre (3, 4, 0) the
    // length is 5: a threshold of 10 leaves the scene alone, while 5 shifts it by (-3, -4, 0).
    if (!(lLength >= pThreshold))
        return false;
    EkzNode* lNew = EkzNode::Create(pScene, "Re-center Root Node");
    if (!lNew)
        return false;
    lNew->LclTranslation.Set(EkzDouble3(-lCenter[0], -lCenter[1], -lCenter[2]));
    // The children are listed before any is moved, since removing one shifts the indices of the
    // rest. The new node joins the root only after that, or it would be listed as its own child.
    std::vector<EkzNode*> lChildren;
    for (int i = 0; i < lRoot->GetChildCount(); ++i)
        lChildren.push_back(lRoot->GetChild(i));
    for (EkzNode* lChild : lChildren)
    {
        lRoot->RemoveChild(lChild);
        lNew->AddChild(lChild);
    }
    lRoot->AddChild(lNew);
    return true;
}

// pNodes is emptied even when there is no scene, and then receives each node whose mesh lost
// polygons, including nodes whose mesh was destroyed as a result.
void EkzGeometryConverter::RemoveBadPolygonsFromMeshes(EkzScene* pScene, EkzArray<EkzNode*>* pNodes)
{
    if (pNodes)
        pNodes->Clear();
    if (!pScene || !pScene->GetRootNode())
        return;
    // An explicit stack: a deep hierarchy must not exhaust the call stack.
    std::vector<EkzNode*> lStack(1, pScene->GetRootNode());
    while (!lStack.empty())
    {
        EkzNode* lNode = lStack.back();
        lStack.pop_back();
        // Pushing the children last to first makes the stack hand them back first to last, so
        // nodes are visited parent first and in child order.
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            if (EkzNode* lChild = lNode->GetChild(i))
                lStack.push_back(lChild);
        EkzMesh* lMesh = lNode->GetMesh();
        if (!lMesh || lMesh->RemoveBadPolygons() <= 0)
            continue;
        // A mesh is dropped when no polygon remains or when one still has fewer than three
        // vertices. This is reached only if something was removed, so a mesh that was empty from
        // the start is kept.
        bool lUnusable = lMesh->GetPolygonCount() == 0;
        for (int p = 0; p < lMesh->GetPolygonCount() && !lUnusable; ++p)
            lUnusable = lMesh->GetPolygonSize(p) < 3;
        if (lUnusable)
            lMesh->Destroy();
        if (pNodes)
            pNodes->Add(lNode);
    }
}
