/*
 * Keeps bit flags in one heap block that grows when a bit beyond it is set or cleared. SetBit and
 * UnsetBit go through Reach, which calls Grow and then checks that the index fits, while GetBit
 * and the searches leave the block unchanged. Grow is the one place that allocates, and it clears
 * new bytes, so bits not yet touched read as false.
 */
#include "ekzsdk/core/base/ekzbitset.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <cstring>

EkzBitSet::EkzBitSet(EkzUInt32 pBitCount) : mData(nullptr), mLength(0)
{
    // A count of 8 asks for 8 / 8 + 1 = 2 bytes, which Grow turns into 2 + 2 % 4 = 4.
    if (pBitCount != 0)
        Grow(pBitCount / 8 + 1);
}

EkzBitSet::~EkzBitSet()
{
    EkzFree(mData);
    mData = nullptr;
    mLength = 0;
}

bool EkzBitSet::Grow(EkzUInt32 pByteCount)
{
    if (pByteCount > kMaxByteCount)
        return false;
    // Sized in 64 bits so that no count can wrap round to a short block; a request that
    // is itself acceptable is capped rather than refused for its rounding.
    EkzUInt64 lLength = static_cast<EkzUInt64>(pByteCount) + pByteCount % 4;
    if (lLength < 4)
        lLength = 4;
    if (lLength > kMaxByteCount)
        lLength = kMaxByteCount;

    void* lBlock = nullptr;
    try
    {
        lBlock = EkzRealloc(mData, static_cast<size_t>(lLength));
    }
    catch (...)
    {
        EkzFree(mData);
        mData = nullptr;
        mLength = 0;
        throw;
    }
    mData = static_cast<EkzUInt8*>(lBlock);
    // A smaller count shrinks the block, and then there is nothing to clear.
    if (lLength > mLength)
        std::memset(mData + mLength, 0, static_cast<size_t>(lLength - mLength));
    mLength = static_cast<EkzUInt32>(lLength);
    return true;
}

bool EkzBitSet::Reach(EkzUInt32 pIndex)
{
    const EkzUInt32 lByte = pIndex / 8;
    // The result of Grow can be ignored because the test below sees an unchanged length after a
    // refusal. Index 2^31 needs 2^28 + 1 bytes and is the first one refused.
    if (lByte >= mLength)
        Grow(lByte + 1);
    return mData && lByte < mLength;
}

void EkzBitSet::SetBit(EkzUInt32 pIndex)
{
    if (Reach(pIndex))
        mData[pIndex / 8] |= static_cast<EkzUInt8>(1u << (pIndex % 8));
}

void EkzBitSet::UnsetBit(EkzUInt32 pIndex)
{
    if (Reach(pIndex))
        mData[pIndex / 8] &= static_cast<EkzUInt8>(~(1u << (pIndex % 8)));
}

bool EkzBitSet::GetBit(EkzUInt32 pIndex) const
{
    if (!mData || pIndex / 8 >= mLength)
        return false;
    return Test(pIndex);
}

void EkzBitSet::SetAllBits(bool pValue)
{
    // Spare bytes are filled too: a set made for 3 bits holds 4 bytes, so its last set index
    // becomes 31.
    if (mData)
        std::memset(mData, pValue ? 0xFF : 0, mLength);
}

// Bit counts never exceed 8 x kMaxByteCount = 2^31, so every index found fits an int.

int EkzBitSet::GetFirstSetBitIndex() const
{
    if (!mData)
        return -1;
    const EkzUInt64 lEnd = BitCount();
    for (EkzUInt64 i = 0; i < lEnd; ++i)
        if (Test(i))
            return static_cast<int>(i);
    return -1;
}

int EkzBitSet::GetLastSetBitIndex() const
{
    if (!mData)
        return -1;
    // i stays one above the index tested, since an unsigned counter could not drop below 0 to end
    // the loop.
    for (EkzUInt64 i = BitCount(); i > 0; --i)
        if (Test(i - 1))
            return static_cast<int>(i - 1);
    return -1;
}

int EkzBitSet::GetNextSetBitIndex(EkzUInt32 pIndex) const
{
    if (!mData || pIndex == 0xFFFFFFFFu)
        return -1;
    const EkzUInt64 lEnd = BitCount();
    for (EkzUInt64 i = static_cast<EkzUInt64>(pIndex) + 1; i < lEnd; ++i)
        if (Test(i))
            return static_cast<int>(i);
    return -1;
}

int EkzBitSet::GetPreviousSetBitIndex(EkzUInt32 pIndex) const
{
    if (!mData || mLength == 0 || pIndex == 0 || pIndex == 0xFFFFFFFFu)
        return -1;
    EkzUInt64 lStart = static_cast<EkzUInt64>(pIndex) - 1;
    // With 4 bytes, pIndex 100 starts the search at 31 instead of 99.
    if (lStart >= BitCount())
        lStart = BitCount() - 1;
    for (EkzUInt64 i = lStart + 1; i > 0; --i)
        if (Test(i - 1))
            return static_cast<int>(i - 1);
    return -1;
}
