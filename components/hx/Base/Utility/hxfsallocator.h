#ifndef HX_BASE_UTILITY_HXFSALLOCATOR_H
#define HX_BASE_UTILITY_HXFSALLOCATOR_H

#include <cstdint>
#include <memory>

namespace hxOS
{
class FSAllocatorImpl;

// Fixed-size block allocator: equal-sized elements carved from large chunks, given back onto
// per-chunk free lists. Memory goes back to the system only with freeAll or the destructor.
class FSAllocator
{
public:
    // Elements below 8 bytes are raised to 8 (a free element holds the free-list link). A chunk
    // smaller than one element holds none: such an allocator hands out nothing.
    FSAllocator(std::uint64_t pElementSize, std::uint64_t pChunkSize);
    ~FSAllocator();
    FSAllocator(const FSAllocator&) = delete;
    FSAllocator& operator=(const FSAllocator&) = delete;

    // Uninitialised storage for one element; null only when a chunk holds no element. Running
    // out of memory raises std::bad_alloc.
    void* alloc();
    // A pointer this allocator did not hand out (outside its chunks) changes nothing.
    void free(void* pElement);
    // Releases every chunk; every element handed out becomes invalid.
    void freeAll();
    // The lazy flag; nothing of the allocator reads it.
    void setLazy();
    bool isLazy() const;

    std::uint64_t elementSize() const;
    std::uint64_t chunkCount() const;

private:
    std::unique_ptr<FSAllocatorImpl> mImpl;
};
} // namespace hxOS

#endif
