// COLLADA import of many small instancing nodes, through our importer and through an open peer
// importer in the same run, on the same generated file: 20,000 and 100,000 nodes below one group,
// each with a translation and an instance of one small shared geometry (a cube of 12 triangles).
// Built only where the peer library is installed (EKZ_BUILD_PEER_BENCH). "x_peer" is our best time
// over the peer's best time. The same again for the skinned mesh of the skin benchmark. Last, our
// import alone of a few kilobytes of library nodes that instance one another 24 times a level, six
// levels deep, until the instancing cap stops them at about 20,000 nodes (the peer has no cap).
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "../colladaskindocument.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace
{
// Generates COLLADA documents, times their import through two importers and compares the best
// times. The path functions write each document once and hand out its path afterwards, so the
// writing stays outside the timed loops. RunPeer and RunOurs each time a whole import per
// iteration, keep the shortest and store it in a Bests that both sides of a comparison share.
// SetRatio reports a ratio once both halves are filled, so it depends on both benchmarks having
// run in the same process.
std::string InstancesDocumentPath(int pNodeCount)
{
    // One entry per node count. An empty path marks a document that is not written yet, and the
    // reference lets the assignment below fill the entry in place.
    static std::map<int, std::string> sPaths;
    std::string& lPath = sPaths[pNodeCount];
    if (!lPath.empty())
        return lPath;
    {
        std::string lText;
        // The line for node 99,999 is a little over 100 characters long, so 160 a node avoids
        // regrowing the string, and the 256-character line buffer is large enough too.
        lText.reserve(static_cast<size_t>(pNodeCount) * 160 + 4096);
        lText += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA "
                 "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                 "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n<library_geometries>"
                 "<geometry id=\"cube\" name=\"Cube\"><mesh>\n"
                 "<source id=\"pos\"><float_array id=\"pos-a\" count=\"24\">"
                 "-1 -1 -1 1 -1 -1 1 1 -1 -1 1 -1 -1 -1 1 1 -1 1 1 1 1 -1 1 1</float_array>"
                 "<technique_common><accessor source=\"#pos-a\" count=\"8\" stride=\"3\">"
                 "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
                 "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
                 "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>\n"
                 "<triangles count=\"12\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><p>"
                 "0 2 1 0 3 2 4 5 6 4 6 7 0 1 5 0 5 4 1 2 6 1 6 5 2 3 7 2 7 6 3 0 4 3 4 7"
                 "</p></triangles>\n</mesh></geometry></library_geometries>\n"
                 "<library_visual_scenes><visual_scene id=\"s\"><node id=\"group\" name=\"Group\">\n";
        char lLine[256];
        for (int i = 0; i < pNodeCount; ++i)
        {
            // Lays the nodes out in rows of 200, 3 units apart: node 205 is at (15, 3, 0). The
            // cube is 2 units wide, so neighbours do not touch.
            std::snprintf(lLine, sizeof(lLine),
                          "<node id=\"n%d\" name=\"Box%d\"><translate>%d %d 0</translate>"
                          "<instance_geometry url=\"#cube\"/></node>\n",
                          i, i, (i % 200) * 3, (i / 200) * 3);
            lText += lLine;
        }
        lText += "</node></visual_scene></library_visual_scenes>\n"
                 "<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
        lPath = EkzBench::WriteTempDocument(("ekz-collada-instances-" + std::to_string(pNodeCount)).c_str(), ".dae",
                                            lText);
    }
    return lPath;
}

// Library nodes that instance the next level pFanOut times, pLevels deep.
const std::string& FanOutDocumentPath()
{
    static const std::string sPath = []
    {
        const int lFanOut = 24, lLevels = 6;
        // The deepest node, n6, is empty and ends the chain; the loop then adds n5 down to n0,
        // each with 24 instances of the next. That is only 144 instance elements, but expanded in
        // full the last level alone would have 24^6 = 191,102,976 nodes.
        std::string lLibrary = "<library_nodes><node id=\"n" + std::to_string(lLevels) + "\"/>";
        for (int i = lLevels - 1; i >= 0; --i)
        {
            lLibrary += "<node id=\"n" + std::to_string(i) + "\">";
            for (int j = 0; j < lFanOut; ++j)
                lLibrary += "<instance_node url=\"#n" + std::to_string(i + 1) + "\"/>";
            lLibrary += "</node>";
        }
        lLibrary += "</library_nodes>";
        return EkzBench::WriteTempDocument(
            "ekz-collada-fanout-bench", ".dae",
            "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
            "version=\"1.4.1\"><asset><unit meter=\"0.01\"/><up_axis>Y_UP</up_axis></asset>" +
                lLibrary +
                "<library_visual_scenes><visual_scene id=\"s\"><node id=\"Before\" name=\"Before\"/>"
                "<node id=\"head\"><instance_node url=\"#n0\"/></node></visual_scene></library_visual_scenes>"
                "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>");
    }();
    return sPath;
}

// Best seconds of each side, per document.
struct Bests
{
    // Zero stands for a side that has not been measured yet.
    double mOurs = 0.0;
    double mPeer = 0.0;
};
// Keyed by node count, so that each document size is compared only with itself.
std::map<int, Bests> sInstances;
Bests sSkin;
Bests sFanOut;

// Our time over the peer's: 1.5 s against 3.0 s gives 0.5, and below 1 we are faster. With either
// side still at zero no counter is set, which also rules out a division by zero.
void SetRatio(benchmark::State& pState, const Bests& pBests)
{
    if (pBests.mOurs > 0.0 && pBests.mPeer > 0.0)
        pState.counters["x_peer"] = pBests.mOurs / pBests.mPeer;
}

void RunPeer(benchmark::State& pState, const std::string& pPath, Bests& pBests)
{
    double lBest = 1e30;
    for (auto _ : pState)
    {
        const auto lStart = std::chrono::steady_clock::now();
        // The importer is constructed after the clock starts, so its set-up counts as part of the
        // import, as it does in RunOurs.
        Assimp::Importer lImporter;
        const aiScene* lScene = lImporter.ReadFile(pPath, 0);
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        if (!lScene || !lScene->mRootNode)
        {
            pState.SkipWithError(lImporter.GetErrorString());
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        // The best time is already taken; the pause keeps the freeing of the scene out of the
        // benchmark's own time as well.
        pState.PauseTiming();
        lImporter.FreeScene();
        pState.ResumeTiming();
    }
    pBests.mPeer = lBest;
    pState.counters["best_ms"] = lBest * 1e3;
    SetRatio(pState, pBests);
}

void RunOurs(benchmark::State& pState, const std::string& pPath, bool (*pCheck)(EkzScene*), Bests& pBests)
{
    // The manager and the format lookup serve all iterations and are not timed, while the scene
    // and the importer are made anew inside the timed part.
    EkzManager* lManager = EkzManager::Create();
    const int lFormat = lManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
    double lBest = 1e30;
    for (auto _ : pState)
    {
        const auto lStart = std::chrono::steady_clock::now();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
        const bool lImported = lImporter->Initialize(pPath.c_str(), lFormat) && lImporter->Import(lScene);
        lBest = std::min(lBest, EkzBench::Seconds(lStart));
        pState.PauseTiming();
        // The check runs only after a successful import, and before the scene it looks at is
        // destroyed. It guards against timing an import that succeeds but brings in too little.
        const bool lExpected = lImported && pCheck(lScene);
        lImporter->Destroy();
        lScene->Destroy();
        pState.ResumeTiming();
        if (!lExpected)
        {
            pState.SkipWithError(lImported ? "unexpected scene" : "import failed");
            break;
        }
    }
    lManager->Destroy();
    pBests.mOurs = lBest;
    pState.counters["best_ms"] = lBest * 1e3;
    SetRatio(pState, pBests);
}

void BM_PeerImport(benchmark::State& pState)
{
    const int lCount = static_cast<int>(pState.range(0));
    RunPeer(pState, InstancesDocumentPath(lCount), sInstances[lCount]);
}

void BM_ImportThroughImporter(benchmark::State& pState)
{
    // RunOurs takes a plain function pointer, so the lambda cannot capture the count and reads it
    // from this static instead. The assignment is separate because a static's initializer runs
    // only once, while this function runs for 20,000 and for 100,000 nodes.
    static int sCount = 0;
    sCount = static_cast<int>(pState.range(0));
    RunOurs(pState, InstancesDocumentPath(sCount),
            [](EkzScene* pScene)
            {
                EkzNode* lGroup = pScene->GetRootNode()->GetChild(0);
                // The count is compared first, so GetChild(0) is reached only when the group has
                // children.
                return lGroup && lGroup->GetChildCount() == sCount && lGroup->GetChild(0)->GetMesh();
            },
            sInstances[sCount]);
}

void BM_SkinPeerImport(benchmark::State& pState)
{
    RunPeer(pState, EkzBench::SkinDocumentPath(), sSkin);
}

void BM_SkinImportThroughImporter(benchmark::State& pState)
{
    RunOurs(pState, EkzBench::SkinDocumentPath(),
            [](EkzScene* pScene)
            {
                EkzNode* lBody = pScene->FindNodeByName("Body");
                EkzGeometry* lGeometry = lBody ? lBody->GetGeometry() : nullptr;
                return lGeometry && lGeometry->GetDeformerCount(EkzDeformer::eSkin) == 1;
            },
            sSkin);
}

void BM_FanOutImportThroughImporter(benchmark::State& pState)
{
    // There is no peer run for this document, so sFanOut.mPeer stays zero and no ratio is
    // reported. The node count shows that the instances really were expanded.
    RunOurs(pState, FanOutDocumentPath(),
            [](EkzScene* pScene) { return pScene->FindNodeByName("head") != nullptr && pScene->GetNodeCount() > 20000; },
            sFanOut);
}
} // namespace

// The peer is registered ahead of our importer for each document, so its best time is there when
// ours finishes and the ratio appears on our line.
BENCHMARK(BM_PeerImport)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImportThroughImporter)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SkinPeerImport)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SkinImportThroughImporter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FanOutImportThroughImporter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
