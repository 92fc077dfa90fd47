// Element arrays against std::vector of the same values in the same run: filling 1,000,000
// normals (four doubles) and UVs (two doubles) through the direct arrays under a write-only
// lock, and reading them back through a converting view (normals as three doubles, UVs as
// their u component), through a direct read view, and from the vectors. The vector baselines
// fill a zero-initialised vector (the write-only lock also hands out zeroed items) and read by
// summing, once as they are and once after the same conversion into a second vector.
#include "ekzsdk/scene/geometry/ekzlayerelementarray.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Every fill and read loop below runs to this count, and the read loops index up to it without
// asking the container for its size, so FillArrays or FillVectors must have run on a pair before
// it is read. At four and two doubles an item, one pair holds 32 MB of normals and 16 MB of UVs.
const int kCount = 1000000;

// Computed from the index alone, so arrays and vectors receive the same values and pay the same
// cost for them. The first three components add up to 1.5 for each item: i = 250000 gives (0.25,
// 0.75, 0.5, 0).
EkzVector4 Normal(int i)
{
    const double lT = i * 1e-6;
    return EkzVector4(lT, 1.0 - lT, 0.5, 0.0);
}

EkzVector2 Uv(int i)
{
    const double lT = i * 1e-6;
    return EkzVector2(lT, 1.0 - lT);
}

typedef EkzLayerElementArrayTemplate<EkzVector4> NormalArray;
typedef EkzLayerElementArrayTemplate<EkzVector2> UvArray;

// Both counts are set before either pointer is taken, and the pointers are used only between
// GetLocked and Release.
void FillArrays(NormalArray& pNormals, UvArray& pUvs)
{
    // The write-only lock taken next hands out zeroed items, so a fill by SetCount would be wasted
    // work.
    pNormals.SetCount(kCount, eNoFill);
    pUvs.SetCount(kCount, eNoFill);
    EkzVector4* lNormals = static_cast<EkzVector4*>(pNormals.GetLocked(EkzLayerElementArray::eWriteLock));
    EkzVector2* lUvs = static_cast<EkzVector2*>(pUvs.GetLocked(EkzLayerElementArray::eWriteLock));
    for (int i = 0; i < kCount; ++i)
    {
        lNormals[i] = Normal(i);
        lUvs[i] = Uv(i);
    }
    // Release takes the address of the pointer, hence the cast to void**. Giving the locks back
    // lets the same arrays be locked again by the next refill pass or by a read benchmark.
    pNormals.Release(reinterpret_cast<void**>(&lNormals));
    pUvs.Release(reinterpret_cast<void**>(&lUvs));
}

// The zeros written by assign stand for the zeroing done by the write-only lock. On vectors that
// already hold kCount items assign reuses their storage, so BM_VectorRefill times no allocation.
void FillVectors(std::vector<EkzVector4>& pNormals, std::vector<EkzVector2>& pUvs)
{
    pNormals.assign(kCount, EkzVector4());
    pUvs.assign(kCount, EkzVector2());
    for (int i = 0; i < kCount; ++i)
    {
        pNormals[i] = Normal(i);
        pUvs[i] = Uv(i);
    }
}

// ---------------------------------------------------------------------------------------------
// Filling

void BM_ArrayFill(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        // Made inside the loop, so allocating and freeing the storage counts towards the fill; the
        // refill benchmarks leave that out.
        NormalArray lNormals(eEkzDouble4);
        UvArray lUvs(eEkzDouble2);
        FillArrays(lNormals, lUvs);
        // Passing the item pointers on makes the compiler treat the filled memory as used, so it
        // can't drop the stores.
        benchmark::DoNotOptimize(lNormals.GetImplementation()->mData.GetItems());
        benchmark::DoNotOptimize(lUvs.GetImplementation()->mData.GetItems());
    }
}

void BM_VectorFill(benchmark::State& pState)
{
    for (auto _ : pState)
    {
        std::vector<EkzVector4> lNormals;
        std::vector<EkzVector2> lUvs;
        FillVectors(lNormals, lUvs);
        benchmark::DoNotOptimize(lNormals.data());
        benchmark::DoNotOptimize(lUvs.data());
    }
}

// Refilling arrays that already hold their items: the write-only lock zeroes them in place.
void BM_ArrayRefill(benchmark::State& pState)
{
    NormalArray lNormals(eEkzDouble4);
    UvArray lUvs(eEkzDouble2);
    // This first fill stays outside the timing; the timed passes find the items already there.
    FillArrays(lNormals, lUvs);
    for (auto _ : pState)
    {
        FillArrays(lNormals, lUvs);
        benchmark::DoNotOptimize(lNormals.GetImplementation()->mData.GetItems());
    }
}

void BM_VectorRefill(benchmark::State& pState)
{
    std::vector<EkzVector4> lNormals;
    std::vector<EkzVector2> lUvs;
    FillVectors(lNormals, lUvs);
    for (auto _ : pState)
    {
        FillVectors(lNormals, lUvs);
        benchmark::DoNotOptimize(lNormals.data());
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

void BM_ArrayReadConverted(benchmark::State& pState)
{
    NormalArray lNormals(eEkzDouble4);
    UvArray lUvs(eEkzDouble2);
    FillArrays(lNormals, lUvs);
    for (auto _ : pState)
    {
        // The type argument asks for a view of three doubles an item, packed without the fourth,
        // so item i starts at 3 * i: item 2 at double 6. The lock is taken inside the loop, which
        // puts the conversion into the measured time.
        const double* lN =
            static_cast<const double*>(lNormals.GetLocked(EkzLayerElementArray::eReadLock, eEkzDouble3));
        const double* lU =
            static_cast<const double*>(lUvs.GetLocked(EkzLayerElementArray::eReadLock, eEkzDouble));
        double lSum = 0.0;
        for (int i = 0; i < kCount; ++i)
            lSum += lN[3 * i] + lN[3 * i + 1] + lN[3 * i + 2] + lU[i];
        benchmark::DoNotOptimize(lSum);
        // Release wants a void** to a non-const pointer, so one helper variable carries each view
        // in turn. The type passed must be the one the view was locked with.
        void* lPtr = const_cast<double*>(lN);
        lNormals.Release(&lPtr, eEkzDouble3);
        lPtr = const_cast<double*>(lU);
        lUvs.Release(&lPtr, eEkzDouble);
    }
}

void BM_VectorReadConverted(benchmark::State& pState)
{
    std::vector<EkzVector4> lNormals;
    std::vector<EkzVector2> lUvs;
    FillVectors(lNormals, lUvs);
    for (auto _ : pState)
    {
        // New vectors on each pass: their allocation, the conversion loop and the summing are all
        // timed, as the counterpart of locking a converting view.
        std::vector<EkzDouble3> lN(lNormals.size());
        std::vector<double> lU(lUvs.size());
        for (size_t i = 0; i < lNormals.size(); ++i)
        {
            lN[i] = EkzDouble3(lNormals[i][0], lNormals[i][1], lNormals[i][2]);
            lU[i] = lUvs[i][0];
        }
        double lSum = 0.0;
        for (int i = 0; i < kCount; ++i)
            lSum += lN[i][0] + lN[i][1] + lN[i][2] + lU[i];
        benchmark::DoNotOptimize(lSum);
    }
}

void BM_VectorRead(benchmark::State& pState)
{
    std::vector<EkzVector4> lNormals;
    std::vector<EkzVector2> lUvs;
    FillVectors(lNormals, lUvs);
    for (auto _ : pState)
    {
        // Adds the same four numbers per item as the other read benchmarks, but straight from the
        // source vectors, which leaves out any conversion or copy.
        double lSum = 0.0;
        for (int i = 0; i < kCount; ++i)
            lSum += lNormals[i][0] + lNormals[i][1] + lNormals[i][2] + lUvs[i][0];
        benchmark::DoNotOptimize(lSum);
    }
}

void BM_ArrayReadDirect(benchmark::State& pState)
{
    NormalArray lNormals(eEkzDouble4);
    UvArray lUvs(eEkzDouble2);
    FillArrays(lNormals, lUvs);
    for (auto _ : pState)
    {
        // Without a type argument the view has the array's own item type, so the index steps over
        // whole vectors and the fourth component is simply not summed.
        const EkzVector4* lN =
            static_cast<const EkzVector4*>(lNormals.GetLocked(EkzLayerElementArray::eReadLock));
        const EkzVector2* lU =
            static_cast<const EkzVector2*>(lUvs.GetLocked(EkzLayerElementArray::eReadLock));
        double lSum = 0.0;
        for (int i = 0; i < kCount; ++i)
            lSum += lN[i][0] + lN[i][1] + lN[i][2] + lU[i][0];
        benchmark::DoNotOptimize(lSum);
        // Locked without a type, so released without one.
        void* lPtr = const_cast<EkzVector4*>(lN);
        lNormals.Release(&lPtr);
        lPtr = const_cast<EkzVector2*>(lU);
        lUvs.Release(&lPtr);
    }
}
} // namespace

BENCHMARK(BM_ArrayFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayReadConverted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorReadConverted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayReadDirect)->Unit(benchmark::kMillisecond);
