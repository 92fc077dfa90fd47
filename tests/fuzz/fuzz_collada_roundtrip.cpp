// Fuzz target: the input imported as a ".dae" file, the scene exported as ".dae" again and that
// file imported once more. The first import may fail; the export of what it made and the second
// import must not. The seeds are those of the COLLADA reader's target.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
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
        const std::string lStem = std::string(lFolder && *lFolder ? lFolder : "/tmp") + "/ekz-fuzz-collada-roundtrip-" +
                                  std::to_string(getpid());
        mInput = lStem + "-in.dae";
        mOutput = lStem + "-out.dae";
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, "IOSRoot");
        mReader = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
        mWriter = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("dae");
    }
    ~Context()
    {
        mManager->Destroy();
        std::remove(mInput.c_str());
        std::remove(mOutput.c_str());
    }
    std::string mInput;
    std::string mOutput;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    int mReader = -1;
    int mWriter = -1;
};

bool Import(Context& pContext, const std::string& pPath, EkzScene* pScene)
{
    EkzImporter* lImporter = EkzImporter::Create(pContext.mManager, "importer");
    const bool lDone = lImporter->Initialize(pPath.c_str(), pContext.mReader, pContext.mSettings) &&
                       lImporter->Import(pScene);
    lImporter->Destroy();
    return lDone;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static Context sContext;
    std::FILE* lFile = std::fopen(sContext.mInput.c_str(), "wb");
    if (!lFile)
        return 0;
    const bool lWritten = std::fwrite(pData, 1, pSize, lFile) == pSize;
    if (std::fclose(lFile) != 0 || !lWritten)
        return 0;

    EkzManager* lManager = sContext.mManager;
    EkzUserNotification::Create(lManager, "", "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    if (Import(sContext, sContext.mInput, lScene))
    {
        EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
        const bool lExported = lExporter->Initialize(sContext.mOutput.c_str(), sContext.mWriter, sContext.mSettings) &&
                               lExporter->Export(lScene);
        lExporter->Destroy();
        // What was read can be written: meshes with points outside them were refused on reading.
        if (!lExported)
            std::abort();
        EkzScene* lAgain = EkzScene::Create(lManager, "again");
        if (!Import(sContext, sContext.mOutput, lAgain))
            std::abort();
        lAgain->Destroy();
    }
    lScene->Destroy();
    EkzUserNotification::Destroy(lManager);
    return 0;
}
