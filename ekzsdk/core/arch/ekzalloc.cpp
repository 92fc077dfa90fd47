#include "ekzsdk/core/arch/ekzalloc.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace
{
// The four process-wide hooks: constant-initialised, so they hold the C library's
// functions before any other code runs.
EkzMallocProc EkzMallocHandler = std::malloc;
EkzCallocProc EkzCallocHandler = std::calloc;
EkzReallocProc EkzReallocHandler = std::realloc;
EkzFreeProc EkzFreeHandler = std::free;

void* NonNull(void* pBlock)
{
    if (!pBlock)
        throw std::bad_alloc();
    return pBlock;
}
} // namespace

void EkzSetMallocHandler(EkzMallocProc pHandler) { EkzMallocHandler = pHandler; }
void EkzSetCallocHandler(EkzCallocProc pHandler) { EkzCallocHandler = pHandler; }
void EkzSetReallocHandler(EkzReallocProc pHandler) { EkzReallocHandler = pHandler; }
void EkzSetFreeHandler(EkzFreeProc pHandler) { EkzFreeHandler = pHandler; }

EkzMallocProc EkzGetMallocHandler() { return EkzMallocHandler; }
EkzCallocProc EkzGetCallocHandler() { return EkzCallocHandler; }
EkzReallocProc EkzGetReallocHandler() { return EkzReallocHandler; }
EkzFreeProc EkzGetFreeHandler() { return EkzFreeHandler; }

EkzMallocProc EkzGetDefaultMallocHandler() { return std::malloc; }
EkzCallocProc EkzGetDefaultCallocHandler() { return std::calloc; }
EkzReallocProc EkzGetDefaultReallocHandler() { return std::realloc; }
EkzFreeProc EkzGetDefaultFreeHandler() { return std::free; }

size_t EkzAllocSize(size_t pCount, size_t pSize)
{
    const unsigned long long lProduct = (unsigned long long)pCount * (unsigned long long)pSize;
    if (pSize != 0 && lProduct / pSize != pCount)
        throw std::bad_alloc();
    return (size_t)lProduct;
}

void* EkzMalloc(size_t pSize)
{
    return NonNull(EkzMallocHandler ? EkzMallocHandler(pSize) : std::malloc(pSize));
}

void* EkzCalloc(size_t pCount, size_t pSize)
{
    return NonNull(EkzCallocHandler ? EkzCallocHandler(pCount, pSize) : std::calloc(pCount, pSize));
}

void* EkzRealloc(void* pData, size_t pSize)
{
    // The C library's realloc to 0 bytes may free the block and answer null, which would
    // leave the caller holding a freed block next to an out-of-memory error. Resizing to
    // nothing is a fresh empty block instead, and the old one goes only once that exists.
    if (pSize == 0 && pData)
    {
        void* lEmpty = EkzMalloc(0);
        EkzFree(pData);
        return lEmpty;
    }
    return NonNull(EkzReallocHandler ? EkzReallocHandler(pData, pSize) : std::realloc(pData, pSize));
}

void EkzFree(void* pData)
{
    if (EkzFreeHandler)
        EkzFreeHandler(pData);
    else
        std::free(pData);
}

char* EkzStrDup(const char* pString)
{
    if (!pString)
        return nullptr;
    const size_t lBytes = EkzAllocSize(std::strlen(pString) + 1, 1);
    char* lCopy = static_cast<char*>(EkzMalloc(lBytes));
    std::memcpy(lCopy, pString, lBytes);
    return lCopy;
}

wchar_t* EkzStrDupWC(const wchar_t* pString)
{
    if (!pString)
        return nullptr;
    const size_t lBytes = EkzAllocSize(std::wcslen(pString) + 1, sizeof(wchar_t));
    wchar_t* lCopy = static_cast<wchar_t*>(EkzMalloc(lBytes));
    std::memcpy(lCopy, pString, lBytes);
    return lCopy;
}

void* EkzMallocDebug(size_t pSize, int, const char*, int) { return NonNull(std::malloc(pSize)); }

void* EkzCallocDebug(size_t pCount, size_t pSize, int, const char*, int)
{
    return NonNull(std::calloc(pCount, pSize));
}

void* EkzReallocDebug(void* pData, size_t pSize, int, const char*, int) { return std::realloc(pData, pSize); }

void EkzFreeDebug(void* pData, int) { std::free(pData); }
