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

#include "fuzzinputfile.h"
#include "fuzzsession.h"

#include <cstdint>

namespace
{
struct Context
{
    Context() : mFile("htr.htr")
    {
        FuzzSession& lSession = FuzzSession::Get(true);
        EkzManager* lManager = &lSession.Manager();
        mFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("htr");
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
    lSettings->mImportInfo.Reset(EkzIOInfo::eImport);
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
