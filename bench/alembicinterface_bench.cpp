// The channel read of a 1,000,000-point "P" sample of an archive through the import's archive
// interface, against pread of the same 12 MB into a buffer of the same size, in the same run.
// The archive (two samples, so "P" is a channel) is written once and stays in the page cache.
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/fileio/alembic/alembicinterface.h"

#include "../tests/support/ekzalembictestwriter.h"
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
// A point is three floats of 4 bytes, so one sample is 12,000,000 bytes.
const unsigned int kPoints = 1000000;
// An even number, so a timed call reads each of the two samples ten times.
const int kReads = 20;

// Writes the archive on construction and removes it on destruction. The outcome is kept in
// mWritten, since the constructor reports a failure in no other way.
struct ArchiveFile
{
    ArchiveFile() : mPath(EkzBench::SystemTempFile("ekz-bench-alembic-" + std::to_string(getpid()) + ".abc"))
    {
        using namespace ekzabctest;
        Archive lArchive;
        // Samples start at 0 and are 1/24 second apart, so sample 1 lies at the time
        // ChannelSeconds asks for on odd reads.
        const uint32_t lRate = lArchive.AddTimeSampling(1.0 / 24.0, {0.0});
        MeshSpec lMesh;
        lMesh.mTimeSampling = lRate;
        for (int s = 0; s < 2; ++s)
        {
            std::vector<float> lPoints(static_cast<size_t>(kPoints) * 3);
            // The samples differ by 1 in each value: float 9 is 1.125 in the first and 2.125 in
            // the second. Steps of one eighth are exact in a float.
            for (size_t i = 0; i < lPoints.size(); ++i)
                lPoints[i] = static_cast<float>(s) + static_cast<float>(i % 1000) / 8.0f;
            lMesh.mPoints.push_back(lPoints);
        }
        // A single triangle keeps the rest of the file tiny next to the points.
        lMesh.mFaceIndices = {0, 1, 2};
        lMesh.mFaceCounts = {3};
        lArchive.mTop.Add(PolyMesh("m", lMesh));
        mWritten = lArchive.WriteFile(mPath);
    }
    ~ArchiveFile() { std::remove(mPath.c_str()); }
    std::string mPath;
    bool mWritten = false;
};

ArchiveFile& File()
{
    static ArchiveFile sFile;
    return sFile;
}

// Times kReads reads by wall clock and stops with -1.0 at the first that fails. The buffer must
// hold three floats for each of the kPoints points.
double ChannelSeconds(AlembicInterface& pInterface, unsigned int pId, std::vector<float>& pBuffer)
{
    const auto lStart = std::chrono::steady_clock::now();
    for (int r = 0; r < kReads; ++r)
    {
        EkzTime lTime;
        // Even reads ask for time 0 and odd reads for 1/24 second, so no read asks for the same
        // sample as the one before it.
        lTime.SetSecondDouble((r % 2) / 24.0);
        if (!pInterface.GetChannelBuffer(pId, pBuffer.data(), kPoints, lTime))
            return -1.0;
        // Makes the compiler treat the result as used, so the read cannot be dropped.
        benchmark::DoNotOptimize(pBuffer.back());
    }
    return EkzBench::Seconds(lStart);
}

double PreadSeconds(int pFd, std::vector<float>& pBuffer)
{
    const size_t lBytes = pBuffer.size() * sizeof(float);
    const auto lStart = std::chrono::steady_clock::now();
    for (int r = 0; r < kReads; ++r)
    {
        // The ranges start at bytes 16 and 12,000,016, so this side also switches to other data
        // with each read. A short read counts as a failure.
        if (pread(pFd, pBuffer.data(), lBytes, 16 + (r % 2) * static_cast<off_t>(lBytes)) !=
            static_cast<ssize_t>(lBytes))
            return -1.0;
        benchmark::DoNotOptimize(pBuffer.back());
    }
    return EkzBench::Seconds(lStart);
}

void BM_ChannelBufferAgainstPread(benchmark::State& pState)
{
    ArchiveFile& lFile = File();
    AlembicInterface lInterface(true);
    unsigned int lId = 0;
    // Opened ahead of the checks, so the failure path has to close it too if it is valid.
    const int lFd = open(lFile.mPath.c_str(), O_RDONLY);
    if (!lFile.mWritten || !lInterface.Open(lFile.mPath.c_str(), 1) ||
        !lInterface.GetChannelIdFromName("/m[P]", lId) || lInterface.GetChannelBufferLength(lId) != kPoints || lFd < 0)
    {
        pState.SkipWithError("the archive could not be written or opened");
        if (lFd >= 0)
            close(lFd);
        return;
    }
    std::vector<float> lBuffer(static_cast<size_t>(kPoints) * 3);
    // One untimed round of each brings the file's pages into the page cache, so the first timed
    // round does not pay for the disk.
    ChannelSeconds(lInterface, lId, lBuffer);
    PreadSeconds(lFd, lBuffer);
    double lRead = 0.0;
    double lPread = 0.0;
    for (auto _ : pState)
    {
        lRead += ChannelSeconds(lInterface, lId, lBuffer);
        lPread += PreadSeconds(lFd, lBuffer);
    }
    const double lRuns = static_cast<double>(pState.iterations());
    pState.counters["read_s"] = lRead / lRuns;
    pState.counters["pread_s"] = lPread / lRuns;
    pState.counters["read_over_pread"] = EkzBench::Ratio(lRead, lPread);
    // With 5 iterations this is 5 x 20 x 12,000,000 = 1,200,000,000 bytes.
    pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * kReads * kPoints * 12);
    close(lFd);
}
BENCHMARK(BM_ChannelBufferAgainstPread)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
