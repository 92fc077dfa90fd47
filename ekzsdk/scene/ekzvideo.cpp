#include "ekzsdk/scene/ekzvideo.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include <cstring>

EkzClassId EkzVideo::ClassId;

EkzVideo::EkzVideo(EkzManager& pManager, const char* pName) : EkzMediaClip(pManager, pName) {}

EkzVideo::~EkzVideo() {}

EkzClassId EkzVideo::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzVideo::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzVideo>(pManager, pName, pFrom);
}

EkzVideo* EkzVideo::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzVideo*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzVideo* EkzVideo::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzVideo*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

namespace
{
EkzFileTexture* FirstFileTexture(const EkzProperty& pRoot)
{
    return static_cast<EkzFileTexture*>(
        pRoot.GetDstObject(EkzCriteria::ObjectType(EkzFileTexture::ClassId), 0));
}
} // namespace

// The texture passes a name back to its first video only when that one's differs, and so does
// this side: an exchange ends once both hold the name, however the videos and textures connect.
bool EkzVideo::SetFileName(const char* pName)
{
    if (!EkzMediaClip::SetFileName(pName))
        return true;
    // A copy: the exchange may reach objects that own the text pName points to.
    const EkzString lName(pName);
    EkzFileTexture* lTexture = FirstFileTexture(RootProperty);
    if (lTexture && std::strcmp(lTexture->GetFileName(), lName.Buffer()) != 0)
        lTexture->SetFileName(lName.Buffer());
    return true;
}

bool EkzVideo::SetRelativeFileName(const char* pName)
{
    if (!EkzMediaClip::SetRelativeFileName(pName))
        return true;
    // What the clip holds now, which is what the texture is to hold.
    const EkzString lName = GetRelativeFileName();
    EkzFileTexture* lTexture = FirstFileTexture(RootProperty);
    if (lTexture && std::strcmp(lTexture->GetRelativeFileName(), lName.Buffer()) != 0)
        lTexture->SetRelativeFileName(lName.Buffer());
    return true;
}
