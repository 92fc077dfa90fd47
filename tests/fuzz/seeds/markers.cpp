// Marker files: a TRC file the writer made from two selected markers, and hand-written TRC edge
// cases (path type 3, gaps, extra points, metres, a short frame line). The C3D inputs (the
// writer's files and files built byte by byte in each processor format) are binary and every
// target replays the seed folder, so they stay in this target's regressions folder.
#include "../seedwriters.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <string>
#include <utility>

namespace
{
bool WriteWrittenSeed(const std::string& pPath, const char* pExtension)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    for (int i = 0; i < 2; ++i)
    {
        EkzNode* lNode = EkzNode::Create(lScene, i ? "RFHD" : "LFHD");
        EkzMarker* lMarker = EkzMarker::Create(lScene, "");
        lMarker->SetType(EkzMarker::eOptical);
        lNode->SetNodeAttribute(lMarker);
        lNode->LclTranslation.Set(EkzDouble3(1.0 + i, 2.0, 3.0));
        lNode->SetSelected(true);
        lScene->GetRootNode()->AddChild(lNode);
    }
    EkzIOSettings* lSettings = EkzIOSettings::Create(lManager, "IOSRoot");
    lSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 3);
    lSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    lSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
    const int lFormat = lManager->GetIOPluginRegistry()->FindWriterIDByExtension(pExtension);
    const bool lDone = lExporter->Initialize(pPath.c_str(), lFormat, lSettings) && lExporter->Export(lScene);
    lManager->Destroy();
    return lDone;
}

bool WriteMarkerSeeds(const std::string& pFolder, int& pWritten)
{
    if (!WriteWrittenSeed(pFolder + "/markers-written.trc", "trc"))
        return false;
    ++pWritten;
    const std::string lType4 = "PathFileType\t4\t(X/Y/Z)\tseed\t\n"
                               "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                               "OrigNumFrames\n";
    const std::pair<const char*, std::string> lSeeds[] = {
        {"type3", "PathFileType\t3\t(X/Y/Z)\tseed\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n"
                  "60\t60\t2\t1\tcm\nFrame#\tTime\tHead\n\t\tX1\tY1\tZ1\n\n1\t0\t1\t2\t3\n2\t0.016\t1\t2\t4\n"},
        {"gaps", lType4 + "30\t30\t2\t2\tmm\t30\t31\t2\nFrame#\tTime\tR Knee\t\t\tUnnamed\t\t\t\n"
                          "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n1\t0\t\t\t\t4\t5\t6\t7\t8\t9 \n2\t0.033\t1\t2\t3 \n"},
        {"metres-short", lType4 + "30\t30\t3\t1\tM\t30\t1\t3\nFrame#\tTime\tA\n\t\tx1\ty1\tz1\n\n1\t0\t1\t2\t3\n2\t0.03\n"},
    };
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/markers-" + lSeed.first + ".trc", lSeed.second, pWritten))
            return false;
    }
    return true;
}
} // namespace

EKZ_SEED_WRITER(markers, WriteMarkerSeeds);
