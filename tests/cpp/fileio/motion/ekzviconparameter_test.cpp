// The C3D parameter section: records read within their next-record budget, values larger than
// their record left empty, long names cut, and the bytes of written records.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/motion/ekzviconloaderbase.h"
#include "ekzsdk/fileio/motion/ekzviconparameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A loader placed at the start of a parameter section built in a temporary file. It owns the
// stream and closes it in the destructor, so parameters must be read while the section lives.
struct Section
{
    explicit Section(const std::vector<unsigned char>& pRecords)
    {
        // One empty block stands in for the header, which puts the records at byte 512, where
        // Goto(1) lands.
        std::vector<unsigned char> lBytes(512, 0);
        lBytes.insert(lBytes.end(), pRecords.begin(), pRecords.end());
        // The zeros after the last record are read as a name length of 0, which makes Next return
        // null instead of running into the end of the file.
        lBytes.resize(lBytes.size() + 16, 0);
        mFile = std::tmpfile();
        std::fwrite(lBytes.data(), 1, lBytes.size(), mFile);
        std::rewind(mFile);
        mLoader.GetFileProcessorType(mFile);
        mLoader.Goto(1);
    }
    ~Section() { std::fclose(mFile); }
    // Reads the two leading bytes and lets the constructor take the rest from the loader's
    // position, so records must be read in file order. Both bytes are signed: 0xFF is -1, the mark
    // of group 1. The caller releases the result with Free.
    KViconParameter* Next()
    {
        signed char lLength = 0;
        signed char lId = 0;
        if (!mLoader.GetChar(lLength) || !mLoader.GetChar(lId) || !lLength || !lId)
            return nullptr;
        return EkzNew<KViconParameter>(mLoader, lLength, lId);
    }
    std::FILE* mFile;
    EkzViconLoaderBase mLoader;
};

// Pairs with the EkzNew in Next; plain delete would not match that allocation.
void Free(KViconParameter* pParameter)
{
    EkzDelete(pParameter);
}
} // namespace

TEST(EkzViconParameterTest, RecordsReadWithinTheirBudgets)
{
    // Group POINT with a next word of 0, a character parameter of dimensions 4 and 3, a type-1
    // value of 5, a value of 255 dimensions of 255, and a 127-character name.
    std::vector<unsigned char> lRecords = {5, 0xFF, 'P', 'O', 'I', 'N', 'T', 0, 0};
    // The next word counts from itself: 2 for the word, 1 for the type, 1 for the dimension count,
    // 2 dimensions, 12 characters and 1 description length make 19. The type 0xFF is -1,
    // characters.
    const unsigned char kLabels[] = {6, 1, 'L', 'A', 'B', 'E', 'L', 'S', 19, 0, 0xFF, 2, 4, 3,
                                     'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 0};
    lRecords.insert(lRecords.end(), std::begin(kLabels), std::end(kLabels));
    const unsigned char kFlag[] = {4, 1, 'F', 'L', 'A', 'G', 6, 0, 1, 0, 5, 0};
    lRecords.insert(lRecords.end(), std::begin(kFlag), std::end(kFlag));
    // The next word is left as 0 here and filled in once the size is known.
    std::vector<unsigned char> lHuge = {4, 1, 'H', 'U', 'G', 'E', 0, 0, 2, 255};
    lHuge.insert(lHuge.end(), 255, 255);
    lHuge.insert(lHuge.end(), 40, 7);
    // The record has 305 bytes. Without the length, the id and the four name characters 299
    // remain, stored as 2B 01. The dimensions claim 255 to the power 255 elements, but only 40
    // bytes follow them.
    const unsigned short lHugeNext = static_cast<unsigned short>(lHuge.size() - 6);
    lHuge[6] = static_cast<unsigned char>(lHugeNext & 0xFF);
    lHuge[7] = static_cast<unsigned char>(lHugeNext >> 8);
    lRecords.insert(lRecords.end(), lHuge.begin(), lHuge.end());
    // 127 is the largest length a signed byte can hold.
    std::vector<unsigned char> lLong = {127, 1};
    lLong.insert(lLong.end(), 127, 'N');
    const unsigned char kLongTail[] = {7, 0, 2, 0, 9, 0, 0};
    lLong.insert(lLong.end(), std::begin(kLongTail), std::end(kLongTail));
    lRecords.insert(lRecords.end(), lLong.begin(), lLong.end());

    Section lSection(lRecords);
    KViconParameter* lGroup = lSection.Next();
    ASSERT_NE(lGroup, nullptr);
    EXPECT_TRUE(lGroup->IsGroup());
    EXPECT_EQ(lGroup->Id(), 1);
    EXPECT_STREQ(lGroup->GetName(), "POINT");
    Free(lGroup);

    KViconParameter* lLabels = lSection.Next();
    ASSERT_NE(lLabels, nullptr);
    KViconArray* lArray = lLabels->GetArray();
    ASSERT_NE(lArray, nullptr);
    EXPECT_EQ(lArray->GetDimensions(), 2);
    // The file stores the fastest dimension first, 4 characters by 3 strings; the array gives them
    // the other way round, strings first.
    EXPECT_EQ(lArray->GetSize(0), 3);
    EXPECT_EQ(lArray->GetSize(1), 4);
    int lLength = 0;
    // The strings lie end to end without terminators, so text 2 is characters 8 to 11 and must be
    // used with its length.
    const char* lText = lArray->GetText(2, lLength);
    ASSERT_NE(lText, nullptr);
    EXPECT_EQ(std::string(lText, static_cast<size_t>(lLength)), "IJKL");
    Free(lLabels);

    KViconParameter* lFlag = lSection.Next();
    ASSERT_NE(lFlag, nullptr);
    // The stored byte is 5, but a type-1 value is read as true or false, hence 1.
    EXPECT_EQ(lFlag->GetArray()->GetDouble(), 1.0);
    Free(lFlag);

    KViconParameter* lHugeRecord = lSection.Next();
    ASSERT_NE(lHugeRecord, nullptr);
    EXPECT_EQ(lHugeRecord->GetArray()->GetVectorPtr(), nullptr);
    EXPECT_EQ(lHugeRecord->GetArray()->GetElementCount(), 0);
    Free(lHugeRecord);

    // Finding this record shows that the unread value before it was stepped over by its next word.
    KViconParameter* lLongRecord = lSection.Next();
    ASSERT_NE(lLongRecord, nullptr);
    // The name is cut to 31 characters, yet all 127 are taken from the stream; otherwise the value
    // 9 would not be found.
    EXPECT_EQ(std::strlen(lLongRecord->GetName()), 31u);
    EXPECT_EQ(lLongRecord->GetArray()->GetDouble(), 9.0);
    Free(lLongRecord);
    EXPECT_EQ(lSection.Next(), nullptr);
}

TEST(EkzViconParameterTest, WrittenRecordsTakeTheirBytes)
{
    std::FILE* lFile = std::tmpfile();
    EkzViconLoaderBase lLoader;
    lLoader.mFile = lFile;
    const int kDimension[1] = {2};
    KViconArray lValue(KViconArray::eChar, 1, kDimension);
    StrNCpy(lValue, "+X", 2);
    KViconParameter lScreen("X_SCREEN", 1, false, nullptr, &lValue);
    ASSERT_TRUE(lScreen.Write(lLoader));
    std::rewind(lFile);
    // Larger than the 18 bytes expected, so a record written too long shows up in lRead.
    unsigned char lBytes[32];
    const size_t lRead = std::fread(lBytes, 1, sizeof(lBytes), lFile);
    // The next word is 8: 2 + 1 type + 1 dimension count + 1 dimension + 2 characters + 1
    // description length. The null description leaves that last byte at 0.
    const unsigned char kExpected[] = {8, 1, 'X', '_', 'S', 'C', 'R', 'E', 'E', 'N', 8, 0, 0xFF, 1, 2, '+', 'X', 0};
    ASSERT_EQ(lRead, sizeof(kExpected));
    EXPECT_EQ(std::memcmp(lBytes, kExpected, sizeof(kExpected)), 0);
    std::fclose(lFile);

    char lText[16];
    Strip(lText, "mm  ", 4);
    EXPECT_STREQ(lText, "mm");
    RemovePrefix(lText, "Subject:LFHD");
    EXPECT_STREQ(lText, "LFHD");
    ReplaceChar(lText, 'F', '_');
    EXPECT_STREQ(lText, "L_HD");
    // Rounds up to a multiple: 513 needs a second block of 512.
    EXPECT_EQ(KmAlign(513, 512), 1024);
}
