#ifndef EKZ_TESTS_FILEIO_EKZ_HANDFILE_H
#define EKZ_TESTS_FILEIO_EKZ_HANDFILE_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "fileio/ekz/handrecords.h"

#include <gtest/gtest.h>

#include <string>

// Version-7 files written record by record through the field writer, as a writer of the system
// lays them out, so that a reader can be tested on exactly the records a case needs.
namespace handfile
{
// Writes the file; pHeader adds records at the end of the header extension (the scene
// information), pExtension an extension section after the main one (binary files only). The
// record form follows the version (64-bit from 7500).
inline void Write(const std::string& pPath, const Body& pBody, int pVersion = 7700, bool pBinary = true,
                  const Body& pHeader = Body(), const Body& pExtension = Body())
{
    EkzStatus lStatus;
    EkzIO lIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    ASSERT_TRUE(lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, pVersion, pBinary, false))
        << lStatus.GetErrorString();
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    ASSERT_TRUE(lIO.ProjectWrite_BeginFileHeader());
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    if (pHeader)
        pHeader(lIO);
    lIO.ProjectWrite_EndExtendedHeader();
    ASSERT_TRUE(lIO.ProjectWrite_EndFileHeader());
    pBody(lIO);
    if (pExtension)
    {
        EXPECT_TRUE(lIO.ProjectCloseSection());
        EXPECT_TRUE(lIO.ProjectCreateExtensionSection(false));
        pExtension(lIO);
    }
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
    lIO.ProjectClose();
}
} // namespace handfile

#endif
