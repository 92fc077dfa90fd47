// Writing and reading a 256 MiB file of 64 KiB entries through the 8-byte IFF file class, against
// fwrite and fread of the same bytes, in the same run. Both read passes find the file in the page
// cache.
#include "iff/hxIffFile.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// 65,536 bytes by 4,096 entries is 268,435,456 bytes of data, or 256 MiB. The IFF file adds its
// headers to that.
const size_t kEntry = 64 * 1024;
const size_t kEntries = 4096;

std::string TempName(const char* pStem)
{
    return EkzBench::SystemTempFile(std::string("ekz-bench-") + pStem + "-" + std::to_string(getpid()));
}

// All entries go into a single FOR8 group. The result of close is checked and its cost is timed,
// since the pass counts as written only once the file has closed without error.
double IffWriteSeconds(const std::string& pPath, const std::vector<char>& pEntry)
{
    const auto lStart = std::chrono::steady_clock::now();
    hxIffFile8 lFile(pPath.c_str(), "w");
    if (lFile.beginWriteGroup(hxIffTag::kFOR8, hxIffTag::kDATA) != 0)
        return -1.0;
    for (size_t i = 0; i < kEntries; ++i)
        if (lFile.putChunk(hxIffTag::kBODY, static_cast<uint32_t>(kEntry), pEntry.data()) != 0)
            return -1.0;
    if (lFile.close() != 0)
        return -1.0;
    return EkzBench::Seconds(lStart);
}

double IffReadSeconds(const std::string& pPath)
{
    const auto lStart = std::chrono::steady_clock::now();
    hxIffFile8 lFile(pPath.c_str(), "r");
    hxIffTag lId;
    hxIffTag lType;
    // The group must be entered before its chunks can be fetched. One group is enough, as
    // IffWriteSeconds writes just one.
    if (lFile.beginReadGroup(lId, lType) != 0)
        return -1.0;
    size_t lEntries = 0;
    hxIffTag lTag;
    uint32_t lSize = 0;
    // A null pointer ends the loop, whatever the reason, so the entry count decides whether the
    // pass was complete.
    while (const void* lBytes = lFile.getChunk(lTag, lSize))
    {
        benchmark::DoNotOptimize(static_cast<const char*>(lBytes)[lSize - 1]);
        ++lEntries;
    }
    lFile.close();
    return lEntries == kEntries ? EkzBench::Seconds(lStart) : -1.0;
}

double StdioWriteSeconds(const std::string& pPath, const std::vector<char>& pEntry)
{
    const auto lStart = std::chrono::steady_clock::now();
    FILE* lFile = std::fopen(pPath.c_str(), "wb");
    if (!lFile)
        return -1.0;
    for (size_t i = 0; i < kEntries; ++i)
        if (std::fwrite(pEntry.data(), 1, kEntry, lFile) != kEntry)
            return -1.0;
    std::fclose(lFile);
    return EkzBench::Seconds(lStart);
}

double StdioReadSeconds(const std::string& pPath, std::vector<char>& pBuffer)
{
    const auto lStart = std::chrono::steady_clock::now();
    FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return -1.0;
    size_t lEntries = 0;
    // Only full entries count. After the last one the next read returns 0 and ends the loop.
    while (std::fread(pBuffer.data(), 1, kEntry, lFile) == kEntry)
    {
        benchmark::DoNotOptimize(pBuffer.back());
        ++lEntries;
    }
    std::fclose(lFile);
    return lEntries == kEntries ? EkzBench::Seconds(lStart) : -1.0;
}

void BM_IffFile8AgainstStdio(benchmark::State& pState)
{
    const std::string lIff = TempName("iff8");
    const std::string lPlain = TempName("plain");
    std::vector<char> lEntry(kEntry);
    // 31 is odd, so each run of 256 bytes takes every byte value once: i = 9 gives 279, which
    // wraps to 23.
    for (size_t i = 0; i < kEntry; ++i)
        lEntry[i] = static_cast<char>(i * 31);
    std::vector<char> lBuffer(kEntry);
    double lIffWrite = 0.0;
    double lIffRead = 0.0;
    double lWrite = 0.0;
    double lRead = 0.0;
    bool lFailed = false;
    for (auto _ : pState)
    {
        // The list is evaluated in order, so both files are written before either is read, and
        // each iteration reads what it has just written.
        const double lTimes[] = {IffWriteSeconds(lIff, lEntry), StdioWriteSeconds(lPlain, lEntry), IffReadSeconds(lIff),
                                 StdioReadSeconds(lPlain, lBuffer)};
        // Remembers a failure from any iteration. The sums may then contain -1.0, but the return
        // below keeps them out of the counters.
        for (const double lTime : lTimes)
            lFailed = lFailed || lTime < 0.0;
        lIffWrite += lTimes[0];
        lWrite += lTimes[1];
        lIffRead += lTimes[2];
        lRead += lTimes[3];
    }
    // Both files are removed before the failure check, so neither outcome leaves them behind.
    std::remove(lIff.c_str());
    std::remove(lPlain.c_str());
    if (lFailed)
    {
        pState.SkipWithError("a file could not be written or read back");
        return;
    }
    pState.counters["write_over_fwrite"] = EkzBench::Ratio(lIffWrite, lWrite);
    pState.counters["read_over_fread"] = EkzBench::Ratio(lIffRead, lRead);
    // Counts one write and one read of the data for each iteration, 536,870,912 bytes.
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * kEntries * kEntry * 2);
}
BENCHMARK(BM_IffFile8AgainstStdio)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
