// The version-5 geometry fields: a mesh's points, normals, material assignation, texture mode,
// polygon-vertex indices, polygon groups, UVs, vertex colours and further texture layers; the
// NURBS and patch fields.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <type_traits>
#include <vector>

namespace
{
using ELayer = EkzLayerElement;

// A null node counts as having no materials, so callers can pass the result of GeometryNode
// straight in.
int NodeMaterialCount(const EkzNode* pNode)
{
    return pNode ? pNode->GetMaterialCount() : 0;
}

// The element of that type in the first layer holding one; null when none does.
const EkzLayer* FirstLayer(const EkzGeometry& pGeometry, ELayer::EType pType)
{
    // The result is the layer, not the element, so callers still fetch the element from it. The
    // index counts only layers that hold the type, so 0 need not be the geometry's layer 0.
    return pGeometry.GetLayer(0, pType);
}

// The layers holding a diffuse texture element, in layer order.
std::vector<const EkzLayer*> DiffuseTextureLayers(const EkzGeometry& pGeometry)
{
    std::vector<const EkzLayer*> lLayers;
    // Positions in the result are not layer numbers: if layers 0 and 2 hold diffuse textures, they
    // become entries 0 and 1. WriteGeometryLayer counts in these positions and
    // WriteGeometryTextureLayer looks them up, so both have to use this list.
    for (int i = 0; i < pGeometry.GetLayerCount(); ++i)
        if (const EkzLayer* lLayer = pGeometry.GetLayer(i))
            if (lLayer->GetTextures(ELayer::eTextureDiffuse))
                lLayers.push_back(lLayer);
    return lLayers;
}

// One field of the ints of an index array, each passed through pMap.
template <typename Map> void WriteInts(EkzIO& pFile, const char* pName, const EkzLayerElementArrayTemplate<int>& pArray, Map pMap)
{
    // The view wants a non-const array, hence the cast; the lock asked for is a read lock and the
    // values are only read. An empty array still writes the field, without values.
    EkzLayerArrayView<int> lView(const_cast<EkzLayerElementArrayTemplate<int>&>(pArray), EkzLayerElementArray::eReadLock);
    pFile.FieldWriteBegin(pName);
    for (int i = 0; i < lView.Count(); ++i)
        pFile.FieldWriteI(pMap(lView.Items()[i]));
    pFile.FieldWriteEnd();
}
} // namespace

int EkzWriterEkz5::WriteMesh(EkzMesh& pMesh)
{
    // A mesh without control points writes no fields at all and still counts as success.
    if (pMesh.GetControlPointsCount() == 0)
        return 1;
    // Materials, textures, links, shapes and further texture layers go ahead of the mesh's own
    // fields. WriteNurb and WritePatch share this step.
    WriteGeometry(pMesh);
    mFileObject->FieldWriteI("GeometryVersion", 123);
    WriteMeshVertices(pMesh);
    WriteMeshNormals(pMesh);
    WriteMeshMaterial(pMesh);
    WriteMeshTexture(pMesh);
    // Without polygons the index field is left out altogether. The group step below makes the same
    // test itself.
    if (pMesh.GetPolygonCount() > 0)
        WriteMeshPolyVertexIndex(pMesh);
    WriteMeshPolyGroupIndex(pMesh);
    WriteMeshGeometryUVInfo(pMesh);
    WriteMeshVertexColors(pMesh);
    return 1;
}

int EkzWriterEkz5::WriteGeometry(EkzGeometry& pGeometry)
{
    // Goes through GeometryNode so that a temporary geometry without a node still writes the
    // materials of the node it stands for. Null materials are skipped here but are still counted
    // by NodeMaterialCount.
    if (EkzNode* lNode = GeometryNode(pGeometry))
        for (int i = 0; i < lNode->GetMaterialCount(); ++i)
            if (EkzSurfaceMaterial* lMaterial = lNode->GetMaterial(i))
                WriteSurfaceMaterial(*lMaterial);
    // Only file textures have a version-5 block.
    for (int lLayer = 0; lLayer < pGeometry.GetLayerCount(); ++lLayer)
        for (int i = 0; i < pGeometry.GTC(static_cast<unsigned int>(lLayer), ELayer::eTextureDiffuse); ++i)
        {
            EkzTexture* lTexture = pGeometry.GT(i, static_cast<unsigned int>(lLayer), ELayer::eTextureDiffuse);
            // The type test has to come before the static_cast, which checks nothing itself.
            if (lTexture && lTexture->Is<EkzFileTexture>())
                WriteTexture(*static_cast<EkzFileTexture*>(lTexture));
        }
    // Only the first skin is written, one link for each of its clusters that is not null.
    if (EkzSkin* lSkin = static_cast<EkzSkin*>(pGeometry.GetDeformer(0, EkzDeformer::eSkin)))
        for (int i = 0; i < lSkin->GetClusterCount(); ++i)
            if (EkzCluster* lCluster = lSkin->GetCluster(i))
                WriteLink(*lCluster);
    // Only the first blend shape is written, and of each channel only target shape 0; a channel
    // without targets is passed over.
    if (EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(pGeometry.GetDeformer(0, EkzDeformer::eBlendShape)))
        for (int i = 0; i < lBlend->GetBlendShapeChannelCount(); ++i)
            if (EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(i))
                if (EkzShape* lShape = lChannel->GetTargetShapeCount() > 0 ? lChannel->GetTargetShape(0) : nullptr)
                    WriteShape(*lShape, EkzString(lShape->GetName()), pGeometry);
    WriteGeometryLayer(pGeometry);
    return 1;
}

// Writes three numbers for each control point after passing it through the mesh's pivot matrix.
// The mesh's own points are left as they are, and the fourth component is dropped.
int EkzWriterEkz5::WriteMeshVertices(EkzMesh& pMesh)
{
    EkzAMatrix lPivot;
    pMesh.GetPivot(lPivot);
    const int lCount = pMesh.GetControlPointsCount();
    const EkzVector4* lPoints = pMesh.GetControlPoints();
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("Vertices");
    // A null point array leaves the field empty instead of being read.
    for (int i = 0; lPoints && i < lCount; ++i)
    {
        const EkzVector4 lPoint = lPivot.MultT(lPoints[i]);
        lFile.FieldWriteD(lPoint[0]);
        lFile.FieldWriteD(lPoint[1]);
        lFile.FieldWriteD(lPoint[2]);
    }
    lFile.FieldWriteEnd();
    return 1;
}

int EkzWriterEkz5::WriteMeshNormals(EkzMesh& pMesh)
{
    const EkzLayer* lLayer = FirstLayer(pMesh, ELayer::eNormal);
    // Without normals the field is left out, not written empty.
    if (!lLayer || !lLayer->GetNormals())
        return 1;
    EkzAMatrix lPivot;
    pMesh.GetPivot(lPivot);
    // Only the direct array is written, in its stored order and with three numbers an entry, so 24
    // stored normals give 72 numbers.
    EkzLayerArrayView<EkzVector4> lNormals(lLayer->GetNormals()->GetDirectArray(), EkzLayerElementArray::eReadLock);
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("Normals");
    for (int i = 0; i < lNormals.Count(); ++i)
    {
        const EkzVector4 lNormal = lPivot.MultR(lNormals.Items()[i]);
        lFile.FieldWriteD(lNormal[0]);
        lFile.FieldWriteD(lNormal[1]);
        lFile.FieldWriteD(lNormal[2]);
    }
    lFile.FieldWriteEnd();
    return 1;
}

// Writes how materials are assigned and then one index for each position of that mapping: a single
// one for the whole mesh, one per control point or one per polygon.
int EkzWriterEkz5::WriteMeshMaterial(EkzMesh& pMesh)
{
    const EkzLayer* lLayer = pMesh.GetLayer(0);
    const EkzLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
    // A mesh without a material element is treated as "AllSame", and so is any mapping other than
    // the two tested below. Both then write a single index.
    const ELayer::EMappingMode lMapping = lElement ? lElement->GetMappingMode() : ELayer::eAllSame;
    const char* lAssignation = "AllSame";
    int lCount = 1;
    if (lMapping == ELayer::eByControlPoint)
    {
        lAssignation = "ByVertice";
        lCount = pMesh.GetControlPointsCount();
    }
    else if (lMapping == ELayer::eByPolygon)
    {
        lAssignation = "ByPolygon";
        lCount = pMesh.GetPolygonCount();
    }
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteC("MaterialAssignation", lAssignation);
    const int lMaterials = NodeMaterialCount(GeometryNode(pMesh));
    const bool lIndexed = lElement && (lElement->GetReferenceMode() == ELayer::eIndex ||
                                       lElement->GetReferenceMode() == ELayer::eIndexToDirect);
    // Stays null when the element has no index array to use or the node has no materials. The loop
    // below takes null to mean that there are no indices.
    EkzLayerElementArrayTemplate<int>* lIndices = nullptr;
    if (lIndexed && lMaterials > 0)
        pMesh.GetMaterialIndices(&lIndices);
    EkzLayerElementArrayTemplate<int> lEmpty;
    EkzLayerArrayView<int> lView(lIndices ? *lIndices : lEmpty, EkzLayerElementArray::eReadLock);
    lFile.FieldWriteBegin("Materials");
    for (int i = 0; i < lCount; ++i)
    {
        // Without materials each position gets 0. With three materials and no indices it gets 2,
        // the last one. With indices {1, 0, 2} on a mesh of four polygons the field reads 1 0 2 0.
        int lValue = 0;
        if (lMaterials > 0)
            // A position past the index array has no index: it gets the first material.
            lValue = lIndices ? (i < lView.Count() ? lView.Items()[i] : 0) : lMaterials - 1;
        lFile.FieldWriteI(lValue);
    }
    lFile.FieldWriteEnd();
    return 1;
}

int EkzWriterEkz5::WriteMeshTexture(EkzMesh& pMesh)
{
    const EkzLayer* lLayer = FirstLayer(pMesh, ELayer::eTextureDiffuse);
    const EkzLayerElementTexture* lElement = lLayer ? lLayer->GetTextures(ELayer::eTextureDiffuse) : nullptr;
    if (!lElement)
        return 1;
    EkzIO& lFile = *mFileObject;
    // Only two mappings give output. By polygon writes the mode and an id list, all the same
    // writes just the mode, and any other mapping writes neither field.
    if (lElement->GetMappingMode() == ELayer::eByPolygon)
    {
        lFile.FieldWriteC("TextureMode", "ByPolygon");
        EkzLayerArrayView<int> lView(lElement->GetIndexArray(), EkzLayerElementArray::eReadLock);
        lFile.FieldWriteBegin("TextureId");
        // The loop runs over polygons, not over stored indices, so the list has exactly one id per
        // polygon: three indices on five polygons are filled up with two zeros.
        for (int i = 0; i < pMesh.GetPolygonCount(); ++i)
            lFile.FieldWriteI(i < lView.Count() ? lView.Items()[i] : 0);
        lFile.FieldWriteEnd();
    }
    else if (lElement->GetMappingMode() == ELayer::eAllSame)
    {
        lFile.FieldWriteC("TextureMode", "ByModel");
    }
    return 1;
}

// Writes the vertex indices of all polygons as one flat list and marks the last vertex of each
// polygon by inverting its bits. A triangle 0 1 2 followed by a quad 2 1 3 4 becomes 0 1 -3 2 1 3
// -5.
int EkzWriterEkz5::WriteMeshPolyVertexIndex(EkzMesh& pMesh)
{
    const int lCount = pMesh.GetPolygonVertexCount();
    const int* lVertices = pMesh.GetPolygonVertices();
    const int lPolygons = pMesh.GetPolygonCount();
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("PolygonVertexIndex");
    // lNext is the polygon after the one being written and lNextStart the position of its first
    // vertex. Once no polygon is left the start is -1, which i + 1 can never equal.
    int lNext = 1;
    int lNextStart = lNext < lPolygons ? pMesh.GetPolygonVertexIndex(lNext) : -1;
    for (int i = 0; lVertices && i < lCount; ++i)
    {
        // The last polygon has no successor whose start could end it, so the end of the whole list
        // does.
        bool lEnd = i == lCount - 1;
        if (!lEnd && i + 1 == lNextStart)
        {
            lEnd = true;
            ++lNext;
            lNextStart = lNext < lPolygons ? pMesh.GetPolygonVertexIndex(lNext) : -1;
        }
        // Inverting instead of negating keeps index 0 markable: ~0 is -1, while -0 would still be
        // 0. A reader gets the index back by inverting again.
        lFile.FieldWriteI(lEnd ? ~lVertices[i] : lVertices[i]);
    }
    lFile.FieldWriteEnd();
    return 1;
}

int EkzWriterEkz5::WriteMeshPolyGroupIndex(EkzMesh& pMesh)
{
    const int lPolygons = pMesh.GetPolygonCount();
    if (lPolygons == 0)
        return 1;
    const int lFirst = pMesh.GetPolygonGroup(0);
    bool lDiffers = false;
    // Stops at the first polygon that differs from polygon 0. Groups 0 0 1 are written, while 5 5
    // 5 leave the field out, so a group number shared by the whole mesh is not stored.
    for (int i = 1; i < lPolygons && !lDiffers; ++i)
        lDiffers = pMesh.GetPolygonGroup(i) != lFirst;
    if (!lDiffers)
        return 1;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("PolygonGroup");
    for (int i = 0; i < lPolygons; ++i)
        lFile.FieldWriteI(pMesh.GetPolygonGroup(i));
    lFile.FieldWriteEnd();
    return 1;
}

// The block is always written, even for a mesh without UVs; its mapping field then says that there
// is no mapping.
int EkzWriterEkz5::WriteMeshGeometryUVInfo(EkzMesh& pMesh)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("GeometryUVInfo");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 240);
    const EkzLayer* lLayer = pMesh.GetLayer(0, ELayer::eTextureDiffuse, true);
    // The UVs of the first layer's diffuse channel, when that layer holds them.
    const EkzLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(ELayer::eTextureDiffuse) : nullptr;
    const EkzLayer* lLayer0 = pMesh.GetLayer(0);
    const EkzLayerElementUV* lUVs0 = lLayer0 ? lLayer0->GetUVs(ELayer::eTextureDiffuse) : nullptr;
    const ELayer::EMappingMode lMapping = lUVs ? lUVs->GetMappingMode() : ELayer::eNone;
    // Both lookups must give a UV element and layer 0 must hold at least one UV. Mappings other
    // than the two named here end in the branch without mapping.
    if (lUVs && lUVs0 && lUVs0->GetDirectArray().GetCount() > 0 &&
        (lMapping == ELayer::eByControlPoint || lMapping == ELayer::eByPolygonVertex))
    {
        // In this block the name "ByPolygon" stands for one UV per polygon vertex, whereas
        // WriteMeshVertexColors writes "ByPolygonVertex" for the same mapping.
        lFile.FieldWriteC("MappingInformationType", lMapping == ELayer::eByControlPoint ? "ByVertice" : "ByPolygon");
        EkzLayerArrayView<EkzVector2> lView(lUVs0->GetDirectArray(), EkzLayerElementArray::eReadLock);
        lFile.FieldWriteBegin("TextureUV");
        for (int i = 0; i < lView.Count(); ++i)
        {
            lFile.FieldWriteD(lView.Items()[i][0]);
            lFile.FieldWriteD(lView.Items()[i][1]);
        }
        lFile.FieldWriteEnd();
        // Indices are written only for the polygon-vertex mapping and only when there are any;
        // they go out unchanged, without a range check.
        if (lMapping == ELayer::eByPolygonVertex && lUVs->GetIndexArray().GetCount() > 0)
            WriteInts(lFile, "TextureUVVerticeIndex", lUVs->GetIndexArray(), [](int pValue) { return pValue; });
    }
    else
    {
        lFile.FieldWriteC("MappingInformationType", "NoMappingInformation");
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}

int EkzWriterEkz5::WriteMeshVertexColors(EkzMesh& pMesh)
{
    const EkzLayer* lLayer = FirstLayer(pMesh, ELayer::eVertexColor);
    const EkzLayerElementVertexColor* lColors = lLayer ? lLayer->GetVertexColors() : nullptr;
    if (!lColors)
        return 1;
    const ELayer::EMappingMode lMapping = lColors->GetMappingMode();
    // Number of entries the mapping calls for, compared below with the array that has one entry
    // per position.
    int lExpected = 0;
    const char* lName = nullptr;
    if (lMapping == ELayer::eByControlPoint)
    {
        lExpected = pMesh.GetControlPointsCount();
        lName = "ByVertice";
    }
    else if (lMapping == ELayer::eByPolygonVertex)
    {
        lExpected = pMesh.GetPolygonVertexCount();
        lName = "ByPolygonVertex";
    }
    else
    {
        // Other mappings have no form in this field. They are left out and still count as success,
        // unlike the mismatch below, which returns 0.
        return 1;
    }
    const ELayer::EReferenceMode lReference = lColors->GetReferenceMode();
    // The count that must fit is that of the direct array, or of the index array when the colours
    // are indexed. A cube with 24 polygon vertices needs 24 indices, however few distinct colours
    // they point at.
    const bool lAccepted =
        (lReference == ELayer::eDirect && lColors->GetDirectArray().GetCount() == lExpected) ||
        (lReference == ELayer::eIndexToDirect && lColors->GetIndexArray().GetCount() == lExpected);
    // Refused before anything is opened, so no half-written block is left behind. WriteMesh does
    // not act on this result.
    if (!lAccepted)
        return 0;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("VertexColorInfo");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 100);
    lFile.FieldWriteC("MappingInformationType", lName);
    EkzLayerArrayView<EkzColor> lView(lColors->GetDirectArray(), EkzLayerElementArray::eReadLock);
    lFile.FieldWriteBegin("Colors");
    // Writes the stored colours once each, not one per position; for indexed colours the
    // ColorIndex field below ties them to the positions.
    for (int i = 0; i < lView.Count(); ++i)
    {
        const EkzColor& lColor = lView.Items()[i];
        lFile.FieldWriteD(lColor.mRed);
        lFile.FieldWriteD(lColor.mGreen);
        lFile.FieldWriteD(lColor.mBlue);
        lFile.FieldWriteD(lColor.mAlpha);
    }
    lFile.FieldWriteEnd();
    if (lReference == ELayer::eIndexToDirect)
        WriteInts(lFile, "ColorIndex", lColors->GetIndexArray(), [](int pValue) { return pValue; });
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}

int EkzWriterEkz5::WriteGeometryLayer(EkzGeometry& pGeometry)
{
    const int lCount = static_cast<int>(DiffuseTextureLayers(pGeometry).size());
    // A mesh's first diffuse layer already goes out through WriteMeshTexture and
    // WriteMeshGeometryUVInfo, so it is skipped here. NURBS and patches have no such fields and
    // start at their first layer.
    const int lSkip = pGeometry.Is<EkzMesh>() ? 1 : 0;
    int lResult = 1;
    EkzIO& lFile = *mFileObject;
    // LayerIndex counts the written blocks from 0: a mesh with three diffuse layers writes indices
    // 0 and 1 for list positions 1 and 2. A mesh without such layers gives a bound of -1 and the
    // loop does not run.
    for (int i = 0; i < lCount - lSkip; ++i)
    {
        lFile.FieldWriteBegin("GeometryLayer");
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteI("LayerIndex", i);
        // One refused layer turns the combined result to 0, but the loop goes on and the remaining
        // layers are still written.
        lResult &= WriteGeometryTextureLayer(pGeometry, lSkip + i);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    return lResult;
}

int EkzWriterEkz5::WriteGeometryTextureLayer(EkzGeometry& pGeometry, int pLayer)
{
    const std::vector<const EkzLayer*> lLayers = DiffuseTextureLayers(pGeometry);
    // pLayer is a position in the list of diffuse layers, not a layer number of the geometry.
    if (pLayer < 0 || pLayer >= static_cast<int>(lLayers.size()))
        return 0;
    const EkzLayer& lLayer = *lLayers[static_cast<size_t>(pLayer)];
    // Cannot be null, because the list only takes layers that hold this element.
    const EkzLayerElementTexture& lTextures = *lLayer.GetTextures(ELayer::eTextureDiffuse);
    const ELayer::EMappingMode lMapping = lTextures.GetMappingMode();
    const bool lIndexToDirect = lTextures.GetReferenceMode() == ELayer::eIndexToDirect;
    const int lIndexCount = lTextures.GetIndexArray().GetCount();
    const EkzMesh* lMesh = pGeometry.Is<EkzMesh>() ? static_cast<const EkzMesh*>(&pGeometry) : nullptr;
    // Textures have to be index-to-direct. Without mapping any index count will do, all the same
    // allows at most one index, and by polygon needs a mesh with exactly one index per polygon.
    const bool lAccepted =
        (lIndexToDirect && (lMapping == ELayer::eNone || (lMapping == ELayer::eAllSame && lIndexCount <= 1))) ||
        (lMesh && lIndexToDirect && lMapping == ELayer::eByPolygon && lIndexCount == lMesh->GetPolygonCount());
    // The caller has already opened the GeometryLayer block and written LayerIndex, so a refused
    // layer leaves a block with just that field.
    if (!lAccepted)
        return 0;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("LayerTextureInfo");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("TextureBlendMode", static_cast<int>(lTextures.GetBlendMode()));
    lFile.FieldWriteI("TextureMode", lMapping == ELayer::eByPolygon ? 6 : lMapping == ELayer::eAllSame ? 2 : 0);
    lFile.FieldWriteI("TextureIdCount", lIndexCount);
    const int lTextureCount = lTextures.GetDirectArray().GetCount();
    // An index that points at no texture is written as 0 so that the count above still holds. With
    // two textures, indices 0 1 5 -1 go out as 0 1 0 0.
    WriteInts(lFile, "TextureId", lTextures.GetIndexArray(),
              [lTextureCount](int pValue) { return pValue >= 0 && pValue < lTextureCount ? pValue : 0; });
    if (const EkzLayerElementUV* lUVs = lLayer.GetUVs(ELayer::eTextureDiffuse))
    {
        // A UV element that does not fit is written unmapped; the scene keeps it as it is.
        ELayer::EMappingMode lUVMapping = lUVs->GetMappingMode();
        const ELayer::EReferenceMode lReference = lUVs->GetReferenceMode();
        // Number of entries that line up with positions: the UVs themselves for a direct element,
        // otherwise the indices. The checks below compare this number with the geometry.
        const int lSource =
            lReference == ELayer::eDirect ? lUVs->GetDirectArray().GetCount() : lUVs->GetIndexArray().GetCount();
        if (lReference == ELayer::eIndex)
            lUVMapping = ELayer::eNone;
        else if (lUVMapping == ELayer::eByControlPoint && lSource != pGeometry.GetControlPointsCount())
            lUVMapping = ELayer::eNone;
        else if (lUVMapping == ELayer::eByPolygonVertex && (!lMesh || lSource != lMesh->GetPolygonVertexCount()))
            lUVMapping = ELayer::eNone;
        else if (lUVMapping != ELayer::eByControlPoint && lUVMapping != ELayer::eByPolygonVertex)
            lUVMapping = ELayer::eNone;
        const bool lDirect = lReference == ELayer::eDirect;
        // The number joins mapping and reference: 3 and 4 are by control point, direct and
        // indexed, and 7 and 8 are by polygon vertex in the same order. Anything unmapped is 0.
        const int lMode = lUVMapping == ELayer::eByControlPoint     ? (lDirect ? 3 : 4)
                          : lUVMapping == ELayer::eByPolygonVertex ? (lDirect ? 7 : 8)
                                                                   : 0;
        lFile.FieldWriteI("UVMode", lMode);
        // An unmapped element stops at UVMode 0, without counts or values.
        if (lUVMapping != ELayer::eNone)
        {
            EkzLayerArrayView<EkzVector2> lView(lUVs->GetDirectArray(), EkzLayerElementArray::eReadLock);
            lFile.FieldWriteI("UVCount", lView.Count());
            lFile.FieldWriteBegin("UV");
            for (int i = 0; i < lView.Count(); ++i)
            {
                lFile.FieldWriteD(lView.Items()[i][0]);
                lFile.FieldWriteD(lView.Items()[i][1]);
            }
            lFile.FieldWriteEnd();
            if (!lDirect)
            {
                // Bounded by the UVs there are to point at.
                const int lUVCount = lView.Count();
                lFile.FieldWriteI("UVIdCount", lUVs->GetIndexArray().GetCount());
                // Replaces an index outside the UVs by 0 and so keeps the number of ids equal to
                // UVIdCount.
                WriteInts(lFile, "UVId", lUVs->GetIndexArray(),
                          [lUVCount](int pValue) { return pValue >= 0 && pValue < lUVCount ? pValue : 0; });
            }
        }
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}

namespace
{
// The transformed X, Y and Z of every control point, with the untransformed weight when asked.
void WritePoints(EkzIO& pFile, const EkzGeometry& pGeometry, bool pWeights)
{
    EkzAMatrix lPivot;
    pGeometry.GetPivot(lPivot);
    const int lCount = pGeometry.GetControlPointsCount();
    const EkzVector4* lPoints = pGeometry.GetControlPoints();
    pFile.FieldWriteBegin("Points");
    for (int i = 0; lPoints && i < lCount; ++i)
    {
        const EkzVector4 lPoint = lPivot.MultT(lPoints[i]);
        pFile.FieldWriteD(lPoint[0]);
        pFile.FieldWriteD(lPoint[1]);
        pFile.FieldWriteD(lPoint[2]);
        // The weight is taken from the source point, because the transformed one need not keep it.
        // With weights each point takes four numbers, without them three.
        if (pWeights)
            pFile.FieldWriteD(lPoints[i][3]);
    }
    pFile.FieldWriteEnd();
}

// Opens one field for two values; calling the named FieldWriteI twice would give two fields
// instead.
void WritePair(EkzIO& pFile, const char* pName, int pFirst, int pSecond)
{
    pFile.FieldWriteBegin(pName);
    pFile.FieldWriteI(pFirst);
    pFile.FieldWriteI(pSecond);
    pFile.FieldWriteEnd();
}

// pCount values of an array that may not be there: a missing one gives an empty field.
template <typename T> void WriteVector(EkzIO& pFile, const char* pName, const T* pValues, int pCount)
{
    pFile.FieldWriteBegin(pName);
    for (int i = 0; pValues && i < pCount; ++i)
    {
        // Decided at compile time, so each instance contains only the write that suits its type.
        // Anything other than double goes out as an integer.
        if constexpr (std::is_same<T, double>::value)
            pFile.FieldWriteD(pValues[i]);
        else
            pFile.FieldWriteI(pValues[i]);
    }
    pFile.FieldWriteEnd();
}

const char* FormName(EkzNurbs::EType pType)
{
    // Any type that is neither periodic nor closed is written as "Open".
    return pType == EkzNurbs::ePeriodic ? "Periodic" : pType == EkzNurbs::eClosed ? "Closed" : "Open";
}
} // namespace

int EkzWriterEkz5::WriteNurb(EkzNurbs& pNurbs)
{
    EkzNurbs* lFlipped = nullptr;
    // The flips are asked for by flags on the surface. They are applied to a temporary copy, so
    // the scene's own surface stays unflipped.
    if (pNurbs.GetApplyFlipUV() || pNurbs.GetApplyFlipLinks())
    {
        EkzGeometryConverter lConverter(&mManager);
        lFlipped = lConverter.FlipNurbs(&pNurbs, pNurbs.GetApplyFlipUV(), pNurbs.GetApplyFlipLinks());
    }
    // If no copy was made, whether because none was needed or because the converter returned null,
    // the original is written.
    EkzNurbs& lNurbs = lFlipped ? *lFlipped : pNurbs;
    // A flipped copy has no node of its own: the materials are the original's node's.
    EkzNode* lSavedCopy = mCopyNode;
    // GeometryNode falls back to mCopyNode, so the copy finds the original's materials. It also
    // works when the original is itself a converted surface without a node, because the node set
    // by WriteNurbsSurface is then carried over.
    if (lFlipped)
        mCopyNode = GeometryNode(pNurbs);
    // A surface without control points writes nothing, but the clean-up after this block still has
    // to run.
    if (lNurbs.GetControlPointsCount() > 0)
    {
        EkzIO& lFile = *mFileObject;
        lFile.FieldWriteC("Type", "Nurb");
        WriteGeometry(lNurbs);
        // With 100 the version-5 reader takes "Closed" for periodic.
        const bool lClosed = lNurbs.GetNurbsUType() == EkzNurbs::eClosed || lNurbs.GetNurbsVType() == EkzNurbs::eClosed;
        // One closed direction is enough for 101; a surface closed in U and open in V gets it too.
        lFile.FieldWriteI("NurbVersion", lClosed ? 101 : 100);
        lFile.FieldWriteBegin("SurfaceDisplay");
        lFile.FieldWriteI(static_cast<int>(lNurbs.GetSurfaceMode()));
        lFile.FieldWriteI(lNurbs.GetUStep());
        lFile.FieldWriteI(lNurbs.GetVStep());
        lFile.FieldWriteEnd();
        WritePair(lFile, "NurbOrder", lNurbs.GetUOrder(), lNurbs.GetVOrder());
        WritePair(lFile, "Dimensions", lNurbs.GetUCount(), lNurbs.GetVCount());
        WritePair(lFile, "Step", lNurbs.GetUStep(), lNurbs.GetVStep());
        // The U form comes first and the V form second, in the order of the paired fields around
        // it.
        lFile.FieldWriteBegin("Form");
        lFile.FieldWriteC(FormName(lNurbs.GetNurbsUType()));
        lFile.FieldWriteC(FormName(lNurbs.GetNurbsVType()));
        lFile.FieldWriteEnd();
        WritePoints(lFile, lNurbs, true);
        // There is one multiplicity for each control point in that direction, while the knot
        // vectors below have their own, separate counts.
        WriteVector(lFile, "MultiplicityU", lNurbs.GetUMultiplicityVector(), lNurbs.GetUCount());
        WriteVector(lFile, "MultiplicityV", lNurbs.GetVMultiplicityVector(), lNurbs.GetVCount());
        WriteVector(lFile, "KnotVectorU", lNurbs.GetUKnotVector(), lNurbs.GetUKnotCount());
        WriteVector(lFile, "KnotVectorV", lNurbs.GetVKnotVector(), lNurbs.GetVKnotCount());
        // Here the field holds just a number of materials, whereas WriteMeshMaterial writes a list
        // of indices under the same name.
        lFile.FieldWriteI("Materials", NodeMaterialCount(GeometryNode(lNurbs)));
    }
    // Put back before the copy is destroyed, so that later geometry does not pick up this
    // surface's node.
    mCopyNode = lSavedCopy;
    if (lFlipped)
        lFlipped->Destroy();
    return 1;
}

// Adds one value to a field the caller has opened, so it must be called between FieldWriteBegin
// and FieldWriteEnd. A type outside 0 to 4 adds nothing.
int EkzWriterEkz5::WritePatchType(EkzPatch&, int pType)
{
    // Indexed directly by the numeric patch type, so the order has to follow the values of that
    // enum.
    static const char* const kTypes[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline", "Linear"};
    if (pType >= 0 && pType < 5)
        mFileObject->FieldWriteC(kTypes[pType]);
    return 1;
}

int EkzWriterEkz5::WritePatch(EkzPatch& pPatch)
{
    // Checked before the first field, so a patch without points leaves no trace and still counts
    // as success.
    if (pPatch.GetControlPointsCount() == 0)
        return 1;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteC("Type", "Patch");
    WriteGeometry(pPatch);
    lFile.FieldWriteI("PatchVersion", 100);
    lFile.FieldWriteBegin("SurfaceDisplay");
    lFile.FieldWriteI(static_cast<int>(pPatch.GetSurfaceMode()));
    lFile.FieldWriteI(pPatch.GetUStep());
    lFile.FieldWriteI(pPatch.GetVStep());
    lFile.FieldWriteEnd();
    // One field with two values, the U type and then the V type.
    lFile.FieldWriteBegin("PatchType");
    WritePatchType(pPatch, static_cast<int>(pPatch.GetPatchUType()));
    WritePatchType(pPatch, static_cast<int>(pPatch.GetPatchVType()));
    lFile.FieldWriteEnd();
    WritePair(lFile, "Dimensions", pPatch.GetUCount(), pPatch.GetVCount());
    WritePair(lFile, "Step", pPatch.GetUStep(), pPatch.GetVStep());
    WritePair(lFile, "Closed", pPatch.GetUClosed() ? 1 : 0, pPatch.GetVClosed() ? 1 : 0);
    WritePair(lFile, "UCapped", pPatch.GetUCappedBottom() ? 1 : 0, pPatch.GetUCappedTop() ? 1 : 0);
    WritePair(lFile, "VCapped", pPatch.GetVCappedBottom() ? 1 : 0, pPatch.GetVCappedTop() ? 1 : 0);
    // Patches are written without weights, so each point takes three numbers where a NURBS point
    // takes four.
    WritePoints(lFile, pPatch, false);
    lFile.FieldWriteI("Materials", NodeMaterialCount(GeometryNode(pPatch)));
    return 1;
}

// The geometry's own node wins. mCopyNode answers only for geometry without one, such as a flipped
// or converted NURBS, and may itself be null.
EkzNode* EkzWriterEkz5::GeometryNode(const EkzGeometry& pGeometry) const
{
    EkzNode* lNode = pGeometry.GetNode();
    return lNode ? lNode : mCopyNode;
}

int EkzWriterEkz5::WriteNurbsSurface(EkzNode& pNode, EkzNurbsSurface& pSurface)
{
    // The surface is written as the "Nurb" block of its equivalent NURBS; the node keeps it.
    EkzGeometryConverter lConverter(&mManager);
    EkzNurbs* lNurbs = lConverter.ConvertNurbsSurfaceToNurbs(&pSurface);
    if (!lNurbs)
    {
        // A failed conversion still writes a null in place of the surface and reports 0.
        WriteNull(nullptr);
        return 0;
    }
    EkzNode* lSaved = mCopyNode;
    // The converted NURBS stands in for the surface, so this node has to be set before WriteNurb
    // asks for materials.
    mCopyNode = &pNode;
    try
    {
        WriteNurb(*lNurbs);
    }
    catch (...)
    {
        // mCopyNode is shared by the whole writer and the converted NURBS belongs to this method,
        // so an exception has to reset the one and destroy the other before it travels on.
        mCopyNode = lSaved;
        lNurbs->Destroy();
        throw;
    }
    mCopyNode = lSaved;
    lNurbs->Destroy();
    return 1;
}
