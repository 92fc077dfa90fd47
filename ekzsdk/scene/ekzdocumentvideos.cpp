// Video clips for the media that older data names only by file.
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

namespace
{
const char* const kAbsoluteUrl = "DescAbsoluteURL";
const char* const kRelativeUrl = "DescRelativeURL";

// The members of a class, taken before any video is connected.
EkzArray<EkzObject*> MembersOf(const EkzDocument& pDocument, const EkzClassId& pClassId)
{
    EkzArray<EkzObject*> lMembers;
    pDocument.RootProperty.AppendSrcObjectsOfClass(pClassId, lMembers);
    return lMembers;
}

EkzString StringOf(const EkzObject& pObject, const char* pName)
{
    // An object without the property and one holding an empty text read the same: both give an
    // empty string.
    EkzString lValue;
    const EkzProperty lProperty = pObject.RootProperty.Find(pName);
    if (lProperty.IsValid())
        lProperty.Get(&lValue, eEkzString);
    return lValue;
}
} // namespace

void ConnectVideoToNodeUsing(EkzObject* pObject, const char* pFileName, const char* pRelativeFileName,
                             const char* pVideoName, const char* pFallbackName, EkzManager* pManager)
{
    // A null file name is refused but an empty one is accepted, which is why ConnectVideos passes
    // an empty string for a texture without a file.
    if (!pObject || !pFileName || !pManager)
        return;
    // An object that already has a clip is left alone, so running ConnectVideos again adds no
    // second one.
    if (pObject->RootProperty.HasSrcObjectOfClass(EkzVideo::ClassId))
        return;
    // The fallback is used when the video name is null or empty: a light passes an empty name, so
    // its clip is called after its file.
    const char* lName = pVideoName && *pVideoName ? pVideoName : (pFallbackName ? pFallbackName : "");
    EkzVideo* lVideo = EkzVideo::Create(pManager, lName);
    if (!lVideo)
        return;
    lVideo->SetFileName(pFileName);
    if (pRelativeFileName)
        lVideo->SetRelativeFileName(pRelativeFileName);
    pObject->RootProperty.ConnectSrcObject(lVideo);
}

void EkzDocument::ConnectVideos()
{
    EkzManager* lManager = GetEkzManager();
    if (!lManager)
        return;

    const EkzArray<EkzObject*> lTextures = MembersOf(*this, EkzFileTexture::ClassId);
    for (int i = 0; i < lTextures.GetCount(); ++i)
    {
        EkzFileTexture* lTexture = static_cast<EkzFileTexture*>(lTextures[i]);
        if (!lTexture || lTexture->IsAReferenceTo())
            continue;
        const char* lFile = lTexture->GetFileName();
        const char* lRelative = lTexture->GetRelativeFileName();
        const EkzString lMedia = lTexture->GetMediaName();
        // One of the three is enough. A texture with only a media name gets a clip of that name
        // with an empty file name.
        if ((lFile && *lFile) || (lRelative && *lRelative) || !lMedia.IsEmpty())
            ConnectVideoToNodeUsing(lTexture, lFile ? lFile : "", lRelative, lMedia.Buffer(), lTexture->GetName(),
                                    lManager);
    }

    const EkzArray<EkzObject*> lNodes = MembersOf(*this, EkzNode::ClassId);
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        EkzNode* lNode = static_cast<EkzNode*>(lNodes[i]);
        // Nodes and lights that refer to another object are skipped. The file is named by the
        // light, but the clip is connected to the node.
        EkzLight* lLight = lNode && !lNode->IsAReferenceTo() ? lNode->GetLight() : nullptr;
        if (!lLight || lLight->IsAReferenceTo())
            continue;
        const EkzString lFile = StringOf(*lLight, "FileName");
        if (lFile.IsEmpty())
            continue;
        const EkzString lBase = EkzPathUtils::GetFileName(lFile.Buffer(), true);
        ConnectVideoToNodeUsing(lNode, lFile.Buffer(), nullptr, "", lBase.Buffer(), lManager);
    }

    const EkzArray<EkzObject*> lTables = MembersOf(*this, EkzBindingTable::ClassId);
    for (int i = 0; i < lTables.GetCount(); ++i)
    {
        EkzObject* lTable = lTables[i];
        if (!lTable)
            continue;
        const EkzString lAbsolute = StringOf(*lTable, kAbsoluteUrl);
        const EkzString lRelative = StringOf(*lTable, kRelativeUrl);
        EkzProperty lAbsoluteProperty = lTable->RootProperty.Find(kAbsoluteUrl);
        // The clip hangs on the absolute URL property, so that property must exist even when only
        // the relative URL is filled in. A clip already connected there means the table was
        // handled before.
        if ((lAbsolute.IsEmpty() && lRelative.IsEmpty()) || !lAbsoluteProperty.IsValid() ||
            lAbsoluteProperty.HasSrcObjectOfClass(EkzVideo::ClassId))
            continue;
        EkzVideo* lVideo = EkzVideo::Create(lManager, lTable->GetNameWithoutNameSpacePrefix().Buffer());
        if (!lVideo)
            continue;
        lVideo->SetFileName(lAbsolute.Buffer());
        lVideo->SetRelativeFileName(lRelative.Buffer());
        lAbsoluteProperty.ConnectSrcObject(lVideo);
        // The table's clip is a source of both the property and the document;
        // ConnectVideoToNodeUsing connects only to the object it was given.
        RootProperty.ConnectSrcObject(lVideo);
    }
}
