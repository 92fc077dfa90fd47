// IFF files through the FL library: 1,000,000 entries of 16 bytes in FOR4 groups of 1,000,
// written with FLputchunk and read back with FLgetchunk, against fwrite and fread of the same
// bytes entry by entry, in the same run. Both files stay in the page cache.
#include "iff/flib.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The stdio file holds 1,000 groups of a 12-byte header and 1,000 entries of 8 + 16 bytes, so
// 24,012 bytes a group and 24,012,000 in all.
const int kGroups = 1000;
const int kEntries = 1000;
const uint32_t kSize = 16;

// The process id keeps runs at the same time from sharing a file. An unset or empty TMPDIR falls
// back to /tmp.
std::string TempFile(const char* pName)
{
    const char* lFolder = std::getenv("TMPDIR");
    return std::string(lFolder && *lFolder ? lFolder : "/tmp") + "/ekz-bench-" + pName + "-" + std::to_string(getpid());
}

// The steady clock does not go back, so a measured time is not negative and the passes can return
// -1.0 for a failure.
double Seconds(std::chrono::steady_clock::time_point pStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
}

// Stores the value with its highest byte first whatever the host's byte order: 16 becomes 00 00 00
// 10.
void PutBig(unsigned char* pTo, uint32_t pValue)
{
    pTo[0] = static_cast<unsigned char>(pValue >> 24);
    pTo[1] = static_cast<unsigned char>(pValue >> 16);
    pTo[2] = static_cast<unsigned char>(pValue >> 8);
    pTo[3] = static_cast<unsigned char>(pValue);
}

// The time covers opening and closing as well as the chunks, so bytes still buffered at the last
// chunk are paid for here.
double WriteIff(const std::string& pPath)
{
    unsigned char lData[kSize] = {};
    const auto lStart = std::chrono::steady_clock::now();
    _FLfile* lFile = FLopen(pPath.c_str(), "w");
    if (!lFile)
        return -1.0;
    for (int g = 0; g < kGroups; ++g)
    {
        if (FLbgnwgroup(lFile, FLmakeid("FOR4"), FLmakeid("CACH")) != 0)
            return -1.0;
        for (int e = 0; e < kEntries; ++e)
        {
            // Only the first four bytes change from entry to entry; the other twelve stay zero.
            PutBig(lData, static_cast<uint32_t>(e));
            if (FLputchunk(lFile, FLmakeid("DATA"), kSize, lData) != 0)
                return -1.0;
        }
        // Each group ends before the next begins, which gives ReadIff the row of separate groups
        // that its outer loop walks.
        FLendwgroup(lFile);
    }
    if (FLclose(lFile) != 0)
        return -1.0;
    return Seconds(lStart);
}

double ReadIff(const std::string& pPath)
{
    const auto lStart = std::chrono::steady_clock::now();
    _FLfile* lFile = FLopen(pPath.c_str(), "r");
    if (!lFile)
        return -1.0;
    long lCount = 0;
    // The ids are not wanted, hence the null pointers. Any nonzero result ends the loop, so the
    // entry count below has to tell a full read from one that stopped early.
    while (FLbgnrgroup(lFile, nullptr, nullptr) == 0)
    {
        int32_t lId = 0;
        uint32_t lSize = 0;
        while (const void* lData = FLgetchunk(lFile, &lId, &lSize))
        {
            // Uses the last byte so that the compiler cannot drop the read. The index needs a
            // chunk of at least one byte; WriteIff writes 16.
            benchmark::DoNotOptimize(static_cast<const unsigned char*>(lData)[lSize - 1]);
            ++lCount;
        }
        FLendrgroup(lFile);
    }
    FLclose(lFile);
    return lCount == static_cast<long>(kGroups) * kEntries ? Seconds(lStart) : -1.0;
}

// The same bytes: each group header, then each entry's header and data in one call.
double WriteStdio(const std::string& pPath)
{
    // The tag, the size and the group header are filled in before the clock starts; only the entry
    // number changes inside the timed loop.
    unsigned char lEntry[8 + kSize] = {};
    std::memcpy(lEntry, "DATA", 4);
    PutBig(lEntry + 4, kSize);
    unsigned char lGroup[12];
    std::memcpy(lGroup, "FOR4", 4);
    // An IFF group's size leaves out its own tag and size but counts the four-byte type: 4 + 1,000
    // * 24 = 24,004.
    PutBig(lGroup + 4, 4 + kEntries * (8 + kSize));
    std::memcpy(lGroup + 8, "CACH", 4);
    const auto lStart = std::chrono::steady_clock::now();
    std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
    if (!lFile)
        return -1.0;
    for (int g = 0; g < kGroups; ++g)
    {
        std::fwrite(lGroup, 1, sizeof(lGroup), lFile);
        for (int e = 0; e < kEntries; ++e)
        {
            PutBig(lEntry + 8, static_cast<uint32_t>(e));
            std::fwrite(lEntry, 1, sizeof(lEntry), lFile);
        }
    }
    if (std::fclose(lFile) != 0)
        return -1.0;
    return Seconds(lStart);
}

double ReadStdio(const std::string& pPath)
{
    unsigned char lEntry[8 + kSize];
    unsigned char lGroup[12];
    const auto lStart = std::chrono::steady_clock::now();
    std::FILE* lFile = std::fopen(pPath.c_str(), "rb");
    if (!lFile)
        return -1.0;
    long lCount = 0;
    while (std::fread(lGroup, 1, sizeof(lGroup), lFile) == sizeof(lGroup))
    {
        // A short read ends the inner loop, and the count then misses 1,000,000, which turns the
        // pass into -1.0.
        for (int e = 0; e < kEntries && std::fread(lEntry, 1, sizeof(lEntry), lFile) == sizeof(lEntry); ++e)
        {
            benchmark::DoNotOptimize(lEntry[sizeof(lEntry) - 1]);
            ++lCount;
        }
    }
    std::fclose(lFile);
    return lCount == static_cast<long>(kGroups) * kEntries ? Seconds(lStart) : -1.0;
}

// With pWriteFirst the timed passes create the files themselves; without it both files must exist
// before the loop, and writing them stays out of the measured time.
template <double (*Ours)(const std::string&), double (*Baseline)(const std::string&)>
void Compare(benchmark::State& pState, bool pWriteFirst)
{
    const std::string lIff = TempFile("flib-iff");
    const std::string lPlain = TempFile("flib-plain");
    if (!pWriteFirst && (WriteIff(lIff) < 0 || WriteStdio(lPlain) < 0))
    {
        pState.SkipWithError("the files could not be written");
        return;
    }
    double lOurs = 0.0;
    double lBase = 0.0;
    for (auto _ : pState)
    {
        const double lOne = Ours(lIff);
        const double lTwo = Baseline(lPlain);
        if (lOne < 0 || lTwo < 0)
        {
            pState.SkipWithError("a pass failed");
            // SkipWithError does not leave the loop by itself. Breaking, not returning, still
            // reaches the removal of both files.
            break;
        }
        lOurs += lOne;
        lBase += lTwo;
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["fl_s"] = lOurs / lRuns;
    pState.counters["stdio_s"] = lBase / lRuns;
    // The ratio of the sums equals the ratio of the means: 0.5 s against 0.25 s gives 2.0. A zero
    // baseline gives 0 instead of a division by zero.
    pState.counters["fl_over_stdio"] = lBase > 0 ? lOurs / lBase : 0.0;
    std::remove(lIff.c_str());
    std::remove(lPlain.c_str());
}

void BM_FLputchunkAgainstFwrite(benchmark::State& pState)
{
    Compare<WriteIff, WriteStdio>(pState, true);
}
BENCHMARK(BM_FLputchunkAgainstFwrite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FLgetchunkAgainstFread(benchmark::State& pState)
{
    Compare<ReadIff, ReadStdio>(pState, false);
}
BENCHMARK(BM_FLgetchunkAgainstFread)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
