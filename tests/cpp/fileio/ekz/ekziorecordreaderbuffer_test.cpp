// The level buffer of the record-by-record parse: it holds the values the level reads, not the
// bytes of the blocks nested in it, and a level whose values outgrow it reads the same values
// as the file holds.
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include "core/liveblocks.h"
#include "fileio/ekz/recordfiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
size_t gLargest = 0;

void* TrackingMalloc(size_t pSize)
{
    if (pSize > gLargest)
        gLargest = pSize;
    return std::malloc(pSize ? pSize : 1);
}

void* TrackingCalloc(size_t pCount, size_t pSize)
{
    return std::calloc(pCount ? pCount : 1, pSize ? pSize : 1);
}

void* TrackingRealloc(void* pBlock, size_t pSize)
{
    if (pSize > gLargest)
        gLargest = pSize;
    return std::realloc(pBlock, pSize ? pSize : 1);
}

// pOwn bytes of text on each record, pNested bytes in a block below it.
std::string LevelFile(int pForm, int pRecords, size_t pOwn, size_t pNested)
{
    return WriteRecordFile(pForm, [=](EkzIOInternalImpl& pImpl) {
        for (int i = 0; i < pRecords; ++i)
        {
            pImpl.FieldWriteBegin("Object");
            pImpl.WriteValueInt(static_cast<EkzUInt32>(i));
            pImpl.WriteValueString(std::string(pOwn + static_cast<size_t>(i % 7), static_cast<char>('a' + i % 26)).c_str());
            pImpl.BinaryBlockBegin();
            pImpl.FieldWriteBegin("Inner");
            pImpl.WriteValueString(std::string(pNested, 'z').c_str());
            pImpl.BinaryBlockEnd();
        }
    });
}
} // namespace

TEST(EkzIORecordReaderBufferTest, ALevelBufferHoldsTheLevelsOwnValues)
{
    const struct
    {
        const char* mLabel;
        int mRecords;
        size_t mOwn;
        size_t mNested;
        size_t mLargestAtMost;
    } kCases[] = {
        // Nested blocks make most of the level: the buffer stays at its first size.
        {"nested", 300, 10, 3000, 65536},
        // The level's own values outgrow the first size: it doubles as they are read.
        {"grows", 3000, 300, 10, 2u << 20},
    };
    for (const auto& lCase : kCases)
        for (const int lForm : {EkzIOInternalImpl::eBinaryNormal, EkzIOInternalImpl::eBinaryLarge})
        {
            SCOPED_TRACE(std::string(lCase.mLabel) + ", form " + std::to_string(lForm));
            const std::string lBytes = LevelFile(lForm, lCase.mRecords, lCase.mOwn, lCase.mNested);
            EkzChainedFile lFile(0, nullptr, 0, false);
            void* lBlock = std::malloc(lBytes.size());
            std::memcpy(lBlock, lBytes.data(), lBytes.size());
            ASSERT_TRUE(lFile.Open(lBlock, lBytes.size()));
            {
                EkzIORecordReader lReader(&lFile, lForm, false);
                gLargest = 0;
                InstallAllocationHooks(TrackingMalloc, TrackingCalloc, TrackingRealloc, std::free);
                const bool lParsed = lReader.ParseLevel(kRecordStart, lFile.GetSize());
                RestoreDefaultAllocationHooks();
                ASSERT_TRUE(lParsed) << lReader.GetErrorMessage();
                EXPECT_LE(gLargest, lCase.mLargestAtMost);
                ASSERT_EQ(lReader.GetRecordCount(), lCase.mRecords);
                for (int r = 0; r < lCase.mRecords; ++r)
                {
                    const EkzIORecordHeader* lRecord = lReader.GetRecord(r);
                    const EkzUInt8* lValues = lReader.GetValues(r);
                    ASSERT_NE(lValues, nullptr) << r;
                    ASSERT_EQ(std::memcmp(lValues, lBytes.data() + lRecord->mValuePosition,
                                          static_cast<size_t>(lRecord->mValueSize)),
                              0)
                        << r;
                }
            }
            lFile.Close();
            std::free(lBlock);
        }
}
