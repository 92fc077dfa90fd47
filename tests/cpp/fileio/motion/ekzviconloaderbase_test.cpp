// The C3D block structure: header words in the three processor formats, the accepted ranges
// of scale and rate, float conversions, point records and block-straddling values.
#include "ekzsdk/fileio/motion/ekzviconloaderbase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A header block and a parameter block for a processor type, with words and floats placed in
// that type's format.
struct C3dBytes
{
    // Makes two zeroed 512-byte blocks, the header and the first parameter block. Bytes 0 and 1
    // are set singly, so they are the same for every processor type. Byte 515, the fourth of the
    // second block, carries 83 plus the type, so type 2 gives 85.
    explicit C3dBytes(int pProcessor) : mProcessor(pProcessor), mBytes(1024, 0)
    {
        mBytes[0] = 0x02;
        mBytes[1] = 0x50;
        mBytes[515] = static_cast<unsigned char>(83 + pProcessor);
    }
    void Word(size_t pOffset, unsigned short pValue)
    {
        // Only MIPS puts the high byte first. 300 is 0x012C, stored as 01 2C for MIPS and as 2C 01
        // for Intel and DEC.
        const bool lBig = mProcessor == EkzViconLoaderBase::eMIPS;
        mBytes[pOffset] = static_cast<unsigned char>(lBig ? pValue >> 8 : pValue & 0xFF);
        mBytes[pOffset + 1] = static_cast<unsigned char>(lBig ? pValue & 0xFF : pValue >> 8);
    }
    void Float(size_t pOffset, float pValue)
    {
        // pValue is a copy converted in place. Afterwards it may not be a meaningful host float,
        // so its four bytes are copied as they stand and no arithmetic follows.
        EkzViconLoaderBase::ConvertFloat(EkzViconLoaderBase::eIntel, mProcessor, pValue);
        std::memcpy(&mBytes[pOffset], &pValue, 4);
    }
    // The caller owns the returned stream and must close it, which also removes the temporary
    // file. The rewind puts the position back at byte 0 for the loader.
    std::FILE* Stream() const
    {
        std::FILE* lFile = std::tmpfile();
        std::fwrite(mBytes.data(), 1, mBytes.size(), lFile);
        std::rewind(lFile);
        return lFile;
    }
    int mProcessor;
    std::vector<unsigned char> mBytes;
};

// Finds the processor type before reading the header, because words and floats cannot be decoded
// without it. A type outside 1 to 3 falls back to 1, so ReadHeader still runs and gives the
// verdict.
bool ReadHeader(const C3dBytes& pBytes, EkzViconLoaderBase& pLoader)
{
    std::FILE* lFile = pBytes.Stream();
    const int lType = pLoader.GetFileProcessorType(lFile);
    pLoader.mFileProcessor = lType >= 1 && lType <= 3 ? lType : 1;
    const bool lRead = pLoader.ReadHeader(lFile);
    std::fclose(lFile);
    // The stream is closed by now; clearing the pointer keeps the loader from holding it when a
    // test passes the same loader in again.
    pLoader.mFile = nullptr;
    return lRead;
}
} // namespace

TEST(EkzViconLoaderBaseTest, HeadersReadTheSameInEveryProcessorFormat)
{
    for (int lProcessor = 1; lProcessor <= 3; ++lProcessor)
    {
        C3dBytes lBytes(lProcessor);
        // Offsets are zero-based bytes: point and analog counts at 2 and 4, first and last frame
        // at 6 and 8, scale at 12, data block at 16, rate at 20. The parameter block expected
        // below comes from byte 0.
        lBytes.Word(2, 5);
        lBytes.Word(4, 2);
        lBytes.Word(6, 1);
        lBytes.Word(8, 300);
        lBytes.Float(12, -1.0f);
        lBytes.Word(16, 3);
        lBytes.Float(20, 120.0f);
        EkzViconLoaderBase lLoader;
        ASSERT_TRUE(ReadHeader(lBytes, lLoader)) << lProcessor;
        EXPECT_EQ(lLoader.mFileProcessor, lProcessor);
        EXPECT_EQ(lLoader.mParameterBlock, 2);
        EXPECT_EQ(lLoader.mPointCount, 5);
        EXPECT_EQ(lLoader.mAnalogCount, 2);
        EXPECT_EQ(lLoader.mFirstFrame, 1);
        EXPECT_EQ(lLoader.mLastFrame, 300);
        EXPECT_EQ(lLoader.mScale, -1.0f);
        EXPECT_EQ(lLoader.mDataStart, 3);
        EXPECT_EQ(lLoader.mFrameRate, 120.0f);

        // The remaining words stay zero, which the range test below shows to be acceptable, so the
        // key byte alone causes this refusal.
        C3dBytes lBadKey(lProcessor);
        lBadKey.mBytes[1] = 0x4F;
        EXPECT_FALSE(ReadHeader(lBadKey, lLoader));
        C3dBytes lBackwards(lProcessor);
        lBackwards.Word(6, 10);
        lBackwards.Word(8, 9);
        EXPECT_FALSE(ReadHeader(lBackwards, lLoader));
    }
}

TEST(EkzViconLoaderBaseTest, ScalesAndRatesOutsideTheirRangesTakeTheirDefaults)
{
    struct Row
    {
        float mScale, mRate, mExpectedScale, mExpectedRate;
    };
    // The first three rows are out of range in both values. A scale of exactly 0.001 is kept,
    // while a rate of 0.001 is not. The last row keeps a negative scale, which marks float points.
    const Row kRows[] = {
        {0.0f, 0.0f, 0.1449f, 30.0f},       {0.0005f, 1000.0f, 0.1449f, 30.0f}, {2000.0f, 0.001f, 0.1449f, 30.0f},
        {0.001f, 25.0f, 0.001f, 25.0f},     {-1.0f, 60.0f, -1.0f, 60.0f},
    };
    for (const Row& lRow : kRows)
    {
        C3dBytes lBytes(EkzViconLoaderBase::eDEC);
        lBytes.Float(12, lRow.mScale);
        lBytes.Float(20, lRow.mRate);
        EkzViconLoaderBase lLoader;
        ASSERT_TRUE(ReadHeader(lBytes, lLoader));
        EXPECT_EQ(lLoader.mScale, lRow.mExpectedScale) << lRow.mScale;
        EXPECT_EQ(lLoader.mFrameRate, lRow.mExpectedRate) << lRow.mRate;
    }
    // Events beyond the bytes present refuse the header at once.
    C3dBytes lEvents(EkzViconLoaderBase::eIntel);
    lEvents.Word(300, 65535);
    EkzViconLoaderBase lLoader;
    EXPECT_FALSE(ReadHeader(lEvents, lLoader));
}

TEST(EkzViconLoaderBaseTest, FloatsConvertBetweenFormatsAndWriteAsDec)
{
    float lValue = 0.0f;
    // Swapping the two halves gives 00 00 80 40, which Intel reads as 4.0; a quarter of that is
    // the DEC value, 1.0.
    const unsigned char kDecOne[4] = {0x80, 0x40, 0x00, 0x00};
    std::memcpy(&lValue, kDecOne, 4);
    EkzViconLoaderBase::ConvertFloat(EkzViconLoaderBase::eDEC, EkzViconLoaderBase::eIntel, lValue);
    EXPECT_EQ(lValue, 1.0f);
    // The same four bytes reversed, DB 0F 49 40, are the Intel form of pi in single precision.
    const unsigned char kMipsValue[4] = {0x40, 0x49, 0x0F, 0xDB};
    std::memcpy(&lValue, kMipsValue, 4);
    EkzViconLoaderBase::ConvertFloat(EkzViconLoaderBase::eMIPS, EkzViconLoaderBase::eIntel, lValue);
    EXPECT_FLOAT_EQ(lValue, 3.14159265f);
    for (int lFrom = 1; lFrom <= 3; ++lFrom)
    {
        // Zero needs its own check: it has no exponent to shift by the factor of four between DEC
        // and the other formats.
        float lZero = 0.0f;
        EkzViconLoaderBase::ConvertFloat(lFrom, EkzViconLoaderBase::eIntel, lZero);
        EXPECT_EQ(lZero, 0.0f);
        // -12.75 has an exact binary form, so the way there and back can be compared for equality,
        // sign included.
        float lRound = -12.75f;
        EkzViconLoaderBase::ConvertFloat(EkzViconLoaderBase::eIntel, lFrom, lRound);
        EkzViconLoaderBase::ConvertFloat(lFrom, EkzViconLoaderBase::eIntel, lRound);
        EXPECT_EQ(lRound, -12.75f) << lFrom;
    }

    std::FILE* lFile = std::tmpfile();
    EkzViconLoaderBase lLoader;
    lLoader.mFile = lFile;
    EXPECT_TRUE(lLoader.PutFloat(1.0f));
    EXPECT_TRUE(lLoader.PutFloat(0.0f));
    // Negative zero must lose its sign: in DEC floats a set sign with a zero exponent is a
    // reserved operand, not a number.
    EXPECT_TRUE(lLoader.PutFloat(-0.0f));
    std::rewind(lFile);
    unsigned char lBytes[12];
    ASSERT_EQ(std::fread(lBytes, 1, 12, lFile), 12u);
    const unsigned char kExpected[12] = {0x80, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(lBytes, kExpected, 12), 0);
    std::fclose(lFile);
}

TEST(EkzViconLoaderBaseTest, PointRecordsReadAcrossBlocksAndStopAtTheEnd)
{
    C3dBytes lBytes(EkzViconLoaderBase::eIntel);
    // 1542 bytes are three whole blocks and six bytes, so the file ends inside a block.
    lBytes.mBytes.resize(1536 + 6, 0);
    // An integer record straddling blocks 2 and 3: x 100, y -3, z 7, residual 9, camera 0x85.
    const unsigned char kRecord[8] = {100, 0, 0xFD, 0xFF, 7, 0, 9, 0x85};
    std::memcpy(&lBytes.mBytes[1020], kRecord, 8);
    std::FILE* lFile = lBytes.Stream();
    EkzViconLoaderBase lLoader;
    // Called for its effect, not its result: this is how the loader gets the stream that the calls
    // below read.
    lLoader.GetFileProcessorType(lFile);
    // Goto counts blocks from zero, so this is byte 512. Skipping 508 more reaches byte 1020, four
    // bytes before the next block starts.
    ASSERT_TRUE(lLoader.Goto(1));
    ASSERT_EQ(lLoader.SkipString(508), 508);
    KViconDataRecord lRecord;
    // Coordinates take both factors: 100 * 0.5 * 10 = 500, and 0xFFFD is -3, giving -15. The
    // residual takes only the last one, 9 * 10 = 90.
    ASSERT_TRUE(lRecord.Read(lLoader, 0.5f, 0, 10.0));
    EXPECT_DOUBLE_EQ(lRecord.mX, 500.0);
    EXPECT_DOUBLE_EQ(lRecord.mY, -15.0);
    EXPECT_DOUBLE_EQ(lRecord.mZ, 35.0);
    EXPECT_DOUBLE_EQ(lRecord.mResidual, 90.0);
    // 0x85 is binary 1000 0101: the low seven bits give the cameras, 5, and the set top bit marks
    // the point invalid.
    EXPECT_EQ(lRecord.mCameraMask, 5);
    EXPECT_EQ(lRecord.mValid, 0);
    // 514 bytes remain: a skip past them stops at the end, and every later read fails.
    EXPECT_EQ(lLoader.SkipString(100000), 514);
    // A negative scale selects the float form of the record, so the end of the file is tried on
    // that path too.
    EXPECT_FALSE(lRecord.Read(lLoader, -1.0f, 0, 1.0));
    unsigned char lByte = 0;
    EXPECT_FALSE(lLoader.GetChar(lByte));
    // A block past the end is refused without reading.
    EXPECT_FALSE(lLoader.Goto(100000));
    std::fclose(lFile);
}
