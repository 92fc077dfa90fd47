// COLLADA mesh export: positions, layer-element sources, vertices and one primitive per material.
#include "ekzsdk/fileio/collada/ekzcollada.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/collada/ekzcolladasource.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <memory>
#include <set>
#include <vector>

namespace
{
// A read view of a layer-element array; count 0 when it holds nothing of the type.
template <class T> class ArrayReader
{
public:
    // Takes the read lock only when the array has items. A refused lock also sets the count to 0,
    // so a loop bounded by Count() never reads through a null pointer.
    explicit ArrayReader(EkzLayerElementArrayTemplate<T>& pArray) : mArray(pArray)
    {
        mCount = pArray.GetCount();
        mItems = mCount > 0 ? pArray.GetLocked(EkzLayerElementArray::eReadLock) : nullptr;
        if (!mItems)
            mCount = 0;
    }
    // Gives back the lock taken by the constructor; with no lock taken, mItems is null and nothing
    // is released.
    ~ArrayReader()
    {
        if (mItems)
            mArray.Release(&mItems);
    }
    // Not copyable: two readers holding the same pointer would release one lock twice.
    ArrayReader(const ArrayReader&) = delete;
    ArrayReader& operator=(const ArrayReader&) = delete;
    // Valid only while the reader lives, and null when Count() is 0.
    const T* Items() const { return static_cast<const T*>(mItems); }
    int Count() const { return mCount; }

private:
    // A reference, so the array must outlive the reader.
    EkzLayerElementArrayTemplate<T>& mArray;
    // Untyped and not const because Release() takes its address; Items() puts the type back.
    void* mItems = nullptr;
    int mCount = 0;
};

// One layer element written as a source, and how its index per polygon vertex is found.
struct ElementInput
{
    // Points at a string literal given by ExportMesh, so it needs no owner and survives moves of
    // the struct.
    const char* mSemantic = nullptr;
    EkzString mSourceId;
    // The layer's index for texture coordinates and colours, -1 for normals. CreateMeshLibrary
    // repeats the same index as "input_set", so the two must stay in step.
    int mSet = -1;
    // Direct, by control point: an input of "vertices" rather than of the primitives.
    bool mInVertices = false;
    EkzLayerElement::EMappingMode mMapping = EkzLayerElement::eNone;
    // True for each reference mode but eDirect: the mapped item is then looked up in mIndices
    // before it selects a value.
    bool mIndexed = false;
    // A copy, so that the index array is not kept locked while the primitives are written.
    std::vector<int> mIndices;
    // Number of values in the written source; an index in "p" must lie in 0 to mDirectCount - 1.
    int mDirectCount = 0;
    // Set at the first index out of range, so that a broken element warns once per mesh and not
    // once per corner.
    bool mWarnedRange = false;
};

// The element's modes and index array.
template <class T> void ReadModes(EkzLayerElementTemplate<T>* pElement, ElementInput& pInput, int pDirectCount)
{
    pInput.mDirectCount = pDirectCount;
    pInput.mMapping = pElement->GetMappingMode();
    pInput.mIndexed = pElement->GetReferenceMode() != EkzLayerElement::eDirect;
    if (pInput.mIndexed)
    {
        // An indexed element with an empty index array leaves mIndices empty; each lookup then
        // counts as out of range and falls back to value 0.
        ArrayReader<int> lIndex(pElement->GetIndexArray());
        pInput.mIndices.assign(lIndex.Items(), lIndex.Items() + lIndex.Count());
    }
    // Values given directly by control point run parallel to the positions, so the index of
    // "VERTEX" selects them too and they need no offset of their own. With an index array the two
    // orders may differ, and the element stays with the primitives.
    pInput.mInVertices = pInput.mMapping == EkzLayerElement::eByControlPoint && !pInput.mIndexed;
}

const char* const kXYZ[] = {"X", "Y", "Z"};
const char* const kST[] = {"S", "T"};
const char* const kRGBA[] = {"R", "G", "B", "A"};

// Drops the fourth component: positions and normals are written with a stride of 3. Each overload
// must fill exactly as many doubles as the stride passed along with its type.
void Components(const EkzVector4& pValue, double* pOut)
{
    for (int c = 0; c < 3; ++c)
        pOut[c] = pValue[c];
}

void Components(const EkzVector2& pValue, double* pOut)
{
    pOut[0] = pValue[0];
    pOut[1] = pValue[1];
}

void Components(const EkzColor& pValue, double* pOut)
{
    pOut[0] = pValue.mRed;
    pOut[1] = pValue.mGreen;
    pOut[2] = pValue.mBlue;
    pOut[3] = pValue.mAlpha;
}

// The element's direct values as a source, read in place; false when it has none or its text
// ran out of memory (pFailed).
template <class T>
bool ExportElementSource(xmlNode* pMeshElement, EkzLayerElementTemplate<T>* pElement, ElementInput& pInput,
                         const char* pSemantic, int pSet, const EkzString& pId, int pStride, const char* const* pParams,
                         bool& pFailed)
{
    // Stays locked until the function returns, since the lambda below reads the values in place
    // while the source is being written.
    ArrayReader<T> lDirect(pElement->GetDirectArray());
    // An empty element returns false with pFailed untouched, which lets the caller tell "nothing
    // to write" from "out of memory".
    if (lDirect.Count() == 0)
        return false;
    ReadModes(pElement, pInput, lDirect.Count());
    pInput.mSemantic = pSemantic;
    pInput.mSet = pSet;
    pInput.mSourceId = pId;
    const T* lItems = lDirect.Items();
    // The source is the direct array as it stands, without expanding it per corner; the indices in
    // "p" do the sharing.
    pFailed = !DAE_ExportFloatSource(pMeshElement, pId, lDirect.Count(), pStride, pParams,
                                     [&](long long v, double* pOut) { Components(lItems[v], pOut); });
    return !pFailed;
}

// The mesh that is written: a triangulated copy that leaves the scene as it was, or the mesh.
// Surfaces (NURBS, patches) are written through such a copy as well.
class TriangulatedCopy
{
public:
    // Notes the nodes that use the geometry and their default attribute before converting, because
    // the destructor must put back what the conversion may change on them.
    TriangulatedCopy(EkzManager& pManager, EkzGeometry* pMesh) : mSource(pMesh), mCopy(nullptr)
    {
        const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
        for (int i = 0; i < pMesh->RootProperty.GetDstObjectCount(lNodes); ++i)
        {
            EkzNode* lNode = static_cast<EkzNode*>(pMesh->RootProperty.GetDstObject(lNodes, i));
            // A null node is kept with index 0 and passed over by the destructor.
            mUsers.emplace_back(lNode, lNode ? lNode->DefaultAttributeIndex.Get() : 0);
        }
        const int lDeformers = pMesh->GetDeformerCount();
        EkzGeometryConverter lConverter(&pManager);
        EkzNodeAttribute* lResult = lConverter.Triangulate(pMesh, false, false);
        // Only a new mesh counts as a copy. A null result, the source itself or another attribute
        // type leaves mCopy null, so the destructor can never destroy the source.
        if (lResult && lResult != pMesh && lResult->GetAttributeType() == EkzNodeAttribute::eMesh)
            mCopy = static_cast<EkzMesh*>(lResult);
        (void)lDeformers;
    }
    // Undoes the conversion in a fixed order: the copy leaves its nodes, their default attribute
    // is restored, the deformers are detached, then the copy and at last its own deformers are
    // destroyed.
    ~TriangulatedCopy()
    {
        if (!mCopy)
            return;
        for (const auto& lUser : mUsers)
        {
            if (!lUser.first)
                continue;
            lUser.first->RemoveNodeAttribute(mCopy);
            // Set after the removal, which may itself shift the node's attributes.
            lUser.first->DefaultAttributeIndex.Set(lUser.second);
        }
        // The copy's own deformers go with it; one the source still uses stays. They leave the
        // copy before it goes, so nothing reaches an object destroyed before.
        std::vector<EkzDeformer*> lClones;
        while (mCopy->GetDeformerCount() > 0)
        {
            // Index 0 each time, as the list shrinks with each removal; a null result ends the
            // loop, which would otherwise not finish.
            EkzDeformer* lDeformer = mCopy->RemoveDeformer(0);
            if (!lDeformer)
                break;
            // Counted after the removal, so the link to the copy no longer plays a part.
            if (lDeformer->RootProperty.GetDstObjectCount() == 0)
                lClones.push_back(lDeformer);
        }
        mCopy->Destroy();
        for (EkzDeformer* lDeformer : lClones)
            lDeformer->Destroy();
    }
    // Not copyable: a second object would destroy the same copy again.
    TriangulatedCopy(const TriangulatedCopy&) = delete;
    TriangulatedCopy& operator=(const TriangulatedCopy&) = delete;
    // Falls back to the source when there is no copy; null only for a source that is not a mesh.
    // The pointer may be the copy's, so it must not be used after this object is gone.
    EkzMesh* Get() const { return mCopy ? mCopy : SourceMesh(); }
    // No copy is no failure when the source already consists of triangles.
    bool Failed() const { return !mCopy && !(SourceMesh() && SourceMesh()->IsTriangleMesh()); }

private:
    // The attribute type is checked before the cast, as the source may be a surface.
    EkzMesh* SourceMesh() const
    {
        return mSource->GetAttributeType() == EkzNodeAttribute::eMesh ? static_cast<EkzMesh*>(mSource) : nullptr;
    }
    // Belongs to the scene and is never destroyed here, unlike mCopy.
    EkzGeometry* mSource;
    EkzMesh* mCopy;
    std::vector<std::pair<EkzNode*, int>> mUsers;
};
} // namespace

// Writes the geometry into its library, then an instance of it under pNodeElement. Returns the
// geometry element, or null when the mesh or one of its controllers was not written.
xmlNode* EkzWriterCollada::CreateMeshLibrary(xmlNode* pNodeElement, EkzNode* pNode, EkzMesh* pMesh)
{
    const EkzString lId = ObjectId(pNode, "-lib", "mesh");
    xmlNode* lGeometry = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("geometry"));
    xmlAddChild(Library(mLibraryGeometries, "library_geometries"), lGeometry);
    DAE_AddAttribute(lGeometry, "id", lId);
    const EkzString& lName = EncodedName(pNode);
    if (!lName.IsEmpty())
        DAE_AddAttribute(lGeometry, "name", lName + "Mesh");

    // Declared at function level because the copy must outlive lMesh, which is still read for the
    // controllers and the material binding below.
    std::unique_ptr<TriangulatedCopy> lTriangulated;
    EkzMesh* lMesh = pMesh;
    if (mTriangulate && !pMesh->IsTriangleMesh())
    {
        lTriangulated.reset(new TriangulatedCopy(mManager, pMesh));
        // Only a warning: Get() then returns the original mesh, and ExportMesh writes it as
        // "polylist".
        if (lTriangulated->Failed())
            AddNotificationWarning(EkzString("Could not triangulate the mesh of node ") + pNode->GetName() +
                                   ": its polygons are written as they are.");
        lMesh = lTriangulated->Get();
    }
    xmlNode* lMeshElement = ExportMesh(pNode, lMesh);
    if (!lMeshElement)
    {
        // The geometry already hangs in the library, and xmlFreeNode does not unlink; without this
        // step the library would keep a dangling child.
        xmlUnlinkNode(lGeometry);
        xmlFreeNode(lGeometry);
        return nullptr;
    }
    xmlAddChild(lGeometry, lMeshElement);

    // The instance with its material binding; the materials' ids are the primitives' symbols.
    // A skin applies to the morphed mesh when there is one; the skin controller comes first.
    xmlNode* lInstance = nullptr;
    // Asked of the mesh that was written, so that skin and morph refer to the same control points
    // as the geometry.
    const bool lMorphed = !MorphChannels(lMesh).empty();
    // The id the skin or the instance refers to. Without deformers it stays lId; with a morph it
    // is the morph's id, handed to the skin before the morph itself is written below.
    EkzString lController = lMorphed ? ObjectId(pNode, "-lib-morph", "mesh") : lId;
    if (SkinClusterCount(lMesh) > 0)
        lController = ExportController(pNode, lMesh, lController);
    // Runs only if the skin, when there is one, succeeded. lController is not replaced by the
    // morph's result, as with a skin the instance must name the skin.
    if (lMorphed && !lController.IsEmpty() && ExportControllerShape(pNode, lMesh, lGeometry).IsEmpty())
        lController = EkzString();
    if (lController.IsEmpty())
        return nullptr;
    // Still equal to lId means that no controller stands between node and geometry.
    lInstance = DAE_AddChildElement(pNodeElement, lController == lId ? "instance_geometry" : "instance_controller");
    DAE_AddAttribute(lInstance, "url", EkzString("#") + lController);
    const EkzLayer* lLayer0 = lMesh->GetLayer(0);
    const int lMaterials = lLayer0 && lLayer0->GetMaterials() ? pNode->GetMaterialCount() : 0;
    if (lMaterials > 0)
    {
        xmlNode* lBind = DAE_AddChildElement(DAE_AddChildElement(lInstance, "bind_material"), "technique_common");
        // Materials bound so far: a node with the materials A, B, A gets two "instance_material"
        // elements, as a symbol may be bound only once.
        std::set<const EkzObject*> lBound;
        for (int m = 0; m < lMaterials; ++m)
        {
            EkzSurfaceMaterial* lMaterial = pNode->GetMaterial(m);
            if (!lMaterial || !lBound.insert(lMaterial).second)
                continue;
            // The same id that ExportMesh writes as the primitive's "material"; a different one
            // would leave the primitive unbound.
            const EkzString& lSymbol = ObjectId(lMaterial, "", "material");
            xmlNode* lInstanceMaterial = DAE_AddChildElement(lBind, "instance_material");
            DAE_AddAttribute(lInstanceMaterial, "symbol", lSymbol);
            DAE_AddAttribute(lInstanceMaterial, "target", EkzString("#") + lSymbol);
            for (int i = 0; i < lMesh->GetLayerCount(); ++i)
                if (lMesh->GetLayer(i)->GetUVs())
                {
                    xmlNode* lVertexInput = DAE_AddChildElement(lInstanceMaterial, "bind_vertex_input");
                    // The layer's own index, not a running count: with texture coordinates on
                    // layers 0 and 2 the names are CHANNEL0 and CHANNEL2, matching the sets 0 and
                    // 2 of the "TEXCOORD" inputs.
                    DAE_AddAttribute(lVertexInput, "semantic", EkzString("CHANNEL") + i);
                    DAE_AddAttribute(lVertexInput, "input_semantic", "TEXCOORD");
                    DAE_AddAttribute(lVertexInput, "input_set", i);
                }
        }
    }
    return lGeometry;
}

// Builds the element detached and leaves attaching it to the caller. On failure it frees what it
// built and returns null, so each early exit must free lMeshElement.
xmlNode* EkzWriterCollada::ExportMesh(EkzNode* pNode, EkzMesh* pMesh)
{
    xmlNode* lMeshElement = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("mesh"));
    // Stem of the ids below; a node without a name uses "mesh", and UniqueId is asked for each id
    // made from it.
    const EkzString lBase = EncodedName(pNode).IsEmpty() ? EkzString("mesh") : EncodedName(pNode);
    const int lPointCount = pMesh->GetControlPointsCount();
    const EkzVector4* lPoints = pMesh->GetControlPoints();
    const EkzString lPositionId = UniqueId(lBase + "-POSITION");
    if (!DAE_ExportFloatSource(lMeshElement, lPositionId, lPointCount, 3, kXYZ,
                               [&](long long i, double* pOut) { Components(lPoints[i], pOut); }))
    {
        xmlFreeNode(lMeshElement);
        Fail("Out of memory");
        return nullptr;
    }

    // Layer elements, normals of all layers first, then texture coordinates, then colours.
    std::vector<ElementInput> lInputs;
    const int lLayers = pMesh->GetLayerCount();
    for (int lKind = 0; lKind < 3; ++lKind)
        for (int i = 0; i < lLayers; ++i)
        {
            EkzLayer* lLayer = pMesh->GetLayer(i);
            ElementInput lInput;
            bool lWritten = false, lFailed = false;
            if (lKind == 0 && lLayer->GetNormals())
                lWritten = ExportElementSource(lMeshElement, lLayer->GetNormals(), lInput, "NORMAL", -1,
                                               UniqueId(lBase + "-Normal" + i), 3, kXYZ, lFailed);
            else if (lKind == 1 && lLayer->GetUVs())
                lWritten = ExportElementSource(lMeshElement, lLayer->GetUVs(), lInput, "TEXCOORD", i,
                                               UniqueId(lBase + "-UV" + i), 2, kST, lFailed);
            else if (lKind == 2 && lLayer->GetVertexColors())
                lWritten = ExportElementSource(lMeshElement, lLayer->GetVertexColors(), lInput, "COLOR", i,
                                               UniqueId(lBase + "-VERTEX_COLOR" + i), 4, kRGBA, lFailed);
            // Tested before lWritten, which is false in this case too; otherwise a lack of memory
            // would pass for an empty element.
            if (lFailed)
            {
                xmlFreeNode(lMeshElement);
                Fail("Out of memory");
                return nullptr;
            }
            if (!lWritten)
                continue;
            // Neither mode gives an item for a polygon corner, so the element gets no input and
            // takes no offset.
            if (lInput.mMapping == EkzLayerElement::eByEdge || lInput.mMapping == EkzLayerElement::eNone)
            {
                AddNotificationWarning(EkzString("layer element type not supported for ") + lInput.mSemantic + ": " +
                                       static_cast<int>(lInput.mMapping) + " (node " + pNode->GetName() + ")");
                continue;
            }
            lInputs.push_back(std::move(lInput));
        }
    for (int i = 0; i < lLayers; ++i)
        if (pMesh->GetLayer(i)->GetPolygonGroups())
            AddNotificationWarning(EkzString("Polygon groups are not supported (node ") + lBase + ")");

    xmlNode* lVertices = DAE_AddChildElement(lMeshElement, "vertices");
    const EkzString lVerticesId = UniqueId(lBase + "-VERTEX");
    DAE_AddAttribute(lVertices, "id", lVerticesId);
    DAE_AddInput14(lVertices, "POSITION", lPositionId.Buffer());
    for (const ElementInput& lInput : lInputs)
        if (lInput.mInVertices)
            DAE_AddInput14(lVertices, lInput.mSemantic, lInput.mSourceId.Buffer());

    // Polygons by material: each polygon once, in the group of its material; a material index
    // outside the node's materials counts as the first material.
    const int lPolygons = pMesh->GetPolygonCount();
    const EkzLayer* lMaterialLayer = pMesh->GetLayer(0, EkzLayerElement::eMaterial);
    const EkzLayerElementMaterial* lMaterialElement = lMaterialLayer ? lMaterialLayer->GetMaterials() : nullptr;
    // Without a material element this is 0, whatever the node holds: the polygons then form one
    // group with no "material" attribute.
    const int lMaterialCount = lMaterialElement ? pNode->GetMaterialCount() : 0;
    std::vector<int> lPolygonMaterial(static_cast<size_t>(lPolygons), 0);
    // With one material or none, each polygon keeps the initial 0 and the index array is not read.
    if (lMaterialCount > 1)
    {
        ArrayReader<int> lIndex(lMaterialElement->GetIndexArray());
        const bool lIndexed = lMaterialElement->GetReferenceMode() != EkzLayerElement::eDirect;
        const EkzLayerElement::EMappingMode lMapping = lMaterialElement->GetMappingMode();
        if (lMapping != EkzLayerElement::eByPolygon && lMapping != EkzLayerElement::eAllSame)
            AddNotificationWarning(EkzString("Mapping mode not supported for materials: ") +
                                   static_cast<int>(lMapping) + " (node " + pNode->GetName() + ")");
        for (int p = 0; p < lPolygons; ++p)
        {
            // An unsupported mapping is treated like eAllSame: item 0 decides for all polygons.
            int lItem = lMapping == EkzLayerElement::eByPolygon ? p : 0;
            if (lIndexed)
                lItem = lItem < lIndex.Count() ? lIndex.Items()[lItem] : 0;
            // With 3 materials and the indices {2, 0, 5}, polygons 0, 1 and 2 get the materials 2,
            // 0 and, since 5 is out of range, 0.
            lPolygonMaterial[static_cast<size_t>(p)] = lItem >= 0 && lItem < lMaterialCount ? lItem : 0;
        }
    }
    // At least one group, so that polygon material 0 has a place even without materials.
    const int lGroups = lMaterialCount > 0 ? lMaterialCount : 1;
    std::vector<std::vector<int>> lGroupPolygons(static_cast<size_t>(lGroups));
    // Polygons keep their order within a group. The groups go by material slot, so a material in
    // two slots can give two primitives with the same symbol.
    for (int p = 0; p < lPolygons; ++p)
        lGroupPolygons[static_cast<size_t>(lPolygonMaterial[static_cast<size_t>(p)])].push_back(p);

    // The primitives' inputs after "VERTEX", each at the next offset.
    int lOffset = 0;
    std::vector<xmlNode*> lPrimitiveInputs;
    const int* lPolygonVertices = pMesh->GetPolygonVertices();
    for (int g = 0; g < lGroups && mWriteOk; ++g)
    {
        const std::vector<int>& lChosen = lGroupPolygons[static_cast<size_t>(g)];
        // Materials without polygons get no primitive, but a mesh without any polygon still gets
        // one with a count of 0.
        if (lChosen.empty() && !(g == 0 && lPolygons == 0))
            continue;
        bool lAllTriangles = true;
        for (int p : lChosen)
            lAllTriangles = lAllTriangles && pMesh->GetPolygonSize(p) == 3;
        // Decided per group: with mTriangulate set, one quad turns its own group into "polylist"
        // while the others stay "triangles".
        const bool lTriangles = mTriangulate && lAllTriangles;
        xmlNode* lPrimitive = DAE_AddChildElement(lMeshElement, lTriangles ? "triangles" : "polylist");
        DAE_AddAttribute(lPrimitive, "count", static_cast<int>(lChosen.size()));
        if (lMaterialCount > 0 && pNode->GetMaterial(g))
            DAE_AddAttribute(lPrimitive, "material", ObjectId(pNode->GetMaterial(g), "", "material"));
        DAE_AddInput14(lPrimitive, "VERTEX", lVerticesId.Buffer(), 0);
        lOffset = 0;
        // Hands out the offsets in the order of lInputs, skipping those in "vertices". The corner
        // loop below must walk the list with the same test, or the numbers in "p" land on the
        // wrong inputs.
        for (const ElementInput& lInput : lInputs)
            if (!lInput.mInVertices)
                DAE_AddInput14(lPrimitive, lInput.mSemantic, lInput.mSourceId.Buffer(), ++lOffset, lInput.mSet);
        DAE_TextBuffer lCounts;
        DAE_TextBuffer lText;
        // An estimate for triangles at 7 characters a number, blank included: with two inputs
        // after "VERTEX", 3 * 3 * 7 = 63 characters a polygon.
        lText.Reserve(lChosen.size() * static_cast<size_t>(3 * (lOffset + 1) * 7));
        for (int p : lChosen)
        {
            const int lSize = pMesh->GetPolygonSize(p);
            const int lStart = pMesh->GetPolygonVertexIndex(p);
            if (lSize < 0 || lStart < 0)
            {
                GetStatus().SetCode(EkzStatus::eFailure, "Bad Polygon Size");
                mWriteOk = false;
                break;
            }
            // "triangles" implies 3 corners each; only "polylist" needs the sizes for "vcount".
            if (!lTriangles)
            {
                lCounts.AppendInt(lSize);
                lCounts.Append(' ');
            }
            for (int k = 0; k < lSize; ++k)
            {
                // Counts corners over the whole mesh: when the polygon starts at 4, its third
                // corner is 4 + 2 = 6. Elements mapped by polygon vertex are indexed with it.
                const int lVertex = lStart + k;
                const int lPoint = lPolygonVertices[lVertex];
                // Unlike a bad layer-element index this ends the export, as there is no sensible
                // point to put in its place.
                if (lPoint < 0 || lPoint >= lPointCount)
                {
                    AddNotificationError(EkzString("A polygon vertex lies outside the points of the mesh of node ") +
                                         pNode->GetName());
                    GetStatus().SetCode(EkzStatus::eFailure, "Bad polygon vertex in the mesh of node %s",
                                        pNode->GetName());
                    mWriteOk = false;
                    break;
                }
                lText.Append(' ');
                lText.AppendInt(lPoint);
                for (const ElementInput& lConst : lInputs)
                {
                    if (lConst.mInVertices)
                        continue;
                    // Refers to the entry in lInputs itself, so mWarnedRange holds for later
                    // corners, polygons and groups as well.
                    ElementInput& lInput = const_cast<ElementInput&>(lConst);
                    int lItem = 0;
                    switch (lInput.mMapping)
                    {
                    case EkzLayerElement::eByControlPoint:
                        lItem = lPoint;
                        break;
                    case EkzLayerElement::eByPolygonVertex:
                        lItem = lVertex;
                        break;
                    case EkzLayerElement::eByPolygon:
                        lItem = p;
                        break;
                    default:
                        lItem = 0;
                        break;
                    }
                    // For example, corner 2 with the indices {0, 0, 1} gives value 1. A position
                    // past the end of the indices becomes -1, which the range test below catches.
                    if (lInput.mIndexed)
                        lItem = lItem < static_cast<int>(lInput.mIndices.size()) ? lInput.mIndices[static_cast<size_t>(lItem)] : -1;
                    if (lItem < 0 || lItem >= lInput.mDirectCount)
                    {
                        if (!lInput.mWarnedRange)
                            AddNotificationWarning(EkzString("A ") + lInput.mSemantic +
                                                   " index lies outside its values in the mesh of node " +
                                                   pNode->GetName() + ": the first value stands in.");
                        lInput.mWarnedRange = true;
                        lItem = 0;
                    }
                    lText.Append(' ');
                    lText.AppendInt(lItem);
                }
            }
            // The break above leaves only the corner loop; mWriteOk carries the failure out
            // through the polygon and group loops.
            if (!mWriteOk)
                break;
        }
        if (!mWriteOk)
            break;
        // Checked once per primitive, before either text is attached, instead of after each
        // append.
        if (lText.mFailed || lCounts.mFailed)
        {
            Fail("Out of memory");
            break;
        }
        // Must come before "p": the COLLADA schema fixes the order of the children.
        if (!lTriangles)
            DAE_AddTextChild(lPrimitive, "vcount", lCounts);
        DAE_AddTextChild(lPrimitive, "p", lText);
    }
    if (!mWriteOk)
    {
        xmlFreeNode(lMeshElement);
        return nullptr;
    }
    // The node's materials, in the library once each.
    for (int m = 0; m < lMaterialCount; ++m)
        if (EkzSurfaceMaterial* lMaterial = pNode->GetMaterial(m))
            if (!ExportMaterial(lMaterial))
            {
                // The element is still detached here, so freeing it also frees the sources and
                // primitives built above.
                xmlFreeNode(lMeshElement);
                return nullptr;
            }
    return lMeshElement;
}

// Surfaces are converted whether mTriangulate is set or not, since they can be written only as a
// mesh.
bool EkzWriterCollada::ExportSurface(xmlNode* pNodeElement, EkzNode* pNode, EkzGeometry* pSurface)
{
    // Lives until the return, so the mesh passed to CreateMeshLibrary exists for the whole write
    // and is removed from the scene afterwards.
    TriangulatedCopy lTriangulated(mManager, pSurface);
    EkzMesh* lMesh = lTriangulated.Get();
    if (!lMesh)
    {
        AddNotificationWarning(EkzString("Could not triangulate the surface of node '") + pNode->GetName() +
                               "': only its transform data will be saved.");
        // True, so that a surface that cannot be converted costs only its geometry and does not
        // end the export.
        return true;
    }
    return CreateMeshLibrary(pNodeElement, pNode, lMesh) != nullptr;
}
