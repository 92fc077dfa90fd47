/*
 * Writes a small file in memory, damages one spot in its stored array "Points" and checks that the
 * reader gives up that array and nothing else. WriteArrayFile builds the bytes, ArrayHeader finds
 * where the array starts, and the test changes a byte there before a second EkzIO opens the
 * result. Counted from the header start, the count sits at 0, the encoding at 4, the length at 8
 * and the data at 12.
 */
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

// A file holding "Before", the array "Points" of 256 ints (raw or compressed) and "After".
Bytes WriteArrayFile(bool pCompress)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    lIO.CompressArrays(pCompress);
    // With the minimum at 1 the 1024 bytes of values get compressed when pCompress is set, which
    // the test relies on when it asserts encoding 1.
    lIO.CompressMinimumSize(1);
    EkzIOFileHeaderInfo lInfo;
    EXPECT_TRUE(lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo));
    lIO.FieldWriteI("Before", 1);
    std::vector<int> lValues(256);
    for (size_t i = 0; i < lValues.size(); ++i)
        lValues[i] = static_cast<int>(i % 4);
    lIO.FieldWriteBegin("Points");
    lIO.FieldWriteArrayI(static_cast<int>(lValues.size()), lValues.data());
    lIO.FieldWriteI(7);
    lIO.FieldWriteEnd();
    lIO.FieldWriteI("After", 2);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
    void* lResult = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lResult, &lSize);
    Bytes lOut(static_cast<unsigned char*>(lResult), static_cast<unsigned char*>(lResult) + lSize);
    EkzFree(lResult);
    return lOut;
}

// Where the array's header starts: after the type byte that follows the record name.
size_t ArrayHeader(const Bytes& pBytes)
{
    const std::string lText(pBytes.begin(), pBytes.end());
    const size_t lName = lText.find("Points");
    // Six letters of the name plus the type byte, so a real result is at least 7 and 0 can stand
    // for not found.
    return lName == std::string::npos ? 0 : lName + 6 + 1;
}
} // namespace

TEST(EkzIODamagedArrayTest, ADamagedArrayReadsAsNothingWithAStatusAndTheRestStaysReadable)
{
    struct Case
    {
        const char* mLabel;
        bool mCompress;
        size_t mOffset;
        unsigned char mByte;
    };
    // The count 256 is stored as 00 01 00 00, so a 5 at offset 0 makes it 261, which needs 1044
    // bytes where the data has 1024. Offset 0xFFFF is no position; it picks the branch that
    // damages the end of the stream.
    const Case lCases[] = {
        {"unknown encoding", false, 4, 2},
        {"count not matching raw data", false, 0, 5},
        {"count not matching the inflated data", true, 0, 5},
        {"broken check value of the stream", true, 0xFFFF, 0},
    };
    for (const Case& lCase : lCases)
    {
        Bytes lBytes = WriteArrayFile(lCase.mCompress);
        const size_t lHeader = ArrayHeader(lBytes);
        ASSERT_GT(lHeader, 0u);
        ASSERT_EQ(lBytes[lHeader + 4], lCase.mCompress ? 1 : 0) << lCase.mLabel;
        if (lCase.mOffset == 0xFFFF)
        {
            // The last byte of the zlib stream is part of its Adler-32.
            EkzUInt32 lLength = 0;
            std::memcpy(&lLength, &lBytes[lHeader + 8], 4);
            lBytes[lHeader + 12 + lLength - 1] ^= 0xFF;
        }
        else
            lBytes[lHeader + lCase.mOffset] = lCase.mByte;

        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        ASSERT_TRUE(lIO.ProjectOpen(lBytes.data(), lBytes.size(), nullptr)) << lCase.mLabel;
        EXPECT_EQ(lIO.FieldReadI("Before", 0), 1) << lCase.mLabel;
        ASSERT_TRUE(lIO.FieldReadBegin("Points"));
        int lCount = -1;
        const int* lValues = lIO.FieldReadArrayI(lCount);
        EXPECT_EQ(lCount, 0) << lCase.mLabel;
        // A refused array still yields a pointer to one zero element, although the count is 0.
        ASSERT_NE(lValues, nullptr);
        EXPECT_EQ(*lValues, 0);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidFile) << lCase.mLabel;
        // The value after the array and the fields after it still read.
        EXPECT_EQ(lIO.FieldReadI(), 7) << lCase.mLabel;
        lIO.FieldReadEnd();
        EXPECT_EQ(lIO.FieldReadI("After", 0), 2) << lCase.mLabel;
    }
}
