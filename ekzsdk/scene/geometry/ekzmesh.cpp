/*
 * Builds and reads polygons stored as records over one flat list of polygon vertices. BeginPolygon
 * appends a record of size 0, then AddPolygon appends control point indices and lengthens the last
 * record, so polygons built this way are contiguous runs; material, texture and UV indices are
 * written to layer 0 on the way. The crease and hole accessors share four templates that find a
 * directly referenced layer element and work on its array. Construct and Destruct both go through
 * Reset, which empties the mesh and frees its edge caches.
 */
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"

EkzClassId EkzMesh::ClassId;

EkzMesh::EkzMesh(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzMesh::~EkzMesh()
{
    FreeEdgeCaches();
    // Reset leaves this pointer null after its own delete, so a mesh that was already destructed
    // frees nothing twice.
    delete mPreTriangulation;
}

EkzClassId EkzMesh::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzMesh::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzMesh>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzMesh* EkzMesh::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzMesh*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzMesh* EkzMesh::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzMesh*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzMesh::GetAttributeType() const
{
    return eMesh;
}

void EkzMesh::Construct(const EkzObject* pFrom)
{
    EkzGeometry::Construct(pFrom);
    // Runs after the base is constructed because Reset uses the inherited control points and
    // layers.
    Reset();
}

void EkzMesh::Destruct(bool pRecursive)
{
    // The same dependency in reverse: the mesh empties itself while the base it relies on is still
    // in place.
    Reset();
    EkzGeometry::Destruct(pRecursive);
}

void EkzMesh::ContentClear()
{
    EkzGeometry::ContentClear();
}

void EkzMesh::Reset()
{
    mPolygons.Clear();
    mPolygonVertices.Clear();
    mEdgeArray.Clear();
    InitControlPoints(0);
    ClearLayers();
    FreeEdgeCaches();
    mSubdivision = Subdivision();
    delete mPreTriangulation;
    // Must be nulled: GetPreTriangulation reports a record by this pointer, and the destructor
    // deletes it again.
    mPreTriangulation = nullptr;
}

void EkzMesh::ClearPolygonArrays()
{
    mPolygons.Clear();
    mPolygonVertices.Clear();
    // The edge caches refer to polygons and polygon vertices by number, so they cannot outlive the
    // arrays they were made from.
    FreeEdgeCaches();
}

void EkzMesh::SetPreTriangulation(const EkzMesh& pSource)
{
    PreTriangulation* lRecord = new PreTriangulation;
    lRecord->mPolygons = pSource.mPolygons;
    lRecord->mPolygonVertices = pSource.mPolygonVertices;
    lRecord->mControlPointCount = pSource.GetControlPointsCount();
    // The old record goes only once the new one is filled, and the member then moves from one
    // complete record to the next.
    delete mPreTriangulation;
    mPreTriangulation = lRecord;
}

void EkzMesh::Compact()
{
    mPolygons.Compact();
    mPolygonVertices.Compact();
    mEdgeArray.Compact();
    mPolygonVertexToEdge.Compact();
    mClosingVertices.Compact();
    EkzGeometry::Compact();
}

EkzObject& EkzMesh::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    // The cast relies on the Copyable test above; past it the source is treated as a mesh.
    const EkzMesh& lFrom = static_cast<const EkzMesh&>(pObject);
    EkzGeometry::Copy(pObject);
    mPolygons = lFrom.mPolygons;
    mPolygonVertices = lFrom.mPolygonVertices;
    mEdgeArray = lFrom.mEdgeArray;
    mSubdivision = lFrom.mSubdivision;
    return *this;
}

namespace
{
bool RecordsByPolygon(const EkzLayerElement& pElement)
{
    // In both of these reference modes the per-polygon value belongs in the index array. An
    // element with any other mapping or reference mode is left untouched by the building calls.
    const EkzLayerElement::EReferenceMode lReference = pElement.GetReferenceMode();
    return pElement.GetMappingMode() == EkzLayerElement::eByPolygon &&
           (lReference == EkzLayerElement::eIndex || lReference == EkzLayerElement::eIndexToDirect);
}

// Grows the index array to cover the polygon, new entries 0, and stores the value there.
void RecordPolygonIndex(EkzLayerElementArrayTemplate<int>& pIndices, int pPolygon, int pValue)
{
    // SetCount is called only when the array is too short, so a longer one is not cut: with 10
    // entries, recording polygon 3 changes entry 3 and the count stays 10. If growing fails, the
    // value is dropped.
    if (pIndices.GetCount() < pPolygon + 1 && !pIndices.SetCount(pPolygon + 1, eZeroFill))
        return;
    pIndices.SetAt(pPolygon, pValue);
}
} // namespace

EkzLayer* EkzMesh::OpenPolygon(int pMaterial, int pGroup, bool pExactMaterialCount)
{
    // The polygon starts where the vertex list now ends and has no vertices yet. After a first
    // polygon of 4 vertices, the second gets start 4 and size 0. The record is added before the
    // layer is looked for, so it stays even when null is returned.
    const PolygonDef lPolygon = {mPolygonVertices.GetCount(), 0, pGroup};
    const int lPolygonIndex = mPolygons.Add(lPolygon);

    EkzLayer* lLayer = GetLayer(0);
    if (!lLayer)
    {
        lLayer = GetLayer(CreateLayer());
        if (!lLayer)
            return nullptr;
    }

    EkzLayerElementMaterial* lMaterials = lLayer->GetMaterials();
    // Only the first polygon can bring the element into being. If polygon 0 is opened with -1 and
    // polygon 1 with material 2, no element is made and the 2 is not recorded.
    if (!lMaterials && lPolygonIndex == 0 && pMaterial != -1)
    {
        lMaterials = EkzLayerElementMaterial::Create(this, "");
        lLayer->SetMaterials(lMaterials);
    }
    if (lMaterials && RecordsByPolygon(*lMaterials))
    {
        EkzLayerElementArrayTemplate<int>& lIndices = lMaterials->GetIndexArray();
        if (pExactMaterialCount)
        {
            // Unlike RecordPolygonIndex, this sets the count exactly, so entries beyond the
            // polygon just opened are cut off.
            if (lIndices.SetCount(lPolygonIndex + 1, eZeroFill))
                lIndices.SetAt(lPolygonIndex, pMaterial);
        }
        else
            RecordPolygonIndex(lIndices, lPolygonIndex, pMaterial);
    }
    return lLayer;
}

void EkzMesh::BeginPolygon(int pMaterial, int pTexture, int pGroup, bool pLegacy)
{
    EkzLayer* lLayer = OpenPolygon(pMaterial, pGroup, false);
    if (!lLayer)
        return;
    // OpenPolygon has just appended the record, so the last index is the new polygon's.
    const int lPolygonIndex = mPolygons.GetCount() - 1;

    // Without the legacy flag the polygon gets its material only; pTexture is ignored.
    if (!pLegacy)
        return;
    EkzLayerElementTexture* lTextures = lLayer->GetTextures(EkzLayerElement::eTextureDiffuse);
    if (!lTextures && lPolygonIndex == 0 && pTexture != -1)
    {
        lTextures = EkzLayerElementTexture::Create(this, "");
        lLayer->SetTextures(EkzLayerElement::eTextureDiffuse, lTextures);
    }
    // Follows the material's rule: the element is made only by the first polygon with a texture,
    // and an index is written only where the modes allow it.
    if (lTextures && RecordsByPolygon(*lTextures))
        RecordPolygonIndex(lTextures->GetIndexArray(), lPolygonIndex, pTexture);
}

void EkzMesh::AddPolygon(int pIndex, int pTextureUVIndex)
{
    // Outside the protocol: nothing to extend.
    const int lPolygonCount = mPolygons.GetCount();
    if (lPolygonCount == 0)
        return;
    // The vertex goes at the end of the shared list, which is why only the last polygon can be
    // extended: lengthening an earlier one would take in the next one's vertices.
    const int lVertex = mPolygonVertices.Add(pIndex);

    // -1 leaves the UV index array as it is. A later vertex fills the gap with zeros: from an
    // empty array, vertices 0 to 2 without a UV and vertex 3 with UV 7 give 0, 0, 0, 7.
    if (pTextureUVIndex != -1)
    {
        EkzLayer* lLayer = GetLayer(0);
        if (lLayer)
        {
            EkzLayerElementUV* lUVs = lLayer->GetUVs(EkzLayerElement::eTextureDiffuse);
            if (!lUVs)
            {
                lUVs = EkzLayerElementUV::Create(this, "");
                lLayer->SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
            }
            if (lUVs && lUVs->GetMappingMode() == EkzLayerElement::eByPolygonVertex &&
                lUVs->GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            {
                EkzLayerElementArrayTemplate<int>& lIndices = lUVs->GetIndexArray();
                // The count is set to end at this vertex, so any longer index array is cut here.
                if (lIndices.SetCount(lVertex + 1, eZeroFill))
                    lIndices.SetAt(lVertex, pTextureUVIndex);
            }
        }
    }
    // Raised for every vertex added, whether or not a UV index could be recorded.
    mPolygons[lPolygonCount - 1].mSize += 1;
}

// Nothing is left to close, since AddPolygon keeps the record's size current after each vertex.
void EkzMesh::EndPolygon() {}

int EkzMesh::GetPolygonCount() const
{
    return mPolygons.GetCount();
}

int EkzMesh::GetPolygonSize(int pPolygonIndex) const
{
    return pPolygonIndex >= 0 && pPolygonIndex < mPolygons.GetCount() ? mPolygons[pPolygonIndex].mSize : -1;
}

int EkzMesh::GetPolygonGroup(int pPolygonIndex) const
{
    return pPolygonIndex >= 0 && pPolygonIndex < mPolygons.GetCount() ? mPolygons[pPolygonIndex].mGroup : -1;
}

int EkzMesh::GetPolygonVertexCount() const
{
    return mPolygonVertices.GetCount();
}

int* EkzMesh::GetPolygonVertices() const
{
    return mPolygonVertices.GetArray();
}

int EkzMesh::GetPolygonVertexIndex(int pPolygonIndex) const
{
    return pPolygonIndex >= 0 && pPolygonIndex < mPolygons.GetCount() ? mPolygons[pPolygonIndex].mStart : -1;
}

int EkzMesh::GetPolygonVertex(int pPolygonIndex, int pPositionInPolygon) const
{
    if (pPolygonIndex < 0 || pPolygonIndex >= mPolygons.GetCount())
        return -1;
    const PolygonDef& lPolygon = mPolygons[pPolygonIndex];
    if (pPositionInPolygon < 0 || pPositionInPolygon >= lPolygon.mSize)
        return -1;
    // The records come from the building protocol or from a file: stay inside the vertices.
    const int64_t lVertex = static_cast<int64_t>(lPolygon.mStart) + pPositionInPolygon;
    if (lVertex < 0 || lVertex >= mPolygonVertices.GetCount())
        return -1;
    return mPolygonVertices[static_cast<int>(lVertex)];
}

int EkzMesh::GetIndex(int pPolygonVertex, int pCount) const
{
    const int lPoint = pPolygonVertex >= 0 && pPolygonVertex < mPolygonVertices.GetCount()
                           ? mPolygonVertices[pPolygonVertex]
                           : -1;
    // With a count of 8, a stored point of 9 or a polygon vertex out of range gives 7; with a
    // count of 0 the result is -1, so callers must still check before indexing.
    return lPoint >= 0 && lPoint < pCount ? lPoint : pCount - 1;
}

bool EkzMesh::IsTriangleMesh() const
{
    const int lCount = mPolygons.GetCount();
    const PolygonDef* lPolygons = mPolygons.GetArray();
    for (int i = 0; i < lCount; ++i)
        if (lPolygons[i].mSize != 3)
            return false;
    // Also reached by a mesh without polygons, which therefore counts as a triangle mesh.
    return true;
}

// Crease and hole values.

template <class Element>
Element* EkzMesh::DirectElement(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode) const
{
    const EkzLayer* lLayer = GetLayer(0, pType);
    if (!lLayer)
        return nullptr;
    // The cast is unchecked: each caller must pair pType with the matching element class, as the
    // crease and hole accessors below do. The const_cast lets the const getters and the setters
    // share this lookup.
    Element* lElement =
        static_cast<Element*>(const_cast<EkzLayerElement*>(lLayer->GetLayerElementOfType(pType)));
    if (!lElement || lElement->GetMappingMode() != pMode ||
        lElement->GetReferenceMode() != EkzLayerElement::eDirect)
        return nullptr;
    return lElement;
}

template <class T, class Element>
bool EkzMesh::GetInfo(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode, int pIndex,
                      int pBound, T& pValue) const
{
    Element* lElement = DirectElement<Element>(pType, pMode);
    // pBound is the mesh's own count of edges, points or polygons, and the array is checked
    // separately because it may be shorter: with 12 edges and 8 weights, edge 9 passes here and
    // fails below. On failure pValue is untouched.
    if (!lElement || pIndex < 0 || pIndex >= pBound)
        return false;
    EkzLayerElementArrayTemplate<T>& lDirect = lElement->GetDirectArray();
    if (pIndex >= lDirect.GetCount())
        return false;
    pValue = lDirect.GetAt(pIndex);
    return true;
}

template <class T, class Element>
bool EkzMesh::SetInfo(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode, int pIndex,
                      int pBound, T pValue)
{
    Element* lElement = DirectElement<Element>(pType, pMode);
    if (!lElement || pIndex < 0 || pIndex >= pBound)
        return false;
    EkzLayerElementArrayTemplate<T>& lDirect = lElement->GetDirectArray();
    // The setter never grows the array; a value for an entry that is not there is refused.
    if (pIndex >= lDirect.GetCount())
        return false;
    // A lock that succeeds must be matched by the Release below, so nothing may return between the
    // two. A null result means there is nothing to release.
    void* lItems = lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock);
    if (!lItems)
        return false;
    static_cast<T*>(lItems)[pIndex] = pValue;
    lDirect.Release(&lItems);
    return true;
}

template <class T, class Element>
bool EkzMesh::GetInfoArray(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode,
                           EkzLayerElementArrayTemplate<T>** pArray) const
{
    // What the caller receives is the address of the element's own array, so changes made through
    // it reach the mesh. On failure *pArray is not written.
    Element* lElement = DirectElement<Element>(pType, pMode);
    if (!lElement || !pArray)
        return false;
    *pArray = &lElement->GetDirectArray();
    return true;
}

template <class T, class Element>
bool EkzMesh::SetInfoArray(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode,
                           EkzArray<T>* pArray)
{
    Element* lElement = pArray ? DirectElement<Element>(pType, pMode) : nullptr;
    if (!lElement)
        return false;
    EkzLayerElementArrayTemplate<T>& lDirect = lElement->GetDirectArray();
    // The element's count decides and does not change: 5 given values over 8 entries replace
    // entries 0 to 4 and keep 5 to 7, while a longer array has its surplus ignored. An empty
    // element array is refused, but an empty given array succeeds without changing anything.
    const int lCount = lDirect.GetCount();
    if (lCount <= 0)
        return false;
    void* lItems = lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock);
    if (!lItems)
        return false;
    // A shorter given array fills only what it holds.
    const int lCopied = pArray->GetCount() < lCount ? pArray->GetCount() : lCount;
    for (int i = 0; i < lCopied; ++i)
        static_cast<T*>(lItems)[i] = pArray->GetAt(i);
    lDirect.Release(&lItems);
    return true;
}

double EkzMesh::GetEdgeCreaseInfo(int pEdgeIndex)
{
    double lValue = 0.0;
    // A missing element, a wrong mapping and an index out of range all read as 0.0, just like a
    // stored weight of 0; GetEdgeCreaseInfoArray tells whether the element is there.
    return GetInfo<double, EkzLayerElementCrease>(EkzLayerElement::eEdgeCrease, EkzLayerElement::eByEdge,
                                                  pEdgeIndex, mEdgeArray.GetCount(), lValue)
               ? lValue
               : 0.0;
}

bool EkzMesh::GetEdgeCreaseInfoArray(EkzLayerElementArrayTemplate<double>** pCreaseArray)
{
    return GetInfoArray<double, EkzLayerElementCrease>(EkzLayerElement::eEdgeCrease, EkzLayerElement::eByEdge,
                                                       pCreaseArray);
}

bool EkzMesh::SetEdgeCreaseInfo(int pEdgeIndex, double pWeight)
{
    return SetInfo<double, EkzLayerElementCrease>(EkzLayerElement::eEdgeCrease, EkzLayerElement::eByEdge,
                                                  pEdgeIndex, mEdgeArray.GetCount(), pWeight);
}

bool EkzMesh::SetEdgeCreaseInfoArray(EkzArray<double>* pWeightArray)
{
    return SetInfoArray<double, EkzLayerElementCrease>(EkzLayerElement::eEdgeCrease, EkzLayerElement::eByEdge,
                                                       pWeightArray);
}

double EkzMesh::GetVertexCreaseInfo(int pVertexIndex)
{
    double lValue = 0.0;
    // Bounded by the control points, since these weights are mapped by control point and not by
    // polygon vertex.
    return GetInfo<double, EkzLayerElementCrease>(EkzLayerElement::eVertexCrease,
                                                  EkzLayerElement::eByControlPoint, pVertexIndex,
                                                  GetControlPointsCount(), lValue)
               ? lValue
               : 0.0;
}

bool EkzMesh::GetVertexCreaseInfoArray(EkzLayerElementArrayTemplate<double>** pCreaseArray)
{
    return GetInfoArray<double, EkzLayerElementCrease>(EkzLayerElement::eVertexCrease,
                                                       EkzLayerElement::eByControlPoint, pCreaseArray);
}

bool EkzMesh::SetVertexCreaseInfo(int pVertexIndex, double pWeight)
{
    return SetInfo<double, EkzLayerElementCrease>(EkzLayerElement::eVertexCrease,
                                                  EkzLayerElement::eByControlPoint, pVertexIndex,
                                                  GetControlPointsCount(), pWeight);
}

bool EkzMesh::SetVertexCreaseInfoArray(EkzArray<double>* pWeightArray)
{
    return SetInfoArray<double, EkzLayerElementCrease>(EkzLayerElement::eVertexCrease,
                                                       EkzLayerElement::eByControlPoint, pWeightArray);
}

bool EkzMesh::GetPolyHoleInfo(int pFaceIndex)
{
    bool lValue = false;
    // The lookup runs first and fills lValue, so a polygon without a readable entry is reported as
    // not a hole.
    return GetInfo<bool, EkzLayerElementHole>(EkzLayerElement::eHole, EkzLayerElement::eByPolygon, pFaceIndex,
                                              mPolygons.GetCount(), lValue) &&
           lValue;
}

bool EkzMesh::GetPolyHoleInfoArray(EkzLayerElementArrayTemplate<bool>** pHoleArray)
{
    return GetInfoArray<bool, EkzLayerElementHole>(EkzLayerElement::eHole, EkzLayerElement::eByPolygon,
                                                   pHoleArray);
}

bool EkzMesh::SetPolyHoleInfo(int pFaceIndex, bool pIsHole)
{
    return SetInfo<bool, EkzLayerElementHole>(EkzLayerElement::eHole, EkzLayerElement::eByPolygon, pFaceIndex,
                                              mPolygons.GetCount(), pIsHole);
}

bool EkzMesh::SetPolyHoleInfoArray(EkzArray<bool>* pHoleArray)
{
    return SetInfoArray<bool, EkzLayerElementHole>(EkzLayerElement::eHole, EkzLayerElement::eByPolygon,
                                                   pHoleArray);
}

void EkzMesh::SetPolygonGroup(int pPolygonIndex, int pGroup)
{
    if (pPolygonIndex >= 0 && pPolygonIndex < mPolygons.GetCount())
        mPolygons[pPolygonIndex].mGroup = pGroup;
}
