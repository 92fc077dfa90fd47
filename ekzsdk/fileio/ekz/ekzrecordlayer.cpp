// The layer-element records of a geometry or shape body in version-7 files and its "Layer"
// blocks, both directions: which records are read and written in which order, their typed
// indices, and the layers that name them.
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzlayerelementtokens.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"

#include <vector>

namespace
{
// The texture kinds must stay one unbroken run in the enum: this range test, and the loops that
// form a kind as eTextureDiffuse plus a channel number, both depend on it.
bool IsTextureChannel(int pKind)
{
    return pKind >= EkzLayerElement::eTextureDiffuse && pKind <= EkzLayerElement::eTextureDisplacementVector;
}

// One entry of a "Layer" block onto the layer: the element of the type named, by its typed index
// among the records read of its kind. Without texture lists, textures are made afresh.
void ApplyLayerEntry(EkzGeometryBase& pGeometry, EkzLayer& pLayer, const EkzString& pType, int pTyped,
                     std::vector<EkzLayerElement*>* pLists, std::vector<EkzLayerElement*>* pUVLists,
                     std::vector<EkzLayerElement*>* pTextureLists)
{
    // The caller has already dropped negative indices; -1 would become a huge size_t here, past
    // the end of any list.
    const size_t lTyped = static_cast<size_t>(pTyped);
    for (int lKind = EkzLayerElement::eNormal; lKind <= EkzLayerElement::eVisibility; ++lKind)
    {
        // UV is left to the channel loop below, since its records are named and numbered per
        // texture channel and have no single list here.
        if (lKind == EkzLayerElement::eUV ||
            pType != GetLayerElementRecordName(static_cast<EkzLayerElement::EType>(lKind)))
            continue;
        std::vector<EkzLayerElement*>& lList = pLists[lKind];
        EkzLayerElement* lElement = lTyped < lList.size() ? lList[lTyped] : nullptr;
        // Index 0 with no material record read is the entry WriteLayers makes for a material
        // element that got no record, so an element is made to stand in for it. With records
        // present, an index past them sets nothing.
        if (!lElement && lKind == EkzLayerElement::eMaterial && pTyped == 0 && lList.empty())
        {
            lElement = EkzLayerElementMaterial::Create(&pGeometry, "");
            if (lElement)
            {
                lElement->SetMappingMode(EkzLayerElement::eAllSame);
                lElement->SetReferenceMode(EkzLayerElement::eDirect);
            }
        }
        if (lElement)
            pLayer.SetLayerElementOfType(lElement, static_cast<EkzLayerElement::EType>(lKind));
        return;
    }
    for (int c = 0; c < kTextureChannelCount; ++c)
    {
        const auto lKind = static_cast<EkzLayerElement::EType>(EkzLayerElement::eTextureDiffuse + c);
        if (pType == GetTextureRecordName(c))
        {
            // Index 0 misses a given list only when that list is empty, so the fresh element below
            // never takes the place of a texture record that was read. Other indices without a
            // record set nothing.
            if (pTextureLists && lTyped < pTextureLists[c].size())
                pLayer.SetTextures(lKind, static_cast<EkzLayerElementTexture*>(pTextureLists[c][lTyped]));
            else if (pTyped == 0)
                if (EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(&pGeometry, ""))
                {
                    lTexture->SetMappingMode(EkzLayerElement::eAllSame);
                    lTexture->SetReferenceMode(EkzLayerElement::eDirect);
                    pLayer.SetTextures(lKind, lTexture);
                }
            return;
        }
        if (pType == GetUVRecordName(c))
        {
            std::vector<EkzLayerElement*>& lList = pUVLists[c];
            if (lTyped < lList.size() && lList[lTyped])
                pLayer.SetUVs(static_cast<EkzLayerElementUV*>(lList[lTyped]), lKind);
            return;
        }
    }
}

// The element records of a body and its "Layer" blocks. Version-6 bodies also hold texture
// records, and their layers are made up to a block's number before its first entry.
bool ReadContainer(EkzReadContext& pContext, EkzGeometryBase& pGeometry, bool pVersion6)
{
    EkzIO& lFile = pContext.File();
    // One list per kind, in file order, so that a typed index is a plain position in it. They must
    // be filled before the layer blocks are read, because the blocks name elements only by kind
    // and position. They hold borrowed pointers: no element is destroyed when they go out of
    // scope.
    std::vector<EkzLayerElement*> lLists[EkzLayerElement::eVisibility + 1];
    std::vector<EkzLayerElement*> lUVLists[kTextureChannelCount];
    std::vector<EkzLayerElement*> lTextureLists[kTextureChannelCount];
    EkzLayerElementRecord::ReadRecords(pContext, pGeometry, EkzLayerElement::eMaterial,
                                       GetLayerElementRecordName(EkzLayerElement::eMaterial),
                                       lLists[EkzLayerElement::eMaterial]);
    // In the order of the import switches.
    static const EkzLayerElement::EType kSwitched[] = {
        EkzLayerElement::eNormal,       EkzLayerElement::eBiNormal,     EkzLayerElement::eTangent,
        EkzLayerElement::eVertexColor,  EkzLayerElement::ePolygonGroup, EkzLayerElement::eSmoothing,
        EkzLayerElement::eUserData,     EkzLayerElement::eVisibility,   EkzLayerElement::eEdgeCrease,
        EkzLayerElement::eVertexCrease, EkzLayerElement::eHole};
    // A kind switched off keeps an empty list, and the layer entries that name it then find no
    // element. Materials above and UVs below are read without asking a switch here.
    for (const EkzLayerElement::EType lKind : kSwitched)
        if (pContext.mSwitches.mLayerElement[lKind])
            EkzLayerElementRecord::ReadRecords(pContext, pGeometry, lKind, GetLayerElementRecordName(lKind),
                                               lLists[lKind]);
    for (int c = 0; c < kTextureChannelCount; ++c)
    {
        if (pVersion6)
            EkzLayerElementRecord::ReadRecords(
                pContext, pGeometry, static_cast<EkzLayerElement::EType>(EkzLayerElement::eTextureDiffuse + c),
                GetTextureRecordName(c), lTextureLists[c]);
        EkzLayerElementRecord::ReadRecords(pContext, pGeometry, EkzLayerElement::eUV, GetUVRecordName(c),
                                           lUVLists[c]);
    }

    for (int lInstance = 0; lFile.FieldReadBegin(EkzFields::kLayer, lInstance); ++lInstance)
    {
        const int lLayerNumber = lFile.FieldReadI();
        if (lFile.FieldReadBlockBegin())
        {
            // A number past the layers there and the block's entries is not made: hostile files
            // would make layers without end.
            if (pVersion6 && lLayerNumber >= 0 &&
                lLayerNumber <= pGeometry.GetLayerCount() + lFile.FieldGetInstanceCount(EkzFields::kLayerElement))
                while (pGeometry.GetLayerCount() < lLayerNumber)
                    if (pGeometry.CreateLayer() < 0)
                        break;
            // For example, in version 6 with no layers yet and three entries: number 3 passes the
            // bound, layers 0 to 2 are made above and the first entry makes layer 3. Number 4
            // fails it, so only the entries make layers, at most three, and none of them is layer
            // 4.
            for (int k = 0; lFile.FieldReadBegin(EkzFields::kLayerElement, k); ++k)
            {
                if (lFile.FieldReadBlockBegin())
                {
                    // One entry adds at most one layer here, whatever number the block gives. When
                    // blocks are numbered 0, 1, 2, as WriteLayers numbers them, the first entry of
                    // block 2 finds two layers and makes the third, and the later entries of the
                    // block find it there.
                    if (lLayerNumber >= 0 && pGeometry.GetLayerCount() <= lLayerNumber)
                        pGeometry.CreateLayer();
                    const EkzString lType = lFile.FieldReadC(EkzFields::kType, "");
                    const int lTyped = lFile.FieldReadI(EkzFields::kTypedIndex, 0);
                    lFile.FieldReadBlockEnd();
                    EkzLayer* lLayer = lLayerNumber >= 0 && lLayerNumber < pGeometry.GetLayerCount()
                                           ? pGeometry.GetLayer(lLayerNumber)
                                           : nullptr;
                    if (lLayer && lTyped >= 0)
                        ApplyLayerEntry(pGeometry, *lLayer, lType, lTyped, lLists, lUVLists,
                                        pVersion6 ? lTextureLists : nullptr);
                }
                lFile.FieldReadEnd();
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    return true;
}

void WriteLayerEntry(EkzIO& pFile, const char* pType, int pTypedIndex)
{
    // These are the two fields ReadContainer takes back from an entry. The type string has to be
    // the name the record was written under, as the index means nothing without it.
    pFile.FieldWriteBegin(EkzFields::kLayerElement);
    pFile.FieldWriteBlockBegin();
    pFile.FieldWriteC(EkzFields::kType, pType);
    pFile.FieldWriteI(EkzFields::kTypedIndex, pTypedIndex);
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Read

void EkzLayerElementRecord::ReadRecords(EkzReadContext& pContext, EkzGeometryBase& pGeometry,
                                        EkzLayerElement::EType pKind, const char* pRecord,
                                        std::vector<EkzLayerElement*>& pList)
{
    EkzIO& lFile = pContext.File();
    for (int lInstance = 0; lFile.FieldReadBegin(pRecord, lInstance); ++lInstance)
    {
        // User data goes through its own reader, which deals with the record's body as well; that
        // is why the block is not opened for it below.
        EkzLayerElement* lElement = pKind == EkzLayerElement::eUserData
                                        ? ReadUserDataRecord(pContext, pGeometry)
                                        : CreateElement(pGeometry, pKind);
        bool lBody = false;
        if (lElement && pKind != EkzLayerElement::eUserData && lFile.FieldReadBlockBegin())
        {
            ReadElementBody(pContext, pGeometry, *lElement, pKind);
            lFile.FieldReadBlockEnd();
            lBody = true;
        }
        lFile.FieldReadEnd();
        // A texture record names its textures by id: one without ids is no element.
        if (lElement && IsTextureChannel(pKind) &&
            (!lBody || lElement->GetReferenceMode() == EkzLayerElement::eDirect ||
             static_cast<EkzLayerElementTexture*>(lElement)->GetIndexArray().GetCount() == 0))
        {
            // A missing body, direct mode or an empty index array is each enough to get here. The
            // element is destroyed, not just left out of the list, because CreateElement has
            // already made it.
            lElement->Destroy();
            continue;
        }
        // A null from a failed creation goes in too and holds its place: if the second of three
        // records fails, the third still sits at index 2, where its layer entries look for it.
        pList.push_back(lElement);
    }
}

bool EkzLayerElementRecord::Read(EkzReadContext& pContext, EkzGeometryBase& pGeometry)
{
    return ReadContainer(pContext, pGeometry, false);
}

bool EkzLayerElementRecord::ReadVersion6(EkzReadContext& pContext, EkzGeometryBase& pGeometry)
{
    return ReadContainer(pContext, pGeometry, true);
}

// ---------------------------------------------------------------------------------------------
// Write

bool EkzLayerElementRecord::Write(EkzWriteContext& pContext, EkzGeometryBase& pGeometry)
{
    // Filled by the element writers and then used by WriteLayers to turn an element into its
    // index, so WriteLayers has to run last. An element not found in it can get an entry only as a
    // material or texture, with index 0.
    Written lWritten;
    lWritten.mTypedIndex.reserve(20);
    // Other geometry writes its materials alone; the kinds written in this branch get no records
    // from it, and so no layer entries either.
    if (pGeometry.GetAttributeType() == EkzNodeAttribute::eMesh)
    {
        WriteElements(pContext, pGeometry, EkzLayerElement::eNormal, lWritten);
        WriteElements(pContext, pGeometry, EkzLayerElement::eBiNormal, lWritten);
        WriteElements(pContext, pGeometry, EkzLayerElement::eTangent, lWritten);
        WriteElements(pContext, pGeometry, EkzLayerElement::ePolygonGroup, lWritten);
        WriteElements(pContext, pGeometry, EkzLayerElement::eVertexColor, lWritten);
        WriteUVs(pContext, pGeometry, lWritten);
        for (EkzLayerElement::EType lKind :
             {EkzLayerElement::eSmoothing, EkzLayerElement::eUserData, EkzLayerElement::eVisibility,
              EkzLayerElement::eEdgeCrease, EkzLayerElement::eVertexCrease, EkzLayerElement::eHole})
            WriteElements(pContext, pGeometry, lKind, lWritten);
    }
    WriteElements(pContext, pGeometry, EkzLayerElement::eMaterial, lWritten);
    WriteLayers(pContext, pGeometry, lWritten);
    return true;
}

void EkzLayerElementRecord::WriteElements(EkzWriteContext& pContext, EkzLayerContainer& pContainer,
                                          EkzLayerElement::EType pKind, Written& pWritten)
{
    // Typed indices count the written records of the kind: that is how the reader finds them.
    int lWritten = 0;
    for (int i = 0; i < pContainer.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pContainer.GetLayer(i);
        EkzLayerElement* lElement = lLayer ? lLayer->GetLayerElementOfType(pKind) : nullptr;
        // An element shared by layers is written once. With layers holding A, B, A the records are
        // A as 0 and B as 1, and the layer entries say 0, 1, 0. A skipped element uses up no
        // number, so the indices stay without gaps.
        if (!lElement || pWritten.mTypedIndex.count(lElement) || !IsElementWritten(*lElement, pKind))
            continue;
        pWritten.mTypedIndex[lElement] = lWritten;
        WriteElement(pContext, *lElement, pKind, GetLayerElementRecordName(pKind), lWritten);
        ++lWritten;
    }
    // Stored even when 0: WriteLayers reads it to tell a kind with no records from one where index
    // 0 is taken.
    pWritten.mOfKind[pKind] = lWritten;
}

void EkzLayerElementRecord::WriteUVsChannel(EkzWriteContext& pContext, EkzLayerContainer& pContainer,
                                            EkzLayerElement::EType pChannel, Written& pWritten)
{
    const int lChannel = pChannel - EkzLayerElement::eTextureDiffuse;
    // Numbers start again at 0 for each channel, because each has its own record name and
    // ReadContainer keeps a list per channel.
    int lWritten = 0;
    for (int i = 0; i < pContainer.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pContainer.GetLayer(i);
        EkzLayerElementUV* lElement = lLayer ? lLayer->GetUVs(pChannel) : nullptr;
        if (!lElement || pWritten.mTypedIndex.count(lElement) ||
            !IsElementWritten(*lElement, EkzLayerElement::eUV))
            continue;
        pWritten.mTypedIndex[lElement] = lWritten;
        WriteElement(pContext, *lElement, EkzLayerElement::eUV, GetUVRecordName(lChannel), lWritten);
        ++lWritten;
    }
}

void EkzLayerElementRecord::WriteUVs(EkzWriteContext& pContext, EkzLayerContainer& pContainer,
                                     Written& pWritten)
{
    for (int lKind = EkzLayerElement::eTextureDiffuse; lKind <= EkzLayerElement::eTextureDisplacementVector;
         ++lKind)
        WriteUVsChannel(pContext, pContainer, static_cast<EkzLayerElement::EType>(lKind), pWritten);
}

void EkzLayerElementRecord::WriteLayers(EkzWriteContext& pContext, EkzLayerContainer& pContainer,
                                        const Written& pWritten)
{
    static const EkzLayerElement::EType kOrder[] = {
        EkzLayerElement::eNormal,    EkzLayerElement::eBiNormal,     EkzLayerElement::eTangent,
        EkzLayerElement::eMaterial,  EkzLayerElement::ePolygonGroup, EkzLayerElement::eVertexColor,
        EkzLayerElement::eSmoothing, EkzLayerElement::eVertexCrease, EkzLayerElement::eEdgeCrease,
        EkzLayerElement::eHole,      EkzLayerElement::eUserData,     EkzLayerElement::eVisibility};
    EkzIO& lFile = pContext.File();
    // Counts the blocks written, not the container's layers: with layer 1 empty, layers 0 and 2
    // become blocks 0 and 1, and the reader makes two layers.
    int lNumber = 0;
    for (int i = 0; i < pContainer.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pContainer.GetLayer(i);
        if (!lLayer)
            continue;
        bool lAny = false;
        // Texture kinds are asked for a second time with the flag set, so a layer that answers
        // only to that call still gets its block.
        for (int lKind = 1; lKind <= 30 && !lAny; ++lKind)
            lAny =
                lLayer->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(lKind)) != nullptr ||
                (IsTextureChannel(lKind) &&
                 lLayer->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(lKind), true) != nullptr);
        if (!lAny)
            continue;
        lFile.FieldWriteBegin(EkzFields::kLayer);
        lFile.FieldWriteI(lNumber++);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteI(EkzFields::kVersion, 100);
        for (EkzLayerElement::EType lKind : kOrder)
        {
            EkzLayerElement* lElement = lLayer->GetLayerElementOfType(lKind);
            if (!lElement)
                continue;
            auto lFound = pWritten.mTypedIndex.find(lElement);
            // An element without a record, such as one IsElementWritten refused, gets no entry.
            // Material differs, but only if no material record exists: otherwise 0 would name
            // another layer's material.
            if (lFound != pWritten.mTypedIndex.end())
                WriteLayerEntry(lFile, GetLayerElementRecordName(lKind), lFound->second);
            else if (lKind == EkzLayerElement::eMaterial && pWritten.mOfKind[lKind] == 0)
                // The reader makes a material element afresh for index 0 when it read none.
                WriteLayerEntry(lFile, GetLayerElementRecordName(lKind), 0);
        }
        for (int lChannel = 0; lChannel < kTextureChannelCount; ++lChannel)
        {
            const auto lKind =
                static_cast<EkzLayerElement::EType>(EkzLayerElement::eTextureDiffuse + lChannel);
            if (EkzLayerElementTexture* lTextures = lLayer->GetTextures(lKind))
            {
                // Version-6 bodies number their texture records; without one, 0 stands for none.
                auto lFound = pWritten.mTypedIndex.find(lTextures);
                // Write puts no texture element into the index, so on that path a texture can only
                // get entry 0. If the channel does have records and this element is not among
                // them, nothing is written, since 0 would name a different texture.
                if (lFound != pWritten.mTypedIndex.end())
                    WriteLayerEntry(lFile, GetTextureRecordName(lChannel), lFound->second);
                else if (pWritten.mOfKind[lKind] == 0)
                    WriteLayerEntry(lFile, GetTextureRecordName(lChannel), 0);
            }
            if (EkzLayerElementUV* lUVs = lLayer->GetUVs(lKind))
            {
                // There is no fallback to 0 here: ApplyLayerEntry makes no UV element of its own,
                // so such an entry would set nothing, or the UVs of another layer.
                auto lFound = pWritten.mTypedIndex.find(lUVs);
                if (lFound != pWritten.mTypedIndex.end())
                    WriteLayerEntry(lFile, GetUVRecordName(lChannel), lFound->second);
            }
        }
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
}
