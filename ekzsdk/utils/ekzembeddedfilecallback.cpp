/*
 * Keeps one read and one write function, each with a user data pointer, in the callback slots of
 * EkzCallback and calls them on Trigger. Pointers are stored as 64-bit words and cast back before
 * use. mReadIndex and mWriteIndex tell which slot holds which function, with -1 meaning none
 * registered yet.
 */
#include "ekzsdk/utils/ekzembeddedfilecallback.h"

#include "ekzsdk/core/ekzmanager.h"

#include <cstdint>

EkzClassId EkzEmbeddedFileCallback::ClassId;

namespace
{
// Goes through uintptr_t because a pointer can only be cast to an integer wide enough to hold it;
// the second cast then widens to the slot's 64 bits where needed.
template <typename F> EkzUInt64 FunctionWord(F pFunction)
{
    return static_cast<EkzUInt64>(reinterpret_cast<std::uintptr_t>(pFunction));
}

// The type asked for must be the one the word was made from, since calling a function through
// another type is undefined.
template <typename F> F WordFunction(EkzUInt64 pWord)
{
    return reinterpret_cast<F>(static_cast<std::uintptr_t>(pWord));
}
} // namespace

EkzEmbeddedFileCallback::EkzEmbeddedFileCallback(EkzManager& pManager, const char* pName)
    : EkzCallback(pManager, pName), mReadIndex(-1), mWriteIndex(-1)
{
}

EkzClassId EkzEmbeddedFileCallback::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzEmbeddedFileCallback::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzEmbeddedFileCallback>(pManager, pName, pFrom);
}

EkzEmbeddedFileCallback* EkzEmbeddedFileCallback::Create(EkzManager* pManager, const char* pName)
{
    return pManager
               ? static_cast<EkzEmbeddedFileCallback*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
               : nullptr;
}

EkzEmbeddedFileCallback* EkzEmbeddedFileCallback::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzEmbeddedFileCallback*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzEmbeddedFileCallback::Construct(const EkzObject* pFrom)
{
    mReadIndex = -1;
    mWriteIndex = -1;
    EkzCallback::Construct(pFrom);
}

int EkzEmbeddedFileCallback::RegisterReadFunction(ReadFunction pFunction, void* pUserData)
{
    return pFunction ? Register(mReadIndex, FunctionWord(pFunction), pUserData) : -1;
}

int EkzEmbeddedFileCallback::RegisterWriteFunction(WriteFunction pFunction, void* pUserData)
{
    return pFunction ? Register(mWriteIndex, FunctionWord(pFunction), pUserData) : -1;
}

// The index comes by reference so that reading and writing share this code. The first registration
// stores the new slot's index; later ones overwrite that slot, so the index stays the same.
int EkzEmbeddedFileCallback::Register(int& pIndex, EkzUInt64 pFunction, void* pUserData)
{
    const EkzUInt64 lUserData = FunctionWord(pUserData);
    if (pIndex == -1)
    {
        pIndex = AddCallback(pFunction, lUserData);
        return pIndex;
    }
    ReplaceCallback(pIndex, pFunction, lUserData);
    return pIndex;
}

// Returns 0 when nothing is registered and then leaves pUserData untouched, so callers must test
// the result first.
EkzUInt64 EkzEmbeddedFileCallback::FunctionAt(int pIndex, void*& pUserData) const
{
    EkzUInt64 lFunction = 0;
    EkzUInt64 lUserData = 0;
    if (pIndex == -1 || !GetCallback(pIndex, lFunction, lUserData))
        return 0;
    pUserData = WordFunction<void*>(lUserData);
    return lFunction;
}

// The argument types choose the direction: data and size by value reach the read function,
// pointers to them the write function.
EkzCallback::State EkzEmbeddedFileCallback::Trigger(const char* pFileName, const void* pData,
                                                    EkzUInt64 pSize) const
{
    void* lUserData = nullptr;
    const EkzUInt64 lFunction = FunctionAt(mReadIndex, lUserData);
    if (!lFunction)
        return eCallbackError;
    return WordFunction<ReadFunction>(lFunction)(lUserData, mDataHint, pFileName, pData, pSize);
}

EkzCallback::State EkzEmbeddedFileCallback::Trigger(const char* pFileName, const void** pData,
                                                    EkzUInt64* pSize) const
{
    void* lUserData = nullptr;
    const EkzUInt64 lFunction = FunctionAt(mWriteIndex, lUserData);
    if (!lFunction)
        return eCallbackError;
    return WordFunction<WriteFunction>(lFunction)(lUserData, mDataHint, pFileName, pData, pSize);
}

EkzObject& EkzEmbeddedFileCallback::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzCallback::Copy(pObject);
    const EkzEmbeddedFileCallback& lSource = static_cast<const EkzEmbeddedFileCallback&>(pObject);
    // The indexes are copied along with the lists because they only have meaning as positions in
    // them. User data is held as pointer words, so both objects hand their functions the same
    // data.
    mFunctions = lSource.mFunctions;
    mUserData = lSource.mUserData;
    mReadIndex = lSource.mReadIndex;
    mWriteIndex = lSource.mWriteIndex;
    mDataHint = lSource.mDataHint;
    return *this;
}
