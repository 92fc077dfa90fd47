/*
 * Supplies storage for curve keys: attribute records come from a pool with one shared default
 * record, and 1024-byte blocks come from a queue that keeps a few freed ones for reuse.
 * WatchMalloc and WatchFree send requests of exactly the block length through the queue and others
 * straight to the allocation hooks. A block handed out leaves its holder in a second list, and a
 * returned block picks up a spare holder from there. The byte counter follows blocks made and
 * freed, so moving one in or out of the reuse list leaves it unchanged.
 */
#include "ekzsdk/scene/animation/kfcurvepool.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include <cstring>

namespace
{
const int kBlockLength = 1024;

void AddRecording(int pBytes)
{
    // Wrapping arithmetic: the counter is a 32-bit figure for display only.
    KFCurve::smGlobalRecordingMemory = static_cast<EkzInt32>(
        static_cast<EkzUInt32>(KFCurve::smGlobalRecordingMemory) + static_cast<EkzUInt32>(pBytes));
}
} // namespace

KFCurveKeyAttrManager* KFCurve::smGlobalKeyAttrMemoryPool = nullptr;
KMemoryBlockQueue* KFCurve::smGlobalKeyBufferQueue = nullptr;
EkzInt32 KFCurve::smGlobalRecordingMemory = 0;

// ---------------------------------------------------------------------------------------------
// Attributes

void KFCurveKeyAttrManager::FillDefault(KPriFCurveKeyAttr& pAttr)
{
    pAttr.mFlags = KFCURVE_DEFAULT_ATTR_FLAGS;
    pAttr.mData[0] = 0.0f;
    pAttr.mData[1] = 0.0f;
    // Weights are integers scaled by 10000, so 3333 stands for 0.3333; the right weight and the
    // next-left weight share this word.
    pAttr.mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
    pAttr.mData[3] = KPriFCurveKeyAttr::MakeHalves(0, 0);
}

KFCurveKeyAttrManager::KFCurveKeyAttrManager()
    : mPool(sizeof(KPriFCurveKeyAttr), 0, true, false), mDefaultAttr(nullptr)
{
    mDefaultAttr = Allocate();
    FillDefault(*mDefaultAttr);
    // The manager keeps one reference for itself, so balanced use by the keys never brings the
    // default record's count down to zero.
    mDefaultAttr->mRefCount = 1;
}

KFCurveKeyAttrManager::~KFCurveKeyAttrManager()
{
    // The destructor body runs before mPool is destroyed, so the record can still be returned to
    // it here.
    Free(mDefaultAttr);
    mDefaultAttr = nullptr;
}

KPriFCurveKeyAttr* KFCurveKeyAttrManager::Allocate()
{
    void* lBlock = mPool.Allocate();
    if (!lBlock)
        lBlock = EkzMalloc(sizeof(KPriFCurveKeyAttr));
    // A record that is being reused still holds its former contents, so it is cleared whichever
    // way it was obtained.
    std::memset(lBlock, 0, sizeof(KPriFCurveKeyAttr));
    return static_cast<KPriFCurveKeyAttr*>(lBlock);
}

void KFCurveKeyAttrManager::Free(KPriFCurveKeyAttr* pAttr)
{
    mPool.Release(pAttr);
}

// ---------------------------------------------------------------------------------------------
// Block holders and their queues

KMyBuffer::KMyBuffer(int pLength) : mBlock(EkzCalloc(static_cast<size_t>(pLength > 0 ? pLength : 1), 1)) {}

KMyBuffer::~KMyBuffer()
{
    // The holder owns its block: deleting a holder frees the block too, unless mBlock was set to
    // null first.
    if (mBlock)
        EkzFree(mBlock);
    mBlock = nullptr;
}

KMyBufferFifo::~KMyBufferFifo()
{
    Release();
}

void KMyBufferFifo::Push(KMyBuffer* pHolder)
{
    if (mCount == mCapacity)
    {
        // Capacities are powers of two, so positions wrap with a mask.
        const int lCapacity = mCapacity ? mCapacity * 2 : 8;
        // The larger array is obtained before any member changes, so a failure here leaves the
        // list as it was.
        KMyBuffer** lItems = static_cast<KMyBuffer**>(
            EkzMalloc(EkzAllocSize(static_cast<size_t>(lCapacity), sizeof(KMyBuffer*))));
        // Unrolls the ring so that the front lands at index 0. With capacity 8, head 6 and 8
        // items, item 2 is read from (6 + 2) & 7 = 0 and written to position 2.
        for (int i = 0; i < mCount; ++i)
            lItems[i] = mItems[(mHead + i) & (mCapacity - 1)];
        EkzFree(mItems);
        mItems = lItems;
        mCapacity = lCapacity;
        mHead = 0;
    }
    mItems[(mHead + mCount) & (mCapacity - 1)] = pHolder;
    ++mCount;
}

KMyBuffer* KMyBufferFifo::Pop()
{
    if (mCount == 0)
        return nullptr;
    KMyBuffer* lHolder = mItems[mHead];
    mHead = (mHead + 1) & (mCapacity - 1);
    --mCount;
    return lHolder;
}

void KMyBufferFifo::Release()
{
    EkzFree(mItems);
    mItems = nullptr;
    mCapacity = 0;
    mHead = 0;
    mCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Block queue

namespace
{
// Takes ownership of the holder: if the list cannot grow, the holder and its block are freed
// before the exception goes on.
void PushOrDelete(KMyBufferFifo& pQueue, KMyBuffer* pHolder)
{
    try
    {
        pQueue.Push(pHolder);
    }
    catch (...)
    {
        EkzDelete(pHolder);
        throw;
    }
}
} // namespace

KMemoryBlockQueue::KMemoryBlockQueue(int pBlockLength, int pListThreshold)
    : mListThreshold(pListThreshold), mBlockLength(pBlockLength > 0 ? pBlockLength : 1), mFreeCount(0)
{
    // A throwing constructor never reaches the destructor, so the holders must be deleted here;
    // the two lists release their own arrays as members.
    try
    {
        ValidateListThreshold();
    }
    catch (...)
    {
        // Out of memory while filling: give back what was made before leaving.
        FreeAllMemoryList();
        throw;
    }
}

KMemoryBlockQueue::~KMemoryBlockQueue()
{
    // Blocks still held by curves stay theirs; what waits for reuse and the spare holders are
    // the queue's own.
    FreeAllMemoryList();
    mFreeQueue.Release();
    mHolderQueue.Release();
}

void KMemoryBlockQueue::ValidateListThreshold()
{
    while (mFreeCount < mListThreshold)
    {
        KMyBuffer* lHolder = EkzNew<KMyBuffer>(mBlockLength);
        PushOrDelete(mFreeQueue, lHolder);
        AddRecording(mBlockLength);
        // Counted only once the holder is in the list, so mFreeCount still matches the list if a
        // step above throws.
        ++mFreeCount;
    }
}

void KMemoryBlockQueue::SetListThreshold(int pCount)
{
    mListThreshold = pCount;
    if (mFreeCount < pCount)
    {
        ValidateListThreshold();
        return;
    }
    // Lowering the threshold frees the surplus at once: going from 5 to 2 with 5 blocks waiting
    // deletes 3 holders with their blocks.
    while (mFreeCount > pCount && !mFreeQueue.IsEmpty())
    {
        KMyBuffer* lHolder = mFreeQueue.Pop();
        --mFreeCount;
        EkzDelete(lHolder);
        AddRecording(-mBlockLength);
    }
}

void* KMemoryBlockQueue::GetRecycleMemoryBlock()
{
    KMyBuffer* lHolder = nullptr;
    if (mFreeCount >= 1 && !mFreeQueue.IsEmpty())
    {
        lHolder = mFreeQueue.Pop();
        --mFreeCount;
    }
    else
    {
        // Only a newly made block is counted; one taken from the reuse list was counted when it
        // was made.
        AddRecording(mBlockLength);
        lHolder = EkzNew<KMyBuffer>(mBlockLength);
    }
    // The pointer is read before the holder joins the spare list. The holder keeps a copy of it
    // that it no longer owns, and RecycleMemoryBlock or FreeAllMemoryList overwrites that copy
    // before the holder is deleted.
    void* lBlock = lHolder->mBlock;
    try
    {
        mHolderQueue.Push(lHolder);
    }
    catch (...)
    {
        // The holder list could not grow: the block goes back where it came from.
        if (lHolder->mBlock)
            EkzDelete(lHolder);
        AddRecording(-mBlockLength);
        throw;
    }
    return lBlock;
}

void KMemoryBlockQueue::RecycleMemoryBlock(void* pBlock)
{
    if (!pBlock)
        return;
    // Clearing on return lets GetRecycleMemoryBlock hand the block out as it is, zero-filled like
    // a new one.
    std::memset(pBlock, 0, static_cast<size_t>(mBlockLength));
    KMyBuffer* lHolder = nullptr;
    // Spare holders can run out while blocks are still in use, because FreeAllMemoryList deletes
    // them all; a returning block then needs a new holder or is freed.
    if (mHolderQueue.IsEmpty())
    {
        if (mFreeCount >= mListThreshold)
        {
            EkzFree(pBlock);
            AddRecording(-mBlockLength);
            return;
        }
        try
        {
            lHolder = EkzNew<KMyBuffer>(pBlock);
        }
        catch (...)
        {
            // Storage is given back from destructors: never throw from here.
            EkzFree(pBlock);
            AddRecording(-mBlockLength);
            return;
        }
    }
    else
    {
        // Any spare holder will do, not just the one the block left with, since its old pointer is
        // replaced here.
        lHolder = mHolderQueue.Pop();
        lHolder->mBlock = pBlock;
        if (mFreeCount >= mListThreshold)
        {
            EkzDelete(lHolder);
            AddRecording(-mBlockLength);
            return;
        }
    }
    try
    {
        mFreeQueue.Push(lHolder);
    }
    catch (...)
    {
        // Without room in the reuse list the block is simply freed.
        EkzDelete(lHolder);
        AddRecording(-mBlockLength);
        return;
    }
    ++mFreeCount;
}

void KMemoryBlockQueue::FreeAllMemoryList()
{
    while (KMyBuffer* lHolder = mFreeQueue.Pop())
    {
        EkzDelete(lHolder);
        --mFreeCount;
        AddRecording(-mBlockLength);
    }
    // The blocks of spare holders belong to curves.
    while (KMyBuffer* lHolder = mHolderQueue.Pop())
    {
        // Cleared first, because the holder's destructor would otherwise free a block that a curve
        // is still using.
        lHolder->mBlock = nullptr;
        EkzDelete(lHolder);
    }
}

// ---------------------------------------------------------------------------------------------
// Process-wide state

void KFCurve::AllocateGlobals()
{
    if (!smGlobalKeyAttrMemoryPool)
        smGlobalKeyAttrMemoryPool = EkzNew<KFCurveKeyAttrManager>();
    // Reset before the queue is built, since its constructor already counts one waiting block:
    // after a first call the counter reads 1024.
    smGlobalRecordingMemory = 0;
    if (!smGlobalKeyBufferQueue)
        smGlobalKeyBufferQueue = EkzNew<KMemoryBlockQueue>(kBlockLength, 1);
}

void KFCurve::FreeGlobals()
{
    // The dummy key may have been given an attribute through a negative index; it must not
    // keep a record of a pool that is going away.
    KPriFCurveKey* lDummy = InternalSafeGuard();
    if (lDummy->mAttr)
    {
        // ReleaseAttr has to run while the attribute pool still exists, so this comes before the
        // pool is deleted.
        ReleaseAttr(lDummy->mAttr);
        lDummy->mAttr = nullptr;
    }
    if (smGlobalKeyAttrMemoryPool)
    {
        EkzDelete(smGlobalKeyAttrMemoryPool);
        smGlobalKeyAttrMemoryPool = nullptr;
    }
    smGlobalRecordingMemory = 0;
    if (smGlobalKeyBufferQueue)
    {
        EkzDelete(smGlobalKeyBufferQueue);
        smGlobalKeyBufferQueue = nullptr;
    }
    // The queue takes its waiting blocks off the counter as it goes; nothing is left to count.
    smGlobalRecordingMemory = 0;
}

bool KFCurve::GlobalsAllocated()
{
    return smGlobalKeyAttrMemoryPool != nullptr && smGlobalKeyBufferQueue != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Storage entry points

void* WatchMalloc(unsigned pLength)
{
    KMemoryBlockQueue* lQueue = KFCurve::smGlobalKeyBufferQueue;
    if (lQueue && pLength == static_cast<unsigned>(lQueue->GetBlockLength()))
        return lQueue->GetRecycleMemoryBlock();
    // Without a queue (no object manager) storage still works, straight from the hooks.
    AddRecording(static_cast<int>(pLength));
    return EkzCalloc(pLength ? pLength : 1, 1);
}

void WatchFree(void* pBlock, unsigned pLength)
{
    KMemoryBlockQueue* lQueue = KFCurve::smGlobalKeyBufferQueue;
    if (!pBlock)
        return;
    // The length must be the one given to WatchMalloc: it selects the route back and the amount
    // taken off the counter.
    if (lQueue && pLength == static_cast<unsigned>(lQueue->GetBlockLength()))
    {
        lQueue->RecycleMemoryBlock(pBlock);
        return;
    }
    AddRecording(-static_cast<int>(pLength));
    EkzFree(pBlock);
}

int GetRecordingMemory()
{
    return KFCurve::smGlobalRecordingMemory;
}

int KFCURVE_GetFCurveMemoryBlockSize()
{
    return KFCurve::smGlobalKeyBufferQueue ? KFCurve::smGlobalKeyBufferQueue->GetBlockLength() : kBlockLength;
}

void KFCURVE_SetFCurveRecordMemoryBlockCount(int pCount)
{
    if (KFCurve::smGlobalKeyBufferQueue)
        KFCurve::smGlobalKeyBufferQueue->SetListThreshold(pCount);
}

void KFCURVE_ClearMemoryBlockQueue()
{
    if (KFCurve::smGlobalKeyBufferQueue)
        KFCurve::smGlobalKeyBufferQueue->FreeAllMemoryList();
}
