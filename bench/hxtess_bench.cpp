// The geometry library against hand-written baselines in the same run:
// - 100,000 random star-shaped polygons of 8 to 64 vertices (every tenth with a smaller
//   clockwise star as a hole) through the constrained triangulator, against ear clipping over
//   std::vectors of the same points (outer loop only, as ear clipping knows no holes);
// - building and freeing a half-edge mesh of 1,000,000 triangles (vertices, three edges and a
//   face per triangle, linked into cycles), against the same records in std::vectors linked by
//   index; and the same mesh built through allocTriangle, which also pairs the twins.
#include "hx/geom/hxtopomesh.h"
#include "hx/tess/hxtess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using hxLinear::Point;
using hxLinear::Point2;

// Times two pairs of workloads. Polygons() builds its set on the first call, ahead of the timed
// loop, and both triangulation benchmarks read that one set through a const reference. The mesh
// benchmarks lay out the same grid with the same vertex numbering and winding, and differ in how
// records are allocated and linked. Their containers live inside the timed loop, so each pass pays
// for building and for freeing. Results go through DoNotOptimize so that the work cannot be
// dropped as unused.
struct Polygon
{
    // The outer ring comes first and the hole, if there is one, after it, so the first mOuter
    // points can be used as a polygon on their own.
    std::vector<Point2> mPoints;
    // Indices into mPoints, loop after loop, each loop closed by repeating its first index.
    std::vector<int> mLoops;
    // Entries of mLoops per loop, closing index included: a ring of 8 vertices counts as 9.
    std::vector<int> mSizes;
    int mOuter = 0;
};

std::vector<Polygon> MakePolygons(int pCount)
{
    // The fixed seed gives the same polygons on every run with the same standard library.
    std::mt19937 lRandom(101);
    std::uniform_int_distribution<int> lVertices(8, 64);
    std::uniform_real_distribution<double> lRadius(0.6, 1.0);
    std::vector<Polygon> lPolygons(static_cast<std::size_t>(pCount));
    for (int k = 0; k < pCount; ++k)
    {
        Polygon& p = lPolygons[static_cast<std::size_t>(k)];
        const int n = lVertices(lRandom);
        p.mOuter = n;
        for (int i = 0; i < n; ++i)
        {
            // Even steps of a rising angle wind the ring counter-clockwise around the origin and
            // keep it from crossing itself, whatever radius from 6 to 10 each vertex draws.
            // EarClip depends on both.
            const double a = 2.0 * M_PI * i / n, r = 10.0 * lRadius(lRandom);
            p.mPoints.push_back(Point2(r * std::cos(a), r * std::sin(a)));
            p.mLoops.push_back(i);
        }
        p.mLoops.push_back(0);
        p.mSizes.push_back(n + 1);
        if (k % 10 == 0)
        {
            const int h = 8;
            for (int i = 0; i < h; ++i)
            {
                // The minus sign turns the hole clockwise. Its radius stays within 2, while outer
                // edges, with vertices at least 6 out and at most 45 degrees apart, keep more than
                // 5.5 from the origin, so the loops never touch.
                const double a = -2.0 * M_PI * i / h, r = 2.0 * lRadius(lRandom);
                p.mPoints.push_back(Point2(r * std::cos(a), r * std::sin(a)));
                // Hole points follow the n outer ones in mPoints, so their indices start at n.
                p.mLoops.push_back(n + i);
            }
            p.mLoops.push_back(n);
            p.mSizes.push_back(h + 1);
        }
    }
    return lPolygons;
}

const std::vector<Polygon>& Polygons()
{
    static const std::vector<Polygon> sPolygons = MakePolygons(100000);
    return sPolygons;
}

void BM_Tess2dConstrainedTriangulate(benchmark::State& pState)
{
    const std::vector<Polygon>& lPolygons = Polygons();
    // Kept outside the timed loop, as the baseline's vectors are, so that constructing them is not
    // measured.
    hxTess::Tess2dConstrainedTriangulate lTess;
    std::vector<int> lTriangles;
    for (auto _ : pState)
    {
        std::size_t lCount = 0;
        for (const Polygon& p : lPolygons)
        {
            lTess.triangulate(p.mPoints, static_cast<int>(p.mPoints.size()), p.mLoops, p.mSizes, true, lTriangles);
            lCount += lTriangles.size();
        }
        benchmark::DoNotOptimize(lCount);
    }
    pState.SetItemsProcessed(pState.iterations() * static_cast<int64_t>(lPolygons.size()));
}
BENCHMARK(BM_Tess2dConstrainedTriangulate)->Unit(benchmark::kMillisecond);

// Twice the signed area of the triangle a, b, c: positive when c lies to the left of the line from
// a to b. For (0,0), (1,0), (0,1) it is 1.
double Cross(const Point2& a, const Point2& b, const Point2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Ear clipping of a counter-clockwise simple polygon.
void EarClip(const std::vector<Point2>& pPoints, int n, std::vector<int>& pRemaining, std::vector<int>& pTriangles)
{
    // The caller passes the same vectors for every polygon, so the last result has to go first
    // while the capacity stays.
    pTriangles.clear();
    pRemaining.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        pRemaining[static_cast<std::size_t>(i)] = i;
    std::size_t i = 0;
    // Ends at three corners. The guard bounds the search when no ear turns up, at 4 * 8 * 8 = 256
    // rounds for 8 vertices; corners left over then produce no triangles.
    for (std::size_t lGuard = 0; pRemaining.size() > 3 && lGuard < 4 * static_cast<std::size_t>(n) * n; ++lGuard)
    {
        const std::size_t m = pRemaining.size();
        // Adding m before taking 1 keeps the unsigned index from wrapping below zero: with i = 0
        // and m = 8, a comes from slot 7, b from 0 and c from 1.
        const int a = pRemaining[(i + m - 1) % m], b = pRemaining[i % m], c = pRemaining[(i + 1) % m];
        // The strict test turns down reflex corners and straight ones, which would give an empty
        // triangle.
        bool lEar = Cross(pPoints[a], pPoints[b], pPoints[c]) > 0.0;
        for (std::size_t k = 0; lEar && k < m; ++k)
        {
            const int q = pRemaining[k];
            // The ear's own corners are skipped, as they would always count as inside. Another
            // point on the border blocks the ear too, because the tests accept zero.
            if (q != a && q != b && q != c && Cross(pPoints[a], pPoints[b], pPoints[q]) >= 0.0 &&
                Cross(pPoints[b], pPoints[c], pPoints[q]) >= 0.0 && Cross(pPoints[c], pPoints[a], pPoints[q]) >= 0.0)
                lEar = false;
        }
        if (lEar)
        {
            pTriangles.insert(pTriangles.end(), {a, b, c});
            // i stays put, so the next round tries the corner that slid into the gap: after
            // clipping slot 2, slot 2 holds the old c.
            pRemaining.erase(pRemaining.begin() + static_cast<std::ptrdiff_t>(i % m));
        }
        else
            ++i;
    }
    // The last three corners are still in ring order and form the final triangle, so 8 vertices
    // give 5 clipped ears plus this one, n - 2 in all.
    if (pRemaining.size() == 3)
        pTriangles.insert(pTriangles.end(), pRemaining.begin(), pRemaining.end());
}

void BM_EarClippingBaseline(benchmark::State& pState)
{
    const std::vector<Polygon>& lPolygons = Polygons();
    std::vector<int> lRemaining, lTriangles;
    for (auto _ : pState)
    {
        std::size_t lCount = 0;
        for (const Polygon& p : lPolygons)
        {
            // Passing mOuter as the count keeps the hole points out of reach.
            EarClip(p.mPoints, p.mOuter, lRemaining, lTriangles);
            lCount += lTriangles.size();
        }
        benchmark::DoNotOptimize(lCount);
    }
    pState.SetItemsProcessed(pState.iterations() * static_cast<int64_t>(lPolygons.size()));
}
BENCHMARK(BM_EarClippingBaseline)->Unit(benchmark::kMillisecond);

// A strip of side x side quads, two triangles each.
const int kSide = 708;

// A side of 708 gives 2 * 708 * 708 = 1,002,528 triangles over 709 * 709 = 502,681 vertices.
void BM_TopoMeshBuildAndFree(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        hxGeom::TopoMesh lMesh;
        std::vector<hxGeom::TopoMeshVertex> lVertices;
        // Row by row with both ends included, so vertex (x, y) lands at index y * (kSide + 1) + x,
        // which the triangle loop relies on.
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x)
                lVertices.push_back(lMesh.allocVertex(Point(x, y, 0)));
        const auto lTriangle = [&](int a, int b, int c) {
            hxGeom::TopoMeshFaceData* f = lMesh.allocFace().data();
            hxGeom::TopoMeshEdgeData* e[3] = {lMesh.allocEdge().data(), lMesh.allocEdge().data(),
                                              lMesh.allocEdge().data()};
            const int lCorners[3] = {a, b, c};
            for (int k = 0; k < 3; ++k)
            {
                e[k]->vertex = lVertices[static_cast<std::size_t>(lCorners[k])].data();
                // The modulo closes the cycle: edge 2 has edge 0 as next and edge 1 as prev.
                e[k]->next = e[(k + 1) % 3];
                e[k]->prev = e[(k + 2) % 3];
                e[k]->face = f;
                // The first edge to reach a vertex stays its entry point; later triangles sharing
                // the corner leave it alone.
                if (!e[k]->vertex->edge)
                    e[k]->vertex->edge = e[k];
            }
            f->edge = e[0];
        };
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // c is the quad's corner at (x, y), and c + kSide + 2 the one diagonally across.
                // Quad 0 becomes 0, 1, 710 and 0, 710, 709, both counter-clockwise.
                const int c = y * (kSide + 1) + x;
                lTriangle(c, c + 1, c + kSide + 2);
                lTriangle(c, c + kSide + 2, c + kSide + 1);
            }
        benchmark::DoNotOptimize(lMesh.numFaces());
    }
}
BENCHMARK(BM_TopoMeshBuildAndFree)->Unit(benchmark::kMillisecond);

// Indices take the place of pointers in these records, with -1 for none, so they survive the
// vectors reallocating.
struct VertexRecord
{
    Point point;
    int edge = -1, next = -1, prev = -1;
};
struct EdgeRecord
{
    // next and prev run around the face, while listPrev follows the order of creation across the
    // whole mesh.
    int vertex = -1, next = -1, prev = -1, twin = -1, face = -1, listNext = -1, listPrev = -1;
};
struct FaceRecord
{
    int edge = -1, next = -1, prev = -1;
};

void BM_VectorRecordsBaseline(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        std::vector<VertexRecord> lVertices;
        std::vector<EdgeRecord> lEdges;
        std::vector<FaceRecord> lFaces;
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x)
            {
                VertexRecord v;
                v.point = Point(x, y, 0);
                // Read before the push, so the first vertex gets -1 and each later one the index
                // before its own.
                v.prev = static_cast<int>(lVertices.size()) - 1;
                lVertices.push_back(v);
            }
        const auto lTriangle = [&](int a, int b, int c) {
            // Both sizes are taken before anything is pushed, so they are the indices that the new
            // face and its first edge will get.
            const int f = static_cast<int>(lFaces.size());
            const int e = static_cast<int>(lEdges.size());
            lFaces.push_back(FaceRecord{e, -1, f - 1});
            const int lCorners[3] = {a, b, c};
            for (int k = 0; k < 3; ++k)
            {
                EdgeRecord r;
                r.vertex = lCorners[k];
                // With e = 3 the edges are 3, 4 and 5, and the last one gets next 3 and prev 4.
                r.next = e + (k + 1) % 3;
                r.prev = e + (k + 2) % 3;
                r.face = f;
                r.listPrev = e + k - 1;
                lEdges.push_back(r);
                if (lVertices[static_cast<std::size_t>(lCorners[k])].edge < 0)
                    lVertices[static_cast<std::size_t>(lCorners[k])].edge = e + k;
            }
        };
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const int c = y * (kSide + 1) + x;
                lTriangle(c, c + 1, c + kSide + 2);
                lTriangle(c, c + kSide + 2, c + kSide + 1);
            }
        benchmark::DoNotOptimize(lFaces.size());
    }
}
BENCHMARK(BM_VectorRecordsBaseline)->Unit(benchmark::kMillisecond);

void BM_TopoMeshAllocTriangles(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        hxGeom::TopoMesh lMesh;
        std::vector<hxGeom::TopoMeshVertex> v;
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x)
                v.push_back(lMesh.allocVertex(Point(x, y, 0)));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const std::size_t c = static_cast<std::size_t>(y * (kSide + 1) + x);
                // The two triangles run along their shared diagonal in opposite directions, as
                // twin edges must.
                lMesh.allocTriangle(v[c], v[c + 1], v[c + kSide + 2]);
                lMesh.allocTriangle(v[c], v[c + kSide + 2], v[c + kSide + 1]);
            }
        benchmark::DoNotOptimize(lMesh.numFaces());
    }
}
BENCHMARK(BM_TopoMeshAllocTriangles)->Unit(benchmark::kMillisecond);
} // namespace
