// Fuzz target: the input imported as a ".trc" file when its first byte is P (as a TRC header
// starts), as an ".aoa" file when it is some other printable character (a text file), else as a
// ".c3d" file, through the importer into a scene. The readers open files by
// name, so the bytes go to a file of this process first. One manager and one settings tree serve
// every input; each input gets a scene, an importer and notifications of its own, and the session
// takes back everything else it made before the next, so that an input behaves the same whatever
// ran before it.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "fuzzinputfile.h"
#include "fuzzsession.h"

#include <cstdint>
#include <string>

namespace
{
struct Context
{
    Context() : mFiles{FuzzInputFile("markers.trc"), FuzzInputFile("markers.c3d"), FuzzInputFile("markers.aoa")}
    {
        FuzzSession& lSession = FuzzSession::Get(true);
        EkzManager* lManager = &lSession.Manager();
        mFormats[0] = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("trc");
        mFormats[1] = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("c3d");
        mFormats[2] = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("aoa");
    }
    FuzzInputFile mFiles[3];
    int mFormats[3] = {-1, -1, -1};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static Context sContext;
    int lKind = 1;
    if (pSize > 0 && (pData[0] == 'P' || pData[0] == 'p'))
        lKind = 0;
    else if (pSize > 0 && pData[0] >= ' ' && pData[0] < 0x7f)
        lKind = 2;
    FuzzInputFile& lFile = sContext.mFiles[lKind];
    if (!lFile.Write(pData, pSize))
        return 0;
    const std::string& lPath = lFile.Path();

    FuzzSession& lSession = FuzzSession::Get(true);
    EkzManager* lManager = &lSession.Manager();
    EkzIOSettings* lSettings = lSession.Settings();
    // The reader keeps the file's rate and frame count in the options: each input starts afresh.
    lSettings->mImportInfo.Reset(EkzIOInfo::eImport);
    // Every frame the header names is read.
    lSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 1 << 30);
    // Messages are collected too: a damaged file must cost nothing more than its import.
    EkzUserNotification::Create(lManager, "", "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    if (lImporter->Initialize(lPath.c_str(), sContext.mFormats[lKind], lSettings))
        lImporter->Import(lScene);
    lImporter->Destroy();
    lScene->Destroy();
    EkzUserNotification::Destroy(lManager);
    lSession.EndInput();
    return 0;
}
