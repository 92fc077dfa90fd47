// Fuzz target: the input imported as a ".bvh" file through the importer into a scene. The reader
// opens files by name, so the bytes go to a file of this process first. One manager and one
// settings tree serve every input (building the option tree costs more than most imports); each
// input gets a scene, an importer and notifications of its own, and the session takes back
// everything else it made before the next, so that an input behaves the same whatever ran before
// it.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "fuzzinputfile.h"
#include "fuzzsession.h"

#include <cstdint>

namespace
{
struct Context
{
    Context() : mFile("bvh.bvh")
    {
        FuzzSession& lSession = FuzzSession::Get(true);
        EkzManager* lManager = &lSession.Manager();
        mFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("bvh");
    }
    FuzzInputFile mFile;
    int mFormat = -1;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static Context sContext;
    if (!sContext.mFile.Write(pData, pSize))
        return 0;

    FuzzSession& lSession = FuzzSession::Get(true);
    EkzManager* lManager = &lSession.Manager();
    EkzIOSettings* lSettings = lSession.Settings();
    // The reader keeps the file's rate and frame count in the options: each input starts afresh.
    lSettings->mImportInfo.Reset(EkzIOInfo::eImport);
    lSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 0);
    // Messages are collected too: a damaged file must cost nothing more than its import.
    EkzUserNotification::Create(lManager, "", "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    if (lImporter->Initialize(sContext.mFile.Path().c_str(), sContext.mFormat, lSettings))
        lImporter->Import(lScene);
    lImporter->Destroy();
    lScene->Destroy();
    EkzUserNotification::Destroy(lManager);
    lSession.EndInput();
    return 0;
}
