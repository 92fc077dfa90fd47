// Fuzz target: bytes become a mesh (points, polygons whose vertices may name missing points,
// layer elements of any mapping, reference and length, edges, a blend shape with target normals);
// both triangulations, the smoothing conversions, the split per material, the merge with a second
// node, the normal emulation and the bad-polygon removal run on it. Every run must end, and every
// result must name only points, polygon vertices and values that exist.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <cstdint>
#include <cstddef>

namespace
{
// Builds one mesh from a byte cursor, then runs the geometry converter's operations on it in a
// fixed sequence and traps on results with bad indices. AddElement decodes the layer elements,
// with callbacks that supply the value type and the slot on the layer; FillNormals reuses it for
// both the mesh and the blend shape target. The operations share lMesh, so a later one works on
// whatever the earlier ones left there, and reordering them changes what is tested.
typedef EkzLayerElement E;

void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

// Reads bytes in order; 0 once they run out.
struct Bytes
{
    const uint8_t* mData;
    size_t mSize;
    // Position shared by all the decoding steps, as the cursor is passed by reference; an extra
    // read in one step shifts the fields after it.
    size_t mAt = 0;
    int Next() { return mAt < mSize ? mData[mAt++] : 0; }
    int Signed() { return static_cast<int8_t>(static_cast<uint8_t>(Next())); }
};

// Decodes one layer element and hands it to pSet for layer 0 of pOwner, which must exist by then.
// A first byte of 0 means no element and uses up just that byte; 6 also gives mapping mode 0, but
// with an element.
template <class Element, class Fill, class Set>
void AddElement(EkzLayerContainer* pOwner, Bytes& pBytes, Fill&& pFill, Set&& pSet)
{
    const int lMode = pBytes.Next();
    if (lMode == 0)
        return;
    Element* lElement = Element::Create(pOwner, "");
    lElement->SetMappingMode(static_cast<E::EMappingMode>(lMode % 6));
    lElement->SetReferenceMode(static_cast<E::EReferenceMode>(pBytes.Next() % 3));
    // Up to 63 values, and pFill takes as many bytes for each as its type needs: three for a
    // normal, one for a smoothing value.
    const int lDirect = pBytes.Next() % 64;
    for (int i = 0; i < lDirect; ++i)
        pFill(lElement, pBytes);
    // The index array is filled whatever the reference mode. Its length and its entries, -128 to
    // 127, are independent of the number of direct values, so entries may be negative or past the
    // end.
    const int lIndices = pBytes.Next() % 64;
    for (int i = 0; i < lIndices; ++i)
        lElement->GetIndexArray().Add(pBytes.Signed());
    pSet(pOwner->GetLayer(0), lElement);
}

void FillNormals(EkzLayerContainer* pOwner, Bytes& pBytes)
{
    AddElement<EkzLayerElementNormal>(
        pOwner, pBytes,
        [](EkzLayerElementNormal* pElement, Bytes& pIn)
        { pElement->GetDirectArray().Add(EkzVector4(pIn.Signed(), pIn.Signed(), pIn.Signed())); },
        [](EkzLayer* pLayer, EkzLayerElementNormal* pElement) { pLayer->SetNormals(pElement); });
}

void CheckMesh(const EkzMesh* pMesh)
{
    // A conversion may refuse the mesh and return null.
    if (!pMesh)
        return;
    Require(pMesh->IsTriangleMesh());
    for (int v = 0; v < pMesh->GetPolygonVertexCount(); ++v)
        Require(pMesh->GetPolygonVertices()[v] >= 0 && pMesh->GetPolygonVertices()[v] < pMesh->GetControlPointsCount());
    // An edge entry is a position in the polygon vertex list, not a point, hence the other bound:
    // two triangles over 4 points have 6 polygon vertices, so an edge may be 5 while a point index
    // ends at 3.
    for (int e = 0; e < pMesh->GetMeshEdgeCount(); ++e)
        Require(pMesh->GetMeshEdgeArray().GetAt(e) >= 0 && pMesh->GetMeshEdgeArray().GetAt(e) < pMesh->GetPolygonVertexCount());
}
// Every polygon vertex names an existing point.
void CheckVertices(const EkzMesh* pMesh)
{
    if (!pMesh)
        return;
    for (int v = 0; v < pMesh->GetPolygonVertexCount(); ++v)
        Require(pMesh->GetPolygonVertices()[v] >= 0 && pMesh->GetPolygonVertices()[v] < pMesh->GetControlPointsCount());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    // Big inputs of other targets say nothing more here.
    Bytes lBytes{pData, pSize < 1024 ? pSize : 1024};
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzMesh* lMesh = EkzMesh::Create(lScene, "mesh");
    EkzNode* lNode = EkzNode::Create(lScene, "node");
    lScene->GetRootNode()->AddChild(lNode);
    lNode->SetNodeAttribute(lMesh);
    const int lPoints = lBytes.Next() % 48;
    lMesh->InitControlPoints(lPoints);
    for (int i = 0; i < lPoints; ++i)
        lMesh->SetControlPointAt(EkzVector4(lBytes.Signed(), lBytes.Signed(), lBytes.Signed()), i);
    const int lPolygons = lBytes.Next() % 24;
    for (int p = 0; p < lPolygons; ++p)
    {
        // Sizes run from 0 to 11, so empty polygons and ones with fewer than three vertices occur.
        // The vertices are signed bytes and may lie below 0 or past the last point.
        const int lSize = lBytes.Next() % 12;
        lMesh->BeginPolygon(lBytes.Signed(), -1, -1, false);
        for (int k = 0; k < lSize; ++k)
            lMesh->AddPolygon(lBytes.Signed());
        lMesh->EndPolygon();
    }
    // AddElement stores into layer 0, so a layer has to be there before the first element is read.
    if (lMesh->GetLayerCount() == 0)
        lMesh->CreateLayer();
    FillNormals(lMesh, lBytes);
    AddElement<EkzLayerElementUV>(
        lMesh, lBytes, [](EkzLayerElementUV* pElement, Bytes& pIn) { pElement->GetDirectArray().Add(EkzVector2(pIn.Signed(), pIn.Signed())); },
        [](EkzLayer* pLayer, EkzLayerElementUV* pElement) { pLayer->SetUVs(pElement); });
    AddElement<EkzLayerElementSmoothing>(
        lMesh, lBytes, [](EkzLayerElementSmoothing* pElement, Bytes& pIn) { pElement->GetDirectArray().Add(pIn.Signed()); },
        [](EkzLayer* pLayer, EkzLayerElementSmoothing* pElement) { pLayer->SetSmoothing(pElement); });
    AddElement<EkzLayerElementPolygonGroup>(
        lMesh, lBytes, [](EkzLayerElementPolygonGroup* pElement, Bytes& pIn) { pElement->GetDirectArray().Add(pIn.Signed()); },
        [](EkzLayer* pLayer, EkzLayerElementPolygonGroup* pElement) { pLayer->SetPolygonGroups(pElement); });
    // Bit 0 builds the edges, bit 1 adds the blend shape, bit 2 goes to the last triangulation and
    // bit 3 adds two materials. Byte 10 thus means blend shape and materials, without built edges.
    const int lFlags = lBytes.Next();
    if (lFlags & 1)
        lMesh->BuildMeshEdgeArray();
    if (lFlags & 2)
    {
        EkzBlendShape* lBlend = EkzBlendShape::Create(lScene, "bs");
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(lScene, "ch");
        EkzShape* lTarget = EkzShape::Create(lScene, "target");
        lTarget->InitControlPoints(lPoints);
        // The new shape needs its own layer 0 before FillNormals.
        lTarget->CreateLayer();
        FillNormals(lTarget, lBytes);
        lBlend->AddBlendShapeChannel(lChannel);
        lChannel->AddTargetShape(lTarget);
        lMesh->AddDeformer(lBlend);
    }

    EkzGeometryConverter lConverter(lManager);
    // The mesh is needed by the steps below, so both passes give false as the second argument.
    for (bool lLegacy : {false, true})
        CheckMesh(static_cast<EkzMesh*>(lConverter.Triangulate(lMesh, false, lLegacy)));
    lConverter.ComputePolygonSmoothingFromEdgeSmoothing(lMesh);
    lConverter.ComputeEdgeSmoothingFromPolygonSmoothing(lMesh);
    lConverter.ComputeEdgeSmoothingFromNormals(lMesh);
    // Repeated because the step above takes the edge smoothing from the normals, a different
    // source than in the first pass.
    lConverter.ComputePolygonSmoothingFromEdgeSmoothing(lMesh);
    if (lFlags & 8)
        for (int m = 0; m < 2; ++m)
            lNode->AddMaterial(EkzSurfaceLambert::Create(lScene, "m"));
    lConverter.SplitMeshPerMaterial(lMesh, false);
    // The split's results are looked up on the node. lMesh is skipped because it may still hold
    // the bad vertices it was built with.
    for (int i = 0; i < lNode->GetNodeAttributeCount(); ++i)
        if (lNode->GetNodeAttributeByIndex(i) != lMesh)
            CheckVertices(static_cast<EkzMesh*>(lNode->GetNodeAttributeByIndex(i)));
    EkzNode* lCopy = EkzNode::Create(lScene, "copy");
    lScene->GetRootNode()->AddChild(lCopy);
    // Both nodes carry the same mesh, so the merge meets its geometry twice.
    lCopy->SetNodeAttribute(lMesh);
    EkzArray<EkzNode*> lPair;
    lPair.Add(lNode);
    lPair.Add(lCopy);
    if (EkzNode* lMerged = lConverter.MergeMeshes(lPair, "merged", lScene))
        CheckVertices(lMerged->GetMesh());
    // On failure the mesh may still hold its bad input vertices, so it is checked on success
    // alone.
    if (lConverter.EmulateNormalsByPolygonVertex(lMesh))
        CheckVertices(lMesh);
    // Kept near the end so that the steps above meet the bad polygons.
    lConverter.RemoveBadPolygonsFromMeshes(lScene);
    lConverter.Triangulate(lScene, true, (lFlags & 4) != 0);
    lManager->Destroy();
    return 0;
}
