#ifndef EKZ_BENCH_MEMORYFILE_H
#define EKZ_BENCH_MEMORYFILE_H

// Binary native files in memory for the record benchmarks, and the curve engine's pools they
// need.

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include <functional>

namespace EkzBench
{
// Made on first use, released at exit.
inline void EnsureCurvePools()
{
    struct Pools
    {
        Pools() { KFCurve::AllocateGlobals(); }
        ~Pools() { KFCurve::FreeGlobals(); }
    };
    static Pools sPools;
}

// Writes an uncompressed binary version-7700 file in memory; the bytes are the caller's to free.
inline void* WriteMemoryFile(const std::function<void(EkzIO&)>& pWrite, size_t& pSize)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    lIO.CompressArrays(false);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    void* lBytes = nullptr;
    pSize = 0;
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
        return nullptr;
    pWrite(lIO);
    lIO.ProjectClose(&lBytes, &pSize);
    return lBytes;
}

inline void ReadMemoryFile(void* pBytes, size_t pSize, const std::function<void(EkzIO&)>& pRead)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    if (lIO.ProjectOpen(pBytes, pSize, nullptr, false, true, nullptr))
        pRead(lIO);
    lIO.ProjectClose();
}
} // namespace EkzBench

#endif
