#ifndef EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZOGAWAFILE_H
#define EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZOGAWAFILE_H

#include <cstddef>
#include <cstdint>
#include <vector>

// The byte container under an archive: a 16-byte header (magic "Ogawa", a frozen flag, a 16-bit
// version, the offset of the root group), then groups and data blocks. A group is a 64-bit child
// count followed by that many 64-bit child references; a reference with the top bit set names a
// data block (a 64-bit size, then the bytes), otherwise a group; offset 0 is an empty one.
// Every read is checked against the file's real size; nothing is trusted before it is checked.
class EkzOgawaFile
{
public:
    static const uint64_t kDataBit = 0x8000000000000000ull;

    EkzOgawaFile();
    ~EkzOgawaFile();
    EkzOgawaFile(const EkzOgawaFile&) = delete;
    EkzOgawaFile& operator=(const EkzOgawaFile&) = delete;

    // Opens the file and checks its header; false leaves the file closed.
    bool Open(const char* pPath);
    void Close();
    bool IsOpen() const { return mFile >= 0; }
    uint64_t GetSize() const { return mSize; }
    uint64_t GetRootGroup() const { return mRoot; }

    // The child references of the group at the offset. Each child lies inside the file and below
    // its group (children are written before their group), which rules out cycles.
    bool ReadGroup(uint64_t pOffset, std::vector<uint64_t>& pChildren) const;
    // Where the bytes of a data reference lie: its payload offset and size, inside the file.
    bool GetDataExtent(uint64_t pReference, uint64_t& pOffset, uint64_t& pSize) const;
    // The bytes of a data reference, whose size must not exceed pLimit.
    bool ReadData(uint64_t pReference, std::vector<uint8_t>& pBytes, uint64_t pLimit) const;
    // Reads exactly pSize bytes at the offset, which must lie inside the file.
    bool ReadAt(uint64_t pOffset, void* pBuffer, uint64_t pSize) const;

    static bool IsData(uint64_t pReference) { return (pReference & kDataBit) != 0; }

private:
    // Small reads (headers, groups, short samples) come from blocks of the file read whole: an
    // archive's headers are many and small, and one read call each would cost more than the bytes.
    static constexpr uint64_t kBlockBytes = 1u << 16;
    static constexpr size_t kBlocks = 16;
    static constexpr uint64_t kSmallRead = 1u << 12;
    struct Block
    {
        uint64_t mOffset = ~0ull;
        uint64_t mSize = 0;
        std::vector<uint8_t> mBytes;
    };
    bool ReadDirect(uint64_t pOffset, void* pBuffer, uint64_t pSize) const;
    const Block* GetBlock(uint64_t pOffset) const;

    int mFile;
    uint64_t mSize;
    uint64_t mRoot;
    mutable Block mBlocks[kBlocks];
};

#endif
