// The version-6 video records: the clip's names as the written file sees them and, when a binary
// file embeds media, the clip's file itself.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmedia.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6values.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"

namespace
{
// The record version of an embedding video, with its original name; the plain one has none.
const int kEmbeddingVideoVersion = 101;
const char* const kClip = "Clip";
const char* const kVideo = "Video";

EkzString Text(const char* pText)
{
    return EkzString(pText ? pText : "");
}
} // namespace

bool EkzWriterEkz6_Impl::FeedsSkippedDescription(const EkzVideo& pVideo) const
{
    // The clip the video repair makes for a description sits on the table's "DescAbsoluteURL".
    const int lCount = pVideo.RootProperty.GetDstPropertyCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzProperty lDestination = pVideo.RootProperty.GetDstProperty(i);
        EkzObject* lOwner = lDestination.GetEkzObject();
        if (!lOwner || !lOwner->Is<EkzBindingTable>())
            continue;
        const EkzBindingTable& lTable = static_cast<const EkzBindingTable&>(*lOwner);
        if ((lDestination == lTable.DescAbsoluteURL || lDestination == lTable.DescRelativeURL) &&
            IsTableDescriptionSkipped(lTable))
            return true;
    }
    return false;
}

void EkzWriterEkz6_Impl::WriteVideos(EkzDocument& pDocument)
{
    EkzIO& lFile = mContext.File();
    const bool lEmbed = mContext.GetOption("EMBEDDED", false) && lFile.IsBinary();
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzVideo::ClassId, true))
    {
        EkzVideo& lVideo = static_cast<EkzVideo&>(*lObject);
        if (!mContext.BeginRecord(lVideo, kVideo, lVideo.GetTypeName()))
            continue;
        EkzString lFileName = lVideo.GetFileName();
        if (lFileName.IsEmpty())
        {
            const EkzString lRelative = lVideo.GetRelativeFileName();
            if (!lRelative.IsEmpty())
                lFileName = Text(lFile.GetFullFilePath(lRelative.Buffer()));
        }
        // A description the options keep out stays out through its clip as well.
        WriteVideo(lVideo, lFileName, lEmbed && !FeedsSkippedDescription(lVideo));
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
}

bool EkzWriterEkz6_Impl::WriteVideo(EkzVideo& pVideo, const EkzString& pFileName, bool pEmbed)
{
    // A clip of another document's video is told by its differences, which are its properties.
    if (pVideo.GetReferenceTo())
        return mContext.WriteObjectPropertiesAndFlags(pVideo);
    EkzIO& lFile = mContext.File();
    lFile.FieldWriteC(EkzFields::kType, kClip);
    const EkzString lRelative = pFileName.IsEmpty() ? EkzString() : Text(lFile.GetRelativeFilePath(pFileName.Buffer()));
    {
        // The names are the record's: the clip and the textures it feeds keep their own.
        Ekz6RecordText lPath(pVideo.RootProperty.Find("Path"), pFileName);
        Ekz6RecordText lRelPath(pVideo.RootProperty.Find("RelPath"), lRelative);
        mContext.WriteObjectPropertiesAndFlags(pVideo);
    }
    lFile.FieldWriteB("UseMipMap", pVideo.ImageTextureGetMipMap());
    if (pEmbed)
    {
        lFile.FieldWriteI(EkzFields::kVersion, kEmbeddingVideoVersion);
        lFile.FieldWriteB("OriginalFormat", true);
        lFile.FieldWriteC("OriginalFilename", pFileName.Buffer());
    }
    lFile.FieldWriteC("Filename", pFileName.Buffer());
    lFile.FieldWriteC(EkzFields::kRelativeFilename, lRelative.Buffer());
    if (!pEmbed)
        return true;
    return EkzMediaRecord::WriteClipContent(mContext, pFileName, lRelative, EkzVideo::ClassId);
}
