#ifndef EKZSDK_CORE_ARCH_EKZNEW_H
#define EKZSDK_CORE_ARCH_EKZNEW_H

#include "ekzsdk/core/arch/ekzalloc.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Objects placed in blocks from the allocation hooks instead of the global operators.

template <typename T, typename... Args> T* EkzNew(Args&&... pArgs)
{
    void* lBlock = EkzMalloc(sizeof(T));
    try
    {
        return new (lBlock) T(std::forward<Args>(pArgs)...);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
}

namespace EkzNewDetail
{
// The start of the block that holds the most derived object.
template <typename T> void* BlockOf(T* pObject)
{
    if constexpr (std::is_polymorphic<T>::value)
        return const_cast<void*>(dynamic_cast<const volatile void*>(pObject));
    else
        return const_cast<void*>(static_cast<const volatile void*>(pObject));
}

const size_t kArrayHeaderSize = 16;

inline void* TryMalloc(size_t pSize) noexcept
{
    try
    {
        return EkzMalloc(pSize ? pSize : 1);
    }
    catch (...)
    {
        return nullptr;
    }
}

inline void Free(void* pBlock) noexcept
{
    if (pBlock)
        EkzFree(pBlock);
}
} // namespace EkzNewDetail

// The class operators of a family whose objects one side makes with new and the other frees
// through EkzDelete or Destroy, or the other way round (a subclass made by a host or a script
// and destroyed by the SDK): every block of the family comes from the hooks whichever way it
// was made, so it is always freed as it was allocated. Goes in a public section. Arrays of
// such objects keep the global operators, which pair with each other.
// clang-format off
#define EKZ_HOOK_ALLOCATED_CLASS                                                                       \
    static void* operator new(size_t pSize) { return EkzMalloc(pSize ? pSize : 1); }                   \
    static void* operator new(size_t pSize, const std::nothrow_t&) noexcept                            \
    { return EkzNewDetail::TryMalloc(pSize); }                                                         \
    static void* operator new(size_t, void* pPlace) noexcept { return pPlace; }                        \
    static void operator delete(void* pBlock) noexcept { EkzNewDetail::Free(pBlock); }                 \
    static void operator delete(void* pBlock, const std::nothrow_t&) noexcept                          \
    { EkzNewDetail::Free(pBlock); }                                                                    \
    static void operator delete(void*, void*) noexcept {}
// clang-format on

template <typename T> void EkzDelete(T* pObject)
{
    if (!pObject)
        return;
    void* lBlock = EkzNewDetail::BlockOf(pObject);
    pObject->~T();
    EkzFree(lBlock);
}

// The block starts with a 16-byte header whose first 8 bytes hold the item count.
template <typename T> T* EkzNewArray(size_t pCount)
{
    const size_t lItems = EkzAllocSize(pCount, sizeof(T));
    if (lItems > SIZE_MAX - EkzNewDetail::kArrayHeaderSize)
        throw std::bad_alloc();
    char* lBlock = static_cast<char*>(EkzMalloc(EkzNewDetail::kArrayHeaderSize + lItems));
    const uint64_t lCount = pCount;
    std::memcpy(lBlock, &lCount, sizeof(lCount));
    std::memset(lBlock + sizeof(lCount), 0, EkzNewDetail::kArrayHeaderSize - sizeof(lCount));
    T* lFirst = reinterpret_cast<T*>(lBlock + EkzNewDetail::kArrayHeaderSize);
    size_t i = 0;
    try
    {
        for (; i < pCount; ++i)
            new (lFirst + i) T;
    }
    catch (...)
    {
        while (i > 0)
            lFirst[--i].~T();
        EkzFree(lBlock);
        throw;
    }
    return lFirst;
}

template <typename T> void EkzDeleteArray(T* pFirst)
{
    if (!pFirst)
        return;
    char* lBlock = reinterpret_cast<char*>(pFirst) - EkzNewDetail::kArrayHeaderSize;
    uint64_t lStored;
    std::memcpy(&lStored, lBlock, sizeof(lStored));
    const int32_t lCount = static_cast<int32_t>(static_cast<uint32_t>(lStored));
    for (int32_t i = 0; i < lCount; ++i)
        pFirst[i].~T();
    EkzFree(lBlock);
}

// Scoped owner that releases its pointer as EkzDelete does.
template <typename T> class EkzAutoDeletePtr
{
public:
    explicit EkzAutoDeletePtr(T* pPtr = nullptr) : mPtr(pPtr) {}
    ~EkzAutoDeletePtr()
    {
        EkzDelete(mPtr);
        mPtr = nullptr;
    }
    EkzAutoDeletePtr(const EkzAutoDeletePtr&) = delete;
    EkzAutoDeletePtr& operator=(const EkzAutoDeletePtr&) = delete;

    T* Get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    void Reset(T* pPtr = nullptr)
    {
        if (pPtr != mPtr)
            EkzDelete(mPtr);
        mPtr = pPtr;
    }
    T* Release()
    {
        T* lPtr = mPtr;
        mPtr = nullptr;
        return lPtr;
    }

private:
    T* mPtr;
};

// Scoped owner of an object-model object: Destroy(false) at the end of the scope.
template <typename T> class EkzAutoDestroyPtr
{
public:
    explicit EkzAutoDestroyPtr(T* pPtr = nullptr) : mPtr(pPtr) {}
    ~EkzAutoDestroyPtr()
    {
        if (mPtr)
            mPtr->Destroy(false);
        mPtr = nullptr;
    }
    EkzAutoDestroyPtr(const EkzAutoDestroyPtr&) = delete;
    EkzAutoDestroyPtr& operator=(const EkzAutoDestroyPtr&) = delete;

    T* Get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    T* Release()
    {
        T* lPtr = mPtr;
        mPtr = nullptr;
        return lPtr;
    }

private:
    T* mPtr;
};

#endif
