/*
 * Checks hxPointCache2IO from both ends: hand-built headers show which files it opens for reading,
 * and a file it writes itself is measured and read back. The tests rely on a 32-byte header
 * followed by samples of three floats per point.
 */
#include "hx/hxCache/hxpointcache2io.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
// Builds the header bytes: 11 characters, a selectable twelfth, then five 4-byte fields in native
// byte order, 32 in all.
std::string Header(int pVersion, int pPoints, float pStart, float pRate, int pSamples, char pTwelfth = '\0')
{
    std::string lBytes("POINTCACHE2", 11);
    lBytes += pTwelfth;
    for (const void* lValue : {static_cast<const void*>(&pVersion), static_cast<const void*>(&pPoints),
                               static_cast<const void*>(&pStart), static_cast<const void*>(&pRate),
                               static_cast<const void*>(&pSamples)})
        lBytes.append(static_cast<const char*>(lValue), 4);
    return lBytes;
}
} // namespace

TEST(hxPointCache2IOTest, HeadersAreCheckedFieldByField)
{
    struct Case
    {
        const char* mName;
        std::string mHeader;
        bool mOpens;
    };
    // The refused headers each break one thing, so a failure points at a single check. The twelfth
    // byte is not compared, and a negative start is valid.
    const std::vector<Case> lCases = {
        {"any twelfth byte", Header(1, 2, 0.0f, 1.0f, 1, 'x'), true},
        {"negative start", Header(1, 2, -5.0f, 1.0f, 1), true},
        {"version 2", Header(2, 2, 0.0f, 1.0f, 1), false},
        {"no points", Header(1, 0, 0.0f, 1.0f, 1), false},
        {"rate 0", Header(1, 2, 0.0f, 0.0f, 1), false},
        {"no samples", Header(1, 2, 0.0f, 1.0f, 0), false},
        {"cut short", Header(1, 2, 0.0f, 1.0f, 1).substr(0, 31), false},
    };
    ScratchFolder lFolder;
    for (const Case& lCase : lCases)
    {
        hxPointCache2IO lIO;
        // Samples follow every header but the one cut short.
        const std::string lBody = lCase.mHeader.size() == 32 ? std::string(24, '\0') : std::string();
        EXPECT_EQ(lIO.initialize(lFolder.Write("c.pc2", lCase.mHeader + lBody).c_str(), hxPointCache2IO::eRead),
                  lCase.mOpens)
            << lCase.mName;
    }
    hxPointCache2IO lIO;
    // A point count the file cannot hold one sample of is refused before anyone sizes a buffer.
    EXPECT_FALSE(lIO.initialize(lFolder.Write("c.pc2", Header(1, 100000000, 0.0f, 1.0f, 1) + std::string(24, '\0')).c_str(),
                                hxPointCache2IO::eRead));
    // Three samples would need 72 bytes, but 23 do not even hold one.
    EXPECT_FALSE(lIO.initialize(lFolder.Write("c.pc2", Header(1, 2, 0.0f, 1.0f, 3) + std::string(23, '\0')).c_str(),
                                hxPointCache2IO::eRead));
    EXPECT_FALSE(lIO.initialize("", hxPointCache2IO::eRead));
    EXPECT_FALSE(lIO.initialize(lFolder.Path().c_str(), hxPointCache2IO::eRead));
}

TEST(hxPointCache2IOTest, SamplesAreWrittenInOrderAndReadAtTheirOffsets)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "w.pc2";
    {
        hxPointCache2IO lIO;
        ASSERT_TRUE(lIO.initialize(lPath.c_str(), hxPointCache2IO::eWrite));
        ASSERT_TRUE(lIO.beginWriteData(2, 3, 1.0f, 0.5f));
        std::vector<float> lSample(6);
        // Samples must come in order starting at 0, so 1 is refused before 0 has been written.
        EXPECT_FALSE(lIO.writeSample(1, lSample.data()));
        EXPECT_FALSE(lIO.writeSample(-1, lSample.data()));
        for (int s = 0; s < 3; ++s)
        {
            for (int i = 0; i < 6; ++i)
                lSample[i] = s * 10.0f + i;
            EXPECT_TRUE(lIO.writeSample(s, lSample.data()));
        }
        // Three samples were announced, so 2 is the last index accepted.
        EXPECT_FALSE(lIO.writeSample(3, lSample.data()));
        lIO.endWriteData();
    }
    // 32 header bytes plus 3 samples of 24.
    EXPECT_EQ(ScratchFolder::ReadAll(lPath).size(), 104u);

    hxPointCache2IO lIO;
    ASSERT_TRUE(lIO.initialize(lPath.c_str(), hxPointCache2IO::eRead));
    EXPECT_EQ(lIO.pointCount(), 2);
    EXPECT_EQ(lIO.sampleRate(), 0.5f);
    std::vector<float> lRead(6, -1.0f);
    // Room for 3 points does not match the 2 in the file: the read fails, leaves the buffer alone
    // and sets lPoints to 2. The next read succeeds because of that corrected count.
    unsigned int lPoints = 3;
    EXPECT_FALSE(lIO.readSample(0, lRead.data(), lPoints));
    EXPECT_EQ(lPoints, 2u);
    EXPECT_EQ(lRead[0], -1.0f);
    EXPECT_TRUE(lIO.readSample(2, lRead.data(), lPoints));
    // Value i of sample s was written as s * 10 + i, so sample 2 runs from 20 to 25.
    EXPECT_EQ(lRead[0], 20.0f);
    EXPECT_EQ(lRead[5], 25.0f);
    EXPECT_FALSE(lIO.readSample(3, lRead.data(), lPoints));
    EXPECT_TRUE(lIO.hasSample(2));
    EXPECT_FALSE(lIO.hasSample(3));
}
