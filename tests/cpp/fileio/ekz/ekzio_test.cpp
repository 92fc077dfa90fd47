#include "ekzsdk/fileio/ekz/ekzio.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
struct VersionCase
{
    int mVersion;
    int mMajor;
    int mMinor;
    int mRevision;
};
} // namespace

TEST(EkzIOTest, AVersionNumberSplitsIntoThousandsHundredsAndTheRest)
{
    const VersionCase lCases[] = {
        {7700, 7, 7, 0},
        {2001, 2, 0, 1},
        {7099, 7, 0, 99},
        {6100, 6, 1, 0},
        {7599, 7, 5, 99},
        {0, 0, 0, 0},
        {999, 0, 9, 99},
        {12345, 12, 3, 45},
        // Negative numbers split toward zero, each part keeping the sign.
        {-7700, -7, -7, 0},
        {INT_MAX, INT_MAX / 1000, 6, 47},
        {INT_MIN, INT_MIN / 1000, -6, -48},
    };
    for (const VersionCase& lCase : lCases)
    {
        int lMajor = -1234, lMinor = -1234, lRevision = -1234;
        EkzIO::ProjectConvertVersionNumber(lCase.mVersion, lMajor, lMinor, lRevision);
        EXPECT_EQ(lMajor, lCase.mMajor) << lCase.mVersion;
        EXPECT_EQ(lMinor, lCase.mMinor) << lCase.mVersion;
        EXPECT_EQ(lRevision, lCase.mRevision) << lCase.mVersion;
    }
}
