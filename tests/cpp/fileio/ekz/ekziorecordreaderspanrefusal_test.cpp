// A short block parsed in one piece and refused memory: whether it throws or is refused (false,
// to be read record by record) does not depend on how far its walk got before its chain breaks
// or one of its records fails.
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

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
const int kBlockRecords = 10;

bool gRefuse = false;
void* RefusingMalloc(size_t pSize) { return gRefuse ? nullptr : std::malloc(pSize ? pSize : 1); }
void* RefusingRealloc(void* pBlock, size_t pSize) { return gRefuse ? nullptr : std::realloc(pBlock, pSize ? pSize : 1); }

struct Refused
{
    Refused()
    {
        EkzSetMallocHandler(RefusingMalloc);
        EkzSetReallocHandler(RefusingRealloc);
        gRefuse = true;
    }
    ~Refused()
    {
        gRefuse = false;
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
    }
};

// One "Object" record whose block holds a single record, then one whose block holds kBlockRecords.
std::string BlockFile(int pForm)
{
    return WriteRecordFile(pForm, [&](EkzIOInternalImpl& pImpl) {
        for (int lRecords : {1, kBlockRecords})
        {
            pImpl.FieldWriteBegin("Object");
            pImpl.WriteValueInt(static_cast<EkzUInt32>(lRecords));
            pImpl.BinaryBlockBegin();
            for (int r = 0; r < lRecords; ++r)
            {
                pImpl.FieldWriteBegin("P");
                pImpl.WriteValueInt(static_cast<EkzUInt32>(r));
            }
            pImpl.BinaryBlockEnd();
        }
    });
}

void PutNumber(std::string& pBytes, EkzInt64 pAt, EkzUInt64 pValue, int pWidth)
{
    for (int i = 0; i < pWidth; ++i)
        pBytes[static_cast<size_t>(pAt + i)] = static_cast<char>((pValue >> (8 * i)) & 0xFF);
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

// The owners of the two blocks and the records of the long one.
void Layout(int pForm, const std::string& pBytes, std::vector<EkzIORecordHeader>& pOwners,
            std::vector<EkzIORecordHeader>& pRecords)
{
    OpenFile lOpen(pBytes);
    EkzIORecordReader lTop(&lOpen.mFile, pForm, false);
    ASSERT_TRUE(lTop.ParseLevel(kRecordStart, lOpen.mFile.GetSize())) << lTop.GetErrorMessage();
    for (int r = 0; r < lTop.GetRecordCount(); ++r)
        pOwners.push_back(*lTop.GetRecord(r));
    ASSERT_EQ(pOwners.size(), 2u);
    EkzIORecordReader lBlock(&lOpen.mFile, pForm, false);
    ASSERT_TRUE(lBlock.ParseLevel(pOwners[1].mBlockPosition, lOpen.mFile.GetSize())) << lBlock.GetErrorMessage();
    for (int r = 0; r < lBlock.GetRecordCount(); ++r)
        pRecords.push_back(*lBlock.GetRecord(r));
    ASSERT_EQ(pRecords.size(), static_cast<size_t>(kBlockRecords));
}
} // namespace

// Parses the span borrowed from pTop with all memory refused: 1 parsed, 0 refused, -1 thrown.
int RefusedParse(EkzIORecordReader& pReader, EkzIORecordReader& pTop, EkzInt64 pFirst, EkzInt64 pEnd, EkzInt64 pSize)
{
    const EkzUInt8* lSpan = pTop.GetSpanBytes(pFirst, pEnd, pSize);
    EXPECT_NE(lSpan, nullptr);
    Refused lRefused;
    try
    {
        return pReader.ParseBorrowedSpan(pFirst, pEnd, pSize, lSpan) ? 1 : 0;
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
}

enum Damage
{
    eChainBackwardsLate, // the last record's next position goes backwards: the chain is broken
    eFirstValueOutside   // the first record's value area runs past its record: the chain is sound
};

// A damaged long block parsed from its parent's bytes with all memory refused, by a fresh reader
// and by one that parsed the short block before (its tables' room below the long block's count).
// With memory it is refused (false, nothing held). Without: a broken chain is refused before any
// record is kept, so it is refused the same way and does not throw; a sound chain sizes the
// tables for all its records before the first one is checked, so it throws.
TEST(EkzIORecordReaderSpanRefusalTest, ADamagedSpanRefusedMemoryThrowsOnlyWhenItsChainIsSound)
{
    for (const int lForm : kForms)
        for (const Damage lDamage : {eChainBackwardsLate, eFirstValueOutside})
            for (const bool lPrimed : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "form " << lForm << ", damage " << lDamage
                                                << (lPrimed ? ", primed" : ", fresh"));
                const int lWidth = lForm == EkzIOInternalImpl::eBinaryNormal ? 4 : 8;
                const std::string lSound = BlockFile(lForm);
                std::vector<EkzIORecordHeader> lOwners;
                std::vector<EkzIORecordHeader> lRecords;
                Layout(lForm, lSound, lOwners, lRecords);
                ASSERT_EQ(lRecords.size(), static_cast<size_t>(kBlockRecords));
                std::string lBroken = lSound;
                if (lDamage == eChainBackwardsLate)
                {
                    const EkzIORecordHeader& lLate = lRecords[kBlockRecords - 1];
                    PutNumber(lBroken, lLate.mPosition, static_cast<EkzUInt64>(lLate.mPosition - 1), lWidth);
                }
                else
                {
                    const EkzIORecordHeader& lFirst = lRecords[0];
                    PutNumber(lBroken, lFirst.mPosition + 2 * lWidth, static_cast<EkzUInt64>(lFirst.mValueSize + 1000),
                              lWidth);
                }
                OpenFile lOpen(lBroken);
                const EkzInt64 lSize = lOpen.mFile.GetSize();
                EkzIORecordReader lTop(&lOpen.mFile, lForm, false);
                ASSERT_TRUE(lTop.ParseLevel(kRecordStart, lSize)) << lTop.GetErrorMessage();
                const EkzInt64 lFirst = lOwners[1].mBlockPosition;
                const EkzInt64 lEnd = lOwners[1].mNextField;
                {
                    EkzIORecordReader lReader(&lOpen.mFile, lForm, false);
                    const EkzUInt8* lSpan = lTop.GetSpanBytes(lFirst, lEnd, lSize);
                    ASSERT_NE(lSpan, nullptr);
                    EXPECT_FALSE(lReader.ParseBorrowedSpan(lFirst, lEnd, lSize, lSpan));
                    EXPECT_EQ(lReader.GetRecordCount(), 0);
                }
                EkzIORecordReader lReader(&lOpen.mFile, lForm, false);
                if (lPrimed)
                {
                    const EkzUInt8* lShort = lTop.GetSpanBytes(lOwners[0].mBlockPosition, lOwners[0].mNextField, lSize);
                    ASSERT_NE(lShort, nullptr);
                    ASSERT_TRUE(lReader.ParseBorrowedSpan(lOwners[0].mBlockPosition, lOwners[0].mNextField, lSize, lShort));
                }
                const int lOutcome = RefusedParse(lReader, lTop, lFirst, lEnd, lSize);
                EXPECT_EQ(lOutcome, lDamage == eChainBackwardsLate ? 0 : -1);
                EXPECT_EQ(lReader.GetRecordCount(), 0);
            }
}
