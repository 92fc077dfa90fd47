// A 64 x 64 open B-spline patch at step 16 (977 x 977 grid points with tangents and normals)
// through EvaluateSurface, against a hand-written loop that evaluates the cubic basis and its
// derivative per grid point over std::vectors and writes the same points and normals.
#include "ekzsdk/utils/ekzsurfaceevaluator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const unsigned int kCount = 64;
const unsigned int kStep = 16;
// 64 control points make 61 cubic spans of 16 steps each, and the end point closes the last one:
// 16 * 61 + 1 = 977.
const unsigned int kGrid = kStep * (kCount - 3) + 1;

// Row by row, four doubles per point: x is the column, y the row, z a wave, and the fourth is 1.
std::vector<double> Points()
{
    std::vector<double> lPoints;
    for (unsigned int r = 0; r < kCount; ++r)
        for (unsigned int c = 0; c < kCount; ++c)
            lPoints.insert(lPoints.end(), {double(c), double(r), std::sin(0.3 * c) * std::cos(0.2 * r), 1.0});
    return lPoints;
}

// Weights of four neighbouring control points in pB and their derivatives in pD, for t from 0 to 1
// within a span. At t = 0 they are 1/6, 4/6, 1/6, 0 and -1/2, 0, 1/2, 0; the weights sum to 1, the
// derivatives to 0.
void Basis(double t, double* pB, double* pD)
{
    const double s = 1.0 - t;
    pB[0] = s * s * s / 6.0;
    pB[1] = (3 * t * t * t - 6 * t * t + 4) / 6.0;
    pB[2] = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6.0;
    pB[3] = t * t * t / 6.0;
    pD[0] = -0.5 * s * s;
    pD[1] = (9 * t * t - 12 * t) / 6.0;
    pD[2] = (-9 * t * t + 6 * t + 3) / 6.0;
    pD[3] = 0.5 * t * t;
}

void BM_HandWrittenBSpline(benchmark::State& pState)
{
    const std::vector<double> lSource = Points();
    std::vector<double> lOut(size_t(kGrid) * kGrid * 4);
    std::vector<double> lNormals(size_t(kGrid) * kGrid * 4);
    for (auto _ : pState)
    {
        size_t lIndex = 0;
        for (unsigned int y = 0; y < kGrid; ++y)
        {
            // The clamp keeps the last grid row inside the source. For y = 976 the division gives
            // 61, which would need rows 61 to 64; clamped to 60, it reads rows 60 to 63 with t =
            // 1.
            const unsigned int lRow = std::min(y / kStep, kCount - 4);
            double lBV[4];
            double lDV[4];
            // The V basis holds for a whole grid row, so it is computed once here; the U basis
            // changes with each x.
            Basis(double(y - lRow * kStep) / kStep, lBV, lDV);
            for (unsigned int x = 0; x < kGrid; ++x, ++lIndex)
            {
                const unsigned int lColumn = std::min(x / kStep, kCount - 4);
                double lBU[4];
                double lDU[4];
                Basis(double(x - lColumn * kStep) / kStep, lBU, lDU);
                double lP[3] = {0, 0, 0};
                double lU[3] = {0, 0, 0};
                double lV[3] = {0, 0, 0};
                for (int a = 0; a < 4; ++a)
                    for (int b = 0; b < 4; ++b)
                    {
                        // a steps through rows and b through columns. The factor 4 skips over
                        // whole points, and the fourth component is never read.
                        const double* lC = &lSource[4 * ((lRow + a) * kCount + lColumn + b)];
                        for (int k = 0; k < 3; ++k)
                        {
                            lP[k] += lBV[a] * lBU[b] * lC[k];
                            lU[k] += lBV[a] * lDU[b] * lC[k];
                            lV[k] += lDV[a] * lBU[b] * lC[k];
                        }
                    }
                double* lO = &lOut[4 * lIndex];
                double* lN = &lNormals[4 * lIndex];
                lO[0] = lP[0];
                lO[1] = lP[1];
                lO[2] = lP[2];
                // V tangent cross U tangent, not scaled to unit length. With x growing along U and
                // y along V, this order points the normals toward negative Z; swapping the factors
                // would flip them.
                lN[0] = lV[1] * lU[2] - lV[2] * lU[1];
                lN[1] = lV[2] * lU[0] - lV[0] * lU[2];
                lN[2] = lV[0] * lU[1] - lV[1] * lU[0];
            }
        }
        benchmark::DoNotOptimize(lOut.data());
        benchmark::DoNotOptimize(lNormals.data());
    }
    pState.SetItemsProcessed(pState.iterations() * kGrid * kGrid);
}

void BM_EvaluateSurface(benchmark::State& pState)
{
    std::vector<double> lSource = Points();
    std::vector<double> lOut(size_t(kGrid) * kGrid * 4);
    std::vector<double> lNormals(size_t(kGrid) * kGrid * 4);
    EkzSurfaceEvaluator* lEvaluator = EkzGeneralUniformSurfaceCreate(EkzPatch::eBSpline, EkzPatch::eBSpline);
    lEvaluator->SetEvaluationStepU(kStep);
    lEvaluator->SetEvaluationStepV(kStep);
    lEvaluator->SetSourceArray(lSource.data(), kCount, kCount);
    // The buffers are sized for kGrid and handed over as bare pointers without a length, so the
    // grid must match. An error set before the loop keeps its body from running.
    if (lEvaluator->GetCurvePointCountX() != kGrid || lEvaluator->GetCurvePointCountY() != kGrid)
        pState.SkipWithError("unexpected grid");
    lEvaluator->SetDestinationArray(lOut.data());
    lEvaluator->SetDestinationNormalArray(lNormals.data());
    for (auto _ : pState)
    {
        lEvaluator->EvaluateSurface(nullptr);
        benchmark::DoNotOptimize(lOut.data());
    }
    lEvaluator->Destroy();
    pState.SetItemsProcessed(pState.iterations() * kGrid * kGrid);
}
} // namespace

BENCHMARK(BM_HandWrittenBSpline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateSurface)->Unit(benchmark::kMillisecond);
