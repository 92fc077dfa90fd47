/*
 * Adds a single blob to the texture class, held in a property instead of a plain member.
 * ConstructProperties finds or creates that property, and SetBlob and GetBlob reach it only while
 * it is valid. Construct and Reset both run the base step first and then Init, which empties the
 * blob.
 */
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzProceduralTexture::ClassId;

EkzProceduralTexture::EkzProceduralTexture(EkzManager& pManager, const char* pName)
    : EkzTexture(pManager, pName)
{
}

EkzProceduralTexture::~EkzProceduralTexture() {}

EkzClassId EkzProceduralTexture::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProceduralTexture::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzProceduralTexture>(pManager, pName, pFrom);
}

EkzProceduralTexture* EkzProceduralTexture::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzProceduralTexture*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzProceduralTexture* EkzProceduralTexture::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzProceduralTexture*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzProceduralTexture::ConstructProperties(bool pForceSet)
{
    EkzTexture::ConstructProperties(pForceSet);

    bool lWasFound = false;
    BlobProp = EkzProperty::Create(this, EkzBlobDT, "BlobProp", "", true, &lWasFound);
    // A property that already existed keeps its value unless pForceSet asks for the empty default.
    if (pForceSet || !lWasFound)
    {
        const EkzBlob lEmpty;
        BlobProp.Set(&lEmpty, eEkzBlob, false);
    }
    BlobProp.ModifyFlag(EkzPropertyFlags::eStatic, true);
}

void EkzProceduralTexture::Construct(const EkzObject* pFrom)
{
    EkzTexture::Construct(pFrom);
    // Runs last, so a valid blob property ends up empty whether or not pFrom was given.
    Init();
}

void EkzProceduralTexture::Reset()
{
    EkzTexture::Reset();
    Init();
}

void EkzProceduralTexture::Init()
{
    EkzTexture::Init();
    // GetBlob returns a separate object, so clearing it has no effect on the property until
    // SetBlob writes it back.
    EkzBlob lBlob = GetBlob();
    lBlob.Clear();
    SetBlob(lBlob);
}

EkzObject& EkzProceduralTexture::Copy(const EkzObject& pObject)
{
    // The blob gets no step of its own here; as a property it is left to the base copy.
    if (Copyable(pObject))
        EkzTexture::Copy(pObject);
    return *this;
}

bool EkzProceduralTexture::operator==(const EkzProceduralTexture& pTexture) const
{
    return EkzTexture::operator==(pTexture) && GetBlob() == pTexture.GetBlob();
}

void EkzProceduralTexture::SetBlob(EkzBlob& pBlob)
{
    if (BlobProp.IsValid())
        BlobProp.Set(&pBlob, eEkzBlob, true);
}

// Without a valid property the result is a default-constructed blob.
EkzBlob EkzProceduralTexture::GetBlob() const
{
    EkzBlob lBlob;
    if (BlobProp.IsValid())
        BlobProp.Get(&lBlob, eEkzBlob);
    return lBlob;
}
