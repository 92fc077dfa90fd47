/*
 * Checks the zlib wrapper for field arrays by compressing doubles into a consumer, inflating the
 * result and comparing it with the source. Compress and Decompress each build a wrapper of their
 * own for a whole-buffer call, while the tests of stream state keep one wrapper and drive its
 * start, chunk and end calls by hand. Compressed or inflated data leaves the wrapper through a
 * consumer's Write, whose return value says how much was taken; a short count makes compression
 * fail. A wrapper holds at most one open stream in each direction, and its destructor releases
 * what is still open.
 */
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Collects everything; takes at most mLimit bytes in all when a limit is set.
class CollectingConsumer : public EkzIOFieldZlibConsumer
{
public:
    // The return value is the number of bytes kept. With mLimit 100 and 90 bytes held, a write of
    // 30 keeps 10 and answers 10, which tells the caller that the consumer is full.
    EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) override
    {
        EkzInt64 lTaken = pLength;
        if (mLimit >= 0 && static_cast<EkzInt64>(mBytes.size()) + lTaken > mLimit)
            lTaken = mLimit - static_cast<EkzInt64>(mBytes.size());
        const char* lBytes = static_cast<const char*>(pBuffer);
        mBytes.insert(mBytes.end(), lBytes, lBytes + lTaken);
        return lTaken;
    }

    std::vector<char> mBytes;
    // A negative limit means none; 0 would be a real limit that refuses every byte.
    EkzInt64 mLimit = -1;
};

// Doubles that do not compress to nothing.
std::vector<double> Values(int pCount)
{
    std::vector<double> lValues;
    // The i % 7 term breaks the even steps: values 6 and 7 are 19.5 and 1.75, so the doubles do
    // not simply rise.
    for (int i = 0; i < pCount; ++i)
        lValues.push_back(i * 0.25 + (i % 7) * 3.0);
    return lValues;
}

std::vector<char> Compress(const void* pValues, int pCount, int pValuesPerEntry, int pStride, int pWidth,
                           int pLevel = -1)
{
    EkzIOFieldZlib lZlib;
    // -1 keeps the wrapper's default level; any other value goes to the setter, even one out of
    // range.
    if (pLevel != -1)
        lZlib.CompressionLevel(pLevel);
    CollectingConsumer lConsumer;
    const EkzInt64 lBytes =
        lZlib.CompressBuffer(lConsumer, pValues, pCount, pValuesPerEntry, pStride, pWidth);
    // A complete run answers the number of compressed bytes it handed over, so input that produces
    // nothing must answer 0.
    EXPECT_EQ(lBytes, static_cast<EkzInt64>(lConsumer.mBytes.size()));
    return lConsumer.mBytes;
}

// Inflates into a block of exactly pRawSize bytes; the consumed count and the block.
EkzInt64 Decompress(const std::vector<char>& pCompressed, size_t pRawSize, std::vector<char>& pRaw)
{
    pRaw.assign(pRawSize, 0);
    // The consumer writes into pRaw's own storage, so pRaw must not be resized while the consumer
    // is in use.
    EkzFieldZlibBufferConsumer lConsumer(pRaw.data(), static_cast<EkzInt64>(pRawSize));
    EkzIOFieldZlib lZlib;
    // The answer counts compressed bytes read, not bytes inflated, and is -1 on failure.
    return lZlib.DecompressBuffer(lConsumer, pCompressed.data(), static_cast<EkzInt64>(pCompressed.size()));
}
} // namespace

TEST(EkzIOFieldZlibTest, CompressionIsRecommendedFromOneKiBOfRawData)
{
    EkzIOFieldZlib lZlib;
    struct Case
    {
        int mCount;
        int mPerEntry;
        int mWidth;
        bool mRecommended;
    };
    // The product of count, values per entry and width decides: 128 x 8 is 1024 and passes, 127 x
    // 8 is 1016 and does not. The last case is 2^42, whose low 32 bits are zero, so the product
    // must be formed in more than 32 bits.
    const Case lCases[] = {{1023, 1, 1, false}, {1024, 1, 1, true}, {128, 1, 8, true},
                           {127, 1, 8, false},  {64, 4, 4, true},   {0, 3, 8, false},
                           {-5, 1, 8, false},   {1, 1024, 1, true}, {65536, 65536, 1024, true}};
    for (const Case& lCase : lCases)
        EXPECT_EQ(lZlib.IsCompressionRecommended(nullptr, lCase.mCount, lCase.mPerEntry, 99, lCase.mWidth),
                  lCase.mRecommended)
            << lCase.mCount << " x " << lCase.mPerEntry << " x " << lCase.mWidth;
}

TEST(EkzIOFieldZlibTest, PackedArraysRoundTripAsZlibStreams)
{
    const std::vector<double> lValues = Values(10000);
    // A stride of 0 stands for packed values here.
    const std::vector<char> lCompressed = Compress(lValues.data(), 10000, 1, 0, 8);
    ASSERT_GT(lCompressed.size(), 2u);
    // The zlib wrapper: CMF 0x78 and a header check that divides by 31.
    EXPECT_EQ(static_cast<unsigned char>(lCompressed[0]), 0x78);
    // 0x78 << 8 is 30720, which leaves 30 when divided by 31, so the second byte must leave 1.
    // 0x9C, or 156, would do.
    EXPECT_EQ(
        ((static_cast<unsigned char>(lCompressed[0]) << 8) | static_cast<unsigned char>(lCompressed[1])) % 31,
        0);
    std::vector<char> lRaw;
    EXPECT_EQ(Decompress(lCompressed, lValues.size() * 8, lRaw), static_cast<EkzInt64>(lCompressed.size()));
    EXPECT_EQ(std::memcmp(lRaw.data(), lValues.data(), lRaw.size()), 0);
    // A null source and a count of zero both produce no stream at all, not even an empty one with
    // a zlib header.
    EXPECT_EQ(Compress(nullptr, 10, 1, 0, 8).size(), 0u);
    EXPECT_EQ(Compress(lValues.data(), 0, 1, 0, 8).size(), 0u);
}

TEST(EkzIOFieldZlibTest, StridedEntriesGiveTheSameBytesAsPackedOnes)
{
    // Small entries (3 doubles out of every 4) are staged; large ones (160 doubles out of 161)
    // are fed one by one.
    for (int lPerEntry : {3, 160})
    {
        const int lCount = 500;
        // The stride is in bytes and spans the value to be skipped: 32 for 3 doubles, 1288 for
        // 160.
        const int lStride = (lPerEntry + 1) * 8;
        const std::vector<double> lSource = Values(lCount * (lPerEntry + 1));
        std::vector<double> lPacked;
        for (int i = 0; i < lCount; ++i)
            lPacked.insert(lPacked.end(), lSource.begin() + i * (lPerEntry + 1),
                           lSource.begin() + i * (lPerEntry + 1) + lPerEntry);
        const size_t lRawSize = lPacked.size() * 8;
        std::vector<char> lFromStrided;
        std::vector<char> lFromPacked;
        const std::vector<char> lStrided = Compress(lSource.data(), lCount, lPerEntry, lStride, 8);
        // Stopping at a failed inflate keeps the comparison below from running on a block that was
        // only partly filled.
        ASSERT_GT(Decompress(lStrided, lRawSize, lFromStrided), 0) << lPerEntry;
        ASSERT_GT(
            Decompress(Compress(lPacked.data(), lCount, lPerEntry, lPerEntry * 8, 8), lRawSize, lFromPacked),
            0);
        EXPECT_EQ(lFromStrided, lFromPacked) << lPerEntry;
        // Equality of the two results is not enough, since both could be wrong in the same way;
        // the packed source settles it.
        EXPECT_EQ(std::memcmp(lFromPacked.data(), lPacked.data(), lRawSize), 0);
    }
}

TEST(EkzIOFieldZlibTest, LevelOutsideZeroToNineIsIgnored)
{
    const std::vector<double> lValues(4096, 1.5);
    const size_t lDefault = Compress(lValues.data(), 4096, 1, 0, 8).size();
    const size_t lStored = Compress(lValues.data(), 4096, 1, 0, 8, 0).size();
    // Level 0 stores without compressing, so the stream is the 32768 raw bytes plus its framing.
    EXPECT_GT(lStored, lValues.size() * 8);
    EXPECT_LT(lDefault, 1000u);
    EkzIOFieldZlib lZlib;
    // 12 and -1 must both leave the earlier 0 in force, so the size has to equal the stored one.
    // In particular, -1 does not bring the default back.
    lZlib.CompressionLevel(0);
    lZlib.CompressionLevel(12);
    lZlib.CompressionLevel(-1);
    CollectingConsumer lConsumer;
    lZlib.CompressBuffer(lConsumer, lValues.data(), 4096, 1, 0, 8);
    EXPECT_EQ(lConsumer.mBytes.size(), lStored);
    EXPECT_EQ(Compress(lValues.data(), 4096, 1, 0, 8, 10).size(), lDefault);
}

TEST(EkzIOFieldZlibTest, OneStreamOfEachDirectionAtATime)
{
    EkzIOFieldZlib lZlib;
    EkzIOFieldZlib::EkzCookie* lDeflate = lZlib.StartCompressBuffer();
    ASSERT_NE(lDeflate, nullptr);
    // A second start answers null while the first stream is open, but the inflate stream below can
    // be opened beside it.
    EXPECT_EQ(lZlib.StartCompressBuffer(), nullptr);
    EkzIOFieldZlib::EkzCookie* lInflate = lZlib.StartDecompressBuffer();
    ASSERT_NE(lInflate, nullptr);
    EXPECT_EQ(lZlib.StartDecompressBuffer(), nullptr);

    // A stream that is not the open one is refused.
    CollectingConsumer lConsumer;
    const double lValue = 1.0;
    EXPECT_EQ(lZlib.CompressBufferChunk(lInflate, lConsumer, &lValue, 1, 1, 0, 8), 0);
    EXPECT_EQ(lZlib.EndCompressBuffer(lInflate, lConsumer), 0);

    // Ending a stream frees its slot, so the next start succeeds.
    lZlib.EndCompressBuffer(lDeflate);
    EXPECT_NE(lZlib.StartCompressBuffer(), nullptr);
    lZlib.EndDecompressBuffer(lInflate);
    EXPECT_NE(lZlib.StartDecompressBuffer(), nullptr);
    // The destructor releases the streams still open.
}

TEST(EkzIOFieldZlibTest, InflatingReportsEarlyEndsTruncationAndBadData)
{
    const std::vector<double> lValues = Values(2000);
    const size_t lRawSize = lValues.size() * 8;
    const std::vector<char> lCompressed = Compress(lValues.data(), 2000, 1, 0, 8);
    std::vector<char> lRaw;

    // Bytes after the end of the stream are not consumed.
    std::vector<char> lTrailing = lCompressed;
    lTrailing.insert(lTrailing.end(), 10, 'x');
    EXPECT_EQ(Decompress(lTrailing, lRawSize, lRaw), static_cast<EkzInt64>(lCompressed.size()));

    // A truncated stream marked last, corrupt data and more output than the block holds fail.
    const std::vector<char> lTruncated(lCompressed.begin(), lCompressed.begin() + lCompressed.size() / 2);
    EXPECT_EQ(Decompress(lTruncated, lRawSize, lRaw), -1);
    std::vector<char> lCorrupt = lCompressed;
    // Starting at index 2 leaves the two header bytes intact, so the failure has to come from the
    // stream's body.
    for (size_t i = 2; i < lCorrupt.size(); i += 3)
        lCorrupt[i] = static_cast<char>(lCorrupt[i] ^ 0x5A);
    EXPECT_EQ(Decompress(lCorrupt, lRawSize, lRaw), -1);
    // The block is one double short: 15992 bytes for 16000 of output.
    EXPECT_EQ(Decompress(lCompressed, lRawSize - 8, lRaw), -1);
    // 'a' and 'b' read as 24930, which leaves 6 when divided by 31, so they are no zlib header.
    EXPECT_EQ(Decompress(std::vector<char>{'a', 'b', 'c', 'd'}, lRawSize, lRaw), -1);

    // Not marked last, a truncated stream answers what it consumed.
    EkzIOFieldZlib lZlib;
    lRaw.assign(lRawSize, 0);
    EkzFieldZlibBufferConsumer lConsumer(lRaw.data(), static_cast<EkzInt64>(lRawSize));
    // Both chunks must use the same cookie and consumer: the cookie carries the inflate state and
    // the consumer its fill position.
    EkzIOFieldZlib::EkzCookie* lCookie = lZlib.StartDecompressBuffer();
    EXPECT_EQ(lZlib.DecompressBufferChunk(lCookie, lConsumer, lTruncated.data(),
                                          static_cast<EkzInt64>(lTruncated.size()), false),
              static_cast<EkzInt64>(lTruncated.size()));
    const EkzInt64 lRest = static_cast<EkzInt64>(lCompressed.size() - lTruncated.size());
    // Each chunk answers the bytes it consumed itself, not a running total.
    EXPECT_EQ(
        lZlib.DecompressBufferChunk(lCookie, lConsumer, lCompressed.data() + lTruncated.size(), lRest, true),
        lRest);
    EXPECT_EQ(lConsumer.GetFillCount(), static_cast<EkzInt64>(lRawSize));
    EXPECT_EQ(std::memcmp(lRaw.data(), lValues.data(), lRawSize), 0);
}

TEST(EkzIOFieldZlibTest, ConsumerTakingLessFailsTheCompression)
{
    const std::vector<double> lValues = Values(50000);
    EkzIOFieldZlib lZlib;
    CollectingConsumer lConsumer;
    lConsumer.mLimit = 100;
    const EkzInt64 lResult = lZlib.CompressBuffer(lConsumer, lValues.data(), 50000, 1, 0, 8);
    EXPECT_LE(lResult, 0);
    // A failed run answers the negated count of bytes the consumer took.
    EXPECT_EQ(lResult, -100);
    // The stream was released: another can start.
    EXPECT_NE(lZlib.StartCompressBuffer(), nullptr);
}

TEST(EkzIOFieldZlibTest, BufferConsumerTakesWhatFits)
{
    char lBlock[8] = {};
    EkzFieldZlibBufferConsumer lConsumer(lBlock, 8);
    EXPECT_EQ(lConsumer.Write("abcde", 5), 5);
    // Five of the eight bytes are used, so "fgh" fits and the answer is 3.
    EXPECT_EQ(lConsumer.Write("fghij", 5), 3);
    EXPECT_EQ(lConsumer.Write("k", 1), 0);
    EXPECT_EQ(lConsumer.Write(nullptr, 4), 0);
    EXPECT_EQ(lConsumer.Write("k", -1), 0);
    EXPECT_EQ(std::string(lBlock, 8), "abcdefgh");
    void* lDirect = nullptr;
    EkzInt64 lLength = -1;
    // The direct buffer begins at the next free byte. With the block full, that is one past its
    // end with length 0; the preset -1 shows that the length was really set.
    lConsumer.GetDirectWriteBuffer(lDirect, lLength);
    EXPECT_EQ(lDirect, lBlock + 8);
    EXPECT_EQ(lLength, 0);
}

using EkzIOFieldZlibBlocksTest = LiveBlocks;

TEST_F(EkzIOFieldZlibBlocksTest, StreamsAllocateThroughTheHooksAndGiveEverythingBack)
{
    {
        const std::vector<double> lValues = Values(3000);
        EkzIOFieldZlib lZlib;
        CollectingConsumer lConsumer;
        EXPECT_GT(lZlib.CompressBuffer(lConsumer, lValues.data(), 3000, 1, 0, 8), 0);
        EXPECT_GT(Taken(), 2);
        // This stream is left open on purpose, so that the count after the scope also covers what
        // the destructor frees.
        EXPECT_NE(lZlib.StartDecompressBuffer(), nullptr);
    }
    EXPECT_EQ(Live(), 0);

    // Refused memory makes starting fail, not throw.
    Limit(1);
    EkzIOFieldZlib lZlib;
    EXPECT_EQ(lZlib.StartCompressBuffer(), nullptr);
    Unlimit();
}
