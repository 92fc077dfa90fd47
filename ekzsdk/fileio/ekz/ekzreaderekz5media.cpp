// The version-5 reader's media: the old layout's "Media" section of clips, whose files textures,
// camera backgrounds and light gobos find by media name, and the later layout's "Video" objects.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmedia.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Gathers the clips of the old layout's media section into a table from media name to file name,
// then gives those file names to the textures, camera backgrounds and light gobos that refer to a
// clip by name. ForEachMediaClip opens each clip's block and calls back while it is open;
// ReadMediaClip then reads the fields of that block and settles the file, by extraction or through
// FindFile. ReadMedia changes objects already in the scene, so it has to run after they are read.
// Videos of the later layout bypass the table and are read field by field in ReadVideo.
const char* const kExtractOption = "Import|AdvOptGrp|FileFormat|Ekz|ExtractEmbeddedData";
const char* const kVideo = "Video";

// The media names of the clips and, at the same positions, their file names.
struct MediaList
{
    std::vector<EkzString> mNames;
    std::vector<EkzString> mFiles;
    // The first position of each name.
    std::unordered_map<std::string, size_t> mFirst;

    // The first clip of a name wins: after "A" with x.avi, a second "A" with y.avi is dropped. The
    // emplace stands last in the test so that a clip without a file does not take the name from a
    // later clip that has one, and it runs before the pushes because it stores the size as the new
    // position.
    void Add(const EkzString& pName, const EkzString& pFile)
    {
        if (pName.IsEmpty() || pFile.IsEmpty() || !mFirst.emplace(pName.Buffer(), mNames.size()).second)
            return;
        mNames.push_back(pName);
        mFiles.push_back(EkzPathUtils::Clean(pFile.Buffer()));
    }
    // The cleaned file name of the media, null when no clip has that name.
    const EkzString* Find(const char* pName) const
    {
        if (!pName || !*pName)
            return nullptr;
        const auto lFound = mFirst.find(pName);
        // The pointer leads into mFiles, so it holds until the next Add.
        return lFound != mFirst.end() ? &mFiles[lFound->second] : nullptr;
    }
};
} // namespace

bool EkzReaderEkz5::ReadVideo(EkzVideo& pVideo)
{
    EkzIO& lFile = mContext->File();
    // The old layout keeps its clips in the media section, so the video is left as it is and this
    // counts as success.
    if (lFile.IsBeforeVersion6())
        return true;
    ReadProperties(pVideo);
    pVideo.ImageTextureSetMipMap(lFile.FieldReadB("UseMipMap", false));
    if (lFile.FieldReadI("Version", 0) > 100)
    {
        pVideo.SetOriginalFormat(lFile.FieldReadB("OriginalFormat", false));
        pVideo.SetOriginalFilename(lFile.FieldReadC("OriginalFilename", ""));
    }
    EkzString lFileName(lFile.FieldReadC("Filename", ""));
    // An empty stored name falls back on the one the video already has.
    if (lFileName.IsEmpty())
        lFileName = pVideo.GetFileName();
    EkzMediaRecord::ReadClipFiles(*mContext, pVideo, lFileName, EkzString(lFile.FieldReadC("RelativeFilename", "")),
                                  EkzVideo::ClassId);
    // Success means that the video ends up with a file name, whether or not content was extracted.
    return !pVideo.GetFileName().IsEmpty();
}

EkzString EkzReaderEkz5::ReadMediaClip()
{
    EkzIO& lFile = mContext->File();
    if (lFile.FieldReadI("Version", 100) > 100)
    {
        lFile.FieldReadB("OriginalFormat", true);
        lFile.FieldReadC("OriginalFilename", "");
    }
    EkzString lFileName(lFile.FieldReadC("Filename", ""));
    EkzString lRelative(lFile.FieldReadC("RelativeFilename", ""));
    // With extraction off the stored name is returned as it is, with no look at the disk.
    if (!mContext->GetBoolOption(kExtractOption, true))
        return lFileName;
    // The field layer alone writes the content, into the media folder or to the callback.
    if (EkzMediaRecord::ExtractContent(*mContext, lFileName, lRelative, EkzClassId()))
        return lFileName;
    return FindFile(lFileName, lRelative);
}

// Tries the stored name first, then the relative one, both made full paths. When neither is a
// file, a path still comes back so that the reference is not lost: the stored name's, or the
// relative one's if the stored name is empty. Two empty names give an empty string, which
// MediaList::Add drops.
EkzString EkzReaderEkz5::FindFile(const EkzString& pFileName, const EkzString& pRelative)
{
    EkzIO& lFile = mContext->File();
    const EkzString lA = pFileName.IsEmpty() ? EkzString() : EkzString(lFile.GetFullFilePath(pFileName.Buffer()));
    const EkzString lB = pRelative.IsEmpty() ? EkzString() : EkzString(lFile.GetFullFilePath(pRelative.Buffer()));
    // Only a regular file counts as found: a folder or a device is no clip.
    if (!lA.IsEmpty() && EkzIsEmbeddableFile(lA.Buffer()))
        return lA;
    if (!lB.IsEmpty() && EkzIsEmbeddableFile(lB.Buffer()))
        return lB;
    return pFileName.IsEmpty() ? lB : lA;
}

void EkzReaderEkz5::ForEachMediaClip(EkzIO& pFile, const std::function<void(const EkzString&, const char*)>& pClip)
{
    if (!pFile.FieldReadBegin("Media", 0))
        return;
    if (pFile.FieldReadBlockBegin())
    {
        if (pFile.FieldReadBegin(kVideo))
        {
            if (pFile.FieldReadBlockBegin())
            {
                // The clips are themselves "Video" fields inside an outer "Video" block, so they
                // are counted once that block is open.
                const int lCount = pFile.FieldGetInstanceCount(kVideo);
                for (int i = 0; i < lCount; ++i)
                {
                    if (!pFile.FieldReadBegin(kVideo, i))
                        continue;
                    // The name is a value of the field itself and is read before its block opens;
                    // a clip without one gets an empty name.
                    const EkzString lName =
                        pFile.FieldReadGetRemain() > 0 ? EkzObject::StripPrefix(pFile.FieldReadC()) : EkzString();
                    if (pFile.FieldReadBlockBegin())
                    {
                        const EkzString lType(pFile.FieldReadC("Type", ""));
                        // The callback may read more fields of the open clip block, and must close
                        // whatever it opens. The type pointer is good for the duration of the
                        // call.
                        pClip(lName, lType.Buffer());
                        pFile.FieldReadBlockEnd();
                    }
                    pFile.FieldReadEnd();
                }
                pFile.FieldReadBlockEnd();
            }
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}

bool EkzReaderEkz5::ReadMedia(EkzScene& pScene)
{
    EkzIO& lFile = mContext->File();
    MediaList lMedia;
    if (lFile.IsBeforeVersion6())
        ForEachMediaClip(lFile,
                         [&](const EkzString& pName, const char* pType)
                         {
                             if (std::strcmp(pType, "Clip") == 0)
                                 lMedia.Add(pName, ReadMediaClip());
                         });
    // This also covers the later layout, for which the list was not filled.
    if (lMedia.mNames.empty())
        return true;

    // Missing files are searched for when content was to be extracted to disk; with a callback it
    // need not be there.
    const bool lRepair = mContext->GetBoolOption(kExtractOption, true) && !lFile.GetHaveEmbeddedFileCallback();
    for (int i = 0; i < pScene.GetTextureCount(); ++i)
    {
        EkzTexture* lObject = pScene.GetTexture(i);
        if (!lObject || !lObject->Is<EkzFileTexture>())
            continue;
        EkzFileTexture& lTexture = static_cast<EkzFileTexture&>(*lObject);
        const EkzString* lName = lMedia.Find(lTexture.GetMediaName().Buffer());
        if (!lName)
            continue;
        lTexture.SetFileName(lName->Buffer());
        // A relative name read from the file is kept; one is derived only where it is empty.
        if (*lTexture.GetRelativeFileName() == '\0')
            lTexture.SetRelativeFileName(lFile.GetRelativeFilePath(lName->Buffer()));
        if (lRepair && !EkzIsEmbeddableFile(lTexture.GetFileName()) && *lTexture.GetRelativeFileName() != '\0')
        {
            // The relative name is resolved against the file being read, and replaces the file
            // name only if a regular file is there.
            const EkzString lBeside = EkzPathUtils::Clean(lFile.GetFullFilePath(lTexture.GetRelativeFileName()));
            if (EkzIsEmbeddableFile(lBeside.Buffer()))
                lTexture.SetFileName(lBeside.Buffer());
        }
    }
    for (EkzCamera* lCamera : SourcesOfClass<EkzCamera>(pScene))
        if (const EkzString* lName = lMedia.Find(lCamera->GetBackgroundMediaName()))
            lCamera->SetBackgroundFileName(lName->Buffer());
    for (EkzLight* lLight : SourcesOfClass<EkzLight>(pScene))
    {
        const EkzString lGobo = lLight->FileName.Get();
        // Until here the property holds a media name. A gobo that matches no clip keeps its value.
        if (const EkzString* lName = lMedia.Find(lGobo.Buffer()))
            lLight->FileName.Set(*lName);
    }
    return true;
}
