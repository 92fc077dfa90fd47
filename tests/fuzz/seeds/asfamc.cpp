// ASF skeletons, each followed by a NUL and an AMC motion for it: a pair our writers made from a
// small animated scene, a small full skeleton and hand-written edge cases (radians, limits on their own lines, a loop in the hierarchy, seven DOFs,
// a long name, a huge frame number).
#include "../seedwriters.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace
{
// Replace edits this text by exact match, so a change of wording here has to be carried into the
// seed table; a pattern that is no longer found leaves the skeleton unchanged without any error.
// Bone a has three DOFs and three limits, one open at both ends and one with a comma.
const char* const kSkeleton = ":version 1.10\n:name seed\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                              ":documentation\n  seed\n:root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n"
                              "  position 0 0 0\n  orientation 0 0 0\n:bonedata\n"
                              "  begin\n    id 1\n    name a\n    direction 0 1 0\n    length 3\n"
                              "    axis 0 0 90 XYZ\n    dof rx ry rz\n    limits (-inf inf)\n (-10, 10)\n (-20 20)\n  end\n"
                              "  begin\n    id 2\n    name b\n    direction 1 0 0\n    length 2\n"
                              "    axis 0 0 0 XYZ\n    dof rx\n    limits (-180 180)\n  end\n"
                              ":hierarchy\n  begin\n    root a\n    a b\n  end\n";
// The value counts follow the skeleton: six for the root's order, three for a, one for b. A
// skeleton with other DOFs needs its own motion, as seven-dofs has.
const char* const kMotion = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\na 1 2 3\nb 4\n"
                            "2\nroot 1 0 0 0 0 0\na 2 3 4\nb 5\n3\nroot 2 0 0 0 0 0\na 3 4 5\nb 6\n";

// The separator is made by count, because a "\0" literal taken as a C string would add nothing.
std::string Pair(const std::string& pSkeleton, const std::string& pMotion)
{
    return pSkeleton + std::string(1, '\0') + pMotion;
}

// Changes the first match in its own copy of the text; without a match the text comes back as it
// was.
std::string Replace(std::string pText, const std::string& pFrom, const std::string& pTo)
{
    const size_t lAt = pText.find(pFrom);
    if (lAt != std::string::npos)
        pText.replace(lAt, pFrom.size(), pTo);
    return pText;
}

// Hips with two legs that start apart (dummy bones) and rotation keys, through the ASF then the
// AMC writer; the pair, or "" when an export fails.
std::string WrittenPair(const std::string& pFolder)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    lScene->CreateAnimStack("take");
    EkzAnimStack* lStack = lScene->FindMember<EkzAnimStack>("take");
    const char* const kNames[5] = {"Hips", "LeftLeg", "LeftFoot", "RightLeg", "RightFoot"};
    // Indices into lNodes, with -1 for the scene's root node. A parent has to come before its
    // children in the table, as the loop links each node to one already made.
    const int kParents[5] = {-1, 0, 1, 0, 3};
    const double kOffsets[5] = {0.0, -10.0, -40.0, 10.0, -40.0};
    EkzNode* lNodes[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        lNodes[i] = EkzNode::Create(lScene, kNames[i]);
        EkzSkeleton* lSkeleton = EkzSkeleton::Create(lScene, "");
        lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
        lNodes[i]->SetNodeAttribute(lSkeleton);
        // One offset serves both axes: the legs go 10 to either side in x, the feet 40 down in y,
        // so LeftLeg is at (-10, 0, 0) and LeftFoot at (0, -40, 0) from its parent.
        const bool lSideways = i == 1 || i == 3;
        lNodes[i]->LclTranslation.Set(EkzDouble3(lSideways ? kOffsets[i] : 0.0, lSideways ? 0.0 : kOffsets[i], 0.0));
        (kParents[i] < 0 ? lScene->GetRootNode() : lNodes[kParents[i]])->AddChild(lNodes[i]);
        EkzAnimCurveNode* lCurveNode = lNodes[i]->LclRotation.GetCurveNode(lStack, true);
        EkzAnimCurve* lCurve = lCurveNode ? lCurveNode->CreateCurve(lCurveNode->GetName(), "X") : nullptr;
        if (!lCurve)
            continue;
        lCurve->KeyModifyBegin();
        // Keys at 0, 1/30 and 2/30 second, matching the three frames at 30 per second set for the
        // export below. The values rise by 10 a key from 10 * i, so RightFoot gets 40, 50 and 60.
        for (int k = 0; k < 3; ++k)
        {
            EkzTime lTime;
            lTime.SetSecondDouble(k / 30.0);
            lCurve->KeySetValue(lCurve->KeyAdd(lTime, nullptr), 10.0f * static_cast<float>(k + i));
        }
        lCurve->KeyModifyEnd();
    }
    lNodes[0]->SetSelected(true);
    EkzIOSettings* lSettings = EkzIOSettings::Create(lManager, "IOSRoot");
    lSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 3);
    lSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
    lSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
    // The rest pose with the translations, so that the legs start apart.
    lSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Acclaim_ASF|MotionWriteDefaultAsBaseTR", true);
    std::string lPair;
    // The skeleton goes first, since the pair is the ASF text, a NUL and then the AMC text.
    for (const char* lExtension : {"asf", "amc"})
    {
        const std::string lPath = pFolder + "/asfamc-written-part." + lExtension;
        EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
        const int lFormat = lManager->GetIOPluginRegistry()->FindWriterIDByExtension(lExtension);
        const bool lDone = lExporter->Initialize(lPath.c_str(), lFormat, lSettings) && lExporter->Export(lScene);
        lExporter->Destroy();
        std::ostringstream lText;
        lText << std::ifstream(lPath, std::ios::binary).rdbuf();
        // The part file lies in the seed folder, so it is removed whether or not the export
        // worked; otherwise it would stay among the seeds.
        std::remove(lPath.c_str());
        if (!lDone)
        {
            // Drops an ASF already read when the AMC fails, so the caller sees "" and not half a
            // pair. The break still leads to the manager's Destroy.
            lPair.clear();
            break;
        }
        lPair += lPair.empty() ? lText.str() : std::string(1, '\0') + lText.str();
    }
    lManager->Destroy();
    return lPair;
}

bool WriteAsfAmcSeeds(const std::string& pFolder, int& pWritten)
{
    const std::string lWritten = WrittenPair(pFolder);
    if (lWritten.empty() || !WriteTextSeed(pFolder + "/asfamc-written.asfamc", lWritten, pWritten))
        return false;
    const std::string lSkeleton = kSkeleton;
    // radians changes the skeleton's unit while the motion still says :DEGREES. loop adds b a
    // after a b, so each bone is the other's parent. long-name renames b in both the bone data and
    // the hierarchy, but the motion still moves a bone called b. huge-frame has 1e300, beyond a
    // 64-bit integer, and 4294967297, which is 2^32 + 1 and would turn into 1 if cut to 32 bits.
    // no-hierarchy swaps the section's keyword, so the links stay in the text under :skin.
    const std::pair<const char*, std::string> lSeeds[] = {
        {"small", Pair(lSkeleton, kMotion)},
        {"radians", Pair(Replace(lSkeleton, "angle deg", "angle rad"), kMotion)},
        {"loop", Pair(Replace(lSkeleton, "    a b\n", "    a b\n    b a\n"), kMotion)},
        {"seven-dofs", Pair(Replace(lSkeleton, "dof rx\n    limits (-180 180)",
                                    "dof tx ty tz rx ry rz rx\n    limits (-1 1) (-1 1) (-1 1) (-1 1) (-1 1) (-1 1) (-1 1)"),
                            ":FULLY-SPECIFIED\n1\nroot 0 0 0 0 0 0\na 1 2 3\nb 1 2 3 4 5 6 7\n")},
        {"long-name", Pair(Replace(Replace(lSkeleton, "name b", "name " + std::string(300, 'b')), "a b\n",
                                   "a " + std::string(300, 'b') + "\n"),
                           kMotion)},
        {"huge-frame", Pair(lSkeleton, ":FULLY-SPECIFIED\n1e300\nroot 0 0 0 0 0 0\n4294967297\na 1 2 3\n")},
        {"no-hierarchy", Pair(Replace(lSkeleton, ":hierarchy", ":skin x.skin"), kMotion)},
    };
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/asfamc-" + lSeed.first + ".asfamc", lSeed.second, pWritten))
            return false;
    }
    return true;
}
} // namespace

EKZ_SEED_WRITER(asfamc, WriteAsfAmcSeeds);
