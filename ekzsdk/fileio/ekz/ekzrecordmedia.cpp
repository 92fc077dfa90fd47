// The video, audio, thumbnail and cache records of version-7 files, both directions, and the
// reader's media step.
#include "ekzsdk/fileio/ekz/internal/ekzrecordmedia.h"

#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordobject.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnotify.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include <cstring>
#include <string>

namespace
{
// Goes into each thumbnail record that Write produces. Read in this source never looks at it, so
// changing the number selects no other branch there.
const int kThumbnailVersion = 100;
constexpr char kUseMipMap[] = "UseMipMap";
constexpr char kFilename[] = "Filename";
constexpr char kRelativeFilename[] = "RelativeFilename";
constexpr char kClip[] = "Clip";
constexpr char kVideo[] = "Video";
constexpr char kAudio[] = "Audio";

// The folder of the file being read, empty for a read from memory or a stream.
EkzString ReadFolder(EkzIO& pFile)
{
    // A null or empty path counts as no folder, which turns off the search in BesideReadFile for
    // reads that have no place on disk.
    const char* lName = pFile.GetPath();
    if (!lName || !*lName)
        return EkzString();
    EkzString lFolder = EkzPathUtils::GetFolderName(EkzPathUtils::Resolve(lName).Buffer());
    // A folder that is still relative after resolving is given up, so callers get an absolute
    // folder or an empty string and can treat the empty one as "do not search".
    return EkzPathUtils::IsRelative(lFolder.Buffer()) ? EkzString() : lFolder;
}

// The clip's relative name as the record holds it: the one the clip was given, else its file
// name relative to the written file. The clip itself keeps its names.
EkzString RelativeName(EkzIO& pFile, const EkzMediaClip& pClip)
{
    const EkzString lOwn = pClip.GetRelativeFileName();
    if (!lOwn.IsEmpty())
        return lOwn;
    const EkzString lFileName = pClip.GetFileName();
    // With no file name either there is nothing to make relative. The writers then carry an empty
    // relative name.
    return lFileName.IsEmpty() ? EkzString() : EkzString(pFile.GetRelativeFilePath(lFileName.Buffer()));
}

// Whether the clip's file can be embedded, and under which name: the file name, else the
// relative name, each only as a regular file.
bool EmbeddableName(EkzIO& pFile, const EkzString& pFileName, const EkzString& pRelative, EkzString& pName)
{
    // With an embedded-file callback set, the file name is accepted without a look at the disk,
    // even when it is empty, and the relative name is not tried.
    if (pFile.GetHaveEmbeddedFileCallback() || EkzIsEmbeddableFile(pFileName.Buffer()))
    {
        pName = pFileName;
        return true;
    }
    if (EkzIsEmbeddableFile(pRelative.Buffer()))
    {
        pName = pRelative;
        return true;
    }
    return false;
}

// The "Content" field of a clip to embed; false, with the user told, when its file is not there.
bool WriteContent(EkzWriteContext& pContext, const EkzString& pFileName, const EkzString& pRelative,
                  const EkzClassId& pClassId)
{
    EkzIO& lFile = pContext.File();
    EkzString lName;
    if (!EmbeddableName(lFile, pFileName, pRelative, lName))
    {
        // The notice names the file name even where the relative name was tried too. The false
        // result travels up through lWritten and becomes the result of the video or audio Write
        // once its record is closed.
        EkzRecordNotify::MissingMedia(pContext.mManager, pFileName.Buffer());
        return false;
    }
    // A file from outside the written file's folder goes in too, but the user hears of it.
    const EkzString lFolder = EkzPathUtils::Clean(lFile.GetFolder());
    // Both sides of the comparison go through Clean, so the prefix test works on one spelling.
    const EkzString lResolved = EkzPathUtils::Clean(EkzPathUtils::Resolve(lName.Buffer()).Buffer());
    // The added slash makes the test match whole folder names: for folder /a/b, the path
    // /a/bc/x.png differs from "/a/b/" at the fifth character and counts as outside. The compared
    // length is the folder's plus one for that slash. A failed test leads only to the warning; the
    // file is embedded all the same.
    if (!lFile.GetHaveEmbeddedFileCallback() && !lFolder.IsEmpty() &&
        std::strncmp(lResolved.Buffer(), (lFolder + "/").Buffer(), lFolder.GetLen() + 1) != 0)
        EkzRecordNotify::Warning(pContext.mManager,
                                 EkzString("Embedded from outside the file's folder: ") + lName);
    lFile.FieldWriteBegin(EkzFields::kContent);
    lFile.FieldWriteEmbeddedFile(lName.Buffer(), pRelative.Buffer(), pClassId);
    lFile.FieldWriteEnd();
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Clip files, shared by the readers of every version

EkzString EkzMediaRecord::BesideReadFile(EkzIO& pFile, const EkzString& pRelative)
{
    // The name is joined to the read file's folder below, so an empty or absolute one has no
    // meaning here.
    if (pRelative.IsEmpty() || !EkzPathUtils::IsRelative(pRelative.Buffer()))
        return EkzString();
    const EkzString lFolder = ReadFolder(pFile);
    if (lFolder.IsEmpty())
        return EkzString();
    // The join must be cleaned before it is tested. Uncleaned, it starts with the folder by
    // construction, and the prefix test would prove nothing.
    const EkzString lCandidate = EkzPathUtils::Clean((lFolder + "/" + pRelative).Buffer());
    // The closing slash keeps a neighbour such as /p/scenes2 from passing as part of /p/scenes.
    const std::string lInside = std::string(EkzPathUtils::Clean(lFolder.Buffer()).Buffer()) + "/";
    if (std::strncmp(lCandidate.Buffer(), lInside.c_str(), lInside.size()) != 0)
        return EkzString();
    // A non-empty result therefore stands for a file that was there when asked. Callers take an
    // empty one as "not found" and leave their names alone.
    return EkzIsEmbeddableFile(lCandidate.Buffer()) ? lCandidate : EkzString();
}

// Pulls embedded content out of the open record. False covers both a record without a Content
// field and an extraction that failed, so the result alone does not tell them apart. The two names
// are handed on by reference, and the caller goes on with whatever they hold afterwards.
bool EkzMediaRecord::ExtractContent(EkzReadContext& pContext, EkzString& pFileName, EkzString& pRelative,
                                    const EkzClassId& pClassId)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBegin(EkzFields::kContent))
        return false;
    // Asked for only once a Content field has been opened, so a record without embedded data
    // requests no media folder.
    const EkzString lFolder = pContext.MediaDirectory(!lFile.GetHaveEmbeddedFileCallback());
    const bool lDone = lFile.FieldReadEmbeddedFile(pFileName, pRelative, lFolder.Buffer(), nullptr, pClassId);
    lFile.FieldReadEnd();
    return lDone;
}

// Settles a clip's names in three steps: embedded content if extraction is switched on, then the
// names set on the clip, then a search beside the read file. Both names arrive by value, so
// ExtractContent can change them without touching the caller's strings.
bool EkzMediaRecord::ReadClipFiles(EkzReadContext& pContext, EkzMediaClip& pClip, EkzString pFileName,
                                   EkzString pRelative, const EkzClassId& pClassId)
{
    EkzIO& lFile = pContext.File();
    const bool lExtract = pContext.mSwitches.mExtractEmbeddedData;
    // The result is dropped on purpose: with nothing extracted, the recorded names still have to
    // be set on the clip.
    if (lExtract)
        ExtractContent(pContext, pFileName, pRelative, pClassId);
    pClip.SetFileName(pFileName.Buffer());
    pClip.SetRelativeFileName(pRelative.Buffer());
    // The search replaces a name only when it leads to no existing file. With extraction off or a
    // callback set, the recorded name stays, even if nothing is there.
    if (lExtract && !lFile.GetHaveEmbeddedFileCallback() &&
        !EkzFileUtils::Exist(pClip.GetFileName().Buffer()))
    {
        // For a file read from /p/scenes and the relative name tex/a.png, this looks for
        // /p/scenes/tex/a.png.
        const EkzString lFound = BesideReadFile(lFile, pClip.GetRelativeFileName());
        if (!lFound.IsEmpty())
            pClip.SetFileName(lFound.Buffer());
    }
    // Tells whether the clip had a name before the search beside the file, not whether the file
    // exists. A name found by that search does not change the result.
    return !pFileName.IsEmpty();
}

// ---------------------------------------------------------------------------------------------
// Video

bool EkzVideoRecord::Read(EkzReadContext& pContext, EkzVideo& pVideo)
{
    // A clip of another video takes everything else from it.
    const EkzObject* lReferenced = pVideo.GetReferenceTo();
    // A reference to something other than a video does not count, and the record is then read in
    // full.
    if (lReferenced && lReferenced->Is<EkzVideo>())
        return true;
    EkzIO& lFile = pContext.File();
    pVideo.ImageTextureSetMipMap(lFile.FieldReadB(kUseMipMap, false));
    pVideo.SetOriginalFormat(true);
    // Must come before ReadClipFiles, which may put an extracted or found file in place of the
    // recorded name.
    pVideo.SetOriginalFilename(pVideo.GetFileName().Buffer());
    // The file name is taken from the clip, so it has to be set before Read is called. The
    // relative name comes from the record's own field and is empty when that is absent.
    EkzMediaRecord::ReadClipFiles(pContext, pVideo, pVideo.GetFileName(),
                                  EkzString(lFile.FieldReadC(kRelativeFilename, "")), EkzVideo::ClassId);
    // What the file names is the clip's business: the record stays whatever it found.
    return true;
}

bool EkzVideoRecord::Write(EkzWriteContext& pContext, EkzVideo& pVideo)
{
    // Once BeginRecord has succeeded, no path may return before the two closing calls at the end.
    // That is why a failed embed is kept in lWritten instead of returning at once.
    if (!pContext.BeginRecord(pVideo, EkzObjectRecord::TypeTag(pVideo, kVideo), pVideo.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    bool lWritten = true;
    if (pVideo.GetReferenceTo())
    {
        pContext.WriteObjectPropertiesAndFlags(pVideo);
    }
    else
    {
        const EkzString lFileName = pVideo.GetFileName();
        const EkzString lRelative = RelativeName(lFile, pVideo);
        lFile.FieldWriteC(EkzFields::kType, kClip);
        pContext.WriteObjectPropertiesAndFlags(pVideo);
        lFile.FieldWriteB(kUseMipMap, pVideo.ImageTextureGetMipMap());
        lFile.FieldWriteC(kFilename, lFileName.Buffer());
        lFile.FieldWriteC(kRelativeFilename, lRelative.Buffer());
        // Without a callback an image sequence is not embedded: its names are written, no Content
        // field follows, and the result stays true.
        const bool lEmbed = pContext.GetOption("EMBEDDED", false) &&
                            !(pVideo.GetImageSequence() && !lFile.GetHaveEmbeddedFileCallback());
        if (lEmbed)
            lWritten = WriteContent(pContext, lFileName, lRelative, EkzVideo::ClassId);
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return lWritten;
}

// ---------------------------------------------------------------------------------------------
// Audio

bool EkzAudioRecord::Read(EkzReadContext& pContext, EkzAudio& pAudio)
{
    const EkzObject* lReferenced = pAudio.GetReferenceTo();
    if (lReferenced && lReferenced->Is<EkzAudio>())
        return true;
    pAudio.SetOriginalFormat(true);
    pAudio.SetOriginalFilename(pAudio.GetFileName().Buffer());
    // Unlike video, both names come from the clip itself, and Write adds no separate name fields
    // for them.
    EkzMediaRecord::ReadClipFiles(pContext, pAudio, pAudio.GetFileName(), pAudio.GetRelativeFileName(),
                                  EkzAudio::ClassId);
    return true;
}

bool EkzAudioRecord::Write(EkzWriteContext& pContext, EkzAudio& pAudio)
{
    if (!pContext.BeginRecord(pAudio, EkzObjectRecord::TypeTag(pAudio, kAudio), pAudio.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    const bool lEmbed = pContext.GetOption("EMBEDDED", false);
    const EkzString lFileName = pAudio.GetFileName();
    const EkzString lRelative = RelativeName(lFile, pAudio);
    pContext.WriteObjectPropertiesAndFlags(pAudio);
    bool lWritten = true;
    // With embedding off the result stays true even if the audio file is gone, since the disk is
    // looked at only inside WriteContent.
    if (lEmbed)
        lWritten = WriteContent(pContext, lFileName, lRelative, EkzAudio::ClassId);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return lWritten;
}

// ---------------------------------------------------------------------------------------------
// Thumbnail

bool EkzThumbnailRecord::Read(EkzReadContext& pContext, EkzThumbnail& pThumbnail)
{
    EkzIO& lFile = pContext.File();
    // Presence is tested first so that a missing field leaves the thumbnail's present value in
    // place; a plain read would overwrite it with the default 0.
    if (lFile.FieldGetInstanceCount(EkzFields::kFormat) > 0)
        pThumbnail.SetDataFormat(
            static_cast<EkzThumbnail::EDataFormat>(lFile.FieldReadI(EkzFields::kFormat, 0)));
    if (lFile.FieldGetInstanceCount(EkzFields::kSize) > 0)
        pThumbnail.SetSize(static_cast<EkzThumbnail::EImageSize>(lFile.FieldReadI(EkzFields::kSize, 0)));
    // Asked for after format and size are in place, since the image is checked against this count.
    const EkzLongLong lBytes = pThumbnail.GetSizeInBytes();
    // FieldReadBegin stands last so that the field is opened only when its data will be read. The
    // early return then has nothing to close.
    if (pThumbnail.GetSize() == EkzThumbnail::eNotSet || lBytes <= 0 ||
        !lFile.FieldReadBegin(EkzFields::kImageData))
        return true;
    bool lTaken = false;
    if (pContext.mVersion6)
    {
        // Version-6 images hold one int value per byte.
        lTaken = EkzThumbnailRecord::ReadVersion6ImageBytes(lFile, pThumbnail);
    }
    else
    {
        int lCount = 0;
        const unsigned char* lImage = lFile.FieldReadArrayBytes(lCount);
        // SetThumbnailImage gets a pointer without a length, so the counts must agree exactly.
        // With 16384 bytes expected and 16000 in the file, the image is left out.
        lTaken = lImage && lCount == lBytes;
        if (lTaken)
            pThumbnail.SetThumbnailImage(lImage);
    }
    // A bad image costs only the image: the thumbnail keeps its format and size, and the record
    // still counts as read.
    if (!lTaken)
        EkzRecordNotify::Warning(pContext.mManager,
                                 EkzString("Thumbnail '") + pThumbnail.GetName() +
                                     "': its image data does not match its size and is left out.");
    lFile.FieldReadEnd();
    return true;
}

bool EkzThumbnailRecord::Write(EkzWriteContext& pContext, EkzThumbnail& pThumbnail)
{
    // Refused before BeginRecord, so no record is left open.
    if (pThumbnail.GetSize() == EkzThumbnail::eNotSet)
        return false;
    if (!pContext.BeginRecord(pThumbnail, EkzObjectRecord::TypeTag(pThumbnail, EkzFields::kThumbnail),
                              pThumbnail.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    const EkzLongLong lBytes = pThumbnail.GetSizeInBytes();
    const EkzObject* lReferenced = pThumbnail.GetReferenceTo();
    const EkzThumbnail* lOther = lReferenced && lReferenced->Is<EkzThumbnail>()
                                     ? static_cast<const EkzThumbnail*>(lReferenced)
                                     : nullptr;
    // The pixels are compared only when both images exist and the count is positive, which keeps
    // memcmp from a null pointer or a negative length. With no bytes to compare, matching format,
    // size and count are enough.
    const bool lSame =
        lOther && lOther->GetDataFormat() == pThumbnail.GetDataFormat() &&
        lOther->GetSize() == pThumbnail.GetSize() && lOther->GetSizeInBytes() == lBytes &&
        (lBytes <= 0 || (lOther->GetThumbnailImage() && pThumbnail.GetThumbnailImage() &&
                         std::memcmp(lOther->GetThumbnailImage(), pThumbnail.GetThumbnailImage(),
                                     static_cast<size_t>(lBytes)) == 0));
    lFile.FieldWriteI(EkzFields::kVersion, kThumbnailVersion);
    // A thumbnail equal to the one it references writes no format, size or image. Read then finds
    // none of these fields and leaves the thumbnail as it is.
    if (!lSame)
    {
        lFile.FieldWriteI(EkzFields::kFormat, static_cast<int>(pThumbnail.GetDataFormat()));
        lFile.FieldWriteI(EkzFields::kSize, static_cast<int>(pThumbnail.GetSize()));
        lFile.FieldWriteI(EkzFields::kImageEncoding, 0);
        // Without pixels the format and size still go out, and Read stops at the absent ImageData
        // field without a warning.
        if (lBytes > 0 && pThumbnail.GetThumbnailImage())
        {
            lFile.FieldWriteBegin(EkzFields::kImageData);
            // The form chosen here has to match the one Read expects: a byte array normally,
            // single ints under mVersion6.
            if (lFile.Ekz7Support())
                lFile.FieldWriteArrayBytes(static_cast<int>(lBytes), pThumbnail.GetThumbnailImage());
            else
            {
                // Files without arrays hold one int per byte.
                for (EkzLongLong i = 0; i < lBytes; ++i)
                    lFile.FieldWriteI(static_cast<int>(pThumbnail.GetThumbnailImage()[i]));
            }
            lFile.FieldWriteEnd();
        }
    }
    pContext.WriteObjectPropertiesAndFlags(pThumbnail);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Cache

bool EkzCacheRecord::Read(EkzReadContext& pContext, EkzCache& pCache)
{
    EkzString lRelative;
    EkzString lAbsolute;
    pCache.GetCacheFileName(lRelative, lAbsolute);
    // A cache whose recorded file exists is left untouched; the search below is only for files
    // that have moved.
    if (EkzFileUtils::Exist(lAbsolute.Buffer()))
        return true;
    const EkzString lFound = EkzMediaRecord::BesideReadFile(pContext.File(), lRelative);
    // Only the absolute name changes, and the relative one is handed back as it was. When nothing
    // is found, the cache keeps both recorded names and the read still succeeds.
    if (!lFound.IsEmpty())
        pCache.SetCacheFileName(lRelative.Buffer(), lFound.Buffer());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Media step

bool EkzMediaRecord::ReadMedia(EkzReadContext& pContext, EkzDocument* pDocument)
{
    // Media keep the names their records gave them: this reader renames none, so no texture,
    // camera or light gobo has a name to look up, and the scene is not walked for them.
    (void)pContext;
    (void)pDocument;
    return true;
}

// Gives code outside this source the embedding that the video and audio writers use. The record
// must already be open, and false means the file was missing and the user was told.
bool EkzMediaRecord::WriteClipContent(EkzWriteContext& pContext, const EkzString& pFileName,
                                      const EkzString& pRelative, const EkzClassId& pClassId)
{
    return WriteContent(pContext, pFileName, pRelative, pClassId);
}
