/*
 * Builds a whole project file in memory for tests: it creates the project, lets the callback write
 * the fields, closes it and copies the result into a vector. Problems are recorded as test
 * failures, and if creation fails the vector is empty and pWrite never runs.
 */
#ifndef EKZ_TESTS_FILEIO_EKZ_MEMORYPROJECT_H
#define EKZ_TESTS_FILEIO_EKZ_MEMORYPROJECT_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Writes a native file into memory through the field writer and hands back its bytes; the
// record form follows the version (64-bit from 7500).
inline std::vector<unsigned char> WriteMemoryProject(const std::function<void(EkzIO&)>& pWrite,
                                                     int pVersion = 7700, bool pBinary = true,
                                                     bool pCompress = false)
{
    EkzStatus lStatus;
    EkzIO lIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    lIO.CompressArrays(pCompress);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    std::vector<unsigned char> lOut;
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, pBinary, false, &lInfo))
    {
        ADD_FAILURE() << lStatus.GetErrorString();
        return lOut;
    }
    pWrite(lIO);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
    void* lResult = nullptr;
    size_t lSize = 0;
    // Closing hands over the finished buffer, which is copied and then released here, so callers
    // have nothing to free.
    lIO.ProjectClose(&lResult, &lSize);
    if (lResult)
        lOut.assign(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
    EkzFree(lResult);
    return lOut;
}

#endif
