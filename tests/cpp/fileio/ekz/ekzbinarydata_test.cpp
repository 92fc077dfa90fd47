/*
 * Checks how a binary record is read into a blob and how a blob is handed out again in chunks.
 * Record writes a small project in memory whose announced byte count and raw values can disagree,
 * and the first test opens each one with a new EkzIO and compares the result, the error text and
 * the bytes. The second test needs no project: it walks one blob twice with the same reader, then
 * tries an empty blob.
 */
#include "ekzsdk/fileio/ekz/ekzbinarydata.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "fileio/ekz/memoryproject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

// A "Data" record announcing pCount bytes, with the raw values given (an empty one included).
Bytes Record(int pCount, const std::vector<std::string>& pChunks, bool pBlock = true)
{
    return WriteMemoryProject(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Data");
            pIO.FieldWriteI(pCount);
            if (pBlock)
            {
                pIO.FieldWriteBlockBegin();
                // No chunks means no "BinaryData" field at all, which differs from a single empty
                // chunk: that one writes the field with a zero-length value. The cases below
                // expect success for the first and an error for the second.
                if (!pChunks.empty())
                {
                    pIO.FieldWriteBegin("BinaryData");
                    for (const std::string& lChunk : pChunks)
                        pIO.FieldWriteR(lChunk.data(), static_cast<int>(lChunk.size()));
                    pIO.FieldWriteEnd();
                }
                pIO.FieldWriteBlockEnd();
            }
            pIO.FieldWriteEnd();
        });
}
} // namespace

TEST(EkzBinaryDataTest, RecordsReadIntoBlobsAsFarAsTheirBytesGo)
{
    // mBytes is compared only where mResult is true, but mMessage always: a record without a block
    // fails with no error text.
    const struct
    {
        const char* mCase;
        int mCount;
        std::vector<std::string> mChunks;
        bool mBlock;
        bool mResult;
        std::string mBytes;
        const char* mMessage;
    } kCases[] = {
        {"whole", 10, {"01234", "56789"}, true, true, "0123456789", ""},
        {"fewer bytes than announced", 10, {"abcdef"}, true, true, "abcdef", ""},
        {"more bytes than announced", 3, {"abcdef"}, true, true, "abc", ""},
        {"nothing announced", 0, {}, true, true, "", ""},
        {"an empty raw value",
         4,
         {""},
         true,
         false,
         "",
         "Error decoding binary data chunk. The file may be corrupted."},
        {"a negative count",
         -1,
         {"x"},
         true,
         false,
         "",
         "Error decoding binary data chunk. Cannot write data."},
        {"no block", 4, {}, false, false, "", ""},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mCase);
        Bytes lBytes = Record(lCase.mCount, lCase.mChunks, lCase.mBlock);
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        ASSERT_TRUE(lIO.ProjectOpen(lBytes.data(), lBytes.size(), nullptr, false, true, nullptr));
        ASSERT_TRUE(lIO.FieldReadBegin("Data"));
        // Kept apart from the status given to lIO, so the text checked comes from the record read
        // alone.
        EkzStatus lReadStatus;
        EkzBinaryBlobTarget lTarget;
        EXPECT_EQ(EkzReadBinaryData(lIO, lTarget, lReadStatus), lCase.mResult);
        EXPECT_STREQ(lReadStatus.GetErrorString(), lCase.mMessage);
        if (lCase.mResult)
        {
            const EkzBlob lBlob = lTarget.GetBlob();
            // Built from pointer and size, so the blob's length is compared along with its
            // content.
            EXPECT_EQ(
                std::string(static_cast<const char*>(lBlob.Access()), static_cast<size_t>(lBlob.Size())),
                lCase.mBytes);
        }
        lIO.FieldReadEnd();
    }
}

TEST(EkzBinaryDataTest, BlobReadersHandOutChunksInPlace)
{
    // Each byte holds its index modulo 256, so a chunk's first byte shows where in the blob it
    // starts.
    std::vector<char> lData(3000);
    for (size_t i = 0; i < lData.size(); ++i)
        lData[i] = static_cast<char>(i);
    const EkzBlob lBlob(lData.data(), 3000);
    EkzBinaryBlobReader lReader(lBlob);
    EXPECT_EQ(lReader.GetSize(), 3000);
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        // A null start begins again.
        const char* lChunk = nullptr;
        int lSize = 0;
        std::vector<int> lSizes;
        while (lReader.GetNextChunk(lChunk, lSize, 2688))
        {
            // The second chunk starts at offset 2688, whose byte is 2688 % 256 = 128. Both sides
            // are cast to char, so its signedness does not matter.
            EXPECT_EQ(lChunk[0], static_cast<char>(lSizes.empty() ? 0 : 2688 % 256));
            lSizes.push_back(lSize);
        }
        // 3000 bytes in chunks of at most 2688 leave 3000 - 2688 = 312 for the last.
        EXPECT_EQ(lSizes, (std::vector<int>{2688, 312}));
    }
    EkzBinaryBlobReader lEmpty{EkzBlob()};
    const char* lChunk = nullptr;
    // Starts at -1 to show that the failing call itself sets the size to 0.
    int lSize = -1;
    EXPECT_FALSE(lEmpty.GetNextChunk(lChunk, lSize, 100));
    EXPECT_EQ(lSize, 0);
}
