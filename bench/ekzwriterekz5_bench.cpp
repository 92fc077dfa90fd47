// 100,000 nodes with keyed translation, rotation and scaling written as a 5800 file through the
// exporter (the nested-scene entry into an open file), against the same fields written through
// the field layer in a plain loop and against the version-7 writer, in the same run. Counters:
// the seconds of each pass and the ratios version-5 export / loop and version-7 export / loop.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kNodes = 100000;
// The nodes form a tree in which node i has the children (i + 1) * 10 to (i + 1) * 10 + 9 as far
// as they exist, and nodes 0 to 9 hang from the root. BuildScene and LoopWrite each compute this
// on their own and have to agree.
const int kFanOut = 10;
const int kKeys = 2;
const char* const kChannels[] = {"X", "Y", "Z"};

// Key k lies at k seconds. The scene and the loop both take their times from here, so the two
// files hold the same key times.
EkzTime KeyTime(int pKey)
{
    EkzTime lTime;
    lTime.SetSecondDouble(pKey);
    return lTime;
}

// Builds the tree with nine curves on each node, 900,000 curves and 1,800,000 keys in all. The
// scene belongs to the manager passed in, and the caller releases it by destroying that manager.
EkzScene* BuildScene(EkzManager* pManager)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    EkzAnimStack* lStack = EkzAnimStack::Create(lScene, "Take 001");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lStack, "Base");
    std::vector<EkzNode*> lNodes(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        // The parent's index is i / 10 - 1, which is lower than i, so the parent has already been
        // created. Node 57 goes under node 4, whose children are 50 to 59.
        lNodes[i] = EkzNode::Create(lScene, ("node" + std::to_string(i)).c_str());
        (i < kFanOut ? lScene->GetRootNode() : lNodes[i / kFanOut - 1])->AddChild(lNodes[i]);
        EkzProperty* lProperties[] = {&lNodes[i]->LclTranslation, &lNodes[i]->LclRotation, &lNodes[i]->LclScaling};
        for (EkzProperty* lProperty : lProperties)
            for (const char* lChannel : kChannels)
            {
                // Key k of node i has the value i + k on every channel. WriteTransformChannel
                // writes the same sum, so a change here has to be made there too.
                EkzAnimCurve* lCurve = lProperty->GetCurve(lLayer, lChannel, true);
                lCurve->KeyModifyBegin();
                for (int k = 0; k < kKeys; ++k)
                    lCurve->KeySet(lCurve->KeyAdd(KeyTime(k)), KeyTime(k), static_cast<float>(i + k));
                lCurve->KeyModifyEnd();
            }
    }
    return lScene;
}

// Opens a field, writes its one value and opens its block, in that order. Each call needs a
// matching End, or the fields that follow would be nested inside this one.
void Begin(EkzIO& pIO, const char* pName, const std::string& pValue)
{
    pIO.FieldWriteBegin(pName);
    pIO.FieldWriteS(pValue.c_str());
    pIO.FieldWriteBlockBegin();
}

// Closes the block before the field that contains it. It also closes the blocks that are opened by
// hand because their field has no value, such as "Limits" and "Takes".
void End(EkzIO& pIO)
{
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// One transform channel tree: T, R or S with its three curves, keyed or defaults only.
void WriteTransformChannel(EkzIO& pIO, const char* pName, double pDefault, int pNode, bool pKeys)
{
    // An outer channel named by pName holds one inner channel for each of X, Y and Z. Every inner
    // channel has a default; with pKeys false that is all it has.
    Begin(pIO, "Channel", pName);
    for (const char* lChannel : kChannels)
    {
        Begin(pIO, "Channel", lChannel);
        pIO.FieldWriteD("Default", pDefault);
        if (pKeys)
        {
            pIO.FieldWriteI("KeyVer", 4004);
            pIO.FieldWriteI("KeyCount", kKeys);
            // All keys go into one field as a flat list of time, value and two letters, so two
            // keys make eight values. The count written just before has to match the number of
            // keys in the list.
            pIO.FieldWriteBegin("Key");
            for (int k = 0; k < kKeys; ++k)
            {
                pIO.FieldWriteLL(KeyTime(k).Get());
                pIO.FieldWriteD(pNode + k);
                pIO.FieldWriteC("U");
                pIO.FieldWriteC("a");
            }
            pIO.FieldWriteEnd();
            const double lColor[3] = {1.0, 1.0, 1.0};
            pIO.FieldWrite3D("Color", lColor);
        }
        End(pIO);
    }
    End(pIO);
}

// The node blocks and the take the version-5 writer writes for the scene, in a loop.
bool LoopWrite(const std::string& pPath, const std::vector<std::string>& pNames)
{
    // Declared before the file object that is constructed with it, so it is destroyed after that
    // object. It is read once, after the project is closed.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    if (!lIO.ProjectCreate(pPath.c_str(), nullptr, true, false))
        return false;
    // The node blocks are written side by side, not nested; the tree is expressed by the names in
    // "Children".
    for (int i = 0; i < kNodes; ++i)
    {
        Begin(lIO, "Model", pNames[i]);
        lIO.FieldWriteI("Version", 194);
        lIO.FieldWriteI("MultiLayer", 0);
        lIO.FieldWriteI("MultiTake", 0);
        lIO.FieldWriteC("Culling", "CullingOff");
        lIO.FieldWriteBegin("Limits");
        lIO.FieldWriteBlockBegin();
        for (const char* lAuto : {"TAuto", "RAuto", "SAuto"})
            lIO.FieldWriteI(lAuto, 1);
        End(lIO);
        for (const char* lList : {"AnimatedProperty", "Animated"})
        {
            lIO.FieldWriteBegin(lList);
            for (const char* lName : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"})
                lIO.FieldWriteC(lName);
            lIO.FieldWriteEnd();
        }
        lIO.FieldWriteC("Type", "Null");
        lIO.FieldWriteC("TypeFlags", "Null");
        lIO.FieldWriteBegin("Properties");
        lIO.FieldWriteBlockBegin();
        lIO.FieldWriteI("Version", 100);
        lIO.FieldWriteD("Size", 100.0);
        End(lIO);
        Begin(lIO, "Channel", "Transform");
        // Defaults only in this pass. The keys of the same nodes follow in the take.
        WriteTransformChannel(lIO, "T", i, i, false);
        WriteTransformChannel(lIO, "R", i, i, false);
        WriteTransformChannel(lIO, "S", i, i, false);
        End(lIO);
        Begin(lIO, "Channel", "Visibility");
        lIO.FieldWriteD("Default", 1.0);
        End(lIO);
        // True up to node 9998, whose children are 99990 to 99999; later nodes are leaves and get
        // no "Children" field. The second test in the loop cuts the list short if kNodes is
        // changed so that the last family is not full.
        if ((i + 1) * kFanOut < kNodes)
        {
            lIO.FieldWriteBegin("Children");
            for (int c = 0; c < kFanOut && (i + 1) * kFanOut + c < kNodes; ++c)
                lIO.FieldWriteS(pNames[(i + 1) * kFanOut + c].c_str());
            lIO.FieldWriteEnd();
        }
        End(lIO);
    }
    // A second pass over all nodes writes the keyed channels inside one take. It refers to the
    // nodes by the same names as the first pass.
    lIO.FieldWriteBegin("Takes");
    lIO.FieldWriteBlockBegin();
    lIO.FieldWriteC("Current", "Take 001");
    Begin(lIO, "Take", "Take 001");
    lIO.FieldWriteC("FileName", "Take_001.tak");
    for (int i = 0; i < kNodes; ++i)
    {
        Begin(lIO, "Model", pNames[i]);
        lIO.FieldWriteD("Version", 1.1);
        WriteTransformChannel(lIO, "T", i, i, true);
        WriteTransformChannel(lIO, "R", i, i, true);
        WriteTransformChannel(lIO, "S", i, i, true);
        End(lIO);
    }
    // Closes the take; the next call closes the "Takes" block round it.
    End(lIO);
    End(lIO);
    lIO.ProjectClose();
    return static_cast<bool>(lStatus);
}

// Writes through a file that this function opens and closes itself. The exporter is handed the
// open file in Export, so its Initialize isn't called.
bool ExportVersion5(EkzManager* pManager, EkzScene* pScene, const std::string& pPath)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lHeader;
    // The version has to be set before ProjectCreate, which receives this header.
    lHeader.mFileVersion = 5800;
    if (!lIO.ProjectCreate(pPath.c_str(), nullptr, true, false, &lHeader))
        return false;
    // Marks the open file as older than version 6 before the exporter sees it.
    lIO.SetIsBeforeVersion6(true);
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, IOSROOT);
    lExporter->SetIOSettings(lSettings);
    const bool lResult = lExporter->Export(pScene, &lIO);
    // The exporter goes first, as it was given the settings object destroyed next.
    lExporter->Destroy();
    lSettings->Destroy();
    // The close stands on the left of the && so that it runs even when the export has failed.
    return lIO.ProjectClose() && lResult;
}

void BM_Version5NodesAgainstFieldLoop(benchmark::State& pState)
{
    const std::string lFive = EkzBench::SystemTempFile("ekz5bench-exported.ekz");
    const std::string lSeven = EkzBench::SystemTempFile("ekz5bench-seven.ekz");
    const std::string lLoop = EkzBench::SystemTempFile("ekz5bench-loop.ekz");
    // Prepared outside the timed passes, so the loop isn't charged for building names. The
    // numbering matches the node names in BuildScene.
    std::vector<std::string> lNames;
    for (int i = 0; i < kNodes; ++i)
        lNames.push_back("Model::node" + std::to_string(i));
    double lExport5 = 0.0, lExport7 = 0.0, lWrite = 0.0;
    for (auto _ : pState)
    {
        // Each iteration uses its own manager and scene. Creating and destroying them happens
        // outside the three spans, but it does count in the time the library reports.
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = BuildScene(lManager);

        auto lStart = std::chrono::steady_clock::now();
        if (!ExportVersion5(lManager, lScene, lFive))
            pState.SkipWithError("version-5 export failed");
        lExport5 += EkzBench::Seconds(lStart);

        lStart = std::chrono::steady_clock::now();
        if (!LoopWrite(lLoop, lNames))
            pState.SkipWithError("loop write failed");
        lWrite += EkzBench::Seconds(lStart);

        lStart = std::chrono::steady_clock::now();
        if (!EkzBench::ExportScene(lManager, lScene, lSeven))
            pState.SkipWithError("version-7 export failed");
        lExport7 += EkzBench::Seconds(lStart);
        lManager->Destroy();
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["export5_s"] = lExport5 / lRuns;
    pState.counters["export7_s"] = lExport7 / lRuns;
    pState.counters["loop_write_s"] = lWrite / lRuns;
    // Both ratios are taken against the same loop, which writes the version-5 fields; no plain
    // loop exists for the version-7 file.
    pState.counters["export5_ratio"] = EkzBench::Ratio(lExport5, lWrite);
    pState.counters["export7_ratio"] = EkzBench::Ratio(lExport7, lWrite);
    std::remove(lFive.c_str());
    std::remove(lSeven.c_str());
    std::remove(lLoop.c_str());
}
// One iteration, since it builds the whole scene and writes three files.
BENCHMARK(BM_Version5NodesAgainstFieldLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
