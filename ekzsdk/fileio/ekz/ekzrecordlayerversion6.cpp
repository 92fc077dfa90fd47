// The layer-element records of version-6 geometry bodies: the version-7 records, plus one texture
// record per channel and element that names its textures by their place among the node's, and
// smoothing as bools for the older targets.
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzlayerelementtokens.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordvalues.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// Writes a geometry's layer elements as version-6 records, ending with the layers that refer to
// them. WriteVersion6 drives the work and passes one Written through every step. The functions
// here note in it the index given to each element and the count for each kind, so an element
// shared by several layers is written once and WriteLayers gets the finished numbering last. Mesh
// kinds come first, then materials and texture channels if a node is found. Textures go out as
// places in that node's texture list, which is gathered once before the channels.
typedef EkzLayerElementRecord::Written Written;

// The newest target that keeps smoothing as bools.
const int kLastOldSmoothingTarget = 200611;

// Leaves the record's block open so that the caller can add its own fields; each call needs a
// WriteTail after them to close the block and then the field.
void WriteHead(EkzIO& pFile, const EkzLayerElement& pElement, const char* pRecord, int pTypedIndex,
               int pVersion)
{
    pFile.FieldWriteBegin(pRecord);
    pFile.FieldWriteI(pTypedIndex);
    pFile.FieldWriteBlockBegin();
    pFile.FieldWriteI(EkzFields::kVersion, pVersion);
    pFile.FieldWriteS(EkzFields::kName, pElement.GetName());
    pFile.FieldWriteC(EkzFields::kMappingInformationType, GetMappingModeToken(pElement.GetMappingMode()));
    pFile.FieldWriteC(EkzFields::kReferenceInformationType,
                      GetReferenceModeToken(pElement.GetReferenceMode()));
}

void WriteTail(EkzIO& pFile)
{
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
}

// Takes the values from the direct array alone and turns any nonzero one into true, so 0, 1, 4 go
// out as false, true, true. An empty array still gives a record, with its head but no smoothing
// field.
void WriteBoolSmoothing(EkzIO& pFile, EkzLayerElementSmoothing& pElement, int pTypedIndex)
{
    WriteHead(pFile, pElement, GetLayerElementRecordName(EkzLayerElement::eSmoothing), pTypedIndex, 101);
    EkzLayerArrayView<int> lView(pElement.GetDirectArray(), EkzLayerElementArray::eReadLock);
    if (lView.Count() > 0)
    {
        // A plain array, since std::vector<bool> packs its bits and has no bool pointer to hand to
        // WriteB.
        std::unique_ptr<bool[]> lValues(new bool[static_cast<size_t>(lView.Count())]);
        for (int i = 0; i < lView.Count(); ++i)
            lValues[static_cast<size_t>(i)] = lView.Items()[i] != 0;
        pFile.FieldWriteBegin(EkzFields::kSmoothing);
        EkzRecordValues::WriteB(pFile, lView.Count(), lValues.get());
        pFile.FieldWriteEnd();
    }
    WriteTail(pFile);
}

// Smoothing records counted as WriteElements counts them, each as bools.
void WriteOldSmoothing(EkzIO& pFile, EkzLayerContainer& pContainer, Written& pWritten)
{
    int lWritten = 0;
    for (int i = 0; i < pContainer.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pContainer.GetLayer(i);
        EkzLayerElementSmoothing* lElement = lLayer ? lLayer->GetSmoothing() : nullptr;
        // A layer may be missing or have no smoothing, and an element met on an earlier layer
        // already has its record. None of these uses up a number, so the indices stay without
        // gaps.
        if (!lElement || pWritten.mTypedIndex.count(lElement) ||
            !EkzLayerElementRecord::IsElementWritten(*lElement, EkzLayerElement::eSmoothing))
            continue;
        // The map takes the number before the next line increments it, so the map and the record
        // agree; the first element written gets 0.
        pWritten.mTypedIndex[lElement] = lWritten;
        WriteBoolSmoothing(pFile, *lElement, lWritten++);
    }
    pWritten.mOfKind[EkzLayerElement::eSmoothing] = lWritten;
}

// The places of the node's textures in connection order, each texture at its first.
std::unordered_map<const EkzTexture*, int> TexturePlaces(EkzNode* pNode)
{
    // Without a node the map stays empty, and each lookup in it then ends as -1.
    std::unordered_map<const EkzTexture*, int> lPlaces;
    if (!pNode)
        return lPlaces;
    const EkzCriteria lTextures = EkzCriteria::ObjectType(EkzTexture::ClassId);
    const int lCount = pNode->RootProperty.GetSrcObjectCount(lTextures);
    // emplace leaves an existing key alone: a texture connected at places 0 and 2 keeps 0, while a
    // different one at 3 still gets 3, because places count connections and not distinct textures.
    for (int i = 0; i < lCount; ++i)
        lPlaces.emplace(static_cast<const EkzTexture*>(pNode->RootProperty.GetSrcObject(lTextures, i)), i);
    return lPlaces;
}

// "TextureId": indices as stored, or for index-to-direct elements the place of each indexed
// texture among the node's; -1 for none, for an index past the direct array and for a texture the
// node does not hold.
void WriteTextureIds(EkzIO& pFile, EkzLayerElementTexture& pElement,
                     const std::unordered_map<const EkzTexture*, int>& pPlaces)
{
    EkzLayerArrayView<int> lIndices(pElement.GetIndexArray(), EkzLayerElementArray::eReadLock);
    // The caller has already passed over direct elements, so what comes through here has indices
    // of its own to write.
    if (pElement.GetReferenceMode() != EkzLayerElement::eIndexToDirect)
    {
        pFile.FieldWriteBegin("TextureId");
        EkzRecordValues::WriteI(pFile, lIndices.Count(), lIndices.Items());
        pFile.FieldWriteEnd();
        return;
    }
    // Places are looked up once per direct entry and then reused by every index that points to it,
    // which saves a map search for each index.
    std::vector<int> lPlaceOfDirect;
    {
        EkzLayerArrayView<EkzTexture*> lDirect(pElement.GetDirectArray(), EkzLayerElementArray::eReadLock);
        lPlaceOfDirect.resize(static_cast<size_t>(lDirect.Count()), -1);
        for (int i = 0; i < lDirect.Count(); ++i)
        {
            auto lFound = pPlaces.find(lDirect.Items()[i]);
            if (lFound != pPlaces.end())
                lPlaceOfDirect[static_cast<size_t>(i)] = lFound->second;
        }
    }
    // With A at place 0 and B at place 1 on the node, a direct array of B, C, A gives the places
    // 1, -1, 0. The indices 0, 2, 5, -1, 1 then become 1, 0, -1, -1, -1: 5 is past the end, -1 is
    // negative and C is not on the node.
    std::vector<int> lIds(static_cast<size_t>(lIndices.Count()), -1);
    for (int i = 0; i < lIndices.Count(); ++i)
    {
        const int lIndex = lIndices.Items()[i];
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one.
        if (lIndex >= 0 && static_cast<size_t>(lIndex) < lPlaceOfDirect.size())
            lIds[static_cast<size_t>(i)] = lPlaceOfDirect[static_cast<size_t>(lIndex)];
    }
    pFile.FieldWriteBegin("TextureId");
    EkzRecordValues::WriteI(pFile, static_cast<int>(lIds.size()), lIds.data());
    pFile.FieldWriteEnd();
}

// The texture records of one channel, numbered by the records written, as the reader counts them.
void WriteTexturesChannel(EkzIO& pFile, EkzLayerContainer& pContainer, EkzLayerElement::EType pChannel,
                          const std::unordered_map<const EkzTexture*, int>& pPlaces, Written& pWritten)
{
    // The record name is picked by the channel's distance from the diffuse one, which is itself 0,
    // so pChannel must not lie below eTextureDiffuse.
    const char* lRecord = GetTextureRecordName(pChannel - EkzLayerElement::eTextureDiffuse);
    int lWritten = 0;
    for (int i = 0; i < pContainer.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pContainer.GetLayer(i);
        EkzLayerElementTexture* lElement = lLayer ? lLayer->GetTextures(pChannel) : nullptr;
        // A direct element has no ids to name its textures by.
        if (!lElement || pWritten.mTypedIndex.count(lElement) ||
            lElement->GetReferenceMode() == EkzLayerElement::eDirect)
            continue;
        pWritten.mTypedIndex[lElement] = lWritten;
        WriteHead(pFile, *lElement, lRecord, lWritten++, 101);
        pFile.FieldWriteC("BlendMode", GetBlendModeToken(lElement->GetBlendMode()));
        pFile.FieldWriteD("TextureAlpha", lElement->GetAlpha());
        WriteTextureIds(pFile, *lElement, pPlaces);
        WriteTail(pFile);
    }
    // Set even when nothing was written, so the channel's count is then an explicit 0.
    pWritten.mOfKind[pChannel] = lWritten;
}
} // namespace

// The limit is inclusive: 200611 gets bools and 200612 does not. A target of 0 or less counts as
// not old and takes the WriteElements path.
bool EkzLayerElementRecord::WritesOldSmoothing(const EkzWriteContext& pContext)
{
    const int lTarget = pContext.ExportTarget();
    return lTarget > 0 && lTarget <= kLastOldSmoothingTarget;
}

bool EkzLayerElementRecord::WriteVersion6(EkzWriteContext& pContext, EkzGeometryBase& pGeometry)
{
    EkzIO& lFile = pContext.File();
    Written lWritten;
    lWritten.mTypedIndex.reserve(20);
    if (pGeometry.GetAttributeType() == EkzNodeAttribute::eMesh)
    {
        for (EkzLayerElement::EType lKind :
             {EkzLayerElement::eNormal, EkzLayerElement::eBiNormal, EkzLayerElement::eTangent,
              EkzLayerElement::ePolygonGroup, EkzLayerElement::eVertexColor})
            WriteElements(pContext, pGeometry, lKind, lWritten);
        WriteUVs(pContext, pGeometry, lWritten);
        if (WritesOldSmoothing(pContext))
            WriteOldSmoothing(lFile, pGeometry, lWritten);
        else
            WriteElements(pContext, pGeometry, EkzLayerElement::eSmoothing, lWritten);
        for (EkzLayerElement::EType lKind :
             {EkzLayerElement::eUserData, EkzLayerElement::eVisibility, EkzLayerElement::eEdgeCrease,
              EkzLayerElement::eVertexCrease, EkzLayerElement::eHole})
            WriteElements(pContext, pGeometry, lKind, lWritten);
    }
    // Materials and textures are numbered by a node's: a geometry no node uses has none.
    EkzNode* lNode = pContext.mVersion6.mNode;
    // The node in the context takes precedence; the geometry's own is asked for when the context
    // has none. The type test has to come before the static_cast.
    if (!lNode && pGeometry.Is<EkzNodeAttribute>())
        lNode = static_cast<EkzNodeAttribute&>(pGeometry).GetNode();
    if (lNode)
    {
        WriteElements(pContext, pGeometry, EkzLayerElement::eMaterial, lWritten);
        const std::unordered_map<const EkzTexture*, int> lPlaces = TexturePlaces(lNode);
        // Steps through the channels by number, both ends included, so it relies on the texture
        // kinds being consecutive values of the enum.
        for (int lKind = EkzLayerElement::eTextureDiffuse;
             lKind <= EkzLayerElement::eTextureDisplacementVector; ++lKind)
            WriteTexturesChannel(lFile, pGeometry, static_cast<EkzLayerElement::EType>(lKind), lPlaces,
                                 lWritten);
    }
    // Has to follow every element record, because lWritten holds the complete indices and counts
    // only now.
    WriteLayers(pContext, pGeometry, lWritten);
    return true;
}
