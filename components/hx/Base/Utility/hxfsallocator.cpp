#include "hx/Base/Utility/hxfsallocator.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace hxOS
{
namespace
{
struct Chunk
{
    unsigned char* mMemory = nullptr;
    void* mFreeHead = nullptr;
    std::uint64_t mUsed = 0;
};

const std::size_t kNoChunk = static_cast<std::size_t>(-1);
} // namespace

class FSAllocatorImpl
{
public:
    bool mLazy = false;
    std::uint64_t mElementSize = 8;
    std::uint64_t mChunkSize = 0;
    std::uint64_t mPerChunk = 0;
    std::uint64_t mFreeCount = 0;
    std::size_t mCurrent = kNoChunk;
    // Sorted by the address of their memory.
    std::vector<Chunk> mChunks;

    bool hasRoom(const Chunk& pChunk) const { return pChunk.mFreeHead || pChunk.mUsed < mPerChunk; }
    bool holds(const Chunk& pChunk, const unsigned char* p) const
    {
        return p >= pChunk.mMemory && p < pChunk.mMemory + mPerChunk * mElementSize;
    }
    void newChunk();
    void releaseAll();
};

void FSAllocatorImpl::newChunk()
{
    Chunk lChunk;
    lChunk.mMemory = static_cast<unsigned char*>(::operator new(static_cast<std::size_t>(mChunkSize)));
    const auto lPlace = std::lower_bound(mChunks.begin(), mChunks.end(), lChunk.mMemory,
                                         [](const Chunk& a, const unsigned char* b) { return a.mMemory < b; });
    const std::size_t lIndex = static_cast<std::size_t>(lPlace - mChunks.begin());
    try
    {
        mChunks.insert(lPlace, lChunk);
    }
    catch (...)
    {
        ::operator delete(lChunk.mMemory);
        throw;
    }
    mCurrent = lIndex;
    mFreeCount += mPerChunk;
}

void FSAllocatorImpl::releaseAll()
{
    for (Chunk& lChunk : mChunks)
        ::operator delete(lChunk.mMemory);
    mChunks.clear();
    mCurrent = kNoChunk;
    mFreeCount = 0;
}

FSAllocator::FSAllocator(std::uint64_t pElementSize, std::uint64_t pChunkSize) : mImpl(new FSAllocatorImpl)
{
    mImpl->mElementSize = pElementSize < 8 ? 8 : pElementSize;
    mImpl->mChunkSize = pChunkSize;
    mImpl->mPerChunk = pChunkSize / mImpl->mElementSize;
}

FSAllocator::~FSAllocator()
{
    mImpl->releaseAll();
}

void* FSAllocator::alloc()
{
    FSAllocatorImpl& lImpl = *mImpl;
    if (lImpl.mPerChunk == 0)
        return nullptr;
    if (lImpl.mFreeCount == 0)
        lImpl.newChunk();
    else if (lImpl.mCurrent == kNoChunk)
    {
        for (std::size_t i = 0; i < lImpl.mChunks.size(); ++i)
            if (lImpl.hasRoom(lImpl.mChunks[i]))
            {
                lImpl.mCurrent = i;
                break;
            }
    }
    Chunk& lChunk = lImpl.mChunks[lImpl.mCurrent];
    void* lElement = nullptr;
    if (lChunk.mFreeHead)
    {
        lElement = lChunk.mFreeHead;
        std::memcpy(&lChunk.mFreeHead, lElement, sizeof(void*));
    }
    else
        lElement = lChunk.mMemory + lChunk.mUsed++ * lImpl.mElementSize;
    --lImpl.mFreeCount;
    if (!lImpl.hasRoom(lChunk))
        lImpl.mCurrent = kNoChunk;
    return lElement;
}

void FSAllocator::free(void* pElement)
{
    FSAllocatorImpl& lImpl = *mImpl;
    const unsigned char* p = static_cast<const unsigned char*>(pElement);
    if (!p || lImpl.mChunks.empty())
        return;
    std::size_t lIndex = lImpl.mCurrent;
    if (lIndex == kNoChunk || !lImpl.holds(lImpl.mChunks[lIndex], p))
    {
        // The last chunk starting at or below the pointer.
        const auto lAfter = std::upper_bound(lImpl.mChunks.begin(), lImpl.mChunks.end(), p,
                                             [](const unsigned char* a, const Chunk& b) { return a < b.mMemory; });
        if (lAfter == lImpl.mChunks.begin())
            return;
        lIndex = static_cast<std::size_t>(lAfter - lImpl.mChunks.begin()) - 1;
    }
    Chunk& lChunk = lImpl.mChunks[lIndex];
    // Only the start of an element of this chunk that was handed out is taken back.
    const std::uint64_t lOffset = static_cast<std::uint64_t>(p - lChunk.mMemory);
    if (!lImpl.holds(lChunk, p) || lOffset % lImpl.mElementSize != 0 || lOffset / lImpl.mElementSize >= lChunk.mUsed)
        return;
    std::memcpy(pElement, &lChunk.mFreeHead, sizeof(void*));
    lChunk.mFreeHead = pElement;
    if (lImpl.mCurrent == kNoChunk)
        lImpl.mCurrent = lIndex;
    ++lImpl.mFreeCount;
}

void FSAllocator::freeAll()
{
    mImpl->releaseAll();
}

void FSAllocator::setLazy()
{
    mImpl->mLazy = true;
}

bool FSAllocator::isLazy() const
{
    return mImpl->mLazy;
}

std::uint64_t FSAllocator::elementSize() const
{
    return mImpl->mElementSize;
}

std::uint64_t FSAllocator::chunkCount() const
{
    return static_cast<std::uint64_t>(mImpl->mChunks.size());
}
} // namespace hxOS
