// The version-5 "Media" block, a clip per distinct picture file of textures and camera
// backgrounds, and the "GoboManager" block, a gobo per distinct light projection.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5walk.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include <sys/stat.h>

namespace
{
// One clip per file name, with a media name no other clip has.
struct MediaList
{
    // Parallel to mNames: entry i of one belongs to entry i of the other. Both hold strings
    // allocated by NameFor and released by the destructor.
    EkzArray<EkzString*> mFiles;
    EkzArray<EkzString*> mNames;

    ~MediaList()
    {
        EkzWriterEkz5Walk::FreeNames(mFiles);
        EkzWriterEkz5Walk::FreeNames(mNames);
    }

    // The media name of the file: the one its clip has, else a new clip's, from the name
    // proposed; the proposal itself when either is empty.
    EkzString NameFor(const EkzString& pFile, const EkzString& pProposal)
    {
        if (pFile.IsEmpty() || pProposal.IsEmpty())
            return pProposal;
        // The file decides, not the proposal, so two textures using one picture share a clip and
        // the first one's name.
        const int lKnown = EkzWriterEkz5::FindString(pFile, mFiles);
        if (lKnown >= 0)
            return *mNames[lKnown];
        EkzString lName = pProposal;
        // The number is appended to the original proposal each time, so three different files that
        // all propose "wood" become "wood", "wood1" and "wood2".
        for (int lNumber = 1; EkzWriterEkz5::FindString(lName, mNames) >= 0; ++lNumber)
            lName = pProposal + EkzString(lNumber);
        // The two additions belong together, since a lookup in mFiles is used as an index into
        // mNames.
        mFiles.Add(EkzNew<EkzString>(pFile));
        mNames.Add(EkzNew<EkzString>(lName));
        return lName;
    }
};

// Two projections count as the same gobo when all fields but the name are equal.
struct Gobo
{
    EkzString mName;
    EkzString mPath;
    bool mGround;
    bool mVolumetric;
    bool mFrontFacing;
};

// Null and empty paths, missing files and directories all give false.
bool IsRegularFile(const char* pPath)
{
    struct stat lStat;
    return pPath && *pPath && stat(pPath, &lStat) == 0 && (lStat.st_mode & S_IFMT) == S_IFREG;
}
} // namespace

// Works in two passes: the first gives each file texture and camera a media name in mMediaNames,
// the second writes one clip per distinct file. The names must be settled first because several
// objects can share a clip. pMediaCount receives the number of clips, not of objects.
bool EkzWriterEkz5::WriteMedia(EkzScene& pScene, bool pEmbedded, int& pMediaCount)
{
    // Names from an earlier scene are keyed by object pointer and must not linger into this one.
    mMediaNames.clear();
    MediaList lMedia;
    const int lTextureCount = pScene.GetTextureCount();
    for (int i = 0; i < lTextureCount; ++i)
    {
        EkzTexture* lTexture = pScene.GetTexture(i);
        if (!lTexture || !lTexture->Is<EkzFileTexture>())
            continue;
        const EkzString lFile = EkzPathUtils::Clean(static_cast<EkzFileTexture*>(lTexture)->GetFileName());
        // The proposal drops the extension: "maps/wood.png" proposes "wood". An empty path adds no
        // clip.
        mMediaNames[lTexture] = lMedia.NameFor(lFile, EkzPathUtils::GetFileName(lFile.Buffer(), false));
    }
    // Camera backgrounds keep their extension in the media name.
    for (EkzCamera* lCamera : SourcesOfClass<EkzCamera>(pScene))
    {
        const EkzString lFile = EkzPathUtils::Clean(lCamera->GetBackgroundFileName());
        // Textures were named first, so a background that uses a texture's file takes over that
        // texture's media name; otherwise "sky.jpg" keeps its full name.
        mMediaNames[lCamera] = lMedia.NameFor(lFile, EkzPathUtils::GetFileName(lFile.Buffer(), true));
    }

    mFileObject->FieldWriteBegin("Media");
    mFileObject->FieldWriteBlockBegin();
    // The outer "Video" only groups the clips, each of which is again a "Video" field. It is
    // written even when there are none.
    mFileObject->FieldWriteBegin("Video");
    mFileObject->FieldWriteBlockBegin();
    for (int i = 0; i < lMedia.mNames.GetCount(); ++i)
    {
        mFileObject->FieldWriteBegin("Video");
        mFileObject->FieldWriteS(*lMedia.mNames[i]);
        mFileObject->FieldWriteBlockBegin();
        mFileObject->FieldWriteC("Type", "Clip");
        WriteMediaClip(*lMedia.mFiles[i], pEmbedded);
        mFileObject->FieldWriteBlockEnd();
        mFileObject->FieldWriteEnd();
    }
    mFileObject->FieldWriteBlockEnd();
    mFileObject->FieldWriteEnd();
    mFileObject->FieldWriteBlockEnd();
    mFileObject->FieldWriteEnd();
    pMediaCount = lMedia.mNames.GetCount();
    return true;
}

// Writes the body of one clip, either as a pair of paths or with the file's content. An empty
// lSource means paths only, and that covers each reason not to embed: not requested, an ASCII
// file, or no regular file at the path.
bool EkzWriterEkz5::WriteMediaClip(const EkzString& pFileName, bool pEmbedded)
{
    const EkzString lRelative = mFileObject->GetRelativeFilePath(pFileName.Buffer());
    // Only a regular file named absolutely or beside the file written is read; the working
    // folder of the process has no say.
    EkzString lSource;
    if (pEmbedded && mFileObject->IsBinary())
    {
        // A relative name is resolved against the folder of the file being written.
        lSource = EkzPathUtils::IsRelative(pFileName.Buffer())
                      ? EkzPathUtils::Bind(mFileObject->GetFolder(), pFileName.Buffer(), true)
                      : pFileName;
        if (!IsRegularFile(lSource.Buffer()))
            lSource = EkzString();
    }
    if (lSource.IsEmpty())
    {
        mFileObject->FieldWriteS("Filename", pFileName);
        mFileObject->FieldWriteS("RelativeFilename", lRelative);
        return true;
    }
    mFileObject->FieldWriteI("Version", 101);
    mFileObject->FieldWriteB("OriginalFormat", true);
    mFileObject->FieldWriteS("OriginalFilename", pFileName);
    mFileObject->FieldWriteS("Filename", pFileName);
    mFileObject->FieldWriteS("RelativeFilename", lRelative);
    mFileObject->FieldWriteBegin("Content");
    // The result is held until "Content" is closed, so the nesting stays balanced even when
    // embedding fails.
    const bool lResult = mFileObject->FieldWriteEmbeddedFile(lSource.Buffer(), lRelative.Buffer(), EkzClassId());
    mFileObject->FieldWriteEnd();
    return lResult;
}

// Describes a live input with fixed content: five integer fields, all zero, that depend on nothing
// in the scene.
void EkzWriterEkz5::WriteDefaultMedia()
{
    mFileObject->FieldWriteBegin("Video");
    mFileObject->FieldWriteC("Video input 1");
    mFileObject->FieldWriteBlockBegin();
    mFileObject->FieldWriteC("Type", "Live");
    const char* const lFields[] = {"Input", "Format", "Interleave", "Delay", "Online"};
    for (const char* lField : lFields)
        mFileObject->FieldWriteI(lField, 0);
    mFileObject->FieldWriteBlockEnd();
    mFileObject->FieldWriteEnd();
}

// The enclosing block is written even when the scene has no lights.
void EkzWriterEkz5::WriteGobo(EkzScene& pScene)
{
    mFileObject->FieldWriteBegin("GoboManager");
    mFileObject->FieldWriteBlockBegin();
    WriteGoboSection(pScene);
    mFileObject->FieldWriteBlockEnd();
    mFileObject->FieldWriteEnd();
}

void EkzWriterEkz5::WriteGoboSection(EkzScene& pScene)
{
    std::vector<Gobo> lGobos;
    std::vector<std::pair<EkzNode*, EkzString>> lPairs;
    // Counts lights rather than gobos, so the names can have gaps: if the second of three lights
    // has no node, the others propose "gobo-0" and "gobo-2".
    int lNumber = 0;
    for (EkzLight* lLight : SourcesOfClass<EkzLight>(pScene))
    {
        const EkzString lName = EkzString("gobo-") + EkzString(lNumber++);
        // The pair names the light by its node: a light no node uses has nothing to name.
        EkzNode* lNode = lLight->GetNode(0);
        if (!lNode)
            continue;
        const Gobo lGobo{lName, lLight->FileName.Get(), lLight->DrawGroundProjection.Get(),
                         lLight->DrawVolumetricLight.Get(), lLight->DrawFrontFacingVolumetricLight.Get()};
        EkzString lUsed = lName;
        bool lShared = false;
        // A light whose projection is already listed takes the earlier gobo's name. Two identical
        // lights thus give one "Gobo" block and two "LightGobo" fields, both naming "gobo-0".
        for (const Gobo& lOther : lGobos)
            if (lOther.mPath == lGobo.mPath && lOther.mGround == lGobo.mGround &&
                lOther.mVolumetric == lGobo.mVolumetric && lOther.mFrontFacing == lGobo.mFrontFacing)
            {
                lUsed = lOther.mName;
                lShared = true;
                break;
            }
        if (!lShared)
            lGobos.push_back(lGobo);
        lPairs.emplace_back(lNode, lUsed);
    }
    // Gobos go out in reverse order of discovery, while the light pairs below keep the order of
    // the lights.
    for (auto lGobo = lGobos.rbegin(); lGobo != lGobos.rend(); ++lGobo)
    {
        mFileObject->FieldWriteBegin("Gobo");
        mFileObject->FieldWriteBlockBegin();
        mFileObject->FieldWriteI("Version", 250);
        mFileObject->FieldWriteS("GoboName", lGobo->mName);
        mFileObject->FieldWriteS("GoboPath", lGobo->mPath);
        // Three unlabelled flags in a fixed order: ground, volumetric, front facing.
        mFileObject->FieldWriteBegin("DrawComponent");
        mFileObject->FieldWriteB(lGobo->mGround);
        mFileObject->FieldWriteB(lGobo->mVolumetric);
        mFileObject->FieldWriteB(lGobo->mFrontFacing);
        mFileObject->FieldWriteEnd();
        mFileObject->FieldWriteBlockEnd();
        mFileObject->FieldWriteEnd();
    }
    // Written after all gobos, so each name used here refers to a block already in the file.
    for (const auto& lPair : lPairs)
    {
        mFileObject->FieldWriteBegin("LightGobo");
        mFileObject->FieldWriteS(lPair.first->GetNameWithNameSpacePrefix());
        mFileObject->FieldWriteS(lPair.second);
        mFileObject->FieldWriteEnd();
    }
}
