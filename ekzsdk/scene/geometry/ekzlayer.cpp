/*
 * Keeps the elements of one layer in three pointer arrays: non-texture slots, UV slots by channel
 * and texture slots by channel. The accessors turn an element type into an index of one of these
 * arrays, and new elements are created with the owning container. The UV element of the diffuse
 * channel normally sits in two places, its channel slot and the plain UV slot, which Clear and
 * Clone take into account. Writing and reading walk the slots in the same fixed order, so a change
 * to one loop needs the same change in the other.
 */
#include "ekzsdk/scene/geometry/ekzlayer.h"

#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"

namespace
{
// One slot for each type from eNormal to eVisibility. The index is the type minus 1, so the code
// counts on eNormal being 1.
const int kNonTextureCount = 13;
// Must equal the number of types from kFirstChannel to kLastChannel: the accessors index by type
// minus kFirstChannel, while the loops over channels run up to this count.
const int kChannelCount = 17;
const int kFirstChannel = EkzLayerElement::eTextureDiffuse;
const int kLastChannel = EkzLayerElement::eTextureDisplacementVector;
// 13 + 2 * 17 = 47, since a channel has both a UV slot and a texture slot. Clear sizes its list of
// freed elements by it.
const int kSlotCount = kNonTextureCount + 2 * kChannelCount;

bool IsNonTexture(int pType)
{
    return pType >= EkzLayerElement::eNormal && pType <= EkzLayerElement::eVisibility;
}

bool IsChannel(int pType)
{
    return pType >= kFirstChannel && pType <= kLastChannel;
}

// Whether the element's class serves the slot, so that the typed getters never
// hand out an element as a class it is not.
bool Serves(const EkzLayerElement* pElement, int pType, bool pIsUV)
{
    if (!pElement)
        return true;
    // The flag pIsUV plays no part for the non-texture types; it matters only once a channel is
    // reached in the default branch.
    switch (pType)
    {
    case EkzLayerElement::eNormal:
        return dynamic_cast<const EkzLayerElementNormal*>(pElement) != nullptr;
    case EkzLayerElement::eBiNormal:
        return dynamic_cast<const EkzLayerElementBinormal*>(pElement) != nullptr;
    case EkzLayerElement::eTangent:
        return dynamic_cast<const EkzLayerElementTangent*>(pElement) != nullptr;
    case EkzLayerElement::eMaterial:
        return dynamic_cast<const EkzLayerElementMaterial*>(pElement) != nullptr;
    case EkzLayerElement::ePolygonGroup:
        return dynamic_cast<const EkzLayerElementPolygonGroup*>(pElement) != nullptr;
    case EkzLayerElement::eUV:
        return dynamic_cast<const EkzLayerElementUV*>(pElement) != nullptr;
    case EkzLayerElement::eVertexColor:
        return dynamic_cast<const EkzLayerElementVertexColor*>(pElement) != nullptr;
    case EkzLayerElement::eSmoothing:
        return dynamic_cast<const EkzLayerElementSmoothing*>(pElement) != nullptr;
    // Both crease types share one class, so a crease element fits either slot.
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
        return dynamic_cast<const EkzLayerElementCrease*>(pElement) != nullptr;
    case EkzLayerElement::eHole:
        return dynamic_cast<const EkzLayerElementHole*>(pElement) != nullptr;
    case EkzLayerElement::eUserData:
        return dynamic_cast<const EkzLayerElementUserData*>(pElement) != nullptr;
    case EkzLayerElement::eVisibility:
        return dynamic_cast<const EkzLayerElementVisibility*>(pElement) != nullptr;
    default:
        if (!IsChannel(pType))
            return false;
        // A channel type alone does not name a slot: eTextureDiffuse with pIsUV takes a UV
        // element, without it a texture element.
        if (pIsUV)
            return dynamic_cast<const EkzLayerElementUV*>(pElement) != nullptr;
        return dynamic_cast<const EkzLayerElementTexture*>(pElement) != nullptr;
    }
}

// The element copy rule is the element assignment; deduced from the element's
// template base.
template <typename T>
void CopyItemsAndModes(EkzLayerElementTemplate<T>& pTo, const EkzLayerElementTemplate<T>& pFrom)
{
    pTo = pFrom;
}

// The caller picks E to match the element, as the cast is unchecked. The copy is created with
// pOwner under the same name; when Create gives null, so does this, and the slot cloned from it
// ends up empty.
template <typename E> E* CopyOf(EkzLayerContainer& pOwner, const EkzLayerElement* pFrom)
{
    const E* lFrom = static_cast<const E*>(pFrom);
    E* lCopy = E::Create(&pOwner, lFrom->GetName());
    if (lCopy)
        CopyItemsAndModes(*lCopy, *lFrom);
    return lCopy;
}

// The plain UV type has no case and falls to the default, because Clone fills that slot from the
// copied diffuse channel.
EkzLayerElement* CopyNonTexture(EkzLayerContainer& pOwner, const EkzLayerElement* pFrom, int pType)
{
    switch (pType)
    {
    case EkzLayerElement::eNormal:
        return CopyOf<EkzLayerElementNormal>(pOwner, pFrom);
    case EkzLayerElement::eBiNormal:
        return CopyOf<EkzLayerElementBinormal>(pOwner, pFrom);
    case EkzLayerElement::eTangent:
        return CopyOf<EkzLayerElementTangent>(pOwner, pFrom);
    case EkzLayerElement::eMaterial:
        return CopyOf<EkzLayerElementMaterial>(pOwner, pFrom);
    case EkzLayerElement::ePolygonGroup:
        return CopyOf<EkzLayerElementPolygonGroup>(pOwner, pFrom);
    case EkzLayerElement::eVertexColor:
        return CopyOf<EkzLayerElementVertexColor>(pOwner, pFrom);
    case EkzLayerElement::eSmoothing:
        return CopyOf<EkzLayerElementSmoothing>(pOwner, pFrom);
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
        return CopyOf<EkzLayerElementCrease>(pOwner, pFrom);
    case EkzLayerElement::eHole:
        return CopyOf<EkzLayerElementHole>(pOwner, pFrom);
    case EkzLayerElement::eVisibility:
        return CopyOf<EkzLayerElementVisibility>(pOwner, pFrom);
    case EkzLayerElement::eUserData:
    {
        // The columns and their values come along; modes and index items start as
        // new.
        const EkzLayerElementUserData* lFrom = static_cast<const EkzLayerElementUserData*>(pFrom);
        EkzLayerElementUserData* lCopy = EkzLayerElementUserData::Create(&pOwner, *lFrom);
        // Create takes the source element here instead of a name, so the name is carried over
        // separately.
        if (lCopy)
            lCopy->SetName(lFrom->GetName());
        return lCopy;
    }
    default:
        return nullptr;
    }
}

// A partial write counts as a failure, as does a partial read in ReadBytes.
bool WriteBytes(EkzStream& pStream, const void* pData, EkzUInt64 pSize)
{
    return pStream.Write(pData, pSize) == pSize;
}

bool ReadBytes(const EkzStream& pStream, void* pBuffer, EkzUInt64 pSize)
{
    return pStream.Read(pBuffer, pSize) == pSize;
}

} // namespace

// The slots are raw pointers, and the accessors, Clear and the writer take null as an empty slot,
// so each must start as null.
EkzLayer::EkzLayer(EkzLayerContainer& pOwner) : mOwner(pOwner)
{
    for (EkzLayerElement*& lSlot : mNonTexture)
        lSlot = nullptr;
    for (EkzLayerElementUV*& lSlot : mUVs)
        lSlot = nullptr;
    for (EkzLayerElementTexture*& lSlot : mTextures)
        lSlot = nullptr;
}

// Releases no elements: a layer that is to give up its elements has to go through Clear.
EkzLayer::~EkzLayer() {}

// Typed access to one non-texture slot.
#define EKZ_LAYER_SLOT(Name, Class, Type)                                                                    \
    Class* EkzLayer::Get##Name()                                                                             \
    {                                                                                                        \
        return static_cast<Class*>(mNonTexture[EkzLayerElement::Type - 1]);                                  \
    }                                                                                                        \
    const Class* EkzLayer::Get##Name() const                                                                 \
    {                                                                                                        \
        return static_cast<const Class*>(mNonTexture[EkzLayerElement::Type - 1]);                            \
    }                                                                                                        \
    void EkzLayer::Set##Name(Class* pElement)                                                                \
    {                                                                                                        \
        mNonTexture[EkzLayerElement::Type - 1] = pElement;                                                   \
    }

// One line makes two getters and a setter. The setters store the pointer without counting a holder
// or releasing the former element. The plain UV type has no line, since SetUVs keeps its slot
// equal to the diffuse channel.
EKZ_LAYER_SLOT(Normals, EkzLayerElementNormal, eNormal)
EKZ_LAYER_SLOT(Binormals, EkzLayerElementBinormal, eBiNormal)
EKZ_LAYER_SLOT(Tangents, EkzLayerElementTangent, eTangent)
EKZ_LAYER_SLOT(Materials, EkzLayerElementMaterial, eMaterial)
EKZ_LAYER_SLOT(PolygonGroups, EkzLayerElementPolygonGroup, ePolygonGroup)
EKZ_LAYER_SLOT(VertexColors, EkzLayerElementVertexColor, eVertexColor)
EKZ_LAYER_SLOT(Smoothing, EkzLayerElementSmoothing, eSmoothing)
EKZ_LAYER_SLOT(VertexCrease, EkzLayerElementCrease, eVertexCrease)
EKZ_LAYER_SLOT(EdgeCrease, EkzLayerElementCrease, eEdgeCrease)
EKZ_LAYER_SLOT(Hole, EkzLayerElementHole, eHole)
EKZ_LAYER_SLOT(UserData, EkzLayerElementUserData, eUserData)
EKZ_LAYER_SLOT(Visibility, EkzLayerElementVisibility, eVisibility)

#undef EKZ_LAYER_SLOT

EkzLayerElementUV* EkzLayer::GetUVs(EkzLayerElement::EType pType)
{
    // The plain UV type is not a channel and gives null here; its element is found under
    // eTextureDiffuse.
    return IsChannel(pType) ? mUVs[pType - kFirstChannel] : nullptr;
}

const EkzLayerElementUV* EkzLayer::GetUVs(EkzLayerElement::EType pType) const
{
    return IsChannel(pType) ? mUVs[pType - kFirstChannel] : nullptr;
}

// Other types than channels are ignored. Unlike SetTextures, this counts no holder.
void EkzLayer::SetUVs(EkzLayerElementUV* pUVs, EkzLayerElement::EType pType)
{
    if (!IsChannel(pType))
        return;
    mUVs[pType - kFirstChannel] = pUVs;
    // The diffuse UV element is also the plain UV element, so both slots are written together,
    // null included.
    if (pType == EkzLayerElement::eTextureDiffuse)
        mNonTexture[EkzLayerElement::eUV - 1] = pUVs;
}

EkzLayerElementTexture* EkzLayer::GetTextures(EkzLayerElement::EType pType)
{
    return IsChannel(pType) ? mTextures[pType - kFirstChannel] : nullptr;
}

const EkzLayerElementTexture* EkzLayer::GetTextures(EkzLayerElement::EType pType) const
{
    return IsChannel(pType) ? mTextures[pType - kFirstChannel] : nullptr;
}

void EkzLayer::SetTextures(EkzLayerElement::EType pType, EkzLayerElementTexture* pTextures)
{
    if (!IsChannel(pType))
        return;
    EkzLayerElementTexture*& lSlot = mTextures[pType - kFirstChannel];
    // One slot is one holder: counting it twice would keep the element alive past
    // the slot's release, with no owner left to free it.
    if (lSlot == pTextures)
        return;
    lSlot = pTextures;
    if (pTextures)
    {
        // Clear decides by this count whether the element's data may go, so the slot has to be
        // counted when it takes the element.
        pTextures->IncRefCount();
        // The channel sets the data type: eTextureDiffuse takes entry 0 of the table, the next
        // channel entry 1. An element moved to another channel thus changes its type.
        pTextures->SetDataType(EkzLayerElement::sTextureDataTypes[pType - kFirstChannel]);
    }
}

// For a non-texture type pIsUV is ignored, so both values give the same element. A type outside
// both ranges gives null.
EkzLayerElement* EkzLayer::GetLayerElementOfType(EkzLayerElement::EType pType, bool pIsUV)
{
    if (IsNonTexture(pType))
        return mNonTexture[pType - 1];
    if (IsChannel(pType))
        return pIsUV ? static_cast<EkzLayerElement*>(mUVs[pType - kFirstChannel])
                     : mTextures[pType - kFirstChannel];
    return nullptr;
}

const EkzLayerElement* EkzLayer::GetLayerElementOfType(EkzLayerElement::EType pType, bool pIsUV) const
{
    // The other overload only reads the slots, so casting const away changes nothing; the result
    // becomes const again on return.
    return const_cast<EkzLayer*>(this)->GetLayerElementOfType(pType, pIsUV);
}

// An element whose class does not fit the slot is refused without notice and the slot keeps what
// it had. An accepted one is stored as it is, with no holder counted and no data type set, unlike
// in SetTextures.
void EkzLayer::SetLayerElementOfType(EkzLayerElement* pElement, EkzLayerElement::EType pType, bool pIsUV)
{
    if (!Serves(pElement, pType, pIsUV))
        return;
    if (IsNonTexture(pType))
        mNonTexture[pType - 1] = pElement;
    else if (pIsUV)
        mUVs[pType - kFirstChannel] = static_cast<EkzLayerElementUV*>(pElement);
    else
        mTextures[pType - kFirstChannel] = static_cast<EkzLayerElementTexture*>(pElement);
}

// The new element takes the slot over whatever was there, without a release. ReadEntry therefore
// calls this only for a slot it has found empty.
EkzLayerElement* EkzLayer::CreateLayerElementOfType(EkzLayerElement::EType pType, bool pIsUV)
{
    EkzLayerContainer* lOwner = &mOwner;
    switch (pType)
    {
    case EkzLayerElement::eNormal:
        return mNonTexture[pType - 1] = EkzLayerElementNormal::Create(lOwner, "");
    case EkzLayerElement::eBiNormal:
        return mNonTexture[pType - 1] = EkzLayerElementBinormal::Create(lOwner, "");
    case EkzLayerElement::eTangent:
        return mNonTexture[pType - 1] = EkzLayerElementTangent::Create(lOwner, "");
    case EkzLayerElement::eMaterial:
        return mNonTexture[pType - 1] = EkzLayerElementMaterial::Create(lOwner, "");
    case EkzLayerElement::ePolygonGroup:
        return mNonTexture[pType - 1] = EkzLayerElementPolygonGroup::Create(lOwner, "");
    case EkzLayerElement::eVertexColor:
        return mNonTexture[pType - 1] = EkzLayerElementVertexColor::Create(lOwner, "");
    case EkzLayerElement::eSmoothing:
        return mNonTexture[pType - 1] = EkzLayerElementSmoothing::Create(lOwner, "");
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
        return mNonTexture[pType - 1] = EkzLayerElementCrease::Create(lOwner, "");
    case EkzLayerElement::eHole:
        return mNonTexture[pType - 1] = EkzLayerElementHole::Create(lOwner, "");
    case EkzLayerElement::eVisibility:
        return mNonTexture[pType - 1] = EkzLayerElementVisibility::Create(lOwner, "");
    case EkzLayerElement::eUserData:
        // A user-data element is made only together with its columns.
        return mNonTexture[pType - 1];
    // Goes through SetUVs so that the plain slot and the diffuse channel share one new element.
    case EkzLayerElement::eUV:
    {
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(lOwner, "");
        SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
        return lUVs;
    }
    default:
        break;
    }
    if (!IsChannel(pType))
        return nullptr;
    if (pIsUV)
    {
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(lOwner, "");
        // For eTextureDiffuse this fills the plain UV slot as well.
        SetUVs(lUVs, pType);
        return lUVs;
    }
    // Straight into the slot: no holder is counted and the data type stays the
    // one of Create.
    return mTextures[pType - kFirstChannel] = EkzLayerElementTexture::Create(lOwner, "");
}

// Counts filled channels, not distinct elements: one element set on two channels counts twice. The
// plain UV slot is left out, as it normally repeats the diffuse channel.
int EkzLayer::GetUVSetCount() const
{
    int lCount = 0;
    for (const EkzLayerElementUV* lUVs : mUVs)
        if (lUVs)
            ++lCount;
    return lCount;
}

// Channels come in ascending order, the same order in which GetUVSets lists its elements, so entry
// i of one belongs to entry i of the other. With channels 0 and 3 filled, this gives kFirstChannel
// and kFirstChannel + 3.
EkzArray<EkzLayerElement::EType> EkzLayer::GetUVSetChannels() const
{
    EkzArray<EkzLayerElement::EType> lChannels;
    for (int i = 0; i < kChannelCount; ++i)
        if (mUVs[i])
            lChannels.Add(static_cast<EkzLayerElement::EType>(kFirstChannel + i));
    return lChannels;
}

EkzArray<const EkzLayerElementUV*> EkzLayer::GetUVSets() const
{
    EkzArray<const EkzLayerElementUV*> lSets;
    for (const EkzLayerElementUV* lUVs : mUVs)
        if (lUVs)
            lSets.Add(lUVs);
    return lSets;
}

void EkzLayer::Clone(const EkzLayer& pOther)
{
    // Copies first: pOther may be this layer, or share elements with it, and its
    // elements must still be alive while they are read.
    EkzLayerElement* lNonTexture[kNonTextureCount] = {};
    // The arrays start out null, so a slot that is empty in pOther, or whose copy could not be
    // made, is empty here afterwards.
    EkzLayerElementUV* lUVs[kChannelCount] = {};
    EkzLayerElementTexture* lTextures[kChannelCount] = {};

    for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::eVisibility; ++lType)
    {
        const EkzLayerElement* lFrom = pOther.mNonTexture[lType - 1];
        // The plain UV element is skipped, for a copy made here and another made through the
        // channels would split one element into two.
        if (lFrom && lType != EkzLayerElement::eUV)
            lNonTexture[lType - 1] = CopyNonTexture(mOwner, lFrom, lType);
    }
    for (int i = 0; i < kChannelCount; ++i)
    {
        if (const EkzLayerElementTexture* lFrom = pOther.mTextures[i])
        {
            EkzLayerElementTexture* lCopy = CopyOf<EkzLayerElementTexture>(mOwner, lFrom);
            if (lCopy)
            {
                // The element assignment works on the template base, so these two settings of the
                // texture class are carried over by hand.
                lCopy->SetBlendMode(lFrom->GetBlendMode());
                lCopy->SetAlpha(lFrom->GetAlpha());
            }
            lTextures[i] = lCopy;
        }
        if (const EkzLayerElementUV* lFrom = pOther.mUVs[i])
            lUVs[i] = CopyOf<EkzLayerElementUV>(mOwner, lFrom);
    }

    // Nothing of pOther is read after this line. When pOther is this layer, its old elements go
    // now and the fresh copies take their slots.
    Clear();
    for (int i = 0; i < kNonTextureCount; ++i)
        mNonTexture[i] = lNonTexture[i];
    for (int i = 0; i < kChannelCount; ++i)
    {
        // The copies go straight into their slots, without the holder count and data type that
        // SetTextures would add.
        mUVs[i] = lUVs[i];
        mTextures[i] = lTextures[i];
    }
    // Index 0 is the diffuse channel; its copy serves the plain slot too, which restores the
    // sharing that SetUVs sets up.
    mNonTexture[EkzLayerElement::eUV - 1] = mUVs[0];
}

void EkzLayer::Clear()
{
    // Every slot but the plain UV one gives up its element once. An element held
    // by several slots of this layer is freed at most once, and one that other
    // holders still count keeps its data for them.
    const EkzLayerElement* lFreed[kSlotCount];
    int lFreedCount = 0;
    auto lRelease = [&lFreed, &lFreedCount](EkzLayerElement* pElement)
    {
        if (!pElement)
            return;
        // Only the pointer is compared, before the element is read at all: an earlier slot may
        // already have freed it.
        for (int i = 0; i < lFreedCount; ++i)
            if (lFreed[i] == pElement)
                return;
        // With a count of 0 or 1 no other holder is left, so the data is cleared and the address
        // noted. This happens before Destroy, after which the element may no longer exist. A
        // higher count skips both steps.
        if (pElement->GetRefCount() <= 1)
        {
            lFreed[lFreedCount++] = pElement;
            pElement->Clear();
        }
        pElement->Destroy();
    };

    for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::eVisibility; ++lType)
    {
        // Releasing the plain slot as well would give up the shared diffuse UV element twice.
        if (lType == EkzLayerElement::eUV)
            continue;
        lRelease(mNonTexture[lType - 1]);
        mNonTexture[lType - 1] = nullptr;
    }
    for (int i = 0; i < kChannelCount; ++i)
    {
        lRelease(mUVs[i]);
        mUVs[i] = nullptr;
        lRelease(mTextures[i]);
        mTextures[i] = nullptr;
    }
    // Normally the diffuse UV element, released above; one that only this slot
    // held stays with the container, which frees it later.
    mNonTexture[EkzLayerElement::eUV - 1] = nullptr;
}

int EkzLayer::MemoryUsage() const
{
    // The layer object itself comes first, so a layer with no elements answers this size alone.
    int lSize = static_cast<int>(sizeof(EkzLayer));
    for (int lType = EkzLayerElement::eNormal; lType <= kLastChannel; ++lType)
    {
        const EkzLayerElement::EType lKind = static_cast<EkzLayerElement::EType>(lType);
        if (const EkzLayerElement* lElement = GetLayerElementOfType(lKind, false))
            lSize += lElement->MemorySize();
        if (const EkzLayerElement* lElement = GetLayerElementOfType(lKind, true))
            lSize += lElement->MemorySize();
    }
    return lSize;
}

// An entry is the type, one presence byte and, for a filled slot, the element's content. An empty
// slot still writes its type and a 0, which lets the reader check its position at each entry. The
// type goes out as the raw bytes it has in memory.
bool EkzLayer::WriteEntry(EkzStream& pStream, EkzLayerElement::EType pType, bool pIsUV) const
{
    const EkzInt32 lType = pType;
    const EkzLayerElement* lElement = GetLayerElementOfType(pType, pIsUV);
    const unsigned char lPresent = lElement ? 1 : 0;
    if (!WriteBytes(pStream, &lType, sizeof(lType)) || !WriteBytes(pStream, &lPresent, 1))
        return false;
    return !lElement || lElement->ContentWriteTo(pStream);
}

// The non-texture types come first, then for each channel the texture entry before the UV entry:
// 13 + 17 * 2 = 47 entries, even for an empty layer. The first failure ends the writing, and what
// was already written stays in the stream.
bool EkzLayer::ContentWriteTo(EkzStream& pStream) const
{
    for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::eVisibility; ++lType)
        if (!WriteEntry(pStream, static_cast<EkzLayerElement::EType>(lType), false))
            return false;
    // The diffuse UV element was already written under eUV and is written again here under its
    // channel.
    for (int lType = kFirstChannel; lType <= kLastChannel; ++lType)
    {
        const EkzLayerElement::EType lChannel = static_cast<EkzLayerElement::EType>(lType);
        if (!WriteEntry(pStream, lChannel, false) || !WriteEntry(pStream, lChannel, true))
            return false;
    }
    return true;
}

bool EkzLayer::ReadEntry(const EkzStream& pStream, EkzLayerElement::EType pType, bool pIsUV)
{
    EkzInt32 lType = 0;
    unsigned char lPresent = 0;
    if (!ReadBytes(pStream, &lType, sizeof(lType)) || !ReadBytes(pStream, &lPresent, 1))
        return false;
    // The entries come in a fixed order: another type means the stream is not in
    // step, and nothing after this point can be trusted.
    if (lType != pType)
        return false;
    // An absent entry has no content to read, and the slot keeps the element it had: reading does
    // not empty a slot. Any flag other than 1 counts as absent.
    if (lPresent != 1)
        return true;
    // An element already in the slot is filled in place; a new one is made only for an empty slot.
    EkzLayerElement* lElement = GetLayerElementOfType(pType, pIsUV);
    if (!lElement)
    {
        // No user-data element can be made without its columns: step over its
        // record so that the entries after it are read in step.
        if (pType == EkzLayerElement::eUserData)
            return EkzLayerElement::ContentSkip(pStream, sizeof(void*));
        lElement = CreateLayerElementOfType(pType, pIsUV);
        // Without an element there is nothing to take the content, and going on would leave the
        // stream in the middle of this record.
        if (!lElement)
            return false;
    }
    return lElement->ContentReadFrom(pStream);
}

// Follows the order of ContentWriteTo exactly. On failure the entries read so far stay in the
// layer, so the caller gets a partly filled layer along with the false.
bool EkzLayer::ContentReadFrom(const EkzStream& pStream)
{
    for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::eVisibility; ++lType)
        if (!ReadEntry(pStream, static_cast<EkzLayerElement::EType>(lType), false))
            return false;
    // When the eUV entry made a new element, SetUVs put it into the diffuse channel too; the
    // diffuse UV entry then finds that element and reads into it again instead of making a second
    // one.
    for (int lType = kFirstChannel; lType <= kLastChannel; ++lType)
    {
        const EkzLayerElement::EType lChannel = static_cast<EkzLayerElement::EType>(lType);
        if (!ReadEntry(pStream, lChannel, false) || !ReadEntry(pStream, lChannel, true))
            return false;
    }
    return true;
}
