// Fuzz target: the input imported as a ".dae" file through the importer into a scene. The reader
// opens documents by name, so the bytes go to a file of this process first. One manager and one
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
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
struct Context
{
    Context()
    {
        const char* lFolder = std::getenv("TMPDIR");
        mPath = std::string(lFolder && *lFolder ? lFolder : "/tmp") + "/ekz-fuzz-collada-" +
                std::to_string(getpid()) + ".dae";
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, "IOSRoot");
        mFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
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
    const bool lWritten = std::fwrite(pData, 1, pSize, lFile) == pSize;
    if (std::fclose(lFile) != 0 || !lWritten)
        return 0;

    EkzManager* lManager = sContext.mManager;
    // Messages are collected too: their texts are built from the document's own strings.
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
