// Fuzz target: the input imported as a ".bvh" file through the importer into a scene. The reader
// opens files by name, so the bytes go to a file of this process first. One manager and one
// settings tree serve every input (building the option tree costs more than most imports); each
// input gets a scene, an importer and notifications of its own, all gone before the next, so that
// an input behaves the same whatever ran before it.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/utils/ekzusernotification.h"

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
        mPath = (std::filesystem::temp_directory_path(lError) / ("ekz-fuzz-bvh-" + std::to_string(getpid()) + ".bvh"))
                    .string();
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, "IOSRoot");
        mFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("bvh");
    }
    ~Context()
    {
        mManager->Destroy();
        std::remove(mPath.c_str());
    }
    std::string mPath;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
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

    EkzManager* lManager = sContext.mManager;
    // The reader keeps the file's rate and frame count in the options: each input starts afresh.
    sContext.mSettings->mImportInfo.Reset(EkzIOInfo::eImport);
    sContext.mSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 0);
    // Messages are collected too: a damaged file must cost nothing more than its import.
    EkzUserNotification::Create(lManager, "", "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    if (lImporter->Initialize(sContext.mPath.c_str(), sContext.mFormat, sContext.mSettings))
        lImporter->Import(lScene);
    lImporter->Destroy();
    lScene->Destroy();
    EkzUserNotification::Destroy(lManager);
    return 0;
}
