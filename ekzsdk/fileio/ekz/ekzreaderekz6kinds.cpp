// The version-6 reader's readers of each object kind that has no file of its own: each reads its
// block's properties and then its own fields through the record shared with version 7.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekz6typereadreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"

#include "ekzsdk/fileio/ekz/internal/ekzrecordbindingtable.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmedia.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"

namespace
{
const char* const kCameraSwitcherName = "Camera Switcher";
} // namespace

EkzString EkzReaderEkz6::ModelSubType(const EkzString& pName, const EkzString& pSubType)
{
    if (!pSubType.IsEmpty())
        return pSubType;
    return pName == kCameraSwitcherName ? EkzString("CameraSwitcher") : EkzString("Mesh");
}

bool EkzReaderEkz6::ReadKind(EkzObject& pObject)
{
    ReadPropertiesAndFlags(pObject, mContext->File(), true);
    return true;
}

bool EkzReaderEkz6::ReadFileTexture(EkzObject& pTexture)
{
    // Fields are found by name, so the record of version 7 reads the same block.
    ReadKind(pTexture);
    return EkzFileTextureRecord::Read(*mContext, static_cast<EkzFileTexture&>(pTexture));
}

bool EkzReaderEkz6::ReadThumbnail(EkzObject& pThumbnail)
{
    // The properties first: a custom size is the block's own, and image data of another byte
    // count than the size's is left out.
    const bool lRead = ReadPropertiesAndFlags(pThumbnail, mContext->File(), true);
    EkzThumbnail& lThumbnail = static_cast<EkzThumbnail&>(pThumbnail);
    EkzThumbnailRecord::Read(*mContext, lThumbnail);
    return lRead && lThumbnail.GetSize() != EkzThumbnail::eNotSet;
}

bool EkzReaderEkz6::ReadVideo(EkzObject& pVideo)
{
    EkzIO& lFile = mContext->File();
    const bool lRead = ReadPropertiesAndFlags(pVideo, lFile, true);
    // A clip of another video takes the rest from it.
    const EkzObject* lReferenced = pVideo.GetReferenceTo();
    if (lReferenced && lReferenced->Is<EkzVideo>())
        return lRead;
    EkzVideo& lVideo = static_cast<EkzVideo&>(pVideo);
    lVideo.ImageTextureSetMipMap(lFile.FieldReadB("UseMipMap", false));
    if (lFile.FieldReadI(EkzFields::kVersion, 0) > 100)
    {
        lVideo.SetOriginalFormat(lFile.FieldReadB("OriginalFormat", false));
        lVideo.SetOriginalFilename(lFile.FieldReadC("OriginalFilename", ""));
    }
    // The clip's path property names the file; the "Filename" field is the writer's copy.
    return EkzMediaRecord::ReadClipFiles(*mContext, lVideo, lVideo.GetFileName(),
                                         EkzString(lFile.FieldReadC("RelativeFilename", "")),
                                         EkzVideo::ClassId);
}

bool EkzReaderEkz6::ReadSkin(EkzObject& pSkin)
{
    // Fields are found by name: the property block may stand before or after them.
    EkzSkinRecord::Read(*mContext, static_cast<EkzSkin&>(pSkin));
    return ReadKind(pSkin);
}

bool EkzReaderEkz6::ReadCluster(EkzObject& pCluster)
{
    EkzClusterRecord::Read(*mContext, static_cast<EkzCluster&>(pCluster));
    return ReadKind(pCluster);
}

bool EkzReaderEkz6::ReadVertexCacheDeformer(EkzObject& pDeformer)
{
    // Everything the deformer holds is in its properties; its cache comes by connection.
    mContext->File().FieldReadI(EkzFields::kVersion, 100);
    return ReadKind(pDeformer);
}

bool EkzReaderEkz6::ReadCache(EkzObject& pCache)
{
    ReadKind(pCache);
    return EkzCacheRecord::Read(*mContext, static_cast<EkzCache&>(pCache));
}

bool EkzReaderEkz6::ReadImplementation(EkzObject& pImplementation)
{
    // All of an implementation is in its properties.
    return ReadPropertiesAndFlags(pImplementation, mContext->File(), true);
}

bool EkzReaderEkz6::ReadBindingTable(EkzObject& pTable)
{
    const bool lRead = ReadPropertiesAndFlags(pTable, mContext->File(), true);
    EkzBindingTable& lTable = static_cast<EkzBindingTable&>(pTable);
    EkzBindingTableRecord::Read(*mContext, lTable);
    if (mContext->mSwitches.mExtractEmbeddedData)
        ReadBindingTableFiles(lTable);
    return lRead;
}

bool EkzReaderEkz6::ReadBindingOperator(EkzObject& pOperator)
{
    const bool lRead = ReadPropertiesAndFlags(pOperator, mContext->File(), true);
    EkzBindingOperatorRecord::Read(*mContext, static_cast<EkzBindingOperator&>(pOperator));
    return lRead;
}

bool EkzReaderEkz6::ReadCollection(EkzObject& pCollection)
{
    mContext->File().FieldReadI(EkzFields::kVersion, 100);
    return ReadKind(pCollection);
}

bool EkzReaderEkz6::ReadDocument(EkzObject& pDocument)
{
    mContext->File().FieldReadI(EkzFields::kVersion, 100);
    return ReadKind(pDocument);
}

bool EkzReaderEkz6::ReadLayeredTexture(EkzObject& pTexture)
{
    // Blend modes out of range read as normal; the alphas come from the layer textures once the
    // connections are made.
    ReadKind(pTexture);
    EkzLayeredTextureRecord::Read(*mContext, static_cast<EkzLayeredTexture&>(pTexture));
    return true;
}

void EkzReaderEkz6::ReadBindingTableFiles(EkzBindingTable& pTable)
{
    EkzIO& lFile = mContext->File();
    EkzString lAbsolute;
    EkzString lRelative;
    bool lFirst = true;
    const int lCount = lFile.FieldGetInstanceCount("File");
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin("File", i))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            EkzString lName(lFile.FieldReadC("Filename", ""));
            EkzString lRelativeName(lFile.FieldReadC("RelativeFilename", ""));
            // Extracted by the field layer only: a base name in the media folder, or the callback.
            if (EkzMediaRecord::ExtractContent(*mContext, lName, lRelativeName, EkzBindingTable::ClassId))
            {
                if (!lFirst)
                {
                    lAbsolute += "|";
                    lRelative += "|";
                }
                lAbsolute += lName;
                lRelative += lRelativeName;
                lFirst = false;
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    if (lFirst)
        return;
    pTable.DescAbsoluteURL.Set(lAbsolute);
    pTable.DescRelativeURL.Set(lRelative);
}
