// A level longer than the window is read in one pass: a record that fails still lets a broken
// chain after it be what the level reports, a level whose values are placed by a size it does
// not have reads as any other, and memory refused at any step fails cleanly.
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include "core/liveblocks.h"
#include "core/memorystream.h"
#include "fileio/ekz/recordfiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
const int kForms[] = {EkzIOInternalImpl::eBinaryNormal, EkzIOInternalImpl::eBinaryLarge};
const int kRecords = 3000;

// Short records, a block under every fifth: the level is several windows long, each record
// shorter than a name of 255 bytes would need.
std::string ShortRecordLevel(int pForm)
{
    return WriteRecordFile(pForm, [](EkzIOInternalImpl& pImpl) {
        for (int i = 0; i < kRecords; ++i)
        {
            pImpl.FieldWriteBegin(i % 2 == 0 ? "Object" : "Other");
            pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
            pImpl.WriteValueString(std::string(static_cast<size_t>(i % 11), static_cast<char>('a' + i % 26)).c_str());
            if (i % 5 == 0)
            {
                pImpl.BinaryBlockBegin();
                pImpl.FieldWriteBegin("Inner");
                pImpl.WriteValueString(std::string(static_cast<size_t>(i % 40), 'z').c_str());
                pImpl.BinaryBlockEnd();
            }
        }
    });
}

// The level's headers, each read from the file on its own.
std::vector<EkzIORecordHeader> HeadersOf(EkzChainedFile& pFile, int pForm, EkzInt64& pNull)
{
    EkzIORecordReader lSingle(&pFile, pForm, false);
    std::vector<EkzIORecordHeader> lHeaders;
    EkzInt64 lPosition = kRecordStart;
    for (;;)
    {
        EkzIORecordHeader lHeader;
        EXPECT_TRUE(lSingle.ReadHeader(lPosition, lHeader)) << lSingle.GetErrorMessage();
        if (lHeader.IsNull() || lHeader.mNextField <= lPosition)
            break;
        lHeaders.push_back(lHeader);
        lPosition = lHeader.mNextField;
    }
    pNull = lPosition;
    return lHeaders;
}

// What a parse left: its answer, message, records, value bytes and the stream position.
std::string Outcome(EkzIORecordReader& pReader, EkzChainedFile& pFile, EkzInt64 pFileSize, EkzInt64 pEnd)
{
    const bool lParsed = pReader.ParseLevel(kRecordStart, pFileSize, pEnd);
    std::string lText = std::string(lParsed ? "parsed " : "refused ") + pReader.GetErrorMessage();
    lText += " null " + std::to_string(lParsed ? pReader.GetNullRecordPosition() : -1);
    for (int r = 0; r < pReader.GetRecordCount(); ++r)
    {
        const EkzIORecordHeader* lRecord = pReader.GetRecord(r);
        lText += std::string(" [") + lRecord->mName + " " + std::to_string(lRecord->mPosition) + " " +
                 std::to_string(lRecord->mNextField) + " " + std::to_string(lRecord->mValueCount) + " " +
                 std::to_string(lRecord->mBlockPosition) + " ";
        if (const EkzUInt8* lValues = pReader.GetValues(r))
            lText.append(reinterpret_cast<const char*>(lValues), static_cast<size_t>(lRecord->mValueSize));
        lText += "]";
    }
    return lText + " at " + std::to_string(pFile.Tell());
}

void PutNumber(std::string& pBytes, EkzInt64 pAt, EkzUInt64 pValue, int pWidth)
{
    for (int i = 0; i < pWidth; ++i)
        pBytes[static_cast<size_t>(pAt + i)] = static_cast<char>((pValue >> (8 * i)) & 0xFF);
}

// Allocation hooks that refuse every block, fresh or grown, after the first gGranted ones.
int gGranted = -1;

bool Grant()
{
    if (gGranted == 0)
        return false;
    if (gGranted > 0)
        --gGranted;
    return true;
}

class EkzIORecordReaderOnePassMemoryTest : public AllLiveBlocks
{
protected:
    static void* RefusingMalloc(size_t pSize) { return Grant() ? CountingMalloc(pSize) : nullptr; }
    static void* RefusingRealloc(void* pBlock, size_t pSize)
    {
        return Grant() ? CountingRealloc(pBlock, pSize) : nullptr;
    }
    void Refuse(int pGranted)
    {
        gGranted = pGranted;
        EkzSetMallocHandler(RefusingMalloc);
        EkzSetReallocHandler(RefusingRealloc);
    }
    void Allow()
    {
        gGranted = -1;
        EkzSetMallocHandler(CountingMalloc);
        EkzSetReallocHandler(CountingRealloc);
    }
};
} // namespace

// Records that fail their own checks before or after a break of the chain: the first break
// is reported whenever there is one, otherwise the first failing record.
TEST(EkzIORecordReaderOnePassTest, ABrokenChainIsReportedBeforeAFailedRecordAheadOfIt)
{
    enum Damage
    {
        eBadValueType,
        eNameOutsideRecord,
        eNextBackwards,
        eNextAtItself,
        eCutInHeader
    };
    struct Hurt
    {
        int mRecord;
        Damage mDamage;
    };
    const struct
    {
        const char* mLabel;
        std::vector<Hurt> mHurts;
        // The hurt whose record the level reports.
        size_t mReported;
        const char* mMessage;
    } kCases[] = {
        {"bad value, then a backward next windows later", {{10, eBadValueType}, {2500, eNextBackwards}}, 1,
         "Next record position out of range"},
        {"bad value, then the file cut", {{10, eBadValueType}, {2000, eCutInHeader}}, 1, "Short record header"},
        {"name outside its record, then a next at itself",
         {{3, eNameOutsideRecord}, {1200, eNextAtItself}},
         1,
         "Next record position out of range"},
        {"backward next, then a bad value", {{5, eNextBackwards}, {2900, eBadValueType}}, 0,
         "Next record position out of range"},
        {"two bad values", {{10, eBadValueType}, {20, eBadValueType}}, 0, "Malformed value area"},
        {"name outside its record alone", {{1700, eNameOutsideRecord}}, 0, "Record header longer than its record"},
        {"bad value on the last record", {{kRecords - 1, eBadValueType}}, 0, "Malformed value area"},
        {"the first record's next backwards", {{0, eNextBackwards}}, 0, "Next record position out of range"},
    };
    for (const int lForm : kForms)
    {
        const std::string lValid = ShortRecordLevel(lForm);
        MemoryStream lStream;
        lStream.mBytes = lValid;
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
        EkzInt64 lNull = 0;
        const std::vector<EkzIORecordHeader> lHeaders = HeadersOf(lFile, lForm, lNull);
        ASSERT_EQ(lHeaders.size(), static_cast<size_t>(kRecords));
        ASSERT_GT(lNull - kRecordStart, 4 * EkzIORecordReader::kWindowLimit);
        const int lWidth = lForm == EkzIOInternalImpl::eBinaryNormal ? 4 : 8;
        // One reader for every case: a reader that failed parses the next level whole.
        EkzIORecordReader lReader(&lFile, lForm, false);
        for (const auto& lCase : kCases)
        {
            SCOPED_TRACE(std::string(lCase.mLabel) + ", form " + std::to_string(lForm));
            std::string lBytes = lValid;
            size_t lCut = lBytes.size();
            for (const Hurt& lHurt : lCase.mHurts)
            {
                const EkzIORecordHeader& lHeader = lHeaders[static_cast<size_t>(lHurt.mRecord)];
                switch (lHurt.mDamage)
                {
                case eBadValueType:
                    lBytes[static_cast<size_t>(lHeader.mValuePosition)] = 'Q';
                    break;
                case eNameOutsideRecord:
                    lBytes[static_cast<size_t>(lHeader.mPosition + 3 * lWidth)] = static_cast<char>(0xFF);
                    break;
                case eNextBackwards:
                    PutNumber(lBytes, lHeader.mPosition, static_cast<EkzUInt64>(lHeader.mPosition - 1), lWidth);
                    break;
                case eNextAtItself:
                    PutNumber(lBytes, lHeader.mPosition, static_cast<EkzUInt64>(lHeader.mPosition), lWidth);
                    break;
                case eCutInHeader:
                    lCut = static_cast<size_t>(lHeader.mPosition + 2);
                    break;
                }
            }
            lBytes.resize(lCut);
            const EkzInt64 lReportedAt = lHeaders[static_cast<size_t>(lCase.mHurts[lCase.mReported].mRecord)].mPosition;
            const std::string lExpected =
                std::string(lCase.mMessage) + " (record at " + std::to_string(lReportedAt) + ")";
            // Without a level buffer as well: the values take blocks of their own.
            for (const EkzInt64 lLimit : {EkzIORecordReader::kLevelBufferLimit, EkzInt64(0)})
            {
                lStream.mBytes = lBytes;
                lReader.SetLevelBufferLimit(lLimit);
                EXPECT_FALSE(lReader.ParseLevel(kRecordStart, lFile.GetSize())) << lLimit;
                EXPECT_EQ(std::string(lReader.GetErrorMessage()), lExpected) << lLimit;
                EXPECT_EQ(lReader.GetRecordCount(), 0) << lLimit;
                lStream.mBytes = lValid;
                EXPECT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize())) << lLimit;
                EXPECT_EQ(lReader.GetRecordCount(), kRecords) << lLimit;
            }
        }
        lFile.Close();
    }
}

// The values of a level are placed in its buffer or not by the size it would have if it ended
// as a sound level does, before its null record tells; a level that proves shorter or longer
// than that across the limit is placed again. Every way reads the same records, values and
// stream position, by a reader used for each in turn, whatever buffer its last level left.
TEST(EkzIORecordReaderOnePassTest, ALevelPlacedByASizeItDoesNotHaveReadsAsAnyOther)
{
    for (const int lForm : kForms)
    {
        const std::string lBytes = ShortRecordLevel(lForm);
        EkzChainedFile lFile(0, nullptr, 0, false);
        void* lBlock = std::malloc(lBytes.size());
        std::memcpy(lBlock, lBytes.data(), lBytes.size());
        ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
        const EkzInt64 lSize = static_cast<EkzInt64>(lBytes.size());
        EkzInt64 lNull = 0;
        const std::vector<EkzIORecordHeader> lHeaders = HeadersOf(lFile, lForm, lNull);
        ASSERT_TRUE(lHeaders[0].HasBlock());
        EkzIORecordReader lPlain(&lFile, lForm, false);
        const std::string lExpected = Outcome(lPlain, lFile, lSize, 0);
        ASSERT_EQ(lExpected.compare(0, 7, "parsed "), 0) << lExpected.substr(0, 80);
        const int lHeaderSize = lPlain.GetHeaderSize();
        // The level's bytes: up to and with the first byte of its null record.
        const EkzInt64 lLevel = lNull - kRecordStart + 1;
        const struct
        {
            const char* mLabel;
            EkzInt64 mLimit;
            EkzInt64 mFileSize;
            EkzInt64 mEnd;
        } kCases[] = {
            {"the level at the limit, the file past it", lLevel, lSize, 0},
            {"the level one byte past the limit", lLevel - 1, lSize, 0},
            {"an owner ending far past the level", lLevel, lSize, lSize + 100000},
            {"an owner ending where the level does", lLevel - 1, lSize, lNull + lHeaderSize},
            {"an owner ending inside the level", lLevel - 1, lSize, lNull - 1000},
            {"no size known, the level past the limit", lLevel / 2, 0, 0},
            {"no size known, the level at the limit", lLevel, 0, 0},
            {"no limit", 0, lSize, 0},
        };
        EkzIORecordReader lReader(&lFile, lForm, false);
        for (const auto& lCase : kCases)
        {
            lReader.SetLevelBufferLimit(lCase.mLimit);
            EXPECT_EQ(Outcome(lReader, lFile, lCase.mFileSize, lCase.mEnd), lExpected)
                << lCase.mLabel << ", form " << lForm;
            // A reader whose only level was a block read in one piece: the buffer it keeps is
            // far smaller than the level's first areas need.
            EkzIORecordReader lFresh(&lFile, lForm, false);
            ASSERT_TRUE(lFresh.ParseLevel(lHeaders[0].mBlockPosition, lSize, lHeaders[0].mNextField));
            lFresh.SetLevelBufferLimit(lCase.mLimit);
            EXPECT_EQ(Outcome(lFresh, lFile, lCase.mFileSize, lCase.mEnd), lExpected)
                << lCase.mLabel << ", form " << lForm << ", after a short block";
        }
        lFile.Close();
        std::free(lBlock);
    }
}

// Memory refused from any block on, fresh or grown: the parse throws or reads the level whole,
// keeps nothing when it throws and leaks nothing; a level whose chain breaks late never parses
// and, unless it throws, reports the break, whatever memory it was refused before it.
TEST_F(EkzIORecordReaderOnePassMemoryTest, ALevelRefusedMemoryAtAnyStepFailsCleanly)
{
    for (const int lForm : kForms)
    {
        const std::string lValid = ShortRecordLevel(lForm);
        EkzChainedFile lValidFile(0, nullptr, 0, false);
        void* lValidBlock = std::malloc(lValid.size());
        std::memcpy(lValidBlock, lValid.data(), lValid.size());
        ASSERT_TRUE(lValidFile.Open(lValidBlock, lValid.size()));
        EkzInt64 lNull = 0;
        const std::vector<EkzIORecordHeader> lHeaders = HeadersOf(lValidFile, lForm, lNull);
        ASSERT_EQ(lHeaders.size(), static_cast<size_t>(kRecords));
        const int lWidth = lForm == EkzIOInternalImpl::eBinaryNormal ? 4 : 8;
        std::string lBroken = lValid;
        const EkzIORecordHeader& lLate = lHeaders[kRecords - 2];
        PutNumber(lBroken, lLate.mPosition, static_cast<EkzUInt64>(lLate.mPosition - 1), lWidth);
        const std::string lBreak = "Next record position out of range (record at " + std::to_string(lLate.mPosition) + ")";
        EkzChainedFile lBrokenFile(0, nullptr, 0, false);
        void* lBrokenBlock = std::malloc(lBroken.size());
        std::memcpy(lBrokenBlock, lBroken.data(), lBroken.size());
        ASSERT_TRUE(lBrokenFile.Open(lBrokenBlock, lBroken.size()));

        std::string lExpected;
        {
            EkzIORecordReader lPlain(&lValidFile, lForm, false);
            lExpected = Outcome(lPlain, lValidFile, lValidFile.GetSize(), 0);
        }
        for (const EkzInt64 lLimit : {EkzIORecordReader::kLevelBufferLimit, EkzInt64(0)})
        {
            bool lWhole = false;
            int lReported = 0;
            for (int lGranted = 0; lGranted < 100000 && !(lWhole && lReported > 0); ++lGranted)
            {
                SCOPED_TRACE("form " + std::to_string(lForm) + ", limit " + std::to_string(lLimit) + ", granted " +
                             std::to_string(lGranted));
                const int lLiveBefore = Live();
                {
                    EkzIORecordReader lReader(&lValidFile, lForm, false);
                    lReader.SetLevelBufferLimit(lLimit);
                    std::string lOutcome;
                    Refuse(lGranted);
                    try
                    {
                        lOutcome = Outcome(lReader, lValidFile, lValidFile.GetSize(), 0);
                    }
                    catch (const std::bad_alloc&)
                    {
                        lOutcome.clear();
                    }
                    Allow();
                    if (lOutcome.empty())
                        EXPECT_EQ(lReader.GetRecordCount(), 0);
                    else
                    {
                        EXPECT_EQ(lOutcome, lExpected);
                        lWhole = true;
                    }
                }
                EXPECT_EQ(Live(), lLiveBefore);

                {
                    EkzIORecordReader lReader(&lBrokenFile, lForm, false);
                    lReader.SetLevelBufferLimit(lLimit);
                    bool lThrown = false;
                    bool lParsed = false;
                    Refuse(lGranted);
                    try
                    {
                        lParsed = lReader.ParseLevel(kRecordStart, lBrokenFile.GetSize());
                    }
                    catch (const std::bad_alloc&)
                    {
                        lThrown = true;
                    }
                    Allow();
                    EXPECT_FALSE(lParsed);
                    EXPECT_EQ(lReader.GetRecordCount(), 0);
                    // Refused its window or the room for its message, the walk of the chain
                    // throws as well; it never reports another fault.
                    if (!lThrown)
                    {
                        EXPECT_EQ(std::string(lReader.GetErrorMessage()), lBreak);
                        ++lReported;
                    }
                }
                EXPECT_EQ(Live(), lLiveBefore);
            }
            EXPECT_TRUE(lWhole);
            EXPECT_GT(lReported, 0);
        }
        lBrokenFile.Close();
        std::free(lBrokenBlock);
        lValidFile.Close();
        std::free(lValidBlock);
    }
}

// The window's edge moved across every byte of a few records: through a header, a name, a
// value area or a block, each record keeps its own name and values, as each header read alone
// gives them.
TEST(EkzIORecordReaderOnePassTest, RecordsAcrossTheWindowsEdgeKeepTheirNamesAndValues)
{
    const char* const kNames[] = {"A", "Bb", "Ccc", "Dddd", "Eeeee"};
    for (const int lForm : kForms)
        for (size_t lLead = 32600; lLead < 32800; ++lLead)
        {
            const std::string lBytes = WriteRecordFile(lForm, [&](EkzIOInternalImpl& pImpl) {
                pImpl.FieldWriteBegin("Lead");
                pImpl.WriteValueString(std::string(lLead, 'l').c_str());
                for (int i = 0; i < 40; ++i)
                {
                    pImpl.FieldWriteBegin(kNames[i % 5]);
                    pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                    pImpl.WriteValueString(std::string(static_cast<size_t>(i % 9), static_cast<char>('a' + i)).c_str());
                    if (i % 3 == 0)
                    {
                        pImpl.BinaryBlockBegin();
                        pImpl.FieldWriteBegin("Inner");
                        pImpl.BinaryBlockEnd();
                    }
                }
                // A window refilled anywhere before it is filled whole.
                pImpl.FieldWriteBegin("Tail");
                pImpl.WriteValueString(std::string(40000, 't').c_str());
            });
            EkzChainedFile lFile(0, nullptr, 0, false);
            void* lBlock = std::malloc(lBytes.size());
            std::memcpy(lBlock, lBytes.data(), lBytes.size());
            ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
            EkzInt64 lNull = 0;
            std::vector<EkzIORecordHeader> lHeaders = HeadersOf(lFile, lForm, lNull);
            ASSERT_EQ(lHeaders.size(), 42u);
            EkzIORecordReader lReader(&lFile, lForm, false);
            ASSERT_TRUE(lReader.ParseLevel(kRecordStart, lFile.GetSize())) << lReader.GetErrorMessage();
            ASSERT_EQ(lReader.GetRecordCount(), 42);
            for (int r = 1; r < 41; ++r)
            {
                const EkzIORecordHeader* lRecord = lReader.GetRecord(r);
                const EkzIORecordHeader& lExpected = lHeaders[static_cast<size_t>(r)];
                EXPECT_STREQ(lRecord->mName, kNames[(r - 1) % 5]) << "form " << lForm << ", lead " << lLead << ", " << r;
                EXPECT_EQ(lRecord->mBlockPosition, lExpected.mBlockPosition) << r;
                ASSERT_NE(lReader.GetValues(r), nullptr) << r;
                EXPECT_EQ(std::memcmp(lReader.GetValues(r), lBytes.data() + lExpected.mValuePosition,
                                      static_cast<size_t>(lExpected.mValueSize)),
                          0)
                    << "form " << lForm << ", lead " << lLead << ", " << r;
            }
            lFile.Close();
            std::free(lBlock);
        }
}

// The tables of a level read record by record are filled in place: a reader whose last level,
// parsed in one piece or record by record, left them with rooms of their own, or none, reads a
// long level as a fresh reader does, and a short one in one piece after it.
TEST(EkzIORecordReaderOnePassTest, ALevelReadRecordByRecordAfterAnyOtherReadsAsOnAFreshReader)
{
    for (const int lForm : kForms)
    {
        SCOPED_TRACE("form " + std::to_string(lForm));
        const std::string lBytes = ShortRecordLevel(lForm);
        MemoryStream lStream;
        lStream.mBytes = lBytes;
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
        const EkzInt64 lSize = lFile.GetSize();
        EkzInt64 lNull = 0;
        const std::vector<EkzIORecordHeader> lHeaders = HeadersOf(lFile, lForm, lNull);
        ASSERT_EQ(lHeaders.size(), static_cast<size_t>(kRecords));
        ASSERT_TRUE(lHeaders[0].HasBlock());
        EkzIORecordReader lFresh(&lFile, lForm, false);
        const std::string lExpected = Outcome(lFresh, lFile, lSize, 0);
        ASSERT_EQ(lExpected.compare(0, 7, "parsed "), 0) << lExpected.substr(0, 80);
        // The block under the first record: one record, parsed in one piece.
        const EkzInt64 lBlock = lHeaders[0].mBlockPosition;
        const EkzInt64 lBlockEnd = lHeaders[0].mNextField;
        EkzIORecordReader lReader(&lFile, lForm, false);
        const char* const kSteps[] = {"whole", "block", "whole", "whole", "block", "block", "whole"};
        for (const char* lStep : kSteps)
        {
            SCOPED_TRACE(lStep);
            if (std::strcmp(lStep, "whole") == 0)
            {
                EXPECT_EQ(Outcome(lReader, lFile, lSize, 0), lExpected);
                continue;
            }
            ASSERT_TRUE(lReader.ParseLevel(lBlock, lSize, lBlockEnd)) << lReader.GetErrorMessage();
            ASSERT_EQ(lReader.GetRecordCount(), 1);
            EXPECT_STREQ(lReader.GetRecord(0)->mName, "Inner");
            EXPECT_EQ(lReader.GetRecord(0)->mValueCount, 1);
            const EkzIORecordHeader* lRecords = nullptr;
            const EkzUInt8* const* lValues = nullptr;
            const EkzUInt64* lStarts = nullptr;
            EXPECT_TRUE(lReader.GetTables(lRecords, lValues, lStarts));
        }
        // A level read record by record hands out all its tables, each as long as the level.
        const EkzIORecordHeader* lRecords = nullptr;
        const EkzUInt8* const* lValues = nullptr;
        const EkzUInt64* lStarts = nullptr;
        ASSERT_TRUE(lReader.GetTables(lRecords, lValues, lStarts));
        for (int r = 0; r < kRecords; r += 997)
        {
            EXPECT_EQ(lRecords[r].mPosition, lHeaders[static_cast<size_t>(r)].mPosition) << r;
            EXPECT_EQ(lValues[r], lReader.GetValues(r)) << r;
            EXPECT_EQ(reinterpret_cast<const EkzUInt8*>(&lStarts[r]), lReader.GetValueStarts(r)) << r;
        }
        lFile.Close();
    }
}

// Records of one name, several windows of them, read in runs from the window: a record that
// fails its checks, or bears another name, anywhere in a run, before or after a refill, is read
// as the reading of one record reads it, with the level buffer or without.
TEST(EkzIORecordReaderOnePassTest, ARunOfRecordsOfOneNameStopsAtAnyRecordThatIsNotOneOfIt)
{
    enum Damage
    {
        eNone,
        eBadValueType,
        eOneValueMore,
        eValuesPastRecord,
        eNameOutsideRecord,
        eNextBackwards,
        eNextAtItself,
        eCutInHeader
    };
    const struct
    {
        Damage mDamage;
        const char* mMessage;
    } kCases[] = {
        {eNone, ""},
        {eBadValueType, "Malformed value area"},
        {eOneValueMore, "Malformed value area"},
        {eValuesPastRecord, "Value area outside its record"},
        {eNameOutsideRecord, "Record header longer than its record"},
        {eNextBackwards, "Next record position out of range"},
        {eNextAtItself, "Next record position out of range"},
        {eCutInHeader, "Short record header"},
    };
    const int kHurt[] = {1, 2, 650, 1301, 2210, kRecords - 1};
    for (const int lForm : kForms)
    {
        const int lWidth = lForm == EkzIOInternalImpl::eBinaryNormal ? 4 : 8;
        for (const int lHurt : kHurt)
        {
            // Every record named alike but the hurt one when it is renamed.
            const std::string lRenamed = WriteRecordFile(lForm, [&](EkzIOInternalImpl& pImpl) {
                for (int i = 0; i < kRecords; ++i)
                {
                    pImpl.FieldWriteBegin(i == lHurt ? "Else" : "Same");
                    pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                    pImpl.WriteValueString(std::string(static_cast<size_t>(i % 11), 'a').c_str());
                    pImpl.WriteValueString("t");
                }
            });
            const std::string lValid = WriteRecordFile(lForm, [&](EkzIOInternalImpl& pImpl) {
                for (int i = 0; i < kRecords; ++i)
                {
                    pImpl.FieldWriteBegin("Same");
                    pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                    pImpl.WriteValueString(std::string(static_cast<size_t>(i % 11), 'a').c_str());
                    pImpl.WriteValueString("t");
                }
            });
            MemoryStream lStream;
            lStream.mBytes = lValid;
            EkzChainedFile lFile(0, nullptr, 0, false);
            ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
            EkzInt64 lNull = 0;
            const std::vector<EkzIORecordHeader> lHeaders = HeadersOf(lFile, lForm, lNull);
            ASSERT_EQ(lHeaders.size(), static_cast<size_t>(kRecords));
            ASSERT_GT(lNull - kRecordStart, 3 * EkzIORecordReader::kWindowLimit);
            const EkzIORecordHeader& lHeader = lHeaders[static_cast<size_t>(lHurt)];
            EkzIORecordReader lReader(&lFile, lForm, false);
            for (const auto& lCase : kCases)
            {
                SCOPED_TRACE("form " + std::to_string(lForm) + ", record " + std::to_string(lHurt) + ", damage " +
                             std::to_string(lCase.mDamage));
                std::string lBytes = lCase.mDamage == eNone ? lRenamed : lValid;
                size_t lCut = lBytes.size();
                switch (lCase.mDamage)
                {
                case eNone:
                    break;
                case eBadValueType:
                    lBytes[static_cast<size_t>(lHeader.mValuePosition)] = 'Q';
                    break;
                case eOneValueMore:
                    PutNumber(lBytes, lHeader.mPosition + lWidth, static_cast<EkzUInt64>(lHeader.mValueCount + 1),
                              lWidth);
                    break;
                case eValuesPastRecord:
                    PutNumber(lBytes, lHeader.mPosition + 2 * lWidth,
                              static_cast<EkzUInt64>(lHeader.mNextField - lHeader.mValuePosition + 1), lWidth);
                    break;
                case eNameOutsideRecord:
                    lBytes[static_cast<size_t>(lHeader.mPosition + 3 * lWidth)] = static_cast<char>(0xFF);
                    break;
                case eNextBackwards:
                    PutNumber(lBytes, lHeader.mPosition, static_cast<EkzUInt64>(lHeader.mPosition - 1), lWidth);
                    break;
                case eNextAtItself:
                    PutNumber(lBytes, lHeader.mPosition, static_cast<EkzUInt64>(lHeader.mPosition), lWidth);
                    break;
                case eCutInHeader:
                    lCut = static_cast<size_t>(lHeader.mPosition + 2);
                    break;
                }
                lBytes.resize(lCut);
                for (const EkzInt64 lLimit : {EkzIORecordReader::kLevelBufferLimit, EkzInt64(0)})
                {
                    SCOPED_TRACE("limit " + std::to_string(lLimit));
                    lStream.mBytes = lBytes;
                    lReader.SetLevelBufferLimit(lLimit);
                    const bool lParsed = lReader.ParseLevel(kRecordStart, static_cast<EkzInt64>(lBytes.size()));
                    if (lCase.mDamage != eNone)
                    {
                        // A name that runs past the end of the file is found short before it is
                        // found outside its record.
                        const bool lPastFile = lCase.mDamage == eNameOutsideRecord &&
                                               lHeader.mPosition + 3 * lWidth + 1 + 255 >
                                                   static_cast<EkzInt64>(lBytes.size());
                        EXPECT_FALSE(lParsed);
                        EXPECT_EQ(std::string(lReader.GetErrorMessage()),
                                  std::string(lPastFile ? "Short record name" : lCase.mMessage) + " (record at " +
                                      std::to_string(lHeader.mPosition) + ")");
                        EXPECT_EQ(lReader.GetRecordCount(), 0);
                        continue;
                    }
                    ASSERT_TRUE(lParsed) << lReader.GetErrorMessage();
                    ASSERT_EQ(lReader.GetRecordCount(), kRecords);
                    // Each record's name, values and starts as the single reads find them.
                    for (int r = 0; r < kRecords; ++r)
                    {
                        const EkzIORecordHeader* lRecord = lReader.GetRecord(r);
                        ASSERT_STREQ(lRecord->mName, r == lHurt ? "Else" : "Same") << r;
                        ASSERT_EQ(lRecord->mPosition, lHeaders[static_cast<size_t>(r)].mPosition) << r;
                        const EkzUInt8* lValues = lReader.GetValues(r);
                        ASSERT_NE(lValues, nullptr) << r;
                        ASSERT_TRUE(EkzIOValueCursor::Validate(lValues, static_cast<EkzUInt64>(lRecord->mValueSize),
                                                               3, false))
                            << r;
                        EkzInt32 lFound[3] = {};
                        EkzUInt64 lEnd = 0;
                        ASSERT_TRUE(EkzIOValueCursor::FindStarts(lValues, static_cast<EkzUInt64>(lRecord->mValueSize), 3,
                                                                 false, lFound, lEnd))
                            << r;
                        const EkzUInt8* lSlots = lReader.GetValueStarts(r);
                        EXPECT_EQ(lSlots[0], 0) << r;
                        EXPECT_EQ(lSlots[1], lFound[1]) << r;
                        EXPECT_EQ(lSlots[2], lFound[2]) << r;
                        EXPECT_EQ(lSlots[3], 0) << r;
                        ASSERT_EQ(EkzIOValueCursor::Load(lValues + 1, 4, false), static_cast<EkzUInt64>(r)) << r;
                    }
                }
            }
            lFile.Close();
        }
    }
}

// Records of one name, read in runs from the window between the records that make the tables
// room: memory refused at any step fails as cleanly, and a broken chain late in the level is
// still what a parse that ran out of nothing reports.
TEST_F(EkzIORecordReaderOnePassMemoryTest, ALevelReadInRunsRefusedMemoryAtAnyStepFailsCleanly)
{
    for (const int lForm : kForms)
    {
        const std::string lValid = WriteRecordFile(lForm, [](EkzIOInternalImpl& pImpl) {
            for (int i = 0; i < kRecords; ++i)
            {
                pImpl.FieldWriteBegin("Same");
                pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
                pImpl.WriteValueString(std::string(static_cast<size_t>(i % 11), 'a').c_str());
            }
        });
        const int lWidth = lForm == EkzIOInternalImpl::eBinaryNormal ? 4 : 8;
        MemoryStream lStream;
        lStream.mBytes = lValid;
        EkzChainedFile lFile(0, nullptr, 0, false);
        ASSERT_TRUE(lFile.Open(&lStream, nullptr, "rb"));
        EkzInt64 lNull = 0;
        const std::vector<EkzIORecordHeader> lHeaders = HeadersOf(lFile, lForm, lNull);
        ASSERT_EQ(lHeaders.size(), static_cast<size_t>(kRecords));
        std::string lBroken = lValid;
        const EkzIORecordHeader& lLate = lHeaders[kRecords - 2];
        PutNumber(lBroken, lLate.mPosition, static_cast<EkzUInt64>(lLate.mPosition - 1), lWidth);
        const std::string lBreak =
            "Next record position out of range (record at " + std::to_string(lLate.mPosition) + ")";
        std::string lExpected;
        {
            EkzIORecordReader lPlain(&lFile, lForm, false);
            lExpected = Outcome(lPlain, lFile, lFile.GetSize(), 0);
        }
        ASSERT_EQ(lExpected.compare(0, 7, "parsed "), 0) << lExpected.substr(0, 80);
        for (const EkzInt64 lLimit : {EkzIORecordReader::kLevelBufferLimit, EkzInt64(0)})
        {
            bool lWhole = false;
            int lReported = 0;
            for (int lGranted = 0; lGranted < 100000 && !(lWhole && lReported > 0); ++lGranted)
            {
                SCOPED_TRACE("form " + std::to_string(lForm) + ", limit " + std::to_string(lLimit) + ", granted " +
                             std::to_string(lGranted));
                for (const bool lBreaks : {false, true})
                {
                    lStream.mBytes = lBreaks ? lBroken : lValid;
                    const int lLiveBefore = Live();
                    {
                        EkzIORecordReader lReader(&lFile, lForm, false);
                        lReader.SetLevelBufferLimit(lLimit);
                        std::string lOutcome;
                        bool lThrown = false;
                        Refuse(lGranted);
                        try
                        {
                            lOutcome = Outcome(lReader, lFile, lFile.GetSize(), 0);
                        }
                        catch (const std::bad_alloc&)
                        {
                            lThrown = true;
                        }
                        Allow();
                        if (lThrown)
                        {
                            EXPECT_EQ(lReader.GetRecordCount(), 0);
                        }
                        else if (!lBreaks)
                        {
                            EXPECT_EQ(lOutcome, lExpected);
                            lWhole = true;
                        }
                        else
                        {
                            // Refused its window or the room for its message, the walk of the
                            // chain throws as well; it never reports another fault.
                            EXPECT_EQ(lOutcome.compare(0, 8, "refused "), 0);
                            EXPECT_EQ(std::string(lReader.GetErrorMessage()), lBreak);
                            EXPECT_EQ(lReader.GetRecordCount(), 0);
                            ++lReported;
                        }
                    }
                    EXPECT_EQ(Live(), lLiveBefore);
                }
            }
            EXPECT_TRUE(lWhole);
            EXPECT_GT(lReported, 0);
        }
        lStream.mBytes = lValid;
        lFile.Close();
    }
}
