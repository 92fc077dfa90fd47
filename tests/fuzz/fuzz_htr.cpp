// Fuzz target: the input imported as an ".htr" file through the importer into a scene. The reader
// opens files by name, so the bytes go to a file of this process first. One manager and one
// settings tree serve every input; each input gets a scene, an importer and notifications of its
// own, and the session takes back everything else it made before the next, so that an input
// behaves the same whatever ran before it.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "fuzzsession.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
struct Context
{
    Context()
    {
        std::error_code lError;
        mPath = (std::filesystem::temp_directory_path(lError) / ("ekz-fuzz-htr-" + std::to_string(getpid()) + ".htr"))
                    .string();
        FuzzSession& lSession = FuzzSession::Get(true);
        EkzManager* lManager = &lSession.Manager();
        mFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("htr");
    }
    ~Context()
    {
        std::remove(mPath.c_str());
    }
    std::string mPath;
    int mFormat = -1;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static Context sContext;
    std::FILE* lFile = std::fopen(sContext.mPath.c_str(), "wb");
    if (!lFile)
        return 0;
    // An empty input may come without bytes at all.
    const bool lWritten = pSize == 0 || std::fwrite(pData, 1, pSize, lFile) == pSize;
    if (std::fclose(lFile) != 0 || !lWritten)
        return 0;

    FuzzSession& lSession = FuzzSession::Get(true);
    EkzManager* lManager = &lSession.Manager();
    EkzIOSettings* lSettings = lSession.Settings();
    lSettings->mImportInfo.Reset(EkzIOInfo::eImport);
    EkzUserNotification::Create(lManager, "", "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    if (lImporter->Initialize(sContext.mPath.c_str(), sContext.mFormat, lSettings))
        lImporter->Import(lScene);
    lImporter->Destroy();
    lScene->Destroy();
    EkzUserNotification::Destroy(lManager);
    lSession.EndInput();
    return 0;
}
