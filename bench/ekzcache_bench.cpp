// The per-time read of a PC2 cache of 1,000,000 points and 100 samples through the cache object,
// against pread of the same bytes into a buffer of the same size, in the same run. Each pass
// reads every sample once; the file is written once, by the cache object, and stays in the page
// cache for both.
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzcache.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// One sample is 1,000,000 points of three floats, or 12,000,000 bytes, so the 100 samples take
// about 1.2 GB on disk.
const unsigned int kPoints = 1000000;
const unsigned int kSamples = 100;

// Ties the file to the object's lifetime: the constructor writes it and the destructor deletes it.
// mWritten is true only if the open and every write succeeded, so users test it before reading.
struct CacheFile
{
    // The process id in the name keeps two runs at the same time from sharing a file.
    CacheFile() : mPath(EkzBench::SystemTempFile("ekz-bench-cache-" + std::to_string(getpid()) + ".pc2"))
    {
        EkzManager* lManager = EkzManager::Create();
        EkzCache* lCache = EkzCache::Create(lManager, "cache");
        lCache->SetCacheFileName("", mPath.c_str());
        lCache->SetCacheFileFormat(EkzCache::eGantrixPointCacheV2);
        std::vector<double> lValues(static_cast<size_t>(kPoints) * 3);
        mWritten = lCache->OpenFileForWrite(0.0, 24.0, kSamples, kPoints);
        // The loop ends at the first failed write, leaving mWritten false for the caller to see.
        for (unsigned int f = 0; f < kSamples && mWritten; ++f)
        {
            // The values differ between samples: for f = 3 and i = 10 the result is 3 + 10 / 8 =
            // 4.25.
            for (size_t i = 0; i < lValues.size(); ++i)
                lValues[i] = f + static_cast<double>(i % 1000) / 8.0;
            mWritten = lCache->Write(f, lValues.data());
        }
        lCache->CloseFile();
        lManager->Destroy();
    }
    ~CacheFile() { std::remove(mPath.c_str()); }
    std::string mPath;
    bool mWritten = false;
};

CacheFile& File()
{
    // The first call writes the file and later calls reuse it; it is deleted when static objects
    // are destroyed at exit.
    static CacheFile sFile;
    return sFile;
}

double CacheReadSeconds(EkzCache& pCache)
{
    const auto lStart = std::chrono::steady_clock::now();
    for (unsigned int f = 0; f < kSamples; ++f)
    {
        // The cache is asked for a time rather than a sample index, so the frame is set anew for
        // every read.
        EkzTime lTime;
        lTime.SetFrame(f);
        float* lValues = nullptr;
        unsigned int lCount = 0;
        if (!pCache.Read(&lValues, lCount, lTime))
            return -1.0;
        // Uses the last value so that the compiler has to keep the result of the read.
        benchmark::DoNotOptimize(lValues[lCount - 1]);
    }
    return EkzBench::Seconds(lStart);
}

double PreadSeconds(int pFd, std::vector<float>& pBuffer)
{
    const size_t lBytes = pBuffer.size() * sizeof(float);
    const auto lStart = std::chrono::steady_clock::now();
    for (unsigned int f = 0; f < kSamples; ++f)
    {
        // Samples lie back to back from byte 32, so sample 2 starts at 32 + 2 * 12,000,000 =
        // 24,000,032. The buffer must therefore hold exactly one sample. A short count from pread
        // is treated as a failure.
        const off_t lOffset = 32 + static_cast<off_t>(f) * static_cast<off_t>(lBytes);
        if (pread(pFd, pBuffer.data(), lBytes, lOffset) != static_cast<ssize_t>(lBytes))
            return -1.0;
        benchmark::DoNotOptimize(pBuffer.back());
    }
    return EkzBench::Seconds(lStart);
}

void BM_CachePerTimeReadAgainstPread(benchmark::State& pState)
{
    CacheFile& lFile = File();
    EkzManager* lManager = EkzManager::Create();
    EkzCache* lCache = EkzCache::Create(lManager, "cache");
    lCache->SetCacheFileName("", lFile.mPath.c_str());
    lCache->SetCacheFileFormat(EkzCache::eGantrixPointCacheV2);
    const int lFd = open(lFile.mPath.c_str(), O_RDONLY);
    if (!lFile.mWritten || !lCache->OpenFileForRead() || lFd < 0)
    {
        // The descriptor may be open even though another condition failed, so it is closed here
        // before the early return.
        pState.SkipWithError("the cache file could not be written or opened");
        if (lFd >= 0)
            close(lFd);
        lManager->Destroy();
        return;
    }
    std::vector<float> lBuffer(static_cast<size_t>(kPoints) * 3);
    // Both warm: the file in the page cache, the cache's buffer made.
    CacheReadSeconds(*lCache);
    PreadSeconds(lFd, lBuffer);
    double lRead = 0.0;
    double lPread = 0.0;
    for (auto _ : pState)
    {
        // The two readings alternate within an iteration, so a change in machine load tends to
        // affect both.
        lRead += CacheReadSeconds(*lCache);
        lPread += PreadSeconds(lFd, lBuffer);
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["read_s"] = lRead / lRuns;
    pState.counters["pread_s"] = lPread / lRuns;
    pState.counters["read_over_pread"] = EkzBench::Ratio(lRead, lPread);
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * kSamples * kPoints * 12);
    close(lFd);
    lManager->Destroy();
}
BENCHMARK(BM_CachePerTimeReadAgainstPread)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
