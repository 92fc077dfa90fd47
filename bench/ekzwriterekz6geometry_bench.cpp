// The version-6 writer's geometry and node attributes against the version-7 writer in the same
// run: a mesh of 1,000,000 quads with normals by polygon vertex, UVs and materials, and a scene
// of 100,000 nodes with nulls and cameras, each exported as a 6100 and as a 7400 binary file;
// seconds and peak bytes held, the files' sizes and the cost of a byte, with their ratios.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Builds one of two scenes and exports it to both file versions, comparing time, memory and size.
// Run does the shared work: it installs the allocation hooks, calls the scene maker it was given,
// passes each Export through Measure and turns the totals into counters. The makers return a scene
// that belongs with the manager they receive, and Run destroys that manager after the last export.
// A new case needs just another maker with the same signature and a small wrapper.
const int kSide = 1000;
const int kNodes = 100000;
const int kVersion6Binary = 3;
const int kVersion7Binary = 0;

EkzScene* MeshScene(EkzManager* pManager)
{
    EkzScene* lScene = EkzScene::Create(pManager, "mesh");
    EkzMesh* lMesh = EkzMesh::Create(lScene, "grid");
    // A side of 1,000 quads has 1,001 points, so the grid holds 1,002,001 control points. Point
    // 1002 lands at x = 1002 % 1001 = 1, y = 1002 / 1001 = 1.
    const int lRow = kSide + 1;
    lMesh->InitControlPoints(lRow * lRow);
    for (int i = 0; i < lRow * lRow; ++i)
        lMesh->SetControlPointAt(EkzVector4(i % lRow, i / lRow, 0.0, 1.0), i);
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("map");
    // One UV a control point, added in point order so that the entry's position is the point's
    // index.
    lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
    lUVs->SetReferenceMode(EkzLayerElement::eDirect);
    for (int i = 0; i < lRow * lRow; ++i)
        lUVs->GetDirectArray().Add(EkzVector2(i % lRow, i / lRow));
    EkzLayerElementMaterial* lMaterials = lMesh->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    // Index-to-direct mode: each polygon adds one entry to the index array, not to the direct
    // array.
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            lMesh->BeginPolygon();
            const int lCorner = y * lRow + x;
            // Corners run around the quad, not row by row. For x = 2, y = 1 the first corner is
            // 1003 and the indices are 1003, 1004, 2005, 2004.
            for (int lIndex : {lCorner, lCorner + 1, lCorner + lRow + 1, lCorner + lRow})
            {
                lMesh->AddPolygon(lIndex);
                // Added in step with the corner above, because a polygon-vertex mapping pairs
                // normals with corners by order. The mesh ends up with 4,000,000 of them.
                lNormals->GetDirectArray().Add(EkzVector4(0.0, 0.0, 1.0, 0.0));
            }
            lMesh->EndPolygon();
            // Checkerboard of 0 and 1: quad (0, 0) gets 0, (1, 0) gets 1 and (1, 1) gets 0, so
            // neighbours along a row or column differ.
            lMaterials->GetIndexArray().Add((x + y) % 2);
        }
    EkzNode* lNode = EkzNode::Create(lScene, "gridNode");
    lNode->SetNodeAttribute(lMesh);
    lScene->GetRootNode()->AddChild(lNode);
    return lScene;
}

EkzScene* NodeScene(EkzManager* pManager)
{
    EkzScene* lScene = EkzScene::Create(pManager, "nodes");
    for (int i = 0; i < kNodes; ++i)
    {
        const std::string lName = "Node" + std::to_string(i);
        EkzNode* lNode = EkzNode::Create(lScene, lName.c_str());
        // Odd nodes get a camera and even ones a null, 50,000 of each, all directly below the
        // root.
        if (i % 2)
            lNode->SetNodeAttribute(EkzCamera::Create(lScene, (lName + "Camera").c_str()));
        else
            lNode->SetNodeAttribute(EkzNull::Create(lScene, (lName + "Null").c_str()));
        lScene->GetRootNode()->AddChild(lNode);
    }
    return lScene;
}

bool Export(EkzManager* pManager, EkzScene* pScene, int pFormat, const char* pVersion,
            const std::string& pPath)
{
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    // The chain stops at the first step that fails, yet the exporter is destroyed either way.
    const bool lDone = lExporter->Initialize(pPath.c_str(), pFormat) &&
                       lExporter->SetFileExportVersion(pVersion) && lExporter->Export(pScene);
    lExporter->Destroy();
    return lDone;
}

void Run(benchmark::State& pState, EkzScene* (*pMake)(EkzManager*))
{
    // Installed before the manager and the scene exist, so the hooks are in place ahead of the
    // objects this function creates.
    InstallCountingHooks();
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = pMake(lManager);
    const std::string lPath6 = EkzBench::SystemTempFile("ekz-writer6-geometry-bench-6.ekz");
    const std::string lPath7 = EkzBench::SystemTempFile("ekz-writer6-geometry-bench-7.ekz");
    double lSeconds6 = 0.0, lSeconds7 = 0.0;
    long long lPeak6 = 0, lPeak7 = 0;
    for (auto _ : pState)
    {
        bool lOk = Measure([&] { return Export(lManager, lScene, kVersion6Binary, "EKZ201000", lPath6); },
                           lSeconds6, lPeak6);
        // Skipped when the version-6 export failed, as a comparison needs both results.
        lOk = lOk && Measure([&] { return Export(lManager, lScene, kVersion7Binary, "EKZ201400", lPath7); },
                             lSeconds7, lPeak7);
        if (!lOk)
            pState.SkipWithError("export failed");
    }
    EkzBench::CountAgainstBase(pState, "write6100", "7400", lSeconds6, lSeconds7, lPeak6, lPeak7);
    EkzBench::CountBytesAgainstBase(pState, "write6100", "7400", lSeconds6, lSeconds7,
                                    EkzBench::FileBytes(lPath6), EkzBench::FileBytes(lPath7));
    lManager->Destroy();
}

void BM_Export6100MeshAgainst7400(benchmark::State& pState)
{
    Run(pState, &MeshScene);
}

void BM_Export6100NodesAgainst7400(benchmark::State& pState)
{
    Run(pState, &NodeScene);
}
} // namespace

// The reported time of a pass spans both exports; the split by version is found in the counters.
BENCHMARK(BM_Export6100MeshAgainst7400)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Export6100NodesAgainst7400)->Unit(benchmark::kMillisecond)->Iterations(2);
