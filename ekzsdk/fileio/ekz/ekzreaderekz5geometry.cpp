// The version-5 reader's geometry: meshes, older NURBS and patches with their shapes. Files of
// the later layout hold layer elements as version 6 does; the old layout keeps per-mesh normals,
// groups, colours, materials, textures and texture coordinates, which become elements of
// layer 0 here.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordinlineshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnurbs.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpatchline.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
using EkzGeometryRecord::ReadArray;

const char* const kMaterialOption = "Import|AdvOptGrp|FileFormat|Ekz|Material";
const char* const kTextureOption = "Import|AdvOptGrp|FileFormat|Ekz|Texture";
// Meshes of this geometry version and older may index texture entries their layer lacks.
const int kCorrectTextureVersion = 123;
// Texture and texture-coordinate elements made or changed here all go under this one channel.
const EkzLayerElement::EType kDiffuse = EkzLayerElement::eTextureDiffuse;

// Makes sure there is a first layer to return, so callers can add elements without testing for
// one. It changes the geometry when the layer is missing, even if the caller then stores nothing.
EkzLayer& Layer0(EkzGeometry& pGeometry)
{
    if (!pGeometry.GetLayer(0))
        pGeometry.CreateLayer();
    return *pGeometry.GetLayer(0);
}

// The values of a field as one array, in pStore when the file lists them one by one.
template <class T> struct FieldArray
{
    // May point into mStore, so a copy of the struct could still refer to the original's values.
    // It is read after the field has been ended.
    const T* mValues = nullptr;
    // Counts single values, not tuples: four colours give 16 and three UV pairs give 6.
    int mCount = 0;
    std::vector<T> mStore;

    // False without the field; the field is ended.
    bool Read(EkzIO& pFile, const char* pName)
    {
        // The result says only that the field exists. An empty or unreadable array also returns
        // true, with a count of 0, so callers that need values test mCount as well. The zero count
        // keeps their loops away from a null pointer.
        if (!pFile.FieldReadBegin(pName))
            return false;
        mValues = ReadArray(pFile, mCount, mStore);
        if (!mValues || mCount < 0)
            mCount = 0;
        pFile.FieldReadEnd();
        return true;
    }
};

// An index refused for what it indexes is reported and stands as -1.
void ReportBadIndex(EkzReadContext& pContext, const char* pField)
{
    // Only the status is set. The reading goes on, and the caller decides what stands in for the
    // refused value.
    pContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                             "Bad value in array (%s) would cause an out of bounds access", pField);
}

// Copies the indices into the array, each below pLimit or -1 with the field reported.
void StoreIndices(EkzReadContext& pContext, const char* pField, const FieldArray<int>& pIndices, int pLimit,
                  EkzLayerElementArrayTemplate<int>& pTo)
{
    // Collected over the whole array, so a field with many bad entries is reported once. With a
    // limit of 4 the values 0, 4, -1, 3 are stored as 0, -1, -1, 3; a -1 that was already in the
    // file counts as bad too.
    bool lBad = false;
    {
        // The view lives in a block of its own, so it is gone before anything else uses the array.
        EkzLayerArrayView<int> lView(pTo, pIndices.mCount);
        for (int i = 0; i < lView.Count(); ++i)
        {
            const int lValue = pIndices.mValues[i];
            lBad = lBad || lValue < 0 || lValue >= pLimit;
            lView.Items()[i] = lValue >= 0 && lValue < pLimit ? lValue : -1;
        }
    }
    if (lBad)
        ReportBadIndex(pContext, pField);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Meshes

bool EkzReaderEkz5::ReadMesh(EkzMesh& pMesh)
{
    EkzIO& lFile = mContext->File();
    // A missing version reads as 0, which puts the mesh among the old ones whose texture indices
    // are corrected at the end of ReadMeshLegacy.
    const int lVersion = lFile.FieldReadI("GeometryVersion", 0);
    // The status may already say "invalid file" from something read earlier. Remembering that
    // keeps this mesh from being failed for an older error.
    const bool lHadInvalid = GetStatus().GetCode() == EkzStatus::eInvalidFile;
    // Polygon-vertex indices are always checked against the vertices.
    const bool lStrict = mContext->mStrict;
    // The flag belongs to the shared context, so it is put back straight after the body is read
    // and before the failure test. An early return in between would leave strict checking on for
    // everything that follows.
    mContext->mStrict = true;
    const bool lRead = EkzMeshRecord::ReadBody(*mContext, pMesh);
    mContext->mStrict = lStrict;
    if (!lRead)
        return false;
    if (lFile.IsBeforeVersion6())
        ReadMeshLegacy(pMesh, lVersion);
    else
        ReadGeometryTail(pMesh);
    // Fails only if the status became "invalid file" during this mesh. If it was so before, the
    // call returns true once the body has been read.
    return lHadInvalid || GetStatus().GetCode() != EkzStatus::eInvalidFile;
}

// Reads what follows the body in the later layout, for meshes and parametric surfaces alike: layer
// elements, then links and shapes where the switches ask for them.
void EkzReaderEkz5::ReadGeometryTail(EkzGeometry& pGeometry)
{
    // Tells the shared version-6 layer reader that it is dealing with version-5 data. The flag is
    // cleared again at once, since the context is used for other objects as well.
    mContext->mVersion5Layers = true;
    EkzLayerElementRecord::ReadVersion6(*mContext, pGeometry);
    mContext->mVersion5Layers = false;
    if (mContext->mSwitches.mLink)
        EkzClusterRecord::ReadGeometryLinks(*mContext, pGeometry, true);
    if (mContext->mSwitches.mShape)
        EkzInlineShapeRecord::ReadGeometryShapes(*mContext, pGeometry, true);
}

// Builds layer elements from the mesh's own fields, in an order that matters. Normals, groups and
// colours need only the counts of the body. ReadGeometry then brings in materials, textures and
// layers, and the material ids, texture ids and texture coordinates after it depend on them. The
// body must already have been read.
void EkzReaderEkz5::ReadMeshLegacy(EkzMesh& pMesh, int pGeometryVersion)
{
    EkzIO& lFile = mContext->File();
    const int lPoints = pMesh.GetControlPointsCount();
    const int lPolygons = pMesh.GetPolygonCount();
    const int lPolygonVertices = pMesh.GetPolygonVertexCount();

    FieldArray<double> lNormals;
    // With the normals switched off the field is not read at all. Fewer than three values do not
    // make one normal and are ignored.
    if (mContext->mSwitches.mLayerElement[EkzLayerElement::eNormal] && lNormals.Read(lFile, "Normals") &&
        lNormals.mCount >= 3)
    {
        // Integer division drops an incomplete last normal: 7 values give 2 normals.
        const int lCount = lNormals.mCount / 3;
        pMesh.InitNormals(lCount);
        if (EkzLayerElementNormal* lElement = Layer0(pMesh).GetNormals())
        {
            EkzLayerArrayView<EkzVector4> lView(lElement->GetDirectArray(), EkzLayerElementArray::eReadWriteLock);
            // Bounded by both the file's normals and the array that InitNormals prepared, so
            // neither is overrun if they differ.
            for (int i = 0; i < std::min(lCount, lView.Count()); ++i)
                lView.Items()[i] = EkzVector4(lNormals.mValues[3 * i], lNormals.mValues[3 * i + 1],
                                              lNormals.mValues[3 * i + 2], 0.0);
        }
    }

    FieldArray<int> lGroups;
    const bool lHasGroups = lGroups.Read(lFile, "PolygonGroup");
    // Groups are used only with exactly one value per polygon. A mesh of 6 polygons with 5 groups
    // takes the branch below.
    if (lHasGroups && lGroups.mCount == lPolygons)
    {
        EkzLayer& lLayer = Layer0(pMesh);
        EkzLayerElementPolygonGroup* lElement = lLayer.GetPolygonGroups();
        if (!lElement)
        {
            lElement = EkzLayerElementPolygonGroup::Create(&pMesh, "");
            lLayer.SetPolygonGroups(lElement);
        }
        lElement->SetMappingMode(EkzLayerElement::eByPolygon);
        lElement->SetReferenceMode(EkzLayerElement::eIndex);
        EkzLayerArrayView<int> lView(lElement->GetIndexArray(), lGroups.mCount);
        for (int i = 0; i < lView.Count(); ++i)
            lView.Items()[i] = lGroups.mValues[i];
        // Each polygon also carries its own group number, so it is set together with the layer
        // element to keep the two in step.
        for (int i = 0; i < lPolygons; ++i)
            pMesh.SetPolygonGroup(i, lGroups.mValues[i]);
    }
    else if (lPolygons > 0)
    {
        // Groups that do not match the polygons put every polygon in group 0.
        for (int i = 0; i < lPolygons; ++i)
            pMesh.SetPolygonGroup(i, 0);
    }

    // The element is attached and given its modes as soon as the field is present, but its arrays
    // are filled only if the counts fit the mesh. Colours that do not fit leave an element with
    // empty arrays.
    if (lFile.FieldGetInstanceCount("VertexColorInfo") > 0)
    {
        EkzLayer& lLayer = Layer0(pMesh);
        EkzLayerElementVertexColor* lElement = lLayer.GetVertexColors();
        if (!lElement)
        {
            lElement = EkzLayerElementVertexColor::Create(&pMesh, "");
            lLayer.SetVertexColors(lElement);
        }
        EkzString lMapping;
        FieldArray<double> lColors;
        FieldArray<int> lIndices;
        if (lFile.FieldReadBegin("VertexColorInfo"))
        {
            if (lFile.FieldReadBlockBegin())
            {
                lFile.FieldReadI("Version", 0);
                lMapping = lFile.FieldReadC("MappingInformationType", "");
                lColors.Read(lFile, "Colors");
                lIndices.Read(lFile, "ColorIndex");
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        // Four doubles make one colour; left-over values are dropped.
        const int lColorCount = lColors.mCount / 4;
        const bool lIndexed = lIndices.mCount > 0;
        // What has to match the mesh is the number of mapped entries: the indices if there are
        // any, otherwise the colours. For 8 control points, 3 colours with 8 indices are kept,
        // while 3 colours without indices are refused.
        const int lMapped = lIndexed ? lIndices.mCount : lColorCount;
        bool lKept = lColorCount > 0;
        if (lMapping == "ByVertice")
        {
            lElement->SetMappingMode(EkzLayerElement::eByControlPoint);
            lKept = lKept && lMapped == lPoints;
        }
        else if (lMapping == "ByPolygonVertex")
        {
            lElement->SetMappingMode(EkzLayerElement::eByPolygonVertex);
            lKept = lKept && lMapped == lPolygonVertices;
        }
        else
        {
            lKept = false;
        }
        lElement->SetReferenceMode(lIndexed ? EkzLayerElement::eIndexToDirect : EkzLayerElement::eDirect);
        // Both arrays are emptied even when nothing is stored afterwards, so an element that
        // existed before does not keep entries under the new modes.
        lElement->GetDirectArray().Clear();
        lElement->GetIndexArray().Clear();
        if (lKept)
        {
            {
                // The number of colours is passed to the view, and the inner block ends it before
                // the indices are stored.
                EkzLayerArrayView<EkzColor> lView(lElement->GetDirectArray(), lColorCount);
                for (int i = 0; i < lView.Count(); ++i)
                    lView.Items()[i] = EkzColor(lColors.mValues[4 * i], lColors.mValues[4 * i + 1],
                                                lColors.mValues[4 * i + 2], lColors.mValues[4 * i + 3]);
            }
            if (lIndexed)
                StoreIndices(*mContext, "ColorIndex", lIndices, lColorCount, lElement->GetIndexArray());
        }
    }

    // Has to come before the rest of this method: it fills mTextures, which the texture steps
    // below test, and it handles the materials that the ids refer to.
    ReadGeometry(pMesh);

    // A missing or unknown text leaves the material mapping as ReadGeometry left it.
    const EkzString lAssignation = lFile.FieldReadC("MaterialAssignation", "");
    if (lAssignation == "ByVertice")
        pMesh.InitMaterialIndices(EkzLayerElement::eByControlPoint);
    else if (lAssignation == "ByPolygon")
        pMesh.InitMaterialIndices(EkzLayerElement::eByPolygon);
    else if (lAssignation == "AllSame")
        pMesh.InitMaterialIndices(EkzLayerElement::eAllSame);
    // Without textures there is nothing to index, so the step is skipped. Any text other than
    // "ByPolygon", or none, means one texture for the whole mesh.
    if (!mTextures.empty())
        pMesh.InitTextureIndices(lFile.FieldReadC("TextureMode", "") == EkzString("ByPolygon")
                                     ? EkzLayerElement::eByPolygon
                                     : EkzLayerElement::eAllSame,
                                 kDiffuse);

    FieldArray<int> lMaterialIds;
    if (lMaterialIds.Read(lFile, "Materials") && lMaterialIds.mCount > 0)
    {
        EkzLayer& lLayer = Layer0(pMesh);
        EkzLayerElementMaterial* lElement = lLayer.GetMaterials();
        if (!lElement)
        {
            lElement = EkzLayerElementMaterial::Create(&pMesh, "");
            lLayer.SetMaterials(lElement);
        }
        // The reference mode decides whether the ids can be used. A direct element has no use for
        // indices, so the ids are then left out.
        const EkzLayerElement::EReferenceMode lReference = lElement->GetReferenceMode();
        if (lReference == EkzLayerElement::eIndex || lReference == EkzLayerElement::eIndexToDirect)
        {
            // Indices into the node's materials cannot be checked before the node has them.
            const int lLimit = lReference == EkzLayerElement::eIndexToDirect ? lElement->GetDirectArray().GetCount()
                                                                             : INT_MAX;
            StoreIndices(*mContext, "Materials", lMaterialIds, lLimit, lElement->GetIndexArray());
            // An index-to-direct element with no direct entries has nothing its indices could
            // point to, so it is removed after the ids have been checked.
            if (lReference == EkzLayerElement::eIndexToDirect && lElement->GetDirectArray().GetCount() == 0)
                pMesh.DestroyLayerElement(lElement);
        }
    }

    // Used by both texture branches below, and creates layer 0 if no earlier step needed it.
    EkzLayer& lLayer = Layer0(pMesh);
    FieldArray<int> lTextureIds;
    if (lTextureIds.Read(lFile, "TextureId"))
    {
        EkzLayerElementTexture* lElement = lLayer.GetTextures(kDiffuse);
        if (!lElement)
        {
            lElement = EkzLayerElementTexture::Create(&pMesh, "");
            lLayer.SetTextures(kDiffuse, lElement);
        }
        // Indices from earlier steps are dropped, so the field alone decides. Each id must lie
        // below the number of entries in the element's direct array.
        lElement->GetIndexArray().Clear();
        StoreIndices(*mContext, "TextureId", lTextureIds, lElement->GetDirectArray().GetCount(),
                     lElement->GetIndexArray());
    }
    else if (EkzLayerElementTexture* lElement = lLayer.GetTextures(kDiffuse))
    {
        // Without a "TextureId" field a single index is added. A result of 2 gives index 1, and a
        // result of 0 gives -1, which adds nothing.
        const int lLast = pMesh.GTC(0, kDiffuse) - 1;
        if (lLast >= 0)
            lElement->GetIndexArray().Add(lLast);
    }

    if (!mTextures.empty())
    {
        // The coordinates may sit in a block of their own or directly among the mesh's fields. The
        // same method serves both, because it reads from wherever the file stands.
        if (lFile.FieldReadBegin("GeometryUVInfo"))
        {
            const bool lBlock = lFile.FieldReadBlockBegin();
            ReadMeshTextureCoordinates(pMesh);
            // The end is tied to whether the block was opened, while the coordinates are read
            // either way.
            if (lBlock)
                lFile.FieldReadBlockEnd();
            lFile.FieldReadEnd();
        }
        else
        {
            ReadMeshTextureCoordinates(pMesh);
        }
    }
    // Runs last, because it compares the final indices with the final direct arrays of all layers.
    if (pGeometryVersion <= kCorrectTextureVersion)
        CorrectTextureLayers(pMesh);
}

// Settles the mapping first, then reads the UV pairs, then their indices, each step relying on the
// one before. The fields are looked up at the file's current place, so the caller chooses between
// the mesh and its UV block.
void EkzReaderEkz5::ReadMeshTextureCoordinates(EkzMesh& pMesh)
{
    EkzIO& lFile = mContext->File();
    // The mapping: the newest field that says one.
    EkzLayerElement::EMappingMode lMapping = EkzLayerElement::eAllSame;
    if (lFile.FieldGetInstanceCount("MappingInformationType") > 0)
    {
        const EkzString lText = lFile.FieldReadC("MappingInformationType", "");
        // "ByPolygon" here means one UV per polygon corner, so it becomes eByPolygonVertex and not
        // eByPolygon. An unknown text gives eAllSame.
        lMapping = lText == "ByVertice"   ? EkzLayerElement::eByControlPoint
                   : lText == "ByPolygon" ? EkzLayerElement::eByPolygonVertex
                                          : EkzLayerElement::eAllSame;
    }
    else
    {
        // The older fields are asked in turn. A UVType of 1 or 2 decides alone; any other value,
        // or none, leaves it to "TextureType", where "ByFace" means per polygon and everything
        // else per polygon corner.
        const int lUVType = lFile.FieldReadI("UVType", 0);
        if (lUVType == 1)
            lMapping = EkzLayerElement::eByPolygonVertex;
        else if (lUVType == 2)
            lMapping = EkzLayerElement::eByPolygon;
        else
            lMapping = lFile.FieldReadC("TextureType", "") == EkzString("ByFace") ? EkzLayerElement::eByPolygon
                                                                                 : EkzLayerElement::eByPolygonVertex;
    }
    // Called before the element is fetched, so that layer 0 has a UV element with this mapping. If
    // there still is none, the method gives up on the next test.
    pMesh.InitTextureUVIndices(lMapping, kDiffuse);
    EkzLayerElementUV* lUVs = Layer0(pMesh).GetUVs(kDiffuse);
    if (!lUVs)
        return;

    FieldArray<double> lValues;
    // The second name is tried only when the first field is absent. A "TextureUV" that exists but
    // is empty counts as found.
    if (lValues.Read(lFile, "TextureUV") || lValues.Read(lFile, "TexturePUV"))
    {
        // Never more UVs than the pairs there are.
        int lCount = lUVs->GetMappingMode() == EkzLayerElement::eByPolygonVertex ? lValues.mCount / 2
                                                                                 : pMesh.GetControlPointsCount();
        // With 8 control points but only 10 values the count becomes 5, so the loop below does not
        // read past the end.
        lCount = std::min(lCount, lValues.mCount / 2);
        pMesh.InitTextureUV(lCount, kDiffuse);
        EkzLayerArrayView<EkzVector2> lView(lUVs->GetDirectArray(), EkzLayerElementArray::eReadWriteLock);
        for (int i = 0; i < std::min(lCount, lView.Count()); ++i)
            lView.Items()[i] = EkzVector2(lValues.mValues[2 * i], lValues.mValues[2 * i + 1]);
    }
    // The other mappings get no index array here and are finished.
    if (lUVs->GetMappingMode() != EkzLayerElement::eByPolygonVertex)
        return;
    FieldArray<int> lIndices;
    const int lUVCount = lUVs->GetDirectArray().GetCount();
    // The field may have either of two names, the first one preferred. If it is present but empty,
    // the index array stays as it was prepared and the one-to-one indices below are not made.
    if (lIndices.Read(lFile, "TextureVertexIndex") || lIndices.Read(lFile, "TextureUVVerticeIndex"))
    {
        if (lIndices.mCount > 0)
        {
            lUVs->GetIndexArray().Clear();
            StoreIndices(*mContext, "TextureVertexIndex", lIndices, lUVCount, lUVs->GetIndexArray());
        }
        return;
    }
    // Without an index field the UVs are taken to be listed corner by corner, so each entry points
    // to itself: 0, 1, 2 and so on.
    EkzLayerArrayView<int> lView(lUVs->GetIndexArray(), lUVCount);
    for (int i = 0; i < lView.Count(); ++i)
        lView.Items()[i] = i;
}

// ---------------------------------------------------------------------------------------------
// NURBS and patches

bool EkzReaderEkz5::ReadNurb(EkzNurbs& pNurbs)
{
    // The result is kept while the tail is read, so a failed body does not stop the materials,
    // textures and shapes from being read.
    const bool lRead = EkzNurbsRecord::ReadBody(*mContext, pNurbs, false, true);
    ReadParametricTail(pNurbs);
    return lRead;
}

bool EkzReaderEkz5::ReadPatch(EkzPatch& pPatch)
{
    // Unlike ReadNurb, the result does not depend on the body: a patch is reported as read in
    // every case.
    EkzPatchRecord::ReadBody(*mContext, pPatch);
    ReadParametricTail(pPatch);
    return true;
}

void EkzReaderEkz5::ReadParametricTail(EkzGeometry& pGeometry)
{
    // The later layout keeps its data in layer elements, as for meshes. The old one has materials
    // and textures with the geometry, and its layer modes are set once those are read.
    if (!mContext->File().IsBeforeVersion6())
    {
        ReadGeometryTail(pGeometry);
        return;
    }
    ReadGeometry(pGeometry);
    GenerateParametricGeometryLayer(pGeometry);
}

// Reads what the old layout keeps with every kind of geometry. Textures must come before the
// layers, because ReadGeometryLayer refers to them by their position in mTextures.
void EkzReaderEkz5::ReadGeometry(EkzGeometry& pGeometry)
{
    ReadGeometryMaterial(pGeometry);
    ReadGeometryTexture(pGeometry);
    if (mContext->mSwitches.mLink)
        EkzClusterRecord::ReadGeometryLinks(*mContext, pGeometry, true);
    if (mContext->mSwitches.mShape)
        EkzInlineShapeRecord::ReadGeometryShapes(*mContext, pGeometry, true);
    ReadGeometryLayer(pGeometry);
}

// ---------------------------------------------------------------------------------------------
// Materials, textures and texture layers kept with each geometry in the old layout

void EkzReaderEkz5::ReadGeometryMaterial(EkzGeometry& pGeometry)
{
    // The option counts as on unless it was set otherwise. Switched off, the fields are passed
    // over and no material is created.
    if (!mContext->GetBoolOption(kMaterialOption, true))
        return;
    EkzIO& lFile = mContext->File();
    const int lCount = lFile.FieldGetInstanceCount("Material");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin("Material", i))
            continue;
        if (EkzSurfacePhong* lMaterial = mContext->CreateInTarget<EkzSurfacePhong>(""))
        {
            ReadSurfaceMaterial(*lMaterial);
            pGeometry.AM(lMaterial, 0, nullptr, true);
            // Registered after the material has been read, because the key is built from the name
            // it has at that point.
            mContext->mNames.Add((EkzString("Material::") + lMaterial->GetName()).Buffer(), lMaterial);
        }
        lFile.FieldReadEnd();
    }
}

// Creates the textures without touching the geometry, which is why the parameter has no name. The
// layer and mesh readers pick them up later from mTextures.
void EkzReaderEkz5::ReadGeometryTexture(EkzGeometry&)
{
    if (!mContext->GetBoolOption(kTextureOption, true))
        return;
    EkzIO& lFile = mContext->File();
    const int lCount = lFile.FieldGetInstanceCount("Texture");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin("Texture", i))
            continue;
        if (EkzFileTexture* lTexture = mContext->CreateInTarget<EkzFileTexture>(""))
        {
            ReadTexture(*lTexture);
            // The order of this list is part of the data: a "TextureId" in a geometry layer is a
            // position in it. Skipping or reordering entries would shift those ids.
            mTextures.push_back(lTexture);
            mContext->mNames.Add((EkzString("Texture::") + lTexture->GetName()).Buffer(), lTexture);
        }
        lFile.FieldReadEnd();
    }
}

// Each "GeometryLayer" with a "LayerTextureInfo" block gets a newly created layer; one without
// that block adds none. A refused texture layer does not stop the ones after it.
void EkzReaderEkz5::ReadGeometryLayer(EkzGeometry& pGeometry)
{
    EkzIO& lFile = mContext->File();
    const int lCount = lFile.FieldGetInstanceCount("GeometryLayer");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin("GeometryLayer", i))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            if (lFile.FieldReadBegin("LayerTextureInfo"))
            {
                if (lFile.FieldReadBlockBegin())
                {
                    ReadGeometryTextureLayer(pGeometry, pGeometry.CreateLayer());
                    lFile.FieldReadBlockEnd();
                }
                lFile.FieldReadEnd();
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    // Applies only to meshes without any "GeometryLayer" field. If such fields exist, even
    // unreadable ones, they alone decide about the textures.
    if (lCount == 0 && !mTextures.empty() && pGeometry.Is<EkzMesh>())
        for (EkzTexture* lTexture : mTextures)
            pGeometry.AT(lTexture, 0, kDiffuse);
}

// Fills one layer with a texture element and, if the file asks for it, a UV element. False means
// that some mode or index was not usable; what could be read is kept, so a false result does not
// mean an empty layer.
bool EkzReaderEkz5::ReadGeometryTextureLayer(EkzGeometry& pGeometry, int pLayer)
{
    EkzIO& lFile = mContext->File();
    EkzLayer* lLayer = pGeometry.GetLayer(pLayer);
    if (!lLayer)
        return false;
    const bool lMesh = pGeometry.Is<EkzMesh>();
    bool lResult = true;
    EkzLayerElementTexture* lElement = lLayer->GetTextures(kDiffuse);
    if (!lElement)
    {
        lElement = EkzLayerElementTexture::Create(&pGeometry, "");
        lLayer->SetTextures(kDiffuse, lElement);
    }
    lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // The mapping starts as eNone and is raised only by a mode known below, so the later branches
    // can rely on it.
    lElement->SetMappingMode(EkzLayerElement::eNone);
    // Mode 0 leaves the element unmapped without being an error. Mode 6 needs polygons, so on a
    // NURBS or patch it is refused like an unknown number, but the reading goes on.
    const int lMode = lFile.FieldReadI("TextureMode", 0);
    if (lMode == 2)
        lElement->SetMappingMode(EkzLayerElement::eAllSame);
    else if (lMode == 6 && lMesh)
        lElement->SetMappingMode(EkzLayerElement::eByPolygon);
    else if (lMode != 0)
        lResult = false;
    lElement->SetBlendMode(static_cast<EkzLayerElementTexture::EBlendMode>(lFile.FieldReadI("TextureBlendMode", 2)));

    const int lTextures = static_cast<int>(mTextures.size());
    auto& lDirect = lElement->GetDirectArray();
    auto& lIndex = lElement->GetIndexArray();
    if (lElement->GetMappingMode() == EkzLayerElement::eByPolygon)
    {
        const int lPolygons = static_cast<EkzMesh&>(pGeometry).GetPolygonCount();
        FieldArray<int> lIds;
        if (lPolygons > 0 && lIds.Read(lFile, "TextureId"))
        {
            // Each texture of the list once in the element, in the order the polygons name them.
            std::unordered_map<int, int> lDirectOf;
            bool lBad = false;
            // Stops at the shorter of the two, so extra ids are ignored and missing ones leave the
            // last polygons without an index.
            for (int i = 0; i < std::min(lPolygons, lIds.mCount); ++i)
            {
                const int lPosition = lIds.mValues[i];
                if (lPosition < 0 || lPosition >= lTextures)
                {
                    lBad = true;
                    // A placeholder keeps the index array in step with the polygons; leaving the
                    // entry out would shift every later polygon to the wrong texture.
                    lIndex.Add(-1);
                    continue;
                }
                auto lAt = lDirectOf.find(lPosition);
                // The map leads from a position in mTextures to the texture's place in the direct
                // array. Ids 5, 2, 5 put two textures into the element and give the indices 0, 1,
                // 0.
                if (lAt == lDirectOf.end())
                    lAt = lDirectOf.emplace(lPosition, lDirect.Add(mTextures[static_cast<size_t>(lPosition)])).first;
                lIndex.Add(lAt->second);
            }
            if (lBad)
            {
                ReportBadIndex(*mContext, "TextureId");
                lResult = false;
            }
        }
    }
    else
    {
        // Here one id serves the whole geometry, and a missing field means the first texture. A
        // position outside the list adds neither texture nor index and does not change the result.
        const int lPosition = lFile.FieldReadI("TextureId", 0);
        if (lPosition >= 0 && lPosition < lTextures)
            lIndex.Add(lDirect.Add(mTextures[static_cast<size_t>(lPosition)]));
    }

    // UV mode 0, also the default, means that the layer has no coordinates, and no UV element is
    // created.
    const int lUVMode = lFile.FieldReadI("UVMode", 0);
    if (lUVMode == 0)
        return lResult;
    EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(&pGeometry, "");
    lLayer->SetUVs(lUVs, kDiffuse);
    lUVs->SetMappingMode(EkzLayerElement::eNone);
    lUVs->SetReferenceMode(EkzLayerElement::eDirect);
    // The modes come in pairs, direct and indexed: 3 and 4 per control point, 7 and 8 per polygon
    // corner, the latter for meshes only. Anything else returns false and leaves an empty,
    // unmapped UV element on the layer.
    if (lUVMode == 3 || lUVMode == 4)
        lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
    else if ((lUVMode == 7 || lUVMode == 8) && lMesh)
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    else
        return false;
    if (lUVMode == 4 || lUVMode == 8)
        lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);

    // A count stops at the values present.
    FieldArray<double> lValues;
    const int lUVCount = lFile.FieldReadI("UVCount", 0);
    if (lUVCount > 0 && lValues.Read(lFile, "UV"))
    {
        // The smaller number wins: a UVCount of 10 with only 12 values gives 6 UVs.
        EkzLayerArrayView<EkzVector2> lView(lUVs->GetDirectArray(), std::min(lUVCount, lValues.mCount / 2));
        for (int i = 0; i < lView.Count(); ++i)
            lView.Items()[i] = EkzVector2(lValues.mValues[2 * i], lValues.mValues[2 * i + 1]);
    }
    if (lUVs->GetReferenceMode() != EkzLayerElement::eIndexToDirect)
        return lResult;
    // The cast to a mesh holds because the per-corner mapping is set above only when the geometry
    // is one.
    const int lExpected = lUVs->GetMappingMode() == EkzLayerElement::eByControlPoint
                              ? pGeometry.GetControlPointsCount()
                              : static_cast<EkzMesh&>(pGeometry).GetPolygonVertexCount();
    FieldArray<int> lIds;
    if (lExpected <= 0 || !lIds.Read(lFile, "UVId"))
        return lResult;
    // Lowers the count before the view is made, so ids beyond the control points or polygon
    // corners are dropped.
    lIds.mCount = std::min(lIds.mCount, lExpected);
    const int lDirectCount = lUVs->GetDirectArray().GetCount();
    EkzLayerArrayView<int> lView(lUVs->GetIndexArray(), lIds.mCount);
    for (int i = 0; i < lView.Count(); ++i)
    {
        const int lValue = lIds.mValues[i];
        const bool lInside = lValue >= 0 && lValue < lDirectCount;
        // A bad UV index becomes 0, not the -1 that StoreIndices uses, and is told only through
        // the result, without a status report.
        lView.Items()[i] = lInside ? lValue : 0;
        lResult = lResult && lInside;
    }
    return lResult;
}

// Repairs index-to-direct texture elements whose indices were meant for the whole texture list and
// not for the layer's own entries. It extends the direct arrays so that such indices find their
// texture. It needs mTextures complete and all layers in place.
void EkzReaderEkz5::CorrectTextureLayers(EkzMesh& pMesh)
{
    int lHolding = 0;
    for (int l = 0; l < pMesh.GetLayerCount(); ++l)
        if (pMesh.GetLayer(l)->GetTextures(kDiffuse))
            ++lHolding;
    // With at most one layer holding textures, or no textures at all, the mesh is left as it is.
    if (lHolding <= 1 || mTextures.empty())
        return;
    const int lTextures = static_cast<int>(mTextures.size());
    for (int l = 0; l < pMesh.GetLayerCount(); ++l)
    {
        EkzLayerElementTexture* lElement = pMesh.GetLayer(l)->GetTextures(kDiffuse);
        if (!lElement || lElement->GetReferenceMode() != EkzLayerElement::eIndexToDirect)
            continue;
        auto& lDirect = lElement->GetDirectArray();
        auto& lIndex = lElement->GetIndexArray();
        // The direct array grows at most to the list; larger indices take the first texture's
        // entry.
        int lFirst = -1;
        for (int i = 0; i < lIndex.GetCount(); ++i)
        {
            const int lValue = lIndex.GetAt(i);
            // Negative entries stay as "no texture", and indices that already have a direct entry
            // need no change.
            if (lValue < 0 || lValue < lDirect.GetCount())
                continue;
            if (lValue >= lTextures)
            {
                // Looked up only when first needed, then remembered for the rest of the layer. The
                // texture is added only if the direct array lacks it, so many oversized indices
                // share one entry.
                if (lFirst < 0)
                    lFirst = lDirect.Find(mTextures[0]);
                if (lFirst < 0)
                    lFirst = lDirect.Add(mTextures[0]);
                lIndex.SetAt(i, lFirst);
                continue;
            }
            // New entries take the list's texture of the same position, so the index itself can
            // stay. With 4 textures, 1 direct entry and index 3, textures 1, 2 and 3 are added. If
            // an entry cannot be added, the whole correction ends, as the loop could not finish.
            while (lDirect.GetCount() <= lValue)
                if (lDirect.Add(mTextures[static_cast<size_t>(lDirect.GetCount())]) < 0)
                    return;
        }
    }
}

// Gives the material and texture elements of layer 0 the modes of a surface without polygons: one
// entry for the whole surface, taken directly without an index. It is called after ReadGeometry,
// so elements made there are covered; a missing element is skipped and not created.
void EkzReaderEkz5::GenerateParametricGeometryLayer(EkzGeometry& pGeometry)
{
    pGeometry.CreateLayer();
    EkzLayer* lLayer = pGeometry.GetLayer(0);
    if (EkzLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr)
    {
        lMaterials->SetMappingMode(EkzLayerElement::eAllSame);
        lMaterials->SetReferenceMode(EkzLayerElement::eDirect);
    }
    if (EkzLayerElementTexture* lTextures = lLayer ? lLayer->GetTextures(kDiffuse) : nullptr)
    {
        lTextures->SetMappingMode(EkzLayerElement::eAllSame);
        lTextures->SetReferenceMode(EkzLayerElement::eDirect);
    }
}
