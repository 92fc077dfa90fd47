/*
 * Opens an Ogawa container with POSIX calls and reads its tree of groups and data blocks. Open
 * checks the header and keeps the root group's offset; from there ReadGroup yields child
 * references, and GetDataExtent or ReadData resolves those that carry the data bit. File bytes
 * come through ReadAt, which serves small reads from cached blocks and passes large ones to
 * ReadDirect. Offsets and sizes found in the file are checked against mSize, fixed at opening,
 * before they are used.
 */
#include "ekzsdk/fileio/alembic/internal/ekzogawafile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const uint64_t kHeaderSize = 16;

// Little-endian whatever the host's byte order: bytes 01 02 followed by six zeros give 0x0201, or
// 513.
uint64_t Decode64(const uint8_t* pBytes)
{
    uint64_t lValue = 0;
    for (int i = 7; i >= 0; --i)
        lValue = (lValue << 8) | pBytes[i];
    return lValue;
}
} // namespace

EkzOgawaFile::EkzOgawaFile() : mFile(-1), mSize(0), mRoot(0) {}

EkzOgawaFile::~EkzOgawaFile()
{
    Close();
}

void EkzOgawaFile::Close()
{
    if (mFile >= 0)
        ::close(mFile);
    mFile = -1;
    mSize = 0;
    mRoot = 0;
    for (Block& lBlock : mBlocks)
    {
        // No block starts at this offset, so a file opened next cannot be served bytes of the
        // previous one.
        lBlock.mOffset = ~0ull;
        lBlock.mSize = 0;
        // Swapping with an empty vector releases the memory, which clear() would keep.
        std::vector<uint8_t>().swap(lBlock.mBytes);
    }
}

bool EkzOgawaFile::Open(const char* pPath)
{
    Close();
    if (!pPath || !*pPath)
        return false;
    const int lFile = ::open(pPath, O_RDONLY | O_CLOEXEC);
    if (lFile < 0)
        return false;
    struct stat lStat;
    // The minimum of 16 bytes also keeps the later mSize - 8 bounds from wrapping below zero.
    if (::fstat(lFile, &lStat) != 0 || !S_ISREG(lStat.st_mode) || lStat.st_size < static_cast<off_t>(kHeaderSize))
    {
        ::close(lFile);
        return false;
    }
    // Both members must be set before the header is read, because ReadAt tests them.
    mFile = lFile;
    mSize = static_cast<uint64_t>(lStat.st_size);
    uint8_t lHeader[kHeaderSize];
    // A file still being written has its frozen flag at 0; only finished files are read.
    if (!ReadAt(0, lHeader, kHeaderSize) || std::memcmp(lHeader, "Ogawa", 5) != 0 || lHeader[5] != 0xff)
    {
        Close();
        return false;
    }
    mRoot = Decode64(lHeader + 8);
    if (IsData(mRoot) || mRoot < kHeaderSize || mRoot > mSize - 8)
    {
        Close();
        return false;
    }
    return true;
}

bool EkzOgawaFile::ReadAt(uint64_t pOffset, void* pBuffer, uint64_t pSize) const
{
    // Subtracting instead of adding avoids overflow: with 100 bytes, 8 at offset 96 fail because
    // only 4 remain.
    if (mFile < 0 || pOffset > mSize || pSize > mSize - pOffset)
        return false;
    if (pSize > kSmallRead)
        return ReadDirect(pOffset, pBuffer, pSize);
    uint8_t* lOut = static_cast<uint8_t*>(pBuffer);
    while (pSize > 0)
    {
        const Block* lBlock = GetBlock(pOffset);
        if (!lBlock)
            return false;
        const uint64_t lAt = pOffset - lBlock->mOffset;
        const uint64_t lTake = std::min(pSize, lBlock->mSize - lAt);
        std::memcpy(lOut, lBlock->mBytes.data() + lAt, static_cast<size_t>(lTake));
        lOut += lTake;
        pOffset += lTake;
        pSize -= lTake;
    }
    return true;
}

const EkzOgawaFile::Block* EkzOgawaFile::GetBlock(uint64_t pOffset) const
{
    const uint64_t lStart = pOffset - pOffset % kBlockBytes;
    // Each block has one possible slot, so blocks whose numbers differ by a multiple of kBlocks
    // displace each other. A returned pointer holds its contents only until the slot is refilled.
    Block& lBlock = mBlocks[static_cast<size_t>((lStart / kBlockBytes) % kBlocks)];
    if (lBlock.mOffset == lStart)
        return &lBlock;
    // The file's last block may be shorter than kBlockBytes.
    const uint64_t lSize = std::min(kBlockBytes, mSize - lStart);
    lBlock.mBytes.resize(static_cast<size_t>(kBlockBytes));
    // The slot is invalid while being overwritten, so a failed read cannot leave partial bytes
    // under the old offset.
    lBlock.mOffset = ~0ull;
    if (!ReadDirect(lStart, lBlock.mBytes.data(), lSize))
        return nullptr;
    lBlock.mOffset = lStart;
    lBlock.mSize = lSize;
    return &lBlock;
}

bool EkzOgawaFile::ReadDirect(uint64_t pOffset, void* pBuffer, uint64_t pSize) const
{
    uint8_t* lOut = static_cast<uint8_t*>(pBuffer);
    while (pSize > 0)
    {
        const size_t lChunk = pSize > (1u << 30) ? (1u << 30) : static_cast<size_t>(pSize);
        const ssize_t lRead = ::pread(mFile, lOut, lChunk, static_cast<off_t>(pOffset));
        if (lRead < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early, for example after being truncated while open;
        // continuing would loop forever.
        if (lRead <= 0)
            return false;
        lOut += lRead;
        pOffset += static_cast<uint64_t>(lRead);
        pSize -= static_cast<uint64_t>(lRead);
    }
    return true;
}

bool EkzOgawaFile::ReadGroup(uint64_t pOffset, std::vector<uint64_t>& pChildren) const
{
    pChildren.clear();
    // Offset 0 stands for an empty group and succeeds without children.
    if (pOffset == 0)
        return true;
    if (IsData(pOffset) || pOffset < kHeaderSize || pOffset > mSize - 8 || mFile < 0)
        return false;
    uint8_t lCount[8];
    if (!ReadAt(pOffset, lCount, 8))
        return false;
    // In a 100-byte file, a group at 60 has 32 bytes after its count, enough for at most 4
    // children.
    const uint64_t lChildren = Decode64(lCount);
    // The count is checked against the bytes that follow before anything is allocated.
    if (lChildren > (mSize - pOffset - 8) / 8)
        return false;
    // Read in place, then decoded in place.
    pChildren.resize(static_cast<size_t>(lChildren));
    if (lChildren > 0 && !ReadAt(pOffset + 8, pChildren.data(), lChildren * 8))
    {
        pChildren.clear();
        return false;
    }
    for (uint64_t i = 0; i < lChildren; ++i)
    {
        uint8_t lBytes[8];
        std::memcpy(lBytes, &pChildren[static_cast<size_t>(i)], 8);
        const uint64_t lChild = Decode64(lBytes);
        const uint64_t lPlace = lChild & ~kDataBit;
        // A child must lie before its parent, so offsets fall at every level and a walk down the
        // groups cannot cycle.
        if (lPlace != 0 && (lPlace < kHeaderSize || lPlace >= pOffset))
            return false;
        pChildren[static_cast<size_t>(i)] = lChild;
    }
    return true;
}

bool EkzOgawaFile::GetDataExtent(uint64_t pReference, uint64_t& pOffset, uint64_t& pSize) const
{
    pOffset = 0;
    pSize = 0;
    if (!IsData(pReference))
        return false;
    const uint64_t lPlace = pReference & ~kDataBit;
    // An empty data block has no stored size; it succeeds with offset and size 0.
    if (lPlace == 0)
        return true;
    if (lPlace < kHeaderSize || lPlace > mSize - 8)
        return false;
    uint8_t lSize[8];
    if (!ReadAt(lPlace, lSize, 8))
        return false;
    const uint64_t lBytes = Decode64(lSize);
    if (lBytes > mSize - lPlace - 8)
        return false;
    pOffset = lPlace + 8;
    pSize = lBytes;
    return true;
}

bool EkzOgawaFile::ReadData(uint64_t pReference, std::vector<uint8_t>& pBytes, uint64_t pLimit) const
{
    pBytes.clear();
    uint64_t lOffset = 0;
    uint64_t lSize = 0;
    // The limit is applied before the buffer grows, so an oversized block costs no allocation.
    if (!GetDataExtent(pReference, lOffset, lSize) || lSize > pLimit)
        return false;
    pBytes.resize(static_cast<size_t>(lSize));
    return lSize == 0 || ReadAt(lOffset, pBytes.data(), lSize);
}
