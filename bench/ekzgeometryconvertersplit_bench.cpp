// Split per material of 1,000,000 quads over 8 materials with UVs by polygon vertex, against a
// hand-written loop distributing the same polygons, points and UVs into plain vectors.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kSide = 1000;
// Sets both the number of materials on the node and the modulus of the polygon indices, so an
// index is always below the number of materials. The baseline also sizes its outer vectors by it.
const int kMaterials = 8;

struct Quads
{
    // The order of these members matters: the scene is created from the manager, and the node and
    // mesh from the scene.
    EkzManager* mManager = EkzManager::Create();
    EkzScene* mScene = EkzScene::Create(mManager, "scene");
    EkzNode* mNode = EkzNode::Create(mScene, "Body");
    EkzMesh* mMesh = EkzMesh::Create(mScene, "quads");

    Quads()
    {
        mScene->GetRootNode()->AddChild(mNode);
        // The node must carry the mesh, because the benchmark finds the split parts among this
        // node's attributes.
        mNode->SetNodeAttribute(mMesh);
        // The materials share one name, so it is their position on the node that tells them apart.
        for (int m = 0; m < kMaterials; ++m)
            mNode->AddMaterial(EkzSurfaceLambert::Create(mScene, "m"));
        const int lRow = kSide + 1;
        mMesh->InitControlPoints(lRow * lRow);
        for (int y = 0; y < lRow; ++y)
            for (int x = 0; x < lRow; ++x)
                mMesh->SetControlPointAt(EkzVector4(x, y, 0), y * lRow + x);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // No material is passed here, as the indices are filled in one pass further down.
                mMesh->BeginPolygon(-1, -1, -1, false);
                for (int lPoint : {y * lRow + x, y * lRow + x + 1, (y + 1) * lRow + x + 1, (y + 1) * lRow + x})
                    mMesh->AddPolygon(lPoint);
                mMesh->EndPolygon();
            }
        // Comes after the polygons, since the loop below writes one index for each of the
        // 1,000,000 that exist by now.
        mMesh->InitMaterialIndices(EkzLayerElement::eByPolygon);
        EkzLayerElementArrayTemplate<int>& lMaterials = mMesh->GetLayer(0)->GetMaterials()->GetIndexArray();
        // Materials change after every seven polygons: 0 to 6 get 0, 7 to 13 get 1, and polygon 56
        // starts again at 0. Each material's polygons are thus scattered over the whole mesh.
        for (int p = 0; p < kSide * kSide; ++p)
            lMaterials.SetAt(p, (p / 7) % kMaterials);
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mMesh, "uv");
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        const int lVertices = mMesh->GetPolygonVertexCount();
        lUVs->GetDirectArray().Resize(lVertices, eZeroFill);
        // The UV pattern repeats every 15 vertices; vertex 7 gets (1, 2).
        for (int v = 0; v < lVertices; ++v)
            lUVs->GetDirectArray().SetAt(v, EkzVector2(v % 3, v % 5));
        mMesh->GetLayer(0)->SetUVs(lUVs);
    }
    ~Quads() { mManager->Destroy(); }
};

// One mesh serves both benchmarks, which is why the split has to leave the source in place and its
// parts are removed after each iteration.
Quads& Source()
{
    static Quads sQuads;
    return sQuads;
}

void BM_SplitMeshPerMaterial(benchmark::State& pState)
{
    Quads& lQuads = Source();
    EkzGeometryConverter lConverter(lQuads.mManager);
    for (auto _ : pState)
    {
        benchmark::DoNotOptimize(lConverter.SplitMeshPerMaterial(lQuads.mMesh, false));
        pState.PauseTiming();
        // Brings the node back to its one original attribute, with the clock stopped, so the next
        // iteration starts from the same state. Index 1 is taken again and again because the later
        // parts move down when one is removed. A part is detached before it is destroyed, so the
        // node is not left holding it.
        while (lQuads.mNode->GetNodeAttributeCount() > 1)
        {
            EkzNodeAttribute* lPart = lQuads.mNode->GetNodeAttributeByIndex(1);
            lQuads.mNode->RemoveNodeAttribute(lPart);
            lPart->Destroy();
        }
        pState.ResumeTiming();
    }
}
BENCHMARK(BM_SplitMeshPerMaterial)->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline: each polygon's points renumbered per material, with its UVs, into vectors.
void BM_SplitLoopBaseline(benchmark::State& pState)
{
    Quads& lQuads = Source();
    EkzMesh* lMesh = lQuads.mMesh;
    const EkzLayer* lLayer = lMesh->GetLayer(0);
    EkzLayerElementArrayTemplate<EkzVector2>& lUVs = lLayer->GetUVs()->GetDirectArray();
    EkzLayerElementArrayTemplate<int>& lMaterials = lLayer->GetMaterials()->GetIndexArray();
    for (auto _ : pState)
    {
        const int lPoints = lMesh->GetControlPointsCount();
        // One table per material, from old point index to new, where -1 means not copied yet. That
        // is 8 * 1,002,001 entries, allocated and filled inside the measured time.
        std::vector<std::vector<int>> lNewOf(kMaterials, std::vector<int>(lPoints, -1));
        std::vector<std::vector<EkzVector4>> lNewPoints(kMaterials);
        std::vector<std::vector<int>> lVertices(kMaterials);
        std::vector<std::vector<EkzVector2>> lNewUVs(kMaterials);
        const EkzVector2* lU = static_cast<const EkzVector2*>(lUVs.GetLocked(EkzLayerElementArray::eReadLock));
        const int* lM = static_cast<const int*>(lMaterials.GetLocked(EkzLayerElementArray::eReadLock));
        const int* lPolygonVertices = lMesh->GetPolygonVertices();
        const EkzVector4* lFrom = lMesh->GetControlPoints();
        for (int p = 0; p < lMesh->GetPolygonCount(); ++p)
        {
            // Picks the output vectors directly, so it has to lie between 0 and kMaterials - 1.
            const int m = lM[p];
            const int lStart = lMesh->GetPolygonVertexIndex(p);
            for (int j = 0; j < lMesh->GetPolygonSize(p); ++j)
            {
                const int c = lPolygonVertices[lStart + j];
                // The first use of a point within a material gives it the next free number, and
                // later uses find that number. Polygon 0 has points 0, 1, 1002, 1001 and gets 0,
                // 1, 2, 3; polygon 1 has 1, 2, 1003, 1002 and gets 1, 4, 5, 2. A point used by
                // several materials is copied once into each.
                if (lNewOf[m][c] < 0)
                {
                    // The size is read before the push, so it is the index the point is about to
                    // take.
                    lNewOf[m][c] = static_cast<int>(lNewPoints[m].size());
                    lNewPoints[m].push_back(lFrom[c]);
                }
                lVertices[m].push_back(lNewOf[m][c]);
                // UVs belong to polygon vertices, so they are copied for every corner and not
                // shared as the points are.
                lNewUVs[m].push_back(lU[lStart + j]);
            }
        }
        // The const is cast away into a plain void pointer because Release wants the address of
        // one.
        void* lRelease = const_cast<EkzVector2*>(lU);
        lUVs.Release(&lRelease);
        lRelease = const_cast<int*>(lM);
        lMaterials.Release(&lRelease);
        benchmark::DoNotOptimize(lVertices.data());
    }
}
BENCHMARK(BM_SplitLoopBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
