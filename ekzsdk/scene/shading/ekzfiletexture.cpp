/*
 * Keeps a texture's file names and its two boolean properties, and passes each new file name on to
 * a connected video. A setter stores the name first, then the matching sync method looks up the
 * first video among the root property's sources and calls it only when its name differs. That
 * order and that test keep the video and the texture from calling each other without end. Copying
 * writes the names directly, without telling a video.
 */
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzvideo.h"

#include <cstring>

EkzClassId EkzFileTexture::ClassId;

EkzFileTexture::EkzFileTexture(EkzManager& pManager, const char* pName) : EkzTexture(pManager, pName) {}

EkzFileTexture::~EkzFileTexture() {}

EkzClassId EkzFileTexture::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzFileTexture::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzFileTexture>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzFileTexture* EkzFileTexture::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzFileTexture*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzFileTexture* EkzFileTexture::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzFileTexture*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzFileTexture::Construct(const EkzObject* pFrom)
{
    // The names are not the texture's construction business.
    EkzTexture::Construct(pFrom);
}

void EkzFileTexture::ConstructProperties(bool pForceSet)
{
    EkzTexture::ConstructProperties(pForceSet);
    UseMaterial.StaticInit(this, "UseMaterial", EkzBoolDT, false, pForceSet);
    UseMipMap.StaticInit(this, "UseMipMap", EkzBoolDT, false, pForceSet);
}

void EkzFileTexture::Reset()
{
    EkzTexture::Reset();
}

// Assigns the names instead of calling the setters: an empty name is carried over too, where
// SetFileName would refuse it, and this texture's video is not notified. An object that Copyable
// rejects leaves the texture unchanged.
EkzObject& EkzFileTexture::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzTexture::Copy(pObject);
    const EkzFileTexture& lOther = static_cast<const EkzFileTexture&>(pObject);
    mFileName = lOther.mFileName;
    mRelativeFileName = lOther.mRelativeFileName;
    mMediaName = lOther.mMediaName;
    SetUVScaling(lOther.GetUVScaling());
    SetUVTranslation(lOther.GetUVTranslation());
    return *this;
}

// The relative file name takes no part in this class's share of the test, so textures with the
// same absolute and media names can compare equal with different relative ones.
bool EkzFileTexture::operator==(const EkzFileTexture& pTexture) const
{
    return EkzTexture::operator==(pTexture) && UseMaterial.Get() == pTexture.UseMaterial.Get() &&
           mFileName == pTexture.mFileName && mMediaName == pTexture.mMediaName;
}

bool EkzFileTexture::SetFileName(const char* pName)
{
    if (!pName || !*pName)
        return false;
    // Stored before the video hears of it: when the video looks back at this texture, it finds the
    // new name already there. With "a.avi" on both sides, setting "b.avi" updates this side, then
    // the video, and the exchange ends.
    mFileName = pName;
    // A copy: the exchange may reach objects that own the text pName points to.
    const EkzString lName(mFileName);
    SyncVideoFileName(lName.Buffer());
    return true;
}

bool EkzFileTexture::SetRelativeFileName(const char* pName)
{
    if (!pName || !*pName)
        return false;
    mRelativeFileName = pName;
    // A copy: the exchange may reach objects that own the text pName points to.
    const EkzString lName(mRelativeFileName);
    SyncVideoRelativeFileName(lName.Buffer());
    return true;
}

const char* EkzFileTexture::GetFileName() const
{
    return mFileName.Buffer();
}

const char* EkzFileTexture::GetRelativeFileName() const
{
    return mRelativeFileName.Buffer();
}

void EkzFileTexture::SetMaterialUse(EMaterialUse pMaterialUse)
{
    // The property is true for eModelMaterial although that enumerator is 0, so the enum value
    // must not be stored as the boolean directly.
    UseMaterial.Set(pMaterialUse == eModelMaterial);
}

EkzFileTexture::EMaterialUse EkzFileTexture::GetMaterialUse() const
{
    return UseMaterial.Get() ? eModelMaterial : eDefaultMaterial;
}

void EkzFileTexture::SetMediaName(const char* pName)
{
    mMediaName = pName;
}

EkzString& EkzFileTexture::GetMediaName()
{
    return mMediaName;
}

namespace
{
EkzVideo* FirstVideo(const EkzProperty& pRoot)
{
    const EkzCriteria lVideos = EkzCriteria::ObjectType(EkzVideo::ClassId);
    // Only the source at index 0 is used; further videos connected to the texture are not told.
    if (pRoot.GetSrcObjectCount(lVideos) == 0)
        return nullptr;
    return static_cast<EkzVideo*>(pRoot.GetSrcObject(lVideos, 0));
}
} // namespace

// The video passes a name back to its first texture only when that one's differs, and so does
// this side: an exchange ends once both hold the name, however the videos and textures connect.
void EkzFileTexture::SyncVideoFileName(const char* pName)
{
    EkzVideo* lVideo = FirstVideo(RootProperty);
    if (lVideo && std::strcmp(lVideo->GetFileName().Buffer(), pName) != 0)
        lVideo->SetFileName(pName);
}

void EkzFileTexture::SyncVideoRelativeFileName(const char* pName)
{
    EkzVideo* lVideo = FirstVideo(RootProperty);
    if (lVideo && std::strcmp(lVideo->GetRelativeFileName().Buffer(), pName) != 0)
        lVideo->SetRelativeFileName(pName);
}
