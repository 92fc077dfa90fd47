// BVH files: one the writer made from a small animated skeleton, and hand-written edge cases
// (lower-case keywords, zero channels, a second hierarchy, infinities, short frame lines).
#include "../seedwriters.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <string>
#include <utility>

namespace
{
// A three-joint chain with rotation keys, exported through the BVH writer.
bool WriteWrittenSeed(const std::string& pPath)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    lScene->CreateAnimStack("take");
    EkzAnimStack* lStack = lScene->FindMember<EkzAnimStack>("take");
    EkzNode* lParent = lScene->GetRootNode();
    const char* const kNames[3] = {"Hips", "Spine", "Head"};
    for (int i = 0; i < 3; ++i)
    {
        EkzNode* lNode = EkzNode::Create(lScene, kNames[i]);
        EkzSkeleton* lSkeleton = EkzSkeleton::Create(lScene, "");
        lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
        lNode->SetNodeAttribute(lSkeleton);
        lNode->LclTranslation.Set(EkzDouble3(0.0, i ? 10.0 : 0.0, 0.0));
        lParent->AddChild(lNode);
        // The next joint hangs from this one, which makes the chain: Hips at the origin, Spine 10
        // above it and Head 10 above Spine.
        lParent = lNode;
        EkzAnimCurveNode* lCurveNode = lNode->LclRotation.GetCurveNode(lStack, true);
        EkzAnimCurve* lCurve = lCurveNode ? lCurveNode->CreateCurve(lCurveNode->GetName(), "Z") : nullptr;
        if (lCurve)
        {
            lCurve->KeyModifyBegin();
            for (int k = 0; k < 3; ++k)
            {
                EkzTime lTime;
                lTime.SetSecondDouble(k / 30.0);
                // Three keys a thirtieth of a second apart, to match the frame count and time mode
                // set for the export; Head, with i = 2, gets 30, 45 and 60.
                lCurve->KeySetValue(lCurve->KeyAdd(lTime, nullptr), 15.0f * static_cast<float>(k + i));
            }
            lCurve->KeyModifyEnd();
        }
        if (i == 0)
            lNode->SetSelected(true);
    }
    EkzIOSettings* lSettings = EkzIOSettings::Create(lManager, "IOSRoot");
    lSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 3);
    lSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
    const int lFormat = lManager->GetIOPluginRegistry()->FindWriterIDByExtension("bvh");
    // Export runs if Initialize succeeds, and the outcome is kept in lDone so that the manager is
    // destroyed on failure too.
    const bool lDone = lExporter->Initialize(pPath.c_str(), lFormat, lSettings) && lExporter->Export(lScene);
    lManager->Destroy();
    return lDone;
}

bool WriteBvhSeeds(const std::string& pFolder, int& pWritten)
{
    if (!WriteWrittenSeed(pFolder + "/bvh-written.bvh"))
        return false;
    // The exporter wrote this file itself, so it is counted here; for the other seeds
    // WriteTextSeed is handed the counter.
    ++pWritten;
    // Leaves the root's brace open, so that a seed can add a joint before closing it. The six
    // channels set the length of a full frame line.
    const std::string lRoot = "HIERARCHY\nROOT R\n{\nOFFSET 1 2 3\nCHANNELS 6 Xposition Yposition Zposition "
                              "Zrotation Xrotation Yrotation\n";
    // two-hierarchies has two roots of six channels, hence twelve numbers in one frame.
    // short-frame has 6 + 3 = 9 channels and gives nine numbers, then three. zero-channels
    // announces three frames without values, over a blank line and two lines of stray letters, and
    // a frame time of 0, from which no frame rate can be divided. infinities keeps the positions
    // finite and puts inf, -inf and nan into the rotations, besides the inf in the frame time.
    const std::pair<const char*, std::string> lSeeds[] = {
        {"lowercase", "hierarchy\nroot r\n{\noffset 0 0 0\nchannels 3 zrotation xrotation yrotation\nend site\n{\n"
                      "offset 0 1 0\n}\n}\nmotion\nframes: 2\nframe time: 0.008333\n1 2 3\n4 5 6\n"},
        {"zero-channels", "HIERARCHY\nROOT R\n{\nOFFSET 0 0 0\nCHANNELS 0\nJOINT A\n{\nOFFSET -5 0 0\nCHANNELS 0\n}\n}\n"
                          "MOTION\nFrames: 3\nFrame Time: 0\n\nx\ny\n"},
        {"two-hierarchies", lRoot + "}\n" + lRoot + "}\nMOTION\nFrames: 1\nFrame Time: 0.04\n" + "1 2 3 4 5 6 7 8 9 10 11 12\n"},
        {"infinities", lRoot + "}\nMOTION\nFrames: 1\nFrame Time: inf\n1 2 3 inf -inf nan\n"},
        {"short-frame", lRoot + "JOINT A\n{\nOFFSET 0 1 0\nCHANNELS 3 Xrotation Yrotation Zrotation\n}\n}\n"
                                "MOTION\nFrames: 2\nFrame Time: 0.0333333\n1 2 3 4 5 6 7 8 9\n1 2 3\n"},
        {"crlf", "HIERARCHY\r\nROOT R\r\n{\r\n\tOFFSET 0 0 0\r\n\tCHANNELS 1 Xrotation\r\n}\r\nMOTION\r\nFrames: 1\r\n"
                 "Frame Time: 0.04\r\n90\r\n"},
    };
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/bvh-" + lSeed.first + ".bvh", lSeed.second, pWritten))
            return false;
    }
    return true;
}
} // namespace

EKZ_SEED_WRITER(bvh, WriteBvhSeeds);
