// The mesh's shortcuts to the UV, material and texture elements of layer 0, and the per
// polygon-vertex lookups of element entries.
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/internal/ekzmeshinternal.h"

using EkzMeshInternal::IsIndexed;
using EkzMeshInternal::RemoveEntry;

namespace
{
// The test works because the texture types form one unbroken range of enum values. TakeUVs,
// InitTextureIndices and PolySetTexture use it to refuse other types before they create anything.
bool IsTextureChannel(EkzLayerElement::EType pType)
{
    return pType >= EkzLayerElement::eTextureDiffuse && pType <= EkzLayerElement::eTextureDisplacementVector;
}

// A missing layer 0 is created and then looked up by the index CreateLayer returns. That lookup
// may still give null, so callers check the result.
EkzLayer* TakeLayer0(EkzMesh& pMesh)
{
    EkzLayer* lLayer = pMesh.GetLayer(0);
    return lLayer ? lLayer : pMesh.GetLayer(pMesh.CreateLayer());
}

// Layer 0's UV element of a texture channel, made with an empty name when missing.
EkzLayerElementUV* TakeUVs(EkzMesh& pMesh, EkzLayerElement::EType pType)
{
    // A type outside the texture range ends here, before TakeLayer0 runs, so a wrong type never
    // leaves a new layer behind.
    EkzLayer* lLayer = IsTextureChannel(pType) ? TakeLayer0(pMesh) : nullptr;
    if (!lLayer)
        return nullptr;
    EkzLayerElementUV* lUVs = lLayer->GetUVs(pType);
    if (!lUVs)
    {
        lUVs = EkzLayerElementUV::Create(&pMesh, "");
        lLayer->SetUVs(lUVs, pType);
    }
    return lUVs;
}

// The index array of an element, sized to pCount zero entries.
void ZeroIndices(EkzLayerElementArrayTemplate<int>& pIndices, int pCount)
{
    // Clearing first keeps old indices from surviving the resize. A count of zero or less leaves
    // the array empty.
    pIndices.Clear();
    if (pCount > 0)
        pIndices.Resize(pCount, eZeroFill);
}

// A polygon's entries leave the array that the element's reference mode uses.
template <class T>
void RemovePolygonEntries(EkzLayerElementTemplate<T>* pElement, int pPolygonIndex, int pFirstVertex,
                          int pSize)
{
    if (!pElement)
        return;
    // Both arrays are handled through their common base, so one removal path serves any T. For an
    // indexed element only the indices go; the direct values stay, since other entries may still
    // refer to them.
    EkzLayerElementArray& lArray = IsIndexed(*pElement)
                                       ? static_cast<EkzLayerElementArray&>(pElement->GetIndexArray())
                                       : static_cast<EkzLayerElementArray&>(pElement->GetDirectArray());
    switch (pElement->GetMappingMode())
    {
    case EkzLayerElement::eByPolygon:
        RemoveEntry(lArray, pPolygonIndex);
        break;
    case EkzLayerElement::eByPolygonVertex:
        // A negative size or start removes nothing.
        if (pSize < 0 || pFirstVertex < 0)
            break;
        // Each removal moves the later entries down, so the same position is removed again and
        // again. With a first vertex of 4 and a size of 3, position 4 is removed three times,
        // which takes the former entries 4, 5 and 6. The count is read anew each time, so an array
        // that is too short ends the loop early.
        for (int i = 0; i < pSize && pFirstVertex < lArray.GetCount(); ++i)
            RemoveEntry(lArray, pFirstVertex);
        break;
    // Other mappings hold no entry that belongs to a single polygon, so there is nothing to take
    // out.
    default:
        break;
    }
}
} // namespace

// Turns a polygon corner into the position of its entry for the given mapping mode. If polygon 2
// starts at 7, its corner 1 gives slot 8 by polygon vertex, slot 2 by polygon, and the control
// point stored at polygon vertex 8 by control point. Whenever the result is false, pSlot is -1.
bool EkzMesh::SlotOf(EkzLayerElement::EMappingMode pMode, int pPolygonIndex, int pPositionInPolygon,
                     int& pSlot) const
{
    pSlot = -1;
    if (pPolygonIndex < 0 || pPolygonIndex >= mPolygons.GetCount())
        return false;
    const PolygonDef& lPolygon = mPolygons.GetArray()[pPolygonIndex];
    // The position is held to the polygon's own size; a larger one would land on a corner of
    // another polygon.
    if (pPositionInPolygon < 0 || pPositionInPolygon >= lPolygon.mSize)
        return false;
    // The sum is made in 64 bits so that it cannot overflow before the range check below.
    const int64_t lVertex = static_cast<int64_t>(lPolygon.mStart) + pPositionInPolygon;
    if (lVertex < 0 || lVertex >= mPolygonVertices.GetCount())
        return false;
    switch (pMode)
    {
    case EkzLayerElement::eByPolygonVertex:
        pSlot = static_cast<int>(lVertex);
        return true;
    case EkzLayerElement::eByPolygon:
        pSlot = pPolygonIndex;
        return true;
    case EkzLayerElement::eByControlPoint:
    {
        const int lPoint = mPolygonVertices.GetArray()[lVertex];
        // The stored control point index is checked too, as it may not match the mesh's current
        // control points.
        if (lPoint < 0 || lPoint >= GetControlPointsCount())
            return false;
        pSlot = lPoint;
        return true;
    }
    // Every other mode, eAllSame included, has no slot here.
    default:
        return false;
    }
}

// pTextureIndices is read at the enum value of each texture type, not at an offset from
// eTextureDiffuse, so it must reach up to eTextureDisplacementVector. A null array passes -1 for
// each channel.
void EkzMesh::BeginPolygonExt(int pMaterial, const int* pTextureIndices)
{
    EkzLayer* lLayer = OpenPolygon(pMaterial, -1, true);
    // PolySetTexture writes the entry of the last polygon, so the polygon has to be opened before
    // this loop. Without a layer the loop does not run.
    for (int lType = EkzLayerElement::eTextureDiffuse;
         lLayer && lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
        PolySetTexture(lLayer, pTextureIndices ? pTextureIndices[lType] : -1,
                       static_cast<EkzLayerElement::EType>(lType));
}

// Makes layer 0 and the UV element when they are missing, then replaces the direct values with
// pCount zero ones. AddTextureUV appends after these: following a count of 4, the first added UV
// gets index 4, while a count of 0 makes it index 0.
void EkzMesh::InitTextureUV(int pCount, EkzLayerElement::EType pTypeIdentifier)
{
    EkzLayerElementUV* lUVs = TakeUVs(*this, pTypeIdentifier);
    if (!lUVs)
        return;
    EkzLayerElementArrayTemplate<EkzVector2>& lDirect = lUVs->GetDirectArray();
    lDirect.Clear();
    if (pCount > 0)
        lDirect.Resize(pCount, eZeroFill);
}

// Creates nothing: without a UV element for the type the value is dropped silently, so
// InitTextureUV or InitTextureUVIndices has to come first.
void EkzMesh::AddTextureUV(EkzVector2 pUV, EkzLayerElement::EType pTypeIdentifier)
{
    EkzLayer* lLayer = GetLayer(0);
    EkzLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(pTypeIdentifier) : nullptr;
    if (lUVs)
        lUVs->GetDirectArray().Add(pUV);
}

// Hands out the element's own direct array, not a copy. Unless pLockableArray itself is null, a
// failure leaves the caller's pointer null.
bool EkzMesh::GetTextureUV(EkzLayerElementArrayTemplate<EkzVector2>** pLockableArray,
                           EkzLayerElement::EType pTypeIdentifier) const
{
    if (!pLockableArray)
        return false;
    *pLockableArray = nullptr;
    const EkzLayer* lLayer = GetLayer(0);
    const EkzLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(pTypeIdentifier) : nullptr;
    if (!lUVs)
        return false;
    *pLockableArray = &lUVs->GetDirectArray();
    return true;
}

// Counts the stored UV values, which need not equal the number of polygon corners when the element
// is indexed.
int EkzMesh::GetTextureUVCount(EkzLayerElement::EType pTypeIdentifier)
{
    const EkzLayer* lLayer = GetLayer(0);
    const EkzLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(pTypeIdentifier) : nullptr;
    return lUVs ? lUVs->GetDirectArray().GetCount() : 0;
}

EkzArray<EkzLayerElement::EType> EkzMesh::GetAllChannelUV(int pLayer)
{
    const EkzLayer* lLayer = GetLayer(pLayer);
    return lLayer ? lLayer->GetUVSetChannels() : EkzArray<EkzLayerElement::EType>();
}

// Counts layers, not UV sets: a layer with three sets adds one.
int EkzMesh::GetUVLayerCount() const
{
    int lCount = 0;
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        const EkzLayer* lLayer = GetLayer(i);
        if (lLayer && lLayer->GetUVSetCount() > 0)
            ++lCount;
    }
    return lCount;
}

void EkzMesh::InitTextureUVIndices(EkzLayerElement::EMappingMode pMappingMode,
                                   EkzLayerElement::EType pTypeIdentifier)
{
    EkzLayerElementUV* lUVs = TakeUVs(*this, pTypeIdentifier);
    if (!lUVs)
        return;
    // Clearing comes before the modes are set, so the modes chosen below are the ones the element
    // ends up with.
    lUVs->Clear();
    switch (pMappingMode)
    {
    // This is the one mapping set up with indices, and the one that GetTextureUVIndex and
    // SetTextureUVIndex accept.
    case EkzLayerElement::eByPolygonVertex:
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        break;
    case EkzLayerElement::eAllSame:
    case EkzLayerElement::eByControlPoint:
        lUVs->SetMappingMode(pMappingMode);
        lUVs->SetReferenceMode(EkzLayerElement::eDirect);
        break;
    // Mappings not handled above, such as eByPolygon, leave the element unmapped.
    default:
        lUVs->SetMappingMode(EkzLayerElement::eNone);
        lUVs->SetReferenceMode(EkzLayerElement::eDirect);
        break;
    }
}

// Returns -1 for a missing element, another mapping or reference mode, or an invalid corner. A
// stored -1 looks the same to the caller.
int EkzMesh::GetTextureUVIndex(int pPolygonIndex, int pPositionInPolygon,
                               EkzLayerElement::EType pTypeIdentifier)
{
    const EkzLayer* lLayer = GetLayer(0);
    const EkzLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(pTypeIdentifier) : nullptr;
    int lSlot = -1;
    if (!lUVs || lUVs->GetReferenceMode() != EkzLayerElement::eIndexToDirect ||
        !ElementSlot(*lUVs, pPolygonIndex, pPositionInPolygon, lSlot) ||
        lUVs->GetMappingMode() != EkzLayerElement::eByPolygonVertex)
        return -1;
    const EkzLayerElementArrayTemplate<int>& lIndices = lUVs->GetIndexArray();
    // The index array may still be shorter than the slot, because SetTextureUVIndex sizes it only
    // at the first write.
    return lSlot < lIndices.GetCount() ? lIndices.GetAt(lSlot) : -1;
}

void EkzMesh::SetTextureUVIndex(int pPolygonIndex, int pPositionInPolygon, int pIndex,
                                EkzLayerElement::EType pTypeIdentifier)
{
    EkzLayer* lLayer = GetLayer(0);
    EkzLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(pTypeIdentifier) : nullptr;
    int lSlot = -1;
    if (!lUVs || lUVs->GetReferenceMode() != EkzLayerElement::eIndexToDirect ||
        lUVs->GetMappingMode() != EkzLayerElement::eByPolygonVertex ||
        !ElementSlot(*lUVs, pPolygonIndex, pPositionInPolygon, lSlot))
        return;
    EkzLayerElementArrayTemplate<int>& lIndices = lUVs->GetIndexArray();
    // The first write grows the array to one entry per polygon vertex. With 8 polygon vertices,
    // setting slot 5 makes 8 entries and the other new ones read 0, so they refer to the first UV
    // until they are set. If the array cannot grow, nothing is written.
    if (lIndices.GetCount() < mPolygonVertices.GetCount() &&
        !lIndices.SetCount(mPolygonVertices.GetCount(), eZeroFill))
        return;
    lIndices.SetAt(lSlot, pIndex);
}

void EkzMesh::InitMaterialIndices(EkzLayerElement::EMappingMode pMappingMode)
{
    EkzLayer* lLayer = TakeLayer0(*this);
    if (!lLayer)
        return;
    EkzLayerElementMaterial* lMaterials = lLayer->GetMaterials();
    if (!lMaterials)
    {
        lMaterials = EkzLayerElementMaterial::Create(this, "");
        lLayer->SetMaterials(lMaterials);
    }
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    EkzLayerElementArrayTemplate<int>& lIndices = lMaterials->GetIndexArray();
    // The old indices go whichever mapping follows, even when the control point case returns
    // early.
    lIndices.Clear();
    switch (pMappingMode)
    {
    case EkzLayerElement::eByControlPoint:
        // Without control points the mapping mode stays as it was and the index array stays empty.
        if (GetControlPointsCount() <= 0)
            return;
        lMaterials->SetMappingMode(EkzLayerElement::eByControlPoint);
        ZeroIndices(lIndices, GetControlPointsCount());
        break;
    case EkzLayerElement::eByPolygon:
        lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
        ZeroIndices(lIndices, mPolygons.GetCount());
        break;
    // Other mappings, eByPolygonVertex included, become eAllSame with a single index of 0.
    default:
        lMaterials->SetMappingMode(EkzLayerElement::eAllSame);
        ZeroIndices(lIndices, 1);
        break;
    }
}

// Succeeds only for an element whose reference mode uses indices; otherwise the caller's pointer
// is set to null. The array remains the element's own.
bool EkzMesh::GetMaterialIndices(EkzLayerElementArrayTemplate<int>** pIndexArray) const
{
    if (!pIndexArray)
        return false;
    *pIndexArray = nullptr;
    const EkzLayer* lLayer = GetLayer(0);
    const EkzLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
    if (!lMaterials || !IsIndexed(*lMaterials))
        return false;
    *pIndexArray = &lMaterials->GetIndexArray();
    return true;
}

// Knows two layouts: one zero index per polygon, or a single one for the whole mesh. Unlike
// InitMaterialIndices, it turns eByControlPoint into eAllSame.
void EkzMesh::InitTextureIndices(EkzLayerElementTexture* pLayerElementTexture,
                                 EkzLayerElement::EMappingMode pMappingMode)
{
    if (!pLayerElementTexture)
        return;
    pLayerElementTexture->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    EkzLayerElementArrayTemplate<int>& lIndices = pLayerElementTexture->GetIndexArray();
    if (pMappingMode == EkzLayerElement::eByPolygon)
    {
        pLayerElementTexture->SetMappingMode(EkzLayerElement::eByPolygon);
        ZeroIndices(lIndices, mPolygons.GetCount());
    }
    else
    {
        pLayerElementTexture->SetMappingMode(EkzLayerElement::eAllSame);
        ZeroIndices(lIndices, 1);
    }
}

// Finds or creates layer 0's texture element for the channel, then leaves the modes and indices to
// the other overload.
void EkzMesh::InitTextureIndices(EkzLayerElement::EMappingMode pMappingMode,
                                 EkzLayerElement::EType pTextureType)
{
    EkzLayer* lLayer = IsTextureChannel(pTextureType) ? TakeLayer0(*this) : nullptr;
    if (!lLayer)
        return;
    EkzLayerElementTexture* lTextures = lLayer->GetTextures(pTextureType);
    if (!lTextures)
    {
        lTextures = EkzLayerElementTexture::Create(this, "");
        lLayer->SetTextures(pTextureType, lTextures);
    }
    InitTextureIndices(lTextures, pMappingMode);
}

bool EkzMesh::GetTextureIndices(EkzLayerElementArrayTemplate<int>** pTextureIndexArray,
                                EkzLayerElement::EType pTextureType) const
{
    if (!pTextureIndexArray)
        return false;
    *pTextureIndexArray = nullptr;
    const EkzLayer* lLayer = GetLayer(0);
    const EkzLayerElementTexture* lTextures = lLayer ? lLayer->GetTextures(pTextureType) : nullptr;
    if (!lTextures || !IsIndexed(*lTextures))
        return false;
    *pTextureIndexArray = &lTextures->GetIndexArray();
    return true;
}

// Records the texture of the polygon added last, so it must run after that polygon has joined
// mPolygons.
void EkzMesh::PolySetTexture(EkzLayer* pLayer, int pTextureIndex, EkzLayerElement::EType pTextureType)
{
    if (!pLayer || !IsTextureChannel(pTextureType))
        return;
    const int lPolygonCount = mPolygons.GetCount();
    EkzLayerElementTexture* lTextures = pLayer->GetTextures(pTextureType);
    if (!lTextures)
    {
        // A missing element is made only for the mesh's first polygon, and only for a real texture
        // index. Later polygons do not bring a channel into being.
        if (lPolygonCount != 1 || pTextureIndex == -1)
            return;
        lTextures = EkzLayerElementTexture::Create(this, "");
        pLayer->SetTextures(pTextureType, lTextures);
    }
    if (lPolygonCount < 1 || lTextures->GetMappingMode() != EkzLayerElement::eByPolygon ||
        !IsIndexed(*lTextures))
        return;
    EkzLayerElementArrayTemplate<int>& lIndices = lTextures->GetIndexArray();
    // Sizing to the polygon count pads polygons that were given no entry. With 3 entries and 6
    // polygons, entries 3 and 4 become 0 and entry 5 takes the index. An index of -1 is stored as
    // well once the element exists.
    if (lIndices.SetCount(lPolygonCount, eZeroFill))
        lIndices.SetAt(lPolygonCount - 1, pTextureIndex);
}

// The polygon's size is read here, so this has to run while the polygon is still in the mesh.
// pFirstVertex is where its corners start in the polygon vertex list.
void EkzMesh::RemoveUVIndex(EkzLayerElementUV* pLayerElementUV, int pPolygonIndex, int pFirstVertex)
{
    RemovePolygonEntries(pLayerElementUV, pPolygonIndex, pFirstVertex, GetPolygonSize(pPolygonIndex));
}

// As with RemoveUVIndex, call it before the polygon itself is removed.
void EkzMesh::RemoveTextureIndex(EkzLayerElementTexture* pLayerElementTexture, int pPolygonIndex,
                                 int pFirstVertex)
{
    RemovePolygonEntries(pLayerElementTexture, pPolygonIndex, pFirstVertex, GetPolygonSize(pPolygonIndex));
}

// An unmapped corner counts as success: the result is true, pUnmapped is true and pUV is left
// untouched. A missing UV set, an invalid corner or an index outside the direct array gives false.
bool EkzMesh::GetPolygonVertexUV(int pPolygonIndex, int pPositionInPolygon, const char* pUVSetName,
                                 EkzVector2& pUV, bool& pUnmapped) const
{
    const EkzLayerElementUV* lUVs = GetElementUV(pUVSetName);
    int lIndex = -1;
    if (!lUVs || !GetPolygonVertexLayerElementIndex(lUVs, pPolygonIndex, pPositionInPolygon, lIndex))
        return false;
    // Only -1 means unmapped; any other negative index fails the range check below.
    pUnmapped = lIndex == -1;
    if (pUnmapped)
        return true;
    const EkzLayerElementArrayTemplate<EkzVector2>& lDirect = lUVs->GetDirectArray();
    if (lIndex < 0 || lIndex >= lDirect.GetCount())
        return false;
    pUV = lDirect.GetAt(lIndex);
    return true;
}

// Fills one UV per polygon vertex, polygon after polygon. A single failing corner empties pUVs and
// fails the whole call, though pUnmappedUVId keeps what was added so far. A mesh without polygons
// succeeds with no UVs, whatever the set name.
bool EkzMesh::GetPolygonVertexUVs(const char* pUVSetName, EkzArray<EkzVector2>& pUVs,
                                  EkzArray<int>* pUnmappedUVId) const
{
    const int lVertexCount = mPolygonVertices.GetCount();
    pUVs.Clear();
    if (lVertexCount > 0)
        pUVs.Resize(lVertexCount);
    if (pUnmappedUVId)
        pUnmappedUVId->Clear();
    // Counts corners across all polygons: with sizes 4 and 3, corner 2 of polygon 1 is number 6.
    int lRunning = 0;
    for (int p = 0; p < mPolygons.GetCount(); ++p)
    {
        const int lSize = mPolygons.GetArray()[p].mSize;
        for (int k = 0; k < lSize; ++k, ++lRunning)
        {
            EkzVector2 lUV;
            bool lUnmapped = false;
            // The second test keeps the write below inside pUVs should the polygon sizes add up to
            // more than the polygon vertex list holds.
            if (!GetPolygonVertexUV(p, k, pUVSetName, lUV, lUnmapped) || lRunning >= lVertexCount)
            {
                pUVs.Clear();
                return false;
            }
            if (lUnmapped)
            {
                // An unmapped corner reads as (0, 0), just like one really mapped there; only
                // pUnmappedUVId tells the two apart.
                lUV = EkzVector2(0.0, 0.0);
                if (pUnmappedUVId)
                    pUnmappedUVId->Add(lRunning);
            }
            pUVs.GetArray()[lRunning] = lUV;
        }
    }
    return true;
}
