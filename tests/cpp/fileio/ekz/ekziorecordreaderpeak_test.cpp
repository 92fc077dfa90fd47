// The memory a level read record by record takes depends on the level alone, not on how much
// of the file follows it.
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Every block carries its size ahead of it, so that the bytes held can be told at any time.
const size_t kPrefix = 16;
size_t gHeld = 0;
size_t gPeak = 0;

void Held(size_t pAdded, size_t pRemoved)
{
    gHeld = gHeld + pAdded - pRemoved;
    if (gHeld > gPeak)
        gPeak = gHeld;
}

void* SizedMalloc(size_t pSize)
{
    char* lBlock = static_cast<char*>(std::malloc(pSize + kPrefix));
    if (!lBlock)
        return nullptr;
    std::memcpy(lBlock, &pSize, sizeof(pSize));
    Held(pSize, 0);
    return lBlock + kPrefix;
}

void* SizedCalloc(size_t pCount, size_t pSize)
{
    void* lBlock = SizedMalloc(pCount * pSize);
    if (lBlock)
        std::memset(lBlock, 0, pCount * pSize);
    return lBlock;
}

void SizedFree(void* pBlock)
{
    if (!pBlock)
        return;
    char* lStart = static_cast<char*>(pBlock) - kPrefix;
    size_t lSize = 0;
    std::memcpy(&lSize, lStart, sizeof(lSize));
    Held(0, lSize);
    std::free(lStart);
}

void* SizedRealloc(void* pBlock, size_t pSize)
{
    if (!pBlock)
        return SizedMalloc(pSize);
    char* lStart = static_cast<char*>(pBlock) - kPrefix;
    size_t lOld = 0;
    std::memcpy(&lOld, lStart, sizeof(lOld));
    // Both blocks are held while the bytes move.
    Held(pSize, 0);
    char* lMoved = static_cast<char*>(std::realloc(lStart, pSize + kPrefix));
    if (!lMoved)
    {
        Held(0, pSize);
        return nullptr;
    }
    std::memcpy(lMoved, &pSize, sizeof(pSize));
    Held(0, lOld);
    return lMoved + kPrefix;
}

const EkzInt64 kFirst = 16;

// Records of a header each, then the null record, then pTail bytes of whatever else the file holds.
std::string TinyRecordFile(int pRecords, size_t pTail)
{
    std::string lBytes(static_cast<size_t>(kFirst), 'H');
    for (int i = 0; i < pRecords; ++i)
    {
        const EkzUInt32 lNext = static_cast<EkzUInt32>(lBytes.size() + 13);
        lBytes.append(reinterpret_cast<const char*>(&lNext), sizeof(lNext));
        lBytes.append(9, '\0');
    }
    lBytes.append(13, '\0');
    lBytes.append(pTail, 'T');
    return lBytes;
}

// The most bytes held while the level at the start of the file is parsed.
size_t PeakOfLevel(const std::string& pBytes, int pRecords)
{
    // The file reads from a block it does not own: it goes once the file is closed.
    void* lBlock = std::malloc(pBytes.size());
    std::memcpy(lBlock, pBytes.data(), pBytes.size());
    {
        EkzChainedFile lFile(0, nullptr, 0, false);
        EXPECT_TRUE(lFile.Open(lBlock, pBytes.size()));
        EkzSetMallocHandler(SizedMalloc);
        EkzSetCallocHandler(SizedCalloc);
        EkzSetReallocHandler(SizedRealloc);
        EkzSetFreeHandler(SizedFree);
        gHeld = 0;
        gPeak = 0;
        {
            EkzIORecordReader lReader(&lFile, EkzIOInternalImpl::eBinaryNormal, false);
            EXPECT_TRUE(lReader.ParseLevel(kFirst, static_cast<EkzInt64>(pBytes.size())))
                << lReader.GetErrorMessage();
            EXPECT_EQ(lReader.GetRecordCount(), pRecords);
        }
        EkzSetMallocHandler(nullptr);
        EkzSetCallocHandler(nullptr);
        EkzSetReallocHandler(nullptr);
        EkzSetFreeHandler(nullptr);
    }
    std::free(lBlock);
    return gPeak;
}
} // namespace

TEST(EkzIORecordReaderPeakTest, ALevelTakesNoMoreMemoryForTheBytesThatFollowIt)
{
    const int kRecords = 20000;
    const size_t lAlone = PeakOfLevel(TinyRecordFile(kRecords, 0), kRecords);
    const size_t kTails[] = {size_t(1) << 20, size_t(8) << 20, size_t(32) << 20};
    for (const size_t lTail : kTails)
    {
        const size_t lFollowed = PeakOfLevel(TinyRecordFile(kRecords, lTail), kRecords);
        EXPECT_LE(lFollowed, lAlone + lAlone / 4) << "tail " << lTail << " alone " << lAlone;
    }
}
