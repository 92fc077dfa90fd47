// A short block parsed from its parent's bytes in one walk along its chain: cut short or damaged
// at any byte it reads as from the file or not at all, its tables and name pool growing while its
// records come; refused memory at any step, it throws or reads whole and leaks nothing.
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

// Blocks of a few records as a node's are, and one whose records outgrow any room a reader
// starts with: names repeated one after the other, repeated apart, differing only in case,
// empty, and long.
std::string BlockFile(int pForm)
{
    const std::vector<std::vector<std::string>> kBlocks = {
        {"TypeFlags"},
        {"Version", "Properties70", "Shading", "Culling"},
        {"P", "P"},
        {"P", "p", "P", "", "", std::string(200, 'x'), std::string(200, 'x'), "Name", "NAME", "P"},
    };
    return WriteRecordFile(pForm, [&](EkzIOInternalImpl& pImpl) {
        for (size_t b = 0; b < kBlocks.size(); ++b)
        {
            pImpl.FieldWriteBegin("Object");
            pImpl.WriteValueInt(static_cast<EkzUInt32>(b));
            pImpl.BinaryBlockBegin();
            for (size_t r = 0; r < kBlocks[b].size(); ++r)
            {
                pImpl.FieldWriteBegin(kBlocks[b][r].c_str());
                pImpl.WriteValueString(std::string(r % 3, 'v').c_str());
                pImpl.WriteValueInt(static_cast<EkzUInt32>(r));
                if (r == 1)
                {
                    pImpl.BinaryBlockBegin();
                    pImpl.FieldWriteBegin("Leaf");
                    pImpl.WriteValueInt(7);
                    pImpl.BinaryBlockEnd();
                }
            }
            pImpl.BinaryBlockEnd();
        }
    });
}

// The records of a parsed level as text: names, positions, counts, blocks and value bytes.
std::string RecordsOf(const EkzIORecordReader& pReader)
{
    std::string lText = "null " + std::to_string(pReader.GetNullRecordPosition());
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
    return lText;
}

struct OpenFile
{
    explicit OpenFile(const std::string& pBytes) : mBlock(std::malloc(pBytes.size())), mFile(0, nullptr, 0, false)
    {
        std::memcpy(mBlock, pBytes.data(), pBytes.size());
        EXPECT_TRUE(mFile.Open(mBlock, pBytes.size()));
    }
    ~OpenFile()
    {
        mFile.Close();
        std::free(mBlock);
    }
    void* mBlock;
    EkzChainedFile mFile;
};

class EkzIORecordReaderSpanMemoryTest : public AllLiveBlocks
{
protected:
    static int& Granted()
    {
        static int sGranted = -1;
        return sGranted;
    }
    static bool Grant()
    {
        if (Granted() == 0)
            return false;
        if (Granted() > 0)
            --Granted();
        return true;
    }
    static void* RefusingMalloc(size_t pSize) { return Grant() ? CountingMalloc(pSize) : nullptr; }
    static void* RefusingRealloc(void* pBlock, size_t pSize)
    {
        return Grant() ? CountingRealloc(pBlock, pSize) : nullptr;
    }
    void Refuse(int pGranted)
    {
        Granted() = pGranted;
        EkzSetMallocHandler(RefusingMalloc);
        EkzSetReallocHandler(RefusingRealloc);
    }
    void Allow()
    {
        Granted() = -1;
        EkzSetMallocHandler(CountingMalloc);
        EkzSetReallocHandler(CountingRealloc);
    }
};
} // namespace

// Every block cut short at each of its bytes, and with each of its bytes overwritten: the span
// parsed from the parent's bytes parses exactly when ParseBorrowedSpan does, with the records
// the block read record by record from the file gives; when it does not, nothing stays. One
// reader per case: the blocks one after the other are the next test's.
TEST(EkzIORecordReaderSpanTest, ABlockCutShortOrDamagedAnywhereReadsAsFromTheFileOrNotAtAll)
{
    for (const int lForm : kForms)
    {
        const std::string lSound = BlockFile(lForm);
        std::vector<EkzIORecordHeader> lOwners;
        {
            OpenFile lOpen(lSound);
            EkzIORecordReader lTop(&lOpen.mFile, lForm, false);
            ASSERT_TRUE(lTop.ParseLevel(kRecordStart, lOpen.mFile.GetSize())) << lTop.GetErrorMessage();
            for (int r = 0; r < lTop.GetRecordCount(); ++r)
                lOwners.push_back(*lTop.GetRecord(r));
        }
        ASSERT_EQ(lOwners.size(), 4u);
        int lParsed = 0;
        int lRefused = 0;
        for (const EkzIORecordHeader& lOwner : lOwners)
        {
            ASSERT_TRUE(lOwner.HasBlock());
            // Each byte of the block flipped in turn (the owner's values stay sound), then the
            // sound file with the block's end at each of its bytes.
            const EkzInt64 lFirst = lOwner.mBlockPosition;
            const EkzInt64 lEnd = lOwner.mNextField;
            for (EkzInt64 lCase = lFirst; lCase < lEnd + (lEnd - lFirst); ++lCase)
            {
                const bool lFlip = lCase < lEnd;
                std::string lBytes = lSound;
                if (lFlip)
                    lBytes[static_cast<size_t>(lCase)] = static_cast<char>(lBytes[static_cast<size_t>(lCase)] ^ 0x5A);
                const EkzInt64 lCut = lFlip ? lEnd : lCase - (lEnd - lFirst) + 1;
                SCOPED_TRACE(testing::Message() << "form " << lForm << ", block at " << lFirst
                                                << (lFlip ? ", flipped " : ", cut at ") << (lFlip ? lCase : lCut));
                OpenFile lOpen(lBytes);
                const EkzInt64 lSize = lOpen.mFile.GetSize();
                EkzIORecordReader lTop(&lOpen.mFile, lForm, false);
                ASSERT_TRUE(lTop.ParseLevel(kRecordStart, lSize)) << lTop.GetErrorMessage();
                EkzIORecordReader lBorrowing(&lOpen.mFile, lForm, false);
                const EkzUInt8* lSpan = lTop.GetSpanBytes(lFirst, lCut, lSize);
                ASSERT_NE(lSpan, nullptr);
                const bool lBorrowed = lBorrowing.ParseBorrowedSpan(lFirst, lCut, lSize, lSpan);
                const std::string lExpected = lBorrowed ? RecordsOf(lBorrowing) : "";
                EkzIORecordReader lShared(&lOpen.mFile, lForm, false);
                const bool lOf = lShared.ParseSpanOf(lTop, lFirst, lCut, lSize);
                EXPECT_EQ(lOf, lBorrowed);
                if (lOf)
                {
                    EXPECT_EQ(RecordsOf(lShared), lExpected);
                    // A block that parses in one piece is the block read record by record.
                    EkzIORecordReader lPlain(&lOpen.mFile, lForm, false);
                    ASSERT_TRUE(lPlain.ParseLevel(lFirst, lSize)) << lPlain.GetErrorMessage();
                    EXPECT_EQ(RecordsOf(lShared), RecordsOf(lPlain));
                    ++lParsed;
                }
                else
                {
                    EXPECT_EQ(lShared.GetRecordCount(), 0);
                    EXPECT_EQ(lShared.GetNullRecordPosition(), 0);
                    ++lRefused;
                }
            }
        }
        EXPECT_GT(lParsed, 4);
        EXPECT_GT(lRefused, 4);
    }
}

// One reader parses the blocks one after the other, then back again: tables and the name pool
// kept from a longer block or grown from a shorter one give each block its own records.
TEST(EkzIORecordReaderSpanTest, BlocksParsedOneAfterTheOtherKeepTheirOwnRecords)
{
    for (const int lForm : kForms)
    {
        OpenFile lOpen(BlockFile(lForm));
        const EkzInt64 lSize = lOpen.mFile.GetSize();
        EkzIORecordReader lTop(&lOpen.mFile, lForm, false);
        ASSERT_TRUE(lTop.ParseLevel(kRecordStart, lSize)) << lTop.GetErrorMessage();
        EkzIORecordReader lShared(&lOpen.mFile, lForm, false);
        const int lCount = lTop.GetRecordCount();
        for (int k = 0; k < 3 * lCount; ++k)
        {
            const int lIndex = k < 2 * lCount ? k % lCount : lCount - 1 - k % lCount;
            const EkzIORecordHeader lOwner = *lTop.GetRecord(lIndex);
            SCOPED_TRACE(testing::Message() << "form " << lForm << ", block " << lIndex << ", turn " << k);
            EkzIORecordReader lPlain(&lOpen.mFile, lForm, false);
            ASSERT_TRUE(lPlain.ParseLevel(lOwner.mBlockPosition, lSize)) << lPlain.GetErrorMessage();
            ASSERT_TRUE(lShared.ParseSpanOf(lTop, lOwner.mBlockPosition, lOwner.mNextField, lSize));
            EXPECT_EQ(RecordsOf(lShared), RecordsOf(lPlain));
        }
    }
}

// Memory refused from any block on while the long block is parsed by a fresh reader: it throws
// or reads the block whole, holds no record once it threw, parses the block again once memory
// is back, and leaks nothing.
TEST_F(EkzIORecordReaderSpanMemoryTest, ABlockRefusedMemoryAtAnyStepThrowsOrReadsWhole)
{
    for (const int lForm : kForms)
    {
        const std::string lBytes = BlockFile(lForm);
        OpenFile lOpen(lBytes);
        const EkzInt64 lSize = lOpen.mFile.GetSize();
        EkzIORecordReader lTop(&lOpen.mFile, lForm, false);
        ASSERT_TRUE(lTop.ParseLevel(kRecordStart, lSize)) << lTop.GetErrorMessage();
        const EkzIORecordHeader lOwner = *lTop.GetRecord(lTop.GetRecordCount() - 1);
        std::string lExpected;
        {
            EkzIORecordReader lPlain(&lOpen.mFile, lForm, false);
            ASSERT_TRUE(lPlain.ParseSpanOf(lTop, lOwner.mBlockPosition, lOwner.mNextField, lSize));
            lExpected = RecordsOf(lPlain);
        }
        bool lWhole = false;
        int lThrown = 0;
        for (int lGranted = 0; lGranted < 1000 && !lWhole; ++lGranted)
        {
            SCOPED_TRACE(testing::Message() << "form " << lForm << ", granted " << lGranted);
            const int lLiveBefore = Live();
            {
                EkzIORecordReader lReader(&lOpen.mFile, lForm, false);
                bool lParsed = false;
                Refuse(lGranted);
                try
                {
                    lParsed = lReader.ParseSpanOf(lTop, lOwner.mBlockPosition, lOwner.mNextField, lSize);
                }
                catch (const std::bad_alloc&)
                {
                    ++lThrown;
                    EXPECT_EQ(lReader.GetRecordCount(), 0);
                }
                Allow();
                if (lParsed)
                {
                    EXPECT_EQ(RecordsOf(lReader), lExpected);
                    lWhole = true;
                }
                else
                {
                    ASSERT_TRUE(lReader.ParseSpanOf(lTop, lOwner.mBlockPosition, lOwner.mNextField, lSize));
                    EXPECT_EQ(RecordsOf(lReader), lExpected);
                }
            }
            EXPECT_EQ(Live(), lLiveBefore);
        }
        EXPECT_TRUE(lWhole);
        EXPECT_GT(lThrown, 2);
    }
}
