#ifndef EKZSDK_CORE_BASE_EKZBITSET_H
#define EKZSDK_CORE_BASE_EKZBITSET_H

#include "ekzsdk/core/arch/ekztypes.h"

// A growable set of bit flags indexed from 0. Bit i is bit (i mod 8), counted from the
// least significant, of byte i / 8. Every byte of the block belongs to the set, also the
// ones beyond what was asked for.
class EkzBitSet
{
public:
    // The largest block: every bit index then fits the int results of the searches.
    static constexpr EkzUInt32 kMaxByteCount = 0x10000000u;

    // A non-zero count makes room for pBitCount / 8 + 1 bytes, all clear.
    explicit EkzBitSet(EkzUInt32 pBitCount = 0);
    virtual ~EkzBitSet();
    EkzBitSet(const EkzBitSet&) = delete;
    EkzBitSet& operator=(const EkzBitSet&) = delete;

    // Resizes the block to pByteCount + (pByteCount mod 4) bytes, at least 4 and at most
    // kMaxByteCount; new bytes are clear. A count above kMaxByteCount is refused and
    // changes nothing (false). When memory runs out the set becomes empty and the
    // out-of-memory exception propagates.
    bool Grow(EkzUInt32 pByteCount);

    // Both grow the set to hold the index first; nothing happens for an index it cannot hold.
    void SetBit(EkzUInt32 pIndex);
    void UnsetBit(EkzUInt32 pIndex);
    // False beyond the block.
    bool GetBit(EkzUInt32 pIndex) const;
    void SetAllBits(bool pValue);

    // The searches give -1 when no bit qualifies.
    int GetFirstSetBitIndex() const;
    int GetLastSetBitIndex() const;
    // The lowest set index above pIndex; -1 for pIndex 0xFFFFFFFF.
    int GetNextSetBitIndex(EkzUInt32 pIndex) const;
    // The highest set index below pIndex, from the last bit when pIndex - 1 lies beyond it;
    // -1 for pIndex 0 and 0xFFFFFFFF.
    int GetPreviousSetBitIndex(EkzUInt32 pIndex) const;

    EkzUInt32 GetByteCount() const { return mLength; }

private:
    // Whether the byte of the index lies inside the block, growing the block first.
    bool Reach(EkzUInt32 pIndex);
    bool Test(EkzUInt64 pIndex) const { return (mData[pIndex >> 3] >> (pIndex & 7)) & 1; }
    EkzUInt64 BitCount() const { return static_cast<EkzUInt64>(mLength) * 8; }

    EkzUInt8* mData;
    EkzUInt32 mLength;
};

#endif
