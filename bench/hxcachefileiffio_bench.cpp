// Data files of 1,000,000 FloatVectorArray points at 100 times, written and then read back
// through the IFF data-file I/O (both flavours) and the PC2 reader and writer, against fwrite and
// fread of the same bytes with a hand-written byte-swap loop, in the same run.
#include "hx/hxCache/hxCacheFileIffIO.h"
#include "hx/hxCache/hxpointcache2io.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Each time is 1,000,000 * 3 floats, or 12,000,000 bytes, so the points alone fill 1.2 GB per
// file.
const unsigned int kPoints = 1000000;
const int kTimes = 100;

// The process id keeps runs at the same time apart, and each caller passes its own stem.
std::string TempPath(const char* pStem)
{
    return EkzBench::SystemTempFile(std::string("ekz-bench-") + pStem + "-" + std::to_string(getpid()));
}

// The numbers cycle through 0 to 124.875 in steps of one eighth, which a float holds exactly;
// number 1001 gives 0.125.
std::vector<float> Points()
{
    std::vector<float> lPoints(static_cast<size_t>(kPoints) * 3);
    for (size_t i = 0; i < lPoints.size(); ++i)
        lPoints[i] = static_cast<float>(i % 1000) / 8.0f;
    return lPoints;
}

// pTo must have room for pCount values. The swap is unconditional, so the result is big-endian on
// a little-endian host.
void SwapInto(const float* pFrom, uint32_t* pTo, size_t pCount)
{
    for (size_t i = 0; i < pCount; ++i)
    {
        uint32_t lBits;
        std::memcpy(&lBits, &pFrom[i], 4);
        pTo[i] = __builtin_bswap32(lBits);
    }
}

// The baseline: every time's bytes swapped and written, then read and swapped back.
double BaselineSeconds(const std::vector<float>& pPoints, std::vector<float>& pRead)
{
    const std::string lPath = TempPath("base");
    std::vector<uint32_t> lSwapped(pPoints.size());
    // The swap buffer is allocated before the clock starts; the swapping itself is measured.
    const auto lStart = std::chrono::steady_clock::now();
    FILE* lFile = std::fopen(lPath.c_str(), "wb");
    if (!lFile)
        return -1.0;
    bool lOk = true;
    for (int t = 0; t < kTimes && lOk; ++t)
    {
        // The points are the same at every time, yet they are swapped again for each one, so that
        // the baseline pays for the conversion once per array.
        SwapInto(pPoints.data(), lSwapped.data(), pPoints.size());
        lOk = std::fwrite(lSwapped.data(), 4, lSwapped.size(), lFile) == lSwapped.size();
    }
    // fclose comes before lOk so that it runs after a failed write too, and a failed flush also
    // counts as a failure.
    lOk = std::fclose(lFile) == 0 && lOk;
    lFile = std::fopen(lPath.c_str(), "rb");
    for (int t = 0; t < kTimes && lOk && lFile; ++t)
    {
        lOk = std::fread(lSwapped.data(), 4, lSwapped.size(), lFile) == lSwapped.size();
        for (size_t i = 0; i < lSwapped.size(); ++i)
        {
            const uint32_t lBits = __builtin_bswap32(lSwapped[i]);
            std::memcpy(&pRead[i], &lBits, 4);
        }
        benchmark::DoNotOptimize(pRead.back());
    }
    if (lFile)
        std::fclose(lFile);
    // The time is taken before the file is removed, so deleting 1.2 GB does not count.
    const double lSeconds = EkzBench::Seconds(lStart);
    std::remove(lPath.c_str());
    return lOk ? lSeconds : -1.0;
}

// pFormat does two jobs: it names the temporary file, which keeps the two flavours apart, and it
// selects the format of both writer and reader.
double IffSeconds(const char* pFormat, const std::vector<float>& pPoints, std::vector<float>& pRead)
{
    const std::string lPath = TempPath(pFormat);
    const hxString::IString lName(lPath.c_str(), hxString::kLocale);
    const auto lStart = std::chrono::steady_clock::now();
    bool lOk = true;
    {
        // The block destroys the writer before the reader opens the same file.
        hxCacheFileIffIO lOut(hxCacheFileIO::eWrite, hxString::IString(pFormat, hxString::kUTF8));
        lOk = lOut.open(lName) && lOut.writeHeader(hxString::IString(L"0.1"), 0, 1);
        // Each chunk carries its time, then the channel name, then the array, between the begin
        // and end calls. The times run from 0 to 24,750 in steps of 250, and the first failure
        // ends the loop.
        for (int t = 0; t < kTimes && lOk; ++t)
            lOk = lOut.beginWriteChunk() && lOut.writeTime(t * 250) &&
                  lOut.writeChannelName(hxString::IString(L"points")) &&
                  lOut.writeFloatVectorArray(pPoints.data(), kPoints) && lOut.endWriteChunk();
        lOk = lOut.close() && lOk;
    }
    hxCacheFileIffIO lIn(hxCacheFileIO::eRead, hxString::IString(pFormat, hxString::kUTF8));
    lOk = lOk && lIn.open(lName);
    for (int t = 0; t < kTimes && lOk; ++t)
    {
        int lFound = 0;
        // The order matters: the time is found first, then the channel, then the array's size.
        // Comparing the size with kPoints before reading keeps a longer array from overrunning
        // pRead.
        lOk = lIn.findTime(t * 250, lFound) && lIn.findChannelName(hxString::IString(L"points")) &&
              lIn.readArraySize() == kPoints && lIn.readFloatVectorArray(pRead.data(), kPoints);
        // Runs after each lookup, a failed one included, before the next time is looked up.
        lIn.endReadChunk();
        benchmark::DoNotOptimize(pRead.back());
    }
    lIn.close();
    const double lSeconds = EkzBench::Seconds(lStart);
    std::remove(lPath.c_str());
    return lOk ? lSeconds : -1.0;
}

// Samples are addressed here by index, 0 to 99, not by ticks as in IffSeconds.
double Pc2Seconds(const std::vector<float>& pPoints, std::vector<float>& pRead)
{
    const std::string lPath = TempPath("pc2");
    const auto lStart = std::chrono::steady_clock::now();
    bool lOk = true;
    {
        hxPointCache2IO lOut;
        lOk = lOut.initialize(lPath.c_str(), hxPointCache2IO::eWrite) &&
              lOut.beginWriteData(kPoints, kTimes, 0.0f, 1.0f);
        for (int t = 0; t < kTimes && lOk; ++t)
            lOk = lOut.writeSample(t, pPoints.data());
        // Called even when a sample failed, and before the writer goes out of scope, so the file
        // is finished by the time the reader opens it.
        lOut.endWriteData();
    }
    hxPointCache2IO lIn;
    lOk = lOk && lIn.initialize(lPath.c_str(), hxPointCache2IO::eRead);
    for (int t = 0; t < kTimes && lOk; ++t)
    {
        // Set afresh for each sample because the call is given a variable it may change.
        unsigned int lPoints = kPoints;
        lOk = lIn.readSample(static_cast<unsigned int>(t), pRead.data(), lPoints);
        benchmark::DoNotOptimize(pRead.back());
    }
    lIn.endWriteData();
    const double lSeconds = EkzBench::Seconds(lStart);
    std::remove(lPath.c_str());
    return lOk ? lSeconds : -1.0;
}

void BM_CacheDataFilesAgainstSwappedStdio(benchmark::State& pState)
{
    const std::vector<float> lPoints = Points();
    std::vector<float> lRead(lPoints.size());
    double lBase = 0.0;
    double lTcc = 0.0;
    double lTcx = 0.0;
    double lPc2 = 0.0;
    for (auto _ : pState)
    {
        // A braced list is evaluated from left to right, so the baseline runs first and the four
        // passes never overlap. They share lRead, which each overwrites.
        const double lRun[4] = {BaselineSeconds(lPoints, lRead), IffSeconds("tcc", lPoints, lRead),
                                IffSeconds("tcx", lPoints, lRead), Pc2Seconds(lPoints, lRead)};
        for (double lSeconds : lRun)
        {
            // One failed pass ends the benchmark before its -1.0 can enter a sum.
            if (lSeconds < 0.0)
            {
                pState.SkipWithError("a data file could not be written or read back");
                return;
            }
        }
        lBase += lRun[0];
        lTcc += lRun[1];
        lTcx += lRun[2];
        lPc2 += lRun[3];
    }
    // The baseline alone is reported in seconds; the others are ratios to it, where above 1 means
    // slower than plain stdio.
    pState.counters["base_s"] = lBase / static_cast<double>(pState.iterations());
    pState.counters["tcc_over_base"] = EkzBench::Ratio(lTcc, lBase);
    pState.counters["tcx_over_base"] = EkzBench::Ratio(lTcx, lBase);
    pState.counters["pc2_over_base"] = EkzBench::Ratio(lPc2, lBase);
}
// One iteration is enough work: four passes each write and read about 1.2 GB.
BENCHMARK(BM_CacheDataFilesAgainstSwappedStdio)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
