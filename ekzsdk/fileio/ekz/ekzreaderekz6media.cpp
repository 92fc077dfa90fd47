// The version-6 reader's media pass: once the objects are read, texture file names are cleaned
// and made relative to the file, and the media names cameras and lights carry become the file
// names of the textures that name the same media.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include <string>
#include <unordered_map>

bool EkzReaderEkz6::ReadMedia(EkzDocument& pDocument)
{
    EkzIO* lFile = mContext->mFile;
    EkzArray<EkzObject*> lTextures;
    pDocument.RootProperty.AppendSrcObjectsOfClass(EkzFileTexture::ClassId, lTextures);
    std::vector<EkzString> lFileNames;
    lFileNames.reserve(static_cast<size_t>(lTextures.GetCount()));
    // The first texture of a media name gives its file name; looked up by hash, since a file may
    // hold many textures and many cameras and lights.
    std::unordered_map<std::string, size_t> lByMedia;
    for (int i = 0; i < lTextures.GetCount(); ++i)
    {
        EkzFileTexture& lTexture = static_cast<EkzFileTexture&>(*lTextures[i]);
        const EkzString lClean = EkzPathUtils::Clean(lTexture.GetFileName());
        lTexture.SetFileName(lClean.Buffer());
        // A texture without a file name gets no relative name made from the current folder.
        if (lFile && *lTexture.GetRelativeFileName() == '\0' && !lClean.IsEmpty())
            lTexture.SetRelativeFileName(lFile->GetRelativeFilePath(lClean.Buffer()));
        lByMedia.emplace(lTexture.GetMediaName().Buffer(), lFileNames.size());
        lFileNames.push_back(lClean);
    }
    EkzScene* lScene = pDocument.Is<EkzScene>() ? static_cast<EkzScene*>(&pDocument) : nullptr;
    if (!lScene || lFileNames.empty())
        return true;
    auto lFileOf = [&](const char* pMediaName) -> const EkzString*
    {
        if (!pMediaName || !*pMediaName)
            return nullptr;
        const auto lFound = lByMedia.find(pMediaName);
        return lFound != lByMedia.end() ? &lFileNames[lFound->second] : nullptr;
    };
    EkzArray<EkzObject*> lCameras;
    lScene->RootProperty.AppendSrcObjectsOfClass(EkzCamera::ClassId, lCameras);
    for (int i = 0; i < lCameras.GetCount(); ++i)
    {
        EkzCamera& lCamera = static_cast<EkzCamera&>(*lCameras[i]);
        if (const EkzString* lName = lFileOf(lCamera.GetBackgroundMediaName()))
            lCamera.SetBackgroundFileName(lName->Buffer());
        if (const EkzString* lName = lFileOf(lCamera.GetForegroundMediaName()))
            lCamera.SetForegroundFileName(lName->Buffer());
    }
    EkzArray<EkzObject*> lLights;
    lScene->RootProperty.AppendSrcObjectsOfClass(EkzLight::ClassId, lLights);
    for (int i = 0; i < lLights.GetCount(); ++i)
    {
        EkzLight& lLight = static_cast<EkzLight&>(*lLights[i]);
        const EkzString lMedia = lLight.FileName.Get();
        if (const EkzString* lName = lFileOf(lMedia.Buffer()))
            lLight.FileName.Set(*lName);
    }
    return true;
}
