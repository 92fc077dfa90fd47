/*
 * Writes cache data files in both the tcc and tcx flavours and reads them back, then tries damaged
 * files, unsupported modes and a full device. A file is a header followed by one chunk per time,
 * and the calls have to follow that nesting: open, header, then for each record begin, time, name
 * and array pairs, end. Reading goes through the chunks in sequence or jumps to a time with
 * findTime(). Failures are expected as false return values, with the caller's buffers unchanged.
 */
#include "hx/hxCache/hxCacheFileIffIO.h"

#include <fstream>
#include <string>
#include <vector>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
hxString::IString Wide(const std::string& pText)
{
    return hxString::IString(pText.c_str(), hxString::kUTF8);
}

// A one-file data file: records at the given times, each with a FloatVectorArray channel of
// two points and an Int32Array channel.
void WriteRecords(const std::string& pPath, const char* pFormat, const std::vector<int>& pTimes)
{
    hxCacheFileIffIO lOut(hxCacheFileIO::eWrite, Wide(pFormat));
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on with
    // an incomplete file.
    ASSERT_TRUE(lOut.open(Wide(pPath)));
    // The header says 0 to 1 whatever times follow, which lets a reader's endTime() be told apart
    // from the last record.
    ASSERT_TRUE(lOut.writeHeader(Wide("0.1"), 0, 1));
    for (int lTime : pTimes)
    {
        ASSERT_TRUE(lOut.beginWriteChunk());
        ASSERT_TRUE(lOut.writeTime(lTime));
        // The time is the first value of both arrays, so a reader can tell which record it landed
        // in.
        const std::vector<float> lPoints = {lTime * 1.0f, 1.5f, -2.0f, 3.0f, 4.0f, 5.0f};
        ASSERT_TRUE(lOut.writeChannelName(Wide("points")));
        // The length counts vectors, not floats: 2 stands for the six values.
        ASSERT_TRUE(lOut.writeFloatVectorArray(lPoints.data(), 2));
        const std::vector<int> lIds = {lTime, -1, 7};
        ASSERT_TRUE(lOut.writeChannelName(Wide("ids")));
        ASSERT_TRUE(lOut.writeInt32Array(lIds.data(), 3));
        ASSERT_TRUE(lOut.endWriteChunk());
    }
    ASSERT_TRUE(lOut.close());
}
} // namespace

TEST(hxCacheFileIffIOTest, BothFlavoursWriteAndReadRecords)
{
    ScratchFolder lFolder;
    for (const char* lFormat : {"tcc", "tcx"})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = lFolder / (std::string("data.") + lFormat);
        WriteRecords(lPath, lFormat, {250, 500, 750});
        const std::string lBytes = ScratchFolder::ReadAll(lPath);
        if (std::string(lFormat) == "tcc")
        {
            // The group tag, its size and its type take 4 bytes each, which puts the first inner
            // tag at 12 and its text at 20, after another size.
            EXPECT_EQ(lBytes.substr(0, 4), "FOR4");
            EXPECT_EQ(lBytes.substr(12, 4), "VRSN");
            // The explicit length keeps the terminating zero, which is stored with the text and
            // fills the four bytes.
            EXPECT_EQ(lBytes.substr(20, 4), std::string("0.1\0", 4));
        }
        else
        {
            EXPECT_EQ(lBytes.substr(0, 8), std::string("FOR8\0\0\0\0", 8));
        }

        // An object of no format sniffs the flavour.
        hxCacheFileIffIO lIn(hxCacheFileIO::eRead, hxString::IString());
        ASSERT_TRUE(lIn.open(Wide(lPath)));
        EXPECT_EQ(lIn.sizeBytes(), std::string(lFormat) == "tcc" ? 4 : 8);
        EXPECT_TRUE(lIn.version().str() == L"0.1");
        // This comes from the header; the last record is at 750.
        EXPECT_EQ(lIn.endTime(), 1);
        int lFound = 0;
        // Every stored time from any position, none between two.
        for (int lTime : {500, 250, 750, 750, 250})
        {
            EXPECT_TRUE(lIn.findTime(lTime, lFound)) << lTime;
            EXPECT_EQ(lFound, lTime);
            // ids is the second channel of the record, so the points before it have to be skipped.
            EXPECT_TRUE(lIn.findChannelName(Wide("ids")));
            ASSERT_EQ(lIn.readArraySize(), 3u);
            std::vector<int> lIds(3);
            EXPECT_TRUE(lIn.readInt32Array(lIds.data(), 3));
            EXPECT_EQ(lIds, (std::vector<int>{lTime, -1, 7}));
            // Leaves the record, so that the next search starts from between chunks.
            lIn.endReadChunk();
        }
        // 600 lies between two records and 100 before the first; neither may be answered with a
        // neighbour.
        EXPECT_FALSE(lIn.findTime(600, lFound));
        EXPECT_FALSE(lIn.findTime(100, lFound));

        EXPECT_FALSE(lIn.writeTime(1));
        // The searches left the position somewhere in the file; rewinding makes the next chunk the
        // first one, at 250.
        ASSERT_TRUE(lIn.rewind());
        ASSERT_TRUE(lIn.beginReadChunk());
        int lTime = 0;
        EXPECT_TRUE(lIn.readTime(lTime));
        EXPECT_EQ(lTime, 250);
        hxString::IString lName;
        EXPECT_TRUE(lIn.readChannelName(lName));
        EXPECT_TRUE(lName.str() == L"points");
        EXPECT_EQ(lIn.readArraySize(), 2u);
        std::vector<float> lPoints(6, -9.0f);
        // Two vectors are stored and room for one is offered. This refusal and the wrong-type one
        // after it must not consume the data, as the correct read still has to succeed.
        EXPECT_FALSE(lIn.readFloatVectorArray(lPoints.data(), 1));
        EXPECT_EQ(lPoints[0], -9.0f);
        EXPECT_FALSE(lIn.readFloatArray(lPoints.data(), 6));
        EXPECT_TRUE(lIn.readFloatVectorArray(lPoints.data(), 2));
        EXPECT_EQ(lPoints, (std::vector<float>{250.0f, 1.5f, -2.0f, 3.0f, 4.0f, 5.0f}));
    }
}

TEST(hxCacheFileIffIOTest, OpeningAndSniffing)
{
    ScratchFolder lFolder;
    hxCacheFileIffIO lTcc(hxCacheFileIO::eRead, Wide("tcc"));
    EXPECT_FALSE(lTcc.open(hxString::IString()));
    // The tcc flavour uses the shorter extension tc, while tcx keeps its own name.
    EXPECT_TRUE(lTcc.extension().str() == L"tc");
    EXPECT_TRUE(hxCacheFileIffIO(hxCacheFileIO::eRead, Wide("tcx")).extension().str() == L"tcx");
    EXPECT_TRUE(hxCacheFileIffIO(hxCacheFileIO::eRead, Wide("")).extension().str() == L"tc");

    // The first file sniffed fixes the flavour for later files.
    const std::string lFour = lFolder / "four.tc";
    WriteRecords(lFour, "tcc", {0});
    hxCacheFileIffIO lSniffing(hxCacheFileIO::eRead, Wide(""));
    EXPECT_FALSE(lSniffing.open(Wide(lFolder.Write("junk.tc", "junk"))));
    // The junk was not recognised as the 4-byte flavour, so the object settled on 8 and now
    // refuses a valid 4-byte file.
    EXPECT_EQ(lSniffing.sizeBytes(), 8);
    EXPECT_FALSE(lSniffing.open(Wide(lFour)));
    // Appending is not offered by the file layer: refused, not reported as done.
    hxCacheFileIffIO lUpdate(hxCacheFileIO::eUpdate, Wide("tcc"));
    // The file itself is valid, so the refusal is due to the update mode.
    EXPECT_FALSE(lUpdate.open(Wide(lFour)));
    EXPECT_FALSE(lUpdate.beginWriteChunk());

    struct Case
    {
        const char* mName;
        std::string mBytes;
    };
    // Lengths are passed explicitly because the bytes contain zeros. Splitting the literals before
    // CACH matters: C and A are hex digits and would otherwise be read as part of the escape. In
    // the first two length cases the file has 100 bytes, and a claimed size far beyond that must
    // be rejected.
    const std::vector<Case> lCases = {
        {"empty", ""},
        {"claims 4 GiB", std::string("FOR4\xFF\xFF\xFF\xF0" "CACHVRSN\xFF\xFF\xFF\xF0", 20) + std::string(80, 'x')},
        {"text claims 4 GiB", std::string("FOR4\x00\x00\x00\x5C" "CACHVRSN\xFF\xFF\xFF\xF0", 20) + std::string(80, 'x')},
        {"wrong group type", std::string("FOR4\x00\x00\x00\x04" "MYCH", 12)},
        {"short start", std::string("FOR4\x00\x00\x00\x12" "CACHSTIM\x00\x00\x00\x02zz", 22)},
    };
    for (const Case& lCase : lCases)
    {
        hxCacheFileIffIO lIn(hxCacheFileIO::eRead, Wide("tcc"));
        EXPECT_FALSE(lIn.open(Wide(lFolder.Write("bad.tc", lCase.mBytes)))) << lCase.mName;
    }
}

TEST(hxCacheFileIffIOTest, AFullDiskIsAFailedWrite)
{
    // On Linux, writes to this device fail for lack of space; elsewhere it may not exist and the
    // test is skipped.
    if (!std::ifstream("/dev/full"))
        GTEST_SKIP() << "no full device";
    hxCacheFileIffIO lOut(hxCacheFileIO::eWrite, Wide("tcc"));
    if (!lOut.open(Wide("/dev/full")))
        GTEST_SKIP() << "the file layer opens regular files only";
    // 100000 vectors of three floats, about 1.2 MB, so the data is unlikely to sit unnoticed in a
    // buffer.
    const std::vector<float> lPoints(300000, 1.0f);
    bool lOk = lOut.writeHeader(Wide("0.1"), 0, 1) && lOut.beginWriteChunk() &&
               lOut.writeFloatVectorArray(lPoints.data(), 100000) && lOut.endWriteChunk();
    // close() stands on the left so that it runs even after an earlier failure. It also counts
    // towards the result, since buffered data may fail only when flushed.
    lOk = lOut.close() && lOk;
    EXPECT_FALSE(lOk);
}
