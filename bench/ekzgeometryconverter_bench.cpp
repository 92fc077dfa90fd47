// Triangulation of 1,000,000 quads with normals and UVs by polygon vertex and materials by
// polygon: the default form and the legacy form of the converter, against a hand-written fan loop
// that copies the same values into plain vectors (the legacy form's baseline).
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Gives 1000 * 1000 quads on 1001 * 1001 = 1,002,001 shared control points, with 4,000,000 polygon
// vertices.
const int kSide = 1000;

struct Quads
{
    // Member initializers run in declaration order, so the manager must stay declared above the
    // mesh that is created from it.
    EkzManager* mManager = EkzManager::Create();
    EkzMesh* mMesh = EkzMesh::Create(mManager, "quads");

    Quads()
    {
        // A row has one point more than it has quads. The point at column x of row y has index y *
        // lRow + x, and the corner list below relies on that numbering.
        const int lRow = kSide + 1;
        mMesh->InitControlPoints(lRow * lRow);
        // The heights step through five values, so the quads are not all flat: point (1, 0) gets
        // 0.01 * (7 % 5) = 0.02 and point (0, 1) gets 0.03.
        for (int y = 0; y < lRow; ++y)
            for (int x = 0; x < lRow; ++x)
                mMesh->SetControlPointAt(EkzVector4(x, y, 0.01 * ((x * 7 + y * 3) % 5)), y * lRow + x);
        mMesh->CreateLayer();
        // The material element is on layer 0 before the first polygon is begun. Nothing else here
        // writes its index array, so the indices that the baseline reads come from the first
        // argument of BeginPolygon.
        EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(mMesh, "");
        lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
        lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        mMesh->GetLayer(0)->SetMaterials(lMaterials);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // Material indices run diagonally through 0 to 3: the quad at x = 3, y = 2 gets 5
                // % 4 = 1.
                mMesh->BeginPolygon((x + y) % 4, -1, -1, false);
                // The corners go round the outline, which a fan needs: quad (0, 0) takes points 0,
                // 1, 1002, 1001.
                for (int lPoint : {y * lRow + x, y * lRow + x + 1, (y + 1) * lRow + x + 1, (y + 1) * lRow + x})
                    mMesh->AddPolygon(lPoint);
                mMesh->EndPolygon();
            }
        // Read after the polygons are built, because the normal and UV arrays get one entry per
        // polygon vertex.
        const int lVertices = mMesh->GetPolygonVertexCount();
        EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(mMesh, "");
        lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lNormals->GetDirectArray().Resize(lVertices, eZeroFill);
        mMesh->GetLayer(0)->SetNormals(lNormals);
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mMesh, "uv");
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lUVs->GetDirectArray().Resize(lVertices, eZeroFill);
        mMesh->GetLayer(0)->SetUVs(lUVs);
        for (int v = 0; v < lVertices; ++v)
        {
            lNormals->GetDirectArray().SetAt(v, EkzVector4(0, 0, 1));
            lUVs->GetDirectArray().SetAt(v, EkzVector2(v % 3, v % 5));
        }
    }
    ~Quads() { mManager->Destroy(); }
};

// Built on the first call and shared by the three benchmarks. They call it ahead of their timed
// loops, so building the grid is not measured, and none of them may change or destroy the mesh.
Quads& Source()
{
    static Quads sQuads;
    return sQuads;
}

void Triangulate(benchmark::State& pState, bool pLegacy)
{
    Quads& lQuads = Source();
    EkzGeometryConverter lConverter(lQuads.mManager);
    for (auto _ : pState)
    {
        EkzNodeAttribute* lNew = lConverter.Triangulate(lQuads.mMesh, false, pLegacy);
        benchmark::DoNotOptimize(lNew);
        pState.PauseTiming();
        // The result is destroyed while the clock is stopped, so that the copies neither pile up
        // nor count as conversion time. The comparison with the source keeps the shared mesh alive
        // should the converter hand that back.
        if (lNew && lNew != lQuads.mMesh)
            lNew->Destroy();
        pState.ResumeTiming();
    }
}

void BM_TriangulateDefault(benchmark::State& pState)
{
    Triangulate(pState, false);
}
BENCHMARK(BM_TriangulateDefault)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TriangulateLegacy(benchmark::State& pState)
{
    Triangulate(pState, true);
}
BENCHMARK(BM_TriangulateLegacy)->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline: the fan of every polygon with its normals, UVs and material, into vectors.
void BM_FanLoopBaseline(benchmark::State& pState)
{
    Quads& lQuads = Source();
    EkzMesh* lMesh = lQuads.mMesh;
    const EkzLayer* lLayer = lMesh->GetLayer(0);
    EkzLayerElementArrayTemplate<EkzVector4>& lNormals = lLayer->GetNormals()->GetDirectArray();
    EkzLayerElementArrayTemplate<EkzVector2>& lUVs = lLayer->GetUVs()->GetDirectArray();
    EkzLayerElementArrayTemplate<int>& lMaterials = lLayer->GetMaterials()->GetIndexArray();
    for (auto _ : pState)
    {
        // The vectors start empty in every iteration and nothing is reserved, so their growth is
        // part of the baseline time.
        std::vector<int> lCorners;
        std::vector<EkzVector4> lCornerNormals;
        std::vector<EkzVector2> lCornerUVs;
        std::vector<int> lTriangleMaterials;
        // GetLocked gives raw pointers for plain indexing in the loop. The three locks are held
        // until the matching Release calls below.
        const EkzVector4* lN = static_cast<const EkzVector4*>(lNormals.GetLocked(EkzLayerElementArray::eReadLock));
        const EkzVector2* lU = static_cast<const EkzVector2*>(lUVs.GetLocked(EkzLayerElementArray::eReadLock));
        const int* lM = static_cast<const int*>(lMaterials.GetLocked(EkzLayerElementArray::eReadLock));
        const int* lVertices = lMesh->GetPolygonVertices();
        for (int p = 0; p < lMesh->GetPolygonCount(); ++p)
        {
            const int lStart = lMesh->GetPolygonVertexIndex(p);
            const int lSize = lMesh->GetPolygonSize(p);
            // A polygon of n corners gives n - 2 triangles around its corner 0: a quad yields (0,
            // 1, 2) and (0, 2, 3), and fewer than three corners yield none.
            for (int t = 1; t + 1 < lSize; ++t)
            {
                for (int k : {0, t, t + 1})
                {
                    // Normals and UVs are direct by polygon vertex, so the offset that finds the
                    // corner also finds its normal and UV.
                    lCorners.push_back(lVertices[lStart + k]);
                    lCornerNormals.push_back(lN[lStart + k]);
                    lCornerUVs.push_back(lU[lStart + k]);
                }
                lTriangleMaterials.push_back(lM[p]);
            }
        }
        // Release takes the address of a non-const void pointer, hence the cast and the named
        // variable, which is set anew for each array.
        void* lPointer = const_cast<EkzVector4*>(lN);
        lNormals.Release(&lPointer);
        lPointer = const_cast<EkzVector2*>(lU);
        lUVs.Release(&lPointer);
        lPointer = const_cast<int*>(lM);
        lMaterials.Release(&lPointer);
        benchmark::DoNotOptimize(lCorners.data());
    }
}
BENCHMARK(BM_FanLoopBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
