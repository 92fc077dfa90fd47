#ifndef EKZSDK_SCENE_GEOMETRY_EKZLAYERELEMENTARRAY_H
#define EKZSDK_SCENE_GEOMETRY_EKZLAYERELEMENTARRAY_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekztypeids.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <cstddef>
#include <cstring>

class LockAccessStatus
{
public:
    enum ELockAccessStatus
    {
        eSuccess = 0,
        eUnsupportedDTConversion = 1,
        eCorruptedCopyback = 2,
        eBadValue = 3,
        eLockMismatch = 4,
        eNoWriteLock = 5,
        eNoReadLock = 6,
        eNotOwner = 7,
        eDirectLockExist = 8
    };
};

// The item block of an element array: int32 count, int32 capacity in groups of 4 items, then
// the items packed at the item size. Sizes are computed in 64 bits, and a growth that cannot be
// represented is refused with the block left as it was.
class LayerArrayBase
{
public:
    explicit LayerArrayBase(size_t pItemSize);
    ~LayerArrayBase();

    LayerArrayBase(const LayerArrayBase&) = delete;
    LayerArrayBase& operator=(const LayerArrayBase&) = delete;

    bool HasBlock() const { return mBlock != nullptr; }
    // 0 without a block.
    int GetCount() const;
    // In groups of 4 items; 0 without a block.
    int GetCapacity() const;
    size_t GetItemSize() const { return static_cast<size_t>(mItemSize); }
    size_t GetAllocatedBytes() const { return mAllocatedBytes; }

    // The first item, or null without a block.
    void* GetItems() const { return mBlock ? mBlock + kHeaderSize : nullptr; }
    // The item at pIndex, or null when it is outside 0..count-1.
    void* GetItem(int pIndex) const;

    // Inserts one item at pIndex (0..count), doubling the capacity when full. False when the
    // index is out of range or the grown block could not be represented.
    bool InsertAt(int pIndex, const void* pItem);
    // Copies item pIndex into pItem (when not null) and moves the later items down.
    bool RemoveAt(int pIndex, void* pItem);
    // Appends n items; the capacity becomes exactly the groups needed when it is too small.
    bool AddMultiple(int pCount, EEkzMemoryClearMode pMode);
    // Sets the count to n, reallocating to exactly the groups needed (it may shrink).
    bool Resize(int pCount, EEkzMemoryClearMode pMode);
    // Grows with AddMultiple or lowers the count; the capacity is kept.
    bool SetCount(int pCount, EEkzMemoryClearMode pMode);
    // Frees the block.
    void Clear();
    // Exchanges blocks with an array of the same item size.
    void Swap(LayerArrayBase& pOther);

private:
    static const size_t kHeaderSize = 8;

    bool Reallocate(EkzInt64 pGroups);
    void SetCountField(int pCount);

    size_t mAllocatedBytes;
    char* mBlock;
    int mItemSize;
};

// The storage object of an element array. The hooks let a subclass keep the items in step with
// data held elsewhere; the plain storage does nothing in them.
class LayerElementArrayImp
{
public:
    explicit LayerElementArrayImp(size_t pItemSize) : mData(pItemSize) {}
    virtual ~LayerElementArrayImp() {}
    // Runs every time the write lock is actually released.
    virtual void UnlockPostProcess() {}
    // Runs every time a read lock or the write lock is taken.
    virtual void LockPostProcess() {}

    LayerArrayBase mData;
};

// Items of one value type kept as packed bytes, handed out by copy, by address, or as a locked
// view of the whole storage, converted to another value type when asked. Any number of read
// locks or one write lock; every operation leaves its status code in the array. The locks are
// an access discipline for one thread, not a synchronisation.
class EkzLayerElementArray
{
public:
    // One made with new is destroyed by the element that holds it.
    EKZ_HOOK_ALLOCATED_CLASS

    enum ELockMode
    {
        eReadLock = 1,
        eWriteLock = 2,
        eReadWriteLock = 3
    };

    explicit EkzLayerElementArray(EEkzType pValueType);
    // The copy owns its own storage (a plain one) holding a copy of the items; it starts
    // unlocked and without views.
    EkzLayerElementArray(const EkzLayerElementArray& pArray);
    EkzLayerElementArray& operator=(const EkzLayerElementArray&) = delete;
    virtual ~EkzLayerElementArray();

    // Lock primitives.
    int ReadLock() const;
    int ReadUnlock() const;
    bool ReadWriteLock() const;
    void ReadWriteUnlock() const;
    // Takes the write lock and discards the stored values: the count is kept, the items
    // become all-zero bytes.
    bool WriteLock() const;
    void WriteUnlock() const;
    bool IsInUse() const;
    int GetReadLockCount() const { return mReadLockCount; }
    bool IsWriteLocked() const { return mWriteLock; }
    LockAccessStatus::ELockAccessStatus GetStatus() const { return mStatus; }
    void ClearStatus() { mStatus = LockAccessStatus::eSuccess; }

    EEkzType GetValueType() const { return mValueType; }
    // The storage object; null after SetImplementation(nullptr).
    LayerElementArrayImp* GetImplementation() const { return mImplementation; }
    // Destroys the current storage object and adopts pStorage (a LayerElementArrayImp made
    // with EkzNew, or null).
    void SetImplementation(void* pStorage);

    // Reading. pItem points at the caller's pointer to a buffer of one item.
    int GetCount() const;
    bool GetAt(int pIndex, void** pItem, EEkzType pType) const;
    bool GetFirst(void** pItem, EEkzType pType) const;
    bool GetLast(void** pItem, EEkzType pType) const;
    void* GetReference(int pIndex, EEkzType pType);
    void GetReferenceTo(int pIndex, void** pOut, EEkzType pType);
    // Marks the array as in use for good.
    void* GetDataPtr();
    virtual size_t GetStride() const;
    int Find(const void* pItem, EEkzType pType) const;
    int FindAfter(int pStart, const void* pItem, EEkzType pType) const;
    int FindBefore(int pStart, const void* pItem, EEkzType pType) const;
    bool IsEqual(const EkzLayerElementArray& pArray) const;

    // Writing.
    int InsertAt(int pIndex, const void* pItem, EEkzType pType);
    int Add(const void* pItem, EEkzType pType);
    void SetAt(int pIndex, const void* pItem, EEkzType pType);
    void SetLast(const void* pItem, EEkzType pType);
    void RemoveAt(int pIndex, void** pItem, EEkzType pType);
    void RemoveLast(void** pItem, EEkzType pType);
    bool RemoveIt(void** pItem, EEkzType pType);
    void Clear();
    bool Resize(int pCount, EEkzMemoryClearMode pMode = eZeroFill);
    bool AddMultiple(int pCount, EEkzMemoryClearMode pMode = eZeroFill);
    bool SetCount(int pCount, EEkzMemoryClearMode pMode = eZeroFill);

    // Locked views: the storage itself for the value type, else a converted copy.
    virtual void* GetLocked(ELockMode pMode, EEkzType pType);
    void* GetLocked(ELockMode pMode = eReadWriteLock) { return GetLocked(pMode, mValueType); }
    virtual void Release(void** pPtr, EEkzType pType);
    void Release(void** pPtr) { Release(pPtr, mValueType); }
    // False, with *pOut null, when a pair of types has no conversion.
    virtual bool ConvertDataType(EEkzType pType, void** pOut, size_t* pStride);

protected:
    // The byte size of one stored item; 0 without a storage object.
    size_t GetItemSize() const { return mImplementation ? mImplementation->mData.GetItemSize() : 0; }
    // The calls of the typed face: a type check, and the scopes that bracket an operation.
    bool TypeCheck(EEkzType pType) const;
    bool EnterReadScope() const;
    void LeaveReadScope() const;
    bool EnterWriteScope() const;
    void LeaveWriteScope() const;
    void SetStatus(LockAccessStatus::ELockAccessStatus pStatus) const { mStatus = pStatus; }
    // The typed assignment: copies the count and the bytes of every item of pArray, whose item
    // size must be this array's; refused (eUnsupportedDTConversion) otherwise.
    void AssignItems(const EkzLayerElementArray& pArray);

private:
    // Runs pWork on the storage inside a write scope; false, with eBadValue, when it does not
    // succeed. The scope is left whatever happens.
    template <class F> bool WriteInScope(F&& pWork);
    bool HasReadView() const { return (mViewMode & eReadLock) != 0; }
    bool HasWriteView() const { return (mViewMode & eWriteLock) != 0; }
    int FindRegisteredBuffer(const void* pBuffer) const;
    void UndoLock(int pMode, int pOldView, bool pWasWriteLocked) const;
    void CopyBack(void* pBuffer, EEkzType pType);

    EEkzType mValueType;
    mutable LockAccessStatus::ELockAccessStatus mStatus;
    mutable int mReadLockCount;
    mutable bool mWriteLock;
    LayerElementArrayImp* mImplementation;
    mutable size_t mStride;
    mutable int mViewMode;
    bool mDirectAccess;
    EkzArray<void*>* mConvertedBuffers;
};

// The type tag each typed array passes with its calls.
template <typename T> struct EkzLayerElementArrayTypeOf;
template <> struct EkzLayerElementArrayTypeOf<int>
{
    static constexpr EEkzType kType = eEkzInt;
};
template <> struct EkzLayerElementArrayTypeOf<bool>
{
    static constexpr EEkzType kType = eEkzBool;
};
template <> struct EkzLayerElementArrayTypeOf<double>
{
    static constexpr EEkzType kType = eEkzDouble;
};
template <> struct EkzLayerElementArrayTypeOf<float>
{
    static constexpr EEkzType kType = eEkzFloat;
};
template <> struct EkzLayerElementArrayTypeOf<EkzVector2>
{
    static constexpr EEkzType kType = eEkzDouble2;
};
template <> struct EkzLayerElementArrayTypeOf<EkzDouble2>
{
    static constexpr EEkzType kType = eEkzDouble2;
};
template <> struct EkzLayerElementArrayTypeOf<EkzDouble3>
{
    static constexpr EEkzType kType = eEkzDouble3;
};
template <> struct EkzLayerElementArrayTypeOf<EkzVector4>
{
    static constexpr EEkzType kType = eEkzDouble4;
};
template <> struct EkzLayerElementArrayTypeOf<EkzDouble4>
{
    static constexpr EEkzType kType = eEkzDouble4;
};
template <> struct EkzLayerElementArrayTypeOf<EkzColor>
{
    static constexpr EEkzType kType = eEkzDouble4;
};
// void*, EkzSurfaceMaterial*, EkzTexture* and every other pointer.
template <typename T> struct EkzLayerElementArrayTypeOf<T*>
{
    static constexpr EEkzType kType = eEkzReference;
};

// The typed face. It keeps no data beyond the value ItemReference falls back on. Calls on an
// array whose item size is not sizeof(T) touch no item and give the default results.
template <typename T> class EkzLayerElementArrayTemplate : public EkzLayerElementArray
{
public:
    static constexpr EEkzType kTypeTag = EkzLayerElementArrayTypeOf<T>::kType;

    explicit EkzLayerElementArrayTemplate(EEkzType pValueType = kTypeTag)
        : EkzLayerElementArray(pValueType), mFallback()
    {
    }
    EkzLayerElementArrayTemplate(const EkzLayerElementArrayTemplate& pArray)
        : EkzLayerElementArray(pArray), mFallback()
    {
    }

    using EkzLayerElementArray::Add;
    using EkzLayerElementArray::Find;
    using EkzLayerElementArray::FindAfter;
    using EkzLayerElementArray::FindBefore;
    using EkzLayerElementArray::GetAt;
    using EkzLayerElementArray::GetFirst;
    using EkzLayerElementArray::GetLast;
    using EkzLayerElementArray::InsertAt;
    using EkzLayerElementArray::RemoveAt;
    using EkzLayerElementArray::RemoveIt;
    using EkzLayerElementArray::RemoveLast;
    using EkzLayerElementArray::SetAt;
    using EkzLayerElementArray::SetLast;

    // An item of another value type is refused and the status says why.
    int Add(const T& pItem) { return FitsT() ? EkzLayerElementArray::Add(&pItem, kTypeTag) : RefuseType(); }
    int InsertAt(int pIndex, const T& pItem)
    {
        return FitsT() ? EkzLayerElementArray::InsertAt(pIndex, &pItem, kTypeTag) : RefuseType();
    }
    void SetAt(int pIndex, const T& pItem)
    {
        if (FitsT())
            EkzLayerElementArray::SetAt(pIndex, &pItem, kTypeTag);
    }
    void SetLast(const T& pItem)
    {
        if (FitsT())
            EkzLayerElementArray::SetLast(&pItem, kTypeTag);
    }
    // The removed value, or a default-constructed T when nothing was removed.
    T RemoveAt(int pIndex)
    {
        T lValue = T();
        void* lPtr = &lValue;
        if (FitsT())
            EkzLayerElementArray::RemoveAt(pIndex, &lPtr, kTypeTag);
        return lValue;
    }
    T RemoveLast()
    {
        T lValue = T();
        void* lPtr = &lValue;
        if (FitsT())
            EkzLayerElementArray::RemoveLast(&lPtr, kTypeTag);
        return lValue;
    }
    bool RemoveIt(const T& pItem)
    {
        if (!FitsT())
            return false;
        T lValue = pItem;
        void* lPtr = &lValue;
        return EkzLayerElementArray::RemoveIt(&lPtr, kTypeTag);
    }

    // The value, or all-zero bytes when no item can be read.
    T GetAt(int pIndex) const
    {
        T lValue = ZeroValue();
        void* lPtr = &lValue;
        if (FitsT())
            EkzLayerElementArray::GetAt(pIndex, &lPtr, kTypeTag);
        return lValue;
    }
    T GetFirst() const { return GetAt(0); }
    T GetLast() const
    {
        T lValue = ZeroValue();
        void* lPtr = &lValue;
        if (FitsT())
            EkzLayerElementArray::GetLast(&lPtr, kTypeTag);
        return lValue;
    }
    T operator[](int pIndex) const { return GetAt(pIndex); }

    int Find(const T& pItem) const { return FitsT() ? EkzLayerElementArray::Find(&pItem, kTypeTag) : -1; }
    int FindAfter(int pStart, const T& pItem) const
    {
        return FitsT() ? EkzLayerElementArray::FindAfter(pStart, &pItem, kTypeTag) : -1;
    }
    int FindBefore(int pStart, const T& pItem) const
    {
        return FitsT() ? EkzLayerElementArray::FindBefore(pStart, &pItem, kTypeTag) : -1;
    }

    // The stored item, or the fallback member when none can be addressed.
    T& ItemReference(int pIndex)
    {
        void* lItem = FitsT() ? GetReference(pIndex, GetValueType()) : nullptr;
        return lItem ? *static_cast<T*>(lItem) : mFallback;
    }

    // Copies the items of pArray; the value types are not compared.
    EkzLayerElementArrayTemplate& operator=(const EkzLayerElementArrayTemplate& pArray)
    {
        if (this != &pArray)
        {
            if (FitsT())
                AssignItems(pArray);
            else
                SetStatus(LockAccessStatus::eUnsupportedDTConversion);
        }
        return *this;
    }

    // Empties pArray, then fills it with the items when the value type is the tag of T.
    void CopyTo(EkzArray<T>& pArray)
    {
        pArray.Clear();
        if (!GetImplementation())
        {
            SetStatus(LockAccessStatus::eBadValue);
            return;
        }
        if (GetValueType() != kTypeTag || !FitsT())
        {
            SetStatus(LockAccessStatus::eUnsupportedDTConversion);
            return;
        }
        if (!EnterReadScope())
            return;
        try
        {
            const int lCount = GetImplementation()->mData.GetCount();
            if (lCount > 0 && pArray.ResizeUninitialized(lCount))
                std::memcpy(static_cast<void*>(pArray.GetArray()), GetImplementation()->mData.GetItems(),
                            sizeof(T) * static_cast<size_t>(lCount));
        }
        catch (...)
        {
            LeaveReadScope();
            throw;
        }
        LeaveReadScope();
        SetStatus(LockAccessStatus::eSuccess);
    }

private:
    bool FitsT() const { return GetItemSize() == sizeof(T); }
    int RefuseType() const
    {
        SetStatus(LockAccessStatus::eUnsupportedDTConversion);
        return -1;
    }
    static T ZeroValue()
    {
        T lValue = T();
        std::memset(static_cast<void*>(&lValue), 0, sizeof(T));
        return lValue;
    }

    T mFallback;
};

#endif
