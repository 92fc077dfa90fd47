#ifndef EKZSDK_SCENE_ANIMATION_KFCURVEPOOL_H
#define EKZSDK_SCENE_ANIMATION_KFCURVEPOOL_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzmemorypool.h"

#include <cstring>

// The shared, reference-counted attribute of one or more keys: interpolation, tangent mode,
// selection and display bits, and the tangent data words. Words 0 and 1 are floats; words 2
// and 3 hold two signed 16-bit halves each (right in the low half, next-left in the high half).
struct KPriFCurveKeyAttr
{
    int mFlags;
    float mData[4];
    int mRefCount;

    // Halves are moved through memcpy: a word may hold any bit pattern.
    static EkzInt16 GetHalf(const float& pWord, bool pHigh)
    {
        EkzUInt32 lBits;
        std::memcpy(&lBits, &pWord, sizeof(lBits));
        return static_cast<EkzInt16>(static_cast<EkzUInt16>(pHigh ? lBits >> 16 : lBits & 0xFFFFu));
    }
    static void SetHalf(float& pWord, bool pHigh, EkzInt16 pValue)
    {
        EkzUInt32 lBits;
        std::memcpy(&lBits, &pWord, sizeof(lBits));
        const EkzUInt32 lHalf = static_cast<EkzUInt16>(pValue);
        lBits = pHigh ? ((lBits & 0x0000FFFFu) | (lHalf << 16)) : ((lBits & 0xFFFF0000u) | lHalf);
        std::memcpy(&pWord, &lBits, sizeof(lBits));
    }
    static float MakeHalves(EkzInt16 pLow, EkzInt16 pHigh)
    {
        float lWord = 0.0f;
        SetHalf(lWord, false, pLow);
        SetHalf(lWord, true, pHigh);
        return lWord;
    }

    // Same flags and the four words equal as floats (a NaN word is never equal).
    bool IsEqual(const KPriFCurveKeyAttr& pOther) const
    {
        return mFlags == pOther.mFlags && mData[0] == pOther.mData[0] && mData[1] == pOther.mData[1] &&
               mData[2] == pOther.mData[2] && mData[3] == pOther.mData[3];
    }
};

// Values of the attribute shared by keys without settings of their own: cubic, automatic and
// time-independent, weights 0.3333, no velocity.
const int KFCURVE_DEFAULT_ATTR_FLAGS = 0x2108;
const EkzInt16 KFCURVE_DEFAULT_WEIGHT = 3333;

// The process-wide pool of key attributes and the owner of the default attribute.
class KFCurveKeyAttrManager
{
public:
    KFCurveKeyAttrManager();
    ~KFCurveKeyAttrManager();
    KFCurveKeyAttrManager(const KFCurveKeyAttrManager&) = delete;
    KFCurveKeyAttrManager& operator=(const KFCurveKeyAttrManager&) = delete;

    // A zero-filled record; the caller sets its reference count.
    KPriFCurveKeyAttr* Allocate();
    void Free(KPriFCurveKeyAttr* pAttr);

    KPriFCurveKeyAttr* GetDefaultAttr() const { return mDefaultAttr; }
    // Records kept for reuse.
    EkzInt64 GetFreeCount() const { return mPool.GetFreeCount(); }

    // Writes the default attribute's values into pAttr (reference count untouched).
    static void FillDefault(KPriFCurveKeyAttr& pAttr);

private:
    EkzMemoryPool mPool;
    KPriFCurveKeyAttr* mDefaultAttr;
};

// Holder of one block of the block queue.
struct KMyBuffer
{
    explicit KMyBuffer(int pLength);
    explicit KMyBuffer(void* pBlock) : mBlock(pBlock) {}
    ~KMyBuffer();
    KMyBuffer(const KMyBuffer&) = delete;
    KMyBuffer& operator=(const KMyBuffer&) = delete;

    void* mBlock;
};

// First-in first-out list of holders; storage from the allocation hooks.
class KMyBufferFifo
{
public:
    KMyBufferFifo() : mItems(nullptr), mCapacity(0), mHead(0), mCount(0) {}
    ~KMyBufferFifo();
    KMyBufferFifo(const KMyBufferFifo&) = delete;
    KMyBufferFifo& operator=(const KMyBufferFifo&) = delete;

    bool IsEmpty() const { return mCount == 0; }
    int GetCount() const { return mCount; }
    void Push(KMyBuffer* pHolder);
    // The front holder, or null when empty.
    KMyBuffer* Pop();
    // Releases the list's own storage (not the holders).
    void Release();

private:
    KMyBuffer** mItems;
    int mCapacity;
    int mHead;
    int mCount;
};

// Zero-filled blocks of one length, a few kept for reuse.
class KMemoryBlockQueue
{
public:
    KMemoryBlockQueue(int pBlockLength, int pListThreshold);
    ~KMemoryBlockQueue();
    KMemoryBlockQueue(const KMemoryBlockQueue&) = delete;
    KMemoryBlockQueue& operator=(const KMemoryBlockQueue&) = delete;

    void ValidateListThreshold();
    void SetListThreshold(int pCount);
    int GetListThreshold() const { return mListThreshold; }
    int GetBlockLength() const { return mBlockLength; }
    // Blocks waiting for reuse.
    int GetFreeCount() const { return mFreeCount; }
    // Spare holders (one per block handed out).
    int GetHolderCount() const { return mHolderQueue.GetCount(); }

    void* GetRecycleMemoryBlock();
    void RecycleMemoryBlock(void* pBlock);
    void FreeAllMemoryList();
    KMyBuffer* Get(KMyBufferFifo& pQueue) { return pQueue.Pop(); }

private:
    KMyBufferFifo mFreeQueue;
    KMyBufferFifo mHolderQueue;
    int mListThreshold;
    int mBlockLength;
    int mFreeCount;
};

// Curve storage allocation: block-sized requests go through the process-wide queue.
void* WatchMalloc(unsigned pLength);
void WatchFree(void* pBlock, unsigned pLength);

int GetRecordingMemory();
int KFCURVE_GetFCurveMemoryBlockSize();
void KFCURVE_SetFCurveRecordMemoryBlockCount(int pCount);
void KFCURVE_ClearMemoryBlockQueue();

#endif
