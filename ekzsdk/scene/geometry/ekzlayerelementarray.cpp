/*
 * Holds the values of a layer element as raw bytes in one growable block, behind a layer that
 * tracks locks, views and a status code. LayerArrayBase manages the block and knows nothing of
 * locks; the EkzLayerElementArray calls check their arguments, enter a read or write scope, work
 * on the block and leave the scope again, recording the outcome in mStatus. Read locks are
 * counted, the write lock is a single flag, and the two exclude each other. GetLocked hands out
 * either the block itself or a converted copy, and Release must follow it, since it drops the lock
 * and copies a converted write view back into the block.
 */
#include "ekzsdk/scene/geometry/ekzlayerelementarray.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzpropertydef.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace
{
// The capacity is stored in the block as a 32-bit number of groups, so a larger group count could
// not be recorded.
const EkzInt64 kMaxGroups = INT32_MAX;

// Rounds an item count up to groups of four, with one group as the minimum: 0 gives 1, 4 gives 1,
// 5 gives 2. The sum is done in 64 bits, so a count near INT_MAX does not overflow.
EkzInt64 GroupsFor(EkzInt64 pCount)
{
    const EkzInt64 lGroups = (pCount + 3) / 4;
    return lGroups < 1 ? 1 : lGroups;
}

// Types whose values are plain bytes, the only ones a converted buffer may hold: the others
// (text, blobs, distances, dates) are objects that raw memory cannot stand for.
bool IsPlainType(EEkzType pType)
{
    // The range test depends on the order of the EEkzType values: a type inserted between eEkzChar
    // and eEkzEnum becomes convertible without further change here.
    return (pType >= eEkzChar && pType <= eEkzEnum) || pType == eEkzTime || pType == eEkzReference;
}

// A converted buffer is handed out 16 bytes into its block; the header notes what the buffer
// holds, so that its copy-back never reads past it.
struct ConvertedHeader
{
    // Number of items converted, which may differ from the array's count by the time the buffer
    // comes back.
    EkzInt64 mCount;
    EkzInt32 mType;
    EkzInt32 mStride;
};
// The header sits directly in front of the pointer handed out, so ReadHeader and FreeConverted
// find it by stepping back this size. At 16 bytes it leaves the buffer with the same 16-byte
// alignment as its block.
static_assert(sizeof(ConvertedHeader) == 16, "converted buffer header");
const size_t kConvertedHeaderSize = sizeof(ConvertedHeader);

// Takes the pointer the caller was given, not the start of the block, and must be used on
// registered buffers alone: on another pointer it would read unrelated memory.
ConvertedHeader ReadHeader(const void* pBuffer)
{
    ConvertedHeader lHeader;
    std::memcpy(&lHeader, static_cast<const char*>(pBuffer) - kConvertedHeaderSize, sizeof(lHeader));
    return lHeader;
}

// Steps back to the start of the block, which is the address that was allocated; null is ignored.
void FreeConverted(void* pBuffer)
{
    if (pBuffer)
        EkzFree(static_cast<char*>(pBuffer) - kConvertedHeaderSize);
}

// Compares bytes, not values, so for floating-point items 0.0 and -0.0 do not match. Passing the
// size as N lets memcmp be expanded inline in the loop.
template <size_t N> int FindForward(const char* pItems, int pFrom, int pCount, const void* pItem)
{
    for (int i = pFrom; i < pCount; ++i)
        if (std::memcmp(pItems + static_cast<size_t>(i) * N, pItem, N) == 0)
            return i;
    return -1;
}

// Picks the fixed-size search for common item sizes. The default branch gives the same result for
// other sizes, so a case can be added or dropped without changing what is found.
int FindForwardAny(const char* pItems, size_t pSize, int pFrom, int pCount, const void* pItem)
{
    switch (pSize)
    {
    case 1:
        return FindForward<1>(pItems, pFrom, pCount, pItem);
    case 4:
        return FindForward<4>(pItems, pFrom, pCount, pItem);
    case 8:
        return FindForward<8>(pItems, pFrom, pCount, pItem);
    case 16:
        return FindForward<16>(pItems, pFrom, pCount, pItem);
    case 32:
        return FindForward<32>(pItems, pFrom, pCount, pItem);
    default:
        for (int i = pFrom; i < pCount; ++i)
            if (std::memcmp(pItems + static_cast<size_t>(i) * pSize, pItem, pSize) == 0)
                return i;
        return -1;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// LayerArrayBase

LayerArrayBase::LayerArrayBase(size_t pItemSize)
    : mAllocatedBytes(0), mBlock(nullptr), mItemSize(pItemSize > INT_MAX ? 0 : static_cast<int>(pItemSize))
{
}

LayerArrayBase::~LayerArrayBase()
{
    Clear();
}

// The block starts with the 32-bit count, followed by the 32-bit capacity and then the items.
// Without a block the count is 0, so an empty array needs no allocation.
int LayerArrayBase::GetCount() const
{
    if (!mBlock)
        return 0;
    EkzInt32 lCount;
    std::memcpy(&lCount, mBlock, sizeof(lCount));
    return lCount;
}

// Counted in groups of four items, not in items: a result of 3 means room for 12.
int LayerArrayBase::GetCapacity() const
{
    if (!mBlock)
        return 0;
    EkzInt32 lCapacity;
    std::memcpy(&lCapacity, mBlock + sizeof(EkzInt32), sizeof(lCapacity));
    return lCapacity;
}

// Returns a pointer into the block, valid until the block is reallocated or freed. With 8-byte
// items, index 5 lies at 8 + 5 × 8 = 48 bytes from the start. Null stands for an index outside the
// count, even if the capacity covers it.
void* LayerArrayBase::GetItem(int pIndex) const
{
    if (!mBlock || pIndex < 0 || pIndex >= GetCount())
        return nullptr;
    return mBlock + kHeaderSize + static_cast<size_t>(pIndex) * GetItemSize();
}

// Needs an existing block; callers make sure of one before they get here.
void LayerArrayBase::SetCountField(int pCount)
{
    const EkzInt32 lCount = pCount;
    std::memcpy(mBlock, &lCount, sizeof(lCount));
}

// Sets the capacity to exactly pGroups, growing or shrinking, and keeps the stored count. A caller
// that shrinks below the count must lower the count afterwards, as Resize does. Three groups of
// 16-byte items take 8 + 12 × 16 = 200 bytes.
bool LayerArrayBase::Reallocate(EkzInt64 pGroups)
{
    if (pGroups < 1 || pGroups > kMaxGroups)
        return false;
    // 8 + groups × 4 × item size, refused rather than wrapped.
    const EkzUInt64 lItems = static_cast<EkzUInt64>(pGroups) * 4u;
    const EkzUInt64 lItemSize = GetItemSize();
    // The zero test comes first because the limit is divided by the item size.
    if (lItemSize != 0 && lItems > (static_cast<EkzUInt64>(SIZE_MAX) - kHeaderSize) / lItemSize)
        return false;
    const size_t lBytes = static_cast<size_t>(kHeaderSize + lItems * lItemSize);
    const bool lFresh = mBlock == nullptr;
    mBlock = static_cast<char*>(EkzRealloc(mBlock, lBytes));
    mAllocatedBytes = lBytes;
    // New memory has no defined content, so the count must be written before GetCount can read it.
    // A block that already existed carries its count through the reallocation.
    if (lFresh)
        SetCountField(0);
    const EkzInt32 lCapacity = static_cast<EkzInt32>(pGroups);
    std::memcpy(mBlock + sizeof(EkzInt32), &lCapacity, sizeof(lCapacity));
    return true;
}

// Inserts before pIndex, and an index equal to the count appends. Returns false, with the items
// unchanged, for a null item, a bad index or a block that cannot grow.
bool LayerArrayBase::InsertAt(int pIndex, const void* pItem)
{
    const int lCount = GetCount();
    if (!pItem || pIndex < 0 || pIndex > lCount || lCount == INT_MAX)
        return false;
    const size_t lSize = GetItemSize();
    const EkzInt64 lCapacity = GetCapacity();
    // The item may be one of our own, which the growth would move.
    char lLocal[64];
    void* lHeld = nullptr;
    const char* lSource = static_cast<const char*>(pItem);
    if (mBlock && lSource >= mBlock && lSource < mBlock + mAllocatedBytes)
    {
        // Items up to 64 bytes are held on the stack and larger ones on the heap. The copy also
        // guards against the shift below, which would move the source item even when the block
        // stays where it is.
        lHeld = lSize <= sizeof(lLocal) ? static_cast<void*>(lLocal) : EkzMalloc(lSize);
        std::memcpy(lHeld, pItem, lSize);
        lSource = static_cast<const char*>(lHeld);
    }
    bool lRoom = true;
    if (static_cast<EkzInt64>(lCount) >= lCapacity * 4)
    {
        // Doubling keeps repeated appends cheap: the capacity goes 1, 2, 4, 8 groups, that is 4,
        // 8, 16, 32 items. The other growth paths ask for just the groups they need.
        EkzInt64 lGroups = lCapacity == 0 ? 1 : lCapacity * 2;
        if (lGroups > kMaxGroups)
            lGroups = kMaxGroups;
        try
        {
            lRoom = lGroups * 4 > lCount && Reallocate(lGroups);
        }
        catch (...)
        {
            // lHeld is null, the stack buffer or a heap copy, and the stack buffer is the one that
            // must not reach EkzFree.
            if (lHeld != lLocal)
                EkzFree(lHeld);
            throw;
        }
    }
    if (lRoom)
    {
        char* lItems = mBlock + kHeaderSize;
        // The ranges overlap, hence memmove. Inserting at 1 among 4 items moves items 1 to 3 up by
        // one place before the new one is written.
        std::memmove(lItems + (static_cast<size_t>(pIndex) + 1) * lSize,
                     lItems + static_cast<size_t>(pIndex) * lSize,
                     static_cast<size_t>(lCount - pIndex) * lSize);
        std::memcpy(lItems + static_cast<size_t>(pIndex) * lSize, lSource, lSize);
        SetCountField(lCount + 1);
    }
    if (lHeld != lLocal)
        EkzFree(lHeld);
    return lRoom;
}

// Closes the gap by moving the later items down; the capacity stays as it was. The removed item
// goes to pItem when that is given.
bool LayerArrayBase::RemoveAt(int pIndex, void* pItem)
{
    void* lItem = GetItem(pIndex);
    if (!lItem)
        return false;
    const size_t lSize = GetItemSize();
    const int lCount = GetCount();
    // Must come before the shift, which overwrites the removed item with its successor.
    if (pItem)
        std::memmove(pItem, lItem, lSize);
    std::memmove(lItem, static_cast<char*>(lItem) + lSize, static_cast<size_t>(lCount - pIndex - 1) * lSize);
    SetCountField(lCount - 1);
    return true;
}

// Appends pCount items after the current ones. With eZeroFill they read as zero; with another mode
// their bytes are whatever the memory held, so the caller has to write them.
bool LayerArrayBase::AddMultiple(int pCount, EEkzMemoryClearMode pMode)
{
    if (pCount <= 0)
        return false;
    const int lOld = GetCount();
    const EkzInt64 lNew = static_cast<EkzInt64>(lOld) + pCount;
    if (lNew > INT_MAX)
        return false;
    const EkzInt64 lGroups = GroupsFor(lNew);
    if (GetItemSize() == 0)
        return false;
    if (GetCapacity() < lGroups && !Reallocate(lGroups))
        return false;
    // Clears to the end of the last group needed, not just the new items. Going from 3 to 7 items
    // needs 2 groups, so places 3 to 7 are cleared, five in total.
    if (pMode == eZeroFill)
        std::memset(mBlock + kHeaderSize + static_cast<size_t>(lOld) * GetItemSize(), 0,
                    static_cast<size_t>(lGroups * 4 - lOld) * GetItemSize());
    SetCountField(static_cast<int>(lNew));
    return true;
}

// Fits the block to exactly the groups pCount needs, so it can give memory back, unlike SetCount.
// A count of 0 still leaves a block of one group.
bool LayerArrayBase::Resize(int pCount, EEkzMemoryClearMode pMode)
{
    if (pCount < 0 || GetItemSize() == 0)
        return false;
    const EkzInt64 lGroups = GroupsFor(pCount);
    const size_t lSize = GetItemSize();
    const int lOld = GetCount();
    const EkzInt64 lOldGroups = GetCapacity();
    if (mBlock && lOldGroups == lGroups)
    {
        // The bytes past the count are leftovers (or never written), so a zero fill clears
        // whatever lies beyond the smaller of the two counts.
        if (pMode == eZeroFill)
        {
            const int lFrom = pCount < lOld ? pCount : lOld;
            std::memset(mBlock + kHeaderSize + static_cast<size_t>(lFrom) * lSize, 0,
                        static_cast<size_t>(lGroups * 4 - lFrom) * lSize);
        }
        SetCountField(pCount);
        return true;
    }
    if (!Reallocate(lGroups))
        return false;
    // GetCount would still give the old count at this point, and lOld was read before the block
    // changed. Shrinking from 6 to 3 items leaves one group, so just place 3 is cleared.
    if (pMode == eZeroFill)
    {
        const int lFrom = pCount < lOld ? pCount : lOld;
        std::memset(mBlock + kHeaderSize + static_cast<size_t>(lFrom) * lSize, 0,
                    static_cast<size_t>(lGroups * 4 - lFrom) * lSize);
    }
    SetCountField(pCount);
    return true;
}

// A negative count is taken as 0. Lowering the count keeps the block and its capacity, and with no
// block a count of 0 does not create one.
bool LayerArrayBase::SetCount(int pCount, EEkzMemoryClearMode pMode)
{
    const int lTarget = pCount < 0 ? 0 : pCount;
    const int lCount = GetCount();
    if (lCount < lTarget)
        return AddMultiple(lTarget - lCount, pMode);
    if (mBlock)
        SetCountField(lTarget);
    return true;
}

// Frees the block itself, so HasBlock turns false, which IsEqual and the locking code tell apart
// from a block holding zero items.
void LayerArrayBase::Clear()
{
    EkzFree(mBlock);
    mBlock = nullptr;
    mAllocatedBytes = 0;
}

// Exchanges the blocks without copying items. Arrays with different item sizes are left untouched,
// because the blocks do not record the size they were laid out for.
void LayerArrayBase::Swap(LayerArrayBase& pOther)
{
    if (pOther.mItemSize != mItemSize)
        return;
    char* lBlock = mBlock;
    const size_t lBytes = mAllocatedBytes;
    mBlock = pOther.mBlock;
    mAllocatedBytes = pOther.mAllocatedBytes;
    pOther.mBlock = lBlock;
    pOther.mAllocatedBytes = lBytes;
}

// ---------------------------------------------------------------------------------------------
// EkzLayerElementArray: construction

EkzLayerElementArray::EkzLayerElementArray(EEkzType pValueType)
    : mValueType(pValueType), mStatus(LockAccessStatus::eSuccess), mReadLockCount(0), mWriteLock(false),
      mImplementation(nullptr), mStride(EkzTypeSizeOf(pValueType)), mViewMode(0), mDirectAccess(false),
      mConvertedBuffers(nullptr)
{
    mImplementation = EkzNew<LayerElementArrayImp>(EkzTypeSizeOf(pValueType));
}

// Copies the items as bytes, together with the value type. Locks, views and converted buffers
// belong to the source and are not taken over, so the copy starts unlocked.
EkzLayerElementArray::EkzLayerElementArray(const EkzLayerElementArray& pArray)
    : mValueType(pArray.mValueType), mStatus(LockAccessStatus::eSuccess), mReadLockCount(0),
      mWriteLock(false), mImplementation(nullptr), mStride(EkzTypeSizeOf(pArray.mValueType)), mViewMode(0),
      mDirectAccess(false), mConvertedBuffers(nullptr)
{
    const size_t lSize = pArray.mImplementation ? pArray.mImplementation->mData.GetItemSize()
                                                : EkzTypeSizeOf(pArray.mValueType);
    mImplementation = EkzNew<LayerElementArrayImp>(lSize);
    if (!pArray.mImplementation || !pArray.mImplementation->mData.HasBlock())
        return;
    const LayerArrayBase& lSource = pArray.mImplementation->mData;
    try
    {
        if (mImplementation->mData.Resize(lSource.GetCount(), eNoFill) && lSource.GetCount() > 0)
            std::memcpy(mImplementation->mData.GetItems(), lSource.GetItems(),
                        static_cast<size_t>(lSource.GetCount()) * lSize);
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the storage has
        // to be released here.
        EkzDelete(mImplementation);
        throw;
    }
}

// Converted buffers still out are freed without being copied back, and their holders' pointers end
// with the array.
EkzLayerElementArray::~EkzLayerElementArray()
{
    EkzDelete(mImplementation);
    if (mConvertedBuffers)
    {
        for (int i = 0; i < mConvertedBuffers->GetCount(); ++i)
            FreeConverted(mConvertedBuffers->GetAt(i));
        EkzDelete(mConvertedBuffers);
    }
}

// Takes ownership of pStorage and destroys the previous storage, so pointers into the old block
// become invalid. The argument must point to a LayerElementArrayImp, as the cast cannot check it.
void EkzLayerElementArray::SetImplementation(void* pStorage)
{
    LayerElementArrayImp* lStorage = static_cast<LayerElementArrayImp*>(pStorage);
    if (lStorage == mImplementation)
        return;
    EkzDelete(mImplementation);
    mImplementation = lStorage;
}

// ---------------------------------------------------------------------------------------------
// Lock primitives

int EkzLayerElementArray::ReadLock() const
{
    // Returns the new number of read locks, or 0 when refused. Zero is free to mean failure
    // because a granted lock gives at least 1.
    if (mWriteLock)
        return 0;
    if (HasWriteView())
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return 0;
    }
    // This hook lets the storage bring its items up to date before they are read, so it has to run
    // before the lock counts as granted.
    if (mImplementation)
        mImplementation->LockPostProcess();
    return ++mReadLockCount;
}

// Returns the read locks left, so 0 means the last one went; -1 means there was nothing to release
// or the release was refused.
int EkzLayerElementArray::ReadUnlock() const
{
    if (mWriteLock)
        return -1;
    if (HasWriteView())
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return -1;
    }
    if (mReadLockCount > 0)
        return --mReadLockCount;
    return -1;
}

// The write lock is a flag, not a count: taking it while it is held succeeds again, and a single
// unlock ends it.
bool EkzLayerElementArray::ReadWriteLock() const
{
    if (mReadLockCount > 0)
        return false;
    if (HasReadView())
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return false;
    }
    if (mImplementation)
        mImplementation->LockPostProcess();
    mWriteLock = true;
    return true;
}

void EkzLayerElementArray::ReadWriteUnlock() const
{
    // While a view is out the lock belongs to that view and has to end through Release. This is
    // why Release and UndoLock clear the flag themselves instead of calling this method.
    if (mViewMode != 0)
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return;
    }
    if (!mWriteLock)
        return;
    // Runs while the flag is still set, so the hook sees the items before another holder can get
    // in.
    if (mImplementation)
        mImplementation->UnlockPostProcess();
    mWriteLock = false;
}

void EkzLayerElementArray::WriteUnlock() const
{
    ReadWriteUnlock();
}

// Takes the write lock for a caller that will replace the contents: the count is kept but the old
// items are zeroed. Use ReadWriteLock when the old values are still needed.
bool EkzLayerElementArray::WriteLock() const
{
    if (mReadLockCount > 0)
        return false;
    if (HasReadView())
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return false;
    }
    if (!ReadWriteLock())
        return false;
    if (!mImplementation || !mImplementation->mData.HasBlock())
        return true;
    LayerArrayBase& lData = mImplementation->mData;
    const int lCount = lData.GetCount();
    if (lCount > 0 && lData.GetCapacity() == GroupsFor(lCount))
    {
        // A block of exactly the groups needed: zeroing it in place gives the same result as
        // a fresh zero-filled block, without giving the pages back.
        std::memset(lData.GetItems(), 0, static_cast<size_t>(lData.GetCapacity()) * 4 * lData.GetItemSize());
        return true;
    }
    // The capacity does not match the count here, so the block is replaced by one of the right
    // size. Five items in a block of 4 groups end up as five zero items in 2 groups; a count of 0
    // leaves no block.
    lData.Clear();
    if (lCount > 0)
    {
        try
        {
            lData.AddMultiple(lCount, eZeroFill);
        }
        catch (...)
        {
            // Gives the lock back on failure, as the caller gets an exception and no lock to
            // release.
            ReadWriteUnlock();
            throw;
        }
    }
    return true;
}

bool EkzLayerElementArray::IsInUse() const
{
    return mDirectAccess || mWriteLock || mReadLockCount > 0 || mViewMode != 0;
}

// eEkzUndefined means the caller does not state a type and passes. No conversion takes place here;
// a different type is refused.
bool EkzLayerElementArray::TypeCheck(EEkzType pType) const
{
    if (pType != eEkzUndefined && pType != mValueType)
    {
        mStatus = LockAccessStatus::eUnsupportedDTConversion;
        return false;
    }
    return true;
}

bool EkzLayerElementArray::EnterReadScope() const
{
    // The status is set to the failure first, so the early return for a held write lock already
    // reports the right reason. ReadLock's result can be ignored because its two refusals are
    // tested here.
    mStatus = LockAccessStatus::eNoReadLock;
    if (mWriteLock)
        return false;
    if (HasWriteView())
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return false;
    }
    ReadLock();
    mStatus = LockAccessStatus::eSuccess;
    return true;
}

void EkzLayerElementArray::LeaveReadScope() const
{
    ReadUnlock();
}

// Mirrors EnterReadScope for writing. A true result must be paired with LeaveWriteScope on every
// path out, exceptions included, which WriteInScope does for its callers.
bool EkzLayerElementArray::EnterWriteScope() const
{
    mStatus = LockAccessStatus::eNoWriteLock;
    if (mReadLockCount > 0)
        return false;
    if (HasReadView())
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return false;
    }
    ReadWriteLock();
    mStatus = LockAccessStatus::eSuccess;
    return true;
}

void EkzLayerElementArray::LeaveWriteScope() const
{
    // While a write view is out the unlock is refused, so the view keeps its lock beyond the
    // scope.
    ReadWriteUnlock();
}

// ---------------------------------------------------------------------------------------------
// Reading

int EkzLayerElementArray::GetCount() const
{
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return 0;
    }
    // Returns -1 rather than 0 when the array is being written, so a caller can tell a refused
    // read from an empty array. Going through the scope also runs the lock hook before the count
    // is read.
    if (!EnterReadScope())
        return -1;
    const int lCount = mImplementation->mData.GetCount();
    LeaveReadScope();
    return lCount;
}

// Copies one item into the storage *pItem points to, which must have room for a full item. The
// requested type is ignored, so the bytes arrive in the array's own type.
bool EkzLayerElementArray::GetAt(int pIndex, void** pItem, EEkzType) const
{
    mStatus = LockAccessStatus::eBadValue;
    if (!mImplementation || !pItem || !*pItem)
        return false;
    const LayerArrayBase& lData = mImplementation->mData;
    if (!lData.GetItem(pIndex))
    {
        // An index out of range zeroes the output, so a caller that skips the result does not read
        // leftovers. A refused lock further down leaves the output alone.
        std::memset(*pItem, 0, lData.GetItemSize());
        return false;
    }
    if (!EnterReadScope())
        return false;
    // The lock hook may have changed the items.
    const void* lItem = lData.GetItem(pIndex);
    if (lItem)
        std::memcpy(*pItem, lItem, lData.GetItemSize());
    else
    {
        std::memset(*pItem, 0, lData.GetItemSize());
        mStatus = LockAccessStatus::eBadValue;
    }
    LeaveReadScope();
    return mStatus == LockAccessStatus::eSuccess;
}

bool EkzLayerElementArray::GetFirst(void** pItem, EEkzType pType) const
{
    return GetAt(0, pItem, pType);
}

bool EkzLayerElementArray::GetLast(void** pItem, EEkzType pType) const
{
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return false;
    }
    // For an empty array the index becomes -1, which GetAt treats as out of range.
    return GetAt(mImplementation->mData.GetCount() - 1, pItem, pType);
}

// The lock is released again before the pointer is returned, so the pointer is good just until an
// operation moves or frees the block.
void* EkzLayerElementArray::GetReference(int pIndex, EEkzType pType)
{
    if (!mImplementation || !TypeCheck(pType))
        return nullptr;
    if (mReadLockCount > 0)
        return nullptr;
    if (HasReadView())
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return nullptr;
    }
    ReadWriteLock();
    void* lItem = mImplementation->mData.GetItem(pIndex);
    if (lItem)
        mStatus = LockAccessStatus::eSuccess;
    ReadWriteUnlock();
    return lItem;
}

// Unlike GetReference this takes no lock: the caller must already hold the write lock, as SetAt
// does through its scope.
void EkzLayerElementArray::GetReferenceTo(int pIndex, void** pOut, EEkzType pType)
{
    mStatus = LockAccessStatus::eBadValue;
    if (!mImplementation || !pOut || !TypeCheck(pType))
        return;
    mStatus = LockAccessStatus::eNoWriteLock;
    *pOut = nullptr;
    if (!mWriteLock)
        return;
    *pOut = mImplementation->mData.GetItem(pIndex);
    if (*pOut)
        mStatus = LockAccessStatus::eSuccess;
}

void* EkzLayerElementArray::GetDataPtr()
{
    // Hands out the block without a lock; the flag makes IsInUse report the array as used from
    // here on.
    mDirectAccess = true;
    return mImplementation ? mImplementation->mData.GetItems() : nullptr;
}

size_t EkzLayerElementArray::GetStride() const
{
    // The distance between items in the view handed out: a conversion in GetLocked sets it to the
    // converted size, and Release sets it back.
    return mStride;
}

int EkzLayerElementArray::Find(const void* pItem, EEkzType pType) const
{
    return FindAfter(-1, pItem, pType);
}

// Starts at the item after pStart, so -1 searches from the beginning and 2 looks at item 3 first.
// Items are compared as bytes in the array's own type, whatever type is passed.
int EkzLayerElementArray::FindAfter(int pStart, const void* pItem, EEkzType) const
{
    mStatus = LockAccessStatus::eBadValue;
    if (!mImplementation || !pItem || pStart < -1 || pStart >= mImplementation->mData.GetCount())
        return -1;
    if (!EnterReadScope())
        return -1;
    mStatus = LockAccessStatus::eNoReadLock;
    const LayerArrayBase& lData = mImplementation->mData;
    int lFound = -1;
    if (lData.HasBlock())
        lFound = FindForwardAny(static_cast<const char*>(lData.GetItems()), lData.GetItemSize(), pStart + 1,
                                lData.GetCount(), pItem);
    if (lFound >= 0)
        mStatus = LockAccessStatus::eSuccess;
    LeaveReadScope();
    return lFound;
}

// Searches backwards from the item before pStart: a start of 3 tests items 2, 1 and 0.
int EkzLayerElementArray::FindBefore(int pStart, const void* pItem, EEkzType) const
{
    mStatus = LockAccessStatus::eBadValue;
    if (pStart < 0 || !mImplementation || !pItem || !mImplementation->mData.HasBlock() ||
        pStart >= mImplementation->mData.GetCount())
        return -1;
    if (!EnterReadScope())
        return -1;
    mStatus = LockAccessStatus::eNoReadLock;
    const LayerArrayBase& lData = mImplementation->mData;
    const size_t lSize = lData.GetItemSize();
    const char* lItems = static_cast<const char*>(lData.GetItems());
    int lFound = -1;
    // The lock hook runs between the range check above and this line, so the start is limited
    // again to the present count.
    const int lFrom = pStart <= lData.GetCount() ? pStart : lData.GetCount();
    for (int i = lFrom - 1; lItems && i >= 0; --i)
        if (std::memcmp(lItems + static_cast<size_t>(i) * lSize, pItem, lSize) == 0)
        {
            lFound = i;
            break;
        }
    if (lFound >= 0)
        mStatus = LockAccessStatus::eSuccess;
    LeaveReadScope();
    return lFound;
}

// Compares stored bytes without locking. An array with a block of zero items differs from one with
// no block at all.
bool EkzLayerElementArray::IsEqual(const EkzLayerElementArray& pArray) const
{
    const LayerArrayBase* lMine = mImplementation ? &mImplementation->mData : nullptr;
    const LayerArrayBase* lTheirs = pArray.mImplementation ? &pArray.mImplementation->mData : nullptr;
    const bool lMineHas = lMine && lMine->HasBlock();
    const bool lTheirsHas = lTheirs && lTheirs->HasBlock();
    const int lCount = lMineHas ? lMine->GetCount() : 0;
    if (lCount != (lTheirsHas ? lTheirs->GetCount() : 0))
        return false;
    if (lMineHas != lTheirsHas)
        return false;
    if (!lMineHas)
        return true;
    // Items of different sizes cannot be the same bytes (and comparing at our size would read
    // past the smaller ones).
    if (lMine->GetItemSize() != lTheirs->GetItemSize())
        return false;
    return std::memcmp(lMine->GetItems(), lTheirs->GetItems(),
                       static_cast<size_t>(lCount) * lMine->GetItemSize()) == 0;
}

// ---------------------------------------------------------------------------------------------
// Writing

template <class F> bool EkzLayerElementArray::WriteInScope(F&& pWork)
{
    if (!EnterWriteScope())
        return false;
    bool lDone;
    try
    {
        lDone = pWork(mImplementation->mData);
    }
    catch (...)
    {
        LeaveWriteScope();
        throw;
    }
    if (!lDone)
        mStatus = LockAccessStatus::eBadValue;
    LeaveWriteScope();
    return lDone;
}

int EkzLayerElementArray::InsertAt(int pIndex, const void* pItem, EEkzType pType)
{
    mStatus = LockAccessStatus::eBadValue;
    if (!pItem || pIndex < 0 || !mImplementation || pIndex > mImplementation->mData.GetCount())
        return -1;
    if (!TypeCheck(pType))
        return -1;
    const bool lDone = WriteInScope([&](auto& pData) { return pData.InsertAt(pIndex, pItem); });
    // Gives the index of the new item, or -1 when nothing was inserted.
    return lDone ? pIndex : -1;
}

int EkzLayerElementArray::Add(const void* pItem, EEkzType pType)
{
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return -1;
    }
    return InsertAt(mImplementation->mData.GetCount(), pItem, pType);
}

void EkzLayerElementArray::SetAt(int pIndex, const void* pItem, EEkzType pType)
{
    mStatus = LockAccessStatus::eBadValue;
    if (!pItem || pIndex < 0 || !mImplementation || !mImplementation->mData.HasBlock() ||
        pIndex >= mImplementation->mData.GetCount())
        return;
    if (!TypeCheck(pType))
        return;
    if (!EnterWriteScope())
        return;
    void* lTarget = nullptr;
    // Passes mValueType so that the type check inside succeeds; the caller's own type was checked
    // above.
    GetReferenceTo(pIndex, &lTarget, mValueType);
    if (lTarget)
        std::memmove(lTarget, pItem, mImplementation->mData.GetItemSize());
    LeaveWriteScope();
}

void EkzLayerElementArray::SetLast(const void* pItem, EEkzType pType)
{
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return;
    }
    // An array without a block, or with zero items, yields -1, which SetAt refuses with eBadValue.
    SetAt(mImplementation->mData.HasBlock() ? mImplementation->mData.GetCount() - 1 : -1, pItem, pType);
}

// The removed item is written to *pItem, which must have room for it; without such storage nothing
// is removed.
void EkzLayerElementArray::RemoveAt(int pIndex, void** pItem, EEkzType pType)
{
    mStatus = LockAccessStatus::eBadValue;
    if (!pItem || !*pItem || pIndex < 0 || !mImplementation || !mImplementation->mData.HasBlock() ||
        pIndex >= mImplementation->mData.GetCount())
        return;
    if (!TypeCheck(pType))
        return;
    if (!EnterWriteScope())
        return;
    if (!mImplementation->mData.RemoveAt(pIndex, *pItem))
        mStatus = LockAccessStatus::eBadValue;
    LeaveWriteScope();
}

void EkzLayerElementArray::RemoveLast(void** pItem, EEkzType pType)
{
    if (!mImplementation || !pItem)
    {
        mStatus = LockAccessStatus::eBadValue;
        return;
    }
    RemoveAt(mImplementation->mData.GetCount() - 1, pItem, pType);
}

// Removes the first item whose bytes equal *pItem. Later duplicates stay.
bool EkzLayerElementArray::RemoveIt(void** pItem, EEkzType pType)
{
    mStatus = LockAccessStatus::eBadValue;
    if (!mImplementation || !pItem || !*pItem)
        return false;
    if (!TypeCheck(pType))
        return false;
    mStatus = LockAccessStatus::eNoWriteLock;
    if (mReadLockCount > 0)
        return false;
    // The search takes a read lock of its own, so it has to finish before the write lock is taken;
    // the two cannot be held together.
    const int lIndex = FindAfter(-1, *pItem, pType);
    if (lIndex < 0)
        return false;
    if (HasReadView())
    {
        mStatus = LockAccessStatus::eDirectLockExist;
        return false;
    }
    ReadWriteLock();
    mStatus = mImplementation->mData.RemoveAt(lIndex, *pItem) ? LockAccessStatus::eSuccess
                                                              : LockAccessStatus::eBadValue;
    ReadWriteUnlock();
    return mStatus == LockAccessStatus::eSuccess;
}

void EkzLayerElementArray::Clear()
{
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return;
    }
    if (!EnterWriteScope())
        return;
    mImplementation->mData.Clear();
    LeaveWriteScope();
}

bool EkzLayerElementArray::Resize(int pCount, EEkzMemoryClearMode pMode)
{
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return false;
    }
    return WriteInScope([&](auto& pData) { return pData.Resize(pCount < 0 ? 0 : pCount, pMode); });
}

bool EkzLayerElementArray::AddMultiple(int pCount, EEkzMemoryClearMode pMode)
{
    if (pCount <= 0)
        return false;
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return false;
    }
    return WriteInScope([&](auto& pData) { return pData.AddMultiple(pCount, pMode); });
}

bool EkzLayerElementArray::SetCount(int pCount, EEkzMemoryClearMode pMode)
{
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return false;
    }
    return WriteInScope([&](auto& pData) { return pData.SetCount(pCount, pMode); });
}

// Replaces the items with a byte copy of pArray's. Equal item sizes are required, not equal types.
void EkzLayerElementArray::AssignItems(const EkzLayerElementArray& pArray)
{
    if (&pArray == this)
        return;
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return;
    }
    if (pArray.mImplementation && pArray.mImplementation->mData.GetItemSize() != GetItemSize())
    {
        mStatus = LockAccessStatus::eUnsupportedDTConversion;
        return;
    }
    if (!EnterWriteScope())
        return;
    // Locking changes the source's lock state but not its items, and GetLocked is a non-const
    // method. Asking for the source's own type gives its block directly, with no converted copy.
    EkzLayerElementArray& lSource = const_cast<EkzLayerElementArray&>(pArray);
    void* lItems = nullptr;
    int lCount = 0;
    if (lSource.mImplementation)
    {
        lItems = lSource.GetLocked(eReadLock, lSource.mValueType);
        if (lItems)
            lCount = lSource.mImplementation->mData.GetCount();
        else if (lSource.mImplementation->mData.HasBlock())
        {
            // The source is being written through: keep our items rather than lose them.
            LeaveWriteScope();
            // Set after leaving the scope, because the unlock may write a status of its own.
            mStatus = LockAccessStatus::eNoReadLock;
            return;
        }
    }
    bool lDone;
    try
    {
        lDone = mImplementation->mData.SetCount(lCount, eNoFill);
    }
    catch (...)
    {
        // The source's view has to be given back too, or the source would stay read-locked after
        // the exception.
        lSource.Release(&lItems, lSource.mValueType);
        LeaveWriteScope();
        throw;
    }
    if (lDone && lCount > 0)
        std::memcpy(mImplementation->mData.GetItems(), lItems, static_cast<size_t>(lCount) * GetItemSize());
    if (lItems)
        lSource.Release(&lItems, lSource.mValueType);
    LeaveWriteScope();
    mStatus = lDone ? LockAccessStatus::eSuccess : LockAccessStatus::eBadValue;
}

// ---------------------------------------------------------------------------------------------
// Locked views

int EkzLayerElementArray::FindRegisteredBuffer(const void* pBuffer) const
{
    if (!mConvertedBuffers || !pBuffer)
        return -1;
    for (int i = 0; i < mConvertedBuffers->GetCount(); ++i)
        if (mConvertedBuffers->GetAt(i) == pBuffer)
            return i;
    return -1;
}

// Takes the lock pMode asks for and returns the items as pType. A non-null result must go back
// through Release; on null the lock taken by this call has been undone.
void* EkzLayerElementArray::GetLocked(ELockMode pMode, EEkzType pType)
{
    if (!mImplementation)
    {
        mStatus = LockAccessStatus::eBadValue;
        return nullptr;
    }
    // Kept so that a failed call restores the state it found instead of dropping a lock or view
    // taken earlier.
    const bool lWasWriteLocked = mWriteLock;
    const int lOldView = mViewMode;
    switch (pMode)
    {
    case eReadWriteLock:
        if (mReadLockCount > 0)
            return nullptr;
        if (HasReadView())
        {
            mStatus = LockAccessStatus::eDirectLockExist;
            return nullptr;
        }
        ReadWriteLock();
        break;
    case eReadLock:
        if (mWriteLock)
        {
            mStatus = LockAccessStatus::eLockMismatch;
            return nullptr;
        }
        if (HasWriteView())
        {
            mStatus = LockAccessStatus::eDirectLockExist;
            return nullptr;
        }
        ReadLock();
        break;
    case eWriteLock:
        if (mReadLockCount > 0)
        {
            mStatus = LockAccessStatus::eLockMismatch;
            return nullptr;
        }
        if (!WriteLock())
            return nullptr;
        break;
    default:
        // A mode of 0 takes no lock and adds no view bit, but still hands out the items.
        if (pMode != 0)
        {
            mStatus = LockAccessStatus::eBadValue;
            return nullptr;
        }
        break;
    }
    // Bits are added, so that a second view does not hide the first.
    mViewMode |= pMode;

    void* lResult = nullptr;
    // With matching types the caller gets the block itself and its writes take effect at once.
    // Otherwise it gets a separate buffer, whose changes reach the array when it is released.
    if (pType == mValueType || (mValueType == eEkzReference && pType == eEkzUndefined))
        lResult = mImplementation->mData.GetItems();
    else
    {
        try
        {
            ConvertDataType(pType, &lResult, &mStride);
        }
        catch (...)
        {
            UndoLock(pMode, lOldView, lWasWriteLocked);
            throw;
        }
    }
    if (lResult)
        return lResult;
    UndoLock(pMode, lOldView, lWasWriteLocked);
    return nullptr;
}

// Nothing to hand out: the lock goes with the view, leaving the locks other holders took.
void EkzLayerElementArray::UndoLock(int pMode, int pOldView, bool pWasWriteLocked) const
{
    mViewMode = pOldView;
    // Lowers the count by the one lock this call added, so that two earlier readers are still
    // counted as two.
    if (pMode == eReadLock && !mWriteLock && mReadLockCount > 0)
        --mReadLockCount;
    // The flag is cleared just when this call set it. ReadWriteUnlock cannot be used, because it
    // refuses while an earlier view is still recorded.
    if ((pMode & eWriteLock) && !pWasWriteLocked && mWriteLock)
    {
        if (mImplementation)
            mImplementation->UnlockPostProcess();
        mWriteLock = false;
    }
}

// Builds a converted copy of the items and registers it, so that Release can recognise it and the
// destructor can free it. Returns false with a null output when there is no block or either type
// is not plain.
bool EkzLayerElementArray::ConvertDataType(EEkzType pType, void** pOut, size_t* pStride)
{
    if (!pOut)
        return false;
    *pOut = nullptr;
    const size_t lStride = EkzTypeSizeOf(pType);
    if (!mImplementation || !mImplementation->mData.HasBlock() || lStride == 0 || !IsPlainType(pType) ||
        !IsPlainType(mValueType))
        return false;
    const LayerArrayBase& lData = mImplementation->mData;
    const size_t lSize = lData.GetItemSize();
    const int lCount = lData.GetCount();
    const size_t lBytes = EkzAllocSize(static_cast<size_t>(lCount), lStride);
    // Keeps the addition of the header from wrapping. Five items with a stride of 32 take 16 + 160
    // = 176 bytes.
    if (lBytes > SIZE_MAX - kConvertedHeaderSize)
        return false;
    char* lBlock = static_cast<char*>(EkzMalloc(kConvertedHeaderSize + lBytes));
    const ConvertedHeader lHeader = {lCount, static_cast<EkzInt32>(pType), static_cast<EkzInt32>(lStride)};
    std::memcpy(lBlock, &lHeader, sizeof(lHeader));
    char* lBuffer = lBlock + kConvertedHeaderSize;
    // A three-component source leaves the fourth one as it finds it.
    if (pType == eEkzDouble4 && mValueType == eEkzDouble3)
        std::memset(lBuffer, 0, lBytes);
    const char* lItems = static_cast<const char*>(lData.GetItems());
    for (int i = 0; i < lCount; ++i)
    {
        // One item that cannot be converted fails the whole request; a partly filled buffer is not
        // handed out.
        if (!EkzTypeCopy(lBuffer + static_cast<size_t>(i) * lStride, pType,
                         lItems + static_cast<size_t>(i) * lSize, mValueType))
        {
            EkzFree(lBlock);
            return false;
        }
    }
    try
    {
        if (!mConvertedBuffers)
            mConvertedBuffers = EkzNew<EkzArray<void*>>();
        mConvertedBuffers->Add(lBuffer);
    }
    catch (...)
    {
        // The buffer is not registered yet, so nothing else would free it.
        EkzFree(lBlock);
        throw;
    }
    *pOut = lBuffer;
    if (pStride)
        *pStride = lStride;
    return true;
}

void EkzLayerElementArray::CopyBack(void* pBuffer, EEkzType)
{
    // The buffer's own header says what it holds; a caller's type cannot make us misread it.
    const ConvertedHeader lHeader = ReadHeader(pBuffer);
    const EEkzType lType = static_cast<EEkzType>(lHeader.mType);
    const size_t lStride = static_cast<size_t>(lHeader.mStride);
    // Has to be read before WriteLock, as GetCount gives -1 once the write lock is held. Release
    // clears the view bits before calling this, or both calls would be refused.
    const int lCount = GetCount();
    if (lCount < 0 || !WriteLock())
    {
        mStatus = LockAccessStatus::eCorruptedCopyback;
        return;
    }
    LayerArrayBase& lData = mImplementation->mData;
    try
    {
        // WriteLock frees the block of an empty array, so this makes sure a block with the right
        // count exists before the items are written.
        lData.Resize(lCount, eZeroFill);
    }
    catch (...)
    {
        ReadWriteUnlock();
        throw;
    }
    // The count may have changed while the view was out; items the buffer lacks stay zero.
    const int lCopy =
        static_cast<EkzInt64>(lCount) < lHeader.mCount ? lCount : static_cast<int>(lHeader.mCount);
    const char* lSource = static_cast<const char*>(pBuffer);
    // If the array grew from 4 to 6 items, the first 4 are copied and the last 2 stay zero; if it
    // shrank to 3, the surplus item in the buffer is dropped.
    for (int i = 0; i < lCopy; ++i)
    {
        void* lItem = lData.GetItem(i);
        if (!lItem || !EkzTypeCopy(lItem, mValueType, lSource + static_cast<size_t>(i) * lStride, lType))
        {
            mStatus = LockAccessStatus::eCorruptedCopyback;
            break;
        }
    }
    // Runs the unlock hook with the copied items in place, so storage that forwards its items
    // passes on the new values.
    ReadWriteUnlock();
}

// Ends a view from GetLocked: the lock goes first, then a converted buffer is copied back if the
// view was for writing, and freed. A null pointer releases just the lock.
void EkzLayerElementArray::Release(void** pPtr, EEkzType pType)
{
    const int lOld = mViewMode;
    if (lOld & eWriteLock)
    {
        // Cleared before the copy-back, which needs to take the write lock afresh.
        mViewMode = 0;
        if (mWriteLock)
        {
            if (mImplementation)
                mImplementation->UnlockPostProcess();
            mWriteLock = false;
        }
    }
    if (lOld & eReadLock)
    {
        if (!mWriteLock && mReadLockCount > 0)
            --mReadLockCount;
        // The bit stays while other readers remain. With two read views the first release lowers
        // the count to 1 and keeps the bit, and the second clears it.
        if (mReadLockCount == 0)
            mViewMode &= ~eReadLock;
    }
    if (!pPtr || !*pPtr)
        return;
    const int lIndex = FindRegisteredBuffer(*pPtr);
    if (lIndex >= 0)
    {
        void* lBuffer = *pPtr;
        // Unregistered first, so that the buffer has one owner from here on and the destructor
        // cannot free it a second time.
        mConvertedBuffers->RemoveAt(lIndex);
        if (lOld & eWriteLock)
        {
            try
            {
                CopyBack(lBuffer, pType);
            }
            catch (...)
            {
                // The buffer is off the list by now, so a failed copy-back has to free it here.
                FreeConverted(lBuffer);
                throw;
            }
        }
        FreeConverted(lBuffer);
    }
    else if (!mImplementation || *pPtr != mImplementation->mData.GetItems())
    {
        // The pointer is neither a registered buffer nor the block, so it is left as it is. The
        // lock has already been given up above.
        mStatus = LockAccessStatus::eNotOwner;
        return;
    }
    *pPtr = nullptr;
    // A converted view may have changed the stride, so it returns to the size of the array's own
    // type.
    mStride = EkzTypeSizeOf(mValueType);
}
