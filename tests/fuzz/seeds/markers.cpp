// Marker files: TRC and C3D files the writers made from two selected markers, hand-written TRC edge
// cases (path type 3, gaps, extra points, metres, a short frame line), and C3D files built byte by
// byte in each processor format with integer and float points.
#include "../seedwriters.h"
#include "../../cpp/fileio/motion/c3dtestfiles.h"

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
bool WriteWrittenSeed(const std::string& pPath, const char* pExtension, bool pFloat = false)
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
    lSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionC3DRealFormat", pFloat);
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
    for (bool lFloat : {false, true})
    {
        if (!WriteWrittenSeed(pFolder + (lFloat ? "/markers-written-float.c3d" : "/markers-written.c3d"), "c3d", lFloat))
            return false;
        ++pWritten;
    }
    const char* const kProcessors[3] = {"intel", "dec", "mips"};
    for (int lProcessor = c3dtest::kIntel; lProcessor <= c3dtest::kMIPS; ++lProcessor)
        for (bool lFloat : {false, true})
        {
            c3dtest::File lFile;
            lFile.mProcessor = lProcessor;
            lFile.mFloat = lFloat;
            lFile.mLabels = {"Subject:LFHD", "RFHD"};
            lFile.mUnits = lFloat ? "m" : "mm";
            lFile.mYScreen = lFloat ? "+Y" : "";
            lFile.mUsesPrefixes = lFloat;
            lFile.mFrames = {{{1.0f, 2.0f, 3.0f, 0.0f}, {4.0f, 5.0f, 6.0f, lFloat ? -1.0f : 128.0f}},
                             {{7.0f, 8.0f, 9.0f, 0.0f}, {10.0f, 11.0f, 12.0f, 0.0f}}};
            const std::string lName = std::string("/markers-") + kProcessors[lProcessor - 1] + (lFloat ? "-float" : "-int");
            if (!WriteTextSeed(pFolder + lName + ".c3d", lFile.Bytes(), pWritten))
                return false;
        }
    return true;
}
} // namespace

EKZ_SEED_WRITER(markers, WriteMarkerSeeds);
