#include "ekzsdk/scene/geometry/ekzmeshkeyset.h"

#include "ekzsdk/core/arch/ekzalloc.h"

EkzMeshKeySet::~EkzMeshKeySet()
{
    Clear();
}

void EkzMeshKeySet::Clear()
{
    EkzFree(mSlots);
    mSlots = nullptr;
    mSlotCount = 0;
    mShift = 64;
    mCount = 0;
    mHasEmptyKey = false;
}

size_t EkzMeshKeySet::Slot(uint64_t pKey) const
{
    // Fibonacci hashing spreads the packed pairs of neighbouring points.
    return static_cast<size_t>((pKey * 0x9E3779B97F4A7C15ull) >> mShift);
}

void EkzMeshKeySet::Rehash(size_t pSlots)
{
    uint64_t* lOld = mSlots;
    const size_t lOldCount = mSlotCount;
    mSlots = static_cast<uint64_t*>(EkzMalloc(EkzAllocSize(pSlots, sizeof(uint64_t))));
    mSlotCount = pSlots;
    int lBits = 0;
    while ((static_cast<size_t>(1) << lBits) < pSlots)
        ++lBits;
    mShift = 64 - lBits;
    for (size_t i = 0; i < pSlots; ++i)
        mSlots[i] = kEmpty;
    for (size_t i = 0; i < lOldCount; ++i)
    {
        if (lOld[i] == kEmpty)
            continue;
        size_t lSlot = Slot(lOld[i]);
        while (mSlots[lSlot] != kEmpty)
            lSlot = (lSlot + 1) & (mSlotCount - 1);
        mSlots[lSlot] = lOld[i];
    }
    EkzFree(lOld);
}

void EkzMeshKeySet::Reserve(int pCount)
{
    if (pCount <= 0)
        return;
    // At most half full.
    size_t lSlots = 16;
    while (lSlots < static_cast<size_t>(pCount) * 2)
        lSlots *= 2;
    if (lSlots > mSlotCount)
        Rehash(lSlots);
}

bool EkzMeshKeySet::Insert(uint64_t pKey)
{
    if (pKey == kEmpty)
    {
        if (mHasEmptyKey)
            return false;
        mHasEmptyKey = true;
        ++mCount;
        return true;
    }
    if (static_cast<size_t>(mCount + 1) * 2 > mSlotCount)
        Rehash(mSlotCount ? mSlotCount * 2 : 16);
    size_t lSlot = Slot(pKey);
    while (mSlots[lSlot] != kEmpty)
    {
        if (mSlots[lSlot] == pKey)
            return false;
        lSlot = (lSlot + 1) & (mSlotCount - 1);
    }
    mSlots[lSlot] = pKey;
    ++mCount;
    return true;
}

bool EkzMeshKeySet::Contains(uint64_t pKey) const
{
    if (pKey == kEmpty)
        return mHasEmptyKey;
    if (!mSlots)
        return false;
    size_t lSlot = Slot(pKey);
    while (mSlots[lSlot] != kEmpty)
    {
        if (mSlots[lSlot] == pKey)
            return true;
        lSlot = (lSlot + 1) & (mSlotCount - 1);
    }
    return false;
}
