// Reads of a described point cache of one 100,000-point FloatVectorArray channel at 500 times,
// in both layouts, against fread of the same big-endian arrays from one flat file with a
// hand-written swap (and blend, for reads between samples), in the same run. Modes: stored
// reads on the direct path, on the multi-channel path and through the preload thread; linear
// and Catmull-Rom reads at the half-times.
#include "hx/hxCache/hxCacheFileAccessor.h"
#include "hx/hxCache/hxCacheFileInterface.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One time holds 100,000 * 3 floats, or 1,200,000 bytes, so the flat file takes 600,000,000 bytes.
// Frame f is stored at tick f * 250, the last one at 124,750.
const unsigned int kPoints = 100000;
const int kTimes = 500;
const int kTicks = 250;

// Makes each frame differ from its neighbours while the fraction repeats every 1,000 numbers:
// frame 7, number 1250 gives 7.25.
float Value(int pFrame, size_t pNumber)
{
    return static_cast<float>(pFrame) + static_cast<float>(pNumber % 1000) * 0.001f;
}

// Reverses the four bytes, 0x11223344 to 0x44332211. It is its own inverse, so the same function
// serves the writing and the reading of the flat file.
uint32_t Swap(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Writes the same values three times, as a flat file and as a cache in each layout, and removes
// the folder when destroyed. Users must check mWritten, since the constructor reports a failure in
// no other way.
struct Caches
{
    Caches()
    {
        const std::string lPid = std::to_string(getpid());
        // The slash at the end matters, because file names are appended straight to mFolder.
        mFolder = EkzBench::SystemTempFile("hx-bench-cache-" + lPid + "/");
        std::filesystem::create_directories(mFolder);
        std::vector<float> lValues(static_cast<size_t>(kPoints) * 3);
        std::vector<uint32_t> lSwapped(lValues.size());
        FILE* lFlat = std::fopen((mFolder + "flat.bin").c_str(), "wb");
        mWritten = lFlat != nullptr;
        hxCacheFileInterface lOne;
        hxCacheFileInterface lPerFrame;
        unsigned int lChannel = 0;
        // The chain stops at the first failure. Both caches share lChannel, which relies on each
        // having this one channel and so the same index.
        mWritten = mWritten && lOne.initFileWrite(mFolder.c_str(), "one", 0, "tcc", kTicks) &&
                   lPerFrame.initFileWrite(mFolder.c_str(), "frames", 1, "tcc", kTicks) &&
                   lOne.addChannel("points", "positions", hxCacheData::eFloatVectorArray, lChannel) &&
                   lPerFrame.addChannel("points", "positions", hxCacheData::eFloatVectorArray, lChannel);
        for (int f = 0; f < kTimes && mWritten; ++f)
        {
            for (size_t i = 0; i < lValues.size(); ++i)
                lValues[i] = Value(f, i);
            // The caches take native floats, while the flat file needs swapped bits. Copying
            // through memcpy reads a float's bits without breaking the aliasing rules.
            for (size_t i = 0; i < lValues.size(); ++i)
            {
                uint32_t lBits;
                std::memcpy(&lBits, &lValues[i], 4);
                lSwapped[i] = Swap(lBits);
            }
            mWritten = std::fwrite(lSwapped.data(), 4, lSwapped.size(), lFlat) == lSwapped.size();
            for (hxCacheFileInterface* lCache : {&lOne, &lPerFrame})
            {
                mWritten = mWritten && lCache->beginWriteAtTime(f * kTicks) &&
                           lCache->addArrayData(lChannel, f * kTicks, lValues.data(), kPoints) &&
                           lCache->endWriteAtTime();
            }
        }
        // fclose stands to the left of mWritten so that the file is closed even after an earlier
        // failure; the order the other way round would skip the call.
        if (lFlat)
            mWritten = std::fclose(lFlat) == 0 && mWritten;
        mWritten = lOne.endFileWrite() && lPerFrame.endFileWrite() && mWritten;
    }
    ~Caches()
    {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code lError;
        std::filesystem::remove_all(mFolder, lError);
    }
    std::string mFolder;
    bool mWritten = false;
};

Caches& Files()
{
    // Built on the first call and shared by all layouts and modes, so the slow writing happens
    // once; the folder goes when the program exits.
    static Caches sCaches;
    return sCaches;
}

// One array of the flat file, swapped to native order.
bool ReadFlat(FILE* pFile, int pFrame, std::vector<uint32_t>& pRaw, std::vector<float>& pOut)
{
    // The length of pRaw sets the array size, so callers must size it to one whole frame and pOut
    // to at least as much. Frame 2 starts at 2 * 300,000 * 4 = 2,400,000.
    const long lOffset = static_cast<long>(pFrame) * static_cast<long>(pRaw.size()) * 4;
    if (std::fseek(pFile, lOffset, SEEK_SET) != 0 || std::fread(pRaw.data(), 4, pRaw.size(), pFile) != pRaw.size())
        return false;
    for (size_t i = 0; i < pRaw.size(); ++i)
    {
        const uint32_t lBits = Swap(pRaw[i]);
        std::memcpy(&pOut[i], &lBits, 4);
    }
    return true;
}

// The baseline pass: stored arrays (mode 0, 1, 4), linear blends (2) or Catmull-Rom (3).
double FlatSeconds(FILE* pFile, int pMode)
{
    const size_t lCount = static_cast<size_t>(kPoints) * 3;
    std::vector<uint32_t> lRaw(lCount);
    std::vector<float> p0(lCount), p1(lCount), p2(lCount), p3(lCount), lOut(lCount);
    const auto lStart = std::chrono::steady_clock::now();
    // The direct, multi-channel and preload modes all ask for stored samples, so they share one
    // baseline.
    if (pMode != 2 && pMode != 3)
    {
        for (int f = 0; f < kTimes; ++f)
        {
            if (!ReadFlat(pFile, f, lRaw, lOut))
                return -1.0;
            benchmark::DoNotOptimize(lOut.back());
        }
        return EkzBench::Seconds(lStart);
    }
    // There are 499 half-times between 500 frames. Each one reads its frames anew, two for a
    // linear blend and four for Catmull-Rom, with nothing kept from the pass before.
    for (int f = 0; f + 1 < kTimes; ++f)
    {
        bool lOk = ReadFlat(pFile, f, lRaw, p1) && ReadFlat(pFile, f + 1, lRaw, p2);
        if (pMode == 2)
        {
            for (size_t i = 0; i < lCount && lOk; ++i)
                lOut[i] = static_cast<float>(p1[i] * 0.5 + p2[i] * 0.5);
        }
        else
        {
            // At the ends the missing outer neighbour is replaced by the nearest frame: f = 0 uses
            // frame 0 for p0, and f = 498 uses frame 499 for p3.
            lOk = lOk && ReadFlat(pFile, f > 0 ? f - 1 : f, lRaw, p0) &&
                  ReadFlat(pFile, f + 2 < kTimes ? f + 2 : f + 1, lRaw, p3);
            for (size_t i = 0; i < lCount && lOk; ++i)
                lOut[i] = hxCacheFileAccessor::catmullRom<float>(p0[i], p1[i], p2[i], p3[i], 0.5f);
        }
        if (!lOk)
            return -1.0;
        benchmark::DoNotOptimize(lOut.back());
    }
    return EkzBench::Seconds(lStart);
}

// Mirrors FlatSeconds: 500 reads on stored ticks, or 499 halfway between them. For f = 3 that is
// tick 750, or 750 + 125 = 875.
double CacheSeconds(hxCacheFileInterface& pCache, int pMode, std::vector<float>& pBuffer)
{
    const bool lBetween = pMode == 2 || pMode == 3;
    const auto lStart = std::chrono::steady_clock::now();
    for (int f = 0; f + (lBetween ? 1 : 0) < kTimes; ++f)
    {
        void* lData = pBuffer.data();
        // Counts points, not floats; the buffer must hold three times as many.
        unsigned int lLength = kPoints;
        if (!pCache.getArrayDataAtTime(0, f * kTicks + (lBetween ? kTicks / 2 : 0), lData, lLength))
            return -1.0;
        benchmark::DoNotOptimize(pBuffer.back());
    }
    return EkzBench::Seconds(lStart);
}

// Arguments: layout (0 one file, 1 one file per frame) and mode (0 direct, 1 multi-channel,
// 2 linear, 3 Catmull-Rom, 4 preload thread).
void BM_CacheFileReadAgainstFread(benchmark::State& pState)
{
    Caches& lFiles = Files();
    const int lLayout = static_cast<int>(pState.range(0));
    const int lMode = static_cast<int>(pState.range(1));
    hxCacheFileInterface lCache;
    FILE* lFlat = std::fopen((lFiles.mFolder + "flat.bin").c_str(), "rb");
    if (!lFiles.mWritten || !lFlat || !lCache.initFileRead(lLayout == 0 ? "one" : "frames", lFiles.mFolder.c_str()))
    {
        pState.SkipWithError("the caches could not be written or opened");
        // This early return has to close the flat file by hand, since it may have opened although
        // a cache did not.
        if (lFlat)
            std::fclose(lFlat);
        return;
    }
    // Mode 0 alone turns the multi-channel path off. The interpolation set below matters for the
    // half-times; the other modes ask for exact sample times.
    lCache.setOptimizeMultiChannelRead(lMode != 0);
    lCache.accessor()->setChannelInterpolation(0, lMode == 3 ? hxCacheChannel::eCatmullRom : hxCacheChannel::eLinear);
    if (lMode == 4)
        lCache.startMultiThreadRead(false);
    std::vector<float> lBuffer(static_cast<size_t>(kPoints) * 3);
    // One pass of each runs untimed, so the first measured pass does not pay alone for bringing
    // the files into the page cache.
    CacheSeconds(lCache, lMode, lBuffer);
    FlatSeconds(lFlat, lMode);
    double lRead = 0.0;
    double lFread = 0.0;
    for (auto _ : pState)
    {
        lRead += CacheSeconds(lCache, lMode, lBuffer);
        lFread += FlatSeconds(lFlat, lMode);
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["read_s"] = lRead / lRuns;
    pState.counters["fread_s"] = lFread / lRuns;
    pState.counters["read_over_fread"] = EkzBench::Ratio(lRead, lFread);
    // Turns the mean seconds of a pass into milliseconds per time: 0.5 s gives 1 ms.
    pState.counters["per_time_ms"] = lRead / lRuns / kTimes * 1000.0;
    std::fclose(lFlat);
}
// Two layouts by five modes make ten runs, each with two measured iterations.
BENCHMARK(BM_CacheFileReadAgainstFread)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})
    ->ArgNames({"layout", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
} // namespace
