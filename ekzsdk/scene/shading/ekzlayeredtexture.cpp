/*
 * Keeps an array of blend records in step with the textures connected to the root property, so
 * that record i belongs to texture source i. ConnectNotify does the upkeep, adding a record after
 * a connection and removing one before a disconnection. The accessors work on the array alone and
 * check the index through HasRecord first. A reader may size the array with SetLayerRecordCount
 * before connecting the inputs, and the values it stored are then kept.
 */
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"

EkzClassId EkzLayeredTexture::ClassId;

namespace
{
enum
{
    eAfterConnect = 2,
    eBeforeDisconnect = 4
};

// Asked by the destination's end: ConnectSrc, DisconnectSrc and their object forms.
const int gsAskedByDestination = 0;

// Counting and indexing must both use this filter, because a record's index counts texture sources
// only and skips other objects connected to the root.
EkzCriteria Textures()
{
    return EkzCriteria::ObjectType(EkzTexture::ClassId);
}
} // namespace

EkzLayeredTexture::EkzLayeredTexture(EkzManager& pManager, const char* pName) : EkzTexture(pManager, pName) {}

EkzLayeredTexture::~EkzLayeredTexture() {}

EkzClassId EkzLayeredTexture::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLayeredTexture::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLayeredTexture>(pManager, pName, pFrom);
}

EkzLayeredTexture* EkzLayeredTexture::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzLayeredTexture*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzLayeredTexture* EkzLayeredTexture::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzLayeredTexture*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

bool EkzLayeredTexture::ConnectNotify(const EkzConnectEvent& pEvent)
{
    // The base class's answer is returned on every path; the record keeping never changes it.
    const bool lResult = EkzTexture::ConnectNotify(pEvent);

    // Only a texture object linked to this texture's own root counts as an input.
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    if (!lSrc || !lDst || *lDst != RootProperty)
        return lResult;
    const EkzPropertyHandle& lSrcHandle = lSrc->GetPropertyHandle();
    if (!lSrcHandle.GetPage() || lSrcHandle.GetId() != 0)
        return lResult;
    EkzObject* lInput = lSrc->GetEkzObject();
    if (!lInput || lInput == this || !lInput->Is<EkzTexture>())
        return lResult;

    if (pEvent.GetType() == eAfterConnect && pEvent.GetDirection() == gsAskedByDestination)
    {
        // The new source is already counted here. With two inputs and two records, a third
        // connection gives a count of 3, adds a record and sets index 2 to eNormal and 1.0. When
        // the records were sized beforehand, the check below returns early and leaves their values
        // alone.
        const int lInputCount = RootProperty.GetSrcObjectCount(Textures());
        if (mInputData.GetCount() >= lInputCount)
            return lResult;
        const InputData lNew = {eTranslucent, 0.0};
        mInputData.Add(lNew);
        // True only when exactly one record was missing; otherwise the added record belongs to an
        // earlier input and stays zeroed.
        if (HasRecord(lInputCount - 1))
        {
            mInputData[lInputCount - 1].mBlendMode = eNormal;
            mInputData[lInputCount - 1].mAlpha = 1.0;
        }
    }
    else if (pEvent.GetType() == eBeforeDisconnect)
    {
        // From either end: an input that is destroyed leaves from its own side, and its record
        // must go with it so that the later inputs keep theirs.
        const EkzCriteria lTextures = Textures();
        // The link still exists at this point, so the input's index can be found. With sources A,
        // B and C and B leaving, i runs 2, 1, and removing record 1 moves C's record down to 1.
        for (int i = RootProperty.GetSrcObjectCount(lTextures) - 1; i >= 0; --i)
        {
            if (RootProperty.GetSrcObject(lTextures, i) == lInput)
            {
                RemoveInputData(i);
                break;
            }
        }
    }
    return lResult;
}

bool EkzLayeredTexture::HasRecord(int pIndex) const
{
    return pIndex >= 0 && pIndex < mInputData.GetCount();
}

// The result is true even when the index had no record, so it does not tell whether anything was
// removed.
bool EkzLayeredTexture::RemoveInputData(int pIndex)
{
    if (HasRecord(pIndex))
        mInputData.RemoveAt(pIndex);
    return true;
}

bool EkzLayeredTexture::SetTextureBlendMode(int pIndex, EBlendMode pMode)
{
    if (!HasRecord(pIndex) || pMode < 0)
        return false;
    mInputData[pIndex].mBlendMode = pMode;
    return true;
}

// On failure pMode keeps the caller's value.
bool EkzLayeredTexture::GetTextureBlendMode(int pIndex, EBlendMode& pMode) const
{
    if (!HasRecord(pIndex))
        return false;
    pMode = mInputData[pIndex].mBlendMode;
    return true;
}

bool EkzLayeredTexture::SetTextureAlpha(int pIndex, double pAlpha)
{
    // Written so that a NaN is refused too.
    if (!HasRecord(pIndex) || !(pAlpha >= 0.0 && pAlpha <= 1.0))
        return false;
    mInputData[pIndex].mAlpha = pAlpha;
    return true;
}

bool EkzLayeredTexture::GetTextureAlpha(int pIndex, double& pAlpha) const
{
    if (!HasRecord(pIndex))
        return false;
    pAlpha = mInputData[pIndex].mAlpha;
    return true;
}

int EkzLayeredTexture::GetLayerRecordCount() const
{
    return mInputData.GetCount();
}

// A negative count empties the array. Going from 5 to 2 drops records 4, 3 and 2, so the first
// inputs keep theirs.
void EkzLayeredTexture::SetLayerRecordCount(int pCount)
{
    if (pCount < 0)
        pCount = 0;
    while (mInputData.GetCount() > pCount)
        mInputData.RemoveLast();
    mInputData.Reserve(pCount);
    const InputData lNew = {eTranslucent, 0.0};
    while (mInputData.GetCount() < pCount)
        mInputData.Add(lNew);
}

EkzObject& EkzLayeredTexture::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzTexture::Copy(pObject);
    // Assigned after the base copy, so the source's records replace whatever that step left in the
    // array.
    if (&pObject != this)
        mInputData = static_cast<const EkzLayeredTexture&>(pObject).mInputData;
    return *this;
}

// Inputs are compared by identity and position, so the same two textures in swapped order are
// unequal.
bool EkzLayeredTexture::operator==(const EkzLayeredTexture& pTexture) const
{
    const EkzCriteria lTextures = Textures();
    const int lCount = RootProperty.GetSrcObjectCount(lTextures);
    if (lCount != pTexture.RootProperty.GetSrcObjectCount(lTextures))
        return false;
    for (int i = 0; i < lCount; ++i)
    {
        if (RootProperty.GetSrcObject(lTextures, i) != pTexture.RootProperty.GetSrcObject(lTextures, i))
            return false;
        // Guards the indexing below; an input without a record makes the textures unequal.
        if (!HasRecord(i) || !pTexture.HasRecord(i))
            return false;
        if (mInputData[i].mBlendMode != pTexture.mInputData[i].mBlendMode)
            return false;
    }
    return EkzTexture::operator==(pTexture);
}
