// Fuzz target: the input imported as a ".dae" file through the importer into a scene. The reader
// opens documents by name, so the bytes go to a file of this process first.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
const std::string& InputPath()
{
    static const std::string sPath = []
    {
        const char* lFolder = std::getenv("TMPDIR");
        return std::string(lFolder && *lFolder ? lFolder : "/tmp") + "/ekz-fuzz-collada-" + std::to_string(getpid()) +
               ".dae";
    }();
    return sPath;
}

void RemoveInput()
{
    std::remove(InputPath().c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static const bool sCleanUp = (std::atexit(RemoveInput), true);
    (void)sCleanUp;
    std::FILE* lFile = std::fopen(InputPath().c_str(), "wb");
    if (!lFile)
        return 0;
    const bool lWritten = std::fwrite(pData, 1, pSize, lFile) == pSize;
    if (std::fclose(lFile) != 0 || !lWritten)
        return 0;

    EkzManager* lManager = EkzManager::Create();
    // Messages are collected too: their texts are built from the document's own strings.
    EkzUserNotification::Create(lManager, "", "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    const int lFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    if (lImporter->Initialize(InputPath().c_str(), lFormat))
        lImporter->Import(lScene);
    lManager->Destroy();
    return 0;
}
